// What the hosts and the tests see of the video hardware. Not for the
// system's code, which reaches video memory, the DAC and the modes through
// the machine's interrupts, ports and memory; the machine notes its writes.
#pragma once

#include <cstdint>

namespace pc::video {

struct ModeState {
    bool text = true;           // text mode (80x25 or 80x50 at B8000h)
    uint16_t mode = 3;          // BIOS or VBE mode number, without flags
    bool linear = false;        // set with the linear frame buffer
    int width = 80, height = 25;  // pixels, or text columns and rows
    int bitsPerPixel = 0;       // 8 packed or 4 planar
    int bytesPerLine = 0;
};

ModeState CurrentMode();

// Video memory. Packed modes: byte y * bytesPerLine + x. Planar modes:
// plane p's byte i at Vram()[p * kPlaneStride + i]; pixel (x, y) is bit
// 7 - x % 8 of the byte y * bytesPerLine + x / 8 of each plane.
constexpr uint32_t kPlaneStride = 2u << 20;
uint8_t* Vram();

// The DAC: 256 entries of red, green, blue in the current width.
const uint8_t* Dac();
int DacWidth();  // 6 or 8

// Goes up with every change of VRAM, the DAC, the text screen or the mode,
// so that a presenter draws only when something changed.
uint64_t Generation();
void Touch();  // for writers outside the video device (the text screen, tests)

// The screen as 0xRRGGBB pixels through the DAC (text mode through the
// machine's font); returns false when no mode is set.
bool RenderRgb(uint32_t* pixels, int width, int height);

}  // namespace pc::video
