/*
 * Implements a unit sphere whose geometry is computed in its own space, with points brought there
 * by the inverse matrix. The wire is built through SphereWire and attached to each instance, so
 * the vertex and edge arrays are shared and not owned by one sphere. Every constructor raises the
 * count before InitWire, and the destructor hands the arrays back through Leave.
 */
#include "scene/objects/Sphere.h"

#include <cmath>
#include <new>

#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/wire/CircleWire.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/SharedWire.h"

namespace {

SharedWire SphereWire;

// Vertex 0 is the north pole, then come the rings of n vertices from north to south, then the
// south pole. The arrays must hold the counts InitWire passes to Build.
void FillSphere(int32_t n, int32_t rings, Vector* v, WireEdge* e) {
    double step = (360.0 / n) * (PI / 180.0);
    int32_t south = rings * n + 1;
    v[0] = Vector(0, 0, 1);
    v[south] = Vector(0, 0, -1);
    for (int32_t i = 0; i < rings; ++i) {
        double b = (i + 1) * step;
        double z = std::cos(b);
        double r = std::sin(b);
        for (int32_t j = 0; j < n; ++j) {
            double a = j * step;
            v[1 + i * n + j] = Vector(r * std::cos(a), -r * std::sin(a), z);
        }
    }
    int32_t k = 0;
    for (int32_t j = 0; j < n; ++j) {
        e[k++].SetVertices(0, 1 + j);
        e[k++].SetVertices(south, 1 + (rings - 1) * n + j);
    }
    for (int32_t i = 0; i < rings; ++i) {
        int32_t ring = 1 + i * n;
        for (int32_t j = 0; j < n; ++j) {
            // Joins each vertex to its predecessor on the ring; the first one closes the ring with
            // the last.
            e[k++].SetVertices(ring + j, ring + (j == 0 ? n - 1 : j - 1));
            if (i < rings - 1) e[k++].SetVertices(ring + j, ring + n + j);
        }
    }
}

}  // namespace

Sphere::Sphere(int32_t objectId) : Obj(objectId) {
    kind = kSphere;
    ++SphereWire.count;
    InitWire();
}

Sphere::Sphere(const Sphere& source) : Obj(source) {
    kind = kSphere;
    ++SphereWire.count;
    InitWire();
}

// The kind is set after the base has read the record, so a sphere read from a VOXEL record is
// saved as kSphere.
Sphere::Sphere(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kSphere;
    ++SphereWire.count;
    InitWire();
}

Sphere::~Sphere() {
    SphereWire.Leave(vertices, vertexCount, edges, edgeCount, "SPHERE: deleted more than allocd.");
}

BaseObj* Sphere::Copy() const {
    return new (std::nothrow) Sphere(*this);
}

void Sphere::Save(DataFile& stream) {
    stream.WriteByte(kSphere);
    Obj::Save(stream);
}

void Sphere::InitWire() {
    kind = kSphere;
    int32_t n = DivisionsOf(kSphereDivs);
    // The poles are not rings: 8 divisions step by 45 degrees and leave 3 rings, at 45, 90 and
    // 135. That makes 3 * 8 + 2 = 26 vertices and 8 * 7 = 56 edges: 16 at the poles, 24 around the
    // rings and 16 between them.
    int32_t rings = n / 2 - 1;
    SphereWire.Build(rings * n + 2, n * (2 * rings + 1),
                     [&](Vector* v, WireEdge* e) { FillSphere(n, rings, v, e); });
    SphereWire.Attach(vertices, vertexCount, edges, edgeCount);
}

void Sphere::GetInside(Vector point, int& side, double& value) {
    MatTransformPoint(point, inverse);
    value = Dot(point, point) - 1;
    side = value <= 0 ? -1 : 1;
}

bool Sphere::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    Vector a = start;
    Vector b = end;
    MatTransformPoint(a, inverse);
    MatTransformPoint(b, inverse);
    hits.Clear();
    startOutside = Dot(a, a) >= 1;
    Vector d = b - a;
    double l2 = Dot(d, d);
    // A segment of no length crosses nothing (and would divide by zero).
    if (!(l2 > 0)) return false;
    double l = std::sqrt(l2);
    Vector w = a * -1;
    // m is the parameter of the line's point nearest the centre and q its squared distance from
    // there. From (-2,0,0) to (2,0,0), m is 0.5, q is 0 and s is 1 / 4, giving hits at 0.25 and
    // 0.75.
    double m = Dot(w, d) / l2;
    double q = Dot(w, w) - m * m * l2;
    if (q <= 1) {
        double s = std::sqrt(1 - q) / l;
        for (double t : {m - s, m + s}) {
            // The line may meet the sphere beyond the segment's ends; those crossings are dropped.
            if (t >= 0 && t <= 1) hits.Insert(t);
        }
    }
    hits.Clean();
    return hits.GetCount() > 0;
}

int32_t Sphere::InstanceCount() {
    return SphereWire.count;
}

bool Sphere::WireBuilt() {
    return SphereWire.built;
}

void Sphere::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "sphere { // %s\n", [](Obj&, std::FILE* f) {
        ExportPrint(f, IsPovray() ? "<0,0,0>,1\n" : "sphere <0,0,0>,1\n");
    });
}
