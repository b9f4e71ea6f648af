/*
 * Holds a triangle mesh that comes from a RAW file and derives from it the feature edges and the
 * wire model. Save and the load constructor carry only the settings and the file name;
 * ResolveLinks later reads the geometry, then calls BuildEdges and InitWire, each of which needs
 * the result of the step before. The vertex and triangle lists point at each other, and each
 * vertex records the triangles that use it, which BuildEdges relies on to find neighbours. Edges
 * are pairs of indices into the vertex list and go stale when it is refilled.
 */
#include "model/mesh/TriMesh.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "scene/objects/ObjKind.h"
#include "ui/interaction/Status.h"

TriMesh::TriMesh(int32_t objectId) : Obj(objectId), rawFile("") {
    kind = kTriangleMesh;
    Link();
}

// Copies the settings and the file name but not the vertex, triangle or edge lists; ResolveLinks
// fills those from the file.
TriMesh::TriMesh(const TriMesh& source)
    : Obj(source),
      edgeAngle(source.edgeAngle),
      fromRawFile(source.fromRawFile),
      reserved(source.reserved),
      rawFile(source.rawFile) {
    kind = kTriangleMesh;
    // The lists must point at their partners in this object, not at those of the source.
    Link();
}

TriMesh::TriMesh(DataFile& stream, bool load) : Obj(stream, load), rawFile("") {
    kind = kTriangleMesh;
    Link();
    if (!load || stream.HasError()) return;
    stream.ReadByte(fromRawFile);
    stream.ReadByte(reserved);
    // Older streams have no angle here. Reading one anyway would eat into the file name that
    // follows, so the member keeps its default.
    if (stream.GetVersion() >= 33) stream.ReadDouble(edgeAngle);
    char text[DataFile::kStrnSize] = {};
    if (stream.ReadStrn(text)) rawFile = text;
}

TriMesh::~TriMesh() = default;

void TriMesh::Link() {
    vertexList.SetTriangles(&triangleList);
    triangleList.SetVertices(&vertexList);
}

BaseObj* TriMesh::Copy() const {
    return new (std::nothrow) TriMesh(*this);
}

void TriMesh::Save(DataFile& stream) {
    // The kind byte is for whoever picks the class; the load constructor starts after it and reads
    // the rest in this same order.
    stream.WriteByte(kTriangleMesh);
    Obj::Save(stream);
    stream.WriteByte(fromRawFile);
    stream.WriteByte(reserved);
    stream.WriteDouble(edgeAngle);
    stream.WriteStrn(GetRawFile());
}

void TriMesh::ResolveLinks() {
    if (!fromRawFile) return;
    if (!ReadRaw(GetRawFile())) return;
    BuildEdges();
    InitWire();
}

void TriMesh::InitWire() {
    kind = kTriangleMesh;
    // Tested before FreeWire, so a mesh without geometry or edges keeps the wire it has.
    if (!loaded || edgeList.GetCount() == 0) return;
    FreeWire();
    const int32_t nv = vertexList.GetCount();
    vertices = new (std::nothrow) Vector[static_cast<size_t>(nv > 0 ? nv : 1)];
    if (!vertices) return;
    for (int32_t i = 0; i < nv; ++i) {
        const MeshVertex& v = vertexList.Get(i);
        vertices[i].Set(v.x, v.y, v.z);
    }
    // Each count is set only after its array is filled.
    vertexCount = nv;
    const int32_t ne = edgeList.GetCount();
    edges = new (std::nothrow) WireEdge[static_cast<size_t>(ne)];
    if (!edges) return;
    for (int32_t i = 0; i < ne; ++i) {
        int32_t a = 0, b = 0;
        edgeList.Get(i, a, b);
        edges[i].SetVertices(a, b);
    }
    edgeCount = ne;
}

bool TriMesh::SetRawFile(const char* path) {
    if (!path) path = "";
    const size_t length = std::strlen(path);
    // A name that is too long is refused, not cut, and the previous one stays.
    if (length > static_cast<size_t>(kMaxRawFile)) {
        WriteLog("TRIMESH: RAW file name of %d characters is too long (at most %d): %.64s...",
                 static_cast<int>(length), static_cast<int>(kMaxRawFile), path);
        return false;
    }
    rawFile = path;
    return true;
}

bool TriMesh::Allocate(int32_t triangleCapacity, int32_t vertexCapacity) {
    // The old edges index vertices that are about to go.
    edgeList.Clear();
    loaded = 0;
    // Both lists are allocated before the results are combined, so a failure of the first does not
    // skip the second.
    const bool triangles = triangleList.Allocate(triangleCapacity);
    const bool points = vertexList.Allocate(vertexCapacity);
    return triangles && points;
}

int32_t TriMesh::AddTriangle(const Vector& p1, const Vector& p2, const Vector& p3) {
    // A corner already in the list gives its existing index, so that neighbouring triangles share
    // vertices; a negative index means no room.
    const int32_t a = vertexList.AddOrFind(p1.x, p1.y, p1.z);
    if (a < 0) return TriangleList::kFull;
    const int32_t b = vertexList.AddOrFind(p2.x, p2.y, p2.z);
    if (b < 0) return TriangleList::kFull;
    const int32_t c = vertexList.AddOrFind(p3.x, p3.y, p3.z);
    if (c < 0) return TriangleList::kFull;
    return triangleList.Add(a, b, c);
}

namespace {

bool Holds(const MeshTriangle& t, int32_t v) {
    return t.v[0] == v || t.v[1] == v || t.v[2] == v;
}

// The smooth edges (i, v), v > i, of every vertex i, in one array with
// each vertex's share starting at starts[i].
struct SmoothEdges {
    int32_t* starts = nullptr;
    LongList ends;
    ~SmoothEdges() { delete[] starts; }
    bool Contains(int32_t a, int32_t b) const {
        const int32_t lo = a < b ? a : b;
        const int32_t hi = a < b ? b : a;
        // The share of lo ends where that of lo + 1 starts, which is why starts has one entry more
        // than there are vertices.
        for (int32_t k = starts[lo]; k < starts[lo + 1]; ++k) {
            if (ends.Get(k) == hi) return true;
        }
        return false;
    }
};

}  // namespace

void TriMesh::BuildEdges() {
    // Two unit normals closer than edgeAngle have a dot product above this limit. At 30 degrees
    // the limit is 0.866: normals 20 degrees apart give 0.940 and a smooth edge, 45 degrees apart
    // 0.707 and a feature edge.
    const double limit = std::cos(edgeAngle * DEG2RAD);
    edgeList.Clear();
    const int32_t nt = triangleList.GetCount();
    const int32_t nv = vertexList.GetCount();

    // Each triangle's unit normal, once when there is room for them.
    auto normalOf = [&](int32_t t) {
        Vector n = triangleList.Normal(t);
        // A degenerate triangle keeps a zero normal, as it cannot be normalised. Its dot products
        // are 0, so with an edgeAngle below 90 it smooths no edge.
        if (n.Length() > 0) n.Normalize();
        return n;
    };
    Vector* normals = new (std::nothrow) Vector[static_cast<size_t>(nt > 0 ? nt : 1)];
    for (int32_t t = 0; normals && t < nt; ++t) normals[t] = normalOf(t);
    // Without the array each normal is worked out again on demand: slower, with the same result.
    auto unitNormal = [&](int32_t t) { return normals ? normals[t] : normalOf(t); };

    SmoothEdges smooth;
    smooth.starts = new (std::nothrow) int32_t[static_cast<size_t>(nv) + 1];
    if (!smooth.starts) {
        delete[] normals;
        WriteLog("TRIMESH: Not enough memory for the feature edges");
        // The edge list is empty at this point, so InitWire then builds nothing.
        return;
    }
    StatusOpen(nv, "Examining Trianglemesh for Feature Edges ....");
    for (int32_t i = 0; i < nv; ++i) {
        // The end is set along with the start, so that smooth.Contains(i, v) can already search
        // the share of vertex i while it is being filled.
        smooth.starts[i] = smooth.starts[i + 1] = smooth.ends.GetCount();
        const LongList& used = vertexList.Get(i).triangles;
        for (int32_t ka = 0; ka < used.GetCount(); ++ka) {
            const int32_t ta = used.Get(ka);
            const MeshTriangle& a = triangleList.Get(ta);
            for (int32_t kb = ka + 1; kb < used.GetCount(); ++kb) {
                const int32_t tb = used.Get(kb);
                const MeshTriangle& b = triangleList.Get(tb);
                for (int32_t v : a.v) {
                    // Each edge is handled only at its lower vertex, and only if both triangles
                    // have it.
                    if (v <= i || !Holds(b, v)) continue;
                    // One pair of triangles within the limit is enough to make the edge smooth,
                    // even where more than two meet. The Contains test keeps it from being stored
                    // twice.
                    if (Dot(unitNormal(ta), unitNormal(tb)) > limit && !smooth.Contains(i, v)) {
                        smooth.ends.Add(v);
                        smooth.starts[i + 1] = smooth.ends.GetCount();
                    }
                }
            }
        }
        StatusStep(0);
    }
    StatusClose();
    delete[] normals;

    // An edge that is not smooth is listed at the first triangle that has
    // it, as a search of the list before each addition would find it.
    StatusOpen(nt, "Building Edge List ....");
    for (int32_t t = 0; t < nt; ++t) {
        const MeshTriangle& tri = triangleList.Get(t);
        for (int k = 0; k < 3; ++k) {
            const int32_t a = tri.v[k];
            // The remainder closes the triangle: k = 2 pairs v[2] with v[0].
            const int32_t b = tri.v[(k + 1) % 3];
            // An edge with a single triangle was never paired above, so borders always count as
            // feature edges.
            if (smooth.Contains(a, b)) continue;
            const LongList& used = vertexList.Get(a).triangles;
            int32_t first = t;
            for (int32_t j = 0; j < used.GetCount(); ++j) {
                const int32_t u = used.Get(j);
                if (u < first && Holds(triangleList.Get(u), b)) first = u;
            }
            // Added only at the lowest-numbered triangle that has it: if 4 and 9 share the edge, 4
            // lists it and 9 finds first = 4 and passes.
            if (first == t) edgeList.Add(a, b);
        }
        StatusStep(0);
    }
    StatusClose();
}

// Checks the links between vertices and triangles in both directions; it only logs what disagrees
// and changes nothing.
void TriMesh::CheckConsistency() {
    const int32_t nv = vertexList.GetCount();
    const int32_t nt = triangleList.GetCount();
    for (int32_t i = 0; i < nv; ++i) {
        const LongList& used = vertexList.Get(i).triangles;
        for (int32_t k = 0; k < used.GetCount(); ++k) {
            const int32_t t = used.Get(k);
            // The range test comes first so that Get is not called with a bad index.
            const bool holds = t >= 0 && t < nt &&
                               (triangleList.Get(t).v[0] == i || triangleList.Get(t).v[1] == i ||
                                triangleList.Get(t).v[2] == i);
            if (!holds) WriteLog("OOPS: Vertex %ld isn't really used by Triangle %ld", long(i), long(t));
        }
    }
    for (int32_t t = 0; t < nt; ++t) {
        for (int32_t v : triangleList.Get(t).v) {
            if (v < 0 || v >= nv || !vertexList.Get(v).triangles.Contains(t)) {
                WriteLog("OOPS: Triangle %ld isn't logged in Vertex %ld", long(t), long(v));
            }
        }
    }
}
