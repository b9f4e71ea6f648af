// The wires of the three sweeps, their flat drawings while edited, their
// boxes, and outlines that give no wire.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"
#include "tests/model/sweep/SweepTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using sweeptest::EdgesInRange;
using sweeptest::Node;
using sweeptest::OFF;
using sweeptest::ON;
using sweeptest::SetOutline;

// Most tests here build a sweep in memory, let InitWire or AddWire produce its wire, and look at
// the counts, vertices and edges. Two flags steer the result. While the wire counts as built,
// setters just store their values, so tests clear that flag to get a rebuild. While the editing
// flag is set, AddWire writes the flat outline into the global store in place of the solid's wire.
class SweepWireTest : public sweeptest::SweepTest {};

const std::vector<Node> kSquare = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// One corner is OFF CURVE, so the outline bends from (-1, -1) to (1, 1) with (1, -1) as control
// point and runs straight elsewhere.
const std::vector<Node> kGlyphSquare = {{-1, -1, ON}, {1, -1, OFF}, {1, 1, ON}, {-1, 1, ON}};

// Returns a maker, not a sweep, so that a table can hold recipes. Each call creates a new object
// that the caller must own. An empty node list keeps the outline the constructor made, which means
// this helper cannot produce a sweep without nodes.
template <typename T>
std::function<Sweep*()> Make(int32_t spline = Sweep::kLinear, std::vector<Node> nodes = {},
                             double bottom = 0) {
    return [=] {
        auto* sweep = new T(1);
        if (nodes.size()) SetOutline(*sweep, nodes);
        sweep->SetSplineType(spline);
        // Just the sweeps derived from TransSweep have a bottom; the test at compile time keeps
        // this call out of the rotational version.
        if constexpr (std::is_base_of_v<TransSweep, T>) sweep->SetBottom(bottom);
        // Cleared last, because a setter called while the flag is down may already have rebuilt
        // the wire and raised it again. InitWire then works from the complete set of values.
        sweep->SetWireBuilt(false);
        sweep->InitWire();
        return sweep;
    };
}

TEST_F(SweepWireTest, WireCountsFollowTheOutline) {
    struct Case {
        const char* what;
        std::function<Sweep*()> make;
        int32_t vertices;
        int32_t edges;
    };
    // With p outline points a prism has 2p vertices and 3p edges; 4 nodes at 4 steps give p = 16,
    // so 32 and 48. A pyramid shares one apex: p + 1 and 2p. A rotational sweep has 8 meridians,
    // so 8p vertices and 8(p - 1) + 8p edges. Its open profile has p = 4 when linear, 2 * 4 + 1 =
    // 9 when quadratic, 5 when cubic and 13 when glyph.
    const Case cases[] = {
        {"default prism", [] { return new TransSweep(1); }, 8, 12},
        {"default meridians", [] { return new RotatSweep(1); }, 32, 56},
        {"default pyramid", [] { return new TaperSweep(1); }, 5, 8},
        {"quadratic prism", Make<TransSweep>(Sweep::kQuadratic, kSquare), 32, 48},
        {"cubic prism", Make<TransSweep>(Sweep::kCubic, kSquare), 32, 48},
        {"glyph prism", Make<TransSweep>(Sweep::kGlyph, kGlyphSquare), 32, 48},
        {"quadratic meridians", Make<RotatSweep>(Sweep::kQuadratic), 72, 136},
        {"cubic meridians", Make<RotatSweep>(Sweep::kCubic), 40, 72},
        {"glyph meridians", Make<RotatSweep>(Sweep::kGlyph), 104, 200},
        {"frustum", Make<TaperSweep>(Sweep::kLinear, kSquare, 0.5), 8, 12},
        {"quadratic pyramid", Make<TaperSweep>(Sweep::kQuadratic, kSquare), 17, 32},
        {"glyph frustum", Make<TaperSweep>(Sweep::kGlyph, kGlyphSquare, 0.5), 32, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sweep> sweep(c.make());
        EXPECT_EQ(sweep->GetVertexCount(), c.vertices);
        EXPECT_EQ(sweep->GetEdgeCount(), c.edges);
        EXPECT_TRUE(sweep->IsWireBuilt());
        // A glyph's repeated node makes one side edge of no length twice.
        if (sweep->GetSplineType() != Sweep::kGlyph) {
            EXPECT_TRUE(scenetest::WellFormedWire(*sweep));
        }
        EXPECT_TRUE(EdgesInRange(*sweep));
    }
    // The builders log a line when the finished counts differ from those worked out beforehand, so
    // an empty log confirms both agree.
    EXPECT_EQ(Log(), "");
}

TEST_F(SweepWireTest, ThePrismStandsBetweenItsHeights) {
    TransSweep sweep(1);
    // With the flag down a setter rebuilds at once. That raises the flag, so it has to be cleared
    // again before the second setter, or the wire would miss the new top.
    sweep.SetWireBuilt(false);
    sweep.SetBottom(-2);
    sweep.SetWireBuilt(false);
    sweep.SetTop(3);
    const Vector* v = sweep.GetVertices();
    for (int i = 0; i < 4; ++i) {
        // Vertices come in pairs, the bottom point at 2i and the top point at 2i + 1. The outline
        // runs (-1, -1), (1, -1), (1, 1), (-1, 1), which the two conditions reproduce.
        EXPECT_TRUE(v[2 * i] == Vector(i == 0 || i == 3 ? -1 : 1, i < 2 ? -1 : 1, -2)) << i;
        EXPECT_TRUE(v[2 * i + 1] == Vector(v[2 * i].x, v[2 * i].y, 3)) << i;
    }
    // Side edges, then both outlines closed back to the first point.
    std::set<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 0; i < sweep.GetEdgeCount(); ++i) {
        edges.insert({sweep.GetEdges()[i].first, sweep.GetEdges()[i].second});
    }
    // {0, 1} is a side, {4, 6} a bottom edge from point 2 to point 3, and {6, 0} and {7, 1} close
    // the bottom and the top. A change in vertex numbering breaks these pairs first.
    EXPECT_TRUE(edges.count({0, 1}) && edges.count({6, 0}) && edges.count({7, 1}) && edges.count({4, 6}));
    EXPECT_EQ(sweep.GetKind(), kTransSweep);
}

TEST_F(SweepWireTest, TheProfileRunsOverTheSplinesPieces) {
    struct Case {
        int32_t spline;
        Vector first, last;  // on the first meridian
    };
    // The default profile (1, -1), (2, -0.5), (2, 0.5), (1, 1).
    const Case cases[] = {
        {Sweep::kLinear, {1, 0, -1}, {1, 0, 1}},
        {Sweep::kQuadratic, {2, 0, -0.5}, {1, 0, 1}},
        {Sweep::kCubic, {2, 0, -0.5}, {2, 0, 0.5}},
        {Sweep::kGlyph, {1, 0, -1}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spline);
        std::unique_ptr<Sweep> sweep(Make<RotatSweep>(c.spline)());
        // Vertices are stored meridian by meridian, so the total over 8 gives the points on one,
        // and the next meridian starts p further on.
        int32_t p = sweep->GetVertexCount() / 8;
        // A profile point (x, y) becomes radius x and height z = y. The quadratic curve starts at
        // the second node and the cubic one spans just the middle two, which is why their ends
        // differ from the linear ones.
        const Vector* v = sweep->GetVertices();
        EXPECT_NEAR(v[0].x, c.first.x, 1e-9);
        EXPECT_NEAR(v[0].z, c.first.z, 1e-9);
        EXPECT_NEAR(v[p - 1].x, c.last.x, 1e-9);
        EXPECT_NEAR(v[p - 1].z, c.last.z, 1e-9);
        // The third meridian is a quarter turn on: x goes to y.
        EXPECT_NEAR(v[2 * p].x, 0, 1e-9);
        EXPECT_NEAR(v[2 * p].y, c.first.x, 1e-9);
        EXPECT_EQ(sweep->GetKind(), kRotatSweep);
    }
}

TEST_F(SweepWireTest, TheTaperScalesTheOutlineByItsHeight) {
    TaperSweep frustum(1);
    frustum.SetWireBuilt(false);
    frustum.SetBottom(0.5);
    frustum.SetWireBuilt(false);
    frustum.SetTop(2);
    const Vector* v = frustum.GetVertices();
    // Each outline is multiplied by its own height: (-1, -1) becomes (-0.5, -0.5) at 0.5 and (-2,
    // -2) at 2.
    EXPECT_TRUE(v[0] == Vector(-0.5, -0.5, 0.5));
    EXPECT_TRUE(v[1] == Vector(-2, -2, 2));
    EXPECT_EQ(frustum.GetKind(), kTaperSweep);

    // Negative zero is 0 as well: the apex form.
    TaperSweep apex(1);
    apex.SetWireBuilt(false);
    // Going through a frustum first gives the wire 8 vertices, so the 5 found below must come from
    // the second rebuild and not from construction.
    apex.SetBottom(0.5);
    apex.SetWireBuilt(false);
    apex.SetBottom(-0.0);
    // The sign is stored as given; it is the comparison with 0 that treats both zeros alike.
    EXPECT_TRUE(std::signbit(apex.GetBottom()));
    EXPECT_EQ(apex.GetVertexCount(), 5);
    EXPECT_EQ(apex.GetEdgeCount(), 8);
    EXPECT_TRUE(apex.GetVertices()[0] == Vector(0, 0, 0));
    EXPECT_TRUE(apex.GetVertices()[1] == Vector(-1, -1, 1));
    EXPECT_TRUE(scenetest::WellFormedWire(apex));
}

TEST_F(SweepWireTest, SettersStoreAtOnceAndTheRebuildWaitsForTheEditor) {
    TransSweep sweep(1);
    // No flag is cleared here, so the setter stores the 4 and leaves the wire alone.
    sweep.SetTop(4);
    EXPECT_EQ(sweep.GetTop(), 4);
    EXPECT_EQ(sweep.GetVertices()[1].z, 1);  // still the wire built at construction
    sweep.SetSteps(2);
    sweep.SetSplineType(Sweep::kQuadratic);
    PlaceAtTop(sweep);
    int32_t v = 0, e = 0;
    sweep.AddWire(v, e, nullptr, false);
    // Still two times 4 points, although quadratic with 2 steps is already set: a wire marked as
    // built is handed out as it is.
    EXPECT_EQ(v, 8);

    // The editor closing: both flags cleared, the next pass rebuilds.
    sweep.SetEditing(false);
    sweep.SetWireBuilt(false);
    v = e = 0;
    sweep.AddWire(v, e, nullptr, false);
    // Four nodes at 2 steps give 8 points, so 16 vertices and 24 edges. The top of 4 set at the
    // start arrives in the same rebuild.
    EXPECT_EQ(v, 16);
    EXPECT_EQ(e, 24);
    EXPECT_EQ(COORDS[1].z, 4);
    EXPECT_TRUE(sweep.IsWireBuilt());
}

TEST_F(SweepWireTest, ACopyBuildsItsOwnWire) {
    for (Sweep* source : std::initializer_list<Sweep*>{new TransSweep(1), new RotatSweep(1), new TaperSweep(1)}) {
        std::unique_ptr<Sweep> owner(source);
        std::unique_ptr<BaseObj> copy(source->Copy());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetKind(), source->GetKind());
        EXPECT_EQ(copy->GetVertexCount(), source->GetVertexCount());
        // Equal counts alone would also hold if the copy pointed at the source's vertices;
        // different addresses rule that out.
        EXPECT_NE(copy->GetVertices(), source->GetVertices());
    }
}

TEST_F(SweepWireTest, WhileEditedTheFlatOutlineGoesIntoTheStore) {
    struct Case {
        const char* what;
        std::function<Sweep*()> make;
        int32_t vertices;
        std::multiset<int32_t> colours;
    };
    const int32_t S = SelectedSurfaceColor, N = NetColor, SN = SelectedNetColor, O = ObjectColor;
    // Spells out a multiset from pairs of colour and count: {S, 4} puts in S four times. The order
    // in which edges are drawn then does not matter, but their number per colour does.
    auto colours = [](std::initializer_list<std::pair<int32_t, int>> parts) {
        std::multiset<int32_t> set;
        for (auto [colour, count] : parts) {
            for (int i = 0; i < count; ++i) set.insert(colour);
        }
        return set;
    };
    // The outline is drawn in the plane, once for a prism or pyramid and twice for a profile or
    // frustum. A closed outline of 4 nodes at 4 steps has 16 edges; a quadratic profile has two
    // pieces, so 8 edges in each of two colours.
    const Case cases[] = {
        {"linear prism", [] { return new TransSweep(1); }, 4, colours({{S, 4}})},
        {"quadratic prism", Make<TransSweep>(Sweep::kQuadratic, kSquare), 20, colours({{S, 16}})},
        {"glyph prism", Make<TransSweep>(Sweep::kGlyph, kGlyphSquare), 20, colours({{S, 16}, {SN, 4}})},
        {"linear profile", [] { return new RotatSweep(1); }, 8, colours({{S, 3}, {N, 3}})},
        {"quadratic profile", Make<RotatSweep>(Sweep::kQuadratic), 20, colours({{S, 8}, {N, 8}})},
        // The piece of no length between the two equal nodes writes nothing.
        {"glyph profile", Make<RotatSweep>(Sweep::kGlyph, {{1, -1, ON}, {2, 0, ON}, {2, 0, ON}, {1, 1, ON}}), 26,
         colours({{S, 8}, {N, 8}, {SN, 3}, {O, 3}})},
        {"pyramid", [] { return new TaperSweep(1); }, 4, colours({{S, 4}})},
        {"frustum", Make<TaperSweep>(Sweep::kLinear, kSquare, 0.5), 8, colours({{S, 4}, {N, 4}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sweep> sweep(c.make());
        // A large offset on purpose: if the matrix were applied, x would land near 10 and fail the
        // bound of 3 below.
        sweep->SetTranslate(Vector(10, 20, 30));
        PlaceAtTop(*sweep);
        sweep->SetEditing(true);
        // Counters that do not start at 0 show that AddWire appends: vertex numbers in the edges
        // must be shifted by 3, and the edges must begin at 5.
        int32_t v = 3, e = 5;
        sweep->AddWire(v, e, sweep.get(), true);
        EXPECT_EQ(v - 3, c.vertices);
        EXPECT_EQ(ColoursOf(5, e), c.colours);
        for (int32_t i = 5; i < e; ++i) {
            EXPECT_EQ(EdgeObj[i], sweep.get());
            EXPECT_GE(Edges[i].first, 3);
            EXPECT_LT(Edges[i].second, v);
        }
        // Outline coordinates: no matrix, z = 0.
        for (int32_t i = 3; i < v; ++i) {
            EXPECT_EQ(COORDS[i].z, 0);
            EXPECT_LT(Abs(COORDS[i].x), 3);
        }
        // The sweep remembers its edges in the store as a half-open range, from 5 up to but not
        // including e.
        EXPECT_EQ(sweep->GetFirstEdge(), 5);
        EXPECT_EQ(sweep->GetEdgeEnd(), e);
    }
}

TEST_F(SweepWireTest, TheEditedTaperShowsBothScales) {
    auto taper = std::unique_ptr<Sweep>(Make<TaperSweep>(Sweep::kLinear, kSquare, 0.5)());
    // Make hands back a Sweep pointer, and the heights belong to the derived type. The wire is
    // already built, so this just stores the 2; the flat drawing must take it from there and not
    // from the old vertices.
    static_cast<TaperSweep*>(taper.get())->SetTop(2);
    taper->SetEditing(true);
    int32_t v = 0, e = 0;
    taper->AddWire(v, e, nullptr, false);
    EXPECT_TRUE(COORDS[0] == Vector(-2, -2, 0));
    EXPECT_TRUE(COORDS[4] == Vector(-0.5, -0.5, 0));
    // The second outline follows the first one's 4 vertices, so its first edge joins 4 and 5.
    EXPECT_EQ(Edges[4].first, 4);
    EXPECT_EQ(Edges[4].second, 5);

    // A glyph whose tail is OFF CURVE: the head is turned ON CURVE first.
    TransSweep glyph(1);
    SetOutline(glyph, {{-1, -1, OFF}, {1, -1, ON}, {1, 1, OFF}});
    glyph.SetSplineType(Sweep::kGlyph);
    glyph.SetEditing(true);
    v = e = 0;
    glyph.AddWire(v, e, nullptr, false);
    EXPECT_TRUE(glyph.Head()->IsOnCurve());
    // Three nodes at 4 steps, plus 3 more vertices. The flag of the head is changed in the sweep
    // itself, so drawing a glyph can alter its outline.
    EXPECT_EQ(v, 3 * 4 + 3);
}

TEST_F(SweepWireTest, BoxesCoverTheSurface) {
    struct Case {
        const char* what;
        std::function<Sweep*()> make;
        bool editing;
        double box[6];
    };
    // A box lists the three minima, then the three maxima. With bottom 3 above top 1 the prism
    // still needs z from 1 to 3, so the heights have to be put in order. The edited profile gives
    // its y range of -1 to 2 for both y and z.
    const Case cases[] = {
        {"prism upside down", [] {
             auto* s = new TransSweep(1);
             s->SetBottom(3);
             return s;
         }, false, {-1, -1, 1, 1, 1, 3}},
        {"taper of top 2: the outline at scale 1", [] {
             auto* s = new TaperSweep(1);
             s->SetTop(2);
             return s;
         }, false, {-1, -1, 0, 1, 1, 2}},
        // The largest x alone decides the radius.
        {"profile with a negative x", Make<RotatSweep>(Sweep::kLinear, {{-3, -1}, {1, 0}, {0.5, 2}}), false,
         {-1, -1, -1, 1, 1, 2}},
        {"profile edited: its own box", Make<RotatSweep>(Sweep::kLinear, {{-3, -1}, {1, 0}, {0.5, 2}}), true,
         {-3, -1, -1, 1, 2, 2}},
        {"prism edited", [] { return new TransSweep(1); }, true, {-1, -1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sweep> sweep(c.make());
        PlaceAtTop(*sweep);
        sweep->SetEditing(c.editing);
        double b[6];
        sweep->GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], c.box[i], 1e-9) << i;
    }
    // Outside the editor the matrix places the box.
    TransSweep moved(1);
    moved.SetTranslate(Vector(5, 0, 0));
    moved.SetScale(Vector(2, 1, 1));
    PlaceAtTop(moved);
    double b[6];
    moved.GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    // Scale comes before translation: -1 * 2 + 5 = 3 and 1 * 2 + 5 = 7. The other order would give
    // 8 and 12.
    EXPECT_NEAR(b[0], 3, 1e-9);
    EXPECT_NEAR(b[3], 7, 1e-9);
}

TEST_F(SweepWireTest, ASegmentNeverHitsASweep) {
    TransSweep sweep(1);
    PlaceAtTop(sweep);
    IntersectionList hits;
    // An entry put in beforehand shows that the call empties the list, rather than just adding
    // nothing.
    hits.Insert(0.5);
    bool outside = false;
    // The segment runs straight through the prism, which reaches from -1 to 1 in x and 0 to 1 in
    // z, so the answer is not due to a miss.
    EXPECT_FALSE(sweep.IntersectSegment(Vector(-5, 0, 0.5), Vector(5, 0, 0.5), hits, outside));
    EXPECT_TRUE(outside);
    EXPECT_EQ(hits.GetCount(), 0);
}

TEST_F(SweepWireTest, OutlinesWithoutACurveBuildNoBrokenWire) {
    struct Case {
        const char* what;
        int32_t spline;
        uint16_t steps;
        std::vector<Node> nodes;
    };
    const Case cases[] = {
        {"no nodes", Sweep::kCubic, 4, {}},
        {"no nodes, linear", Sweep::kLinear, 4, {}},
        {"kind 0", 0, 4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"kind 5", 5, 4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"kind -1", -1, 4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"no steps", Sweep::kQuadratic, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"no steps, glyph", Sweep::kGlyph, 0, {{0, 0, ON}, {1, 0, OFF}, {1, 1, ON}}},
        {"one node", Sweep::kCubic, 4, {{0.5, 0.5}}},
        {"one glyph node", Sweep::kGlyph, 3, {{0.5, 0.5, OFF}}},
    };
    for (const Case& c : cases) {
        for (uint8_t kind : {kTransSweep, kRotatSweep, kTaperSweep}) {
            SCOPED_TRACE(std::string(c.what) + " kind " + std::to_string(kind));
            // Built by hand and not with Make, which would keep the default outline for the cases
            // without nodes.
            std::unique_ptr<Sweep> sweep(kind == kTransSweep   ? static_cast<Sweep*>(new TransSweep(1))
                                         : kind == kRotatSweep ? static_cast<Sweep*>(new RotatSweep(1))
                                                               : static_cast<Sweep*>(new TaperSweep(1)));
            sweep->DeleteAll();
            for (const Node& n : c.nodes) sweep->Append(new SweepNode(n.x, n.y, n.flags));
            sweep->SetSplineType(c.spline);
            sweep->SetSteps(c.steps);
            sweep->SetWireBuilt(false);
            PlaceAtTop(*sweep);
            int32_t v = 0, e = 0;
            sweep->AddWire(v, e, nullptr, true);
            EXPECT_TRUE(EdgesInRange(*sweep));
            // The wire counts as built even when it came out empty, so later passes do not try
            // again.
            EXPECT_TRUE(sweep->IsWireBuilt());
            for (int32_t i = 0; i < e; ++i) EXPECT_LT(Edges[i].first, v);
            sweep->SetEditing(true);
            // The flat drawing follows its own path, so it gets fresh counters and the same range
            // checks.
            int32_t v2 = 0, e2 = 0;
            sweep->AddWire(v2, e2, nullptr, true);
            for (int32_t i = 0; i < e2; ++i) {
                EXPECT_LT(Edges[i].first, v2);
                EXPECT_LT(Edges[i].second, v2);
            }
            // The numbers in the box are not compared; the call just has to cope with an outline
            // that has no curve.
            double b[6];
            sweep->GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
            sweep->InsertNode(0.25, 0.25);
            SweepNode* nearest = nullptr;
            sweep->NearestNode(0, 0, nearest);
            // Null is right exactly when the outline is empty. The count is taken after
            // InsertNode, so the check holds whether or not that call added a node.
            EXPECT_EQ(nearest == nullptr, sweep->GetCount() == 0);
        }
    }
}

TEST_F(SweepWireTest, AProfileTooShortForItsSplineBuildsNoWire) {
    struct Case {
        int32_t spline;
        std::vector<Node> nodes;
        uint16_t steps;
        const char* lines;
    };
    // The expected numbers follow from the piece count. Quadratic with 2 nodes: 0 pieces, 0 * 4 +
    // 1 = 1 point, times 8 meridians is 8 vertices and 8 edges. Cubic with 2 nodes: -1 pieces, -3
    // points, so -24 vertices and 8 * -4 + 8 * -3 = -56 edges. No steps: again 1 point and 8 of
    // each.
    const Case cases[] = {
        {Sweep::kQuadratic, {{1, 0, ON}, {2, 1, ON}}, 4,
         "ROTSWP: 0 edges, 8 anticipated\nROTSWP: 0 verts, 8 anticipated\n"},
        {Sweep::kCubic, {{1, 0, ON}, {2, 1, ON}}, 4,
         "ROTSWP: 0 edges, -56 anticipated\nROTSWP: 0 verts, -24 anticipated\n"},
        {Sweep::kQuadratic, {{1, 0, ON}, {2, 1, ON}, {2, 2, ON}, {1, 3, ON}}, 0,
         "ROTSWP: 0 edges, 8 anticipated\nROTSWP: 0 verts, 8 anticipated\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Emptied for each case, so that the lines of the one before cannot satisfy the
        // comparison.
        dir.Write("ZOBRA.ERR", "");
        RotatSweep sweep(1);
        sweep.DeleteAll();
        for (const Node& n : c.nodes) sweep.Append(new SweepNode(n.x, n.y, n.flags));
        sweep.SetSplineType(c.spline);
        sweep.SetSteps(c.steps);
        sweep.SetWireBuilt(false);
        sweep.InitWire();
        EXPECT_EQ(sweep.GetVertexCount(), 0);
        EXPECT_EQ(sweep.GetEdgeCount(), 0);
        // The two lines close the log (after its start banner in a new run).
        std::string log = Log();
        // Checked first, because a shorter log would make the subtraction below wrap around.
        ASSERT_GE(log.size(), std::strlen(c.lines));
        EXPECT_EQ(log.substr(log.size() - std::strlen(c.lines)), c.lines);
    }
}

TEST_F(SweepWireTest, StepsAreSampledUpToALimitAndKept) {
    TransSweep sweep(1);
    sweep.SetSplineType(Sweep::kQuadratic);
    sweep.SetSteps(65535);
    sweep.SetWireBuilt(false);
    sweep.InitWire();
    // Sampling stops at the limit: two outlines of 4 nodes, each piece cut into kMaxSampleSteps
    // parts.
    EXPECT_EQ(sweep.GetVertexCount(), 2 * Sweep::kMaxSampleSteps * 4);
    EXPECT_TRUE(scenetest::WellFormedWire(sweep));
    auto back = RoundTrip<TransSweep>(sweep);
    // The limit applies to sampling alone. The sweep keeps and saves the steps it was given, and
    // 65535 just fits the 16 bits of the field.
    EXPECT_EQ(back->GetSteps(), 65535);

    // The most nodes a record holds, sampled as finely as allowed, would
    // need more than any store: no wire, and the log says why.
    while (sweep.GetCount() < DList::kMaxCount) sweep.Append(new SweepNode(0, 0));
    sweep.SetWireBuilt(false);
    sweep.InitWire();
    EXPECT_EQ(sweep.GetVertexCount(), 0);
    // Giving up counts as finished, which spares later passes the same hopeless attempt.
    EXPECT_TRUE(sweep.IsWireBuilt());
    EXPECT_NE(Log().find("no wire"), std::string::npos) << Log();
    sweep.SetEditing(true);
    int32_t v = 0, e = 0;
    sweep.AddWire(v, e, nullptr, false);
    // The flat drawing is refused too and leaves the counter where it was.
    EXPECT_EQ(v, 0);

    RotatSweep profile(1);
    while (profile.GetCount() < DList::kMaxCount) profile.Append(new SweepNode(1, 0));
    // The rotational sweep multiplies its points by 8 meridians, so it needs its own check that
    // too large a wire is given up. These setters just store, as the wire from construction still
    // counts as built.
    profile.SetSteps(1024);
    profile.SetSplineType(Sweep::kGlyph);
    profile.SetWireBuilt(false);
    profile.InitWire();
    EXPECT_EQ(profile.GetVertexCount(), 0);
}

}  // namespace
