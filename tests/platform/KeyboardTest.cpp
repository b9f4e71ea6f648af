/*
 * Drives the keyboard from both ends: keys enter through pc::input or a host's Pump, and come out
 * through interrupt 16h as a program would fetch them. The tests cover the order of keys, the full
 * and the empty buffer, the shift flags, and when a read may wait. Waiting depends on an attached
 * host, since without one nothing could deliver a key.
 */
#include <gtest/gtest.h>

#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Keyboard.h"
#include "platform/KeyNames.h"
#include "platform/Machine.h"

namespace {

// The registers come back as the handler left them: the key in AX, and for a peek the zero flag
// set when no key is waiting. CX matters only to function 05h, which stores it as a key.
pc::Registers Int16(uint8_t ah, uint16_t cx = 0) {
    pc::Registers r;
    r.ah(ah);
    r.cx(cx);
    pc::Interrupt(0x16, r);
    return r;
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { pc::Reset(); }
};

// The plain functions and their extended twins answer alike.
class KeyboardFunctions : public KeyboardTest,
                          public ::testing::WithParamInterface<std::pair<uint8_t, uint8_t>> {};

TEST_P(KeyboardFunctions, PeekLeavesTheKeyReadRemovesIt) {
    auto [read, peek] = GetParam();
    pc::input::PushKey(0x1C0D);  // Enter
    pc::input::PushKey(0x4800);  // Up: the character byte stays 0
    // Peeking twice shows that the first peek did not consume the key.
    for (int i = 0; i < 2; ++i) {
        pc::Registers r = Int16(peek);
        EXPECT_FALSE(r.zero);
        EXPECT_EQ(r.ax(), 0x1C0D);
    }
    EXPECT_EQ(Int16(read).ax(), 0x1C0D);
    EXPECT_EQ(Int16(peek).ax(), 0x4800);
    EXPECT_EQ(Int16(read).ax(), 0x4800);
    pc::Registers r = Int16(peek);
    EXPECT_TRUE(r.zero);
    EXPECT_EQ(pc::input::PendingKeys(), 0);
}

INSTANTIATE_TEST_SUITE_P(Int16, KeyboardFunctions,
                         ::testing::Values(std::pair<uint8_t, uint8_t>{0x00, 0x01},
                                           std::pair<uint8_t, uint8_t>{0x10, 0x11}));

// Alt-F10 has the word 0x7100 with or without Shift, so a program can tell the two apart only by
// the flags.
TEST_F(KeyboardTest, ShiftAltF10KeepsTheShiftBit) {
    pc::keys::KeyStroke k;
    ASSERT_TRUE(pc::keys::LookupKeyName("Shift-Alt-F10", &k));
    pc::input::SetShiftFlags(k.shiftFlags);
    pc::input::PushKey(k.word);
    pc::Registers r = Int16(0x01);
    EXPECT_EQ(r.ax(), 0x7100);
    uint8_t flags = pc::PhysRead8(pc::kBdaShiftFlags);
    EXPECT_TRUE(flags & 0x03) << "a Shift bit";
    EXPECT_TRUE(flags & 0x08) << "the Alt bit";
    EXPECT_EQ(Int16(0x02).al(), flags);
    pc::input::SetShiftFlags(0);
    EXPECT_EQ(Int16(0x02).al(), 0);
    EXPECT_EQ(pc::input::GetShiftFlags(), 0);
}

TEST_F(KeyboardTest, AFullBufferDropsLikeAPc) {
    // The buffer holds 15 keys, and a key that finds it full is lost without displacing an older
    // one. Of the 20 pushed, 0x1E61 to 0x1E6F remain and the last five are gone.
    for (uint16_t i = 0; i < 20; ++i) pc::input::PushKey(static_cast<uint16_t>(0x1E61 + i));
    EXPECT_EQ(pc::input::PendingKeys(), 15);
    EXPECT_EQ(Int16(0x05, 0x3062).al(), 1) << "storing into a full buffer fails";
    for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(Int16(0x00).ax(), 0x1E61 + i);
    EXPECT_TRUE(Int16(0x01).zero);
    EXPECT_EQ(Int16(0x05, 0x3062).al(), 0);
    EXPECT_EQ(Int16(0x00).ax(), 0x3062);
}

TEST_F(KeyboardTest, ReadWithoutKeyOrHostReturnsZero) {
    EXPECT_EQ(Int16(0x00).ax(), 0);
    pc::input::PushKey(0x011B);
    pc::input::ClearKeys();
    EXPECT_TRUE(Int16(0x01).zero);
}

// Stands for a host whose user presses a key after a while.
class SlowHost : public pc::Host {
public:
    void Pump() override {
        // The key appears on the third pump, so a read that gives up early would miss it.
        if (++pumps == 3) pc::input::PushKey(0x2D78);
        // The host's own work may reach the keyboard: that call must not wait.
        if (pumps == 1) nested = Int16(0x00).ax();
        canArriveInside = pc::keyboard::InputCanArrive();
    }
    bool Headless() const override { return true; }
    int pumps = 0;
    // This and the next field start at values the tests do not expect, so a Pump that never ran
    // would be noticed.
    uint16_t nested = 0xFFFF;
    bool canArriveInside = true;
};

TEST_F(KeyboardTest, EveryCallPumpsTheHostAndReadWaitsForIt) {
    SlowHost host;
    pc::SetHost(&host);
    EXPECT_TRUE(Int16(0x01).zero);
    EXPECT_EQ(host.pumps, 1);
    EXPECT_EQ(host.nested, 0);
    // The peek used pump 1; this read goes through pumps 2 and 3 before it has its key.
    EXPECT_EQ(Int16(0x00).ax(), 0x2D78);
    EXPECT_EQ(host.pumps, 3);
    // The host lives on this test's stack, so it must be detached before the test returns.
    pc::SetHost(nullptr);
}

// A loop that waits for input asks first whether any can come.
TEST_F(KeyboardTest, InputCanArriveOnlyFromAHostOutsideItsOwnPump) {
    EXPECT_FALSE(pc::keyboard::InputCanArrive());
    SlowHost host;
    pc::SetHost(&host);
    EXPECT_TRUE(pc::keyboard::InputCanArrive());
    pc::PumpHost();
    EXPECT_FALSE(host.canArriveInside);
    pc::SetHost(nullptr);
    EXPECT_FALSE(pc::keyboard::InputCanArrive());
}

}  // namespace
