/*
 * Checks the scripted input host in two stages: first that script text becomes the right list of
 * events, then that those events reach a program through the emulated keyboard, mouse, clock and
 * screen. Fixture tests reset the machine, install a host made from script text with Start, and
 * then poll int 16h as a program would. When the script is used up the host sends Esc, key word
 * 0x011B, which the loops here take as the end of input. The parser tests need no machine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "tests/support/ScratchDir.h"
#include "platform/Input.h"
#include "platform/Machine.h"
#include "platform/Screenshot.h"
#include "platform/Video.h"

namespace {

using pc::ScriptEvent;

// ---- The script language ---------------------------------------------------------

struct Expected {
    // The later fields have defaults, so a table entry names only what its kind uses: {kClose}
    // stands for zeros and an empty file name.
    ScriptEvent::Kind kind;
    int a = 0, b = 0;  // x and y; buttons; key word and shift flags; hold flags; hundredths
    std::string file = {};
};

// Reduces each event to the fields that matter for its kind, so the comparison ignores the rest,
// the line number included. The switch has no default: an event of a kind not listed adds nothing,
// and the lists then differ in length.
std::vector<Expected> Summary(const std::vector<ScriptEvent>& events) {
    std::vector<Expected> out;
    for (const ScriptEvent& e : events) {
        switch (e.kind) {
            case ScriptEvent::kMove: out.push_back({e.kind, e.x, e.y}); break;
            case ScriptEvent::kDown:
            case ScriptEvent::kUp: out.push_back({e.kind, e.buttons}); break;
            case ScriptEvent::kKey: out.push_back({e.kind, e.key.word, e.key.shiftFlags}); break;
            case ScriptEvent::kHold: out.push_back({e.kind, e.shiftFlags}); break;
            case ScriptEvent::kWait: out.push_back({e.kind, int(e.hundredths)}); break;
            case ScriptEvent::kShot:
            case ScriptEvent::kMark: out.push_back({e.kind, 0, 0, e.file}); break;
            case ScriptEvent::kClose: out.push_back({e.kind}); break;
        }
    }
    return out;
}

// This operator and the printer below are found through the namespace of Expected when gtest
// compares and prints the vectors, so they have to stay beside the type.
bool operator==(const Expected& l, const Expected& r) {
    return l.kind == r.kind && l.a == r.a && l.b == r.b && l.file == r.file;
}

std::ostream& operator<<(std::ostream& os, const Expected& e) {
    return os << "{kind " << int(e.kind) << " " << std::hex << e.a << " " << e.b << " " << e.file
              << "}";
}

TEST(HeadlessScriptTest, LinesBecomeEvents) {
    constexpr auto kMove = ScriptEvent::kMove, kDown = ScriptEvent::kDown, kUp = ScriptEvent::kUp,
                   kKey = ScriptEvent::kKey, kHold = ScriptEvent::kHold, kWait = ScriptEvent::kWait,
                   kShot = ScriptEvent::kShot, kClose = ScriptEvent::kClose, kMark = ScriptEvent::kMark;
    // Key words hold the scan code in the high byte and the character in the low one, with shift
    // flags apart: 'B' is 0x3042 with flag 0x02. Buttons are bits, 1 left, 2 right, 4 middle. One
    // blank after "type" is a separator and the others are typed, so "type  x " gives blank, x,
    // blank. "hold Shift Ctrl" gives 0x02 | 0x04 = 0x06.
    struct Case {
        const char* line;
        std::vector<Expected> events;
    };
    const Case cases[] = {
        {"move 10 20", {{kMove, 10, 20}}},
        {"  MOVE -5 300", {{kMove, -5, 300}}},
        {"down", {{kDown, 1}}},
        {"up right", {{kUp, 2}}},
        {"down middle", {{kDown, 4}}},
        {"click", {{kDown, 1}, {kUp, 1}}},
        {"click right 5 6", {{kMove, 5, 6}, {kDown, 2}, {kUp, 2}}},
        {"dblclick 7 8", {{kMove, 7, 8}, {kDown, 1}, {kUp, 1}, {kDown, 1}, {kUp, 1}}},
        {"key Enter", {{kKey, 0x1C0D, 0}}},
        {"key Alt-X", {{kKey, 0x2D00, 0x08}}},
        {"key Shift-Tab F10", {{kKey, 0x0F00, 0x02}, {kKey, 0x4400, 0}}},
        {"type aB", {{kKey, 0x1E61, 0}, {kKey, 0x3042, 0x02}}},
        {"type  x ", {{kKey, 0x3920, 0}, {kKey, 0x2D78, 0}, {kKey, 0x3920, 0}}},
        {"hold Shift Ctrl", {{kHold, 0x06}}},
        {"hold", {{kHold, 0}}},
        {"wait 50", {{kWait, 50}}},
        {"shot out dir/x.png", {{kShot, 0, 0, "out dir/x.png"}}},
        {"close", {{kClose}}},
        {"mark marks/m 1", {{kMark, 0, 0, "marks/m 1"}}},
        {"   # a comment", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(pc::ParseScript(c.line, &events, &error)) << error;
        EXPECT_EQ(Summary(events), c.events);
    }
}

TEST(HeadlessScriptTest, LinesAreCountedWhateverTheirEnds) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(pc::ParseScript("# start\r\nmove 1 2\r\n\r\ntype a \r\nkey Esc", &events, &error));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[2].key.word, 0x3920);  // the blank before the line end is typed
    EXPECT_EQ(events[3].line, 5);
}

TEST(HeadlessScriptTest, BadLinesAreReportedWithTheirNumber) {
    // Some of these begin well and fail later: "click left 1" lacks its y, "key Enter Nope" has
    // one good key, and "up left right" names a second button.
    const char* bad[] = {
        "jump 1 2", "move 1", "move a b", "move 1 99999", "down sideways", "up left right",
        "click left 1", "key", "key Nope", "key Enter Nope", "type caf\xC3\xA9",
        "wait", "wait -1", "wait 1.5", "wait 9999999", "hold Meta", "shot", "mark",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::vector<ScriptEvent> events;
        std::string error;
        // The bad line is third, between good ones, so the number must count the comment as well.
        const std::string script = std::string("move 1 1\n# fine\n") + line + "\nkey Esc";
        EXPECT_FALSE(pc::ParseScript(script, &events, &error));
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_TRUE(events.empty());
    }
}

// ---- Running a script ------------------------------------------------------------

// What a program sees, polling as the system does: int 16h AH=01h on every
// poll, AH=00h to take a key.
struct Program {
    // The peek reports an empty buffer in the zero flag and leaves a key where it is; only the
    // second call removes it. A result of 0 means no key, and polls counts peeks, not keys taken.
    uint16_t Poll() {
        pc::Registers r;
        r.ah(0x01);
        pc::Interrupt(0x16, r);
        ++polls;
        if (r.zero) return 0;
        pc::Registers take;
        take.ah(0x00);
        pc::Interrupt(0x16, take);
        return take.ax();
    }

    // Polls until Esc arrives; false when it never did within `limit` polls.
    bool RunUntilEsc(int limit = 100000) {
        while (limit-- > 0) {
            const uint16_t key = Poll();
            // The closing Esc is consumed but not added to keys. An Esc from the script itself
            // would end the run in the same way.
            if (key == 0x011B) return true;
            if (key) keys.push_back(key);
        }
        return false;
    }

    int polls = 0;
    std::vector<uint16_t> keys;
};

// The system's mouse reader: a handler records the driver's counters, which
// the driver's reset starts at 0; the position starts where the reset puts
// the driver's cursor.
struct MouseReader {
    // The reset comes first so that the driver's counters start at 0, as the saved values here do;
    // Read then sees only movement made after it.
    void Install() {
        pc::Registers r;
        r.ax(0x0000);
        pc::Interrupt(0x33, r);
        // The routine captures this, so the reader must stay at its address for as long as the
        // driver may call it.
        handler = pc::RegisterFarRoutine([this](pc::Registers& h) {
            buttons = h.bx();
            counterX = h.si();
            counterY = h.di();
        });
        r = pc::Registers{};
        r.ax(0x000C);
        // All seven event bits: movement, and press and release of each of the three buttons.
        r.cx(0x7F);
        r.es = pc::kCodeSelector;
        r.edx = handler;
        pc::Interrupt(0x33, r);
    }

    // Adds the change since the last read. The cast to 16 signed bits keeps it right when a
    // counter wraps: from 0xFFFE to 0x0003 is +5, not -65531.
    void Read() {
        x += int16_t(counterX - savedX);
        y += int16_t(counterY - savedY);
        savedX = counterX;
        savedY = counterY;
    }

    uint32_t handler = 0;
    uint16_t buttons = 0, counterX = 0, counterY = 0, savedX = 0, savedY = 0;
    // The middle of the driver's 640 by 200 range.
    int x = 320, y = 100;
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override { pc::Reset(); }

    void Start(const std::string& script) {
        std::string error;
        host = pc::HeadlessHost::FromText(script, &error);
        ASSERT_TRUE(host) << error;
        // SetHost gets a plain pointer and the fixture keeps ownership, so host has to stay alive
        // while it is installed.
        pc::SetHost(host.get());
    }

    std::unique_ptr<pc::HeadlessHost> host;
};

TEST_F(HeadlessHostTest, KeysArriveInOrderAndNoneIsDropped) {
    // More keys than the BIOS buffer holds, read slowly.
    Start("type The quick brown fox jumps\nkey Alt-X Up Shift-Tab");
    Program program;
    std::vector<uint16_t> words;
    for (int i = 0; i < 200000 && !(words.size() && words.back() == 0x011B); ++i) {
        // Only every fifth turn takes a key; the others merely peek, which gives the host many
        // chances to push keys into a full buffer.
        if (i % 5 == 0) {
            const uint16_t key = program.Poll();
            if (key) words.push_back(key);
        } else {
            pc::Registers r;
            r.ah(0x01);
            pc::Interrupt(0x16, r);
        }
    }
    ASSERT_FALSE(words.empty());
    words.pop_back();  // the end of input
    std::string typed;
    // The last three words are the named keys, which have no character. Writing i + 3 < size,
    // rather than subtracting, avoids an unsigned wrap when there are fewer than three.
    for (size_t i = 0; i + 3 < words.size(); ++i) typed += char(words[i] & 0xFF);
    EXPECT_EQ(typed, "The quick brown fox jumps");
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(std::vector<uint16_t>(words.end() - 3, words.end()),
              (std::vector<uint16_t>{0x2D00, 0x4800, 0x0F00}));
}

TEST_F(HeadlessHostTest, ShiftKeysAreHeldUntilTheKeyIsTaken) {
    Start("key Shift-Alt-F10\nhold Ctrl\nkey a\nhold\nkey b");
    struct Seen {
        uint16_t word;
        uint8_t flags;
    };
    std::vector<Seen> seen;
    Program program;
    for (int i = 0; i < 5000 && seen.size() < 3; ++i) {
        pc::Registers r;
        r.ah(0x01);
        pc::Interrupt(0x16, r);
        if (!r.zero) {
            // The flags are read between the peek and the take, because the host may release the
            // shift keys once the key is gone.
            seen.push_back({r.ax(), pc::input::GetShiftFlags()});
            program.Poll();
        }
    }
    ASSERT_EQ(seen.size(), 3u);
    // Alt decides the word when Shift is down as well: 0x7100 is Alt-F10, while the flags show
    // both keys.
    EXPECT_EQ(seen[0].word, 0x7100);
    EXPECT_EQ(seen[0].flags, 0x0A);  // left Shift and Alt
    // A hold changes the flags only; the key keeps the word of a plain 'a' although Ctrl is down.
    EXPECT_EQ(seen[1].word & 0xFF, 'a');
    EXPECT_EQ(seen[1].flags, 0x04);
    EXPECT_EQ(seen[2].flags, 0x00);
}

TEST_F(HeadlessHostTest, MovesAndButtonsReachTheProgramsMouseHandler) {
    MouseReader mouse;
    mouse.Install();
    // A move beyond the driver's range (0..639, 0..199) is held at its edge;
    // the next one still lands where it says.
    Start("move 150 120\nmove 140 125\ndown left\nup left\nclick right 20 30\nkey a\n"
          "move -40 -40\nmove 400 150\nkey b\n");
    Program program;
    std::vector<uint16_t> buttons;
    std::vector<std::pair<int, int>> positionsAtKeys;
    while (true) {
        // The mouse is read before the poll, so a key is recorded with the position reached before
        // it was taken. Button states are stored only when they change; a press and release
        // falling between two polls would be missing from the list.
        mouse.Read();
        if (buttons.empty() || buttons.back() != mouse.buttons) buttons.push_back(mouse.buttons);
        const uint16_t key = program.Poll();
        if (key == 0x011B) break;
        if (key) positionsAtKeys.push_back({mouse.x, mouse.y});
        ASSERT_LT(program.polls, 100000);
    }
    // Every press was seen by a poll, and the position is the script's.
    EXPECT_EQ(buttons, (std::vector<uint16_t>{0, 1, 0, 2, 0}));
    // At 'b' the move to -40, -40 has been held at the range's edge. Had the host counted from the
    // unclamped point, 400, 150 would be missed by the 40 that were cut off.
    EXPECT_EQ(positionsAtKeys, (std::vector<std::pair<int, int>>{{20, 30}, {400, 150}}));
}

TEST_F(HeadlessHostTest, WaitsPassOnTheVirtualClockWhileTheProgramPolls) {
    Start("key a\nwait 300\nkey b");
    EXPECT_TRUE(pc::VirtualClock());
    Program program;
    std::vector<uint32_t> times;
    for (int i = 0; i < 100000 && times.size() < 2; ++i) {
        if (program.Poll()) times.push_back(pc::ClockHundredths());
    }
    ASSERT_EQ(times.size(), 2u);
    // 300 hundredths must pass on the virtual clock; the upper bound leaves room for the time that
    // the polls themselves add.
    EXPECT_GE(times[1] - times[0], 300u);
    EXPECT_LT(times[1] - times[0], 400u);
}

// A program draws a known pattern, a script takes a shot, and the PNG
// holds the pattern.
TEST_F(HeadlessHostTest, AShotHoldsThePatternTheProgramDrew) {
    ScratchDir dir;
    const std::string shot = dir.Host("pattern.png");
    // The second shot goes to a directory that does not exist: it must be counted as failed
    // without ending the run.
    Start("wait 10\nshot " + shot + "\nshot " + dir.Host("missing/dir.png") + "\nwait 10\n");

    // 640x480x256: vertical stripes of entries 0..15, row 0 in entry 200.
    pc::Registers r;
    r.ax(0x4F02);
    // Bit 14 asks for the linear frame buffer, on top of mode 101h. The fills below depend on it,
    // as they write straight to kLfbBase.
    r.bx(0x4101);
    pc::Interrupt(0x10, r);
    ASSERT_EQ(r.ax(), 0x004F);
    for (int i = 0; i < 16; ++i) {
        // The index goes to port 3C8h, then red, green and blue go to 3C9h in that order, each
        // from 0 to 63.
        pc::Out8(0x3C8, uint8_t(i));
        pc::Out8(0x3C9, uint8_t(i * 4));
        pc::Out8(0x3C9, uint8_t(63 - i * 4));
        pc::Out8(0x3C9, uint8_t(i & 1 ? 63 : 0));
    }
    pc::Out8(0x3C8, 200);
    for (uint8_t v : {10, 20, 30}) pc::Out8(0x3C9, v);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; x += 40) {
            pc::PhysFill(pc::kLfbBase + y * 640 + x, uint8_t(x / 40), 40);
        }
    }
    // Drawn last, since the stripes cover row 0 too.
    pc::PhysFill(pc::kLfbBase, 200, 640);

    Program program;
    ASSERT_TRUE(program.RunUntilEsc());
    EXPECT_TRUE(host->InputDone());
    EXPECT_EQ(host->ShotsWritten(), 1);
    EXPECT_EQ(host->ShotsFailed(), 1);

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(pc::ReadPng(shot.c_str(), &pixels, &width, &height));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // Widens 6 bits to 8 by repeating the top two bits at the bottom, so full intensity stays
    // full: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
    auto scaled = [](uint32_t v) { return v << 2 | v >> 4; };
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const uint32_t expected =
            scaled(i * 4) << 16 | scaled(63 - i * 4) << 8 | (i & 1 ? 0xFF : 0);
        // Row 1 is the first with stripes. Taking a stripe's first pixel there and its last pixel
        // in the bottom row catches a shift in either direction.
        EXPECT_EQ(pixels[size_t(1) * 640 + i * 40], expected);
        EXPECT_EQ(pixels[size_t(479) * 640 + i * 40 + 39], expected);
    }
    EXPECT_EQ(pixels[0], scaled(10) << 16 | scaled(20) << 8 | scaled(30));
    EXPECT_EQ(pixels[639], pixels[0]);
}

TEST_F(HeadlessHostTest, ARelativeShotOrMarkLandsWhereTheRunStartedWhereverTheProgramWent) {
    ScratchDir start, elsewhere;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(start.Host());
    Start("shot screen.png\nwait 1\nmark here");
    std::filesystem::current_path(elsewhere.Host());  // as the program's CD does
    Program program;
    const bool ended = program.RunUntilEsc();
    // The old directory comes back before any assertion can leave the test, so a failure does not
    // strand the process in a scratch directory.
    std::filesystem::current_path(before);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(std::filesystem::exists(start.Host("screen.png")));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Host("screen.png")));
    // The mark holds its script line and the polls before it.
    EXPECT_EQ(start.Read("here").rfind("3 ", 0), 0u);
}

TEST_F(HeadlessHostTest, EndOfInputSendsEscUntilTheProgramEnds) {
    Start("");
    Program program;
    // A program that takes two Esc keys to end (a dialog, then the main loop).
    ASSERT_TRUE(program.RunUntilEsc(20000));
    // The first Esc was already taken, so this passes only if the host sends another.
    ASSERT_TRUE(program.RunUntilEsc(20000));
    EXPECT_TRUE(host->InputDone());
}

TEST_F(HeadlessHostTest, AProgramThatIgnoresEscIsStoppedWithinTheBound) {
    Start("key a");
    // The statement runs in a child process, because the host ends the whole process: the loop has
    // no exit of its own. Both the exit code and the message on stderr must match.
    EXPECT_EXIT(
        {
            Program program;
            for (;;) program.Poll();  // takes every key and never ends
        },
        ::testing::ExitedWithCode(pc::HeadlessHost::kGiveUpExitCode), "input script has ended");
}

TEST_F(HeadlessHostTest, AScriptFileIsReadAndItsErrorsNamed) {
    ScratchDir dir;
    std::string error;
    EXPECT_FALSE(pc::HeadlessHost::FromFile(dir.Host("none.txt").c_str(), &error));
    EXPECT_NE(error.find("none.txt"), std::string::npos);
    const std::string path = dir.Host("bad.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("key Enter\nfly away\n", f);
    std::fclose(f);
    EXPECT_FALSE(pc::HeadlessHost::FromFile(path.c_str(), &error));
    // The valid first line shows that the number is that of the failing line, and the message
    // quotes the unknown word.
    EXPECT_NE(error.find("line 2: unknown command \"fly\""), std::string::npos) << error;
}

}  // namespace
