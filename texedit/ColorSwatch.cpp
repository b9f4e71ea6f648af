#include "texedit/ColorSwatch.h"

#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/CursorHider.h"

const int32_t SwatchControlId[SwatchCount] = {1154, 1155, 1128, 1126, 1131, 1127, 1129, 1132};
const int32_t SwatchPaletteEntry[SwatchCount] = {53, 54, 55, 56, 57, 58, 59, 60};

int32_t SwatchPaletteIndex(int32_t controlId) {
    for (int32_t i = 0; i < SwatchCount; ++i) {
        if (SwatchControlId[i] == controlId) return SwatchPaletteEntry[i];
    }
    return 0;
}

ColorSwatch::ColorSwatch(int32_t swatchId, const Rect& r, int32_t index)
    : SwitchButton(swatchId, r, ""), paletteIndex(index) {}

void ColorSwatch::Draw() {
    if ((flags & kDrawn) || IsHidden() || !ScreenCanvas) return;
    flags |= kDrawn;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    const Rect inner(rect.x0 + 3, rect.y0 + 3, rect.x1 - 3, rect.y1 - 3);
    if (GetState()) {
        c.DrawBorder(2, rect, darkColor, lightColor);
        c.SetColor(DialogTextColor);
        c.Rectangle(inner);
        c.SetColor(paletteIndex);
        c.FillRectXY(inner.x0 + 1, inner.y0 + 1, inner.x1 - 1, inner.y1 - 1);
    } else {
        c.DrawBorder(1, rect, lightColor, darkColor);
        c.SetColor(faceColor);
        c.RectangleXY(rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1);
        c.RectangleXY(rect.x0 + 2, rect.y0 + 2, rect.x1 - 2, rect.y1 - 2);
        c.SetColor(paletteIndex);
        c.FillRect(inner);
    }
}
