#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Input.h"
#include "platform/Machine.h"

namespace {

// What the program's handler was called with.
struct Event {
    uint16_t ax, bx, cx, dx, si, di;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << std::hex << "{ax " << e.ax << " bx " << e.bx << " cx " << e.cx << " dx " << e.dx
              << " si " << e.si << " di " << e.di << "}";
}

pc::Registers Int33(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax(ax);
    r.cx(cx);
    r.dx(dx);
    pc::Interrupt(0x33, r);
    return r;
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { Start(pc::Profile{}); }

    void Start(const pc::Profile& profile) {
        pc::Reset(profile);
        events.clear();
        handler = pc::RegisterFarRoutine([this](pc::Registers& r) {
            events.push_back({r.ax(), r.bx(), r.cx(), r.dx(), r.si(), r.di()});
        });
    }

    // As the system installs its handler: reset, then 000Ch with ES:EDX.
    void Install(uint16_t mask = 0x7F) {
        Int33(0x0000);
        pc::Registers r;
        r.ax(0x000C);
        r.cx(mask);
        r.es = pc::kCodeSelector;
        r.edx = handler;
        pc::Interrupt(0x33, r);
    }

    uint32_t handler = 0;
    std::vector<Event> events;
};

TEST_F(MouseTest, ResetReportsThreeButtons) {
    pc::Registers r = Int33(0x0000);
    EXPECT_EQ(r.ax(), 0xFFFF);
    EXPECT_EQ(r.bx(), 3);
}

TEST_F(MouseTest, HandlerGetsConditionButtonsPositionAndMickeys) {
    Install();
    struct Step {
        int dx, dy;
        int buttons;  // -1: motion only
        Event expected;
    };
    // The driver's cursor starts in the middle of 640x200.
    const Step steps[] = {
        {10, -5, -1, {0x01, 0, 330, 95, 10, 0xFFFB}},
        {0, 0, 1, {0x02, 1, 330, 95, 10, 0xFFFB}},         // left down
        {0, 0, 2, {0x0C, 2, 330, 95, 10, 0xFFFB}},         // left up, right down
        {0, 0, 6, {0x20, 6, 330, 95, 10, 0xFFFB}},         // middle down
        {0, 0, 0, {0x50, 0, 330, 95, 10, 0xFFFB}},         // right up, middle up
        {-400, 300, -1, {0x01, 0, 0, 199, 0xFE7A, 0x0127}},  // clamped cursor, free mickeys
    };
    for (const Step& s : steps) {
        events.clear();
        if (s.buttons < 0) {
            pc::input::MouseMove(s.dx, s.dy);
        } else {
            pc::input::MouseButtons(static_cast<uint16_t>(s.buttons));
        }
        ASSERT_EQ(events.size(), 1u) << "step " << (&s - steps);
        EXPECT_EQ(events[0], s.expected) << "step " << (&s - steps);
    }
    // No change, no event.
    events.clear();
    pc::input::MouseMove(0, 0);
    pc::input::MouseButtons(0);
    EXPECT_TRUE(events.empty());
}

TEST_F(MouseTest, MickeyCountersWrapAtSixteenBits) {
    Install();
    pc::input::MouseMove(20000, -20000);
    pc::input::MouseMove(20000, -20000);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].si, static_cast<uint16_t>(40000));
    EXPECT_EQ(events[1].di, static_cast<uint16_t>(-40000));
    // A reader that takes differences as signed 16-bit values still sees each step.
    EXPECT_EQ(static_cast<int16_t>(events[1].si - events[0].si), 20000);
    EXPECT_EQ(static_cast<int16_t>(events[1].di - events[0].di), -20000);
}

TEST_F(MouseTest, EventsOutsideTheMaskAreNotCalled) {
    Install(0x0A);  // left down, right down
    pc::input::MouseMove(5, 5);
    pc::input::MouseButtons(1);
    pc::input::MouseButtons(2);  // left up (masked) and right down
    pc::input::MouseButtons(0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].ax, 0x02);
    EXPECT_EQ(events[1].ax, 0x08);
    EXPECT_EQ(events[1].bx, 2);
    EXPECT_EQ(events[1].si, 5);  // motion still counted
}

TEST_F(MouseTest, ResetRemovesTheHandlerAndStartsTheCountersAgain) {
    Install();
    pc::input::MouseMove(7, 3);
    Int33(0x0000);
    pc::input::MouseMove(1, 1);
    EXPECT_EQ(events.size(), 1u);
    Install();
    pc::input::MouseMove(1, 1);
    ASSERT_EQ(events.size(), 2u);
    // A reader that starts at 0 with its installation loses no motion.
    EXPECT_EQ(events[1].si, 1);
    EXPECT_EQ(events[1].di, 1);
    EXPECT_EQ(events[1].cx, 321);  // the cursor went back to the middle
}

// An absolute pointer: the mickeys are the way from the cursor to the
// target clamped to the range, so that a reader adding them up between two
// reads lands where the driver's cursor is, however far outside it went.
TEST_F(MouseTest, AMoveToSendsTheWayToTheClampedTarget) {
    Install();
    Int33(0x0007, 0, 399);
    Int33(0x0008, 0, 299);
    Int33(0x0004, 100, 100);
    int x = 100, y = 100;
    uint16_t seenX = 0, seenY = 0;
    const struct {
        int toX, toY, atX, atY;
    } steps[] = {{-50, -50, 0, 0}, {450, 350, 399, 299}, {390, 290, 390, 290}, {390, 290, 390, 290}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.toX);
        pc::input::MouseMoveTo(step.toX, step.toY);
        if (!events.empty()) {
            x += int16_t(events.back().si - seenX);
            y += int16_t(events.back().di - seenY);
            seenX = events.back().si;
            seenY = events.back().di;
        }
        EXPECT_EQ(x, step.atX);
        EXPECT_EQ(y, step.atY);
        int driverX, driverY;
        pc::input::MousePosition(&driverX, &driverY);
        EXPECT_EQ(driverX, step.atX);
        EXPECT_EQ(driverY, step.atY);
    }
    EXPECT_EQ(events.size(), 3u);  // the last move went nowhere
}

// What the program does to the cursor counts as a placement, which a
// window's host pointer follows; the host's own moves do not.
TEST_F(MouseTest, ThePlacementsAreTheProgramsOwn) {
    Install();
    Int33(0x0007, 0, 639);
    Int33(0x0008, 0, 479);
    const struct {
        const char* what;
        std::function<void()> act;
        bool placed;
    } cases[] = {
        {"a host move", [] { pc::input::MouseMoveTo(300, 200); }, false},
        {"a host motion", [] { pc::input::MouseMove(5, 5); }, false},
        {"a placement where it is", [] { Int33(0x0004, 305, 205); }, false},
        {"a placement", [] { Int33(0x0004, 10, 20); }, true},
        {"a range that holds it", [] { Int33(0x0007, 0, 100); }, false},
        {"a range that moves it", [] { Int33(0x0008, 50, 100); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = pc::input::MousePlacements();
        c.act();
        EXPECT_EQ(pc::input::MousePlacements() != before, c.placed);
    }
    int x, y;
    pc::input::MousePosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 50);
}

TEST_F(MouseTest, PositionRangeAndMotionCounters) {
    Install();
    Int33(0x0007, 200, 100);  // given high to low
    Int33(0x0008, 10, 20);
    pc::Registers r = Int33(0x0003);
    EXPECT_EQ(r.cx(), 200);
    EXPECT_EQ(r.dx(), 20);
    Int33(0x0004, 150, 15);
    pc::input::MouseButtons(4);
    pc::input::MouseMove(-3, 0);
    r = Int33(0x0003);
    EXPECT_EQ(r.bx(), 4);
    EXPECT_EQ(r.cx(), 147);
    EXPECT_EQ(r.dx(), 15);
    r = Int33(0x000B);
    EXPECT_EQ(r.cx(), 0xFFFD);
    EXPECT_EQ(r.dx(), 0);
    EXPECT_EQ(Int33(0x000B).cx(), 0);  // counted from the last call
}

TEST_F(MouseTest, WithoutADriverNothingAnswers) {
    pc::Profile profile;
    profile.mouseDriver = false;
    Start(profile);
    pc::Registers r = Int33(0x0000);
    EXPECT_EQ(r.ax(), 0);
    Install();
    pc::input::MouseMove(4, 4);
    pc::input::MouseButtons(1);
    EXPECT_TRUE(events.empty());
}

}  // namespace
