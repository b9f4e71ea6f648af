// The preview rendered for real: the shipped stage, POV-Ray through
// bin/povtrace, the picture reduced into the preview area.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "scene/export/ExportState.h"
#include "scene/texture/Color.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/texedit/PreviewTestSupport.h"
#include "texedit/PreviewRender.h"

namespace {

// Makes a texture of one plain colour. The cast relies on scenetest::Plain giving a solid pigment
// when no kind is named. The caller passes the result on, to ExpectRenders or as a part of a
// larger texture.
Texture* Solid(const char* name, double r, double g, double b, float filter = 0) {
    Texture* t = scenetest::Plain(name);
    auto* pigment = static_cast<SolidPigment*>(t->GetPigment());
    pigment->GetColor().SetRGB(Vector(r, g, b));
    pigment->GetColor().SetFilter(filter);
    return t;
}

class PreviewPovrayTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start(uitest::k800x600x256);
        // Kept so that TearDown can put the search path back for later tests in the same process.
        path = getenv("PATH") ? getenv("PATH") : "";
        // Taken out of the environment so that the host's shell, display or renderer settings do
        // not steer the render.
        for (const char* name : {"COMSPEC", "DISPLAY", "WAYLAND_DISPLAY", "ZOBRA_POVRAY"}) unsetenv(name);
        // The project's bin directory comes first, so its povtrace is found before any other of
        // that name; the old path stays behind it, where povray itself is looked up.
        setenv("PATH", (std::string(ZOBRA_SOURCE_DIR) + "/bin:" + path).c_str(), 1);
        dir.MakeDir("POVSCN");
        std::filesystem::copy_file(std::string(ZOBRA_SOURCE_DIR) + "/data/POVSCN/PREVUSCN.POV",
                                   dir.Host("POVSCN/PREVUSCN.POV"));
        ExportTarget = kExportPovray;
        settings.povDirectory = "POVSCN";
        request.area = Rect(300, 200, 506, 356);  // 202 x 152 inside its frame
        request.canvas = ScreenCanvas;
    }
    void TearDown() override {
        setenv("PATH", path.c_str(), 1);
        WidgetTest::TearDown();
    }

    // Renders the texture on the object and background; the area then holds
    // the picture in several entries of the display range.
    void ExpectRenders(Texture* texture, const char* object, int32_t background, const std::string& shot) {
        SCOPED_TRACE(shot);
        // A missing povray fails the test instead of skipping it, so a run without the renderer
        // cannot pass for a good one.
        ASSERT_EQ(std::system("command -v povray >/dev/null 2>&1"), 0) << "povray is not installed";
        // Takes the texture over and frees it on return, so each call needs a new texture and
        // callers must not use theirs afterwards.
        std::unique_ptr<Texture> owned(texture);
        request.texture = texture;
        request.objectText = object;
        request.background = background;
        // Blanks the screen with entry 0. That lies outside the range 176 to 252 checked below, so
        // a pixel the picture leaves uncovered, or one kept from an earlier render, cannot go
        // unnoticed.
        ScreenCanvas->SetColor(0);
        ScreenCanvas->FillRectXY(0, 0, Width() - 1, Height() - 1);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dos::EchoToTextScreen(false);
        const PreviewOutcome outcome = RenderPreview(settings, request);
        dos::EchoToTextScreen(true);
        // Both captures end before the first ASSERT that follows; GoogleTest allows one capture of
        // each stream at a time, so one left open would break the next render.
        std::string printed = testing::internal::GetCapturedStdout();
        printed += testing::internal::GetCapturedStderr();
        const std::string scene = dir.Read("POVSCN/PREVUE.POV");
        EXPECT_EQ(outcome.commandResult, 0) << printed << scene;
        EXPECT_EQ(outcome.report, nullptr);
        EXPECT_EQ(printed.find("Error"), std::string::npos) << printed << scene;
        ASSERT_TRUE(outcome.pictureShown) << printed;
        EXPECT_EQ(outcome.reduceResult, 0);
        // The inside of the area 300,200 to 506,356 without its frame: x 302 to 503 and y 202 to
        // 353, which is 202 x 152.
        const std::set<int> shown = previewtest::EntriesIn(302, 202, 503, 353);
        // Five different entries rule out an area filled with one flat colour. The set is sorted,
        // so its first and last members are the lowest and highest entry shown.
        EXPECT_GE(shown.size(), 5u);
        EXPECT_GE(*shown.begin(), 176);
        EXPECT_LE(*shown.rbegin(), 252);
        Screenshot("preview-" + shot + ".png");
    }

    PreviewSettings settings;
    PreviewRequest request;
    std::string path;
};

TEST_F(PreviewPovrayTest, EveryTextureKindRenders) {
    Texture* plain = Solid("Red", 0.9, 0.15, 0.1);
    plain->GetFinish()->SetPhong(0.8f);
    ExpectRenders(plain, "Sphere", 3, "plain");

    // The second layer has filter 0.6, so it lets part of the light through instead of hiding what
    // lies beneath.
    Texture* layered = scenetest::Node(Texture::kLayered, "Stone",
                                       {scenetest::Plain("StoneL1", Pigment::kMarble), Solid("StoneL2", 0.2, 0.4, 1.0, 0.6f)});
    ExpectRenders(layered, "Sphere", 3, "layered");

    Texture* tiled = scenetest::Tiled("Tiles", Solid("TilesT1", 1, 0.8, 0.2), scenetest::Plain("TilesT2", Pigment::kWood));
    ExpectRenders(tiled, "Cube", 3, "tiled");

    // The image must be in place before the render, beside the scene file, as the texture names it
    // without a directory.
    dir.Write("POVSCN/PREVMAP.TGA", scenetest::PaletteTarga());
    Texture* map = scenetest::Node(Texture::kMaterialMap, "Map",
                                   {Solid("MapM1", 0.2, 0.9, 0.3), scenetest::Plain("MapM2", Pigment::kBozo),
                                    Solid("MapM3", 0.9, 0.9, 0.9), Solid("MapM4", 0.6, 0.1, 0.6)});
    map->GetMaterialMapInfo()->SetFileName("PREVMAP.TGA");
    ExpectRenders(map, "Plane", 2, "material-map");
    // A picture alone would not prove that the map was used, so the exported scene must name it
    // too.
    EXPECT_NE(dir.Read("POVSCN/PREVUE.POV").find("material_map"), std::string::npos);
}

TEST_F(PreviewPovrayTest, EveryObjectAndBackgroundRenders) {
    struct Case {
        const char* object;
        int32_t background;
        const char* shot;
    } cases[] = {
        {"Sphere", 1, "sphere-floor"},
        {"Cube", 4, "cube-none"},
        {"Cylinder", 2, "cylinder-wall"},
        {"Plane", 3, "plane-floor-wall"},
    };
    // Between them the four cases use each background number from 1 to 4 once, each with another
    // object.
    for (const Case& c : cases) {
        Texture* bumpy = Solid("Bumpy", 0.9, 0.7, 0.2);
        // The old normal is deleted before its replacement is set, and the texture is built anew
        // in each pass because ExpectRenders frees it.
        delete bumpy->GetNormal();
        bumpy->SetNormal(Texture::NewNormal(Normal::kBumps));
        ExpectRenders(bumpy, c.object, c.background, c.shot);
    }
}

}  // namespace
