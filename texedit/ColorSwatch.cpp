/*
 * Draws a selectable colour swatch and holds the palette helpers it shares with other controls.
 * Drawing passes a palette index through ShownColor, which replaces it when the screen has too few
 * colours to show it directly.
 */
#include "texedit/ColorSwatch.h"

#include <cstdint>

#include "texedit/PreviewReduce.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/CursorHider.h"

// Paired by position with SwatchPaletteEntry: control 1154 uses entry 53. Keep both in the same
// order.
const int32_t SwatchControlId[SwatchCount] = {1154, 1155, 1128, 1126, 1131, 1127, 1129, 1132};
const int32_t SwatchPaletteEntry[SwatchCount] = {53, 54, 55, 56, 57, 58, 59, 60};

// An unknown control gives 0.
int32_t SwatchPaletteIndex(int32_t controlId) {
    for (int32_t i = 0; i < SwatchCount; ++i) {
        if (SwatchControlId[i] == controlId) return SwatchPaletteEntry[i];
    }
    return 0;
}

// False without a canvas, so ShownColor can use ScreenCanvas once this is true.
bool FewColors() { return ScreenCanvas && ScreenCanvas->NumColors() < 256; }

int32_t ShownColor(int32_t paletteIndex) {
    if (!FewColors()) return paletteIndex;
    const int32_t count = ScreenCanvas->NumColors();
    // With 16 colours, index 9 is used as it is, while 94 is matched by its colour against 0..15.
    if (paletteIndex >= 0 && paletteIndex < count) return paletteIndex;
    int32_t r = 0, g = 0, b = 0;
    ScreenCanvas->GetPaletteEntry(paletteIndex, r, g, b);
    uint8_t palette[256][3] = {};
    ReadModePalette(*ScreenCanvas, count, palette);
    return PreviewDither(palette, 0, count - 1).Nearest(r, g, b);
}

ColorSwatch::ColorSwatch(int32_t swatchId, const Rect& r, int32_t index)
    : SwitchButton(swatchId, r, ""), paletteIndex(index) {}

void ColorSwatch::Draw() {
    // Drawn while hidden too, so that showing it later draws it.
    if (flags & kDrawn) return;
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    const Rect inner(rect.x0 + 3, rect.y0 + 3, rect.x1 - 3, rect.y1 - 3);
    if (GetState()) {
        c.DrawBorder(2, rect, darkColor, lightColor);
        // The ring inside the border too, so that no earlier drawing shows.
        c.SetColor(DialogBackColor);
        c.RectangleXY(rect.x0 + 2, rect.y0 + 2, rect.x1 - 2, rect.y1 - 2);
        c.SetColor(DialogTextColor);
        c.Rectangle(inner);
        c.SetColor(ShownColor(paletteIndex));
        c.FillRectXY(inner.x0 + 1, inner.y0 + 1, inner.x1 - 1, inner.y1 - 1);
    } else {
        c.DrawBorder(1, rect, lightColor, darkColor);
        c.SetColor(faceColor);
        c.RectangleXY(rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1);
        // The border here is one pixel wide, so two rings are needed to cover everything outside
        // inner.
        c.RectangleXY(rect.x0 + 2, rect.y0 + 2, rect.x1 - 2, rect.y1 - 2);
        c.SetColor(ShownColor(paletteIndex));
        c.FillRect(inner);
    }
}
