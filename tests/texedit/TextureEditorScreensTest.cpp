// Screenshots of every page of the editor, and no two controls shown
// together overlapping, for every texture kind, pigment and normal kind.
#include <filesystem>
#include <string>
#include <vector>

#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "tests/texedit/TextureEditorTestSupport.h"
#include "ui/interaction/Dialog.h"

namespace {

using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;
using texedittest::EditorTest;

// One texture for Make to build. pigmentKind is used only when textureKind is plain; Make returns
// before reading it for the others. useFilter needs an image map pigment, because Make casts the
// pigment to ImageMapPigment without testing its kind, and filterAll has an effect only together
// with useFilter.
struct Shape {
    std::string name;
    uint8_t textureKind;
    int pigmentKind;  // -1: not a plain texture
    int normalKind;
    bool useFilter = false;
    bool filterAll = false;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes = {
        {"layered", Texture::kLayered, -1, 0},
        {"tiled", Texture::kTiled, -1, 0},
        {"materialmap", Texture::kMaterialMap, -1, 0},
        {"imagemap-list", Texture::kPlain, Pigment::kImageMap, 0, true, false},
        {"imagemap-all", Texture::kPlain, Pigment::kImageMap, 0, true, true},
    };
    // The pigment kinds are paired with changing normal kinds through k % 7, so pigment6 gets
    // normal 6, pigment7 starts again at normal 0 and pigment8 gets normal 1.
    for (int k = 0; k <= Pigment::kImageMap; ++k) {
        shapes.push_back({"pigment" + std::to_string(k), Texture::kPlain, k, k % 7});
    }
    // Here the pigment stays at kind 3 and the normal alone varies.
    for (int n = 0; n <= Normal::kBumpMap; ++n) shapes.push_back({"normal" + std::to_string(n), Texture::kPlain, 3, n});
    return shapes;
}

// The structured kinds return early with fixed children; only a plain texture goes on to the
// pigment, filter and normal settings below.
Texture* Make(const Shape& s) {
    if (s.textureKind == Texture::kLayered)
        return Node(Texture::kLayered, "Stone", {Plain("StoneL1"), Plain("StoneL2")});
    if (s.textureKind == Texture::kTiled) return Tiled("Tiles", Plain("TilesT1"), Plain("TilesT2"));
    if (s.textureKind == Texture::kMaterialMap) return Node(Texture::kMaterialMap, "Map", {Plain("MapM1")});
    Texture* t = Plain("Shape", static_cast<uint8_t>(s.pigmentKind));
    if (s.pigmentKind == Pigment::kCheckerClass || s.pigmentKind == Pigment::kHexagon) {
        t->GetPigment()->GetTurbulenceParams().SetTurbulence(0.5);
    }
    // The list gets one filter entry in both image map shapes; filterAll adds the value for all on
    // top of it.
    if (s.useFilter) {
        auto* image = static_cast<ImageMapPigment*>(t->GetPigment());
        image->SetUseFilter(true);
        if (s.filterAll) image->SetFilterAllValue(0.5f);
        image->GetFilterList().Append(new ImageFilter(3, 0.25f));
    }
    // The pigment is kept, but the normal that Plain made is freed before the new one takes its
    // place, so nothing may hold on to the old pointer.
    delete t->GetNormal();
    t->SetNormal(Texture::NewNormal(static_cast<uint8_t>(s.normalKind)));
    // Kind 0 is left without turbulence.
    if (s.normalKind) t->GetNormal()->GetTurbulenceParams().SetTurbulence(0.2);
    return t;
}

// Screen rectangles overlap when they share a pixel (both corners inside).
bool Overlap(const Rect& a, const Rect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

// The test parameter is a screen mode, so a failure is reported under the mode it happened in.
class EditorScreens : public EditorTest, public testing::WithParamInterface<int> {};

// Opens the editor once in the given mode, then shows the shapes one after another and compares
// the rectangles of the controls that are visible for that shape.
TEST_P(EditorScreens, ShownControlsNeverOverlap) {
    Open(GetParam());
    for (const Shape& s : Shapes()) {
        SCOPED_TRACE(s.name);
        Texture* t = AddScene(Make(s));
        editor->ShowTexture(t, true);
        std::vector<Button*> shown;
        for (Button* b = D().FirstButton(); b; b = D().NextButton(b)) {
            // Hidden controls are left out, so two controls may share a place as long as they are
            // not shown at the same time.
            if (!b->IsHidden()) shown.push_back(b);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            // Starting at i + 1 tests a pair once and never compares a control with itself, which
            // would count as an overlap.
            for (size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Overlap(shown[i]->GetRect(), shown[j]->GetRect()))
                    << shown[i]->GetId() << " and " << shown[j]->GetId();
            }
        }
        // Textures and registered names both go before the next shape, since the plain shapes all
        // reuse the name "Shape". The loop takes the first symbol until none is left.
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorScreens, testing::Values(uitest::k640x480x256, uitest::k1024x768x256));

TEST_F(EditorTest, ScreenshotOfEveryPage) {
    Open(uitest::k800x600x256);
    for (const Shape& s : Shapes()) {
        Texture* t = AddScene(Make(s));
        const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
        // Creates missing parent directories too and accepts one that is already there, so
        // repeating it for each shape does no harm.
        std::filesystem::create_directories(screens);
        const std::string file = (screens / ("texedit-" + s.name + "-800x600x256.png")).string();
        // The shot comes after the wait and before F10, while the editor is still on the screen.
        RunScript(t, "wait 5\nshot " + file + "\nkey F10\n");
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
}

TEST_F(EditorTest, ScreenshotsWithoutTextureAndOfThePickers) {
    Open(uitest::k800x600x256);
    const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(screens);
    // Returns a whole script line with its line break, so that the pieces can be joined with the
    // clicks and waits below.
    const auto shot = [&](const char* name) { return "shot " + (screens / name).string() + "\n"; };
    // Taken first, while there is no texture that could be shown.
    RunScript(nullptr, "wait 5\n" + shot("texedit-none-800x600x256.png") + "key F10\n");
    Texture* t = AddScene(Plain("Glass"));
    // Gives the library picker an entry to show; this list is separate from SceneTextures, so it
    // does not add to the count checked at the end.
    PredefinedTextures.Append(Plain("Marble", Pigment::kMarble));
    const std::string open = "wait 5\n";
    // The three pickers follow one pattern: click the control, wait, take the picture, then leave
    // with a right click before the next control is clicked.
    RunScript(t, open + ClickOn(1158) + "wait 5\n" + shot("texedit-colorpicker-800x600x256.png") +
                     "click right\nwait 5\n" + ClickOn(1325) + "wait 5\n" + shot("texedit-iorpicker-800x600x256.png") +
                     "click right\nwait 5\n" + ClickOn(1506) + "wait 5\n" +
                     shot("texedit-librarypicker-800x600x256.png") + "click right\nwait 5\nkey F10\n");
    for (const char* name : {"texedit-none-800x600x256.png", "texedit-colorpicker-800x600x256.png",
                             "texedit-iorpicker-800x600x256.png", "texedit-librarypicker-800x600x256.png"}) {
        EXPECT_TRUE(std::filesystem::exists(screens / name)) << name;
    }
    EXPECT_EQ(SceneTextures.GetCount(), 1);  // right clicks take nothing
}

}  // namespace
