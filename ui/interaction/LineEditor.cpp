/*
 * Edits one line of text in a framed box drawn over the screen and puts the saved pixels back at
 * the end. Edit loops until an end key comes, while Step does one pass per call; both open the box
 * through Start, make keys of mouse releases with ButtonKey, hand the key to Key, and on an end
 * key call Close and then Finish. Key changes text and caret and leaves the outcome in exitCode
 * and cancelled. The caret counts from 1 to the text length plus 1 and stands in front of
 * text[caret - 1].
 */
#include "ui/interaction/LineEditor.h"

#include <cstring>
#include <new>

#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"

namespace {

ClippedPixelMap* Map() {
    if (ScreenMap) return ScreenMap;
    return ScreenCanvas ? ScreenCanvas->GetPixelMap() : nullptr;
}

int32_t FrameWidth() { return ScreenCanvas ? ScreenCanvas->GetFrameWidth() : 1; }

// Key words that carry no character lie above 255, so they never match here and Key passes them to
// its switch.
bool Typeable(int32_t key) {
    if (key >= 'A' && key <= 'Z') return true;
    if (key >= 'a' && key <= 'z') return true;
    if (key >= '0' && key <= '9') return true;
    return key == ' ' || key == '*' || key == '+' || key == '-' || key == '.' || key == ':' || key == '?' ||
           key == '\\' || key == '_';
}

}  // namespace

LineEditor::LineEditor(const Rect& r, int32_t length, bool keys) {
    Init(length);
    keysOnly = keys ? 1 : 0;
    SetBox(r, false);
}

// Sizes the box from the font. With characters 8 wide and 8 high, a frame of 1 and a length of 10,
// the width is 82 and half the height is 4 + 1 + 2 = 7, so centre (100, 50) gives (59, 43)-(141,
// 57) before PlaceOnScreen.
LineEditor::LineEditor(int32_t centreX, int32_t centreY, int32_t length, bool keys) {
    Init(length);
    keysOnly = keys ? 1 : 0;
    const int32_t fw = FrameWidth();
    const int32_t charWidth = ScreenCanvas ? ScreenCanvas->CharWidth() : 8;
    const int32_t textHeight = ScreenCanvas ? ScreenCanvas->TextHeight() : 8;
    const int32_t width = charWidth * maxLength + 2 * fw;
    const int32_t half = textHeight / 2 + 1 + 2 * fw;
    Rect r(centreX - width / 2, centreY - half, centreX - width / 2 + width, centreY + half);
    PlaceOnScreen(r);
    SetBox(r, false);
}

LineEditor::~LineEditor() { delete[] background; }

void LineEditor::Init(int32_t length) {
    background = nullptr;
    started = 0;
    label[0] = 0;
    labelWidth = 0;
    caret = 1;
    // The length is held within 0 to 49, so that text and the equally large work buffers in Draw
    // and Key have room for the terminator.
    if (length < 0) length = 0;
    if (length > kTextSize - 1) length = kTextSize - 1;
    maxLength = length;
    replaceOnStart = 1;
    text[0] = 0;
    keysOnly = 0;
    hAlign = 0;
    vAlign = 1;
    leftPressSeen = rightPressSeen = 0;
    open = 0;
    cancelled = 0;
    tooLarge = 0;
    backgroundSize = 0;
    replace = 1;
}

// Left and top are tested last and so win: a box wider than the screen starts at column 1 and
// hangs over on the right. On a screen 640 wide, 600 to 660 becomes 580 to 640.
void LineEditor::PlaceOnScreen(Rect& r) {
    if (!ScreenCanvas) return;
    const int32_t w = ScreenCanvas->GetWidth();
    const int32_t h = ScreenCanvas->GetHeight();
    if (r.x1 > w) r.Offset(-(r.x1 - w), 0);
    if (r.x0 <= 0) r.Offset(1 - r.x0, 0);
    if (r.y1 > h) r.Offset(0, -(r.y1 - h));
    if (r.y0 <= 0) r.Offset(0, 1 - r.y0);
}

void LineEditor::SetBox(const Rect& r, bool fromLabel) {
    box = r;
    ClippedPixelMap* map = Map();
    backgroundSize = map ? map->ImageSize(box) : 0;
    // Edit and Step look at tooLarge once the box is open and close it again. The flag stays set
    // until SetLabel gives the box a size that fits.
    if (backgroundSize > kMaxBackground) {
        tooLarge = 1;
    } else if (fromLabel) {
        tooLarge = 0;
    }
    const int32_t inset = 2 * FrameWidth();
    textArea.Set(box.x0 + inset, box.y0 + inset, box.x1 - inset, box.y1 - inset);
}

void LineEditor::SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t textC, int32_t back) {
    lightColor = static_cast<uint8_t>(light);
    pressedColor = static_cast<uint8_t>(pressed);
    faceColor = static_cast<uint8_t>(face);
    darkColor = static_cast<uint8_t>(dark);
    textColor = static_cast<uint8_t>(textC);
    backColor = static_cast<uint8_t>(back);
}

void LineEditor::SetAlign(int32_t horizontal, int32_t vertical) {
    hAlign = horizontal;
    vAlign = vertical;
}

void LineEditor::SetLabel(const char* newLabel) {
    CopyText(label, newLabel);
    const int32_t charWidth = ScreenCanvas ? ScreenCanvas->CharWidth() : 8;
    const int32_t length = static_cast<int32_t>(std::strlen(label));
    labelWidth = charWidth * length;
    const int32_t width = charWidth * (length + maxLength) + 2 * FrameWidth();
    const int32_t centre = (box.x0 + box.x1) / 2;
    Rect r(centre - width / 2, box.y0, centre - width / 2 + width, box.y1);
    PlaceOnScreen(r);
    SetBox(r, true);
}

bool LineEditor::Open() {
    cancelled = 0;
    CursorHider hider;
    ClippedPixelMap* map = Map();
    if (open && background && map) {
        // Opening again: the screen under the box is the one saved first.
        map->PutImage(box, background, kCopyMode);
    }
    // The old image is back on the screen by now, so its buffer can go. Clearing the pointer and
    // the flag here leaves the editor properly closed if an early return follows.
    delete[] background;
    background = nullptr;
    open = 0;
    // A box without pixels (no font to size it by) is no lack of memory.
    if (!map || !ScreenCanvas || backgroundSize <= 0) {
        WriteLog("EDLIN: Empty box (%d,%d)-(%d,%d)", int(box.x0), int(box.y0), int(box.x1), int(box.y1));
        return false;
    }
    background = new (std::nothrow) uint8_t[backgroundSize];
    if (!background) {
        WriteLog("EDLIN: Out of memory");
        return false;
    }
    // Has to come before the panels are drawn, or Close would put the box itself back on the
    // screen.
    map->GetImage(box, background);
    ScreenCanvas->DrawPanel(box, lightColor, darkColor, faceColor);
    const int32_t fw = FrameWidth();
    ScreenCanvas->DrawPanel(Rect(box.x0 + fw, box.y0 + fw, box.x1 - fw, box.y1 - fw), darkColor, lightColor, faceColor);
    open = 1;
    return true;
}

void LineEditor::Close() {
    if (!background) {
        WriteLog("EDLIN: putimage NULL");
        return;
    }
    CursorHider hider;
    if (ClippedPixelMap* map = Map()) map->PutImage(box, background, kCopyMode);
    delete[] background;
    background = nullptr;
    open = 0;
}

// Opens the box with the text in place and the caret in front of it. The caller sets replace
// beforehand, because Draw picks the field's colour by it.
bool LineEditor::Start(const char* newText) {
    std::memset(text, 0, size_t(maxLength) + 1);
    CopyText(text, size_t(maxLength) + 1, newText);
    if (!Open()) return false;
    caret = 1;
    Draw();
    return true;
}

void LineEditor::Draw() {
    if (!ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider;
    c.SetColor(replace ? faceColor : pressedColor);
    c.FillRect(textArea);
    c.SetTextJustify(hAlign, vAlign);
    c.SetColor(textColor);

    // A text wider than its field is cut at the field's edges, never drawn
    // over its neighbours: the text and caret are drawn clipped to the area.
    Viewport saved;
    c.GetViewport(saved);
    // From here on coordinates count from the corner of the text area, which is why ox and oy are
    // taken off the positions given to the canvas.
    c.SetViewport(textArea, true);
    const int32_t ox = textArea.x0, oy = textArea.y0;

    int32_t x = hAlign == 0 ? textArea.x0 + 2 : hAlign == 1 ? (textArea.x0 + textArea.x1) / 2 : textArea.x1 - 2;
    const int32_t centreY = (textArea.y0 + textArea.y1) / 2;
    const int32_t y = vAlign == 0 ? textArea.y0 : vAlign == 1 ? centreY : textArea.y1;
    if (label[0]) {
        if (hAlign == 2) {
            c.OutTextXY(x - c.TextWidth(text) - ox, y - oy, label);
        } else {
            c.OutTextXY(x - ox, y - oy, label);
            x += labelWidth;
        }
    }
    c.OutTextXY(x - ox, y - oy, text);

    char before[kTextSize];
    // The size includes the terminator, so caret - 1 characters are copied: caret 3 in ABCD gives
    // AB, and at 8 pixels each the line stands at x + 15. Centred and right-aligned text starts
    // before x, hence the two corrections.
    CopyText(before, size_t(caret), text);
    int32_t caretX = x + c.TextWidth(before) - 1;
    if (hAlign == 1) caretX -= c.TextWidth(text) / 2;
    if (hAlign == 2) caretX -= c.TextWidth(text);
    const int32_t half = (c.TextHeight() + 2) / 2;
    int32_t top = centreY - half, bottom = centreY + half;
    if (top < textArea.y0) top = textArea.y0;
    if (bottom > textArea.y1) bottom = textArea.y1;
    if (caretX >= textArea.x0 && caretX <= textArea.x1 && top <= bottom) c.VLine(caretX - ox, top - oy, bottom - oy);
    c.SetViewportClamped(saved);
}

bool LineEditor::Key(int32_t key) {
    cancelled = 0;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    if (Typeable(key)) {
        if (replace) {
            text[0] = 0;
            caret = 1;
            replace = 0;
        }
        if (caret <= maxLength) {
            // Insert at the caret; at the maximum length the last one falls off.
            const int32_t now = static_cast<int32_t>(std::strlen(text));
            char work[kTextSize];
            int32_t n = 0;
            for (int32_t i = 0; i < caret - 1 && i < now; ++i) work[n++] = text[i];
            work[n++] = static_cast<char>(key);
            for (int32_t i = caret - 1; i < now; ++i) work[n++] = text[i];
            // work may hold 50 characters here, so the cut must come before the terminator is
            // written. With a maximum of 5, X typed at caret 3 of ABCDE gives ABXCDE, cut to
            // ABXCD, and the caret moves to 4.
            if (n > maxLength) n = maxLength;
            work[n] = 0;
            std::memcpy(text, work, size_t(n) + 1);
            ++caret;
        }
        Draw();
        return true;
    }
    switch (key) {
        case kKeyBackspace:
            if (caret > 1 && caret - 1 <= length) {
                // Moves the tail and its terminator one place left: at caret 3 of ABCD the bytes
                // C, D and 0 go to index 1, leaving ACD with the caret at 2.
                std::memmove(text + caret - 2, text + caret - 1, size_t(length - (caret - 1)) + 1);
                --caret;
            }
            break;
        case kKeyDel:
            if (caret <= length) std::memmove(text + caret - 1, text + caret, size_t(length - caret) + 1);
            break;
        case kKeyHome: caret = 1; break;
        case kKeyEnd: caret = length + 1; break;
        case kKeyLeft:
            if (caret > 1) --caret;
            break;
        case kKeyRight:
            if (caret < length + 1) ++caret;
            break;
        case kKeyCtrlY:
            text[0] = 0;
            caret = 1;
            break;
        case kKeyEnter:
        case kKeyTab:
        case kKeyShiftTab:
            exitCode = key == kKeyEnter ? kEnter : key == kKeyTab ? kTab : kShiftTab;
            replace = 0;
            Draw();
            return false;
        case kKeyEsc:
            cancelled = 1;
            exitCode = kCancelled;
            Draw();
            return false;
        default:
            // An unknown key leaves replace as it is, so the next typed character can still
            // replace the whole text.
            Draw();
            return true;
    }
    replace = 0;
    Draw();
    return true;
}

// A press is remembered and its key given at the poll that finds no button down: polls of 1, 1, 0
// give 0, 0, Enter. If left and right were both noted before that, Esc wins.
int32_t LineEditor::ButtonKey(uint16_t buttons) {
    int32_t key = 0;
    if (buttons == kLeftButton) {
        leftPressSeen = 1;
    } else if (buttons == kRightButton) {
        rightPressSeen = 1;
    } else if (buttons == 0) {
        if (rightPressSeen) {
            key = kKeyEsc;
        } else if (leftPressSeen) {
            key = kKeyEnter;
        }
        leftPressSeen = rightPressSeen = 0;
    }
    return key;
}

// An empty text is copied to the buffer before it is marked cancelled, so the caller's old text is
// gone although the edit counts as cancelled.
void LineEditor::Finish(char* buffer, size_t capacity) {
    if (!cancelled && buffer) CopyText(buffer, capacity ? capacity : size_t(maxLength) + 1, text);
    if (!text[0]) cancelled = 1;
}

int32_t LineEditor::Edit(char* buffer, size_t capacity) {
    leftPressSeen = rightPressSeen = 0;
    SetTextInputMode(true);
    replace = replaceOnStart;
    Point position;
    GetCursorPos(&position);
    uint16_t buttons = 0;
    PollInput(&position, &buttons, false);

    if (!Start(buffer)) {
        SetTextInputMode(false);
        return 0;
    }
    if (tooLarge) {
        Close();
        SetTextInputMode(false);
        return 0;
    }
    exitCode = kCancelled;
    for (;;) {
        PollInput(&position, &buttons, true);
        int32_t key = ButtonKey(buttons);
        // A waiting key takes precedence over a button released in the same poll.
        if (KeyReady()) key = GetKey(true);
        if (key && !Key(key)) break;
    }
    Close();
    Finish(buffer, capacity);
    SetTextInputMode(false);
    return cancelled ? 0 : exitCode;
}

// Returns kEditing until the edit ends. The first call opens the box with the buffer's text;
// started is cleared at the end, so one more call begins a new edit.
int32_t LineEditor::Step(char* buffer, size_t capacity) {
    Point position;
    GetCursorPos(&position);
    uint16_t buttons = 0;
    if (!started) {
        started = 1;
        SetTextInputMode(true);
        replace = replaceOnStart;
        leftPressSeen = rightPressSeen = 0;
        if (!Start(buffer)) {
            started = 0;
            SetTextInputMode(false);
            return 0;
        }
    }
    PollInput(&position, &buttons, false);
    if (tooLarge) {
        Close();
        SetTextInputMode(false);
        started = 0;
        return 0;
    }
    exitCode = kEditing;
    int32_t key = keysOnly ? 0 : ButtonKey(buttons);
    if (KeyReady()) key = GetKey(true);
    if (key && !Key(key)) {
        Close();
        Finish(buffer, capacity);
        SetTextInputMode(false);
        // Has to follow Finish, which also turns an empty text into a cancelled edit.
        if (cancelled) exitCode = kCancelled;
        started = 0;
    }
    return exitCode;
}

int32_t LineEditor::Restart(const char* newText) {
    replace = replaceOnStart;
    if (open) {
        std::memset(text, 0, size_t(maxLength) + 1);
        CopyText(text, size_t(maxLength) + 1, newText);
        caret = 1;
        Draw();
    } else if (!Start(newText)) {
        return 0;
    }
    // Makes the next Step go on with this text instead of starting again from its buffer.
    started = 1;
    SetTextInputMode(true);
    return kEditing;
}
