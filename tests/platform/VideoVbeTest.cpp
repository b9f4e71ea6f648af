/*
 * Exercises the VESA BIOS calls through Int10, which points ES:DI at the block at kBlockAddress,
 * where the BIOS leaves its answers and from where it takes palette records. Case tables pair an
 * adapter profile with the answers expected from it, and a Reset with that profile comes before
 * each case. AX tells three outcomes apart: 004Fh for success, 014Fh for a refused request, and
 * the caller's own value for a function the adapter lacks. The last part copies the protected-mode
 * table out of the BIOS and calls its entries from the copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/Machine.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using namespace videotest;

// The caller asks for the VBE 2.0 form of the controller information by leaving this signature in
// the block. It has to be written after anything that fills the block and before the 4F00h call,
// which overwrites it with "VESA".
void RequestVbe2() { pc::PhysWrite(kBlockAddress, "VBE2", 4); }

// Takes a segment:offset pointer and collects mode numbers up to the FFFFh terminator. The cap of
// 100 entries ends the loop if no terminator is found.
std::vector<uint16_t> ModeList(uint32_t pointer) {
    std::vector<uint16_t> modes;
    for (uint32_t a = FarPointer(pointer); modes.size() < 100; a += 2) {
        uint16_t m = Word(a);
        if (m == 0xFFFF) break;
        modes.push_back(m);
    }
    return modes;
}

// The order counts, since the vectors are compared element by element. Being listed does not mean
// a mode can be set: 111h and 108h appear here and have mode information, yet the mode set refuses
// them.
const std::vector<uint16_t> kListedModes = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105,
                                            0x106, 0x107, 0x013, 0x150, 0x151, 0x152,
                                            0x153, 0x111, 0x108};

// ---- Controller information -------------------------------------------------------------

TEST(VideoVbeTest, ControllerInfoOfTheDefaultAdapter) {
    pc::Reset();
    RequestVbe2();
    pc::Registers r = Int10(0x4F00);
    ASSERT_EQ(r.ax(), 0x004F);
    const uint32_t b = kBlockAddress;
    // Five bytes, so that a zero follows the four signature characters and the array can be
    // compared as a string.
    char signature[5] = {};
    pc::PhysRead(b, signature, 4);
    EXPECT_STREQ(signature, "VESA");
    EXPECT_EQ(Word(b + 4), 0x0200);
    // The strings and the list are real-mode pointers into the video ROM.
    for (uint32_t field : {6u, 14u, 22u, 26u, 30u}) {
        EXPECT_EQ(Dword(b + field) >> 16, 0xC000u) << "field @" << field;
    }
    EXPECT_EQ(RealString(Dword(b + 6)), "Virtual SuperVGA");
    EXPECT_EQ(Dword(b + 10) & 1, 1u);  // DAC switchable
    EXPECT_EQ(ModeList(Dword(b + 14)), kListedModes);
    EXPECT_EQ(Word(b + 18), 128);  // 8 MB in 64 KB units
    EXPECT_EQ(Word(b + 20), 0x0100);
    EXPECT_FALSE(RealString(Dword(b + 22)).empty());
    EXPECT_FALSE(RealString(Dword(b + 26)).empty());
    EXPECT_FALSE(RealString(Dword(b + 30)).empty());
}

struct ControllerCase {
    const char* name;
    pc::Profile profile;
    uint16_t version;
    const char* oem;
    uint32_t capabilities;
    // True where the BIOS fills the string pointers from offset 22 on and writes the full 512
    // bytes; false where it stops after 256.
    bool vbe2Fields;
};

class VideoControllerProfiles : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(VideoControllerProfiles, ReportVersionStringsAndCapabilities) {
    const ControllerCase& c = GetParam();
    pc::Reset(c.profile);
    // A sentinel past the VBE 1.x block shows how much the BIOS wrote.
    pc::PhysFill(kBlockAddress, 0xEE, 512);
    // Comes after the fill, which would otherwise wipe out the request.
    RequestVbe2();
    ASSERT_EQ(Int10(0x4F00).ax(), 0x004F);
    const uint32_t b = kBlockAddress;
    EXPECT_EQ(Word(b + 4), c.version);
    EXPECT_EQ(RealString(Dword(b + 6)), c.oem);
    EXPECT_EQ(Dword(b + 10), c.capabilities);
    EXPECT_EQ(Word(b + 18), 128);
    if (c.vbe2Fields) {
        EXPECT_NE(Dword(b + 22), 0u);
        EXPECT_EQ(pc::PhysRead8(b + 511), 0);
    } else {
        // Offset 22 lies inside the 256 bytes that a VBE 1.x BIOS writes, so it reads 0 and not
        // the sentinel. Offset 256 is the first byte left alone and still holds EEh.
        EXPECT_EQ(Dword(b + 22), 0u);
        EXPECT_EQ(pc::PhysRead8(b + 256), 0xEE);
    }
}

// Capability bit 0 means that the DAC width can be switched. It is 0 for the VBE 1.1 adapter,
// which has no function 4F08h, and for the DAC fixed at 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Profiles, VideoControllerProfiles,
    ::testing::Values(
        ControllerCase{"Vbe20", {}, 0x0200, "Virtual SuperVGA", 1, true},
        ControllerCase{"Vbe12", {.vbe = pc::VbeKind::Vbe12Banked}, 0x0102, "Virtual SuperVGA", 1, false},
        ControllerCase{"Vortex", {.vbe = pc::VbeKind::Vortex201}, 0x0201, "Vortex Graphics", 1, true},
        ControllerCase{"Vbe11", {.vbe = pc::VbeKind::Vbe11}, 0x0101, "Virtual SuperVGA", 0, false},
        ControllerCase{"Fixed8", {.dacFixed8 = true}, 0x0200, "Virtual SuperVGA", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Code that looks for this adapter by name has to ignore case: the comparison without case
// matches, the exact one does not.
TEST(VideoVbeTest, VortexStringBeginsWithVortexInMixedCase) {
    pc::Reset({.vbe = pc::VbeKind::Vortex201});
    RequestVbe2();
    Int10(0x4F00);
    std::string oem = RealString(Dword(kBlockAddress + 6));
    EXPECT_EQ(strncasecmp(oem.c_str(), "VORTEX", 6), 0);
    EXPECT_NE(oem.compare(0, 6, "VORTEX"), 0);
}

TEST(VideoVbeTest, DuplicateProfileListsASecond640x480x256Mode) {
    pc::Reset({.duplicateMode = true});
    Int10(0x4F00);
    std::vector<uint16_t> modes = ModeList(Dword(kBlockAddress + 14));
    ASSERT_EQ(modes.back(), 0x154);
    // Mode information goes into the same block as the controller information, so the mode list
    // has to be copied out before this call.
    ASSERT_EQ(Int10(0x4F01, 0, 0x154).ax(), 0x004F);
    EXPECT_EQ(Word(kBlockAddress + 18), 640);
    EXPECT_EQ(Word(kBlockAddress + 20), 480);
    EXPECT_EQ(pc::PhysRead8(kBlockAddress + 25), 8);
    // Without the profile the mode does not exist.
    pc::Reset();
    EXPECT_NE(Int10(0x4F01, 0, 0x154).ax(), 0x004F);
}

// ---- Mode information ---------------------------------------------------------------------

struct ModeCase {
    uint16_t mode;
    uint16_t width, height;
    uint8_t bpp, model;
    // Counts one plane only in the planar modes: 800 pixels / 8 = 100 bytes. In text mode 108h it
    // is 80 characters of 2 bytes, 160.
    uint16_t bytesPerLine;
    // Bit 7 announces a linear frame buffer, so the packed 256-colour mode 101h has 9Fh where the
    // planar 102h has 1Fh.
    uint16_t attributes;
    uint8_t planes;
    // Pages beyond the first. Mode 102h needs 100 * 600 * 4 = 240000 bytes, 8 MB holds 34 of
    // those, and 34 - 1 = 33. Text mode 108h expects 2, a number that does not follow from the 8
    // MB.
    uint8_t pages;
};

class VideoModeInfo : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VideoModeInfo, FieldByField) {
    const ModeCase& c = GetParam();
    pc::Reset();
    pc::PhysFill(kBlockAddress, 0xEE, 256);
    ASSERT_EQ(Int10(0x4F01, 0, c.mode).ax(), 0x004F);
    const uint32_t b = kBlockAddress;
    EXPECT_EQ(Word(b + 0), c.attributes);
    // Memory model 0 is text, 3 planar, 4 packed pixels and 6 direct colour. Text modes put their
    // window at segment B800h instead of A000h.
    const bool text = c.model == 0;
    // Bits 0 to 2 say that a window exists, can be read and can be written. Window A does all
    // three, and window B is absent.
    EXPECT_EQ(pc::PhysRead8(b + 2), 0x07);
    EXPECT_EQ(pc::PhysRead8(b + 3), 0x00);
    EXPECT_EQ(Word(b + 4), 64);
    EXPECT_EQ(Word(b + 6), 64);
    EXPECT_EQ(Word(b + 8), text ? 0xB800 : 0xA000);
    EXPECT_EQ(Word(b + 10), 0);
    EXPECT_EQ(Dword(b + 12) >> 16, 0xC000u);
    EXPECT_EQ(Word(b + 16), c.bytesPerLine);
    EXPECT_EQ(Word(b + 18), c.width);
    EXPECT_EQ(Word(b + 20), c.height);
    EXPECT_EQ(pc::PhysRead8(b + 24), c.planes);
    EXPECT_EQ(pc::PhysRead8(b + 25), c.bpp);
    EXPECT_EQ(pc::PhysRead8(b + 26), 1);
    EXPECT_EQ(pc::PhysRead8(b + 27), c.model);
    EXPECT_EQ(pc::PhysRead8(b + 28), 0);
    EXPECT_EQ(pc::PhysRead8(b + 29), c.pages);
    EXPECT_EQ(pc::PhysRead8(b + 30), 1);
    // Pairs of field size and bit position for red, green, blue and the reserved field. This is
    // the 5:6:5 layout: red 5 bits at 11, green 6 at 5, blue 5 at 0.
    const uint8_t direct[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pc::PhysRead8(b + 31 + i), c.model == 6 ? direct[i] : 0) << "mask byte " << i;
    }
    // The address and attribute bit 7 go together: a mode without the bit reports 0.
    EXPECT_EQ(Dword(b + 40), (c.attributes & 0x80) ? pc::kLfbBase : 0u);
    EXPECT_EQ(pc::PhysRead8(b + 255), 0);  // the whole block was written
}

// pages = floor(8 MB / page) - 1; a planar page takes its bytes in four planes.
INSTANTIATE_TEST_SUITE_P(
    Modes, VideoModeInfo,
    ::testing::Values(ModeCase{0x100, 640, 400, 8, 4, 640, 0x9F, 1, 31},
                      ModeCase{0x101, 640, 480, 8, 4, 640, 0x9F, 1, 26},
                      ModeCase{0x102, 800, 600, 4, 3, 100, 0x1F, 4, 33},
                      ModeCase{0x103, 800, 600, 8, 4, 800, 0x9F, 1, 16},
                      ModeCase{0x104, 1024, 768, 4, 3, 128, 0x1F, 4, 20},
                      ModeCase{0x105, 1024, 768, 8, 4, 1024, 0x9F, 1, 9},
                      ModeCase{0x106, 1280, 1024, 4, 3, 160, 0x1F, 4, 11},
                      ModeCase{0x107, 1280, 1024, 8, 4, 1280, 0x9F, 1, 5},
                      ModeCase{0x150, 320, 200, 8, 4, 320, 0x9F, 1, 130},
                      ModeCase{0x151, 640, 480, 4, 3, 80, 0x1F, 4, 53},
                      ModeCase{0x152, 1600, 1200, 4, 3, 200, 0x1F, 4, 7},
                      ModeCase{0x153, 1600, 1200, 8, 4, 1600, 0x9F, 1, 3},
                      ModeCase{0x111, 640, 480, 16, 6, 1280, 0x9F, 1, 12},
                      ModeCase{0x108, 80, 60, 4, 0, 160, 0x0F, 4, 2},
                      ModeCase{0x013, 320, 200, 8, 4, 320, 0x1F, 1, 130}),
    [](const auto& info) {
        // GoogleTest needs a distinct, alphanumeric name for each case. The three hex digits give
        // names such as Mode101 and Mode013.
        char name[16];
        std::snprintf(name, sizeof name, "Mode%03X", info.param.mode);
        return std::string(name);
    });

TEST(VideoVbeTest, ModeInfoFollowsTheProfile) {
    struct Case {
        pc::Profile profile;
        uint16_t attributes;  // of mode 101h
        uint16_t granularity;
        // With split windows A is read-only (03h) and B write-only (05h), both at segment A000h.
        // The other profiles have the single window 07h, and segment B is then 0.
        uint8_t windowA, windowB;
        uint16_t segmentB;
        uint32_t physBase;
    } cases[] = {
        {{.vbe = pc::VbeKind::Vbe12Banked}, 0x1F, 64, 0x07, 0x00, 0, 0},
        {{.vbe = pc::VbeKind::Vbe11}, 0x1F, 64, 0x07, 0x00, 0, 0},
        {{.vbe = pc::VbeKind::Vortex201}, 0x9F, 64, 0x07, 0x00, 0, pc::kLfbBase},
        {{.granularityKb = 4}, 0x9F, 4, 0x07, 0x00, 0, pc::kLfbBase},
        {{.splitWindows = true}, 0x9F, 64, 0x03, 0x05, 0xA000, pc::kLfbBase},
    };
    for (const Case& c : cases) {
        pc::Reset(c.profile);
        ASSERT_EQ(Int10(0x4F01, 0, 0x101).ax(), 0x004F);
        const uint32_t b = kBlockAddress;
        EXPECT_EQ(Word(b), c.attributes);
        EXPECT_EQ(Word(b + 4), c.granularity);
        EXPECT_EQ(pc::PhysRead8(b + 2), c.windowA);
        EXPECT_EQ(pc::PhysRead8(b + 3), c.windowB);
        EXPECT_EQ(Word(b + 10), c.segmentB);
        EXPECT_EQ(Dword(b + 40), c.physBase);
    }
}

// 03h and 12h are plain BIOS mode numbers and get refused here, while 13h is in the mode list and
// is described by the tests above.
TEST(VideoVbeTest, ModeInfoRefusesModesOutsideTheList) {
    pc::Reset();
    for (uint16_t mode : {0x0003, 0x0012, 0x0109, 0x01FF}) {
        EXPECT_EQ(Int10(0x4F01, 0, mode).ax(), 0x014F) << std::hex << mode;
    }
}

// ---- Mode set -------------------------------------------------------------------------------

TEST(VideoVbeTest, ModeSetBankedAndLinearAnsweredBy4F03) {
    struct Case {
        pc::Profile profile;
        // Bit 14 asks for the linear frame buffer, and 4F03h hands it back with the mode: a
        // request of 4101h is answered by 4101h.
        uint16_t request;
        bool ok;
        uint16_t current;  // 4F03h afterwards
    } cases[] = {
        {{}, 0x0101, true, 0x0101},
        {{}, 0x4101, true, 0x4101},
        {{}, 0x4105, true, 0x4105},
        {{}, 0x0102, true, 0x0102},
        {{}, 0x4102, false, 0x0003},  // no linear 4-bit modes
        {{}, 0x0003, true, 0x0003},
        {{}, 0x0109, false, 0x0003},  // unknown
        {{}, 0x0111, false, 0x0003},  // listed for the driver's filters only
        {{}, 0x0108, false, 0x0003},
        {{}, 0x2101, false, 0x0003},  // reserved bits
        {{.vbe = pc::VbeKind::Vbe12Banked}, 0x4101, false, 0x0003},
        {{.vbe = pc::VbeKind::Vbe12Banked}, 0x0101, true, 0x0101},
        {{.vbe = pc::VbeKind::Vortex201}, 0x4101, true, 0x4101},
    };
    for (const Case& c : cases) {
        // The reset returns to text mode 3, so a refused request must leave 0003h as the current
        // mode.
        pc::Reset(c.profile);
        EXPECT_EQ(Int10(0x4F02, c.request).ax(), c.ok ? 0x004F : 0x014F) << std::hex << c.request;
        pc::Registers r = Int10(0x4F03);
        EXPECT_EQ(r.ax(), 0x004F);
        EXPECT_EQ(r.bx(), c.current) << std::hex << c.request;
    }
}

TEST(VideoVbeTest, ModeSetShowsInCurrentModeAndTheBiosDataArea) {
    pc::Reset();
    ASSERT_EQ(Int10(0x4F02, 0x4103).ax(), 0x004F);
    pc::video::ModeState m = pc::video::CurrentMode();
    EXPECT_FALSE(m.text);
    // The mode number comes without the linear bit, which is reported separately in m.linear.
    EXPECT_EQ(m.mode, 0x103);
    EXPECT_TRUE(m.linear);
    EXPECT_EQ(m.width, 800);
    EXPECT_EQ(m.height, 600);
    EXPECT_EQ(m.bitsPerPixel, 8);
    EXPECT_EQ(m.bytesPerLine, 800);
    // A byte cannot hold 103h. The test asks only that a reader of the data area no longer sees
    // text mode 3.
    EXPECT_NE(pc::PhysRead8(pc::kBdaVideoMode), 3);

    ASSERT_EQ(Int10(0x4F02, 0x0104).ax(), 0x004F);
    m = pc::video::CurrentMode();
    EXPECT_EQ(m.bitsPerPixel, 4);
    EXPECT_EQ(m.bytesPerLine, 128);
    EXPECT_FALSE(m.linear);

    ASSERT_EQ(Int10(0x4F02, 0x0003).ax(), 0x004F);
    m = pc::video::CurrentMode();
    EXPECT_TRUE(m.text);
    EXPECT_EQ(m.width, 80);
    EXPECT_EQ(m.height, 25);
    EXPECT_EQ(pc::PhysRead8(pc::kBdaVideoMode), 3);
}

TEST(VideoVbeTest, ModeSetClearsVideoMemoryUnlessBit15) {
    pc::Reset();
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    pc::video::Vram()[1000] = 0x5A;
    // 8101h is mode 101h with bit 15 set, which keeps video memory. Setting the same mode again
    // without the bit clears the marker.
    ASSERT_EQ(Int10(0x4F02, 0x8101).ax(), 0x004F);
    EXPECT_EQ(pc::video::Vram()[1000], 0x5A);
    ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
    EXPECT_EQ(pc::video::Vram()[1000], 0);
}

// A mode set returns the DAC to the profile's default width and makes entry 0 black and entry 255
// white. Entry 1 shows that the reset does not reach the whole palette.
TEST(VideoVbeTest, ModeSetResetsTheDac) {
    for (bool fixed8 : {false, true}) {
        pc::Reset({.dacFixed8 = fixed8});
        const int width = fixed8 ? 8 : 6;
        // Moves a switchable DAC away from its default, so that the return to 6 bits can be seen.
        Int10(0x4F08, 0x0800);  // 8 bits
        pc::Out8(0x3C8, 0);
        // Nine component writes fill entries 0 to 2. The value 30h fits in 6 bits, so entry 1
        // reads the same whichever width is in force.
        for (int i = 0; i < 3 * 3; ++i) pc::Out8(0x3C9, 0x30);
        pc::Out8(0x3C8, 255);
        for (int i = 0; i < 3; ++i) pc::Out8(0x3C9, 0x11);

        ASSERT_EQ(Int10(0x4F02, 0x0101).ax(), 0x004F);
        EXPECT_EQ(pc::video::DacWidth(), width);
        const uint8_t* dac = pc::video::Dac();
        // Full intensity depends on the width: 63 for 6 bits, 255 for 8.
        const uint8_t white = fixed8 ? 255 : 63;
        EXPECT_EQ(dac[0], 0);
        EXPECT_EQ(dac[2], 0);
        EXPECT_EQ(dac[255 * 3], white);
        EXPECT_EQ(dac[255 * 3 + 2], white);
        EXPECT_EQ(dac[1 * 3], 0x30);  // the others stay
    }
}

// ---- DAC width and palette ----------------------------------------------------------------

TEST(VideoVbeTest, DacWidthPerProfile) {
    struct Case {
        pc::Profile profile;
        uint16_t bx;  // BH bits, BL 0 set / 1 get
        uint16_t ax;
        // On the fixed DAC a request for 6 bits fails but BH still reports 8. On VBE 1.1 the 8 is
        // merely the caller's own BH, as the function is missing and the width stays 6.
        uint8_t bh;
        int width;
    } cases[] = {
        {{}, 0x0800, 0x004F, 8, 8},
        {{}, 0x0600, 0x004F, 6, 6},
        {{}, 0x0001, 0x004F, 6, 6},
        {{.dacFixed8 = true}, 0x0600, 0x014F, 8, 8},
        {{.dacFixed8 = true}, 0x0800, 0x004F, 8, 8},
        {{.dacFixed8 = true}, 0x0001, 0x004F, 8, 8},
        {{.vbe = pc::VbeKind::Vbe12Banked}, 0x0800, 0x004F, 8, 8},
        {{.vbe = pc::VbeKind::Vbe11}, 0x0800, 0x4F08, 8, 6},  // not there before 1.2
    };
    for (const Case& c : cases) {
        pc::Reset(c.profile);
        pc::Registers r = Int10(0x4F08, c.bx);
        EXPECT_EQ(r.ax(), c.ax) << std::hex << c.bx;
        EXPECT_EQ(r.bh(), c.bh) << std::hex << c.bx;
        EXPECT_EQ(pc::video::DacWidth(), c.width) << std::hex << c.bx;
    }
}

TEST(VideoVbeTest, PaletteRecordsAreBlueGreenRedInDacWidth) {
    pc::Reset();
    // Each record is four bytes, blue, green, red and a filler, whereas the DAC array holds red
    // first. Entry 10 therefore starts at dac[30].
    const uint8_t records[] = {0, 32, 63, 0,  // entry 10: red 63, green 32, blue 0
                               0xFF, 0x80, 0x03, 0};
    pc::PhysWrite(kBlockAddress, records, sizeof records);
    ASSERT_EQ(Int10(0x4F09, 0x0080, 2, 10).ax(), 0x004F);
    const uint8_t* dac = pc::video::Dac();
    EXPECT_EQ(dac[30], 63);
    EXPECT_EQ(dac[31], 32);
    EXPECT_EQ(dac[32], 0);
    // A 6-bit DAC keeps the low six bits of each component.
    EXPECT_EQ(dac[33], 0x03);
    // Green 80h has none of its low six bits set and becomes 0, while blue FFh becomes 3Fh.
    EXPECT_EQ(dac[34], 0x00);
    EXPECT_EQ(dac[35], 0x3F);

    // The same record is loaded again at 8 bits, and now its components arrive whole.
    Int10(0x4F08, 0x0800);
    pc::PhysWrite(kBlockAddress, records + 4, 4);
    ASSERT_EQ(Int10(0x4F09, 0x0000, 1, 11).ax(), 0x004F);
    EXPECT_EQ(dac[33], 0x03);
    EXPECT_EQ(dac[34], 0x80);
    EXPECT_EQ(dac[35], 0xFF);

    // BL 01h reads the records back.
    pc::PhysFill(kBlockAddress, 0, 8);
    ASSERT_EQ(Int10(0x4F09, 0x0001, 1, 11).ax(), 0x004F);
    // The bytes FFh, 80h, 03h, 00h read as one little-endian doubleword.
    EXPECT_EQ(Dword(kBlockAddress), 0x000380FFu);
}

// First entry plus count may not exceed 256. So 255 + 2 is refused and 0 + 256 accepted, and a
// count of 0 passes even at entry 256, where nothing would be loaded.
TEST(VideoVbeTest, PaletteRefusesRangesBeyondTheDac) {
    pc::Reset();
    EXPECT_EQ(Int10(0x4F09, 0, 2, 255).ax(), 0x014F);
    EXPECT_EQ(Int10(0x4F09, 0, 1, 256).ax(), 0x014F);
    EXPECT_EQ(Int10(0x4F09, 0, 257, 0).ax(), 0x014F);
    EXPECT_EQ(Int10(0x4F09, 0x02, 1, 0).ax(), 0x014F);  // no secondary palette
    EXPECT_EQ(Int10(0x4F09, 0, 256, 0).ax(), 0x004F);
    EXPECT_EQ(Int10(0x4F09, 0, 0, 256).ax(), 0x004F);
}

TEST(VideoVbeTest, Vbe1xLacksPaletteAndProtectedModeFunctions) {
    for (pc::VbeKind kind : {pc::VbeKind::Vbe12Banked, pc::VbeKind::Vbe11}) {
        pc::Reset({.vbe = kind});
        EXPECT_EQ(Int10(0x4F09, 0, 1, 0).ax(), 0x4F09);
        EXPECT_EQ(Int10(0x4F0A).ax(), 0x4F0A);
    }
}

// ---- The protected-mode interface ------------------------------------------------------------

// The driver's copy of the 4F0Ah table, and a call of one of its entries.
struct PmInterface {
    // The entry offsets count from the start of this copy, so the words at its head and the code
    // they point to have to stay together.
    std::vector<uint8_t> table;

    // The BIOS returns the table's address in ES:DI and its length in bytes in CX. A failed call
    // is noted with EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    static PmInterface Fetch() {
        pc::Registers r = Int10(0x4F0A);
        EXPECT_EQ(r.ax(), 0x004F);
        PmInterface pm;
        pm.table.resize(r.cx());
        pc::PhysRead(r.es * 16u + r.di(), pm.table.data(), r.cx());
        return pm;
    }
    // The table opens with little-endian words, one for each entry. The tests use entry 0 to set
    // the window, 1 for the display start and 2 for the palette.
    uint16_t Offset(int entry) const { return static_cast<uint16_t>(table[entry * 2] | (table[entry * 2 + 1] << 8)); }
    bool Call(int entry, pc::Registers& r) const { return pc::CallEntry(table.data() + Offset(entry), r); }
};

TEST(VideoVbeTest, ProtectedModeSetWindowFromACopiedTable) {
    pc::Reset();
    // A page of 1024 x 768 bytes spans 12 banks of 64 KB, so bank 5 lies within the picture.
    ASSERT_EQ(Int10(0x4F02, 0x0105).ax(), 0x004F);
    PmInterface pm = PmInterface::Fetch();
    ASSERT_GE(pm.table.size(), 8u);
    pc::Registers r;
    r.bx(0);
    r.dx(5);
    ASSERT_TRUE(pm.Call(0, r));
    // BH = 1 asks for the window position instead of setting it. The answer shows that the copied
    // entry and the interrupt share one bank setting.
    EXPECT_EQ(Int10(0x4F05, 0x0100).dx(), 5);
    pc::Selector window = WindowSelector();
    pc::FarWrite8(window, 0x20, 0x77);
    // Bank 5 begins at 50000h, so the byte written at window offset 20h appears at 50020h.
    EXPECT_EQ(pc::video::Vram()[5 * 0x10000 + 0x20], 0x77);
}

TEST(VideoVbeTest, ProtectedModeSetPaletteReadsThroughTheSelector) {
    pc::Reset();
    PmInterface pm = PmInterface::Fetch();
    uint8_t records[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    // The entry takes its records through ES:EDI, not from the real-mode block. The host array is
    // therefore given an address that the flat selector can reach.
    uint32_t address = pc::MapHostBuffer(records, sizeof records);
    pc::Registers r;
    r.bl(0x80);
    r.cx(2);
    r.dx(200);
    r.es = pc::kFlatSelector;
    r.edi = address;
    ASSERT_TRUE(pm.Call(2, r));
    const uint8_t* dac = pc::video::Dac() + 200 * 3;
    // Blue, green, red 1, 2, 3 end up as red 3, green 2, blue 1.
    EXPECT_EQ(dac[0], 3);
    EXPECT_EQ(dac[1], 2);
    EXPECT_EQ(dac[2], 1);
    EXPECT_EQ(dac[3], 6);
    EXPECT_EQ(dac[5], 4);

    // Records beyond the selector's limit are refused, not read as zeros.
    pc::Selector small = MapPhysical(0x2000, 3);
    // Limit 3 leaves room for exactly one 4-byte record, while CX asks for two, 8 bytes. BL and DX
    // are not set again and come from the first call.
    r.es = small;
    r.edi = 0;
    r.cx(2);
    pm.Call(2, r);
    EXPECT_EQ(r.ax(), 0x014F);
    // The old value shows that entry 200 was left alone, although its record would have fitted
    // within the limit.
    EXPECT_EQ(dac[0], 3);
}

TEST(VideoVbeTest, ProtectedModeDisplayStartMatches4F07) {
    pc::Reset();
    PmInterface pm = PmInterface::Fetch();
    pc::Registers r;
    r.bl(0);
    r.cx(16);
    r.dx(480);
    ASSERT_TRUE(pm.Call(1, r));
    pc::Registers get = Int10(0x4F07, 0x0001);
    EXPECT_EQ(get.ax(), 0x004F);
    EXPECT_EQ(get.cx(), 16);
    EXPECT_EQ(get.dx(), 480);
}

// An untouched AX tells the caller that the function does not exist, as opposed to 014Fh, where it
// exists but refuses the request.
TEST(VideoVbeTest, UnsupportedFunctionsLeaveAxAsItWas) {
    pc::Reset();
    EXPECT_EQ(Int10(0x4F04).ax(), 0x4F04);
    EXPECT_EQ(Int10(0x4F06).ax(), 0x4F06);
    EXPECT_EQ(Int10(0x4F0B).ax(), 0x4F0B);
}

}  // namespace
