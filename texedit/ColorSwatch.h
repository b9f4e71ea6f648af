// A switch that shows one reserved palette entry, so that a colour shows at
// once when the entry is redefined, and the table of the editor's eight
// swatches with their palette entries.
#pragma once

#include <cstdint>

#include "ui/interaction/Button.h"

constexpr int32_t SwatchCount = 8;
extern const int32_t SwatchControlId[SwatchCount];
extern const int32_t SwatchPaletteEntry[SwatchCount];
// The palette index of a swatch's control id; 0 for any other id.
int32_t SwatchPaletteIndex(int32_t controlId);
// The colour to draw a reserved palette entry with: the entry itself where
// the mode has 256 colours, else the nearest of the mode's own colours.
int32_t ShownColor(int32_t paletteIndex);
// Whether drawing must follow a redefinition of the reserved entries.
bool FewColors();

class ColorSwatch : public SwitchButton {
public:
    ColorSwatch(int32_t id, const Rect& r, int32_t paletteIndex);
    ~ColorSwatch() override = default;

    void Draw() override;
    int32_t GetPaletteIndex() const { return paletteIndex; }

private:
    int32_t paletteIndex;
};
