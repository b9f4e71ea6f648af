// The main control's answers to the views that change no transform: its
// pop-up items, zoom to fit and to the selected object, picking with the
// rubber bands, and the camera moves of a pan or zoom in a 3-D view.
#include "app/ViewInteraction.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/Log.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Obj.h"
#include "scene/wire/Wireframe.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Dialog.h"
#include "views/ClipLine.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"

namespace {

constexpr int32_t kZoomToFitKey = 6;
// Each key found is moved to the head, so the last one ends up on top.
constexpr int32_t kPopupOrder[] = {10, 7, 9, 8, 3, 11, 14, 4, 5, 13, 12, 6, kZoomToObjectPopupKey, kSnapPopupKey, 1, 2};
// The box an extent widens; a minimum still at kFar means no extent.
constexpr double kFar = 1e9;
constexpr double kMinDepth = 1e-6;

void AddItem(Dialog& menu, int32_t key, const char* text) {
    menu.AddButton(new (std::nothrow) TextButton(key, Rect(), text), false);
}

// A fifteenth of the box's size added on every side, the view fitted to it
// and drawn again in full.
void FitViewToBox(View& view, const Vector& minimum, const Vector& maximum) {
    const Vector d = (maximum - minimum) * (1.0 / 15);
    const Vector lo = minimum - d;
    const Vector hi = maximum + d;
    view.ZoomToBox(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
    view.ResetRedraw(true, WireView::kDrawAllOwn, nullptr);
}

// False when the object has no extent; the view is left as it was.
bool ZoomToObject(View& view, BaseObj* selected) {
    Vector minimum(kFar, kFar, kFar);
    Vector maximum(-kFar, -kFar, -kFar);
    if (Obj* object = selected ? selected->AsObj() : nullptr) {
        object->GetExtent(minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z, false);
    }
    if (minimum.x == kFar) {
        WriteLog("POPUP: Typ: %d  S: %.3f,%.3f,%.3f   E:%.3f,%.3f,%.3f", selected ? selected->GetKind() : 0,
                 minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z);
        return false;
    }
    FitViewToBox(view, minimum, maximum);
    return true;
}

// The number of edges the store, its owners and the last rebuild all hold.
int32_t PickableEdges() {
    if (!Edges.IsAllocated() || !EdgeObj.IsAllocated() || !COORDS.IsAllocated()) return 0;
    return std::max(0, std::min({StoreEdgeCount, Edges.GetMax(), EdgeObj.GetMax()}));
}

// A segment of a 2-D view in the plane the view shows.
RealRect Flatten(uint8_t type, const Vector& p, const Vector& q) {
    switch (type) {
        case kTopView: return RealRect(p.x, p.y, q.x, q.y);
        case kFrontView: return RealRect(p.x, p.z, q.x, q.z);
        default: return RealRect(p.y, p.z, q.y, q.z);
    }
}

BaseObj* Pick2D(View& view, const Vector& a, const Vector& b) {
    RealRect window = Flatten(view.GetType(), a, b);
    window.Normalize();
    const int32_t count = PickableEdges();
    for (int32_t i = 0; i < count; ++i) {
        BaseObj* owner = EdgeObj[i];
        if (!owner) continue;
        const WireEdge& e = Edges[i];
        RealRect segment = Flatten(view.GetType(), COORDS[e.first], COORDS[e.second]);
        if (ClipLine(segment, window)) return owner;
    }
    return nullptr;
}

BaseObj* Pick3D(View& view, const Rect& band) {
    if (!view.GetCamera() || view.IsProjectionPending()) return nullptr;
    CoordsStore& vertices = view.GetCameraVertices();
    RealRect window(band.x0 - view.Left(), band.y0 - view.Top(), band.x1 - view.Left(), band.y1 - view.Top());
    window.Normalize();
    const double hw = view.GetHalfWidth();
    const double hh = view.GetHalfHeight();
    const int32_t count = PickableEdges();
    for (int32_t i = 0; i < count; ++i) {
        BaseObj* owner = EdgeObj[i];
        if (!owner || owner->GetKind() == kCamera) continue;
        const WireEdge& e = Edges[i];
        Vector p = vertices[e.first];
        Vector q = vertices[e.second];
        if (!ClipLineToFrustum(p, q)) continue;
        if (std::fabs(p.z) <= kMinDepth || std::fabs(q.z) <= kMinDepth) continue;
        RealRect segment(hw * (p.x / p.z + 1), hh * (1 - p.y / p.z), hw * (q.x / q.z + 1), hh * (1 - q.y / q.z));
        if (ClipLine(segment, window)) return owner;
    }
    return nullptr;
}

// The camera a pan or zoom gesture moves: the 3-D view's own.
Camera* GestureCamera(View& view) { return view.GetType() == k3DView ? view.GetCamera() : nullptr; }

// One undo record of the camera with its look-at point as the edit target,
// whatever target it keeps afterwards.
void StartCameraMove(MMControl& control, Camera* camera) {
    const bool lookAt = camera->IsEditingLookAt();
    camera->SetEditLookAt();
    control.undoBuffer.PushTransform(camera);
    if (lookAt) {
        camera->SetEditLookAt();
    } else {
        camera->SetEditLocation();
    }
    control.EraseObj(camera);
    control.RedrawViews();
    control.XORDrawObj(camera);
}

void BeginCameraStep(MMControl& control, Camera* camera) {
    control.XOREraseObj(camera);
    control.RedrawViews();
}

void FinishCameraStep(MMControl& control, Camera* camera) {
    camera->UpdateWire(control.GetSelected(), true);
    control.XORDrawObj(camera);
    if (camera == control.GetSelected()) ShowObjectInfo(control, camera);
}

void EndCameraMove(MMControl& control, Camera* camera) {
    control.DrawObj(camera, true);
    ShowObjectInfo(control, control.GetSelected());
    if (camera == control.GetSelected() && control.editPanel) FillEditPanel(control, camera);
}

}  // namespace

BaseObj* FindObjectInRect(MMControl&, View& view, const Vector& cornerA, const Vector& cornerB, const Rect& band) {
    if (view.GetType() == k3DView) return Pick3D(view, band);
    return Pick2D(view, cornerA, cornerB);
}

// ---- Pop-up ----

void MMControl::AddPopupItems(View& view, Dialog& menu) {
    if (view.GetType() != k3DView) {
        AddItem(menu, kSnapPopupKey, snapping ? "Disable ~Snap" : "Enable ~Snap");
        const int kind = selected ? selected->GetKind() : 0;
        if (selected && kind != kCamera && kind != kTexture && menu.FindButton(kZoomToFitKey)) {
            AddItem(menu, kZoomToObjectPopupKey, "Zoom to Obj");
        }
    }
    for (int32_t key : kPopupOrder) {
        if (Button* item = menu.FindButton(key)) {
            menu.RemoveButton(item);
            menu.PrependButton(item);
        }
    }
}

int32_t MMControl::PopupCounterpart(View& view) {
    if (lastPopupKey == kSnapPopupKey || lastPopupKey == kZoomToObjectPopupKey) return lastPopupKey;
    return ViewTool::PopupCounterpart(view);
}

void MMControl::PopupCommand(View& view, int32_t key) {
    switch (key) {
        case kSnapPopupKey: snapping = snapping ? 0 : 1; break;
        case kZoomToObjectPopupKey:
            if (!ZoomToObject(view, selected)) return;
            break;
        default: view.PopupCommand(key); break;
    }
    lastPopupKey = key;
}

// ---- Zoom to fit and the rubber bands ----

void MMControl::ZoomToFit(View& view) {
    Vector minimum, maximum;
    if (!SceneBounds(*this, minimum, maximum)) return;
    CursorHider hidden;
    FitViewToBox(view, minimum, maximum);
}

void MMControl::SelectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) {
    SelectObject(*this, FindObjectInRect(*this, view, pressWorld, releaseWorld, band));
}

void MMControl::DeselectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) {
    SelectInRect(view, pressWorld, releaseWorld, band);
}

// ---- Camera moves of the 3-D view ----

void MMControl::StartPan(View& view, Point) {
    if (Camera* camera = GestureCamera(view)) StartCameraMove(*this, camera);
}

void MMControl::Pan(View& view, Point delta) {
    Camera* camera = GestureCamera(view);
    if (!camera) {
        ViewTool::Pan(view, delta);
        return;
    }
    BeginCameraStep(*this, camera);
    ViewTool::Pan(view, delta);
    FinishCameraStep(*this, camera);
}

void MMControl::EndPan(View& view, Point at) {
    if (Camera* camera = GestureCamera(view)) {
        EndCameraMove(*this, camera);
    } else {
        ViewTool::EndPan(view, at);
    }
}

void MMControl::StartZoom(View& view, Point) {
    if (Camera* camera = GestureCamera(view)) StartCameraMove(*this, camera);
}

void MMControl::Zoom(View& view, Point delta) {
    Camera* camera = GestureCamera(view);
    if (!camera) {
        ViewTool::Zoom(view, delta);
        return;
    }
    BeginCameraStep(*this, camera);
    ViewTool::Zoom(view, delta);
    FinishCameraStep(*this, camera);
}

void MMControl::EndZoom(View& view, Point at) {
    if (Camera* camera = GestureCamera(view)) {
        EndCameraMove(*this, camera);
    } else {
        ViewTool::EndZoom(view, at);
    }
}
