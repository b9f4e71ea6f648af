/*
 * Checks the path from video memory to the picture a host shows. A test sets a mode through
 * interrupt 10h, loads colours through the DAC ports, writes pixels or text cells, and has
 * RenderRgb turn the result into 0xRRGGBB values. It covers packed, planar and text modes, buffers
 * that differ from the screen in size, and the shape of the text fonts. The mode has to be set
 * before the colours and pixels, as the tests rely on the state it leaves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Machine.h"
#include "platform/TextFont.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using videotest::Int10;

// The DAC through the ports, as the system's palette loader writes it.
void SetDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    // The index is written once, then the data port takes red, green and blue in that order.
    pc::Out8(0x3C8, index);
    pc::Out8(0x3C9, r);
    pc::Out8(0x3C9, g);
    pc::Out8(0x3C9, b);
}

struct Screen {
    int width, height;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Screen Render(int width, int height) {
    // The fill value has bits above the 24 of a colour, so a pixel that RenderRgb leaves unwritten
    // fails any comparison with an expected colour.
    Screen s{width, height, std::vector<uint32_t>(size_t(width) * height, 0xDEADBEEF)};
    EXPECT_TRUE(pc::video::RenderRgb(s.pixels.data(), width, height));
    return s;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { pc::Reset(); }
};

TEST_F(RenderTest, PackedPixelsGoThroughTheDacInEitherWidth) {
    struct Case {
        bool eightBit;
        uint8_t r, g, b;
        uint32_t rgb;
    };
    const Case cases[] = {
        {false, 63, 32, 0, 0xFF8200},  // 6-bit values are scaled: v << 2 | v >> 4
        {false, 1, 16, 48, 0x0441C3},
        {true, 255, 128, 3, 0xFF8003},  // 8-bit values show as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        // The reset keeps the DAC width and mode of one case from reaching the next.
        pc::Reset();
        ASSERT_EQ(Int10(0x4F02, 0x4101).ax(), 0x004F);  // 640x480x256, linear
        if (c.eightBit) {
            ASSERT_EQ(Int10(0x4F08, 0x0800).bh(), 8);
        }
        SetDac(7, c.r, c.g, c.b);
        // One pixel on the last line, through the linear frame buffer.
        pc::PhysWrite8(pc::kLfbBase + 479 * 640 + 639, 7);
        Screen s = Render(640, 480);
        EXPECT_EQ(s.At(639, 479), c.rgb);
        EXPECT_EQ(s.At(638, 479), 0u);  // entry 0 stays black
    }
}

TEST_F(RenderTest, PackedRowsFollowTheLineLength) {
    ASSERT_EQ(Int10(0x4F02, 0x0103).ax(), 0x004F);  // 800x600x256, banked
    SetDac(1, 63, 0, 0);
    SetDac(2, 0, 63, 0);
    // Pixel (10, 100) lies at 100 * 800 + 10 = 80010: bank 1, offset 14474.
    pc::Selector window = videotest::WindowSelector();
    ASSERT_NE(window, 0);
    ASSERT_EQ(Int10(0x4F05, 0, 0, 1).ax(), 0x004F);
    pc::FarWrite8(window, 80010 - 65536, 1);
    // This write goes straight to video memory and needs no bank: offset 479999 would lie in bank
    // 7, while the window still shows bank 1.
    pc::video::Vram()[599 * 800 + 799] = 2;
    Screen s = Render(800, 600);
    EXPECT_EQ(s.At(10, 100), 0xFF0000u);
    EXPECT_EQ(s.At(11, 100), 0u);
    EXPECT_EQ(s.At(10, 99), 0u);
    EXPECT_EQ(s.At(799, 599), 0x00FF00u);
}

TEST_F(RenderTest, PlanarPixelsAreTheSumOfTheirPlaneBits) {
    ASSERT_EQ(Int10(0x4F02, 0x0102).ax(), 0x004F);  // 800x600x16, 100 bytes a line
    // The offsets below are worked out for 100 bytes a line, so the geometry is asserted first.
    const pc::video::ModeState mode = pc::video::CurrentMode();
    ASSERT_EQ(mode.bitsPerPixel, 4);
    ASSERT_EQ(mode.bytesPerLine, 100);
    // Red rises and blue falls with the index, which gives all 16 entries different colours: a
    // wrong plane sum shows as a wrong colour.
    for (int i = 0; i < 16; ++i) SetDac(uint8_t(i), uint8_t(i * 4), 0, uint8_t(63 - i * 4));
    uint8_t* vram = pc::video::Vram();
    // The planes lie one after another, kPlaneStride bytes apart, and the same offset in each
    // describes the same eight pixels, with bit 7 leftmost.
    auto plane = [&](int p, uint32_t offset) -> uint8_t& {
        return vram[p * pc::video::kPlaneStride + offset];
    };
    plane(0, 0) = 0x80;  // (0, 0): planes 0 and 2 give 5
    plane(2, 0) = 0x80;
    plane(3, 0) = 0x01;  // (7, 0): plane 3 gives 8
    plane(1, 101) = 0x40;  // (9, 1): plane 1 gives 2
    for (int p = 0; p < 4; ++p) plane(p, 599 * 100 + 99) = 0x01;  // (799, 599): 15
    Screen s = Render(800, 600);
    // Applies the DAC's 6-bit scaling: entry 5 has red 20 and blue 43, which become 0x51 and 0xAE,
    // so 0x5100AE.
    auto entry = [](int i) {
        const uint32_t r = uint32_t(i * 4), b = uint32_t(63 - i * 4);
        return ((r << 2 | r >> 4) << 16) | (b << 2 | b >> 4);
    };
    EXPECT_EQ(s.At(0, 0), entry(5));
    EXPECT_EQ(s.At(1, 0), entry(0));
    EXPECT_EQ(s.At(7, 0), entry(8));
    EXPECT_EQ(s.At(9, 1), entry(2));
    EXPECT_EQ(s.At(8, 1), entry(0));
    EXPECT_EQ(s.At(799, 599), entry(15));
}

// Writes a character and its attribute at a cell of the text screen.
void PutCell(int columns, int row, int column, uint8_t ch, uint8_t attribute) {
    // A cell takes two bytes, the character and then its attribute. Row 24, column 79 of 80
    // columns is cell 1999, at byte 3998.
    const uint32_t at = pc::kTextBase + uint32_t(row * columns + column) * 2;
    pc::PhysWrite8(at, ch);
    pc::PhysWrite8(at + 1, attribute);
}

TEST_F(RenderTest, TextCellsShowTheFontInTheirAttributeColours) {
    struct Case {
        bool fiftyRows;
        int rows, cellHeight;
    };
    for (const Case& c : {Case{false, 25, 16}, Case{true, 50, 8}}) {
        SCOPED_TRACE(c.rows);
        pc::Reset();
        Int10(0x0003);
        // Function 1112h loads the 8x8 font, which fits 50 rows into the same 400 lines that 25
        // rows of 16 fill.
        if (c.fiftyRows) Int10(0x1112);
        // In text modes the height counts rows of characters, not pixels.
        ASSERT_EQ(pc::video::CurrentMode().height, c.rows);
        const int last = c.rows - 1;
        PutCell(80, 0, 0, 0xDD, 0x1E);      // left half block, yellow on blue
        PutCell(80, last, 79, 0xDB, 0x4F);  // full block, white on red
        PutCell(80, 3, 5, ' ', 0xA0);       // blink bit: bright background
        Screen s = Render(640, c.rows * c.cellHeight);
        for (int y = 0; y < c.cellHeight; ++y) {
            // The attribute's low four bits pick the foreground and the high four the background.
            // The half block covers columns 0 to 3, so the colour must change between 3 and 4.
            EXPECT_EQ(s.At(0, y), 0xFFFF55u);
            EXPECT_EQ(s.At(3, y), 0xFFFF55u);
            EXPECT_EQ(s.At(4, y), 0x0000AAu);
            EXPECT_EQ(s.At(7, y), 0x0000AAu);
        }
        const int bottom = c.rows * c.cellHeight - 1;
        EXPECT_EQ(s.At(632, bottom - c.cellHeight + 1), 0xFFFFFFu);
        EXPECT_EQ(s.At(639, bottom), 0xFFFFFFu);
        EXPECT_EQ(s.At(631, bottom), 0u);  // the blank screen's black
        // A space has no ink, so the cell shows its background alone: 0xA0 gives colour 10, bright
        // green.
        EXPECT_EQ(s.At(5 * 8, 3 * c.cellHeight), 0x55FF55u);
    }
}

TEST_F(RenderTest, ABufferSmallerOrLargerThanTheScreenIsClippedOrPadded) {
    ASSERT_EQ(Int10(0x4F02, 0x4101).ax(), 0x004F);
    SetDac(9, 63, 63, 63);
    pc::PhysFill(pc::kLfbBase, 9, 640 * 480);
    Screen small = Render(16, 8);
    EXPECT_EQ(small.At(15, 7), 0xFFFFFFu);
    Screen large = Render(700, 500);
    EXPECT_EQ(large.At(639, 479), 0xFFFFFFu);
    // Column 640 and row 480 are the first outside the screen. They must be written as black, not
    // left with the fill value.
    EXPECT_EQ(large.At(640, 0), 0u);
    EXPECT_EQ(large.At(0, 480), 0u);
    uint32_t pixel;
    EXPECT_FALSE(pc::video::RenderRgb(nullptr, 640, 480));
    // The pointer is valid here, so the zero width alone must make the call fail.
    EXPECT_FALSE(pc::video::RenderRgb(&pixel, 0, 1));
}

// Frames drawn with the line characters join up: the lines reach the cell edges.
TEST(TextFontTest, LinesReachTheCellEdgesAndLettersHaveInk) {
    // The glyphs lie in one run, height bytes for each character and one byte for each row of
    // eight pixels.
    auto check = [](const uint8_t* glyphs, int height) {
        auto glyph = [&](int ch) { return glyphs + ch * height; };
        for (int ch : {0xB3, 0xBA, 0xC5, 0xCE}) {  // vertical lines and crossings
            EXPECT_NE(glyph(ch)[0], 0) << std::hex << ch;
            EXPECT_NE(glyph(ch)[height - 1], 0) << std::hex << ch;
        }
        for (int ch : {0xC4, 0xCD, 0xC5, 0xCE}) {  // horizontal lines and crossings
            // The rows are ORed together because the line may sit at any height; 0x81 then asks
            // for ink in both the leftmost and the rightmost column.
            uint8_t columns = 0;
            for (int y = 0; y < height; ++y) columns |= glyph(ch)[y];
            EXPECT_EQ(columns & 0x81, 0x81) << std::hex << ch;
        }
        // Catches a glyph left empty in the table, which would make its character invisible on the
        // screen.
        for (int ch = 0x21; ch < 0x7F; ++ch) {
            uint8_t ink = 0;
            for (int y = 0; y < height; ++y) ink |= glyph(ch)[y];
            EXPECT_NE(ink, 0) << char(ch);
        }
        for (int y = 0; y < height; ++y) EXPECT_EQ(glyph(' ')[y], 0);
    };
    check(&pc::video::kFont8x16[0][0], 16);
    check(&pc::video::kFont8x8[0][0], 8);
}

}  // namespace
