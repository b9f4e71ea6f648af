// The polygoniser over fields of its own: empty boxes, the crossings by
// both modes, the vertices on crossed lattice edges, the one-group rule and
// the progress window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/blob/Polygonize.h"
#include "ui/interaction/Status.h"

namespace {

// Runs PolygonizeSurface and SurfaceCrossing on small analytic fields whose surfaces can be worked
// out by hand. A field returns sign 1 inside and -1 outside together with a value, and the sink
// kCollect appends the polygons it receives to Polygons. Sink and fields are plain functions, so
// what they record lives in file-level variables, which SetUp clears before each test. A test that
// runs the polygoniser or a counting field twice must reset these itself.
std::vector<SurfacePolygon> Polygons;
int32_t Begun = 0;
int32_t Ended = 0;
int32_t FieldCalls = 0;

void Begin() {
    ++Begun;
}
void Add(const SurfacePolygon& p) {
    Polygons.push_back(p);
}
void End() {
    ++Ended;
}
const PolygonSink kCollect{Begin, Add, End};

FieldSample FromValue(double v) {
    // A value of exactly zero counts as outside.
    return FieldSample{v > 0 ? 1 : -1, v};
}

// Inside a sphere of radius 0.35 about (0.5, 0.5, 0.5).
FieldSample Ball(const Vector& p) {
    ++FieldCalls;
    const Vector d = p - Vector(0.5, 0.5, 0.5);
    return FromValue(0.35 * 0.35 - Dot(d, d));
}

FieldSample Nowhere(const Vector&) {
    ++FieldCalls;
    return FieldSample{-1, -1.0};
}

// Inside for x below 0.3, with the same value on both sides.
FieldSample Step(const Vector& p) {
    ++FieldCalls;
    // The equal values leave linear interpolation no difference to divide by, so only the sign can
    // locate the surface.
    return FieldSample{p.x < 0.3 ? 1 : -1, 0.5};
}

FieldSample Plane(const Vector& p) {
    // Unlike Ball, Nowhere and Step, this field does not add to FieldCalls.
    return FromValue(0.25 - p.x);
}

// Outside only near corners 3 (0, 1, 1) and 4 (1, 0, 0) of the unit cell.
FieldSample TwoCorners(const Vector& p) {
    const Vector d3 = p - Vector(0, 1, 1), d4 = p - Vector(1, 0, 0);
    const double near = std::fmin(Dot(d3, d3), Dot(d4, d4));
    return FromValue(near - 0.09);
}

std::vector<std::string> SeenWindows;
FieldSample WatchProgress(const Vector& p) {
    if (StatusWindow* top = StatusTop()) {
        const std::string seen = std::string(top->GetText()) + " /" + std::to_string(top->GetTotal());
        // Repeats of the last entry are dropped, so a window whose text and total stay the same
        // leaves one entry however many points are sampled.
        if (SeenWindows.empty() || SeenWindows.back() != seen) SeenWindows.push_back(seen);
    }
    return Ball(p);
}

LatticeBox UnitBox(uint32_t n) {
    LatticeBox box;
    box.min.Set(0, 0, 0);
    box.max.Set(1, 1, 1);
    box.nx = box.ny = box.nz = n;
    return box;
}

class PolygonizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Polygons.clear();
        Begun = Ended = FieldCalls = 0;
        SeenWindows.clear();
    }
};

TEST_F(PolygonizeTest, FieldOutsideEverywhereGivesNoPolygon) {
    EXPECT_TRUE(PolygonizeSurface(Nowhere, UnitBox(4), kInterpolateCrossings, kCollect));
    EXPECT_TRUE(Polygons.empty());
    EXPECT_EQ(Begun, 1);
    EXPECT_EQ(Ended, 1);
    // Four cells along an axis have five lattice points, hence 125 samples and not eight per cell.
    EXPECT_EQ(FieldCalls, 5 * 5 * 5) << "each lattice point is sampled once";
    // A box without cells has nothing to sample.
    FieldCalls = 0;
    LatticeBox flat = UnitBox(4);
    flat.nz = 0;
    EXPECT_TRUE(PolygonizeSurface(Nowhere, flat, kInterpolateCrossings, kCollect));
    EXPECT_EQ(FieldCalls, 0);
}

// Every vertex lies on a lattice edge whose ends have opposite signs.
TEST_F(PolygonizeTest, VerticesLieOnCrossedLatticeEdges) {
    for (int32_t mode : {kInterpolateCrossings, kBisectCrossings}) {
        SCOPED_TRACE(mode);
        // Add only appends, so without this the second mode would also check the polygons of the
        // first.
        Polygons.clear();
        ASSERT_TRUE(PolygonizeSurface(Ball, UnitBox(10), mode, kCollect));
        ASSERT_FALSE(Polygons.empty());
        for (const SurfacePolygon& polygon : Polygons) {
            ASSERT_GE(polygon.count, 3);
            ASSERT_LE(polygon.count, 7);
            for (int32_t m = 0; m < polygon.count; ++m) {
                const Vector& p = polygon.points[m];
                int32_t onLattice = 0, free = -1;
                for (int axis = 0; axis < 3; ++axis) {
                    const double scaled = p[axis] * 10;
                    // Coordinates are scaled so that lattice planes fall on whole numbers. No
                    // lattice point lies on the sphere itself: that would need three whole squares
                    // adding up to 12.25.
                    if (std::fabs(scaled - std::round(scaled)) < 1e-9) {
                        ++onLattice;
                    } else {
                        free = axis;
                    }
                }
                // Must stop the test here: with three coordinates on the lattice, free would still
                // be -1 and index the vector out of range below.
                ASSERT_EQ(onLattice, 2) << p.x << " " << p.y << " " << p.z;
                Vector lo = p, hi = p;
                // The ends of the crossed edge are the lattice planes around the free coordinate:
                // 0.537 gives 0.5 and 0.6.
                lo[free] = std::floor(p[free] * 10) / 10;
                hi[free] = std::ceil(p[free] * 10) / 10;
                EXPECT_NE(Ball(lo).sign, Ball(hi).sign);
                const Vector d = p - Vector(0.5, 0.5, 0.5);
                // Bisection closes in on the sphere itself, while a straight line through the
                // quadratic field's two end values misses it slightly, hence the wider tolerance.
                EXPECT_NEAR(d.Length(), 0.35, mode == kBisectCrossings ? 1e-5 : 0.02);
            }
        }
    }
}

TEST_F(PolygonizeTest, Crossings) {
    const Vector a(0, 0, 0), b(1, 0, 0);
    // Linear: from the smaller value, either way round.
    Vector p = SurfaceCrossing(Plane, kInterpolateCrossings, a, Plane(a), b, Plane(b));
    EXPECT_NEAR(p.x, 0.25, 1e-15);
    p = SurfaceCrossing(Plane, kInterpolateCrossings, b, Plane(b), a, Plane(a));
    EXPECT_NEAR(p.x, 0.25, 1e-15);
    // Equal values fall back to bisection, which stops within 1e-6.
    FieldCalls = 0;
    p = SurfaceCrossing(Step, kInterpolateCrossings, a, Step(a), b, Step(b));
    EXPECT_NEAR(p.x, 0.3, 2e-6);
    EXPECT_GT(FieldCalls, 10);
    // The two calls are those for the arguments Step(a) and Step(b), the rest belong to the
    // search. Halving a unit edge down to 1e-6 takes about 20 steps.
    EXPECT_LE(FieldCalls, 2 + 50);
    p = SurfaceCrossing(Plane, kBisectCrossings, a, Plane(a), b, Plane(b));
    EXPECT_NEAR(p.x, 0.25, 2e-6);
}

TEST_F(PolygonizeTest, CellWithTwoSeparateOutsideCornersRingsCornerFour) {
    // Corners 3 and 4 outside make case 8 + 16 = 24. Its row rings corner 4 alone, so corner 3
    // gets no polygon.
    ASSERT_TRUE(PolygonizeSurface(TwoCorners, UnitBox(1), kInterpolateCrossings, kCollect));
    ASSERT_EQ(Polygons.size(), 1u);
    ASSERT_EQ(Polygons[0].count, 3);
    for (int32_t m = 0; m < 3; ++m) {
        // Linear crossings of the squared distance: 0.09 from the corner.
        const Vector d = Polygons[0].points[m] - Vector(1, 0, 0);
        // Along each edge from corner 4 the value runs from -0.09 to 1 - 0.09 = 0.91, so the
        // linear crossing is at 0.09, although the field itself changes sign at 0.3.
        EXPECT_NEAR(d.Length(), 0.09, 1e-12);
    }
}

TEST_F(PolygonizeTest, ShowsOneProgressStepPerRow) {
    LatticeBox box = UnitBox(6);
    // Unequal sides show which cells are counted: the total is 6 * 4 = 24, where a full cube would
    // give 36.
    box.ny = 4;
    ASSERT_TRUE(PolygonizeSurface(WatchProgress, box, kInterpolateCrossings, kCollect));
    const std::vector<std::string> expected = {"Evaluating Object .... /24"};
    EXPECT_EQ(SeenWindows, expected);
    EXPECT_EQ(StatusTop(), nullptr);
}

}  // namespace
