/*
 * Reverses scene edits one record at a time. A constructor that notes a placement or a parent
 * reads them from the object as it stands, so it has to run before the edit; UndoBuffer later
 * calls Undo once and deletes the record. Undo works directly on shared state: the top-level
 * ObjectList, SceneCameras, the screen views and the registered names. Stored places hold good
 * because newer records are undone first, and UndoBuffer::Forget drops records whose object or
 * stored parent is going away. Only a deletion record owns its object, until Undo or Forget ends
 * that.
 */
#include "views/UndoRecord.h"

#include <new>

#include "core/Log.h"
#include "model/group/Group.h"
#include "model/group/GroupMember.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "views/ViewTool.h"
#include "views/WireView.h"

namespace {

// A reference that only the undo buffer holds must not count as a user of its target; RetakeTarget
// adds the count back when the deletion is undone.
void ReleaseTarget(Obj* object) {
    if (object->GetKind() != kObjRef) return;
    if (Obj* target = static_cast<ObjRef*>(object)->GetTarget()) target->RemoveReference();
}

void RetakeTarget(Obj* object) {
    if (object->GetKind() != kObjRef) return;
    if (Obj* target = static_cast<ObjRef*>(object)->GetTarget()) target->AddReference();
}

bool IsListed(const Camera* camera) {
    for (int32_t i = 0; i < SceneCameras.GetCount(); ++i) {
        if (SceneCameras.GetCamera(i) == camera) return true;
    }
    return false;
}

// A camera lives in the camera list and in the views, not in the scene
// list: both must forget it before it goes, as a camera deletion does.
void RemoveCamera(Camera* camera) {
    for (WireView& view : ScreenViews) view.DropCamera(camera);
    // One of three ways frees the camera: an unlisted one goes here, a listed one through the
    // views' owner if the first view has one, otherwise through the camera list. The return keeps
    // a second way from running.
    if (!IsListed(camera)) {
        UnregisterName(camera->GetName());
        delete camera;
        return;
    }
    if (ViewTool* owner = ScreenViews[0].GetOwner()) {
        owner->DeleteCamera(camera);
    } else {
        SceneCameras.Delete(camera);
    }
}

// Deletes an object that the scene no longer holds; cameras linked to it
// would otherwise keep pointing at freed memory.
void DeleteUnlisted(Obj* object) {
    SceneCameras.DetachObject(object, true);
    // The name is read from the object itself, so this has to come before the delete.
    UnregisterName(object->GetName());
    delete object;
}

// Names of bounds of plain children, at any depth: a group's own name walk
// leaves them registered, and deleting the bounds would not unregister them.
void UnregisterChildBounds(Group& group) {
    for (GroupMember* m = group.GetMembers().First(); m; m = group.GetMembers().Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        if (Group* nested = child->AsGroup()) {
            UnregisterChildBounds(*nested);
        } else if (Obj* bound = child->GetBound()) {
            // The name may have been given up already, so only one still registered is
            // unregistered.
            if (!IsNameFree(bound->GetName())) UnregisterName(bound->GetName());
        }
    }
}

}  // namespace

// Must run while the object is still a member. The last of three children gives 3; an object that
// is not found gives 4, which UndoPutBack turns into the place behind the last child.
int32_t UndoPositionIn(Group& group, const Obj* object) {
    int32_t n = 1;
    const MemberList& members = group.GetMembers();
    for (GroupMember* m = members.First(); m; m = members.Next(m), ++n) {
        if (m->GetObject() == object) return n;
    }
    return group.GetChildCount() + 1;
}

// The object has left the group by now, so the child at position - 1 is its former neighbour: if C
// was taken from place 3 of A, B, C, it goes back in behind B.
void UndoPutBack(Group& group, Obj* object, int32_t position) {
    if (position == 1) {
        group.AddChildFirst(object);
    } else {
        group.InsertChild(object, group.GetChild(position - 1));
    }
}

// ---- Placement ----------------------------------------------------------------------------

void UndoPlacement::Take(const Obj& from) {
    from.GetScale(scale.x, scale.y, scale.z);
    from.GetRotate(rotate.x, rotate.y, rotate.z);
    from.GetTranslate(translate.x, translate.y, translate.z);
}

void UndoPlacement::Give(Obj& to) const {
    to.SetScale(scale);
    to.SetRotate(rotate);
    to.SetTranslate(translate);
}

// ---- Transform ----------------------------------------------------------------------------

UndoTransform::UndoTransform(Obj* target) : UndoRecord(target) {
    placement.Take(*object);
    // The saved translation belongs to the point the camera is editing now; without this flag Undo
    // could move the other one.
    if (object->GetKind() == kCamera) editLookAt = static_cast<Camera*>(object)->IsEditingLookAt() ? 1 : 0;
}

void UndoTransform::Undo() {
    if (object->GetKind() != kCamera) {
        placement.Give(*object);
        return;
    }
    // The translation moves whichever point the camera edits.
    auto* camera = static_cast<Camera*>(object);
    // Read before the switch below, which overwrites it.
    bool hadLookAt = camera->IsEditingLookAt();
    if (editLookAt) {
        camera->SetEditLookAt();
    } else {
        camera->SetEditLocation();
    }
    placement.Give(*camera);
    if (hadLookAt) {
        camera->SetEditLookAt();
    } else {
        camera->SetEditLocation();
    }
}

// ---- Delete -------------------------------------------------------------------------------

UndoDelete::UndoDelete(Obj* target) : UndoRecord(target) {
    // A bound is detached here, while a group child only has its place noted, as the caller
    // removes it afterwards. If the parent stays null, Undo goes to the top level.
    if (BaseObj* p = object->GetParent()) {
        parent = p->AsObj();
        if (parent && parent->GetBound() == object) {
            wasBound = 1;
            parent->SetBound(nullptr);
        } else if (parent && parent->AsGroup()) {
            position = UndoPositionIn(*parent->AsGroup(), object);
        } else {
            WriteLog("UNDO: Object to delete has parent. Isn't bound. Parent isn't Group!");
        }
    }
    if (Group* group = object->AsGroup()) {
        group->UnregisterNames();
        // The group's walk gives up its own name too, but the caller unregisters that one itself,
        // so it is put back here.
        RegisterName(object->GetName());
    } else if (Obj* bound = object->GetBound()) {
        UnregisterName(bound->GetName());
    }
    ReleaseTarget(object);
}

UndoDelete::~UndoDelete() {
    if (!owned) return;
    // Walks the members, so it has to run while they still exist.
    if (Group* group = object->AsGroup()) UnregisterChildBounds(*group);
    object->DeleteBound();
    // The object's name was given up when it was deleted from the scene and another object may
    // have taken it since, so deleting this one must not unregister it again.
    UnregisterNamesOnDelete = 0;
    delete object;
    UnregisterNamesOnDelete = 1;
}

void UndoDelete::Undo() {
    if (!parent) {
        ObjectList.Prepend(object);
    } else if (wasBound) {
        parent->SetBound(object);
        object->SetParent(parent);
    } else if (Group* group = parent->AsGroup()) {
        UndoPutBack(*group, object, position);
    } else {
        // Kept at the top level rather than lost.
        WriteLog("UNDO: Object has Parent, isn't a bound, parent isn't a group!");
        object->SetParent(nullptr);
        ObjectList.Prepend(object);
    }
    // Mirrors the constructor and the caller: a group's walk covers its own name as well, other
    // objects register their own name and that of their bound.
    if (Group* group = object->AsGroup()) {
        group->RegisterNames();
    } else {
        RegisterName(object->GetName());
        if (Obj* bound = object->GetBound()) RegisterName(bound->GetName());
    }
    RetakeTarget(object);
    // The scene owns the object again. Were this left set, deleting the record right after Undo
    // would free the object.
    owned = 0;
}

// If the parent goes, UndoBuffer drops this record; Forget clears owned only for the object
// itself, so the held object is then freed with the record.
bool UndoDelete::Refers(const Obj* thing) const {
    return UndoRecord::Refers(thing) || (parent && parent == thing);
}

// Someone else deletes the object, so the destructor must not free it a second time.
void UndoDelete::Forget(const Obj* thing) {
    if (thing == object) owned = 0;
}

// ---- Create -------------------------------------------------------------------------------

void UndoCreate::Undo() {
    if (object->GetKind() == kCamera) {
        RemoveCamera(static_cast<Camera*>(object));
        return;
    }
    Obj* owner = object->GetParent() ? object->GetParent()->AsObj() : nullptr;
    // A bounding box hangs on its owner's bound pointer, not in the top-level list; that pointer
    // has to be cleared before the box is freed.
    if (object->GetKind() == kBoundingBox && owner && owner->GetBound() == object) {
        owner->SetBound(nullptr);
    } else if (!ObjectList.Remove(object)) {
        WriteLog("UNDO CREATE: Object '%s' not found in global list", object->GetName());
    }
    DeleteUnlisted(object);
}

// ---- Link ---------------------------------------------------------------------------------

UndoLink::UndoLink(Obj* target) : UndoRecord(target) {
    // Taken before the object joins its new group: afterwards GetParent would name that group and
    // the old place would be lost.
    placement.Take(*object);
    if (BaseObj* p = object->GetParent()) {
        if (Group* group = p->AsGroup()) {
            oldParent = group;
            oldPosition = UndoPositionIn(*group, object);
        }
    }
}

void UndoLink::Undo() {
    // The group joined since is not stored but asked of the object, which leaves it before it is
    // put anywhere else.
    if (BaseObj* p = object->GetParent()) {
        if (Group* holder = p->AsGroup()) holder->RemoveChild(object, false);
    }
    placement.Give(*object);
    if (oldParent) {
        UndoPutBack(*oldParent, object, oldPosition);
    } else {
        ObjectList.Prepend(object);
    }
}

bool UndoLink::Refers(const Obj* thing) const {
    return UndoRecord::Refers(thing) || (oldParent && static_cast<const Obj*>(oldParent) == thing);
}

// ---- Remove -------------------------------------------------------------------------------

UndoRemove::UndoRemove(Obj* target) : UndoRecord(target) {
    placement.Take(*object);
    if (BaseObj* p = object->GetParent()) parent = p->AsGroup();
    if (parent) position = UndoPositionIn(*parent, object);
}

void UndoRemove::Undo() {
    placement.Give(*object);
    // Without a group to go back to, the object stays where it is.
    if (!parent) return;
    UndoPutBack(*parent, object, position);
    // Leaving the group had put the object into the top-level list; without this step it would be
    // in both.
    if (!ObjectList.Remove(object)) {
        WriteLog("UNDO REMOVE: Object '%s' not found in global list!", object->GetName());
    }
}

bool UndoRemove::Refers(const Obj* thing) const {
    return UndoRecord::Refers(thing) || (parent && static_cast<const Obj*>(parent) == thing);
}

// ---- Copy ---------------------------------------------------------------------------------

bool UndoCopy::AddCopy(Obj* copy) {
    if (!copy) return false;
    auto* link = new (std::nothrow) GroupMember(copy);
    if (!link) return false;
    // Links go in at the head, so Undo takes the latest copy first. If the list refuses the link,
    // only the link is freed, not the copy.
    if (copies.Prepend(link)) return true;
    delete link;
    return false;
}

void UndoCopy::Undo() {
    while (auto* link = static_cast<GroupMember*>(copies.GetFirst())) {
        Obj* copy = link->GetObject();
        // The loop ends only when the list is empty, and the link is deleted below, so it leaves
        // the list first.
        copies.Remove(link);
        if (copy && copy->GetKind() == kCamera) {
            RemoveCamera(static_cast<Camera*>(copy));
        } else if (copy) {
            // A copy may sit in a group, be its owner's bound or stand at the top level; it has to
            // leave that place before DeleteObject.
            Obj* owner = copy->GetParent() ? copy->GetParent()->AsObj() : nullptr;
            if (owner && owner->AsGroup()) {
                owner->AsGroup()->RemoveChild(copy, false);
            } else if (owner && owner->GetBound() == copy) {
                owner->SetBound(nullptr);
            } else if (!ObjectList.Remove(copy)) {
                WriteLog("UNDO CPY: '%s' not found in global List", copy->GetName());
            }
            ReleaseTarget(copy);
            SceneCameras.DetachObject(copy, true);
            link->DeleteObject();
        }
        delete link;
    }
}

// A deleted copy costs the record only its link, and the other copies can still be undone. If the
// original goes, Refers matches and UndoBuffer drops the whole record.
void UndoCopy::Forget(const Obj* thing) {
    auto* link = static_cast<GroupMember*>(copies.GetFirst());
    while (link) {
        // Read now, since Delete frees the link.
        auto* next = static_cast<GroupMember*>(link->next);
        if (link->GetObject() == thing) copies.Delete(link);
        link = next;
    }
}
