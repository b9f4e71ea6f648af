// The outline of every sweep: segment coefficients, the glyph walk, the
// outline box, the node search, insertion and deletion, the editor's node
// operations, and the abstract operations of the base.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Exit.h"
#include "model/sweep/Sweep.h"
#include "model/sweep/TransSweep.h"
#include "tests/model/sweep/SweepTestSupport.h"

namespace {

using sweeptest::Node;
using sweeptest::OFF;
using sweeptest::ON;
using sweeptest::Outline;
using sweeptest::SetOutline;

class SweepOutlineTest : public sweeptest::SweepTest {};

// The base with neither copy nor wire of its own.
class BareSweep : public Sweep {
public:
    BareSweep() : Sweep(1) {}
};

struct Point2 {
    double x;
    double y;
};

Point2 Eval(const double k3[2], const double k2[2], const double k1[2], const double k0[2], double t) {
    return {((k3[0] * t + k2[0]) * t + k1[0]) * t + k0[0], ((k3[1] * t + k2[1]) * t + k1[1]) * t + k0[1]};
}

TEST_F(SweepOutlineTest, SegmentsRunBetweenTheirNodesWithTheirTangents) {
    struct Case {
        int32_t spline;
        Point2 from, to, startTangent, endTangent;
    };
    // P0 (0, 0), P1 (1, 0), P2 (2, 1), P3 (4, 3).
    const Case cases[] = {
        {Sweep::kLinear, {0, 0}, {1, 0}, {1, 0}, {1, 0}},
        // Quadratic: tangent (P2 - P0) / 2 at P1.
        {Sweep::kQuadratic, {1, 0}, {2, 1}, {1, 0.5}, {1, 1.5}},
        // Catmull-Rom: (P2 - P0) / 2 at P1 and (P3 - P1) / 2 at P2.
        {Sweep::kCubic, {1, 0}, {2, 1}, {1, 0.5}, {1.5, 1.5}},
    };
    TransSweep sweep(1);
    SetOutline(sweep, {{0, 0}, {1, 0}, {2, 1}, {4, 3}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spline);
        sweep.SetSplineType(c.spline);
        double k3[2] = {9, 9}, k2[2] = {9, 9}, k1[2] = {9, 9}, k0[2] = {9, 9};
        sweep.SegmentCoefficients(k3, k2, k1, k0, sweep.Head());
        Point2 a = Eval(k3, k2, k1, k0, 0), b = Eval(k3, k2, k1, k0, 1);
        EXPECT_DOUBLE_EQ(a.x, c.from.x);
        EXPECT_DOUBLE_EQ(a.y, c.from.y);
        EXPECT_DOUBLE_EQ(b.x, c.to.x);
        EXPECT_DOUBLE_EQ(b.y, c.to.y);
        EXPECT_DOUBLE_EQ(k1[0], c.startTangent.x);
        EXPECT_DOUBLE_EQ(k1[1], c.startTangent.y);
        EXPECT_DOUBLE_EQ(3 * k3[0] + 2 * k2[0] + k1[0], c.endTangent.x);
        EXPECT_DOUBLE_EQ(3 * k3[1] + 2 * k2[1] + k1[1], c.endTangent.y);
    }
    // From the tail the walk wraps: the cubic piece runs from the head to P1.
    double k3[2], k2[2], k1[2], k0[2];
    sweep.SetSplineType(Sweep::kCubic);
    sweep.SegmentCoefficients(k3, k2, k1, k0, sweep.Tail());
    EXPECT_DOUBLE_EQ(Eval(k3, k2, k1, k0, 0).x, 0);
    EXPECT_DOUBLE_EQ(Eval(k3, k2, k1, k0, 1).x, 1);

    // Glyphs, unknown kinds and no node leave the outputs as they were.
    for (int32_t spline : {int32_t{Sweep::kGlyph}, 0, 5, -1}) {
        sweep.SetSplineType(spline);
        double u3[2] = {7, 7}, u2[2] = {7, 7}, u1[2] = {7, 7}, u0[2] = {7, 7};
        sweep.SegmentCoefficients(u3, u2, u1, u0, sweep.Head());
        sweep.SetSplineType(Sweep::kCubic);
        sweep.SegmentCoefficients(u3, u2, u1, u0, nullptr);
        for (double v : {u3[0], u2[1], u1[0], u0[1]}) EXPECT_EQ(v, 7) << spline;
    }
}

TEST_F(SweepOutlineTest, TheGlyphWalkFollowsTheCurveRules) {
    // n0 (0, 0), n1 (2, 0), n2 (2, 2), n3 (0, 2); the start of each of the
    // four pieces as the prism's lower outline holds it.
    struct Case {
        const char* what;
        uint32_t flags[4];
        Point2 starts[4];
        Point2 halfway;      // the first piece at t = 0.5
        Point2 lastHalfway;  // the piece back to the head at t = 0.5
    };
    const Case cases[] = {
        // The ON node that ends the Bezier piece repeats as a piece of no length.
        {"on off on on", {ON, OFF, ON, ON}, {{0, 0}, {2, 2}, {2, 2}, {0, 2}}, {1.5, 0.5}, {0, 1}},
        // Two OFF nodes: the piece between them ends at their midpoint.
        {"on off off on", {ON, OFF, OFF, ON}, {{0, 0}, {2, 1}, {0, 2}, {0, 2}}, {1.5, 0.25}, {0, 1}},
        // The head's position starts the curve whatever its flag; the last
        // piece ends between the head and the node after it.
        {"all off", {OFF, OFF, OFF, OFF}, {{0, 0}, {2, 1}, {1, 2}, {0, 1}}, {1.5, 0.25}, {0.25, 0.25}},
        {"all on", {ON, ON, ON, ON}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransSweep sweep(1);
        SetOutline(sweep, {{0, 0, c.flags[0]}, {2, 0, c.flags[1]}, {2, 2, c.flags[2]}, {0, 2, c.flags[3]}});
        sweep.SetSplineType(Sweep::kGlyph);
        sweep.SetSteps(2);
        sweep.InitWire();
        ASSERT_EQ(sweep.GetVertexCount(), 16);
        for (int piece = 0; piece < 4; ++piece) {
            Vector lower = sweep.GetVertices()[piece * 4];
            EXPECT_DOUBLE_EQ(lower.x, c.starts[piece].x) << piece;
            EXPECT_DOUBLE_EQ(lower.y, c.starts[piece].y) << piece;
        }
        EXPECT_DOUBLE_EQ(sweep.GetVertices()[2].x, c.halfway.x);
        EXPECT_DOUBLE_EQ(sweep.GetVertices()[2].y, c.halfway.y);
        EXPECT_DOUBLE_EQ(sweep.GetVertices()[14].x, c.lastHalfway.x);
        EXPECT_DOUBLE_EQ(sweep.GetVertices()[14].y, c.lastHalfway.y);
    }
}

TEST_F(SweepOutlineTest, TheOutlineBoxSamplesEachKindsCurve) {
    struct Case {
        const char* what;
        int32_t spline;
        std::vector<Node> nodes;
        double xmin, ymin, xmax, ymax;
    };
    const Case cases[] = {
        {"linear: the nodes", Sweep::kLinear, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, -1, -1, 1, 1},
        // The closed curves bulge out to 1.25 halfway between the corners.
        {"quadratic", Sweep::kQuadratic, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, -1.25, -1.25, 1.25, 1.25},
        {"cubic", Sweep::kCubic, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, -1.25, -1.25, 1.25, 1.25},
        // Each piece up to t = 0.95 only, and not the one back to the head.
        {"glyph", Sweep::kGlyph, {{0, 0, ON}, {1, 0, ON}, {1, 1, ON}, {0, 5, ON}}, 0, 0, 1, 4.8},
        {"glyph of one node", Sweep::kGlyph, {{3, 4, ON}}, 3, 4, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransSweep sweep(1);
        sweep.DeleteAll();
        for (const Node& n : c.nodes) sweep.Append(new SweepNode(n.x, n.y, n.flags));
        sweep.SetSplineType(c.spline);
        double x0, y0, z0 = 7, x1, y1, z1 = 8;
        sweep.Sweep::GetExtent(x0, y0, z0, x1, y1, z1, false);
        x0 = y0 = 1e60;
        x1 = y1 = -1e60;
        z0 = 7;
        z1 = 8;
        sweep.Sweep::GetExtent(x0, y0, z0, x1, y1, z1, false);
        EXPECT_NEAR(x0, c.xmin, 1e-12);
        EXPECT_NEAR(y0, c.ymin, 1e-12);
        EXPECT_NEAR(x1, c.xmax, 1e-12);
        EXPECT_NEAR(y1, c.ymax, 1e-12);
        // z is the concrete kinds' business.
        EXPECT_EQ(z0, 7);
        EXPECT_EQ(z1, 8);
    }
}

TEST_F(SweepOutlineTest, TheGlyphBoxTurnsTheHeadOnCurveWhenTheTailIsOff) {
    TransSweep sweep(1);
    SetOutline(sweep, {{0, 0, OFF}, {2, 0, ON}, {2, 2, OFF}});
    sweep.SetSplineType(Sweep::kGlyph);
    double x0, y0, z0, x1, y1, z1;
    sweep.Sweep::GetExtent(x0, y0, z0, x1, y1, z1, true);
    EXPECT_TRUE(sweep.Head()->IsOnCurve());
    // The last piece ends at the tail itself: it never turns back to the head.
    EXPECT_NEAR(y1, 2 * (1 - Sqr(0.05)), 1e-12);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(z0, 1e60);
    EXPECT_EQ(z1, -1e60);

    SetOutline(sweep, {{0, 0, OFF}, {2, 0, ON}, {2, 2, ON}});
    sweep.Sweep::GetExtent(x0, y0, z0, x1, y1, z1, true);
    EXPECT_FALSE(sweep.Head()->IsOnCurve());
}

TEST_F(SweepOutlineTest, TheNearestNodeIsTheFirstOfTheClosest) {
    TransSweep sweep(1);
    SetOutline(sweep, {{0, 0}, {2, 0}, {1, 5}, {4, 4}});
    SweepNode* node = nullptr;
    sweep.NearestNode(1, 0, node);
    EXPECT_EQ(node, sweep.Head());
    sweep.NearestNode(3.9, 4.2, node);
    EXPECT_EQ(node, sweep.Tail());
    sweep.NearestNode(1e5, 0, node);
    EXPECT_EQ(node, nullptr);
    sweep.DeleteAll();
    sweep.NearestNode(0, 0, node);
    EXPECT_EQ(node, nullptr);
}

TEST_F(SweepOutlineTest, ANewNodeGoesWhereTheCurveComesNearest) {
    struct Case {
        const char* what;
        int32_t spline;
        double px, py;
        int newIndex;
        Node expected;
    };
    // The square (0, 0), (2, 0), (2, 2), (0, 2).
    const Case cases[] = {
        // Halfway along the quadratic piece from node 2 to node 3: after node 2.
        {"quadratic", Sweep::kQuadratic, 1.2, 2.3, 3, {1.25, 2.25, 0}},
        // The cubic piece comes nearest at t = 0.4.
        {"cubic", Sweep::kCubic, 1.2, 2.3, 3, {1.248, 2.24, 0}},
        // The segment from the tail back to the head: after the tail.
        {"linear", Sweep::kLinear, -0.1, 1, 4, {0, 1, 0}},
        // The glyph's chord from the tail to the head: the new node is the head.
        {"glyph", Sweep::kGlyph, -0.1, 1, 0, {0, 1, OFF}},
        {"glyph first chord", Sweep::kGlyph, 0.9, -0.2, 1, {0.9, 0, OFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransSweep sweep(1);
        SetOutline(sweep, {{0, 0, ON}, {2, 0, ON}, {2, 2, ON}, {0, 2, ON}});
        sweep.SetSplineType(c.spline);
        sweep.MarkAll();
        sweep.InsertNode(c.px, c.py);
        std::vector<Node> nodes = Outline(sweep);
        ASSERT_EQ(nodes.size(), 5u);
        EXPECT_NEAR(nodes[c.newIndex].x, c.expected.x, 1e-12);
        EXPECT_NEAR(nodes[c.newIndex].y, c.expected.y, 1e-12);
        EXPECT_EQ(nodes[c.newIndex].flags, c.expected.flags);
        EXPECT_EQ(sweep.CountMarked(), 0);
    }
}

TEST_F(SweepOutlineTest, InsertionRefusesWhatItCannotPlace) {
    TransSweep sweep(1);
    // No sample within a squared distance of 1e9, and an unknown kind.
    sweep.InsertNode(1e6, 0);
    sweep.SetSplineType(7);
    sweep.InsertNode(0, 0);
    EXPECT_EQ(sweep.GetCount(), 4);

    // A full outline keeps its count and says so.
    sweep.SetSplineType(Sweep::kLinear);
    while (sweep.GetCount() < DList::kMaxCount) sweep.Append(new SweepNode(0, 0));
    sweep.InsertNode(0, 0);
    EXPECT_EQ(sweep.GetCount(), DList::kMaxCount);
    EXPECT_NE(Log().find("no node inserted"), std::string::npos) << Log();
}

TEST_F(SweepOutlineTest, DeletionKeepsEachKindsFewestNodes) {
    struct Case {
        int32_t spline;
        uint16_t minimum;
    };
    const Case cases[] = {{Sweep::kLinear, 2}, {Sweep::kQuadratic, 3}, {Sweep::kGlyph, 3}, {Sweep::kCubic, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spline);
        TransSweep sweep(1);
        SetOutline(sweep, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 2}});
        sweep.SetSplineType(c.spline);
        EXPECT_EQ(sweep.MinimumNodeCount(), c.minimum);
        while (sweep.DeleteNode(sweep.Tail())) {
        }
        EXPECT_EQ(sweep.GetCount(), c.minimum);
    }
    // A node of another outline is not this one's to delete.
    TransSweep a(1), b(2);
    SetOutline(a, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_FALSE(a.DeleteNode(b.Head()));
    EXPECT_FALSE(a.DeleteNode(nullptr));
    EXPECT_EQ(b.GetCount(), 4);
}

TEST_F(SweepOutlineTest, TheEditorsNodeOperations) {
    TransSweep sweep(1);
    SetOutline(sweep, {{1, 1}, {3, 1}, {3, 2}, {1, 2}});
    double cx = 5, cy = 5;
    sweep.GetMarkedCentre(cx, cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);

    sweep.Head()->Mark();
    sweep.Next(sweep.Head())->Mark();
    EXPECT_EQ(sweep.CountMarked(), 2);
    sweep.GetMarkedCentre(cx, cy);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 1);
    Vector centre(9, 9, 9);
    sweep.GetMarkedCentre(centre);
    EXPECT_TRUE(centre == Vector(2, 1, 0));
    sweep.InvertMarks();
    EXPECT_EQ(sweep.CountMarked(), 2);
    EXPECT_FALSE(sweep.Head()->IsMarked());
    sweep.InvertMarks();

    sweep.MoveMarked(1, -1);
    EXPECT_EQ(Outline(sweep)[0].x, 2);
    EXPECT_EQ(Outline(sweep)[1].y, 0);

    // About (2, 0), from (4, 2) to (6, 3): x by (6 - 2) / (4 - 2), y by 1.5.
    sweep.ScaleMarked(6, 3, 4, 2, 2, 0, false);
    EXPECT_DOUBLE_EQ(Outline(sweep)[1].x, 6);  // 4 -> 2 + 2 * 2
    EXPECT_DOUBLE_EQ(Outline(sweep)[1].y, 0);
    EXPECT_DOUBLE_EQ(Outline(sweep)[0].x, 2);
    // From on the centre's x: that axis stays.
    sweep.ScaleMarked(9, 4, 2, 2, 2, 0, false);
    EXPECT_DOUBLE_EQ(Outline(sweep)[1].x, 6);
    // Uniform: the axis of the larger factor decides (y: 3 against x: 0.5).
    SetOutline(sweep, {{1, 1}, {3, 1}});
    sweep.MarkAll();
    sweep.ScaleMarked(3, 4, 2, 1, 0, 0, true);
    EXPECT_DOUBLE_EQ(Outline(sweep)[1].x, 12);
    EXPECT_DOUBLE_EQ(Outline(sweep)[1].y, 4);

    // A quarter turn counter-clockwise about (1, 1).
    SetOutline(sweep, {{2, 1}, {5, 5}});
    sweep.Head()->Mark();
    sweep.RotateMarked(1, 3, 3, 1, 1, 1);
    EXPECT_NEAR(Outline(sweep)[0].x, 1, 1e-9);
    EXPECT_NEAR(Outline(sweep)[0].y, 2, 1e-9);
    EXPECT_EQ(Outline(sweep)[1].x, 5);

    // Mirror takes every node, marked or not; other axes change nothing.
    sweep.Mirror(1);
    EXPECT_NEAR(Outline(sweep)[0].x, -1, 1e-9);
    EXPECT_EQ(Outline(sweep)[1].x, -5);
    sweep.Mirror(2);
    EXPECT_EQ(Outline(sweep)[1].y, -5);
    sweep.Mirror(3);
    EXPECT_EQ(Outline(sweep)[1].y, -5);

    SetOutline(sweep, {{0.74, -0.26}, {0.74, 0.74}});
    sweep.Head()->Mark();
    sweep.SnapMarked(0, -1);
    EXPECT_EQ(Outline(sweep)[0].x, 0.74);
    sweep.SnapMarked(0.5, 0);
    EXPECT_EQ(Outline(sweep)[0].x, 0.5);
    EXPECT_EQ(Outline(sweep)[0].y, -0.26);
    sweep.SnapMarked(0, 0.5);
    EXPECT_EQ(Outline(sweep)[0].y, -0.5);
    EXPECT_EQ(Outline(sweep)[1].x, 0.74);

    // An empty outline takes every operation.
    sweep.DeleteAll();
    sweep.MarkAll();
    sweep.MoveMarked(1, 1);
    sweep.Mirror(1);
    sweep.GetMarkedCentre(cx, cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(sweep.CountMarked(), 0);
}

TEST_F(SweepOutlineTest, ACopyStopsAtTheFirstNodeItCannotHave) {
    TransSweep source(1);
    source.SetSteps(9);
    source.SetRotationSegments(30);
    source.SetSplineType(Sweep::kQuadratic);
    source.SetWindow(1, 2, 3);
    source.SetEditing(true);
    SweepNode::allocationLimit = 2;
    std::unique_ptr<BaseObj> copy(source.Copy());
    SweepNode::allocationLimit = -1;
    auto* sweep = static_cast<TransSweep*>(copy.get());
    EXPECT_EQ(sweep->GetCount(), 2);
    EXPECT_EQ(Outline(*sweep)[1].x, 1);
    EXPECT_EQ(sweep->GetSteps(), 9);
    EXPECT_EQ(sweep->GetRotationSegments(), 30);
    EXPECT_EQ(sweep->GetSplineType(), Sweep::kQuadratic);
    double w[3];
    sweep->GetWindow(w[0], w[1], w[2]);
    EXPECT_EQ(w[2], 3);
    EXPECT_FALSE(sweep->IsEditing());
    EXPECT_NE(Log().find("SWEEP: Copy Ctor failed."), std::string::npos) << Log();
}

TEST_F(SweepOutlineTest, TheBasesCopyAndWireEndTheProgram) {
    BareSweep bare;
    EXPECT_EQ(bare.GetCount(), 0);
    EXPECT_EQ(bare.GetSteps(), 4);
    EXPECT_EQ(bare.GetRotationSegments(), 16);
    EXPECT_EQ(bare.GetSplineType(), Sweep::kLinear);
    EXPECT_EXIT(bare.Copy(), testing::ExitedWithCode(kExitInternal), "");
    EXPECT_NE(Log().find("SWEEP: Abstract method Copy() called."), std::string::npos) << Log();
    EXPECT_EXIT(bare.InitWire(), testing::ExitedWithCode(kExitInternal), "");
    EXPECT_NE(Log().find("SWEEP: Abstract method InitWire() called.\n"), std::string::npos) << Log();
}

}  // namespace
