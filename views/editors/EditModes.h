// The rules both outline editors share: how a drag's MoveMode follows the
// marks, which mode switches a MoveMode lights, the L key's step to the
// centroid modes, the choice between marking and unmarking what a click or
// a band reaches, and the title of the snap box.
#pragma once

#include "core/Rect.h"

#include <cstddef>
#include <cstdint>

// The panel ids of the mode switches, in the order of the switch table.
enum EditModeSwitch : int32_t {
    kMoveSwitch = 42,
    kScaleSwitch = 40,
    kUniformSwitch = 49,
    kScaleCentroidSwitch = 43,
    kRotateSwitch = 41,
    kRotateCentroidSwitch = 44,
};
constexpr int kModeSwitchCount = 6;
extern const int32_t kModeSwitchIds[kModeSwitchCount];

struct ModeCheck {
    int32_t mode = 0;
    bool allowed = true;
    // False for a MoveMode outside 10..20, which the caller logs.
    bool known = true;
};

// The mode a drag starts in: a marked group moves as such, nothing marked
// makes the picking mode; the centroid modes refuse with nothing marked.
ModeCheck CheckEditMode(int32_t mode, bool anyMarked);

// The switch states (42, 40, 49, 43, 41, 44) for a MoveMode; false leaves
// them for a mode the table does not know.
bool ModeSwitchStates(int32_t mode, bool uniform, bool states[kModeSwitchCount]);

// The L key: the about-the-centroid mode of the current group. Uniform
// follows the scale kind; other modes stay.
int32_t CentroidMode(int32_t mode, bool& uniform);

// The mode a switch chooses, and the uniform flag it leaves; 0 for an id
// that is no mode switch.
int32_t SwitchMode(int32_t id, bool& uniform);

// The two passes of marking: with nothing of the reach unmarked the points
// are unmarked, with nothing marked they are marked, a mix keeps the flag.
bool ChooseMarkFlag(int32_t markedInReach, int32_t unmarkedInReach, bool mark);

// "SNAP " with X, Y, Z for each free axis and " TO".
void SnapTitle(char* out, size_t size, bool freeX, bool freeY, bool freeZ);

// A snap step typed into the box: true with a step above 0.
bool ParseSnapStep(const char* text, double& step);

// The snap question of both editors: with every axis arrested the error box
// with the editor's own text; else the box at `at`, titled by the free axes
// and proposing `current`. True with a step above 0.
bool AskSnapStep(const char* arrested, const Point& at, double current, double& step);
