/*
 * Builds the three menu panels and the object browser. The main menu comes from a table in the
 * code, while the create and files menus are loaded from the menu file. BuildMainMenu makes a
 * panel, turns each table entry into a button owned by that panel, then looks up the drag mode
 * switches by id and keeps pointers to them in the control. All three panels take their place from
 * MainMenuArea, so the screen layout must have run before.
 */
#include <new>

#include "app/Browser.h"
#include "app/MMControl.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"

namespace {

// Picks the button class in MakeButton; a new kind needs a case there, or it becomes a plain push
// button.
enum class Kind { kLabel, kSwitch, kPush, kEdit };

// One row of the menu table. The edit rows need consecutive ids, because MakeButton finds the next
// field by adding 1.
struct MenuButton {
    int32_t id;
    Kind kind;
    Rect rect;  // virtual units
    const char* text;
};

// Top to bottom; the edit fields are three units high each.
const MenuButton kMainMenu[] = {
    {kObjectNameLabel, Kind::kLabel, {5, 1, 95, 4}, "OBJ:"},
    {kObjectTypeLabel, Kind::kLabel, {5, 4, 95, 7}, "TYPE:"},
    {kScaleSwitch, Kind::kSwitch, {5, 8, 37, 11}, "~SCL"},
    {kUniformScaleSwitch, Kind::kSwitch, {40, 8, 73, 11}, "~USCL"},
    {kClearScaleButton, Kind::kPush, {75, 8, 95, 11}, "CLR"},
    {kScaleXField, Kind::kEdit, {5, 12, 95, 15}, "0.000"},
    {kScaleYField, Kind::kEdit, {5, 15, 95, 18}, "0.000"},
    {kScaleZField, Kind::kEdit, {5, 18, 95, 21}, "0.000"},
    {kRotateSwitch, Kind::kSwitch, {5, 23, 73, 26}, "~ROTATE"},
    {kClearRotateButton, Kind::kPush, {75, 23, 95, 26}, "CLR"},
    {kRotateXField, Kind::kEdit, {5, 27, 95, 30}, "0.000"},
    {kRotateYField, Kind::kEdit, {5, 30, 95, 33}, "0.000"},
    {kRotateZField, Kind::kEdit, {5, 33, 95, 36}, "0.000"},
    {kMoveSwitch, Kind::kSwitch, {5, 38, 73, 41}, "~TRANS"},
    {kClearMoveButton, Kind::kPush, {75, 38, 95, 41}, "CLR"},
    {kMoveXField, Kind::kEdit, {5, 42, 95, 45}, "0.000"},
    {kMoveYField, Kind::kEdit, {5, 45, 95, 48}, "0.000"},
    {kMoveZField, Kind::kEdit, {5, 48, 95, 51}, "0.000"},
    {kUndoButton, Kind::kPush, {5, 52, 95, 55}, "UNDO"},
    {kCreateMenuButton, Kind::kPush, {5, 57, 95, 60}, "~CREATE"},
    {kCopyButton, Kind::kPush, {5, 65, 95, 68}, "C~OPY"},
    {kDeleteButton, Kind::kPush, {5, 69, 95, 72}, "~DELETE"},
    {kSelectButton, Kind::kPush, {5, 73, 95, 76}, "SELECT"},
    {kTexturesButton, Kind::kPush, {5, 81, 95, 84}, "T~EXTURES"},
    {kFilesMenuButton, Kind::kPush, {5, 85, 95, 88}, "~FILES"},
    {kOptionsButton, Kind::kPush, {5, 89, 95, 92}, "OPT~IONS"},
    {kQuitButton, Kind::kPush, {5, 95, 95, 98}, "~QUIT"},
};

// Returns null without memory; BuildMainMenu then leaves that menu empty of buttons and goes on
// with the others.
Dialog* MakePanel() {
    auto* panel = new (std::nothrow) Dialog(MainMenuArea, 0);
    if (panel) {
        panel->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                         DialogBackColor);
    }
    return panel;
}

Button* MakeButton(const MenuButton& b) {
    switch (b.kind) {
        case Kind::kLabel:
            return new (std::nothrow) LabelButton(b.id, b.rect, b.text);
        case Kind::kSwitch:
            return new (std::nothrow) SwitchButton(b.id, b.rect, b.text);
        case Kind::kEdit: {
            // 151 -> 152 -> ... -> 159 -> 151.
            const int32_t next = b.id == kMoveZField ? kScaleXField : b.id + 1;
            // The last argument is the id of the field that follows, closing the nine fields into
            // the same ring that EnterTransformValue walks with Tab.
            return new (std::nothrow) EditButton(b.id, b.rect, b.text, next);
        }
        case Kind::kPush:
            break;
    }
    // Push buttons leave the switch and are made here, so every path returns a button or, without
    // memory, null.
    return new (std::nothrow) TextButton(b.id, b.rect, b.text);
}

void AddMainMenuButtons(Dialog& panel) {
    for (const MenuButton& b : kMainMenu) {
        Button* button = MakeButton(b);
        // A button that could not be made is left out, and the rest of the menu is still built.
        if (!button) continue;
        panel.AddButton(button);
        // Labels sunken, as the menu file's plain labels are.
        if (b.kind == Kind::kLabel) {
            // The first four colours are those of MakePanel in reverse order: light and dark
            // change places, as do pressed and face. That turns the raised edge into a sunken one.
            button->SetColors(DialogDarkColor, DialogFaceColor, DialogPressedColor, DialogLightColor,
                              DialogTextColor);
        }
    }
}

// The type is tested before the cast. A button that is missing or of another kind gives null,
// which is why the switches are tested before use.
SwitchButton* FindSwitch(Dialog& panel, int32_t id) {
    Button* b = panel.FindButton(id);
    return b && b->GetType() == kSwitchButtonKind ? static_cast<SwitchButton*>(b) : nullptr;
}

}  // namespace

void BuildMainMenu(MMControl& control) {
    control.mainMenu = MakePanel();
    if (Dialog* panel = control.mainMenu) {
        AddMainMenuButtons(*panel);
        // The panel owns these switches; the control's pointers are valid only as long as the
        // panel lives.
        control.scaleSwitch = FindSwitch(*panel, kScaleSwitch);
        control.uniformScaleSwitch = FindSwitch(*panel, kUniformScaleSwitch);
        control.rotateSwitch = FindSwitch(*panel, kRotateSwitch);
        control.moveSwitch = FindSwitch(*panel, kMoveSwitch);
        // The start-up drag mode is a move.
        for (SwitchButton* s : {control.scaleSwitch, control.uniformScaleSwitch, control.rotateSwitch}) {
            if (s) s->SetState(false);
        }
        // With the three others off, exactly one drag mode is on at the start.
        if (control.moveSwitch) control.moveSwitch->SetState(true);
    }
    control.createMenu = MakePanel();
    // Both menus are read from the same file and told apart by their section titles, so the titles
    // here must match those in the file.
    if (control.createMenu) control.createMenu->Load(MenuFilePath, "CREATE MENU");
    control.filesMenu = MakePanel();
    if (control.filesMenu) control.filesMenu->Load(MenuFilePath, "FILES MENU");
    control.editPanel = nullptr;
    // A browser from an earlier call is freed before its pointer is replaced; on the first call
    // the pointer is null and the delete does nothing.
    delete control.browser;
    control.browser = new (std::nothrow) Browser(control);
}
