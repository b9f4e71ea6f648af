// The drawing canvas: screen size, pen, colours, write mode, 3-D frames,
// bitmap fonts and the pixel map every pixel is finally written through.
// Canvas holds the interface and what can be said through other
// operations; PaletteCanvas, ViewportCanvas and VesaCanvas add the rest.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/LineSegment.h"
#include "ui/graphics/PixelMap.h"

// A saved viewport: the rectangle (screen coordinates, corners inclusive)
// and the clip flag.
struct Viewport {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t clip = 1;

    Viewport() = default;
    Viewport(int32_t l, int32_t t, int32_t r, int32_t b, int32_t c = 1)
        : left(l), top(t), right(r), bottom(b), clip(c) {}
    Viewport(const Rect& r, int32_t c = 1) : Viewport(r.x0, r.y0, r.x1, r.y1, c) {}  // NOLINT
};

// The answer of FindMode and CheckMode for a mode that is not there.
constexpr int32_t kModeNotAvailable = -11;

class Canvas {
public:
    enum Flags : uint32_t { kUserFlag = 1u << 0, kGraphicsFlag = 1u << 1, kFontFailedFlag = 1u << 2 };

    Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas();

    virtual int32_t FindMode(int32_t width, int32_t height, int32_t colours) = 0;
    virtual int32_t CheckMode(int32_t mode);
    virtual bool IsGraphics();
    virtual bool IsText();
    virtual int32_t SetMode(int32_t mode) = 0;
    virtual void CloseGraphics() = 0;
    virtual void* Suspend() = 0;
    virtual void Resume() = 0;
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual int32_t GetX();
    virtual int32_t GetY();
    virtual int32_t NumColors() = 0;
    virtual bool IsPalettized() = 0;
    virtual int32_t BitsPerPixel();
    virtual int32_t ColorOf(int32_t r, int32_t g, int32_t b) = 0;
    virtual void DefinePaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) = 0;
    virtual void SetPaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) = 0;
    virtual void GetPaletteEntry(int32_t index, int32_t& r, int32_t& g, int32_t& b) = 0;
    virtual void UpdatePalette(int32_t first = 0, int32_t last = 255) = 0;
    virtual int32_t AllocPaletteEntry(int32_t r, int32_t g, int32_t b) = 0;
    virtual int32_t MatchColor(int32_t r, int32_t g, int32_t b) = 0;
    virtual void SetViewport(const Rect& r, bool clip) = 0;
    virtual void SetViewportClamped(const Viewport& viewport) = 0;
    virtual void GetViewport(Viewport& viewport) = 0;
    virtual void ClearViewport() = 0;
    virtual void Clear(int32_t colour);
    virtual uint8_t GetWriteMode();
    virtual void SetWriteMode(uint8_t mode);
    virtual void SetColor(int32_t colour);
    virtual void SetBackColor(int32_t colour);
    virtual void SetColors(int32_t colour, int32_t background);
    virtual int32_t GetColor();
    virtual int32_t GetBackColor();
    virtual void SetUserFlag(bool on);
    virtual bool GetUserFlag();
    virtual void PutPixelRaw(int32_t x, int32_t y, int32_t colour) = 0;
    virtual void PutPixel(int32_t x, int32_t y, int32_t colour) = 0;
    virtual int32_t GetPixel(int32_t x, int32_t y) = 0;
    virtual void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Pixels and pen as Line leaves them for each segment in turn, in one
    // call for a whole run in the current colour and write mode.
    virtual void Lines(const LineSegment* segments, int32_t count);
    virtual void HLine(int32_t x0, int32_t x1, int32_t y);
    virtual void VLine(int32_t x, int32_t y0, int32_t y1);
    virtual void MoveTo(int32_t x, int32_t y);
    virtual void LineTo(int32_t x, int32_t y);
    virtual void MoveRel(int32_t dx, int32_t dy);
    virtual void LineRel(int32_t dx, int32_t dy);
    virtual void Rectangle(const Rect& r);
    virtual void RectangleXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    virtual void FillRect(const Rect& r);
    virtual void FillRectXY(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    virtual void SetFrameColors(int32_t shadow, int32_t pressedFace, int32_t face, int32_t light);
    virtual void SetFrameWidth(int32_t width);
    virtual int32_t GetFrameWidth();
    virtual void DrawFrame(const Rect& r, bool pressed);
    virtual void DrawPanel(const Rect& r, int32_t light, int32_t dark, int32_t fill);
    virtual void DrawBorder(int32_t count, const Rect& r, int32_t light, int32_t dark);
    virtual FontEntry* LoadFont(const char* fileName);
    virtual void UnloadFont(FontEntry* font);
    virtual void SelectFont(FontEntry* font);
    virtual FontEntry* GetFont();
    virtual void SetTextJustify(int32_t horizontal, int32_t vertical);
    virtual void OutTextXY(int32_t x, int32_t y, const char* text);
    virtual void OutTextRect(const Rect& r, const char* text);
    virtual void DrawText(int32_t x, int32_t y, const char* text, int32_t colour, const uint8_t* fontData) = 0;
    virtual int32_t TextWidth(const char* text);
    virtual int32_t TextHeight();
    virtual int32_t CharWidth();

    ClippedPixelMap* GetPixelMap() const { return screenMap; }
    uint32_t GetFlags() const { return flags; }
    const FontEntry* GetFontList() const { return fontList; }

protected:
    ClippedPixelMap* screenMap = nullptr;  // owned
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerLine = 0;
    int32_t bitsPerPixel = 0;
    int32_t penX = 0;
    int32_t penY = 0;
    uint32_t flags = 0;
    int32_t colour = -1;
    int32_t backColour = 0;
    int32_t frameColours[4] = {};  // shadow, pressed face, face, light
    int32_t frameWidth = 1;
    uint8_t writeMode = kCopyMode;
    FontEntry* fontList = nullptr;  // owned
    FontEntry* currentFont = nullptr;
};

// The one canvas, a VesaCanvas made by graphics start-up.
extern Canvas* ScreenCanvas;
// The screen map of ScreenCanvas, stored again after every mode set.
extern ClippedPixelMap* ScreenMap;
