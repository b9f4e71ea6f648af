// The object edit panel until its pages are built: a plain panel below the
// views that says so, shown while something is selected.
#include <new>

#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "scene/objects/BaseObj.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Graphics.h"

// Builds the panel anew at each call. The control owns it until the next call deletes it; with no
// object, or no memory, the control is left with a null panel and kind 0.
void BuildEditPanel(MMControl& control, BaseObj* object) {
    if (control.editPanel) {
        if (control.editPanel->IsOpen()) control.editPanel->Close();
        delete control.editPanel;
        control.editPanel = nullptr;
    }
    // The accessors in the internal header read these slots, which must not keep pointing at
    // buttons of the deleted panel.
    for (Button*& c : control.editControls) c = nullptr;
    control.editPanelKind = 0;
    if (!object) return;
    auto* panel = new (std::nothrow) Dialog(EditPanelArea, 0);
    if (!panel) return;
    panel->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                     DialogBackColor);
    const char* const lines[] = {"OBJECT EDIT PANEL", "NOT AVAILABLE YET"};
    for (int i = 0; i < 2; ++i) {
        const int32_t y = 30 + 20 * i;
        // A label that cannot be allocated is left out and the panel still opens.
        if (auto* label = new (std::nothrow) LabelButton(i + 1, Rect(5, y, 95, y + 15), lines[i])) {
            panel->AddButton(label);
        }
    }
    control.editPanel = panel;
    control.editPanelKind = object->GetKind();
    panel->Open();
    panel->DrawButtons();
}

// AddByPick calls this after its loop; these labels have nothing to refill.
void FillEditPanel(MMControl&, BaseObj*) {}

void ProcessEditPanel(MMControl&) {}
