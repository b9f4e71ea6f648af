/*
 * Draws in coordinates relative to a viewport and hands the visible part to the screen map in
 * screen coordinates. Apart from PutPixelRaw and ClearViewport, the drawing calls test or clip
 * against 0 to vpWidth - 1 and 0 to vpHeight - 1, then move the result by vpLeft and vpTop. Both
 * setters derive the size from inclusive edges, so edges and size have to change together. Without
 * a screen map nothing is drawn, but Line and Lines still move the pen.
 */
#include "ui/graphics/ViewportCanvas.h"

#include <algorithm>

#include "ui/graphics/LineClip.h"

// The corners are taken as they come, with no check against the screen. Both belong to the
// viewport, hence the + 1: x0 = 10 and x1 = 19 give a width of 10.
void ViewportCanvas::SetViewport(const Rect& r, bool clip) {
    vpLeft = r.x0;
    vpTop = r.y0;
    vpRight = r.x1;
    vpBottom = r.y1;
    vpWidth = vpRight - vpLeft + 1;
    vpHeight = vpBottom - vpTop + 1;
    clipFlag = clip ? 1 : 0;
}

void ViewportCanvas::SetViewportClamped(const Viewport& v) {
    // A viewport wholly beyond the screen ends with its right edge left of its left edge. On a 640
    // pixel screen, 700 to 800 becomes 700 to 639 with a width of -60, and PutPixel then rejects
    // every x.
    vpLeft = std::max(v.left, 0);
    vpTop = std::max(v.top, 0);
    vpRight = std::min(v.right, width - 1);
    vpBottom = std::min(v.bottom, height - 1);
    vpWidth = vpRight - vpLeft + 1;
    vpHeight = vpBottom - vpTop + 1;
    clipFlag = static_cast<uint8_t>(v.clip);
}

void ViewportCanvas::GetViewport(Viewport& v) {
    v.left = vpLeft;
    v.top = vpTop;
    v.right = vpRight;
    v.bottom = vpBottom;
    v.clip = static_cast<int8_t>(clipFlag);
}

void ViewportCanvas::ClearViewport() {
    SetColor(0);
    // The edges are already screen coordinates, so no corner is added here.
    if (screenMap) screenMap->FillRect(vpLeft, vpTop, vpRight, vpBottom, 0);
}

void ViewportCanvas::PutPixelRaw(int32_t x, int32_t y, int32_t c) {
    // Neither moved by the viewport's corner nor checked against its size; the caller supplies
    // screen coordinates.
    if (screenMap) screenMap->PutPixelRaw(x, y, static_cast<int8_t>(writeMode), c);
}

void ViewportCanvas::PutPixel(int32_t x, int32_t y, int32_t c) {
    if (!screenMap || x < 0 || x >= vpWidth || y < 0 || y >= vpHeight) return;
    // The row call wants a pointer to pixels, so the colour is cut to 8 bits and sent as a row of
    // length 1.
    const auto pixel = static_cast<uint8_t>(c);
    screenMap->PutRowRaw(&pixel, vpLeft + x, vpTop + y, 1, static_cast<int8_t>(writeMode));
}

int32_t ViewportCanvas::GetPixel(int32_t x, int32_t y) {
    // A point outside reads as 0, which a caller can't tell from a pixel of colour 0.
    if (!screenMap || x < 0 || x >= vpWidth || y < 0 || y >= vpHeight) return 0;
    uint8_t pixel = 0;
    screenMap->GetRowRaw(vpLeft + x, vpTop + y, &pixel, 1);
    return pixel;
}

void ViewportCanvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    clipX0 = x0;
    clipY0 = y0;
    clipX1 = x1;
    clipY1 = y1;
    if (ClipLine(clipX0, clipY0, clipX1, clipY1, vpWidth, vpHeight)) {
        if (screenMap) {
            screenMap->Line(vpLeft + clipX0, vpTop + clipY0, vpLeft + clipX1, vpTop + clipY1,
                            static_cast<int8_t>(writeMode), colour);
        }
        // The pen is kept relative to the viewport. With a width of 100, a line from (0, 5) to
        // (150, 5) leaves it at (99, 5).
        penX = clipX1;
        penY = clipY1;
    } else {
        penX = x1;
        penY = y1;
    }
}

void ViewportCanvas::Lines(const LineSegment* segments, int32_t count) {
    if (!segments || count < 1) return;
    const auto mode = static_cast<int8_t>(writeMode);
    // An empty viewport lets nothing through the quick test either.
    const uint32_t w = vpWidth > 0 ? uint32_t(vpWidth) : 0;
    const uint32_t h = vpHeight > 0 ? uint32_t(vpHeight) : 0;
    auto inside = [&](const LineSegment& s) {
        // The unsigned cast folds both bounds into one comparison: -1 turns into 4294967295, which
        // is not below w.
        return uint32_t(s.x0) < w && uint32_t(s.x1) < w && uint32_t(s.y0) < h && uint32_t(s.y1) < h;
    };
    // Runs of segments wholly inside go to the screen map as they are, moved
    // by the viewport's corner; each of the others is clipped on its own, in
    // its place in the order.
    LineSegment cut = segments[count - 1];
    int32_t runStart = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (inside(segments[i])) continue;
        // The waiting run goes out before the clipped segment, because where segments cross the
        // later one has to be drawn last.
        if (screenMap && i > runStart) screenMap->Lines(segments + runStart, i - runStart, vpLeft, vpTop, mode, colour);
        runStart = i + 1;
        cut = segments[i];
        if (ClipLine(cut.x0, cut.y0, cut.x1, cut.y1, vpWidth, vpHeight) && screenMap) {
            screenMap->Lines(&cut, 1, vpLeft, vpTop, mode, colour);
        }
    }
    if (screenMap && count > runStart) screenMap->Lines(segments + runStart, count - runStart, vpLeft, vpTop, mode, colour);
    // The last segment as Line leaves it: clipped, or as it came when
    // rejected, and either way its end is the pen's.
    if (inside(segments[count - 1])) cut = segments[count - 1];
    clipX0 = cut.x0;
    clipY0 = cut.y0;
    clipX1 = cut.x1;
    clipY1 = cut.y1;
    penX = cut.x1;
    penY = cut.y1;
}

void ViewportCanvas::HLine(int32_t x0, int32_t x1, int32_t y) {
    if (x1 < x0) std::swap(x0, x1);
    // With the ends in order, x1 alone tells whether the span lies left of the viewport and x0
    // whether it lies right of it.
    if (!screenMap || x1 < 0 || x0 >= vpWidth || y < 0 || y >= vpHeight) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, vpWidth - 1);
    screenMap->HLine(vpLeft + x0, vpLeft + x1, vpTop + y, static_cast<int8_t>(writeMode), colour);
}

void ViewportCanvas::VLine(int32_t x, int32_t y0, int32_t y1) {
    if (y1 < y0) std::swap(y0, y1);
    if (!screenMap || y1 < 0 || y0 >= vpHeight || x < 0 || x >= vpWidth) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, vpHeight - 1);
    screenMap->VLine(vpLeft + x, vpTop + y0, vpTop + y1, static_cast<int8_t>(writeMode), colour);
}

void ViewportCanvas::FillRectXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // This test has to come before the clamping: a rectangle from x = -20 to -5 would otherwise
    // become the reversed span 0 to -5.
    if (!screenMap || x1 < 0 || y1 < 0 || x0 >= vpWidth || y0 >= vpHeight) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, vpWidth - 1);
    y1 = std::min(y1, vpHeight - 1);
    screenMap->FillRect(vpLeft + x0, vpTop + y0, vpLeft + x1, vpTop + y1, colour);
}
