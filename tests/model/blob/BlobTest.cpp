// The blob: its field, the component circles, records, copies, the
// description file in both forms, and the evaluated surface.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/DataFile.h"
#include "model/blob/Blob.h"
#include "model/blob/BlobSurface.h"
#include "model/mesh/TriMesh.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

// Builds blobs from spheres and checks their field values, wires, records, imports and evaluated
// surfaces. A sphere made here is handed to AddComponent as a raw pointer, and the tests do not
// delete it afterwards. The field value is the sum of the component fields minus the threshold,
// and the surface lies where it is 0. A blob shows either the circles of its components or, after
// Evaluate, the polygonised surface. The polygoniser's callbacks reach the blob and mesh through
// the globals SurfaceBlob and SurfaceMesh, which have to be set before a direct run.
BlobSphere* MakeSphere(Vector centre, double radius, double strength = 1.0) {
    auto* s = new BlobSphere();
    s->SetCentre(centre);
    s->SetRadius(radius);
    s->SetStrength(strength);
    return s;
}

// Collects the components in list order. The pointers still belong to the blob and become invalid
// when its components are deleted or replaced.
std::vector<const BlobSphere*> Spheres(const Blob& blob) {
    std::vector<const BlobSphere*> out;
    for (ListNode* n = blob.GetComponents().GetFirst(); n; n = n->next) out.push_back(static_cast<BlobSphere*>(n));
    return out;
}

// One component as stored: a kind byte and five doubles, 1 + 5 * 8 = 41 bytes, strength before
// radius. Kind 1 is the spherical one, and other values serve to provoke an error.
Bytes SphereRecord(double strength, double radius, Vector c, uint8_t kind = 1) {
    Bytes b;
    b.U8(kind).F64(strength).F64(radius).F64(c.x).F64(c.y).F64(c.z);
    return b;
}

class BlobTest : public scenetest::PrimitiveTest {
protected:
    // A failed ASSERT leaves a test at once, past the lines that reset these globals. Clearing
    // them here keeps the next test from meeting pointers to objects that have gone out of scope.
    void TearDown() override {
        SurfaceBlob = nullptr;
        SurfaceMesh = nullptr;
        PrimitiveTest::TearDown();
    }
    bool Import(Blob& blob, const std::string& text, const char* name = "SHAPE.BLB") {
        dir.Write(name, text);
        return blob.Import(dir.Dos(name).c_str());
    }
    // Returns the value GetInside writes to its reference argument, with the threshold already
    // subtracted. The side is -1 inside and 1 outside, and can be left out.
    static double Field(Blob& blob, Vector p, int* side = nullptr) {
        int s = 0;
        double value = 0;
        blob.GetInside(p, s, value);
        if (side) *side = s;
        return value;
    }
};

TEST_F(BlobTest, NewBlobHasTheFixedIdAndDefaults) {
    Blob blob;
    EXPECT_EQ(blob.GetId(), 5);
    EXPECT_EQ(blob.GetKind(), kBlob);
    EXPECT_EQ(blob.GetThreshold(), 0.6);
    EXPECT_EQ(blob.GetComponents().GetCount(), 0);
    EXPECT_EQ(blob.GetVertexCount(), 0);
    EXPECT_FALSE(blob.IsEvaluated());
    BlobSphere sphere;
    EXPECT_EQ(sphere.GetStrength(), 1.0);
    EXPECT_EQ(sphere.GetRadius(), 1.0);
    // A radius of 0 is replaced by 0.001, while a negative one is kept as given.
    sphere.SetRadius(0);
    EXPECT_EQ(sphere.GetRadius(), 0.001);
    sphere.SetRadius(-2);
    EXPECT_EQ(sphere.GetRadius(), -2);
}

TEST_F(BlobTest, FieldOfOneAndOfOverlappingComponents) {
    Blob blob;
    blob.AddComponent(MakeSphere(Vector(0, 0, 0), 1));
    int side = 0;
    // At its centre a sphere contributes its full strength, 1, which leaves 0.4 after the
    // threshold.
    EXPECT_DOUBLE_EQ(Field(blob, Vector(0, 0, 0), &side), 1.0 - 0.6);
    EXPECT_EQ(side, -1);
    // The surface of a lone sphere lies at sqrt(1 - sqrt(0.6)).
    const double surface = std::sqrt(1 - std::sqrt(0.6));
    EXPECT_NEAR(Field(blob, Vector(0, surface, 0)), 0, 1e-12);
    // Beyond its radius a component adds exactly nothing, so the bare negative threshold remains
    // and can be compared without a tolerance.
    EXPECT_EQ(Field(blob, Vector(0, 0, 1.5), &side), -0.6);
    EXPECT_EQ(side, 1);
    // A value of exactly 0 is outside.
    blob.SetThreshold(1.0);
    EXPECT_EQ(Field(blob, Vector(0, 0, 0), &side), 0);
    EXPECT_EQ(side, 1);

    // Two fields that only together reach the threshold between them.
    Blob pair;
    // At distance 0.8 one sphere gives (1 - 0.64) squared = 0.1296, which is below 0.2. Two give
    // 0.2592, so the midpoint turns from outside to inside.
    pair.SetThreshold(0.2);
    pair.AddComponent(MakeSphere(Vector(-0.8, 0, 0), 1));
    EXPECT_LT(Field(pair, Vector(0, 0, 0)), 0);
    pair.AddComponent(MakeSphere(Vector(0.8, 0, 0), 1));
    EXPECT_GT(Field(pair, Vector(0, 0, 0), &side), 0);
    EXPECT_EQ(side, -1);
    double box[6];
    // The first three values are the lower corner and the last three the upper one. The extent
    // uses the full radii, -0.8 - 1 = -1.8, and not the smaller surface.
    pair.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-1.8, -1, -1, 1.8, 1, 1}));
}

TEST_F(BlobTest, ComponentCircles) {
    Blob blob;
    blob.AddComponent(MakeSphere(Vector(1, 2, 3), 4));
    blob.AddComponent(MakeSphere(Vector(0, 0, 0), 2));
    blob.InitWire();
    // Each sphere has three circles of 12 points, 36 vertices and as many edges, so two spheres
    // give 72 of both.
    ASSERT_EQ(blob.GetVertexCount(), 72);
    ASSERT_EQ(blob.GetEdgeCount(), 72);
    EXPECT_TRUE(scenetest::WellFormedWire(blob));
    const Vector* v = blob.GetVertices();
    const Vector c(1, 2, 3);
    // Circles are drawn at half the component's radius, here 2 for a radius of 4. The points of
    // the three circles alternate: index 3 * step + circle, at 30 degrees a step. Index 9 is step
    // 3 of circle 0, at 90 degrees, and index 36 begins the second sphere.
    const double cos30 = std::cos(30 * DEG2RAD), sin30 = std::sin(30 * DEG2RAD);
    const std::vector<std::pair<int, Vector>> points = {
        {0, c + Vector(2, 0, 0)},
        {1, c + Vector(2, 0, 0)},
        {2, c + Vector(0, 2, 0)},
        {3, c + Vector(2 * cos30, 0, -2 * sin30)},
        {4, c + Vector(2 * cos30, -2 * sin30, 0)},
        {5, c + Vector(0, 2 * cos30, -2 * sin30)},
        {9, c + Vector(0, 0, -2)},
        {36, Vector(1, 0, 0)},
    };
    for (const auto& [index, p] : points) {
        EXPECT_NEAR((v[index] - p).Length(), 0, 1e-9) << index;
    }
    const WireEdge* e = blob.GetEdges();
    // The edges of step 0 close the circles by coming from step 11: 33 to 0 and 35 to 2. Later
    // edges run from a point back to the one three before it, as in 3 to 0.
    EXPECT_EQ(std::make_pair(e[0].first, e[0].second), std::make_pair(33, 0));
    EXPECT_EQ(std::make_pair(e[2].first, e[2].second), std::make_pair(35, 2));
    EXPECT_EQ(std::make_pair(e[3].first, e[3].second), std::make_pair(3, 0));
    EXPECT_EQ(std::make_pair(e[36].first, e[36].second), std::make_pair(69, 36));
    // An existing wire is kept.
    const Vector* before = blob.GetVertices();
    blob.InitWire();
    EXPECT_EQ(blob.GetVertices(), before);
}

TEST_F(BlobTest, RecordRoundTrips) {
    Blob blob;
    blob.SetName("Drop");
    blob.SetThreshold(0.45);
    blob.AddComponent(MakeSphere(Vector(1, 2, 3), 4, 0.5));
    blob.AddComponent(MakeSphere(Vector(-1, 0, 2), 0.25, -1));
    auto back = RoundTrip<Blob>(blob);
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->GetName(), "Drop");
    EXPECT_EQ(back->GetThreshold(), 0.45);
    const auto spheres = Spheres(*back);
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[1]->GetStrength(), -1);
    EXPECT_EQ(spheres[1]->GetRadius(), 0.25);
    EXPECT_EQ(spheres[1]->GetCentre().z, 2);
    // The saved blob had no wire at all. The circles are built from the components when the record
    // is read.
    EXPECT_EQ(back->GetVertexCount(), 72);
    EXPECT_FALSE(back->IsEvaluated());
    // Comparing the bytes also covers fields that have no check of their own above.
    EXPECT_EQ(Saved(*back), Saved(blob));
}

// The blob's own fields follow the Obj record of any version; the bound
// and flags read before them stay.
TEST_F(BlobTest, RecordsOfEveryObjVersion) {
    for (uint8_t version : {2, 5, 12, 20, 28, 29, 30, 36}) {
        SCOPED_TRACE(static_cast<int>(version));
        ObjFields fields;
        if (version >= 20) fields.bound = "Hull";
        fields.flags = 0x03;
        Bytes b = BaseRecord(version, "Old drop");
        // After the object part come the threshold, a 16-bit count and that many component
        // records.
        b.Text(ObjRecord(version, fields).Get()).F64(0.3).I16(2);
        b.Text(SphereRecord(2, 1.5, Vector(1, 1, 1)).Get()).Text(SphereRecord(1, 3, Vector(0, 0, 0)).Get());
        auto blob = Load<Blob>(b.Get(), version);
        ASSERT_FALSE(file->HasError()) << static_cast<int>(file->GetError());
        // Ending exactly at the last byte shows that the object part was read at the right length
        // for the version. A wrong length would shift the threshold and the components after it.
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(blob->GetKind(), kBlob);
        EXPECT_EQ(blob->GetThreshold(), 0.3);
        ASSERT_EQ(Spheres(*blob).size(), 2u);
        EXPECT_EQ(Spheres(*blob)[0]->GetStrength(), 2);
        EXPECT_EQ(Spheres(*blob)[1]->GetRadius(), 3);
        EXPECT_EQ(blob->GetBound() != nullptr, version >= 20);
        if (version >= 28) {
            EXPECT_TRUE(blob->GetNoShadow());
        }
    }
}

TEST_F(BlobTest, BadRecordsStopAsStreamErrors) {
    // Builds a valid record up to and including the threshold, so that the first thing a case
    // appends is the component count.
    auto head = [] {
        Bytes b = BaseRecord(36, "Bad");
        b.Text(ObjRecord(36, ObjFields{}).Get()).F64(0.6);
        return b;
    };
    // An unknown component kind: the components before it stay.
    Bytes strange = head();
    // Three components are announced and the second has kind 7. Reading stops there with an error,
    // and the one component read before it is kept.
    strange.I16(3).Text(SphereRecord(1, 1, Vector(0, 0, 0)).Get()).Text(SphereRecord(1, 1, Vector(0, 0, 0), 7).Get());
    auto blob = Load<Blob>(strange.Get(), 36);
    EXPECT_EQ(file->GetError(), DataFile::kBadObjectRecord);
    EXPECT_EQ(blob->GetComponents().GetCount(), 1);
    EXPECT_NE(Log().find("BLOB: Spherical component expected. 7 found"), std::string::npos) << Log();

    Bytes negative = head();
    negative.I16(-1);
    blob = Load<Blob>(negative.Get(), 36);
    EXPECT_EQ(file->GetError(), DataFile::kBadObjectRecord);

    Bytes truncated = head();
    // Of the 41 bytes 20 are left, which ends the data inside the centre's x. The component read
    // in part must not be added to the list.
    truncated.I16(2).Text(SphereRecord(1, 1, Vector(0, 0, 0)).Get().substr(0, 20));
    blob = Load<Blob>(truncated.Get(), 36);
    EXPECT_TRUE(file->HasError());
    EXPECT_EQ(blob->GetComponents().GetCount(), 0);
}

TEST_F(BlobTest, CopyShowsTheComponentCircles) {
    Blob blob;
    blob.SetThreshold(0.5);
    blob.AddComponent(MakeSphere(Vector(0, 0, 0), 1));
    blob.AddComponent(MakeSphere(Vector(1, 0, 0), 1, 2));
    ASSERT_TRUE(blob.Evaluate(10));
    ASSERT_TRUE(blob.IsEvaluated());
    std::unique_ptr<BaseObj> copy{blob.Copy()};
    auto* b = static_cast<Blob*>(copy.get());
    EXPECT_NE(b->GetId(), blob.GetId());
    EXPECT_EQ(b->GetThreshold(), 0.5);
    // The evaluated surface is not copied. The copy starts with the circles of its two spheres, 2
    // * 36 vertices, and has to be evaluated anew.
    EXPECT_FALSE(b->IsEvaluated());
    EXPECT_EQ(b->GetVertexCount(), 72);
    ASSERT_EQ(Spheres(*b).size(), 2u);
    // The components are duplicated too, so changing or deleting those of one blob leaves the
    // other alone.
    EXPECT_NE(Spheres(*b)[1], Spheres(blob)[1]);
    EXPECT_EQ(Spheres(*b)[1]->GetStrength(), 2);
}

TEST_F(BlobTest, ImportsBothSectionForms) {
    struct Case {
        const char* section;
        double strength, radius;
    };
    // The two forms differ in the order of the last two numbers. "1 2 3 2 1" means strength 2 and
    // radius 1 under [Blob], but radius 2 and strength 1 under [Blob1.0].
    for (const Case& c : {Case{"[Blob]", 2, 1}, Case{"[Blob1.0]", 1, 2}}) {
        SCOPED_TRACE(c.section);
        Blob blob;
        // This sphere must be gone afterwards, because an import replaces the components instead
        // of adding to them.
        blob.AddComponent(MakeSphere(Vector(9, 9, 9), 9));
        // Around the wanted section stand spheres in [Other] and [Next] and a CYLINDER line, none
        // of which may yield a component. Key names count in either case.
        std::string text = std::string("; a drop\n[Other]\nSPHERE s 0 0 0 5 5\n") + c.section +
                           "\nthreshold = 0.25\nsphere = 1 2 3 2 1 ; two spheres\nCYLINDER = 1 2 3 4 5\n"
                           "SPHERE = 0 0 1 0 0\n[Next]\nSPHERE = 7 7 7 1 1\n";
        ASSERT_TRUE(Import(blob, text));
        EXPECT_EQ(blob.GetThreshold(), 0.25);
        const auto spheres = Spheres(blob);
        ASSERT_EQ(spheres.size(), 2u);
        EXPECT_EQ(spheres[0]->GetStrength(), c.strength);
        EXPECT_EQ(spheres[0]->GetRadius(), c.radius);
        EXPECT_EQ(spheres[0]->GetCentre().y, 2);
        EXPECT_EQ(spheres[1]->GetRadius(), 0.001) << "a radius of 0";
        EXPECT_EQ(spheres[1]->GetStrength(), 0);
        EXPECT_EQ(blob.GetVertexCount(), 72);
    }
}

TEST_F(BlobTest, ImportKeepsTheThresholdAndRefusesFilesWithoutTheSection) {
    Blob blob;
    blob.SetThreshold(0.7);
    // The file names no threshold, so the blob's 0.7 stays. The section name is found in capitals
    // as well.
    ASSERT_TRUE(Import(blob, "[BLOB1.0]\nSPHERE = 0 0 0 1 1\n"));
    EXPECT_EQ(blob.GetThreshold(), 0.7);
    // Evaluated beforehand so that the failed imports below have a visible state to leave alone.
    ASSERT_TRUE(blob.Evaluate(10));

    const std::string path = dir.Dos("PLAIN.BLB");
    // [Blob2] begins like a wanted section but is a different name, and has to be refused as if
    // the section were absent.
    dir.Write("PLAIN.BLB", "[Blob2]\nSPHERE = 0 0 0 1 1\n");
    EXPECT_FALSE(blob.Import(path.c_str()));
    EXPECT_NE(Log().find("BLOB: Section [Blob] or [Blob1.0] in " + path + " not found."), std::string::npos)
        << Log();
    EXPECT_FALSE(blob.Import(dir.Dos("NONE.BLB").c_str()));
    // A failed import leaves the blob as it was.
    EXPECT_TRUE(blob.IsEvaluated());
    EXPECT_EQ(blob.GetComponents().GetCount(), 1);
}

// No more components than a record's count can save.
TEST_F(BlobTest, ImportStopsAtTheMostARecordSaves) {
    std::string text = "[BLOB]\n";
    text.reserve(40 * 32800);
    // The index serves as the x of the centre, so the last sphere kept can be recognised after the
    // round trip. Two lines more than the limit are written.
    for (int i = 0; i < Blob::kMaxComponents + 2; ++i) text += "SPHERE = " + std::to_string(i) + " 0 0 1 1\n";
    text += "THRESHOLD = 0.5\n";
    Blob blob;
    ASSERT_TRUE(Import(blob, text));
    EXPECT_EQ(blob.GetComponents().GetCount(), Blob::kMaxComponents);
    // The threshold stands behind the surplus spheres, so reading must go on after the limit is
    // reached.
    EXPECT_EQ(blob.GetThreshold(), 0.5);
    EXPECT_NE(Log().find("more than 32767 components"), std::string::npos) << Log();
    auto back = RoundTrip<Blob>(blob);
    EXPECT_EQ(back->GetComponents().GetCount(), Blob::kMaxComponents);
    // The first spheres of the file are the ones kept, and the last of them has index
    // kMaxComponents - 1.
    EXPECT_EQ(Spheres(*back).back()->GetCentre().x, Blob::kMaxComponents - 1);
}

TEST_F(BlobTest, LatticeAndBudget) {
    Blob blob;
    LatticeBox box;
    EXPECT_FALSE(blob.SurfaceLattice(20, box)) << "no components";
    // Flat: every centre in z = 0, spread far in x.
    blob.AddComponent(MakeSphere(Vector(0, 0, 0), 1));
    blob.AddComponent(MakeSphere(Vector(48, 0, 0), 1));
    struct Case {
        int32_t resolution;
        uint32_t nx, ny;
        int32_t budget;
    };
    // The extent is 50 by 2 by 2. The long side gets the resolution, held between 10 and 70, and
    // the short sides their share but at least 5: even at 70 the share would be 70 * 2 / 50 = 2.8.
    // The triangle budget rises in steps, from 5000 at 30 to 6000 at 31 and 7000 at 51.
    for (const Case& c : {Case{5, 10, 5, 5000}, Case{30, 30, 5, 5000}, Case{31, 31, 5, 6000}, Case{51, 51, 5, 7000},
                          Case{100, 70, 5, 7000}}) {
        SCOPED_TRACE(c.resolution);
        ASSERT_TRUE(blob.SurfaceLattice(c.resolution, box));
        EXPECT_EQ(box.nx, c.nx);
        EXPECT_EQ(box.ny, c.ny);
        EXPECT_EQ(box.nz, c.ny);
        EXPECT_EQ(BlobTriangleBudget(Blob::ClampResolution(c.resolution)), c.budget);
    }
    // Widened by 2 % of the extent on each side.
    EXPECT_DOUBLE_EQ(box.min.x, -1 - 0.02 * 50);
    EXPECT_DOUBLE_EQ(box.max.x, 49 + 0.02 * 50);
    EXPECT_DOUBLE_EQ(box.max.z, 1 + 0.02 * 2);
    blob.DeleteComponents();
    // A radius that is not a number spoils the extent, and no cell counts can be derived from it,
    // so the lattice has to be refused.
    blob.AddComponent(MakeSphere(Vector(0, 0, 0), std::nan("")));
    EXPECT_FALSE(blob.SurfaceLattice(20, box)) << "no finite extent";
}

TEST_F(BlobTest, EvaluateTogglesBetweenSurfaceAndCircles) {
    Blob blob;
    blob.AddComponent(MakeSphere(Vector(1, 1, 1), 1));
    ASSERT_TRUE(blob.Evaluate(20));
    EXPECT_TRUE(blob.IsEvaluated());
    // The circles of one sphere have 36 vertices, so a larger count shows that the wire now comes
    // from the surface.
    ASSERT_GT(blob.GetVertexCount(), 36);
    ASSERT_GT(blob.GetEdgeCount(), 36);
    EXPECT_TRUE(scenetest::WellFormedWire(blob));
    const double surface = std::sqrt(1 - std::sqrt(0.6));
    for (int32_t i = 0; i < blob.GetVertexCount(); ++i) {
        EXPECT_NEAR((blob.GetVertices()[i] - Vector(1, 1, 1)).Length(), surface, 0.02) << i;
    }
    // Evaluate must leave both globals null, as they point at objects that matter for the duration
    // of the run.
    EXPECT_EQ(SurfaceBlob, nullptr);
    EXPECT_EQ(SurfaceMesh, nullptr);
    EXPECT_EQ(StatusTop(), nullptr);
    // The second call with the same resolution computes no surface. It drops the one shown and
    // brings the circles back.
    ASSERT_TRUE(blob.Evaluate(20));
    EXPECT_FALSE(blob.IsEvaluated());
    EXPECT_EQ(blob.GetVertexCount(), 36);

    // Without components the surface is empty.
    Blob empty;
    // SurfaceLattice refuses a blob without components, yet Evaluate reports success and counts
    // the empty wire as evaluated. The next call toggles back as usual.
    EXPECT_TRUE(empty.Evaluate(20));
    EXPECT_TRUE(empty.IsEvaluated());
    EXPECT_EQ(empty.GetVertexCount(), 0);
    EXPECT_TRUE(empty.Evaluate(20));
    EXPECT_FALSE(empty.IsEvaluated());
}

TEST_F(BlobTest, SurfaceOverTheBudgetIsShownButReportedIncomplete) {
    Blob blob;
    blob.AddComponent(MakeSphere(Vector(0, 0, 0), 10));
    // False here means incomplete, not that nothing happened: the blob is evaluated and shows the
    // part that fitted the budget. A caller must not take the result for the blob's state.
    EXPECT_FALSE(blob.Evaluate(70));
    EXPECT_TRUE(blob.IsEvaluated());
    EXPECT_GT(blob.GetEdgeCount(), 0);
    EXPECT_EQ(SurfaceMesh, nullptr);
}

// Counts the triangles the fan hands to the mesh.
int32_t FannedTriangles = 0;
// A polygon of n corners is fanned into n - 2 triangles, so five corners count as 3. The count is
// taken before the polygon goes on to the mesh, which may refuse some of its triangles.
void CountAndAdd(const SurfacePolygon& p) {
    FannedTriangles += p.count - 2;
    AddSurfacePolygon(p);
}

TEST_F(BlobTest, SphereOfRadiusTenPolygonisesIntoAClosedSurface) {
    for (int32_t resolution : {20, 50}) {
        SCOPED_TRACE(resolution);
        Blob blob;
        blob.AddComponent(MakeSphere(Vector(0, 0, 0), 10));
        LatticeBox box;
        ASSERT_TRUE(blob.SurfaceLattice(resolution, box));
        TriMesh mesh(6);
        // Far more room than the budgets Evaluate works with, so that a full mesh cannot open the
        // surface and spoil the check of its sides.
        ASSERT_TRUE(mesh.Allocate(40000, 20000));
        // Both must be set before the run, since the field function and the sink are plain
        // functions and find their blob and mesh here.
        SurfaceBlob = &blob;
        SurfaceMesh = &mesh;
        FannedTriangles = 0;
        DegenerateTriangles = 0;
        const PolygonSink sink{BeginSurfacePolygons, CountAndAdd, EndSurfacePolygons};
        ASSERT_TRUE(PolygonizeSurface(BlobFieldValue, box, kInterpolateCrossings, sink));
        SurfaceBlob = nullptr;
        SurfaceMesh = nullptr;
        EXPECT_EQ(SurfaceMeshFull, 0);
        const TriangleList& triangles = mesh.GetTriangleList();
        EXPECT_EQ(triangles.GetCount(), FannedTriangles) << "no triangle refused";
        ASSERT_GT(triangles.GetCount(), 100);
        // Each side once in each direction: closed and consistently turned.
        std::map<std::pair<int32_t, int32_t>, int32_t> sides;
        for (int32_t t = 0; t < triangles.GetCount(); ++t) {
            const MeshTriangle& tri = triangles.Get(t);
            // Triangle a, b, c enters the directed sides a-b, b-c and c-a. In a closed, evenly
            // turned surface the neighbour across a-b enters b-a, so a direction used twice means
            // a flipped triangle and a missing reverse means a hole.
            for (int k = 0; k < 3; ++k) ++sides[{tri.v[k], tri.v[(k + 1) % 3]}];
        }
        for (const auto& [side, count] : sides) {
            ASSERT_EQ(count, 1) << side.first << "-" << side.second;
            ASSERT_EQ(sides.count({side.second, side.first}), 1u) << side.first << "-" << side.second << " open";
        }
        // Outward: the first triangle faces away from the centre.
        const MeshTriangle& first = triangles.Get(0);
        Vector p[3];
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = mesh.GetVertexList().Get(first.v[k]);
            p[k].Set(v.x, v.y, v.z);
        }
        // The sphere is centred on the origin, so the corner p[0] is itself an outward direction.
        // A positive product means the normal points the same way. One triangle is enough, because
        // the sides have shown that the turning is consistent.
        EXPECT_GT(Dot(Cross(p[1] - p[0], p[2] - p[0]), p[0]), 0);
    }
    // The lone unit sphere's surface is small enough for some triangles to
    // fall below the mesh's degeneracy limit.
    Blob unit;
    unit.AddComponent(MakeSphere(Vector(0, 0, 0), 1));
    LatticeBox box;
    ASSERT_TRUE(unit.SurfaceLattice(50, box));
    TriMesh mesh(6);
    ASSERT_TRUE(mesh.Allocate(40000, 20000));
    // These two stay set to the end of the test, and TearDown clears them.
    SurfaceBlob = &unit;
    SurfaceMesh = &mesh;
    DegenerateTriangles = 0;
    // The number of cells is the same as for radius 10 at this resolution, but their sides are a
    // tenth as long, so triangle areas shrink to about a hundredth.
    ASSERT_TRUE(PolygonizeSurface(BlobFieldValue, box, kInterpolateCrossings));
    EXPECT_GT(DegenerateTriangles, 0);
}

}  // namespace
