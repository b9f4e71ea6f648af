/*
 * Checks saving, restoring, clipping and filling through the canvas and its ClippedPixelMap. One
 * test paints a pattern, copies areas out to memory and back, and compares the whole screen
 * through Snapshot(); the other tries rows, single pixels and filled rectangles at the edges and
 * with reversed or empty ranges.
 */
#include <algorithm>

#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

class PixelMapTest : public CanvasTest {
protected:
    // Covers the screen with runs of seven pixels whose colour moves by 21 % 16 = 5 from run to
    // run and by 5 from row to row, so a copy shifted by one row shows. Values stay below 16;
    // min() cuts the last run, which starts at 637 on a 640 pixel row.
    void Pattern() {
        const pc::video::ModeState m = pc::video::CurrentMode();
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; x += 7) {
                const uint8_t c = static_cast<uint8_t>((x * 3 + y * 5) % 16);
                DriverRoutines.hline(x, std::min(x + 6, m.width - 1), y, 1, c);
            }
        }
    }
};

// Saving and restoring a screen area, also where it hangs over an edge.
TEST_F(PixelMapTest, ImagesComeBackByteForByteClippedAtTheEdges) {
    const Rect areas[] = {{-3, -3, 12, 12}, {630, 470, 645, 485}, {100, 200, 140, 230}, {-20, 100, 5, 110}};
    for (const ScreenKind& kind : {AllKinds()[0], AllKinds()[2], AllKinds()[5]}) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        ClippedPixelMap* map = canvas->GetPixelMap();
        Pattern();
        const std::vector<uint8_t> screen = Snapshot();
        for (const Rect& r : areas) {
            SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0);
            const int n = r.x1 - r.x0 + 1;
            // 0xEE is no pattern colour and marks bytes that GetImage leaves alone. The image
            // keeps the unclipped width: for the first area n is 16 and screen pixel 0,0 lands at
            // 3 x 16 + 3 = 51.
            std::vector<uint8_t> image(size_t(map->ImageSize(r)), 0xEE);
            map->GetImage(r, image.data());
            for (int y = r.y0; y <= r.y1; ++y) {
                for (int x = r.x0; x <= r.x1; ++x) {
                    const uint8_t got = image[size_t(y - r.y0) * n + (x - r.x0)];
                    const bool on = x >= 0 && y >= 0 && x < 640 && y < 480;
                    ASSERT_EQ(got, on ? screen[size_t(y) * 640 + x] : 0xEE) << x << "," << y;
                }
            }
            // From a black screen, PutImage has to bring back the area and nothing around it.
            DriverRoutines.clear(0);
            map->PutImage(r, image.data(), kCopyMode);
            const std::vector<uint8_t> after = Snapshot();
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const bool inside = x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
                    ASSERT_EQ(after[size_t(y) * 640 + x], inside ? screen[size_t(y) * 640 + x] : 0);
                }
            }
            map->PutImage(Rect(0, 0, 639, 479), screen.data(), kCopyMode);
        }
    }
}

TEST_F(PixelMapTest, RowsPixelsAndRectangles) {
    Start(kMode640x480x256);
    ClippedPixelMap* map = canvas->GetPixelMap();
    EXPECT_EQ(map->ImageSizeXY(0, 0, 15, 15), 256);
    EXPECT_TRUE(map->IsScreen());

    const uint8_t bytes[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The ten bytes belong to x = -5 to 4; clipping must skip the first five, so x = 0 gets
    // bytes[5] = 15.
    map->PutRow(-5, 4, 7, bytes, kCopyMode);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(x, 7), 15 + x);
    EXPECT_EQ(Pixel(5, 7), 0);

    map->PutPixel(639, 479, 0x1234, kCopyMode);  // the low byte
    EXPECT_EQ(map->GetPixel(639, 479), 0x34);
    EXPECT_EQ(map->GetPixel(640, 0), 0);
    // Unclipped, x = 640 in row 0 would land on x = 0 of row 1.
    map->PutPixel(640, 0, 9, kCopyMode);
    EXPECT_EQ(Pixel(0, 1), 0);

    // A reversed segment or a zero count does nothing.
    map->PutRow(9, 3, 20, bytes, kCopyMode);
    map->PutRowLen(0, 20, 0, bytes, kCopyMode);
    EXPECT_EQ(SetPixels(0, 20, 20, 20).size(), 0u);
    uint8_t back[4] = {1, 1, 1, 1};
    map->GetRow(3, 0, 7, back);
    EXPECT_EQ(std::count(back, back + 4, 1), 4);
    map->GetRowLen(0, 7, 3, back);
    EXPECT_EQ(back[0], 15);

    // FillRect orders its corners and always copies.
    canvas->SetColor(3);
    canvas->FillRectXY(20, 20, 40, 40);
    canvas->SetWriteMode(kXorMode);
    canvas->SetColor(9);
    canvas->FillRectXY(110, 110, 105, 105);
    const std::vector<Point2> reversed = SetPixels(100, 100, 115, 115);
    canvas->SetWriteMode(kCopyMode);
    canvas->SetColor(0);
    canvas->FillRectXY(100, 100, 115, 115);
    canvas->SetColor(9);
    canvas->FillRectXY(105, 105, 110, 110);
    EXPECT_EQ(SetPixels(100, 100, 115, 115), reversed);
    EXPECT_EQ(reversed.size(), 36u);
    canvas->SetWriteMode(kXorMode);
    // On colour 3 an XOR with 9 would give 10; the 9 shows that the fill copies.
    canvas->FillRectXY(25, 25, 30, 30);
    EXPECT_EQ(Pixel(27, 27), 9);
}

}  // namespace
