/*
 * Checks a texture body, its pigment, normal and finish, from the list file's default values to
 * saved records and exported text. Tests that depend on list values first point the global
 * TextureListPath at a list, because the shared default sets are read from it when the first body
 * is made, or earlier if a getter asks for them. Further bodies leave the sets alone and raise
 * TextureBodyCount; the sets go when the count is back at zero. Record tests load what a body
 * saved or bytes built by hand. Export tests compare whole texts, so blanks and digits count as
 * much as keywords.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DataFile.h"
#include "core/Strings.h"
#include "scene/texture/TextureBody.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::Capture;
using scenetest::SceneTest;

// The list path is global state, so each test has to choose its list before the body or getter
// that is meant to read it. A list chosen while a body is alive has no effect on the sets.
class TextureBodyTest : public SceneTest {
protected:
    // Writes the text over the same TXTR.LST each time. The new content counts only from the next
    // load of the sets, so a second call in one test needs a first body after it.
    void UseList(const std::string& text) {
        dir.Write("TXTR.LST", text);
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s", dir.Dos("TXTR.LST").c_str());
    }
    void UseShippedList() {
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s",
                      dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZBRTXTR.LST").c_str());
    }
    // A body holding the three parts given.
    static std::unique_ptr<TextureBody> Body(Pigment* p, Normal* n, Finish* f) {
        // The body keeps the very pointers it is given: later tests change a part after this call
        // and see the change in the text. The callers here never delete the parts they pass in.
        auto body = std::make_unique<TextureBody>();
        body->SetPigment(p);
        body->SetNormal(n);
        body->SetFinish(f);
        return body;
    }
    // A true return says that writing went well, not that there was something to write: a body
    // without parts returns true and leaves the text empty.
    static std::string Pov(const TextureBody& b, int indent = 2) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(b.WritePOV(indent, f)); });
    }
    static std::string Polyray(const TextureBody& b, int indent = 2) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(b.WritePolyray(indent, f)); });
    }
};

TEST_F(TextureBodyTest, DefaultsSectionsSetTheirOwnSetAndSkipWhatTheyDoNotKnow) {
    UseList(
        "; comment\n"
        "[POVDEFAULTS]\n"
        "REFRACTION 0.1\n"
        "metal 0.2      ; keywords in any case\n"
        "POCTAVES 3.9\n"
        "PLAMBDA 3\n"
        "POMEGA 0.7\n"
        "COLOR 1 0.5 0.25 0.125\n"
        "SHINY 5\n"
        "NOCTAVES -2.7\n"
        "AMBIENT\n"
        "[POLYRAYDEFAULTS]\n"
        "REFRACTION 0.2\n"
        "METAL 0.1\n"
        "AMBIENT 0.3\n"
        "[DEFAULTS]\n"
        "DIFFUSE 0.9\n"
        "PTURBULENCE 0.4\n"
        "NTURBULENCE 0.6\n"
        "NFREQUENCY 2\n"
        "NPHASE 0.5\n"
        "NLAMBDA 4\n"
        "NOMEGA 0.3\n"
        "PFREQUENCY 3\n"
        "PPHASE 0.25\n"
        "ROUGH 0.02\n"
        "RANDOM 0.1\n"
        "IOR 1.4\n"
        "PHONG 0.6\n"
        "PHONGSIZE 20\n"
        "SPECULAR 0.2\n"
        "BRILLIANCE 3\n"
        "REFLECTION 0.15\n");
    // As the first body this one loads all three sets, so it must come after UseList and stay
    // alive while they are checked.
    TextureBody body;
    TextureDefaults& pov = POVDefaults();
    EXPECT_FALSE(pov.finish.GetRefraction());
    EXPECT_TRUE(pov.finish.GetMetallic());
    EXPECT_EQ(pov.pigment.GetTurbulenceParams().GetOctaves(), 3);
    EXPECT_FLOAT_EQ(pov.pigment.GetTurbulenceParams().GetLambda(), 3);
    EXPECT_FLOAT_EQ(pov.pigment.GetTurbulenceParams().GetOmega(), 0.7f);
    EXPECT_NEAR(pov.pigment.GetColor().GetGreen(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(pov.pigment.GetColor().GetFilter(), 0.125f);
    EXPECT_EQ(pov.normal.GetTurbulenceParams().GetOctaves(), -2);
    EXPECT_FLOAT_EQ(pov.finish.GetAmbient(), 0.2f);  // no number: the line is skipped

    // The same two switches with the values the other way round: here refraction has 0.2 and is
    // on, metal has 0.1 and is off. A set that took its values from the POV section would fail
    // both checks.
    TextureDefaults& polyray = PolyrayDefaults();
    EXPECT_TRUE(polyray.finish.GetRefraction());
    EXPECT_FALSE(polyray.finish.GetMetallic());
    EXPECT_FLOAT_EQ(polyray.finish.GetAmbient(), 0.3f);
    EXPECT_EQ(polyray.pigment.GetTurbulenceParams().GetOctaves(), 6);  // the next section is not read on

    // The plain [DEFAULTS] section goes to the set behind the static getters, apart from the POV
    // and Polyray sets.
    Finish* f = TextureBody::GetDefaultFinish();
    EXPECT_FLOAT_EQ(f->GetDiffuse(), 0.9f);
    EXPECT_FLOAT_EQ(f->GetRoughness(), 0.02f);
    EXPECT_FLOAT_EQ(f->GetCrand(), 0.1f);
    EXPECT_FLOAT_EQ(f->GetIor(), 1.4f);
    EXPECT_FLOAT_EQ(f->GetPhong(), 0.6f);
    EXPECT_FLOAT_EQ(f->GetPhongSize(), 20);
    EXPECT_FLOAT_EQ(f->GetSpecular(), 0.2f);
    EXPECT_FLOAT_EQ(f->GetBrilliance(), 3);
    EXPECT_FLOAT_EQ(f->GetReflection(), 0.15f);
    // Keywords with N in front go to the normal and those with P to the pigment. Each pair has
    // different numbers, such as turbulence 0.6 here and 0.4 for the pigment, so that a mix-up
    // shows.
    const NormalTurbulence& nt = TextureBody::GetDefaultNormal()->GetTurbulenceParams();
    EXPECT_FLOAT_EQ(nt.GetTurbulence(), 0.6f);
    EXPECT_FLOAT_EQ(nt.GetFrequency(), 2);
    EXPECT_FLOAT_EQ(nt.GetPhase(), 0.5f);
    EXPECT_FLOAT_EQ(nt.GetLambda(), 4);
    EXPECT_FLOAT_EQ(nt.GetOmega(), 0.3f);
    const PigmentTurbulence& pt = TextureBody::GetDefaultPigment()->GetTurbulenceParams();
    EXPECT_FLOAT_EQ(pt.GetTurbulence(), 0.4f);
    EXPECT_FLOAT_EQ(pt.GetFrequency(), 3);
    EXPECT_FLOAT_EQ(pt.GetPhase(), 0.25f);
    // No keyword in the list above names a kind, so the default normal still has the one it was
    // constructed with.
    EXPECT_EQ(TextureBody::GetDefaultNormal()->GetKind(), Normal::kSmooth);
}

// Follows one value through three lists. A getter without a body loads 0.1, the first body loads
// 0.2 in its place, and the 0.3 written while that body lives is not picked up.
TEST_F(TextureBodyTest, ListFileIsReadAgainWhenTheFirstBodyComesToLife) {
    // With no body the sets exist all the same: the getters make them.
    UseList("[DEFAULTS]\nDIFFUSE 0.1\n");
    EXPECT_FLOAT_EQ(TextureBody::GetDefaultFinish()->GetDiffuse(), 0.1f);
    UseList("[DEFAULTS]\nDIFFUSE 0.2\n");
    // The count goes from zero to one here, which is what makes the sets load again, although the
    // getter above had already made them.
    auto first = std::make_unique<TextureBody>();
    EXPECT_FLOAT_EQ(TextureBody::GetDefaultFinish()->GetDiffuse(), 0.2f);
    EXPECT_EQ(TextureBodyCount, 1);

    UseList("[DEFAULTS]\nDIFFUSE 0.3\n");
    TextureBody second;
    // The copy constructor has to count as well. If it did not, the count would reach zero while a
    // copy was still alive and the sets would be dropped under it.
    TextureBody copy(second);
    EXPECT_EQ(TextureBodyCount, 3);
    EXPECT_FLOAT_EQ(TextureBody::GetDefaultFinish()->GetDiffuse(), 0.2f);
    // Two bodies remain, so the sets stay. They depend on the count and not on the body that
    // loaded them; a reload here would give 0.3.
    first.reset();
    EXPECT_FLOAT_EQ(TextureBody::GetDefaultFinish()->GetDiffuse(), 0.2f);
}

TEST_F(TextureBodyTest, LastBodyGoneDropsTheSetsAndAMissingListLeavesClassDefaults) {
    UseList("[POVDEFAULTS]\nAMBIENT 0.7\n");
    {
        TextureBody body;
        EXPECT_FLOAT_EQ(POVDefaults().finish.GetAmbient(), 0.7f);
    }
    // The inner block is there to destroy its body. From here the 0.7 is gone, and the next body
    // must load everything anew.
    EXPECT_EQ(TextureBodyCount, 0);
    // The path now names a file that was never written. The body still comes up, and 0.2 instead
    // of 0.7 shows that nothing of the old set was kept.
    std::snprintf(TextureListPath, sizeof TextureListPath, "%s", dir.Dos("GONE.LST").c_str());
    {
        TextureBody body;
        EXPECT_FLOAT_EQ(POVDefaults().finish.GetAmbient(), 0.2f);
    }
    // The body of the block above is gone, so the next one is a first body again and does read
    // this list.
    UseList("[COLORS]\nRed 1 0 0\n");
    TextureBody another;  // a list without the section: class defaults too
    EXPECT_FLOAT_EQ(POVDefaults().finish.GetAmbient(), 0.2f);
}

TEST_F(TextureBodyTest, ShippedListHoldsPovRayDefaultsColoursAndIndicesOfRefraction) {
    UseShippedList();
    TextureBody body;
    const TextureDefaults& pov = POVDefaults();
    EXPECT_FLOAT_EQ(pov.finish.GetAmbient(), 0.1f);
    EXPECT_FLOAT_EQ(pov.finish.GetDiffuse(), 0.6f);
    EXPECT_FLOAT_EQ(pov.finish.GetPhongSize(), 40);
    EXPECT_FLOAT_EQ(pov.finish.GetRoughness(), 0.05f);
    EXPECT_FLOAT_EQ(pov.finish.GetBrilliance(), 1);
    EXPECT_EQ(pov.pigment.GetTurbulenceParams().GetOctaves(), 6);
    EXPECT_FLOAT_EQ(pov.normal.GetTurbulenceParams().GetLambda(), 2);
    // Checked beside the POV diffuse of 0.6 to show that the two sets stay apart in the shipped
    // list too.
    EXPECT_FLOAT_EQ(PolyrayDefaults().finish.GetDiffuse(), 0);

    // The picker sections: a name and three numbers, a name and one number.
    DataFile file;
    ASSERT_TRUE(file.Open(TextureListPath, DataFile::kRead));
    ASSERT_TRUE(file.FindSection("COLORS"));
    int colors = 0;
    // NextLine comes first because EndOfSection judges the line just read. In the other order the
    // last test would be made on an old line.
    while (file.NextLine() && !file.EndOfSection()) {
        char name[40];
        // Starting at -1 puts a number that was never filled in outside the range of 0 to 1
        // checked below.
        double r = -1, g = -1, b = -1;
        ASSERT_TRUE(file.ReadStrn(name) && file.ReadDouble(r) && file.ReadDouble(g) && file.ReadDouble(b))
            << file.GetLine();
        EXPECT_TRUE(r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1) << name;
        ++colors;
    }
    // The checks in the loop say nothing if it never runs. This bound makes an empty or cut-off
    // section fail.
    EXPECT_GT(colors, 50);
    file.Close();
    // The first loop has read past its own section. Opening the file anew starts the search at the
    // top, so the order of the two sections in the list does not matter.
    ASSERT_TRUE(file.Open(TextureListPath, DataFile::kRead));
    ASSERT_TRUE(file.FindSection("IOR VALUES"));
    // A name missing from the section leaves its variable at 0, which the comparisons after the
    // loop then report.
    double water = 0, diamond = 0, crown = 0;
    while (file.NextLine() && !file.EndOfSection()) {
        char name[40];
        double ior = 0;
        ASSERT_TRUE(file.ReadStrn(name) && file.ReadDouble(ior)) << file.GetLine();
        if (std::string(name) == "Water") water = ior;
        if (std::string(name) == "Diamond") diamond = ior;
        if (std::string(name) == "CrownGlass") crown = ior;
    }
    EXPECT_DOUBLE_EQ(water, 1.33);
    EXPECT_DOUBLE_EQ(diamond, 2.42);
    EXPECT_DOUBLE_EQ(crown, 1.5);
}

TEST_F(TextureBodyTest, RecordsOfEveryPigmentClassAndNormalKindReadBack) {
    // Models only: each round puts a copy into its body, so these five stay with the test, which
    // deletes them after the loop.
    Pigment* pigments[] = {new SolidPigment, new CheckerPigment, new HexagonPigment, new PatternPigment,
                           new ImageMapPigment};
    static_cast<PatternPigment*>(pigments[3])->SetKind(Pigment::kMarble);
    // Goes through the normal kinds and pairs each with a pigment by its number modulo 5: kind 0
    // goes with the solid colour, kind 1 with the checker, kind 4 with the image map.
    for (uint8_t normalKind = 0; normalKind <= Normal::kBumpMap; ++normalKind) {
        SCOPED_TRACE(int(normalKind));
        Pigment* p = pigments[normalKind % 5]->Copy();
        // The bump map kind has a class of its own; the other kinds are plain Normal objects told
        // apart by their number.
        Normal* n = normalKind == Normal::kBumpMap ? static_cast<Normal*>(new BumpMapNormal) : new Normal(normalKind);
        // Amount and index of refraction change with the kind, for example 3.5 and 4 for kind 3,
        // so a value left at its default or read from the wrong place does not match.
        n->SetAmount(0.5 + normalKind);
        auto* f = new Finish;
        f->SetIor(1.0 + normalKind);
        auto body = Body(p, n, f);
        std::string bytes = Written([&](DataFile& out) { EXPECT_TRUE(body->Save(out)); });
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, bytes, 36, "BODY.BIN"));
        TextureBody back;
        ASSERT_TRUE(back.Load(file));
        // Load must use up exactly what Save wrote. One byte too few or too many would shift
        // whatever is stored behind the texture.
        EXPECT_TRUE(AtEnd(file));
        EXPECT_EQ(back.GetPigment()->GetClass(), p->GetClass());
        EXPECT_EQ(back.GetPigment()->GetKind(), p->GetKind());
        EXPECT_EQ(back.GetNormal()->GetKind(), normalKind);
        EXPECT_FLOAT_EQ(back.GetNormal()->GetAmount(), 0.5f + normalKind);
        EXPECT_FLOAT_EQ(back.GetFinish()->GetIor(), 1.0f + normalKind);
    }
    for (Pigment* p : pigments) delete p;

    // A bare body writes default parts, so that its record still reads.
    TextureBody bare;
    std::string bytes = Written([&](DataFile& out) { bare.Save(out); });
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, bytes, 36, "BARE.BIN"));
    TextureBody back;
    ASSERT_TRUE(back.Load(file));
    EXPECT_EQ(back.GetNormal()->GetKind(), Normal::kSmooth);
}

// Builds a record by hand, field by field in the order Load reads it. The numbers 1 to 9 at the
// front become three reserved vectors, (1, 2, 3) to (7, 8, 9).
TEST_F(TextureBodyTest, ReservedVectorsAreReadButCopiesStartWithZeros) {
    Bytes b;
    for (int i = 1; i <= 9; ++i) b.F64(i);
    b.U8(Pigment::kSolidClass);
    for (int i = 0; i < 9; ++i) b.F64(1);
    for (int i = 0; i < 7; ++i) b.F32(0);
    b.U8(Normal::kSmooth).F32(1).I16(1);
    for (int i = 0; i < 4; ++i) b.F32(0);
    // Twelve doubles: the first three are 0, the next three 1 and the last six 0.
    for (int i = 0; i < 12; ++i) b.F64(i < 3 ? 0 : i < 6 ? 1 : 0);
    for (int i = 0; i < 42; ++i) b.U8(0);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    TextureBody body;
    ASSERT_TRUE(body.Load(file));
    // The hand-made record has to be neither short nor long, so a change to the stored layout
    // shows up here and the writes above must change with it.
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(body.GetReserved(0), Vector(1, 2, 3));
    EXPECT_EQ(body.GetReserved(2), Vector(7, 8, 9));
    // The copy drops the reserved vectors but gets a pigment of its own: same class, different
    // address. With a shared one, a change to one body would show in the other.
    TextureBody copy(body);
    EXPECT_EQ(copy.GetReserved(0), Vector());
    EXPECT_NE(copy.GetPigment(), body.GetPigment());
    EXPECT_EQ(copy.GetPigment()->GetClass(), Pigment::kSolidClass);
}

TEST_F(TextureBodyTest, UnknownPigmentClassOrNormalKindFailsTheLoad) {
    struct Case {
        uint8_t pigmentClass, normalKind;
    };
    // Each pair spoils one byte and leaves the other at 0, so every case tests one check alone.
    // Large values matter too: taken as signed bytes, 255 and 200 would be negative and slip under
    // an upper limit.
    const Case cases[] = {{5, 0}, {255, 0}, {0, 7}, {0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pigmentClass) << " " << int(c.normalKind));
        Bytes b;
        for (int i = 0; i < 9; ++i) b.F64(0);
        b.U8(c.pigmentClass);
        for (int i = 0; i < 9; ++i) b.F64(1);
        for (int i = 0; i < 7; ++i) b.F32(0);
        b.U8(c.normalKind);
        // Plenty of bytes follow, so that the load cannot fail merely because the data ran out.
        for (int i = 0; i < 200; ++i) b.U8(0);
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
        TextureBody body;
        EXPECT_FALSE(body.Load(file));
        // The false result alone would not tell a refused number from a failed read; the error
        // code does.
        EXPECT_EQ(file.GetError(), DataFile::kBadTextureRecord);
    }
}

TEST_F(TextureBodyTest, PovTextIsPigmentNormalAndFinishAgainstThePovSet) {
    // Must come before the default parts are copied below, since asking for them is what loads the
    // sets in this test.
    UseShippedList();
    auto* pigment = new SolidPigment;
    pigment->GetColor().SetRGB(Vector(1, 1, 0));
    auto* normal = new Normal(*TextureBody::GetDefaultNormal());
    normal->SetKind(Normal::kDents);
    normal->SetAmount(0.4);
    // Starts from the default finish and changes one value. Values equal to the POV set are left
    // out of the text, which is why phong is the only line in the finish block.
    auto* finish = new Finish(*TextureBody::GetDefaultFinish());
    finish->SetPhong(1);
    auto body = Body(pigment, normal, finish);
    EXPECT_EQ(Pov(*body),
              "  pigment {\n"
              "    color rgb<1.000, 1.000, 0.000>\n"
              "  }\n"
              "  normal {\n"
              "    dents 0.4000\n"
              "  }\n"
              "  finish {\n"
              "    phong 1.000\n"
              "  }\n");
    // Export differs from saving here: Save puts default parts in place of missing ones, while the
    // text of a bare body is empty.
    TextureBody empty;
    EXPECT_EQ(Pov(empty), "");
    EXPECT_EQ(Polyray(empty), "");
}

TEST_F(TextureBodyTest, PolyraySurfaceOfASolidColourCarriesTransmissionFinishAndNormal) {
    UseShippedList();
    auto* pigment = new SolidPigment;
    pigment->GetColor().SetRGB(Vector(1, 0, 0));
    pigment->GetColor().SetFilter(0.5);
    pigment->GetScale() = Vector(2, 2, 2);  // a solid colour has no transform
    // Copied from the Polyray set, the one this text is compared with, so only the changed diffuse
    // is written. The transmission line comes from the pigment's filter of 0.5, not from the
    // finish.
    auto* finish = new Finish(PolyrayDefaults().finish);
    finish->SetDiffuse(0.7);
    auto body = Body(pigment, new Normal(Normal::kSmooth), finish);
    EXPECT_EQ(Polyray(*body),
              "  surface {\n"
              "    color <1.000, 0.000, 0.000>\n"
              "    transmission 0.5000, 1.0\n"
              "    diffuse 0.700\n"
              "  }\n");
    // Any kind but smooth would not do for the first text: with bumps the same body becomes a
    // special surface and gets a normal line. Even at indent 0 the text starts with one blank.
    body->GetNormal()->SetKind(Normal::kBumps);
    EXPECT_EQ(Polyray(*body, 0),
              " special surface {\n"
              "   color <1.000, 0.000, 0.000>\n"
              "  transmission 0.5000, 1.0\n"
              "  diffuse 0.700\n"
              "  normal N + 1.0000 * (dnoise(P,<0.0000,0.0000,1>) - <0.5, 0.5, 0.5>)\n"
              " }\n");
}

TEST_F(TextureBodyTest, PolyrayCheckerAndHexagonRepeatTheSurfacePerColour) {
    UseShippedList();
    auto* checker = new CheckerPigment;
    // Only the second colour gets a filter, so only the second surface may have a transmission
    // line, while the changed ambient has to appear in both.
    checker->GetColor2().SetFilter(0.25);
    // The pigment's scale belongs to the whole checker and is written once, behind both textures.
    checker->GetScale() = Vector(3, 3, 3);
    auto* finish = new Finish(PolyrayDefaults().finish);
    finish->SetAmbient(0.1);
    auto body = Body(checker, new Normal(Normal::kSmooth), finish);
    EXPECT_EQ(Polyray(*body),
              "  checker\n"
              "    texture {\n"
              "      surface {\n"
              "        color <0.000, 0.000, 0.000>\n"
              "        ambient 0.100\n"
              "      }\n"
              "    },\n"
              "    texture {\n"
              "      surface {\n"
              "        color <1.000, 1.000, 1.000>\n"
              "        transmission 0.2500, 1.0\n"
              "        ambient 0.100\n"
              "      }\n"
              "    }\n"
              "  scale     <3.0000, 3.0000, 3.0000>\n");

    auto* hexagon = new HexagonPigment;
    // Ripples give the same dnoise expression that bumps give in the test above, and it is
    // repeated in each of the three surfaces. The rotation at the end is written although this
    // pigment was given no transform.
    auto hex = Body(hexagon, new Normal(Normal::kRipples), new Finish(PolyrayDefaults().finish));
    EXPECT_EQ(Polyray(*hex, 0),
              " hexagon\n"
              "  texture {\n"
              "    special surface{\n"
              "      color <0.000, 0.000, 0.000>\n"
              "      normal N + 1.0000 * (dnoise(P,<0.0000,0.0000,1>) - <0.5, 0.5, 0.5>)\n"
              "    }\n"
              "  },\n"
              "  texture {\n"
              "    special surface {\n"
              "      color <0.500, 0.500, 0.500>\n"
              "      normal N + 1.0000 * (dnoise(P,<0.0000,0.0000,1>) - <0.5, 0.5, 0.5>)\n"
              "    }\n"
              "  },\n"
              "  texture {\n"
              "    special surface {\n"
              "      color <1.000, 1.000, 1.000>\n"
              "      normal N + 1.0000 * (dnoise(P,<0.0000,0.0000,1>) - <0.5, 0.5, 0.5>)\n"
              "    }\n"
              "  }\n"
              " rotate <-90,0,0> // Align to Z-axis\n");
}

TEST_F(TextureBodyTest, PolyrayPatternAndImageMapAreSpecialSurfaces) {
    UseShippedList();
    auto* bozo = new PatternPigment;
    bozo->SetKind(Pigment::kBozo);
    // Only the part of the transform that was changed is written: there is a translate line but
    // none for scale or rotation.
    bozo->GetTranslate() = Vector(0, 0, 2);
    auto pattern = Body(bozo, new Normal(Normal::kSmooth), new Finish(PolyrayDefaults().finish));
    EXPECT_EQ(Polyray(*pattern),
              "  special surface {\n"
              "    color color_map(\n"
              "      [ 0.000, 1.000,  <0.000, 0.000, 0.000>, <1.000, 1.000, 1.000> ]\n"
              "    )\n"
              "    [fnoise(P, 1)]\n"
              "  }\n"
              "  translate <0.0000, 0.0000, 2.0000>\n");
    // A pattern whose kind is not a pattern writes nothing.
    bozo->SetKind(Pigment::kChecker);
    // The body holds bozo itself, so the new kind takes effect at once. The write still reports
    // success.
    EXPECT_EQ(Polyray(*pattern), "");

    auto* image = new ImageMapPigment;
    image->SetFileName("wall.tga");
    image->GetScale() = Vector(1, 2, 1);
    auto map = Body(image, new Normal(Normal::kSmooth), new Finish(PolyrayDefaults().finish));
    struct Case {
        int32_t mapType;
        bool once;
        const char* color;
    };
    // The trailing 1 stands in the call when the image repeats and is missing when it is used
    // once, as in the case of type 1. Type 5 falls back to the cylinder with a remark, and type 3
    // has no projection call.
    const Case cases[] = {
        {0, false, "planar_imagemap(image(\"wall.tga\"),  <x,0,y>, 1 )\n"},
        {1, true, "spherical_imagemap(image(\"wall.tga\"),  <-x,z,-y> )\n"},
        {2, false, "cylindrical_imagemap(image(\"wall.tga\"),  <-x,z,-y>, 1 )\n"},
        {5, false, "cylindrical_imagemap(image(\"wall.tga\"),  <-x,z,-y>, 1 )  // Toroidal projection not supported.\n"},
        {3, false, ""},
    };
    // One body serves all cases, so both settings are made in every round and nothing carries over
    // from the case before.
    for (const Case& c : cases) {
        image->SetMapType(c.mapType);
        image->SetOnce(c.once);
        EXPECT_EQ(Polyray(*map), std::string("  special surface {\n    color ") + c.color +
                                     "  }\n    scale     <1.0000, 2.0000, 1.0000>\n")
            << c.mapType;
    }
}

}  // namespace
