/*
 * Checks how 4-bit planar modes turn one byte access in the window into work on four planes.
 * Register writes through Gc set up the graphics controller, FarRead8 and FarWrite8 go through it,
 * and the results are read straight from Vram, where the planes lie kPlaneStride apart. The
 * controller keeps its registers and latches between accesses, so the order of reads, register
 * writes and memory writes matters in each test.
 */
#include <gtest/gtest.h>

#include "platform/Machine.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using namespace videotest;
using pc::video::kPlaneStride;

// One word write sets index and data together: the low byte goes to 3CEh and the high byte to
// 3CFh, so Gc(5, 0x0B) writes 0B05h.
void Gc(uint8_t index, uint8_t value) { pc::Out16(0x3CE, static_cast<uint16_t>(value << 8 | index)); }

uint8_t Plane(int p, uint32_t offset) { return pc::video::Vram()[p * kPlaneStride + offset]; }

// Writes behind the controller's back, so the latches keep their old contents until a FarRead8
// loads them.
void SetPlanes(uint32_t offset, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    const uint8_t v[4] = {p0, p1, p2, p3};
    for (int p = 0; p < 4; ++p) pc::video::Vram()[p * kPlaneStride + offset] = v[p];
}

// The 4-bit value of pixel x in the byte at `offset`.
int Pixel(uint32_t offset, int x) {
    int value = 0;
    // The leftmost pixel is bit 7, and plane p supplies bit p of the colour. For x = 10 the shift
    // is 7 - 2 = 5.
    for (int p = 0; p < 4; ++p) value |= ((Plane(p, offset) >> (7 - x % 8)) & 1) << p;
    return value;
}

class VideoPlanarTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Reset();
        ASSERT_EQ(Int10(0x4F02, 0x0102).ax(), 0x004F);  // 800x600, 100 bytes a line
        window_ = WindowSelector();
        ASSERT_NE(window_, 0);
    }

    // The clear of the drawing routines: set/reset with all planes enabled.
    void Clear(uint8_t colour) {
        // With set/reset enabled on the four planes, the colour bits replace the processor's byte,
        // so the 0xFF of the fill has no effect on the result. The 60000 bytes fit in one 64 KB
        // window.
        Gc(0, colour);
        Gc(1, 0x0F);
        pc::FarFill(window_, 0, 0xFF, 100 * 600);
        Gc(0, 0);
        Gc(1, 0);
    }

    // One pixel as the line routine writes it: write mode 3, read mode 1.
    void LinePixel(int x, int y, uint8_t colour) {
        // 0Bh is write mode 3 in the low two bits plus bit 3 for read mode 1. In write mode 3 the
        // processor's byte, ANDed with the bit mask, selects the pixels that take the set/reset
        // colour.
        Gc(5, 0x0B);
        Gc(3, 0);
        Gc(7, 0);
        Gc(1, 0x0F);
        Gc(8, 0xFF);
        Gc(0, colour);
        const uint32_t offset = y * 100 + x / 8;
        // This read must come before the write: it loads the latches, which give the other seven
        // pixels of the byte back unchanged.
        EXPECT_EQ(pc::FarRead8(window_, offset), 0xFF);  // colour don't care 0 matches all
        pc::FarWrite8(window_, offset, static_cast<uint8_t>(0x80 >> (x % 8)));
        Gc(0, 0);
        Gc(1, 0);
        Gc(3, 0);
        Gc(5, 0);
        Gc(7, 0x0F);
        Gc(8, 0xFF);
    }

    pc::Selector window_ = 0;
};

TEST_F(VideoPlanarTest, ClearFillsEveryPlaneWithItsColourBit) {
    Clear(0x0A);
    for (uint32_t offset : {0u, 31999u, 59999u}) {
        EXPECT_EQ(Plane(0, offset), 0x00);
        EXPECT_EQ(Plane(1, offset), 0xFF);
        EXPECT_EQ(Plane(2, offset), 0x00);
        EXPECT_EQ(Plane(3, offset), 0xFF);
    }
    EXPECT_EQ(Plane(1, 60000), 0x00);  // the fill stops at its count
}

// Pixel 10 of row 3 is bit 5 (20h) of byte 301. Going from colour 0Ah to 05h sets that bit in
// plane 0, 00h to 20h, and clears it in plane 1, FFh to DFh.
TEST_F(VideoPlanarTest, LinePixelChangesOnlyItsBit) {
    Clear(0x0A);
    LinePixel(10, 3, 0x05);
    const uint32_t offset = 3 * 100 + 1;
    EXPECT_EQ(Pixel(offset, 10), 0x05);
    for (int x = 8; x < 16; ++x) {
        if (x != 10) {
            EXPECT_EQ(Pixel(offset, x), 0x0A) << "x " << x;
        }
    }
    EXPECT_EQ(Plane(0, offset), 0x20);
    EXPECT_EQ(Plane(1, offset), 0xDF);
    // The same pixel in the next row is untouched.
    EXPECT_EQ(Pixel(offset + 100, 10), 0x0A);
}

TEST_F(VideoPlanarTest, WriteMode0BitMaskKeepsLatchedBits) {
    SetPlanes(50, 0x0F, 0xF0, 0x3C, 0xAA);
    pc::FarRead8(window_, 50);  // loads the latches
    Gc(8, 0xF0);
    pc::FarWrite8(window_, 50, 0x00);
    EXPECT_EQ(Plane(0, 50), 0x0F);
    EXPECT_EQ(Plane(1, 50), 0x00);
    EXPECT_EQ(Plane(2, 50), 0x0C);
    EXPECT_EQ(Plane(3, 50), 0x0A);
    // The latches come from the last read, not from the byte written to.
    SetPlanes(51, 0, 0, 0, 0);
    // The mask F0h still applies: the high nibble comes from FFh, the low one from the latches,
    // which hold byte 50 as it was before it was written. Plane 3 gives F0h | 0Ah = FAh.
    pc::FarWrite8(window_, 51, 0xFF);
    EXPECT_EQ(Plane(0, 51), 0xFF);
    EXPECT_EQ(Plane(1, 51), 0xF0);
    EXPECT_EQ(Plane(3, 51), 0xFA);
}

TEST_F(VideoPlanarTest, FunctionSelectCombinesWithTheLatches) {
    // Replace, AND, OR and XOR in that order: 3Ch with 0Fh gives 0Fh, 0Ch, 3Fh and 33h.
    struct Case {
        uint8_t function;  // index 3 bits 3-4
        uint8_t expected;  // plane 0: latch 0x3C with data 0x0F
    } cases[] = {{0x00, 0x0F}, {0x08, 0x0C}, {0x10, 0x3F}, {0x18, 0x33}};
    for (const Case& c : cases) {
        SetPlanes(7, 0x3C, 0, 0, 0);
        pc::FarRead8(window_, 7);
        Gc(3, c.function);
        pc::FarWrite8(window_, 7, 0x0F);
        EXPECT_EQ(Plane(0, 7), c.expected) << "function " << int(c.function);
    }
}

TEST_F(VideoPlanarTest, XorTwiceRestores) {
    Clear(0x06);
    Gc(3, 0x18);
    Gc(0, 0x0F);
    Gc(1, 0x0F);
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass needs a fresh read. With the latches of the first pass, the second would work
        // out 6 ^ 15 = 9 again and not restore 6.
        pc::FarRead8(window_, 99);
        pc::FarWrite8(window_, 99, 0xFF);
        EXPECT_EQ(Pixel(99, 0), pass == 0 ? 0x09 : 0x06);
    }
}

TEST_F(VideoPlanarTest, ReadModes) {
    // Pixel values by bit: 7 -> 15, 6 -> 3, 0 -> 8.
    SetPlanes(5, 0xF0, 0xCC, 0xAA, 0x81);
    for (int p = 0; p < 4; ++p) {
        Gc(4, static_cast<uint8_t>(p));
        EXPECT_EQ(pc::FarRead8(window_, 5), Plane(p, 5)) << "plane " << p;
    }
    Gc(5, 0x08);  // read mode 1: colour compare
    // A result bit is set where the pixel equals the compare colour in the planes that count.
    // Colour 7 without plane 3 finds the pixel of value 15 at bit 7; with plane 3 it finds none.
    const struct { uint8_t compare, dontCare, expected; } cases[] = {
        {0x07, 0x07, 0x80},  // plane 3 does not count
        {0x07, 0x0F, 0x00},
        {0x0F, 0x0F, 0x80},
        {0x08, 0x0F, 0x01},
        {0x03, 0x00, 0xFF},
    };
    for (auto c : cases) {
        Gc(2, c.compare);
        Gc(7, c.dontCare);
        EXPECT_EQ(pc::FarRead8(window_, 5), c.expected)
            << "compare " << int(c.compare) << " don't care " << int(c.dontCare);
    }
}

TEST_F(VideoPlanarTest, MapMaskDisablesPlanes) {
    // Sequencer index 2 takes the map mask 05h. Planes 1 and 3 stay 0 although set/reset is
    // enabled for them.
    pc::Out16(0x3C4, 0x0502);  // planes 0 and 2
    Gc(0, 0x0F);
    Gc(1, 0x0F);
    pc::FarWrite8(window_, 3, 0);
    EXPECT_EQ(Plane(0, 3), 0xFF);
    EXPECT_EQ(Plane(1, 3), 0x00);
    EXPECT_EQ(Plane(2, 3), 0xFF);
    EXPECT_EQ(Plane(3, 3), 0x00);
    pc::Out8(0x3C4, 2);
    EXPECT_EQ(pc::In8(0x3C5), 0x05);
}

TEST_F(VideoPlanarTest, ModeSetRestoresTheControllerDefaults) {
    Gc(5, 0x0B);
    Gc(8, 0x01);
    pc::Out16(0x3C4, 0x0102);
    ASSERT_EQ(Int10(0x4F02, 0x0102).ax(), 0x004F);
    const struct { uint8_t index, value; } defaults[] = {{0, 0}, {1, 0}, {3, 0}, {5, 0}, {7, 0x0F}, {8, 0xFF}};
    for (auto d : defaults) {
        pc::Out8(0x3CE, d.index);
        EXPECT_EQ(pc::In8(0x3CF), d.value) << "index " << int(d.index);
    }
    pc::Out8(0x3C4, 2);
    EXPECT_EQ(pc::In8(0x3C5), 0x0F);
}

TEST_F(VideoPlanarTest, BanksAddressEveryPlaneAndStopAtItsEnd) {
    ASSERT_EQ(Int10(0x4F02, 0x0104).ax(), 0x004F);  // 128 x 768 = 1.5 banks a plane
    // Bank 1 starts at 10000h in each plane, so window offset 10h below lands at 10010h. Colour
    // 0Ch sets planes 2 and 3 only.
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 1).ax(), 0x004F);
    Gc(0, 0x0C);
    Gc(1, 0x0F);
    pc::FarWrite8(window_, 0x10, 0xFF);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Plane(p, 0x10010), p >= 2 ? 0xFF : 0x00);
    // A window beyond the 2 MB of a plane reads 0 and writes nothing.
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 32).ax(), 0x004F);
    // Bank 32 starts at 32 * 64 KB = 2 MB, just past the last byte of a plane. Selecting it
    // succeeds; the limit shows at the access.
    pc::FarWrite8(window_, 0, 0xFF);
    EXPECT_EQ(Plane(1, 0), 0x00);
    EXPECT_EQ(pc::FarRead8(window_, 0), 0);
}

}  // namespace
