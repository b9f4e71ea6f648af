/*
 * Implements three primitives, each drawn from constant vertex and edge tables through one static
 * wire per class. Constructors count the object in as a user of that wire, InitWire builds it from
 * the tables and attaches the object to it, and the destructor hands the object's pointers to
 * Leave. Hit and inside tests first carry points through inverse into the object's own space,
 * where the shape is fixed. Export writes the fixed shape text, except that a bounding box also
 * writes its transformed corners for Polyray.
 */
#include "scene/objects/Cube.h"

#include <new>

#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "ui/interaction/Status.h"
#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/SharedWire.h"
#include "ui/graphics/ColorSlots.h"

namespace {

// Vertices 0 to 3 go round the face z = -1 and 4 to 7 round z = 1 in the same order, so the last
// four edges can join i to i + 4.
const Vector kCubeVertices[8] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                                 {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
const int kCubeEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// The last two points form an extra edge that stands on the square and points along +Z, to the
// side GetInside reports as outside.
const Vector kPlaneVertices[6] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 0}, {0, 0, 1}};
const int kPlaneEdges[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}};

SharedWire CubeWire;
SharedWire PlaneWire;
SharedWire BoundWire;

// The array sizes are deduced from the tables, so the counts given to Build cannot drift from the
// number of entries the filler copies.
template <int NV, int NE>
bool BuildFixed(SharedWire& wire, const Vector (&v)[NV], const int (&e)[NE][2]) {
    return wire.Build(NV, NE, [&](Vector* vs, WireEdge* es) {
        for (int i = 0; i < NV; ++i) vs[i] = v[i];
        for (int i = 0; i < NE; ++i) es[i].SetVertices(e[i][0], e[i][1]);
    });
}

bool Within(double v) {
    return v >= -1 && v <= 1;
}

}  // namespace

// ---- Cube -------------------------------------------------------------------------------

Cube::Cube(int32_t objectId) : Obj(objectId) {
    kind = kCube;
    // The count is raised here and not in InitWire, so a repeated InitWire on the same cube leaves
    // it alone. Each constructor adds one, to be matched by the single Leave in the destructor.
    ++CubeWire.count;
    InitWire();
}

Cube::Cube(const Cube& source) : Obj(source) {
    kind = kCube;
    ++CubeWire.count;
    InitWire();
}

Cube::Cube(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kCube;
    ++CubeWire.count;
    InitWire();
}

Cube::~Cube() {
    CubeWire.Leave(vertices, vertexCount, edges, edgeCount, "CUBE: deleted more than allocd");
}

BaseObj* Cube::Copy() const {
    return new (std::nothrow) Cube(*this);
}

// The kind byte goes ahead of the Obj part. A cube adds no data of its own, and the loading
// constructor likewise reads nothing after Obj's part.
void Cube::Save(DataFile& stream) {
    stream.WriteByte(kCube);
    Obj::Save(stream);
}

void Cube::InitWire() {
    kind = kCube;
    BuildFixed(CubeWire, kCubeVertices, kCubeEdges);
    CubeWire.Attach(vertices, vertexCount, edges, edgeCount);
}

// The comparisons are strict, so a point exactly on a face is reported as outside with side 1. The
// value argument is left as the caller passed it.
void Cube::GetInside(Vector point, int& side, double&) {
    MatTransformPoint(point, inverse);
    bool in = point.x > -1 && point.x < 1 && point.y > -1 && point.y < 1 && point.z > -1 && point.z < 1;
    side = in ? -1 : 1;
}

// Finds where the line through both ends meets the six face planes and keeps the points that lie
// on the faces. The transform is affine, so a t found in object space holds for the untransformed
// segment too. From (-3, 0, 0) to (3, 0, 0) in object space, d.x is 6 and the hits are (-1 + 3) /
// 6 = 1/3 and (1 + 3) / 6 = 2/3.
bool Cube::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    Vector a = start;
    Vector b = end;
    MatTransformPoint(a, inverse);
    MatTransformPoint(b, inverse);
    startOutside = !(Within(a.x) && Within(a.y) && Within(a.z));
    Vector d = b - a;
    hits.Clear();
    // A segment along one axis can be dismissed at once when its two constant coordinates already
    // lie off the cube.
    if (d.y == 0 && d.z == 0 && !(Within(a.y) && Within(a.z))) return false;
    if (d.x == 0 && d.z == 0 && !(Within(a.x) && Within(a.z))) return false;
    if (d.x == 0 && d.y == 0 && !(Within(a.y) && Within(a.x))) return false;
    for (int k = 0; k < 3; ++k) {
        // Nearly parallel to this pair of faces: dividing by d[k] would give huge or infinite
        // values, and the other axes supply the hits.
        if (Abs(d[k]) <= 0.00001) continue;
        for (double w : {-1.0, 1.0}) {
            double t = (w - a[k]) / d[k];
            Vector p = a + d * t;
            // Only the other two coordinates are tested, since p lies on plane w by construction
            // and rounding could push p[k] just past it. A line through an edge or corner enters
            // the same t once for each face it touches.
            if (Within(p[(k + 1) % 3]) && Within(p[(k + 2) % 3])) hits.Insert(t);
        }
    }
    // Merges those duplicates and drops hits beyond the ends, as t was worked out for the endless
    // line.
    hits.Clean();
    return hits.GetCount() > 0;
}

int32_t Cube::InstanceCount() {
    return CubeWire.count;
}

bool Cube::WireBuilt() {
    return CubeWire.built;
}

// ---- Plane ------------------------------------------------------------------------------

Plane::Plane(int32_t objectId) : Obj(objectId) {
    kind = kPlane;
    ++PlaneWire.count;
    InitWire();
}

Plane::Plane(const Plane& source) : Obj(source) {
    kind = kPlane;
    ++PlaneWire.count;
    InitWire();
}

Plane::Plane(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kPlane;
    ++PlaneWire.count;
    InitWire();
}

Plane::~Plane() {
    PlaneWire.Leave(vertices, vertexCount, edges, edgeCount, "PLANE: deleted more than allocd");
}

BaseObj* Plane::Copy() const {
    return new (std::nothrow) Plane(*this);
}

void Plane::Save(DataFile& stream) {
    stream.WriteByte(kPlane);
    Obj::Save(stream);
}

void Plane::InitWire() {
    kind = kPlane;
    BuildFixed(PlaneWire, kPlaneVertices, kPlaneEdges);
    PlaneWire.Attach(vertices, vertexCount, edges, edgeCount);
}

// The inside is the whole half-space z <= 0, so a point on the plane itself counts as inside, in
// step with startOutside in IntersectSegment.
void Plane::GetInside(Vector point, int& side, double& value) {
    value = 0;
    MatTransformPoint(point, inverse);
    side = point.z <= 0 ? -1 : 1;
}

bool Plane::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    hits.Clear();
    Vector a = start;
    Vector b = end;
    MatTransformPoint(a, inverse);
    MatTransformPoint(b, inverse);
    startOutside = a.z > 0;
    double dz = b.z - a.z;
    // A segment parallel to the plane has no single crossing, even when it lies in the plane, and
    // would divide by zero below.
    if (dz == 0) return false;
    // With a.z = 3 and b.z = -1, dz is -4 and t is 0.75, three quarters of the way along.
    double t = -a.z / dz;
    if (t < 0 || t > 1) return false;
    hits.Insert(t);
    return true;
}

int32_t Plane::InstanceCount() {
    return PlaneWire.count;
}

bool Plane::WireBuilt() {
    return PlaneWire.built;
}

// ---- BoundingBox ------------------------------------------------------------------------

BoundingBox::BoundingBox(int32_t objectId) : Obj(objectId) {
    InitWire();
}

// The flag counted is not copied from the source: it starts false, so InitWire counts the copy as
// a further user of the wire.
BoundingBox::BoundingBox(const BoundingBox& source) : Obj(source) {
    InitWire();
}

BoundingBox::BoundingBox(DataFile& stream, bool load) : Obj(stream, load) {
    InitWire();
}

BoundingBox::~BoundingBox() {
    if (counted) {
        BoundWire.Leave(vertices, vertexCount, edges, edgeCount, "BOUND: deleted more than allocd");
    } else {
        vertices = nullptr;
        edges = nullptr;
    }
}

BaseObj* BoundingBox::Copy() const {
    return new (std::nothrow) BoundingBox(*this);
}

void BoundingBox::Save(DataFile& stream) {
    stream.WriteByte(kBoundingBox);
    Obj::Save(stream);
}

void BoundingBox::InitWire() {
    kind = kBoundingBox;
    if (!counted) {
        counted = true;
        ++BoundWire.count;
    }
    BuildFixed(BoundWire, kCubeVertices, kCubeEdges);
    BoundWire.Attach(vertices, vertexCount, edges, edgeCount);
}

bool BoundingBox::UpdateMatrix(Matrix& m) {
    Matrix own = m;
    return Obj::UpdateMatrix(own);
}

void BoundingBox::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool) {
    // The ranges start out empty, so a box that is hidden or does not fit owns no vertices or
    // edges when this returns early.
    firstVertex = vertexEnd = nextVertex;
    firstEdge = edgeEnd = nextEdge;
    if (EffectiveLevel() > DisplayLevel || !WireFits(nextVertex, 8, nextEdge, 12)) return;
    auto color = static_cast<uint8_t>(selected == this ? SelectedBoundColor : BoundColor);
    for (int i = 0; i < 8; ++i) MatTransformPointTo(kCubeVertices[i], matrix, COORDS[nextVertex + i]);
    for (int i = 0; i < 12; ++i) {
        // Table indices are shifted by the box's first vertex: with nextVertex at 100, edge {0, 4}
        // is stored as 100 to 104, and the next object starts at 108.
        Edges[nextEdge + i].Set(kCubeEdges[i][0] + nextVertex, kCubeEdges[i][1] + nextVertex, color);
        EdgeObj[nextEdge + i] = this;
    }
    nextVertex += 8;
    nextEdge += 12;
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void BoundingBox::UpdateWire(BaseObj* selected, bool withTextureSymbol) {
    if (parent) parent->UpdateWire(selected, withTextureSymbol);
}

Obj* BoundingBox::FindUntextured() {
    return nullptr;
}

int BoundingBox::SpareEntry() {
    return 0;
}

int32_t BoundingBox::InstanceCount() {
    return BoundWire.count;
}

bool BoundingBox::WireBuilt() {
    return BoundWire.built;
}

// Returns a new box that the caller has to take over, or null with the out-of-memory error set on
// the stream.
Obj* LoadBound(DataFile& stream) {
    // [primitives] bounds now load as bounding boxes.
    auto* bound = new (std::nothrow) BoundingBox(stream, true);
    if (!bound) stream.SetError(DataFile::kOutOfMemory);
    return bound;
}

// ---- Export -----------------------------------------------------------------------------

void Cube::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "box { // %s\n", [](Obj&, std::FILE* f) {
        ExportPrint(f, IsPovray() ? "<-1, -1, -1>, <1, 1, 1>\n" : "box <-1, -1, -1>, <1, 1, 1>\n");
    });
}

void Plane::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "plane { // %s\n", [](Obj&, std::FILE* f) {
        // Both forms describe the surface z = 0 with the inside at negative z, which agrees with
        // GetInside.
        ExportPrint(f, IsPovray() ? "z,0\n" : "polynomial z\n");
    });
}

void BoundingBox::ExportBody(std::FILE* file) {
    if (!IsPovray()) return;
    ExportPrint(file, "box {\n");
    // The indent is raised around what Obj::ExportBody writes inside the braces and must be
    // lowered by the same amount afterwards.
    ExportIndent += 2;
    ExportPrint(file, "<-1.0, -1.0, -1.0>, <1.0, 1.0, 1.0>\n");
    Obj::ExportBody(file);
    ExportIndent -= 2;
    ExportPrint(file, "}\n");
}

void BoundingBox::ExportBound(std::FILE* file) {
    if (!IsPolyray()) return;
    id = BoundCounter++;
    Matrix m;
    // The matrix is worked out from an identity and not from an owner's matrix, and this has to
    // happen before the corners are carried through it.
    MatIdentity(m);
    UpdateMatrix(m);
    Vector low{-1, -1, -1};
    Vector high{1, 1, 1};
    MatTransformPoint(low, matrix);
    MatTransformPoint(high, matrix);
    ExportPrint(file, "<%s, ", FormatDouble(low.x));
    ExportFprintf(file, "%s, ", FormatDouble(low.y));
    ExportFprintf(file, "%s>,", FormatDouble(low.z));
    ExportFprintf(file, "<%s, ", FormatDouble(high.x));
    ExportFprintf(file, "%s, ", FormatDouble(high.y));
    ExportFprintf(file, "%s>\n", FormatDouble(high.z));
    StatusStep(0);
}
