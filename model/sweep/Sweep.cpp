/*
 * Keeps the 2-D outline of a sweep as a ring of nodes and turns it into curve pieces, polynomials
 * in t from 0 to 1. Loading, copying and the editor's operations change the ring. The box and the
 * insertion search read it back through SegmentCoefficients for the linear, quadratic and cubic
 * kinds; glyphs go through GlyphPiece, which carries a current point from piece to piece. Loops
 * run by the node count, because Next leads from the tail round to the head. SetDefaults empties
 * the outline, so whatever fills a sweep has to run after it.
 */
#include "model/sweep/Sweep.h"

#include <cmath>
#include <new>

#include "core/DataFile.h"
#include "core/Exit.h"
#include "core/Log.h"
#include "core/Vector.h"
#include "scene/objects/Intersection.h"
#include "ui/interaction/MessageBox.h"

namespace {

// Samples of a segment in the box and the insertion search: t in steps of 0.05.
constexpr int32_t kSearchSamples = 20;
constexpr double kSearchStep = 0.05;
// Compared with squared distances, so a search reaches about 31,600 units from the point; beyond
// that it finds nothing.
constexpr double kNoDistance = 1e9;

// The tangent angles in and out are in degrees, as Direction takes them.
struct OldNode {
    double x = 0;
    double y = 0;
    double in = 0;
    double out = 0;
};

// Holds the converted points until the node list takes them. A point with offCurve set is the
// meeting point of two tangents and becomes a node without the kOnCurve flag.
struct ScratchPoint {
    double x = 0;
    double y = 0;
    uint8_t offCurve = 0;
};

// The angle is negated, so growing degrees turn clockwise with y up: 90 gives (0, -1).
void Direction(double degrees, double& dx, double& dy) {
    double a = -degrees * (PI / 180);
    dx = std::cos(a);
    dy = std::sin(a);
}

// The tests are independent rather than chained with else: when a box starts out inverted, with
// min above max, the first point has to set both ends of an axis.
void Widen(double x, double y, double& xmin, double& ymin, double& xmax, double& ymax) {
    if (x > xmax) xmax = x;
    if (x < xmin) xmin = x;
    if (y > ymax) ymax = y;
    if (y < ymin) ymin = y;
}

}  // namespace

// ---- Pieces -----------------------------------------------------------------------------

SweepPiece SweepPiece::Line(double ax, double ay, double bx, double by) {
    SweepPiece p;
    p.k1[0] = bx - ax;
    p.k1[1] = by - ay;
    p.k0[0] = ax;
    p.k0[1] = ay;
    // The export writes a straight piece as one flat stretch with a single normal instead of
    // sampling it.
    p.straight = true;
    p.length = std::sqrt(Sqr(bx - ax) + Sqr(by - ay));
    return p;
}

SweepPiece SweepPiece::Bezier(double ax, double ay, double bx, double by, double ex, double ey) {
    SweepPiece p;
    // The form (1-t)^2 A + 2t(1-t) B + t^2 E, sorted by powers of t. With A (0,0), B (1,2) and E
    // (2,0), k2 is (0,-4) and k1 is (2,4), so t = 0.5 gives (1,1).
    p.k2[0] = ax - 2 * bx + ex;
    p.k2[1] = ay - 2 * by + ey;
    p.k1[0] = 2 * (bx - ax);
    p.k1[1] = 2 * (by - ay);
    p.k0[0] = ax;
    p.k0[1] = ay;
    return p;
}

// ---- Construction -----------------------------------------------------------------------

Sweep::Sweep(int32_t objectId) : Obj(objectId) {
    // In a constructor this call binds to Sweep's own version, even if a concrete kind overrides
    // it.
    SetDefaults();
}

// The list base starts empty and receives nodes of its own, so the two sweeps share none. The
// editing and wire flags are not taken over: the copy starts outside the editor and with its wire
// still to be built.
Sweep::Sweep(const Sweep& source) : Obj(source), SweepNodeList() {
    SetDefaults();
    steps = source.steps;
    rotationSegments = source.rotationSegments;
    splineType = source.splineType;
    CopyNodes(source);
    for (int i = 0; i < 3; ++i) window[i] = source.window[i];
}

// With load false, or after an error in the Obj part, the sweep stays a valid empty outline with
// default settings.
Sweep::Sweep(DataFile& stream, bool load) : Obj(stream, load) {
    SetDefaults();
    if (load && !stream.HasError()) ReadSweep(stream);
}

Sweep::~Sweep() {
    DeleteAll();
}

// When memory or room runs out, the nodes copied so far stay, so the copy can end up shorter than
// its source.
void Sweep::CopyNodes(const Sweep& source) {
    const SweepNode* node = source.Head();
    for (int32_t i = 0; i < source.GetCount(); ++i, node = source.Next(node)) {
        SweepNode* copy = SweepNode::Make(*node);
        if (!copy) {
            WriteLog("SWEEP: Copy Ctor failed.");
            ErrorBox("OUT OF MEMORY");
            return;
        }
        if (!AppendNode(copy)) return;
    }
}

BaseObj* Sweep::Copy() const {
    FatalExit(kExitInternal, "SWEEP: Abstract method Copy() called.");
}

void Sweep::InitWire() {
    FatalExit(kExitInternal, "SWEEP: Abstract method InitWire() called.\n");
}

void Sweep::SetDefaults() {
    // Calling this on a filled sweep throws its nodes away, not just its settings.
    DeleteAll();
    window[0] = -2.5;
    window[1] = -2.5;
    window[2] = 5.0;
    steps = 4;
    rotationSegments = 16;
    editing = 0;
    wireBuilt = 0;
    splineType = kLinear;
}

// Takes ownership of the node in either case: after false it has been deleted, and the caller must
// not touch it again.
bool Sweep::AppendNode(SweepNode* node) {
    if (!node) return false;
    if (!Append(node)) {
        WriteLog("SWEEP: Outline of %s holds %u nodes: no more", name, static_cast<unsigned>(kMaxCount));
        delete node;
        return false;
    }
    return true;
}

// False stands for a lack of memory as well as for a full outline; a caller that must tell them
// apart checks the count first, as ConvertOldOutline does.
bool Sweep::AppendNode(double x, double y, uint32_t flags) {
    SweepNode* node = SweepNode::Make(x, y, flags);
    if (!node) {
        WriteLog("SWEEP: Out of memory for a node of %s", name);
        return false;
    }
    return AppendNode(node);
}

void Sweep::GetWindow(double& x, double& y, double& size) const {
    x = window[0];
    y = window[1];
    size = window[2];
}

void Sweep::SetWindow(double x, double y, double size) {
    window[0] = x;
    window[1] = y;
    window[2] = size;
}

// ---- Record -----------------------------------------------------------------------------

void Sweep::ReadSweep(DataFile& stream) {
    uint8_t version = stream.GetVersion();
    uint16_t n = 0;
    if (!stream.ReadWord(n)) return;
    if (version >= 35) {
        for (uint32_t i = 0; i < n && !stream.HasError(); ++i) {
            double x = 0, y = 0;
            int16_t flags = 0;
            if (!stream.ReadDouble(x) || !stream.ReadDouble(y) || !stream.ReadInt(flags)) break;
            // The stored 16 bits are widened with their sign, so bit 15 is repeated in all the
            // higher bits of the flags.
            SweepNode* node = SweepNode::Make(x, y, static_cast<uint32_t>(static_cast<int32_t>(flags)));
            if (!node) {
                stream.SetError(DataFile::kOutOfMemory);
                continue;
            }
            // The result is ignored on purpose of position: a node that no longer fits is dropped,
            // but its bytes have been consumed, so the fields behind the nodes are still read from
            // the right place.
            AppendNode(node);
        }
        int16_t type = 0;
        if (stream.ReadInt(type)) splineType = type;
    } else {
        ConvertOldOutline(stream, n);
        // The converted points mix nodes on and off the curve, a distinction that the glyph kind
        // alone draws when it forms its pieces.
        splineType = kGlyph;
    }
    uint16_t value = 0;
    if (stream.ReadWord(value)) steps = value;
    if (version >= 2) {
        // Read into a scratch array first, so that a stream ending halfway leaves the old window
        // whole rather than mixed.
        double w[3];
        if (stream.ReadDouble(w[0]) && stream.ReadDouble(w[1]) && stream.ReadDouble(w[2])) {
            for (int i = 0; i < 3; ++i) window[i] = w[i];
        }
    } else {
        window[0] = -1.5;
        window[1] = -1.5;
        window[2] = 3.0;
    }
    if (version >= 27 && stream.ReadWord(value)) rotationSegments = value;
}

// The order and widths must match what ReadSweep expects from version 35 on. Of a node's flags the
// low 16 bits are kept.
void Sweep::Save(DataFile& stream) {
    Obj::Save(stream);
    stream.WriteWord(GetCount());
    const SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        stream.WriteDouble(node->GetX());
        stream.WriteDouble(node->GetY());
        stream.WriteInt(static_cast<int16_t>(node->GetFlags() & 0xFFFF));
    }
    stream.WriteInt(static_cast<int16_t>(splineType));
    stream.WriteWord(steps);
    for (double w : window) stream.WriteDouble(w);
    stream.WriteWord(rotationSegments);
}

// Each old segment gives its end point, with a control point before it where the tangents of its
// two ends meet. The result repeats the first point at its end, because the last segment returns
// to it.
void Sweep::ConvertOldOutline(DataFile& stream, uint16_t n) {
    if (n == 0) return;
    auto* old = new (std::nothrow) OldNode[n];
    // Room for the first point and two more per segment: 4 old nodes give 4 segments and at most 2
    // * 4 + 1 = 9 points.
    auto* points = new (std::nothrow) ScratchPoint[2 * static_cast<size_t>(n) + 1];
    if (!old || !points) {
        delete[] old;
        delete[] points;
        stream.SetError(DataFile::kOutOfMemory);
        return;
    }
    int32_t read = 0;
    // Counts complete nodes, so one cut off by the end of the stream takes no part in the
    // conversion.
    while (read < n && stream.ReadDouble(old[read].x) && stream.ReadDouble(old[read].y) &&
           stream.ReadDouble(old[read].in) && stream.ReadDouble(old[read].out)) {
        ++read;
    }
    int32_t count = 0;
    if (read > 0) {
        const double tau = 1e-6;
        points[count++] = {old[0].x, old[0].y, 0};
        const OldNode* p = &old[0];
        double dx, dy;
        Direction(p->out, dx, dy);
        // Runs one past the last node; the modulo then picks node 0 and closes the outline. A
        // single node is joined to itself.
        for (int32_t i = 1; i <= read; ++i) {
            const OldNode* q = &old[i % read];
            double ex, ey;
            Direction(q->in, ex, ey);
            // Turns d into the same half plane as e. The tangent line stays the same, but a
            // distance measured along d changes its sign.
            if (dx * ex + dy * ey < 0) {
                dx = -dx;
                dy = -dy;
            }
            double length = std::sqrt(Sqr(q->x - p->x) + Sqr(q->y - p->y));
            // Where the tangent through p along d meets the one through q along e.
            bool meet = false;
            double s = 0, mx = 0, my = 0;
            // Three cases keep the divisions away from zero. A vertical d fixes the meeting
            // point's x at p, a horizontal e fixes its y at q, and the last case solves for both.
            if (Abs(dx) < tau) {
                if (Abs(ex) >= tau && Abs(dy) >= tau) {
                    s = (p->x - q->x) / ex;
                    mx = q->x + s * ex;
                    my = q->y + s * ey;
                    meet = true;
                }
            } else if (Abs(ey) < tau) {
                if (Abs(dy) >= tau) {
                    s = (q->y - p->y) / dy;
                    mx = p->x + s * dx;
                    my = p->y + s * dy;
                    meet = true;
                }
            } else if (Abs(ex - dx) >= tau && Abs(ex + dx) >= tau) {
                // Puts q + s e into the line through p. With p (0,0), d (0.6,0.8), q (5,0) and e
                // (0.8,-0.6), m is -4/3 and s is -4, so the tangents meet at (1.8,2.4).
                double m = -dy / dx;
                s = ((p->x - q->x) * m + (p->y - q->y)) / (m * ex + ey);
                mx = q->x + s * ex;
                my = q->y + s * ey;
                meet = true;
            }
            // With s near 0 the meeting point falls on an end of the segment and would add
            // nothing. Without a control point two curve points follow each other, which a glyph
            // draws as a straight line.
            if (meet && Abs(s) >= tau && Abs(s - length) >= tau) points[count++] = {mx, my, 1};
            points[count++] = {q->x, q->y, 0};
            p = q;
            Direction(p->out, dx, dy);
        }
    }
    delete[] old;
    for (int32_t i = 0; i < count; ++i) {
        // Tested before AppendNode, so that its false below can be reported to the stream as a
        // lack of memory. A full outline is merely cut short and logged.
        if (GetCount() == kMaxCount) {
            WriteLog("SWEEP: Old outline of %s holds %d nodes: %d dropped", name, static_cast<int>(count),
                     static_cast<int>(count - i));
            break;
        }
        if (!AppendNode(points[i].x, points[i].y, points[i].offCurve ? 0u : uint32_t{SweepNode::kOnCurve})) {
            stream.SetError(DataFile::kOutOfMemory);
            break;
        }
    }
    delete[] points;
}

// ---- Object interface -------------------------------------------------------------------

bool Sweep::IntersectSegment(Vector, Vector, IntersectionList& hits, bool& startOutside) {
    hits.Clear();
    startOutside = true;
    return false;
}

// Widens the box it is given, or a fresh one when start is set. An empty outline or an unknown
// spline kind adds nothing. Linear outlines use the nodes themselves, the other kinds points
// sampled along their pieces.
void Sweep::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                      bool start) {
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    int32_t n = GetCount();
    if (n == 0) return;
    if (splineType == kLinear) {
        const SweepNode* node = Head();
        for (int32_t i = 0; i < n; ++i, node = Next(node)) Widen(node->GetX(), node->GetY(), xmin, ymin, xmax, ymax);
    } else if (splineType == kQuadratic || splineType == kCubic) {
        ForEachClosedPiece([&](const SweepPiece& piece) {
            for (int32_t j = 0; j <= kSearchSamples; ++j) {
                double x, y;
                piece.At(j * kSearchStep, x, y);
                Widen(x, y, xmin, ymin, xmax, ymax);
            }
        });
    } else if (splineType == kGlyph) {
        SweepNode* head = Head();
        // An off-curve tail closes onto the head as onto a point of the curve.
        if (!Tail()->IsOnCurve()) head->SetOnCurve();
        double ax = head->GetX(), ay = head->GetY();
        Widen(ax, ay, xmin, ymin, xmax, ymax);
        const SweepNode* b = Next(head);
        for (int32_t i = 1; i < n; ++i, b = Next(b)) {
            // GlyphPiece moves ax and ay to the end of the piece, so the calls have to follow the
            // node order without gaps.
            SweepPiece piece = GlyphPiece(ax, ay, b, true);
            for (int32_t j = 0; j < kSearchSamples; ++j) {
                double x, y;
                piece.At(j * kSearchStep, x, y);
                Widen(x, y, xmin, ymin, xmax, ymax);
            }
        }
    }
}

// ---- Segments ---------------------------------------------------------------------------

void Sweep::SegmentCoefficients(double k3[2], double k2[2], double k1[2], double k0[2],
                                const SweepNode* start) const {
    // With a null start the outputs keep their values. The three following nodes are taken round
    // the ring, so near the tail, or in a short outline, they wrap to the head and nodes may
    // repeat.
    if (!start) return;
    const SweepNode* n1 = Next(start);
    const SweepNode* n2 = Next(n1);
    const SweepNode* n3 = Next(n2);
    const double p0[2] = {start->GetX(), start->GetY()};
    const double p1[2] = {n1->GetX(), n1->GetY()};
    const double p2[2] = {n2->GetX(), n2->GetY()};
    const double p3[2] = {n3->GetX(), n3->GetY()};
    for (int c = 0; c < 2; ++c) {
        switch (splineType) {
            case kLinear:
                k3[c] = 0;
                k2[c] = 0;
                k1[c] = p1[c] - p0[c];
                k0[c] = p0[c];
                break;
            case kQuadratic:
                k3[c] = 0;
                // The piece runs from p1 to p2, while p0 just shapes it. For coordinates 0, 1 and
                // 4, k2 is 1, k1 is 2 and k0 is 1: t = 0 gives 1, t = 0.5 gives 2.25 and t = 1
                // gives 4.
                k2[c] = 0.5 * p0[c] - p1[c] + 0.5 * p2[c];
                k1[c] = 0.5 * p2[c] - 0.5 * p0[c];
                k0[c] = p1[c];
                break;
            case kCubic:
                // Also runs from p1 to p2. Its slope is (p2 - p0) / 2 at the start and (p3 - p1) /
                // 2 at the end, so neighbouring pieces meet with the same slope. Evenly spaced
                // coordinates 0, 1, 2, 3 reduce it to 1 + t.
                k3[c] = -0.5 * p0[c] + 1.5 * p1[c] - 1.5 * p2[c] + 0.5 * p3[c];
                k2[c] = p0[c] - 2.5 * p1[c] + 2.0 * p2[c] - 0.5 * p3[c];
                k1[c] = 0.5 * p2[c] - 0.5 * p0[c];
                k0[c] = p1[c];
                break;
            default:
                return;
        }
    }
}

SweepPiece Sweep::SegmentPiece(const SweepNode* start) const {
    // Starts as all zeros, so a spline kind without coefficients gives a piece that stays at
    // (0,0). The straight flag stays false even for a linear outline.
    SweepPiece piece;
    SegmentCoefficients(piece.k3, piece.k2, piece.k1, piece.k0, start);
    return piece;
}

SweepPiece Sweep::GlyphPiece(double& ax, double& ay, const SweepNode* b, bool endAtTail) const {
    double bx = b->GetX(), by = b->GetY();
    // When the node before b was off the curve, its piece already ended here and this line has
    // length zero. Thus each node gives exactly one piece, and callers can count by nodes.
    if (b->IsOnCurve()) {
        SweepPiece piece = SweepPiece::Line(ax, ay, bx, by);
        ax = bx;
        ay = by;
        return piece;
    }
    // Without a following node to aim at, the control point is also the end of the piece.
    double ex = bx, ey = by;
    if (!(endAtTail && b == Tail())) {
        const SweepNode* f = Next(b);
        if (f->IsOnCurve()) {
            ex = f->GetX();
            ey = f->GetY();
        } else {
            // Between two off-curve nodes the curve passes through their midpoint: control points
            // (0,2) and (4,2) join at (2,2), without a node being stored there.
            ex = (bx + f->GetX()) / 2;
            ey = (by + f->GetY()) / 2;
        }
    }
    SweepPiece piece = SweepPiece::Bezier(ax, ay, bx, by, ex, ey);
    ax = ex;
    ay = ey;
    return piece;
}

// Must agree with the number of points ForEachClosedPoint emits. The product is formed in 64 bits.
int64_t Sweep::ClosedPointCount(int32_t s) const {
    int64_t n = GetCount();
    if (splineType == kLinear) return n;
    if (KnownSpline()) return n * s;
    return 0;
}

int32_t Sweep::SampleSteps() const {
    // A step count of 0 passes through unchanged.
    return steps > kMaxSampleSteps ? kMaxSampleSteps : steps;
}

bool Sweep::WireFits(int64_t vertexCount, int64_t edgeCount) const {
    if (vertexCount <= kMaxWireVertices && edgeCount <= kMaxWireEdges) return true;
    WriteLog("SWEEP: %s would draw %lld vertices and %lld edges: no wire", name,
             static_cast<long long>(vertexCount), static_cast<long long>(edgeCount));
    return false;
}

// ---- Nodes ------------------------------------------------------------------------------

void Sweep::NearestNode(double px, double py, SweepNode*& node) {
    node = nullptr;
    double best = kNoDistance;
    SweepNode* n = Head();
    for (int32_t i = 0; i < GetCount(); ++i, n = Next(n)) {
        double d = Sqr(n->GetX() - px) + Sqr(n->GetY() - py);
        if (d < best) {
            best = d;
            node = n;
        }
    }
}

// Searches the whole closed curve, the stretch from the tail to the head included, at fixed
// samples. The new node lands on the nearest sample, not on the exact foot of the point. If
// nothing is near enough, the outline and its marks stay as they are.
void Sweep::InsertNode(double px, double py) {
    if (GetCount() == 0 || !KnownSpline()) return;
    if (GetCount() == kMaxCount) {
        WriteLog("SWEEP: Outline of %s holds %u nodes: no node inserted", name, static_cast<unsigned>(kMaxCount));
        return;
    }
    double best = kNoDistance;
    double bestX = 0, bestY = 0;
    SweepNode* reference = nullptr;
    int32_t n = GetCount();
    if (splineType == kGlyph) {
        // The control polygon: the chord from each node to the next.
        SweepNode* a = Head();
        for (int32_t i = 0; i < n; ++i, a = Next(a)) {
            SweepNode* b = Next(a);
            SweepPiece chord = SweepPiece::Line(a->GetX(), a->GetY(), b->GetX(), b->GetY());
            // Stops short of t = 1, since that point is the next chord's t = 0.
            for (int32_t j = 0; j < kSearchSamples; ++j) {
                double x, y;
                chord.At(j * kSearchStep, x, y);
                double d = Sqr(x - px) + Sqr(y - py);
                if (d < best) {
                    best = d;
                    bestX = x;
                    bestY = y;
                    reference = b;
                }
            }
        }
    } else {
        // Curved pieces begin one node after their start, so starting at the tail makes the first
        // piece leave from the head.
        SweepNode* start = splineType == kLinear ? Head() : Tail();
        for (int32_t i = 0; i < n; ++i, start = Next(start)) {
            SweepPiece piece = SegmentPiece(start);
            for (int32_t j = 0; j <= kSearchSamples; ++j) {
                double x, y;
                piece.At(j * kSearchStep, x, y);
                double d = Sqr(x - px) + Sqr(y - py);
                if (d < best) {
                    best = d;
                    bestX = x;
                    bestY = y;
                    reference = start;
                }
            }
        }
        // Quadratic and cubic pieces begin at the node after their start.
        if (reference && splineType != kLinear) reference = Next(reference);
    }
    if (!reference) return;
    UnmarkAll();
    // Without flags the node is off the curve; in a glyph it acts as a control point that pulls
    // the outline.
    SweepNode* node = SweepNode::Make(bestX, bestY, 0);
    if (!node) {
        WriteLog("SWEEP: Out of memory for a node of %s", name);
        return;
    }
    if (splineType == kGlyph) {
        InsertBefore(node, reference);
    } else {
        InsertAfter(node, reference);
    }
}

void Sweep::SpareEntry() {}

uint16_t Sweep::MinimumNodeCount() const {
    switch (splineType) {
        case kQuadratic:
        case kGlyph:
            return 3;
        case kCubic:
            return 4;
        default:
            return 2;
    }
}

bool Sweep::DeleteNode(SweepNode* node) {
    // Membership is tested first, because the node may belong to another list. After true the
    // caller's pointer is no longer valid.
    if (!Contains(node) || GetCount() <= MinimumNodeCount()) return false;
    Delete(node);
    return true;
}

int32_t Sweep::CountMarked() const {
    int32_t marked = 0;
    const SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) marked += node->IsMarked() ? 1 : 0;
    return marked;
}

void Sweep::UnmarkAll() {
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) node->Unmark();
}

void Sweep::MarkAll() {
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) node->Mark();
}

void Sweep::InvertMarks() {
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (node->IsMarked()) {
            node->Unmark();
        } else {
            node->Mark();
        }
    }
}

// The mean of the marked nodes, not the middle of their box: x values 0, 0 and 3 give 1.
void Sweep::GetMarkedCentre(double& x, double& y) const {
    x = y = 0;
    int32_t marked = 0;
    const SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (!node->IsMarked()) continue;
        x += node->GetX();
        y += node->GetY();
        ++marked;
    }
    if (marked) {
        x /= marked;
        y /= marked;
    }
}

void Sweep::MoveMarked(double dx, double dy) {
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (node->IsMarked()) node->Offset(dx, dy);
    }
}

void Sweep::ScaleMarked(double toX, double toY, double fromX, double fromY, double centreX, double centreY,
                        bool uniform) {
    // The factor is the scale less one, because it is applied to an offset. From 2 to 3 about
    // centre 1 gives 1, and a node at 2 moves by (2 - 1) * 1 to 3, twice its distance.
    double kx = fromX - centreX == 0 ? 0 : (toX - fromX) / (fromX - centreX);
    double ky = fromY - centreY == 0 ? 0 : (toY - fromY) / (fromY - centreY);
    if (uniform) {
        // The stronger axis wins, so dragging along one axis, where the other factor is 0, still
        // scales both.
        if (Abs(ky) > Abs(kx)) kx = ky;
        ky = kx;
    }
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (node->IsMarked()) node->Offset((node->GetX() - centreX) * kx, (node->GetY() - centreY) * ky);
    }
}

void Sweep::RotateMarked(double toX, double toY, double fromX, double fromY, double centreX, double centreY) {
    // The difference needs no wrapping, since sine and cosine repeat: from 350 to 10 degrees gives
    // -340, the same turn as 20.
    double angle = PolarAngle(toX - centreX, toY - centreY) - PolarAngle(fromX - centreX, fromY - centreY);
    angle *= PI / 180;
    double c = std::cos(angle), s = std::sin(angle);
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (!node->IsMarked()) continue;
        double dx = node->GetX() - centreX, dy = node->GetY() - centreY;
        node->SetXY(centreX + dx * c - dy * s, centreY + dx * s + dy * c);
    }
}

// Ignores the marks. The node order stays, so the outline runs the other way round afterwards, and
// the normals of the export change sides with it.
void Sweep::Mirror(int32_t axis) {
    if (axis != 1 && axis != 2) return;
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (axis == 1) {
            node->SetXY(-node->GetX(), node->GetY());
        } else {
            node->SetXY(node->GetX(), -node->GetY());
        }
    }
}

void Sweep::SnapMarked(double gx, double gy) {
    SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        if (!node->IsMarked()) continue;
        double x = node->GetX(), y = node->GetY();
        // Rounds to the nearest multiple, halves upwards: with a step of 0.5, 1.25 becomes 1.5 and
        // -1.25 becomes -1.
        if (gx > 0) x = gx * std::floor(x / gx + 0.5);
        if (gy > 0) y = gy * std::floor(y / gy + 0.5);
        node->SetXY(x, y);
    }
}
