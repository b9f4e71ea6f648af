/*
 * Checks a colour that holds red, green, blue and filter beside hue, lightness and saturation,
 * where setting a value in one form recomputes the other. The tests go from channels to hue and
 * back, feed in values that are not finite, and then send colours through a saved record and
 * through the POV-Ray and Polyray text writers. Inputs come mostly from Rgb, which gives a filter
 * of 0 unless told otherwise. Values that pass through the conversion are compared within 1e-6, as
 * float arithmetic need not bring them back exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/DataFile.h"
#include "scene/texture/Color.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::Capture;
using scenetest::SceneTest;

class ColorTest : public SceneTest {};

Color Rgb(float r, float g, float b, float f = 0) {
    return Color(RGBF(r, g, b, f));
}

TEST_F(ColorTest, ChannelsGiveHueInTurnsLightnessAndSaturation) {
    struct Case {
        float r, g, b;
        float hue, lightness, saturation;
    };
    // The rule for hue depends on the largest channel. For 0.2, 0.1, 0.4 blue leads: (0.2 - 0.1) /
    // 0.3 + 4 = 4.3333, and a sixth of that is 0.7222222 of a turn; saturation is 0.3 / (0.4 +
    // 0.1) = 0.6. Above half lightness the divisor is 2 minus the sum, so 1, 0.5, 0.5 gives 0.5 /
    // 0.5 = 1.
    const Case cases[] = {
        {0.3f, 0.3f, 0.3f, 0, 0.3f, 0},
        {0.3f, 0.300005f, 0.3f, 0, 0.3000025f, 0},  // closer than 0.00001 is grey
        {1, 0, 0, 0, 0.5f, 1},
        {0, 1, 0, 1.0f / 3, 0.5f, 1},
        {0, 0, 1, 2.0f / 3, 0.5f, 1},
        {1, 1, 0, 1.0f / 6, 0.5f, 1},  // red and green both largest: the red rule
        {1, 0.5f, 0.5f, 0, 0.75f, 1},  // above half lightness
        {0.2f, 0.1f, 0.4f, 0.7222222f, 0.25f, 0.6f},
        {1, 0, 0.5f, 0.9166667f, 0.5f, 1},  // a negative hue comes round once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        Color color = Rgb(c.r, c.g, c.b);
        EXPECT_NEAR(color.GetHue(), c.hue, 1e-6);
        EXPECT_NEAR(color.GetLightness(), c.lightness, 1e-6);
        EXPECT_NEAR(color.GetSaturation(), c.saturation, 1e-6);
    }
}

// One colour runs through the whole test, so the order of the steps matters: later expectations
// build on the hue and filter left by earlier ones.
TEST_F(ColorTest, SettingEitherFormRecomputesTheOtherAndLeavesTheFilterAlone) {
    Color c = Rgb(1, 0, 0, 0.25f);
    c.SetHue(1.0 / 3);
    EXPECT_NEAR(c.GetRed(), 0, 1e-6);
    EXPECT_NEAR(c.GetGreen(), 1, 1e-6);
    EXPECT_FLOAT_EQ(c.GetFilter(), 0.25f);

    // Without saturation every channel equals the lightness, here (1 + 0) / 2 = 0.5. Equal
    // channels no longer tell the hue, so it must not be derived from them again, or raising the
    // saturation below could not bring green back.
    c.SetSaturation(0);
    EXPECT_FLOAT_EQ(c.GetRed(), 0.5f);
    EXPECT_FLOAT_EQ(c.GetGreen(), 0.5f);
    EXPECT_FLOAT_EQ(c.GetBlue(), 0.5f);
    EXPECT_NEAR(c.GetHue(), 1.0 / 3, 1e-6);  // kept for later
    c.SetSaturation(1);
    EXPECT_NEAR(c.GetGreen(), 1, 1e-6);
    EXPECT_NEAR(c.GetRed(), 0, 1e-6);

    // The filter takes no part in the conversion, so these three must stay exactly equal, not
    // merely near.
    float hue = c.GetHue(), lightness = c.GetLightness(), saturation = c.GetSaturation();
    c.SetFilter(0.9);
    EXPECT_EQ(c.GetHue(), hue);
    EXPECT_EQ(c.GetLightness(), lightness);
    EXPECT_EQ(c.GetSaturation(), saturation);

    c.SetRGB(Vector(0, 0, 1));
    EXPECT_NEAR(c.GetHue(), 2.0 / 3, 1e-6);
    // With red and green at 0, lightness is (0.5 + 0) / 2 = 0.25. The filter is still the 0.9 set
    // before SetRGB.
    c.SetBlue(0.5);
    EXPECT_NEAR(c.GetLightness(), 0.25, 1e-6);
    EXPECT_FLOAT_EQ(c.GetFilter(), 0.9f);

    Color copy;
    copy = c;
    // The reference names the same object, so the next assignment is a self-assignment and must
    // leave the values intact.
    Color& same = copy;
    copy = same;
    EXPECT_EQ(copy.GetBlue(), c.GetBlue());
    EXPECT_EQ(copy.GetHue(), c.GetHue());
}

TEST_F(ColorTest, HueValueCorrectsOneTurnEachWayAtMost) {
    const double m1 = 0.2, m2 = 0.8;
    EXPECT_DOUBLE_EQ(HLSValue(m1, m2, 480), m2);  // as 120
    EXPECT_DOUBLE_EQ(HLSValue(m1, m2, 900), m1);  // as 540, still above a turn
    EXPECT_DOUBLE_EQ(HLSValue(m1, m2, -90), m1);  // as 270
    // The value climbs from m1 to m2 over the first 60 degrees and falls back between 180 and 240.
    // At 30 it is 0.2 + 0.6 * 30 / 60 = 0.5, and at 210 it is 0.2 + 0.6 * (240 - 210) / 60 = 0.5.
    EXPECT_NEAR(HLSValue(m1, m2, 30), 0.5, 1e-6);
    EXPECT_NEAR(HLSValue(m1, m2, 210), 0.5, 1e-6);
}

TEST_F(ColorTest, ChannelsThatAreNotFiniteOrWouldDivideByZeroStayFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Color c;
    c.SetRed(nan);
    c.SetGreen(inf);
    c.SetBlue(1e300);  // beyond a float
    c.SetFilter(-inf);
    EXPECT_EQ(c.GetRed(), 0);
    EXPECT_EQ(c.GetGreen(), 0);
    EXPECT_EQ(c.GetBlue(), 0);
    EXPECT_EQ(c.GetFilter(), 0);
    c.SetHue(nan);
    c.SetLightness(1e300);
    EXPECT_EQ(c.GetHue(), 0);
    EXPECT_EQ(c.GetLightness(), 0);

    // Channels outside 0..1 whose sum or its complement to 2 vanishes.
    const Color odd[] = {Rgb(1, -1, 0), Rgb(1.5f, 0.5f, 0.5f), Rgb(3e38f, -3e38f, 0)};
    // The first colour has 1 + -1 = 0 as its sum of extremes, the second 1.5 + 0.5 = 2, and the
    // third spans 6e38, which is more than a float can hold.
    for (const Color& o : odd) {
        EXPECT_TRUE(std::isfinite(o.GetHue()));
        EXPECT_TRUE(std::isfinite(o.GetLightness()));
        EXPECT_TRUE(std::isfinite(o.GetSaturation()));
        Color back = o;
        // Writing the saturation back forces the way from hue, lightness and saturation to
        // channels, so both directions are tested.
        back.SetSaturation(o.GetSaturation());
        EXPECT_TRUE(std::isfinite(back.GetRed()) && std::isfinite(back.GetGreen()) && std::isfinite(back.GetBlue()));
    }
}

TEST_F(ColorTest, RecordLoadsAsTheColourOfItsStoredHueLightnessAndSaturation) {
    // Stored channels say red; the stored hue says green.
    Bytes b;
    // Seven floats in the order red, green, blue, filter, hue, lightness, saturation. The two
    // forms disagree on purpose, to show which one wins; the filter has no second form and is
    // taken as stored.
    b.F32(1).F32(0).F32(0).F32(0.5f).F32(1.0f / 3).F32(0.5f).F32(1);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    Color c;
    ASSERT_TRUE(c.Load(file));
    EXPECT_NEAR(c.GetRed(), 0, 1e-6);
    EXPECT_NEAR(c.GetGreen(), 1, 1e-6);
    EXPECT_NEAR(c.GetBlue(), 0, 1e-6);
    EXPECT_FLOAT_EQ(c.GetFilter(), 0.5f);

    Color original = Rgb(0.2f, 0.4f, 0.6f, 0.1f);
    std::string bytes = Written([&](DataFile& f) { original.Save(f); });
    ASSERT_EQ(bytes.size(), 28u);
    DataFile again;
    ASSERT_TRUE(OpenBytes(again, bytes, 36, "AGAIN.BIN"));
    Color back;
    ASSERT_TRUE(back.Load(again));
    EXPECT_NEAR(back.GetRed(), 0.2f, 1e-6);
    EXPECT_NEAR(back.GetGreen(), 0.4f, 1e-6);
    EXPECT_NEAR(back.GetBlue(), 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(back.GetFilter(), 0.1f);

    Bytes broken;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A record full of NaN still counts as loaded, and its values read as 0 instead of spreading
    // NaN into later arithmetic.
    broken.F32(nan).F32(nan).F32(nan).F32(nan).F32(nan).F32(nan).F32(nan);
    DataFile third;
    ASSERT_TRUE(OpenBytes(third, broken.Get(), 36, "NAN.BIN"));
    Color safe;
    ASSERT_TRUE(safe.Load(third));
    EXPECT_EQ(safe.GetRed(), 0);
    EXPECT_EQ(safe.GetFilter(), 0);
    EXPECT_EQ(safe.GetSaturation(), 0);
}

TEST_F(ColorTest, RaytracerTextsWriteThreeDecimalsAndTheFilterOnlyWhenSet) {
    struct Case {
        Color a, b;
        const char* pov;
        const char* pair;
    };
    // The single POV-Ray colour turns to rgbf for a filter other than 0, negative ones included.
    // The pair writes both filters as soon as either is set, which is why the last case shows
    // 0.000 for the first colour.
    const Case cases[] = {
        {Rgb(1, 0.5f, 0), Rgb(0, 0, 1), "color rgb<1.000, 0.500, 0.000>",
         "<1.000, 0.500, 0.000>, <0.000, 0.000, 1.000>"},
        {Rgb(1, 0.5f, 0, 0.25f), Rgb(0, 0, 1), "color rgbf<1.000, 0.500, 0.000, 0.250>",
         "<1.000, 0.500, 0.000>, 0.250, <0.000, 0.000, 1.000>, 0.000"},
        {Rgb(0, 0, 0, -0.5f), Rgb(1, 1, 1, 0.75f), "color rgbf<0.000, 0.000, 0.000, -0.500>",
         "<0.000, 0.000, 0.000>, -0.500, <1.000, 1.000, 1.000>, 0.750"},
        {Rgb(0, 0, 0), Rgb(1, 1, 1, 0.75f), "color rgb<0.000, 0.000, 0.000>",
         "<0.000, 0.000, 0.000>, 0.000, <1.000, 1.000, 1.000>, 0.750"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Capture([&](std::FILE* f) { WritePOVColor(f, c.a); }), c.pov);
        EXPECT_EQ(Capture([&](std::FILE* f) { WritePolyrayColorPair(f, c.a, c.b); }), c.pair);
    }
    // The single Polyray colour has no place for a filter, so the 0.5 is dropped.
    EXPECT_EQ(Capture([&](std::FILE* f) { WritePolyrayColor(f, Rgb(0.25f, 1, 0, 0.5f)); }),
              "<0.250, 1.000, 0.000>");
}

// The filter is summed and halved like the channels: (0 + 1) * 0.5 = 0.5.
TEST_F(ColorTest, MidpointOfTwoColoursComesFromChannelArithmetic) {
    RGBF mid = RGBF(1, 0, 0.5f, 0);
    mid += RGBF(0, 1, 0.5f, 1);
    mid *= 0.5f;
    EXPECT_FLOAT_EQ(mid.red, 0.5f);
    EXPECT_FLOAT_EQ(mid.green, 0.5f);
    EXPECT_FLOAT_EQ(mid.blue, 0.5f);
    EXPECT_FLOAT_EQ(mid.filter, 0.5f);
}

}  // namespace
