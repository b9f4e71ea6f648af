/*
 * Carries the parts that the outline editors have in common: building the panel, showing its
 * switches and axis locks, polling it, and adapting the view pop-up. Changes of mode or values
 * only raise a stale flag, and RefreshPanel brings the buttons up to date on its next call. The
 * MoveMode itself stays with the caller, which passes it in for each step, while the uniform flag
 * and the drag's centre are kept here. The axis switches are globals, so the free functions work
 * on them without an editor.
 */
#include "views/editors/EditorPanel.h"

#include <new>

#include "core/Log.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "views/View.h"
#include "views/ViewTool.h"
#include "views/editors/EditModes.h"
#include "views/ViewGlobals.h"

Dialog* BuildEditorPanel(const char* section) {
    Dialog* panel = new (std::nothrow) Dialog(EditPanelArea, DefaultDialogFlags);
    if (!panel) return nullptr;
    panel->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                     DialogBackColor);
    // A panel whose section cannot be loaded is deleted here, so the caller gets either a complete
    // panel, which it then owns, or null.
    if (!panel->Load(MenuFilePath, section)) {
        delete panel;
        return nullptr;
    }
    return panel;
}

void ShowAxisLocks() {
    if (StatusFieldX) StatusFieldX->SetState(!AxisFreeX);
    if (StatusFieldY) StatusFieldY->SetState(!AxisFreeY);
    if (StatusFieldZ) StatusFieldZ->SetState(!AxisFreeZ);
}

// The flag holds "free" and the field shows "arrested", so the two are opposites: X pressed at
// AxisFreeX 1 leaves 0 and lights the field. The flag changes even when there is no field to show
// it.
bool ToggleAxisKey(int32_t key, bool withZ) {
    uint8_t* axis = nullptr;
    SwitchButton* field = nullptr;
    switch (key) {
        case 'X':
            axis = &AxisFreeX;
            field = StatusFieldX;
            break;
        case 'Y':
            axis = &AxisFreeY;
            field = StatusFieldY;
            break;
        case 'Z':
            if (!withZ) return false;
            axis = &AxisFreeZ;
            field = StatusFieldZ;
            break;
        default: return false;
    }
    *axis = *axis ? 0 : 1;
    if (field) field->SetState(*axis == 0);
    return true;
}

bool SquareFits(const Point& p, int32_t half, const View& view) {
    // The point may be clamped to the int range far outside the view.
    const int64_t x = p.x, y = p.y, h = half;
    // The left and top bounds are inclusive, the right and bottom exclusive: with half 2 in a view
    // 100 wide, x may run from 2 to 97.
    return x - h >= 0 && y - h >= 0 && x + h < view.Width() && y + h < view.Height();
}

void RemovePopupItems(Dialog& menu, std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) {
        if (Button* b = menu.FindButton(key)) {
            menu.RemoveButton(b);
            delete b;
        }
    }
}

void OrderPopupItems(Dialog& menu) {
    // Each key found goes to the head, so the list reads backwards: 2 ends up first, then 1, 101
    // and 102, with 10 last of these. Items not named here follow behind them.
    for (int32_t key : {10, 7, 9, 8, 3, 11, 14, 4, 5, 13, 12, 6, 102, 101, 1, 2}) {
        if (Button* b = menu.FindButton(key)) {
            menu.RemoveButton(b);
            menu.PrependButton(b);
        }
    }
}

void AddPopupItem(Dialog& menu, int32_t key, const char* text) {
    if (TextButton* b = new (std::nothrow) TextButton(key, Rect(), text)) menu.AddButton(b, false);
}

// ---- EditorPanel ---------------------------------------------------------------------

bool EditorPanel::BuildPanel(const char* section, int32_t markedLabelId) {
    panel = BuildEditorPanel(section);
    if (!panel) return false;
    markedLabel = panel->GetLabel(markedLabelId);
    static_assert(sizeof modeSwitches / sizeof *modeSwitches == kModeSwitchCount);
    for (int i = 0; i < kModeSwitchCount; ++i) modeSwitches[i] = panel->GetSwitch(kModeSwitchIds[i]);
    return true;
}

void EditorPanel::DropPanel() {
    if (panel && panel->IsOpen()) panel->Close();
    delete panel;
    panel = nullptr;
}

void EditorPanel::RefreshPanel(int32_t moveMode) {
    if (modeSwitchesStale) RefreshModeSwitches(moveMode);
    if (panelValuesStale) RefreshPanelValues();
}

void EditorPanel::RefreshModeSwitches(int32_t moveMode) {
    // Cleared before the lookup, so a strange mode is logged once per change and not on every
    // refresh.
    modeSwitchesStale = false;
    bool states[kModeSwitchCount];
    if (!ModeSwitchStates(moveMode, uniform, states)) {
        WriteLog("%s: Strange MoveMode : %d", logName, static_cast<int>(moveMode));
        return;
    }
    for (int i = 0; i < kModeSwitchCount; ++i) {
        if (modeSwitches[i] && modeSwitches[i]->GetState() != states[i]) modeSwitches[i]->SetState(states[i]);
    }
}

void EditorPanel::PollPanel() {
    if (!panel) return;
    Button* fired = nullptr;
    if (panel->Poll(&fired) && fired) {
        HideCursor();
        HandleButton(fired->GetId());
        ShowCursor();
    }
}

bool EditorPanel::ChooseModeSwitch(int32_t id, int32_t& moveMode) {
    // SwitchMode wants a bool, so it works on a copy, and the member changes only when the id
    // proves to be a mode switch.
    bool u = uniform;
    const int32_t mode = SwitchMode(id, u);
    if (!mode) return false;
    moveMode = mode;
    uniform = u;
    modeSwitchesStale = true;
    return true;
}

void EditorPanel::StepToCentroid(int32_t& moveMode) {
    bool u = uniform;
    moveMode = CentroidMode(moveMode, u);
    uniform = u;
    modeSwitchesStale = true;
}

void EditorPanel::CheckDragMode(int32_t& moveMode, bool anyMarked, const char* checkName) {
    const ModeCheck c = CheckEditMode(moveMode, anyMarked);
    dragAllowed = c.allowed;
    if (!c.known) WriteLog("%s: Strange mode %d", checkName, static_cast<int>(moveMode));
    moveMode = c.mode;
    uniform = moveMode >= ViewTool::kUniformScaleFirst && moveMode <= ViewTool::kUniformScaleCentroid;
    // Every drag begins with the origin as its centre; a centroid mode has to set its own centre
    // after this call.
    centre.Set(0, 0, 0);
}

int32_t PeekEditorKey() {
    int32_t key = GetKey(false);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    return key;
}
