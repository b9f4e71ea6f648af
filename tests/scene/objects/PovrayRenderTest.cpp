// Every pigment, normal and finish the texture bodies write, on spheres of
// one scene, rendered by the installed POV-Ray in its 2.2 language mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scene/texture/TextureBody.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::SceneTest;

// Builds one scene text that covers the pigment kinds, normal kinds and finishes, and has POV-Ray
// render it in a single run. The fixture writes the two pictures that the image and bump maps
// name, and the Make functions return heap objects that the caller must delete. The test pairs
// them up on a grid of spheres, one TextureBody each, repeating the shorter lists, and appends
// what each body writes to the scene. The pictures have to be in the directory before the render
// starts.
class PovrayRenderTest : public SceneTest {
protected:
    // A small uncompressed true-colour Targa picture.
    void PutTarga(const std::string& name) {
        // An 18-byte Targa header, zero except for image type 2 (uncompressed true-colour), the
        // low bytes of width and height, both 4, and 24 bits per pixel.
        std::string t(18, '\0');
        t[2] = 2;
        t[12] = 4;
        t[14] = 4;
        t[16] = 24;
        // The 4 by 4 pixels, three bytes each in the order blue, green, red, which makes the file
        // 18 + 48 = 66 bytes. Pixel 5, for example, is 80, 175, 60.
        for (int i = 0; i < 16; ++i) {
            t += static_cast<char>(i * 16);
            t += static_cast<char>(255 - i * 16);
            t += static_cast<char>((i % 4) * 60);
        }
        dir.Write(name, t);
    }
    void PutPaletteTarga(const std::string& name) { dir.Write(name, scenetest::PaletteTarga()); }
};

void SetTurbulence(PigmentTurbulence& t) {
    t.SetTurbulence(0.2);
    t.SetOctaves(4);
    t.SetOmega(0.6);
    t.SetLambda(2.5);
    t.SetFrequency(2);
    t.SetPhase(0.3);
}

// The arguments are references into the pigment, so these assignments change its own vectors.
void SetTransform(Vector& scale, Vector& rotate, Vector& translate) {
    scale = Vector(0.3, 0.4, 0.5);
    rotate = Vector(10, 20, 30);
    translate = Vector(0.1, 0, 0.2);
}

std::vector<Pigment*> MakePigments() {
    std::vector<Pigment*> all;
    auto* solid = new SolidPigment;
    solid->GetColor().SetRGB(Vector(1, 0.2, 0.1));
    solid->GetColor().SetFilter(0.3);
    all.push_back(solid);

    auto* checker = new CheckerPigment;
    checker->GetColor1().SetRed(1);
    SetTurbulence(checker->GetTurbulenceParams());
    checker->GetScale() = Vector(0.25, 0.25, 0.25);
    all.push_back(checker);

    auto* hexagon = new HexagonPigment;
    SetTurbulence(hexagon->GetTurbulenceParams());
    SetTransform(hexagon->GetScale(), hexagon->GetRotate(), hexagon->GetTranslate());
    all.push_back(hexagon);

    // Relies on the kinds from kWood to kGradientZ being consecutive: a kind added between them is
    // covered without a change here, one added outside them is not.
    for (uint8_t kind = Pigment::kWood; kind <= Pigment::kGradientZ; ++kind) {
        auto* pattern = new PatternPigment;
        pattern->SetKind(kind);
        pattern->SetMandelIterations(30);
        pattern->GetColorMap().InsertAfter(new ColorMapEntry(RGBF(0.2f, 0.6f, 1, 0.4f), 0.5f),
                                           pattern->GetColorMap().GetFirst());
        SetTurbulence(pattern->GetTurbulenceParams());
        SetTransform(pattern->GetScale(), pattern->GetRotate(), pattern->GetTranslate());
        all.push_back(pattern);
    }

    const int32_t mapTypes[] = {ImageMapPigment::kPlanar, ImageMapPigment::kSpherical,
                                ImageMapPigment::kCylindrical, ImageMapPigment::kToroidal};
    // One pigment per map type, with the other options varied along the way: once only for planar,
    // interpolation 4 only for spherical and 2 for the rest.
    for (int32_t mapType : mapTypes) {
        auto* image = new ImageMapPigment;
        image->SetFileName(mapType == ImageMapPigment::kCylindrical ? "map.tga" : "pal.tga");
        image->SetMapType(mapType);
        image->SetOnce(mapType == ImageMapPigment::kPlanar);
        image->SetInterpolate(mapType == ImageMapPigment::kSpherical ? 4 : 2);
        // The cylindrical map uses the true-colour picture, which has no palette, so it takes one
        // filter for the whole image. The others use the palette picture and can set filters for
        // single entries.
        if (mapType == ImageMapPigment::kCylindrical) {
            image->SetFilterAllValue(0.5f);
        } else {
            image->SetUseFilter(true);
            image->GetFilterList().Append(new ImageFilter(0, 0.5f));
            image->GetFilterList().Append(new ImageFilter(3, 1.0f));
        }
        image->GetScale() = Vector(2, 2, 2);
        all.push_back(image);
    }
    return all;
}

std::vector<Normal*> MakeNormals() {
    std::vector<Normal*> all;
    // As with the pigments, the range from kSmooth to kWrinkles has to stay consecutive.
    for (uint8_t kind = Normal::kSmooth; kind <= Normal::kWrinkles; ++kind) {
        auto* n = new Normal(kind);
        n->SetAmount(0.6);
        NormalTurbulence& t = n->GetTurbulenceParams();
        t.SetTurbulence(0.3);
        t.SetOctaves(3);
        t.SetOmega(0.4);
        t.SetLambda(3);
        t.SetFrequency(4);
        t.SetPhase(0.2);
        n->GetScale() = Vector(0.2, 0.2, 0.2);
        n->GetRotate() = Vector(0, 45, 0);
        n->GetTranslate() = Vector(0.5, 0, 0);
        all.push_back(n);
    }
    const int32_t mapTypes[] = {BumpMapNormal::kPlanar, BumpMapNormal::kSpherical, BumpMapNormal::kCylindrical,
                                BumpMapNormal::kToroidal};
    for (int32_t mapType : mapTypes) {
        auto* map = new BumpMapNormal;
        map->SetFileName(mapType == BumpMapNormal::kPlanar ? "pal.tga" : "map.tga");
        map->SetMapType(mapType);
        map->SetAmount(0.8);
        map->SetOnce(mapType == BumpMapNormal::kSpherical);
        // Using the colour index needs a palette, so it goes with the one bump map that reads
        // pal.tga.
        map->SetUseIndex(mapType == BumpMapNormal::kPlanar);
        map->SetInterpolate(mapType == BumpMapNormal::kToroidal ? 0 : 4);
        map->GetScale() = Vector(2, 3, 2);
        all.push_back(map);
    }
    return all;
}

std::vector<Finish*> MakeFinishes() {
    auto* all = new Finish;
    all->SetDiffuse(0.7);
    all->SetAmbient(0.15);
    all->SetPhong(0.8);
    all->SetPhongSize(60);
    all->SetReflection(0.2);
    all->SetSpecular(0.4);
    all->SetRoughness(0.01);
    all->SetBrilliance(2);
    all->SetCrand(0.05);
    all->SetMetallic(true);
    // Starts from the defaults so that refraction is tried apart from the many settings of the
    // first finish; the third finish is the defaults alone.
    auto* glass = new Finish(POVDefaults().finish);
    glass->SetRefraction(true);
    glass->SetIor(1.5);
    auto* plain = new Finish(POVDefaults().finish);
    return {all, glass, plain};
}

TEST_F(PovrayRenderTest, SceneWithEveryPigmentNormalAndFinishRendersWithoutAnError) {
    // The test command installs POV-Ray; without it this test fails.
    std::snprintf(TextureListPath, sizeof TextureListPath, "%s",
                  dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZBRTXTR.LST").c_str());
    // Lives until the test ends, whereas the bodies in the loop come and go, so one TextureBody
    // exists throughout.
    auto keeper = std::make_unique<TextureBody>();
    PutTarga("map.tga");
    PutPaletteTarga("pal.tga");

    std::vector<Pigment*> pigments = MakePigments();
    std::vector<Normal*> normals = MakeNormals();
    std::vector<Finish*> finishes = MakeFinishes();
    // The longer list sets the number of spheres, so each pigment and each normal appears at least
    // once. The three finishes are fewer than either list and need no say here.
    size_t count = pigments.size() > normals.size() ? pigments.size() : normals.size();

    std::string scene =
        "camera { location <0, 12, -14> look_at <0, 0, 0> }\n"
        "light_source { <10, 20, -20> color rgb<1, 1, 1> }\n"
        "background { color rgb<0.2, 0.2, 0.3> }\n";
    for (size_t i = 0; i < count; ++i) {
        TextureBody body;
        // The body gets copies because the originals come round again through the modulo and are
        // deleted once after the loop.
        body.SetPigment(pigments[i % pigments.size()]->Copy());
        body.SetNormal(normals[i % normals.size()]->Copy());
        body.SetFinish(new Finish(*finishes[i % finishes.size()]));
        char head[120];
        // Six spheres to a row, 2 apart, so a radius of 0.45 keeps them from touching; i = 7 lands
        // at x = -3, z = -2. The casts come before the subtraction because size_t would wrap below
        // zero.
        std::snprintf(head, sizeof head, "sphere { <%d, 0, %d>, 0.45\n  texture {\n", static_cast<int>(i % 6) * 2 - 5,
                      static_cast<int>(i / 6) * 2 - 4);
        scene += head;
        scene += scenetest::Capture([&](std::FILE* f) { EXPECT_TRUE(body.WritePOV(4, f)); });
        scene += "  }\n}\n";
    }
    // The scene text is complete by now, so the render no longer needs these objects.
    for (Pigment* p : pigments) delete p;
    for (Normal* n : normals) delete n;
    for (Finish* f : finishes) delete f;
    scenetest::ExpectPovrayRenders(dir, scene);
}

}  // namespace
