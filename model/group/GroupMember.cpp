/*
 * Implements the child list of a group, in which a node and the object it holds have separate
 * lifetimes. Adding wraps the object in a new node, and a failure deletes that node but not the
 * object. Destroying the list deletes the objects through their nodes. Get and Save share one
 * cursor, so each disturbs the position the other left.
 */
#include "model/group/GroupMember.h"

#include <new>

#include "core/DataFile.h"
#include "scene/objects/Obj.h"
#include "scene/objects/SymbolTable.h"

uint8_t UnregisterNamesOnDelete = 1;

void GroupMember::DeleteObject() {
    if (!object) return;
    // The name is read from the object, so this must come before the delete.
    if (UnregisterNamesOnDelete) UnregisterName(object->GetName());
    delete object;
    object = nullptr;
}

MemberList::~MemberList() {
    for (GroupMember* m = First(); m; m = Next(m)) m->DeleteObject();
}

bool MemberList::Link(GroupMember* member, GroupMember* after, bool atHead) {
    if (!member) return false;
    bool linked = false;
    if (atHead || !after) {
        linked = List::Prepend(member) != nullptr;
    } else if (!after->next) {
        linked = List::Append(member) != nullptr;
    } else {
        linked = List::InsertAfter(member, after) != nullptr;
    }
    if (!linked) delete member;
    return linked;
}

bool MemberList::Append(Obj* child) {
    auto* member = new (std::nothrow) GroupMember(child);
    if (!member) return false;
    if (List::Append(member)) return true;
    delete member;
    return false;
}

bool MemberList::Prepend(Obj* child) {
    // A failed allocation passes null, which Link answers with false.
    return Link(new (std::nothrow) GroupMember(child), nullptr, true);
}

bool MemberList::InsertAfter(Obj* child, Obj* after) {
    return Link(new (std::nothrow) GroupMember(child), Find(after), false);
}

GroupMember* MemberList::Find(const Obj* child) const {
    if (!child) return nullptr;
    for (GroupMember* m = First(); m; m = Next(m)) {
        if (m->GetObject() == child) return m;
    }
    return nullptr;
}

void MemberList::UnlinkAfter(GroupMember* before, GroupMember* member) {
    // The caller may delete the node next, which would leave the cursor dangling.
    if (cursor == member) cursor = nullptr;
    List::RemoveAfter(before, member, false);
}

Obj* MemberList::Get(int32_t n) {
    if (n < 1 || n > count) return nullptr;
    cursor = First();
    // Starts at child 1 and takes n - 1 steps: n = 3 moves twice.
    for (int32_t i = 1; i < n && cursor; ++i) cursor = Next(cursor);
    return cursor ? cursor->GetObject() : nullptr;
}

void MemberList::Save(DataFile& stream) {
    for (cursor = First(); cursor; cursor = Next(cursor)) {
        if (Obj* child = cursor->GetObject()) child->Save(stream);
    }
}
