/*
 * Sets the defaults: logging off, linear frame buffer allowed, hardware text empty.
 */
#include "ui/graphics/UiGlobals.h"

uint8_t LogVesa = 0;
uint8_t UseLinearFrameBuffer = 1;
char GraphicsInfoText[kGraphicsInfoMax + 1] = {};
