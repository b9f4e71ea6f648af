/*
 * Shows the chosen entry in a field with a small box at its right, and runs the drop-down list in
 * a polling loop inside Press, which returns only when an entry is taken or the list is dismissed.
 * The embedded list holds the entries and the selection, and Draw reads the choice back from it.
 * Position and colour changes go to both parts, so the list stays below its field.
 */
#include "ui/interaction/ComboButton.h"

#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"

ComboButton::ComboButton(int32_t buttonId, const Rect& r) : Button(buttonId, r), list(0, Rect()) {
    list.SetSaveBackground(true);
    SetRect(r);
}

void ComboButton::SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text) {
    Button::SetColors(light, pressed, face, dark, text);
    list.SetColors(light, pressed, face, dark, text);
}

void ComboButton::SetRect(const Rect& r) {
    Button::SetRect(r);
    const int32_t h = r.Height();
    // The top edge moves down by h + 1 and the bottom edge by 11 * h + 1: with h 20, by 21 and 221
    // pixels.
    list.SetRect(Rect(r.x0, r.y0 + h + 1, r.x1, r.y1 + kListFields * h + h + 1));
}

void ComboButton::Draw() {
    if (flags & kDrawn) return;
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    // Selects a default when the list reports no key; if there is still no entry, the panels are
    // drawn without text.
    if (list.GetSelectedKey() == -1) list.SetSelection(1);
    const bool none = !list.GetItem(list.SelectedIndex());
    if (none) WriteLog("COMBO: Button %d has no active element", id);

    const Rect box(rect.x1 - c.GetWidth() / 45, rect.y0, rect.x1, rect.y1);
    c.DrawPanel(box, lightColor, darkColor, faceColor);
    c.SetTextJustify(1, 1);
    c.SetColor(textColor);
    const char glyph[3] = {'~', 0x14, 0};
    c.OutTextXY(box.CenterX(), box.CenterY(), glyph);

    const Rect field(rect.x0, rect.y0, box.x0 - 1, rect.y1);
    uint8_t text = textColor;
    if (IsDisabled()) {
        c.DrawPanel(field, pressedColor, pressedColor, pressedColor);
        text = darkColor;
    } else if (IsPressed()) {
        c.DrawPanel(field, darkColor, lightColor, pressedColor);
    } else {
        c.DrawPanel(field, lightColor, darkColor, faceColor);
    }
    if (none) return;
    c.SetTextJustify(1, 1);
    c.SetColor(text);
    c.OutTextXY(field.CenterX(), field.CenterY(), list.GetSelectedText());
}

bool ComboButton::Contains(const Point& p) { return PointInRect(p, rect); }

void ComboButton::Press() {
    if (IsHidden() || IsPressed()) return;
    Button::Press();
    list.Draw();
    // Dialog::PressButton keeps the cursor hidden during this call, but picking needs it visible.
    // The HideCursor after the loop restores the count.
    ShowCursor();

    Point p;
    GetCursorPos(&p);
    uint16_t buttons = 0, previous = kLeftButton;
    bool openingReleased = false;
    bool downInList = false;
    bool entryPress = false;
    bool pressBeganOnBar = false;
    for (bool done = false; !done;) {
        PollInput(&p, &buttons, false);
        if (buttons == kLeftButton) {
            const bool inList = list.Contains(p);
            // Only a new press that starts on the bar may scroll; the opening press dragged across
            // it does not count.
            if (previous != kLeftButton) pressBeganOnBar = openingReleased && inList && list.BarClicked();
            if (inList && list.ItemClicked()) {
                list.Press();
                downInList = true;
                entryPress = true;
            } else if (inList && pressBeganOnBar) {
                if (!list.IsPressed()) list.Press();
                downInList = true;
                entryPress = false;
            } else if (!inList && !PointInRect(p, rect) && openingReleased) {
                done = true;
            }
        } else if (buttons == kRightButton) {
            done = true;
        } else if (buttons == 0) {
            if (downInList && list.IsPressed()) {
                list.Release();
                // Letting go of an entry ends the loop, while letting go of the bar leaves the
                // list open.
                if (entryPress) done = true;
            }
            downInList = false;
            openingReleased = true;
        }
        previous = buttons;
    }
    if (list.IsPressed()) list.Release();
    HideCursor();
    list.MarkUndrawn();
}

void ComboButton::Release() { Button::Release(); }
