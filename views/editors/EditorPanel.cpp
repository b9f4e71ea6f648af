#include "views/editors/EditorPanel.h"

#include <new>

#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

Dialog* BuildEditorPanel(const char* section) {
    Dialog* panel = new (std::nothrow) Dialog(EditPanelArea, DefaultDialogFlags);
    if (!panel) return nullptr;
    panel->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                     DialogBackColor);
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
