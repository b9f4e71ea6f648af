/*
 * Paints the dialog controls and keeps their state in one flags byte. State changes go through
 * Redraw, which clears kDrawn and calls the virtual Draw; Draw returns at once while kDrawn is
 * set, so clearing that bit is what permits a repaint. The text kinds differ mainly in the colours
 * they choose and in how much they repaint when the text changes. Painting needs ScreenCanvas and
 * runs under a CursorHider. EditButton::Edit is different: it holds control in its own input loop
 * until the edit ends.
 */
#include "ui/interaction/Button.h"

#include <cstring>
#include <new>

#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/LineEditor.h"
#include "core/TextCopy.h"

namespace {

Rect Inset(const Rect& r, int32_t n) { return Rect(r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n); }

}  // namespace

// ---- Button ---------------------------------------------------------------------

Button::Button(int32_t buttonId, const Rect& r, uint8_t when) : id(buttonId), trigger(when), rect(r) {}

void Button::SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text) {
    // The colours are cut to 8 bits and only stored; they show at the next Draw that paints.
    lightColor = static_cast<uint8_t>(light);
    pressedColor = static_cast<uint8_t>(pressed);
    faceColor = static_cast<uint8_t>(face);
    darkColor = static_cast<uint8_t>(dark);
    textColor = static_cast<uint8_t>(text);
}

// The screen is not touched, so moving a visible control takes an Erase before this call and a
// Redraw after it.
void Button::SetRect(const Rect& r) { rect = r; }

// The base has no look of its own and only records that it was asked to draw.
void Button::Draw() {
    if (flags & kDrawn) return;
    flags |= kDrawn;
}

// Lets the next Draw paint again although the control's state is unchanged, as is needed once
// something else has covered its area.
void Button::MarkUndrawn() { flags &= static_cast<uint8_t>(~kDrawn); }

void Button::Erase() {
    // kDrawn stays set after erasing. Show depends on that to know that a hidden control has to be
    // painted again.
    if (!(flags & kDrawn) || !ScreenCanvas) return;
    CursorHider hider(CursorNear());
    ScreenCanvas->SetColor(DialogBackColor);
    ScreenCanvas->FillRect(rect);
}

void Button::Redraw() {
    // A control that is hidden or not yet drawn only has its flags changed; the new state shows
    // when it is drawn.
    if (!IsDrawn()) return;
    flags &= static_cast<uint8_t>(~kDrawn);
    Draw();
}

bool Button::Contains(const Point& p) { return PointInRect(p, rect); }

void Button::Press() {
    // A repeated press returns here, so holding the mouse button down causes no repeated painting.
    if (IsHidden() || IsPressed()) return;
    flags |= kPressed;
    Redraw();
}

void Button::Release() {
    if (IsHidden() || !IsPressed()) return;
    flags &= static_cast<uint8_t>(~kPressed);
    Redraw();
}

bool Button::HotKey(int32_t) { return false; }

void Button::Disable() {
    if (IsDisabled()) return;
    flags |= kDisabled;
    Redraw();
}

void Button::Enable() {
    if (!IsDisabled()) return;
    flags &= static_cast<uint8_t>(~kDisabled);
    Redraw();
}

void Button::Hide() {
    if (IsHidden()) return;
    if (flags & kDrawn) Erase();
    flags |= kHidden;
}

void Button::Show() {
    if (!IsHidden()) return;
    flags &= static_cast<uint8_t>(~kHidden);
    // kDrawn is set here if the control was on screen when hidden, or if Draw was called while it
    // was hidden. It is cleared first because Draw would otherwise return at once.
    if (flags & kDrawn) {
        flags &= static_cast<uint8_t>(~kDrawn);
        Draw();
    }
}

void Button::SetHidden(bool hidden) {
    if (hidden) {
        Hide();
    } else {
        Show();
    }
}

bool Button::CursorNear() const {
    Point p;
    GetCursorPos(&p);
    // For a rectangle from x = 100 to 200 this accepts x from 85 to 215. The margin covers a
    // cursor whose image reaches the control while its position is still outside.
    return p.x > rect.x0 - 16 && p.x < rect.x1 + 16 && p.y > rect.y0 - 16 && p.y < rect.y1 + 16;
}

// ---- TextButton -----------------------------------------------------------------

TextButton::TextButton(int32_t buttonId, const Rect& r, const char* caption, uint8_t when)
    : Button(buttonId, r, when) {
    CopyText(text, caption);
}

TextButton::Look TextButton::CurrentLook() const {
    // The fields are light edge, dark edge, fill, text and shadow offset. A disabled button has
    // edges in its fill colour and looks flat; a pressed one swaps the edge colours to look sunken
    // and moves the shadow from -1 to 1.
    if (IsDisabled()) return {pressedColor, pressedColor, pressedColor, darkColor, 0};
    if (IsPressed()) return {darkColor, lightColor, pressedColor, textColor, 1};
    return {lightColor, darkColor, faceColor, textColor, -1};
}

void TextButton::DrawCaption(const Look& look) {
    Canvas& c = *ScreenCanvas;
    c.SetTextJustify(1, 1);
    const int32_t x = rect.CenterX(), y = rect.CenterY();
    // The shadow goes first so that the caption covers it, and is left out when both would have
    // the same colour. An offset of 0 puts it entirely beneath the caption.
    if (USE3DTEXT && look.text != lightColor) {
        c.SetColor(lightColor);
        c.OutTextXY(x + look.shadow, y + look.shadow, text);
    }
    c.SetColor(look.text);
    c.OutTextXY(x, y, text);
}

void TextButton::Draw() {
    if (flags & kDrawn) return;
    // Set before the hidden test, so drawing a hidden button is remembered and carried out by
    // Show.
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    CursorHider hider(CursorNear());
    const Look look = CurrentLook();
    ScreenCanvas->DrawPanel(rect, look.light, look.dark, look.fill);
    DrawCaption(look);
}

bool TextButton::HotKey(int32_t key) {
    if (!IsDrawn() || IsDisabled()) return false;
    const char* tilde = std::strchr(text, '~');
    // Only the first '~' counts. Testing tilde[1] keeps a '~' at the end from matching key 0, and
    // the cast makes characters above 127 compare as 128 to 255 instead of as negative numbers.
    return tilde && tilde[1] && key == static_cast<uint8_t>(tilde[1]);
}

void TextButton::SetText(const char* newText) {
    char copy[kTextSize];
    // The new text is cut to size before the comparison, so a difference beyond the stored length
    // does not count as a change.
    CopyText(copy, newText);
    if (std::strcmp(copy, text) == 0) return;
    std::memcpy(text, copy, sizeof text);
    if (!IsDrawn() || !ScreenCanvas) return;
    CursorHider hider(CursorNear());
    const Look look = CurrentLook();
    ScreenCanvas->SetColor(look.fill);
    // Only the area within the frame is filled, which spares repainting the edges.
    ScreenCanvas->FillRect(Inset(rect, ScreenCanvas->GetFrameWidth()));
    DrawCaption(look);
}

// ---- SwitchButton ---------------------------------------------------------------

SwitchButton::SwitchButton(int32_t buttonId, const Rect& r, const char* caption) : TextButton(buttonId, r, caption) {}

// On looks pressed; while the mouse holds the switch its text sits still.
TextButton::Look SwitchButton::CurrentLook() const {
    if (IsDisabled()) return TextButton::CurrentLook();
    // The look follows state, not kPressed, so pressing and releasing do not change the face by
    // themselves; only SetState does.
    Look look = state ? Look{darkColor, lightColor, pressedColor, textColor, 1}
                      : Look{lightColor, darkColor, faceColor, textColor, -1};
    if (IsPressed()) look.shadow = 0;
    return look;
}

void SwitchButton::SetState(bool on) {
    state = on ? 1 : 0;
    Redraw();
}

void SwitchButton::Toggle() { SetState(!state); }

// ---- EditButton -----------------------------------------------------------------

EditButton::EditButton(int32_t buttonId, const Rect& r, const char* caption, int32_t next, uint8_t when)
    : TextButton(buttonId, r, caption, when), nextField(next) {}

void EditButton::Draw() {
    if (flags & kDrawn) return;
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    CursorHider hider(CursorNear());
    const uint8_t fill = (IsDisabled() || IsPressed()) ? pressedColor : faceColor;
    // One colour for both edges and the fill gives a flat field without a raised or sunken look.
    ScreenCanvas->DrawPanel(rect, fill, fill, fill);
    ScreenCanvas->SetTextJustify(1, 1);
    ScreenCanvas->SetColor(IsDisabled() ? darkColor : textColor);
    ScreenCanvas->OutTextXY(rect.CenterX(), rect.CenterY(), text);
}

void EditButton::SetText(const char* newText) {
    char copy[kTextSize];
    CopyText(copy, newText);
    if (std::strcmp(copy, text) == 0) return;
    std::memcpy(text, copy, sizeof text);
    Redraw();
}

// Blocks until the edit ends, with text as the editor's working buffer. The return value says
// whether to accept the text, and exitDirection says which way the user left.
bool EditButton::Edit() {
    LineEditor* editor = new (std::nothrow) LineEditor(rect, kEditLength, true);
    if (!editor) {
        // Without memory for the editor the edit counts as left with Esc, and the text is
        // unchanged.
        exitDirection = kExitEsc;
        return false;
    }
    editor->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogTextColor);
    editor->SetAlign(1, 1);
    SetTextInputMode(true);

    int32_t result = LineEditor::kEditing;
    bool clickedOutside = false;
    do {
        result = editor->Step(text, sizeof text);
        if (result != LineEditor::kEditing) break;
        Point p;
        GetCursorPos(&p);
        uint16_t buttons = 0;
        PollInput(&p, &buttons, false);
        // A left click outside the field accepts the edit: the editor is closed, its text is
        // copied while it still exists, and the result is reported as Enter.
        if ((buttons & kLeftButton) && !PointInRect(p, rect)) {
            editor->Close();
            CopyText(text, editor->GetText());
            result = LineEditor::kEnter;
            clickedOutside = true;
        }
    } while (result == LineEditor::kEditing);

    // Has to be read before the editor is deleted. A click outside overrides whatever the editor
    // says about cancelling.
    const bool cancelled = !clickedOutside && editor->WasCancelled();
    delete editor;
    // Undoes the switch made before the loop; a new way out of the loop has to pass through here
    // too.
    SetTextInputMode(false);
    Redraw();
    switch (result) {
        case LineEditor::kCancelled: exitDirection = kExitEsc; break;
        case LineEditor::kEnter: exitDirection = kExitEnter; break;
        case LineEditor::kTab: exitDirection = kExitTab; break;
        default: exitDirection = kExitShiftTab; break;
    }
    return !cancelled && result != LineEditor::kCancelled;
}

// ---- LabelButton ----------------------------------------------------------------

LabelButton::LabelButton(int32_t buttonId, const Rect& r, const char* caption, int32_t labelStyle)
    : TextButton(buttonId, r, caption), style(labelStyle) {}

void LabelButton::SetAlign(int32_t horizontal, int32_t vertical) {
    hAlign = horizontal;
    vAlign = vertical;
}

Rect LabelButton::TitleStrip() const {
    // Half the title's height with a little margin, so the strip straddles the frame's top line: a
    // text height of 8 gives h = 5 and a strip from y0 - 5 to y0 + 5. ScreenCanvas is not tested
    // here; both callers do that first.
    const int32_t h = (ScreenCanvas->TextHeight() + 2) / 2;
    return Rect(rect.x0 + 8, rect.y0 - h, rect.x0 + ScreenCanvas->TextWidth(text) + 10, rect.y0 + h);
}

void LabelButton::Draw() {
    if (flags & kDrawn) return;
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    if (style == kGroupFrame) {
        // Two one-pixel borders with their colours exchanged, one inside the other, look like a
        // groove.
        c.DrawBorder(1, rect, darkColor, lightColor);
        c.DrawBorder(1, Inset(rect, 1), lightColor, darkColor);
        if (text[0]) {
            c.SetColor(faceColor);
            // Clears the piece of frame behind the title, so it has to come after the borders and
            // before the text.
            c.FillRect(TitleStrip());
            c.SetTextJustify(0, 1);
            c.SetColor(textColor);
            c.OutTextXY(rect.x0 + 10, rect.y0 + 1, text);
        }
        return;
    }
    c.DrawPanel(rect, pressedColor, pressedColor, pressedColor);
    c.SetTextJustify(hAlign, vAlign);
    c.SetColor(textColor);
    // 0 aligns to the left edge, 1 to the centre and other values to the right edge, one pixel
    // inside the rectangle; y works alike.
    const int32_t x = hAlign == 0 ? rect.x0 + 1 : hAlign == 1 ? rect.CenterX() : rect.x1 - 1;
    const int32_t y = vAlign == 0 ? rect.y0 + 1 : vAlign == 1 ? rect.CenterY() : rect.y1 - 1;
    c.OutTextXY(x, y, text);
}

void LabelButton::Erase() {
    if (!(flags & kDrawn) || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    // Only the border lines and the title strip are painted over, so controls standing inside the
    // frame stay on screen.
    if (style == kGroupFrame) {
        c.DrawBorder(1, rect, DialogBackColor, DialogBackColor);
        c.DrawBorder(1, Inset(rect, 1), DialogBackColor, DialogBackColor);
        if (text[0]) {
            c.SetColor(faceColor);
            c.FillRect(TitleStrip());
        }
        return;
    }
    c.SetColor(DialogBackColor);
    c.FillRect(rect);
}

void LabelButton::SetText(const char* newText) {
    char copy[kTextSize];
    CopyText(copy, newText);
    if (std::strcmp(copy, text) == 0) return;
    std::memcpy(text, copy, sizeof text);
    Redraw();
}
