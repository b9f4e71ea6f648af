// The child list of a group: each node holds one child and owns it.
#pragma once

#include <cstdint>

#include "core/List.h"

class Obj;

// While set (the default), deleting a child also removes its name from the
// registry. The undo buffer clears it while it deletes objects whose names
// it has already given up.
extern uint8_t UnregisterNamesOnDelete;

class GroupMember : public ListNode {
public:
    explicit GroupMember(Obj* child) : object(child) {}
    // The node alone: the child stays alive.
    ~GroupMember() override = default;

    Obj* GetObject() const { return object; }
    // Deletes the child (its name unregistered first while
    // UnregisterNamesOnDelete is set) and forgets it.
    void DeleteObject();

private:
    Obj* object = nullptr;
};

class MemberList : public List {
public:
    MemberList() = default;
    // Every child deleted through its member, then the nodes.
    ~MemberList() override;

    GroupMember* First() const { return static_cast<GroupMember*>(head); }
    GroupMember* Next(const GroupMember* member) const {
        return member ? static_cast<GroupMember*>(member->next) : nullptr;
    }
    // False when no node could be made or linked; the child stays the caller's.
    bool Append(Obj* child);
    bool Prepend(Obj* child);
    // Behind the member holding after, at the head when none holds it.
    bool InsertAfter(Obj* child, Obj* after);
    // The member holding the child, or null.
    GroupMember* Find(const Obj* child) const;
    // Unlinks the member that follows before (the head when before is
    // null) without walking the list; the node stays the caller's.
    void UnlinkAfter(GroupMember* before, GroupMember* member);
    // The n-th child counted from 1, or null; the cursor moves to it.
    Obj* Get(int32_t n);
    void Save(class DataFile& stream);

private:
    bool Link(GroupMember* member, GroupMember* after, bool atHead);

    GroupMember* cursor = nullptr;
};
