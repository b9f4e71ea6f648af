// The routines that touch video memory, in variants by colour depth and
// frame-buffer kind; the driver puts those of the mode into DriverRoutines.
// They take screen coordinates; what lies off the screen is not drawn.
#pragma once

#include <cstdint>

// The entries clear .. text for a depth (8 packed or 4 planar) and
// frame-buffer kind; other depths get none.
void FillDriverRoutines(int32_t bitsPerPixel, bool linear);

void SetActivePageBanked(int32_t page);
void SetActivePageLinear(int32_t page);

// DAC entries through ports 3C8h/3C9h from records blue, green, red, 0;
// with `wait` first waiting for the start of the vertical retrace.
void LoadDacThroughPorts(int first, int count, const uint8_t* records, bool wait);

// Cuts a row of `count` pixels from x to the screen: the first buffer
// index and the pixel count, false when nothing is left.
bool ClipRow(int32_t& x, int32_t y, int32_t& count, int32_t& skip);

// The 16-colour planar variants (SvgaPlanar.cpp).
namespace planar {
void Clear(int32_t colour);
void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mode, int32_t colour);
void HLine(int32_t x0, int32_t x1, int32_t y, int mode, int32_t colour);
void VLine(int32_t x, int32_t y0, int32_t y1, int mode, int32_t colour);
void PutRow(int32_t x, int32_t y, const uint8_t* buffer, int32_t count, int mode);
void GetRow(int32_t x, int32_t y, uint8_t* buffer, int32_t count);
void Text(int32_t x, int32_t y, const char* text, int32_t colour, const uint8_t* fontData, int mode);
}  // namespace planar
