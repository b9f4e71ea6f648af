/*
 * Checks the relief of a texture, both the plain kinds such as bumps and waves and the bump map,
 * which adds an image file and its options to the same base. The writers compare a normal with a
 * set of defaults and produce a normal block for POV-Ray or a normal expression for Polyray. The
 * fixture fills those defaults in SetUp, and most tests start from a copy of them, so that the
 * text shows just what the test changed. The last two tests cover the saved records and what a
 * bump map takes over from a default or hands to its copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DataFile.h"
#include "scene/texture/Normal.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::Capture;
using scenetest::SceneTest;

class NormalTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The POV-Ray set as the shipped texture list file gives it.
        NormalTurbulence& t = defaults.GetTurbulenceParams();
        // These settings differ from those of a new Normal, which has octaves 1, omega 0 and
        // lambda 0. A normal that is not copied from defaults therefore writes these lines as
        // differences.
        t.SetOctaves(6);
        t.SetOmega(0.5);
        t.SetLambda(2);
        t.SetFrequency(1);
    }
    std::string Pov(const Normal& n, int indent = 2) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(n.WritePOV(indent, defaults, f)); });
    }
    std::string Polyray(const Normal& n, int indent = 2) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(n.WritePolyray(indent, defaults, f)); });
    }
    // Starting from a copy of defaults means that the changes made by a test are the only
    // differences the writers find.
    Normal Relief(uint8_t kind) {
        Normal n(defaults);
        n.SetKind(kind);
        return n;
    }

    Normal defaults;
};

TEST_F(NormalTest, SmoothWritesNothingWhateverItHolds) {
    Normal smooth;
    // Both changes would be written for an active kind, so the empty texts show that the kind
    // alone decides, also when the modifiers are asked for directly.
    smooth.GetTurbulenceParams().SetTurbulence(0.5);
    smooth.GetScale() = Vector(2, 2, 2);
    EXPECT_EQ(Pov(smooth), "");
    EXPECT_EQ(Polyray(smooth), "");
    EXPECT_EQ(Capture([&](std::FILE* f) { smooth.WritePOVModifiers(2, defaults, f); }), "");
    EXPECT_FALSE(smooth.IsActive());
}

TEST_F(NormalTest, ReliefsWriteTheirKeywordAmountAndWhatDiffersFromTheDefault) {
    Normal bumps = Relief(Normal::kBumps);
    bumps.SetAmount(0.5);
    EXPECT_EQ(Pov(bumps), "  normal {\n    bumps 0.5000\n  }\n");

    Normal ripples = Relief(Normal::kRipples);
    ripples.GetTurbulenceParams().SetPhase(0.5);
    // Three equal components are written as a single number; the waves below have unequal ones and
    // get a vector.
    ripples.GetScale() = Vector(2, 2, 2);
    EXPECT_EQ(Pov(ripples), "  normal {\n    ripples 1.0000\n    phase 0.500\n    scale     2.0000\n  }\n");

    // Phase is the one turbulence setting left at its default here, so it is the one without a
    // line.
    Normal waves = Relief(Normal::kWaves);
    NormalTurbulence& t = waves.GetTurbulenceParams();
    t.SetFrequency(3);
    t.SetTurbulence(0.2);
    t.SetOctaves(2);
    t.SetOmega(0.7);
    t.SetLambda(1);
    waves.GetScale() = Vector(2, 2, 3);
    waves.GetRotate() = Vector(0, 0, 10);
    waves.GetTranslate() = Vector(0, 1, 0);
    EXPECT_EQ(Pov(waves, 0),
              " normal {\n"
              "  waves 1.0000\n"
              "  frequency 3.000\n"
              "  turbulence 0.200\n"
              "  octaves 2\n"
              "  omega 0.700\n"
              "  lambda 1.000\n"
              "  scale     <2.0000, 2.0000, 3.0000>\n"
              "  rotate    <0.0000, 0.0000, 10.0000>\n"
              "  translate <0.0000, 1.0000, 0.0000>\n"
              " }\n");

    // Frequency and phase belong to ripples and waves only.
    Normal dents = Relief(Normal::kDents);
    dents.GetTurbulenceParams().SetFrequency(3);
    EXPECT_EQ(Pov(dents), "  normal {\n    dents 1.0000\n  }\n");
    EXPECT_EQ(Pov(Relief(Normal::kWrinkles)), "  normal {\n    wrinkles 1.0000\n  }\n");
}

TEST_F(NormalTest, PolyrayReliefDividesThePositionByANonZeroScale) {
    Normal bumps = Relief(Normal::kBumps);
    // The scale is written as its reciprocal, 1 / 2 = 0.5. The vector after the position holds
    // lambda, omega and octaves, in that order.
    bumps.GetScale() = Vector(2, 2, 2);
    EXPECT_EQ(Polyray(bumps),
              "  normal N + 1.0000 * (dnoise(P ^ <0.500000, 0.500000, 0.500000>\n"
              ",<2.0000,0.5000,6>) - <0.5, 0.5, 0.5>)\n");
    // A single zero component drops the scaling of all three, since 1 / 0 cannot be written.
    bumps.GetScale() = Vector(2, 0, 2);
    bumps.SetAmount(0.25);
    EXPECT_EQ(Polyray(bumps, 0), " normal N + 0.2500 * (dnoise(P,<2.0000,0.5000,6>) - <0.5, 0.5, 0.5>)\n");
    // Wrinkles give the same expression as bumps, because this output does not tell the two kinds
    // apart.
    EXPECT_EQ(Polyray(Relief(Normal::kWrinkles)),
              "  normal N + 1.0000 * (dnoise(P,<2.0000,0.5000,6>) - <0.5, 0.5, 0.5>)\n");
}

TEST_F(NormalTest, BumpMapWritesItsBlockAndAlignsAfterTheUserTransform) {
    BumpMapNormal map(&defaults);
    map.SetFileName("bumps.gif");
    map.SetAmount(0.5);
    map.SetUseIndex(false);
    map.SetOnce(true);
    map.SetMapType(BumpMapNormal::kSpherical);
    map.SetInterpolate(4);
    // POV-Ray applies transformations in the order written, so the alignment line must come last
    // to act on the user's offset too: a shift of 1 along x ends up at -1. Written first, it would
    // leave the offset unmirrored.
    map.GetTranslate() = Vector(1, 0, 0);
    EXPECT_EQ(Pov(map),
              "  normal {\n"
              "    bump_map {\n"
              "      gif \"bumps.gif\"\n"
              "      bump_size 0.500\n"
              "      use_color\n"
              "      once\n"
              "      map_type 1  // Spherical\n"
              "      interpolate 4  // Normalized (4)\n"
              "    }\n"
              "    translate <1.0000, 0.0000, 0.0000>\n"
              "    scale <-1,1,1> rotate 90*x // align properly along +Z\n"
              "  }\n");

    // This map is built without defaults, so its octaves, omega and lambda differ from them and
    // are written after the block. Interpolation 0 has no line, a missing file name becomes an
    // empty string with a remark, and the unknown map type 7 keeps its number but gets neither a
    // label nor an alignment line.
    BumpMapNormal plain;
    plain.SetInterpolate(0);
    plain.SetMapType(7);
    EXPECT_EQ(Pov(plain, 0),
              " normal {\n"
              "  bump_map {\n"
              "    gif /* unknown extension */ \"\"\n"
              "    bump_size 1.000\n"
              "    use_index\n"
              "    map_type 7  // \n"
              "  }\n"
              "  octaves 1\n"
              "  omega 0.000\n"
              "  lambda 0.000\n"
              " }\n");
}

TEST_F(NormalTest, PolyrayBumpMapByMapType) {
    BumpMapNormal map;
    map.SetFileName("b.tga");
    map.SetAmount(0.5);
    map.GetScale() = Vector(2, 4, 1);
    struct Case {
        int32_t mapType;
        const char* text;
    };
    // The planar map uses the x and y scale as reciprocals, 1 / 2 and 1 / 4, while the round
    // projections ignore the scale. Type 5 falls back to the cylindrical form with a remark. Types
    // 3 and -1 write nothing, yet the writer still reports success, as the helper expects.
    const Case cases[] = {
        {0, "  normal planar_bumpmap(image(\"b.tga\"),  <x*0.500000,0,y*0.250000>, 0.50000 )\n"},
        {1, "  normal spherical_bumpmap(image(\"b.tga\"),  <-x,z,-y>, 0.50000 )\n"},
        {2, "  normal cylindrical_bumpmap(image(\"b.tga\"),  <-x,z,-y>, 0.50000 )\n"},
        {5, "  normal cylindrical_bumpmap(image(\"b.tga\"),  <-x,z,-y>, 0.50000 )  // Toroidal projection not supported.\n"},
        {3, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        map.SetMapType(c.mapType);
        EXPECT_EQ(Polyray(map), c.text) << c.mapType;
    }
    // A zero scale component keeps its coordinate plain.
    map.SetMapType(0);
    // The plain reliefs lose their whole scaling to one zero, but here the other coordinate keeps
    // its factor.
    map.GetScale() = Vector(0, 4, 1);
    EXPECT_EQ(Polyray(map), "  normal planar_bumpmap(image(\"b.tga\"),  <x,0,y*0.250000>, 0.50000 )\n");
    map.GetScale() = Vector(2, 0, 1);
    EXPECT_EQ(Polyray(map), "  normal planar_bumpmap(image(\"b.tga\"),  <x*0.500000,0,y>, 0.50000 )\n");
}

TEST_F(NormalTest, RecordsCarryTheKindFirstAndTheBumpMapReadsSignedBytes) {
    Normal waves = Relief(Normal::kWaves);
    waves.SetAmount(0.75);
    waves.GetTurbulenceParams().SetPhase(0.25);
    waves.GetRotate() = Vector(5, 6, 7);
    std::string bytes = Written([&](DataFile& f) { EXPECT_TRUE(waves.Save(f)); });
    // Kind byte, amount, 16-bit octaves, four floats, the turbulence as three doubles, and nine
    // doubles for scale, rotate and translate: 119 bytes.
    ASSERT_EQ(bytes.size(), 1u + 4 + 2 + 16 + 24 + 72);
    EXPECT_EQ(bytes[0], Normal::kWaves);
    DataFile file;
    // Load starts after the kind byte. The caller must have read it already and built an object of
    // that kind, as the next line does.
    ASSERT_TRUE(OpenBytes(file, bytes.substr(1), 36));
    Normal back(Normal::kWaves);
    ASSERT_TRUE(back.Load(file));
    EXPECT_TRUE(AtEnd(file));
    EXPECT_FLOAT_EQ(back.GetAmount(), 0.75f);
    EXPECT_FLOAT_EQ(back.GetTurbulenceParams().GetPhase(), 0.25f);
    EXPECT_EQ(back.GetTurbulenceParams().GetOctaves(), 6);
    EXPECT_EQ(back.GetRotate(), Vector(5, 6, 7));

    Bytes b;
    b.F32(0.5f).I16(3).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F64(0.6).F64(0.6).F64(0.6);
    // Only the third double differs, which shows that scale comes first of the three vectors: its
    // z becomes 5.
    for (int i = 0; i < 9; ++i) b.F64(i == 2 ? 5 : 1);
    // Map type and interpolation are signed, so 0xFF reads as 255 - 256 = -1 and 0xFE as -2. The
    // flags for once and use index follow.
    b.Str("hills.tga").U8(0xFF).U8(0xFE).U8(1).U8(0);
    DataFile fixture;
    ASSERT_TRUE(OpenBytes(fixture, b.Get(), 36, "BUMP.BIN"));
    BumpMapNormal map;
    ASSERT_TRUE(map.Load(fixture));
    EXPECT_TRUE(AtEnd(fixture));
    EXPECT_FLOAT_EQ(map.GetAmount(), 0.5f);
    EXPECT_EQ(map.GetTurbulenceParams().GetOctaves(), 3);
    EXPECT_FLOAT_EQ(map.GetTurbulenceParams().GetLambda(), 0.2f);
    EXPECT_FLOAT_EQ(map.GetTurbulenceParams().GetTurbulence(), 0.6f);
    EXPECT_EQ(map.GetScale(), Vector(1, 1, 5));
    EXPECT_STREQ(map.GetFileName(), "hills.tga");
    EXPECT_EQ(map.GetMapType(), -1);
    EXPECT_EQ(map.GetInterpolate(), -2);
    EXPECT_TRUE(map.GetOnce());
    EXPECT_FALSE(map.GetUseIndex());

    // Saving must return the very bytes that were loaded. The turbulence of 0.6 therefore has to
    // survive as a double; rounded to a float it would come back as about 0.60000002.
    std::string saved = Written([&](DataFile& f) { map.Save(f); });
    EXPECT_EQ(saved[0], Normal::kBumpMap);
    EXPECT_EQ(saved.substr(1), b.Get());
}

TEST_F(NormalTest, BumpMapFromADefaultKeepsItsReliefPartAndTakesItsOwnDefaults) {
    defaults.SetAmount(0.3);
    defaults.GetScale() = Vector(2, 2, 2);
    // A kind other than smooth in the source shows that the map does not take it over but sets its
    // own.
    defaults.SetKind(Normal::kBumps);
    BumpMapNormal map(&defaults);
    EXPECT_EQ(map.GetKind(), Normal::kBumpMap);
    EXPECT_FLOAT_EQ(map.GetAmount(), 0.3f);
    EXPECT_EQ(map.GetScale(), Vector(2, 2, 2));
    EXPECT_EQ(map.GetTurbulenceParams().GetOctaves(), 6);
    EXPECT_EQ(map.GetFileName(), nullptr);
    EXPECT_EQ(map.GetInterpolate(), 2);
    EXPECT_TRUE(map.GetUseIndex());
    EXPECT_FALSE(map.GetOnce());

    map.SetFileName("x.iff");
    // Copy hands over a new object that the caller must delete. The name is changed afterwards to
    // prove that the copy holds its own text and does not share the original's.
    std::unique_ptr<Normal> copy(map.Copy());
    map.SetFileName("y.iff");
    EXPECT_STREQ(static_cast<BumpMapNormal*>(copy.get())->GetFileName(), "x.iff");
    EXPECT_TRUE(copy->IsActive());
}

}  // namespace
