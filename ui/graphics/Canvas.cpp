/*
 * Builds rectangles, fills, panels and borders from Line, HLine and VLine, which draw into the
 * pixel map with the current colour and write mode. Each of the three leaves the pen at its end
 * point, even when there is no map and nothing is drawn. The calls are virtual, so a derived class
 * that replaces HLine changes fills and borders too. Size, depth and map start out empty and are
 * left to the derived classes.
 */
#include "ui/graphics/Canvas.h"

Canvas* ScreenCanvas = nullptr;
ClippedPixelMap* ScreenMap = nullptr;

// During construction the virtual calls reach Canvas's own LoadFont and SelectFont, not those of a
// derived class.
Canvas::Canvas() { SelectFont(LoadFont("SYSFONT7.FNT")); }

// UnloadFont has to take the font out of fontList, or the loop would not end.
Canvas::~Canvas() {
    while (fontList) UnloadFont(fontList);
    if (screenMap) delete screenMap;
    screenMap = nullptr;
}

int32_t Canvas::CheckMode(int32_t) { return kModeNotAvailable; }
bool Canvas::IsGraphics() { return (flags & kGraphicsFlag) != 0; }
bool Canvas::IsText() { return !IsGraphics(); }
int32_t Canvas::GetWidth() { return width; }
int32_t Canvas::GetHeight() { return height; }
int32_t Canvas::GetX() { return penX; }
int32_t Canvas::GetY() { return penY; }
int32_t Canvas::BitsPerPixel() { return bitsPerPixel; }

void Canvas::Clear(int32_t c) {
    const int32_t saved = colour;
    SetColor(c);
    // Corners are inclusive, hence the - 1. The fill follows the current write mode, and the
    // colour is put back afterwards.
    FillRectXY(0, 0, width - 1, height - 1);
    SetColor(saved);
}

uint8_t Canvas::GetWriteMode() { return writeMode; }
void Canvas::SetWriteMode(uint8_t mode) { writeMode = mode; }
void Canvas::SetColor(int32_t c) { colour = c; }
void Canvas::SetBackColor(int32_t c) { backColour = c; }

void Canvas::SetColors(int32_t c, int32_t background) {
    colour = c;
    backColour = background;
}

int32_t Canvas::GetColor() { return colour; }
int32_t Canvas::GetBackColor() { return backColour; }

void Canvas::SetUserFlag(bool on) {
    if (on) {
        flags |= kUserFlag;
    } else {
        flags &= ~kUserFlag;
    }
}

bool Canvas::GetUserFlag() { return (flags & kUserFlag) != 0; }

void Canvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (screenMap) screenMap->Line(x0, y0, x1, y1, static_cast<int8_t>(writeMode), colour);
    penX = x1;
    penY = y1;
}

void Canvas::Lines(const LineSegment* segments, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const LineSegment& s = segments[i];
        Line(s.x0, s.y0, s.x1, s.y1);
    }
}

void Canvas::HLine(int32_t x0, int32_t x1, int32_t y) {
    if (screenMap) screenMap->HLine(x0, x1, y, static_cast<int8_t>(writeMode), colour);
    penX = x1;
    penY = y;
}

void Canvas::VLine(int32_t x, int32_t y0, int32_t y1) {
    if (screenMap) screenMap->VLine(x, y0, y1, static_cast<int8_t>(writeMode), colour);
    penX = x;
    penY = y1;
}

void Canvas::MoveTo(int32_t x, int32_t y) {
    penX = x;
    penY = y;
}

void Canvas::LineTo(int32_t x, int32_t y) { Line(penX, penY, x, y); }

void Canvas::MoveRel(int32_t dx, int32_t dy) {
    penX += dx;
    penY += dy;
}

void Canvas::LineRel(int32_t dx, int32_t dy) { Line(penX, penY, penX + dx, penY + dy); }

void Canvas::Rectangle(const Rect& r) { RectangleXY(r.x0, r.y0, r.x1, r.y1); }

void Canvas::RectangleXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The four corner pixels are written twice, which shows in write modes that combine with what
    // is already there.
    HLine(x0, x1, y0);
    HLine(x0, x1, y1);
    VLine(x0, y0, y1);
    VLine(x1, y0, y1);
}

void Canvas::FillRect(const Rect& r) { FillRectXY(r.x0, r.y0, r.x1, r.y1); }

void Canvas::FillRectXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Both end rows are drawn; nothing is when y1 is less than y0.
    for (int32_t y = y0; y <= y1; ++y) HLine(x0, x1, y);
}

void Canvas::SetFrameColors(int32_t shadow, int32_t pressedFace, int32_t face, int32_t light) {
    frameColours[0] = shadow;
    frameColours[1] = pressedFace;
    frameColours[2] = face;
    frameColours[3] = light;
}

void Canvas::SetFrameWidth(int32_t w) { frameWidth = w; }
int32_t Canvas::GetFrameWidth() { return frameWidth; }

void Canvas::DrawFrame(const Rect& r, bool pressed) {
    if (pressed) {
        // Pressed swaps the light and shadow edges and takes the darker face entry, so the frame
        // looks sunken.
        DrawPanel(r, frameColours[0], frameColours[3], frameColours[1]);
    } else {
        DrawPanel(r, frameColours[3], frameColours[0], frameColours[2]);
    }
}

void Canvas::DrawPanel(const Rect& r, int32_t light, int32_t dark, int32_t fill) {
    SetColor(fill);
    FillRect(r);
    DrawBorder(frameWidth, r, light, dark);
}

// Draws count nested rings, each one pixel further in: for a rectangle from 0 to 9, ring 1 runs
// from 1 to 8. The dark edges come second and win the two corners they share with the light ones.
// The dark colour stays current afterwards.
void Canvas::DrawBorder(int32_t count, const Rect& r, int32_t light, int32_t dark) {
    for (int32_t i = 0; i < count; ++i) {
        SetColor(light);
        VLine(r.x0 + i, r.y0 + i, r.y1 - i);
        HLine(r.x0 + i, r.x1 - i, r.y0 + i);
        SetColor(dark);
        VLine(r.x1 - i, r.y0 + i, r.y1 - i);
        HLine(r.x0 + i, r.x1 - i, r.y1 - i);
    }
}
