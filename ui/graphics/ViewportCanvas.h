// The canvas layer of the viewport: a screen rectangle that is the origin
// of all drawing coordinates and outside which nothing is drawn. Lines are
// clipped with Cohen-Sutherland, the rest by simple bounds.
#pragma once

#include <cstdint>

#include "ui/graphics/PaletteCanvas.h"

class ViewportCanvas : public PaletteCanvas {
public:
    void SetViewport(const Rect& r, bool clip) override;
    void SetViewportClamped(const Viewport& viewport) override;
    void GetViewport(Viewport& viewport) override;
    void ClearViewport() override;
    void PutPixelRaw(int32_t x, int32_t y, int32_t colour) override;
    void PutPixel(int32_t x, int32_t y, int32_t colour) override;
    int32_t GetPixel(int32_t x, int32_t y) override;
    // The pen moves to the end point after clipping.
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    // Each segment clipped as Line clips it, then the screen map draws them together.
    void Lines(const LineSegment* segments, int32_t count) override;
    // These leave the pen where it was and take their ends in either order.
    void HLine(int32_t x0, int32_t x1, int32_t y) override;
    void VLine(int32_t x, int32_t y0, int32_t y1) override;
    void FillRectXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;

protected:
    int32_t vpLeft = 0, vpTop = 0, vpRight = 0, vpBottom = 0;
    int32_t vpWidth = 0, vpHeight = 0;
    int32_t clipX0 = 0, clipX1 = 0, clipY0 = 0, clipY1 = 0;  // the last line, clipped
    uint8_t clipFlag = 0;
};
