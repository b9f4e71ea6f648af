// What a page change draws: the controls it shows are drawn as a full
// redraw (Alt-R) draws them, and in the 16-colour modes the colour-map bar
// and the swatches show their colours with the nearest of the mode's own.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "scene/texture/ColorMap.h"
#include "scene/texture/Pigment.h"
#include "tests/texedit/TextureEditorTestSupport.h"
#include "texedit/ColorMapBar.h"
#include "texedit/TextureListFile.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/ComboButton.h"

namespace {

using scenetest::Node;
using scenetest::Plain;
using texedittest::EditorTest;

struct Shot {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The pixels of a rectangle (corners inclusive), row by row.
    std::vector<uint32_t> In(const Rect& r) const {
        std::vector<uint32_t> out;
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) out.push_back(At(x, y));
        }
        return out;
    }
};

// Empty when both shots agree inside the rectangle, else the first pixel
// that differs.
std::string Difference(const Shot& a, const Shot& b, const Rect& r) {
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            if (a.At(x, y) != b.At(x, y)) {
                char text[80];
                std::snprintf(text, sizeof text, "(%d, %d): %06X, %06X", x, y, a.At(x, y), b.At(x, y));
                return text;
            }
        }
    }
    return "";
}

std::string ShotPath(const std::string& name) {
    const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(screens);
    return (screens / name).string();
}

Shot Read(const std::string& name) {
    Shot s;
    EXPECT_TRUE(pc::ReadPng(ShotPath(name).c_str(), &s.pixels, &s.width, &s.height)) << name;
    return s;
}

int Red(uint32_t c) { return int(c >> 16) & 255; }
int Green(uint32_t c) { return int(c >> 8) & 255; }
int Blue(uint32_t c) { return int(c) & 255; }

Texture* SolidRed(const char* name) {
    Texture* t = Plain(name);
    static_cast<SolidPigment*>(t->GetPigment())->GetColor().SetRGB(Vector(1, 0, 0));
    return t;
}

class DrawingTest : public EditorTest {
protected:
    std::string Move(int x, int y) const { return "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
    // Row n (from 1) of a list as it lays its rows out.
    Point RowOf(const Rect& list, int n) const {
        const int h = ScreenCanvas->TextHeight() + 2;
        return Point(list.x0 + 20, list.y0 + 2 + (n - 1) * h + h / 2);
    }
    ColorMapBar& Bar() const { return *static_cast<ColorMapBar*>(B(1121)); }
    // The shown drawing and the one after Alt-R.
    void ShootBothWays(Texture* t, const std::string& steps, const std::string& name) {
        RunScript(t, "wait 5\n" + steps + "wait 5\nshot " + ShotPath(name + "-shown.png") +
                         "\nkey Alt-R\nwait 5\nshot " + ShotPath(name + "-redrawn.png") + "\nkey F10\n");
    }
};

TEST_F(DrawingTest, TheBarIsDrawnWhenAPigmentKindShowsIt) {
    Open(uitest::k800x600x256);
    Texture* t = AddScene(Plain("Shape"));
    ComboButton* kind = D().GetCombo(1100);
    int marble = 0;
    for (int i = 1; i <= kind->GetList()->GetCount(); ++i) {
        if (kind->GetList()->GetItem(i)->GetKey() == Pigment::kMarble) marble = i;
    }
    ASSERT_GT(marble, 0);
    const Rect field = kind->GetRect();
    const Point item = RowOf(Rect(field.x0, field.y1 + 1, field.x1, field.y1 + 1), marble);
    ShootBothWays(t, ClickOn(1100) + "wait 5\n" + Move(item.x, item.y) + "click\nwait 5\n",
                  "texedit-solid-to-marble-800x600x256");
    ASSERT_EQ(t->GetPigment()->GetKind(), Pigment::kMarble);

    const Shot shown = Read("texedit-solid-to-marble-800x600x256-shown.png");
    const Shot redrawn = Read("texedit-solid-to-marble-800x600x256-redrawn.png");
    const std::vector<uint32_t> ramp = shown.In(Bar().GetRamp());
    EXPECT_GE(std::set<uint32_t>(ramp.begin(), ramp.end()).size(), 8u) << "a ramp, not one flat colour";
    EXPECT_EQ(Difference(shown, redrawn, Bar().GetRect()), "");
}

TEST_F(DrawingTest, TheSwatchesAreDrawnWhenALayerShowsThem) {
    Open(uitest::k800x600x256);
    Texture* t = AddScene(Node(Texture::kLayered, "Stone", {SolidRed("RedLayer"), Plain("Veins", Pigment::kMarble)}));
    const Point row = RowOf(B(1520)->GetRect(), 2);
    ShootBothWays(t, Move(row.x, row.y) + "click\nwait 5\n", "texedit-layer-swatches-800x600x256");

    const Shot shown = Read("texedit-layer-swatches-800x600x256-shown.png");
    const Shot redrawn = Read("texedit-layer-swatches-800x600x256-redrawn.png");
    for (int id : {1128, 1127, 1154, 1155}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Shown(id));
        EXPECT_EQ(Difference(shown, redrawn, B(id)->GetRect()), "");
    }
    const Rect colour = B(1128)->GetRect();
    EXPECT_EQ(shown.At(colour.CenterX(), colour.CenterY()), 0xFF0000u) << "the layer's red";
}

// At 640x480x16 the reserved entries are no colours of the mode: the bar
// of a red-to-blue map and a red swatch show the mode's nearest colours,
// where the entries' numbers alone would give stripes of unrelated colours.
TEST_F(DrawingTest, SixteenColourModesShowTheNearestColours) {
    Open(uitest::k640x480x16);
    Texture* map = AddScene(Plain("RedToBlue", Pigment::kMarble));
    ColorMap& colours = map->GetPigment()->AsPattern()->GetColorMap();
    while (colours.GetCount() > 2) colours.Delete(colours.GetNext(colours.GetFirst()));
    ASSERT_EQ(colours.GetCount(), 2);
    colours.GetFirst()->GetColor().SetRGB(Vector(1, 0, 0));
    colours.GetLast()->GetColor().SetRGB(Vector(0, 0, 1));
    RunScript(map, "wait 5\nshot " + ShotPath("texedit-colormap-640x480x16.png") + "\nkey F10\n");
    const Shot bar = Read("texedit-colormap-640x480x16.png");
    const Rect ramp = Bar().GetRamp();
    const uint32_t left = bar.At(ramp.x0 + 1, ramp.CenterY()), right = bar.At(ramp.x1 - 1, ramp.CenterY());
    EXPECT_GT(Red(left), 2 * std::max(Green(left), Blue(left))) << std::hex << left;
    // The mode's colours hold no pure blue: its nearest is a bluish grey.
    EXPECT_GT(Blue(right), std::max(Red(right), Green(right))) << std::hex << right;
    // The first swatch below the ramp takes the first entry's colour.
    const Rect swatch = Bar().GetSwatch(0);
    EXPECT_EQ(bar.At(swatch.CenterX(), swatch.CenterY()), left);
    SceneTextures.Clear();
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);

    // A red and blue checker: choosing the second colour turns the swatch
    // of the current colour from red to the blue's nearest.
    Texture* checker = AddScene(Plain("Checks", Pigment::kChecker));
    auto* pigment = static_cast<CheckerPigment*>(checker->GetPigment());
    pigment->GetColor1().SetRGB(Vector(1, 0, 0));
    pigment->GetColor2().SetRGB(Vector(0, 0, 1));
    RunScript(checker, "wait 5\nshot " + ShotPath("texedit-swatches-640x480x16.png") + "\n" + ClickOn(1126) +
                           "wait 5\nshot " + ShotPath("texedit-swatches-second-640x480x16.png") + "\nkey F10\n");
    const Shot first = Read("texedit-swatches-640x480x16.png");
    const Shot second = Read("texedit-swatches-second-640x480x16.png");
    const auto centre = [&](const Shot& shot, int id) {
        const Rect r = B(id)->GetRect();
        return shot.At(r.CenterX(), r.CenterY());
    };
    for (const uint32_t c : {centre(first, 1128), centre(first, 1154), centre(second, 1128)}) {
        EXPECT_GT(Red(c), 2 * std::max(Green(c), Blue(c))) << std::hex << c;
    }
    for (const uint32_t c : {centre(first, 1126), centre(second, 1154)}) {
        EXPECT_GT(Blue(c), std::max(Red(c), Green(c))) << std::hex << c;
    }
}

// The IOR pop-up opened by its button at the screen's right: its visible
// names are drawn whole, the pop-up widened for them within the screen.
TEST_F(DrawingTest, TheIorPickerShowsWholeNames) {
    Open(uitest::k800x600x256);
    Texture* t = AddScene(Plain("Glass"));
    editor->ShowTexture(t, true);
    const Point button = Centre(1325);
    ASSERT_GT(button.x, Width() * 3 / 4) << "near the right edge";
    RunScript(t, "wait 5\n" + ClickOn(1325) + "wait 5\nshot " + ShotPath("texedit-iorpicker-right-800x600x256.png") +
                     "\nclick right\nwait 5\nkey F10\n");
    const Shot shot = Read("texedit-iorpicker-right-800x600x256.png");

    // The list laid out as the pop-up lays it out.
    ListButton* list = new ListButton(1, Rect(4, 3, 96, 97));
    AddSectionWords(TextureListPath, "IOR VALUES", list);
    const Rect area = TextureEditor::PickerRect(TextureEditor::kIorPicker, button, list);
    EXPECT_LE(area.x1, Width() - 10);
    EXPECT_GT(area.Width(), Width() / 10) << "widened";
    Dialog probe(area, Dialog::kSaveBackground);
    probe.AddButton(list);
    list->Draw();
    int rows = 0;
    for (int n = 1; n <= list->GetCount(); ++n) {
        const Rect row = list->RowRect(n);
        if (row.y1 > list->GetItemArea().y1) break;
        // From the first to the last pixel that is not the row's background.
        const uint32_t back = shot.At(row.x1 - 1, row.CenterY());
        int first = -1, last = -1;
        for (int y = row.y0 + 1; y < row.y1; ++y) {
            for (int x = row.x0; x < row.x1; ++x) {
                if (shot.At(x, y) == back) continue;
                if (first < 0 || x < first) first = x;
                if (x > last) last = x;
            }
        }
        const char* name = list->GetItem(n)->GetText();
        EXPECT_GE(last - first + 2, ScreenCanvas->TextWidth(name)) << name;
        ++rows;
    }
    EXPECT_GE(rows, 4);
}

}  // namespace
