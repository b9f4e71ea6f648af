/*
 * Sizes, draws, runs and removes the modal boxes on the screen canvas. MessageBoxArea works out a
 * centred rectangle from the text and the answers, and MessageBox puts a Dialog there with buttons
 * numbered from 1, draws the icon and text over it, and loops over mouse, dialog and keyboard
 * until one number is chosen. The verify, error and notice functions only choose the kind and
 * arrange the arguments. InputBox has no loop of its own: it polls its dialog once and leaves the
 * rest to LineEditor::Edit.
 */
#include "ui/interaction/MessageBox.h"

#include <cstring>
#include <new>

#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"
#include "ui/interaction/LineEditor.h"

namespace {

constexpr int32_t kMaxAnswers = 3;

// The answers a box shows as buttons.
int32_t Answers(const char* const answers[kMaxAnswers], int32_t kind) {
    // Kinds other than a question show at most the first answer, because the second slot may carry
    // the title of a notice.
    if (kind != kVerifyBox) return answers[0] ? 1 : 0;
    // Counting stops at the first null, so a third answer after a null second one gets no button.
    int32_t n = 0;
    while (n < kMaxAnswers && answers[n]) ++n;
    return n;
}

int32_t ButtonWidth(const char* answer) { return answer ? ScreenCanvas->TextWidth(answer) + 20 : 0; }

struct Lines {
    int32_t count = 1;
    int32_t longest = 0;
};

// Length is counted in characters, not pixels: "ab\ncde" gives count 2 and longest 3. Null or
// empty text still counts as one line, and a newline at the end adds an empty one.
Lines CountLines(const char* text) {
    Lines lines;
    int32_t current = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            ++lines.count;
            current = 0;
            continue;
        }
        if (++current > lines.longest) lines.longest = current;
    }
    return lines;
}

// Builds the icon by drawing several glyphs of the symbol font over each other in two colours. The
// earlier font is selected again at the end, since DrawText writes the message in whatever font is
// current.
void DrawIcon(const Rect& box, int32_t kind) {
    if (!SymbolFont) return;
    Canvas& c = *ScreenCanvas;
    FontEntry* previous = c.GetFont();
    c.SelectFont(SymbolFont);
    c.SetTextJustify(0, 0);
    const int32_t x = box.x0 + 6, y = box.y0 + 14;
    c.SetColor(SelectedColor);
    c.OutTextXY(x, y, "$");
    c.SetColor(DialogTextColor);
    c.OutTextXY(x, y, "#");
    if (kind == kVerifyBox) {
        c.OutTextXY(x - 1, y, "!");
    } else {
        c.OutTextXY(x, y, "\"");
    }
    if (previous) c.SelectFont(previous);
}

void DrawText(const Rect& box, const char* text, uint8_t colour) {
    Canvas& c = *ScreenCanvas;
    c.SetTextJustify(0, 0);
    c.SetColor(colour);
    const int32_t step = c.TextHeight() + 2;
    int32_t y = box.y0 + 6;
    char line[256];
    const char* p = text ? text : "";
    while (true) {
        const char* end = std::strchr(p, '\n');
        size_t n = end ? size_t(end - p) : std::strlen(p);
        // A line longer than the buffer is cut to 255 characters for display. The next line is
        // still found properly, because p advances from end and not from the shortened n.
        if (n >= sizeof line) n = sizeof line - 1;
        std::memcpy(line, p, n);
        line[n] = 0;
        c.OutTextXY(box.x0 + 41, y, line);
        y += step;
        if (!end) break;
        p = end + 1;
    }
}

}  // namespace

Rect MessageBoxArea(const char* text, const char* answer1, const char* answer2, const char* answer3, int32_t kind) {
    if (!ScreenCanvas) return Rect();
    Canvas& c = *ScreenCanvas;
    const char* answers[kMaxAnswers] = {answer1, answer2, answer3};
    const int32_t shown = Answers(answers, kind);
    // The 30 covers the two gaps of 15 between three buttons. Buttons 40, 50 and 60 wide give a
    // row of 180 and a box at least 190 wide; the last button then ends at 6 + 40 + 15 + 50 + 15 +
    // 60 = 186.
    int32_t row = 30;
    for (int32_t i = 0; i < shown; ++i) row += ButtonWidth(answers[i]);
    const Lines lines = CountLines(text);
    // The text starts 41 from the left edge, so 47 leaves 6 on the right of a longest line made of
    // characters as wide as "M".
    int32_t width = c.TextWidth("M") * lines.longest + 47;
    if (width < row + 10) width = row + 10;
    const int32_t t = c.TextHeight();
    int32_t textHeight = (t + 2) * lines.count;
    if (textHeight < 35) textHeight = 35;
    // Must agree with the button placement in MessageBox. With t = 8 and two lines, textHeight is
    // raised from 20 to 35 and the height is 71; the text space ends at 41 and the buttons run
    // from 45 to 65.
    const int32_t height = textHeight + t + 28;
    const int32_t cx = c.GetWidth() / 2, cy = c.GetHeight() / 2;
    // The far edges are the near edges plus the full size, so an odd width such as 101 loses no
    // pixel to the halving.
    return Rect(cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height);
}

// Blocks until the box is answered. Without a canvas or memory for the dialog it returns 2 at
// once, the same value as the third answer.
int32_t MessageBox(const char* text, const char* answer1, const char* answer2, const char* answer3, int32_t kind) {
    if (!ScreenCanvas) return 2;
    Canvas& c = *ScreenCanvas;
    const char* answers[kMaxAnswers] = {answer1, answer2, answer3};
    const int32_t shown = Answers(answers, kind);
    const Rect box = MessageBoxArea(text, answer1, answer2, answer3, kind);
    Dialog* dialog = new (std::nothrow) Dialog(box, Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    if (!dialog) {
        WriteLog("VERIFY: Out of memory");
        return 2;
    }
    if (kind == kNoticeBox) {
        dialog->SetTitle(answer2 ? answer2 : "NOTICE");
        dialog->SetColors(YellowDarkColor, YellowMidColor, YellowMidColor, YellowLightColor, DialogTextColor,
                          YellowMidColor);
    } else if (kind == kErrorBox) {
        dialog->SetTitle("ERROR");
        dialog->SetColors(RedLightColor, RedMidColor, RedMidColor, RedDarkColor, RedTextColor, RedBackColor);
    } else {
        dialog->SetTitle("VERIFY");
        dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                          DialogBackColor);
    }
    const int32_t t = c.TextHeight();
    int32_t x = box.x0 + 6;
    for (int32_t i = 0; i < shown; ++i) {
        const int32_t w = ButtonWidth(answers[i]);
        // The number i + 1 is what the loop below takes as the answer, so the order of the buttons
        // decides the result.
        dialog->AddButton(new (std::nothrow) TextButton(i + 1, Rect(x, box.y1 - 6 - (t + 12), x + w, box.y1 - 6),
                                                        answers[i]),
                          false);
        x += w + 15;
    }

    Button* fired = nullptr;
    dialog->Poll(&fired);
    {
        CursorHider hider;
        DrawIcon(box, kind);
        DrawText(box, text, dialog->GetTextColor());
    }
    const uint8_t previousShape = GetCursorShape();
    SetCursorShape(kArrowCursor);

    // A button already reported by the first poll counts as the answer, and the loop is then
    // skipped.
    int32_t answer = fired ? fired->GetId() : 0;
    bool rightDown = false;
    const int32_t buttons = shown;
    while (!answer) {
        Point p;
        GetCursorPos(&p);
        uint16_t b = 0;
        PollInput(&p, &b, false);
        bool escape = false;
        // The right button acts as Esc when it is let go, not when it goes down: the press sets
        // rightDown, and the first later pass with no button held produces the escape.
        if (b == kRightButton) {
            rightDown = true;
        } else if (b == 0 && rightDown) {
            rightDown = false;
            escape = true;
        }
        if (dialog->Poll(&fired) && fired) {
            answer = fired->GetId();
            break;
        }
        // An escape from the mouse goes first; a waiting key is then not read in this pass.
        int32_t key = escape ? kKeyEsc : 0;
        if (!key && KeyReady()) key = GetKey(true);
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == 'Y' && buttons >= 1) {
            answer = 1;
        } else if (key == 'N' && buttons >= 2) {
            answer = 2;
        } else if (key == kKeyEsc) {
            // Esc picks the third answer of three and the only answer of one. With two answers it
            // does nothing, so the user has to choose.
            if (buttons >= 3) {
                answer = 3;
            } else if (buttons < 2) {
                answer = 1;
            }
        }
    }
    dialog->Close();
    delete dialog;
    if (previousShape <= 9) SetCursorShape(previousShape);
    // Turns button numbers into the public result: 1 stays 1, 2 becomes 0 and 3 becomes 2.
    return answer == 1 ? 1 : answer == 2 ? 0 : 2;
}

int32_t VerifyBox3(const char* text, const char* answer1, const char* answer2, const char* answer3) {
    return MessageBox(text, answer1, answer2, answer3, kVerifyBox);
}

int32_t VerifyBox2(const char* text, const char* answer1, const char* answer2) {
    return MessageBox(text, answer1, answer2, nullptr, kVerifyBox);
}

void ErrorBox(const char* text, const char* caption) { MessageBox(text, caption, nullptr, nullptr, kErrorBox); }

void NoticeBox(const char* text, const char* caption, const char* title) {
    MessageBox(text, caption, title, nullptr, kNoticeBox);
}

bool InputBox(char* buffer, int32_t centreX, int32_t centreY, int32_t maxLength, const char* title) {
    if (!ScreenCanvas || !buffer) return false;
    Canvas& c = *ScreenCanvas;
    const int32_t titleLength = title ? static_cast<int32_t>(std::strlen(title)) : 0;
    const int32_t width = c.TextWidth("M") * (maxLength > titleLength ? maxLength : titleLength);
    const int32_t t = c.TextHeight();
    const int32_t height = t + 12;
    Rect r(centreX - width / 2, centreY - height / 2, centreX - width / 2 + width, centreY - height / 2 + height);
    // The right and bottom edges are corrected before the left and top, so a box larger than the
    // screen keeps its top left corner visible. On a canvas 320 wide, x1 = 330 moves the box by
    // -11, to 319.
    if (r.x1 >= c.GetWidth()) r.Offset(-(r.x1 - c.GetWidth() + 1), 0);
    if (r.y1 >= c.GetHeight()) r.Offset(0, -(r.y1 - c.GetHeight() + 1));
    if (r.x0 < 0) r.Offset(-r.x0, 0);
    if (r.y0 < 0) r.Offset(0, -r.y0);

    Dialog* dialog = new (std::nothrow) Dialog(r, Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    LineEditor* editor =
        dialog ? new (std::nothrow) LineEditor(Rect(r.x0 + 3, r.y1 - 3 - t - 6, r.x1 - 3, r.y1 - 3), maxLength, false)
               : nullptr;
    if (!dialog || !editor) {
        // The editor is null on both ways into this branch, so only the dialog may need deleting.
        delete dialog;
        return false;
    }
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    dialog->SetTitle(title ? title : "INPUT");
    editor->SetColors(DialogBackColor, DialogPressedColor, DialogFaceColor, DialogBackColor, DialogTextColor,
                      DialogTextColor);
    editor->SetAlign(0, 1);
    Button* ignored = nullptr;
    dialog->Poll(&ignored);
    // The size passed is the editor's own maximum plus one byte for the terminating zero.
    const int32_t result = editor->Edit(buffer, size_t(editor->GetMaxLength()) + 1);
    // The editor was never added to the dialog, so it has to be deleted here.
    delete editor;
    dialog->Close();
    delete dialog;
    return result != 0;
}

bool InputBoxAt(char* buffer, const Point& centre, int32_t maxLength, const char* title) {
    return InputBox(buffer, centre.x, centre.y, maxLength, title);
}
