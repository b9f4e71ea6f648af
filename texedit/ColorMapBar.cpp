/*
 * Shows a colour map as a ramp, a filter band, markers and swatches, and lets the user select,
 * drag and copy its entries. LayoutEntries turns entry positions into rectangles, LoadPalette
 * turns entry colours into palette slots, and the Draw methods paint with those slots, so both
 * must run before painting. Mouse handling passes through shared state: Contains records what is
 * under the pointer and narrows the mouse range, Press acts on that record, and Release clears it
 * and restores the range. CopyEntryColor works apart from that path, with its own polling loop.
 */
#include "texedit/ColorMapBar.h"

#include "scene/texture/ColorMap.h"
#include "texedit/ColorSwatch.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"

namespace {

// The limits are tested before the cast, so large values never reach the integer conversion. The
// fraction is cut, not rounded: 0.5 gives 127.5 and so 127.
int32_t Channel(float value) {
    const double v = static_cast<double>(value) * 255.0;
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<int32_t>(v);
}

// An index outside 0..255 is dropped silently, so a marker slot past the end of the palette does
// no harm.
void DefineColor(int32_t index, const RGBF& c) {
    if (!ScreenCanvas || index < 0 || index > 255) return;
    ScreenCanvas->DefinePaletteEntry(index, Channel(c.red), Channel(c.green), Channel(c.blue));
}

// Where t lies between two entries; equal positions take the earlier one.
double Fraction(double t, double p0, double p1) {
    // Also keeps a zero span out of the division below. Otherwise t = 0.3 between 0.2 and 0.6
    // gives 0.25.
    if (p1 <= p0) return 0.0;
    const double f = (t - p0) / (p1 - p0);
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

RGBF Mix(const RGBF& a, const RGBF& b, double f) {
    const auto mix = [f](float x, float y) { return static_cast<float>((1 - f) * x + f * y); };
    return RGBF(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.filter, b.filter));
}

}  // namespace

ColorMapBar::ColorMapBar(int32_t barId, const Rect& r) : Button(barId, r, kFireOnRelease) { Bands(); }

void ColorMapBar::SetRect(const Rect& r) {
    Button::SetRect(r);
    Bands();
}

// Stacks the parts from the top: with a height of 100 the colour band takes 40, then after a gap
// of 1 the filter band takes 15. The swatch row is measured up from the bottom edge and is at
// least 3/20 of the height.
void ColorMapBar::Bands() {
    const int32_t h = rect.Height();
    colorBand = Rect(rect.x0, rect.y0, rect.x1, rect.y0 + h * 8 / 20);
    filterBand = Rect(rect.x0, colorBand.y1 + 1, rect.x1, colorBand.y1 + 1 + h * 3 / 20);
    ramp = Rect(colorBand.x0 + 2, colorBand.y0 + 2, colorBand.x1 - 2, colorBand.y1 - 2);
    const int32_t frame = ScreenCanvas ? ScreenCanvas->GetFrameWidth() : 1;
    swatchRow = (ScreenCanvas ? ScreenCanvas->TextHeight() : 8) + 2 * frame + 4;
    if (swatchRow < h * 3 / 20) swatchRow = h * 3 / 20;
    // Just the vertical extents are final here. The x values span the whole control until
    // LayoutEntries narrows them, so a new rectangle needs a layout before hit tests mean
    // anything.
    for (int32_t k = 0; k < kMaxEntries; ++k) {
        markers[k] = Rect(rect.x0, filterBand.y1 + 4, rect.x1, rect.y1 - swatchRow - 1);
        swatches[k] = Rect(rect.x0, rect.y1 - swatchRow, rect.x1, rect.y1);
    }
}

// Entry k uses slot marker + k, so up to kMaxEntries slots from marker on must stay clear of the
// ramp and the greys. With the defaults these are 159..183, right after the ramp's 94..158.
void ColorMapBar::SetColorRange(int32_t first, int32_t last, int32_t marker) {
    colorFirst = first;
    colorLast = last;
    markerIndex = marker;
}

void ColorMapBar::SetGreyRange(int32_t first, int32_t last) {
    greyFirst = first;
    greyLast = last;
}

// The cap matches the size of the markers and swatches arrays. Entries beyond it get no swatch,
// but LoadPalette still blends them into the ramp.
int32_t ColorMapBar::ShownEntries() const {
    if (!colorMap) return 0;
    const int32_t n = colorMap->GetCount();
    return n < kMaxEntries ? n : kMaxEntries;
}

void ColorMapBar::LayoutEntries() {
    const int32_t n = ShownEntries();
    if (n <= 0) return;
    // The n swatches share what n - 1 gaps of 2 pixels leave: a width of 200 with 5 entries gives
    // (200 - 8) / 5 = 38, so they start 40 apart.
    const int32_t w = (ramp.Width() - (2 * n - 2)) / n;
    ColorMapEntry* e = colorMap->GetFirst();
    for (int32_t k = 0; k < n && e; ++k, e = colorMap->GetNext(e)) {
        swatches[k].x0 = ramp.x0 + k * (w + 2);
        swatches[k].x1 = swatches[k].x0 + w;
        // Markers follow the entry's position, not its swatch: 0.25 on a ramp 200 wide lies 50
        // from the left, and the marker spans 47 to 53.
        const int32_t cx = static_cast<int32_t>(ramp.Width() * static_cast<double>(e->GetPosition()) + ramp.x0);
        markers[k].x0 = cx - 3;
        markers[k].x1 = cx + 3;
    }
}

void ColorMapBar::LoadPalette() {
    if (!ScreenCanvas) return;
    // The test also keeps the divisor above zero. With 61..93, slot 77 gets 16 * 255 / 32 = 127.
    if (greyLast > greyFirst) {
        for (int32_t i = greyFirst; i <= greyLast; ++i) {
            const int32_t v = (i - greyFirst) * 255 / (greyLast - greyFirst);
            if (i >= 0 && i <= 255) ScreenCanvas->DefinePaletteEntry(i, v, v, v);
        }
    }
    if (colorMap && colorMap->GetFirst()) {
        ColorMapEntry* e0 = colorMap->GetFirst();
        ColorMapEntry* e1 = colorMap->GetNext(e0);
        DefineColor(markerIndex, e0->GetColor());
        if (colorLast > colorFirst && e1) {
            // One slot is one equal step of position: 94..158 gives 1/64, so with a first entry at
            // 0, slot 126 stands for 0.5.
            const double step = 1.0 / (colorLast - colorFirst);
            double t = e0->GetPosition();
            int32_t k = 0;
            for (int32_t i = colorFirst; i <= colorLast && e1; ++i) {
                const double f = Fraction(t, e0->GetPosition(), e1->GetPosition());
                DefineColor(i, Mix(e0->GetColor(), e1->GetColor(), f));
                t += step;
                // A loop, since several entries may lie within one step. Each entry passed also
                // gets its marker slot here. Because t has already been advanced, a last entry at
                // 1.0 is passed after the final ramp slot, and so its swatch colour is defined
                // too.
                while (e1 && e1->GetPosition() < t) {
                    e0 = e1;
                    e1 = colorMap->GetNext(e1);
                    ++k;
                    if (k < kMaxEntries) DefineColor(markerIndex + k, e0->GetColor());
                }
            }
        }
    }
    ScreenCanvas->UpdatePalette(0, 255);
}

void ColorMapBar::Draw() {
    // Drawn while hidden too, as every control is, so that showing it later
    // draws it.
    if (flags & kDrawn) return;
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    // The layout supplies the rectangles for DrawMarkers. The palette must be loaded before any
    // painting because, with few colours, ShownColor reads the entries back to find a match.
    LayoutEntries();
    LoadPalette();

    DrawRamp();
    c.SetColor(DialogTextColor);
    const int32_t y = filterBand.y1 + 3;
    // A tick every 5 percent, longer at every tenth. They end at filterBand.y1 + 3, one row above
    // the area DrawMarkers clears, so they outlast its redraws.
    for (int32_t i = 0; i <= 20; ++i) {
        const int32_t x = static_cast<int32_t>(ramp.Width() * (i * 0.05) + ramp.x0);
        c.VLine(x, y - 3, i % 2 == 0 ? y : y - 2);
    }
    DrawFilterBand();
    DrawMarkers(true);
}

void ColorMapBar::DrawRamp() {
    if (!IsDrawn() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    c.DrawBorder(1, colorBand, lightColor, darkColor);
    c.SetColor(faceColor);
    c.RectangleXY(colorBand.x0 + 1, colorBand.y0 + 1, colorBand.x1 - 1, colorBand.y1 - 1);
    const int32_t width = ramp.Width() > 0 ? ramp.Width() : 1;
    for (int32_t x = ramp.x0; x <= ramp.x1; ++x) {
        // Columns map linearly to slots: on a ramp 200 wide with slots 94..158, column 100 uses
        // slot 126.
        c.SetColor(ShownColor(
            static_cast<int32_t>(colorFirst + static_cast<double>(x - ramp.x0) * (colorLast - colorFirst) / width)));
        c.VLine(x, ramp.y0, ramp.y1);
    }
}

// The grey slots hold a fixed scale, so a changed filter value means a different slot for a
// column, not a new colour in the same slot. That is why this band is repainted where the ramp may
// not be.
void ColorMapBar::DrawFilterBand() {
    if (!IsDrawn() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    c.DrawBorder(1, filterBand, lightColor, darkColor);
    c.SetColor(faceColor);
    c.RectangleXY(filterBand.x0 + 1, filterBand.y0 + 1, filterBand.x1 - 1, filterBand.y1 - 1);
    const Rect inner(filterBand.x0 + 2, filterBand.y0 + 2, filterBand.x1 - 2, filterBand.y1 - 2);
    if (!colorMap || !colorMap->GetFirst() || inner.Width() <= 0) return;
    ColorMapEntry* e0 = colorMap->GetFirst();
    ColorMapEntry* e1 = colorMap->GetNext(e0);
    const double last = colorMap->GetLast()->GetPosition();
    const double step = 1.0 / inner.Width();
    double t = e0->GetPosition();
    for (int32_t x = inner.x0; x <= inner.x1 && t <= last; ++x, t += step) {
        // Stops with e1 on the last entry, so a pair to blend remains up to the end. e1 is null
        // just for a map with a single entry.
        while (e1 && colorMap->GetNext(e1) && e1->GetPosition() < t) {
            e0 = e1;
            e1 = colorMap->GetNext(e1);
        }
        double filter = e0->GetColor().GetFilter();
        if (e1) {
            const double f = Fraction(t, e0->GetPosition(), e1->GetPosition());
            filter = (1 - f) * e0->GetColor().GetFilter() + f * e1->GetColor().GetFilter();
        }
        c.SetColor(ShownColor(static_cast<int32_t>(greyFirst + (greyLast - greyFirst) * filter)));
        c.VLine(x, inner.y0, inner.y1);
    }
}

// Without swatches, the clearing stops above their row and leaves them as they are.
void ColorMapBar::DrawMarkers(bool withSwatches) {
    if (!IsDrawn() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    const int32_t top = filterBand.y1 + 4;
    const int32_t swatchTop = rect.y1 - swatchRow;
    c.SetColor(DialogBackColor);
    c.FillRectXY(rect.x0, top, rect.x1, withSwatches ? rect.y1 : swatchTop - 1);
    const int32_t n = ShownEntries();
    const int32_t m = (swatchTop + top) / 2;
    // Runs from the swatch's centre up to the middle row m, across to the marker's x, then up to
    // an arrow head under the filter band.
    const auto connector = [&](int32_t k, int32_t colour) {
        const int32_t sx = (swatches[k].x0 + swatches[k].x1) / 2;
        const int32_t mx = MarkerCentre(k);
        c.SetColor(colour);
        c.VLine(sx, m, swatchTop);
        c.HLine(sx < mx ? sx : mx, sx < mx ? mx : sx, m);
        c.VLine(mx, top, m);
        c.Line(mx, top, mx - 1, top + 3);
        c.Line(mx, top, mx + 1, top + 3);
    };
    for (int32_t k = 0; k < n; ++k) {
        if (k != selected) connector(k, darkColor);
    }
    if (withSwatches) {
        for (int32_t k = 0; k < n; ++k) {
            const Rect& s = swatches[k];
            if (k == selected) {
                c.SetColor(faceColor);
                c.FillRect(s);
                c.DrawBorder(1, s, darkColor, lightColor);
            } else {
                c.SetColor(pressedColor);
                c.FillRect(s);
                c.DrawBorder(1, s, lightColor, darkColor);
            }
            c.SetColor(ShownColor(markerIndex + k));
            c.FillRectXY(s.x0 + 2, s.y0 + 2, s.x1 - 2, s.y1 - 2);
        }
    }
    // Drawn last so that the selected entry's line lies over the others where they cross.
    if (selected >= 0 && selected < n) connector(selected, lightColor);
}

// When not drawn, the rectangles are still updated for hit tests; Draw loads the palette itself.
void ColorMapBar::Refresh() {
    if (!IsDrawn()) {
        LayoutEntries();
        return;
    }
    CursorHider hider(CursorNear());
    LayoutEntries();
    LoadPalette();
    DrawFilterBand();
    DrawMarkers(true);
}

void ColorMapBar::RefreshColors() {
    LoadPalette();
    CursorHider hider(IsDrawn() && CursorNear());
    DrawFilterBand();
    // Without the palette entries the colours show only when drawn again.
    if (FewColors()) {
        DrawRamp();
        DrawMarkers(true);
    }
}

int32_t ColorMapBar::SwatchAt(const Point& p) const {
    for (int32_t k = 0; k < ShownEntries(); ++k) {
        if (PointInRect(p, swatches[k])) return k;
    }
    return -1;
}

// More than a test: it picks the entry to drag or the swatch to click. During a drag it moves the
// entry and returns true even when the pointer is outside.
bool ColorMapBar::Contains(const Point& p) {
    const bool inside = PointInRect(p, rect);
    if (IsPressed() && dragged >= 0) {
        MoveEntry(dragged, static_cast<double>(p.x - rect.x0) / (rect.Width() > 0 ? rect.Width() : 1));
        return true;
    }
    const int32_t n = ShownEntries();
    for (int32_t k = 0; k < n; ++k) {
        // The end entries cannot be dragged, which also guarantees that k - 1 and k + 1 exist for
        // the mouse range.
        if (PointInRect(p, markers[k]) && k != 0 && k != n - 1) {
            selected = dragged = k;
            clicked = -1;
            // Saved once until Release, as this can run again before then and would save the
            // narrowed range instead.
            if (!rangeSaved) GetMouseRange(&savedRange);
            rangeSaved = 1;
            HideCursor();
            // Holding the pointer between the neighbours keeps the entries in order: centres at 50
            // and 90 allow 51 to 88.
            SetMouseRange(MarkerCentre(k - 1) + 1, markers[k].y0, MarkerCentre(k + 1) - 2, markers[k].y1 - 1);
            break;
        }
        if (PointInRect(p, swatches[k])) {
            if (!IsPressed() && !rangeSaved) {
                GetMouseRange(&savedRange);
                rangeSaved = 1;
            }
            dragged = -1;
            clicked = k;
            SetMouseRange(rect.x0, swatches[k].y0, rect.x1 - 1, swatches[k].y1 - 1);
            break;
        }
    }
    return inside;
}

// Relies on Contains having set dragged or clicked. For a drag it has already set selected too, so
// a redraw is enough.
void ColorMapBar::Press() {
    if (dragged >= 0) {
        DrawMarkers(true);
    } else if (clicked >= 0) {
        selected = clicked;
        CursorHider hider(CursorNear());
        DrawMarkers(true);
    }
    flags |= kPressed;
}

void ColorMapBar::Release() {
    // Must come before dragged is reset, since that tells whether Contains hid the cursor.
    if (dragged >= 0) ShowCursor();
    if (rangeSaved) SetMouseRangeRect(savedRange);
    rangeSaved = 0;
    dragged = clicked = -1;
    flags &= static_cast<uint8_t>(~kPressed);
}

// Clamps to 0..1 but does not compare with the neighbours; in a drag the mouse range keeps the
// order, and other callers must do so themselves.
void ColorMapBar::MoveEntry(int32_t n, double position) {
    if (!colorMap) return;
    if (position < 0) position = 0;
    if (position > 1) position = 1;
    ColorMapEntry* e = colorMap->GetNth(n + 1);
    if (!e || static_cast<float>(position) == e->GetPosition()) return;
    e->SetPosition(static_cast<float>(position));
    LayoutEntries();
    LoadPalette();
    // With a full palette the swatches and ramp recolour through their slots. With fewer colours
    // ShownColor chose the match at drawing time, so they must be painted again.
    DrawMarkers(FewColors());
    DrawFilterBand();
    if (FewColors()) DrawRamp();
}

// Blocks until a copy is made or the user gives up. Comparing the buttons with the previous poll
// finds presses and releases: a press highlights a swatch, and its release picks it. The palette
// is not reloaded here, so a new colour shows after Refresh or RefreshColors.
bool ColorMapBar::CopyEntryColor() {
    if (!colorMap) return false;
    SetCursorShape(kFromCursor);
    int32_t source = -1;
    Point p;
    GetCursorPos(&p);
    uint16_t previous = GetMouseButtons();
    bool copied = false;
    for (;;) {
        uint16_t b = 0;
        PollInput(&p, &b, true);
        const int32_t k = SwatchAt(p);
        if (b == kLeftButton && previous == 0 && k >= 0) {
            selected = k;
            CursorHider hider(CursorNear());
            DrawMarkers(true);
        } else if (b == 0 && previous == kLeftButton && k >= 0) {
            if (source < 0) {
                source = k;
                SetCursorShape(kToCursor);
            } else {
                ColorMapEntry* from = colorMap->GetNth(source + 1);
                ColorMapEntry* to = colorMap->GetNth(k + 1);
                if (from && to && from != to) {
                    // The assignment copies the position as well, so the target's own is kept and
                    // put back to preserve the order.
                    const float position = to->GetPosition();
                    *to = *from;
                    to->SetPosition(position);
                }
                copied = from && to;
                SetCursorShape(0);
                break;
            }
        } else if (b == 0 && previous == kRightButton) {
            if (source >= 0) {
                source = -1;
                SetCursorShape(kFromCursor);
            } else {
                SetCursorShape(0);
                break;
            }
        }
        previous = b;
    }
    return copied;
}
