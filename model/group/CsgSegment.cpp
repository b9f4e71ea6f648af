/*
 * Cuts a list of straight edge pieces at an object's surface and keeps the parts on the wanted
 * side. Both public passes run the same walk and differ in one flag. A segment is shortened in
 * place for its first kept piece, and further pieces are linked in ahead of it. Insertion and
 * deletion both work from the preceding segment, so the walk carries that one along.
 */
#include "model/group/CsgSegment.h"

#include <new>

#include "scene/objects/Intersection.h"
#include "scene/objects/Obj.h"

bool CsgSegmentList::Add(Vector start, Vector end, Obj* owner) {
    return AddAfter(nullptr, start, end, owner);
}

bool CsgSegmentList::AddAfter(CsgSegment* previous, Vector start, Vector end, Obj* owner) {
    auto* segment = new (std::nothrow) CsgSegment(start, end, owner);
    if (!segment) return false;
    bool linked = previous ? InsertAfter(segment, previous) != nullptr : Prepend(segment) != nullptr;
    // A node the list refused has no owner yet, so it is freed here.
    if (!linked) delete segment;
    return linked;
}

void CsgSegmentList::DeleteAfter(CsgSegment* previous, CsgSegment* segment) {
    if (!segment) return;
    if (previous) {
        previous->next = segment->next;
    } else {
        head = segment->next;
    }
    // With previous null as well, this was the sole segment, and head and tail both end up null.
    if (tail == segment) tail = previous;
    --count;
    delete segment;
}

namespace {

bool Clip(CsgSegmentList& list, Obj* object, bool keepInside) {
    if (!object) return true;
    // Pieces go in just before the segment being cut, that is behind the
    // segment before it, so that the walk never meets them again.
    CsgSegment* previous = nullptr;
    CsgSegment* segment = list.First();
    while (segment) {
        CsgSegment* following = list.Next(segment);
        bool keep = false;
        if (segment->owner == object) {
            keep = !keepInside;
        } else {
            IntersectionList hits;
            bool startOutside = true;
            object->IntersectSegment(segment->start, segment->end, hits, startOutside);
            Intersection* first = hits.GetFirst();
            if (!first) {
                keep = startOutside != keepInside;
            } else if (hits.GetCount() == 1 && first->GetValue() == 0) {
                // The start lies on the surface, so the end decides the side: -1 is inside, 1 is
                // outside.
                int side = 1;
                double value = 1.0;
                object->GetInside(segment->end, side, value);
                keep = keepInside ? side == -1 : side == 1;
            } else {
                // Copied because the first kept piece overwrites the segment's own ends.
                const Vector a = segment->start;
                const Vector b = segment->end;
                const Vector d = b - a;
                bool outside = startOutside;
                Vector from = a;
                auto retain = [&](Vector to) {
                    if (!keep) {
                        segment->start = from;
                        segment->end = to;
                        keep = true;
                        return true;
                    }
                    if (!list.AddAfter(previous, from, to, segment->owner)) return false;
                    previous = previous ? list.Next(previous) : list.First();
                    return true;
                };
                // Needs the hits in rising order, as each one flips the side. With an outside
                // start and hits at 0.25 and 0.75, keeping the outside turns the segment into 0 to
                // 0.25 and links 0.75 to 1 before it; keeping the inside leaves just 0.25 to 0.75.
                for (Intersection* hit = first; hit; hit = hits.GetNext(hit)) {
                    Vector p = a + d * hit->GetValue();
                    if (outside != keepInside && !retain(p)) return false;
                    outside = !outside;
                    from = p;
                }
                if (outside != keepInside && !retain(b)) return false;
            }
        }
        if (keep) {
            previous = segment;
        } else {
            list.DeleteAfter(previous, segment);
        }
        segment = following;
    }
    return true;
}

}  // namespace

bool ClipKeepOutside(CsgSegmentList& list, Obj* object) {
    return Clip(list, object, false);
}

bool ClipKeepInside(CsgSegmentList& list, Obj* object) {
    return Clip(list, object, true);
}
