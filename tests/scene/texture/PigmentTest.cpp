/*
 * Checks pigments along three paths: the POV-Ray and Polyray text they write, the binary record
 * they save and load, and what copying, assigning or building from a default carries over. The
 * text is captured through the fixture, which hands the writers one shared default pigment,
 * because POV-Ray modifiers appear only where they differ from it. Round trips feed the bytes of
 * Save back into Load, while hand-built records pin the field order and the refusal of negative
 * numbers independently of Save. The closing test works on the colour map alone, whose entries the
 * pattern tests rely on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DataFile.h"
#include "scene/texture/Pigment.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::Capture;
using scenetest::SceneTest;

class PigmentTest : public SceneTest {
protected:
    std::string Pov(const Pigment& p, int indent = 2) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(p.WritePOV(indent, defaults, f)); });
    }
    // An empty result is not a failure: the checker and the image map write nothing for Polyray,
    // and their writer still has to return true.
    std::string Polyray(const Pigment& p, int indent = 2) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(p.WritePolyray(indent, defaults, f)); });
    }
    // Saves, then loads the record behind its class byte into a fresh pigment.
    template <typename T>
    std::unique_ptr<T> RoundTrip(const T& p) {
        std::string bytes = Written([&](DataFile& f) { EXPECT_TRUE(p.Save(f)); });
        DataFile file;
        EXPECT_TRUE(OpenBytes(file, bytes, 36, "BACK.BIN"));
        uint8_t pigmentClass = 255;
        // Save puts the class byte in front, but Load expects to start behind it. Whoever loads
        // must read the byte first and use it to pick the type to create.
        file.ReadByte(pigmentClass);
        EXPECT_EQ(pigmentClass, p.GetClass());
        auto back = std::make_unique<T>();
        EXPECT_TRUE(back->Load(file));
        EXPECT_TRUE(AtEnd(file));
        // Colours come back rebuilt from their hue, so only the layout is the same.
        EXPECT_EQ(Written([&](DataFile& f) { back->Save(f); }).size(), bytes.size());
        return back;
    }

    // The POV-Ray set as the texture list file gives it: the class defaults.
    SolidPigment defaults;
};

TEST_F(PigmentTest, SolidColourWritesNoModifiersAndIndentZeroStillWritesOneBlank) {
    SolidPigment p;
    p.GetColor().SetRed(1);
    // Turbulence and scale are set although a solid colour has no use for them, to show that
    // neither the pigment block nor WriteTransform writes them.
    p.GetTurbulenceParams().SetTurbulence(0.5);
    p.GetScale() = Vector(2, 2, 2);
    EXPECT_EQ(Pov(p), "  pigment {\n    color rgb<1.000, 0.000, 0.000>\n  }\n");
    // Indent 0 still gives one blank, and the inner line comes to three. An image map at indent 0
    // puts its inner line at two, so expected texts cannot be carried over from one class to
    // another.
    EXPECT_EQ(Pov(p, 0), " pigment {\n   color rgb<1.000, 0.000, 0.000>\n }\n");
    EXPECT_EQ(Polyray(p, 4), "    <1.000, 0.000, 0.000>\n");
    EXPECT_EQ(Capture([&](std::FILE* f) { p.WriteTransform(2, defaults, f); }), "");
    EXPECT_FALSE(p.HasTurbulence());
}

TEST_F(PigmentTest, CheckerAndHexagonWriteTheirColoursThenOnlyTheModifiersThatDiffer) {
    CheckerPigment checker;
    checker.GetScale() = Vector(2, 2, 2);
    EXPECT_EQ(Pov(checker),
              "  pigment {\n"
              "    checker\n"
              "      color rgb<0.000, 0.000, 0.000>\n"
              "      color rgb<1.000, 1.000, 1.000>\n"
              "      scale     <2.0000, 2.0000, 2.0000>\n"
              "  }\n");
    EXPECT_EQ(Polyray(checker), "");

    HexagonPigment hexagon;
    hexagon.GetTurbulenceParams().SetOctaves(3);
    // The fixed rotation stands after the pigment's own modifiers and one level further out.
    // POV-Ray applies transforms in the order they are written, so it turns the pattern with the
    // user's changes already in it.
    EXPECT_EQ(Pov(hexagon),
              "  pigment {\n"
              "    hexagon\n"
              "      color rgb<0.000, 0.000, 0.000>\n"
              "      color rgb<0.500, 0.500, 0.500>\n"
              "      color rgb<1.000, 1.000, 1.000>\n"
              "      octaves 3\n"
              "    rotate -90*x\n"
              "  }\n");
}

TEST_F(PigmentTest, ModifiersComeInTheirOrderWhenEveryValueDiffers) {
    PatternPigment wood;
    wood.SetKind(Pigment::kWood);
    PigmentTurbulence& t = wood.GetTurbulenceParams();
    t.SetTurbulence(0.3);
    t.SetOctaves(3);
    t.SetOmega(0.6);
    t.SetLambda(3);
    t.SetFrequency(2);
    t.SetPhase(0.5);
    wood.GetScale() = Vector(1, 2, 3);
    wood.GetRotate() = Vector(0, 45, 0);
    wood.GetTranslate() = Vector(1, 0, 0);
    // The order of the last three lines carries meaning. POV-Ray applies them one after the other,
    // so a translate written before the rotate would have its offset turned by the 45 degrees as
    // well.
    EXPECT_EQ(Pov(wood),
              "  pigment {\n"
              "    wood\n"
              "    color_map {\n"
              "      [ 0.000  color rgb<0.000, 0.000, 0.000> ]\n"
              "      [ 1.000  color rgb<1.000, 1.000, 1.000> ]\n"
              "    }\n"
              "    turbulence 0.300\n"
              "    octaves 3\n"
              "    omega 0.600\n"
              "    lambda 3.000\n"
              "    frequency 2.000\n"
              "    phase 0.500\n"
              "    scale     <1.0000, 2.0000, 3.0000>\n"
              "    rotate    <0.0000, 45.0000, 0.0000>\n"
              "    translate <1.0000, 0.0000, 0.0000>\n"
              "  }\n");
    // WriteTransform gives the three transform lines without the turbulence group, and indent 0
    // again leaves one blank.
    EXPECT_EQ(Capture([&](std::FILE* f) { wood.WriteTransform(0, defaults, f); }),
              " scale     <1.0000, 2.0000, 3.0000>\n"
              " rotate    <0.0000, 45.0000, 0.0000>\n"
              " translate <1.0000, 0.0000, 0.0000>\n");
}

TEST_F(PigmentTest, AgateMandelAndRadialHaveLinesOfTheirOwn) {
    PatternPigment agate;
    agate.SetKind(Pigment::kAgate);
    agate.GetTurbulenceParams().SetTurbulence(0.5);
    // For agate the turbulence goes into agate_turb, before the colour map and with four decimals.
    // The usual turbulence line behind the map is left out.
    EXPECT_EQ(Pov(agate),
              "  pigment {\n"
              "    agate\n"
              "    agate_turb 0.5000\n"
              "    color_map {\n"
              "      [ 0.000  color rgb<0.000, 0.000, 0.000> ]\n"
              "      [ 1.000  color rgb<1.000, 1.000, 1.000> ]\n"
              "    }\n"
              "  }\n");

    PatternPigment mandel;
    mandel.SetKind(Pigment::kMandel);
    // The 26 characters are the 12 of the opening line and the 14 of the keyword line, line ends
    // included. 25 is the iteration count of a fresh pattern.
    EXPECT_EQ(Pov(mandel).substr(0, 26), "  pigment {\n    mandel 25\n");

    PatternPigment radial;
    radial.SetKind(Pigment::kRadial);
    std::string text = Pov(radial);
    const std::string closing = "    }\n    rotate -90*x\n  }\n";
    // Guards the subtraction below: the sizes are unsigned, so a text shorter than the closing
    // part would wrap to a huge start position and make substr throw.
    ASSERT_GT(text.size(), closing.size());
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);

    // A kind from a file outside the table has no keyword.
    PatternPigment odd;
    odd.SetKind(200);
    // The keyword line is still written, with its four blanks and nothing after them, and the
    // writer still succeeds. Polyray writes the colour map and leaves out the expression line.
    EXPECT_EQ(Pov(odd).substr(0, 17), "  pigment {\n    \n");
    EXPECT_EQ(Polyray(odd), "  color color_map(\n    [ 0.000, 1.000,  <0.000, 0.000, 0.000>, <1.000, 1.000, 1.000> ]\n  )\n");
}

TEST_F(PigmentTest, EveryPatternKindWritesItsKeywordLine) {
    // The table is indexed by kind minus kWood, so its order must follow the kinds from wood to
    // the z gradient. A kind added in that range needs its entry here at the same place.
    const char* keywords[] = {"wood",   "marble", "granite", "bozo",       "spotted",    "agate",     "radial",
                              "leopard", "onion", "mandel 25", "gradient x", "gradient y", "gradient z"};
    for (uint8_t kind = Pigment::kWood; kind <= Pigment::kGradientZ; ++kind) {
        PatternPigment p;
        p.SetKind(kind);
        // The colour map must follow the keyword directly. This holds for agate too, since its
        // turbulence is left at the default and no agate_turb line comes between.
        std::string expected = std::string("  pigment {\n    ") + keywords[kind - Pigment::kWood] +
                               "\n    color_map {\n";
        EXPECT_EQ(Pov(p).substr(0, expected.size()), expected) << int(kind);
    }
    // Kinds without a keyword give an empty string and not null, below the range as well as above
    // it, so a writer can print the result without a test.
    EXPECT_STREQ(PigmentKindKeyword(Pigment::kSolid), "");
    EXPECT_STREQ(PigmentKindKeyword(Pigment::kImageMap), "");
    EXPECT_STREQ(PigmentKindKeyword(17), "");
    EXPECT_STREQ(PigmentKindKeyword(-1), "");
}

TEST_F(PigmentTest, ImageMapWritesFiltersInterpolationAndTheAlignmentBeforeTheModifiers) {
    ImageMapPigment image;
    image.SetFileName("earth.TGA");
    image.SetMapType(ImageMapPigment::kCylindrical);
    image.SetOnce(true);
    image.SetUseFilter(true);
    image.GetFilterList().Append(new ImageFilter(3, 0.5f));
    image.GetFilterList().Append(new ImageFilter(7, 1.0f));
    image.GetTranslate() = Vector(0, 0, 1);
    // The alignment line comes before the pigment's own translate, so the image is first set
    // upright and then moved. In the other order the offset would be mirrored and turned too.
    EXPECT_EQ(Pov(image),
              "  pigment {\n"
              "    image_map {\n"
              "      tga \"earth.TGA\"\n"
              "      once\n"
              "      map_type 2  // Cylindrical\n"
              "      filter 3, 0.500\n"
              "      filter 7, 1.000\n"
              "      interpolate 2  // Bilinear (2)\n"
              "    }\n"
              "    scale <-1,1,1> rotate 90*x // align properly along +Z\n"
              "    translate <0.0000, 0.0000, 1.0000>\n"
              "  }\n");

    image.SetFilterAll(true);
    // A filter for all colours replaces the list, and at 0 it writes no line at all, although the
    // list still has two entries.
    EXPECT_EQ(Pov(image).find("filter"), std::string::npos);  // filter all of 0
    image.SetFilterAllValue(0.4f);
    EXPECT_NE(Pov(image).find("      filter all 0.400\n      interpolate"), std::string::npos);
    // Switching the common filter off brings the list back: its entries and the use flag were kept
    // all along.
    image.SetFilterAll(false);
    EXPECT_TRUE(image.GetUseFilter());
    EXPECT_NE(Pov(image).find("filter 7"), std::string::npos);

    struct Case {
        const char* file;
        const char* word;
    };
    // The extension is matched without regard to case. Anything else, a null name included, falls
    // back to gif with a remark. Each word ends in a blank, because the quoted file name follows
    // it directly.
    const Case words[] = {{"a.gif", "gif "}, {"A.Iff", "iff "}, {"a.tga", "tga "}, {"a.png", "gif /* unknown extension */ "},
                          {"noext", "gif /* unknown extension */ "}, {nullptr, "gif /* unknown extension */ "}};
    for (const Case& w : words) EXPECT_STREQ(ImageFormatWord(w.file), w.word) << (w.file ? w.file : "null");

    // Values from a file outside the name tables, and no file name at all.
    ImageMapPigment bare;
    bare.SetMapType(9);
    bare.SetInterpolate(-1);
    // Numbers outside the name tables are written as they are, with an empty name behind the
    // slashes. The lookup has to check both ends, as -1 would otherwise read in front of the
    // table. A missing file name becomes a pair of quotes.
    EXPECT_EQ(Pov(bare, 0),
              " pigment {\n"
              "  image_map {\n"
              "    gif /* unknown extension */ \"\"\n"
              "    map_type 9  // \n"
              "    interpolate -1  // \n"
              "  }\n"
              " }\n");
    EXPECT_EQ(Polyray(bare), "");
}

TEST_F(PigmentTest, PolyrayPatternWritesSegmentsTheExpressionAndTheTurbulence) {
    PatternPigment gradient;
    gradient.SetKind(Pigment::kGradientX);
    gradient.GetTurbulenceParams().SetFrequency(2);
    gradient.GetTurbulenceParams().SetPhase(0.5);
    // Frequency and phase are worked into the argument, so x becomes x*2.0000+0.5000. With the
    // defaults only the bare variable is written, as in ramp(y) below. No position line follows,
    // as the turbulence was not set.
    EXPECT_EQ(Polyray(gradient),
              "  color color_map(\n"
              "    [ 0.000, 1.000,  <0.000, 0.000, 0.000>, <1.000, 1.000, 1.000> ]\n"
              "  )\n"
              "  [ramp(x*2.0000+0.5000)]\n");

    PatternPigment onion;
    onion.SetKind(Pigment::kOnion);
    onion.GetTurbulenceParams().SetTurbulence(0.5);
    onion.GetTurbulenceParams().SetOctaves(3);
    onion.GetColorMap().GetLast()->GetColor().SetFilter(0.5);
    // A filter on one end of the segment is enough to write the filter of both ends, here 0.000
    // and 0.500. Without one, as in the gradient above, neither appears. The 3 that closes the
    // dnoise vector is the octave count.
    EXPECT_EQ(Polyray(onion, 0),
              " color color_map(\n"
              "  [ 0.000, 1.000,  <0.000, 0.000, 0.000>, 0.000, <1.000, 1.000, 1.000>, 0.500 ]\n"
              " )\n"
              " [ramp(|P|)]\n"
              " position P + 0.875000 * dnoise(P,<2.0000,0.5000,3>)\n");

    struct Case {
        uint8_t kind;
        const char* line;
    };
    const Case cases[] = {
        {Pigment::kWood, "[sawtooth(sqrt(x^2+y^2))]"},
        {Pigment::kMarble, "[sawtooth(x + 3 * fnoise(P, 5))]"},
        {Pigment::kGranite, "[fnoise(7*P, 5)]"},
        {Pigment::kBozo, "[fnoise(P, 1)]"},
        {Pigment::kSpotted, "[fnoise(P, 1)] // Spotted simulated by Bozo"},
        {Pigment::kAgate, "[((sin(6.2832*(1.1*z+2.6*fnoise(P,<2.8,0.5,4>)))+1)/2)^0.77]"},
        {Pigment::kRadial, "[0.5+atan2(y,-x)/6.2832]"},
        {Pigment::kLeopard, "[((sin(x)+sin(y)+sin(z))/3)^2]"},
        {Pigment::kMandel, "[fmod(|P|, 1)] // Cannot simulate mandel"},
        {Pigment::kGradientY, "[ramp(y)]"},
        {Pigment::kGradientZ, "[ramp(z)]"},
    };
    for (const Case& c : cases) {
        PatternPigment p;
        p.SetKind(c.kind);
        // A segment joins two neighbouring entries, so the single one left gives an empty map and
        // the expected text comes down to the expression line.
        p.GetColorMap().Delete(p.GetColorMap().GetLast());  // one entry: no segment
        EXPECT_EQ(Polyray(p, 0), std::string(" color color_map(\n )\n ") + c.line + "\n") << int(c.kind);
    }
}

TEST_F(PigmentTest, EveryClassReadsBackWhatItWrote) {
    SolidPigment solid;
    solid.GetColor().SetRGB(Vector(0.25, 0.5, 0.75));
    solid.GetColor().SetFilter(0.125);
    solid.GetRotate() = Vector(1, 2, 3);
    // The comparison needs a tolerance because the colour is rebuilt from its hue on loading.
    EXPECT_NEAR(RoundTrip(solid)->GetColor().GetBlue(), 0.75f, 1e-6);

    CheckerPigment checker;
    checker.GetTurbulenceParams().SetOctaves(9);
    // The reserved values have no effect on the written text here, but they must pass through a
    // save and load unchanged.
    checker.GetTurbulenceParams().GetReserved() = RGBF(0.1f, 0.2f, 0.3f, 0.4f);
    checker.GetColor2().SetRed(0.5);
    checker.SetCurrentIndex(2);
    auto checkerBack = RoundTrip(checker);
    EXPECT_EQ(checkerBack->GetCurrentIndex(), 1);  // loading starts at the first colour
    EXPECT_EQ(checkerBack->GetTurbulenceParams().GetOctaves(), 9);
    EXPECT_FLOAT_EQ(checkerBack->GetTurbulenceParams().GetReserved().filter, 0.4f);

    HexagonPigment hexagon;
    hexagon.GetColor3().SetGreen(0.25);
    hexagon.GetScale() = Vector(3, 3, 3);
    EXPECT_EQ(RoundTrip(hexagon)->GetScale(), Vector(3, 3, 3));

    PatternPigment mandel;
    mandel.SetKind(Pigment::kMandel);
    mandel.SetMandelIterations(40);
    // The entry goes to the end although its position of 0.5 lies before the 1.0 in front of it.
    // Neither appending nor loading sorts the map, so it comes back as the third.
    mandel.GetColorMap().Append(new ColorMapEntry(RGBF(1, 0, 0, 0.5f), 0.5f));
    auto mandelBack = RoundTrip(mandel);
    EXPECT_EQ(mandelBack->GetMandelIterations(), 40);
    EXPECT_EQ(mandelBack->GetColorMap().GetCount(), 3);
    EXPECT_FLOAT_EQ(mandelBack->GetColorMap().GetNth(3)->GetPosition(), 0.5f);

    ImageMapPigment image;
    image.SetFileName("MAP.GIF");
    image.SetMapType(5);
    image.SetInterpolate(4);
    image.SetFilterAllValue(0.3f);
    image.GetFilterList().Append(new ImageFilter(12, 0.75f));
    auto imageBack = RoundTrip(image);
    EXPECT_STREQ(imageBack->GetFileName(), "MAP.GIF");
    EXPECT_EQ(imageBack->GetFilterList().GetCount(), 1);
    EXPECT_EQ(static_cast<ImageFilter*>(imageBack->GetFilterList().GetFirst())->GetIndex(), 12);
    // The test set only the value for all colours and not the flag, yet the flag is on after
    // loading.
    EXPECT_TRUE(imageBack->GetFilterAll());
    // A pigment without a file name must come back with null and not with an empty string.
    EXPECT_EQ(RoundTrip(ImageMapPigment())->GetFileName(), nullptr);
}

TEST_F(PigmentTest, HandBuiltPatternRecordReadsFieldByField) {
    Bytes b;
    b.F64(2).F64(2).F64(2).F64(0).F64(90).F64(0).F64(0).F64(0).F64(1);  // scale, rotate, translate
    // Octaves, omega, lambda, frequency and phase come first, then the four reserved floats, and
    // turbulence last as three doubles.
    b.I16(4).F32(0.25f).F32(3).F32(1.5f).F32(0.1f).F32(0).F32(0).F32(0).F32(0).F64(0.7).F64(0.7).F64(0.7);
    b.U8(Pigment::kMandel).I16(1);
    // The entry is its position, then red, green, blue and filter, then hue, lightness and
    // saturation. A hue of 2/3 is 240 degrees, which at lightness 0.5 and full saturation is pure
    // blue, (0, 0, 1).
    b.F32(0.5f).F32(0).F32(0).F32(1).F32(0).F32(2.0f / 3).F32(0.5f).F32(1);  // blue from its hue
    b.I16(60);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 30));
    PatternPigment p;
    // An index other than 1 is set beforehand, so that the check after loading proves Load resets
    // it.
    p.SetCurrentIndex(5);
    ASSERT_TRUE(p.Load(file));
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(p.GetScale(), Vector(2, 2, 2));
    EXPECT_EQ(p.GetRotate(), Vector(0, 90, 0));
    EXPECT_EQ(p.GetTranslate(), Vector(0, 0, 1));
    const PigmentTurbulence& t = p.GetTurbulenceParams();
    EXPECT_EQ(t.GetOctaves(), 4);
    EXPECT_FLOAT_EQ(t.GetOmega(), 0.25f);
    EXPECT_FLOAT_EQ(t.GetLambda(), 3);
    EXPECT_FLOAT_EQ(t.GetFrequency(), 1.5f);
    EXPECT_FLOAT_EQ(t.GetPhase(), 0.1f);
    EXPECT_FLOAT_EQ(t.GetTurbulence(), 0.7f);
    EXPECT_EQ(p.GetKind(), Pigment::kMandel);
    EXPECT_EQ(p.GetMandelIterations(), 60);
    ASSERT_EQ(p.GetColorMap().GetCount(), 1);
    ColorMapEntry* e = p.GetColorMap().GetFirst();
    EXPECT_FLOAT_EQ(e->GetPosition(), 0.5f);
    EXPECT_NEAR(e->GetColor().GetBlue(), 1, 1e-6);
    EXPECT_NEAR(e->GetColor().GetRed(), 0, 1e-6);
    EXPECT_EQ(p.GetCurrentIndex(), 1);
    EXPECT_EQ(p.GetCurrentColor(), &e->GetColor());
    // The index counts from 1. With one entry in the map, 2 is past the end and gives null instead
    // of the last colour.
    p.SetCurrentIndex(2);
    EXPECT_EQ(p.GetCurrentColor(), nullptr);
}

TEST_F(PigmentTest, NegativeCountsInARecordAreAStreamError) {
    Bytes base;
    // Fills the part that all pigment records begin with: nine doubles of transform, the octaves,
    // eight floats and three doubles of turbulence. Each record below adds its own class's fields
    // to a copy.
    for (int i = 0; i < 9; ++i) base.F64(1);
    base.I16(6);
    for (int i = 0; i < 8; ++i) base.F32(0);
    base.F64(0).F64(0).F64(0);

    Bytes pattern = base;
    // A count of -1 must be refused outright, since a plain counting loop would run zero times and
    // take it for an empty map. The exact error code matters too: it tells this from simply
    // running out of data.
    pattern.U8(Pigment::kWood).I16(-1);
    DataFile a;
    ASSERT_TRUE(OpenBytes(a, pattern.Get(), 36, "A.BIN"));
    PatternPigment p;
    EXPECT_FALSE(p.Load(a));
    EXPECT_EQ(a.GetError(), DataFile::kBadTextureRecord);

    Bytes image = base;
    image.Str("X.TGA").I16(0).I16(2).U8(0).U8(1).U8(0).F32(0).I16(-3);
    DataFile b;
    ASSERT_TRUE(OpenBytes(b, image.Get(), 36, "B.BIN"));
    ImageMapPigment m;
    EXPECT_FALSE(m.Load(b));
    EXPECT_EQ(b.GetError(), DataFile::kBadTextureRecord);

    Bytes index = base;
    // Here the count of 1 is valid and the entry is complete, so only its index of -4 can cause
    // the error.
    index.Str("X.TGA").I16(0).I16(2).U8(0).U8(1).U8(0).F32(0).I16(1).I16(-4).F32(0.5f);
    DataFile c;
    ASSERT_TRUE(OpenBytes(c, index.Get(), 36, "C.BIN"));
    ImageMapPigment n;
    EXPECT_FALSE(n.Load(c));
    EXPECT_EQ(c.GetError(), DataFile::kBadTextureRecord);
}

TEST_F(PigmentTest, CurrentIndexIsKeptByCopiesButNotTakenByAssignment) {
    CheckerPigment a, b;
    a.SetCurrentIndex(2);
    a.GetColor2().SetBlue(0.5);
    CheckerPigment copy(a);
    EXPECT_EQ(copy.GetCurrentIndex(), 2);
    EXPECT_EQ(copy.GetCurrentColor()->GetBlue(), 0.5f);
    // Assignment brings over the colours, but b stays at its first colour although a is at the
    // second. The copy constructor above keeps the index.
    b = a;
    EXPECT_EQ(b.GetCurrentIndex(), 1);
    EXPECT_EQ(b.GetColor2().GetBlue(), 0.5f);

    HexagonPigment h;
    // Past its three colours a hexagon falls back to the third, whereas a pattern gives null past
    // its last entry.
    h.SetCurrentIndex(7);
    EXPECT_EQ(h.GetCurrentColor(), &h.GetColor3());
    HexagonPigment g;
    g = h;
    EXPECT_EQ(g.GetCurrentIndex(), 1);

    PatternPigment pattern;
    pattern.SetKind(Pigment::kBozo);
    pattern.GetColorMap().GetFirst()->GetColor().SetGreen(1);
    std::unique_ptr<Pigment> copied(pattern.Copy());
    // Changing the original after the copy shows whether they share entries: the copy must still
    // see the green of 1.
    pattern.GetColorMap().GetFirst()->GetColor().SetGreen(0);
    EXPECT_EQ(copied->GetCurrentColor()->GetGreen(), 1);  // its own colour map
    EXPECT_EQ(copied->AsPattern(), copied.get());
    EXPECT_EQ(copied->GetKind(), Pigment::kBozo);

    ImageMapPigment image;
    image.SetFileName("one.tga");
    image.GetFilterList().Append(new ImageFilter(1, 0.5f));
    ImageMapPigment other;
    other.GetFilterList().Append(new ImageFilter(2, 0.5f));
    other.GetFilterList().Append(new ImageFilter(3, 0.5f));
    // The target's two filters are replaced, not added to, so one remains. The file name is the
    // target's own string, since renaming the source afterwards does not change it.
    other = image;
    image.SetFileName("two.tga");
    EXPECT_STREQ(other.GetFileName(), "one.tga");
    EXPECT_EQ(other.GetFilterList().GetCount(), 1);
    // An image map has no colour to edit. It answers null and index 0, so code that works on the
    // current colour must be ready for that.
    EXPECT_EQ(other.GetCurrentColor(), nullptr);
    EXPECT_EQ(other.GetCurrentIndex(), 0);
}

TEST_F(PigmentTest, PigmentsMadeFromADefaultTakeOnlyItsBasePart) {
    SolidPigment red;
    red.GetColor().SetRed(1);
    red.GetTurbulenceParams().SetLambda(5);
    red.GetScale() = Vector(4, 4, 4);
    // Only turbulence and transform are taken from the default. The colour starts at black
    // although the default is red, and a solid pigment can serve as the default for every other
    // class below.
    SolidPigment solid(&red);
    EXPECT_EQ(solid.GetColor().GetRed(), 0);
    EXPECT_FLOAT_EQ(solid.GetTurbulenceParams().GetLambda(), 5);
    EXPECT_EQ(solid.GetScale(), Vector(4, 4, 4));
    CheckerPigment checker(&red);
    EXPECT_EQ(checker.GetColor2().GetRed(), 1);  // white
    EXPECT_EQ(checker.GetScale(), Vector(4, 4, 4));
    HexagonPigment hexagon(&red);
    EXPECT_FLOAT_EQ(hexagon.GetColor2().GetGreen(), 0.5f);
    PatternPigment pattern(&red);
    // A pattern made this way has no kind yet, so SetKind must follow before its text means
    // anything. The colour map already has its two entries.
    EXPECT_EQ(pattern.GetKind(), 255);
    EXPECT_EQ(pattern.GetColorMap().GetCount(), 2);
    ImageMapPigment image(&red);
    EXPECT_EQ(image.GetInterpolate(), 2);
    EXPECT_FLOAT_EQ(image.GetTurbulenceParams().GetLambda(), 5);
}

TEST_F(PigmentTest, ColorMapOperationsWalkInsertAndDeleteEntries) {
    ColorMap map;
    // A new map starts with two entries. GetNth counts from 1, so both 0 and 3 give null here.
    ASSERT_EQ(map.GetCount(), 2);
    ColorMapEntry* first = map.GetFirst();
    ColorMapEntry* last = map.GetNext(first);
    EXPECT_EQ(map.GetNext(last), nullptr);
    EXPECT_EQ(map.GetNth(0), nullptr);
    EXPECT_EQ(map.GetNth(3), nullptr);

    auto* middle = new ColorMapEntry(RGBF(0.5f, 0.5f, 0.5f, 0), 0.5f);
    map.InsertAfter(middle, first);
    // The map links the very entry it was given and makes no copy, which is why the position
    // changed through middle shows up in the map.
    EXPECT_EQ(map.GetNth(2), middle);
    middle->SetPosition(0.25f);
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetPosition(), 0.25f);

    // The copy has entries of its own. Overwriting its second with its third changes colour and
    // position only; had the links been copied too, the chain would have lost an entry and the
    // count would drop to 2.
    ColorMap copy(map);
    *copy.GetNth(2) = *copy.GetNth(3);  // colour and position, links kept
    EXPECT_FLOAT_EQ(copy.GetNth(2)->GetPosition(), 1.0f);
    EXPECT_EQ(copy.GetCount(), 3);
    map.Delete(middle);
    EXPECT_EQ(map.GetCount(), 2);
    // Assigning the shorter map drops the surplus entry, so the copy goes from three entries to
    // two.
    copy = map;
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_FLOAT_EQ(copy.GetNth(2)->GetPosition(), 1.0f);
}

}  // namespace
