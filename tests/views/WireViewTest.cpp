/*
 * Checks how a wire view spreads a redraw over several calls, from the arithmetic of the scrambled
 * edge order up to the pixels on the screen. The fixtures append edges to the shared store,
 * request a range through ResetRedraw or one of the object calls, and then call ReDraw until
 * RedrawDone reports nothing pending. The budget and the slice percentage decide how many edges
 * one call draws, so a budget of 4 makes the order visible edge by edge. Later tests add a camera
 * and check which requests turn into a complete redraw, an erase or nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "scene/objects/Camera.h"
#include "scene/objects/Cube.h"
#include "tests/views/ViewToolTestSupport.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using uitest::Pixel;
using viewtest::ProbeView;

// The scramble order of a range of `length` edges, as offsets from its first.
std::vector<int64_t> ScrambleOrder(int64_t length) {
    // The register starts at 1 and an edge's offset is the register less 1. For length 5 it takes
    // the values 1, 3, 5, 4, 2, giving offsets 0, 2, 4, 3, 1; the other three-bit values, 6 and 7,
    // are passed over by NextInRange.
    std::vector<int64_t> order;
    const int32_t bits = WireView::BitCount(length);
    const uint32_t tap = WireView::TapMask(bits);
    uint32_t r = 1;
    for (int64_t k = 0; k < length; ++k) {
        order.push_back(int64_t{r} - 1);
        r = WireView::NextInRange(r, tap, length, bits);
    }
    return order;
}

// True if the order is a permutation of 0 to length - 1. The loop rejects offsets out of range and
// repeats, testing the range before it indexes; the size check at the end catches an order that is
// too short.
bool EachOnce(const std::vector<int64_t>& order, int64_t length) {
    std::vector<bool> seen(static_cast<size_t>(length), false);
    for (int64_t o : order) {
        if (o < 0 || o >= length || seen[size_t(o)]) return false;
        seen[size_t(o)] = true;
    }
    return int64_t(order.size()) == length;
}

TEST(ScrambleTest, EveryEdgeOnceInTheListedOrders) {
    EXPECT_EQ(ScrambleOrder(3), (std::vector<int64_t>{0, 2, 1}));
    EXPECT_EQ(ScrambleOrder(5), (std::vector<int64_t>{0, 2, 4, 3, 1}));
    EXPECT_EQ(ScrambleOrder(8), (std::vector<int64_t>{0, 5, 2, 4, 6, 7, 3, 1}));
    EXPECT_EQ(ScrambleOrder(10), (std::vector<int64_t>{0, 5, 2, 9, 4, 6, 8, 7, 3, 1}));
    // Running through every length covers both sides of each power of two, where the bit count
    // changes. ASSERT stops at the first length that fails.
    for (int64_t n = 1; n <= 2000; ++n) ASSERT_TRUE(EachOnce(ScrambleOrder(n), n)) << n;
}

TEST(ScrambleTest, TwentyThreeBitRangesAreCoveredWhole) {
    // The single tap 0x400000 cycles through 23 values only; the range
    // would see those over and over.
    const int64_t n = (int64_t{1} << 22) + 12345;
    // The length is 4206649, just above 2^22 = 4194304, so 22 bits are too few. Nearly half of the
    // 8388607 nonzero register values lie beyond the range and have to be skipped.
    EXPECT_EQ(WireView::BitCount(n), 23);
    EXPECT_TRUE(EachOnce(ScrambleOrder(n), n));
    // Every mask up to 24 bits has the full period.
    for (int32_t bits = 2; bits <= 24; ++bits) {
        const uint32_t tap = WireView::TapMask(bits);
        uint32_t r = 1;
        uint64_t period = 0;
        // The register is already 1 at the start, so the test must follow the step. The limit on
        // the period ends the loop if the register enters a cycle that does not contain 1; the
        // count is then 2^bits and the comparison fails. For 3 bits the full period is 7.
        do {
            r = WireView::Step(r, tap);
            ++period;
        } while (r != 1 && period < (uint64_t{1} << bits));
        EXPECT_EQ(period, (uint64_t{1} << bits) - 1) << bits;
    }
}

TEST(ScrambleTest, CameraStoreKilobytes) {
    struct Case {
        int32_t vertices;
        uint16_t kb;
    } cases[] = {{0, 16}, {1000, 32}, {2731, 80}, {43690, 1024}, {2796202, 65535}, {INT32_MAX, 65535}};
    // The figures fit 24 bytes a vertex, in steps of 16 KB: 2731 vertices take 65544 bytes, just
    // over 64 KB, which gives 80. From 2796202 vertices on the next step would be 65536, too large
    // for uint16_t, so the result stays at 65535. INT32_MAX also shows that the product must not
    // be formed in 32 bits.
    for (const Case& c : cases) EXPECT_EQ(WireView::VertexStoreKB(c.vertices), c.kb) << c.vertices;
}

// Fixture with one shown view on a black screen, and helpers that turn slices into something
// countable: rows of edges, the calls needed, and the order in which rows light up.
class WireViewTest : public viewtest::ViewToolTest {
protected:
    // A TOP view at inner (100, 100)-(500, 400) without grid: 16 pixels a
    // world unit across, the default extent 25 x 18.75.
    void SetUp() override {
        ViewToolTest::SetUp();
        Start(uitest::k800x600x256);
        ScreenCanvas->SetViewport(Rect(0, 0, Width() - 1, Height() - 1), true);
        ScreenCanvas->Clear(0);
        view.SetInner(Rect(100, 100, 500, 400));
        view.SetGridOn(false);
        // At 25 per cent this is 250 edges a call, so the small scenes finish in one. Tests that
        // want to see slices lower the budget to 4.
        view.SetRedrawBudget(1000);
        view.Show();
    }
    // Edge i a horizontal line on inner row 30 + 10 i.
    void AddRows(int n, uint8_t colour = 7) {
        for (int i = 0; i < n; ++i) {
            // The view's top edge is at y = 12.5 and a unit is 300 / 18.75 = 16 pixels high. Row 0
            // gives y = 12.5 - 30.5 / 16 = 10.59375; the added half aims at the middle of the
            // pixel row, away from rounding at its border.
            const double y = 12.5 - (30 + 10 * i + 0.5) * 18.75 / 300;
            AddEdge(Vector(-5, y, 0), Vector(5, y, 0), colour);
        }
    }
    // Column 300 is x = 0, which the rows cross on their way from -5 to 5.
    bool RowLit(int i) const { return Pixel(300, 100 + 30 + 10 * i) != 0; }
    // Slices until nothing is pending; the calls it took.
    int DrawAll(int limit = 100000) {
        int calls = 0;
        // Returns 0 when nothing was pending. The limit turns a redraw that makes no progress into
        // a wrong count instead of an endless loop.
        while (!view.RedrawDone() && calls < limit) {
            view.ReDraw();
            ++calls;
        }
        return calls;
    }
    // The order in which the rows light up, one edge per call.
    std::vector<int> LightOrder(int rows) {
        std::vector<int> order;
        std::vector<bool> lit(size_t(rows), false);
        while (!view.RedrawDone()) {
            view.ReDraw();
            for (int i = 0; i < rows; ++i) {
                // Rows lit by the same call are listed from the top down, so the result is the
                // drawing order just when a slice is one edge. The rows must be dark at the start.
                if (!lit[size_t(i)] && RowLit(i)) {
                    lit[size_t(i)] = true;
                    order.push_back(i);
                }
            }
        }
        return order;
    }

    ProbeView view{kTopView};
};

TEST_F(WireViewTest, ScrambledSlicesDrawTheListedOrder) {
    AddRows(10);
    view.SetRedrawBudget(4);  // 25 per cent: one edge a call
    view.ResetRedraw(true);
    EXPECT_EQ(LightOrder(10), (std::vector<int>{0, 5, 2, 9, 4, 6, 8, 7, 3, 1}));

    view.SetScrambled(false);
    // The full request clears the view's area; without that the rows of the first pass would still
    // be lit and all be listed after the first call.
    view.ResetRedraw(true);
    EXPECT_EQ(LightOrder(10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(WireViewTest, SliceCounts) {
    for (int i = 0; i < 1000; ++i) AddEdge(Vector(0, 0, 0), Vector(1, 1, 0), 7);
    Cube all(1);
    all.GetFirstEdge() = 0;
    all.GetEdgeEnd() = 1000;
    struct Case {
        const char* what;
        int32_t budget;
        bool interruptible;
        int calls;
    } cases[] = {
        {"budget 1000 at 25 per cent", 1000, true, 4},
        {"not interruptible", 1000, false, 1},
        {"slice 0 still draws an edge", 3, true, 1000},
        {"a huge budget in 64 bits", 2000000000, true, 1},
    };
    // 25 per cent of 1000 is 250, hence 4 calls for 1000 edges. A budget of 3 gives a slice of 0,
    // which is raised to one edge, or the redraw would never end. 2000000000 times 25 does not fit
    // 32 bits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.SetRedrawBudget(c.budget);
        view.DrawObj(&all, c.interruptible);
        EXPECT_EQ(DrawAll(), c.calls);
    }
    // Still the slice of the last case, so the huge budget has to stay at the end of the table.
    EXPECT_EQ(view.GetSliceSize(), 500000000);

    // Nothing pending: no drawing at all, and a range of 0 reports nothing pending.
    Cube empty(2);
    empty.GetFirstEdge() = empty.GetEdgeEnd() = 7;
    view.DrawObj(&empty, true);
    EXPECT_TRUE(view.RedrawDone());
}

TEST_F(WireViewTest, OneEdgeRangeAndTheNegativeRange) {
    AddRows(3);
    Cube one(1);
    one.GetFirstEdge() = 1;
    one.GetEdgeEnd() = 2;
    view.ResetRedraw(true);
    view.SetRedrawBudget(4);
    // This request replaces the pending full redraw, which is why rows 0 and 2 stay dark.
    view.DrawObj(&one, true);
    EXPECT_EQ(DrawAll(), 1);
    EXPECT_FALSE(RowLit(0));
    EXPECT_TRUE(RowLit(1));
    EXPECT_FALSE(RowLit(2));

    Cube backwards(2);
    backwards.GetFirstEdge() = 3;
    backwards.GetEdgeEnd() = 1;
    // The range runs from 3 to 1, a length of -2. It is logged and dropped, with the bit count
    // left at 1 and nothing pending.
    view.XORDrawObj(&backwards);
    EXPECT_EQ(view.BitCountNow(), 1);
    EXPECT_TRUE(view.RedrawDone());
    EXPECT_NE(Log().find("VIEW: Request to draw negative edges! Mode:5"), std::string::npos);
}

TEST_F(WireViewTest, XorEraseRemovesExactlyWhatTheXorDrawDrew) {
    AddEdge(Vector(-12, 0, 0), Vector(12, 0, 0), 9);  // edge 0, not the object's
    AddRows(10);                                       // edges 1 .. 10 (rows 0 .. 9)
    Cube obj(1);
    obj.GetFirstEdge() = 1;
    obj.GetEdgeEnd() = 11;
    view.SetRedrawBudget(4);
    view.ResetRedraw(true);
    DrawAll();  // the full picture first, then clear the rows again for XOR
    ScreenCanvas->SetViewport(Rect(0, 0, Width() - 1, Height() - 1), true);
    // The screen is cleared behind the view's back, so that the XOR pass starts on black and a lit
    // row means an edge drawn once.
    ScreenCanvas->Clear(0);

    view.XORDrawObj(&obj);
    for (int k = 0; k < 4; ++k) view.ReDraw();
    int lit = 0;
    for (int i = 0; i < 10; ++i) lit += RowLit(i);
    EXPECT_EQ(lit, 4);  // rows 0, 5, 2 and 9 of the scramble order

    // The erase must repeat the four edges drawn so far and no others: XOR over the six rows not
    // yet drawn would light them. It runs in one call although the budget still allows one edge a
    // slice.
    view.XOREraseObj(&obj);
    EXPECT_FALSE(view.IsInterruptible());
    EXPECT_EQ(DrawAll(), 1);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(RowLit(i)) << i;
    EXPECT_TRUE(view.RedrawDone());
}

TEST_F(WireViewTest, XorEraseBeforeTheObjectKeepsThePendingRedraw) {
    AddRows(10);
    Cube obj(1);
    obj.GetFirstEdge() = 6;
    obj.GetEdgeEnd() = 10;
    view.SetRedrawBudget(4);
    view.ResetRedraw(true);
    view.ReDraw();
    view.ReDraw();
    // The two slices drew edges 0 and 5, neither of them among the object's 6 to 9. Position, end
    // and register together are the place in the scramble order, and the XOR erase must leave all
    // three as they are.
    const int32_t next = view.NextEdge(), end = view.EdgeEnd(), reg = view.ShiftRegister();
    view.XOREraseObj(&obj);
    EXPECT_EQ(view.NextEdge(), next);
    EXPECT_EQ(view.EdgeEnd(), end);
    EXPECT_EQ(view.ShiftRegister(), reg);
    EXPECT_TRUE(view.IsInterruptible());
    EXPECT_EQ(view.RasterOp(), View::kCopyRaster);
    // The earlier redraw goes on in its order, a slice a call.
    EXPECT_EQ(DrawAll(), 8);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(RowLit(i)) << i;
}

TEST_F(WireViewTest, EraseDrawsInTheBackgroundWithoutInterruption) {
    AddRows(4);
    Cube obj(1);
    obj.GetFirstEdge() = 0;
    obj.GetEdgeEnd() = 4;
    view.SetRedrawBudget(4);
    view.ResetRedraw(true);
    DrawAll();
    view.EraseObj(&obj);
    EXPECT_TRUE(view.Erasing());
    // The same budget would need four calls for an interruptible draw of these four edges.
    EXPECT_EQ(DrawAll(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(RowLit(i)) << i;
}

TEST_F(WireViewTest, ADisabledViewKeepsItsRequest) {
    AddRows(3);
    view.ResetRedraw(true);
    view.Disable();
    view.ReDraw();
    EXPECT_FALSE(view.RedrawDone());
    // The request was made before the view was disabled; ReDraw neither draws nor advances it, so
    // it can be carried out after Enable and Show.
    EXPECT_EQ(view.NextEdge(), 0);
    view.Enable();
    view.Show();
    EXPECT_EQ(DrawAll(), 1);
    EXPECT_TRUE(RowLit(2));
}

TEST_F(WireViewTest, TwoDimensionalEdgesAreClippedToTheView) {
    // From far left of the view to its middle, and one wholly outside.
    AddEdge(Vector(-100, 0, 0), Vector(0, 0, 0), 7);
    AddEdge(Vector(50, 0, 0), Vector(60, 0, 0), 7);
    view.ResetRedraw(true);
    DrawAll();
    // y = 0 lies 12.5 of the 18.75 units below the top, 200 of 300 pixel rows, which makes screen
    // row 300.
    const int row = 100 + int(12.5 / 18.75 * 300);
    EXPECT_EQ(Pixel(100, row), 7);
    EXPECT_EQ(Pixel(300, row), 7);
    EXPECT_EQ(Pixel(301, row), 0);
    EXPECT_NE(Pixel(99, row), 7) << "the frame is untouched";
}

// Turns the same view into a 3-D one and prepares a camera 10 units from the origin, looking along
// y, so the x axis runs across the picture. The camera is not handed to the view here; each test
// decides that.
class WireView3DTest : public WireViewTest {
protected:
    void SetUp() override {
        WireViewTest::SetUp();
        view.SetType(k3DView);
        camera.SetName("Cam");
        camera.SetLocation(Vector(0, -10, 0));
        camera.SetLookAt(Vector(0, 0, 0));
        Vector l, a;
        camera.GetViewPoints(l, a);
        camera.BuildViewFrame(l, a);
    }
    Camera camera;
};

TEST_F(WireView3DTest, WithoutCameraOnlyTheClearedAreaTitleAndOverlay) {
    viewtest::RecordingCtrl owner;
    view.SetOwner(&owner);
    AddEdge(Vector(-1, 0, 0), Vector(1, 0, 0), 7);
    view.ResetRedraw(true);
    view.ReDraw();
    EXPECT_TRUE(view.RedrawDone()) << "the pending redraw is dropped";
    // The index is -1 because this view is not in the controller's own list.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"DrawOverlay -1"}));
    EXPECT_EQ(Pixel(300, 250), 0);
    // A request without full has nothing to draw without a camera.
    view.ResetRedraw(false);
    EXPECT_TRUE(view.RedrawDone());
    // The owner is a local of this test, while the view lives on in the fixture.
    view.SetOwner(nullptr);
}

TEST_F(WireView3DTest, ThroughTheCameraCamerasSkippedAndTheMarkToggled) {
    AddEdge(Vector(-1, 0, 0), Vector(1, 0, 0), 7);
    AddEdge(Vector(0, 0, -1), Vector(0, 0, 1), uint8_t(CameraColor));
    AddEdge(Vector(0, 5, -1), Vector(0, 5, 1), uint8_t(SelectedCameraColor));
    view.SetCamera(&camera, false);
    view.SetRenderRect(Rect(150, 150, 450, 350));
    view.ResetRedraw(true);
    EXPECT_EQ(DrawAll(), 1);
    EXPECT_EQ(view.GetHalfWidth(), 200);
    EXPECT_EQ(view.GetHalfHeight(), 150);
    EXPECT_GT(view.VertexCapacity(), 0);
    // The x axis through the middle, nothing vertical there.
    EXPECT_EQ(Pixel(300, 250), 7);
    // The two camera-coloured edges would pass through this pixel; it is dark because a 3-D view
    // skips them.
    EXPECT_EQ(Pixel(300, 240), 0);
    EXPECT_EQ(Pixel(300, 150), ObjectColor) << "the render mark";
    // An incremental pass that completes toggles the mark off.
    Cube obj(1);
    obj.GetFirstEdge() = 0;
    obj.GetEdgeEnd() = 1;
    // Drawing through a camera needs the object's vertex range as well as its edges; vertices 0
    // and 1 belong to edge 0.
    obj.GetFirstVertex() = 0;
    obj.GetVertexEnd() = 2;
    view.DrawObj(&obj, true);
    EXPECT_EQ(view.VertexFirst(), 0);
    DrawAll();
    // The mark is drawn by XOR, so the second completed pass takes it away again.
    EXPECT_EQ(Pixel(300, 150), 0);
}

TEST_F(WireView3DTest, CameraRequestsInAThreeDimensionalView) {
    AddEdge(Vector(-1, 0, 0), Vector(1, 0, 0), 7);
    AddEdge(Vector(0, 0, -1), Vector(0, 0, 1), 7);
    Camera other;
    other.SetName("Other");
    Cube target(3);
    target.SetName("Target");
    for (BaseObj* o : {static_cast<BaseObj*>(&other), static_cast<BaseObj*>(&target)}) {
        // The second edge added uses vertices 2 and 3, so both objects stand for that edge.
        o->GetFirstEdge() = 1;
        o->GetEdgeEnd() = 2;
        o->GetFirstVertex() = 2;
        o->GetVertexEnd() = 4;
    }

    // A camera-less view takes the camera drawn and redraws everything.
    view.DrawObj(&other, true);
    EXPECT_EQ(view.GetCamera(), &other);
    EXPECT_EQ(view.NextEdge(), 0);
    EXPECT_EQ(view.EdgeEnd(), 2);

    view.SetCamera(&camera, true);
    struct Case {
        const char* what;
        Obj* lookAtLink;
        int32_t mode;
        int32_t next, end;
        bool full;
    } cases[] = {
        {"another camera, not linked: as an erase", nullptr, 3, 1, 2, false},
        {"the look-at camera drawn: a complete redraw", &other, 3, 0, 2, true},
        {"the look-at camera XOR-erased: ignored", &other, 6, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.SetLookAtLink(c.lookAtLink);
        // Each case starts with the range 1 to 2 pending in XOR mode. An erase keeps that range, a
        // complete redraw widens it to 0 to 2, and the ignored request ends with next and end both
        // at 2, nothing pending.
        view.XORDrawObj(&target);  // an XOR image under way, not linked
        view.ResetRedraw(false, c.mode, &other);
        EXPECT_EQ(view.NextEdge(), c.next);
        EXPECT_EQ(view.EdgeEnd(), c.end);
        EXPECT_EQ(view.IsFull(), c.full);
    }

    // An object holding the link by name counts as linked.
    Cube holder(4);
    // The holder is a different object from the link's target and shares just its name, yet
    // drawing it in XOR mode must give a complete redraw in copy mode.
    holder.SetName("Target");
    holder.GetFirstEdge() = 1;
    holder.GetEdgeEnd() = 2;
    camera.SetLookAtLink(&target);
    view.XORDrawObj(&holder);
    EXPECT_EQ(view.NextEdge(), 0);
    EXPECT_TRUE(view.IsFull());
    EXPECT_EQ(view.RasterOp(), View::kCopyRaster);
    // The link points at a local of this test, while the camera belongs to the fixture and
    // outlives it.
    camera.SetLookAtLink(nullptr);
    view.SetCamera(nullptr, true);
}

}  // namespace
