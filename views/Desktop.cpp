/*
 * Paints the screen background in colours set beforehand; without a screen canvas it draws
 * nothing.
 */
#include "views/Desktop.h"

#include "ui/graphics/Canvas.h"

void Desktop::SetColors(uint8_t back, uint8_t light, uint8_t face, uint8_t dark, uint8_t text) {
    backColor = back;
    lightColor = light;
    faceColor = face;
    darkColor = dark;
    textColor = text;
}

void Desktop::Draw() {
    Canvas* c = ScreenCanvas;
    if (!c) return;
    // The last column counts as inside: width 640 gives 0 to 639.
    c->SetViewport(Rect(0, 0, c->GetWidth() - 1, c->GetHeight() - 1), true);
    c->SetColor(faceColor);
    c->DrawPanel(rect, lightColor, darkColor, faceColor);
}
