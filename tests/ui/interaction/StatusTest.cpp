#include <cstring>
#include <string>

#include "tests/ui/InteractiveTestSupport.h"

namespace {

using namespace uitest;

class StatusTest : public ScreenSession {
protected:
    void Start(int mode = k800x600x256) {
        StartGraphics(mode);
        FontEntry* font = ScreenCanvas->LoadFont(DataFont("SYSFONT7.FNT").c_str());
        ASSERT_NE(font, nullptr);
        ScreenCanvas->SelectFont(font);
        StartMouse();
    }

    // The bar's pixels from its left edge that show the fill colour.
    int FilledLength() const {
        const Rect& bar = StatusTop()->GetBar();
        int n = 0;
        while (bar.x0 + n <= bar.x1 && Pixel(bar.x0 + n, bar.y0) == SelectedColor) ++n;
        return n;
    }
};

TEST_F(StatusTest, WindowSitsAtTheBottomAcrossTheScreen) {
    Start();
    StatusOpen(10, "Reading %s ...", "CUBE.RAW");
    StatusWindow* w = StatusTop();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsShown());
    EXPECT_STREQ(w->GetText(), "Reading CUBE.RAW ...");
    const int t = ScreenCanvas->TextHeight();
    EXPECT_EQ(w->GetWindow(), Rect(1, Height() - 1 - (2 + t + 10), Width() - 1, Height() - 1));
    // The bar: the bottom strip, less a pixel at each end, three frame widths in.
    EXPECT_EQ(w->GetBar(), Rect(5, Height() - 1 - 10 + 3, Width() - 5, Height() - 1 - 3));
    EXPECT_EQ(Pixel(1, Height() - 1 - (2 + t + 10)), DialogLightColor);
    EXPECT_EQ(Pixel(Width() - 1, Height() - 1), DialogDarkColor);
    EXPECT_EQ(Pixel(w->GetBar().x0, w->GetBar().y0), DialogPressedColor);
    StatusClose();
    EXPECT_EQ(StatusTop(), nullptr);
}

TEST_F(StatusTest, StackedWindowsCloseBackToTheScreenBeneath) {
    struct Case {
        int mode;
        const char* shot;
    } cases[] = {{k800x600x256, "status-stack-800x600x256.png"}, {k640x480x16, "status-stack-640x480x16.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        Start(c.mode);
        std::vector<std::vector<uint8_t>> screens{Snapshot()};
        const char* texts[] = {"Loading scene ...", "Reading RAW file ...", "Evaluating CSG object ..."};
        for (int i = 0; i < 3; ++i) {
            StatusOpen(100, "%s", texts[i]);
            StatusStep(30 * (i + 1));
            screens.push_back(Snapshot());
        }
        Screenshot(c.shot);
        for (int i = 3; i > 0; --i) {
            EXPECT_NE(Snapshot(), screens[i - 1]);
            StatusClose();
            EXPECT_EQ(Snapshot(), screens[i - 1]) << "closing window " << i;
        }
        StatusClose();  // none left: nothing happens
        EXPECT_EQ(Snapshot(), screens[0]);
        TearDown();
    }
}

TEST_F(StatusTest, StepsGoToTheTopWindowAndBackToTheOuterOneAfterItCloses) {
    Start();
    StatusOpen(10, "outer");
    StatusWindow* outer = StatusTop();
    StatusStep(0);
    StatusOpen(4, "inner");
    StatusStep(0);
    StatusStep(0);
    EXPECT_EQ(StatusTop()->GetCount(), 2);
    EXPECT_EQ(outer->GetCount(), 1);
    StatusClose();
    EXPECT_EQ(StatusTop(), outer);
    StatusStep(0);
    EXPECT_EQ(outer->GetCount(), 2);
    EXPECT_EQ(FilledLength(), outer->GetBar().Width() * 2 / 10 + 1);
}

TEST_F(StatusTest, BarLengthFollowsTheCountAndOnlyGrowsTheFill) {
    Start();
    StatusOpen(1, "x");
    const int width = StatusTop()->GetBar().Width();
    StatusClose();

    // Steps 1 to 4 of a total of five bar widths draw nothing; step 5 one pixel.
    StatusOpen(5 * width, "steps");
    const uint64_t generation = pc::video::Generation();
    for (int i = 0; i < 4; ++i) StatusStep(0);
    EXPECT_EQ(pc::video::Generation(), generation);
    EXPECT_EQ(StatusTop()->GetBarLength(), 0);
    StatusStep(0);
    EXPECT_EQ(StatusTop()->GetBarLength(), 1);
    EXPECT_EQ(FilledLength(), 2);  // the fill runs from the left edge to left + length
    StatusClose();

    struct Case {
        int32_t total, count, length;
    } cases[] = {
        {0, 5, 0},                                   // no total: never a fill
        {1000, 500, width / 2},
        {2000000000, 1999999999, width - 1},         // products beyond 32 bits
        {2000000000, 2000000000, width},
        {10, 25, width},                             // never past the bar
        {10, -3, 0},
    };
    for (const Case& c : cases) {
        StatusOpen(c.total, "case");
        StatusStep(c.count);
        EXPECT_EQ(StatusTop()->GetBarLength(), c.length) << c.total << " " << c.count;
        EXPECT_EQ(FilledLength(), c.length ? c.length + 1 : 0);
        StatusClose();
    }

    // A lower count draws a shorter fill over the longer one, which stays.
    StatusOpen(10, "down");
    StatusStep(8);
    StatusStep(2);
    EXPECT_EQ(StatusTop()->GetBarLength(), width * 2 / 10);
    EXPECT_EQ(FilledLength(), width * 8 / 10 + 1);
    StatusClose();
}

TEST_F(StatusTest, HideAndShowKeepTheWindowsPicture) {
    Start();
    const std::vector<uint8_t> bare = Snapshot();
    StatusOpen(10, "hidden for a message");
    StatusStep(5);
    const std::vector<uint8_t> window = Snapshot();
    StatusHide();
    EXPECT_EQ(Snapshot(), bare);
    StatusStep(0);  // counted, not drawn
    EXPECT_EQ(Snapshot(), bare);
    EXPECT_EQ(StatusTop()->GetCount(), 6);
    StatusShow();
    EXPECT_EQ(Snapshot(), window);
    StatusClose();
    EXPECT_EQ(Snapshot(), bare);
}

TEST_F(StatusTest, WindowThatCouldNotBeMadeDoesNotCloseTheOneBeneath) {
    Start();
    const std::vector<uint8_t> bare = Snapshot();
    StatusOpen(10, "outer");
    StatusWindow* outer = StatusTop();
    const std::vector<uint8_t> withOuter = Snapshot();
    StatusRefuseWindows(1);
    StatusOpen(10, "inner, out of memory");
    StatusStep(0);  // the inner operation's steps and hiding reach nothing
    StatusHide();
    EXPECT_EQ(outer->GetCount(), 0);
    EXPECT_EQ(Snapshot(), withOuter);
    StatusOpen(10, "innermost");  // a window opened above the missing one
    StatusClose();
    EXPECT_EQ(Snapshot(), withOuter);
    StatusClose();  // the missing window's close
    EXPECT_EQ(StatusTop(), outer);
    EXPECT_TRUE(outer->IsShown());
    EXPECT_EQ(Snapshot(), withOuter);
    StatusClose();
    EXPECT_EQ(Snapshot(), bare);
}

TEST_F(StatusTest, LongTextsAreCut) {
    Start();
    const std::string text(300, 'w');
    StatusOpen(1, "%s and more", text.c_str());
    EXPECT_EQ(std::strlen(StatusTop()->GetText()), StatusWindow::kTextSize - 1);
}

TEST_F(StatusTest, StepHidesTheCursorOnlyNearTheBar) {
    Start();
    StatusOpen(10, "cursor");
    const Rect bar = StatusTop()->GetBar();

    // Far from the bar the cursor is left as it is: a pixel changed under
    // its transparent part would go if it were taken off and put back.
    ScreenMap->PutPixel(110, 100, 77, kCopyMode);
    StatusStep(1);
    EXPECT_EQ(Pixel(110, 100), 77);
    EXPECT_EQ(Pixel(100, 100), BlackColor);

    // On the bar it is taken off for the drawing and drawn over the new fill.
    const Point on(bar.x0 + 20, bar.y0);
    MovePointerTo(on);
    StatusStep(5);
    EXPECT_EQ(Pixel(on.x, on.y), BlackColor);
    HideCursor();
    EXPECT_EQ(Pixel(on.x, on.y), SelectedColor);
    EXPECT_EQ(Pixel(on.x + 1, on.y + 2), SelectedColor);
    ShowCursor();
}

TEST_F(StatusTest, NothingHappensInTextMode) {
    Start();
    ScreenCanvas->CloseGraphics();
    const uint64_t generation = pc::video::Generation();
    StatusOpen(10, "text");
    StatusStep(5);
    StatusHide();
    StatusShow();
    ASSERT_NE(StatusTop(), nullptr);
    EXPECT_EQ(StatusTop()->GetCount(), 0);
    EXPECT_FALSE(StatusTop()->IsShown());
    StatusClose();
    EXPECT_EQ(StatusTop(), nullptr);
    EXPECT_EQ(pc::video::Generation(), generation);
}

}  // namespace
