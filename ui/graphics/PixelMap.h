// Pixel maps: rectangles of palette indices with row operations. The screen
// is one (VesaMap); its clipped rows and images are how the system saves
// the screen under menus, dialogs and the cursor and puts it back.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "ui/graphics/LineSegment.h"

// Write modes of every writing operation; other values copy.
enum WriteMode : int8_t { kCopyMode = 1, kXorMode = 2, kAndMode = 3, kOrMode = 4 };

class PixelMap {
public:
    PixelMap(int32_t width, int32_t height, int32_t bytesPerPixel);
    PixelMap(const PixelMap&) = delete;
    PixelMap& operator=(const PixelMap&) = delete;
    virtual ~PixelMap();

    virtual bool IsScreen() const { return isScreen != 0; }
    virtual void GetRow(int32_t x0, int32_t x1, int32_t y, uint8_t* buffer) = 0;
    virtual void PutRow(int32_t x0, int32_t x1, int32_t y, const uint8_t* buffer, int8_t mode) = 0;
    virtual int32_t GetPixel(int32_t x, int32_t y) = 0;
    virtual void PutPixel(int32_t x, int32_t y, int32_t colour, int8_t mode) = 0;
    virtual void GetRowLen(int32_t x, int32_t y, int32_t count, uint8_t* buffer) = 0;
    virtual void PutRowLen(int32_t x, int32_t y, int32_t count, const uint8_t* buffer, int8_t mode) = 0;
    // The buffer holds the rectangle's rows top to bottom, each right - left + 1 bytes.
    virtual void GetImage(const Rect& r, uint8_t* buffer) = 0;
    virtual void PutImage(const Rect& r, const uint8_t* buffer, int8_t mode) = 0;
    virtual int32_t RowBytes(int32_t x0, int32_t x1) = 0;
    virtual int32_t ImageSize(const Rect& r) = 0;
    virtual int32_t ImageSizeXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
    virtual void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) = 0;
    virtual void PutPixelRaw(int32_t x, int32_t y, int8_t mode, int32_t colour) = 0;
    virtual void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int8_t mode, int32_t colour) = 0;
    // The same pixels as Line for each segment in turn, moved by (dx, dy);
    // the moved ends must fit 32 bits.
    virtual void Lines(const LineSegment* segments, int32_t count, int32_t dx, int32_t dy, int8_t mode,
                       int32_t colour);
    virtual void HLine(int32_t x0, int32_t x1, int32_t y, int8_t mode, int32_t colour) = 0;
    virtual void VLine(int32_t x, int32_t y0, int32_t y1, int8_t mode, int32_t colour) = 0;

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }

protected:
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    int32_t bytesPerPixel;
    uint8_t* pixelData = nullptr;
    uint8_t ownsData = 0;
    uint8_t isScreen = 0;
};

// Rows and images clipped to the map, over raw row operations.
class ClippedPixelMap : public PixelMap {
public:
    using PixelMap::PixelMap;

    void GetRow(int32_t x0, int32_t x1, int32_t y, uint8_t* buffer) override;
    void PutRow(int32_t x0, int32_t x1, int32_t y, const uint8_t* buffer, int8_t mode) override;
    int32_t GetPixel(int32_t x, int32_t y) override;
    void PutPixel(int32_t x, int32_t y, int32_t colour, int8_t mode) override;
    // The count is taken as an unsigned 16-bit value.
    void GetRowLen(int32_t x, int32_t y, int32_t count, uint8_t* buffer) override;
    void PutRowLen(int32_t x, int32_t y, int32_t count, const uint8_t* buffer, int8_t mode) override;
    void GetImage(const Rect& r, uint8_t* buffer) override;
    void PutImage(const Rect& r, const uint8_t* buffer, int8_t mode) override;
    int32_t RowBytes(int32_t x0, int32_t x1) override;
    int32_t ImageSize(const Rect& r) override;
    int32_t ImageSizeXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;

    virtual void GetRowRaw(int32_t x, int32_t y, uint8_t* buffer, int32_t count) = 0;
    virtual void PutRowRaw(const uint8_t* buffer, int32_t x, int32_t y, int32_t count, int8_t mode) = 0;
    virtual void Flush() = 0;
};

// The screen, drawn through the driver routines of the current mode. Its
// operations do not clip; callers pass coordinates on the screen.
class VesaMap : public ClippedPixelMap {
public:
    VesaMap(int32_t width, int32_t height, int32_t bytesPerPixel);

    // Always in copy mode.
    void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) override;
    void PutPixelRaw(int32_t x, int32_t y, int8_t mode, int32_t colour) override;
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int8_t mode, int32_t colour) override;
    void Lines(const LineSegment* segments, int32_t count, int32_t dx, int32_t dy, int8_t mode,
               int32_t colour) override;
    void HLine(int32_t x0, int32_t x1, int32_t y, int8_t mode, int32_t colour) override;
    void VLine(int32_t x, int32_t y0, int32_t y1, int8_t mode, int32_t colour) override;
    void GetRowRaw(int32_t x, int32_t y, uint8_t* buffer, int32_t count) override;
    void PutRowRaw(const uint8_t* buffer, int32_t x, int32_t y, int32_t count, int8_t mode) override;
    void Flush() override {}
};
