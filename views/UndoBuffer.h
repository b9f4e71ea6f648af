// The main control's undo steps, newest at the head. The buffer owns its
// records and forgets the oldest beyond its limit.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "views/UndoRecord.h"

class Obj;

class UndoBuffer {
public:
    static constexpr int32_t kDefaultLimit = 10;

    UndoBuffer() = default;
    UndoBuffer(const UndoBuffer&) = delete;
    UndoBuffer& operator=(const UndoBuffer&) = delete;
    ~UndoBuffer();

    // Trims at once. Below 1 nothing is kept.
    void SetLimit(int32_t n);
    int32_t GetLimit() const { return limit; }
    // Oldest first.
    void Clear();
    bool CanUndo() const { return records.GetCount() > 0; }
    // Callers ask CanUndo first; an empty buffer answers -1 and null.
    int32_t NewestKind() const { return GetNewest() ? GetNewest()->GetKind() : -1; }
    UndoRecord* GetNewest() const { return static_cast<UndoRecord*>(records.GetFirst()); }
    // Runs the newest record and deletes it; nothing when there is none.
    void Undo();

    // Each answers whether the record was made; a record that cannot be
    // allocated (or a null object) is not added.
    bool PushTransform(Obj* object);
    // The object stays alive until the record goes, and with a limit below 1
    // at least until the buffer's next push, SetLimit, Clear or destruction.
    bool PushDelete(Obj* object);
    bool PushCreate(Obj* object);
    bool PushLink(Obj* object);
    bool PushRemove(Obj* object);
    bool PushCopy(Obj* original);
    // Only into the copy record that the last push made.
    bool AddCopy(Obj* copy);

    // The thing is about to be deleted without a record: every record about
    // it goes, and every copy link to it.
    void Forget(const Obj* thing);

    uint16_t GetCount() const { return records.GetCount(); }

private:
    bool Push(UndoRecord* record);
    // A deletion record just pushed is held back, not deleted.
    void Trim(UndoRecord* fresh = nullptr);
    void DeleteRecord(UndoRecord* record);
    void ForgetCamerasFreedBy(UndoRecord& record);
    void DeletePending();

    DList records;
    // Deletion records of a buffer that keeps nothing, until the caller is
    // done with their objects.
    DList pending;
    UndoCopy* openCopy = nullptr;
    int32_t limit = kDefaultLimit;
};
