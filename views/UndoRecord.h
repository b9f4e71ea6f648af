// The records of the undo buffer: each keeps what it needs to reverse one
// change of the scene. A record's constructor does the work of its kind at
// the moment of the change; Undo reverses it, without redrawing.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "core/Vector.h"

class Group;
class Obj;

class UndoRecord : public DListNode {
public:
    enum Kind : int32_t {
        kTransform = 0,
        kDelete = 1,
        kCreate = 2,
        kLink = 3,
        kRemove = 4,
        kCopy = 5,
    };

    explicit UndoRecord(Obj* target) : object(target) {}
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;
    ~UndoRecord() override = default;

    virtual int32_t GetKind() const = 0;
    virtual void Undo() = 0;

    Obj* GetObject() const { return object; }
    // Whether the record would reach the thing when undone.
    virtual bool Refers(const Obj* thing) const { return object == thing; }
    // The thing is about to be deleted by someone else: the record must
    // neither delete it nor reach it again.
    virtual void Forget(const Obj*) {}

protected:
    Obj* object = nullptr;  // the scene's, except while an UndoDelete holds it
};

// Scale, rotation and translation of an object, as its getters give them.
struct UndoPlacement {
    Vector scale;
    Vector rotate;
    Vector translate;

    void Take(const Obj& from);
    void Give(Obj& to) const;
};

class UndoTransform : public UndoRecord {
public:
    explicit UndoTransform(Obj* target);
    int32_t GetKind() const override { return kTransform; }
    // A camera edits the stored target meanwhile, then the one it had.
    void Undo() override;

private:
    UndoPlacement placement;
    uint8_t editLookAt = 0;  // cameras only
};

class UndoDelete : public UndoRecord {
public:
    // Detaches a bound from its owner, unregisters the names inside the
    // object and releases a reference's target; the caller then takes the
    // object out of the scene and unregisters its own name.
    explicit UndoDelete(Obj* target);
    // While the record still holds the object, the object goes with it.
    ~UndoDelete() override;
    int32_t GetKind() const override { return kDelete; }
    void Undo() override;
    bool Refers(const Obj* thing) const override;
    void Forget(const Obj* thing) override;

    bool HoldsObject() const { return owned != 0; }

private:
    Obj* parent = nullptr;
    int32_t position = 0;
    uint8_t wasBound = 0;
    uint8_t owned = 1;
};

class UndoCreate : public UndoRecord {
public:
    explicit UndoCreate(Obj* target) : UndoRecord(target) {}
    int32_t GetKind() const override { return kCreate; }
    void Undo() override;
};

class UndoLink : public UndoRecord {
public:
    explicit UndoLink(Obj* target);
    int32_t GetKind() const override { return kLink; }
    void Undo() override;
    bool Refers(const Obj* thing) const override;

private:
    Group* oldParent = nullptr;
    int32_t oldPosition = 0;
    UndoPlacement placement;
};

class UndoRemove : public UndoRecord {
public:
    explicit UndoRemove(Obj* target);
    int32_t GetKind() const override { return kRemove; }
    void Undo() override;
    bool Refers(const Obj* thing) const override;

private:
    Group* parent = nullptr;
    int32_t position = 0;
    UndoPlacement placement;
};

class UndoCopy : public UndoRecord {
public:
    explicit UndoCopy(Obj* original) : UndoRecord(original) {}
    // The links go; the copies stay the scene's.
    ~UndoCopy() override = default;
    int32_t GetKind() const override { return kCopy; }
    void Undo() override;
    void Forget(const Obj* thing) override;

    // False when no link could be made: the copy is then not recorded.
    bool AddCopy(Obj* copy);
    uint16_t GetCopyCount() const { return copies.GetCount(); }
    // GroupMember links, newest first.
    const List& GetCopies() const { return copies; }

private:
    // GroupMember links of the record's own: unlike a MemberList, it never
    // deletes the copies.
    List copies;
};

// Counted from 1: the first place whose child is the object, else the
// child count plus 1.
int32_t UndoPositionIn(Group& group, const Obj* object);
// At place 1 the head, else behind the child at place - 1 (the head when
// there is none).
void UndoPutBack(Group& group, Obj* object, int32_t position);
