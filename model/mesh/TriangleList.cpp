/*
 * Keeps triangles as index triples and, in step with them, the list of triangles that each vertex
 * carries. Add relies on those lists to find repeats without searching the whole mesh, and enters
 * a new triangle in all three of them or in none. Allocate must come first, and SetVertices before
 * Add or Normal.
 */
#include "model/mesh/TriangleList.h"

#include <cmath>
#include <new>

#include "model/mesh/VertexList.h"

int32_t DegenerateTriangles = 0;
int32_t DuplicateTriangles = 0;
int32_t ReversedDuplicateTriangles = 0;

TriangleList::~TriangleList() {
    delete[] triangles;
}

// The old array is freed before the new one is requested, so a failure leaves an empty list, not
// the former triangles.
bool TriangleList::Allocate(int32_t wanted) {
    delete[] triangles;
    triangles = nullptr;
    count = capacity = 0;
    if (wanted <= 0) return false;
    triangles = new (std::nothrow) MeshTriangle[static_cast<size_t>(wanted)];
    if (!triangles) return false;
    capacity = wanted;
    return true;
}

int32_t TriangleList::Add(int32_t a, int32_t b, int32_t c) {
    if (count == capacity || !vertexList) return kFull;
    // A repeat shares vertex a, so looking through a's triangles is enough.
    const LongList& used = vertexList->Get(a).triangles;
    for (int32_t k = 0; k < used.GetCount(); ++k) {
        const int32_t* t = triangles[used.Get(k)].v;
        for (int p = 0; p < 3; ++p) {
            if (t[p] != a) continue;
            // Reading on from a makes the starting corner irrelevant. Against a stored 4, 7, 9,
            // the triangle 7, 9, 4 is a duplicate and 7, 4, 9 a reversed one.
            const int32_t next = t[(p + 1) % 3];
            const int32_t after = t[(p + 2) % 3];
            if (next == b && after == c) {
                ++DuplicateTriangles;
                return kRefused;
            }
            if (next == c && after == b) {
                ++ReversedDuplicateTriangles;
                return kRefused;
            }
        }
    }
    const MeshVertex& va = vertexList->Get(a);
    const MeshVertex& vb = vertexList->Get(b);
    const MeshVertex& vc = vertexList->Get(c);
    const Vector pa(va.x, va.y, va.z);
    // The length is twice the area: sides of 0.01 and 0.005 at a right angle give 0.00005, which
    // is refused.
    const Vector side = Cross(pa - Vector(vb.x, vb.y, vb.z), pa - Vector(vc.x, vc.y, vc.z));
    // NaN sides are degenerate too.
    if (!(std::fabs(side.Length()) >= kDegenerate)) {
        ++DegenerateTriangles;
        return kRefused;
    }
    MeshVertex& ma = vertexList->Get(a);
    MeshVertex& mb = vertexList->Get(b);
    MeshVertex& mc = vertexList->Get(c);
    // A vertex that cannot note the triangle would break the mesh's links:
    // the triangle is then not taken, and the notes made are taken back.
    const int32_t index = count;
    if (!ma.triangles.Add(index)) return kFull;
    if (!mb.triangles.Add(index)) {
        ma.triangles.RemoveLast();
        return kFull;
    }
    if (!mc.triangles.Add(index)) {
        ma.triangles.RemoveLast();
        mb.triangles.RemoveLast();
        return kFull;
    }
    triangles[index].v[0] = a;
    triangles[index].v[1] = b;
    triangles[index].v[2] = c;
    ++count;
    return index;
}

Vector TriangleList::Normal(int32_t index) const {
    const int32_t* t = triangles[index].v;
    const MeshVertex& v0 = vertexList->Get(t[0]);
    const MeshVertex& v1 = vertexList->Get(t[1]);
    const MeshVertex& v2 = vertexList->Get(t[2]);
    const Vector p0(v0.x, v0.y, v0.z);
    return Cross(p0 - Vector(v1.x, v1.y, v1.z), p0 - Vector(v2.x, v2.y, v2.z));
}
