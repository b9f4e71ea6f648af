// Cube, plane and bounding box: their shared wires, the bound's drawing,
// their records, and the cube's and plane's exact tests.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "scene/objects/Cube.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using scenetest::Hits;
using scenetest::PrimitiveTest;

// The fixture adds nothing of its own. Cubes, planes and bounds each keep one wire per class,
// counted by live instances, so a test that left an instance behind would upset the later checks
// on counts and on whether a wire is built. Drawing goes through AddWire into the global COORDS,
// Edges and EdgeObj arrays, while the segment tests call the shapes directly and check the hits
// through one shared helper.
class CubePlaneBoundTest : public PrimitiveTest {};

// One row per class with a shared wire. The static functions are held as callables so that the
// same steps can run for all three classes.
struct SharedClass {
    const char* name;
    std::function<Obj*()> make;
    std::function<int32_t()> count;
    std::function<bool()> built;
    int32_t vertices;
    int32_t edges;
};

TEST_F(CubePlaneBoundTest, SharedWiresLiveFromTheFirstInstanceToTheLast) {
    const SharedClass classes[] = {
        {"cube", [] { return new Cube(1); }, Cube::InstanceCount, Cube::WireBuilt, 8, 12},
        {"plane", [] { return new Plane(1); }, Plane::InstanceCount, Plane::WireBuilt, 6, 5},
        {"bound", [] { return new BoundingBox(1); }, BoundingBox::InstanceCount, BoundingBox::WireBuilt, 8, 12},
    };
    for (const SharedClass& c : classes) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.built());
        std::unique_ptr<Obj> first(c.make());
        std::unique_ptr<Obj> second(c.make());
        EXPECT_EQ(c.count(), 2);
        EXPECT_EQ(first->GetVertexCount(), c.vertices);
        EXPECT_EQ(first->GetEdgeCount(), c.edges);
        EXPECT_EQ(first->GetVertices(), second->GetVertices());
        EXPECT_TRUE(scenetest::WellFormedWire(*first));

        // The first instance built the wire, yet its end must not free it while the second one
        // still points to the same vertices.
        first.reset();
        ASSERT_TRUE(c.built());
        EXPECT_EQ(second->GetVertexCount(), c.vertices);
        // Reads the last vertex, so that a wire freed too early can show up in a run with memory
        // checks. The comparison with itself only uses the value.
        Vector corner = second->GetVertices()[c.vertices - 1];
        EXPECT_TRUE(corner == corner);  // still readable memory
        second.reset();
        EXPECT_FALSE(c.built());
        EXPECT_EQ(c.count(), 0);

        // A wire must be built afresh after it was freed, not only once per run.
        std::unique_ptr<Obj> third(c.make());
        EXPECT_TRUE(c.built());
        EXPECT_EQ(third->GetEdgeCount(), c.edges);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(CubePlaneBoundTest, CubeAndBoundKeepWiresOfTheirOwn) {
    Cube cube(1);
    BoundingBox bound(2);
    EXPECT_NE(cube.GetVertices(), bound.GetVertices());
    EXPECT_EQ(cube.GetKind(), kCube);
    EXPECT_EQ(bound.GetKind(), kBoundingBox);
}

// If each InitWire call counted, one bound would end at 3 and its destructor would leave 2, so the
// shared wire would never be freed.
TEST_F(CubePlaneBoundTest, ABoundCountsOnceHoweverOftenItsWireIsBuilt) {
    {
        BoundingBox bound(1);
        bound.InitWire();
        bound.InitWire();
        EXPECT_EQ(BoundingBox::InstanceCount(), 1);
    }
    EXPECT_FALSE(BoundingBox::WireBuilt());
    EXPECT_EQ(Log(), "");
}

TEST_F(CubePlaneBoundTest, BoundIsDrawnInItsOwnColoursRelativeToItsOwner) {
    Cube owner(1);
    owner.SetTranslate(Vector(10, 0, 0));
    auto* bound = new BoundingBox(2);
    bound->SetScale(Vector(2, 2, 2));
    bound->SetParent(&owner);
    owner.SetBound(bound);
    PlaceAtTop(owner);
    // A copy of the owner's matrix, compared byte by byte after drawing: placing the bound
    // relative to the owner must not change the owner itself.
    Matrix before = *owner.GetMatrix();

    struct Case {
        BaseObj* selected;
        int32_t boundColor;
        int32_t cubeColor;
    };
    // Selection applies to one of the two at a time. Selecting the owner does not light up its
    // bound, nor the other way round.
    const Case cases[] = {
        {nullptr, BoundColor, ObjectColor},
        {&owner, BoundColor, SelectedColor},
        {bound, SelectedBoundColor, ObjectColor},
    };
    for (const Case& c : cases) {
        int32_t v = 0, e = 0;
        owner.AddWire(v, e, c.selected, true);
        EXPECT_EQ(v, 16);
        EXPECT_EQ(e, 24);
        // The bound is drawn before its owner, so it has edges 0 to 11 and the cube has 12 to 23.
        EXPECT_EQ(Edges[0].color, c.boundColor);
        EXPECT_EQ(EdgeObj[0], bound);
        EXPECT_EQ(Edges[12].color, c.cubeColor);
        EXPECT_EQ(EdgeObj[12], &owner);
    }
    // The bound's corner (1, 1, 1) scaled by 2 inside the owner's place.
    EXPECT_TRUE(COORDS[6] == Vector(12, 2, 2));
    EXPECT_EQ(bound->GetFirstEdge(), 0);
    EXPECT_EQ(bound->GetEdgeEnd(), 12);
    EXPECT_EQ(std::memcmp(&before, owner.GetMatrix(), sizeof before), 0);

    // With this level, not relative, the bound adds nothing. Its edge range must shrink from 12
    // back to 0, or it would still claim edges that now belong to something else.
    bound->SetLevel(11);
    bound->SetLevelRelative(false);
    int32_t v = 0, e = 0;
    bound->AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(bound->GetEdgeEnd(), 0);
    EXPECT_EQ(bound->FindUntextured(), nullptr);
}

TEST_F(CubePlaneBoundTest, RecordsAreTheKindByteAndTheCommonRecord) {
    Cube cube(1);
    cube.SetName("Box");
    Plane plane(2);
    plane.SetName("Floor");
    Obj common(1);
    common.SetName("Box");
    // The cube adds no fields: after the kind byte its record equals that of a plain Obj with the
    // same name and id. The plain object is then given the plane's name and id for the second
    // comparison.
    EXPECT_EQ(Saved(cube), std::string(1, '\x02') + Saved(common));
    common.SetName("Floor");
    common.SetId(2);
    EXPECT_EQ(Saved(plane), std::string(1, '\x15') + Saved(common));
}

TEST_F(CubePlaneBoundTest, ABoundRecordLoadsAsABoundingBox) {
    Cube cube(1);
    cube.SetName("Box");
    auto* bound = new BoundingBox(2);
    bound->SetName("Hull");
    bound->SetParent(&cube);
    cube.SetBound(bound);
    std::string bytes = Saved(cube);

    // Load starts behind the kind byte, so that byte is cut off first. Saving writes it again,
    // which is why the last check compares with the full bytes.
    auto back = Load<Cube>(bytes.substr(1), 36);
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(AtEnd(*file));
    ASSERT_NE(back->GetBound(), nullptr);
    EXPECT_EQ(back->GetBound()->GetKind(), kBoundingBox);
    EXPECT_STREQ(back->GetBound()->GetName(), "Hull");
    EXPECT_EQ(back->GetBound()->GetEdgeCount(), 12);
    EXPECT_EQ(Saved(*back), bytes);
}

// Hits are fractions of the way from a to b. From x = -2 to 2 the cube's faces at -1 and 1 lie at
// 0.25 and 0.75.
struct SegmentCase {
    const char* what;
    Vector a, b;
    std::vector<double> hits;
    bool startOutside;
};

void CheckSegments(Obj& o, const std::vector<SegmentCase>& cases) {
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        IntersectionList hits;
        hits.Insert(0.5);  // emptied first
        // Starts at the opposite of the expected answer, so a call that leaves the flag unset
        // fails the check.
        bool outside = !c.startOutside;
        bool any = o.IntersectSegment(c.a, c.b, hits, outside);
        std::vector<double> got = Hits(hits);
        // A wrong number of hits ends the helper here, because the loop below indexes both lists
        // by the same position.
        ASSERT_EQ(got.size(), c.hits.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.hits[i], 1e-9);
        EXPECT_EQ(any, !c.hits.empty());
        EXPECT_EQ(outside, c.startOutside);
    }
}

TEST_F(CubePlaneBoundTest, CubeSegments) {
    Cube cube(1);
    PlaceAtTop(cube);
    // A start on the face counts as inside for a segment, while GetInside below calls the same
    // point outside. A line through an edge meets two faces at once but must give one hit there,
    // and a segment of no length gives no hits and only tells the side.
    CheckSegments(cube, {
                            {"through", {-2, 0, 0}, {2, 0, 0}, {0.25, 0.75}, true},
                            {"from inside", {0, 0, 0}, {2, 0, 0}, {0.5}, false},
                            {"in the face plane", {1, 0, 0}, {1, 0, 2}, {0.5}, false},
                            {"beside, parallel", {-2, 3, 0}, {2, 3, 0}, {}, true},
                            {"through an edge", {-2, -2, 0}, {2, 2, 0}, {0.25, 0.75}, true},
                            {"no length inside", {0, 0, 0}, {0, 0, 0}, {}, false},
                            {"no length outside", {5, 0, 0}, {5, 0, 0}, {}, true},
                        });
    int side = 0;
    double value = 0;
    cube.GetInside(Vector(1, 0, 0), side, value);
    EXPECT_EQ(side, 1);  // the face is outside here
    cube.GetInside(Vector(0.99, 0, 0), side, value);
    EXPECT_EQ(side, -1);
}

TEST_F(CubePlaneBoundTest, PlaneSegmentsAndInside) {
    Plane plane(1);
    plane.SetTranslate(Vector(0, 0, 1));
    PlaceAtTop(plane);
    // The plane lies at z = 1 and everything below it is inside, so the upward segment starts
    // inside. The short one stops at z = 2, before it reaches the plane.
    CheckSegments(plane, {
                             {"down", {0, 0, 2}, {0, 0, 0}, {0.5}, true},
                             {"up", {0, 0, 0}, {0, 0, 2}, {0.5}, false},
                             {"level", {0, 0, 2}, {5, 0, 2}, {}, true},
                             {"short", {0, 0, 3}, {0, 0, 2}, {}, true},
                         });
    struct Case {
        Vector p;
        int side;
    };
    // Points on the plane count as inside, unlike points on a cube's face, and x and y play no
    // part. The value starts at 7 to show that the call sets it to 0.
    for (const Case& c : {Case{{50, 50, 1}, -1}, Case{{0, 0, 0.5}, -1}, Case{{0, 0, 1.01}, 1}}) {
        int side = 0;
        double value = 7;
        plane.GetInside(c.p, side, value);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(value, 0);
    }
}

}  // namespace

namespace {

// Drawing as a box replaces the edges only in the drawn output. The cube's own list still runs
// from 0 to 4 at edge 8, where the box runs from 4 to 0.
TEST_F(CubePlaneBoundTest, DrawnAsABoxAnObjectJoinsItsCornersInTheBoxOrder) {
    Cube cube(1);
    cube.SetScale(Vector(2, 1, 1));
    cube.SetDrawAsBox(true);
    PlaceAtTop(cube);
    int32_t v = 0, e = 0;
    cube.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(e, 12);
    EXPECT_TRUE(COORDS[6] == Vector(2, 1, 1));
    // The uprights run from the top corners down, unlike the cube's own.
    EXPECT_EQ(Edges[8].first, 4);
    EXPECT_EQ(Edges[8].second, 0);
    EXPECT_EQ(cube.GetEdges()[8].first, 0);
    EXPECT_EQ(cube.GetEdges()[8].second, 4);
}

}  // namespace
