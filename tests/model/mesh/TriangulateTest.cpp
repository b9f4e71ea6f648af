// Ear clipping, one ear a call.
#include <gtest/gtest.h>

#include "model/mesh/Triangulate.h"

namespace {

void ExpectPoint(const Vector& got, double x, double y) {
    EXPECT_EQ(got.x, x);
    EXPECT_EQ(got.y, y);
}

TEST(TriangulateTest, SquareInTwoEars) {
    Vector p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int32_t n = 4;
    Vector a, b, c;
    ASSERT_TRUE(TriangulatePolygon(p, n, a, b, c));
    ExpectPoint(a, 0, 0);
    ExpectPoint(b, 1, 0);
    ExpectPoint(c, 1, 1);
    ASSERT_EQ(n, 3);
    ExpectPoint(p[0], 0, 0);
    ExpectPoint(p[1], 1, 1);
    ExpectPoint(p[2], 0, 1);
    ASSERT_TRUE(TriangulatePolygon(p, n, a, b, c));
    ExpectPoint(b, 1, 1);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(TriangulatePolygon(p, n, a, b, c));
}

TEST(TriangulateTest, TooFewPointsAnswerFalse) {
    Vector p[2] = {{0, 0, 0}, {1, 0, 0}};
    Vector a, b, c;
    for (int32_t count : {0, 2}) {
        int32_t n = count;
        EXPECT_FALSE(TriangulatePolygon(p, n, a, b, c));
        EXPECT_EQ(n, count);
    }
}

// An arrow whose notch is at point 2: the ear at 1 has its centroid outside,
// and a concave polygon is cut completely into n - 2 triangles.
TEST(TriangulateTest, ConcaveEarsAreSkipped) {
    Vector p[5] = {{0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {4, 4, 0}, {0, 4, 0}};
    int32_t n = 5;
    Vector a, b, c;
    ASSERT_TRUE(TriangulatePolygon(p, n, a, b, c));
    // i = 0: triangle 0,1,2 is an ear (centroid inside, no point inside).
    ExpectPoint(b, 4, 0);
    ASSERT_TRUE(TriangulatePolygon(p, n, a, b, c));
    // Now 0, (2,1), (4,4), (0,4): i = 0 gives 0,(2,1),(4,4) whose centroid
    // (2,1.67) is inside.
    ExpectPoint(a, 0, 0);
    ExpectPoint(b, 2, 1);
    int triangles = 2;
    while (TriangulatePolygon(p, n, a, b, c)) ++triangles;
    EXPECT_EQ(triangles, 3);
    EXPECT_EQ(n, 0);

    // The notch as the first candidate's middle point: i = 0 is skipped.
    Vector q[5] = {{0, 4, 0}, {2, 1, 0}, {4, 4, 0}, {4, 0, 0}, {0, 0, 0}};
    n = 5;
    ASSERT_TRUE(TriangulatePolygon(q, n, a, b, c));
    ExpectPoint(a, 2, 1);
    ExpectPoint(b, 4, 4);
    ExpectPoint(c, 4, 0);
}

}  // namespace
