/*
 * Passes what a view reports back to that view, so that a derived tool overrides just the steps it
 * wants to change and can still call the base for the normal behaviour. The start and end of a pan
 * or zoom are empty hooks around the steps the view carries out. The last pop-up choice is
 * remembered to place the pointer in the next menu. Cameras are dropped by the derived tool before
 * the shared list deletes them.
 */
#include "views/ViewTool.h"

#include "core/Log.h"
#include "scene/objects/Camera.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Input.h"
#include "views/View.h"

ViewTool::ViewTool(const ViewTool& source) : currentCamera(source.currentCamera), dragMode(source.dragMode) {}

ViewTool::~ViewTool() = default;

void ViewTool::Drag(View& view, Point delta) { view.Drag(delta); }
void ViewTool::LeftDown(View& view, Point press) { view.LeftDown(press); }
void ViewTool::LeftUp(View& view) { view.LeftUp(); }
void ViewTool::RightDown(View& view, Point press) { view.RightDown(press); }
void ViewTool::RightUp(View& view) { view.RightUp(); }
void ViewTool::MiddleDown(View& view, Point press) { view.MiddleDown(press); }
void ViewTool::MiddleUp(View& view) { view.MiddleUp(); }
void ViewTool::StartPan(View&, Point) {}
void ViewTool::Pan(View& view, Point delta) { view.Pan(delta); }
void ViewTool::EndPan(View&, Point) {}
void ViewTool::StartZoom(View&, Point) {}
void ViewTool::Zoom(View& view, Point delta) { view.Zoom(delta); }
void ViewTool::EndZoom(View&, Point) {}
void ViewTool::DrawOverlay(View&) {}
void ViewTool::AddPopupItems(View&, Dialog&) {}

void ViewTool::PointAtCounterpart(View& view, Dialog& menu) {
    const int32_t key = PopupCounterpart(view);
    if (key == 0) return;
    if (Button* item = menu.FindButton(key)) {
        // The rectangle is valid once the menu is laid out, so RightUp calls this after
        // LayoutPopup.
        const Rect& r = item->GetRect();
        MovePointerTo(Point(r.CenterX(), r.CenterY()));
    }
}

void ViewTool::PopupCommand(View& view, int32_t key) {
    view.PopupCommand(key);
    // Stored after the command, which still finds the previous key while it runs.
    lastPopupKey = key;
}

void ViewTool::PopupCancelled(View& view) {
    view.PopupCancelled();
    lastPopupKey = 0;
}

// The numbers are those of PopupKey in ViewMouse.cpp. After Disable (2) the result is Enable (1);
// a command without an opposite, such as 12, returns itself, so the pointer rests on the same item
// again. An unknown key gives 0, which leaves the pointer alone.
int32_t ViewTool::PopupCounterpart(View&) {
    switch (lastPopupKey) {
        case 1: return 2;
        case 2: return 1;
        case 4: return 5;
        case 5: return 4;
        case 7: return 10;
        case 10: return 7;
        case 8: return 9;
        case 9: return 8;
        case 0:
        case 3:
        case 6:
        case 11:
        case 12:
        case 13:
        case 14: return lastPopupKey;
        default:
            WriteLog("VIEWPOP: Strange last key to handle in base : %d", static_cast<int>(lastPopupKey));
            return 0;
    }
}

void ViewTool::DeleteCamera(Camera* camera) {
    if (!camera) return;
    if (currentCamera == camera) currentCamera = nullptr;
    // Must come before the deletion, while the pointer still leads to a camera.
    DropCamera(camera);
    SceneCameras.Delete(camera);
}

void ViewTool::DeleteAllCameras() {
    for (int32_t i = 0; i < SceneCameras.GetCount(); ++i) DropCamera(SceneCameras.GetCamera(i));
    SceneCameras.Clear();
    currentCamera = nullptr;
}

CameraList& ViewTool::GetCameraList() { return SceneCameras; }
