/*
 * Keeps the sorted list of hit parameters and supplies the fallback hit test for objects without
 * one of their own. The fallback needs nothing but GetInside: it walks the segment, watches for a
 * change of side and narrows each change down. Hits go in through Insert in any order, and Clean
 * is run last to remove repeats and values off the segment.
 */
#include "scene/objects/Intersection.h"

#include <new>

#include "core/Log.h"
#include "scene/objects/Obj.h"

namespace {

constexpr double kSameHit = 0.000001;
constexpr int kSamples = 16;
// The first halving moves 1/32 of the segment and the fifth 1/512, which sets how finely a
// crossing is located.
constexpr int kHalvings = 5;

bool InsideTestLogged = false;

}  // namespace

void IntersectionList::Clear() {
    while (ListNode* node = head) Delete(node);
}

bool IntersectionList::Insert(double t) {
    auto* node = new (std::nothrow) Intersection(t);
    if (!node) return false;
    Intersection* before = nullptr;
    for (Intersection* n = GetFirst(); n; n = GetNext(n)) {
        // Stopping at an equal value puts the new node in front of it, so repeats stay side by
        // side, as Clean needs.
        if (n->GetValue() >= t) break;
        before = n;
    }
    bool linked = before ? InsertAfter(node, before) != nullptr : Prepend(node) != nullptr;
    if (!linked) delete node;
    return linked;
}

void IntersectionList::Clean() {
    for (Intersection* n = GetFirst(); n; n = GetNext(n)) {
        Intersection* after;
        while ((after = GetNext(n)) && Abs(after->GetValue() - n->GetValue()) < kSameHit) Delete(after);
    }
    Intersection* n = GetFirst();
    while (n) {
        // The successor is fetched first because Delete may take n away.
        Intersection* after = GetNext(n);
        if (n->GetValue() < 0 || n->GetValue() > 1) Delete(n);
        n = after;
    }
}

// The default calls every point outside, so the sampling test below finds no hits. The log line is
// written once per run, not once per kind.
void Obj::GetInside(Vector, int& side, double& value) {
    if (!InsideTestLogged) {
        InsideTestLogged = true;
        WriteLog("OBJECT: Need to override GetInside() for type %s objects!", GetKindName());
    }
    side = 1;
    value = 1.0;
}

// Samples at every sixteenth of the segment; a change of side is refined by
// five halvings that turn back whenever the side changes again.
bool Obj::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    Vector step = (end - start) * (1.0 / kSamples);
    double t0 = 0;
    int previous = 1;
    double value = 0;
    GetInside(start, previous, value);
    startOutside = previous == 1;
    hits.Clear();

    Vector p = start + step;
    for (int i = 1; i <= kSamples; ++i) {
        int side = 1;
        GetInside(p, side, value);
        if (side != previous) {
            double f = 1.0 / kSamples;
            // The search walks back from the sample past the change, while f is the matching
            // offset from the previous sample at t0. For a crossing at 0.3 the change shows at
            // 0.3125, and the probes go 0.28125, 0.296875, 0.3046875, 0.30078125 and 0.298828125,
            // the last being stored.
            Vector q = p;
            Vector h = step * -0.5;
            double df = -1.0 / (2 * kSamples);
            int last = side;
            for (int k = 0; k < kHalvings; ++k) {
                f += df;
                q += h;
                int probe = 1;
                GetInside(q, probe, value);
                if (probe != last) {
                    h = h * -0.5;
                    df = -df / 2;
                } else {
                    h = h * 0.5;
                    df = df / 2;
                }
                last = probe;
            }
            hits.Insert(t0 + f);
            previous = side;
        }
        t0 += 1.0 / kSamples;
        p += step;
    }
    hits.Clean();
    return hits.GetCount() > 0;
}
