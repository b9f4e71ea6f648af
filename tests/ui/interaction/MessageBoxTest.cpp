/*
 * Plays scripted keys and clicks into the modal boxes and checks the answers, the sizes and the
 * restored screen. Answer takes a snapshot, runs one box under a script, and compares the screen
 * afterwards. ButtonAt works out a button's place from the area that MessageBoxArea reports, so
 * that a script can click on it. InputBox has a loop of its own, because its result is a flag and
 * a text buffer. The last suite saves a picture of four boxes in each of two screen modes.
 */
#include <cstring>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/MessageBox.h"

namespace {

using namespace uitest;

class MessageBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
    }
    // The answer to a box under a script; the screen must come back.
    template <class Box>
    int32_t Answer(const std::string& script, Box box) {
        const std::vector<uint8_t> before = Snapshot();
        // The tests expect 0, 1 or 2, so -1 shows that the box never delivered an answer.
        int32_t answer = -1;
        WithScript(script, [&] { answer = box(); });
        EXPECT_EQ(Snapshot(), before) << script;
        // The button state goes back to 0, so that a script ending in a click does not pass it on
        // to the next case.
        Buttons(0);
        return answer;
    }
    // The centre of the n-th button of a box (from 1).
    static std::string ButtonAt(const Rect& box, const char* const answers[], int n) {
        // The first button starts 6 pixels inside the box; each earlier button takes its text
        // width plus 20, and a gap of 15. With texts 32 and 24 wide, the third button starts at x0
        // + 6 + 67 + 59 = x0 + 132. The answers must be the strings the box gets, tilde included,
        // because they are measured here again.
        int x = box.x0 + 6;
        for (int i = 1; i < n; ++i) x += ScreenCanvas->TextWidth(answers[i - 1]) + 20 + 15;
        const int w = ScreenCanvas->TextWidth(answers[n - 1]) + 20;
        // A button is the text height plus 12 high and ends 6 pixels above the bottom. With a text
        // height of 8 the centre lies at y1 - 6 - 10.
        const int y = box.y1 - 6 - (ScreenCanvas->TextHeight() + 12) / 2;
        return std::to_string(x + w / 2) + " " + std::to_string(y);
    }
};

// The order is that of the buttons from left to right, not of the answers: the second button
// answers 0 and the third 2.
const char* const kThree[] = {"~YES", "~NO", "~CANCEL"};

TEST_F(MessageBoxTest, ThreeAnswers) {
    const char* text = "SCENE DATABASE HAS\nCHANGED. SAVE FIRST?";
    auto ask = [&] { return VerifyBox3(text, kThree[0], kThree[1], kThree[2]); };
    // The area needs the same text, answers and kind as the box itself, or the clicks computed
    // from it would miss the buttons.
    const Rect box = MessageBoxArea(text, kThree[0], kThree[1], kThree[2], kVerifyBox);
    struct Case {
        std::string script;
        int32_t answer;
    } cases[] = {
        {"key Esc\n", 2},
        {"click right\n", 2},
        {"key y\n", 1},
        {"key n\n", 0},
        {"key Y\n", 1},
        {"click left " + ButtonAt(box, kThree, 2) + "\n", 0},
        {"click left " + ButtonAt(box, kThree, 3) + "\n", 2},
        {"key c\n", 2},  // the hot key of ~CANCEL
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.script, ask), c.answer) << c.script;
}

TEST_F(MessageBoxTest, TwoAnswersIgnoreEscAndTheRightButton) {
    auto ask = [] { return VerifyBox2("DELETE IT?", "~YES", "~NO"); };
    EXPECT_EQ(Answer("key Esc\nwait 20\nclick right\nwait 20\nkey n\n", ask), 0);
    // The click has to leave the box open: an answer of 0 from the right button would show here,
    // as only the later y gives 1.
    EXPECT_EQ(Answer("click right\nwait 20\nkey y\n", ask), 1);
    // One answer: Esc and the right button choose it.
    auto one = [] { return VerifyBox3("CONTINUE?", "~GO", nullptr, nullptr); };
    EXPECT_EQ(Answer("key Esc\n", one), 1);
    EXPECT_EQ(Answer("click right\n", one), 1);
}

// One button answers to Y, Esc, a click and its hot key; the box of a
// one-line text is 35 + t + 28 pixels high.
TEST_F(MessageBoxTest, NoticeAndError) {
    const Rect box = MessageBoxArea("READY.", "OK", nullptr, nullptr, kNoticeBox);
    // Here 35 stands where the four-line box further down has 4 * (t + 2). With a text height of 8
    // this box is 35 + 8 + 28 = 71 high.
    EXPECT_EQ(box.Height(), 35 + ScreenCanvas->TextHeight() + 28);
    const char* const ok[] = {"~OK"};
    // Measured again with the tilde, since the click must fit the box that is really shown.
    const Rect okBox = MessageBoxArea("READY.", "~OK", nullptr, nullptr, kNoticeBox);
    const std::vector<std::string> scripts = {"key y\n", "key Esc\n", "click left " + ButtonAt(okBox, ok, 1) + "\n",
                                              "key o\n", "click right\n"};
    for (const std::string& script : scripts) {
        EXPECT_EQ(Answer(script, [] { return MessageBox("READY.", "~OK", "TITLE", nullptr, kNoticeBox); }), 1)
            << script;
    }
    // The 1 comes from the lambda itself; what is tested is that Esc closes the box and the screen
    // comes back.
    EXPECT_EQ(Answer("key Esc\n", [] {
                  ErrorBox("CANNOT READ\nTGA FILE.");
                  return 1;
              }),
              1);
}

TEST_F(MessageBoxTest, WidthFollowsTheLongestLine) {
    const std::string forty(40, 'X');
    const std::string text = "SHORT\n" + forty + "\nEND";
    // The long line consists of X but is measured by M, so the check relies on both having the
    // same width. At 8 pixels a letter the box is 320 + 47 = 367 wide.
    const int m = ScreenCanvas->TextWidth("M");
    EXPECT_EQ(MessageBoxArea(text.c_str(), "OK", nullptr, nullptr, kErrorBox).Width(), 40 * m + 47);
    // Buttons wider than the text set the width.
    const Rect wide = MessageBoxArea("X", "~A VERY LONG ANSWER", "~ANOTHER LONG ANSWER", "~AND A THIRD", kVerifyBox);
    // Three buttons add 3 * 20 pixels of padding and 2 * 15 of gaps to their texts.
    const int row = ScreenCanvas->TextWidth("~A VERY LONG ANSWER") + ScreenCanvas->TextWidth("~ANOTHER LONG ANSWER") +
                    ScreenCanvas->TextWidth("~AND A THIRD") + 60 + 30;
    EXPECT_EQ(wide.Width(), row + 10);
    EXPECT_EQ(MessageBoxArea("A\nB\nC\nD", "OK", nullptr, nullptr, kErrorBox).Height(),
              4 * (ScreenCanvas->TextHeight() + 2) + ScreenCanvas->TextHeight() + 28);
}

// A host that looks at the screen once, while the box stands open.
class PeekingHost : public pc::HeadlessHost {
public:
    PeekingHost(std::vector<pc::ScriptEvent> events, std::function<void()> look)
        : pc::HeadlessHost(std::move(events)), look_(std::move(look)) {}
    void Pump() override {
        pc::HeadlessHost::Pump();
        // The base class pumps first, so the look sees the state after that pump. The counter
        // passes 20 once; a box that closes earlier is never looked at, and iconShown then answers
        // false.
        if (++pumps_ == 20) look_();
    }

private:
    std::function<void()> look_;
    int pumps_ = 0;
};

// The icon is drawn from the symbol font; without it the box still works.
TEST_F(MessageBoxTest, IconNeedsTheSymbolFont) {
    const Rect box = MessageBoxArea("HELLO", "~OK", nullptr, nullptr, kErrorBox);
    auto iconShown = [&] {
        bool seen = false;
        std::vector<pc::ScriptEvent> events;
        std::string error;
        EXPECT_TRUE(pc::ParseScript("wait 10\nkey Esc\n", &events, &error));
        PeekingHost host(std::move(events), [&] {
            // Searches 34 rows and 38 columns at the left of the box for one pixel in the icon's
            // colour; once found, the result stays true.
            for (int y = box.y0 + 6; y < box.y0 + 40; ++y) {
                for (int x = box.x0 + 2; x < box.x0 + 40; ++x) seen = seen || Pixel(x, y) == SelectedColor;
            }
        });
        MovePointerTo(Point(100, 100));
        pc::SetHost(&host);
        ErrorBox("HELLO", "~OK");
        // The host is a local object known by its address, so it must be withdrawn before the
        // lambda returns.
        pc::SetHost(nullptr);
        return seen;
    };
    EXPECT_TRUE(iconShown());
    SymbolFont = nullptr;
    EXPECT_FALSE(iconShown());
}

TEST_F(MessageBoxTest, InputBox) {
    // The text is what the buffer holds afterwards. Typing replaces the old name, while End keeps
    // it: two Backspaces and a 7 turn Sphere001 into Sphere07. Enter on an emptied field answers
    // false and leaves the buffer empty, whereas Esc and the right button leave the old name.
    struct Case {
        const char* script;
        bool result;
        const char* text;
    } cases[] = {
        {"type Sphere002\nkey Enter\n", true, "Sphere002"},
        {"key End Backspace Backspace 7\nkey Enter\n", true, "Sphere07"},
        {"key Ctrl-Y\nkey Enter\n", false, ""},
        {"type XYZ\nkey Esc\n", false, "Sphere001"},
        {"type LONGER THAN FIFTEEN CHARACTERS\nkey Enter\n", true, "LONGER THAN FIF"},
        {"type Q\nclick left\n", true, "Q"},
        {"type Q\nclick right\n", false, "Sphere001"},
    };
    for (const Case& c : cases) {
        // Room for the 15 characters allowed below and the terminating 0.
        char buffer[16] = "Sphere001";
        // Starts as the opposite of the expected result, so a box that never ran cannot pass.
        bool result = !c.result;
        const std::vector<uint8_t> before = Snapshot();
        WithScript(c.script, [&] { result = InputBox(buffer, 320, 240, 15, "ENTER OBJECT NAME"); });
        EXPECT_EQ(result, c.result) << c.script;
        EXPECT_STREQ(buffer, c.text) << c.script;
        EXPECT_EQ(Snapshot(), before) << c.script;
        EXPECT_FALSE(GetTextInputMode());
        Buttons(0);
    }
}

class MessageBoxScreens : public WidgetTest, public testing::WithParamInterface<int> {};

TEST_P(MessageBoxScreens, Pictures) {
    Start(GetParam());
    ScreenCanvas->Clear(DialogBackColor);
    const std::string screens = std::string(ZOBRA_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(screens);
    auto shoot = [&](const std::string& name, auto box) {
        // The shot has to come before Esc, which closes the box; the answers do not matter here.
        WithScript("wait 10\nshot " + screens + ScreenName(name) + "\nkey Esc\n", box);
        EXPECT_TRUE(std::filesystem::exists(screens + ScreenName(name))) << name;
    };
    shoot("verify-box", [] { VerifyBox3("SCENE DATABASE HAS\nCHANGED. SAVE FIRST?", "~YES", "~NO", "~CANCEL"); });
    shoot("notice-box", [] { NoticeBox("THE SCENE WAS SAVED\nAS RESCUE!.MDL"); });
    shoot("error-box", [] { ErrorBox("CANNOT READ RAW\nFILE. CHECK THE\nFILENAME."); });
    shoot("input-box", [] {
        char name[16] = "Sphere001";
        InputBox(name, ScreenCanvas->GetWidth() / 2, ScreenCanvas->GetHeight() / 2, 15, "ENTER OBJECT NAME");
    });
}

INSTANTIATE_TEST_SUITE_P(Modes, MessageBoxScreens, testing::Values(k640x480x256, k1024x768x256));

}  // namespace
