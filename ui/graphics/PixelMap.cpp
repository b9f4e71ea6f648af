/*
 * Moves rows, images, lines and fills between memory and a map of one-byte pixels. The clipped
 * layer cuts each request to the map and hands what is left to GetRowRaw or PutRowRaw; images are
 * built from rows, and single pixels are rows of one. The screen map passes the raw rows and the
 * line operations to the function pointers in DriverRoutines, which the current mode must have
 * filled in; an absent routine makes the operation do nothing.
 */
#include "ui/graphics/PixelMap.h"

#include <algorithm>
#include <cstdint>

#include "ui/graphics/SvgaDriver.h"

// ---- PixelMap -------------------------------------------------------------------

PixelMap::PixelMap(int32_t w, int32_t h, int32_t bpp)
    : width(w), height(h), bytesPerLine(w * bpp), bytesPerPixel(bpp) {}

PixelMap::~PixelMap() {
    // Pixel data are freed only when the map is marked as their owner.
    if (ownsData && pixelData) delete[] pixelData;
}

void PixelMap::Lines(const LineSegment* segments, int32_t count, int32_t dx, int32_t dy, int8_t mode,
                     int32_t colour) {
    for (int32_t i = 0; i < count; ++i) {
        const LineSegment& s = segments[i];
        Line(s.x0 + dx, s.y0 + dy, s.x1 + dx, s.y1 + dy, mode, colour);
    }
}

// ---- ClippedPixelMap ------------------------------------------------------------------

void ClippedPixelMap::GetRow(int32_t x0, int32_t x1, int32_t y, uint8_t* buffer) {
    // x1 is the last pixel, not one past it, so a row with x0 == x1 is one pixel wide.
    if (y < 0 || y >= height || x1 < 0 || x0 >= width || x0 > x1) return;
    const int32_t start = std::max(x0, 0);
    const int32_t count = std::min(x1, width - 1) - start + 1;
    // The buffer's first byte belongs to x0 even when x0 is off the map. For x0 = -3 and x1 = 5,
    // six pixels from x = 0 go to buffer + 3, and the three bytes before them stay as they were.
    GetRowRaw(start, y, buffer + (int64_t(start) - x0), count);
}

void ClippedPixelMap::PutRow(int32_t x0, int32_t x1, int32_t y, const uint8_t* buffer, int8_t mode) {
    if (y < 0 || y >= height || x1 < 0 || x0 >= width || x0 > x1) return;
    const int32_t start = std::max(x0, 0);
    const int32_t count = std::min(x1, width - 1) - start + 1;
    // The same offset as in GetRow, so a row saved partly off the map goes back to the same
    // pixels.
    PutRowRaw(buffer + (int64_t(start) - x0), start, y, count, mode);
}

int32_t ClippedPixelMap::GetPixel(int32_t x, int32_t y) {
    if (x < 0 || x >= width || y < 0 || y >= height) return 0;
    // Stays 0 if the raw read delivers nothing, as on a screen without a getRow routine.
    uint8_t pixel = 0;
    GetRowRaw(x, y, &pixel, 1);
    return pixel;
}

void ClippedPixelMap::PutPixel(int32_t x, int32_t y, int32_t colour, int8_t mode) {
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    const auto pixel = static_cast<uint8_t>(colour);
    PutRowRaw(&pixel, x, y, 1, mode);
}

void ClippedPixelMap::GetRowLen(int32_t x, int32_t y, int32_t count, uint8_t* buffer) {
    // A count of 0 puts the end at x - 1, which GetRow takes as an empty row.
    GetRow(x, static_cast<int32_t>(int64_t(x) + static_cast<uint16_t>(count) - 1), y, buffer);
}

void ClippedPixelMap::PutRowLen(int32_t x, int32_t y, int32_t count, const uint8_t* buffer, int8_t mode) {
    PutRow(x, static_cast<int32_t>(int64_t(x) + static_cast<uint16_t>(count) - 1), y, buffer, mode);
}

void ClippedPixelMap::GetImage(const Rect& r, uint8_t* buffer) {
    if (r.x1 < r.x0) return;
    const uint16_t n = static_cast<uint16_t>(r.x1 - r.x0 + 1);
    // Rows above the map are skipped, but their place in the buffer is kept: with r.y0 = -2, row 0
    // is stored at 2 * n. PutImage uses the same layout, so a saved image can be put back with the
    // same rectangle.
    for (int32_t y = std::max(r.y0, 0); y <= r.y1 && y < height; ++y) {
        GetRow(r.x0, r.x1, y, buffer + int64_t(y - r.y0) * n);
    }
}

void ClippedPixelMap::PutImage(const Rect& r, const uint8_t* buffer, int8_t mode) {
    if (r.x1 < r.x0) return;
    const uint16_t n = static_cast<uint16_t>(r.x1 - r.x0 + 1);
    for (int32_t y = std::max(r.y0, 0); y <= r.y1 && y < height; ++y) {
        PutRow(r.x0, r.x1, y, buffer + int64_t(y - r.y0) * n, mode);
    }
}

int32_t ClippedPixelMap::RowBytes(int32_t x0, int32_t x1) { return x1 - x0 + 1; }

int32_t ClippedPixelMap::ImageSize(const Rect& r) { return ImageSizeXY(r.x0, r.y0, r.x1, r.y1); }

int32_t ClippedPixelMap::ImageSizeXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Both corners are included, so (0, 0) to (9, 4) takes 5 * 10 = 50 bytes. The product is
    // formed in 64 bits and limited to the 32-bit range instead of wrapping.
    const int64_t size = (int64_t(y1) - y0 + 1) * (int64_t(x1) - x0 + 1);
    return static_cast<int32_t>(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX));
}

// ---- VesaMap ----------------------------------------------------------------------------

VesaMap::VesaMap(int32_t w, int32_t h, int32_t bpp) : ClippedPixelMap(w, h, bpp) { isScreen = 1; }

void VesaMap::FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    if (!DriverRoutines.hline) return;
    // The ends may come in either order; the row loop needs the upper one first. Only the rows are
    // cut to the screen here, while x0 and x1 reach the driver as given.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Rows off the screen would draw nothing; they are not walked either.
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height - 1);
    for (int32_t y = y0; y <= y1; ++y) DriverRoutines.hline(x0, x1, y, kCopyMode, colour);
}

void VesaMap::PutPixelRaw(int32_t, int32_t, int8_t, int32_t) {}

void VesaMap::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int8_t mode, int32_t colour) {
    if (DriverRoutines.line) DriverRoutines.line(x0, y0, x1, y1, mode, colour);
}

void VesaMap::Lines(const LineSegment* segments, int32_t count, int32_t dx, int32_t dy, int8_t mode,
                    int32_t colour) {
    // The driver's batch routine is preferred, since it takes all the segments and the offset in
    // one call.
    if (DriverRoutines.lines) {
        DriverRoutines.lines(segments, count, dx, dy, mode, colour);
    } else if (DriverRoutines.line) {
        // Modes without a loop of their own: the driver's line, one by one.
        for (int32_t i = 0; i < count; ++i) {
            const LineSegment& s = segments[i];
            DriverRoutines.line(s.x0 + dx, s.y0 + dy, s.x1 + dx, s.y1 + dy, mode, colour);
        }
    }
}

void VesaMap::HLine(int32_t x0, int32_t x1, int32_t y, int8_t mode, int32_t colour) {
    // The driver gets the left end first, whichever order the caller used.
    if (x1 < x0) std::swap(x0, x1);
    if (DriverRoutines.hline) DriverRoutines.hline(x0, x1, y, mode, colour);
}

void VesaMap::VLine(int32_t x, int32_t y0, int32_t y1, int8_t mode, int32_t colour) {
    if (y1 < y0) std::swap(y0, y1);
    if (DriverRoutines.vline) DriverRoutines.vline(x, y0, y1, mode, colour);
}

void VesaMap::GetRowRaw(int32_t x, int32_t y, uint8_t* buffer, int32_t count) {
    // Only negative starts are refused here; the right and bottom limits rest on the clipping done
    // by GetRow and GetPixel.
    if (x >= 0 && y >= 0 && DriverRoutines.getRow) DriverRoutines.getRow(x, y, buffer, count);
}

void VesaMap::PutRowRaw(const uint8_t* buffer, int32_t x, int32_t y, int32_t count, int8_t mode) {
    if (x >= 0 && y >= 0 && DriverRoutines.putRow) DriverRoutines.putRow(x, y, buffer, count, mode);
}
