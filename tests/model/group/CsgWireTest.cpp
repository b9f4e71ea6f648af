// The clipping passes and the evaluated wire of CSG objects, edge by edge
// against segments worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "model/group/Csg.h"
#include "model/group/CsgSegment.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "tests/model/group/GroupTestSupport.h"

namespace {

using grouptest::ExpectSegments;
using grouptest::Segment;
using grouptest::WireOf;

// Two points joined by any number of edges.
class ManyEdges : public Obj {
public:
    ManyEdges(int32_t id, int32_t count) : Obj(id) {
        vertices = new Vector[2]{{-5, 0.5, 0.5}, {5, 0.5, 0.5}};
        edges = new WireEdge[count];
        for (int32_t i = 0; i < count; ++i) edges[i].SetVertices(0, 1);
        vertexCount = 2;
        edgeCount = count;
    }
};

class CsgWireTest : public grouptest::GroupTest {
protected:
    // A CSG of a cube at the origin and one moved by (1, 1, 1).
    void TwoCubes(Csg& csg, int32_t operation) {
        Cube* a = Named<Cube>("CubeA");
        Cube* b = Named<Cube>("CubeB");
        b->SetTranslate(Vector(1, 1, 1));
        csg.AddChild(a);
        csg.AddChild(b);
        ASSERT_TRUE(csg.SetOperation(operation));
        PlaceAtTop(csg);
    }

    static std::vector<Segment> Listed(const CsgSegmentList& list) {
        std::vector<Segment> segments;
        for (CsgSegment* s = list.First(); s; s = list.Next(s)) segments.push_back({s->start, s->end});
        return segments;
    }
};

// The unit cube's edges as the evaluation collects them: each edge is put
// at the head of the list, so the last edge comes first.
const std::vector<Segment> kCubeAWhole = {
    {{1, -1, -1}, {1, -1, 1}},  {{1, 1, -1}, {1, 1, 1}},    {{-1, 1, -1}, {-1, 1, 1}}, {{-1, -1, -1}, {-1, -1, 1}},
    {{1, -1, 1}, {-1, -1, 1}},  {{1, 1, 1}, {1, -1, 1}},    {{-1, 1, 1}, {1, 1, 1}},   {{-1, -1, 1}, {-1, 1, 1}},
    {{1, -1, -1}, {-1, -1, -1}}, {{1, 1, -1}, {1, -1, -1}}, {{-1, 1, -1}, {1, 1, -1}}, {{-1, -1, -1}, {-1, 1, -1}}};

// Cube A's edges outside cube B: the three edges through the corner (1, 1, 1)
// are cut where they enter B.
const std::vector<Segment> kCubeAOutsideB = {
    {{1, -1, -1}, {1, -1, 1}},  {{1, 1, -1}, {1, 1, 0}},    {{-1, 1, -1}, {-1, 1, 1}}, {{-1, -1, -1}, {-1, -1, 1}},
    {{1, -1, 1}, {-1, -1, 1}},  {{1, 0, 1}, {1, -1, 1}},    {{-1, 1, 1}, {0, 1, 1}},   {{-1, -1, 1}, {-1, 1, 1}},
    {{1, -1, -1}, {-1, -1, -1}}, {{1, 1, -1}, {1, -1, -1}}, {{-1, 1, -1}, {1, 1, -1}}, {{-1, -1, -1}, {-1, 1, -1}}};

const std::vector<Segment> kCubeAInsideB = {
    {{1, 1, 0}, {1, 1, 1}}, {{1, 1, 1}, {1, 0, 1}}, {{0, 1, 1}, {1, 1, 1}}};

// Cube B's edges inside cube A: the walls of the hole, from its corner (0, 0, 0).
const std::vector<Segment> kCubeBInsideA = {
    {{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}};

const std::vector<Segment> kCubeBOutsideA = {
    {{2, 0, 0}, {2, 0, 2}}, {{2, 2, 0}, {2, 2, 2}}, {{0, 2, 0}, {0, 2, 2}}, {{0, 0, 1}, {0, 0, 2}},
    {{2, 0, 2}, {0, 0, 2}}, {{2, 2, 2}, {2, 0, 2}}, {{0, 2, 2}, {2, 2, 2}}, {{0, 0, 2}, {0, 2, 2}},
    {{2, 0, 0}, {1, 0, 0}}, {{2, 2, 0}, {2, 0, 0}}, {{0, 2, 0}, {2, 2, 0}}, {{0, 1, 0}, {0, 2, 0}}};

std::vector<Segment> Joined(std::vector<Segment> a, const std::vector<Segment>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Segment> Moved(std::vector<Segment> segments, Vector by) {
    for (Segment& s : segments) {
        s.start += by;
        s.end += by;
    }
    return segments;
}

TEST_F(CsgWireTest, ClippingKeepsThePiecesOnTheAskedSideInListOrder) {
    Cube cube(1);
    PlaceAtTop(cube);
    Cube other(2);
    struct Case {
        const char* what;
        Vector start, end;
        Obj* owner;
        std::vector<Segment> outside;
        std::vector<Segment> inside;
    } cases[] = {
        // The later piece goes in before the segment, which keeps the first.
        {"through", {-3, 0, 0}, {3, 0, 0}, &other,
         {{{1, 0, 0}, {3, 0, 0}}, {{-3, 0, 0}, {-1, 0, 0}}}, {{{-1, 0, 0}, {1, 0, 0}}}},
        {"past", {-3, 5, 0}, {3, 5, 0}, &other, {{{-3, 5, 0}, {3, 5, 0}}}, {}},
        {"within", {-0.5, 0, 0}, {0.5, 0, 0}, &other, {}, {{{-0.5, 0, 0}, {0.5, 0, 0}}}},
        // A single hit at the start: the end decides.
        {"from the surface out", {1, 0, 0}, {2, 0, 0}, &other, {{{1, 0, 0}, {2, 0, 0}}}, {}},
        {"from the surface in", {1, 0, 0}, {0, 0, 0}, &other, {}, {{{1, 0, 0}, {0, 0, 0}}}},
        // The clipping object's own edges are not tested.
        {"own", {-3, 0, 0}, {3, 0, 0}, &cube, {{{-3, 0, 0}, {3, 0, 0}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool inside : {false, true}) {
            // Between two neighbours that stay, so that the pieces' place shows.
            CsgSegmentList list;
            ASSERT_TRUE(list.Add(Vector(0, 9, 9), Vector(1, 9, 9), &other));
            ASSERT_TRUE(list.Add(c.start, c.end, c.owner));
            ASSERT_TRUE(list.Add(Vector(0, 7, 7), Vector(1, 7, 7), &other));
            ASSERT_TRUE(inside ? ClipKeepInside(list, &cube) : ClipKeepOutside(list, &cube));
            std::vector<Segment> want = inside ? c.inside : c.outside;
            if (!inside) {
                want.insert(want.begin(), {{0, 7, 7}, {1, 7, 7}});
                want.push_back({{0, 9, 9}, {1, 9, 9}});
            }
            ExpectSegments(Listed(list), want);
            ASSERT_EQ(list.GetCount(), want.size());
            for (CsgSegment* s = list.First(); s; s = list.Next(s)) {
                if (s->start.y < 7) {
                    EXPECT_EQ(s->owner, c.owner);
                }
            }
        }
    }
}

TEST_F(CsgWireTest, TwoCubesEvaluateByTheirOperation) {
    struct Case {
        int32_t operation;
        std::vector<Segment> wire;
    } cases[] = {
        {Csg::kUnion, Joined(kCubeAWhole, Moved(kCubeAWhole, Vector(1, 1, 1)))},
        {Csg::kIntersection, Joined(kCubeAInsideB, kCubeBInsideA)},
        {Csg::kDifference, Joined(kCubeAOutsideB, kCubeBInsideA)},
        {Csg::kMerge, Joined(kCubeAOutsideB, kCubeBOutsideA)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Csg csg(1);
        TwoCubes(csg, c.operation);
        ASSERT_TRUE(csg.EvaluateWire(Csg::kEvaluate));
        ASSERT_TRUE(csg.HasEvaluatedWire());
        EXPECT_EQ(csg.GetVertexCount(), 2 * csg.GetEdgeCount());
        ExpectSegments(WireOf(csg), c.wire);
        EXPECT_EQ(csg.CountEvalSteps(), 0);
    }
}

// The first piece of a segment that leaves or enters the box [lo, hi], by
// slabs: the parameters where it is inside, or false when it misses.
bool InsideSpan(Vector a, Vector b, Vector lo, Vector hi, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    for (int k = 0; k < 3; ++k) {
        double d = b[k] - a[k];
        if (std::fabs(d) < 1e-12) {
            if (a[k] < lo[k] || a[k] > hi[k]) return false;
            continue;
        }
        double u = (lo[k] - a[k]) / d;
        double w = (hi[k] - a[k]) / d;
        if (u > w) std::swap(u, w);
        t0 = std::max(t0, u);
        t1 = std::min(t1, w);
    }
    return t0 < t1;
}

TEST_F(CsgWireTest, ASphereAndACubeKeepTheSphereByTheOperationAndTheCubeInside) {
    for (int32_t operation : {Csg::kDifference, Csg::kIntersection}) {
        SCOPED_TRACE(operation);
        Csg csg(1);
        Sphere* ball = Named<Sphere>("Ball");
        Cube* box = Named<Cube>("Box");
        // The box [0.5, 1.5] x [-0.5, 0.5] x [-0.5, 0.5].
        Place(*box, Vector(1, 0, 0), Vector(0.5, 0.5, 0.5));
        csg.AddChild(ball);
        csg.AddChild(box);
        csg.SetOperation(operation);
        PlaceAtTop(csg);
        ASSERT_TRUE(csg.EvaluateWire(Csg::kEvaluate));

        // The sphere's edges, last first: a difference takes away their
        // spans inside the box (a segment cut twice keeps its first piece
        // behind the second), an intersection keeps only those spans.
        std::vector<Segment> want;
        int32_t cut = 0;
        const Vector lo(0.5, -0.5, -0.5), hi(1.5, 0.5, 0.5);
        for (int32_t i = ball->GetEdgeCount() - 1; i >= 0; --i) {
            Vector a = ball->GetVertices()[ball->GetEdges()[i].first];
            Vector b = ball->GetVertices()[ball->GetEdges()[i].second];
            double t0, t1;
            bool meets = InsideSpan(a, b, lo, hi, t0, t1);
            if (meets) ++cut;
            if (operation == Csg::kIntersection) {
                if (meets) want.push_back({a + (b - a) * t0, a + (b - a) * t1});
                continue;
            }
            if (!meets) {
                want.push_back({a, b});
                continue;
            }
            std::vector<Segment> pieces;
            if (t0 > 0) pieces.push_back({a, a + (b - a) * t0});
            if (t1 < 1) pieces.push_back({a + (b - a) * t1, b});
            if (pieces.size() == 2) std::swap(pieces[0], pieces[1]);
            want.insert(want.end(), pieces.begin(), pieces.end());
        }
        ASSERT_GT(cut, 0);
        // The box's edges inside the unit sphere: its face at x = 0.5 whole,
        // the four edges along x up to sqrt(0.5), the far face gone.
        const double s = std::sqrt(0.5);
        const std::vector<Segment> boxInside = {
            {{0.5, 0.5, -0.5}, {0.5, 0.5, 0.5}}, {{0.5, -0.5, -0.5}, {0.5, -0.5, 0.5}},
            {{s, -0.5, 0.5}, {0.5, -0.5, 0.5}},  {{0.5, 0.5, 0.5}, {s, 0.5, 0.5}},
            {{0.5, -0.5, 0.5}, {0.5, 0.5, 0.5}}, {{s, -0.5, -0.5}, {0.5, -0.5, -0.5}},
            {{0.5, 0.5, -0.5}, {s, 0.5, -0.5}},  {{0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}}};
        ExpectSegments(WireOf(csg), Joined(want, boxInside));
    }
}

TEST_F(CsgWireTest, AReferenceAsFirstChildClipsWhereItsTargetIsDrawn) {
    std::unique_ptr<Cube> target(Named<Cube>("Target"));
    Csg csg(1);
    auto* ref = new ObjRef(target.get());
    ref->SetName("Ref");
    RegisterName("Ref");
    ref->SetTranslate(Vector(1, 1, 1));
    csg.AddChild(ref);
    csg.AddChild(Named<Cube>("Hole"));
    csg.SetOperation(Csg::kDifference);
    PlaceAtTop(csg);
    ASSERT_TRUE(csg.EvaluateWire(Csg::kEvaluate));
    // The target's edges at the reference's place outside the hole, then
    // the hole's edges inside the target at that place.
    ExpectSegments(WireOf(csg), Joined(kCubeBOutsideA, kCubeAInsideB));
    EXPECT_EQ(target->ReferenceCount(), 1);
}

TEST_F(CsgWireTest, AReferenceInAMovedNestedCsgClipsWhereItIsDrawn) {
    std::unique_ptr<Cube> target(Named<Cube>("Target"));
    Csg outer(1);
    auto* inner = Named<Csg>("Inner");
    inner->SetTranslate(Vector(1, 1, 0));
    auto* ref = new ObjRef(target.get());
    ref->SetName("Ref");
    RegisterName("Ref");
    ref->SetTranslate(Vector(0, 0, 1));
    inner->AddChild(ref);
    outer.AddChild(Named<Cube>("Base"));
    outer.AddChild(inner);
    outer.SetOperation(Csg::kDifference);
    PlaceAtTop(outer);
    EXPECT_EQ(outer.CountEvalSteps(), 2 * 2 + 1);
    ASSERT_TRUE(outer.EvaluateWire(Csg::kEvaluate));

    // The nested union holds the target's edges at the reference's place.
    ExpectSegments(WireOf(*inner), Moved(kCubeAWhole, Vector(0, 0, 1)));
    // The base less the target at (1, 1, 1), found by sampling the nested
    // object; then the nested wire inside the base, in its array order
    // turned round again.
    std::vector<Segment> inside = kCubeBInsideA;
    std::reverse(inside.begin(), inside.end());
    ExpectSegments(WireOf(outer), Joined(kCubeAOutsideB, inside), 0.01);
}

TEST_F(CsgWireTest, TogglingShowsTheChildrenAgainWithTheirNestedWires) {
    Csg outer(1);
    auto* inner = Named<Csg>("Inner");
    inner->AddChild(Named<Cube>("Only"));
    outer.AddChild(inner);
    outer.AddChild(Named<Sphere>("Ball"));
    PlaceAtTop(outer);
    EXPECT_EQ(outer.CountEvalSteps(), 2 * 2 + 1);

    ASSERT_TRUE(outer.EvaluateWire(20));
    ASSERT_TRUE(outer.HasEvaluatedWire());
    // One child: its wire unclipped.
    ExpectSegments(WireOf(*inner), kCubeAWhole);

    // Drawn through the object's matrix, in the colour of the object.
    outer.SetTranslate(Vector(5, 0, 0));
    PlaceAtTop(outer);
    int32_t v = 0, e = 0;
    outer.AddWire(v, e, nullptr, false);
    EXPECT_EQ(e, outer.GetEdgeCount());
    EXPECT_TRUE(grouptest::Near(COORDS[0], outer.GetVertices()[0] + Vector(5, 0, 0)));
    EXPECT_EQ(EdgeObj[0], &outer);

    // Neither copied nor saved.
    std::unique_ptr<BaseObj> copy(outer.Copy());
    EXPECT_FALSE(static_cast<Csg*>(copy.get())->HasEvaluatedWire());

    ASSERT_TRUE(outer.EvaluateWire(20));
    EXPECT_FALSE(outer.HasEvaluatedWire());
    EXPECT_FALSE(inner->HasEvaluatedWire());
    v = e = 0;
    outer.AddWire(v, e, nullptr, false);
    EXPECT_EQ(EdgeObj[0], inner->GetChild(1));

    // Dropping what is not there evaluates nothing.
    ASSERT_TRUE(outer.EvaluateWire(Csg::kDrop));
    EXPECT_FALSE(outer.HasEvaluatedWire());
    EXPECT_FALSE(inner->HasEvaluatedWire());
}

TEST_F(CsgWireTest, TooManySegmentsFailTheEvaluationWithNoWireLeft) {
    Csg csg(1);
    csg.AddChild(new ManyEdges(NextObjectId++, 70000));
    csg.AddChild(Named<Cube>("Box"));
    PlaceAtTop(csg);
    EXPECT_FALSE(csg.EvaluateWire(Csg::kEvaluate));
    EXPECT_FALSE(csg.HasEvaluatedWire());
    EXPECT_NE(Log().find("CSG: Too many segments"), std::string::npos);

    // A difference whose pieces overflow the list while it is cut.
    Csg cut(2);
    cut.AddChild(new ManyEdges(NextObjectId++, 40000));
    cut.AddChild(Named<Cube>("Cutter"));
    cut.SetOperation(Csg::kDifference);
    PlaceAtTop(cut);
    EXPECT_FALSE(cut.EvaluateWire(Csg::kEvaluate));
    EXPECT_FALSE(cut.HasEvaluatedWire());

    Csg empty(3);
    EXPECT_TRUE(empty.EvaluateWire(Csg::kEvaluate));
    EXPECT_FALSE(empty.HasEvaluatedWire());
}

TEST_F(CsgWireTest, InsideTestCombinesTheChildrenByTheOperation) {
    // Points inside A only, B only, both and neither.
    const Vector onlyA(-0.5, -0.5, -0.5), onlyB(1.5, 1.5, 1.5), both(0.5, 0.5, 0.5), neither(5, 5, 5);
    struct Case {
        int32_t operation;
        int sides[4];
    } cases[] = {
        {Csg::kUnion, {-1, -1, -1, 1}},
        {Csg::kMerge, {-1, -1, -1, 1}},
        {Csg::kIntersection, {1, 1, -1, 1}},
        {Csg::kDifference, {-1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Csg csg(1);
        TwoCubes(csg, c.operation);
        const Vector points[4] = {onlyA, onlyB, both, neither};
        for (int i = 0; i < 4; ++i) {
            int side = 0;
            double value = 0;
            csg.GetInside(points[i], side, value);
            EXPECT_EQ(side, c.sides[i]) << i;
        }
    }
    Csg empty(2);
    int side = -1;
    double value = -3;
    empty.GetInside(Vector(), side, value);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(empty.CountLights(), 0);
}

}  // namespace
