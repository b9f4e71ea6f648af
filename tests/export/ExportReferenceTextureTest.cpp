// A reference with a texture of its own shows it, whatever the kinds of its
// texture and its target's: POV-Ray, which cannot layer a pattern of
// textures, gets the target declared without its texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "tests/export/ExportTestSupport.h"

namespace {

using exporttest::ExportTest;
using exporttest::kTextureKindCases;
using exporttest::ReadTarga;
using exporttest::TextureKindName;
using exporttest::TextureOfKind;

class ExportReferenceTextureTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        PutOut("index.tga", scenetest::PaletteTarga());
    }
    void AddLightAndCamera(double distance) {
        auto* lamp = Add(new Light(900), "Lamp");
        lamp->SetTranslate(Vector(3, -distance, distance));
        auto* camera = new Camera();
        camera->SetName("View");
        camera->SetLocation(Vector(0, -distance, 0));
        camera->SetLookAt(Vector(0, 0, 0));
        camera->SetAngle(45);
        SceneCameras.Add(camera);
    }
    // The scene's textures of the picture tests.
    struct Colours {
        Texture* blueTiles;
        Texture* red;
        Texture* greenTiles;
    };
    Colours AddColours() {
        const Colours c{TextureOfKind(exporttest::kTiledTexture, "Blue", 0.1, 0.2, 0.9),
                        TextureOfKind(exporttest::kSolidTexture, "Red", 0.9, 0.1, 0.1),
                        TextureOfKind(exporttest::kTiledTexture, "Green", 0.1, 0.9, 0.1)};
        for (Texture* t : {c.blueTiles, c.red, c.greenTiles}) SceneTextures.Append(t);
        return c;
    }
    // Target kind a with a reference of kind b, for every pair: targets in a
    // row of their kind, the references above them.
    void BuildEveryPair() {
        Texture* kinds[2][kTextureKindCases];
        for (int k = 0; k < kTextureKindCases; ++k) {
            kinds[0][k] = TextureOfKind(k, std::string("Under ") + char('A' + k), 0.9, 0.2, 0.1);
            kinds[1][k] = TextureOfKind(k, std::string("Over ") + char('A' + k), 0.1, 0.8, 0.2);
            SceneTextures.Append(kinds[0][k]);
            SceneTextures.Append(kinds[1][k]);
        }
        int serial = 1;
        for (int a = 0; a < kTextureKindCases; ++a) {
            for (int b = 0; b < kTextureKindCases; ++b) {
                const std::string name = std::string("T") + char('A' + a) + char('A' + b);
                auto* target = Add(new Sphere(serial++), name.c_str());
                target->SetScale(Vector(0.4, 0.4, 0.4));
                target->SetTranslate(Vector(a * 5 + b - 12, 0, -1));
                target->SetTexture(kinds[0][a]);
                auto* ref = Add(new ObjRef(target), (name + " ref").c_str());
                ref->SetTranslate(Vector(0, 0, 2));
                ref->SetTexture(kinds[1][b]);
            }
        }
        AddLightAndCamera(30);
    }
};

TEST_F(ExportReferenceTextureTest, EveryPairOfTextureKindsRendersWithTheReferencesOwn) {
    BuildEveryPair();
    ASSERT_TRUE(Export());
    const std::string scene = Out("SCENE.POV");
    for (int a = 0; a < kTextureKindCases; ++a) {
        for (int b = 0; b < kTextureKindCases; ++b) {
            SCOPED_TRACE(std::string(TextureKindName(a)) + " under " + TextureKindName(b));
            const std::string id = std::string("T") + char('A' + a) + char('A' + b);
            const std::string over = std::string("Over_") + char('A' + b);
            const std::string under = std::string("Under_") + char('A' + a);
            // The reference's use names its own texture.
            const size_t use = scene.find("object { // " + id + "_ref->");
            ASSERT_NE(use, std::string::npos);
            const std::string block = scene.substr(use, scene.find("\n}\n", use) - use);
            EXPECT_NE(block.find("  texture {\n    " + over + "\n"), std::string::npos) << block;
            EXPECT_EQ(block.find(under), std::string::npos) << block;
            // Where either is a pattern of textures the target's declaration
            // holds no texture; its own use gives it.
            const size_t head = scene.find("#declare " + id + " = ");
            ASSERT_NE(head, std::string::npos);
            const std::string declaration = scene.substr(head, scene.find("\n}\n", head) - head);
            const bool apart = a >= exporttest::kTiledTexture || b >= exporttest::kTiledTexture;
            EXPECT_EQ(declaration.find("texture"), apart ? std::string::npos : declaration.find("texture {"))
                << declaration;
            if (apart) {
                EXPECT_NE(scene.find("object {\n  " + id + "\n  texture {\n    " + under + "\n"), std::string::npos);
            } else {
                EXPECT_NE(scene.find("object { " + id + " }\n"), std::string::npos);
            }
        }
    }
    ExpectGoBatRenders("SCENE", "+w80 +h60");
}

TEST_F(ExportReferenceTextureTest, PolyrayGivesEveryReferenceItsOwnTexture) {
    BuildEveryPair();
    UsePolyray();
    ASSERT_TRUE(Export());
    const std::string scene = Out("SCENE.PI");
    for (int a = 0; a < kTextureKindCases; ++a) {
        for (int b = 0; b < kTextureKindCases; ++b) {
            const std::string id = std::string("T") + char('A' + a) + char('A' + b);
            const std::string use = id + " { // " + id + " ref\n  Over_" + char('A' + b) + "\n";
            EXPECT_NE(scene.find(use), std::string::npos) << use << "\n" << scene;
        }
    }
}

// The colours: a tiled blue target under a red reference, a red target under
// a tiled green reference; LOCAL textures stay with their objects.
TEST_F(ExportReferenceTextureTest, ThePictureShowsEachReferencesOwnColour) {
    const auto [blueTiles, red, greenTiles] = AddColours();
    auto* left = Add(new Sphere(1), "Left");
    left->SetScale(Vector(0.8, 0.8, 0.8));
    left->SetTranslate(Vector(-3.6, 0, 0));
    left->SetTexture(blueTiles);
    auto* leftCopy = Add(new ObjRef(left), "Left copy");
    leftCopy->SetTranslate(Vector(2, 0, 0));
    leftCopy->SetTexture(red);
    auto* right = Add(new Sphere(2), "Right");
    right->SetScale(Vector(0.8, 0.8, 0.8));
    right->SetTranslate(Vector(1.6, 0, 0));
    right->SetRotate(Vector(20, 30, 40));
    right->SetTexture(red);
    auto* rightCopy = Add(new ObjRef(right), "Right copy");
    rightCopy->SetTranslate(Vector(2, 0, 0));
    rightCopy->SetTexture(greenTiles);
    AddLightAndCamera(14);
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE", "+w320 +h240");
    EXPECT_EQ(MiddleRowColours("export-reference-textures.png"), ".b.r.r.g.");
}

// References of references: each shows the nearest texture along its chain,
// its own first, and the file parses whatever the kinds.
TEST_F(ExportReferenceTextureTest, AReferenceOfAReferenceShowsTheNearestTexture) {
    const auto [blueTiles, red, greenTiles] = AddColours();
    auto* ball = Add(new Sphere(1), "Ball");
    ball->SetScale(Vector(0.7, 0.7, 0.7));
    ball->SetTranslate(Vector(-4.2, 0, 0));
    ball->SetTexture(blueTiles);
    // Untextured: blue like the ball; then red over it, then green tiles
    // over the red one.
    auto* plain = Add(new ObjRef(ball), "Plain copy");
    plain->SetTranslate(Vector(1.7, 0, 0));
    auto* redCopy = Add(new ObjRef(plain), "Red copy");
    redCopy->SetTranslate(Vector(1.7, 0, 0));
    redCopy->SetTexture(red);
    auto* greenCopy = Add(new ObjRef(redCopy), "Green copy");
    greenCopy->SetTranslate(Vector(1.7, 0, 0));
    greenCopy->SetTexture(greenTiles);
    auto* last = Add(new ObjRef(greenCopy), "Last copy");
    last->SetTranslate(Vector(1.7, 0, 0));
    AddLightAndCamera(14);
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE", "+w320 +h240");
    EXPECT_EQ(MiddleRowColours("export-reference-chain.png"), ".b.b.r.g.g.");
}

}  // namespace
