// Views without a screen: defaults, the 4:3 rule, zooming, the mappings
// between screen and world of each view type, the camera and the render
// region.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/objects/Camera.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ViewGlobals.h"

namespace {

using viewtest::TestView;

// Drives single views through their geometry calls and compares the results with worked numbers,
// without a screen. Most tests build a view, give it an inner rectangle, change sizes, origin,
// camera or frame, then read back the state or map points through it. Tables of cases run the same
// steps for the flat view types and the 3-D one, with a fresh view for each case where state could
// carry over. A few tests also set globals (the redraw budget, the last mouse position, the render
// region) and put the old value back at the end, since other tests in the program share them.
struct Sizes {
    double x, y, z;
};

Sizes SizesOf(const View& v) {
    Sizes s{};
    v.GetSize(s.x, s.y, s.z);
    return s;
}

// The origin is returned in stored form, which is not always a world position: a top view keeps
// its Y negated, so -12.5 there means world Y 12.5 at the top edge.
Sizes OriginOf(const View& v) {
    Sizes s{};
    v.GetOrigin(s.x, s.y, s.z);
    return s;
}

void ExpectVector(const Vector& v, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

// Each field is first moved off its default, so a field that SetDefaults skips shows up. The
// frames follow from SetInner, which puts the frame three pixels outside the inner rectangle: (10,
// 10, 110, 85) gives (7, 7, 113, 88).
TEST(ViewDefaults, SetDefaultsResetsAllButTypeFramesAndArming) {
    const int32_t budget = RedrawBudget;
    // The slice is a quarter of the budget at the time the defaults are set: 1000 gives 250 on
    // construction, and 400 gives 100 at the later SetDefaults.
    RedrawBudget = 1000;
    TestView v(kSideView);
    EXPECT_EQ(v.GetNormalRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(v.GetSliceSize(), 250);
    v.SetInner(Rect(10, 10, 110, 85));
    v.SetMaximizedRect(Rect(0, 0, 300, 200));
    v.SetOrigin(1, 2, 3);
    v.SetSize(4, 4, 4);
    v.SetGridOn(false);
    v.SetGridAutomatic(false);
    v.Disable();
    v.ArmAll();
    Camera camera;
    v.SetCamera(&camera, false);
    v.SetPendingCamera("LATER");

    RedrawBudget = 400;
    v.SetDefaults();
    EXPECT_EQ(v.GetType(), kSideView);
    EXPECT_EQ(v.GetNormalRect(), Rect(7, 7, 113, 88));
    EXPECT_EQ(v.GetMaximizedRect(), Rect(0, 0, 300, 200));
    EXPECT_TRUE(v.IsPanArmed() && v.IsZoomArmed() && v.IsSelectArmed());
    EXPECT_FALSE(v.IsShown() || v.IsMaximized() || v.IsDisabled());
    EXPECT_TRUE(v.IsGridOn() && v.IsGridAutomatic() && v.IsScrambled() && v.IsFullRedraw());
    EXPECT_EQ(v.GetRasterOp(), View::kCopyRaster);
    Sizes o = OriginOf(v), s = SizesOf(v);
    EXPECT_EQ(o.x, -12.5);
    EXPECT_EQ(o.z, -12.5);
    EXPECT_EQ(s.y, 25.0);
    EXPECT_EQ(v.GetGridSpacing(), 1.0);
    EXPECT_EQ(v.GetGridDecimals(), 0);
    EXPECT_EQ(v.GetSliceSize(), 100);
    EXPECT_EQ(v.GetCamera(), nullptr);
    EXPECT_EQ(v.GetPendingCameraName(), nullptr);
    EXPECT_EQ(v.GetOwner(), nullptr);
    // Only EXPECT checks stand above, so a failed one still reaches this line and the global is
    // restored.
    RedrawBudget = budget;
}

TEST(ViewDefaults, CopyLeavesOutScaleScrambleArmingAndPendingName) {
    TestView v(kTopView);
    v.SetInner(Rect(0, 0, 400, 300));
    v.SetSize(8, 3, 1);
    Camera camera;
    v.SetCamera(&camera, false);
    v.ArmAll();
    v.SetScrambleState(7);
    v.SetPendingCamera("LATER");
    v.CreateVertices();

    TestView copy(v);
    // The copy has the size after the 4:3 rule, so Y is 6 and not the 3 that was passed in.
    Sizes s = SizesOf(copy);
    EXPECT_EQ(s.x, 8);
    EXPECT_EQ(s.y, 6);
    EXPECT_EQ(copy.GetInnerRect(), v.GetInnerRect());
    EXPECT_EQ(copy.GetCamera(), &camera);
    EXPECT_EQ(v.GetVerticalExtent(), 6);
    // The extent is derived, 8 x 0.75 = 6 in the source. The copy starts at 0 and computes its own
    // on the first mapping.
    EXPECT_EQ(copy.GetVerticalExtent(), 0);
    EXPECT_FALSE(copy.IsPanArmed() || copy.IsZoomArmed() || copy.IsSelectArmed());
    EXPECT_TRUE(copy.ScrambleStateClear());
    EXPECT_EQ(copy.GetPendingCameraName(), nullptr);
    EXPECT_FALSE(v.VerticesEmpty());
    EXPECT_TRUE(copy.VerticesEmpty());
    // The extent comes back where it is used.
    Point p;
    // World 0 lies 12.5 units from the origin at -12.5. With 400 pixels for 8 units and 300 for 6,
    // both axes have 50 pixels a unit, which gives 625.
    EXPECT_TRUE(copy.WorldToScreen(Vector(0, 0, 0), p));
    EXPECT_EQ(p, Point(625, 625));
    EXPECT_EQ(copy.GetVerticalExtent(), 6);
}

// The shown sizes are X and Y in a top view, X and Z in a front view, Y and Z in a side view.
// Whichever is too small for 4:3 grows: 8 by 3 becomes 8 by 6, and 4 by 6 becomes 8 by 6, so
// nothing asked for is cut off. The size along the line of sight is stored as given, and the 3-D
// view keeps all three.
TEST(ViewGeometry, SetSizeKeepsFourToThreeByEnlargingOneShownSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        uint8_t type;
        Sizes in;
        Sizes out;
    } cases[] = {
        {kTopView, {8, 3, 1}, {8, 6, 1}},
        {kTopView, {4, 6, 1}, {8, 6, 1}},
        {kTopView, {8, 6, 1}, {8, 6, 1}},     // exactly 0.75: the up size recomputed, unchanged
        {kTopView, {0, 3, 9}, {4, 3, 9}},     // one shown size 0: the other gives it
        {kFrontView, {8, 1, 3}, {8, 1, 6}},
        {kFrontView, {4, 1, 6}, {8, 1, 6}},
        {kSideView, {1, 8, 3}, {1, 8, 6}},
        {kSideView, {1, 4, 6}, {1, 8, 6}},
        {k3DView, {8, 3, 1}, {8, 3, 1}},
        {k3DView, {4, 6, 1}, {4, 6, 1}},
        // Sizes the view cannot show keep the ones it had.
        {kTopView, {0, 0, 5}, {25, 25, 25}},
        {kSideView, {5, 0, 0}, {25, 25, 25}},
        {kTopView, {nan, 3, 1}, {25, 25, 25}},
        {kFrontView, {8, 3, inf}, {25, 25, 25}},
        {k3DView, {1, nan, 1}, {25, 25, 25}},
        {kTopView, {1e308, 1e308 * 0.8, 1}, {25, 25, 25}},  // 4/3 of it has no end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << ": " << c.in.x << ", " << c.in.y << ", " << c.in.z);
        // A new view for each case, because a refused size leaves the earlier one in place and the
        // expected 25s are the defaults.
        TestView v(c.type);
        v.SetInner(Rect(0, 0, 400, 300));
        v.SetSize(c.in.x, c.in.y, c.in.z);
        Sizes s = SizesOf(v);
        EXPECT_DOUBLE_EQ(s.x, c.out.x);
        EXPECT_DOUBLE_EQ(s.y, c.out.y);
        EXPECT_DOUBLE_EQ(s.z, c.out.z);
        if (c.type != k3DView) {
            // The extent comes from the size across the screen, Y for a side view. After a refused
            // size it is 25 x 0.75 = 18.75, although the stored up size still reads 25.
            EXPECT_DOUBLE_EQ(v.GetVerticalExtent(), (c.type == kSideView ? s.y : s.x) * 0.75);
        }
    }
}

// The box runs from (0, 0, 0) to (8, 3, 0), so its centre is (4, 1.5, 0). In the top view the
// sizes become 8 by 6, and the origin is the centre less half of each: X 4 - 4 = 0, and Y, negated
// first, -1.5 - 3 = -4.5. The front view looks along Y and does not negate it: 1.5 - 1.5 = 0.
TEST(ViewGeometry, ZoomToBoxCentresOnStoredCoordinates) {
    struct Case {
        uint8_t type;
        Sizes size;
        Sizes origin;
    } cases[] = {
        {kTopView, {8, 6, 0}, {0, -4.5, 0}},    // the top edge shows world Y 4.5
        {kFrontView, {8, 3, 6}, {0, 0, -3}},
        {kSideView, {8, 3, 2.25}, {0, -3, -1.125}},  // world Y 3 at the left edge
        {k3DView, {8, 3, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        TestView v(c.type);
        v.SetInner(Rect(0, 0, 400, 300));
        v.ZoomToBox(0, 0, 0, 8, 3, 0);
        Sizes s = SizesOf(v), o = OriginOf(v);
        EXPECT_DOUBLE_EQ(s.x, c.size.x);
        EXPECT_DOUBLE_EQ(s.y, c.size.y);
        EXPECT_DOUBLE_EQ(s.z, c.size.z);
        EXPECT_DOUBLE_EQ(o.x, c.origin.x);
        EXPECT_DOUBLE_EQ(o.y, c.origin.y);
        EXPECT_DOUBLE_EQ(o.z, c.origin.z);
    }
    // A box without extent keeps the zoom and centres on it.
    TestView v(kTopView);
    v.SetInner(Rect(0, 0, 400, 300));
    v.ZoomToBox(1, 2, 3, 1, 2, 3);
    Sizes s = SizesOf(v), o = OriginOf(v);
    EXPECT_EQ(s.x, 25);
    EXPECT_EQ(s.y, 25);
    EXPECT_EQ(o.x, 1 - 12.5);
    // Y is negated before half the size is taken off, as in the table above.
    EXPECT_EQ(o.y, -2 - 12.5);
    // Half the stored size of 25 is used for the centring, while the height the view shows is
    // 18.75.
    EXPECT_DOUBLE_EQ(v.GetVerticalExtent(), 18.75);
}

// The scale is 16 pixels a unit both ways: 400 / 25 across and 300 / 18.75 up. At the bottom right
// of the top view this gives X -12.5 + 25 = 12.5 and Y 12.5 - 18.75 = -6.25. The coordinate along
// the line of sight comes out as 0.
TEST(ViewProjection, DefaultViewsMapTheirInnerRectangle) {
    // Inner rectangle 400 x 300 at (100, 50); defaults origin -12.5, size 25.
    struct Case {
        uint8_t type;
        Point screen;
        Vector world;
    } cases[] = {
        {kTopView, {100, 50}, {-12.5, 12.5, 0}},
        {kTopView, {500, 350}, {12.5, -6.25, 0}},
        {kTopView, {300, 200}, {0, 3.125, 0}},
        {kFrontView, {100, 350}, {-12.5, 0, -6.25}},
        {kSideView, {100, 50}, {0, 12.5, 12.5}},  // (0, -o.y, -o.z)
        {kSideView, {500, 50}, {0, -12.5, 12.5}},
        {k3DView, {300, 200}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " at " << c.screen.x << ", " << c.screen.y);
        TestView v(c.type);
        v.SetInner(Rect(100, 50, 500, 350));
        // Starts at 9 so that a component ScreenToWorld leaves unwritten fails the comparison. The
        // 3-D view has to write zeros too.
        Vector w(9, 9, 9);
        v.ScreenToWorld(c.screen, w);
        ExpectVector(w, c.world.x, c.world.y, c.world.z);
        if (c.type == k3DView) continue;
        EXPECT_DOUBLE_EQ(v.GetVerticalExtent(), 18.75);
        Point back;
        EXPECT_TRUE(v.WorldToScreen(c.world, back));
        // The two mappings use different screen origins: ScreenToWorld takes a position on the
        // whole screen, WorldToScreen gives one relative to the inner rectangle. The rectangle's
        // corner (100, 50) is therefore taken off before comparing.
        EXPECT_EQ(back, Point(c.screen.x - 100, c.screen.y - 50));
    }
}

// For the first case, (-100 + 12.5) x 16 = -1400 across and (12.5 - 100) x 16 = -1400 down.
// Results too large for a 32-bit integer stop at its limits, and a NaN gives 0, so no out-of-range
// conversion reaches the caller.
TEST(ViewProjection, FlatViewsAnswerVisibleEvenForFarOffPoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vector world;
        Point screen;
    } cases[] = {
        {{-100, 100, 0}, {-1400, -1400}},  // outside the view, still visible
        {{1e300, -1e300, 0}, {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}},
        {{-1e300, 1e300, 0}, {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}},
        {{nan, nan, 0}, {0, 0}},
    };
    TestView v(kTopView);
    v.SetInner(Rect(0, 0, 400, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x);
        Point p(5, 5);
        EXPECT_TRUE(v.WorldToScreen(c.world, p));
        EXPECT_EQ(p, c.screen);
    }
}

// The camera stands 10 units from the origin with an angle of 90, so 10 units fill half the
// picture: 20 pixels a unit across and 15 up. X 9.86 lands on pixel 397 and is visible, 9.91 on
// 398 and is not.
TEST(ViewProjection, PerspectiveViewShowsOnlyPointsInsideItsMargin) {
    Camera camera;
    camera.SetLocation(Vector(0, -10, 0));
    camera.SetLookAt(Vector(0, 0, 0));
    camera.SetAngle(90);
    camera.SetViewport(Rect(0, 0, 400, 300), 1.0);
    Vector l, a;
    camera.BuildViewFrame(l, a);

    TestView v(k3DView);
    v.SetInner(Rect(100, 100, 500, 400));
    // Half of the 400 x 300 inner rectangle. The centre maps to (200, 150), relative to the view's
    // own corner and not to its place at (100, 100).
    v.SetHalfSize(200, 150);
    Point p(-7, -7);
    EXPECT_FALSE(v.WorldToScreen(Vector(0, 0, 0), p)) << "no camera";
    // A false answer leaves the caller's point untouched, which the odd start value of -7 makes
    // visible here and in the cases below.
    EXPECT_EQ(p, Point(-7, -7));
    v.SetCamera(&camera, false);

    struct Case {
        const char* what;
        Vector world;
        bool visible;
        Point screen;
    } cases[] = {
        {"centre", {0, 0, 0}, true, {200, 150}},
        {"right", {5.01, 0, 0}, true, {300, 150}},
        {"up", {0, 0, 5}, true, {200, 75}},
        {"three pixels in at the right", {9.86, 0, 0}, true, {397, 150}},
        {"two pixels in at the right", {9.91, 0, 0}, false, {}},
        {"three pixels in at the left", {-9.84, 0, 0}, true, {3, 150}},
        {"two pixels in at the left", {-9.89, 0, 0}, false, {}},
        {"two pixels in at the bottom", {0, 0, -9.9}, false, {}},
        {"on the camera plane", {1, -10, 0}, false, {}},
        {"depth 1e-7", {0, -10 + 1e-7, 0}, false, {}},
        {"behind", {0, -20, 0}, false, {}},
        {"behind, mirrored", {1, -20, 1}, false, {}},
        {"far off", {1e300, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Point out(-7, -7);
        EXPECT_EQ(v.WorldToScreen(c.world, out), c.visible);
        EXPECT_EQ(out, c.visible ? c.screen : Point(-7, -7));
    }
}

// At 16 pixels a unit, 40 pixels are 2.5 units and 60 are 3.75. The signs are negative because the
// origin moves against the mouse. The delta is in the origin's stored coordinates, so it can be
// added to them directly even where the view negates an axis.
TEST(ViewProjection, ScreenDeltaMovesTheOriginWithThePicture) {
    struct Case {
        uint8_t type;
        Vector delta;
    } cases[] = {
        {kTopView, {-2.5, -3.75, 0}},
        {kFrontView, {-2.5, 0, -3.75}},
        {kSideView, {0, -2.5, -3.75}},
        {k3DView, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        TestView v(c.type);
        v.SetInner(Rect(0, 0, 400, 300));
        Vector d(9, 9, 9);
        v.ScreenToWorldDelta(Point(40, 60), d);
        ExpectVector(d, c.delta.x, c.delta.y, c.delta.z);
        if (c.type == k3DView) continue;
        // Shifting the origin by it keeps the world point under the moved mouse.
        Vector before, after;
        v.ScreenToWorld(Point(100, 100), before);
        Sizes o = OriginOf(v);
        // In the top view the origin Y goes from -12.5 to -16.25, so the top edge shows 16.25 and
        // pixel 160 shows 16.25 - 10 = 6.25, the same as pixel 100 did before.
        v.SetOrigin(o.x + d.x, o.y + d.y, o.z + d.z);
        v.ScreenToWorld(Point(140, 160), after);
        EXPECT_NEAR(after.x, before.x, 1e-12);
        EXPECT_NEAR(after.y, before.y, 1e-12);
        EXPECT_NEAR(after.z, before.z, 1e-12);
    }
}

TEST(ViewProjection, MouseToWorldReadsTheLastMousePosition) {
    TestView v(kFrontView);
    v.SetInner(Rect(100, 50, 500, 350));
    const Point saved = LastMousePosition;
    // The top right corner of the inner rectangle, where a front view shows X 12.5 and Z 12.5.
    LastMousePosition = Point(500, 50);
    Vector w;
    v.MouseToWorld(w);
    ExpectVector(w, 12.5, 0, 12.5);
    LastMousePosition = saved;
}

// FrameContains looks at the frame alone, while Contains also needs the view to be shown. Left and
// top edges belong to the frame, right and bottom do not. (200, 150) lies only in the maximized
// frame, so its answer tells which frame is in use.
TEST(ViewGeometry, ContainsTestsTheFrameTheFlagChooses) {
    TestView v;
    v.SetNormalRect(Rect(10, 10, 100, 80));
    v.SetMaximizedRect(Rect(10, 10, 300, 200));
    EXPECT_TRUE(v.FrameContains(Point(10, 10)));
    EXPECT_FALSE(v.FrameContains(Point(100, 50))) << "right edge is outside";
    EXPECT_FALSE(v.Contains(Point(50, 50))) << "not shown";
    v.Show();  // no screen: only the flag
    EXPECT_TRUE(v.Contains(Point(50, 50)));
    EXPECT_FALSE(v.Contains(Point(200, 150)));
    EXPECT_TRUE(v.Maximize(true));
    EXPECT_EQ(v.GetInnerRect(), Rect(13, 13, 297, 197));
    EXPECT_TRUE(v.Contains(Point(200, 150)));
    EXPECT_FALSE(v.Contains(Point(300, 150)));
}

// The region is left, bottom, right, top in thousandths, measured over the last pixel offsets 399
// and 299. For 250 to 750: left 103 + 99.75 gives 202 and bottom 402 - 74.75 gives 327. The
// rectangle's second member thus holds the lower edge, larger than the fourth. The full region of
// 0 to 1000 gives an empty rectangle, while 999 on one side already gives a real one.
TEST(ViewGeometry, RenderRegionMapsThousandthsFromTheBottomLeft) {
    const RenderArea saved = RenderRegion;
    struct Case {
        RenderArea region;
        Rect rect;
    } cases[] = {
        {{250, 250, 750, 750}, {202, 327, 402, 177}},
        {{0, 0, 1000, 1000}, {0, 0, 0, 0}},
        {{0, 0, 1000, 999}, {103, 402, 502, 103}},
        {{0, 0, 65535, 65535}, {103, 402, 26251, -19192}},  // toward zero
    };
    TestView v(k3DView);
    v.SetInner(Rect(103, 103, 503, 403));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.right);
        RenderRegion = c.region;
        v.UpdateRenderRegion();
        EXPECT_EQ(v.GetRenderRect(), c.rect);
    }
    RenderRegion = saved;
}

// The flag lets a new camera, or null, replace the present one; without it the call counts only
// while the view has none. DropCamera clears the camera only if it is the one named, so removing
// some other camera leaves the view alone.
TEST(ViewCamera, SetCameraTakesOneOnlyWhenTheViewHasNone) {
    Camera first, second;
    TestView v(k3DView);
    v.SetCamera(&first, false);
    v.SetCamera(&second, false);
    EXPECT_EQ(v.GetCamera(), &first);
    v.SetCamera(&second, true);
    EXPECT_EQ(v.GetCamera(), &second);
    v.SetCamera(nullptr, true);
    EXPECT_EQ(v.GetCamera(), nullptr);
    v.SetCamera(&second, false);
    v.DropCamera(&first);
    EXPECT_EQ(v.GetCamera(), &second);
    v.DropCamera(&second);
    EXPECT_EQ(v.GetCamera(), nullptr);
}

}  // namespace
