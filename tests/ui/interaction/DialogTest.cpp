/*
 * Tests Dialog in two parts. DialogTest writes a menu file into a scratch directory, loads its
 * sections into dialogs and checks the resulting buttons, then drives Poll and Run with keys,
 * pointer moves, button presses and scripts. Errors that end the program are run as exit tests and
 * recognised by their log line. ControlScreens loads a second menu with every kind of control in
 * two screen modes, saves a picture and checks that closing restores the screen. Graphics must be
 * started before a dialog is built, since the expected sizes come from the text height of
 * ScreenCanvas.
 */
#include <cstring>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Dialog.h"

namespace {

using namespace uitest;

// Each section serves one rule. OFFSETS has a rectangle given relative to the one before;
// EVERYKIND has each keyword, and an EDIT whose text comes before its number instead of last;
// STRANGE has an unknown keyword with a valid line after it, to show where loading stops; CHAIN
// puts a push button between edit fields; DEADEND names a push button as the next field.
constexpr const char* kMenu =
    "; a menu file for the tests\n"
    "[OFFSETS]\n"
    "TEXT 1 (10,10,45,20) 'A'\n"
    "TEXT 2 +(45,0) 'B'\n"
    "\n"
    "[EVERYKIND]\n"
    "text 1 (0,0,10,10) '~Load' ; lower-case keyword, a comment\n"
    "EDIT 'first' 2 (0,10,10,20) -1\n"
    "SWITCH 3 (0,20,10,30) '~Grid'\n"
    "HSLIDER 4 (0,30,50,40) -10 90 2.5 1 0 5 '%4.1f'\n"
    "HSLIDER 5 (0,40,50,50) 0 10 0 0 7 7 '%.0f'\n"
    "LABEL 6 (0,50,10,60) 'plain'\n"
    "LABEL 7 (0,60,10,70) Transparent 'clear'\n"
    "LABEL 8 (0,70,10,80) Flat 'flat'\n"
    "RECT 9 (0,80,10,90) 'Group'\n"
    "LIST 10 (50,0,90,50)\n"
    "COMBO 11 (50,60,90,65)\n"
    "\n"
    "[STRANGE]\n"
    "TEXT 1 (0,0,10,10) 'one'\n"
    "EDIT 2 (0,10,10,20) -1 'two'\n"
    "BOGUS 3 (0,20,10,30) 'three'\n"
    "TEXT 4 (0,30,10,40) 'four'\n"
    "\n"
    "[CHAIN]\n"
    "EDIT 1 (0,0,10,10) -1 'a'\n"
    "TEXT 9 (0,10,10,20) 'between'\n"
    "EDIT 2 (0,20,10,30) -1 'b'\n"
    "EDIT 3 (0,30,10,40) -1 'c'\n"
    "\n"
    "[DEADEND]\n"
    "TEXT 9 (0,10,10,20) 'push'\n"
    "EDIT 4 (0,40,10,50) 9 'to a push button'\n";

class DialogTest : public WidgetTest {
protected:
    // Graphics are started here, unlike in ControlScreens, where the mode comes from the test
    // parameter.
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
        dir.Write("TEST.MNU", kMenu);
        menu = dir.Dos("TEST.MNU");
    }
    // A dialog whose virtual units are screen pixels from (0, 0).
    static std::unique_ptr<Dialog> Plain() {
        // A 100 by 100 client area without title bar or frame makes scaling change nothing. The
        // colours are light, pressed, face, dark, text and background, all different, so that a
        // test can tell by the number which one a button took.
        auto d = std::make_unique<Dialog>(Rect(0, 0, 100, 100), 0);
        d->SetColors(1, 2, 3, 4, 5, 6);
        return d;
    }
    std::string menu;
};

TEST_F(DialogTest, ScalingIntoTheClientArea) {
    // The title bar is one text line plus 6 pixels and lies above the client area given to the
    // constructor, so the window starts at 100 and the client area at 100 + t.
    const int t = ScreenCanvas->TextHeight() + 6;
    Dialog d(Rect(100, 100 + t, 300, 220), Dialog::kTitleBar);
    EXPECT_EQ(d.GetWindow(), Rect(100, 100, 300, 220));
    EXPECT_EQ(d.Scale(Rect(0, 0, 100, 100)), Rect(100, 100 + t, 300, 220));
    d.SetVirtualSize(970, 940);
    // 485 is half of 970, so the left edge falls in the middle of the 200 pixels: 100 + 100 = 200.
    EXPECT_EQ(d.Scale(Rect(485, 0, 970, 940)), Rect(200, 100 + t, 300, 220));
    Dialog framed(Rect(100, 100, 300, 220), Dialog::kFrame);
    // A frame makes the saved area reach 3 pixels further to the left and top and 6 to the right
    // and bottom.
    EXPECT_EQ(framed.GetSavedArea(), Rect(97, 97, 306, 226));
}

TEST_F(DialogTest, OffsetRectangles) {
    auto d = Plain();
    ASSERT_TRUE(d->Load(menu.c_str(), "OFFSETS"));
    EXPECT_EQ(d->GetButton(1)->GetRect(), Rect(10, 10, 45, 20));
    // The offset (45,0) moves the whole previous rectangle, (10,10,45,20), so both x values grow
    // by 45 and the size stays.
    EXPECT_EQ(d->GetButton(2)->GetRect(), Rect(55, 10, 90, 20));
    EXPECT_STREQ(d->GetButton(2)->GetText(), "B");
}

TEST_F(DialogTest, EveryKeywordMakesItsKind) {
    auto d = Plain();
    // The section is [EVERYKIND] in the file: its name is found without regard to case.
    ASSERT_TRUE(d->Load(menu.c_str(), "everykind"));
    struct Case {
        int id, kind;
        const char* text;
    } cases[] = {{1, kTextButtonKind, "~Load"}, {2, kEditButtonKind, "first"},  {3, kSwitchButtonKind, "~Grid"},
                 {4, kSliderButtonKind, ""},    {5, kSliderButtonKind, ""},       {6, kLabelButtonKind, "plain"},
                 {7, kLabelButtonKind, "clear"}, {8, kLabelButtonKind, "flat"},   {9, kLabelButtonKind, "Group"},
                 {10, kListButtonKind, ""},     {11, kComboButtonKind, ""}};
    for (const Case& c : cases) {
        Button* b = d->GetButton(c.id);
        EXPECT_EQ(b->GetType(), c.kind) << c.id;
        // The text of a combo button is not compared; its "" in the table is only a filler.
        if (c.kind != kComboButtonKind) {
            EXPECT_STREQ(b->GetText(), c.text) << c.id;
        }
    }
    // Push buttons fire on release, sliders on press (checked below), which is why a held slider
    // is returned on each poll.
    EXPECT_EQ(d->GetButton(1)->GetTrigger(), kFireOnRelease);
    EXPECT_EQ(d->GetEdit(2)->GetNextField(), 2);  // the only edit field wraps to itself
    EXPECT_FALSE(d->GetSwitch(3)->GetState());

    SliderButton* s = d->GetSlider(4);
    EXPECT_EQ(s->GetMinimum(), -10);
    EXPECT_EQ(s->GetMaximum(), 90);
    EXPECT_DOUBLE_EQ(s->GetScale(), 2.5);
    EXPECT_TRUE(s->HasArrows());
    EXPECT_STREQ(s->GetFormat(), "%4.1f");
    EXPECT_EQ(s->GetTrigger(), kFireOnPress);
    SliderButton* noArrows = d->GetSlider(5);
    EXPECT_DOUBLE_EQ(noArrows->GetScale(), 1.0);  // scale 0 is taken as 1
    EXPECT_FALSE(noArrows->HasArrows());

    // Label colours: no style word swaps the edges and the faces, a word
    // starting with T makes the label transparent, any other keeps them.
    LabelButton* plain = d->GetLabel(6);
    // Light 1 and dark 4 change places, as do pressed 2 and face 3, so the label looks sunken
    // beside a raised button.
    EXPECT_EQ(plain->GetLightColor(), 4);
    EXPECT_EQ(plain->GetDarkColor(), 1);
    EXPECT_EQ(plain->GetPressedColor(), 3);
    EXPECT_EQ(plain->GetFaceColor(), 2);
    LabelButton* clear = d->GetLabel(7);
    // All four become 6, the background colour, so neither edges nor face can be seen.
    EXPECT_EQ(clear->GetLightColor(), 6);
    EXPECT_EQ(clear->GetPressedColor(), 6);
    EXPECT_EQ(clear->GetFaceColor(), 6);
    EXPECT_EQ(clear->GetDarkColor(), 6);
    EXPECT_EQ(d->GetLabel(8)->GetPressedColor(), 2);
    // RECT makes no kind of its own but a label in the group frame style.
    EXPECT_EQ(d->GetLabel(9)->GetStyle(), LabelButton::kGroupFrame);
    EXPECT_EQ(d->GetLabel(9)->GetFaceColor(), 6);
    EXPECT_EQ(d->GetCombo(11)->GetList()->GetCount(), 0);
}

TEST_F(DialogTest, StrangeKeywordEndsTheLoad) {
    auto d = Plain();
    // A failed load keeps the buttons read before the bad line, so the caller is left with a
    // partly filled dialog.
    EXPECT_FALSE(d->Load(menu.c_str(), "STRANGE"));
    EXPECT_NE(d->FindButton(1), nullptr);
    EXPECT_NE(d->FindButton(2), nullptr);
    EXPECT_EQ(d->FindButton(3), nullptr);
    EXPECT_EQ(d->FindButton(4), nullptr);
    // The -1 from the file is still there; in a complete load it is replaced by the number of the
    // next edit field.
    EXPECT_EQ(d->GetEdit(2)->GetNextField(), -1);  // not chained
    EXPECT_NE(Log().find("DIALOG: Strange button type 'BOGUS'"), std::string::npos);
}

TEST_F(DialogTest, EditFieldChain) {
    auto d = Plain();
    ASSERT_TRUE(d->Load(menu.c_str(), "CHAIN"));
    EXPECT_EQ(d->GetEdit(1)->GetNextField(), 2);
    EXPECT_EQ(d->GetEdit(2)->GetNextField(), 3);
    EXPECT_EQ(d->GetEdit(3)->GetNextField(), 1);
    // `d` is captured by reference, so the lambda also works on the dialog put in its place
    // further down. It gives 0 for no next field, which no button here has as its number.
    auto next = [&](int id, int direction) {
        EditButton* e = d->GetEdit(id);
        // The direction comes from an edit; Tab and Shift-Tab set it.
        Keys(direction == EditButton::kExitTab ? "Tab" : "Shift-Tab");
        // NextEditField goes by how the last edit ended, so each step has to run a real edit
        // first.
        EXPECT_TRUE(e->Edit());
        EditButton* n = d->NextEditField(e);
        return n ? n->GetId() : 0;
    };
    EXPECT_EQ(next(1, EditButton::kExitTab), 2);
    EXPECT_EQ(next(1, EditButton::kExitShiftTab), 3);
    EXPECT_EQ(next(3, EditButton::kExitTab), 1);
    // A hidden field is passed over in both directions: Tab goes from 1 to 3, and Shift-Tab from 3
    // back to 1.
    d->SetButtonHidden(2, true);
    EXPECT_EQ(next(1, EditButton::kExitTab), 3);
    EXPECT_EQ(next(3, EditButton::kExitShiftTab), 1);
    // A chain that leads to a push button ends there.
    d = Plain();
    ASSERT_TRUE(d->Load(menu.c_str(), "DEADEND"));
    EXPECT_EQ(next(4, EditButton::kExitTab), 0);
}

TEST_F(DialogTest, MissingFileSectionOrButtonEndsTheProgram) {
    auto d = Plain();
    // EXPECT_EXIT runs its statement in a child process, so `d` is unharmed here and can be used
    // again. The log lines checked afterwards were written by that child.
    EXPECT_EXIT(d->Load(dir.Dos("NONE.MNU").c_str(), "X"), testing::ExitedWithCode(6), "");
    EXPECT_NE(Log().find("DIALOG: Cannot open"), std::string::npos);
    EXPECT_EXIT(d->Load(menu.c_str(), "ABSENT"), testing::ExitedWithCode(6), "");
    EXPECT_NE(Log().find("DIALOG: Cannot find [ABSENT] in"), std::string::npos);
    ASSERT_TRUE(d->Load(menu.c_str(), "EVERYKIND"));
    EXPECT_EXIT(d->GetButton(99), testing::ExitedWithCode(6), "");
    EXPECT_NE(Log().find("DIALOG: Requested Button 99 not found."), std::string::npos);
    // A getter of another kind ends the program too.
    struct Case {
        // Stored as calls so that one loop can run each getter in a child process of its own.
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {[&] { d->GetSwitch(1); }, "DIALOG: Button 1 is not a SwitchButton!"},
        {[&] { d->GetList(1); }, "DIALOG: Button 1 is not a ListButton!"},
        {[&] { d->GetSlider(1); }, "DIALOG: Button 1 is not a SliderButton!"},
        {[&] { d->GetLabel(1); }, "DIALOG: Button 1 is not a LabelButton!"},
        {[&] { d->GetTextButton(3); }, "DIALOG: Button 3 is not a TextButton!"},
        {[&] { d->GetEdit(1); }, "DIALOG: Button 1 is not an EditButton!"},
        {[&] { d->GetCombo(1); }, "DIALOG: Button 1 is not a ComboButton!"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(c.call(), testing::ExitedWithCode(6), "") << c.line;
        // Each line names another kind, so a line left by an earlier case cannot pass for a later
        // one.
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.line;
    }
}

// The armed button slides off and on: released when the pointer leaves it,
// pressed again when it comes back, and returned on the release.
TEST_F(DialogTest, ArmedButtonSlidesOffAndOn) {
    auto d = Plain();
    d->AddButton(new TextButton(1, Rect(20, 20, 60, 40), "OK"), false);
    Button* out = nullptr;
    // The first Poll opens the dialog; with nothing pressed it returns no button.
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_TRUE(d->IsOpen());
    Button* ok = d->GetButton(1);

    MoveTo(30, 30);
    Buttons(kLeftButton);
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_TRUE(ok->IsPressed());
    MoveTo(80, 80);
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_FALSE(ok->IsPressed());
    Buttons(0);
    // Letting go outside the button drops the press, and `out` stays null.
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_EQ(out, nullptr);

    // This press begins outside, at (80,80); sliding onto the button still presses it, and the
    // release there returns it.
    Buttons(kLeftButton);
    EXPECT_FALSE(d->Poll(&out));
    MoveTo(30, 30);
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_TRUE(ok->IsPressed());
    Buttons(0);
    EXPECT_TRUE(d->Poll(&out));
    EXPECT_EQ(out, ok);
    EXPECT_FALSE(ok->IsPressed());
}

TEST_F(DialogTest, SliderIsReturnedOnEveryPollWhileHeld) {
    auto d = Plain();
    d->AddButton(new SliderButton(4, Rect(10, 10, 90, 26), 0, 100, "%.0f", 1.0), false);
    MoveTo(15, 18);
    // Opens the dialog before the press. The result pointer may be null when the caller does not
    // need the button.
    d->Poll(nullptr);
    Buttons(kLeftButton);
    for (int i = 0; i < 3; ++i) {
        Button* out = nullptr;
        EXPECT_TRUE(d->Poll(&out)) << i;
        EXPECT_EQ(out, d->GetButton(4));
    }
    Buttons(0);
    Button* out = nullptr;
    // The release itself is not reported: the slider was already returned while it was held.
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_FALSE(d->GetButton(4)->IsPressed());
}

TEST_F(DialogTest, HotKeys) {
    auto d = Plain();
    ASSERT_TRUE(d->Load(menu.c_str(), "EVERYKIND"));
    Button* out = nullptr;
    // Opens the dialog first; the hot key is the letter after the '~', so '~Load' answers to l and
    // '~Grid' to g.
    d->Poll(&out);
    Keys("l");
    EXPECT_TRUE(d->Poll(&out));
    EXPECT_EQ(out, d->GetButton(1));
    // A key that fires a button is taken from the queue, so the owner does not see it a second
    // time.
    EXPECT_FALSE(KeyReady());
    Keys("g");
    EXPECT_TRUE(d->Poll(&out));
    EXPECT_EQ(out, d->GetButton(3));
    Keys("q");  // no button's: left for the owner
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_EQ(GetKey(true), 'q');
    d->DisableButton(1);
    Keys("l");
    // A disabled button does not take its key either; it is left in the queue like an unknown one.
    EXPECT_FALSE(d->Poll(&out));
    EXPECT_EQ(GetKey(true), 'l');
    d->DisableButton(12345);  // no such button: nothing happens
}

// A right click ends Run with false and closes the dialog, which gives
// back the screen under it byte for byte; Poll only reports it.
TEST_F(DialogTest, RightClickCancelsAndTheScreenComesBack) {
    const std::vector<uint8_t> before = Snapshot();
    Dialog d(Rect(200, 150, 440, 330), Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    d.SetColors(1, 2, 3, 4, 5, 6);
    d.SetTitle("A TITLE");
    ASSERT_TRUE(d.Load(menu.c_str(), "EVERYKIND"));
    // The first point is inside the window, the second outside. Both cancel, and only
    // RightClickInside tells them apart. The same dialog runs twice, so it must open again after
    // being closed.
    for (const char* where : {"300 200", "50 50"}) {
        SCOPED_TRACE(where);
        Button* out = nullptr;
        bool result = true;
        WithScript(std::string("click right ") + where + "\n", [&] { result = d.Run(&out); });
        EXPECT_FALSE(result);
        EXPECT_FALSE(d.IsOpen());
        EXPECT_TRUE(d.WasCancelled());
        EXPECT_EQ(d.RightClickInside(), std::strcmp(where, "300 200") == 0);
        EXPECT_EQ(Snapshot(), before);
    }
    // Polling opens the dialog again. From here on the test itself must close it, since Poll never
    // does so after a cancel.
    d.Poll(nullptr);
    EXPECT_EQ(Pixel(d.GetSavedArea().x1, d.GetSavedArea().y1), DialogTextColor);  // the shadow
    Buttons(kRightButton);
    d.Poll(nullptr);
    Buttons(0);
    // Cancelling is reported after the button is let go; false together with WasCancelled sets it
    // apart from a poll in which nothing happened.
    EXPECT_FALSE(d.Poll(nullptr));
    EXPECT_TRUE(d.WasCancelled());
    EXPECT_TRUE(d.IsOpen());
    d.Close();
    EXPECT_EQ(Snapshot(), before);

    // Without saving, closing fills the area with the background colour.
    Dialog unsaved(Rect(10, 10, 50, 50), 0);
    unsaved.SetColors(1, 2, 3, 4, 5, 6);
    unsaved.Open();
    unsaved.Close();
    EXPECT_EQ(Pixel(30, 30), 6);
}

TEST_F(DialogTest, PopupLayout) {
    Dialog d(17);
    d.SetColors(1, 2, 3, 4, 5, 6);
    // Each button goes in front of those already there, so the last one added, number 1, ends up
    // in the top row.
    d.PrependButton(new TextButton(2, Rect(), "second"));
    d.PrependButton(new TextButton(1, Rect(), "a longer first"));
    d.LayoutPopup(5, 5, true);
    const int t = ScreenCanvas->TextHeight();
    const Rect w = d.GetWindow();
    const int width = ScreenCanvas->TextWidth("A LONGER FIRST") + 16;
    EXPECT_EQ(w.Width(), width);
    // Each row takes t + 9 pixels, and 3 are left over for the edge. With a text height of 8, the
    // rows start at 3 and 20, end at 17 and 34, and the height is 37.
    EXPECT_EQ(w.Height(), 2 * (t + 9) + 3);
    EXPECT_EQ(w.x0, 1);  // moved on: x0 was below 0
    // The text itself is changed to capitals, so the width must be measured on the capitals too.
    EXPECT_STREQ(d.GetButton(1)->GetText(), "A LONGER FIRST");
    EXPECT_EQ(d.GetButton(1)->GetRect(), Rect(w.x0 + 3, w.y0 + 3, w.x0 + width - 3, w.y0 + t + 9));
    EXPECT_EQ(d.GetButton(2)->GetRect().y0, w.y0 + 3 + t + 9);
    d.LayoutPopup(639, 479, false);
    // Asked for in the corner, the popup is moved back until its far edges lie on 639 and 479,
    // whatever its width.
    EXPECT_EQ(d.GetWindow().x1, 639);
    EXPECT_EQ(d.GetWindow().y1, 479);
}

}  // namespace

namespace {

using namespace uitest;

// The rectangles are in units of 1000 by 490, the virtual size that the test sets before loading.
constexpr const char* kControls =
    "[CONTROLS]\n"
    "RECT   1 (20,40,480,330)  'Object'\n"
    "LABEL  2 (40,70,160,110)  Transparent 'Name:'\n"
    "EDIT   3 (170,70,460,110) -1 'Sphere001'\n"
    "SWITCH 4 (40,130,240,175) '~Visible'\n"
    "SWITCH 5 (260,130,460,175) '~Locked'\n"
    "LABEL  6 (40,195,160,235) Transparent 'Radius:'\n"
    "HSLIDER 7 (170,195,460,235) 0 1000 100 1 1 10 '%4.2f'\n"
    "LABEL  8 (40,255,160,295) Transparent 'Type:'\n"
    "COMBO  9 (170,255,460,295)\n"
    "RECT   10 (520,40,980,330) 'Textures'\n"
    "LIST   11 (540,70,960,310)\n"
    "LABEL  12 (20,350,980,390) 'A text label'\n"
    "TEXT   13 (20,410,300,470) '~OK'\n"
    "TEXT   14 (360,410,640,470) '~Cancel'\n"
    "TEXT   15 (700,410,980,470) '~Help'\n";

class ControlScreens : public WidgetTest, public testing::WithParamInterface<int> {};

TEST_P(ControlScreens, DialogWithEveryKind) {
    Start(GetParam());
    ScreenCanvas->Clear(DialogBackColor);
    dir.Write("CONTROLS.MNU", kControls);
    // The size follows the text height so that the texts fit in both modes: a height of 14 gives
    // 588 by 308 pixels.
    const int w = ScreenCanvas->TextHeight() * 42, h = ScreenCanvas->TextHeight() * 22;
    const int cx = Width() / 2, cy = Height() / 2;
    Dialog d(Rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2),
             Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    d.SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                DialogBackColor);
    d.SetTitle("EVERY CONTROL");
    d.SetVirtualSize(1000, 490);
    ASSERT_TRUE(d.Load(dir.Dos("CONTROLS.MNU").c_str(), "CONTROLS"));
    // States and lists are filled in while the dialog is closed, so that its first drawing already
    // shows them.
    d.GetSwitch(4)->SetState(true);
    d.GetSlider(7)->SetValue(250);
    for (const char* t : {"Plain", "Layered", "Tiled", "Material map"}) d.GetCombo(9)->GetList()->Append(t);
    for (int i = 1; i <= 30; ++i) d.GetList(11)->Append(("Texture" + std::to_string(i)).c_str());
    d.GetList(11)->SetSelection(3);
    d.DisableButton(15);
    // Taken after the clear and before Open, so it holds exactly what Close has to bring back.
    const std::vector<uint8_t> before = Snapshot();
    d.Open();
    const std::string screens = std::string(ZOBRA_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(screens);
    Screenshot(ScreenName("dialog-controls"));
    EXPECT_TRUE(std::filesystem::exists(screens + ScreenName("dialog-controls")));
    d.Close();
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, ControlScreens, testing::Values(k640x480x256, k1024x768x256));

}  // namespace
