/*
 * Keeps a 256-entry copy of the palette with a mark for each taken entry; nothing here touches the
 * hardware.
 */
#include "ui/graphics/PaletteCanvas.h"

int32_t PaletteCanvas::NumColors() { return 256; }
bool PaletteCanvas::IsPalettized() { return true; }
int32_t PaletteCanvas::BitsPerPixel() { return 8; }
int32_t PaletteCanvas::ColorOf(int32_t r, int32_t g, int32_t b) { return MatchColor(r, g, b); }

void PaletteCanvas::DefinePaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) {
    if (index < 0 || index > 255) return;
    // Only the low eight bits of a component are kept, so 256 becomes 0.
    palette[index][0] = static_cast<uint8_t>(r);
    palette[index][1] = static_cast<uint8_t>(g);
    palette[index][2] = static_cast<uint8_t>(b);
    used[index] = 1;
}

void PaletteCanvas::SetPaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) {
    DefinePaletteEntry(index, r, g, b);
}

void PaletteCanvas::GetPaletteEntry(int32_t index, int32_t& r, int32_t& g, int32_t& b) {
    if (index < 0 || index > 255) {
        r = g = b = 0;
        return;
    }
    r = palette[index][0];
    g = palette[index][1];
    b = palette[index][2];
}

int32_t PaletteCanvas::AllocPaletteEntry(int32_t r, int32_t g, int32_t b) {
    // Entries 0 and 255 are never handed out, which leaves 0 free to report a full palette.
    // Defining the entry is what marks it taken.
    for (int32_t i = 1; i <= 254; ++i) {
        if (!used[i]) {
            DefinePaletteEntry(i, r, g, b);
            return i;
        }
    }
    return 0;
}

int32_t PaletteCanvas::MatchColor(int32_t, int32_t, int32_t) { return 0; }
