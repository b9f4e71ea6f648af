// The screen background behind the views and panels: one bevelled panel.
#pragma once

#include <cstdint>

#include "core/Rect.h"

class Desktop {
public:
    Desktop() = default;

    void SetRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { rect.Set(x0, y0, x1, y1); }
    // Back and text are kept for the callers; drawing uses the other three.
    void SetColors(uint8_t back, uint8_t light, uint8_t face, uint8_t dark, uint8_t text);
    void Draw();

    const Rect& GetRect() const { return rect; }
    uint8_t GetBackColor() const { return backColor; }
    uint8_t GetDarkColor() const { return darkColor; }
    uint8_t GetFaceColor() const { return faceColor; }
    uint8_t GetLightColor() const { return lightColor; }
    uint8_t GetTextColor() const { return textColor; }

private:
    Rect rect;
    uint8_t backColor = 0;
    uint8_t darkColor = 0;
    uint8_t faceColor = 0;
    uint8_t lightColor = 0;
    uint8_t textColor = 0;
};

// The class and its one instance share a name, as the rest of the system
// speaks of them.
using DesktopPanel = class Desktop;
extern class Desktop Desktop;
