/*
 * Checks the surface settings of a texture as a finish block for POV-Ray, as attribute lines for
 * Polyray and as a binary record. Both writers get a set of defaults to compare with, so the
 * fixture keeps one for each raytracer: pov is given five values of its own, while polyray stays
 * as a new Finish starts out. The two text helpers also expect the writer to report success, even
 * where it writes nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/DataFile.h"
#include "scene/texture/Finish.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::Capture;
using scenetest::SceneTest;

class FinishTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // POV-Ray's own defaults, as the shipped texture list file has them.
        pov.SetAmbient(0.1);
        pov.SetDiffuse(0.6);
        pov.SetBrilliance(1);
        pov.SetPhongSize(40);
        pov.SetRoughness(0.05);
    }
    // The defaults are a parameter, so a test can change them or swap the two roles.
    std::string Pov(const Finish& f, const Finish& d, int indent = 2) {
        return Capture([&](std::FILE* file) { EXPECT_TRUE(f.WritePOV(indent, d, file)); });
    }
    std::string Polyray(const Finish& f, int indent = 2) {
        return Capture([&](std::FILE* file) { EXPECT_TRUE(f.WritePolyray(indent, polyray, file)); });
    }

    Finish pov;
    Finish polyray;
};

TEST_F(FinishTest, PovBlockHoldsOnlyTheValuesThatDifferAndIsLeftOutWhenNoneDoes) {
    Finish same = pov;
    EXPECT_EQ(Pov(same, pov), "");
    same.SetRoughness(0.00005);  // too small to write
    EXPECT_EQ(Pov(same, pov), "");
    Finish metalDefaults = pov;
    metalDefaults.SetMetallic(true);
    EXPECT_EQ(Pov(pov, metalDefaults), "");  // a cleared flag is never written

    // All twelve settings differ from pov, so the expected text fixes the order of the lines.
    // Roughness gets four decimals and the other numbers three, as it is often too small for
    // three.
    Finish all;
    all.SetDiffuse(0.7);
    all.SetAmbient(0.3);
    all.SetPhong(0.5);
    all.SetPhongSize(60);
    all.SetReflection(0.25);
    all.SetRefraction(true);
    all.SetIor(1.5);
    all.SetSpecular(0.4);
    all.SetRoughness(0.001);
    all.SetBrilliance(2);
    all.SetCrand(0.1);
    all.SetMetallic(true);
    EXPECT_EQ(Pov(all, pov),
              "  finish {\n"
              "    diffuse 0.700\n"
              "    ambient 0.300\n"
              "    phong 0.500\n"
              "    phong_size 60.000\n"
              "    reflection 0.250\n"
              "    refraction 1\n"
              "    ior 1.500\n"
              "    specular 0.400\n"
              "    roughness 0.0010\n"
              "    brilliance 2.000\n"
              "    crand 0.100\n"
              "    metallic\n"
              "  }\n");
    // Unlike the bare word metallic, refraction carries a value, so a cleared flag can be written
    // as 0 against defaults that set it. At indent 0 the outer lines still start with one space.
    Finish refractive = pov;
    refractive.SetRefraction(true);
    EXPECT_EQ(Pov(pov, refractive, 0), " finish {\n  refraction 0\n }\n");
}

TEST_F(FinishTest, PolyrayAlwaysWritesAHighlightAndComparesTheRest) {
    struct Case {
        float phong, phongSize, specular, roughness;
        const char* text;
    };
    // A phong amount takes precedence: the second case sets specular too, yet only the Phong lines
    // appear. With neither amount set there is no highlight at all. Phong size 1 becomes an angle
    // of 30, and size 0 an angle so small that it prints as 0.000. Roughness 0 is written as 0.01,
    // and roughness 1 as 30.
    const Case cases[] = {
        {0.5f, 0, 0, 0.05f, "  specular <1.0, 1.0, 1.0>, 0.500\n  microfacet Phong 0.000\n"},
        {0.5f, 1, 0.3f, 0.05f, "  specular <1.0, 1.0, 1.0>, 0.500\n  microfacet Phong 30.000\n"},
        {0, 0, 0, 0.05f, ""},
        {0, 0, 0.3f, 0, "  specular <1,1,1>, 0.300\n  microfacet Cook 0.01\n"},
        {0, 0, 0.3f, 1, "  specular <1,1,1>, 0.300\n  microfacet Cook 30.0000\n"},
    };
    for (const Case& c : cases) {
        Finish f = polyray;
        f.SetPhong(c.phong);
        f.SetPhongSize(c.phongSize);
        f.SetSpecular(c.specular);
        f.SetRoughness(c.roughness);
        EXPECT_EQ(Polyray(f), c.text) << c.phong << " " << c.specular << " " << c.roughness;
    }

    // Refraction and ior share the transmission line. Phong and specular stay as in the defaults,
    // so no highlight lines appear.
    Finish surface = polyray;
    surface.SetDiffuse(0.8);
    surface.SetAmbient(0.05);
    surface.SetReflection(0.5);
    surface.SetRefraction(true);
    surface.SetIor(1.33);
    EXPECT_EQ(Polyray(surface, 0),
              " diffuse 0.800\n"
              " ambient 0.050\n"
              " reflection <1,1,1>, 0.500\n"
              " transmission <1,1,1>, 1, 1.3300\n");
}

TEST_F(FinishTest, MicrofacetAngleIsWhereTheCosinePowerFallsToHalf) {
    // The cosine is 0.5 at 60 degrees, and the result is half that angle. The factor is slightly
    // above 1 / (2 * pi), which puts the result near 30.000025: within 1e-4 of 30, but not within
    // 1e-5.
    EXPECT_NEAR(Finish::MicrofacetAngle(1), std::acos(0.5) * 180.0 * 0.15915507752443825, 1e-5);
    EXPECT_NEAR(Finish::MicrofacetAngle(1), 30.0, 1e-4);
    // The formula would give about 1.07 for a power of 1000, so 0.001 is a fixed answer. Powers of
    // 0 and below have no half-value angle and get a fixed one as well.
    EXPECT_FLOAT_EQ(Finish::MicrofacetAngle(1000), 0.001f);
    EXPECT_FLOAT_EQ(Finish::MicrofacetAngle(0), 0.00001f);
    EXPECT_FLOAT_EQ(Finish::MicrofacetAngle(-3), 0.00001f);
    EXPECT_LT(Finish::MicrofacetAngle(100), Finish::MicrofacetAngle(10));
}

TEST_F(FinishTest, RecordIsFortyTwoBytesInFieldOrder) {
    Bytes b;
    // Ten floats and two flag bytes make 10 * 4 + 2 = 42. The floats all differ, so two fields
    // read in the wrong order would show.
    b.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.5f).U8(1).F32(1.6f).F32(0.7f).F32(0.8f).F32(0.9f).F32(1.0f).U8(1);
    ASSERT_EQ(b.Get().size(), 42u);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    Finish f;
    ASSERT_TRUE(f.Load(file));
    EXPECT_TRUE(AtEnd(file));
    EXPECT_FLOAT_EQ(f.GetDiffuse(), 0.1f);
    EXPECT_FLOAT_EQ(f.GetAmbient(), 0.2f);
    EXPECT_FLOAT_EQ(f.GetPhong(), 0.3f);
    EXPECT_FLOAT_EQ(f.GetPhongSize(), 0.4f);
    EXPECT_FLOAT_EQ(f.GetReflection(), 0.5f);
    EXPECT_TRUE(f.GetRefraction());
    EXPECT_FLOAT_EQ(f.GetIor(), 1.6f);
    EXPECT_FLOAT_EQ(f.GetSpecular(), 0.7f);
    EXPECT_FLOAT_EQ(f.GetRoughness(), 0.8f);
    EXPECT_FLOAT_EQ(f.GetBrilliance(), 0.9f);
    EXPECT_FLOAT_EQ(f.GetCrand(), 1.0f);
    EXPECT_TRUE(f.GetMetallic());
    EXPECT_EQ(Written([&](DataFile& out) { EXPECT_TRUE(f.Save(out)); }), b.Get());

    // The polyray defaults of the fixture are these starting values, so changing them also changes
    // which Polyray lines are written.
    Finish fresh;
    EXPECT_FLOAT_EQ(fresh.GetDiffuse(), 0.4f);
    EXPECT_FLOAT_EQ(fresh.GetAmbient(), 0.2f);
    EXPECT_FLOAT_EQ(fresh.GetIor(), 1.0f);
    EXPECT_FLOAT_EQ(fresh.GetRoughness(), 0.005f);
    EXPECT_FALSE(fresh.GetMetallic());
}

}  // namespace
