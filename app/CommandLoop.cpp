// The modelling screen's command loop: one step refreshes the panels, shows
// the world point under the mouse, takes at most one key or menu button and
// runs its command.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "app/Browser.h"
#include "app/CommandLoop.h"
#include "app/CopyMenu.h"
#include "app/CreationCommands.h"
#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "app/OptionsDialog.h"
#include "app/RenderHandOff.h"
#include "app/SceneCommands.h"
#include "app/SceneFile.h"
#include "app/SceneOps.h"
#include "app/TextureEditorOpening.h"
#include "app/UserCommand.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "platform/Keyboard.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/Obj.h"
#include "scene/objects/SymbolTable.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"
#include "ui/interaction/MessageBox.h"
#include "views/UndoRecord.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

namespace {

// Between steps: where the mouse was, and whether the coordinate fields
// show their cleared text.
struct LoopState {
    // The position of the last step that saw the mouse move. ShowMousePosition does nothing while
    // the mouse stays on this point.
    Point lastMouse{0, 0};
    // Set once the fields show "-", so that a mouse moving outside the views does not write the
    // same text again at every step.
    bool fieldsCleared = false;
};
LoopState Loop;

const char* const kNameSceneFirst = "PLEASE ASSIGN A\nNAME TO THIS SCENE\nFIRST BY SAVING.";

// The first open menu in the order main, create, files. With none open the answer is the main
// menu, which ProcessCommands opens at its next step; a command may therefore close its menu and
// leave the reopening to the loop. The result is null when nothing is open and there is no main
// menu.
Dialog* ActivePanel(MMControl& control) {
    if (control.mainMenu && control.mainMenu->IsOpen()) return control.mainMenu;
    if (control.createMenu && control.createMenu->IsOpen()) return control.createMenu;
    if (control.filesMenu && control.filesMenu->IsOpen()) return control.filesMenu;
    return control.mainMenu;
}

// A null or already open panel is left alone, so ProcessCommands can call this at each step
// without drawing the buttons again.
void OpenPanel(Dialog* panel) {
    if (!panel || panel->IsOpen()) return;
    panel->Open();
    panel->DrawButtons();
}

void ClosePanel(Dialog* panel) {
    if (panel && panel->IsOpen()) panel->Close();
}

void SetDisabled(Dialog* panel, int32_t id, bool disabled) {
    if (panel) panel->SetButtonDisabled(id, disabled);
}

// Runs at each step before input is read, so the buttons follow whatever the previous step did to
// the selection, the scene and its name.
void UpdateButtonStates(MMControl& control) {
    BaseObj* selected = control.GetSelected();
    const bool none = selected == nullptr;
    const bool camera = selected && selected->GetKind() == kCamera;
    // A selected camera can be deleted but neither copied nor saved as an object, hence the
    // different conditions.
    SetDisabled(control.mainMenu, kCopyButton, none || camera);
    SetDisabled(control.mainMenu, kDeleteButton, none);
    SetDisabled(control.filesMenu, kFilesSaveObject, none || camera);
    SetDisabled(control.mainMenu, kSelectButton, CountSceneObjects() == 0);
    if (control.filesMenu) {
        if (LabelButton* label = control.filesMenu->GetLabel(kFilesNameLabel)) label->SetText(GetFileName(SceneName));
    }
    // Export and render need a named scene. The F9 keys test the same condition in KeyCommand and
    // show a message instead.
    const bool unnamed = SceneName[0] == 0;
    SetDisabled(control.filesMenu, kFilesExport, unnamed);
    SetDisabled(control.filesMenu, kFilesRender, unnamed);
}

void SetFieldText(SwitchButton* field, const char* text) {
    if (field) field->SetText(text);
}

void ShowMousePosition(MMControl& control) {
    Point p = Loop.lastMouse;
    uint16_t buttons = 0;
    // Starts from the remembered point and is compared with it afterwards; the conversion and the
    // three text updates run only after a real move.
    PollInput(&p, &buttons, false);
    if (p.x == Loop.lastMouse.x && p.y == Loop.lastMouse.y) return;
    Loop.lastMouse = p;
    if (View* view = control.ViewAt(p)) {
        Vector world;
        // A 3D view has no conversion here, so its fields show the values of a newly made Vector.
        if (view->GetType() != k3DView) view->ScreenToWorld(p, world);
        char text[64];
        std::snprintf(text, sizeof text, "X %8.4f", world.x);
        SetFieldText(StatusFieldX, text);
        std::snprintf(text, sizeof text, "Y %8.4f", world.y);
        SetFieldText(StatusFieldY, text);
        std::snprintf(text, sizeof text, "Z %8.4f", world.z);
        SetFieldText(StatusFieldZ, text);
        Loop.fieldsCleared = false;
    } else if (!Loop.fieldsCleared) {
        SetFieldText(StatusFieldX, "-");
        SetFieldText(StatusFieldY, "-");
        SetFieldText(StatusFieldZ, "-");
        Loop.fieldsCleared = true;
    }
}

void SetSwitchState(SwitchButton* field, bool on) {
    if (field && field->GetState() != on) field->SetState(on);
}

// The flag and the switch are opposites: a free axis has its switch off. With axisFree at 1, the
// flag becomes 0 and the switch goes on.
void ToggleAxis(uint8_t& axisFree, SwitchButton* field) {
    axisFree = axisFree ? 0 : 1;
    SetSwitchState(field, !axisFree);
}

// With shownOnly false the search goes through AnyViewAt instead of ViewAt. The '+' key needs that
// to reach a view that has been disabled and bring it back.
View* ViewUnderMouse(MMControl& control, bool shownOnly) {
    Point p;
    GetCursorPos(&p);
    return shownOnly ? control.ViewAt(p) : control.AnyViewAt(p);
}

void FullRedraw(View* view) {
    if (view) view->ResetRedraw(true);
}

// The whole screen drawn again from the desktop on, with the active panel.
void RestoreScreen(MMControl& control, Dialog* active) {
    RestoreMainScreen(control);
    OpenPanel(active);
    ShowCursor();
}

// Keeps the mouse 8 pixels inside each edge and sets the viewport to the full canvas. On a 640 by
// 480 canvas the range is 8 to 632 across and 8 to 472 down.
void LimitMouseToScreen() {
    SetMouseRange(8, 8, ScreenCanvas->GetWidth() - 8, ScreenCanvas->GetHeight() - 8);
    ScreenCanvas->SetViewport(Rect(0, 0, ScreenCanvas->GetWidth(), ScreenCanvas->GetHeight()), false);
}

// The first half of a pair with RestoreScreen: the cursor goes first, then the panels and views.
// Whoever calls this must call RestoreScreen afterwards, or the cursor stays hidden and the menu
// closed.
void CloseForScreen(MMControl& control, Dialog* active) {
    HideCursor();
    ClosePanel(active);
    ClosePanel(control.editPanel);
    control.HideViews();
}

// The caller passes the panel that was active before closing, because ActivePanel would answer
// with the main menu once everything is closed. The graphics mode is set again only with
// resetMode, which Alt+R passes when Shift is down.
void RedrawWholeScreen(MMControl& control, Dialog* active, bool resetMode) {
    LimitMouseToScreen();
    CloseForScreen(control, active);
    if (resetMode) {
        ScreenCanvas->CloseGraphics();
        SetGraphicsModeAgain();
    }
    ScreenCanvas->UpdatePalette();
    RestoreScreen(control, active);
}

void ShowTextScreen(MMControl& control, Dialog* active) {
    LimitMouseToScreen();
    CloseForScreen(control, active);
    ScreenCanvas->CloseGraphics();
    RestoreTextScreen();
    // Waits for a key and then removes it, so the key that ends the text screen is not taken as a
    // command by the next step.
    while (!KeyReady()) {
    }
    GetKey(true);
    SetGraphicsModeAgain();
    ScreenCanvas->UpdatePalette();
    RestoreScreen(control, active);
}

void RunShell(MMControl& control, Dialog* active, int32_t id) {
    CloseForScreen(control, active);
    if (id == kFilesDosShell) {
        DosShell("COMMAND.COM", "Type 'EXIT' to return to Zobra V2.0.wat\n\n");
    } else {
        char line[kUserCommandLineSize];
        // The index relies on the three user command ids being consecutive, starting at
        // kFilesUser1. When the expansion fails nothing is run, but the screen is still restored
        // below.
        if (ExpandUserCommand(line, UserCommands[id - kFilesUser1])) DosShell(line, "");
    }
    RestoreScreen(control, active);
}

// Cameras, voxels, textures and bounds have neither texture symbol nor bound.
bool TakesSymbolOrBound(BaseObj* object) {
    // The closing AsObj test is what allows SelectTextureSymbol and SelectBound to use AsObj
    // without checking it for null again.
    if (!object) return false;
    const int kind = object->GetKind();
    return kind != kCamera && kind != kVoxel && kind != kTexture && kind != kBoundingBox && object->AsObj();
}

void SelectTextureSymbol(MMControl& control) {
    BaseObj* selected = control.GetSelected();
    if (TakesSymbolOrBound(selected)) {
        Obj* object = selected->AsObj();
        // Both the texture and its reference must be present; otherwise the selection stays as it
        // is and only the information is shown again.
        if (object->GetTexture() && object->GetTextureRef()) SelectObject(control, object->GetTextureRef());
    }
    ShowObjectInfo(control, control.GetSelected());
}

void SelectBound(MMControl& control) {
    BaseObj* selected = control.GetSelected();
    if (TakesSymbolOrBound(selected)) {
        // Without an effective bound the selection does not change.
        if (Obj* bound = selected->AsObj()->GetEffectiveBound()) SelectObject(control, bound);
    }
    ShowObjectInfo(control, control.GetSelected());
}

void FitViewToScene(MMControl& control) {
    View* view = ViewUnderMouse(control, true);
    Vector minimum, maximum;
    // Nothing happens when the mouse is over no shown view or the scene yields no bounds.
    if (!view || !SceneBounds(control, minimum, maximum)) return;
    const Vector d(maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z);
    // Leaves a margin of one fifteenth of the extent on each side. A scene from 0 to 30 in x is
    // shown from -2 to 32. An axis without extent gets no margin.
    view->ZoomToBox(minimum.x - d.x / 15, minimum.y - d.y / 15, minimum.z - d.z / 15, maximum.x + d.x / 15,
                    maximum.y + d.y / 15, maximum.z + d.z / 15);
    FullRedraw(view);
}

void SetDisplayLevel(MMControl& control, uint16_t level) {
    // Stored first, so the recount and the redraw run with the new level.
    DisplayLevel = level;
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
}

// A panel's button by id, only when the panel has one.
Button* PanelButton(Dialog* panel, int32_t id) { return panel ? panel->FindButton(id) : nullptr; }

// The key table: true when the key is one of it (and so taken), with the
// button it stands for, if any.
bool KeyCommand(MMControl& control, int32_t key, Dialog* active, Button** button) {
    Dialog* main = control.mainMenu;
    Dialog* files = control.filesMenu;
    // Keys that stand for a button only hand it back, and ProcessCommands runs it like a clicked
    // one; the others do their work here. A key whose panel lacks the button still returns true:
    // it is removed from the input, and the step goes on without a button.
    switch (key) {
    case 8: *button = PanelButton(main, kUndoButton); return true;
    case 18: FullRedraw(ViewUnderMouse(control, false)); return true;
    case '+':
        if (View* view = ViewUnderMouse(control, false)) {
            view->Enable();
            view->Show();
            FullRedraw(view);
        }
        return true;
    case '-':
        if (View* view = ViewUnderMouse(control, true)) view->Disable();
        return true;
    // ProcessCommands has already upper-cased the key, so the lower-case letter arrives here too.
    case 'X': ToggleAxis(AxisFreeX, StatusFieldX); return true;
    case 'Y': ToggleAxis(AxisFreeY, StatusFieldY); return true;
    case 'Z': ToggleAxis(AxisFreeZ, StatusFieldZ); return true;
    case kKeyAltR: RedrawWholeScreen(control, active, ShiftDown()); return true;
    case kKeyAltT: SelectTextureSymbol(control); return true;
    case kKeyAltU:
        SelectObject(control, nullptr);
        ShowObjectInfo(control, nullptr);
        return true;
    case kKeyAltO: *button = PanelButton(main, kOptionsButton); return true;
    case kKeyAltP:
        if (BaseObj* selected = control.GetSelected(); selected && selected->GetParent()) {
            SelectObject(control, selected->GetParent());
        }
        ShowObjectInfo(control, control.GetSelected());
        return true;
    case kKeyAltS: *button = PanelButton(main, kSelectButton); return true;
    case kKeyAltD:
    case kKeyDel: *button = PanelButton(main, kDeleteButton); return true;
    // Looked up by id in the active panel, not in a fixed menu, so what the key does depends on
    // which menu is open. The same holds for Alt+C and Alt+N.
    case kKeyAltF: *button = PanelButton(active, 6); return true;
    case kKeyAltG:
        if (View* view = ViewUnderMouse(control, true)) {
            view->SetGridOn(!view->IsGridOn());
            FullRedraw(view);
        }
        return true;
    case kKeyAltZ: FitViewToScene(control); return true;
    case kKeyAltX:
    case kKeyF10: *button = PanelButton(main, kQuitButton); return true;
    case kKeyAltC: *button = PanelButton(active, 2); return true;
    case kKeyAltV:
        // Nothing here opens the menu again; the next step does, through ActivePanel and
        // OpenPanel.
        ClosePanel(main);
        CheckTextures(control, true);
        ShowObjectInfo(control, control.GetSelected());
        return true;
    case kKeyAltB: SelectBound(control); return true;
    case kKeyAltN: *button = PanelButton(active, 1); return true;
    case kKeyF2: *button = PanelButton(files, kFilesSave); return true;
    case kKeyF3: *button = PanelButton(files, kFilesLoad); return true;
    case kKeyF9:
    case kKeyCtrlF9:
        // The key gets a message for an unnamed scene, where the buttons are merely disabled.
        if (SceneName[0] == 0) {
            NoticeBox(kNameSceneFirst);
        } else {
            *button = PanelButton(files, key == kKeyF9 ? kFilesRender : kFilesExport);
        }
        return true;
    case kKeyAltF1: *button = PanelButton(files, kFilesUser1); return true;
    case kKeyAltF2: *button = PanelButton(files, kFilesUser2); return true;
    case kKeyAltF3: *button = PanelButton(files, kFilesUser3); return true;
    case kKeyAltF5: *button = PanelButton(files, kFilesTextScreen); return true;
    case kKeyAlt0: SetDisplayLevel(control, 10); return true;
    default:
        // Neighbouring Alt+digit codes lie 0x100 apart. For Alt+3 the difference to Alt+1 is
        // 0x200, which gives 0x200 / 0x100 + 1 = 3. Alt+0 is handled above as level 10.
        if (key >= kKeyAlt1 && key <= kKeyAlt9) {
            SetDisplayLevel(control, static_cast<uint16_t>((key - kKeyAlt1) / 0x100 + 1));
            return true;
        }
        return false;
    }
}

// The four mode switches are exclusive; one already on stays on.
void ChooseMode(MMControl& control, SwitchButton* chosen, int32_t moveMode) {
    for (SwitchButton* s : {control.scaleSwitch, control.uniformScaleSwitch, control.rotateSwitch, control.moveSwitch}) {
        SetSwitchState(s, s == chosen);
    }
    // The mode number goes to view 0 alone; with no such view only the switches change.
    if (View* first = control.GetView(0)) first->SetMoveMode(moveMode);
}

void ResetTransform(MMControl& control, int32_t id) {
    BaseObj* selected = control.GetSelected();
    if (!selected) return;
    // The wire is erased while the object still has its old transform; after the change its old
    // place could no longer be found from the object.
    control.EraseObj(selected);
    control.RedrawViews();
    // Recorded before the values change, so the undo holds the old transform. A selection that is
    // not an Obj is reset without a record.
    if (Obj* object = selected->AsObj()) control.undoBuffer.PushTransform(object);
    if (id == kClearScaleButton) selected->SetScale(Vector(1, 1, 1));
    if (id == kClearRotateButton) selected->SetRotate(Vector(0, 0, 0));
    if (id == kClearMoveButton) selected->SetTranslate(Vector(0, 0, 0));
    ShowObjectInfo(control, selected);
    // When other objects depend on this one, their wires change too, so everything is recounted
    // and redrawn. Otherwise it is enough to rebuild and draw this one wire.
    if (CountDependents(control, selected) != 0) {
        UpdateWireframeCounts(control);
        control.RedrawOtherViews(true);
    } else {
        selected->UpdateWire(selected, true);
        control.DrawObj(selected, false);
    }
    control.SetModified(true);
}

// Cameras and objects take different paths: a camera is removed for good, while an object goes
// into the undo buffer. Textures, referenced objects and a declined question return early, leaving
// the scene and its modified state untouched.
void DeleteSelection(MMControl& control, bool askFirst) {
    BaseObj* selected = control.GetSelected();
    if (!selected) return;
    if (selected->GetKind() == kCamera) {
        if (askFirst && VerifyBox2("DELETE CAMERA?", "~YES", "~NO") != 1) return;
        auto* camera = static_cast<Camera*>(selected);
        // The selection is cleared and the camera dropped before it is deleted, so neither still
        // refers to it. Only then is the first camera of the list made current, since before the
        // deletion that could have been this very camera.
        SelectObject(control, nullptr);
        control.DropCamera(camera);
        control.DeleteCamera(camera);
        control.SetCurrentCamera(SceneCameras.GetFirst());
        control.OfferCamera(SceneCameras.GetFirst());
        control.SetModified(true);
    } else if (selected->GetKind() == kTexture) {
        return;
    } else {
        Obj* object = selected->AsObj();
        if (!object) return;
        // Checked before the question, so the user is not asked about a deletion that would be
        // refused.
        if (!object->IsUnreferenced()) {
            NoticeBox("OBJECT IS REFERENCED\nBY OTHER OBJECTS.\nDELETE REFERENCES\nBEFORE DELETING.");
            return;
        }
        if (askFirst && VerifyBox2("DELETE OBJECT?", "~YES", "~NO") != 1) return;
        // The undo record receives the object before it leaves the scene. The object has to
        // outlive DeleteObject: its name is still read below, and UndoNewest selects it again from
        // the record.
        control.undoBuffer.PushDelete(object);
        SelectObject(control, nullptr);
        DeleteObject(control, object, false);
        UnregisterName(object->GetName());
        control.SetModified(true);
    }
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
    ShowObjectInfo(control, control.GetSelected());
}

// Picks the object to be selected afterwards from the kind of the newest record, while that record
// still exists, and only then undoes it. An undo also counts as a modification of the scene.
void UndoNewest(MMControl& control) {
    UndoBuffer& undo = control.undoBuffer;
    if (!undo.CanUndo()) return;
    UndoRecord* newest = undo.GetNewest();
    BaseObj* chosen = control.GetSelected();
    switch (newest->GetKind()) {
    case UndoRecord::kDelete:
    case UndoRecord::kCopy: chosen = newest->GetObject(); break;
    case UndoRecord::kCreate:
        // Undoing a creation takes the new object away, so nothing may stay selected.
        chosen = nullptr;
        if (Obj* made = newest->GetObject(); made && made->GetKind() == kSpotLight) {
            auto* spot = static_cast<SpotLight*>(made);
            if (Camera* camera = spot->GetCamera()) {
                // The spotlight's own camera goes as well. It is detached first, so the light
                // holds no pointer to a deleted camera when the undo reaches it.
                spot->SetCamera(nullptr);
                control.DeleteCamera(camera);
            }
        }
        break;
    default: break;
    }
    // Selected before the undo runs, so an object about to disappear is no longer the selection by
    // then.
    SelectObject(control, chosen);
    undo.Undo();
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
    ShowObjectInfo(control, chosen);
    if (control.editPanel) FillEditPanel(control, chosen);
    control.SetModified(true);
}

// Compares the button itself and not only its id, since different menus may use the same id for
// different commands.
bool Holds(const Dialog* panel, const Button* button) {
    return panel && panel->FindButton(button->GetId()) == button;
}

// The command of a button; a new object, when the command made one.
BaseObj* RunCommand(MMControl& control, Button* button, Dialog* active, int32_t stepKey) {
    const int32_t id = button->GetId();
    // The owning menu is settled before any command runs, because the id alone does not tell which
    // command is meant.
    const bool fromMain = Holds(control.mainMenu, button);
    const bool fromCreate = Holds(control.createMenu, button);
    const bool fromFiles = Holds(control.filesMenu, button);
    if (fromMain) {
        switch (id) {
        case kCreateMenuButton:
            ClosePanel(control.mainMenu);
            OpenPanel(control.createMenu);
            break;
        case kCopyButton:
            ClosePanel(control.mainMenu);
            SelectObject(control, CopyMenu(control, control.GetSelected()));
            ShowObjectInfo(control, control.GetSelected());
            break;
        // The question is asked only when the step's key was 'D'. A mouse click leaves stepKey at
        // 0, and Alt+D and Del have other codes, so those delete at once.
        case kDeleteButton: DeleteSelection(control, stepKey == 'D'); break;
        case kSelectButton:
            if (control.browser) {
                // The browser's menu takes the panel's place for its run.
                Dialog* panel = ActivePanel(control);
                ClosePanel(panel);
                control.browser->Run(control.GetSelected());
                OpenPanel(panel);
                ShowObjectInfo(control, control.GetSelected());
            }
            break;
        case kTexturesButton:
            ClosePanel(active);
            OpenTextureEditor(control, nullptr);
            OpenPanel(active);
            break;
        case kFilesMenuButton:
            ClosePanel(control.mainMenu);
            OpenPanel(control.filesMenu);
            break;
        case kOptionsButton:
            // Not reopened here: with no menu open, the next step falls back to the main menu.
            ClosePanel(active);
            OptionsDialog(control);
            ShowObjectInfo(control, control.GetSelected());
            break;
        // Only sets a flag; the rest of the step still runs.
        case kQuitButton: control.SetDone(true); break;
        case kScaleSwitch: ChooseMode(control, control.scaleSwitch, 16); break;
        case kUniformScaleSwitch: ChooseMode(control, control.uniformScaleSwitch, 13); break;
        case kRotateSwitch: ChooseMode(control, control.rotateSwitch, 19); break;
        case kMoveSwitch: ChooseMode(control, control.moveSwitch, 11); break;
        case kClearScaleButton:
        case kClearRotateButton:
        case kClearMoveButton: ResetTransform(control, id); break;
        case kUndoButton: UndoNewest(control); break;
        default: break;
        }
        return nullptr;
    }
    if (fromCreate) {
        if (id == kCreateBack) {
            ClosePanel(control.createMenu);
            OpenPanel(control.mainMenu);
        } else if (id == kCreateTextures) {
            ClosePanel(active);
            OpenTextureEditor(control, nullptr);
            OpenPanel(active);
        } else if (id == kCreateCamera) {
            // A created object is returned rather than selected here; ProcessCommands does the
            // recount, selection and redraw for all creation commands alike.
            return CreateCamera(control);
        } else if (id == 34) {
            return CreatePatchCommand(control);
        } else if (id == kCreateImportUdo) {
            return ImportUdoCommand(control);
        } else if ((id >= 21 && id <= 27) || (id >= 32 && id <= 33) || (id >= 38 && id <= 47)) {
            // Reached by the ids 21 to 27, 32, 33 and 38 to 47 that no branch above has taken. Any
            // other id creates nothing and returns null.
            return CreateObject(control, id);
        }
        return nullptr;
    }
    if (fromFiles) {
        switch (id) {
        case kFilesNew: NewScene(control); break;
        case kFilesLoad: LoadSceneCommand(control); break;
        case kFilesSave: SaveSceneCommand(control, false); break;
        case kFilesSaveAs: SaveSceneCommand(control, true); break;
        case kFilesSaveObject: SaveObjectCommand(control); break;
        case kFilesMerge: MergeSceneCommand(control); break;
        case kFilesExport: ExportCommand(control); break;
        // Gets the active panel as well, as do the text screen and shell commands, which close it
        // and open it again afterwards.
        case kFilesRender: RenderCommand(control, active); break;
        case kFilesTextScreen: ShowTextScreen(control, active); break;
        case kFilesDosShell:
        case kFilesUser1:
        case kFilesUser2:
        case kFilesUser3: RunShell(control, active, id); break;
        case kFilesBack:
            ClosePanel(control.filesMenu);
            OpenPanel(control.mainMenu);
            break;
        default: break;
        }
    }
    return nullptr;
}

}  // namespace

// Puts the remembered point back to (0, 0) and lets the fields be cleared again, so nothing from
// an earlier run carries over.
void ResetCommandLoopState() { Loop = LoopState(); }

// Runs one step without waiting for input. A key is tried first as a global key, then as a hot key
// of the active menu; only when neither gives a button is the menu polled. At most one button's
// command runs, and the edit panel gets its turn last.
void MMControl::ProcessCommands() {
    Dialog* active = ActivePanel(*this);
    OpenPanel(active);
    UpdateButtonStates(*this);
    ShowMousePosition(*this);

    Button* button = nullptr;
    // The window's close button stands for the quit key.
    const bool closeRequested = pc::keyboard::TakeCloseRequest();
    // GetKey(false) only looks at the key; it is removed with GetKey(true) once something here has
    // claimed it. A close request puts no key into the input, so nothing is removed for it below.
    int32_t stepKey = closeRequested ? kKeyAltX : GetKey(false);
    // Limited to character codes: toupper is defined only for unsigned char values and EOF, and
    // the larger codes of the special keys must stay unchanged.
    if (stepKey > 0 && stepKey < 256) stepKey = std::toupper(stepKey);
    if (stepKey != 0) {
        if (KeyCommand(*this, stepKey, active, &button)) {
            if (!closeRequested) GetKey(true);
        } else if (active && (button = active->FindHotKey(stepKey)) != nullptr) {
            GetKey(true);
        } else {
            // Left for the panel's own input.
            stepKey = 0;
        }
    }
    // A key may have switched the panels.
    active = ActivePanel(*this);
    // The panel is polled only if no key has chosen a button, so one step never runs two commands.
    // It may be closed here, for instance after Alt+V.
    if (!button && active && active->IsOpen()) {
        active->Poll(&button);
        // Cancelling the create or files menu acts as its Back button. Cancelling the main menu
        // has no effect.
        if (!button && active->WasCancelled()) {
            if (active == createMenu) button = createMenu->FindButton(kCreateBack);
            if (active == filesMenu) button = filesMenu->FindButton(kFilesBack);
        }
    }
    BaseObj* made = nullptr;
    if (button) {
        // Called for each chosen button, whichever menu it comes from, and before the command,
        // which may change the selection.
        EnterTransformValue(*this, button, selected, uniformScaleSwitch && uniformScaleSwitch->GetState());
        made = RunCommand(*this, button, active, stepKey);
    }
    if (made) {
        // Commands that made nothing return null and skip this, having done their own redrawing
        // where needed.
        UpdateWireframeCounts(*this);
        SelectObject(*this, made);
        RedrawOtherViews(true);
    }
    // Tested after the command, so a selection that was just cleared gives the edit panel no turn,
    // and a new object gets one at once.
    if (selected) ProcessEditPanel(*this);
}
