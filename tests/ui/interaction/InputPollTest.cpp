/*
 * Drives the input poll with emulated mouse motion, buttons, keys and time, and checks what a
 * dialog would see: pointer position, buttons, and the keys left in the buffer. Input is pushed
 * into the emulated PC, and a call of Poll turns it into its returned buttons, the position in
 * seen and the cursor's place. Some keys are used up on the way, since Enter and Esc act as
 * buttons and arrows move the pointer unless text input is on. The later tests take their input
 * from a scripted host and let the poll wait for it.
 */
#include <cstdlib>
#include <functional>
#include <cstring>

#include "core/Exit.h"
#include "tests/ui/InteractiveTestSupport.h"
#include "platform/Dpmi.h"
#include "platform/HeadlessHost.h"
#include "platform/Host.h"
#include "ui/interaction/Button.h"

namespace {

using namespace uitest;

// BIOS key words have the scan code in the high byte and the character in the low byte, which is
// zero for the arrows.
constexpr uint16_t kEnterWord = 0x1C0D;
constexpr uint16_t kEscWord = 0x011B;
constexpr uint16_t kRightWord = 0x4D00;
constexpr uint16_t kLeftWord = 0x4B00;
constexpr uint16_t kUpWord = 0x4800;

// Starts graphics before the mouse, as the pointer is drawn on the canvas and held to a range on
// it. The tests rely on a start with the pointer at 100, 100 and a range of 8..791 by 8..591.
class InputPollTest : public ScreenSession {
protected:
    void Start(const pc::Profile& profile = pc::Profile{}) {
        StartGraphics(k800x600x256, profile);
        StartMouse();
        // With the virtual clock, the time between two keys is what the test sets and not how fast
        // the machine runs it.
        pc::SetVirtualClock(true);
    }

    Point Cursor() const {
        Point p;
        GetCursorPos(&p);
        return p;
    }

    // An arrow key as the user presses it: the poll that sees it moves the
    // poll's position, the next one the cursor.
    Point Arrow(uint16_t word, uint32_t hundredthsBefore) {
        // The clock moves before the key is pushed, so the given time is the gap between the
        // previous key and this one.
        pc::AdvanceClock(hundredthsBefore);
        pc::input::PushKey(word);
        Poll();
        Poll();
        return Cursor();
    }
};

TEST_F(InputPollTest, MouseMotionMovesTheCursorPixelForMickeyWithinTheRange) {
    Start();
    pc::input::MouseMove(5, 5);  // the first motion after the start counts too
    Poll();
    EXPECT_EQ(seen, Point(105, 105));
    // Each step goes on from the one before: 105 + 5 is 110 and 105 - 9 is 96. Motion past an edge
    // is lost, so after -500 the next step counts from 8, and -1 at the far corner moves at once.
    struct Step {
        int dx, dy;
        Point expected;
    } steps[] = {
        {5, -9, {110, 96}},
        {-500, 0, {8, 96}},      // held at the range's left edge
        {900, 9000, {791, 591}}, // and at its bottom-right corner
        {-1, -1, {790, 590}},
    };
    for (const Step& s : steps) {
        pc::input::MouseMove(s.dx, s.dy);
        Poll();
        EXPECT_EQ(seen, s.expected) << s.dx << "," << s.dy;
        EXPECT_EQ(Cursor(), s.expected);
    }
}

// The driver's cursor is kept where the program's pointer is, so that an
// absolute host pointer (a window's) can move it, and follow it where the
// program puts it: a placement for every move the program made itself.
TEST_F(InputPollTest, TheDriversCursorIsWhereThePointerIs) {
    Start();
    auto driver = [] {
        int x, y;
        pc::input::MousePosition(&x, &y);
        return Point(x, y);
    };
    // The steps build on each other and must stay in this order. A step with placed false came
    // from the host; if the program answered it with a placement of its own, it would pull against
    // the host's pointer.
    const struct {
        const char* what;
        std::function<void()> act;
        Point at;
        bool placed;
    } steps[] = {
        {"a dialog places it", [] { MovePointerTo(Point(300, 200)); }, {300, 200}, true},
        {"an arrow key", [this] { Arrow(kRightWord, 50); }, {301, 200}, true},
        {"the host moves it", [this] { pc::input::MouseMoveTo(500, 300); Poll(); }, {500, 300}, false},
        {"beyond the range", [this] { pc::input::MouseMoveTo(2000, -30); Poll(); }, {791, 8}, false},
        {"a narrower range", [] { SetMouseRange(8, 8, 400, 300); }, {400, 8}, true},
        {"after a new start", [] { DoneMouse(); ASSERT_TRUE(InitMouse()); }, {400, 8}, true},  // a shown pointer stays
        {"and a move after it", [this] { pc::input::MouseMoveTo(200, 250); Poll(); }, {200, 250}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Only a change of the counter matters, as one step may place the cursor more than once.
        const uint64_t placements = pc::input::MousePlacements();
        step.act();
        EXPECT_EQ(driver(), step.at);
        EXPECT_EQ(GetPollPosition(), step.at);
        EXPECT_EQ(pc::input::MousePlacements() != placements, step.placed);
    }
}

TEST_F(InputPollTest, WrappingDriverCounterDoesNotMakeTheCursorJump) {
    Start();
    pc::input::MouseMove(1, 0);
    Poll();
    pc::input::MouseMove(32766, 0);  // the driver's counter reaches 32767
    Poll();
    // The large motion left the pointer at the right edge, where a further move to the right would
    // not show, so it is put back in the middle.
    MovePointerTo(Point(400, 300));
    // The poll works with the difference of two 16-bit counter values: -32759 - 32767 is -65526,
    // which is 10 in 16 bits.
    pc::input::MouseMove(10, 0);  // and wraps to -32759
    Poll();
    EXPECT_EQ(seen, Point(410, 300));
}

TEST_F(InputPollTest, MouseButtonsAreReportedAsTheDriverHasThem) {
    Start();
    // Two buttons at once show that the driver's bits are passed on as a mask and not as a single
    // button.
    pc::input::MouseButtons(kLeftButton | kMiddleButton);
    EXPECT_EQ(Poll(), kLeftButton | kMiddleButton);
    EXPECT_EQ(GetMouseButtons(), kLeftButton | kMiddleButton);
    pc::input::MouseButtons(0);
    EXPECT_EQ(Poll(), 0);
}

// Enter is reported as button 1 and Esc as button 2. The poll that takes the key is the first of
// the five, and the button is released on the sixth.
TEST_F(InputPollTest, EnterAndEscAreButtonsHeldForFivePolls) {
    for (bool driver : {true, false}) {
        SCOPED_TRACE(driver ? "mouse driver" : "no mouse driver");
        Start(driver ? pc::Profile{} : NoMouseDriver());
        pc::input::PushKey(kEnterWord);
        std::vector<int> seenButtons;
        for (int i = 0; i < 7; ++i) seenButtons.push_back(Poll());
        EXPECT_EQ(seenButtons, (std::vector<int>{1, 1, 1, 1, 1, 0, 0}));

        // Esc during the hold of another key starts a new hold of five.
        pc::input::PushKey(kEnterWord);
        seenButtons.clear();
        seenButtons.push_back(Poll());
        seenButtons.push_back(Poll());
        // Two of Enter's five polls are used up by now. Esc drops the other three and gets five of
        // its own, so six more polls give 2 five times and then 0.
        pc::input::PushKey(kEscWord);
        for (int i = 0; i < 6; ++i) seenButtons.push_back(Poll());
        EXPECT_EQ(seenButtons, (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 0}));
        EXPECT_EQ(GetKey(false), 0);  // both keys were taken
        TearDown();
    }
}

// The step grows by one pixel for each repeat: 400 + 1 is 401, + 2 is 403, + 3 is 406. It falls
// back to one when the key changes or the gap is longer than KeyRepeatDelay, so 10 hundredths
// keeps it growing and 80 does not.
TEST_F(InputPollTest, ArrowKeysAccelerateWhileRepeatedWithinTheDelay) {
    Start();
    KeyRepeatDelay = 50;
    MovePointerTo(Point(400, 300));
    struct Press {
        uint16_t word;
        uint32_t after;  // hundredths since the last key
        Point expected;
    } presses[] = {
        {kRightWord, 100, {401, 300}},
        {kRightWord, 10, {403, 300}},
        {kRightWord, 10, {406, 300}},
        {kLeftWord, 10, {405, 300}},   // another key starts again at one pixel
        {kLeftWord, 10, {403, 300}},
        {kLeftWord, 80, {402, 300}},   // too late: one pixel
        {kUpWord, 10, {402, 299}},     // Up and Down have their own step
        {kUpWord, 10, {402, 297}},
    };
    // A press starts from where the last one left the pointer, so one wrong step shows in the
    // expected points after it as well.
    for (const Press& p : presses) EXPECT_EQ(Arrow(p.word, p.after), p.expected) << std::hex << p.word;
}

TEST_F(InputPollTest, ArrowKeysStayInTheRangeAlsoWithoutAMouseDriver) {
    for (bool driver : {true, false}) {
        SCOPED_TRACE(driver ? "mouse driver" : "no mouse driver");
        Start(driver ? pc::Profile{} : NoMouseDriver());
        MovePointerTo(Point(10, 10));
        // Two pixels are left to the edge, so four presses reach it even at one pixel each.
        for (int i = 0; i < 4; ++i) Arrow(kLeftWord, 5);
        EXPECT_EQ(Cursor(), Point(8, 10));
        EXPECT_EQ(GetPollPosition(), Point(8, 10));
        // The press after a long gap moves one pixel from the edge itself; the presses held back
        // there are not made up for.
        Arrow(kRightWord, 100);
        EXPECT_EQ(Cursor(), Point(9, 10));
        TearDown();
    }
}

TEST_F(InputPollTest, ArrowKeysDoNotMoveAHiddenCursor) {
    Start();
    HideCursor();
    Arrow(kRightWord, 100);
    Arrow(kRightWord, 100);
    EXPECT_EQ(Cursor(), Point(100, 100));
    // The arrows are used up although they had no effect, so they do not turn up later as input
    // for a dialog.
    EXPECT_EQ(GetKey(false), 0);
}

TEST_F(InputPollTest, TextInputLeavesArrowsEnterAndEscToTheEditor) {
    Start();
    SetTextInputMode(true);
    for (uint16_t word : {kRightWord, kEnterWord, kEscWord}) pc::input::PushKey(word);
    // Four polls are far fewer than the number after which waiting keys are dropped, so all three
    // keys are still there, in the order they were pushed.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(Cursor(), Point(100, 100));
    EXPECT_EQ(GetKey(true), kKeyRight);
    EXPECT_EQ(GetKey(true), kKeyEnter);
    EXPECT_EQ(GetKey(true), kKeyEsc);
    // The mode is a global switch and would otherwise stay on after this test.
    SetTextInputMode(false);
}

// A low byte other than zero is the code: 0x1E61 gives 0x61, the letter a, and both Enter keys
// give 0x0D. With a low byte of zero the whole word is the code, as with 0x2D00.
TEST_F(InputPollTest, KeyCodesAreTheCharacterOrElseTheWholeKeyWord) {
    Start();
    struct Case {
        uint16_t word;
        int32_t code;
    } cases[] = {
        {0x1E61, 'a'}, {0x3920, ' '}, {0x1C0D, kKeyEnter}, {0xE00D, kKeyEnter},
        {0x4800, kKeyUp}, {0x4400, kKeyF10}, {0x7100, kKeyAltF10}, {0x2D00, 0x2D00},  // Alt-X
    };
    for (const Case& c : cases) {
        pc::input::PushKey(c.word);
        EXPECT_TRUE(KeyReady()) << std::hex << c.word;
        // GetKey with false leaves the key in the buffer, so the same code must come again from
        // the call with true, which takes it.
        EXPECT_EQ(GetKey(false), c.code) << std::hex << c.word;
        EXPECT_EQ(GetKey(true), c.code);
        EXPECT_FALSE(KeyReady());
    }
}

TEST_F(InputPollTest, TheKeyBufferHoldsThirtyTwoKeysAndDropsTheRest) {
    Start();
    // The BIOS holds 15 keys; each look at the buffer moves one of them over.
    for (int batch = 0; batch < 3; ++batch) {
        // Batches of 14 stay within the BIOS buffer, so a key can be lost only in the program's
        // own one. Three batches make 42 keys, of which the last ten find it full.
        for (int i = 0; i < 14; ++i) pc::input::PushKey(static_cast<uint16_t>('A' + batch * 14 + i));
        while (pc::input::PendingKeys() > 0) GetKey(false);
    }
    // The oldest 32 keys survive in order; it is the new ones that are dropped.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(GetKey(true), 'A' + i);
    EXPECT_EQ(GetKey(true), 0);
}

TEST_F(InputPollTest, KeysNobodyTakesAreDroppedAfterFortyPolls) {
    Start();
    pc::input::PushKey('a');
    pc::input::PushKey('b');
    // Thirty polls are within the limit, so both keys are still waiting. Had taking the first not
    // restarted the count, the second would be gone after ten more.
    for (int i = 0; i < 30; ++i) Poll();
    EXPECT_EQ(GetKey(true), 'a');  // taking a key starts the count again
    for (int i = 0; i < 40; ++i) Poll();
    EXPECT_EQ(GetKey(false), 'b');
    // The key outlasts forty polls without being taken and goes on the next one.
    Poll();
    EXPECT_EQ(GetKey(false), 0);
}

// Written to stderr because that is the output the exit test matches against.
void EndAtExit() { std::fputs("shutdown ran\n", stderr); }

TEST_F(InputPollTest, AltF10WithShiftIsTheEmergencyExit) {
    Start();
    pc::input::PushKey(0x7100);
    EXPECT_EQ(GetKey(true), kKeyAltF10);  // without Shift an ordinary key
    // Bit 0x01 is the right Shift key and 0x02 the left; either one is enough.
    for (uint8_t shift : {uint8_t{0x01}, uint8_t{0x02}}) {
        EXPECT_EXIT(
            {
                std::atexit(EndAtExit);
                pc::input::SetShiftFlags(shift);
                pc::input::PushKey(0x7100);
                Poll();
            },
            testing::ExitedWithCode(kExitEmergency), "shutdown ran");
    }
}

// Bits 1, 2, 4 and 8 are right Shift, left Shift, Ctrl and Alt. ShiftDown is true for either Shift
// key.
TEST_F(InputPollTest, ShiftStatesComeFromTheBiosFlags) {
    Start();
    struct Case {
        uint8_t flags;
        bool shift, right, left, ctrl, alt;
    } cases[] = {
        {0x00, false, false, false, false, false}, {0x01, true, true, false, false, false},
        {0x02, true, false, true, false, false},   {0x04, false, false, false, true, false},
        {0x08, false, false, false, false, true},  {0x0F, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        pc::input::SetShiftFlags(c.flags);
        EXPECT_EQ(ShiftDown(), c.shift) << int(c.flags);
        EXPECT_EQ(RightShiftDown(), c.right) << int(c.flags);
        EXPECT_EQ(LeftShiftDown(), c.left) << int(c.flags);
        EXPECT_EQ(CtrlDown(), c.ctrl) << int(c.flags);
        EXPECT_EQ(AltDown(), c.alt) << int(c.flags);
    }
}

TEST_F(InputPollTest, NewRangeMovesTheCursorToItsNearestEdge) {
    Start();
    // From 100, 100 the pointer goes right to the left edge at 200 and up to the bottom edge at
    // 50; each coordinate is held on its own.
    SetMouseRange(200, 0, 300, 50);
    EXPECT_EQ(Cursor(), Point(200, 50));
    Rect r;
    GetMouseRange(&r);
    EXPECT_EQ(r, Rect(200, 0, 300, 50));
    EXPECT_EQ(uitest::Pixel(200, 50), BlackColor);  // drawn there: the arrow's tip
    SetMouseRangeRect(Rect(0, 0, 799, 599));
    // A wider range does not bring the pointer back to where it was before the narrow one.
    EXPECT_EQ(Cursor(), Point(200, 50));
}

// The main screen's label, with every text it is given.
class RecordingLabel : public LabelButton {
public:
    // The text given here is not recorded, because the override is not yet in effect while the
    // base class is constructed.
    RecordingLabel() : LabelButton(1, Rect(700, 580, 790, 595), "0K") {}
    void SetText(const char* text) override {
        // The text is copied into the list, so it can be compared after the caller's buffer has
        // changed.
        texts.push_back(text);
        LabelButton::SetText(text);
    }
    std::vector<std::string> texts;
};

TEST_F(InputPollTest, FreeMemoryLabelChangesEvery32PollsWhenTheFigureChanged) {
    Start();
    pc::dpmi::SetFreeMemory(8u << 20);
    EXPECT_EQ(GetFreeMemory(), 8u << 20);
    RecordingLabel label;
    // The poll goes on using this pointer, so the label is taken away again before it goes out of
    // scope.
    SetFreeMemoryLabel(&label);
    // The count starts with the session: 31 polls must leave the label alone, and the next one
    // sets it to 8 MB as 8192K.
    for (int i = 0; i < 31; ++i) Poll();
    EXPECT_TRUE(label.texts.empty());
    Poll();
    EXPECT_EQ(label.texts, std::vector<std::string>{"8192K"});
    EXPECT_STREQ(label.GetText(), "8192K");
    for (int i = 0; i < 64; ++i) Poll();  // the same figure
    EXPECT_EQ(label.texts.size(), 1u);
    // The 1023 bytes over 5 MB are less than one K and are cut off. The polls so far make whole
    // rounds of 32, so the next 32 end on a check again.
    pc::dpmi::SetFreeMemory((5u << 20) + 1023);
    for (int i = 0; i < 32; ++i) Poll();
    EXPECT_EQ(label.texts, (std::vector<std::string>{"8192K", "5120K"}));

    // Without a label the figure is still kept, and nothing is drawn.
    SetFreeMemoryLabel(nullptr);
    pc::dpmi::SetFreeMemory(1u << 20);
    const uint64_t generation = pc::video::Generation();
    for (int i = 0; i < 32; ++i) Poll();
    EXPECT_EQ(pc::video::Generation(), generation);
    EXPECT_EQ(label.texts.size(), 2u);
    EXPECT_STREQ(GetFreeMemoryText(), "1024K");
}

TEST_F(InputPollTest, WaitingPollReturnsOnlyWhenSomethingChanged) {
    Start();
    std::string error;
    auto host = pc::HeadlessHost::FromText("wait 30\nmove 130 100\nwait 30\nkey x\n", &error);
    // A script that cannot be read gives no host and puts the reason into error.
    ASSERT_TRUE(host) << error;
    pc::SetHost(host.get());
    Poll();  // without waiting: at once
    EXPECT_EQ(seen, Point(100, 100));
    const uint32_t start = pc::ClockHundredths();
    // The script holds the move back for 30 hundredths, so the poll can return with the new
    // position only after that time has passed on the clock.
    Poll(true);
    EXPECT_EQ(seen, Point(130, 100));
    EXPECT_GE(pc::ClockHundredths() - start, 30u);
    Poll(true);  // the key
    EXPECT_EQ(GetKey(true), 'x');
    // The emulated PC has only a plain pointer to the host, which must be cleared before the host
    // is destroyed at the end of the test.
    pc::SetHost(nullptr);
    // With no host nothing can come: the poll does not wait forever.
    Poll(true);
}

TEST_F(InputPollTest, ScriptedSessionAsADialogLoopSeesIt) {
    Start();
    std::string error;
    auto host = pc::HeadlessHost::FromText("move 200 150\n"
                                           "click\n"
                                           "key Enter\n"
                                           "key Right Right\n"
                                           "key a\n",
                                           &error);
    ASSERT_TRUE(host) << error;
    pc::SetHost(host.get());
    // The changes a waiting loop sees, and the keys left for it.
    std::vector<std::string> changes;
    // No button is down at first, so the move alone adds no entry to the list.
    uint16_t last = 0;
    std::vector<int32_t> keys;
    while (!host->InputDone()) {
        const uint16_t buttons = Poll(true);
        // Only changes are recorded, so the result does not depend on how many polls a held button
        // lasts.
        if (buttons != last) changes.push_back(std::to_string(buttons) + "@" + std::to_string(seen.x));
        last = buttons;
        // Enter, Esc and the arrows are used up by the poll, which leaves the letter as the one
        // key for the loop.
        if (KeyReady()) keys.push_back(GetKey(true));
    }
    pc::SetHost(nullptr);
    // The click, Enter, and the Esc the host sends once its script is done.
    EXPECT_EQ(changes, (std::vector<std::string>{"1@200", "0@200", "1@200", "0@200", "2@203"}));
    EXPECT_EQ(keys, std::vector<int32_t>{'a'});
    EXPECT_EQ(seen, Point(203, 150));  // the second Right came fast: two pixels
}

}  // namespace
