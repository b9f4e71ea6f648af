/*
 * Pins the numbers that the scalar helpers, vectors, 4x4 matrices and axis labels must give.
 * Points are row vectors with the translation in row 3 of the matrix, and the scale, translate and
 * single-axis rotate calls each take effect after those made before them. Most matrix tests build
 * a matrix through such a chain or with Diagonal, then compare transformed points or whole
 * matrices. Some results must match exactly, because callers may depend on the short PI or on two
 * forms agreeing to the last bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/AxisLabels.h"
#include "core/Matrix.h"
#include "core/Vector.h"

namespace {

TEST(ScalarTest, PiIsTheTenDigitConstant) {
    // The constant is about 4.1e-10 above the true pi. Replacing it with std::numbers::pi would
    // shift the angles expected further down.
    EXPECT_EQ(PI, 3.141592654);
    EXPECT_NE(PI, std::numbers::pi);
    EXPECT_EQ(DEG2RAD, 3.141592654 * 0.005555555555555555);
    EXPECT_EQ(RAD2DEG, 180.0 / 3.141592654);
    // The two checks bracket the tolerance: a gap of 1e-10 still counts as equal, one of 2e-9 does
    // not.
    EXPECT_TRUE(NearlyEqual(1, 1 + 1e-10));
    EXPECT_FALSE(NearlyEqual(1, 1 + 2e-9));
    EXPECT_EQ(IntPower(2, 10), 1024);
    EXPECT_EQ(IntPower(2, -2), 0.25);
    EXPECT_EQ(IntPower(7, 0), 1);
}

// Angles are in degrees, counter-clockwise from +x, and go on past 180 instead of turning
// negative: (0, -1) gives 270. The origin gives 90. With the short PI, (1, 1) comes to 45 * pi /
// PI = 44.99999999412, and (1, -1) to 360 minus that, 315.0000000059.
TEST(ScalarTest, PolarAngle) {
    struct Case {
        double x, y, degrees, tolerance;
    } cases[] = {
        {1, 1, 44.99999999412, 1e-10}, {-1, 0, 180, 1e-13},   {1, -1, 315.0000000059, 1e-9},
        {0, 0, 90, 1e-12},             {0, 1, 90, 1e-12},     {0, -1, 270, 1e-12},
        {-0.0, 1, 90, 1e-12},          {-1, -1, 225, 1e-7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_NEAR(PolarAngle(c.x, c.y), c.degrees, c.tolerance);
    }
}

TEST(VectorTest, ProductsAndAngles) {
    Vector a(1, 0, 0), b(0, 1, 0);
    EXPECT_TRUE(Cross(a, b) == Vector(0, 0, 1));
    EXPECT_EQ(Dot(Vector(1, 2, 3), Vector(4, 5, 6)), 32);
    EXPECT_TRUE(Combine(a, b, 2, 3) == Vector(2, 3, 0));
    Vector v(3, 0, 4);
    EXPECT_EQ(v.Length(), 5);
    v.Normalize();
    EXPECT_TRUE(v == Vector(0.6, 0, 0.8));
    // A zero vector has no direction, and the answer is a plain 0 instead of the NaN that dividing
    // by its length would give.
    EXPECT_EQ(AngleBetween(a, Vector()), 0);
    // Opposite vectors must give the constant PI itself. A bare acos(-1) gives the true pi, which
    // differs from it and would fail this exact check.
    EXPECT_EQ(AngleBetween(a, a * -1), PI);
    EXPECT_EQ(AngleBetween(a, a), 0);
    EXPECT_NEAR(AngleBetween(a, b), std::acos(0.0), 1e-15);
}

TEST(VectorTest, PointInPolygon) {
    const Vector square[] = {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}};
    EXPECT_TRUE(PointInPolygon(square, 4, Vector(1, 1, 5)));
    EXPECT_TRUE(PointInPolygon(square, 4, Vector(0.1, 1.9, 5)));
    EXPECT_FALSE(PointInPolygon(square, 4, Vector(3, 1, 5)));
    EXPECT_FALSE(PointInPolygon(square, 4, Vector(-0.5, -0.5, 5)));
}

// Sets the diagonal only and relies on a default Matrix holding zeros everywhere else.
Matrix Diagonal(double a, double b, double c, double d) {
    Matrix m;
    m[0][0] = a;
    m[1][1] = b;
    m[2][2] = c;
    m[3][3] = d;
    return m;
}

void ExpectNear(const Matrix& a, const Matrix& b, double tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], tolerance) << r << "," << c;
    }
}

TEST(MatrixTest, RotationsPostMultiplyAndTransformRowVectors) {
    Matrix m;
    MatIdentity(m);
    MatRotateZ(m, 90);
    // Transforming (1, 0, 0) picks out row 0 of the matrix, so this fixes the direction of
    // turning: +90 degrees about Z carries +x to -y.
    Vector p(1, 0, 0);
    MatTransformPoint(p, m);
    EXPECT_TRUE(p == Vector(0, -1, 0)) << p.x << " " << p.y;

    // Scale first, then move: the translation is not scaled.
    MatIdentity(m);
    MatScale(m, 2, 2, 2);
    // For x this gives 1 * 2 + 10 = 12. In the other order it would be (1 + 10) * 2 = 22.
    MatTranslate(m, Vector(10, 0, 0));
    Vector q(1, 1, 1);
    MatTransformPoint(q, m);
    EXPECT_TRUE(q == Vector(12, 2, 2));
    Vector dir(1, 1, 1);
    // A direction takes the scale but not the translation, so it stays at 2 where the point went
    // to 12.
    MatTransformVector(dir, m);
    EXPECT_TRUE(dir == Vector(2, 2, 2));
    Vector out;
    MatTransformPointTo(Vector(0, 0, 0), m, out);
    EXPECT_TRUE(out == Vector(10, 0, 0));

    // X then Y: the point turns about X first.
    MatIdentity(m);
    MatRotateX(m, 90);
    MatRotateY(m, 90);
    Vector r(0, 1, 0);
    MatTransformPoint(r, m);
    Vector expected(0, 1, 0);
    // The expected point passes through two single-axis matrices in turn. Y before X would leave
    // (0, 1, 0) on its axis at first and end elsewhere, so a swapped order shows.
    Matrix x, y;
    MatIdentity(x);
    MatRotateX(x, 90);
    MatIdentity(y);
    MatRotateY(y, 90);
    MatTransformPoint(expected, x);
    MatTransformPoint(expected, y);
    EXPECT_TRUE(r == expected);
}

// The many-point form gives the one-point form's values to the bit, into
// another array or in place.
TEST(MatrixTest, TransformPointsMatchesTransformPointTo) {
    Matrix m;
    MatIdentity(m);
    MatRotateAxis(m, Vector(0.6, 0, 0.8), Vector(0, 0, 0), 37);
    MatScale(m, 1.5, 0.25, 3);
    MatTranslate(m, Vector(-7.125, 3.3, 1e-3));
    const Vector in[4] = {Vector(1, 2, 3), Vector(-0.1, 1e6, 7.7), Vector(0, 0, 0), Vector(1e-9, -3, 2.5)};
    Vector out[4];
    MatTransformPoints(in, out, 4, m);
    // Each output coordinate depends on all three inputs, so an in-place transform has to read x,
    // y and z before it writes any of them.
    Vector same[4] = {in[0], in[1], in[2], in[3]};
    MatTransformPoints(same, same, 4, m);
    for (int i = 0; i < 4; ++i) {
        Vector expected;
        MatTransformPointTo(in[i], m, expected);
        for (const Vector* v : {&out[i], &same[i]}) {
            // Exact equality for each coordinate, so that even a change in the order of the
            // additions, which may alter the last bit, is caught.
            EXPECT_EQ(v->x, expected.x) << i;
            EXPECT_EQ(v->y, expected.y) << i;
            EXPECT_EQ(v->z, expected.z) << i;
        }
    }
}

TEST(MatrixTest, RotateAxisAboutZMatchesRotateZ) {
    Matrix axis, z;
    MatRotateAxis(axis, Vector(0, 0, 1), Vector(0, 0, 0), 30);
    MatIdentity(z);
    MatRotateZ(z, 30);
    ExpectNear(axis, z, 1e-15);
}

TEST(MatrixTest, MultiplyMayWriteOverAnInput) {
    Matrix a = Diagonal(1, 2, 3, 1), b = Diagonal(2, 2, 2, 1);
    // Puts a translation in row 3, which the scale in b must double to 5 * 2 = 10 although the
    // product lands in a itself.
    a[3][0] = 5;
    MatMultiply(a, b, a);
    Matrix expected = Diagonal(2, 4, 6, 1);
    expected[3][0] = 10;
    ExpectNear(a, expected, 0);
}

TEST(MatrixTest, InvertFindsTheInverseOrLeavesTheOutputAlone) {
    Matrix out;
    ASSERT_TRUE(MatInvert(Diagonal(2, 4, 8, 1), out));
    ExpectNear(out, Diagonal(0.5, 0.25, 0.125, 1), 0);

    // A matrix whose pivots come from every row in turn.
    Matrix m;
    // The first element is 0, so elimination cannot start without taking its pivot from another
    // row.
    const double values[4][4] = {{0, 2, 0, 1}, {3, 0, 1, 0}, {0, 1, 4, 0}, {1, 0, 0, 2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = values[r][c];
    ASSERT_TRUE(MatInvert(m, out));
    Matrix product, identity;
    // Multiplying back to the identity checks the inverse without a table of worked-out values.
    MatMultiply(m, out, product);
    MatIdentity(identity);
    ExpectNear(product, identity, 1e-12);

    // The sevens are a marker: a failed inversion must not leave half-finished rows in the
    // caller's matrix.
    Matrix untouched = Diagonal(7, 7, 7, 7);
    Matrix zeroColumn = Diagonal(1, 0, 1, 1);
    EXPECT_FALSE(MatInvert(zeroColumn, untouched));
    ExpectNear(untouched, Diagonal(7, 7, 7, 7), 0);
    // Pivots below 1e-6 count as singular, however regular the matrix is.
    EXPECT_FALSE(MatInvert(Diagonal(1e-7, 1, 1, 1), untouched));
}

TEST(MatrixTest, DecomposeRecoversScaleRotationAndTranslation) {
    Matrix m;
    MatIdentity(m);
    MatScale(m, 2, 3, 4);
    MatRotateZ(m, 30);
    MatTranslate(m, Vector(5, 6, 7));
    double out[kDecomposeCount];
    ASSERT_TRUE(DecomposeMatrix(m, out));
    // Scales come first and the translation last, with the Z rotation in degrees at index 8.
    // Scaling before rotating is what lets 2, 3, 4 come back unchanged with the three places after
    // them at zero.
    const double expected[kDecomposeCount] = {2, 3, 4, 0, 0, 0, 0, 0, 30, 5, 6, 7};
    for (int i = 0; i < kDecomposeCount; ++i) EXPECT_NEAR(out[i], expected[i], 1e-9) << i;

    // A mirror comes back as negative scales.
    MatIdentity(m);
    MatScale(m, -1, 1, 1);
    ASSERT_TRUE(DecomposeMatrix(m, out));
    // Only the product is fixed, because (-1, 1, 1) and (-1, -1, -1) with a half turn about X
    // describe the same mirror.
    EXPECT_NEAR(out[kScaleX] * out[kScaleY] * out[kScaleZ], -1, 1e-12);

    // Straight up: the cosine of the Y rotation vanishes.
    MatIdentity(m);
    MatRotateY(m, 90);
    ASSERT_TRUE(DecomposeMatrix(m, out));
    EXPECT_FALSE(std::isnan(out[kRotateY]));
    // Either sign is accepted, and the tolerance is wide because an arcsine is very steep near 1:
    // a tiny rounding error there becomes a much larger one in the angle.
    EXPECT_NEAR(std::abs(out[kRotateY]), 90, 1e-6);

    Matrix flat = Diagonal(1, 1, 0, 1);
    EXPECT_FALSE(DecomposeMatrix(flat, out));
}

TEST(AxisTest, NiceNumber) {
    // The results are 1, 2, 5 or 10 times a power of ten. With rounded set a near value is taken,
    // so 6.9 gives 5 but 7.0 gives 10; without it the value goes up, so 7.2 gives 10. Zero answers
    // 1, and a negative value goes by its size: -30 gives 50.
    struct Case {
        double x;
        bool rounded;
        double nice;
    } cases[] = {
        {0.37, true, 0.5}, {0.37, false, 0.5}, {2.0, true, 2}, {2.0, false, 2}, {7.2, false, 10},
        {1.4, true, 1},    {6.9, true, 5},     {7.0, true, 10}, {1.0, false, 1}, {0, true, 1},
        {-30, false, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(NiceNumber(c.x, c.rounded), c.nice, c.nice * 1e-12);
    }
    EXPECT_EQ(NiceNumber(INFINITY, true), 1);
    EXPECT_EQ(NiceNumber(NAN, true), 1);
    // So small that its power of ten underflows: a usable step all the same.
    EXPECT_EQ(NiceNumber(5e-324, true), 1);
    int decimals = 0;
    double first = 0, last = 0, spacing = 0;
    // The same fallback seen through AxisLabels, whose range here is only ten of the smallest
    // denormals wide.
    AxisLabels(0, 5e-323, decimals, first, last, spacing);
    EXPECT_EQ(spacing, 1);
}

TEST(AxisTest, AxisLabels) {
    // The decimals are minus the power of ten in the spacing: 10 gives -1, 5e-05 gives 5 and 1e6
    // gives -6. A reversed range keeps a positive spacing.
    struct Case {
        double lo, hi;
        double spacing, first, last;
        int decimals;
        const char* format;
    } cases[] = {
        {0, 100, 10, 0, 100, -1, "%.0f"},
        {0, 0.0003, 5e-05, 0, NAN, 5, "%.5f"},
        {0, 0.00003, 5e-06, 0, NAN, 6, "%.1E"},
        {0, 1e7, 1e6, 0, 1e7, -6, "%.1E"},
        {0, 0, 0.1, 0, 0, 1, "%.1f"},      // an empty range still gets a step
        {100, 0, 10, 100, 0, -1, "%.0f"},  // a reversed one too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        int decimals = 0;
        double first = 0, last = 0, spacing = 0;
        const char* format = AxisLabels(c.lo, c.hi, decimals, first, last, spacing);
        EXPECT_NEAR(spacing, c.spacing, c.spacing * 1e-9);
        EXPECT_NEAR(first, c.first, c.spacing * 1e-6);
        // NaN in the table means that the last label is not checked for that row.
        if (!std::isnan(c.last)) {
            EXPECT_NEAR(last, c.last, c.spacing * 1e-6);
        }
        EXPECT_EQ(decimals, c.decimals);
        EXPECT_STREQ(format, c.format);
        // Compares pointers, not text: the answer must be AxisLabelFormat itself, so either one
        // may be used after the call.
        EXPECT_EQ(format, AxisLabelFormat);
    }
}

}  // namespace
