/*
 * Checks the mouse cursor: its ten shapes, drawing and removal, the show count, moves, clipping at
 * the edges, and starting and stopping the mouse. Tests usually call Start, which brings up
 * graphics and then the mouse, change the cursor, and compare screen pixels with the character
 * pictures in CursorShapes. Clean removal is proved by whole-screen snapshots taken before the
 * first Show and after the last Hide. The picture tests leave the cursor out: DrawTenShapes puts
 * the shapes on the screen itself, WrongPixelOfTenShapes reads them back, and the last test spoils
 * one pixel to prove that this check notices.
 */
#include "tests/ui/InteractiveTestSupport.h"
#include "core/Log.h"

namespace {

using namespace uitest;

struct ShapeFacts {
    int hotX, hotY;
    // The box around the pixels that are not see-through, which can be smaller than the cell; the
    // size test recomputes it from the source.
    int width, height;  // of the picture
};

// Sizes and hot spots of the ten shapes, by number.
const ShapeFacts kShapes[kCursorShapeCount] = {
    {0, 0, 11, 16}, {7, 7, 11, 16}, {7, 7, 15, 15}, {7, 7, 15, 15}, {7, 7, 15, 15},
    {0, 0, 14, 16}, {0, 0, 13, 16}, {0, 0, 13, 16}, {0, 0, 15, 16}, {0, 0, 9, 16},
};

class CursorTest : public ScreenSession {
protected:
    void Start(int mode = k800x600x256, const pc::Profile& profile = pc::Profile{}) {
        StartGraphics(mode, profile);
        StartMouse(false);
    }

    // What the source says pixel (x, y) of the cell shows.
    static char Source(const CursorShape& shape, int x, int y) {
        // The source has two characters each for black, see-through and white; folding them leaves
        // callers three cases.
        switch (char c = shape.source[y][x]) {
            case '.': return '+';
            case ':': return ' ';
            case ',': return 'X';
            default: return c;
        }
    }

    // The screen shows the shape with its hot spot at `at` over the pattern.
    void ExpectDrawn(int n, Point at) {
        const CursorShape& shape = CursorShapes[n];
        for (int y = 0; y < kCursorSize; ++y) {
            for (int x = 0; x < kCursorSize; ++x) {
                // The hot spot, not the cell's corner, lies at `at`: with hot spot (7,7) and `at`
                // (300,200), cell pixel (0,0) is looked for at (293,193).
                const int sx = at.x - shape.hotX + x, sy = at.y - shape.hotY + y;
                if (sx < 0 || sy < 0 || sx >= Width() || sy >= Height()) continue;
                const char c = Source(shape, x, y);
                // See-through pixels must still show the test pattern, so this check only works
                // while the pattern lies under the cursor.
                const int want = c == '+' ? BlackColor : c == 'X' ? WhiteColor : PatternAt(sx, sy);
                // A failed ASSERT leaves only this helper, so a wrong shape gives one message and
                // the calling test goes on.
                ASSERT_EQ(Pixel(sx, sy), want) << "shape " << n << " pixel " << x << "," << y;
            }
        }
    }
};

TEST_F(CursorTest, ShapesHaveTheirSizesAndHotSpots) {
    Start();
    for (int n = 0; n < kCursorShapeCount; ++n) {
        const CursorShape& shape = CursorShapes[n];
        // The box starts inside out, so the first pixel found sets all four sides; a shape without
        // pixels would give a width of -kCursorSize and fail.
        int x0 = kCursorSize, y0 = kCursorSize, x1 = -1, y1 = -1;
        for (int y = 0; y < kCursorSize; ++y) {
            for (int x = 0; x < kCursorSize; ++x) {
                if (Source(shape, x, y) == ' ') continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        EXPECT_EQ(shape.hotX, kShapes[n].hotX) << n;
        EXPECT_EQ(shape.hotY, kShapes[n].hotY) << n;
        EXPECT_EQ(x1 - x0 + 1, kShapes[n].width) << n;
        EXPECT_EQ(y1 - y0 + 1, kShapes[n].height) << n;
        ASSERT_NE(shape.image, nullptr);
        ASSERT_NE(shape.mask, nullptr);
    }
}

TEST_F(CursorTest, EveryShapeIsDrawnWithAndAndOrAndRemovedWithoutATrace) {
    for (int mode : {k800x600x256, k640x480x16}) {
        SCOPED_TRACE(mode);
        Start(mode);
        const std::vector<uint8_t> before = Snapshot();
        const Point at(300, 200);
        MoveCursorTo(at);
        ShowCursor();
        // The cursor stays visible through the loop, so remains of the previous shape would show
        // up in the next one's see-through pixels.
        for (int n = 0; n < kCursorShapeCount; ++n) {
            SetCursorShape(static_cast<uint8_t>(n));
            EXPECT_EQ(GetCursorShape(), n);
            ExpectDrawn(n, at);
            // Both corners belong to the rectangle, hence +15 for 16 pixels: shape 1 at (300,200)
            // covers (293,193) to (308,208).
            EXPECT_EQ(CursorRect(), Rect(at.x - kShapes[n].hotX, at.y - kShapes[n].hotY,
                                         at.x - kShapes[n].hotX + 15, at.y - kShapes[n].hotY + 15));
        }
        HideCursor();
        EXPECT_EQ(Snapshot(), before);
        // Start runs again for the next mode, so the session is ended by hand; the framework calls
        // TearDown once more after the body, which it must bear.
        TearDown();
    }
}

TEST_F(CursorTest, StartsHiddenAndTheFirstShowDrawsTheArrowAtItsStart) {
    Start();
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(CursorShowCount, 0);
    EXPECT_EQ(GetCursorShape(), kArrowCursor);
    ShowCursor();
    EXPECT_EQ(Pixel(100, 100), BlackColor);  // the tip
    ExpectDrawn(kArrowCursor, Point(100, 100));
    HideCursor();
    EXPECT_EQ(Snapshot(), before);
}

// The count runs 1, 0, -1, 0, 1 through the calls below, and the picture changes only on the steps
// between 0 and 1.
TEST_F(CursorTest, HideAndShowNestAndTheCountMayGoBelowZero) {
    Start();
    const std::vector<uint8_t> bare = Snapshot();
    ShowCursor();
    const std::vector<uint8_t> drawn = Snapshot();
    HideCursor();
    EXPECT_EQ(Snapshot(), bare);  // the first Hide removes it
    HideCursor();
    EXPECT_EQ(CursorShowCount, -1);
    ShowCursor();
    EXPECT_EQ(Snapshot(), bare);
    ShowCursor();  // only the last Show draws it again
    EXPECT_EQ(Snapshot(), drawn);
    EXPECT_EQ(CursorShowCount, 1);
}

// The count goes 1, 2, 1, 0. Were the background saved again on the second Show, it would contain
// the cursor, and the last Hide would paint that back.
TEST_F(CursorTest, SurplusShowDoesNotBakeTheCursorIntoTheScreen) {
    Start();
    const std::vector<uint8_t> bare = Snapshot();
    ShowCursor();
    ShowCursor();
    HideCursor();
    HideCursor();
    EXPECT_EQ(Snapshot(), bare);
}

TEST_F(CursorTest, ShapeChangesRedrawAtOnceAndOnlyWhenTheShapeChanges) {
    Start();
    MoveCursorTo(Point(200, 200));
    ShowCursor();
    // The generation tells whether the screen was written to: setting the shape already in use
    // must not advance it.
    const uint64_t generation = pc::video::Generation();
    SetCursorShape(kArrowCursor);
    EXPECT_EQ(pc::video::Generation(), generation);
    SetCursorShape(kCrosshairCursor);  // its centre lands where the arrow's tip was
    ExpectDrawn(kCrosshairCursor, Point(200, 200));
    EXPECT_EQ(Pixel(200, 200), WhiteColor);
    SetCursorShape(42);  // no such shape: the crosshair stays
    // The number asked for is kept and reported even though the picture on the screen is still the
    // crosshair.
    EXPECT_EQ(GetCursorShape(), 42);
    ExpectDrawn(kCrosshairCursor, Point(200, 200));
}

TEST_F(CursorTest, MovingAHiddenCursorTakesEffectWhenShown) {
    Start();
    MovePointerTo(Point(250, 150));
    EXPECT_EQ(GetPollPosition(), Point(250, 150));
    ShowCursor();
    Poll();
    EXPECT_EQ(seen, Point(250, 150));
    ExpectDrawn(kArrowCursor, Point(250, 150));
    MoveCursorTo(Point(260, 160));  // visible: drawn at once at the new place
    ExpectDrawn(kArrowCursor, Point(260, 160));
}

TEST_F(CursorTest, CursorsAtTheScreenEdgesAreClippedAndRemovedCleanly) {
    Start();
    // The range is set to the full screen so that the corner positions below are within it.
    SetMouseRange(0, 0, Width() - 1, Height() - 1);
    const std::vector<uint8_t> bare = Snapshot();
    struct Case {
        uint8_t shape;
        Point at;
    } cases[] = {
        {kArrowCursor, {Width() - 1, Height() - 1}},
        {kArrowCursor, {Width() - 5, Height() - 3}},
        {kCrosshairCursor, {2, 3}},           // reaches past the top-left corner
        {kMoveCursor, {Width() - 2, 1}},
    };
    for (const Case& c : cases) {
        SetCursorShape(c.shape);
        MoveCursorTo(c.at);
        ShowCursor();
        ExpectDrawn(c.shape, c.at);
        HideCursor();
        // Compared after each position, so a restore that misses the clipped edge is reported with
        // the place where it happened.
        EXPECT_EQ(Snapshot(), bare) << c.at.x << "," << c.at.y;
    }
}

TEST_F(CursorTest, InitMouseWithoutADriverOrLockStillGivesACursor) {
    struct Case {
        const char* name;
        bool driver, lockRefused, installed;
        const char* log;
    } cases[] = {
        {"driver", true, false, true, ""},
        {"no driver", false, false, false, ""},
        {"lock refused", true, true, false, "MOUSE: Cannot lock interrupt handler code in memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Profile profile;
        profile.mouseDriver = c.driver;
        profile.lockRefused = c.lockRefused;
        Start(k800x600x256, profile);
        EXPECT_EQ(MouseInstalled(), c.installed);
        // An expected line may stand among others, but an empty expectation means that nothing at
        // all was logged.
        if (*c.log) {
            EXPECT_NE(Log().find(c.log), std::string::npos);
        } else {
            EXPECT_EQ(Log(), "");
        }
        Point p;
        GetCursorPos(&p);
        EXPECT_EQ(p, Point(100, 100));
        TearDown();
    }
}

TEST_F(CursorTest, DoneMouseFreesTheBackgroundWithOrWithoutADriver) {
    for (bool driver : {true, false}) {
        SCOPED_TRACE(driver ? "driver" : "no driver");
        StartGraphics(k800x600x256, driver ? pc::Profile{} : NoMouseDriver());
        // Counted after graphics are up, so that only what the mouse allocates can make a
        // difference; a block lost per round fails in the first round.
        const int32_t live = LiveAllocations;
        for (int shell = 0; shell < 3; ++shell) {
            // InitMouse succeeds without a driver too; only MouseInstalled tells the two cases
            // apart.
            ASSERT_TRUE(InitMouse());
            EXPECT_EQ(MouseInstalled(), driver);
            DoneMouse();
            EXPECT_EQ(LiveAllocations, live) << "shell " << shell;
        }
        EXPECT_FALSE(MouseInstalled());
        TearDown();
    }
}

// The ten shapes side by side at (20, 20), 24 pixels apart, and four times
// as large below them, five to a row, to be looked at.
void DrawTenShapes() {
    ScreenCanvas->Clear(DialogBackColor);
    for (int n = 0; n < kCursorShapeCount; ++n) {
        const Rect r(20 + n * 24, 20, 20 + n * 24 + 15, 35);
        // AND can only clear bits and OR only set them, so the mask must come first; the other way
        // round it would clear parts of the image just put down.
        ScreenMap->PutImage(r, CursorShapes[n].mask, kAndMode);
        ScreenMap->PutImage(r, CursorShapes[n].image, kOrMode);
    }
    for (int n = 0; n < kCursorShapeCount; ++n) {
        // Shape 7 lands in column 2 of row 1, at (212,156); a copy is 64 pixels wide in a step of
        // 96.
        const int left = 20 + (n % 5) * 96, top = 60 + (n / 5) * 96;
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 16; ++y) {
                // Read back from the small picture rather than the source, so the enlargement
                // shows what was really drawn and needs the first loop finished.
                const int c = Pixel(20 + n * 24 + x, 20 + y);
                ScreenMap->FillRect(left + 4 * x, top + 4 * y, left + 4 * x + 3, top + 4 * y + 3, c);
            }
        }
    }
}

// The first pixel of the picture that its shape's source does not give, or "".
std::string WrongPixelOfTenShapes() {
    for (int n = 0; n < kCursorShapeCount; ++n) {
        for (int y = 0; y < kCursorSize; ++y) {
            for (int x = 0; x < kCursorSize; ++x) {
                char c = CursorShapes[n].source[y][x];
                // The same folding as CursorTest::Source, which is protected and cannot be called
                // from a free function.
                c = c == '.' ? '+' : c == ':' ? ' ' : c == ',' ? 'X' : c;
                const int want = c == '+' ? BlackColor : c == 'X' ? WhiteColor : DialogBackColor;
                const int left = 20 + (n % 5) * 96 + 4 * x, top = 60 + (n / 5) * 96 + 4 * y;
                const int small = Pixel(20 + n * 24 + x, 20 + y);
                // The last pixel of the 4 by 4 block is sampled, so a fill that stops short is
                // noticed.
                const int large = Pixel(left + 3, top + 3);
                if (small != want || large != want) {
                    return "shape " + std::to_string(n) + " pixel " + std::to_string(x) + "," + std::to_string(y) +
                           ": " + std::to_string(small) + "/" + std::to_string(large) + " for " + std::to_string(want);
                }
            }
        }
    }
    return "";
}

TEST_F(CursorTest, PictureOfTheTenShapes) {
    for (int mode : {k800x600x256, k640x480x16}) {
        Start(mode);
        DrawTenShapes();
        EXPECT_EQ(WrongPixelOfTenShapes(), "") << mode;
        Screenshot(mode == k800x600x256 ? "cursor-shapes-800x600x256.png" : "cursor-shapes-640x480x16.png");
        TearDown();
    }
}

TEST_F(CursorTest, ThePictureCheckFindsAShapeDrawnWrong) {
    Start();
    DrawTenShapes();
    // The hourglass's first stroke pixel painted as background.
    int x = 0, y = 0;
    // Goes along each row in turn; it has no other end, so shape 1 must contain an 'X'.
    while (CursorShapes[1].source[y][x] != 'X') {
        if (++x == kCursorSize) x = 0, ++y;
    }
    // Shape 1 starts at 20 + 24. Only the small picture is spoiled, the large copy stays right,
    // and the check must fail on either.
    ScreenCanvas->PutPixel(20 + 24 + x, 20 + y, DialogBackColor);
    const std::string wrong = WrongPixelOfTenShapes();
    // Finding the text at position 0 with rfind(..., 0) means that the message starts with it; the
    // colours after the colon are left open.
    EXPECT_EQ(wrong.rfind("shape 1 pixel " + std::to_string(x) + "," + std::to_string(y) + ":", 0), 0u) << wrong;
}

}  // namespace
