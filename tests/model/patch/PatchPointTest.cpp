// The control points: marking, the point operations on a patch, the
// mid-point pass and the point record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/patch/Patch.h"
#include "tests/model/patch/PatchTestSupport.h"

namespace {

using modeltest::PatchFields;
using modeltest::PatchRecord;
using modeltest::PointFields;

// Fixture for the control points. Its helper builds a flat patch through CreateFlat, so the points
// have the numbering and the mid-points that the tests count on.
class PatchPointTest : public modeltest::PatchTest {
protected:
    // A flat patch whose only marked point is n.
    static std::unique_ptr<Patch> FlatWithMark(int nu, int nv, int32_t n) {
        auto patch = std::make_unique<Patch>(1);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is noted
        // here and the test goes on.
        EXPECT_TRUE(patch->CreateFlat(nu, nv));
        // A negative n leaves the patch without marks.
        if (n >= 0) patch->GetPoint(n).Mark();
        return patch;
    }
};

void ExpectAt(const PatchPoint& p, Vector v) {
    EXPECT_NEAR(p.x, v.x, 1e-9);
    EXPECT_NEAR(p.y, v.y, 1e-9);
    EXPECT_NEAR(p.z, v.z, 1e-9);
}

TEST_F(PatchPointTest, MarkingLeavesMidPointsOut) {
    auto small = FlatWithMark(1, 1, -1);
    small->MarkAll();
    EXPECT_EQ(small->CountMarked(), 16);

    // 2 x 1: 28 points, the 4 of the seam column are mid-points.
    auto wide = FlatWithMark(2, 1, -1);
    wide->MarkAll();
    EXPECT_EQ(wide->CountMarked(), 24);
    // A 2 x 1 patch has 7 points across and 4 along, and column 3 is where the two pieces meet.
    for (int32_t j = 0; j < 4; ++j) EXPECT_FALSE(wide->GetPoint(7 * j + 3).IsMarked());
    wide->GetPoint(0).Unmark();
    // The other 23 markable points lose their mark and point 0 gains one. The mid-points were
    // unmarked before and stay so, or the count would be 5.
    wide->InvertMarks();
    EXPECT_EQ(wide->CountMarked(), 1);
    EXPECT_TRUE(wide->GetPoint(0).IsMarked());
    EXPECT_FALSE(wide->GetPoint(3).IsMarked());
    // Mark on a mid-point has no effect, since its place follows from its links.
    wide->GetPoint(3).Mark();
    EXPECT_FALSE(wide->GetPoint(3).IsMarkable());
    EXPECT_FALSE(wide->GetPoint(3).IsMarked());
    wide->UnmarkAll();
    EXPECT_EQ(wide->CountMarked(), 0);
}

TEST_F(PatchPointTest, MovingALinkedPointMovesTheSeamByHalf) {
    // Point 3 of the 2 x 1 grid is the mid-point of points 2 and 4.
    auto patch = FlatWithMark(2, 1, 2);
    EXPECT_EQ(patch->GetPoint(3).GetKind(), PatchPoint::kMidPoint);
    Vector before = patch->GetPoint(3).GetVector();
    // Point 2 goes from (-1, -2, 0) to (0, 0, 4) and point 4 stays at (1, -2, 0), so their middle
    // goes from (0, -2, 0) to (0.5, -1, 2), half the move.
    patch->MoveMarked(1, 2, 4);
    ExpectAt(patch->GetPoint(2), Vector(0, 0, 4));
    ExpectAt(patch->GetPoint(3), before + Vector(0.5, 1, 2));
    ExpectAt(patch->GetPoint(4), Vector(1, -2, 0));
}

TEST_F(PatchPointTest, ScaleTakesTheFactorOfEachAxis) {
    // The factor of an axis is k = (to - from) / (from - centre), taken as 0 when the divisor is
    // 0, and a coordinate p becomes p + k * (p - centre). In the first case x is 2 + 1 * 2 = 4 and
    // y is 2 + 2 * 2 = 6. With uniform set, the k of largest size is used for the three axes with
    // its sign kept.
    struct Case {
        const char* what;
        Vector to, from, centre;
        bool uniform;
        Vector expected;  // of the point at (2, 2, 2)
    };
    const Case cases[] = {
        // k = (1, 2, 0): from - centre is 0 in z.
        {"per axis", {2, 3, 5}, {1, 1, 0}, {0, 0, 0}, false, {4, 6, 2}},
        {"uniform takes the largest", {2, 3, 5}, {1, 1, 0}, {0, 0, 0}, true, {6, 6, 6}},
        // kx = -2 and ky = 2: a tie keeps the first.
        {"uniform tie", {-1, 3, 1}, {1, 1, 1}, {0, 0, 0}, true, {-2, -2, -2}},
        {"about a centre", {3, 2, 2}, {2, 2, 2}, {1, 1, 1}, false, {3, 2, 2}},
        {"nothing moves", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, true, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto patch = FlatWithMark(1, 1, 0);
        patch->GetPoint(0).SetVector(Vector(2, 2, 2));
        patch->GetPoint(1).SetVector(Vector(7, 7, 7));  // not marked
        patch->ScaleMarked(c.to, c.from, c.centre, c.uniform);
        ExpectAt(patch->GetPoint(0), c.expected);
        ExpectAt(patch->GetPoint(1), Vector(7, 7, 7));
    }
}

TEST_F(PatchPointTest, RotateTurnsInThePlaneAcrossTheAxis) {
    // The angle is the one from `from` to `to` as seen from the centre in the plane across the
    // axis, so the coordinate along the axis stays, as the 5 does in the first case. For the half
    // turn, `from` and `to` lie on opposite sides of (1, 1), which takes (3, 1) to (-1, 1). An
    // axis outside 1 to 3 moves nothing.
    struct Case {
        const char* what;
        int axis;
        Vector to, from, centre, point, expected;
    };
    const Case cases[] = {
        {"z, quarter", 3, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 5}, {0, 1, 5}},
        {"x, quarter", 1, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {7, 1, 0}, {7, 0, 1}},
        {"y, quarter", 2, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {1, 3, 0}, {0, 3, 1}},
        {"z about a centre, half", 3, {0, 1, 0}, {2, 1, 0}, {1, 1, 0}, {3, 1, 0}, {-1, 1, 0}},
        {"z, back a quarter", 3, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 2, 0}, {2, 0, 0}},
        {"no such axis", 4, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 5}, {1, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto patch = FlatWithMark(1, 1, 5);
        patch->GetPoint(5).SetVector(c.point);
        patch->RotateMarked(c.axis, c.to, c.from, c.centre);
        // PI is the system's 3.141592654, so a quarter turn is a hair short.
        EXPECT_NEAR(patch->GetPoint(5).x, c.expected.x, 1e-8);
        EXPECT_NEAR(patch->GetPoint(5).y, c.expected.y, 1e-8);
        EXPECT_NEAR(patch->GetPoint(5).z, c.expected.z, 1e-8);
        ExpectAt(patch->GetPoint(0), Vector(-2, -2, 0));
    }
}

TEST_F(PatchPointTest, MirrorNegatesEveryPointThenRecomputesTheMidPoints) {
    auto patch = FlatWithMark(2, 1, -1);
    // A mid-point off its place shows whether the pass ran.
    patch->GetPoint(3).x = 100;
    // Neither 0 nor 4 names an axis, so these calls return without even running the mid-point
    // pass, and the 100 stays.
    patch->Mirror(0);
    patch->Mirror(4);
    EXPECT_EQ(patch->GetPoint(3).x, 100);

    patch->Mirror(2);
    for (int32_t i = 0; i < patch->GetPointCount(); ++i) {
        // Row i / 7 lay at y = (i / 7) - 2, so the four rows go from -2, -1, 0, 1 to 2, 1, 0, -1.
        // No point is marked, which shows that Mirror does not look at marks.
        EXPECT_EQ(patch->GetPoint(i).y, -((i / 7) - 2)) << i;
    }
    // The pass has put x back to 0, the middle of -1 and 1.
    ExpectAt(patch->GetPoint(3), Vector(0, 2, 0));
    patch->Mirror(1);
    ExpectAt(patch->GetPoint(0), Vector(3, 2, 0));
    patch->Mirror(3);
    EXPECT_EQ(patch->GetPoint(0).z, 0);
}

TEST_F(PatchPointTest, SnapRoundsHalvesUpOnPositiveSteps) {
    // A coordinate goes to floor(x / step + 0.5) * step, so 0.5 becomes 1 but -0.5 becomes 0, and
    // 7.4 on a step of 2.5 becomes 7.5. An axis whose step is zero or negative is left as it is.
    struct Case {
        double x, y;
        double gx, gy;
        double expectedX, expectedY;
    };
    const Case cases[] = {
        {0.5, 0.3, 1, 0, 1, 0.3},   {-0.5, 0.3, 1, 0, 0, 0.3},  {1.49, -7.2, 1, -1, 1, -7.2},
        {-1.51, 0.74, 1, 0.5, -2, 0.5}, {3.7, 3.7, 0, 0, 3.7, 3.7}, {7.4, 0, 2.5, 0, 7.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " by " << c.gx);
        auto patch = FlatWithMark(1, 1, 4);
        patch->GetPoint(4).SetVector(Vector(c.x, c.y, 0.3));
        patch->GetPoint(8).SetVector(Vector(0.4, 0.4, 0.4));  // not marked
        patch->SnapMarked(c.gx, c.gy, 0);
        ExpectAt(patch->GetPoint(4), Vector(c.expectedX, c.expectedY, 0.3));
        ExpectAt(patch->GetPoint(8), Vector(0.4, 0.4, 0.4));
    }
}

TEST_F(PatchPointTest, MarkedCentreIsTheMeanOrLeftAlone) {
    auto patch = FlatWithMark(1, 1, -1);
    Vector centre(9, 9, 9);
    // With nothing marked there is no mean to take, and the caller's value has to stay.
    patch->GetMarkedCentre(centre);
    ExpectAt(PatchPoint(centre.x, centre.y, centre.z), Vector(9, 9, 9));
    patch->GetPoint(0).Mark();   // (-2, -2, 0)
    patch->GetPoint(15).Mark();  // (1, 1, 0)
    patch->GetPoint(3).Mark();   // (1, -2, 0)
    patch->GetMarkedCentre(centre);
    // The mean of the three is x = (-2 + 1 + 1) / 3 = 0 and y = (-2 + 1 - 2) / 3 = -1.
    ExpectAt(PatchPoint(centre.x, centre.y, centre.z), Vector(0, -1, 0));
}

TEST_F(PatchPointTest, MidPointPassRunsOnceInIndexOrder) {
    // Point 0 halves points 1 and 2; point 1 halves 2 and 3 but comes later,
    // so point 0 sees its old place. Point 4 links outside the array, point
    // 5 is of a kind the program does not know.
    PatchFields f;
    f.points = {{4, 0, 0, 0, {1, 2}}, {4, 0, 0, 0, {2, 3}}, {0, 2, 0, 0, {0, 0}},
                {0, 4, 0, 0, {0, 0}}, {4, 5, 5, 5, {0xFFFF, 100}}, {7, 6, 6, 6, {0, 0}}};
    auto patch = Load<Patch>(PatchRecord(36, f).Get(), 36);
    ASSERT_FALSE(file->HasError());
    EXPECT_EQ(patch->GetPoint(4).GetLink(0), 0xFFFF);
    patch->ResolveMidPoints();
    // Point 1 was still at 0 when point 0 was worked out, so the result is (0 + 2) / 2 = 1. Taken
    // after point 1 had moved to 3 it would have been 2.5.
    ExpectAt(patch->GetPoint(0), Vector(1, 0, 0));
    ExpectAt(patch->GetPoint(1), Vector(3, 0, 0));
    ExpectAt(patch->GetPoint(4), Vector(5, 5, 5));
    ExpectAt(patch->GetPoint(5), Vector(6, 6, 6));
    EXPECT_NE(Log().find("PATCH: Strange point type [7]"), std::string::npos) << Log();

    // Marking does not run the pass.
    patch->GetPoint(0).SetVector(Vector(50, 0, 0));
    patch->MarkAll();
    patch->UnmarkAll();
    patch->InvertMarks();
    EXPECT_EQ(patch->GetPoint(0).x, 50);
}

TEST_F(PatchPointTest, PointRecordsCarryLinksByKind) {
    // A point takes 25 bytes, one for the kind and 24 for three doubles. Kinds 1, 2 and 4 add two
    // 16-bit links, which makes 29. A stored 0xFFFF comes back as 65535 and not as -1, the value
    // of a link that is not there.
    struct Case {
        uint8_t kind;
        size_t bytes;
        int32_t link0, link1;  // after reading back
    };
    const Case cases[] = {
        {0, 25, -1, -1}, {1, 29, 2, 65535}, {2, 29, 2, 65535}, {3, 25, -1, -1}, {4, 29, 2, 65535}, {9, 25, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        PatchFields f;
        // Kinds 1 and 2 only come from files; all eight links of kind 3 are -1 once read.
        f.points = {{c.kind, 1.5, -2.5, 3.25, {2, 0xFFFF}}};
        std::string record = PatchRecord(36, f).Get();
        auto patch = Load<Patch>(record, 36);
        ASSERT_FALSE(file->HasError());
        EXPECT_TRUE(AtEnd(*file));
        const PatchPoint& p = patch->GetPoint(0);
        EXPECT_EQ(p.GetKind(), c.kind);
        EXPECT_FALSE(p.IsMarked());
        EXPECT_EQ(p.GetLink(0), c.link0);
        EXPECT_EQ(p.GetLink(1), c.link1);
        for (int n = 2; n < PatchPoint::kLinkCount; ++n) EXPECT_EQ(p.GetLink(n), -1);
        ExpectAt(p, Vector(1.5, -2.5, 3.25));
        EXPECT_EQ(modeltest::PointRecord(f.points[0]).Get().size(), c.bytes);
        // Written back as it was read.
        EXPECT_EQ(Saved(*patch).substr(1), record);
    }
}

TEST_F(PatchPointTest, SavedLinksKeepTheirLowSixteenBits) {
    PatchPoint p(1, 2, 3);
    // 70000 is 0x11170, of which 0x1170 is kept and written low byte first as 70 11. The -1
    // becomes FF FF.
    p.SetMidPoint(-1, 70000);
    std::string bytes = Written([&](DataFile& f) { p.Save(f); });
    ASSERT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes.substr(25), std::string("\xFF\xFF\x70\x11", 4));
}

}  // namespace
