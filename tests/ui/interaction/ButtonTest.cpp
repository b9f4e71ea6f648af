/*
 * Paints push, switch, label and edit buttons on a patterned screen and judges them by the pixels
 * read back. The five button colours differ, so a pixel's value tells which part was painted
 * there, and the pattern shows where nothing was. Some tests also lean on global state: the 3-D
 * text switch, the cursor and the label registered for free memory. That label is rewritten from
 * within Poll, so it must be registered before the polling and taken out again while it still
 * exists.
 */
#include <algorithm>
#include <cstring>
#include <set>

#include "tests/ui/WidgetTestSupport.h"
#include "platform/Dpmi.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Status.h"

namespace {

using namespace uitest;

// Colours far from the pattern's meaning: light 1, pressed face 2, face 3,
// dark 4, text 5.
constexpr int kLight = 1, kPressed = 2, kFace = 3, kDark = 4, kText = 5;

class ButtonTest : public WidgetTest {
protected:
    // The base class prepares first, then Start brings up the screen that the tests draw on.
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
    }
    // Returns the button it was given, so that drawing can be chained onto the colouring.
    template <class T>
    static T& Coloured(T& b) {
        b.SetColors(kLight, kPressed, kFace, kDark, kText);
        return b;
    }
    // The colours found inside a rectangle.
    static std::set<int> ColoursIn(const Rect& r) {
        // Both ends of the rectangle are included. Comparing the set for equality proves two
        // things: each expected colour occurs, and no other one does.
        std::set<int> found;
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) found.insert(Pixel(x, y));
        }
        return found;
    }
    // Leaves out the one-pixel edge, whose light and dark lines would otherwise mix with the
    // colours of fill and text.
    static Rect Inside(const Rect& r) { return Rect(r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1); }
};

// Each state of a push button: its edges, its fill and where its text goes.
TEST_F(ButtonTest, PushButtonLooks) {
    // Switched off first, because the light copy of the text would add kLight to the sets compared
    // below.
    USE3DTEXT = 0;
    const Rect r(100, 100, 180, 120);
    TextButton b(1, r, "~Load");
    Coloured(b).Draw();
    // Raised means light at the top left and dark at the bottom right; pressing swaps the two.
    EXPECT_EQ(Pixel(r.x0, r.y0), kLight);
    EXPECT_EQ(Pixel(r.x1, r.y1), kDark);
    EXPECT_EQ(ColoursIn(Inside(r)), (std::set<int>{kFace, kText}));

    b.Press();
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(Pixel(r.x0, r.y0), kDark);
    EXPECT_EQ(Pixel(r.x1, r.y1), kLight);
    EXPECT_EQ(ColoursIn(Inside(r)), (std::set<int>{kPressed, kText}));
    b.Release();

    b.Disable();
    // Here the edge is included, so the missing kLight shows that a disabled button has no raised
    // border.
    EXPECT_EQ(ColoursIn(r), (std::set<int>{kPressed, kDark}));  // flat, the text in the dark colour
    EXPECT_FALSE(b.HotKey('L'));
    b.Enable();
    EXPECT_TRUE(b.HotKey('L'));
    // The hot key is compared by case: the L of "~Load" matches, a small l does not.
    EXPECT_FALSE(b.HotKey('l'));

    // With the 3-D text switch the light copy shows beside the text.
    USE3DTEXT = 1;
    // Changing the switch paints nothing by itself; the button has to be drawn again.
    b.Redraw();
    EXPECT_EQ(ColoursIn(Inside(r)), (std::set<int>{kFace, kText, kLight}));
}

TEST_F(ButtonTest, HiddenAndShownButtons) {
    const Rect r(100, 100, 180, 120);
    TextButton b(1, r, "OK");
    Coloured(b);
    b.Hide();
    // A hidden button ignores the press, so it cannot come back looking pressed.
    b.Press();
    EXPECT_FALSE(b.IsPressed());
    b.Show();  // never drawn: nothing painted
    EXPECT_EQ(Pixel(r.x0, r.y0), PatternAt(r.x0, r.y0));

    b.Draw();
    b.Hide();  // erased in the dialog background colour
    EXPECT_EQ(ColoursIn(r), (std::set<int>{DialogBackColor}));
    EXPECT_FALSE(b.IsDrawn());
    // Hiding cleared the drawn state, yet Show paints this time: the button remembers that it was
    // on screen before, unlike the never drawn one above.
    b.Show();
    EXPECT_TRUE(b.IsDrawn());
    EXPECT_EQ(Pixel(r.x0, r.y0), kLight);
}

TEST_F(ButtonTest, SetTextRepaintsOnlyAChangedText) {
    const Rect r(100, 100, 180, 120);
    TextButton b(1, r, "OK");
    Coloured(b).Draw();
    // A marker in the fill. It survives if SetText skips the repaint and is covered by kFace if
    // the button is painted again.
    ScreenMap->PutPixel(r.x0 + 2, r.y0 + 2, 77, kCopyMode);
    b.SetText("OK");
    EXPECT_EQ(Pixel(r.x0 + 2, r.y0 + 2), 77);
    b.SetText("A TEXT OF MORE THAN TWENTY-NINE CHARACTERS");
    // Longer texts are cut to 29 characters, not refused.
    EXPECT_EQ(std::strlen(b.GetText()), 29u);
    EXPECT_EQ(Pixel(r.x0 + 2, r.y0 + 2), kFace);
    EXPECT_EQ(Pixel(r.x0, r.y0), kLight);  // the frame is left alone
}

// A switch looks pressed while on; it never changes by itself.
TEST_F(ButtonTest, SwitchStates) {
    const Rect r(100, 100, 180, 120);
    SwitchButton s(1, r, "~GRID");
    Coloured(s).Draw();
    // A whole press and release leaves the switch off; here only Toggle and SetState change it.
    s.Press();
    s.Release();
    EXPECT_FALSE(s.GetState());
    EXPECT_EQ(Pixel(r.x0, r.y0), kLight);
    s.Toggle();
    EXPECT_TRUE(s.GetState());
    EXPECT_EQ(Pixel(r.x0, r.y0), kDark);
    s.SetState(false);
    EXPECT_EQ(Pixel(r.x0, r.y0), kLight);
    EXPECT_TRUE(s.HotKey('G'));
}

TEST_F(ButtonTest, LabelsAndFrames) {
    const Rect r(100, 100, 200, 130);
    LabelButton label(1, r, "TEXT");
    Coloured(label).Draw();
    EXPECT_EQ(ColoursIn(r), (std::set<int>{kPressed, kText}));
    // The point is the middle of the label, so a label claims no position at all for the pointer.
    EXPECT_FALSE(label.Contains(Point(150, 115)));
    label.Erase();
    EXPECT_EQ(ColoursIn(r), (std::set<int>{DialogBackColor}));

    // Aligned left and to the top, the text starts at x0 + 1, y0 + 1.
    LabelButton left(2, r, "I", LabelButton::kTextLabel);
    left.SetAlign(0, 0);
    Coloured(left).Draw();
    std::set<int> firstColumns = ColoursIn(Rect(r.x0 + 1, r.y0 + 1, r.x0 + 4, r.y0 + 12));
    EXPECT_TRUE(firstColumns.count(kText));

    const Rect f(300, 100, 400, 160);
    LabelButton frame(3, f, "", LabelButton::kGroupFrame);
    Coloured(frame).Draw();
    // The frame is a dark line with a light one a pixel further in and down, which is why the
    // light line ends on the outer corner at the bottom right.
    EXPECT_EQ(Pixel(f.x0, f.y0), kDark);
    EXPECT_EQ(Pixel(f.x0 + 1, f.y0 + 1), kLight);
    EXPECT_EQ(Pixel(f.x1, f.y1), kLight);
    // No title: the strip above the top edge keeps the screen.
    EXPECT_EQ(Pixel(f.x0 + 9, f.y0 - 2), PatternAt(f.x0 + 9, f.y0 - 2));
    LabelButton titled(4, Rect(300, 200, 400, 260), "GROUP", LabelButton::kGroupFrame);
    Coloured(titled).Draw();
    // The same offsets as in the probe above, 9 right and 2 up from the corner. With a title this
    // strip is painted in the face colour.
    EXPECT_EQ(Pixel(309, 198), kFace);
}

// A cursor near a button is taken off while it is drawn and put back on top.
TEST_F(ButtonTest, DrawingNearTheCursorKeepsItOnTop) {
    const Rect r(100, 100, 180, 120);
    MovePointerTo(Point(110, 105));
    ShowCursor();
    TextButton b(1, r, "OK");
    Coloured(b).Draw();
    EXPECT_EQ(Pixel(110, 105), BlackColor);  // the arrow's tip
    // Back to 1, so each hiding during the drawing was matched by a showing.
    EXPECT_EQ(CursorShowCount, 1);
    HideCursor();
    // What lay under the cursor must be the new button. Had the cursor stayed on during the
    // drawing, hiding it would bring back the old pattern here.
    EXPECT_EQ(Pixel(110, 105), kFace);
}

class EditButtonTest : public ButtonTest {};

TEST_F(EditButtonTest, EditEndsByKeysOrAClickOutside) {
    // Typing replaces the old text. Only Esc returns false and restores it; a click outside the
    // field counts as Enter, while one inside lets the edit go on until a key ends it.
    struct Case {
        const char* script;
        bool result;
        int direction;
        const char* text;
    } cases[] = {
        {"type NEW\nkey Tab\n", true, EditButton::kExitTab, "NEW"},
        {"type NEW\nkey Shift-Tab\n", true, EditButton::kExitShiftTab, "NEW"},
        {"type NEW\nkey Enter\n", true, EditButton::kExitEnter, "NEW"},
        {"type NEW\nkey Esc\n", false, EditButton::kExitEsc, "OLD"},
        {"type NEW\nclick left 400 300\n", true, EditButton::kExitEnter, "NEW"},
        {"type NEW\nclick left 150 110\nkey Enter\n", true, EditButton::kExitEnter, "NEW"},  // inside: no end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<uint8_t> before = Snapshot();
        EditButton field(7, Rect(100, 100, 200, 120), "OLD", -1);
        Coloured(field);
        bool result = false;
        WithScript(c.script, [&] { result = field.Edit(); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(field.GetExitDirection(), c.direction);
        EXPECT_STREQ(field.GetText(), c.text);
        EXPECT_FALSE(GetTextInputMode());
        EXPECT_EQ(Snapshot(), before);  // never drawn: nothing left behind
        Buttons(0);
    }
}

TEST_F(ButtonTest, FreeMemoryLabelIsRedrawnByThePoll) {
    const Rect r(500, 450, 600, 470);
    LabelButton label(1, r, "0K");
    Coloured(label).Draw();
    const std::set<int> before = ColoursIn(r);
    SetFreeMemoryLabel(&label);
    // 3 << 20 is 3145728 bytes, and divided by 1024 that gives the 3072K expected below.
    pc::dpmi::SetFreeMemory(3u << 20);
    for (int i = 0; i < 32; ++i) Poll();
    // Taken out before the label goes out of scope, or a later poll would reach a destroyed
    // button.
    SetFreeMemoryLabel(nullptr);
    EXPECT_STREQ(label.GetText(), "3072K");
    std::vector<uint8_t> pixels;
    for (int x = r.x0; x <= r.x1; ++x) pixels.push_back(static_cast<uint8_t>(Pixel(x, r.CenterY())));
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), kText), 4);
}

TEST_F(ButtonTest, FreeMemoryLabelUnderAProgressWindowIsDrawnWhenItCloses) {
    // Progress windows lie along the bottom; the label below one.
    const Rect r(500, Height() - 20, 600, Height() - 6);
    // Draws the final text with nothing in the way, as the reference picture, and is erased before
    // the real label goes to the same place.
    LabelButton clean(1, r, "3072K");
    Coloured(clean).Draw();
    std::vector<uint8_t> expected;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) expected.push_back(static_cast<uint8_t>(Pixel(x, y)));
    clean.Erase();

    LabelButton label(1, r, "0K");
    Coloured(label).Draw();
    SetFreeMemoryLabel(&label);
    // Opened after the label was drawn, so the window covers the old "0K".
    StatusOpen(10, "Loading ...");
    pc::dpmi::SetFreeMemory(3u << 20);
    for (int i = 0; i < 32; ++i) Poll();
    // The text changes while the window is still open; the pixels are compared only after it has
    // closed.
    EXPECT_STREQ(label.GetText(), "3072K");
    StatusClose();
    SetFreeMemoryLabel(nullptr);
    std::vector<uint8_t> shown;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) shown.push_back(static_cast<uint8_t>(Pixel(x, y)));
    EXPECT_TRUE(shown == expected) << "the new text whole, not half under the window's old picture";
}

}  // namespace
