/*
 * Builds and draws the wire of a sweep whose outline grows with its height: a point (x, y) at
 * height h lands at (x * h, y * h, h). The constructors let TransSweep set up the outline and
 * heights, then build the wire again in this shape. InitWire keeps a stored wire for normal
 * drawing, while during editing AddWire lays scaled flat outlines straight into the shared arrays.
 * The saved record differs from the translational one in its kind byte.
 */
#include "model/sweep/TaperSweep.h"

#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"

// The translational constructors build a prism first; marked out of date,
// it gives way to the tapered wire.
TaperSweep::TaperSweep(int32_t objectId) : TransSweep(objectId) {
    wireBuilt = 0;
    InitWire();
}

TaperSweep::TaperSweep(const TaperSweep& source) : TransSweep(source) {
    wireBuilt = 0;
    InitWire();
}

TaperSweep::TaperSweep(DataFile& stream, bool load) : TransSweep(stream, load) {
    wireBuilt = 0;
    InitWire();
}

BaseObj* TaperSweep::Copy() const {
    return new (std::nothrow) TaperSweep(*this);
}

void TaperSweep::Save(DataFile& stream) {
    stream.WriteByte(kTaperSweep);
    SaveFields(stream);
}

void TaperSweep::InitWire() {
    if (wireBuilt) return;
    FreeWire();
    kind = kTaperSweep;
    const int32_t s = SampleSteps();
    const int64_t m = ClosedPointCount(s);
    // Negative zero is 0 too: the apex form.
    const bool apex = bottom == 0;
    // Four outline points give 5 vertices and 8 edges with an apex (4 spokes, 4 around the top),
    // or 8 vertices and 12 edges with two ends.
    const int64_t expectedVertices = apex ? m + 1 : 2 * m;
    const int64_t expectedEdges = apex ? 2 * m : 3 * m;
    if (m == 0 || !WireFits(expectedVertices, expectedEdges)) {
        wireBuilt = 1;
        return;
    }
    vertices = new (std::nothrow) Vector[expectedVertices];
    // Returning before wireBuilt is set lets a later call try again.
    if (!vertices) return;
    edges = new (std::nothrow) WireEdge[expectedEdges];
    if (!edges) {
        FreeWire();
        return;
    }
    int32_t v = 0, e = 0;
    if (apex) {
        vertices[v++].Set(0, 0, 0);
        ForEachClosedPoint(s, [&](double x, double y) {
            vertices[v].Set(x * top, y * top, top);
            edges[e++].SetVertices(0, v);
            // Vertex 0 is the apex, so the rim starts at 1 and its first point has no predecessor
            // to join.
            if (v > 1) edges[e++].SetVertices(v - 1, v);
            ++v;
        });
        edges[e++].SetVertices(1, v - 1);
    } else {
        ForEachClosedPoint(s, [&](double x, double y) {
            vertices[v].Set(x * bottom, y * bottom, bottom);
            vertices[v + 1].Set(x * top, y * top, top);
            edges[e++].SetVertices(v, v + 1);
            if (v > 0) {
                edges[e++].SetVertices(v - 2, v);
                edges[e++].SetVertices(v - 1, v + 1);
            }
            v += 2;
        });
        edges[e++].SetVertices(v - 2, 0);
        edges[e++].SetVertices(v - 1, 1);
    }
    vertexCount = v;
    edgeCount = e;
    if (edgeCount != expectedEdges) {
        WriteLog("CONSWP: %d edges, %d anticipated", static_cast<int>(edgeCount), static_cast<int>(expectedEdges));
    }
    if (vertexCount != expectedVertices) {
        WriteLog("CONSWP: %d verts, %d anticipated", static_cast<int>(vertexCount),
                 static_cast<int>(expectedVertices));
    }
    wireBuilt = 1;
}

void TaperSweep::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    if (!editing) {
        // InitWire is virtual, so the base method still builds the tapered wire when it is out of
        // date.
        TransSweep::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
        return;
    }
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    const int32_t v = nextVertex, w = nextEdge;
    AddFlatOutline(nextVertex, nextEdge);
    const int32_t a = nextVertex - v, b = nextEdge - w;
    if (bottom != 0) {
        // The bottom copy must come first: it reads the unscaled outline, which the last loop
        // scales in place.
        for (int32_t i = 0; i < a; ++i) COORDS[v + a + i] = COORDS[v + i] * bottom;
        for (int32_t j = 0; j < b; ++j) {
            const WireEdge& source = Edges[w + j];
            // Shifts the edge onto the copied vertices: with a = 4, edge 101-102 becomes 105-106.
            const int32_t first = source.first + a, second = source.second + a;
            Edges[w + b + j].Set(first, second, static_cast<uint8_t>(NetColor));
            EdgeObj[w + b + j] = this;
        }
        nextVertex += a;
        nextEdge += b;
    }
    for (int32_t i = 0; i < a; ++i) COORDS[v + i] = COORDS[v + i] * top;
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}
