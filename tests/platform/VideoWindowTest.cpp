/*
 * Checks which byte of video memory an access through the banked window or the linear frame buffer
 * reaches, and what the VBE window function answers. The tests start from a machine reset to a
 * profile; those that move the window set a mode with 4F02h first, then place the window with
 * 4F05h. Data goes in through a far selector or a physical address and is compared with the array
 * behind Vram(), or the other way round. AX 004Fh means the call succeeded, 014Fh that it failed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Machine.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using namespace videotest;

// Moves the window as the system's bank switch does: bank << shift into
// window A, and into B as well when A cannot both read and write.
void SwitchBank(int bank, int shift, bool both) {
    // Positions count in granularity steps, so the shift scales a 64 KB bank to them: bank 3 with
    // shift 4 gives 48, and 48 * 4 KB is again 3 * 64 KB.
    const uint16_t position = static_cast<uint16_t>(bank << shift);
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, position).ax(), 0x004F);
    if (both) {
        ASSERT_EQ(Int10(0x4F05, 0x0001, 0, position).ax(), 0x004F);
    }
}

// The shift has to agree with the profile: 64 KB >> shift is its granularity, so 4 KB needs 4. A
// wrong pair would put the window into another bank.
struct BankCase {
    const char* name;
    pc::Profile profile;
    int shift;  // granularity shift: 64 KB 0, 4 KB 4
};

class VideoBankSwitch : public ::testing::TestWithParam<BankCase> {};

TEST_P(VideoBankSwitch, AByteLandsInItsBank) {
    const BankCase& c = GetParam();
    pc::Reset(c.profile);
    ASSERT_EQ(Int10(0x4F02, 0x0105).ax(), 0x004F);
    pc::Selector window = WindowSelector();
    ASSERT_NE(window, 0);
    // Mode 105h has 1024 * 768 = 12 * 64 KB bytes, so 11 is the last bank of its picture.
    for (int bank : {0, 3, 11}) {
        SwitchBank(bank, c.shift, c.profile.splitWindows);
        // The value differs from bank to bank, so a window that stayed behind shows up: bank 3
        // must hold 0x43 at 0x31234.
        pc::FarWrite8(window, 0x1234, static_cast<uint8_t>(0x40 + bank));
        EXPECT_EQ(pc::video::Vram()[bank * 0x10000 + 0x1234], 0x40 + bank) << "bank " << bank;
        EXPECT_EQ(pc::FarRead8(window, 0x1234), 0x40 + bank) << "bank " << bank;
    }
    // The last byte of the window is the last byte of the bank.
    pc::FarWrite16(window, 0xFFFE, 0xBEEF);
    // The window still stands on bank 11. The word is stored low byte first, so 0xEF goes to
    // 0xBFFFE and 0xBE to 0xBFFFF.
    EXPECT_EQ(pc::video::Vram()[11 * 0x10000 + 0xFFFF], 0xBE);
}

INSTANTIATE_TEST_SUITE_P(Profiles, VideoBankSwitch,
                         ::testing::Values(BankCase{"Granularity64K", {}, 0},
                                           BankCase{"Granularity4K", {.granularityKb = 4}, 4},
                                           BankCase{"Split", {.splitWindows = true}, 0},
                                           BankCase{"Split4K", {.granularityKb = 4, .splitWindows = true}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoWindowTest, FourKilobyteGranularityPutsBank3AtPosition48) {
    pc::Reset({.granularityKb = 4});
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 48).ax(), 0x004F);
    pc::PhysWrite8(pc::kWindowBase, 0x99);
    EXPECT_EQ(pc::video::Vram()[3 * 0x10000], 0x99);
    // A position between banks is allowed too: 4 KB steps.
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 1).ax(), 0x004F);
    // Position 1 starts the window at 0x1000, so window offset 5 is byte 0x1005 of video memory.
    pc::PhysWrite8(pc::kWindowBase + 5, 0x42);
    EXPECT_EQ(pc::video::Vram()[0x1000 + 5], 0x42);
}

TEST(VideoWindowTest, SplitWindowsReadThroughAAndWriteThroughB) {
    pc::Reset({.splitWindows = true});
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    uint8_t* vram = pc::video::Vram();
    // Different marks at the same offset of banks 1 and 2 tell which window served an access.
    vram[1 * 0x10000 + 7] = 0x11;
    vram[2 * 0x10000 + 7] = 0x22;
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 1).ax(), 0x004F);
    ASSERT_EQ(Int10(0x4F05, 0x0001, 0, 2).ax(), 0x004F);
    EXPECT_EQ(pc::PhysRead8(pc::kWindowBase + 7), 0x11);
    pc::PhysWrite8(pc::kWindowBase + 7, 0x33);
    EXPECT_EQ(vram[2 * 0x10000 + 7], 0x33);
    // Bank 1 keeps its mark, so the write did not reach the window used for reading as well.
    EXPECT_EQ(vram[1 * 0x10000 + 7], 0x11);
    // Reads and writes go to different bytes, so no plain span exists.
    EXPECT_EQ(pc::PhysSpan(pc::kWindowBase, 16), nullptr);
    // BH 1 asks for a position instead of setting one, BL 1 names window B, and DX returns the 2
    // set above.
    EXPECT_EQ(Int10(0x4F05, 0x0101).dx(), 2);
}

TEST(VideoWindowTest, WindowFunctionErrors) {
    pc::Reset();
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    EXPECT_EQ(Int10(0x4F05, 0x0001, 0, 1).ax(), 0x014F);   // no window B
    EXPECT_EQ(Int10(0x4F05, 0x0101).ax(), 0x014F);
    EXPECT_EQ(Int10(0x4F05, 0x0002, 0, 1).ax(), 0x014F);   // no window C
    // With 64 KB steps, 8 MB holds positions 0 to 127, so 128 is the first one refused.
    EXPECT_EQ(Int10(0x4F05, 0x0000, 0, 128).ax(), 0x014F);  // beyond 8 MB
    // BH 2 is neither set (0) nor get (1).
    EXPECT_EQ(Int10(0x4F05, 0x0200).ax(), 0x014F);
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 127).ax(), 0x004F);
    pc::Registers r = Int10(0x4F05, 0x0100);
    EXPECT_EQ(r.ax(), 0x004F);
    EXPECT_EQ(r.dx(), 127);
}

TEST(VideoWindowTest, PackedWindowSpansAndFillsStayInVram) {
    pc::Reset();
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    ASSERT_EQ(Int10(0x4F05, 0x0000, 0, 127).ax(), 0x004F);
    pc::Selector window = WindowSelector();
    uint8_t* span = pc::FarSpan(window, 0x100, 64);
    ASSERT_EQ(span, pc::video::Vram() + 127 * 0x10000 + 0x100);
    // The fill covers the whole window, which is the last bank of video memory. The last byte must
    // change, while the byte just before the bank stays 0.
    pc::FarFill(window, 0, 0xAB, 0x10000);
    EXPECT_EQ(pc::video::Vram()[pc::kVramSize - 1], 0xAB);
    EXPECT_EQ(pc::video::Vram()[127 * 0x10000 - 1], 0);
    uint8_t row[4] = {1, 2, 3, 4};
    pc::FarWrite(window, 0xFFFE, row, 4);  // the selector's limit cuts it off
    // Two of the four bytes would still fit, but the write is dropped as a whole: this byte would
    // otherwise be 1.
    EXPECT_EQ(pc::video::Vram()[pc::kVramSize - 2], 0xAB);
}

TEST(VideoWindowTest, LinearFrameBufferThroughADpmiSelector) {
    pc::Reset();
    // Bit 14 of the mode number (0x4000) asks for the linear frame buffer with mode 101h, 640 x
    // 480.
    ASSERT_EQ(Int10(0x4F02, 0x4101).ax(), 0x004F);
    pc::Selector lfb = MapPhysical(pc::kLfbBase, pc::kVramSize - 1);
    ASSERT_NE(lfb, 0);
    // The last row starts at 640 * 479, and its 640 bytes end at the +639 checked next.
    pc::FarFill(lfb, 640 * 479, 0x0F, 640);
    EXPECT_EQ(pc::video::Vram()[640 * 479 + 639], 0x0F);
    uint8_t* span = pc::FarSpan(lfb, 0, pc::kVramSize);
    EXPECT_EQ(span, pc::video::Vram());
    // Past the end of VRAM nothing is written and nothing is read.
    pc::FarWrite32(lfb, pc::kVramSize - 2, 0xFFFFFFFF);
    EXPECT_EQ(pc::video::Vram()[pc::kVramSize - 1], 0);
    // A physical access has no selector limit, so the part inside video memory is stored: 0x78 and
    // 0x56. The two upper bytes fall past the end and read back as 0, which gives 0x5678.
    pc::PhysWrite32(pc::kLfbBase + pc::kVramSize - 2, 0x12345678);
    EXPECT_EQ(pc::video::Vram()[pc::kVramSize - 2], 0x78);
    EXPECT_EQ(pc::video::Vram()[pc::kVramSize - 1], 0x56);
    EXPECT_EQ(pc::PhysRead32(pc::kLfbBase + pc::kVramSize - 2), 0x5678u);
}

TEST(VideoWindowTest, Vbe12HasNoLinearFrameBuffer) {
    pc::Reset({.vbe = pc::VbeKind::Vbe12Banked});
    EXPECT_EQ(MapPhysical(pc::kLfbBase, pc::kVramSize - 1), 0);
    // Without a linear frame buffer the address leads nowhere, so a write there must leave video
    // memory alone.
    pc::PhysWrite8(pc::kLfbBase, 1);
    EXPECT_EQ(pc::video::Vram()[0], 0);
}

TEST(VideoWindowTest, GenerationCountsChangesNotReads) {
    pc::Reset();
    ASSERT_EQ(Int10(0x4F02, 0x4101).ax(), 0x004F);
    pc::Selector window = WindowSelector();
    pc::Selector lfb = MapPhysical(pc::kLfbBase, pc::kVramSize - 1);
    auto changes = [](auto action) {
        uint64_t before = pc::video::Generation();
        action();
        return pc::video::Generation() != before;
    };
    EXPECT_TRUE(changes([&] { pc::FarWrite8(window, 0, 1); }));
    EXPECT_TRUE(changes([&] { pc::FarFill(lfb, 0, 1, 4096); }));
    // A palette entry takes three data bytes, yet a single one already has to count as a change.
    EXPECT_TRUE(changes([&] { pc::Out8(0x3C8, 4); pc::Out8(0x3C9, 9); }));
    EXPECT_TRUE(changes([&] { Int10(0x4F02, 0x0103); }));
    EXPECT_TRUE(changes([] { pc::video::Touch(); }));
    EXPECT_FALSE(changes([&] { pc::FarRead8(window, 0); pc::FarRead8(lfb, 0); }));
    // One step per call, not per byte.
    uint64_t before = pc::video::Generation();
    pc::FarFill(lfb, 0, 2, 100000);
    // The bound leaves room for a few steps per call, but counting bytes would give 100000.
    EXPECT_LT(pc::video::Generation() - before, 4u);
}

}  // namespace
