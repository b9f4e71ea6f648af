/*
 * Tests the drawing routines in DriverRoutines against known pixels, video memory and each other,
 * in the screen kinds that AllKinds() and EightBitKinds() supply. A test starts a screen, calls
 * the routines directly with a write mode number (1 copy, 2 XOR, 3 AND, 4 OR) and compares single
 * pixels, SetPixels() or a whole Snapshot(). The cases concentrate on where an error would hide:
 * ties in the Bresenham walk, bank ends, planar byte edges, and reversed, empty or off-screen
 * runs.
 */
#include <algorithm>

#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

class SvgaRoutinesTest : public CanvasTest {};

struct LineCase {
    int x0, y0, x1, y1;
    std::vector<Point2> pixels;  // relative to (x0, y0) of the drawing origin
};

// The Bresenham walk, in every kind of video memory.
TEST_F(SvgaRoutinesTest, LinesSetExactlyTheBresenhamPixels) {
    // The expected pixels follow a walk from the left end with e = 2 x minor - major, which steps
    // the minor axis when e >= 0. For 0,0 to 4,2 e runs 0, -4, 0, -4, so y grows at x = 1 and x =
    // 3. The same line given backwards must set the same pixels.
    const std::vector<LineCase> cases = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // the tie e = 0 steps
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},  // y-major
        {0, 4, 3, 0, {{3, 0}, {2, 1}, {2, 2}, {1, 3}, {0, 4}}},         // upwards
        {10, 10, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {3, 3, 3, 3, {{3, 3}}},
        {1, 1, 6, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {2, 3, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
    };
    // Byte 31 of a planar row holds x = 248 to 255, so a line of ten steps runs over into byte 32.
    constexpr int kOx = 251, kOy = 100;  // next to a byte edge of the planar modes
    for (const ScreenKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        for (const LineCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1);
            DriverRoutines.clear(0);
            DriverRoutines.line(kOx + c.x0, kOy + c.y0, kOx + c.x1, kOy + c.y1, 1, 9);
            std::vector<Point2> expected;
            for (const Point2& p : c.pixels) expected.push_back({kOx + p.x, kOy + p.y});
            std::sort(expected.begin(), expected.end());
            // The window leaves a margin of two pixels around the largest case, so strays beside a
            // line are found.
            EXPECT_EQ(SetPixels(kOx - 2, kOy - 2, kOx + 12, kOy + 12), expected);
        }
    }
}

// A long line over a bank end sets the pixels it sets in the linear frame buffer.
TEST_F(SvgaRoutinesTest, LinesAcrossBankEndsMatchTheLinearFrameBuffer) {
    // On 8-bit screens row 102 holds the first bank end, at x = 256. The flat line steps from row
    // 101 to 102 near x = 297, so its bank changes with the row; the steep one passes four bank
    // ends on its way down.
    Start(AllKinds()[0]);
    DriverRoutines.line(0, 95, 639, 109, 1, 3);
    DriverRoutines.line(300, 0, 310, 479, 1, 4);
    const std::vector<uint8_t> reference = Snapshot();
    for (const ScreenKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        DriverRoutines.line(0, 95, 639, 109, 1, 3);
        DriverRoutines.line(300, 0, 310, 479, 1, 4);
        EXPECT_TRUE(Snapshot() == reference);
    }
}

// 65532 = 102 x 640 + 252: the line's first pixel is 4 bytes before the end of bank 0.
TEST_F(SvgaRoutinesTest, HorizontalLinesAndRowsCrossBankEnds) {
    constexpr uint32_t kStart = 65532;
    const uint8_t row[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const ScreenKind& kind : EightBitKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        const uint8_t* vram = pc::video::Vram();
        // Four pixels go to bank 0 and six to bank 1; the bytes next to the run are checked as
        // well.
        DriverRoutines.hline(252, 261, 102, 1, 0x21);
        for (uint32_t a = kStart - 1; a <= kStart + 10; ++a) {
            EXPECT_EQ(vram[a], a >= kStart && a < kStart + 10 ? 0x21 : 0) << a;
        }
        DriverRoutines.hline(252, 261, 102, 2, 0x03);  // XOR, pixel by pixel
        // 0x21 ^ 0x03 = 0x22, so a pixel hit twice at the bank change would show 0x21 again.
        for (uint32_t a = kStart; a < kStart + 10; ++a) EXPECT_EQ(vram[a], 0x22) << a;

        DriverRoutines.putRow(252, 103, row, 10, 1);
        DriverRoutines.putRow(252, 104, row, 10, 1);
        DriverRoutines.putRow(252, 104, row, 10, 2);  // XOR with itself clears
        uint8_t back[10] = {};
        DriverRoutines.getRow(252, 103, back, 10);
        EXPECT_TRUE(std::equal(row, row + 10, back));
        EXPECT_TRUE(std::equal(row, row + 10, vram + 103 * 640 + 252));
        EXPECT_EQ(std::count(vram + 104 * 640 + 252, vram + 104 * 640 + 262, 0), 10);
    }
}

// Everything drawn twice in XOR leaves the screen as it was.
TEST_F(SvgaRoutinesTest, XorTwiceRestoresTheScreen) {
    const uint8_t row[7] = {1, 5, 9, 13, 2, 6, 15};
    for (const ScreenKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        FontEntry* font = canvas->LoadFont(DataFont("SYSFONT7.FNT").c_str());
        ASSERT_NE(font, nullptr);
        canvas->SelectFont(font);
        for (int y = 0; y < 480; y += 3) DriverRoutines.hline(0, 639, y, 1, (y / 3) % 16);
        const std::vector<uint8_t> before = Snapshot();
        // This mode governs the canvas calls; the DriverRoutines calls get theirs as an argument.
        canvas->SetWriteMode(kXorMode);
        for (int round = 0; round < 2; ++round) {
            DriverRoutines.line(3, 7, 600, 400, 2, 11);
            DriverRoutines.line(500, 2, 510, 470, 2, 6);
            DriverRoutines.hline(13, 622, 101, 2, 12);
            DriverRoutines.vline(333, 470, 5, 2, 13);
            DriverRoutines.putRow(97, 200, row, 7, 2);
            canvas->SetColor(14);
            canvas->OutTextXY(200, 150, "~Mix of ~Text");
            canvas->RectangleXY(5, 5, 5, 5);
            // Without a visible change after the first round, routines that draw nothing would
            // pass.
            if (round == 0) {
                EXPECT_FALSE(Snapshot() == before);
            }
        }
        EXPECT_TRUE(Snapshot() == before);
    }
}

TEST_F(SvgaRoutinesTest, WriteModesCombineWithTheScreen) {
    for (const ScreenKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        struct Case {
            int mode;
            int result;  // 0b0110 combined with 0b1100
        } cases[] = {{1, 12}, {2, 10}, {3, 4}, {4, 14}, {7, 12}};
        // 6 is laid down in copy mode each time so that no case sees the last one's result. 0110b
        // and 1100b give XOR 1010b = 10, AND 0100b = 4 and OR 1110b = 14; mode 7 has to act as a
        // copy.
        for (const Case& c : cases) {
            DriverRoutines.hline(10, 20, 50, 1, 6);
            DriverRoutines.hline(10, 20, 50, c.mode, 12);
            DriverRoutines.vline(30, 40, 60, 1, 6);
            DriverRoutines.vline(30, 40, 60, c.mode, 12);
            DriverRoutines.line(40, 40, 45, 60, 1, 6);
            DriverRoutines.line(40, 40, 45, 60, c.mode, 12);
            const uint8_t six[3] = {6, 6, 6}, twelve[3] = {12, 12, 12};
            DriverRoutines.putRow(50, 50, six, 3, 1);
            DriverRoutines.putRow(50, 50, twelve, 3, c.mode);
            EXPECT_EQ(Pixel(15, 50), c.result) << c.mode;
            EXPECT_EQ(Pixel(30, 50), c.result) << c.mode;
            EXPECT_EQ(Pixel(40, 40), c.result) << c.mode;
            EXPECT_EQ(Pixel(51, 50), c.result) << c.mode;
        }
    }
}

TEST_F(SvgaRoutinesTest, ReversedOrEmptyRunsDrawNothing) {
    const uint8_t row[4] = {1, 2, 3, 4};
    for (const ScreenKind& kind : {AllKinds()[0], AllKinds()[2], AllKinds()[5]}) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        const std::vector<uint8_t> before = Snapshot();
        DriverRoutines.hline(20, 10, 5, 1, 9);
        DriverRoutines.putRow(10, 5, row, 0, 1);
        DriverRoutines.putRow(10, 5, row, -4, 1);
        DriverRoutines.hline(-50, -10, 5, 1, 9);  // off the screen
        // Row 480 is the first one below the screen.
        DriverRoutines.hline(10, 20, 480, 1, 9);
        EXPECT_TRUE(Snapshot() == before);
        uint8_t back[4] = {7, 7, 7, 7};
        DriverRoutines.getRow(10, 5, back, 0);
        DriverRoutines.getRow(10, 5, back, -1);
        EXPECT_EQ(std::count(back, back + 4, 7), 4);
    }
}

TEST_F(SvgaRoutinesTest, ClearFillsTheWholeScreen) {
    for (const ScreenKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        Start(kind);
        DriverRoutines.clear(13);
        const std::vector<uint8_t> pixels = Snapshot();
        EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 13)), pixels.size());
    }
    // A planar mode of two banks per plane.
    Start(pc::Profile{}, 0x104);
    // 1024 x 768 pixels at one bit each are 98304 bytes a plane, more than the 65536 of a bank, so
    // the fill has to switch banks.
    DriverRoutines.clear(6);
    const std::vector<uint8_t> pixels = Snapshot();
    EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 6)), pixels.size());
}

}  // namespace
