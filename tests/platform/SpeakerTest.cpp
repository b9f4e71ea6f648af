#include <gtest/gtest.h>

#include <vector>

#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Speaker.h"

namespace {

class SpeakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::SetVirtualClock(false);
        pc::SetVirtualClock(true);
        pc::Reset();
    }

    // The port writes of the call log, as (port, value).
    static std::vector<std::pair<uint16_t, uint16_t>> PortWrites() {
        std::vector<std::pair<uint16_t, uint16_t>> writes;
        for (const pc::CallLogEntry& e : pc::CallLog()) {
            if (e.kind == pc::CallLogEntry::kPortOut) writes.emplace_back(e.number, e.ax);
        }
        return writes;
    }
};

TEST_F(SpeakerTest, BeepGoesThroughThePortsAndIsRecorded) {
    pc::ClearCallLog();
    pc::Sound(1000);
    pc::Delay(20);
    pc::NoSound();
    // Divisor 1193180 / 1000 = 1193 = 04A9h.
    std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04}, {0x61, 0x03}, {0x61, 0x00}};
    EXPECT_EQ(PortWrites(), expected);
    ASSERT_EQ(pc::Tones().size(), 1u);
    EXPECT_EQ(pc::Tones()[0], (pc::Tone{1000, 20}));
    pc::ClearTones();
    EXPECT_TRUE(pc::Tones().empty());
}

TEST_F(SpeakerTest, PortsProgrammedDirectlyAreTimedOnTheClock) {
    pc::Out8(0x61, 0x30);  // other bits of port B stay as written
    pc::Out8(0x43, 0xB6);
    pc::Out8(0x42, 2711 & 0xFF);
    pc::Out8(0x42, 2711 >> 8);
    pc::Out8(0x61, pc::In8(0x61) | 3);
    EXPECT_EQ(pc::In8(0x61), 0x33);
    EXPECT_TRUE(pc::Tones().empty()) << "recorded when it ends";
    pc::AdvanceClock(7);
    pc::Out8(0x61, pc::In8(0x61) & ~3);
    ASSERT_EQ(pc::Tones().size(), 1u);
    EXPECT_EQ(pc::Tones()[0], (pc::Tone{440, 70}));
    // Gate bit alone, or speaker bit alone, makes no sound.
    pc::Out8(0x61, 0x01);
    pc::Out8(0x61, 0x02);
    pc::Out8(0x61, 0x00);
    EXPECT_EQ(pc::Tones().size(), 1u);
}

TEST_F(SpeakerTest, NewFrequencyStartsANewToneAndZeroIsSilence) {
    pc::Sound(1000);
    pc::Delay(10);
    pc::Sound(2000);
    pc::Delay(30);
    pc::Sound(0);
    pc::Sound(0);
    // Divisor 596 sounds at 2002 Hz: the speaker records what the timer gives.
    std::vector<pc::Tone> expected = {{1000, 10}, {2002, 30}};
    EXPECT_EQ(pc::Tones(), expected);
    EXPECT_EQ(pc::In8(0x61) & 3, 0);
}

TEST_F(SpeakerTest, OutOfRangeFrequenciesStayInTheTimer) {
    pc::Sound(5);          // below the slowest tone: the longest divisor
    pc::Sound(10000000);   // above the timer: divisor 1
    pc::NoSound();
    ASSERT_EQ(pc::Tones().size(), 2u);
    EXPECT_EQ(pc::Tones()[0].hz, 18u);
    EXPECT_EQ(pc::Tones()[1].hz, 1193180u);
}

}  // namespace
