#include "views/UndoBuffer.h"

#include <new>

#include "model/group/GroupMember.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Obj.h"

UndoBuffer::~UndoBuffer() {
    Clear();
}

void UndoBuffer::SetLimit(int32_t n) {
    limit = n;
    DeletePending();
    Trim();
}

void UndoBuffer::Clear() {
    DeletePending();
    while (auto* oldest = static_cast<UndoRecord*>(records.GetLast())) DeleteRecord(oldest);
}

void UndoBuffer::Undo() {
    auto* newest = GetNewest();
    if (!newest) return;
    // Out of the list first, so that a Forget reached from its undo (a
    // camera deleted by the views' owner) cannot touch it.
    records.Remove(newest);
    if (newest == openCopy) openCopy = nullptr;
    ForgetCamerasFreedBy(*newest);
    newest->Undo();
    delete newest;
}

// Undoing a camera's creation or copy frees the camera; without an owner of
// the views nobody else would drop the older records that still reach it.
void UndoBuffer::ForgetCamerasFreedBy(UndoRecord& record) {
    if (record.GetKind() == UndoRecord::kCreate) {
        if (record.GetObject() && record.GetObject()->GetKind() == kCamera) Forget(record.GetObject());
    } else if (record.GetKind() == UndoRecord::kCopy) {
        const List& copies = static_cast<UndoCopy&>(record).GetCopies();
        for (ListNode* n = copies.GetFirst(); n; n = n->next) {
            Obj* copy = static_cast<GroupMember*>(n)->GetObject();
            if (copy && copy->GetKind() == kCamera) Forget(copy);
        }
    }
}

void UndoBuffer::DeleteRecord(UndoRecord* record) {
    if (record == openCopy) openCopy = nullptr;
    records.Delete(record);
}

void UndoBuffer::DeletePending() {
    while (DListNode* oldest = pending.GetLast()) pending.Delete(oldest);
}

void UndoBuffer::Trim(UndoRecord* fresh) {
    int32_t keep = limit > 0 ? limit : 0;
    while (records.GetCount() > keep) {
        auto* oldest = static_cast<UndoRecord*>(records.GetLast());
        if (oldest == fresh && oldest->GetKind() == UndoRecord::kDelete) {
            // The caller is still taking the object out of the scene.
            records.Remove(oldest);
            pending.Prepend(oldest);
        } else {
            DeleteRecord(oldest);
        }
    }
}

bool UndoBuffer::Push(UndoRecord* record) {
    if (!record) return false;
    // A limit beyond what the list can count: the oldest makes room, since a
    // deletion record refused here would take its object with it.
    if (records.GetCount() == DList::kMaxCount) DeleteRecord(static_cast<UndoRecord*>(records.GetLast()));
    if (!records.Prepend(record)) {
        delete record;
        return false;
    }
    Trim(record);
    return true;
}

bool UndoBuffer::PushTransform(Obj* object) {
    openCopy = nullptr;
    DeletePending();
    return object && Push(new (std::nothrow) UndoTransform(object));
}

bool UndoBuffer::PushDelete(Obj* object) {
    openCopy = nullptr;
    DeletePending();
    return object && Push(new (std::nothrow) UndoDelete(object));
}

bool UndoBuffer::PushCreate(Obj* object) {
    openCopy = nullptr;
    DeletePending();
    return object && Push(new (std::nothrow) UndoCreate(object));
}

bool UndoBuffer::PushLink(Obj* object) {
    openCopy = nullptr;
    DeletePending();
    return object && Push(new (std::nothrow) UndoLink(object));
}

bool UndoBuffer::PushRemove(Obj* object) {
    openCopy = nullptr;
    DeletePending();
    return object && Push(new (std::nothrow) UndoRemove(object));
}

bool UndoBuffer::PushCopy(Obj* original) {
    openCopy = nullptr;
    DeletePending();
    if (!original || limit < 1) return false;
    auto* record = new (std::nothrow) UndoCopy(original);
    if (!Push(record)) return false;
    openCopy = record;
    return true;
}

bool UndoBuffer::AddCopy(Obj* copy) {
    if (!openCopy || GetNewest() != openCopy) return false;
    return openCopy->AddCopy(copy);
}

void UndoBuffer::Forget(const Obj* thing) {
    if (!thing) return;
    auto* record = static_cast<UndoRecord*>(records.GetFirst());
    while (record) {
        auto* next = static_cast<UndoRecord*>(record->next);
        if (record->Refers(thing)) {
            record->Forget(thing);
            DeleteRecord(record);
        } else {
            record->Forget(thing);
        }
        record = next;
    }
    for (DListNode* node = pending.GetFirst(); node; node = node->next) static_cast<UndoRecord*>(node)->Forget(thing);
}
