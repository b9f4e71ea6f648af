/*
 * Holds the rules that tie edit modes to the marked state and to the mode switches, and the dialog
 * that asks for a snap step. The mode functions work only on their arguments: a caller passes in a
 * mode or switch id and gets back the mode or switch states to apply. The scaling kind travels
 * between calls in the caller's uniform flag. Only the snap dialog reads shared state, the
 * free-axis globals.
 */
#include "views/editors/EditModes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/TextCopy.h"
#include "ui/interaction/MessageBox.h"
#include "views/ViewGlobals.h"
#include "views/ViewTool.h"

// The order is a contract: ModeSwitchStates fills its array by these positions, so index 3 there
// means the scale centroid switch.
const int32_t kModeSwitchIds[kModeSwitchCount] = {kMoveSwitch,          kScaleSwitch,  kUniformSwitch,
                                                   kScaleCentroidSwitch, kRotateSwitch, kRotateCentroidSwitch};

// Stepping by one needs each ...First value to lie directly below its ordinary mode in ViewTool;
// renumbering them breaks both directions.
ModeCheck CheckEditMode(int32_t mode, bool anyMarked) {
    ModeCheck c;
    c.mode = mode;
    switch (mode) {
        case ViewTool::kMoveFirst:
        case ViewTool::kUniformScaleFirst:
        case ViewTool::kScaleFirst:
        case ViewTool::kRotateFirst:
            if (anyMarked) c.mode = mode + 1;
            break;
        case ViewTool::kMove:
        case ViewTool::kUniformScale:
        case ViewTool::kScale:
        case ViewTool::kRotate:
            if (!anyMarked) c.mode = mode - 1;
            break;
        case ViewTool::kUniformScaleCentroid:
        case ViewTool::kScaleCentroid:
        // These have no ...First partner to fall back to, so the mode stays and is refused while
        // nothing is marked.
        case ViewTool::kRotateCentroid: c.allowed = anyMarked; break;
        default:
            // Only a check with nothing marked notices the stranger.
            c.known = anyMarked;
            break;
    }
    return c;
}

// All states are cleared first, so a false result leaves every switch off.
bool ModeSwitchStates(int32_t mode, bool uniform, bool s[kModeSwitchCount]) {
    for (int i = 0; i < kModeSwitchCount; ++i) s[i] = false;
    switch (mode) {
        case ViewTool::kMove: s[0] = true; break;
        case ViewTool::kUniformScale:
        case ViewTool::kScale:
            s[1] = true;
            // Taken from the flag, not from the mode, so callers must keep the two in step.
            s[2] = uniform;
            break;
        case ViewTool::kUniformScaleCentroid:
        case ViewTool::kScaleCentroid:
            s[1] = true;
            s[2] = uniform;
            s[3] = true;
            break;
        case ViewTool::kRotate: s[4] = true; break;
        case ViewTool::kRotateCentroid:
            s[4] = true;
            s[5] = true;
            break;
        default: return false;
    }
    return true;
}

int32_t CentroidMode(int32_t mode, bool& uniform) {
    switch (mode) {
        case ViewTool::kRotate: return ViewTool::kRotateCentroid;
        case ViewTool::kScale:
            uniform = false;
            return ViewTool::kScaleCentroid;
        case ViewTool::kUniformScale:
            uniform = true;
            return ViewTool::kUniformScaleCentroid;
        // Modes without a centroid variant come back unchanged, and uniform is left alone.
        default: return mode;
    }
}

int32_t SwitchMode(int32_t id, bool& uniform) {
    switch (id) {
        case kScaleSwitch:
            uniform = false;
            return ViewTool::kScale;
        case kRotateSwitch: return ViewTool::kRotate;
        case kMoveSwitch: return ViewTool::kMove;
        // Reads the flag that earlier scale or uniform switches left behind.
        case kScaleCentroidSwitch: return uniform ? ViewTool::kUniformScaleCentroid : ViewTool::kScaleCentroid;
        case kRotateCentroidSwitch: return ViewTool::kRotateCentroid;
        case kUniformSwitch:
            uniform = true;
            return ViewTool::kUniformScale;
        default: return 0;
    }
}

// The second test wins: with 0 and 0 in reach the result is true. With both kinds present, the
// caller's choice stands.
bool ChooseMarkFlag(int32_t markedInReach, int32_t unmarkedInReach, bool mark) {
    if (unmarkedInReach == 0) mark = false;
    if (markedInReach == 0) mark = true;
    return mark;
}

void SnapTitle(char* out, size_t size, bool freeX, bool freeY, bool freeZ) {
    std::snprintf(out, size, "SNAP %s%s%s TO", freeX ? "X" : "", freeY ? "Y" : "", freeZ ? "Z" : "");
}

bool ParseSnapStep(const char* text, double& step) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Trailing text is accepted, so "2.5x" gives 2.5; on failure step keeps its old value.
    if (end == text || !std::isfinite(v) || v <= 0) return false;
    step = v;
    return true;
}

bool AskSnapStep(const char* arrested, const Point& at, double current, double& step) {
    if (!AxisFreeX && !AxisFreeY && !AxisFreeZ) {
        ErrorBox(arrested);
        return false;
    }
    constexpr int32_t kSnapBoxLength = 9;
    char proposal[64];
    std::snprintf(proposal, sizeof proposal, "%0.5f", current);
    char text[kSnapBoxLength + 1];
    CopyText(text, proposal);
    char title[32];
    SnapTitle(title, sizeof title, AxisFreeX, AxisFreeY, AxisFreeZ);
    // Parsing runs only if the box answers true.
    return InputBoxAt(text, at, kSnapBoxLength, title) && ParseSnapStep(text, step);
}
