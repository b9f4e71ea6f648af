// Bitmap fonts of the system's .FNT format and the metrics of the selected
// font, which the text routines read.
//
// File (little-endian): u16 end code, u16 first code, u16 cell width,
// u16 height, u16 record size, then a record for each code first .. end-1:
// the rows bottom row first, ceil(width / 8) bytes each with the most
// significant bit leftmost, then a u16 advance.
#pragma once

#include <cstdint>

#include "core/Rect.h"

constexpr uint32_t kFontHeaderSize = 10;
constexpr uint32_t kMaxFontFile = 64000;

// One loaded font of the canvas's font list.
struct FontEntry {
    uint8_t* data = nullptr;  // the whole file; owned
    uint16_t size = 0;        // file length, 0 when there is no usable data
    uint16_t hJustify = 1;    // 0 left, 1 centred, other values right
    uint16_t vJustify = 1;    // 0 top, 1 centred, other values bottom
    FontEntry* next = nullptr;
};

// The selected font's header. `end` counts only glyphs whose records lie
// inside the file, so a record is never read beyond the data; `data` is
// null when the font's data are gone (unloaded), and then every code is as
// wide as a cell.
struct FontMetrics {
    uint16_t end = 0;
    uint16_t first = 0;
    uint16_t cellWidth = 0;
    uint16_t height = 0;
    uint16_t recordSize = 0;
    const uint8_t* data = nullptr;

    uint16_t RowBytes() const { return static_cast<uint16_t>((cellWidth + 7) / 8); }
    bool HasGlyph(uint8_t code) const { return data && code >= first && code < end; }
    const uint8_t* Record(uint8_t code) const {
        return data + kFontHeaderSize + uint32_t(code - first) * recordSize;
    }
};

extern FontMetrics CurrentFontMetrics;

// The metrics of a file image, or false when its header is malformed: a
// file shorter than the header, a cell width outside 1..127, a height
// outside 1..255, a record size below the rows plus the advance or above
// 255, or a file over 64000 bytes.
bool ReadFontHeader(const uint8_t* data, uint32_t size, FontMetrics* metrics);

// The walk of the renderers over a text in the current font: `glyphRow`
// (x, y, row bytes) for every glyph row, `underline` (x0, x1, y) under the
// character after a '~'. x, y is the top-left corner; glyph rows go to
// y + 1 .. y + height, the underline to y + height + 1.
template <class GlyphRow, class Underline>
void WalkText(int32_t x, int32_t y, const char* text, const uint8_t* fontData, GlyphRow glyphRow,
              Underline underline) {
    const FontMetrics& f = CurrentFontMetrics;
    if (!text || !fontData || fontData != f.data) return;
    const uint16_t rowBytes = f.RowBytes();
    bool underlineNext = false;
    int64_t cx = x;
    for (const char* p = text; *p; ++p) {
        const auto code = static_cast<uint8_t>(*p);
        if (code == '~') {
            underlineNext = true;
            continue;
        }
        if (!f.HasGlyph(code)) {
            cx += f.cellWidth;
            continue;
        }
        const uint8_t* record = f.Record(code);
        for (uint16_t i = 0; i < f.height; ++i) {
            glyphRow(cx, int64_t(y) + f.height - i, record + uint32_t(i) * rowBytes);
        }
        const uint8_t* adv = record + uint32_t(f.height) * rowBytes;
        const uint16_t advance = static_cast<uint16_t>(adv[0] | (adv[1] << 8));
        cx += advance;
        if (underlineNext) {
            if (advance > 0) underline(cx - advance, cx - 1, int64_t(y) + f.height + 1);
            underlineNext = false;
        }
    }
}

// The part of the clip rectangle [left, right) x [top, bottom) that lies on
// a screen of maxX + 1 by maxY + 1 pixels.
Rect TextClipOnScreen(const Rect& clip, int32_t maxX, int32_t maxY);
