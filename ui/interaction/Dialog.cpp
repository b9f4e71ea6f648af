/*
 * Runs a window of buttons: fills it from a section of a menu file or from calls, draws it over a
 * saved piece of the screen, and turns mouse and key input into the button that fired. Process
 * opens the dialog when needed and keeps the pressed button in armed between rounds and calls, so
 * a caller may wait inside it or poll it repeatedly. Colours and virtual size must be set before
 * buttons are added, because they are applied at that moment. Close puts the saved screen back.
 */
#include "ui/interaction/Dialog.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"
#include "core/TextCopy.h"
#include "core/Exit.h"

namespace {

// Internal errors end the program with this code.
constexpr int32_t kMaxTabSteps = 1000;
// Counts buttons visited, not links followed: the backward search in NextEditField walks the whole
// list, perhaps several times round, to find each predecessor.
constexpr int32_t kMaxShiftTabSteps = 2000;
// Button rectangles from the menu file are held to this range, so that no
// later sum of a few pixels can overflow, whatever the file says.
constexpr int64_t kMaxCoordinate = 32767;

// Takes 64 bits so that a scaled product is limited before it is narrowed.
int32_t Clamp(int64_t v) {
    if (v > kMaxCoordinate) return static_cast<int32_t>(kMaxCoordinate);
    if (v < -kMaxCoordinate) return static_cast<int32_t>(-kMaxCoordinate);
    return static_cast<int32_t>(v);
}

// Can return null when there is neither a screen map nor a canvas, so callers test the result.
ClippedPixelMap* Map() {
    if (ScreenMap) return ScreenMap;
    return ScreenCanvas ? ScreenCanvas->GetPixelMap() : nullptr;
}

// A negative n grows the rectangle.
Rect Inset(const Rect& r, int32_t n) { return Rect(r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n); }

// LayoutPopup casts to TextButton on the strength of this test, so a kind may be listed here only
// if its class derives from TextButton.
bool IsTextKind(const Button* b) {
    const int32_t t = b->GetType();
    return t == kTextButtonKind || t == kEditButtonKind || t == kSwitchButtonKind || t == kLabelButtonKind;
}

}  // namespace

Dialog::Dialog(const Rect& client, int32_t dialogFlags) { Init(client, dialogFlags); }

Dialog::Dialog(int32_t dialogFlags) { Init(Rect(), dialogFlags); }

// The given rectangle is the client area, and a title bar is added above it. With a text height of
// 8 the title takes 14 pixels, so a client top of 100 gives a window top of 86.
void Dialog::Init(const Rect& client, int32_t dialogFlags) {
    flags = dialogFlags;
    saveFlag = (flags & kSaveBackground) ? 1 : 0;
    titleHeight = (flags & kTitleBar) && ScreenCanvas ? ScreenCanvas->TextHeight() + 6 : 0;
    if ((flags & kTitleBar) && !ScreenCanvas) titleHeight = 6;
    window = client;
    window.y0 -= titleHeight;
    SetSavedArea();
}

// Frees the saved picture without putting it back; a dialog that is still open must be closed
// first to restore the screen.
Dialog::~Dialog() { delete[] background; }

// A framed dialog covers 3 pixels more on each side, and another 3 at the right and bottom for the
// shadow. A window from 100 to 200 across thus saves 97 to 206.
void Dialog::SetSavedArea() {
    savedArea = window;
    if (flags & kFrame) {
        savedArea.x1 += 3;
        savedArea.y1 += 3;
        savedArea = Inset(savedArea, -3);
    }
}

// Only stores the values, cut to 8 bits. Buttons receive them in AddButton and PrependButton, so
// those already in the list keep their old colours.
void Dialog::SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text, int32_t back) {
    lightColor = static_cast<uint8_t>(light);
    pressedColor = static_cast<uint8_t>(pressed);
    faceColor = static_cast<uint8_t>(face);
    darkColor = static_cast<uint8_t>(dark);
    textColor = static_cast<uint8_t>(text);
    backColor = static_cast<uint8_t>(back);
}

void Dialog::SetTitle(const char* text) { CopyText(title, text); }

void Dialog::SetVirtualSize(int32_t width, int32_t height) {
    virtualWidth = width;
    virtualHeight = height;
}

// Maps virtual coordinates to the client area below the title. With a virtual width of 320 and a
// window 640 wide starting at 10, x 80 becomes 10 + 640 * 80 / 320 = 170. A virtual size of zero
// counts as 1 to avoid dividing by zero.
Rect Dialog::Scale(const Rect& r) const {
    const int64_t vw = virtualWidth ? virtualWidth : 1;
    const int64_t vh = virtualHeight ? virtualHeight : 1;
    const int64_t w = window.Width();
    const int64_t h = window.Height() - titleHeight;
    auto sx = [&](int32_t x) { return Clamp(window.x0 + w * x / vw); };
    auto sy = [&](int32_t y) { return Clamp(window.y0 + titleHeight + h * y / vh); };
    return Rect(sx(r.x0), sy(r.y0), sx(r.x1), sy(r.y1));
}

// The dialog's colours replace the button's own, so special colours have to be set after this
// call, as Load does for labels. A button the list cannot take is deleted here.
void Dialog::AddButton(Button* button, bool scale) {
    if (!button) return;
    if (scale) button->SetRect(Scale(button->GetRect()));
    button->SetColors(lightColor, pressedColor, faceColor, darkColor, textColor);
    if (!buttons.Append(button)) delete button;
}

// The rectangle is taken as it is, without scaling. Being first, the button is also drawn and
// tested first.
void Dialog::PrependButton(Button* button) {
    if (!button) return;
    button->SetColors(lightColor, pressedColor, faceColor, darkColor, textColor);
    if (!buttons.Prepend(button)) delete button;
}

void Dialog::RemoveButton(Button* button) {
    if (!button) return;
    // Process calls through armed on later rounds, so it must not keep pointing at a button that
    // has left the list.
    if (armed == button) armed = nullptr;
    buttons.Remove(button);
}

// Each line gives a keyword, a quoted text, an id and a rectangle, followed by values that depend
// on the keyword; the reads must keep that order. A missing file or section ends the program,
// while an unknown keyword or lack of memory returns false and leaves the buttons added so far in
// place.
bool Dialog::Load(const char* path, const char* section) {
    DataFile file;
    if (!file.Open(path, DataFile::kRead | DataFile::kMustExist)) {
        FatalExit(kExitInternal, "DIALOG: Cannot open %s", path);
    }
    if (!file.FindSection(section)) {
        file.Close();
        FatalExit(kExitInternal, "DIALOG: Cannot find [%s] in %s", section, path);
    }

    Rect r(0, 0, 0, 0);
    bool ok = true;
    while (file.NextLine(true) && !file.EndOfSection()) {
        char keyword[DataFile::kLineSize] = {};
        char quoted[DataFile::kLineSize] = {};
        if (!file.ReadKeyword(keyword)) continue;
        file.GetQuotedText(quoted);
        int16_t id = 0;
        file.ReadInt(id);
        file.ReadRect(r);

        Button* button = nullptr;
        if (std::strcmp(keyword, "TEXT") == 0) {
            button = new (std::nothrow) TextButton(id, r, quoted);
        } else if (std::strcmp(keyword, "EDIT") == 0) {
            // -1 means that the line names no following field, and ChainEditFields then supplies
            // one.
            int16_t next = -1;
            file.ReadInt(next);
            button = new (std::nothrow) EditButton(id, r, quoted, next);
        } else if (std::strcmp(keyword, "SWITCH") == 0) {
            button = new (std::nothrow) SwitchButton(id, r, quoted);
        } else if (std::strcmp(keyword, "HSLIDER") == 0) {
            int16_t low = 0, high = 100, arrows = 0, arrowStep = 1, pageStep = 10;
            double scale = 1.0;
            file.ReadInt(low);
            file.ReadInt(high);
            file.ReadDouble(scale);
            file.ReadInt(arrows);
            file.ReadInt(arrowStep);
            file.ReadInt(pageStep);
            if (scale == 0.0) scale = 1.0;
            SliderButton* slider = new (std::nothrow) SliderButton(id, r, low, high, quoted, scale);
            if (slider) {
                AddButton(slider);
                if (arrows) slider->SetSteps(arrowStep ? arrowStep : 1, pageStep ? pageStep : 1, true);
                continue;
            }
        } else if (std::strcmp(keyword, "LABEL") == 0) {
            char style[DataFile::kLineSize] = {};
            const bool hasStyle = file.ReadStrn(style) && style[0];
            LabelButton* label = new (std::nothrow) LabelButton(id, r, quoted, LabelButton::kTextLabel);
            if (label) {
                AddButton(label);
                // Without a style, light and dark change places, as do pressed and face, which
                // makes the label look sunken. Style T paints everything but the text in the
                // background colour; other styles keep the dialog's colours.
                if (!hasStyle) {
                    label->SetColors(darkColor, faceColor, pressedColor, lightColor, textColor);
                } else if (style[0] == 'T') {
                    label->SetColors(backColor, backColor, backColor, backColor, textColor);
                }
                continue;
            }
        } else if (std::strcmp(keyword, "RECT") == 0) {
            LabelButton* frame = new (std::nothrow) LabelButton(id, r, quoted, LabelButton::kGroupFrame);
            if (frame) {
                AddButton(frame);
                // The background colour as face lets the group frame blend into the dialog.
                frame->SetColors(lightColor, pressedColor, backColor, darkColor, textColor);
                continue;
            }
        } else if (std::strcmp(keyword, "LIST") == 0) {
            button = new (std::nothrow) ListButton(id, r);
        } else if (std::strcmp(keyword, "COMBO") == 0) {
            button = new (std::nothrow) ComboButton(id, r);
        } else {
            WriteLog("DIALOG: Strange button type '%s'", keyword);
            ok = false;
            break;
        }
        if (!button) {
            ok = false;
            break;
        }
        AddButton(button);
    }
    if (ok) ChainEditFields();
    file.Close();
    return ok;
}

// Links each edit field without a successor to the next edit field in list order, and the last one
// to the first. Fields 10, 11 and 12 without links become 10 to 11, 11 to 12 and 12 to 10; a lone
// field leads to itself. Links given in the file are kept.
void Dialog::ChainEditFields() {
    EditButton* first = nullptr;
    for (Button* b = FirstButton(); b; b = NextButton(b)) {
        if (b->GetType() != kEditButtonKind) continue;
        EditButton* field = static_cast<EditButton*>(b);
        if (!first) first = field;
        if (field->GetNextField() != -1) continue;
        EditButton* next = nullptr;
        for (Button* n = NextButton(b); n && !next; n = NextButton(n)) {
            if (n->GetType() == kEditButtonKind) next = static_cast<EditButton*>(n);
        }
        field->SetNextField((next ? next : first)->GetId());
    }
}

void Dialog::Open() {
    if (open || !ScreenCanvas) return;
    rightDown = leftDown = rightClickInside = 0;
    Canvas& c = *ScreenCanvas;
    // The cursor must be off before the area is saved, or Close would paint it back with the old
    // screen.
    CursorHider hider;
    if (saveFlag) {
        ClippedPixelMap* map = Map();
        const int32_t size = map ? map->ImageSize(savedArea) : 0;
        delete[] background;
        // If no copy can be made the dialog still opens, and Close fills the area with the
        // background colour instead.
        background = size > 0 ? new (std::nothrow) uint8_t[size] : nullptr;
        if (background) {
            map->GetImage(savedArea, background);
        } else {
            WriteLog("DIALOG: Out of memory");
        }
    }
    if (flags & kFrame) {
        const Rect& s = savedArea;
        c.SetColor(DialogTextColor);
        // The shadow fills the 3 extra pixels at the bottom and right and starts 3 pixels in from
        // the corner, so it looks cast by the frame.
        c.FillRectXY(s.x0 + 3, s.y1 - 2, s.x1, s.y1);
        c.FillRectXY(s.x1 - 2, s.y0 + 3, s.x1, s.y1);
        const Rect area(s.x0, s.y0, s.x1 - 3, s.y1 - 3);
        c.DrawBorder(2, area, lightColor, darkColor);
        c.DrawBorder(2, Inset(area, 2), backColor, backColor);
        c.DrawBorder(1, Inset(area, 4), darkColor, lightColor);
        c.SetColor(backColor);
        c.FillRect(Inset(area, 5));
        if (flags & kTitleBar) {
            const Rect inner = Inset(area, 4);
            // With a title height of 14 and a client top of 100, inner.y0 is 87, so the strip runs
            // from 86 to 97 and its line lies at 98, just above the client area.
            const Rect strip(inner.x0, inner.y0 - 1, inner.x1, inner.y0 + titleHeight - 4);
            c.SetColor(backColor);
            c.FillRect(strip);
            c.SetColor(darkColor);
            c.HLine(strip.x0, strip.x1, strip.y1 + 1);
            c.SetColor(DialogTextColor);
            c.OutTextRect(Rect(strip.x0, strip.y0 - 1, strip.x1, strip.y1), title);
        }
    } else {
        c.DrawPanel(window, lightColor, darkColor, backColor);
    }
    open = 1;
    DrawButtons();
    armed = nullptr;
}

void Dialog::Close() {
    if (!open) return;
    CursorHider hider;
    // Drop-down lists give back their pixels first; the dialog's own picture then goes over the
    // whole area.
    UndrawButtons();
    ClippedPixelMap* map = Map();
    if (background && map) {
        map->PutImage(savedArea, background, kCopyMode);
    } else if (ScreenCanvas) {
        ScreenCanvas->SetColor(backColor);
        ScreenCanvas->FillRect(savedArea);
    }
    delete[] background;
    background = nullptr;
    open = 0;
}

void Dialog::DrawButtons() {
    CursorHider hider;
    for (Button* b = FirstButton(); b; b = NextButton(b)) b->Draw();
}

void Dialog::UndrawButtons() {
    // Last first, so that drop-down lists give back the screen in order.
    for (Button* b = static_cast<Button*>(buttons.GetLast()); b; b = static_cast<Button*>(buttons.GetPrev(b))) {
        b->MarkUndrawn();
    }
}

// The cursor stays hidden throughout Press. A combo button, which runs its own loop there, shows
// it for that time and hides it again before returning.
void Dialog::PressButton(Button* b) {
    CursorHider hider;
    b->Press();
}

void Dialog::ReleaseButton(Button* b) {
    CursorHider hider;
    b->Release();
}

// Returns true with the fired button in out. False means either that nothing happened in a single
// round with wait off, or a right click, which also sets cancelled. Button states live in members,
// so a press begun in one call can end in another.
bool Dialog::Process(Button** out, bool wait) {
    if (out) *out = nullptr;
    cancelled = 0;
    if (!open) {
        Open();
        rightClickInside = 0;
    }
    Point p;
    GetCursorPos(&p);
    uint16_t b = 0;
    PollInput(&p, &b, false);
    for (;;) {
        bool stop = false;
        if (b == kLeftButton) {
            leftDown = 1;
            if (armed) {
                // Sliding off a held button releases it without firing, and a later round can
                // press the button now under the pointer.
                if (!armed->Contains(p)) {
                    ReleaseButton(armed);
                    armed = nullptr;
                } else if (armed->GetTrigger() == kFireOnPress) {
                    if (out) *out = armed;
                    return true;
                }
            } else {
                for (Button* x = FirstButton(); x; x = NextButton(x)) {
                    if (x->IsDisabled() || x->IsHidden()) continue;
                    const bool inside = x->Contains(p);
                    // Where buttons overlap, a later one in the list takes the press over from an
                    // earlier one, unless the earlier one fires on press and has already returned.
                    if (inside && x != armed) {
                        if (armed) ReleaseButton(armed);
                        PressButton(x);
                        armed = x;
                        if (x->GetTrigger() == kFireOnPress) {
                            if (out) *out = x;
                            return true;
                        }
                    } else if (!inside && x->IsPressed()) {
                        ReleaseButton(x);
                        if (armed == x) armed = nullptr;
                    }
                }
            }
        } else if (b == kRightButton) {
            rightDown = 1;
        } else if (b == 0) {
            // A right click counts when the button is let go. It cancels a held button without
            // firing it.
            if (rightDown) {
                rightClickInside = PointInRect(p, window) ? 1 : 0;
                if (armed) {
                    ReleaseButton(armed);
                    armed = nullptr;
                }
                stop = true;
            } else if (leftDown && armed) {
                // The button is released and disarmed before the return, so the caller may change
                // or remove it. One that does not fire on release just comes up.
                Button* fired = armed;
                ReleaseButton(fired);
                armed = nullptr;
                leftDown = rightDown = 0;
                if (fired->GetTrigger() == kFireOnRelease) {
                    if (out) *out = fired;
                    return true;
                }
            }
            leftDown = rightDown = 0;
        }

        if (!stop && KeyReady()) {
            int32_t key = GetKey(false);
            // Small letters are matched as capitals: 'b', 98, becomes 66.
            if (key > 0 && key < 256 && key >= 'a' && key <= 'z') key -= 'a' - 'A';
            if (Button* hot = FindHotKey(key)) {
                if (armed) ReleaseButton(armed);
                armed = nullptr;
                leftDown = 1;
                // Called only for a key that some button claims; for other keys GetKey(false) is
                // the only call made here.
                GetKey(true);
                if (out) *out = hot;
                return true;
            }
        }

        if (stop) cancelled = 1;
        // With wait off, a cancelled dialog stays open and the caller has to close it; with wait
        // on, it is closed here.
        if (!wait) return false;
        if (stop) {
            Close();
            return false;
        }
        PollInput(&p, &b, false);
    }
}

Button* Dialog::FindButton(int32_t id) const {
    for (Button* b = FirstButton(); b; b = NextButton(b)) {
        if (b->GetId() == id) return b;
    }
    return nullptr;
}

// For ids that must exist: a missing one ends the program, whereas FindButton returns null.
// Callers use the result without a test.
Button* Dialog::GetButton(int32_t id) const {
    Button* b = FindButton(id);
    if (!b) {
        FatalExit(kExitInternal, "DIALOG: Requested Button %d not found.", id);
    }
    return b;
}

// Checks the kind before the cast, which has no check of its own. The message needs exactly one %d
// for the id, and FatalExit is relied on not to return.
template <class T>
T* Dialog::GetKind(int32_t id, int32_t kind, const char* message) const {
    Button* b = GetButton(id);
    if (b->GetType() != kind) {
        WriteLog(message, id);
        FatalExit(kExitInternal);
    }
    return static_cast<T*>(b);
}

SwitchButton* Dialog::GetSwitch(int32_t id) const {
    return GetKind<SwitchButton>(id, kSwitchButtonKind, "DIALOG: Button %d is not a SwitchButton!");
}
ListButton* Dialog::GetList(int32_t id) const {
    return GetKind<ListButton>(id, kListButtonKind, "DIALOG: Button %d is not a ListButton!");
}
SliderButton* Dialog::GetSlider(int32_t id) const {
    return GetKind<SliderButton>(id, kSliderButtonKind, "DIALOG: Button %d is not a SliderButton!");
}
LabelButton* Dialog::GetLabel(int32_t id) const {
    return GetKind<LabelButton>(id, kLabelButtonKind, "DIALOG: Button %d is not a LabelButton!");
}
// The kind must match exactly, so an edit field or label is refused here even though LayoutPopup
// treats it as text.
TextButton* Dialog::GetTextButton(int32_t id) const {
    return GetKind<TextButton>(id, kTextButtonKind, "DIALOG: Button %d is not a TextButton!");
}
EditButton* Dialog::GetEdit(int32_t id) const {
    return GetKind<EditButton>(id, kEditButtonKind, "DIALOG: Button %d is not an EditButton!");
}
ComboButton* Dialog::GetCombo(int32_t id) const {
    return GetKind<ComboButton>(id, kComboButtonKind, "DIALOG: Button %d is not a ComboButton!");
}

// The search runs to the end, so the last button that accepts the key wins, while FindButton takes
// the first match.
Button* Dialog::FindHotKey(int32_t key) const {
    Button* found = nullptr;
    for (Button* b = FirstButton(); b; b = NextButton(b)) {
        if (b->HotKey(key)) found = b;
    }
    return found;
}

// An unknown id is ignored here and in the next methods, so callers need not know which buttons a
// dialog has.
void Dialog::DisableButton(int32_t id) {
    if (Button* b = FindButton(id)) b->Disable();
}

void Dialog::EnableButton(int32_t id) {
    if (Button* b = FindButton(id)) b->Enable();
}

void Dialog::SetButtonDisabled(int32_t id, bool disabled) {
    if (disabled) {
        DisableButton(id);
    } else {
        EnableButton(id);
    }
}

void Dialog::SetButtonHidden(int32_t id, bool hidden) {
    if (Button* b = FindButton(id)) b->SetHidden(hidden);
}

// Follows the links forward for Tab and searches them backward for Shift+Tab, passing over hidden
// fields. The step limits end the search with null when, for example, all fields of a ring are
// hidden.
EditButton* Dialog::NextEditField(EditButton* field) const {
    if (!field) return nullptr;
    if (field->GetExitDirection() == EditButton::kExitTab) {
        int32_t id = field->GetNextField();
        for (int32_t step = 0; step < kMaxTabSteps; ++step) {
            // A link to an id that no button has ends the program.
            Button* b = GetButton(id);
            // The chain ends at an id that is no edit field.
            if (b->GetType() != kEditButtonKind) return nullptr;
            EditButton* next = static_cast<EditButton*>(b);
            if (!next->IsHidden()) return next;
            id = next->GetNextField();
        }
        return nullptr;
    }
    if (field->GetExitDirection() == EditButton::kExitShiftTab) {
        if (!FirstButton()) return nullptr;
        int32_t target = field->GetId();
        Button* b = FirstButton();
        for (int32_t step = 0; step < kMaxShiftTabSteps; ++step) {
            // Looks for the field whose link leads to target. With 10 to 11, 11 to 12 and 12 to
            // 10, going back from 10 finds 12; if 12 is hidden it becomes the target, and 11 is
            // found next.
            if (b->GetType() == kEditButtonKind && static_cast<EditButton*>(b)->GetNextField() == target) {
                if (!b->IsHidden()) return static_cast<EditButton*>(b);
                target = b->GetId();
            }
            b = NextButton(b);
            // A predecessor may stand earlier in the list, so the walk starts over at the top.
            if (!b) b = FirstButton();
        }
    }
    return nullptr;
}

// Sizes the window to its texts, centres it on x, y and stacks the buttons in one column. Four
// buttons with a text height of 8 need rows of 17 pixels and a window height of 4 * 17 + 3 = 71.
void Dialog::LayoutPopup(int32_t x, int32_t y, bool upperCase) {
    if (!ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    int32_t widest = 0, count = 0;
    for (Button* b = FirstButton(); b; b = NextButton(b)) {
        // The capitals must be set before the width is measured, since they can be wider than
        // small letters.
        if (upperCase && IsTextKind(b)) {
            char text[TextButton::kTextSize];
            CopyText(text, b->GetText());
            for (char* p = text; *p; ++p) {
                if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
            }
            static_cast<TextButton*>(b)->SetText(text);
        }
        const int32_t w = c.TextWidth(b->GetText());
        if (w > widest) widest = w;
        ++count;
    }
    const int32_t rowHeight = c.TextHeight() + 9;
    const int32_t width = widest + 16;
    const int32_t height = count * rowHeight + 3;
    window.Set(x - width / 2, y - height / 2, x - width / 2 + width, y - height / 2 + height);
    // The right and bottom corrections come last, so a popup larger than the screen keeps those
    // edges visible. On a 640-pixel screen a right edge of 650 moves back by 11 to 639.
    if (window.x0 < 0) window.Offset(1 - window.x0, 0);
    if (window.y0 < 0) window.Offset(0, 1 - window.y0);
    if (window.x1 >= c.GetWidth()) window.Offset(-(window.x1 - c.GetWidth() + 1), 0);
    if (window.y1 >= c.GetHeight()) window.Offset(0, -(window.y1 - c.GetHeight() + 1));
    // The window has moved, so the saved area must follow, or Open would save the old place.
    savedArea = window;
    int32_t top = window.y0 + 3;
    for (Button* b = FirstButton(); b; b = NextButton(b)) {
        // Each button ends 3 pixels short of the next one's top, which leaves a gap between the
        // rows.
        b->SetRect(Rect(window.x0 + 3, top, window.x0 + width - 3, top + c.TextHeight() + 9 - 3));
        top += rowHeight;
    }
}
