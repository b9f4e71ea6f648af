/*
 * Draws a scroll bar and turns mouse input into a scroll position. Position, page and total share
 * one unit, while the rectangles are in pixels; ThumbSpan converts from the first to the second
 * and FollowMouse goes back. Draw must run once before the thumb is painted, since DrawThumb
 * paints nothing until the drawn flag is set. HandleMouse expects repeated calls with the current
 * mouse state and remembers between them whether the button is down and which arrow is held.
 */
#include "app/ScrollBar.h"

#include "app/Program.h"
#include "platform/Dos.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"

namespace {

Rect Inset(const Rect& r, int32_t n) { return Rect(r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n); }

int32_t Rgb(int32_t r, int32_t g, int32_t b) { return ScreenCanvas->ColorOf(r, g, b); }

// The same two edge colours swapped make a panel stand out or sink in.
void Raised(const Rect& r, int32_t fill) { ScreenCanvas->DrawPanel(r, Rgb(180, 180, 200), Rgb(85, 85, 95), fill); }
void Sunken(const Rect& r, int32_t fill) { ScreenCanvas->DrawPanel(r, Rgb(85, 85, 95), Rgb(180, 180, 200), fill); }

// Draws one glyph of the system font centred on a point.
void Glyph(const char* glyph, int32_t x, int32_t y, int32_t colour) {
    // The caller must have selected the system font; this sets only the colour.
    ScreenCanvas->SetColor(colour);
    ScreenCanvas->OutTextRect(Rect(x, y, x, y), glyph);
}

// Without a system font the current one stays in use.
void SelectSystemFont() {
    if (SystemFont) ScreenCanvas->SelectFont(SystemFont);
}

}  // namespace

// The arrows are squares at the two ends, with a gap of 2 between each and the track. Example: a
// vertical bar from 0,0 to 16,200 has its inner part from 2,2 to 14,198; with a side of 12 the
// first arrow ends at y 14, the second starts at 186, the track runs from 16 to 184 and the thumb
// area from 17 to 183.
ScrollBar::ScrollBar(const Rect& r, int32_t pageLength, int32_t totalLength, bool isVertical)
    : bar(r), page(pageLength), total(totalLength), vertical(isVertical ? 1 : 0) {
    firstGlyph[0] = static_cast<char>(vertical ? 19 : 18);
    secondGlyph[0] = static_cast<char>(vertical ? 20 : 17);
    const Rect inner = Inset(bar, 2);
    if (vertical) {
        const int32_t side = inner.Width();
        firstArrow = Rect(inner.x0, inner.y0, inner.x1, inner.y0 + side);
        secondArrow = Rect(inner.x0, inner.y1 - side, inner.x1, inner.y1);
        track = Rect(inner.x0, firstArrow.y1 + 2, inner.x1, secondArrow.y0 - 2);
    } else {
        const int32_t side = inner.Height();
        firstArrow = Rect(inner.x0, inner.y0, inner.x0 + side, inner.y1);
        secondArrow = Rect(inner.x1 - side, inner.y0, inner.x1, inner.y1);
        track = Rect(firstArrow.x1 + 2, inner.y0, secondArrow.x0 - 2, inner.y1);
    }
    thumb = Inset(track, 1);
}

void ScrollBar::DrawArrow(const Rect& r, const char* glyph, bool held) {
    if (held) {
        Sunken(r, Rgb(120, 120, 140));
    } else {
        Raised(r, Rgb(140, 140, 160));
    }
    Glyph(glyph, r.CenterX(), r.CenterY(), Rgb(30, 30, 30));
}

void ScrollBar::Draw() {
    if (!ScreenCanvas) return;
    CursorHider hider;
    // Kept so that the caller's font can be put back after the arrows are drawn.
    FontEntry* font = ScreenCanvas->GetFont();
    SelectSystemFont();
    Raised(bar, Rgb(120, 120, 140));
    DrawArrow(firstArrow, firstGlyph, firstHeld != 0);
    DrawArrow(secondArrow, secondGlyph, secondHeld != 0);
    Sunken(track, Rgb(120, 120, 140));
    ScreenCanvas->SelectFont(font);
    // Set before the call below, which would otherwise return without painting.
    drawn = 1;
    DrawThumb();
}

// Scales the visible part to pixels. Over a length of 200, with total 1000, page 250 and position
// 500, the knob runs from 100 to 150 past the beginning. The products are formed in 64 bits so
// that long lists do not overflow. An empty total fills the whole length.
void ScrollBar::ThumbSpan(int32_t& start, int32_t& end) const {
    const int32_t begin = vertical ? thumb.y0 : thumb.x0;
    const int32_t finish = vertical ? thumb.y1 : thumb.x1;
    const int64_t length = finish - begin;
    if (total <= 0) {
        start = begin;
        end = finish;
        return;
    }
    start = static_cast<int32_t>(int64_t(position) * length / total + begin);
    const int64_t e = int64_t(position + page) * length / total + begin;
    // A page longer than the total would run past the end, so it is cut there.
    end = static_cast<int32_t>(e < finish ? e : finish);
}

void ScrollBar::DrawThumb() {
    // The upper limit comes first and zero second, so a page longer than the total ends at 0 and
    // not below it. Both apply even when nothing is painted.
    if (position + page > total) position = total - page;
    if (position < 0) position = 0;
    if (!drawn || !ScreenCanvas) return;
    CursorHider hider;
    int32_t start = 0, end = 0;
    ThumbSpan(start, end);
    const int32_t free = Rgb(120, 120, 140);
    ScreenCanvas->SetColor(free);
    Rect knob;
    if (vertical) {
        // Only the free parts beside the knob are cleared. Each reaches one pixel under it, which
        // the knob, painted afterwards, covers.
        if (start > thumb.y0) ScreenCanvas->FillRect(Rect(thumb.x0, thumb.y0, thumb.x1, start + 1));
        if (end < thumb.y1) ScreenCanvas->FillRect(Rect(thumb.x0, end - 1, thumb.x1, thumb.y1));
        knob = Rect(thumb.x0, start, thumb.x1, end);
    } else {
        if (start > thumb.x0) ScreenCanvas->FillRect(Rect(thumb.x0, thumb.y0, start + 1, thumb.y1));
        if (end < thumb.x1) ScreenCanvas->FillRect(Rect(end - 1, thumb.y0, thumb.x1, thumb.y1));
        knob = Rect(start, thumb.y0, end, thumb.y1);
    }
    Raised(knob, Rgb(140, 140, 160));
    FontEntry* font = ScreenCanvas->GetFont();
    SelectSystemFont();
    const char grip[2] = {21, 0};
    const char shade[2] = {22, 0};
    Glyph(grip, knob.CenterX(), knob.CenterY(), Rgb(180, 180, 200));
    Glyph(shade, knob.CenterX(), knob.CenterY(), Rgb(85, 85, 95));
    ScreenCanvas->SelectFont(font);
}

void ScrollBar::SetPosition(int32_t n) {
    const int32_t before = position;
    position = n;
    if (position + page > total) position = total - page;
    if (position < 0) position = 0;
    // Compared after clamping, so a step against either end causes no repaint.
    if (drawn && position != before) DrawThumb();
}

void ScrollBar::SetTotal(int32_t n) {
    const int32_t before = position;
    total = n;
    if (position + page > total) position = n - page;
    if (drawn && position != before) DrawThumb();
}

void ScrollBar::Step(int32_t delta) { SetPosition(position + delta); }

// The reverse of ThumbSpan, less half a page so that the knob centres on the mouse. With length
// 200, total 1000 and page 250, a mouse 100 along gives 500 - 125 = 375. The result may lie out of
// range; SetPosition clamps it.
int32_t ScrollBar::FollowMouse(Point mouse) const {
    const int32_t start = vertical ? thumb.y0 : thumb.x0;
    const int64_t length = vertical ? thumb.Height() : thumb.Width();
    const int32_t along = vertical ? mouse.y : mouse.x;
    if (length <= 0) return position;
    return static_cast<int32_t>(int64_t(along - start) * total / length - page / 2);
}

// True means that the button is held on or was just released, so the position may have changed;
// the first press itself returns false.
bool ScrollBar::HandleMouse(Point mouse, uint16_t buttons) {
    if (!PointInRect(mouse, bar)) {
        pressed = 0;
        return false;
    }
    const bool left = (buttons & 1) != 0;
    const int32_t width = ScreenCanvas ? ScreenCanvas->GetWidth() : 640;
    const int32_t height = ScreenCanvas ? ScreenCanvas->GetHeight() : 480;
    if (left && !pressed) {
        pressed = 1;
        // The mouse is confined to the bar while the button is down, so a drag cannot slip off it.
        const Rect range = Inset(bar, 1);
        // Keeps a corner at least 8 pixels from the screen's edges: at a width of 640, 3 becomes 8
        // and 638 becomes 632.
        auto keep = [](int32_t v, int32_t limit) { return v < 8 ? 8 : (v > limit - 8 ? limit - 8 : v); };
        SetMouseRange(keep(range.x0, width), keep(range.y0, height), range.x1 - 1, range.y1 - 1);
        const bool onFirst = PointInRect(mouse, firstArrow);
        const bool onSecond = !onFirst && PointInRect(mouse, secondArrow);
        if (onFirst || onSecond) {
            (onFirst ? firstHeld : secondHeld) = 1;
            // An arrow moves an eighth of a page: a page of 80 steps by 10.
            Step(onFirst ? -page / 8 : page / 8);
            repeatDelay = kFirstRepeatDelay;
            repeatStamp = dos::Clock();
            if (drawn && ScreenCanvas) {
                CursorHider hider;
                FontEntry* font = ScreenCanvas->GetFont();
                SelectSystemFont();
                DrawArrow(onFirst ? firstArrow : secondArrow, onFirst ? firstGlyph : secondGlyph, true);
                ScreenCanvas->SelectFont(font);
            }
        }
        // A press on the track moves nothing yet; the next call, held or released, follows the
        // mouse.
        return false;
    }
    if (left) {
        if (firstHeld || secondHeld) {
            const uint32_t now = dos::Clock();
            // Elapsed ticks count tenfold against the delay, so 7 ticks weigh 70.
            if (int64_t(now - repeatStamp) * 1000 / 100 > repeatDelay) {
                Step(firstHeld ? -page / 8 : page / 8);
                // The first wait has its own delay; later repeats use this one.
                repeatDelay = kRepeatDelay;
                repeatStamp = now;
            }
        } else {
            SetPosition(FollowMouse(mouse));
        }
        return true;
    }
    if (pressed) {
        // Gives the mouse the screen back, less a margin of 8: 8 to 632 by 8 to 472 at 640 by 480.
        SetMouseRange(8, 8, width - 8, height - 8);
        if ((firstHeld || secondHeld) && drawn && ScreenCanvas) {
            CursorHider hider;
            FontEntry* font = ScreenCanvas->GetFont();
            SelectSystemFont();
            DrawArrow(firstHeld ? firstArrow : secondArrow, firstHeld ? firstGlyph : secondGlyph, false);
            ScreenCanvas->SelectFont(font);
        } else if (!firstHeld && !secondHeld) {
            // A drag ends where the button was let go, even if no call came in between.
            SetPosition(FollowMouse(mouse));
        }
        if (position + page > total) position = total - page;
        DrawThumb();
        // Cleared last, because the branches above read these flags to tell an arrow press from a
        // drag.
        firstHeld = secondHeld = 0;
        pressed = 0;
        return true;
    }
    return false;
}
