/*
 * Takes objects out of the scene, empties it, and answers questions about its names, extent and
 * dependents. DeleteObject chooses the path: cameras go to the control, entries of ObjectList are
 * handled directly, and the rest are looked for inside groups and bounds. A top-level deletion
 * first clears what still points at the object, such as the selection, reference counts, camera
 * links and undo records, and frees it last. DeleteAllObjects uses the same steps but purges the
 * undo records of the whole scene before it frees anything.
 */
#include "app/SceneOps.h"

#include "app/MMControl.h"
#include "model/group/Group.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "ui/interaction/MessageBox.h"

namespace {

// Parent chains are walked at most this far, so that a loop cannot hang.
constexpr int kMaxDepth = 100000;
constexpr double kFar = 1e9;

// Compares pointers, so a null or an object held in a group or as a bound gives false.
bool IsTopLevel(const BaseObj* object) {
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (o == object) return true;
    }
    return false;
}

// An object without a parent is its own top ancestor; the argument must not be null.
BaseObj* TopAncestor(BaseObj* object) {
    BaseObj* top = object;
    for (int depth = 0; top->GetParent() && depth < kMaxDepth; ++depth) top = top->GetParent();
    return top;
}

// No undo record may keep a thing that is about to be freed, nor a thing
// inside it.
void ForgetTree(UndoBuffer& undo, Obj* object, int depth = 0) {
    if (!object || depth > Group::kMaxNesting) return;
    undo.Forget(object);
    if (Obj* bound = object->GetBound()) undo.Forget(bound);
    if (Group* group = object->AsGroup()) {
        const MemberList& members = group->GetMembers();
        for (GroupMember* m = members.First(); m; m = members.Next(m)) ForgetTree(undo, m->GetObject(), depth + 1);
    }
}

// What goes with a top-level object once it is out of the scene list.
void DeleteUnlinked(MMControl& control, Obj* object) {
    if (control.GetSelected() == object) SelectObject(control, nullptr);
    // The target counts its references, so the count must drop here, or a target that is itself a
    // reference would never become free to delete in DeleteAllObjects.
    if (object->GetKind() == kObjRef) {
        if (Obj* target = static_cast<ObjRef*>(object)->GetTarget()) target->RemoveReference();
    }
    if (object->GetKind() == kSpotLight) {
        auto* spot = static_cast<SpotLight*>(object);
        if (Camera* camera = spot->GetCamera()) {
            // Unlinked first, so that no light is left pointing at a freed camera.
            spot->SetCamera(nullptr);
            control.DeleteCamera(camera);
        }
    }
    // Cameras can hold position and look-at links to the object, so these go while it still
    // exists.
    SceneCameras.DetachObject(object, true);
    ForgetTree(control.undoBuffer, object);
    delete object;
}

// The name is read from the object, so it is unregistered before DeleteUnlinked frees it.
void DeleteTopLevel(MMControl& control, Obj* object) {
    UnregisterName(object->GetName());
    ObjectList.Remove(object);
    DeleteUnlinked(control, object);
}

void DeleteNested(MMControl& control, Obj* object, bool remove) {
    SceneCameras.DetachObject(object, remove);
    // Undo records are dropped only when the object is to be freed and its top ancestor is in the
    // scene list. This must come before the loop, which may free it.
    if (remove && IsTopLevel(TopAncestor(object))) ForgetTree(control.undoBuffer, object);
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Obj* top = o->AsObj();
        if (!top) continue;
        if (Group* group = top->AsGroup()) {
            // A true result ends the search; otherwise the next top-level object is tried.
            if (group->RemoveChild(object, remove)) return;
        } else if (top->GetBound() == object) {
            // The holder lets go first, so it keeps no pointer to a freed bound.
            top->DetachBound(object);
            if (remove) {
                UnregisterName(object->GetName());
                delete object;
            } else {
                // The caller keeps the object, so it must not go on naming its old holder as
                // parent.
                object->SetParent(nullptr);
            }
            return;
        }
    }
}

}  // namespace

void DeleteObject(MMControl& control, BaseObj* thing, bool remove) {
    if (!thing) return;
    if (remove && control.GetSelected() == thing) SelectObject(control, nullptr);
    Obj* object = thing->AsObj();
    // Texture symbols go with their objects.
    if (!object) return;
    if (object->GetKind() == kCamera) {
        // Cameras live in the camera list, not in the scene's.
        if (remove) control.DeleteCamera(static_cast<Camera*>(object));
        return;
    }
    if (IsTopLevel(object)) {
        if (remove) {
            DeleteTopLevel(control, object);
        } else {
            // The name stays registered, because the caller still owns the object.
            SceneCameras.DetachObject(object, true);
            ObjectList.Remove(object);
        }
        return;
    }
    DeleteNested(control, object, remove);
}

void DeleteAllObjects(MMControl& control) {
    SelectObject(control, nullptr);
    // Done while every tree is still whole; ForgetTree ignores the null that AsObj gives for other
    // things.
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) ForgetTree(control.undoBuffer, o->AsObj());
    // References first, in passes: deleting one can free another.
    // Each unlinked behind the object before it: a scene of many references
    // is not walked once for each.
    for (;;) {
        // Example: reference A points at reference B, and B stands first in the list. Pass one
        // skips B, deletes A and so frees B; pass two deletes B; pass three deletes nothing and
        // ends the loop.
        int deleted = 0;
        BaseObj* before = nullptr;
        BaseObj* o = ObjectList.GetFirst();
        while (o) {
            // Read now, since the object may be freed below.
            BaseObj* next = ObjectList.GetNext(o);
            Obj* object = o->AsObj();
            if (object && object->GetKind() == kObjRef && !object->AsGroup() && object->IsUnreferenced()) {
                UnregisterName(object->GetName());
                ObjectList.RemoveAfter(before, object);
                DeleteUnlinked(control, object);
                ++deleted;
            } else {
                if (object && object->AsGroup()) deleted += object->AsGroup()->DeleteReferences();
                // Moves only past objects that stay, so it is always the live predecessor that
                // RemoveAfter needs, or null at the head.
                before = o;
            }
            o = next;
        }
        if (deleted == 0) break;
    }
    while (BaseObj* first = ObjectList.GetFirst()) {
        DeleteObject(control, first, true);
        // A thing the scene operations do not delete still goes.
        if (ObjectList.GetFirst() == first) {
            // DeleteObject returns at once for a thing that is no Obj; without this the head would
            // never change and the loop would not end.
            UnregisterName(first->GetName());
            ObjectList.Delete(first);
        }
    }
}

void PurgeUnusedTextures(MMControl&) { SceneTextures.PurgeUnused(); }

// An object that is not a group falls back to the scene list. With a limit of 65535 and 65530
// held, 5 more fit and 6 do not.
bool RoomForObjects(int32_t more, const Obj* group) {
    const Group* members = group ? const_cast<Obj*>(group)->AsGroup() : nullptr;
    const int32_t held = members ? members->GetChildCount() : ObjectList.GetCount();
    return held + more <= List::kMaxCount;
}

void NoticeTooManyObjects() {
    NoticeBox("TOO MANY OBJECTS.\nTHE LIMIT IS 65535.");
}

Obj* FindObjectByName(MMControl&, const char* name) {
    if (!name) return nullptr;
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Obj* object = o->AsObj();
        if (!object) continue;
        if (Obj* found = object->FindByName(name)) return found;
    }
    return nullptr;
}

bool SceneBounds(MMControl&, Vector& minimum, Vector& maximum) {
    // The box starts inside out, so that the first extent merged in replaces both corners.
    minimum.Set(kFar, kFar, kFar);
    maximum.Set(-kFar, -kFar, -kFar);
    bool any = false;
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Obj* object = o->AsObj();
        if (!object) continue;
        object->GetExtent(minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z, false);
        any = true;
    }
    SceneCameras.GetExtent(minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z);
    // Cameras do not set the flag; they show only by having moved the minimum. On false the box is
    // still inside out.
    return any || minimum.x != kFar;
}

int CountDependents(MMControl&, BaseObj* thing) {
    Obj* object = thing ? thing->AsObj() : nullptr;
    if (!object) return 0;
    int count = object->TotalReferenceCount();
    BaseObj* p = object->GetParent();
    // A reference to an enclosing group also shows this object, so each ancestor's own references
    // are added.
    for (int depth = 0; p && depth < kMaxDepth; ++depth, p = p->GetParent()) {
        if (Obj* ancestor = p->AsObj()) count += ancestor->ReferenceCount();
    }
    for (int32_t i = 0; i < SceneCameras.GetCount(); ++i) {
        const Camera* camera = SceneCameras.GetCamera(i);
        // A camera linked both ways counts twice: 2 references, 1 to the parent group and such a
        // camera make 5.
        if (camera->GetPositionLink() == object) ++count;
        if (camera->GetLookAtLink() == object) ++count;
    }
    return count;
}
