#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "model/group/Csg.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "views/View.h"

namespace {

constexpr int kMaxDepth = 100000;

// The outermost CSG ancestor that shows its evaluated wire, or null.
Csg* EvaluatedCsgAbove(BaseObj* object) {
    Csg* found = nullptr;
    BaseObj* p = object->GetParent();
    for (int depth = 0; p && depth < kMaxDepth; ++depth, p = p->GetParent()) {
        if (p->GetKind() == kCsgObject && p->AsGroup() && static_cast<Csg*>(p)->HasEvaluatedWire()) {
            found = static_cast<Csg*>(p);
        }
    }
    return found;
}

}  // namespace

void SelectObject(MMControl& control, BaseObj* object, bool forceRebuild) {
    BaseObj* old = control.GetSelected();
    control.SetSelected(nullptr);
    if (control.IsClosing()) return;
    if (old) {
        old->UpdateWire(nullptr, true);
        bool detached[ViewCtrl::kViewCount] = {};
        if (old->GetKind() == kCamera) {
            auto* camera = static_cast<Camera*>(old);
            if (control.GetCurrentCamera() == camera) control.SetCurrentCamera(nullptr);
            for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
                View* v = control.GetView(i);
                if (v && v->GetCamera() == camera) {
                    v->SetCamera(nullptr, true);
                    detached[i] = true;
                }
            }
        }
        // A view without a camera would take the camera it is asked to
        // draw: a detached view is drawn anew through the camera it is
        // offered next instead.
        for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
            View* v = control.GetView(i);
            if (!v) continue;
            if (detached[i]) {
                v->ResetRedraw(true);
            } else {
                v->DrawObj(old, false);
            }
        }
        control.RedrawViews();
    }
    if (object && object->AsObj()) {
        // A child's own wire shows only once its CSG's evaluation is gone.
        if (Csg* csg = EvaluatedCsgAbove(object)) {
            csg->EvaluateWire(Csg::kDrop);
            forceRebuild = true;
        }
    }
    if (forceRebuild) UpdateWireframeCounts(control);
    if (object) {
        if (object->GetKind() == kCamera) control.SetCurrentCamera(static_cast<Camera*>(object));
        control.SetSelected(object);
        object->UpdateWire(object, true);
        control.DrawObj(object, true);
    }
    BuildEditPanel(control, object);
    ShowObjectInfo(control, object);
}
