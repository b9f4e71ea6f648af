// The editors' sections of the menu file: every button their code
// addresses, of its kind, inside the strip below the views and readable in
// the smallest screen the layout is made for.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Dialog.h"

namespace {

// Loads the two editors' sections from the menu file at three screen sizes and holds them against
// a table of the ids and button kinds that are needed. Each section is loaded into a panel as
// large as the strip below the views, then checked for missing and surplus buttons, for their
// kinds, for text that fits and for buttons that cover each other. The table has to change
// together with the menu file, since a button on one side alone fails the test.
struct Required {
    int32_t kind;
    std::vector<int32_t> ids;
};

const std::map<std::string, std::vector<Required>> kSections = {
    {"PATCH EDITOR",
     {{kSliderButtonKind, {30}},
      {kSwitchButtonKind, {40, 41, 42, 43, 44, 47, 48, 49, 50}},
      {kTextButtonKind, {51, 52, 53, 54, 99, 110, 111, 112}},
      {kLabelButtonKind, {105}}}},
    {"SWEEP EDITOR",
     {{kSliderButtonKind, {30}},
      {kSwitchButtonKind, {40, 41, 42, 43, 44, 49}},
      {kComboButtonKind, {45}},
      {kTextButtonKind, {51, 52, 54, 55, 56, 59, 60, 99, 110, 111, 112}},
      {kEditButtonKind, {57, 58, 61}},
      {kLabelButtonKind, {105, 202, 203, 221}}}},
};

// The sweep editor keeps one of these groups by the sweep's kind, in the same place.
const std::set<int32_t> kHeightGroup = {57, 58, 202, 203};
const std::set<int32_t> kSegmentGroup = {61, 221};

// The comparisons are strict, so buttons that merely touch do not overlap: 0 to 10 and 10 to 20
// are apart.
bool Overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

class MenuFileEditorsTest : public uitest::WidgetTest, public testing::WithParamInterface<int> {};

TEST_P(MenuFileEditorsTest, SectionsHoldTheirButtonsInsideTheStrip) {
    Start(GetParam());
    const std::string menu = uitest::DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
    // The strip the main screen's layout leaves below its views.
    const int qw = (Width() - 160) / 2, qh = (Height() - 120) / 2;
    // The same sums as for EditPanelArea in the editors' fixture. At 640 x 480 qw is 240 and qh
    // 180, which gives the strip 1, 366 to 482, 479.
    const Rect strip(1, 2 * qh + 6, 2 * qw + 2, Height() - 1);
    for (const auto& [section, kinds] : kSections) {
        SCOPED_TRACE(section);
        Dialog panel(strip, 0);
        ASSERT_TRUE(panel.Load(menu.c_str(), section.c_str()));
        std::set<int32_t> expected;
        for (const Required& r : kinds) {
            for (int32_t id : r.ids) {
                expected.insert(id);
                Button* b = panel.FindButton(id);
                // Has to stop the test here, because the next line reads through the pointer.
                ASSERT_NE(b, nullptr) << id;
                EXPECT_EQ(b->GetType(), r.kind) << id;
            }
        }
        std::vector<Button*> buttons;
        for (Button* b = panel.FirstButton(); b; b = panel.NextButton(b)) buttons.push_back(b);
        // Every expected id was found above, so an equal count rules out both strangers and a
        // second button with a known id.
        EXPECT_EQ(buttons.size(), expected.size()) << "no button the code does not know";
        for (Button* b : buttons) {
            const Rect& r = b->GetRect();
            EXPECT_TRUE(r.x0 >= strip.x0 && r.x1 <= strip.x1 && r.y0 >= strip.y0 && r.y1 <= strip.y1) << b->GetId();
            if (b->GetType() != kSliderButtonKind && b->GetType() != kComboButtonKind) {
                EXPECT_LE(ScreenCanvas->TextWidth(b->GetText()), r.x1 - r.x0) << b->GetText();
                EXPECT_LE(ScreenCanvas->TextHeight(), r.y1 - r.y0) << b->GetText();
            }
            for (Button* o : buttons) {
                if (o == b) continue;
                // The loops meet each pair in both orders, so both directions are asked. Two
                // buttons of the same group are shown together and still must not overlap.
                const bool shared = (kHeightGroup.count(b->GetId()) && kSegmentGroup.count(o->GetId())) ||
                                    (kSegmentGroup.count(b->GetId()) && kHeightGroup.count(o->GetId()));
                if (!shared) {
                    EXPECT_FALSE(Overlap(r, o->GetRect())) << b->GetId() << " and " << o->GetId();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuFileEditorsTest,
                         testing::Values(uitest::k640x480x16, uitest::k800x600x256, uitest::k1024x768x256));

}  // namespace
