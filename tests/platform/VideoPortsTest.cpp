#include <gtest/gtest.h>

#include "platform/Machine.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using namespace videotest;

// The driver's port load: index to 3C8h, then red, green, blue per entry.
void LoadThroughPorts(uint8_t first, std::initializer_list<uint8_t> rgb) {
    pc::Out8(0x3C8, first);
    for (uint8_t v : rgb) pc::Out8(0x3C9, v);
}

TEST(VideoPortsTest, DacWriteIndexAdvancesAfterBlue) {
    pc::Reset();
    LoadThroughPorts(254, {63, 32, 0, 1, 2, 3, 4, 5, 6});
    const uint8_t* dac = pc::video::Dac();
    EXPECT_EQ(dac[254 * 3 + 0], 63);
    EXPECT_EQ(dac[254 * 3 + 1], 32);
    EXPECT_EQ(dac[254 * 3 + 2], 0);
    EXPECT_EQ(dac[255 * 3 + 2], 3);
    EXPECT_EQ(dac[0], 4);  // the index wraps after 255
    EXPECT_EQ(pc::In8(0x3C8), 1);
    // A partial record goes on from the component where it stopped.
    LoadThroughPorts(9, {10});
    pc::Out8(0x3C9, 11);
    pc::Out8(0x3C9, 12);
    EXPECT_EQ(dac[9 * 3 + 2], 12);
}

TEST(VideoPortsTest, DacKeepsTheBitsOfItsWidth) {
    struct Case {
        pc::Profile profile;
        uint16_t widthRequest;  // 4F08h BX
        uint8_t written, kept;
    } cases[] = {
        {{}, 0x0600, 0xFF, 0x3F},
        {{}, 0x0600, 0x2A, 0x2A},
        {{}, 0x0800, 0xFF, 0xFF},
        {{.dacFixed8 = true}, 0x0600, 0xC1, 0xC1},
        {{.vbe = pc::VbeKind::Vbe12Banked}, 0x0600, 0x40, 0x00},
    };
    for (const Case& c : cases) {
        pc::Reset(c.profile);
        Int10(0x4F08, c.widthRequest);
        LoadThroughPorts(17, {c.written, c.written, c.written});
        EXPECT_EQ(pc::video::Dac()[17 * 3 + 1], c.kept) << int(c.written);
    }
}

TEST(VideoPortsTest, DacReadsBackThrough3C7) {
    pc::Reset();
    LoadThroughPorts(40, {1, 2, 3, 4, 5, 6});
    pc::Out8(0x3C7, 40);
    EXPECT_EQ(pc::In8(0x3C7), 0x03);
    uint8_t back[6];
    for (uint8_t& b : back) b = pc::In8(0x3C9);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], i + 1);
}

TEST(VideoPortsTest, RetraceBitAlternatesSoWaitLoopsEnd) {
    pc::Reset();
    const uint8_t a = pc::In8(0x3DA), b = pc::In8(0x3DA);
    EXPECT_NE(a & 0x08, b & 0x08);
    // The driver's wait: until bit 3 is clear, then until it is set.
    int reads = 0;
    while ((pc::In8(0x3DA) & 0x08) && reads < 100) ++reads;
    while (!(pc::In8(0x3DA) & 0x08) && reads < 100) ++reads;
    EXPECT_LT(reads, 4);
}

}  // namespace
