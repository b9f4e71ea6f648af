/*
 * Checks that advances, delays and repeated reads move one count of hundredths of a second, and
 * that the calendar date and the time in seconds follow from it. The fixture starts tests on the
 * virtual clock at 0; the last test switches to the real clock to show that advances add to it as
 * well.
 */
#include <gtest/gtest.h>

#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Speaker.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    // Restarts the virtual clock at 0.
    void SetUp() override {
        // Switching off and on again is what restarts the count. The calendar test calls this
        // before each case, so that advances do not pile up.
        pc::SetVirtualClock(false);
        pc::SetVirtualClock(true);
    }
};

TEST_F(ClockTest, VirtualClockAdvancesAndStepsOnReads) {
    EXPECT_TRUE(pc::VirtualClock());
    EXPECT_EQ(pc::ClockHundredths(), 0u);
    pc::AdvanceClock(150);
    EXPECT_EQ(dos::Clock(), 150u);
    // Sixteen reads count one hundredth.
    uint32_t last = 0;
    // The dos::Clock read above counts too, so this ends on the seventeenth: past 16, short of 32,
    // hence 150 + 1.
    for (int i = 0; i < 16; ++i) last = dos::Clock();
    EXPECT_EQ(last, 151u);
}

TEST_F(ClockTest, ALoopWaitingOnTheClockEnds) {
    uint32_t start = dos::Clock();
    // Five hundredths take about 80 reads, so 1000 is reached only if reads fail to move the
    // clock.
    int reads = 0;
    while (dos::Clock() - start < 5 && reads < 1000) ++reads;
    EXPECT_LT(reads, 1000);
}

TEST_F(ClockTest, VirtualDelayAdvancesTheClock) {
    pc::Delay(20);
    EXPECT_EQ(pc::ClockHundredths(), 2u);
    pc::Delay(5);
    pc::Delay(5);  // short delays add up
    EXPECT_EQ(pc::ClockHundredths(), 3u);
}

TEST_F(ClockTest, VirtualCalendarFollowsTheClock) {
    struct Case {
        uint32_t seconds;
        dos::DateTime expected;
    };
    const Case cases[] = {
        {0, {1996, 3, 14, 4, 10, 0, 0}},         // a Thursday
        {90061, {1996, 3, 15, 5, 11, 1, 1}},     // a day, an hour, a minute, a second
        {1555200, {1996, 4, 1, 1, 10, 0, 0}},    // into April
        {25315200, {1997, 1, 1, 3, 10, 0, 0}},   // past a leap year's end
    };
    for (const Case& c : cases) {
        SetUp();
        // The largest case gives 2531520000 hundredths, which fits uint32_t but not a signed
        // 32-bit int.
        pc::AdvanceClock(c.seconds * 100);
        dos::DateTime now = dos::Now();
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(now.year, c.expected.year);
        EXPECT_EQ(now.month, c.expected.month);
        EXPECT_EQ(now.day, c.expected.day);
        EXPECT_EQ(now.dayOfWeek, c.expected.dayOfWeek);
        EXPECT_EQ(now.hour, c.expected.hour);
        EXPECT_EQ(now.minute, c.expected.minute);
        EXPECT_EQ(now.second, c.expected.second);
        // 826797600 is 14 March 1996, 10:00 UTC, in Unix seconds: the moment of count 0.
        EXPECT_EQ(dos::Time(), 826797600u + c.seconds);
    }
}

TEST_F(ClockTest, RealClockTakesAdvancesToo) {
    pc::SetVirtualClock(false);
    uint32_t before = dos::Clock();
    uint32_t seconds = dos::Time();
    pc::AdvanceClock(1000);
    EXPECT_GE(dos::Clock() - before, 1000u);
    EXPECT_GE(dos::Time() - seconds, 10u);
    EXPECT_GE(dos::Now().year, 2024);
}

}  // namespace
