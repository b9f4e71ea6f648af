#include <cstring>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/LineEditor.h"

namespace {

using namespace uitest;

class LineEditorTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
    }
    static Rect Box() { return Rect(200, 200, 400, 220); }
};

struct KeyCase {
    const char* start;
    int maxLength;
    const char* keys;
    int result;
    const char* text;  // the buffer afterwards
};

// The caret starts before the first character: the first typed character
// replaces the text unless an editing key came first.
TEST_F(LineEditorTest, KeysEditTheText) {
    const KeyCase cases[] = {
        {"ABC", 20, "X Enter", 1, "X"},
        {"ABC", 20, "Left X Enter", 1, "XABC"},
        {"ABC", 20, "Right X Enter", 1, "AXBC"},
        {"ABCDE", 5, "Home F Enter", 1, "FABCD"},
        {"ABCDE", 5, "End Backspace Enter", 1, "ABCD"},
        {"ABC", 20, "Right Right Right Right Right X Enter", 1, "ABCX"},
        {"ABC", 20, "Right Left Left Left Y Enter", 1, "YABC"},
        {"ABC", 20, "Del Enter", 1, "BC"},
        {"ABC", 20, "End Del Backspace Backspace Enter", 1, "A"},
        {"ABC", 20, "! X Enter", 1, "X"},  // an ignored key keeps the replace mode
        {"ABC", 3, "W X Y Z Enter", 1, "WXY"},
        {"ABC", 20, "Tab", 2, "ABC"},
        {"ABC", 20, "Right Shift-Tab", 3, "ABC"},
        {"ABC", 20, "X Esc", 0, "ABC"},
        {"ABC", 20, "Ctrl-Y Enter", 0, ""},  // empty counts as cancelled, yet is stored
        {"", 20, "a : \\ _ . * ? + - 9 Enter", 1, "a:\\_.*?+-9"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
        LineEditor editor(Box(), c.maxLength, false);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.start);
        Keys(c.keys);
        EXPECT_EQ(editor.Edit(buffer), c.result);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_FALSE(GetTextInputMode());
        EXPECT_FALSE(KeyReady());
    }
}

TEST_F(LineEditorTest, EditRestoresTheScreenAndCopiesBounded) {
    const std::vector<uint8_t> before = Snapshot();
    LineEditor editor(Box(), 20, false);
    char small[4] = "AB";
    Type("LONGER TEXT");
    Keys("Enter");
    EXPECT_EQ(editor.Edit(small, sizeof small), 1);
    EXPECT_STREQ(small, "LON");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(editor.IsOpen());
}

TEST_F(LineEditorTest, DrawsReplaceModeAndCaret) {
    LineEditor editor(Box(), 20, true);
    editor.SetColors(1, 2, 3, 4, 5, 6);
    char buffer[32] = "ABC";
    ASSERT_EQ(editor.Step(buffer), LineEditor::kEditing);
    const Rect area = editor.GetTextArea();
    EXPECT_EQ(Pixel(area.x1 - 1, area.y0), 3);  // face while the first key replaces
    EXPECT_EQ(Pixel(Box().x0, Box().y0), 1);     // the raised outer edge
    Keys("End");
    editor.Step(buffer);
    EXPECT_EQ(Pixel(area.x1 - 1, area.y0), 2);  // pressed face afterwards
    // The caret stands just behind the text.
    const int caretX = area.x0 + 2 + ScreenCanvas->TextWidth("ABC") - 1;
    EXPECT_EQ(Pixel(caretX, (area.y0 + area.y1) / 2), 5);
    Keys("Esc");
    EXPECT_EQ(editor.Step(buffer), LineEditor::kCancelled);
}

// A text wider than a narrow box, in every alignment: nothing of it, nor
// of the caret, lands outside the text area.
TEST_F(LineEditorTest, TextWiderThanTheBoxStaysInside) {
    for (int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        ScreenCanvas->SetColor(0);
        ScreenCanvas->FillRectXY(0, 0, Width() - 1, Height() - 1);
        const Rect box(300, 200, 340, 220);
        LineEditor editor(box, 20, true);
        editor.SetColors(1, 2, 3, 4, 5, 6);
        editor.SetAlign(align, 1);
        char buffer[32] = "WWWWWWWWWWWWWWWWWWWW";
        ASSERT_EQ(editor.Step(buffer), LineEditor::kEditing);
        Keys("End");
        editor.Step(buffer);
        const Rect area = editor.GetTextArea();
        int text = 0;
        for (int y = box.y0 - 10; y <= box.y1 + 10; ++y) {
            for (int x = box.x0 - 200; x <= box.x1 + 200; ++x) {
                if (Pixel(x, y) != 5) continue;
                EXPECT_TRUE(x >= area.x0 && x <= area.x1 && y >= area.y0 && y <= area.y1) << x << ", " << y;
                ++text;
            }
        }
        EXPECT_GT(text, 0);
        Keys("Esc");
        editor.Step(buffer);
    }
}

// Boxes centred off the screen are moved on: top and left edges at 1,
// right and bottom edges at the screen size.
TEST_F(LineEditorTest, BoxesArePlacedOnTheScreen) {
    struct Case {
        int x, y;
        bool (*check)(const Rect&);
    } cases[] = {
        {300, 0, [](const Rect& r) { return r.y0 == 1; }},
        {0, 200, [](const Rect& r) { return r.x0 == 1; }},
        {639, 200, [](const Rect& r) { return r.x1 == 640; }},
        {300, 479, [](const Rect& r) { return r.y1 == 480; }},
    };
    for (const Case& c : cases) {
        LineEditor editor(c.x, c.y, 20);
        EXPECT_TRUE(c.check(editor.GetBox())) << c.x << "," << c.y;
        const int32_t fw = ScreenCanvas->GetFrameWidth();
        EXPECT_EQ(editor.GetBox().Width(), ScreenCanvas->CharWidth() * 20 + 2 * fw);
    }
    LineEditor labelled(320, 240, 10);
    labelled.SetLabel("NAME:");
    EXPECT_EQ(labelled.GetBox().Width(), ScreenCanvas->CharWidth() * 15 + 2 * ScreenCanvas->GetFrameWidth());
    EXPECT_NEAR((labelled.GetBox().x0 + labelled.GetBox().x1) / 2, 320, 1);
}

// A box needing more than 65520 bytes is opened and closed once without a
// key being read; 65520 bytes are still edited.
TEST_F(LineEditorTest, BackgroundLimit) {
    const std::vector<uint8_t> before = Snapshot();
    LineEditor big(Rect(0, 0, 363, 180), 20, false);  // 364 x 181 bytes
    EXPECT_TRUE(big.IsTooLarge());
    char buffer[32] = "ABC";
    Keys("X Enter");
    EXPECT_EQ(big.Edit(buffer), 0);
    EXPECT_STREQ(buffer, "ABC");
    EXPECT_FALSE(GetTextInputMode());
    EXPECT_EQ(GetKey(false), 'X');
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(big.Step(buffer), 0);
    EXPECT_FALSE(GetTextInputMode());

    LineEditor fits(Rect(0, 0, 363, 179), 20, false);  // exactly 65520
    EXPECT_FALSE(fits.IsTooLarge());
    EXPECT_EQ(fits.Edit(buffer), 1);
    EXPECT_STREQ(buffer, "X");
}

// Step-wise: a click ends the edit (left Enter, right Esc) unless the editor
// takes keys only.
TEST_F(LineEditorTest, StepTurnsClicksIntoKeysUnlessKeysOnly) {
    struct Case {
        bool keysOnly;
        uint16_t button;
        int result;
    } cases[] = {{false, kLeftButton, 1}, {false, kRightButton, 0}, {true, kLeftButton, 4}, {true, kRightButton, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keysOnly) + " " + std::to_string(c.button));
        LineEditor editor(Box(), 20, c.keysOnly);
        char buffer[32] = "ABC";
        EXPECT_EQ(editor.Step(buffer), 4);
        EXPECT_TRUE(GetTextInputMode());
        Buttons(c.button);
        EXPECT_EQ(editor.Step(buffer), 4);
        Buttons(0);
        EXPECT_EQ(editor.Step(buffer), c.result);
        EXPECT_EQ(GetTextInputMode(), c.result == 4);
        if (c.result == 4) {
            Keys("Enter");
            EXPECT_EQ(editor.Step(buffer), 1);
        }
        EXPECT_FALSE(editor.IsOpen());
    }
}

// Restart gives a running edit a new text without saving the editor's own
// picture as the screen under it.
TEST_F(LineEditorTest, RestartKeepsTheFirstBackground) {
    const std::vector<uint8_t> before = Snapshot();
    LineEditor editor(Box(), 20, true);
    char buffer[32] = "ONE";
    EXPECT_EQ(editor.Step(buffer), 4);
    EXPECT_EQ(editor.Restart("TWO"), 4);
    EXPECT_STREQ(editor.GetText(), "TWO");
    EXPECT_TRUE(editor.ReplaceMode());
    Keys("End 3 Enter");
    int result = 4;
    for (int i = 0; i < 4 && result == 4; ++i) result = editor.Step(buffer);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(buffer, "TWO3");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LineEditorTest, ModalEditEndsOnAClick) {
    for (const char* button : {"left", "right"}) {
        SCOPED_TRACE(button);
        LineEditor editor(Box(), 20, false);
        char buffer[32] = "ABC";
        int result = -1;
        WithScript(std::string("type Q\nclick ") + button + "\n", [&] { result = editor.Edit(buffer); });
        EXPECT_EQ(result, std::strcmp(button, "left") == 0 ? 1 : 0);
        EXPECT_STREQ(buffer, std::strcmp(button, "left") == 0 ? "Q" : "ABC");
    }
}

TEST_F(LineEditorTest, ABoxWithoutPixelsIsLoggedAsSuch) {
    LineEditor editor(Rect(50, 50, 49, 60), 20, true);
    EXPECT_FALSE(editor.Open());
    EXPECT_NE(Log().find("EDLIN: Empty box"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Out of memory"), std::string::npos) << Log();
}

TEST_F(LineEditorTest, CloseWithoutBackgroundIsLogged) {
    LineEditor editor(Box(), 20, false);
    editor.Close();
    EXPECT_NE(Log().find("EDLIN: putimage NULL"), std::string::npos);
}

}  // namespace
