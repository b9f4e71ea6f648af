// The options dialog on the main control built as start-up builds it: the
// rules of its fields, its frame and lists, and runs under a script that
// types and clicks as a user does.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>
#include <memory>
#include <string>

#include "app/OptionsDialog.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"

namespace {

using apptest::AppTest;

// The fixture owns one OptionsRun. A test usually calls Build, changes options directly, then
// calls Run with a script, and reads options and controls once the dialog has closed. The same run
// can be opened several times, and each opening starts from what the previous one left.
class OptionsDialogTest : public AppTest {
protected:
    // The run was built on the application's control, so it goes before the base class takes the
    // application down. ExportTarget is a global that the Polyray test changes; it is put back so
    // that the next test starts with POV-Ray.
    void TearDown() override {
        run.reset();
        ExportTarget = kExportPovray;
        AppTest::TearDown();
    }

    // The render size is set before the dialog is built, so that the size list starts on the
    // matching entry, or on "Custom".
    void Build(int32_t width = 640, int32_t height = 480) {
        StartApp();
        Control().renderWidth = width;
        Control().renderHeight = height;
        run = std::make_unique<OptionsRun>(Control());
        ASSERT_TRUE(run->Build());
    }
    Dialog& D() { return *run->GetDialog(); }

    // "X Y" of the centre of a control.
    std::string At(int32_t id) {
        // Positions are read while the script text is put together, before the dialog opens. This
        // relies on the controls having their places after Build. An unknown id fails the test and
        // gives "0 0" instead of using a null pointer.
        const Button* b = D().FindButton(id);
        EXPECT_NE(b, nullptr) << id;
        if (!b) return "0 0";
        return std::to_string(b->GetRect().CenterX()) + " " + std::to_string(b->GetRect().CenterY());
    }
    std::string Click(int32_t id) { return "click left " + At(id) + "\nwait 5\n"; }
    // The script ends with the dialog's close button unless it closes it itself.
    void Run(const std::string& script, bool close = true) {
        // The call to run->Run() comes back only when the dialog has closed, so every script has
        // to end by closing it. Pass close as false when the script does so itself, as with the
        // right button; otherwise a click on the close button is added.
        WithScript("wait 5\n" + script + (close ? Click(kOptClose) : std::string()), [&] { run->Run(); });
        Buttons(0);
        EXPECT_FALSE(D().IsOpen());
    }

    // Reads the text in the control, not the option behind it. Tests compare both to see that they
    // agree. The std::string makes EXPECT_EQ compare characters; texts taken straight from a
    // button need EXPECT_STREQ.
    std::string Field(int32_t id) { return D().GetEdit(id)->GetText(); }
    std::string ListText(int32_t id) { return D().GetCombo(id)->GetText(); }
    bool SwitchOn(int32_t id) { return D().GetSwitch(id)->GetState(); }
    bool Hidden(int32_t id) { return D().FindButton(id)->IsHidden(); }

    // "X Y" of the centre of entry n of a drop-down list, as it drops down.
    static std::string Row(ListButton* list, int32_t n) {
        // Entries count from 1 and each row is the text height plus 2 pixels. With a text height
        // of 8 a row is 10 high, and entry 3 is clicked at y0 + 2 * 10 + 5 + 1, which is y0 + 26.
        const int32_t row = ScreenCanvas->TextHeight() + 2;
        const Rect& r = list->GetRect();
        return std::to_string(r.x0 + 10) + " " + std::to_string(r.y0 + (n - 1) * row + row / 2 + 1);
    }
    // The first click drops the list down, the second takes entry n. The list's rectangle is read
    // beforehand, so it must already be the one it drops down to. The control must be visible and
    // enabled when the script runs.
    std::string Choose(int32_t id, int32_t n) {
        return Click(id) + "click left " + Row(D().GetCombo(id)->GetList(), n) + "\nwait 5\n";
    }

    // Held by pointer so that a test can drop the run before stopping the application and build
    // another one.
    std::unique_ptr<OptionsRun> run;
};

// ---- The rules of the fields ----

struct FieldCase {
    // One text typed into one field: applied is the result expected from ApplyOptionText, shown is
    // what OptionFieldText gives afterwards, also when the text was refused.
    int32_t id;
    const char* typed;
    bool applied;
    const char* shown;  // the field's text afterwards
};

TEST_F(OptionsDialogTest, TypedValuesAreHeldToTheirFieldsRanges) {
    StartApp();
    MMControl& c = Control();
    // Twenty digits go beyond 64 bits as well as 32. The table keeps only the c_str() pointers, so
    // both strings must live as long as the table.
    const std::string big = "99999999999999999999";
    const std::string negativeBig = "-" + big;
    // The cases run in order on one control without a reset, so their order matters. A refused
    // text shows what the last accepted one left: width "abc" shows 1 from the large negative
    // number, and trace level "-" shows 7 from "7.9". Moving or adding a case can change the
    // expected text of a later one.
    const FieldCase cases[] = {
        {kOptWidth, "641", true, "641"},
        {kOptWidth, "641.9", true, "641"},
        {kOptHeight, "-5", true, "1"},
        {kOptHeight, "0", true, "1"},
        // Beyond the 32-bit range: held to it, not wrapped.
        {kOptWidth, big.c_str(), true, "2147483647"},
        {kOptWidth, negativeBig.c_str(), true, "1"},
        {kOptTraceLevel, big.c_str(), true, "100"},
        {kOptTraceLevel, negativeBig.c_str(), true, "1"},
        {kOptDisplayLevel, big.c_str(), true, "100"},
        {kOptAntialias, "5", true, "3.0000"},
        {kOptAntialias, "0.25", true, "0.2500"},
        {kOptAntialias, "0", true, "OFF"},
        {kOptAntialias, "-1", true, "OFF"},
        {kOptJitter, "2", true, "1.0000"},
        {kOptJitter, "-0.5", true, "0.0000"},
        {kOptJitter, "0,75", true, "0.7500"},
        {kOptTraceLevel, "0", true, "1"},
        {kOptTraceLevel, "500", true, "100"},
        {kOptTraceLevel, "7.9", true, "7"},
        {kOptUndoSize, "12", true, "12"},
        {kOptUndoSize, "-3", true, "0"},
        // Larger sizes would not come back from ZOBRA.INI's 16-bit reading.
        {kOptUndoSize, "99999999999", true, "32767"},
        {kOptDisplayLevel, "-4", true, "0"},
        {kOptDisplayLevel, "250", true, "100"},
        {kOptDisplayLevel, "42.7", true, "42"},
        {kOptSnapScaleX, "0.5", true, "0.5000"},
        {kOptSnapRotateZ, "-2", true, "-2.0000"},
        {kOptSnapMoveY, "0", true, "0.0000"},
        // Not numbers: nothing changes.
        {kOptWidth, "abc", false, "1"},
        {kOptWidth, "", false, "1"},
        {kOptTraceLevel, "-", false, "7"},
        {kOptTraceLevel, ".", false, "7"},
        {kOptSnapScaleX, "5 x", false, "0.5000"},
        {kOptPovray, "1", false, ""},
    };
    // The "-" fields start from known steps.
    for (const FieldCase& t : cases) {
        SCOPED_TRACE(std::to_string(t.id) + " '" + t.typed + "'");
        // The value is applied first and then read back through the formatter, so clamping,
        // cutting to whole numbers and the "OFF" text are checked together.
        EXPECT_EQ(ApplyOptionText(c, t.id, t.typed), t.applied);
        EXPECT_EQ(OptionFieldText(c, t.id), t.shown);
    }
}

TEST_F(OptionsDialogTest, AnAllAxesFieldSetsThatAxisOfEveryStep) {
    StartApp();
    MMControl& c = Control();
    EXPECT_TRUE(ApplyOptionText(c, kOptSnapAllY, "0.25"));
    // An all-axes field has no single value to show, so it reads "-" even right after a step was
    // typed into it.
    EXPECT_EQ(OptionFieldText(c, kOptSnapAllY), "-");
    // Index 1 is the Y axis in all three step arrays. The checks below make sure that X and Z keep
    // their starting steps, and that the later Z entry leaves Y at 0.25.
    for (const float* steps : {c.snapScale, c.snapRotate, c.snapTranslate}) EXPECT_FLOAT_EQ(steps[1], 0.25f);
    EXPECT_FLOAT_EQ(c.snapScale[0], 0.1f);
    EXPECT_FLOAT_EQ(c.snapRotate[2], 5.0f);
    EXPECT_TRUE(ApplyOptionText(c, kOptSnapAllZ, "2"));
    EXPECT_FLOAT_EQ(c.snapTranslate[2], 2.0f);
    EXPECT_FLOAT_EQ(c.snapScale[1], 0.25f);
}

TEST_F(OptionsDialogTest, AnUndoSizeDropsTheOldestRecordsBeyondIt) {
    StartApp();
    MMControl& c = Control();
    auto* sphere = AddObject<Sphere>("Ball");
    // Four records of the same object still count as four. The typed 2.9 is cut to 2, so two of
    // them have to go at once, not only when the next record is pushed.
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(c.undoBuffer.PushTransform(sphere));
    EXPECT_TRUE(ApplyOptionText(c, kOptUndoSize, "2.9"));
    EXPECT_EQ(c.undoBuffer.GetLimit(), 2);
    EXPECT_EQ(c.undoBuffer.GetCount(), 2);
}

// ---- The dialog ----

TEST_F(OptionsDialogTest, OpensCentredWithItsListsAndSwitches) {
    Build(640, 480);
    Dialog& d = D();
    // 320 x 320 pixels centred on a 640 x 480 screen: (640 - 320) / 2 = 160 and (480 - 320) / 2 =
    // 80.
    EXPECT_EQ(d.GetClientArea(), Rect(160, 80, 480, 400));
    EXPECT_EQ(d.GetFlags(), 7);
    EXPECT_STREQ(d.GetTitle(), "OPTION SETTINGS");
    // 990 x 965 virtual units over the client area.
    EXPECT_EQ(d.FindButton(kOptClose)->GetRect(), d.Scale(Rect(510, 850, 975, 905)));

    // Joins key and text of each entry, so a wrong key is caught as well as a wrong text or order.
    // Items count from 1.
    auto texts = [&](int32_t id) {
        std::vector<std::string> all;
        ListButton* list = d.GetCombo(id)->GetList();
        for (int32_t n = 1; n <= list->GetCount(); ++n) {
            all.push_back(std::to_string(list->GetItem(n)->GetKey()) + ":" + list->GetItem(n)->GetText());
        }
        return all;
    };
    EXPECT_EQ(texts(kOptResolutionList),
              (std::vector<std::string>{"1:Custom", "2:100 x 75", "3:133 x 100", "4:200 x 150", "5:320 x 240",
                                        "6:640 x 480", "7:800 x 600", "8:1024 x 768", "9:1280 x 1024",
                                        "10:1600 x 1200", "11:2048 x 1536", "12:3072 x 2304",
                                        "13:4096 x 3072"}));
    EXPECT_EQ(texts(kOptGridList), (std::vector<std::string>{"1:1 x 1", "2:2 x 2", "3:3 x 3", "4:4 x 4", "5:5 x 5",
                                                             "6:6 x 6", "7:7 x 7", "8:8 x 8", "9:9 x 9"}));
    EXPECT_EQ(texts(kOptMethodList), (std::vector<std::string>{"1:Filter", "2:Adaptive 1", "3:Adaptive 2"}));
    EXPECT_EQ(ListText(kOptResolutionList), "640 x 480");
    // Every list drops down within the dialog, 8 pixels clear of its edges.
    for (int32_t id : {kOptResolutionList, kOptGridList, kOptMethodList}) {
        // The rectangle is tested without dropping the list down, since it is fixed once the
        // dialog is built. Choose depends on the same rectangle.
        const Rect& list = d.GetCombo(id)->GetList()->GetRect();
        EXPECT_GE(list.y0, d.GetWindow().y0 + 8) << id;
        EXPECT_LE(list.y1, d.GetWindow().y1 - 8) << id;
    }
    for (int32_t id : {kOptPovray, kOptPolyray, kOptSnapping, kOptPause, kOptVerbose, kOptDisplay, kOptContinue,
                       kOptInterruptable}) {
        // The menu file carries these eight as text buttons. Finding switches here shows that
        // building the dialog exchanged them under the same ids.
        EXPECT_EQ(d.FindButton(id)->GetType(), kSwitchButtonKind) << id;
    }
    EXPECT_STREQ(d.FindButton(kOptPovray)->GetText(), "POV-RAY 2.2");
}

TEST_F(OptionsDialogTest, ASizeOffTheListShowsCustom) {
    // Width and height must both match an entry. 641 x 480 misses by one pixel, and 480 x 640 has
    // the numbers of an entry but the wrong way round.
    for (const auto& [width, height, shown] : {std::tuple{320, 240, "320 x 240"}, std::tuple{4096, 3072, "4096 x 3072"},
                                               std::tuple{641, 480, "Custom"}, std::tuple{480, 640, "Custom"}}) {
        Build(width, height);
        EXPECT_EQ(ListText(kOptResolutionList), shown) << width << "x" << height;
        // The run goes before the application it was built on, and the application is stopped
        // because the next Build starts it again.
        run.reset();
        StopApp();
    }
}

TEST_F(OptionsDialogTest, ShowsTheOptionsAsTheyAre) {
    Build();
    MMControl& c = Control();
    // The options are changed after Build and before Run, so the test passes only if opening the
    // dialog brings the controls up to date. The empty script merely opens and closes it.
    c.pauseAfterRender = 1;
    c.verbose = 0;
    c.antialiasThreshold = 0.3f;
    c.antialiasDepth = 4;
    c.maxTraceLevel = 12;
    DisplayLevel = 7;
    Run("");
    EXPECT_TRUE(SwitchOn(kOptPovray));
    EXPECT_FALSE(SwitchOn(kOptPolyray));
    EXPECT_TRUE(SwitchOn(kOptPause));
    EXPECT_STREQ(D().FindButton(kOptPause)->GetText(), "YES");
    EXPECT_STREQ(D().FindButton(kOptVerbose)->GetText(), "NO");
    EXPECT_STREQ(D().FindButton(kOptDisplay)->GetText(), "YES");
    EXPECT_STREQ(D().FindButton(kOptSnapping)->GetText(), "DISABLED");
    EXPECT_EQ(Field(kOptWidth), "640");
    EXPECT_EQ(Field(kOptAntialias), "0.3000");
    // The depth of 4 is shown as the grid entry "4 x 4".
    EXPECT_EQ(ListText(kOptGridList), "4 x 4");
    EXPECT_EQ(Field(kOptTraceLevel), "12");
    EXPECT_EQ(Field(kOptDisplayLevel), "7");
    EXPECT_EQ(Field(kOptUndoSize), "50");
    EXPECT_EQ(Field(kOptSnapRotateX), "5.0000");
    EXPECT_EQ(Field(kOptSnapAllX), "-");
    // POV-Ray is the target here, so jitter and grid are visible and the method list is hidden.
    // Snapping is off, which disables the step fields checked last.
    for (int32_t id : {kOptJitter, kOptGridList, kOptJitterCaption, kOptGridCaption}) EXPECT_FALSE(Hidden(id)) << id;
    for (int32_t id : {kOptMethodList, kOptMethodCaption}) EXPECT_TRUE(Hidden(id)) << id;
    EXPECT_TRUE(D().FindButton(kOptSnapScaleX)->IsDisabled());
}

// The cases a user meets first: the list follows a typed size, the
// anti-aliasing threshold is held to 3 and 0 shows "OFF", an all-axes step.
TEST_F(OptionsDialogTest, TypedValuesGoStraightIntoTheOptions) {
    Build(640, 480);
    MMControl& c = Control();
    // The field holds 640 when it is clicked. That the result is 641 also shows that typing
    // replaces the old text and does not add to it.
    Run(Click(kOptWidth) + "type 641\nkey Enter\nwait 5\n");
    EXPECT_EQ(c.renderWidth, 641);
    EXPECT_EQ(ListText(kOptResolutionList), "Custom");

    Run(Click(kOptAntialias) + "type 5\nkey Enter\nwait 5\n");
    EXPECT_FLOAT_EQ(c.antialiasThreshold, 3.0f);
    EXPECT_EQ(Field(kOptAntialias), "3.0000");
    Run(Click(kOptAntialias) + "type 0\nkey Enter\nwait 5\n");
    EXPECT_FLOAT_EQ(c.antialiasThreshold, 0.0f);
    EXPECT_EQ(Field(kOptAntialias), "OFF");

    // Snapping on first: the step fields are disabled without it.
    Run(Click(kOptSnapping) + Click(kOptSnapAllY) + "type 0.25\nkey Enter\nwait 5\n");
    // Switch and field are used within one opening, so the step fields have to become editable at
    // once, without reopening the dialog.
    EXPECT_TRUE(c.snapping);
    EXPECT_STREQ(D().FindButton(kOptSnapping)->GetText(), "ENABLED");
    for (const float* steps : {c.snapScale, c.snapRotate, c.snapTranslate}) EXPECT_FLOAT_EQ(steps[1], 0.25f);
    EXPECT_EQ(Field(kOptSnapAllY), "-");
    EXPECT_EQ(Field(kOptSnapScaleY), "0.2500");

    // A text that is no number, and Esc, leave the option alone.
    Run(Click(kOptTraceLevel) + "type x\nkey Enter\nwait 5\n" + Click(kOptTraceLevel) + "type 9\nkey Esc\nwait 5\n");
    // 5 is the starting trace level. Both attempts have to leave it, and the field must show it
    // again in place of the typed text.
    EXPECT_EQ(c.maxTraceLevel, 5);
    EXPECT_EQ(Field(kOptTraceLevel), "5");
}

TEST_F(OptionsDialogTest, TabGoesOnThroughTheFieldsThatCanBeEdited) {
    Build(640, 480);
    MMControl& c = Control();
    // Width, height, threshold, jitter, trace level, undo size, level.
    Run(Click(kOptWidth) + "type 10\nkey Tab\ntype 20\nkey Tab\ntype 1\nkey Tab\ntype 0.5\nkey Tab\n"
                           "type 9\nkey Tab\ntype 7\nkey Tab\ntype 3\nkey Tab\nwait 5\n"
                           // Past the disabled step fields, back at the width.
                           "type 30\nkey Shift-Tab\ntype 8\nkey Enter\nwait 5\n");
    EXPECT_EQ(c.renderWidth, 30);
    EXPECT_EQ(c.renderHeight, 20);
    EXPECT_FLOAT_EQ(c.antialiasThreshold, 1.0f);
    EXPECT_FLOAT_EQ(c.jitterAmount, 0.5f);
    EXPECT_EQ(c.maxTraceLevel, 9);
    EXPECT_EQ(c.undoBuffer.GetLimit(), 7);
    EXPECT_EQ(DisplayLevel, 8) << "Shift-Tab from the width goes back to the level";
    // The step fields lie between the level and the width in the Tab order. An unchanged step
    // shows that they were passed over and took none of the typed text.
    EXPECT_FLOAT_EQ(c.snapScale[0], 0.1f);

    // Disabled step fields take no edit at all.
    Run(Click(kOptSnapScaleX) + "type 4\nkey Enter\nwait 5\n");
    EXPECT_FLOAT_EQ(c.snapScale[0], 0.1f);
    // The width is checked too, in case keys meant for the disabled field ended up in another one.
    EXPECT_EQ(c.renderWidth, 30);

    // With snapping on, Tab from the level goes into the steps.
    Run(Click(kOptSnapping) + Click(kOptDisplayLevel) + "type 2\nkey Tab\ntype 4\nkey Enter\nwait 5\n");
    // Tab stores the 2 and moves to the X scale step, which takes the 4. With snapping off the
    // same key went on to the width.
    EXPECT_EQ(DisplayLevel, 2);
    EXPECT_FLOAT_EQ(c.snapScale[0], 4.0f);
}

TEST_F(OptionsDialogTest, EachRaytracerShowsItsOwnControls) {
    Build();
    MMControl& c = Control();
    // The two raytracer switches act as a pair: turning one on turns the other off, sets
    // ExportTarget and swaps the controls shown.
    Run(Click(kOptPolyray));
    EXPECT_EQ(ExportTarget, kExportPolyray);
    EXPECT_TRUE(SwitchOn(kOptPolyray));
    EXPECT_FALSE(SwitchOn(kOptPovray));
    for (int32_t id : {kOptJitter, kOptGridList, kOptJitterCaption, kOptGridCaption}) EXPECT_TRUE(Hidden(id)) << id;
    for (int32_t id : {kOptMethodList, kOptMethodCaption}) EXPECT_FALSE(Hidden(id)) << id;

    // The method list: the field pressed, the entry chosen.
    Run(Choose(kOptMethodList, 3));
    EXPECT_EQ(c.antialiasMethod, 3);
    EXPECT_EQ(ListText(kOptMethodList), "Adaptive 2");

    Run(Click(kOptPovray));
    EXPECT_EQ(ExportTarget, kExportPovray);
    EXPECT_FALSE(Hidden(kOptJitter));
    EXPECT_TRUE(Hidden(kOptMethodList));
}

TEST_F(OptionsDialogTest, ListsAndSwitchesChangeTheOptions) {
    Build(320, 240);
    MMControl& c = Control();
    // Starting from 320 x 240 makes entry 8, 1024 x 768, a real change. One choice has to set both
    // sizes and refresh the width field; grid entry 3 is stored as depth 3.
    Run(Choose(kOptResolutionList, 8) + Choose(kOptGridList, 3));
    EXPECT_EQ(c.renderWidth, 1024);
    EXPECT_EQ(c.renderHeight, 768);
    EXPECT_EQ(Field(kOptWidth), "1024");
    EXPECT_EQ(c.antialiasDepth, 3);
    // "Custom" changes nothing.
    Run(Choose(kOptResolutionList, 1));
    EXPECT_EQ(c.renderWidth, 1024);

    // Each switch is clicked once, so each expected value is the opposite of the starting one.
    // Display and interruptable start on and end at 0, the other three end at 1.
    Run(Click(kOptPause) + Click(kOptDisplay) + Click(kOptVerbose) + Click(kOptContinue) + Click(kOptInterruptable));
    EXPECT_EQ(c.pauseAfterRender, 1);
    EXPECT_EQ(c.displayWhileRendering, 0);
    EXPECT_EQ(c.verbose, 1);
    EXPECT_EQ(c.continueRender, 1);
    EXPECT_EQ(c.interruptableRender, 0);
    EXPECT_STREQ(D().FindButton(kOptInterruptable)->GetText(), "NO");
    EXPECT_FALSE(SwitchOn(kOptInterruptable));

    // The right button closes the dialog; what changed stays.
    Run(Click(kOptVerbose) + "click right\nwait 5\n", false);
    EXPECT_EQ(c.verbose, 0);
}

TEST_F(OptionsDialogTest, TheDisplayLevelButtonsRedrawTheViews) {
    Build();
    // A redraw still pending would wipe out the mark and look like one caused by a button, so it
    // is finished first.
    FinishRedraw();
    // A mark in the first view, outside the dialog, that a redraw wipes out.
    const Rect mark(20, 30, 40, 40);
    // The dialog begins at x = 160, well to the right of the mark, so its opening and closing do
    // not touch it. The pixel tested below, 30 and 35, is the middle of the mark.
    auto paint = [&] {
        ScreenCanvas->SetColor(SelectedColor);
        ScreenCanvas->FillRect(mark);
    };
    auto marked = [&] { return uitest::Pixel(30, 35) == SelectedColor; };
    // At 0 the down button does nothing at all. At 100 the up button keeps the level but still
    // redraws, so the two ends behave differently.
    struct Case {
        uint16_t from;
        int32_t button;
        uint16_t to;
        bool redrawn;
    } const cases[] = {
        {0, kOptLevelDown, 0, false},
        {5, kOptLevelDown, 4, true},
        {7, kOptLevelUp, 8, true},
        {100, kOptLevelUp, 100, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.from) + " " + std::to_string(t.button));
        // The level is set before the dialog opens, so that the field and the button start from
        // it. The mark is painted anew for each case because the last one may have wiped it out.
        DisplayLevel = t.from;
        paint();
        Run(Click(t.button));
        EXPECT_EQ(DisplayLevel, t.to);
        EXPECT_EQ(Field(kOptDisplayLevel), std::to_string(t.to));
        EXPECT_EQ(marked(), !t.redrawn);
    }
}

TEST_F(OptionsDialogTest, ADisplayLevelHidesTheObjectsAboveIt) {
    Build();
    auto* ball = AddObject<Sphere>("Ball");
    // An object is drawn while its level is not above DisplayLevel. The ball on 5 counts at level
    // 10 and drops out at 4.
    ball->SetLevel(5);
    DisplayLevel = 10;
    // Brings the global edge count up to date with the new ball before it is noted. An older count
    // would make the comparison below meaningless.
    UpdateWireframeCounts(Control());
    const int32_t withBall = StoreEdgeCount;
    Run(Click(kOptDisplayLevel) + "type 4\nkey Enter\nwait 5\n");
    EXPECT_EQ(DisplayLevel, 4);
    EXPECT_LT(StoreEdgeCount, withBall) << "the wires were built again for the new level";
}

TEST_F(OptionsDialogTest, OnlyYesClearsTheUndoBuffer) {
    Build();
    MMControl& c = Control();
    auto* sphere = AddObject<Sphere>("Ball");
    ASSERT_TRUE(c.undoBuffer.PushTransform(sphere));
    ASSERT_TRUE(c.undoBuffer.PushTransform(sphere));
    // All three answers meet the same buffer, so "Y" has to come last: it empties the buffer, and
    // "N" or "Esc" after it would find nothing left to keep.
    for (const auto& [key, kept] : {std::pair{"N", true}, std::pair{"Esc", true}, std::pair{"Y", false}}) {
        SCOPED_TRACE(key);
        // The longer wait lets the question come up before the key is sent. The close click that
        // Run adds then reaches the dialog itself.
        Run(Click(kOptClearUndo) + "wait 20\nkey " + key + "\nwait 10\n");
        EXPECT_EQ(c.undoBuffer.CanUndo(), kept);
    }
}

TEST_F(OptionsDialogTest, TheAboutBoxNamesTheVersionAndTheMode) {
    Build();
    const std::vector<uint8_t> before = uitest::Snapshot();
    // Esc closes only the about box; the dialog is closed by the click that Run adds. The picture
    // is taken in between, while the box is open.
    Run(Click(kOptAbout) + "wait 20\nshot " + std::string(ZOBRA_BINARY_DIR) + "/screens/" +
        ScreenName("options-about") + "\nkey Esc\nwait 10\n");
    EXPECT_TRUE(std::strstr(GraphicsInfoText, "Graphics Mode is 640x480x256.")) << GraphicsInfoText;
    // The screen under the dialog and the box is given back whole (the
    // free-memory field beside the views changes by itself).
    const std::vector<uint8_t> after = uitest::Snapshot();
    // Only the saved area is compared, with its last row and column included. The snapshot holds
    // one byte per pixel, row after row, so a pixel is found at y * width + x.
    const Rect& area = D().GetSavedArea();
    for (int y = area.y0; y <= area.y1; ++y) {
        for (int x = area.x0; x <= area.x1; ++x) {
            const size_t i = size_t(y) * size_t(Width()) + size_t(x);
            ASSERT_EQ(after[i], before[i]) << x << "," << y;
        }
    }
}

TEST_F(OptionsDialogTest, AMenuFileWithoutTheSectionShowsNothing) {
    // Every section but the dialog's own.
    std::ifstream in(apptest::SourceData("ZOBRA.MNU"));
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t from = all.find("[OPTIONS DIALOG]");
    const size_t to = all.find("\n[", from + 1);
    // Cuts from the section's heading to the next line that starts with a bracket. Skipping one
    // character there drops the line break, because the text before the cut already ends with one:
    // "a\n[OPTIONS DIALOG]\nx\n[B]" becomes "a\n[B]". If no section follows, everything from the
    // heading on goes. The file is written before StartApp so that the application finds the
    // shortened one.
    dir.Write("ZOBRA.MNU", all.substr(0, from) + (to == std::string::npos ? "" : all.substr(to + 1)));
    StartApp();
    const std::vector<uint8_t> before = uitest::Snapshot();
    // Called without a script: with no section to load it has to return by itself, leave the
    // screen as it was and only write to the log.
    OptionsDialog(Control());
    EXPECT_EQ(uitest::Snapshot(), before);
    EXPECT_NE(Log().find("DIALOG: Cannot find [OPTIONS DIALOG] in"), std::string::npos) << Log();
}

}  // namespace
