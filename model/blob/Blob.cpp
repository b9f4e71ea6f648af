/*
 * Keeps a list of field components and gives the views either their circles or a polygonised
 * surface as the wire. Components come from a record, a description file or another blob, and
 * InitWire turns them into circles. Evaluate swaps that wire for the surface: it publishes the
 * blob and a temporary mesh in the Surface globals, the polygoniser samples the field through
 * BlobFieldValue, and the functions of BlobPolygonSink add polygons to the mesh. Because of these
 * globals only one evaluation can run at a time. InitWire leaves an existing wire alone, so
 * FreeWire has to come before a rebuild.
 */
#include "model/blob/Blob.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "model/blob/BlobSurface.h"
#include "model/blob/Polygonize.h"
#include "model/mesh/TriMesh.h"
#include "scene/objects/ObjKind.h"

// The callbacks take no context argument, so Evaluate passes the blob and the mesh to them here.
// It resets both pointers to null before it returns, and the callbacks that use them check for
// null.
Blob* SurfaceBlob = nullptr;
TriMesh* SurfaceMesh = nullptr;
// Set to 1 once the mesh refuses a triangle; Evaluate reports it as an exceeded budget.
uint8_t SurfaceMeshFull = 0;

namespace {

constexpr double kLatticeMargin = 0.02;
constexpr uint32_t kMinCells = 5;
constexpr double kSurfaceEdgeAngle = 1.0;
// Start values of an inverted box, minimum above maximum, so that the first component replaces all
// six.
constexpr double kEmptyExtent = 1e60;

// Gives the longest side the full resolution and the others their share. At resolution 40, sides
// of 10, 5 and 1 get 40, 20 and, raised from 4, 5 cells. largest must be above 0, which
// SurfaceLattice checks first.
uint32_t CellCount(int32_t resolution, double extent, double largest) {
    const auto n = static_cast<uint32_t>(std::trunc(resolution * extent / largest));
    return n < kMinCells ? kMinCells : n;
}

}  // namespace

// The limits belong to the lower step: 30 still gives 5000 and 50 still gives 6000.
int32_t BlobTriangleBudget(int32_t resolution) {
    if (resolution > 50) return 7000;
    if (resolution > 30) return 6000;
    return 5000;
}

Blob::Blob() : Obj(kNewBlobId) {
    SetDefaults();
    InitWire();
}

// Defaults come first so that a blob whose record is not read still has a threshold. The wire
// comes last, as it is built from the components.
Blob::Blob(DataFile& stream, bool load) : Obj(stream, load) {
    SetDefaults();
    if (load && !stream.HasError()) {
        stream.ReadDouble(threshold);
        ReadComponents(stream);
    }
    InitWire();
}

Blob::Blob(const Blob& source) : Obj(source) {
    SetDefaults();
    threshold = source.threshold;
    // Each component is duplicated, because both blobs delete their own list. When memory runs
    // out, the copy keeps the components made so far.
    for (ListNode* n = source.components.GetFirst(); n; n = n->next) {
        BlobComponent* copy = static_cast<BlobComponent*>(n)->Copy();
        if (!copy) {
            WriteLog("BLOB: Not enough memory to copy the components of %s", source.GetName());
            break;
        }
        if (!AddComponent(copy)) break;
    }
    InitWire();
}

Blob::~Blob() {
    DeleteComponents();
}

void Blob::ReadComponents(DataFile& stream) {
    int16_t count = 0;
    if (!stream.ReadInt(count)) return;
    // A negative count can only come from a damaged record; the error stops the reading of the
    // stream.
    if (count < 0) {
        WriteLog("BLOB: Component count %d out of range", count);
        stream.SetError(DataFile::kBadObjectRecord);
        return;
    }
    for (int32_t i = 0; i < count && !stream.HasError(); ++i) {
        uint8_t componentKind = 0;
        if (!stream.ReadByte(componentKind)) return;
        if (componentKind != BlobComponent::kSphereComponent) {
            // The record's layout is lost from here: reading on would take
            // the next bytes for components.
            WriteLog("BLOB: Spherical component expected. %d found", componentKind);
            stream.SetError(DataFile::kBadObjectRecord);
            return;
        }
        auto* sphere = new (std::nothrow) BlobSphere(stream);
        if (!sphere) {
            // The bytes of this component were not consumed, so the stream is marked as failed
            // rather than read on from the wrong place.
            stream.SetError(DataFile::kOutOfMemory);
            return;
        }
        // After a failed read the sphere may be only partly filled, so it is dropped; the ones
        // before it stay.
        if (stream.HasError() || !AddComponent(sphere)) {
            delete sphere;
            return;
        }
    }
}

BaseObj* Blob::Copy() const {
    return new (std::nothrow) Blob(*this);
}

void Blob::SetDefaults() {
    kind = kBlob;
    threshold = kDefaultThreshold;
    surfaceShown = 0;
}

void Blob::Save(DataFile& stream) {
    stream.WriteByte(kBlob);
    Obj::Save(stream);
    stream.WriteDouble(threshold);
    // The cast keeps the value, since AddComponent stops at kMaxComponents, the largest signed
    // 16-bit number.
    stream.WriteInt(static_cast<int16_t>(components.GetCount()));
    for (ListNode* n = components.GetFirst(); n; n = n->next) {
        if (!static_cast<BlobComponent*>(n)->Save(stream)) break;
    }
}

// On true the blob owns the component; on false the caller still does and has to delete it.
bool Blob::AddComponent(BlobComponent* component) {
    if (!component || components.GetCount() >= kMaxComponents) return false;
    return components.Append(component) != nullptr;
}

// Starts from the first node each time, as a deleted node can no longer lead to the next. The wire
// is not touched.
void Blob::DeleteComponents() {
    while (ListNode* n = components.GetFirst()) components.Delete(n);
}

void Blob::InitWire() {
    kind = kBlob;
    if (!components.GetFirst() || vertices || edges) return;
    // Two passes: CountWire gives the totals for the allocation, then MakeWire fills the arrays
    // and moves v and e on. Both must agree on the size of each component, or MakeWire would write
    // past the end.
    int32_t nv = 0, ne = 0;
    for (ListNode* n = components.GetFirst(); n; n = n->next) static_cast<BlobComponent*>(n)->CountWire(nv, ne);
    if (nv <= 0 || ne <= 0) return;
    vertices = new (std::nothrow) Vector[static_cast<size_t>(nv)];
    edges = new (std::nothrow) WireEdge[static_cast<size_t>(ne)];
    if (!vertices || !edges) {
        FreeWire();
        return;
    }
    int32_t v = 0, e = 0;
    for (ListNode* n = components.GetFirst(); n; n = n->next) {
        static_cast<BlobComponent*>(n)->MakeWire(v, e, vertices, edges);
    }
    vertexCount = nv;
    edgeCount = ne;
}

void Blob::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                     bool start) {
    // Without start the box passed in is only widened, so the extents of several objects can be
    // gathered in one box. A blob without components leaves it as it was.
    if (start) {
        xmin = ymin = zmin = kEmptyExtent;
        xmax = ymax = zmax = -kEmptyExtent;
    }
    for (ListNode* n = components.GetFirst(); n; n = n->next) {
        static_cast<BlobComponent*>(n)->GetExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    }
}

void Blob::GetInside(Vector point, int& side, double& value) {
    double sum = 0;
    for (ListNode* n = components.GetFirst(); n; n = n->next) {
        sum += static_cast<BlobComponent*>(n)->FieldValue(point);
    }
    // With a threshold of 0.6, a field of 1 gives 0.4 and side -1, inside. A field of exactly 0.6
    // gives 0 and counts as outside.
    value = sum - threshold;
    side = value <= 0 ? 1 : -1;
}

bool Blob::Import(const char* path) {
    DataFile file;
    if (!path || !file.Open(path, DataFile::kRead)) return false;
    bool oldForm = true;
    if (!file.FindSection("BLOB")) {
        file.Close();
        // The first search has moved through the file, so it is opened again to look for the other
        // section name from the start.
        if (!file.Reopen(DataFile::kRead)) return false;
        oldForm = false;
        if (!file.FindSection("BLOB1.0")) {
            WriteLog("BLOB: Section [Blob] or [Blob1.0] in %s not found.", path);
            file.Close();
            return false;
        }
    }
    file.NextLine();
    // Nothing is replaced until a section has been found, so an import that fails before this
    // point leaves the blob as it was.
    DeleteComponents();
    FreeWire();
    surfaceShown = 0;

    bool full = false;
    while (!file.EndOfSection()) {
        char word[DataFile::kLineSize] = {};
        file.ReadKeyword(word);
        if (std::strcmp(word, "THRESHOLD") == 0) {
            file.ReadKeyword(nullptr);
            double value = 0;
            file.ReadDouble(value);
            threshold = value;
        } else if (std::strcmp(word, "SPHERE") == 0) {
            file.ReadKeyword(nullptr);
            double n[5] = {};
            for (double& value : n) file.ReadDouble(value);
            // Reading goes on after the limit, because a threshold line may still follow; full
            // keeps the message to one per import.
            if (components.GetCount() >= kMaxComponents) {
                // A record cannot save more: the rest would be lost silently.
                if (!full) WriteLog("BLOB: %s holds more than %d components; the rest are left out.", path,
                                    kMaxComponents);
                full = true;
            } else if (auto* sphere = new (std::nothrow) BlobSphere()) {
                sphere->SetCentre(Vector(n[0], n[1], n[2]));
                // The two forms swap the last two numbers. A line ending in 2 1 means radius 2 and
                // strength 1 in Blob1.0, but strength 2 and radius 1 in the old form.
                sphere->SetStrength(oldForm ? n[3] : n[4]);
                sphere->SetRadius(oldForm ? n[4] : n[3]);
                if (!AddComponent(sphere)) delete sphere;
            } else {
                WriteLog("BLOB: Not enough memory for the components of %s", path);
                break;
            }
        }
        if (!file.NextLine()) break;
    }
    InitWire();
    file.Close();
    return true;
}

// Expects the earlier wire to be freed already, as Evaluate does. An empty mesh is a success
// without a wire; false means only that memory ran out.
bool Blob::MakeSurfaceWire(const TriMesh& mesh) {
    const VertexList& points = mesh.GetVertexList();
    const EdgeList& feature = mesh.GetEdgeList();
    const int32_t nv = points.GetCount();
    const int32_t ne = feature.GetCount();
    if (nv <= 0 || ne <= 0) return true;
    vertices = new (std::nothrow) Vector[static_cast<size_t>(nv)];
    edges = new (std::nothrow) WireEdge[static_cast<size_t>(ne)];
    if (!vertices || !edges) {
        FreeWire();
        return false;
    }
    for (int32_t i = 0; i < nv; ++i) {
        const MeshVertex& p = points.Get(i);
        vertices[i].Set(p.x, p.y, p.z);
    }
    for (int32_t i = 0; i < ne; ++i) {
        // The points were copied in mesh order, so the vertex numbers of the mesh edges hold for
        // the wire unchanged.
        int32_t a = 0, b = 0;
        feature.Get(i, a, b);
        edges[i].SetVertices(a, b);
    }
    vertexCount = nv;
    edgeCount = ne;
    return true;
}

int32_t Blob::ClampResolution(int32_t resolution) {
    if (resolution < kMinResolution) return kMinResolution;
    if (resolution > kMaxResolution) return kMaxResolution;
    return resolution;
}

bool Blob::SurfaceLattice(int32_t resolution, LatticeBox& box) {
    resolution = ClampResolution(resolution);
    double x0, y0, z0, x1, y1, z1;
    GetExtent(x0, y0, z0, x1, y1, z1, true);
    const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
    double largest = dx > dy ? dx : dy;
    if (dz > largest) largest = dz;
    // No components (the box is still inverted), or no finite extent.
    if (!components.GetFirst() || !std::isfinite(largest) || !(largest > 0) || !(dx >= 0) || !(dy >= 0) ||
        !(dz >= 0)) {
        // The tests are written as negations so that a NaN, for which each comparison is false,
        // ends here as well.
        return false;
    }
    box.min.Set(x0 - kLatticeMargin * dx, y0 - kLatticeMargin * dy, z0 - kLatticeMargin * dz);
    box.max.Set(x1 + kLatticeMargin * dx, y1 + kLatticeMargin * dy, z1 + kLatticeMargin * dz);
    box.nx = CellCount(resolution, dx, largest);
    box.ny = CellCount(resolution, dy, largest);
    box.nz = CellCount(resolution, dz, largest);
    return true;
}

bool Blob::Evaluate(int32_t resolution) {
    // Needed in both directions: InitWire would keep the surface wire, and MakeSurfaceWire would
    // overwrite the pointers to the circles.
    FreeWire();
    if (surfaceShown) {
        InitWire();
        surfaceShown = 0;
        return true;
    }
    const int32_t budget = BlobTriangleBudget(ClampResolution(resolution));

    LatticeBox box;
    if (!SurfaceLattice(resolution, box)) {
        // An empty surface counts as shown, with no wire, so that the next call goes back to the
        // circles.
        surfaceShown = 1;
        return true;
    }

    SurfaceBlob = this;
    SurfaceMeshFull = 0;
    SurfaceMesh = new (std::nothrow) TriMesh(kSurfaceMeshId);
    bool ok = SurfaceMesh && SurfaceMesh->Allocate(budget, budget / 2);
    if (ok) ok = PolygonizeSurface(BlobFieldValue, box, kInterpolateCrossings);
    // The feature edges depend on neighbouring triangles, so they are built only when the mesh is
    // complete.
    if (ok) {
        SurfaceMesh->SetEdgeAngle(kSurfaceEdgeAngle);
        SurfaceMesh->BuildEdges();
        ok = MakeSurfaceWire(*SurfaceMesh);
    }
    if (SurfaceMesh) SurfaceMesh->Allocate(0, 0);
    delete SurfaceMesh;
    SurfaceMesh = nullptr;
    SurfaceBlob = nullptr;
    // surfaceShown stays 0 here, so the next call tries the evaluation again instead of toggling
    // back.
    if (!ok) {
        WriteLog("BLOB: Not enough memory to evaluate %s", GetName());
        return false;
    }
    surfaceShown = 1;
    // A surface cut off by the budget is still shown, although the result is false.
    return SurfaceMeshFull == 0;
}

FieldSample BlobFieldValue(const Vector& point) {
    FieldSample sample;
    if (!SurfaceBlob) return sample;
    int side = 1;
    SurfaceBlob->GetInside(point, side, sample.value);
    // GetInside uses -1 for inside, the sample uses +1, so that the sign goes with that of the
    // value.
    sample.sign = -side;
    return sample;
}

void BeginSurfacePolygons() {
    SurfaceMeshFull = 0;
}

void AddSurfacePolygon(const SurfacePolygon& polygon) {
    if (!SurfaceMesh || polygon.count < 3) return;
    const Vector* p = polygon.points;
    // All points are tested before the first triangle is added, so a polygon goes in whole or not
    // at all.
    for (int32_t i = 0; i < polygon.count; ++i) {
        // A corrupt component gives no usable point: the polygon is refused.
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(p[i].z)) return;
    }
    // Splits the polygon into a fan around point 0: five points give the triangles 1 2 0, 2 3 0
    // and 3 4 0. This is only right for polygons that such a fan covers, as convex ones are.
    for (int32_t i = 0; i + 2 < polygon.count; ++i) {
        if (SurfaceMesh->AddTriangle(p[i + 1], p[i + 2], p[0]) == -1) SurfaceMeshFull = 1;
    }
}

// Nothing is left to do at the end, since Evaluate builds the edges itself; the sink still needs a
// third function.
void EndSurfacePolygons() {}

const PolygonSink& BlobPolygonSink() {
    static const PolygonSink sink{BeginSurfacePolygons, AddSurfacePolygon, EndSurfacePolygons};
    return sink;
}
