/*
 * Holds FormatFixed to the bytes of the C library's snprintf, and FormatDouble to a table of
 * literal texts. The first goes through two helpers that take the same value, precision and width,
 * so a test just compares two strings. Values that are not finite are the planned difference: the
 * printf side gets 0.0 for them, while FormatFixed does that itself and counts them in
 * NonFiniteFormatCount.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/FixedFormat.h"
#include "core/Strings.h"

namespace {

// printf's bytes; NaN and infinity as 0, which is all a file may hold.
std::string Printf(double value, int precision, int width) {
    // The longest text asked for is -1e300 at precision 20: a sign, 301 digits, a point and 20
    // decimals, 323 characters in all.
    char text[512];
    std::snprintf(text, sizeof text, "%*.*f", width, precision, std::isfinite(value) ? value : 0.0);
    return text;
}

std::string Fixed(double value, int precision, int width) {
    char text[512];
    size_t n = FormatFixed(text, sizeof text, value, precision, width);
    EXPECT_EQ(n, std::strlen(text));
    return text;
}

TEST(FixedFormatTest, GivesPrintfsBytesOverATableOfEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,       -0.0,      0.5,       1.5,      2.5,      -0.5,     -2.5,
                             0.125,     0.0000005, 0.0000015, 0.0000025, -0.0000005, 1e-9,   -1e-9,
                             0.1,       0.7,       1.0 / 3,   2.0 / 3,  12.5,     -45.0,    0.001,
                             -0.37,     0.0049999, 0.005,     0.015,    0.025,    0.0005,   123456.789,
                             999999.9999995, 999999999.9, 1e9,  -1e9,   1e12,     1e300,    -1e300,
                             5e-324,    -5e-324,   2.2250738585072014e-308, inf, -inf, std::nan(""),
                             std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), 1.0000005, 1.00000050000001};
    for (double v : values) {
        for (int precision : {0, 1, 3, 5, 6, 9, 10, 20}) {
            for (int width : {0, 10}) {
                EXPECT_EQ(Fixed(v, precision, width), Printf(v, precision, width))
                    << "value " << v << " precision " << precision << " width " << width;
            }
        }
    }
}

TEST(FixedFormatTest, CountsTheValuesThatAreNoFiniteNumbers) {
    // The counter is global and the table test raises it too, so only the difference is checked.
    // NaN and infinity add 2, 1.5 adds none, and minus infinity loses its sign.
    const uint32_t before = NonFiniteFormatCount;
    EXPECT_EQ(Fixed(std::nan(""), 2, 6), "  0.00");
    EXPECT_EQ(Fixed(-std::numeric_limits<double>::infinity(), 0, 0), "0");
    EXPECT_EQ(Fixed(1.5, 1, 0), "1.5");
    EXPECT_EQ(NonFiniteFormatCount - before, 2u);
}

TEST(FixedFormatTest, GivesPrintfsBytesForRandomValuesAndHalfwayPoints) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-2000, 2000);
    for (int i = 0; i < 200000; ++i) {
        double v = spread(random);
        // Many values exactly on or beside a rounding edge.
        if (i % 3 == 0) v = std::round(v * 64) / 64;
        // The shift leaves 52 random mantissa bits and the mask sets the exponent of 1.0, giving a
        // value in [1, 2). As i is a multiple of 5 here, ldexp scales it by 2^-40 up to 2^15.
        if (i % 5 == 0) v = std::ldexp(std::bit_cast<double>(random() >> 12 | 0x3ff0000000000000u), int(i % 60) - 40);
        int precision = static_cast<int>(i % 10);
        ASSERT_EQ(Fixed(v, precision, 0), Printf(v, precision, 0)) << v << " " << precision;
    }
}

TEST(FixedFormatTest, RefusesATextThatDoesNotFit) {
    char small[6];
    // "12.500" is six characters and needs a seventh byte for the terminator. Width 5 below just
    // fits, with five characters and the terminator.
    EXPECT_EQ(FormatFixed(small, sizeof small, 12.5, 3), 0u);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(FormatFixed(small, sizeof small, 1e300, 3), 0u);
    EXPECT_EQ(FormatFixed(small, sizeof small, 2.5, 1, 8), 0u);
    EXPECT_EQ(FormatFixed(small, sizeof small, 2.5, 1, 5), 5u);
    EXPECT_STREQ(small, "  2.5");
}

TEST(FixedFormatTest, FormatDoubleCutsZerosToOneDecimal) {
    struct Case {
        double value;
        int precision;
        int width;
        const char* text;
    };
    // Cutting stops at one decimal and keeps the sign, so -1e-7 becomes "-0.0". Precision 0 has no
    // decimals to cut, and the width pads on the right.
    const Case cases[] = {{2.0, 6, 0, "2.0"},    {-0.0, 6, 0, "-0.0"},    {0.125, 6, 0, "0.125"},
                          {-12.5, 6, 0, "-12.5"}, {1e-7, 6, 0, "0.0"},     {-1e-7, 6, 0, "-0.0"},
                          {3.0, 0, 0, "3"},       {2.5, 4, 6, "2.5   "}, {1.0 / 3, 4, 0, "0.3333"}};
    for (const Case& c : cases) EXPECT_STREQ(FormatDouble(c.value, c.precision, c.width), c.text) << c.value;
}

}  // namespace
