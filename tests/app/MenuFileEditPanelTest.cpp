// The object edit panel's sections of the menu file: every button the panel
// addresses, with its kind, and the rules that let a change of kind take
// the kind's buttons out again.
#include <map>
#include <set>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "core/DataFile.h"
#include "ui/interaction/Dialog.h"

namespace {

using uitest::DosPathOf;

// One button that a section must hold. The kind is either an exact button kind or kPush, which
// loosens the check to everything except a label.
struct Required {
    int id;
    int kind;
};

// Zero works as this marker only as long as no real button kind has that value.
constexpr int kPush = 0;  // any kind that can be pressed

// The keys are the section names handed to Load. Ids need to be unique only within one panel: 42
// is a switch in CYLINDER EDIT, a slider in LIGHT EDIT and a label in OBJREF EDIT. The lists are a
// minimum, so a further button in a section passes as long as its id lies in the permitted range.
const std::map<std::string, std::vector<Required>> kSections = {
    {"OBJECT EDIT",
     {{1, kPush}, {2, kLabelButtonKind}, {3, kListButtonKind}, {4, kPush}, {5, kPush}, {6, kTextButtonKind},
      {10, kPush}, {11, kLabelButtonKind}, {13, kPush}, {14, kEditButtonKind}, {16, kPush},
      {17, kTextButtonKind}, {18, kPush}, {19, kSwitchButtonKind}, {20, kLabelButtonKind},
      {22, kLabelButtonKind}, {23, kSwitchButtonKind}}},
    {"GROUP EDIT", {{30, kListButtonKind}, {31, kPush}, {36, kPush}, {32, kPush}, {37, kPush}}},
    {"CSG EDIT", {{33, kPush}, {35, kComboButtonKind}, {38, kTextButtonKind}}},
    {"CYLINDER EDIT", {{42, kSwitchButtonKind}}},
    {"CONE EDIT", {{40, kEditButtonKind}, {41, kEditButtonKind}, {42, kSwitchButtonKind}}},
    {"TORUS EDIT", {{40, kEditButtonKind}, {41, kEditButtonKind}, {42, kEditButtonKind}, {43, kEditButtonKind}}},
    {"DISC EDIT", {{40, kEditButtonKind}}},
    {"PATCH EDIT", {{15, kPush}, {40, kEditButtonKind}, {41, kEditButtonKind}, {42, kEditButtonKind}}},
    {"SWEEP EDIT", {{15, kPush}}},
    {"BLOB EDIT", {{15, kPush}, {40, kEditButtonKind}, {41, kPush}, {42, kTextButtonKind}}},
    {"LIGHT EDIT",
     {{36, kLabelButtonKind}, {39, kPush}, {46, kPush}, {40, kSliderButtonKind}, {41, kSliderButtonKind},
      {42, kSliderButtonKind}, {43, kSliderButtonKind}}},
    {"SPOT EDIT",
     {{37, kEditButtonKind}, {38, kEditButtonKind}, {50, kEditButtonKind}, {44, kSliderButtonKind},
      {45, kSliderButtonKind}, {47, kSliderButtonKind}}},
    {"AREA EDIT",
     {{51, kEditButtonKind}, {53, kEditButtonKind}, {54, kLabelButtonKind}, {55, kSliderButtonKind},
      {56, kSwitchButtonKind}}},
    {"HEIGHTFIELD EDIT",
     {{30, kPush}, {31, kLabelButtonKind}, {33, kEditButtonKind}, {34, kSliderButtonKind},
      {35, kSwitchButtonKind}, {36, kLabelButtonKind}, {37, kPush}, {38, kEditButtonKind}, {41, kPush}}},
    {"TRIANGLEMESH EDIT",
     {{30, kPush}, {31, kLabelButtonKind}, {36, kPush}, {37, kPush}, {38, kEditButtonKind}}},
    {"CAM EDIT",
     {{31, kPush}, {32, kSwitchButtonKind}, {33, kSwitchButtonKind}, {34, kPush}, {35, kPush},
      {36, kLabelButtonKind}, {37, kLabelButtonKind}, {38, kLabelButtonKind}, {39, kPush}, {40, kPush}}},
    {"OBJREF EDIT", {{42, kLabelButtonKind}}},
};

// The sections of each kind that has any, loaded in this order.
const std::vector<std::vector<std::string>> kLoadedTogether = {
    {"GROUP EDIT"},       {"GROUP EDIT", "CSG EDIT"}, {"CYLINDER EDIT"},     {"CONE EDIT"},
    {"TORUS EDIT"},       {"DISC EDIT"},              {"PATCH EDIT"},        {"SWEEP EDIT"},
    {"BLOB EDIT"},        {"LIGHT EDIT"},             {"LIGHT EDIT", "SPOT EDIT"},
    {"LIGHT EDIT", "AREA EDIT"}, {"HEIGHTFIELD EDIT"}, {"TRIANGLEMESH EDIT"}, {"CAM EDIT"},
    {"OBJREF EDIT"},
};

bool Pressable(int kind) { return kind != kLabelButtonKind; }
// Ids a kind section may use: 15 and 30 to 60, both ends included. The 50 of SPOT EDIT passes, 29
// and 61 do not.
bool InKindRange(int id) { return id == 15 || (id >= 30 && id <= 60); }

class MenuFileEditPanelTest : public apptest::AppTest {
protected:
    // Runs before every test, so the menu path is set before a test body or Panel reads it.
    void SetUp() override {
        AppTest::SetUp();
        Start();
        menu = DosPathOf(apptest::SourceData("ZOBRA.MNU"));
    }
    // The panel as the edit panel makes it: the common section, then the kind's.
    std::unique_ptr<Dialog> Panel(const std::vector<std::string>& sections) {
        // Further sections are loaded into the same dialog and add to its buttons. The checks are
        // EXPECT because ASSERT needs a function returning void; after a failed load the panel
        // still comes back, only with fewer buttons.
        auto d = std::make_unique<Dialog>(Rect(1, 390, 514, 479), 0);
        EXPECT_TRUE(d->Load(menu.c_str(), "OBJECT EDIT"));
        for (const std::string& s : sections) EXPECT_TRUE(d->Load(menu.c_str(), s.c_str())) << s;
        return d;
    }
    std::string menu;
};

TEST_F(MenuFileEditPanelTest, EverySectionHoldsItsButtonsWithTheirKinds) {
    // Each section is loaded alone into a fresh dialog, so a button that is found can only come
    // from that section.
    for (const auto& [section, buttons] : kSections) {
        SCOPED_TRACE(section);
        Dialog d(Rect(1, 390, 514, 479), 0);
        ASSERT_TRUE(d.Load(menu.c_str(), section.c_str()));
        for (const Required& r : buttons) {
            const Button* b = d.FindButton(r.id);
            // The pointer is used right below, so a missing button has to end the test here.
            ASSERT_NE(b, nullptr) << r.id;
            if (r.kind == kPush) {
                EXPECT_TRUE(Pressable(b->GetType())) << r.id;
            } else {
                EXPECT_EQ(b->GetType(), r.kind) << r.id;
            }
        }
        // A kind section holds nothing outside the range the panel empties;
        // the common section nothing inside the wider range it keeps.
        for (const Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
            // The common section must avoid 15 and 30 to 70, while kind sections stay within 15
            // and 30 to 60. Taking out a kind's buttons by id therefore leaves the common ones
            // alone. A new common button needs an id such as 24, not 34.
            if (section == "OBJECT EDIT") {
                EXPECT_FALSE(b->GetId() == 15 || (b->GetId() >= 30 && b->GetId() <= 70)) << b->GetId();
            } else {
                EXPECT_TRUE(InKindRange(b->GetId())) << b->GetId();
            }
        }
    }
}

TEST_F(MenuFileEditPanelTest, NoIdTwiceInAPanelAndEveryButtonInsideIt) {
    for (const auto& sections : kLoadedTogether) {
        // The last name is the most specific one: LIGHT EDIT with SPOT EDIT is reported as SPOT
        // EDIT.
        SCOPED_TRACE(sections.back());
        auto d = Panel(sections);
        std::set<int> ids;
        const Rect& w = d->GetWindow();
        for (const Button* b = d->FirstButton(); b; b = d->NextButton(b)) {
            // The insertion reports false for an id already in the set, whether both buttons come
            // from one section or from two. GROUP EDIT has 30, 31, 32, 36 and 37, so CSG EDIT must
            // fit around them with 33, 35 and 38.
            EXPECT_TRUE(ids.insert(b->GetId()).second) << "id " << b->GetId() << " twice";
            const Rect& r = b->GetRect();
            EXPECT_TRUE(r.x0 >= w.x0 && r.x1 <= w.x1 && r.y0 >= w.y0 && r.y1 <= w.y1) << b->GetId();
        }
    }
}

TEST_F(MenuFileEditPanelTest, SlidersHoldTheRangesTheCommandsExpect) {
    // The sections are listed per case because the spot and area sliders are checked in a panel
    // that also holds the light section, as in kLoadedTogether.
    struct Case {
        std::vector<std::string> sections;
        int id, minimum, maximum;
        double scale;
    } cases[] = {
        {{"LIGHT EDIT"}, 40, 0, 255, 1}, {{"LIGHT EDIT"}, 41, 0, 255, 1},
        {{"LIGHT EDIT"}, 42, 0, 255, 1}, {{"LIGHT EDIT"}, 43, 0, 255, 1},
        {{"LIGHT EDIT", "SPOT EDIT"}, 44, 1, 889, 10}, {{"LIGHT EDIT", "SPOT EDIT"}, 45, 1, 889, 10},
        {{"LIGHT EDIT", "SPOT EDIT"}, 47, 1, 999, 10}, {{"LIGHT EDIT", "AREA EDIT"}, 55, 0, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto d = Panel(c.sections);
        SliderButton* s = d->GetSlider(c.id);
        EXPECT_EQ(s->GetMinimum(), c.minimum);
        EXPECT_EQ(s->GetMaximum(), c.maximum);
        // Exact comparison is fine here, since 1 and 10 have exact floating point values.
        EXPECT_EQ(s->GetScale(), c.scale);
    }
}

}  // namespace
