// A new user's first texture in the real program: the editor opened from the
// main menu, a texture made and given a checker pigment, previewed through
// the raytracer, redrawn, closed, opened again from the create menu, and the
// scene saved on quitting and exported in a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The distinct colours of a rectangle (corners inclusive) of a screenshot.
std::set<uint32_t> ColoursIn(const std::string& shot, int x0, int y0, int x1, int y1) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    std::set<uint32_t> seen;
    if (!pc::ReadPng((programtest::ScreensDir() + "/" + shot).c_str(), &pixels, &w, &h)) return seen;
    for (int y = y0; y <= y1 && y < h; ++y) {
        for (int x = x0; x <= x1 && x < w; ++x) seen.insert(pixels[size_t(y) * w + x]);
    }
    return seen;
}

uint32_t PixelOf(const std::string& shot, int x, int y) {
    const std::set<uint32_t> one = ColoursIn(shot, x, y, x, y);
    return one.empty() ? 0xFFFFFFFFu : *one.begin();
}

// A file of the directory whatever the case of its name (the raytracer
// writes its picture in lower case).
std::string FindFile(const ProgramHome& home, const std::string& dir, const std::string& upperName) {
    for (const auto& entry : std::filesystem::directory_iterator(home.Host(dir))) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == upperName) return dir + "/" + entry.path().filename().string();
    }
    return "";
}

// At 800x600: the main menu's TEXTURES and CREATE, the create menu's
// TEXTURES; in the editor New, the pigment kind list and its Checker, the
// background list and its Floor+Wall, the texture in the list. After
// the raytracer ran only keys are used: the mouse driver, installed again,
// takes its first motion as its starting point.
const char* const kFirstSession =
    "wait 200\n"
    "shot texedit-program-start-800x600x256.png\n"
    "move 720 396\nclick\nwait 100\n"
    "shot texedit-program-opened-800x600x256.png\n"
    "move 64 174\nclick\nwait 50\nkey Enter\nwait 50\n"
    "move 420 37\nclick\nwait 30\nmove 355 71\nclick\nwait 30\n"
    "move 160 562\nclick\nwait 30\nmove 120 528\nclick\nwait 30\n"
    "key F10\nwait 100\n"
    "shot texedit-program-back-800x600x256.png\n"
    "move 720 281\nclick\nwait 100\nmove 720 435\nwait 10\ndown\nwait 10\nup\nwait 100\n"
    "shot texedit-program-from-create-800x600x256.png\n"
    "move 40 15\nwait 10\ndown\nwait 10\nup\nwait 50\n"
    "key F9\nwait 300\n"
    "shot texedit-program-preview-800x600x256.png\n"
    "key Alt-R\nwait 300\n"
    "shot texedit-program-redrawn-800x600x256.png\n"
    "key F10\nwait 100\n"
    "shot texedit-program-closed-800x600x256.png\n"
    "key F10\nwait 100\n"
    "key Y\nwait 100\n"
    "type TEXSCENE\nkey Enter\nwait 100\n";

constexpr int kAreaX0 = 12, kAreaY0 = 402, kAreaX1 = 238, kAreaY1 = 518;

TEST(ProgramTextureEditor, ANewTextureIsPreviewedSavedAndExported) {
    ProgramHome home;
    RunResult run = home.Run(kFirstSession, "-G6");
    ASSERT_EQ(run.exitCode, 0) << run.output << home.Log();
    EXPECT_FALSE(Holds(home.Log(), "TXTMAK")) << home.Log();
    EXPECT_FALSE(Holds(home.Log(), "not handled")) << home.Log();

    // The stage was rendered with the edited texture, the object and both
    // backgrounds chosen.
    const std::string prevue = home.Read("POVSCN/PREVUE.POV");
    EXPECT_TRUE(Holds(prevue, "#declare PreviewTexture")) << prevue;
    EXPECT_TRUE(Holds(prevue, "checker")) << prevue;
    EXPECT_TRUE(Holds(prevue, "object { PreviewSphere }\nobject { Floor }\nobject { BackDrop }\n")) << prevue;
    EXPECT_FALSE(FindFile(home, "POVSCN", "PREVUE.TGA").empty()) << "the raytracer wrote the picture";

    // Empty when the editor opened; the views again after F10; the picture
    // after F9 and again after Alt-R redrew the whole editor.
    EXPECT_LE(ColoursIn("texedit-program-opened-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1).size(), 2u);
    EXPECT_GE(ColoursIn("texedit-program-preview-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1).size(), 8u);
    EXPECT_GE(ColoursIn("texedit-program-redrawn-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1).size(), 8u);
    EXPECT_EQ(ColoursIn("texedit-program-back-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1),
              ColoursIn("texedit-program-start-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1));
    // The create menu's TEXTURES covers the views with the editor again;
    // closed, the create menu's views are back.
    EXPECT_NE(PixelOf("texedit-program-from-create-800x600x256.png", 400, 300),
              PixelOf("texedit-program-back-800x600x256.png", 400, 300));
    EXPECT_EQ(ColoursIn("texedit-program-closed-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1),
              ColoursIn("texedit-program-start-800x600x256.png", kAreaX0, kAreaY0, kAreaX1, kAreaY1));

    // Saved on quitting, and the editor's choices written back at the end.
    ASSERT_TRUE(home.Exists("TEXSCENE.MDL"));
    EXPECT_TRUE(Holds(home.Read("TEXSCENE.MDL"), "Texture01"));
    EXPECT_TRUE(Holds(home.Read("ZOBRA.INI"), "PREVIEWBACKGND 3\n")) << home.Read("ZOBRA.INI");

    // A second run loads the scene from the scene directory and exports it.
    std::filesystem::copy_file(home.Host("TEXSCENE.MDL"), home.Host("MDL/TEXSCENE.MDL"));
    run = home.Run("wait 200\nmove 720 416\nclick\nwait 50\nmove 720 197\nwait 20\nclick\nwait 200\nkey F10\n",
                   "-G6 TEXSCENE");
    ASSERT_EQ(run.exitCode, 0) << run.output << home.Log();
    const std::string include = FindFile(home, "POVSCN", "TEXSCENE.INC");
    ASSERT_FALSE(include.empty()) << "the export wrote the texture include";
    const std::string text = home.Read(include);
    const size_t declared = text.find("#declare Texture01 = texture {");
    ASSERT_NE(declared, std::string::npos) << text;
    EXPECT_NE(text.find("checker", declared), std::string::npos) << text;
}

// The shipped stage's camera takes the preview picture's proportions: a
// black sphere before the back wall comes out as wide as it is high.
TEST(ProgramTextureEditor, APreviewSphereIsRound) {
    ProgramHome home;
    const RunResult run = home.Run(
        "wait 200\nmove 720 396\nclick\nwait 100\nmove 64 174\nclick\nwait 50\nkey Enter\nwait 50\n"
        "move 160 562\nclick\nwait 30\nmove 120 513\nclick\nwait 30\nkey F9\nwait 300\n"
        "shot texedit-program-round-sphere-800x600x256.png\nkey F10\nwait 100\nkey F10\nwait 100\nkey N\nwait 50\n",
        "-G6");
    ASSERT_EQ(run.exitCode, 0) << run.output << home.Log();
    ASSERT_NE(home.Read("POVSCN/PREVUE.POV").find("object { BackDrop }"), std::string::npos);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::ReadPng((programtest::ScreensDir() + "/texedit-program-round-sphere-800x600x256.png").c_str(),
                            &pixels, &w, &h));
    // The longest runs of black across and down: the pointer, black-edged
    // too, stands apart from the sphere.
    const auto black = [&](int x, int y) {
        const uint32_t c = pixels[size_t(y) * w + x];
        return ((c >> 16) & 255) <= 12 && ((c >> 8) & 255) <= 12 && (c & 255) <= 12;
    };
    int width = 0, height = 0;
    for (int y = kAreaY0; y <= kAreaY1; ++y) {
        for (int x = kAreaX0, run = 0; x <= kAreaX1; ++x) {
            run = black(x, y) ? run + 1 : 0;
            width = std::max(width, run);
        }
    }
    for (int x = kAreaX0; x <= kAreaX1; ++x) {
        for (int y = kAreaY0, run = 0; y <= kAreaY1; ++y) {
            run = black(x, y) ? run + 1 : 0;
            height = std::max(height, run);
        }
    }
    ASSERT_GT(height, 40) << "the sphere shows";
    EXPECT_NEAR(double(width) / height, 1.0, 0.03) << width << " x " << height;
}

}  // namespace
