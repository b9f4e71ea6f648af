// The canvas layer of 256-colour palette devices: the program's own copy of
// the palette, from which the hardware is loaded, and which entries are taken.
#pragma once

#include <cstdint>

#include "ui/graphics/Canvas.h"

class PaletteCanvas : public Canvas {
public:
    int32_t NumColors() override;
    bool IsPalettized() override;
    int32_t BitsPerPixel() override;
    int32_t ColorOf(int32_t r, int32_t g, int32_t b) override;
    void DefinePaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) override;
    void SetPaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) override;
    void GetPaletteEntry(int32_t index, int32_t& r, int32_t& g, int32_t& b) override;
    // The lowest untaken entry of 1..254, or 0 when none is left.
    int32_t AllocPaletteEntry(int32_t r, int32_t g, int32_t b) override;
    int32_t MatchColor(int32_t r, int32_t g, int32_t b) override;

protected:
    uint8_t palette[256][3] = {};  // red, green, blue, 0..255
    uint8_t used[256] = {};
};
