// Exported scenes rendered by their own GO.BAT, run by the command
// interpreter in the export directory: POV-Ray for real, Polyray by a
// stand-in that lists its arguments.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "tests/export/ExportTestSupport.h"

namespace {

using exporttest::ExportTest;
using exporttest::ReadTarga;

class ExportRenderTest : public ExportTest {
protected:
    void TearDown() override {
        unsetenv("POLYRAY");
        ExportTest::TearDown();
    }

    void BuildSmallScene() {
        auto* ball = Add(new Sphere(1), "Ball");
        ball->SetTranslate(Vector(0, 0, 1));
        auto* lamp = Add(new Light(2), "Lamp");
        lamp->SetTranslate(Vector(4, -6, 8));
        auto* camera = new Camera();
        camera->SetName("Cam");
        SceneCameras.Add(camera);
    }
};

TEST_F(ExportRenderTest, TheShowcaseRendersAt320x240) {
    BuildShowcase();
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE", "");
    ExpectPictureKept("export-showcase.png");
}

TEST_F(ExportRenderTest, AnEmptySceneRenders) {
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE");
}

TEST_F(ExportRenderTest, ARenderRegionAndAntialiasingRender) {
    BuildShowcase();
    settings.region[0] = 250;
    settings.region[1] = 100;
    settings.region[2] = 800;
    settings.region[3] = 900;
    settings.antialias = 0.3;
    settings.jitterAmount = 0.5;
    settings.jitterDepth = 2;
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE");
}

TEST_F(ExportRenderTest, SceneNamesThatAreNotPlainRender) {
    BuildSmallScene();
    // "caf\x82" is a DOS name; POV-Ray takes no such byte in its options.
    for (const std::string name : {"SCENE", "My Scene", "a;b$c`d", "caf\x82", "x&y|z>w", "100%"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Export(name + ".MDL"));
        ExpectGoBatRenders(name);
        EXPECT_TRUE(std::filesystem::exists(OutHost(name + ".tga")));
    }
    // The link the picture was made through is gone.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Host("POV"))) {
        EXPECT_NE(entry.path().filename().string().rfind("zbr", 0), 0u) << entry.path();
    }
    EXPECT_NE(Out("GO.BAT").find("call povtrace \"100%%\" ZOBRAPOV.DEF %1 %2 %3 %4\n"), std::string::npos);
}

// The shipped ZOBRA.INI's options-file lines give untextured objects a
// light grey texture: the sphere is no black disc on the black background.
TEST_F(ExportRenderTest, AnUntexturedSphereRendersGreyWithTheShippedOptions) {
    BuildSmallScene();
    const std::string shipped = dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZOBRA.INI");
    settings.iniPath = shipped.c_str();
    ASSERT_TRUE(Export());
    EXPECT_NE(Out("ZOBRAPOV.DEF").find("#default { texture {"), std::string::npos) << Out("ZOBRAPOV.DEF");
    ExpectGoBatRenders("SCENE", "+w80 +h60");
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadTarga(Out("SCENE.tga"), &pixels, &width, &height));
    size_t grey = 0;
    for (uint32_t p : pixels) {
        const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        grey += r > 0x60 && r == g && g == b;
    }
    EXPECT_GT(grey, pixels.size() / 50);
}

TEST_F(ExportRenderTest, PolyrayGoBatHandsItsSwitchesOn) {
    BuildSmallScene();
    dir.WriteProgram("fake/polyray", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > polyray.args\n");
    setenv("POLYRAY", dir.Host("fake/polyray").c_str(), 1);
    UsePolyray();
    settings.pauseAfter = true;
    settings.continueTrace = true;
    settings.region[3] = 500;
    ASSERT_TRUE(Export("My Scene.MDL"));
    EXPECT_EQ(RunGoBat("-q extra", nullptr), 0);
    EXPECT_EQ(Out("polyray.args"), "My Scene.PI\n-W\n-R\n-z120\n240\n-q\nextra\n");
}

}  // namespace
