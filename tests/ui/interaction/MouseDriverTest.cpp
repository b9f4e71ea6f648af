/*
 * Tests the mouse handler on an emulated machine. Each test resets the machine, installs the
 * handler, feeds it motion and buttons through pc::input, and removes it at the end. Results are
 * seen in three places: the differences from ReadMouseDriver, the MouseEventData record the
 * handler fills, and the log of interrupt calls.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Machine.h"
#include "ui/interaction/MouseDriver.h"

namespace {

// Counts what the log holds at this moment, so a test that wants only later calls clears the log
// first.
size_t Calls(uint8_t number, uint16_t ax) {
    size_t n = 0;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.kind == pc::CallLogEntry::kInterrupt && e.number == number && e.ax == ax) ++n;
    }
    return n;
}

struct Motion {
    int32_t dx, dy, buttons;
    bool operator==(const Motion&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Motion& m) {
    return os << "{" << m.dx << ", " << m.dy << ", " << m.buttons << "}";
}

// Reading changes state: the next read counts its motion from this one.
Motion Read() {
    Motion m{};
    ReadMouseDriver(&m.dx, &m.dy, &m.buttons);
    return m;
}

TEST(MouseDriverTest, InstallationByProfile) {
    struct Case {
        const char* name;
        bool driver, lockRefused;
        int32_t result;
        // The expected numbers of calls. A full installation locks two regions and then sets the
        // handler; a refused first lock ends it before the handler is set, and without a driver
        // neither call is made.
        size_t locks, handlerSets;
    } cases[] = {
        {"driver", true, false, kMouseHandlerInstalled, 2, 1},
        {"no driver", false, false, kMouseHandlerAbsent, 0, 0},
        {"lock refused", true, true, kMouseHandlerNotLocked, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Profile profile;
        profile.mouseDriver = c.driver;
        profile.lockRefused = c.lockRefused;
        // The profile must be in force before the installation, whose outcome depends on it.
        pc::Reset(profile);
        EXPECT_EQ(InstallMouseHandler(), c.result);
        EXPECT_EQ(MouseHandlerState(), c.result);
        EXPECT_EQ(Calls(0x31, 0x0600), c.locks);
        EXPECT_EQ(Calls(0x33, 0x000C), c.handlerSets);
        RemoveMouseHandler();
    }
}

TEST(MouseDriverTest, HandlerIsCalledForEveryEventWithTheDriversRegisters) {
    pc::Reset();
    ASSERT_EQ(InstallMouseHandler(), kMouseHandlerInstalled);
    const pc::CallLogEntry* set = nullptr;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.number == 0x33 && e.ax == 0x000C) set = &e;
    }
    ASSERT_NE(set, nullptr);
    // The mask has all seven event bits set: motion, and press and release of three buttons.
    EXPECT_EQ(set->cx, 0x7F);

    pc::input::MouseMove(3, -2);
    pc::input::MouseButtons(1);
    // The record shows the latest event only, so the motion bit of the move before is gone. The
    // counters keep that move, with -2 as the 16-bit value 0xFFFE.
    EXPECT_EQ(MouseEventData.eventMask, 0x02);  // left pressed
    EXPECT_EQ(MouseEventData.buttons, 1);
    EXPECT_EQ(MouseEventData.mickeyX, 3);
    EXPECT_EQ(MouseEventData.mickeyY, 0xFFFE);
    RemoveMouseHandler();
}

TEST(MouseDriverTest, ReadsGiveDifferencesSinceTheLastRead) {
    pc::Reset();
    ASSERT_EQ(InstallMouseHandler(), kMouseHandlerInstalled);
    // The driver's reset and the installation both start at 0: the first
    // motion after it counts.
    EXPECT_EQ(Read(), (Motion{0, 0, 0}));
    pc::input::MouseMove(7, 3);
    EXPECT_EQ(Read(), (Motion{7, 3, 0}));
    // The counters now stand at 9 and 4; the read gives the step from 7 and 3.
    pc::input::MouseMove(2, 1);
    EXPECT_EQ(Read(), (Motion{2, 1, 0}));
    EXPECT_EQ(Read(), (Motion{0, 0, 0}));
    // Events between two reads add up; only the latest buttons are seen.
    pc::input::MouseMove(3, 0);
    pc::input::MouseButtons(1);
    pc::input::MouseMove(4, -2);
    pc::input::MouseButtons(2);
    EXPECT_EQ(Read(), (Motion{7, -2, 2}));
    RemoveMouseHandler();
}

TEST(MouseDriverTest, CountersWrappingAtSixteenBitsGiveTheTrueStep) {
    pc::Reset();
    ASSERT_EQ(InstallMouseHandler(), kMouseHandlerInstalled);
    pc::input::MouseMove(1, -1);
    // Makes 1 and -1 the starting point for the next difference.
    Read();
    pc::input::MouseMove(32766, -32767);  // counters at 32767 and -32768
    EXPECT_EQ(Read(), (Motion{32766, -32767, 0}));
    // The first counter goes from 32767 to -32759. The plain difference is -65526, which is 10 in
    // 16 bits; the second wraps the other way and gives -10.
    pc::input::MouseMove(10, -10);  // both wrap
    EXPECT_EQ(Read(), (Motion{10, -10, 0}));
    RemoveMouseHandler();
}

TEST(MouseDriverTest, RemovalUnlocksAndDropsTheHandler) {
    pc::Reset();
    ASSERT_EQ(InstallMouseHandler(), kMouseHandlerInstalled);
    pc::input::MouseMove(5, 5);
    // Without this, a driver reset logged during the installation could count as one made by the
    // removal.
    pc::ClearCallLog();
    RemoveMouseHandler();
    EXPECT_EQ(Calls(0x31, 0x0601), 2u);
    EXPECT_EQ(Calls(0x33, 0x0000), 1u);
    // A copy from before the motion, to show that the removed handler no longer writes to the
    // record.
    const MouseEventRecord before = MouseEventData;
    pc::input::MouseMove(9, 9);
    EXPECT_EQ(MouseEventData.mickeyX, before.mickeyX);
    // A new installation (after the DOS shell or a render) loses no motion:
    // what the earlier one counted is not taken as a jump either.
    ASSERT_EQ(InstallMouseHandler(), kMouseHandlerInstalled);
    pc::input::MouseMove(1, 0);
    EXPECT_EQ(Read(), (Motion{1, 0, 0}));
    RemoveMouseHandler();
}

}  // namespace
