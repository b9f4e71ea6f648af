/*
 * Drives the BIOS video interrupt through Int10 and checks its effects from three sides: the
 * returned registers, the bytes kept in the BIOS data area, and the emulator's own mode state and
 * memory. The tests count on the fixture's reset to start in mode 3 with the cursor at row 0,
 * column 0.
 */
#include <gtest/gtest.h>

#include "platform/Machine.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using namespace videotest;

constexpr uint32_t kCursorColumn = 0x450, kCursorRow = 0x451;
// The end line lies below the start line because the cursor shape is one little-endian word: CX
// 0B0Ch puts 0Ch at 460h and 0Bh at 461h. kRows holds the row count less one.
constexpr uint32_t kCursorEnd = 0x460, kCursorStart = 0x461, kRows = 0x484;

class VideoBiosTest : public ::testing::Test {
protected:
    void SetUp() override { pc::Reset(); }
};

TEST_F(VideoBiosTest, CursorLivesInTheBiosDataArea) {
    Int10(0x0200, 0, 0, 0x1705);  // row 23, column 5
    EXPECT_EQ(pc::PhysRead8(kCursorColumn), 5);
    EXPECT_EQ(pc::PhysRead8(kCursorRow), 23);
    Int10(0x0100, 0, 0x0B0C);
    EXPECT_EQ(pc::PhysRead8(kCursorStart), 0x0B);
    EXPECT_EQ(pc::PhysRead8(kCursorEnd), 0x0C);
    // A writer of the text screen moves the cursor in the BDA; AH=03h sees it.
    pc::PhysWrite8(kCursorColumn, 9);
    pc::Registers r = Int10(0x0300);
    EXPECT_EQ(r.dx(), 0x1709);
    EXPECT_EQ(r.cx(), 0x0B0C);
}

TEST_F(VideoBiosTest, TextModeStartsAt80x25) {
    pc::video::ModeState m = pc::video::CurrentMode();
    EXPECT_TRUE(m.text);
    EXPECT_EQ(m.mode, 3);
    EXPECT_EQ(m.width, 80);
    EXPECT_EQ(m.height, 25);
    EXPECT_EQ(pc::PhysRead8(pc::kBdaVideoMode), 3);
    EXPECT_EQ(pc::PhysRead8(kRows), 24);
    pc::Registers r = Int10(0x0300);
    EXPECT_EQ(r.dx(), 0);
    EXPECT_EQ(r.cx(), 0x0607);
}

// Both fonts fill the same 400 scan lines, as 25 rows of 16 or 50 rows of 8. DL reports the last
// row, hence 24 and 49.
TEST_F(VideoBiosTest, FiftyLineFontAndBackThroughMode3) {
    pc::Registers r = Int10(0x1130);
    EXPECT_EQ(r.dl(), 24);
    EXPECT_EQ(r.cx(), 16);

    Int10(0x1112, 0);
    r = Int10(0x1130);
    EXPECT_EQ(r.dl(), 49);
    EXPECT_EQ(r.cx(), 8);
    EXPECT_EQ(pc::video::CurrentMode().height, 50);
    EXPECT_EQ(pc::PhysRead8(kRows), 49);

    // Leaving for graphics and coming back with mode 3 gives 25 lines again.
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    Int10(0x0003);
    EXPECT_EQ(Int10(0x1130).dl(), 24);
    EXPECT_EQ(pc::video::CurrentMode().height, 25);
    Int10(0x1112, 0);
    EXPECT_EQ(Int10(0x1130).dl(), 49);
}

TEST_F(VideoBiosTest, FontCallsDoNothingInGraphicsModes) {
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    Int10(0x1112, 0);
    EXPECT_EQ(pc::video::CurrentMode().height, 480);
}

// Mode number 83h is mode 3 with bit 7 set. The cursor is moved to row 3, column 4 first, so that
// its return to 0 can be seen.
TEST_F(VideoBiosTest, Mode3ClearsTheTextScreenUnlessBit7) {
    pc::PhysWrite8(pc::kTextBase, 'Z');
    Int10(0x0200, 0, 0, 0x0304);
    Int10(0x0083);
    EXPECT_EQ(pc::PhysRead8(pc::kTextBase), 'Z');
    Int10(0x0003);
    EXPECT_EQ(pc::PhysRead8(pc::kTextBase), ' ');
    EXPECT_EQ(pc::PhysRead8(pc::kTextBase + 1), 0x07);
    EXPECT_EQ(Int10(0x0300).dx(), 0);
}

TEST_F(VideoBiosTest, BiosMode13hIsPackedBehindTheWindow) {
    Int10(0x0013);
    pc::video::ModeState m = pc::video::CurrentMode();
    EXPECT_FALSE(m.text);
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.bitsPerPixel, 8);
    EXPECT_EQ(pc::PhysRead8(pc::kBdaVideoMode), 0x13);
    EXPECT_EQ(Int10(0x4F03).bx(), 0x13);
    // The last pixel: 320 * 199 + 319 = 63999.
    pc::PhysWrite8(pc::kWindowBase + 320 * 199 + 319, 0x2C);
    EXPECT_EQ(pc::video::Vram()[63999], 0x2C);
    // An unknown BIOS mode changes nothing.
    Int10(0x0055);
    EXPECT_EQ(pc::video::CurrentMode().mode, 0x13);
}

}  // namespace
