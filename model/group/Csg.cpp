/*
 * Computes the wire a boolean operation leaves of its children's edges, and tells whether a point
 * lies inside the result. EvaluateWire decides between dropping and evaluating; Evaluate does
 * nested CSG objects first, gathers the edges into two segment lists, clips them by the operation
 * and lets BuildWire turn the rest into arrays. On the way the children are placed relative to
 * this object alone, so EvaluateWire ends by recomputing the matrices from the topmost ancestor. A
 * non-null vertices pointer is the mark that an evaluated wire exists.
 */
#include "model/group/Csg.h"

#include <cmath>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "ui/interaction/Status.h"

namespace {

// References are linked without cycles; the walk is bounded all the same.
constexpr int kMaxReferenceChain = 64;
// Bounds the climb to the topmost ancestor in EvaluateWire.
constexpr int kMaxAncestors = 100000;

bool IsCsg(const Obj* o) {
    return o && o->GetKind() == kCsgObject;
}

// Matrices of the object relative to its parent, as if it stood alone.
void PlaceAlone(BaseObj* o) {
    Matrix identity;
    MatIdentity(identity);
    o->UpdateMatrix(identity);
}

}  // namespace

// ---- Construction and record --------------------------------------------------------------

Csg::Csg(int32_t objectId) : Group(objectId) {
    kind = kCsgObject;
}

Csg::Csg(const Csg& source) : Group(source), operation(source.operation) {
    kind = kCsgObject;
}

// The operation byte follows the group part. Records up to version 18 carry none and take
// LegacyCsgOperation; an unknown value is logged and becomes a union, without failing the load.
Csg::Csg(DataFile& stream, bool load) : Group(stream, load) {
    kind = kCsgObject;
    if (load && !stream.HasError()) {
        uint8_t value = LegacyCsgOperation;
        if (stream.GetVersion() > 18) stream.ReadByte(value);
        if (!SetOperation(value)) {
            WriteLog("CSG: Unknown operation %d in %s taken as union", static_cast<int>(value), name);
            operation = kUnion;
        }
    }
    // Cleared on every path, also after a stream error or when nothing is loaded.
    LoadingCsg = 0;
}

BaseObj* Csg::Copy() const {
    return new (std::nothrow) Csg(*this);
}

// The group part must come before the operation byte, as the loading constructor reads them in
// that order.
void Csg::Save(DataFile& stream) {
    stream.WriteByte(kCsgObject);
    SaveGroupPart(stream);
    stream.WriteByte(static_cast<uint8_t>(operation & 0xFF));
}

bool Csg::SetOperation(int32_t value) {
    if (value < kUnion || value > kMerge) return false;
    operation = value;
    return true;
}

bool Csg::GetCsgOperation(int32_t& value) const {
    value = operation;
    return true;
}

// ---- Views --------------------------------------------------------------------------------

void Csg::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    if (drawAsBox || vertices) {
        Obj::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
    } else {
        Group::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
    }
}

// Lights among the children are not counted.
int Csg::CountLights() {
    return 0;
}

// Here side is -1 inside and 1 outside. The first child gives the starting answer, and each
// further child can only overturn it: into inside for a union or merge, into outside for the other
// two. The value is the smallest magnitude met before the answer is settled. For a difference with
// the first child at -1 and 5, and a second at 1 and 2, the result is -1 and 2.
void Csg::GetInside(Vector point, int& side, double& value) {
    GroupMember* m = GetMembers().First();
    while (m && !m->GetObject()) m = GetMembers().Next(m);
    if (!m) {
        side = 1;
        value = 1.0;
        return;
    }
    m->GetObject()->GetInside(point, side, value);
    bool joined = operation == kUnion || operation == kMerge;
    // Inside the first child already means inside a union or merge; outside it already means
    // outside an intersection or difference.
    if (joined && side == -1) return;
    if (!joined && side == 1) return;
    for (m = GetMembers().Next(m); m; m = GetMembers().Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        int s = 1;
        double v = 1.0;
        child->GetInside(point, s, v);
        if (std::fabs(v) < std::fabs(value)) value = std::fabs(v);
        if (joined && s == -1) {
            side = -1;
            return;
        }
        if (operation == kIntersection && s == 1) {
            side = 1;
            return;
        }
        if (operation == kDifference && s == -1) {
            side = 1;
            return;
        }
    }
}

// ---- Evaluation ---------------------------------------------------------------------------

int32_t Csg::CountEvalSteps() {
    if (vertices) return 0;
    int32_t n = GetChildCount();
    // Each child gives one step when its edges are collected; with several children, clipping adds
    // n - 1 steps for the first list and one for the second. Three children give 3 + 2 + 1 = 6, a
    // single child 1.
    int32_t steps = n > 1 ? 2 * n : n;
    for (GroupMember* m = GetMembers().First(); m; m = GetMembers().Next(m)) {
        if (IsCsg(m->GetObject())) steps += static_cast<Csg*>(m->GetObject())->CountEvalSteps();
    }
    return steps;
}

// EvaluateWire(kDrop) calls this again in each nested object, so the whole depth is reached.
void Csg::DropNested() {
    for (GroupMember* m = GetMembers().First(); m; m = GetMembers().Next(m)) {
        if (IsCsg(m->GetObject())) static_cast<Csg*>(m->GetObject())->EvaluateWire(kDrop);
    }
}

// A mode above 1 drops an existing wire and evaluates where there is none. An existing wire is
// freed before anything else, so kEvaluate always starts without one.
bool Csg::EvaluateWire(int mode) {
    if (vertices) {
        if (mode > 1) mode = kDrop;
        FreeWire();
        if (mode == kDrop) {
            DropNested();
            return true;
        }
        if (mode != kEvaluate) return true;
    } else if (mode == kDrop) {
        // Dropping never evaluates, also where an inner wire is missing.
        DropNested();
        return true;
    }
    bool done = Evaluate();
    if (!done) FreeWire();
    // Back to the matrices the whole hierarchy gives.
    BaseObj* top = this;
    for (int depth = 0; top->GetParent() && depth < kMaxAncestors; ++depth) top = top->GetParent();
    PlaceAlone(top);
    return done;
}

bool Csg::Evaluate() {
    // Nested objects must come first: each ends its own evaluation by resetting the matrices of
    // the whole hierarchy, which would undo the placing done below.
    for (GroupMember* m = GetMembers().First(); m; m = GetMembers().Next(m)) {
        if (IsCsg(m->GetObject()) && !static_cast<Csg*>(m->GetObject())->EvaluateWire(kEvaluate)) return false;
    }
    GroupMember* firstMember = GetMembers().First();
    while (firstMember && !firstMember->GetObject()) firstMember = GetMembers().Next(firstMember);
    // With no child there is nothing to build; this succeeds and vertices stays null.
    if (!firstMember) return true;
    Obj* first = firstMember->GetObject();

    // The first child's segments go to a, those of all others to b, because a difference treats
    // the two differently.
    CsgSegmentList a;
    CsgSegmentList b;
    if (!CollectEdges(first, a)) return false;
    for (GroupMember* m = GetMembers().Next(firstMember); m; m = GetMembers().Next(m)) {
        if (m->GetObject() && !CollectEdges(m->GetObject(), b)) return false;
    }
    // Collecting the edges of a reference moves its target, which may be a child here as well, so
    // all are placed again before clipping.
    for (GroupMember* m = GetMembers().First(); m; m = GetMembers().Next(m)) {
        if (m->GetObject()) PlaceAlone(m->GetObject());
    }
    for (GroupMember* m = GetMembers().Next(firstMember); m; m = GetMembers().Next(m)) {
        if (!m->GetObject()) continue;
        if (!ClipByOperation(a, m->GetObject(), true)) return false;
        StatusStep(0);
    }
    // By the first child as listed: a reference places its target where it
    // draws it.
    if (GetChildCount() > 1) {
        if (!ClipByOperation(b, first, false)) return false;
        StatusStep(0);
    }
    return BuildWire(a, b);
}

// Adds the child's edges in this object's frame. A reference is followed to its final target, each
// target taking the matrix of the reference before it; the segments are still recorded under the
// child, not the target.
bool Csg::CollectEdges(Obj* child, CsgSegmentList& list) {
    PlaceAlone(child);
    Obj* source = child;
    for (int hops = 0; source->GetKind() == kObjRef && hops < kMaxReferenceChain; ++hops) {
        Obj* target = static_cast<ObjRef*>(source)->GetTarget();
        if (!target) break;
        Matrix m = *source->GetMatrix();
        target->UpdateMatrix(m);
        source = target;
    }
    // A reference without a target, or a chain beyond the limit, adds no segments but is no
    // failure.
    if (source->GetKind() != kObjRef) {
        const Vector* v = source->GetVertices();
        const WireEdge* e = source->GetEdges();
        int32_t nv = v ? source->GetVertexCount() : 0;
        int32_t ne = e ? source->GetEdgeCount() : 0;
        const Matrix& m = *source->GetMatrix();
        for (int32_t i = 0; i < ne; ++i) {
            // Edges that point outside the vertex array are left out.
            if (e[i].first < 0 || e[i].first >= nv || e[i].second < 0 || e[i].second >= nv) continue;
            Vector start, end;
            MatTransformPointTo(v[e[i].first], m, start);
            MatTransformPointTo(v[e[i].second], m, end);
            if (!list.Add(start, end, child)) {
                WriteLog("CSG: Too many segments in %s", name);
                return false;
            }
        }
    }
    StatusStep(0);
    // Takes the reference's matrix off the target again.
    PlaceAlone(source);
    return true;
}

// The first list matters only to a difference: the surface of A minus B is A's edges outside B
// together with B's edges inside A. A union clips nothing, so edges within another child stay too.
bool Csg::ClipByOperation(CsgSegmentList& list, Obj* by, bool firstList) {
    bool fitted = true;
    switch (operation) {
        case kIntersection:
            fitted = ClipKeepInside(list, by);
            break;
        case kDifference:
            fitted = firstList ? ClipKeepOutside(list, by) : ClipKeepInside(list, by);
            break;
        case kMerge:
            fitted = ClipKeepOutside(list, by);
            break;
        default:
            break;
    }
    if (!fitted) WriteLog("CSG: Too many segments in %s", name);
    return fitted;
}

// Every segment gets two vertices of its own, none shared: three segments make six vertices, and
// edge 2 joins 4 and 5. Any earlier wire must be freed before, as the pointers are overwritten.
bool Csg::BuildWire(const CsgSegmentList& a, const CsgSegmentList& b) {
    int32_t segments = int32_t{a.GetCount()} + b.GetCount();
    // When clipping leaves nothing, this succeeds but HasEvaluatedWire stays false.
    if (segments == 0) return true;
    auto* v = new (std::nothrow) Vector[2 * segments];
    auto* e = v ? new (std::nothrow) WireEdge[segments] : nullptr;
    if (!v || !e) {
        delete[] v;
        return false;
    }
    int32_t k = 0;
    for (const CsgSegmentList* list : {&a, &b}) {
        for (CsgSegment* s = list->First(); s; s = list->Next(s), ++k) {
            v[2 * k] = s->start;
            v[2 * k + 1] = s->end;
            e[k].SetVertices(2 * k, 2 * k + 1);
        }
    }
    // The object takes ownership only once both arrays are filled, so a failed allocation leaves
    // its fields unchanged.
    vertices = v;
    edges = e;
    vertexCount = 2 * segments;
    edgeCount = segments;
    return true;
}
