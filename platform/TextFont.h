// The text-mode fonts of the virtual VGA, in code page 437 order: one byte
// a pixel row, bit 7 the leftmost pixel. Built by tools/make_text_font.py.
// For the hosts and the tests.
#pragma once

#include <cstdint>

namespace pc::video {

constexpr int kCellWidth = 8;
// The 50-line mode uses the 8x8 font, every other text mode the 8x16 one.
constexpr int TextCellHeight(int rows) { return rows > 25 ? 8 : 16; }

extern const uint8_t kFont8x16[256][16];  // 25 rows
extern const uint8_t kFont8x8[256][8];    // 50 rows

}  // namespace pc::video
