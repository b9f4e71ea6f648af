/*
 * Handles the main control's teardown, the layout and redrawing of the main screen, and the links
 * between the control, its views and the scene's cameras. LayoutMainScreen works out the quadrant
 * size and passes it to LayoutViews, which sets the panel areas and replaces the global status
 * fields. RestoreMainScreen puts the same screen back in layers, from the desktop up to the
 * rebuilt wires. While running, each step serves the views first and the menu commands after them.
 */
#include "app/MMControl.h"

#include <new>

#include "app/Browser.h"
#include "app/EditPanel.h"
#include "app/SceneOps.h"
#include "model/group/Group.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "texedit/TextureEditor.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Status.h"
#include "views/Desktop.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

LabelButton* VectorCountField = nullptr;
LabelButton* EdgeCountField = nullptr;

MMControl::MMControl() { undoBuffer.SetLimit(kDefaultUndoLimit); }

MMControl::~MMControl() {
    // Set before anything is freed: RedrawViews returns at once while it is on, so the deletions
    // below cannot draw a half-freed scene through it.
    closing = 1;
    undoBuffer.Clear();
    DeleteAllObjects(*this);
    DeleteAllCameras();
    PurgeUnusedTextures(*this);
    // The list holds the addresses of the members, so that each pointer itself is cleared and not
    // a copy of it.
    for (Dialog** panel : {&editPanel, &createMenu, &filesMenu, &mainMenu}) {
        delete *panel;
        *panel = nullptr;
    }
    // These switches and the edit controls belonged to the panels just deleted, so they are only
    // cleared, never deleted here.
    uniformScaleSwitch = scaleSwitch = rotateSwitch = moveSwitch = nullptr;
    for (Button*& control : editControls) control = nullptr;
    delete textureEditor;  // writes its preview choices back
    textureEditor = nullptr;
    delete browser;
    browser = nullptr;
    selected = nullptr;
    // The global views outlive the control: none may call it afterwards.
    for (View* v : views) {
        if (v && v->GetOwner() == this) v->SetOwner(nullptr);
    }
}

// ---- The main screen ----

namespace {

// Each fraction of the screen height truncated toward zero.
int32_t Fraction(double f, int32_t h) { return static_cast<int32_t>(f * h); }

// Returns null when memory runs out, so users of the status fields test each pointer first.
template <class T>
T* MakeField(const Rect& r, const char* text, int32_t id) {
    T* field = new (std::nothrow) T(id, r, text);
    if (field) {
        field->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor);
    }
    return field;
}

}  // namespace

void MMControl::LayoutViews(int32_t w, int32_t h, int32_t b, int32_t qw, int32_t qh) {
    ViewCtrl::LayoutViews(w, h, b, qw, qh);
    // With 640 by 480, border 0 and quadrants of 256 by 192, the edit panel area is (1, 390, 514,
    // 479) and the menu area (516, 0, 640, 384). Panels take these areas when they are made, so
    // the layout has to come first.
    EditPanelArea = Rect(b + 1, 2 * qh + 6, 2 * qw + 2, h - b - 1);
    MainMenuArea = Rect(2 * qw + 4, b, w - b, 2 * qh + b);
    // A second layout replaces the fields of the first.
    FreeStatusFields();
    const int32_t x0 = 2 * qw + 4;
    const int32_t x1 = w - b - 1;
    StatusFieldX = MakeField<SwitchButton>(Rect(x0, Fraction(0.85, h), x1, Fraction(0.875, h)), "", 1);
    StatusFieldY = MakeField<SwitchButton>(Rect(x0, Fraction(0.88, h), x1, Fraction(0.905, h)), "", 1);
    StatusFieldZ = MakeField<SwitchButton>(Rect(x0, Fraction(0.91, h), x1, Fraction(0.935, h)), "", 1);
    LabelButton* memory = MakeField<LabelButton>(Rect(x0, Fraction(0.94, h), x1, Fraction(0.965, h)), "0K", 1);
    SetFreeMemoryLabel(memory);
    // The two counts share the bottom row on either side of this middle. For x0 = 516 and x1 = 639
    // it is 577, so the fields span 516 to 576 and 578 to 639; at height 480 their top is 465, cut
    // from 465.6.
    const int32_t m = (x0 + x1) / 2;
    VectorCountField = MakeField<LabelButton>(Rect(x0, Fraction(0.97, h), m - 1, h - b - 1), "0.0", 1);
    EdgeCountField = MakeField<LabelButton>(Rect(m + 1, Fraction(0.97, h), x1, h - b - 1), "0.0", 2);
    // The sense is inverted: a switch that is on means its axis is not free.
    if (StatusFieldX) StatusFieldX->SetState(!AxisFreeX);
    if (StatusFieldY) StatusFieldY->SetState(!AxisFreeY);
    if (StatusFieldZ) StatusFieldZ->SetState(!AxisFreeZ);
}

void GetQuadrantSize(int32_t& width, int32_t& height) {
    // Multiplied before the integer division, since 2 / 5 alone would be 0. A width of 640 gives
    // 256, so two quadrants side by side leave about a fifth for the menu column.
    width = LayoutSize.width * 2 / 5;
    height = LayoutSize.height * 2 / 5;
}

void LayoutMainScreen(MMControl& control) {
    int32_t qw = 0, qh = 0;
    GetQuadrantSize(qw, qh);
    control.LayoutViews(LayoutSize.width, LayoutSize.height, kScreenBorder, qw, qh);
}

void FreeStatusFields() {
    SwitchButton** switches[] = {&StatusFieldX, &StatusFieldY, &StatusFieldZ};
    for (SwitchButton** field : switches) {
        delete *field;
        *field = nullptr;
    }
    // The label is withdrawn before it is deleted, so that no free-memory update can reach a freed
    // button. The local copy keeps the pointer for the delete.
    LabelButton* memory = FreeMemoryLabel;
    SetFreeMemoryLabel(nullptr);
    delete memory;
    delete VectorCountField;
    VectorCountField = nullptr;
    delete EdgeCountField;
    EdgeCountField = nullptr;
}

void DrawStatusFields() {
    Button* fields[] = {StatusFieldX, StatusFieldY, StatusFieldZ, VectorCountField, EdgeCountField, FreeMemoryLabel};
    // Drawn again whole: after the screen was restored their flags still
    // say drawn.
    for (Button* field : fields) {
        // A field is null when its allocation failed or after FreeStatusFields.
        if (!field) continue;
        field->MarkUndrawn();
        field->Draw();
    }
}

// The desktop comes first, because the rest is drawn over it. The wires are rebuilt before the
// last redraw, which then shows the new contents of the stores.
void RestoreMainScreen(MMControl& control) {
    Desktop.Draw();
    ShowObjectInfo(control, control.GetSelected());
    DrawStatusFields();
    control.ShowViews();
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
}

void MMControl::ClosePanels() {
    for (Dialog* panel : {mainMenu, createMenu, filesMenu, editPanel}) {
        // The panels are closed but not deleted, so their pointers stay valid and they can be
        // opened again.
        if (panel && panel->IsOpen()) panel->Close();
    }
}

// ---- The loop ----

void MMControl::Run() {
    // A flag left over from before would make IsRendering report a render that is not running.
    renderFlag = 0;
    ViewCtrl::Run();
}

void MMControl::Step() {
    ViewCtrl::Step();
    ProcessCommands();
}

// ---- Views and cameras ----

void MMControl::RedrawViews() {
    if (closing) return;
    if (!currentCamera) {
        currentCamera = SceneCameras.GetFirst();
        if (currentCamera) {
            for (View* v : views) {
                if (!v) continue;
                // Read before SetCamera, after which every view has a camera and the new ones
                // could not be told apart.
                const bool had = v->GetCamera() != nullptr;
                v->SetCamera(currentCamera, false);
                // A 3-D view that just got its camera shows the scene through it.
                if (!had && v->GetType() == k3DView) v->ResetRedraw(true);
            }
        }
    }
    ViewCtrl::RedrawViews();
}

// Every link to the camera is cut before it is freed: undo records, selection, current camera,
// views, groups and spotlights. A new kind of object that holds a camera pointer needs its own
// case in the loop below, or it would keep a dangling pointer.
void MMControl::DeleteCamera(Camera* camera) {
    if (!camera) return;
    // No undo record may keep a camera that is about to be freed.
    undoBuffer.Forget(camera);
    // The selection is dropped whatever it is, as it may be this very camera.
    SelectObject(*this, nullptr);
    if (currentCamera == camera) currentCamera = nullptr;
    DropCamera(camera);
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (Group* group = o->AsGroup()) {
            group->DetachCamera(camera);
        } else if (o->GetKind() == kSpotLight) {
            auto* spot = static_cast<SpotLight*>(o);
            if (spot->GetCamera() == camera) spot->SetCamera(nullptr);
        }
    }
    SceneCameras.Delete(camera);
    // The first remaining camera becomes current, even if the deleted one was not; with none left
    // this is null.
    currentCamera = SceneCameras.GetFirst();
    OfferCamera(currentCamera);
    modified = 1;
}
