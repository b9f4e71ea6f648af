// The section OPTIONS DIALOG of data/ZOBRA.MNU: every id the dialog
// addresses in the kind it takes, laid out inside the dialog without two
// shown controls on top of each other.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/OptionsDialog.h"
#include "tests/app/AppTestSupport.h"

namespace {

struct Required {
    int32_t id;
    int32_t kind;  // 0: any kind
};

// The eight switches come as text buttons, the three lists as drop-down
// lists and every value as an edit field.
const Required kRequired[] = {
    {1558, kTextButtonKind}, {1559, kTextButtonKind}, {1568, kTextButtonKind}, {1576, kTextButtonKind},
    {1598, kTextButtonKind}, {1614, kTextButtonKind}, {1615, kTextButtonKind}, {1617, kTextButtonKind},
    {1562, kComboButtonKind}, {1567, kComboButtonKind}, {1575, kComboButtonKind},
    {1563, kEditButtonKind}, {1564, kEditButtonKind}, {1565, kEditButtonKind}, {1566, kEditButtonKind},
    {1620, kEditButtonKind}, {1603, kEditButtonKind}, {1611, kEditButtonKind},
    {1569, kEditButtonKind}, {1570, kEditButtonKind}, {1571, kEditButtonKind},
    {1572, kEditButtonKind}, {1573, kEditButtonKind}, {1574, kEditButtonKind},
    {1578, kEditButtonKind}, {1579, kEditButtonKind}, {1580, kEditButtonKind},
    {1584, kEditButtonKind}, {1585, kEditButtonKind}, {1586, kEditButtonKind},
    {1600, kTextButtonKind}, {1601, kTextButtonKind}, {1607, kTextButtonKind},
    {1609, kTextButtonKind}, {1610, kTextButtonKind},
    {1587, 0}, {1588, 0}, {1605, 0},
};

// Shown with one raytracer only, so they may share a place with the other's.
const std::set<int32_t> kPovOnly = {1566, 1567, 1587, 1588};
const std::set<int32_t> kPolyrayOnly = {1575, 1605};

bool Overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

class MenuFileOptionsTest : public apptest::AppTest {};

TEST_F(MenuFileOptionsTest, CarriesEveryIdInItsKind) {
    StartApp();
    Dialog d(Rect(160, 80, 480, 400), Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    d.SetVirtualSize(990, 965);
    ASSERT_TRUE(d.Load(MenuFilePath, "OPTIONS DIALOG"));
    for (const Required& r : kRequired) {
        const Button* b = d.FindButton(r.id);
        ASSERT_NE(b, nullptr) << r.id;
        if (r.kind) {
            EXPECT_EQ(b->GetType(), r.kind) << r.id;
        }
    }
    // No hot key of the dialog is taken twice.
    std::set<char> keys;
    for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
        const std::string text = b->GetText();
        const size_t tilde = text.find('~');
        if (tilde != std::string::npos) {
            EXPECT_TRUE(keys.insert(text[tilde + 1]).second) << text;
        }
    }
}

TEST_F(MenuFileOptionsTest, ControlsLieInsideTheDialogApart) {
    for (int mode : {uitest::k640x480x256, uitest::k1024x768x256}) {
        SCOPED_TRACE(mode);
        StartApp(mode);
        OptionsRun run(Control());
        ASSERT_TRUE(run.Build());
        Dialog& d = *run.GetDialog();
        const Rect client = d.GetClientArea();
        std::vector<const Button*> buttons;
        for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) buttons.push_back(b);
        for (const Button* b : buttons) {
            const Rect& r = b->GetRect();
            EXPECT_TRUE(r.x0 >= client.x0 && r.x1 <= client.x1 && r.y0 >= client.y0 && r.y1 <= client.y1)
                << b->GetId();
            // Captions and field texts fit their controls.
            EXPECT_LE(ScreenCanvas->TextWidth(b->GetText()), r.Width()) << b->GetId() << " " << b->GetText();
            for (const Button* o : buttons) {
                if (o == b) continue;
                const bool alternates = (kPovOnly.count(b->GetId()) && kPolyrayOnly.count(o->GetId())) ||
                                        (kPolyrayOnly.count(b->GetId()) && kPovOnly.count(o->GetId()));
                if (!alternates) {
                    EXPECT_FALSE(Overlap(r, o->GetRect())) << b->GetId() << " and " << o->GetId();
                }
            }
        }
        StopApp();
    }
}

}  // namespace
