/*
 * Draws through a clipped viewport and compares the pixels of the whole screen, so that a stray
 * pixel outside the viewport fails too. The expected picture comes from the driver's own line
 * routine given ends clipped by hand, from a pixel count, or from the same lines drawn singly.
 * Viewport, colour, write mode and pen belong to the canvas and last from one call to the next.
 * Rounds in a loop therefore go back to the full-screen viewport before they clear.
 */
#include <algorithm>
#include <random>

#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

class ViewportCanvasTest : public CanvasTest {};

constexpr int kLeft = 100, kTop = 200;  // a 20 x 20 viewport

TEST_F(ViewportCanvasTest, LinesAreClippedToTheViewport) {
    struct Case {
        // Ends are relative to the viewport, whose last column and row are 19. A drawn line leaves
        // the pen at its clipped end: (5,5)-(30,5) stops at (19,5). A rejected line still moves
        // the pen, to the end as given: (-10,2)-(-1,8) leaves it at (-1,8).
        int x0, y0, x1, y1;
        bool drawn;
        int cx0, cy0, cx1, cy1;  // the clipped line, viewport-relative
        int penX, penY;
    } cases[] = {
        {2, 3, 15, 9, true, 2, 3, 15, 9, 15, 9},
        {-10, 2, -1, 8, false, 0, 0, 0, 0, -1, 8},
        {-10, 5, 10, 5, true, 0, 5, 10, 5, 10, 5},
        {5, 5, 30, 5, true, 5, 5, 19, 5, 19, 5},
        {-5, -5, 25, 25, true, 0, 0, 19, 19, 19, 19},
        {10, 25, 10, -40, true, 10, 19, 10, 0, 10, 0},
        {30, -10, 40, 50, false, 0, 0, 0, 0, 40, 50},
        // Far beyond 32 bits once multiplied: a zoomed view.
        {-2000000000, 10, 2000000000, 10, true, 0, 10, 19, 10, 19, 10},
        {-1000000000, -1000000000, 1000000000, 1000000000, true, 0, 0, 19, 19, 19, 19},
        {-2147483600, 2147483619, 2147483619, -2147483600, true, 0, 19, 19, 0, 19, 0},
    };
    Start(kMode640x480x256);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1);
        canvas->SetViewport(Rect(0, 0, 639, 479), true);
        canvas->Clear(0);
        std::vector<Point2> expected;
        if (c.drawn) {
            // The driver routine takes screen coordinates, hence the added viewport origin. For
            // rejected lines this is skipped and expected stays empty, which demands a blank
            // screen.
            DriverRoutines.line(kLeft + c.cx0, kTop + c.cy0, kLeft + c.cx1, kTop + c.cy1, 1, 7);
            expected = SetPixels(0, 0, 639, 479);
            canvas->Clear(0);
        }
        canvas->SetViewport(Rect(kLeft, kTop, kLeft + 19, kTop + 19), true);
        canvas->SetColor(7);
        canvas->Line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(SetPixels(0, 0, 639, 479), expected);
        EXPECT_EQ(canvas->GetX(), c.penX);
        EXPECT_EQ(canvas->GetY(), c.penY);
    }
}

TEST_F(ViewportCanvasTest, LineToContinuesFromTheClippedEnd) {
    Start(kMode640x480x256);
    canvas->SetViewport(Rect(kLeft, kTop, kLeft + 19, kTop + 19), true);
    canvas->SetColor(3);
    canvas->MoveTo(5, 5);
    canvas->LineTo(40, 5);
    canvas->LineTo(19, 15);
    EXPECT_EQ(Pixel(kLeft + 19, kTop + 15), 3);
    // The first line covers x 5 to 19, 15 pixels. The second goes straight down column 19 from y 5
    // to 15, 11 pixels, of which the corner is already set. From an unclipped pen at (40,5) it
    // would slant instead.
    EXPECT_EQ(SetPixels(0, 0, 639, 479).size(), 15u + 10u);
}

TEST_F(ViewportCanvasTest, SimpleBoundsForPixelsRunsAndRectangles) {
    Start(kMode640x480x256);
    canvas->SetViewport(Rect(kLeft, kTop, kLeft + 19, kTop + 19), true);
    canvas->SetColor(4);
    // These three lie just outside: row -1, column -1 and column 20, one past the right edge.
    canvas->HLine(3, 100, -1);
    canvas->VLine(-1, 0, 19);
    canvas->PutPixel(20, 0, 4);
    canvas->PutPixelRaw(kLeft, kTop, 4);  // draws nothing on this screen
    EXPECT_TRUE(SetPixels(0, 0, 639, 479).empty());
    EXPECT_EQ(canvas->GetPixel(20, 0), 0);

    // Clipped to 0..2 both ways, which leaves 3 x 3 = 9 pixels.
    canvas->FillRectXY(-5, -5, 2, 2);
    EXPECT_EQ(SetPixels(0, 0, 639, 479).size(), 9u);
    EXPECT_EQ(Pixel(kLeft, kTop), 4);
    EXPECT_EQ(Pixel(kLeft + 2, kTop + 2), 4);
    canvas->Clear(0);
    // Either order of the ends.
    canvas->HLine(30, 15, 0);
    canvas->VLine(0, 30, 15);
    canvas->FillRectXY(40, 40, 18, 18);
    // The runs keep 15..19, five pixels each, and the rectangle keeps 18..19 both ways, four
    // pixels. None of them overlap, so the counts add up.
    EXPECT_EQ(SetPixels(0, 0, 639, 479).size(), 5u + 5u + 4u);
    // Only the low byte of the colour is kept on this 256-colour screen: 0x105 reads back as 5.
    canvas->PutPixel(19, 19, 0x105);
    EXPECT_EQ(canvas->GetPixel(19, 19), 5);

    // Text stays inside too, except the viewport's last column and row.
    canvas->Clear(0);
    canvas->SelectFont(canvas->LoadFont(DataFont("SYSFONT9.FNT").c_str()));
    canvas->SetTextJustify(0, 0);
    canvas->OutTextXY(-4, 10, "~W~W~W");
    const std::vector<Point2> text = SetPixels(0, 0, 639, 479);
    // Without this an empty screen would pass, as the loop below would check nothing.
    ASSERT_FALSE(text.empty());
    for (const Point2& p : text) {
        EXPECT_TRUE(p.x >= kLeft && p.x < kLeft + 19 && p.y >= kTop && p.y < kTop + 19) << p.x << "," << p.y;
    }
}

TEST_F(ViewportCanvasTest, SavedClampedAndClearedViewports) {
    Start(kMode640x480x256);
    canvas->SetViewportClamped(Viewport(-5, -5, 640 + 10, 480 + 10, 0));
    Viewport v;
    canvas->GetViewport(v);
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 479);
    EXPECT_EQ(v.clip, 0);

    canvas->Clear(9);
    canvas->SetViewport(Rect(10, 10, 19, 14), true);
    canvas->SetColor(5);
    canvas->ClearViewport();
    // The call leaves colour 0 behind; the 5 set before is not restored.
    EXPECT_EQ(canvas->GetColor(), 0);
    const std::vector<uint8_t> pixels = Snapshot();
    // Both ends of the rectangle count: 10 columns by 5 rows.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 50);
    EXPECT_EQ(Pixel(9, 10), 9);
    EXPECT_EQ(Pixel(19, 14), 0);
}

// Lines in one call draw what the same lines drawn one by one draw, in every
// kind of video memory: copying, and in XOR, where each line must meet the
// screen once. The pen ends where the last line leaves it.
TEST_F(ViewportCanvasTest, BatchedLinesDrawWhatSingleLinesDraw) {
    // Inside, over the borders, wholly outside, single points, far-off ends;
    // more of them than the canvas clips in one go.
    std::mt19937 random(11);
    // Chosen around the 200 x 150 viewport, so that lines fall inside, across and outside it. The
    // fixed seed repeats the same segments on each run.
    std::uniform_int_distribution<int> near(-80, 280);
    std::vector<LineSegment> segments;
    for (int i = 0; i < 700; ++i) segments.push_back({near(random), near(random), near(random), near(random)});
    segments.push_back({50, 50, 50, 50});
    segments.push_back({-2000000000, 60, 2000000000, 61});
    segments.push_back({10, -2147483600, 12, 2147483600});
    segments.push_back({300, 300, 400, 400});  // rejected last: the pen takes its unclipped end

    // Ends are inclusive, so the last one, with its right end one below its left, holds no pixel.
    const Rect viewports[] = {
        Rect(kLeft, kTop, kLeft + 199, kTop + 149),
        Rect(520, 400, 720, 560),  // reaching past the screen's corner
        Rect(300, 300, 299, 299),  // empty
    };
    for (const ScreenKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        for (const int8_t mode : {kCopyMode, kXorMode}) {
            for (const Rect& viewport : viewports) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " viewport " << viewport.x0 << ","
                                                << viewport.y0);
                canvas->SetViewport(Rect(0, 0, 639, 479), true);
                canvas->Clear(5);
                canvas->SetViewport(viewport, true);
                canvas->SetWriteMode(mode);
                canvas->SetColor(9);
                for (const LineSegment& l : segments) canvas->Line(l.x0, l.y0, l.x1, l.y1);
                const std::vector<uint8_t> single = Snapshot();
                const int32_t penX = canvas->GetX(), penY = canvas->GetY();

                canvas->SetViewport(Rect(0, 0, 639, 479), true);
                canvas->SetWriteMode(kCopyMode);
                canvas->Clear(5);
                canvas->SetViewport(viewport, true);
                canvas->SetWriteMode(mode);
                // Moves the pen off the place where the single lines left it; otherwise a batch
                // that never set the pen could still match.
                canvas->MoveTo(0, 0);
                canvas->Lines(segments.data(), int32_t(segments.size()));
                EXPECT_TRUE(Snapshot() == single);
                EXPECT_EQ(canvas->GetX(), penX);
                EXPECT_EQ(canvas->GetY(), penY);
                // The next round clears before it sets its own mode, so copying must be back by
                // then.
                canvas->SetWriteMode(kCopyMode);
            }
        }
    }
    // The first drawing must have drawn something for the comparison to mean anything.
    canvas->SetViewport(Rect(0, 0, 639, 479), true);
    canvas->Clear(0);
    canvas->SetViewport(viewports[0], true);
    canvas->SetColor(9);
    canvas->Lines(segments.data(), int32_t(segments.size()));
    EXPECT_GT(SetPixels(0, 0, 639, 479).size(), 10000u);
}

}  // namespace
