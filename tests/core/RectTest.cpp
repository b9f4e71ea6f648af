/*
 * Checks integer rectangle and point arithmetic, where a rectangle holds its left and top edges
 * but not the right and bottom ones.
 */
#include <gtest/gtest.h>

#include "core/Rect.h"

namespace {

TEST(RectTest, GeometryOfTheCorners) {
    Rect r(10, 10, 19, 19);
    EXPECT_EQ(r.Width(), 9);
    EXPECT_EQ(r.Height(), 9);

    Rect c(0, 0, 10, 7);
    c.CenterOn(100, 50);
    // Half of the odd height 7 is 3, laid off both ways from 50: 47 to 53, so the result is 6
    // high.
    EXPECT_EQ(c, Rect(95, 47, 105, 53));

    // The midpoint -1.5 goes down to -2; integer division would give -1.
    EXPECT_EQ(Rect(-3, 0, 0, 0).CenterX(), -2);
    EXPECT_EQ(Rect(0, -3, 0, 0).CenterY(), -2);
    // The sum of these edges does not fit 32 bits.
    EXPECT_EQ(Rect(INT32_MAX, 0, INT32_MAX, 0).CenterX(), INT32_MAX);

    Rect m(1, 2, 3, 4);
    m.Offset(10, -2);
    EXPECT_EQ(m, Rect(11, 0, 13, 2));
    m.Shrink();
    EXPECT_EQ(m, Rect(12, 1, 12, 1));
    m.Grow();
    m.Grow();
    EXPECT_EQ(m, Rect(10, -1, 14, 3));
}

TEST(RectTest, HitTestExcludesTheRightAndBottomEdges) {
    Rect r(10, 10, 20, 20);
    EXPECT_TRUE(PointInRect(Point(19, 15), r));
    EXPECT_FALSE(PointInRect(Point(20, 15), r));
    EXPECT_TRUE(PointInRect(Point(10, 10), r));
    EXPECT_FALSE(PointInRect(Point(15, 20), r));
}

TEST(PointTest, Arithmetic) {
    Point a(5, 7), b(2, 3);
    EXPECT_EQ(a - b, Point(3, 4));
    a += b;
    EXPECT_EQ(a, Point(7, 10));
    EXPECT_TRUE(a != b);
    b.Set(7, 10);
    EXPECT_FALSE(a != b);
}

}  // namespace
