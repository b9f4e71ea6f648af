// Sphere, cylinder, cone, torus and disc: their wires by the division
// counts, the shared wires, the records by version, and the exact tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "scene/objects/Cone.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "tests/scene/PrimitiveTestSupport.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::Hits;
using scenetest::ObjFields;
using scenetest::ObjRecord;
using scenetest::PrimitiveTest;

// Checks the round primitives from four sides: the size and position of their wires, the lifetime
// of the wires that instances share, loading and saving by record version, and the inside and
// segment tests. Most tests are tables of cases run through one loop, with SCOPED_TRACE naming the
// failing row. Wires depend on the global WireDivisions and, for the shared ones, on which
// instances are alive, so objects are released and counts restored within a test. PlaceAtTop comes
// before the geometric queries and has to be repeated after a transform changes.
class RoundPrimitivesTest : public PrimitiveTest {};

// InitWire comes after the setters so that the wire matches the new radii. The caller owns the
// cone.
Cone* MakeCone(float base, float top) {
    auto* cone = new Cone(1);
    cone->SetBaseRadius(base);
    cone->SetTopRadius(top);
    cone->InitWire();
    return cone;
}

// As with MakeCone, the wire is built once the radius is set, and the caller owns the result.
Disc* MakeDisc(double hole) {
    auto* disc = new Disc(1);
    disc->SetHoleRadius(hole);
    disc->InitWire();
    return disc;
}

TEST_F(RoundPrimitivesTest, WireCountsFollowTheDivisionCounts) {
    struct Case {
        const char* what;
        WireDivision divs;
        int32_t n;
        // A factory and not an object, because the division count must be in place before the wire
        // is built.
        std::function<Obj*()> make;
        int32_t vertices;
        int32_t edges;
    };
    // With n divisions a sphere has n/2 - 1 rings and two poles: n = 10 gives 4 * 10 + 2 = 42
    // vertices, and 40 ring edges plus 50 between rings and poles make 90. A cylinder or frustum
    // has 2n vertices and 3n edges, a cone with one tip n + 1 and 2n, and without radii only the
    // axis is left. A torus has n * n vertices and twice as many edges, and a hole doubles a disc.
    // A torus count of 3 gives the same wire as 8.
    const Case cases[] = {
        {"sphere", kSphereDivs, 10, [] { return new Sphere(1); }, 42, 90},
        {"sphere 16", kSphereDivs, 16, [] { return new Sphere(1); }, 7 * 16 + 2, 16 * 15},
        {"cylinder", kCylinderDivs, 12, [] { return new Cylinder(1); }, 24, 36},
        {"cylinder 8", kCylinderDivs, 8, [] { return new Cylinder(1); }, 16, 24},
        {"new cone", kConeDivs, 12, [] { return new Cone(1); }, 13, 24},
        {"frustum", kConeDivs, 12, [] { return MakeCone(0.5f, 0.5f); }, 24, 36},
        {"cone on its tip", kConeDivs, 12, [] { return MakeCone(0.5f, 0); }, 13, 24},
        {"cone without radii", kConeDivs, 12, [] { return MakeCone(0, 0); }, 2, 1},
        {"frustum 20", kConeDivs, 20, [] { return MakeCone(2, 1); }, 40, 60},
        {"torus", kTorusDivs, 12, [] { return new Torus(1); }, 144, 288},
        {"torus 8", kTorusDivs, 8, [] { return new Torus(1); }, 64, 128},
        {"disc", kDiscDivs, 12, [] { return new Disc(1); }, 12, 12},
        {"disc with hole", kDiscDivs, 12, [] { return MakeDisc(0.5); }, 24, 24},
        {"disc 14 with hole", kDiscDivs, 14, [] { return MakeDisc(0.5); }, 28, 28},
        {"unchecked count", kTorusDivs, 3, [] { return new Torus(1); }, 64, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WireDivisions[c.divs] = c.n;
        // The object dies at the end of each round. For spheres and cylinders that frees the
        // shared wire, so the next row with another count gets a new one.
        std::unique_ptr<Obj> o(c.make());
        EXPECT_EQ(o->GetVertexCount(), c.vertices);
        EXPECT_EQ(o->GetEdgeCount(), c.edges);
        EXPECT_TRUE(scenetest::WellFormedWire(*o));
        // Puts the global back for later rows and tests. The checks above are EXPECT and not
        // ASSERT, so a failure does not skip this line.
        WireDivisions[c.divs] = kDefaultDivisions[c.divs];
    }
}

TEST_F(RoundPrimitivesTest, WiresLieOnTheirShapes) {
    Sphere sphere(1);
    for (int32_t i = 0; i < sphere.GetVertexCount(); ++i) EXPECT_NEAR(sphere.GetVertices()[i].Length(), 1, 1e-9);
    // The first ring at 36 degrees from the pole, its first point on +X.
    Vector first = sphere.GetVertices()[1];
    EXPECT_NEAR(first.x, std::sin(36 * DEG2RAD), 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    // The second point turns towards -Y.
    EXPECT_LT(sphere.GetVertices()[2].y, 0);

    Cylinder cylinder(1);
    // The first two vertices are the top and base points at one angle, on +Y; the third has moved
    // on towards +X.
    EXPECT_TRUE(cylinder.GetVertices()[0] == Vector(0, 1, 1));
    EXPECT_TRUE(cylinder.GetVertices()[1] == Vector(0, 1, 0));
    EXPECT_GT(cylinder.GetVertices()[2].x, 0);

    Torus torus(1);
    torus.SetOuterRadius(3);
    torus.SetInnerRadius(1);
    torus.InitWire();
    for (int32_t i = 0; i < torus.GetVertexCount(); ++i) {
        Vector p = torus.GetVertices()[i];
        double ring = std::sqrt(p.x * p.x + p.y * p.y);
        // Outer radius 3 and inner radius 1 put the middle of the tube at (3 + 1) / 2 = 2 with a
        // tube radius of (3 - 1) / 2 = 1, so every vertex has to satisfy this circle equation.
        EXPECT_NEAR(Sqr(ring - 2) + Sqr(p.z), 1, 1e-9);
    }
    std::unique_ptr<Cone> cone(MakeCone(2, 0.5f));
    EXPECT_NEAR(cone->GetVertices()[0].y, 0.5, 1e-6);  // top circle first
    // With 12 divisions the top circle takes indices 0 to 11, so 12 is the first point of the base
    // circle, at z = 0.
    EXPECT_NEAR(cone->GetVertices()[12].y, 2, 1e-6);
    EXPECT_EQ(cone->GetVertices()[12].z, 0);
}

TEST_F(RoundPrimitivesTest, SphereAndCylinderShareOneWire) {
    struct Case {
        const char* what;
        std::function<Obj*()> make;
        std::function<int32_t()> count;
        std::function<bool()> built;
    };
    const Case cases[] = {
        {"sphere", [] { return new Sphere(1); }, Sphere::InstanceCount, Sphere::WireBuilt},
        {"cylinder", [] { return new Cylinder(1); }, Cylinder::InstanceCount, Cylinder::WireBuilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Obj> a(c.make()), b(c.make());
        // A copy counts as an instance of its own, which makes three, and it points at the same
        // vertex array.
        std::unique_ptr<BaseObj> copy(a->Copy());
        EXPECT_EQ(c.count(), 3);
        EXPECT_EQ(a->GetVertices(), copy->GetVertices());
        // The wire belongs to no single instance: it outlives the two that came first and goes
        // only with the last one, the copy.
        a.reset();
        b.reset();
        EXPECT_TRUE(c.built());
        EXPECT_GT(copy->GetEdgeCount(), 0);
        copy.reset();
        EXPECT_FALSE(c.built());
        // After the wire has been freed, the next instance has to build it again.
        std::unique_ptr<Obj> again(c.make());
        EXPECT_TRUE(c.built());
    }
    EXPECT_EQ(Log(), "");
}

// Writes a cone record as version v had it: the radii, base first, only from 30 and the open byte
// only from 33. Arguments for fields the version lacks are ignored.
Bytes ConeRecord(uint8_t v, float base, float top, uint8_t open) {
    Bytes b = BaseRecord(v, "Cone");
    b.Text(ObjRecord(v, ObjFields{}).Get());
    if (v >= 30) b.F32(base).F32(top);
    if (v >= 33) b.U8(open);
    return b;
}

TEST_F(RoundPrimitivesTest, AnOldConeSharesTheClassWireUntilItsRadiusChanges) {
    // Version 29 stores no radii, so the cone keeps base 0 and top 1 and uses the class wire, a
    // circle of 12 and a tip.
    auto old = Load<Cone>(ConeRecord(29, 0, 0, 0).Get(), 29);
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_TRUE(old->UsesSharedWire());
    EXPECT_EQ(old->GetBaseRadius(), 0);
    EXPECT_EQ(old->GetTopRadius(), 1);
    EXPECT_EQ(Cone::ShareCount(), 1);
    EXPECT_EQ(old->GetVertexCount(), 13);
    // Building again while already sharing must not take a second share, or the count would never
    // get back to zero.
    old->InitWire();
    EXPECT_EQ(Cone::ShareCount(), 1);

    std::unique_ptr<BaseObj> copy(old->Copy());
    EXPECT_EQ(Cone::ShareCount(), 2);
    EXPECT_EQ(copy->GetVertices(), old->GetVertices());
    copy.reset();

    // The setter gives up the share at once, before any InitWire. The copy is already gone, so
    // this was the last share and the class wire is freed with it.
    old->SetBaseRadius(0.5f);
    EXPECT_FALSE(old->UsesSharedWire());
    EXPECT_EQ(Cone::ShareCount(), 0);
    EXPECT_FALSE(Cone::WireBuilt());
    old->InitWire();
    EXPECT_EQ(old->GetVertexCount(), 24);
    EXPECT_EQ(old->GetEdgeCount(), 36);
    // The shape is again that of the class wire, yet the cone stays on a wire of its own: once
    // given up, sharing does not come back.
    old->SetBaseRadius(0);
    old->InitWire();
    EXPECT_FALSE(old->UsesSharedWire());
    EXPECT_EQ(Cone::ShareCount(), 0);
    EXPECT_EQ(old->GetVertexCount(), 13);

    // A second sharing cone freed after two wire builds gives back one share.
    auto other = Load<Cone>(ConeRecord(29, 0, 0, 0).Get(), 29);
    other->InitWire();
    other.reset();
    EXPECT_EQ(Cone::ShareCount(), 0);
    EXPECT_FALSE(Cone::WireBuilt());

    // A cone made with new starts with its own wire, although the wire has the same 13 vertices;
    // sharing comes from loading an old record or copying such a cone.
    std::unique_ptr<Cone> fresh(new Cone(2));
    EXPECT_FALSE(fresh->UsesSharedWire());
    EXPECT_EQ(Cone::ShareCount(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(RoundPrimitivesTest, RecordsFollowTheirVersionGates) {
    // Cylinder: the open byte from version 33.
    for (uint8_t v : {32, 33, 36}) {
        SCOPED_TRACE(static_cast<int>(v));
        Bytes b = BaseRecord(v, "Tube");
        b.Text(ObjRecord(v, ObjFields{}).Get());
        if (v >= 33) b.U8(1);
        auto cylinder = Load<Cylinder>(b.Get(), v);
        EXPECT_FALSE(file->HasError());
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(cylinder->IsOpen(), v >= 33);
    }
    // Cone: the radii from 30, the open byte from 33.
    struct ConeCase {
        uint8_t v;
        float base, top;
        bool open, shared;
    };
    // The record for 29 leaves the values out, so that row lists the defaults. In the row for 30
    // the open byte is passed as 1 but not written, and the cone stays closed. Once radii are read
    // the wire is no longer shared.
    for (const ConeCase& c : {ConeCase{29, 0, 1, false, true}, ConeCase{30, 0.25f, 2, false, false},
                              ConeCase{33, 0.25f, 2, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.v));
        auto cone = Load<Cone>(ConeRecord(c.v, c.base, c.top, 1).Get(), c.v);
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(cone->GetBaseRadius(), c.base);
        EXPECT_EQ(cone->GetTopRadius(), c.top);
        EXPECT_EQ(cone->IsOpen(), c.open);
        EXPECT_EQ(cone->UsesSharedWire(), c.shared);
    }
    // Torus: the inner radius first.
    Bytes t = BaseRecord(36, "Ring");
    t.Text(ObjRecord(36, ObjFields{}).Get()).F64(1.0).F64(3.0);
    auto torus = Load<Torus>(t.Get(), 36);
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_EQ(torus->GetOuterRadius(), 3.0);
    EXPECT_EQ(torus->GetInnerRadius(), 1.0);
    std::string saved = Saved(*torus);
    // The two radii are 8-byte doubles at the end of the record, so equal last 16 bytes mean that
    // saving keeps their order, inner before outer.
    EXPECT_EQ(saved.substr(saved.size() - 16), t.Get().substr(t.Get().size() - 16));
    EXPECT_EQ(saved[0], kTorus);
}

TEST_F(RoundPrimitivesTest, RoundTripsKeepEveryField) {
    Sphere sphere(1);
    sphere.SetName("Ball");
    auto ball = RoundTrip<Sphere>(sphere);
    EXPECT_STREQ(ball->GetName(), "Ball");
    EXPECT_EQ(Saved(sphere)[0], kSphere);

    Cylinder cylinder(1);
    cylinder.SetOpen(true);
    EXPECT_TRUE(RoundTrip<Cylinder>(cylinder)->IsOpen());

    std::unique_ptr<Cone> cone(MakeCone(0.75f, 0.25f));
    cone->SetOpen(true);
    auto cone2 = RoundTrip<Cone>(*cone);
    EXPECT_EQ(cone2->GetBaseRadius(), 0.75f);
    EXPECT_EQ(cone2->GetTopRadius(), 0.25f);
    EXPECT_TRUE(cone2->IsOpen());
    // InitWire is not called here, so the count shows that loading builds the wire from the stored
    // radii: two circles of 12.
    EXPECT_EQ(cone2->GetVertexCount(), 24);

    Torus torus(1);
    torus.SetOuterRadius(5);
    torus.SetInnerRadius(4);
    auto torus2 = RoundTrip<Torus>(torus);
    EXPECT_EQ(torus2->GetOuterRadius(), 5);
    EXPECT_EQ(torus2->GetInnerRadius(), 4);

    std::unique_ptr<Disc> disc(MakeDisc(0.3));
    auto disc2 = RoundTrip<Disc>(*disc);
    // 0.3 has no exact binary form, so plain equality holds only if the hole radius is stored as a
    // full double.
    EXPECT_EQ(disc2->GetHoleRadius(), 0.3);
    EXPECT_EQ(disc2->GetVertexCount(), 24);
}

TEST_F(RoundPrimitivesTest, ARecordCutShortAfterTheCommonPartBuildsNoWire) {
    Bytes b = BaseRecord(36, "Cut");
    std::string common = b.Get() + ObjRecord(36, ObjFields{}).Get();
    // Dropping three bytes makes the data run out before the fields of the shape itself. The
    // object is still returned, but without vertices.
    std::string cut = common.substr(0, common.size() - 3);
    EXPECT_EQ(Load<Cone>(cut, 36)->GetVertexCount(), 0);
    EXPECT_TRUE(file->HasError());
    EXPECT_EQ(Load<Torus>(cut, 36)->GetVertexCount(), 0);
    EXPECT_EQ(Load<Disc>(cut, 36)->GetVertexCount(), 0);
    // A torus whose radii are missing keeps its defaults.
    auto torus = Load<Torus>(common, 36);
    EXPECT_EQ(torus->GetOuterRadius(), 2.0);
}

TEST_F(RoundPrimitivesTest, InsideTests) {
    Sphere sphere(1);
    Cylinder cylinder(1);
    std::unique_ptr<Cone> cone(MakeCone(1, 0.5f));
    Torus torus(1);
    Disc disc(1);
    struct Case {
        const char* what;
        Obj* o;
        Vector p;
        int side;
    };
    // Side is -1 inside and 1 outside, and points on the surface count as inside. The cone narrows
    // from radius 1 to 0.5, so x = 0.9 is inside at z = 0.05, where the radius is 0.975, and
    // outside at z = 0.95, where it is 0.525. The disc tests only its plane: everything below
    // counts as inside, however far from the centre.
    const Case cases[] = {
        {"sphere surface", &sphere, {0, 0, 1}, -1},
        {"sphere outside", &sphere, {0.8, 0.8, 0}, 1},
        {"cylinder inside", &cylinder, {0.5, 0.5, 0.5}, -1},
        {"cylinder cap", &cylinder, {0, 0, 1}, -1},
        {"cylinder below", &cylinder, {0, 0, -0.01}, 1},
        {"cylinder beside", &cylinder, {0.8, 0.8, 0.5}, 1},
        {"cone near base", cone.get(), {0.9, 0, 0.05}, -1},
        {"cone near top", cone.get(), {0.9, 0, 0.95}, 1},
        {"cone above", cone.get(), {0, 0, 1.5}, 1},
        {"torus tube", &torus, {1.5, 0, 0}, -1},
        {"torus hole", &torus, {0, 0, 0}, 1},
        {"torus above tube", &torus, {1.5, 0, 0.6}, 1},
        {"disc far away below", &disc, {5, 5, -0.1}, -1},
        {"disc on its plane", &disc, {0, 0, 0}, -1},
        {"disc above", &disc, {0, 0, 0.1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceAtTop(*c.o);
        // Neither expected side is 0, so a call that left side untouched would fail.
        int side = 0;
        double value = 99;
        c.o->GetInside(c.p, side, value);
        EXPECT_EQ(side, c.side);
    }
    int side = 0;
    double value = 99;
    sphere.GetInside(Vector(0, 1, 0), side, value);
    EXPECT_EQ(value, 0);
    // The sphere's value is the squared distance less 1: 2 * 2 - 1 = 3 here, and 0 on the surface.
    sphere.GetInside(Vector(0, 0, 2), side, value);
    EXPECT_EQ(value, 3);
    cone->GetInside(Vector(0, 0, 0.5), side, value);
    EXPECT_EQ(value, 0);

    // Tests run in object space: a sphere of radius 2 at (10, 0, 0).
    sphere.SetScale(Vector(2, 2, 2));
    sphere.SetTranslate(Vector(10, 0, 0));
    PlaceAtTop(sphere);
    // In object space this point is (11.9 - 10) / 2 = 0.95 from the centre, just inside; the world
    // origin becomes -5 and is outside.
    sphere.GetInside(Vector(11.9, 0, 0), side, value);
    EXPECT_EQ(side, -1);
    sphere.GetInside(Vector(0, 0, 0), side, value);
    EXPECT_EQ(side, 1);
}

// The hits are fractions of the way from a to b, in ascending order, and startOutside is the state
// at a.
struct SegmentCase {
    const char* what;
    Obj* o;
    Vector a, b;
    std::vector<double> hits;
    bool startOutside;
};

TEST_F(RoundPrimitivesTest, SegmentIntersections) {
    Sphere sphere(1);
    Cylinder cylinder(1);
    Disc disc(1);
    // The first segment runs from x = -2 to 2 and meets the sphere at -1 and 1, which are 1/4 and
    // 3/4 of the way. A start on the surface gives a hit at 0 and counts as outside, unlike in the
    // inside test. The slanted segment reaches the side and the cap together at 0.25 and yields
    // one hit. A tangent gives none, and a segment without length gives none but still reports its
    // side.
    const SegmentCase cases[] = {
        {"sphere through", &sphere, {-2, 0, 0}, {2, 0, 0}, {0.25, 0.75}, true},
        {"sphere from its surface", &sphere, {1, 0, 0}, {3, 0, 0}, {0}, true},
        {"sphere from inside", &sphere, {0, 0, 0}, {2, 0, 0}, {0.5}, false},
        {"sphere missed", &sphere, {-2, 2, 0}, {2, 2, 0}, {}, true},
        {"sphere no length", &sphere, {0.5, 0, 0}, {0.5, 0, 0}, {}, false},
        {"cylinder along the axis", &cylinder, {0, 0, -1}, {0, 0, 2}, {1.0 / 3, 2.0 / 3}, true},
        {"cylinder across", &cylinder, {2, 0, 0.5}, {-2, 0, 0.5}, {0.25, 0.75}, true},
        {"cylinder tangent", &cylinder, {1, -2, 0.5}, {1, 2, 0.5}, {}, true},
        {"cylinder slanted through a cap", &cylinder, {0, 0, 0.5}, {0, 4, 2.5}, {0.25}, false},
        {"cylinder both ends above", &cylinder, {0, 0, 2}, {1, 0, 3}, {}, true},
        {"cylinder parallel outside", &cylinder, {2, 0, -1}, {2, 0, 2}, {}, true},
        {"cylinder no length", &cylinder, {0, 0, 0.5}, {0, 0, 0.5}, {}, false},
        {"disc down", &disc, {3, 3, 1}, {3, 3, -1}, {0.5}, true},
        {"disc level", &disc, {0, 0, 1}, {1, 0, 1}, {}, true},
        {"disc no length", &disc, {0, 0, -1}, {0, 0, -1}, {}, false},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceAtTop(*c.o);
        IntersectionList hits;
        // The stale entry shows that IntersectSegment empties the list first, and the wrong
        // starting value of outside shows that it is written even when nothing is hit.
        hits.Insert(0.5);
        bool outside = !c.startOutside;
        bool any = c.o->IntersectSegment(c.a, c.b, hits, outside);
        std::vector<double> got = Hits(hits);
        // Has to be ASSERT, because the loop below indexes c.hits by the size of got.
        ASSERT_EQ(got.size(), c.hits.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.hits[i], 1e-9);
        EXPECT_EQ(any, !c.hits.empty());
        EXPECT_EQ(outside, c.startOutside);
    }
}

TEST_F(RoundPrimitivesTest, ConeAndTorusFindCrossingsBySampling) {
    Torus torus(1);
    PlaceAtTop(torus);
    IntersectionList hits;
    bool outside = false;
    EXPECT_TRUE(torus.IntersectSegment(Vector(-4, 0, 0), Vector(4, 0, 0), hits, outside));
    std::vector<double> got = Hits(hits);
    ASSERT_EQ(got.size(), 4u);
    const double expected[4] = {0.25, 0.375, 0.625, 0.75};
    // The default torus is crossed at x = -2, -1, 1 and 2 on a segment 8 long from -4, hence 2/8,
    // 3/8, 5/8 and 6/8. The crossings are approximate, so the tolerance is far wider than the 1e-9
    // used for the exact shapes.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1.0 / 512);
    EXPECT_TRUE(outside);
}

}  // namespace
