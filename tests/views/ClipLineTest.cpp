#include <gtest/gtest.h>

#include "views/ClipLine.h"

namespace {

TEST(ClipLineTest, SegmentsAgainstTheUnitWindow) {
    const RealRect unit(0, 0, 1, 1);
    struct Case {
        RealRect in;
        bool visible;
        RealRect out;  // the input itself when invisible
    } cases[] = {
        {{-1, 0.5, 2, 0.5}, true, {0, 0.5, 1, 0.5}},        // across, both ends moved
        {{0.2, 0.3, 0.7, 0.9}, true, {0.2, 0.3, 0.7, 0.9}},  // inside: untouched
        {{0, 0, 1, 1}, true, {0, 0, 1, 1}},                  // the edges belong to the inside
        {{0.5, 2, 0.5, -1}, true, {0.5, 1, 0.5, 0}},         // bit 1 first, then bit 2
        {{-1, -1, 2, 2}, true, {0, 0, 1, 1}},                // a diagonal through two corners
        {{0.2, 1.5, 0.8, 3}, false, {0.2, 1.5, 0.8, 3}},     // wholly above
        {{-2, 0.5, -1, 0.7}, false, {-2, 0.5, -1, 0.7}},     // wholly left
        {{-0.5, 0.2, 0.2, -0.5}, false, {-0.5, 0.2, 0.2, -0.5}},  // past the corner, no shared bit at first
    };
    for (const Case& c : cases) {
        RealRect s = c.in;
        SCOPED_TRACE(testing::Message() << c.in.x0 << "," << c.in.y0 << " - " << c.in.x1 << "," << c.in.y1);
        EXPECT_EQ(ClipLine(s, unit), c.visible);
        EXPECT_NEAR(s.x0, c.out.x0, 1e-12);
        EXPECT_NEAR(s.y0, c.out.y0, 1e-12);
        EXPECT_NEAR(s.x1, c.out.x1, 1e-12);
        EXPECT_NEAR(s.y1, c.out.y1, 1e-12);
    }
    EXPECT_EQ(OutCode(0.5, 2, unit), 1);
    EXPECT_EQ(OutCode(2, -1, unit), 2 | 8);
    EXPECT_EQ(OutCode(-1, 2, unit), 1 | 4);
}

TEST(ClipLineTest, SegmentsAgainstTheViewPyramid) {
    struct Case {
        Vector a, b;
        bool visible;
        Vector ca, cb;
    } cases[] = {
        {{0, 0, -1}, {0, 0, -2}, false, {0, 0, -1}, {0, 0, -2}},  // behind the camera
        {{-2, 0, 1}, {2, 0, 1}, true, {-1, 0, 1}, {1, 0, 1}},     // across the pyramid
        {{0, -3, 1}, {0, 3, 1}, true, {0, -1, 1}, {0, 1, 1}},
        {{1, 1, 1}, {0, 0, 5}, true, {1, 1, 1}, {0, 0, 5}},  // on a face: inside
        {{0, 0, -1}, {0, 0, 1}, true, {0, 0, 0}, {0, 0, 1}},  // through the apex: no near plane
        {{5, 0, 1}, {6, 0, 2}, false, {5, 0, 1}, {6, 0, 2}},
    };
    for (const Case& c : cases) {
        Vector a = c.a, b = c.b;
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z);
        EXPECT_EQ(ClipLineToFrustum(a, b), c.visible);
        EXPECT_TRUE(a == c.ca) << a.x << " " << a.y << " " << a.z;
        EXPECT_TRUE(b == c.cb) << b.x << " " << b.y << " " << b.z;
    }
}

TEST(ClipLineTest, RealRectNormalizes) {
    RealRect r(3, 4, 1, 2);
    r.Normalize();
    EXPECT_EQ(r.x0, 1);
    EXPECT_EQ(r.y0, 2);
    EXPECT_EQ(r.x1, 3);
    EXPECT_EQ(r.y1, 4);
}

}  // namespace
