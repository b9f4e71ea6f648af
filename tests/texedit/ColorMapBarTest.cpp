/*
 * Checks the colour map bar inside a dialog that covers the screen: its palette entries, its
 * layout, dragging and copying of entries, and the table of swatch colours. The bar works on the
 * fixture's own map, so a test fills the map, marks the bar undrawn and opens the dialog before it
 * reads the palette or plays a mouse script. The bar counts entries from 0 while the map's GetNth
 * counts from 1, so marker 2 belongs to GetNth(3).
 */
#include <string>

#include "scene/texture/ColorMap.h"
#include "tests/ui/WidgetTestSupport.h"
#include "texedit/ColorMapBar.h"
#include "texedit/ColorSwatch.h"
#include "texedit/FilterListEntry.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"

namespace {

class ColorMapBarTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start(uitest::k800x600x256);
        dialog = new Dialog(Rect(0, 0, Width() - 1, Height() - 1), 0);
        dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                          DialogBackColor);
        bar = new ColorMapBar(1121, Rect(100, 100, 500, 220));
        // The ramp takes palette entries 94 to 158, the swatches count up from 159, and the grey
        // range below takes 61 to 93. The palette numbers in the tests follow from these two
        // calls.
        bar->SetColorRange(94, 158, 159);
        bar->SetGreyRange(61, 93);
        dialog->AddButton(bar, false);
    }
    void TearDown() override {
        delete dialog;
        WidgetTest::TearDown();
    }
    void Entries(std::initializer_list<std::pair<float, float>> entries) {
        map.Clear();
        // The one value serves as red, green, blue and filter, so a copied colour can be checked
        // in its filter as well.
        for (auto [position, grey] : entries) map.Append(new ColorMapEntry(RGBF(grey, grey, grey, grey), position));
        // The bar is given the address of the map, which as a fixture member outlives the dialog
        // deleted in TearDown.
        bar->SetColorMap(&map);
        bar->MarkUndrawn();
    }
    std::string Palette(int index) const {
        int32_t r, g, b;
        ScreenCanvas->GetPaletteEntry(index, r, g, b);
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }
    // Coordinates in the form the script's move command takes, x and y parted by a blank.
    static std::string At(const Point& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    static Point MidOf(const Rect& r) { return Point((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }

    ColorMap map;
    Dialog* dialog = nullptr;
    ColorMapBar* bar = nullptr;
};

TEST_F(ColorMapBarTest, TwoEntriesRunBlackToWhite) {
    Entries({{0, 0}, {1, 1}});
    dialog->Open();
    EXPECT_EQ(Palette(94), "0,0,0");
    EXPECT_EQ(Palette(158), "255,255,255");
    EXPECT_EQ(Palette(159), "0,0,0");
    EXPECT_EQ(Palette(160), "255,255,255");  // the last entry's swatch colour is set too
    EXPECT_EQ(Palette(61), "0,0,0");
    EXPECT_EQ(Palette(93), "255,255,255");
    const Rect& ramp = bar->GetRamp();
    // Two swatches share the ramp's width with a gap between them: the first ends at x0 + w and
    // the second starts at x0 + w + 2.
    const int w = (ramp.Width() - 2) / 2;
    EXPECT_EQ(bar->GetSwatch(0).x0, ramp.x0);
    EXPECT_EQ(bar->GetSwatch(0).x1, ramp.x0 + w);
    EXPECT_EQ(bar->GetSwatch(1).x0, ramp.x0 + w + 2);
    EXPECT_EQ(bar->GetMarker(1).x0, ramp.x1 - 3);
    // The bar spans y 100 to 220, so the colour band ends at 100 + 48 = 148 and the filter band at
    // 148 + 1 + 18 = 167.
    EXPECT_EQ(bar->GetColorBand().y1, 100 + 120 * 8 / 20);
    EXPECT_EQ(bar->GetFilterBand().y1, bar->GetColorBand().y1 + 1 + 120 * 3 / 20);
    dialog->Close();
}

TEST_F(ColorMapBarTest, EqualPositionsAndLongMapsStaySafe) {
    // The two middle entries share position 0.5, so the stretch between them has no length; the
    // fourth entry must still get its swatch colour, at 159 + 3.
    Entries({{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 1}});
    dialog->Open();
    EXPECT_EQ(Palette(159 + 3), "255,255,255");
    dialog->Close();
    map.Clear();
    for (int i = 0; i < 40; ++i) map.Append(new ColorMapEntry(RGBF(0, 0, 1, 0), i / 39.0f));
    bar->MarkUndrawn();
    // Entry 184 is the first one after the 25 swatches (159 to 183). It gets a known colour before
    // the dialog opens, so that a write by the bar would show.
    ScreenCanvas->DefinePaletteEntry(159 + 25, 1, 2, 3);
    dialog->Open();
    EXPECT_EQ(bar->ShownEntries(), ColorMapBar::kMaxEntries);
    EXPECT_EQ(Palette(159 + 25), "1,2,3");  // past the bar's 25 entries nothing is written
    dialog->Close();
}

TEST_F(ColorMapBarTest, InnerEntryDragsBetweenItsNeighboursOnly) {
    Entries({{0, 0}, {0.3f, 0.3f}, {0.5f, 0.5f}, {0.7f, 0.7f}, {1, 1}});
    dialog->Open();
    const Point marker = MidOf(bar->GetMarker(2));
    const Point first = MidOf(bar->GetMarker(0));
    Button* fired = nullptr;
    // The first drag aims 300 pixels to the right, to be stopped by the neighbour at 0.7; the
    // second tries to pull the first entry away from 0.
    WithScript("move " + At(marker) + "\ndown\nwait 2\nmove " + At(Point(marker.x + 300, marker.y)) +
                   "\nwait 2\nup\nwait 2\nmove " + At(first) + "\ndown\nwait 2\nmove " +
                   At(Point(first.x + 40, first.y)) + "\nwait 2\nup\nwait 2\n",
               [&] {
                   // The first loop ends when the bar reports the finished drag, the second plays
                   // the rest of the script. Both stop after 200 polls, so a drag that reports
                   // nothing cannot hang the test.
                   for (int i = 0; i < 200 && !fired; ++i) dialog->Poll(&fired);
                   Button* second = nullptr;
                   for (int i = 0; i < 200 && !second; ++i) dialog->Poll(&second);
               });
    EXPECT_EQ(fired, bar);
    const float moved = map.GetNth(3)->GetPosition();
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 0.7f);
    EXPECT_FLOAT_EQ(map.GetNth(1)->GetPosition(), 0.0f);  // the first entry cannot be dragged
    Rect range;
    GetMouseRange(&range);
    EXPECT_EQ(range.x0, 8);  // the range comes back after the release
    dialog->Close();
}

TEST_F(ColorMapBarTest, MoveEntryClamps) {
    Entries({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    // The neighbours stand at 0 and 1, so 7.0 must end at 1 and -1.0 at 0.
    bar->MoveEntry(1, 7.0);
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetPosition(), 1.0f);
    bar->MoveEntry(1, -1.0);
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetPosition(), 0.0f);
}

TEST_F(ColorMapBarTest, CopyColourSourceThenTarget) {
    Entries({{0, 0}, {0.4f, 0.5f}, {1, 1}});
    dialog->Open();
    const std::string from = At(MidOf(bar->GetSwatch(0)));
    const std::string to = At(MidOf(bar->GetSwatch(2)));
    bool copied = false;
    WithScript("move " + from + "\nclick\nwait 2\nmove " + to + "\nclick\nwait 2\n",
               [&] { copied = bar->CopyEntryColor(); });
    EXPECT_TRUE(copied);
    // The target takes the source's colour and filter, both 0, but keeps its own position 1.
    EXPECT_FLOAT_EQ(map.GetNth(3)->GetColor().GetRed(), 0.0f);
    EXPECT_FLOAT_EQ(map.GetNth(3)->GetColor().GetFilter(), 0.0f);
    EXPECT_FLOAT_EQ(map.GetNth(3)->GetPosition(), 1.0f);
    EXPECT_EQ(GetCursorShape(), 0);

    // A right click forgets the source; a second one leaves without change.
    WithScript("move " + from + "\nclick\nwait 2\nclick right\nwait 2\nclick right\nwait 2\n",
               [&] { copied = bar->CopyEntryColor(); });
    EXPECT_FALSE(copied);
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetColor().GetRed(), 0.5f);
    dialog->Close();
}

TEST(ColorSwatchTable, PaletteIndexById) {
    const int ids[] = {1154, 1155, 1128, 1126, 1131, 1127, 1129, 1132};
    // The order of the ids matters: 1154 gives 53, 1155 gives 54, and so on up to 1132 with 60.
    // Other ids, such as the bar's 1121, give 0.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(SwatchPaletteIndex(ids[i]), 53 + i);
    EXPECT_EQ(SwatchPaletteIndex(1121), 0);
    EXPECT_EQ(SwatchPaletteIndex(0), 0);
}

}  // namespace
