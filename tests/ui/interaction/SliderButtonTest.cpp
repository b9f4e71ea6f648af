/*
 * Tests the slider's thumb position, value limits, repeating arrows, dragging, paging and number
 * formats. Contains is more than a hit test: it tells the slider where the pointer is, and during
 * a press each further call drags or repeats a step. The order is therefore Contains, Press, more
 * calls of Contains, then Release. The repeat delay and the drag flag belong to the class, not to
 * one slider, and the clock is read to check the waits.
 */
#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/SliderButton.h"

namespace {

using namespace uitest;

class SliderButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
    }
    static void Colour(SliderButton& s) { s.SetColors(1, 2, 3, 4, 5); }
};

// The thumb is centred on the value's place on the track, and pushed
// inside the track at both ends.
TEST_F(SliderButtonTest, ThumbShowsTheValueOnTheTrack) {
    SliderButton s(1, Rect(100, 100, 400, 116), 0, 100, "%.0f", 1.0);
    Colour(s);
    s.SetValue(50);
    s.Draw();
    const Rect track = s.GetTrack();
    const int fw = ScreenCanvas->GetFrameWidth();
    // The frame takes its width at both ends, and the thumb moves on what remains.
    const int length = track.Width() - 2 * fw;
    // Half the range puts the centre at half the length; one pixel is allowed for rounding.
    EXPECT_NEAR(s.GetThumb().CenterX(), track.x0 + fw + 50 * length / 100, 1);
    EXPECT_EQ(s.GetThumb().Width(), ScreenCanvas->TextWidth("50") + 4);
    // Centred on value 0, half the thumb would stick out, so its left edge is set against the
    // frame.
    s.SetValue(0);
    EXPECT_EQ(s.GetThumb().x0, track.x0 + fw);
    s.SetValue(100);
    EXPECT_EQ(s.GetThumb().x1, track.x1 - fw);
    // Scale and format: 100 / 4 shown as 25.0.
    s.SetScale(4.0, "%4.1f");
    s.Redraw();
    EXPECT_EQ(s.GetThumb().Width(), ScreenCanvas->TextWidth("25.0") + 4);
}

TEST_F(SliderButtonTest, ValuesWhileDrawnAndUndrawn) {
    SliderButton s(1, Rect(100, 100, 400, 116), 0, 100, "%.0f", 1.0);
    Colour(s);
    s.SetValue(150);
    EXPECT_EQ(s.GetValue(), 150);  // undrawn: as given
    // Setting the range brings the stored 150 down to 100; once drawn, SetValue limits the value
    // itself.
    s.SetRange(0, 100);
    EXPECT_EQ(s.GetValue(), 100);
    s.Draw();
    s.SetValue(250);
    EXPECT_EQ(s.GetValue(), 100);
    s.SetValue(-5);
    EXPECT_EQ(s.GetValue(), 0);
    s.SetFraction(0.25f);
    EXPECT_EQ(s.GetValue(), 25);
    EXPECT_FLOAT_EQ(s.GetFraction(), 0.25f);
    s.SetFraction(7.0f);
    EXPECT_EQ(s.GetValue(), 100);
}

// A held arrow steps once, waits 200 ms, then repeats with delays of 80,
// 78, 76, ... down to 14 ms.
TEST_F(SliderButtonTest, HeldArrowRepeatsFasterDownTo14ms) {
    SliderButton s(1, Rect(100, 100, 400, 116), 0, 1000, "%.0f", 1.0);
    Colour(s);
    s.SetSteps(1, 10, true);
    s.Draw();
    const Point onRight(395, 108);
    // Press takes no point, so this call has to come first to tell it which part is pressed.
    ASSERT_TRUE(s.Contains(onRight));
    uint32_t start = pc::ClockHundredths();
    s.Press();
    EXPECT_EQ(s.GetValue(), 1);
    // The clock counts hundredths of a second, so 20 is the first wait of 200 ms.
    EXPECT_GE(pc::ClockHundredths() - start, 20u);
    EXPECT_EQ(SliderButton::GetRepeatDelay(), 80);
    // The mouse is held inside the pressed arrow box.
    Rect range;
    GetMouseRange(&range);
    // The limits are inclusive: 399 and 115 are the last pixels of a slider that ends at 400 and
    // 116.
    EXPECT_EQ(range, Rect(s.RightArrowBox().x0, 100, 399, 115));

    int expected = 80;
    uint32_t waited = 0;
    start = pc::ClockHundredths();
    // Each call waits for the present delay, steps once and then shortens the delay. The 40 turns
    // make 33 waits from 80 down to 16 and 7 of 14 ms, together 1682 ms, or about 168 ticks.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(s.Contains(onRight));
        waited += uint32_t(expected);
        // From 16 the delay drops to 14, which is no longer above 15 and stays.
        if (expected > 15) expected -= 2;
        EXPECT_EQ(SliderButton::GetRepeatDelay(), expected) << i;
        EXPECT_EQ(s.GetValue(), 2 + i);
    }
    EXPECT_NEAR(double(pc::ClockHundredths() - start), waited / 10.0, 8.0);
    EXPECT_EQ(SliderButton::GetRepeatDelay(), 14);
    s.Release();
    EXPECT_EQ(SliderButton::GetRepeatDelay(), 0);
    GetMouseRange(&range);
    // The release gives the pointer back its wide range: 640x480 less 8 pixels on each side.
    EXPECT_EQ(range, Rect(8, 8, 631, 471));
}

// A press on the thumb drags: the value follows the pointer by the drag
// formula with the cursor hidden; a press beside it pages toward it.
TEST_F(SliderButtonTest, DragAndPage) {
    SliderButton s(1, Rect(100, 100, 400, 116), 0, 100, "%.0f", 1.0);
    Colour(s);
    s.SetValue(50);
    s.Draw();
    ShowCursor();
    const Point onThumb(s.GetThumb().CenterX(), 108);
    ASSERT_TRUE(s.Contains(onThumb));
    s.Press();
    EXPECT_TRUE(SliderButton::Dragging());
    EXPECT_LE(CursorShowCount, 0);
    const Rect track = s.GetTrack();
    // The slider's height made odd, 17, stands in the formula for the thumb's size, whatever the
    // text width. For a track from 100 to 400, x = 300 gives 192 * 100 / 281 = 68.
    const int h = 16 | 1;
    auto formula = [&](int x) { return (x - track.x0 - (h - 1) / 2) * 100 / (track.Width() - 2 - h) + 0; };
    ASSERT_TRUE(s.Contains(Point(300, 108)));
    EXPECT_EQ(s.GetValue(), formula(300));
    ASSERT_TRUE(s.Contains(Point(120, 108)));
    EXPECT_EQ(s.GetValue(), formula(120));
    EXPECT_FALSE(s.Contains(Point(120, 300)));  // off the slider
    s.Release();
    // The cursor comes back with the count it had after ShowCursor.
    EXPECT_EQ(CursorShowCount, 1);
    EXPECT_FALSE(SliderButton::Dragging());

    s.SetValue(50);
    // Close to the track's right end and so beside the thumb at 50. Press pages by 10, and the
    // next Contains, still right of the thumb, pages again.
    ASSERT_TRUE(s.Contains(Point(track.x1 - 3, 108)));
    s.Press();
    EXPECT_EQ(s.GetValue(), 60);
    EXPECT_EQ(SliderButton::GetRepeatDelay(), 80);
    ASSERT_TRUE(s.Contains(Point(track.x1 - 3, 108)));
    EXPECT_EQ(s.GetValue(), 70);
    s.Release();
    HideCursor();
}

// An arrow slider claims only points inside it.
TEST_F(SliderButtonTest, ArrowZonesLieInsideTheSlider) {
    SliderButton s(1, Rect(100, 100, 400, 116), 0, 100, "%.0f", 1.0);
    s.SetSteps(1, 10, true);
    EXPECT_TRUE(s.Contains(Point(101, 108)));
    EXPECT_FALSE(s.Contains(Point(50, 108)));
    // The column belongs to the left arrow but the row is below the slider, so both coordinates
    // must be checked.
    EXPECT_FALSE(s.Contains(Point(101, 300)));
    EXPECT_FALSE(s.Contains(Point(450, 108)));
}

// Degenerate sliders keep working: an empty range has one tick and
// fraction 0; a track too narrow for its thumb keeps the value.
TEST_F(SliderButtonTest, EmptyRangeAndNarrowTrack) {
    // With both limits at 5, the fraction would be 0 / 0 if it were simply divided.
    SliderButton flat(1, Rect(100, 100, 400, 116), 5, 5, "%.0f", 1.0);
    Colour(flat);
    flat.Draw();
    EXPECT_FLOAT_EQ(flat.GetFraction(), 0.0f);
    EXPECT_EQ(flat.GetThumb().x0, flat.GetTrack().x0 + 1);
    ASSERT_TRUE(flat.Contains(Point(200, 108)));
    flat.Press();
    flat.Release();
    EXPECT_EQ(flat.GetValue(), 5);

    SliderButton narrow(2, Rect(100, 200, 110, 216), 0, 100, "%.0f", 1.0);
    Colour(narrow);
    narrow.SetValue(40);
    narrow.Draw();
    EXPECT_EQ(narrow.GetThumb().x0, narrow.GetTrack().x0 + 1);
    ASSERT_TRUE(narrow.Contains(Point(narrow.GetThumb().x0 + 1, 208)));
    narrow.Press();
    // With a track 10 pixels wide the drag formula would divide by 10 - 2 - 17 = -9, so the value
    // has to stay as it is.
    narrow.Contains(Point(108, 208));
    narrow.Release();
    EXPECT_EQ(narrow.GetValue(), 40);
}

TEST_F(SliderButtonTest, OnlySafeFormatsAreUsed) {
    // Usable means at most one conversion, of a kind that takes a double; flags, width, precision
    // and %% are allowed. Other conversions, a star or a second value would make a printf call
    // read arguments it was not given.
    struct Case {
        const char* format;
        bool usable;
    } cases[] = {
        {"%.0f", true},        {"%-+ #08.3f", true}, {"Size %g mm", true}, {"100%% %5.1E", true},
        {"no value", true},    {"%d", false},        {"%s", false},        {"%f %f", false},
        {"%*f", false},        {"%n", false},        {"50%", false},       {"%lf", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SliderFormatUsable(c.format), c.usable) << c.format;

    SliderButton s(9, Rect(100, 100, 400, 116), 0, 100, "%s", 1.0);
    Colour(s);
    s.Draw();
    s.SetValue(30);
    EXPECT_EQ(s.GetValue(), 30);
    EXPECT_FALSE(s.FormatUsable());
    // The refused format leaves only the 4 pixels that are added to the text width, while the
    // value goes on working.
    EXPECT_EQ(s.GetThumb().Width(), 4);  // no text
    EXPECT_NE(Log().find("SLIDER: Button 9: format '%s' not usable"), std::string::npos);
}

}  // namespace
