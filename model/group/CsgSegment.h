// The pieces of edge that a CSG evaluation cuts and keeps, and the two
// clipping passes that cut them at another object's surface.
#pragma once

#include "core/List.h"
#include "core/Vector.h"

class Obj;

class CsgSegment : public ListNode {
public:
    CsgSegment(Vector from, Vector to, Obj* source) : start(from), end(to), owner(source) {}

    Vector start;
    Vector end;
    // The CSG's child, as listed, whose edge this comes from.
    Obj* owner = nullptr;
};

class CsgSegmentList : public List {
public:
    CsgSegment* First() const { return static_cast<CsgSegment*>(head); }
    CsgSegment* Next(const CsgSegment* s) const { return s ? static_cast<CsgSegment*>(s->next) : nullptr; }
    // At the head; false when the list is full or memory runs out.
    bool Add(Vector start, Vector end, Obj* owner);
    // Behind previous (at the head when null), in constant time.
    bool AddAfter(CsgSegment* previous, Vector start, Vector end, Obj* owner);
    // Unlinks and deletes the segment that follows previous (the head when
    // previous is null).
    void DeleteAfter(CsgSegment* previous, CsgSegment* segment);
};

// Cut every segment where it crosses the object and keep the pieces outside
// it, or inside it. A segment of the object's own is not tested: outside
// keeps it, inside drops it. False when the list cannot take a piece.
bool ClipKeepOutside(CsgSegmentList& list, Obj* object);
bool ClipKeepInside(CsgSegmentList& list, Obj* object);
