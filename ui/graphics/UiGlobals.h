// Globals of the graphics layer that start-up sets from the command line
// and ZOBRA.INI, and the hardware description the options dialog shows.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 writes a detailed account of the video BIOS and every mode looked at
// into the run log (-L or LOGVESA=YES).
extern uint8_t LogVesa;

// 1 lets 8-bit modes use the linear frame buffer (USELINEARFRAMEBUFFER).
extern uint8_t UseLinearFrameBuffer;

// The video hardware in a few lines; never longer than this.
constexpr size_t kGraphicsInfoMax = 300;
extern char GraphicsInfoText[kGraphicsInfoMax + 1];
