/*
 * Builds the wire, editing view and box of a profile turned about the z axis. ProfilePointCount
 * predicts how many points ForEachProfilePoint will emit, and InitWire sizes its arrays by that
 * prediction, so the two must change together. The finished wire is kept until wireBuilt is
 * cleared. During editing AddWire bypasses it and draws the flat profile with its mirror image
 * straight into the store.
 */
#include "model/sweep/RotatSweep.h"

#include <cmath>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"

RotatSweep::RotatSweep(int32_t objectId) : Sweep(objectId) {
    kind = kRotatSweep;
    AppendNode(1, -1);
    AppendNode(2, -0.5);
    AppendNode(2, 0.5);
    AppendNode(1, 1);
    SetEndsOnCurve();
    InitWire();
}

RotatSweep::RotatSweep(const RotatSweep& source) : Sweep(source) {
    kind = kRotatSweep;
    InitWire();
}

RotatSweep::RotatSweep(DataFile& stream, bool load) : Sweep(stream, load) {
    kind = kRotatSweep;
    if (GetCount() < 2) {
        DeleteAll();
        AppendNode(1, -0.5);
        AppendNode(2, -0.5);
        AppendNode(2, 0.5);
        AppendNode(1, 0.5);
    }
    SetEndsOnCurve();
    InitWire();
}

void RotatSweep::SetEndsOnCurve() {
    // An empty profile has no end nodes to set.
    if (!Head()) return;
    Head()->SetOnCurve();
    Tail()->SetOnCurve();
}

BaseObj* RotatSweep::Copy() const {
    return new (std::nothrow) RotatSweep(*this);
}

void RotatSweep::Save(DataFile& stream) {
    stream.WriteByte(kRotatSweep);
    Sweep::Save(stream);
}


int64_t RotatSweep::ProfilePointCount() const {
    // Counted in 64 bits so that the products made from it here and in InitWire cannot overflow
    // before WireFits judges them.
    const int64_t n = GetCount();
    const int64_t s = SampleSteps();
    switch (splineType) {
        case kLinear:
            return n;
        case kQuadratic:
            // Neighbouring pieces share their joint, hence s points per piece plus one: 4 nodes
            // and 5 steps give 11 here, 6 for a cubic and 16 for a glyph. Too few nodes can give a
            // negative number, which InitWire rejects.
            return (n - 2) * s + 1;
        case kCubic:
            return (n - 3) * s + 1;
        case kGlyph:
            return (n - 1) * s + 1;
        default:
            return 0;
    }
}

template <typename Emit>
void RotatSweep::ForEachProfilePoint(Emit&& emit) const {
    const int32_t n = GetCount();
    const int32_t s = SampleSteps();
    const double step = s > 0 ? 1.0 / s : 0;
    int32_t pieces = 0;
    const SweepNode* start = Head();
    if (splineType == kLinear) {
        for (int32_t i = 0; i < n; ++i, start = Next(start)) emit(start->GetX(), start->GetY(), true);
        return;
    }
    auto sample = [&](const SweepPiece& piece, bool first) {
        // A later piece starts one step in, because the one before ended on the same joint at t =
        // 1. With s = 4 the first emits 5 points and each further one 4.
        double t = first ? 0 : step;
        for (int32_t j = first ? 0 : 1; j <= s; ++j, t += step) {
            double x, y;
            piece.At(t, x, y);
            // The flag is false only for a straight piece shorter than 1e-6; the wire ignores it
            // to keep the count exact, while the glyph editing view drops such points.
            emit(x, y, piece.length >= 1e-6 || !piece.straight);
        }
    };
    if (splineType == kQuadratic || splineType == kCubic) {
        pieces = n - (splineType == kQuadratic ? 2 : 3);
        for (int32_t i = 0; i < pieces; ++i, start = Next(start)) sample(SegmentPiece(start), i == 0);
    } else if (splineType == kGlyph && n > 1) {
        double ax = start->GetX(), ay = start->GetY();
        const SweepNode* b = Next(start);
        for (int32_t i = 0; i < n - 1; ++i, b = Next(b)) sample(GlyphPiece(ax, ay, b, true), i == 0);
    }
}

void RotatSweep::InitWire() {
    if (wireBuilt) return;
    FreeWire();
    kind = kRotatSweep;
    if (!KnownSpline()) {
        // Marked as built although empty, so an unknown spline kind is not tried again at every
        // call.
        wireBuilt = 1;
        return;
    }
    const int64_t p = ProfilePointCount();
    const int64_t expectedVertices = kMeridians * p;
    // With p = 4 there are 8 * 3 edges along the meridians and 8 * 4 around the axis, 56 in all,
    // which is 16 * 4 - 8.
    const int64_t expectedEdges = 2 * kMeridians * p - kMeridians;
    // A profile too short for its spline makes no surface.
    if (p >= 2 && WireFits(expectedVertices, expectedEdges)) {
        vertices = new (std::nothrow) Vector[expectedVertices];
        // Running out of memory returns with wireBuilt still 0, so the next call tries again.
        if (!vertices) return;
        edges = new (std::nothrow) WireEdge[expectedEdges];
        if (!edges) {
            FreeWire();
            return;
        }
        const auto points = static_cast<int32_t>(p);
        int32_t v = 0, e = 0;
        double angle = 0;
        // The factor 0.125 is one eighth of a turn and must match kMeridians.
        for (int32_t k = 0; k < kMeridians; ++k, angle += TWO_PI * 0.125) {
            const double c = std::cos(angle), sn = std::sin(angle);
            int32_t first = v;
            ForEachProfilePoint([&](double x, double y, bool) {
                // The arrays hold exactly this many points per meridian, so surplus ones are
                // dropped rather than written past the end.
                if (v - first >= points) return;
                // The profile's x becomes the distance from the axis and its y the height z.
                vertices[v].Set(x * c, x * sn, y);
                if (v > first) edges[e++].SetVertices(v - 1, v);
                // Joins the point to the same profile point on the previous meridian, which lies
                // one whole meridian back.
                if (k >= 1) edges[e++].SetVertices(v, v - points);
                ++v;
            });
        }
        // Closes the ring from the first meridian to the last.
        for (int32_t i = 0; i < points; ++i) edges[e++].SetVertices(i, (kMeridians - 1) * points + i);
        vertexCount = v;
        edgeCount = e;
    }
    // These checks also run when no wire was made because the profile was too short or did not
    // fit.
    if (edgeCount != expectedEdges) {
        WriteLog("ROTSWP: %d edges, %d anticipated", static_cast<int>(edgeCount), static_cast<int>(expectedEdges));
    }
    if (vertexCount != expectedVertices) {
        WriteLog("ROTSWP: %d verts, %d anticipated", static_cast<int>(vertexCount),
                 static_cast<int>(expectedVertices));
    }
    wireBuilt = 1;
}

void RotatSweep::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    if (!editing) {
        if (!wireBuilt) InitWire();
        Obj::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
        return;
    }
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    const int32_t n = GetCount();
    const int32_t s = SampleSteps();
    // An upper bound: at most n pieces of s + 1 points, plus the n nodes of a glyph, doubled for
    // the mirror image. For n = 4 and s = 5 that is 56, and the counters later advance only by
    // what was written.
    if (n > 0 && KnownSpline() && WireFits(2 * (int64_t{n} * (s + 1) + n), 2 * (int64_t{n} * (s + 1) + n))) {
        int32_t v = nextVertex, e = nextEdge;
        bool running = false;
        // One pair: the profile point and its mirror image; from the second
        // pair of a run on, joined to the previous pair.
        auto pair = [&](double x, double y, int32_t profileColor, int32_t mirrorColor) {
            COORDS[v].Set(x, y, 0);
            COORDS[v + 1].Set(-x, y, 0);
            // The first pair of a run has nothing to join to; without this test it would be tied
            // to whatever vertices precede it.
            if (running) {
                Edges[e].Set(v - 2, v, static_cast<uint8_t>(profileColor));
                EdgeObj[e++] = this;
                Edges[e].Set(v - 1, v + 1, static_cast<uint8_t>(mirrorColor));
                EdgeObj[e++] = this;
            }
            running = true;
            v += 2;
        };
        if (splineType == kLinear) {
            ForEachProfilePoint([&](double x, double y, bool) { pair(x, y, SelectedSurfaceColor, NetColor); });
        } else if (splineType == kGlyph) {
            ForEachProfilePoint([&](double x, double y, bool shown) {
                if (shown) pair(x, y, SelectedSurfaceColor, NetColor);
            });
            // Starts a new run, so that the outline through the nodes is not joined to the end of
            // the curve.
            running = false;
            const SweepNode* node = Head();
            for (int32_t i = 0; i < n; ++i, node = Next(node)) {
                pair(node->GetX(), node->GetY(), SelectedNetColor, ObjectColor);
            }
        } else {
            // Every piece a run of its own, from t = 0 to 1.
            const int32_t pieces = n - (splineType == kQuadratic ? 2 : 3);
            const double step = s > 0 ? 1.0 / s : 0;
            const SweepNode* start = Head();
            for (int32_t i = 0; i < pieces; ++i, start = Next(start)) {
                SweepPiece piece = SegmentPiece(start);
                running = false;
                double t = 0;
                for (int32_t j = 0; j <= s; ++j, t += step) {
                    double x, y;
                    // The last point is taken at exactly 1, since the summed steps can miss it by
                    // rounding.
                    piece.At(j == s ? 1.0 : t, x, y);
                    pair(x, y, SelectedSurfaceColor, NetColor);
                }
            }
        }
        nextVertex = v;
        nextEdge = e;
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void RotatSweep::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                           bool start) {
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    if (GetCount() == 0) return;
    double x0, y0, z0, x1, y1, z1;
    Sweep::GetExtent(x0, y0, z0, x1, y1, z1, true);
    double xs[2] = {x0, x1}, ys[2] = {y0, y1};
    if (!editing) {
        // Turning sweeps the largest x to both sides in x and y, and the profile's heights become
        // z: a profile box of x 1 to 2 and y -1 to 1 gives -2 to 2 twice and -1 to 1 in z.
        xs[0] = ys[0] = -x1;
        xs[1] = ys[1] = x1;
    }
    const double zs[2] = {y0, y1};
    for (double x : xs) {
        for (double y : ys) {
            for (double z : zs) {
                Vector p(x, y, z);
                // All eight corners go through the matrix, because after a rotation any of them
                // may be the outermost.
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
