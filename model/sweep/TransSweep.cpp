/*
 * Turns a closed outline into a prism between two heights and supplies its wire, box and record.
 * The constructors settle outline and heights before they call InitWire, which works only while
 * wireBuilt is 0. AddWire normally hands the stored wire to Obj, but during editing it leaves that
 * wire alone and writes the flat outline into COORDS, Edges and EdgeObj. GetExtent follows the
 * same switch and leaves out the matrix during editing.
 */
#include "model/sweep/TransSweep.h"

#include <new>

#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"

TransSweep::TransSweep(int32_t objectId) : Sweep(objectId) {
    kind = kTransSweep;
    AppendNode(-1, -1);
    AppendNode(1, -1);
    AppendNode(1, 1);
    AppendNode(-1, 1);
    InitWire();
}

TransSweep::TransSweep(const TransSweep& source) : Sweep(source), top(source.top), bottom(source.bottom) {
    kind = kTransSweep;
    InitWire();
}

TransSweep::TransSweep(DataFile& stream, bool load) : Sweep(stream, load) {
    kind = kTransSweep;
    if (load) ReadHeights(stream);
    InitWire();
}

void TransSweep::ReadHeights(DataFile& stream) {
    // An older record, or a failed read of either value, leaves that height at its default of 1
    // for the top or 0 for the bottom.
    if (stream.HasError() || stream.GetVersion() < 35) return;
    double t = 0, b = 0;
    if (stream.ReadDouble(t)) top = t;
    if (stream.ReadDouble(b)) bottom = b;
}

BaseObj* TransSweep::Copy() const {
    return new (std::nothrow) TransSweep(*this);
}

void TransSweep::Save(DataFile& stream) {
    stream.WriteByte(kTransSweep);
    SaveFields(stream);
}

void TransSweep::SaveFields(DataFile& stream) {
    // The qualified call keeps this from coming back through the virtual Save. ReadHeights relies
    // on the order here: the base fields, then top, then bottom.
    Sweep::Save(stream);
    stream.WriteDouble(top);
    stream.WriteDouble(bottom);
}

void TransSweep::SetTop(double value) {
    if (value == top) return;
    top = value;
    InitWire();
}

void TransSweep::SetBottom(double value) {
    if (value == bottom) return;
    bottom = value;
    InitWire();
}

void TransSweep::InitWire() {
    if (wireBuilt) return;
    FreeWire();
    kind = kTransSweep;
    int32_t s = SampleSteps();
    int64_t m = ClosedPointCount(s);
    if (m == 0 || !WireFits(2 * m, 3 * m)) {
        // An empty outline, no samples or an unknown kind: no wire to build.
        wireBuilt = 1;
        return;
    }
    vertices = new (std::nothrow) Vector[2 * m];
    // Both early exits leave wireBuilt unset, so AddWire asks for the wire again the next time it
    // draws.
    if (!vertices) return;
    edges = new (std::nothrow) WireEdge[3 * m];
    if (!edges) {
        FreeWire();
        return;
    }
    int32_t v = 0, e = 0;
    // Each point adds a bottom vertex at an even index and a top vertex at the odd index after it.
    // Four points give 8 vertices and 12 edges: 4 uprights, 6 links back to the previous pair, and
    // 2 closing edges, 6-0 and 7-1.
    ForEachClosedPoint(s, [&](double x, double y) {
        vertices[v].Set(x, y, bottom);
        vertices[v + 1].Set(x, y, top);
        edges[e++].SetVertices(v, v + 1);
        if (v > 0) {
            edges[e++].SetVertices(v - 2, v);
            edges[e++].SetVertices(v - 1, v + 1);
        }
        v += 2;
    });
    edges[e++].SetVertices(v - 2, 0);
    edges[e++].SetVertices(v - 1, 1);
    vertexCount = v;
    edgeCount = e;
    wireBuilt = 1;
}

void TransSweep::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    if (!editing) {
        if (!wireBuilt) InitWire();
        Obj::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
        return;
    }
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    // The range from firstVertex to vertexEnd stays empty when no outline is written, because the
    // running indices then do not move.
    AddFlatOutline(nextVertex, nextEdge);
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void TransSweep::AddFlatOutline(int32_t& nextVertex, int32_t& nextEdge) {
    const int32_t n = GetCount();
    if (n == 0 || !KnownSpline()) return;
    const int32_t s = SampleSteps();
    // The most vertices or edges this can write, in 64 bits so that the product cannot overflow.
    // With 4 nodes and s = 10 it is 4 for straight lines, 44 for a glyph (40 on the curve, 4 for
    // the polygon of its nodes) and 44 for other splines, which take 11 points a piece.
    const int64_t expected = splineType == kLinear  ? n
                             : splineType == kGlyph ? int64_t{n} * s + n
                                                    : int64_t{n} * (s + 1);
    if (!WireFits(expected, expected)) return;
    const auto surface = static_cast<uint8_t>(SelectedSurfaceColor);
    const int32_t base = nextVertex;
    int32_t v = nextVertex, e = nextEdge;
    auto edge = [&](int32_t a, int32_t b, int32_t color) {
        Edges[e].Set(a, b, static_cast<uint8_t>(color));
        EdgeObj[e] = this;
        ++e;
    };
    if (splineType == kLinear) {
        const SweepNode* node = Head();
        // Counts to n because Next wraps round and never ends the walk.
        for (int32_t i = 0; i < n; ++i, node = Next(node)) COORDS[v++].Set(node->GetX(), node->GetY(), 0);
        for (int32_t i = 0; i < n; ++i) edge(base + i, base + (i + 1) % n, surface);
    } else if (splineType == kGlyph) {
        // The last piece closes onto the head as onto a point of the curve.
        if (!Tail()->IsOnCurve()) Head()->SetOnCurve();
        ForEachClosedPoint(s, [&](double x, double y) {
            COORDS[v].Set(x, y, 0);
            // Indices run on from base, so the first point is told by its index and gets no edge
            // back into another object's vertices.
            if (v > base) edge(v - 1, v, surface);
            ++v;
        });
        if (v > base) edge(base, v - 1, surface);
        const int32_t polygon = v;
        const SweepNode* node = Head();
        for (int32_t i = 0; i < n; ++i, node = Next(node)) {
            COORDS[v].Set(node->GetX(), node->GetY(), 0);
            if (v > polygon) edge(v - 1, v, SelectedNetColor);
            ++v;
        }
        edge(polygon, v - 1, SelectedNetColor);
    } else {
        const double step = s > 0 ? 1.0 / s : 0;
        ForEachClosedPiece([&](const SweepPiece& piece) {
            double t = 0;
            for (int32_t j = 0; j <= s; ++j, t += step) {
                double x, y;
                // Adding up step can miss the end by rounding (ten times 0.1 falls just short of
                // 1), so the last sample uses exactly 1. Pieces share no vertices, and the test on
                // j keeps an edge from joining one piece to the next.
                piece.At(j == s ? 1.0 : t, x, y);
                COORDS[v].Set(x, y, 0);
                if (j > 0) edge(v - 1, v, surface);
                ++v;
            }
        });
    }
    nextVertex = v;
    nextEdge = e;
}

void TransSweep::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                           bool start) {
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    if (GetCount() == 0) return;
    double x0, y0, z0, x1, y1, z1;
    // Fetches the outline's own box afresh, so that the caller's running box is only widened
    // below. Its z range is dropped in favour of the two heights, which may come in either order.
    Sweep::GetExtent(x0, y0, z0, x1, y1, z1, true);
    const double xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {bottom, top};
    for (double x : xs) {
        for (double y : ys) {
            for (double z : zs) {
                Vector p(x, y, z);
                // All eight corners go through the matrix, as a rotation can make any of them the
                // outermost.
                if (!editing) MatTransformPointTo(Vector(x, y, z), matrix, p);
                if (p.x < xmin) xmin = p.x;
                if (p.y < ymin) ymin = p.y;
                if (p.z < zmin) zmin = p.z;
                if (p.x > xmax) xmax = p.x;
                if (p.y > ymax) ymax = p.y;
                if (p.z > zmax) zmax = p.z;
            }
        }
    }
}
