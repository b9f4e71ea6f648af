/*
 * Draws on a canvas in 640x480 with 256 colours and compares the pixels read back from video
 * memory with hand-worked results. Start must come first in a test, as it makes the canvas and the
 * machine behind it. The checks count on a screen that starts as colour 0, so whatever a call
 * paints stands out.
 */
#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

class CanvasBaseTest : public CanvasTest {};

TEST_F(CanvasBaseTest, ClearPaintsTheWholeScreenAndKeepsTheColour) {
    Start(kMode640x480x256);
    canvas->SetColor(5);
    canvas->SetViewport(Rect(10, 10, 20, 20), true);
    canvas->SetWriteMode(kXorMode);
    // The small viewport and XOR mode must not affect Clear; if the second call XORed, 7 ^ 7 would
    // leave 0.
    canvas->Clear(7);
    canvas->Clear(7);  // not XOR
    EXPECT_EQ(canvas->GetColor(), 5);
    const std::vector<uint8_t> pixels = Snapshot();
    EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 7)), pixels.size());
}

TEST_F(CanvasBaseTest, OnePixelRectangle) {
    Start(kMode640x480x256);
    canvas->SetColor(4);
    canvas->RectangleXY(5, 5, 5, 5);
    EXPECT_EQ(SetPixels(0, 0, 10, 10), (std::vector<Point2>{{5, 5}}));
    // Each side covers the lone pixel, so it runs 4, 0, 4, 0, 4; an odd number of passes would end
    // at 0.
    canvas->SetWriteMode(kXorMode);
    canvas->RectangleXY(5, 5, 5, 5);  // toggled four times
    EXPECT_EQ(Pixel(5, 5), 4);
}

// Rings (0,0)-(9,9) and (1,1)-(8,8): light edges first, so the top-right and
// bottom-left corners are dark.
TEST_F(CanvasBaseTest, PanelRingsAndFrames) {
    const char* const kPanel[10] = {
        "LLLLLLLLLD", "LLLLLLLLDD", "LLFFFFFFDD", "LLFFFFFFDD", "LLFFFFFFDD",
        "LLFFFFFFDD", "LLFFFFFFDD", "LLFFFFFFDD", "LDDDDDDDDD", "DDDDDDDDDD",
    };
    Start(kMode640x480x256);
    canvas->SetFrameWidth(2);
    struct Case {
        bool frame, pressed;
        int light, dark, fill;
    } cases[] = {{false, false, 1, 2, 3}, {true, false, 14, 11, 13}, {true, true, 11, 14, 12}};
    // A raised frame takes 14, 11 and 13 as light, dark and fill; a pressed one swaps the edges
    // and fills with 12.
    canvas->SetFrameColors(11, 12, 13, 14);  // shadow, pressed face, face, light
    for (const Case& c : cases) {
        if (c.frame) {
            canvas->DrawFrame(Rect(0, 0, 9, 9), c.pressed);
        } else {
            canvas->DrawPanel(Rect(0, 0, 9, 9), c.light, c.dark, c.fill);
        }
        EXPECT_EQ(canvas->GetColor(), c.dark);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const char k = kPanel[y][x];
                EXPECT_EQ(Pixel(x, y), k == 'L' ? c.light : k == 'D' ? c.dark : c.fill) << x << "," << y;
            }
        }
        // Rect corners are inclusive: 0 to 9 is ten pixels, and (10,10) stays untouched.
        EXPECT_EQ(Pixel(10, 10), 0);
    }
    canvas->Clear(0);
    canvas->DrawBorder(1, Rect(20, 20, 25, 25), 6, 8);
    EXPECT_EQ(Pixel(20, 22), 6);
    EXPECT_EQ(Pixel(25, 22), 8);
    EXPECT_EQ(Pixel(22, 22), 0);
}

TEST_F(CanvasBaseTest, PenAndRelativeLines) {
    Start(kMode640x480x256);
    canvas->SetColor(2);
    canvas->MoveTo(10, 10);
    canvas->LineRel(5, 0);
    EXPECT_EQ(canvas->GetX(), 15);
    canvas->LineTo(15, 12);
    canvas->MoveRel(1, 1);
    EXPECT_EQ(canvas->GetX(), 16);
    EXPECT_EQ(canvas->GetY(), 13);
    // Six pixels from (10,10) to (15,10), then two more down to (15,12); MoveRel draws nothing.
    EXPECT_EQ(SetPixels(9, 9, 20, 20).size(), 8u);
    canvas->HLine(0, 5, 30);  // the viewport's lines leave the pen
    EXPECT_EQ(canvas->GetX(), 16);
    canvas->SetUserFlag(true);
    EXPECT_TRUE(canvas->GetUserFlag());
    EXPECT_TRUE(canvas->IsGraphics());
}

}  // namespace
