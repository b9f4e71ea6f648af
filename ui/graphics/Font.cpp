/*
 * Loads bitmap fonts from files into a linked list held by the canvas, checks their headers, and
 * measures and places text with the selected one. LoadFont only adds a font to the list;
 * SelectFont must follow before its sizes count, because it decodes the header into the shared
 * CurrentFontMetrics that measuring and drawing read. Justification is kept in each font entry, so
 * it changes with the selection. Output goes through DrawText in the canvas's current colour.
 */
#include "ui/graphics/Font.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/Dos.h"
#include "ui/graphics/Canvas.h"

FontMetrics CurrentFontMetrics;

namespace {

uint16_t Word(const uint8_t* data, int offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// Reads the whole file; null when it cannot be read or is too long.
uint8_t* ReadFontFile(const char* fileName, uint32_t* size) {
    std::FILE* file = fileName ? dos::Fopen(fileName, "rb") : nullptr;
    if (!file) return nullptr;
    uint8_t* data = nullptr;
    // -1 stands for a length that could not be found; the range test below then keeps the file
    // from being read.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length >= 0 && length <= long(kMaxFontFile) && std::fseek(file, 0, SEEK_SET) == 0) {
        // An empty file still gets one byte, so null keeps meaning failure; ReadFontHeader then
        // rejects it for its size.
        data = new (std::nothrow) uint8_t[length > 0 ? length : 1];
        if (data && std::fread(data, 1, size_t(length), file) != size_t(length)) {
            delete[] data;
            data = nullptr;
        }
    }
    std::fclose(file);
    *size = static_cast<uint32_t>(length);
    return data;
}

}  // namespace

bool ReadFontHeader(const uint8_t* data, uint32_t size, FontMetrics* metrics) {
    if (!data || size < kFontHeaderSize || size > kMaxFontFile) return false;
    FontMetrics m;
    m.end = Word(data, 0);
    m.first = Word(data, 2);
    m.cellWidth = Word(data, 4);
    m.height = Word(data, 6);
    m.recordSize = Word(data, 8);
    if (m.cellWidth < 1 || m.cellWidth > 127 || m.height < 1 || m.height > 255) return false;
    // The rows and the two advance bytes must fit the record, which also keeps the division below
    // from meeting zero: 8 x 16 pixels need 16 * 1 + 2 = 18 bytes.
    if (m.recordSize > 255 || m.recordSize < uint32_t(m.height) * m.RowBytes() + 2) return false;
    // Only glyphs whose whole record lies in the file belong to the font.
    const uint32_t records = (size - kFontHeaderSize) / m.recordSize;
    // An end code below the first becomes an empty range. With first 32, end 256 and 18-byte
    // records, a 1720-byte file holds (1720 - 10) / 18 = 95 of them, so end drops to 127.
    const uint32_t end = std::max<uint32_t>(m.end, m.first);
    m.end = static_cast<uint16_t>(std::min<uint32_t>(end, uint32_t(m.first) + records));
    m.data = data;
    *metrics = m;
    return true;
}

// maxX and maxY are the last pixels, so 1 is added to match the exclusive right and bottom. A clip
// wholly off the screen comes back with equal or reversed ends.
Rect TextClipOnScreen(const Rect& clip, int32_t maxX, int32_t maxY) {
    return Rect(std::max(clip.x0, 0), std::max(clip.y0, 0), std::min<int32_t>(clip.x1, maxX + 1),
                std::min<int32_t>(clip.y1, maxY + 1));
}

// ---- The canvas's font operations -------------------------------------------------

FontEntry* Canvas::LoadFont(const char* fileName) {
    uint32_t size = 0;
    uint8_t* data = ReadFontFile(fileName, &size);
    FontMetrics check;
    FontEntry* entry = data ? new (std::nothrow) FontEntry : nullptr;
    if (!entry || !ReadFontHeader(data, size, &check)) {
        if (entry) delete entry;
        if (data) delete[] data;
        flags |= kFontFailedFlag;
        return nullptr;
    }
    entry->data = data;
    // The length fits 16 bits because the header check has refused anything over 64000 bytes.
    entry->size = static_cast<uint16_t>(size);
    entry->next = fontList;
    fontList = entry;
    return entry;
}

void Canvas::UnloadFont(FontEntry* font) {
    if (!font) return;
    FontEntry** link = &fontList;
    while (*link && *link != font) link = &(*link)->next;
    // A font that is not in this canvas's list is left alone, not freed.
    if (!*link) return;
    *link = font->next;
    if (font == currentFont) currentFont = nullptr;
    // The metrics stay, but never point at freed glyphs.
    if (CurrentFontMetrics.data == font->data) CurrentFontMetrics.data = nullptr;
    if (font->data) delete[] font->data;
    delete font;
}

void Canvas::SelectFont(FontEntry* font) {
    if (!font) return;
    currentFont = font;
    FontMetrics m;
    if (font->data && font->size != 0 && ReadFontHeader(font->data, font->size, &m)) CurrentFontMetrics = m;
}

FontEntry* Canvas::GetFont() { return currentFont; }

void Canvas::SetTextJustify(int32_t horizontal, int32_t vertical) {
    if (!currentFont) return;
    currentFont->hJustify = static_cast<uint16_t>(horizontal);
    currentFont->vJustify = static_cast<uint16_t>(vertical);
}

int32_t Canvas::TextWidth(const char* text) {
    const FontMetrics& f = CurrentFontMetrics;
    int32_t sum = 0;
    for (const char* p = text; p && *p; ++p) {
        const auto code = static_cast<uint8_t>(*p);
        if (code >= f.first && code == '~') continue;
        // A code without a glyph takes a whole cell, the same step WalkText makes.
        if (f.HasGlyph(code)) {
            const uint8_t* record = f.Record(code);
            sum += Word(record, f.recordSize - 2);
        } else {
            sum += f.cellWidth;
        }
    }
    return sum;
}

int32_t Canvas::TextHeight() { return CurrentFontMetrics.height; }

int32_t Canvas::CharWidth() { return TextWidth("S") + 1; }

void Canvas::OutTextXY(int32_t x, int32_t y, const char* text) {
    if (!currentFont) return;
    const uint16_t h = currentFont->hJustify;
    const uint16_t v = currentFont->vJustify;
    if (h == 1) {
        // Halves are rounded down: a text 35 wide centred on x = 100 starts at 83.
        x -= TextWidth(text) / 2;
    } else if (h != 0) {
        x -= TextWidth(text);
    }
    if (v == 1) {
        y -= TextHeight() / 2;
    } else if (v != 0) {
        y -= TextHeight();
    }
    DrawText(x, y, text, colour, CurrentFontMetrics.data);
}

// Centres the text both ways, whatever justification the font entry holds.
void Canvas::OutTextRect(const Rect& r, const char* text) {
    if (!currentFont) return;
    DrawText(r.CenterX() - TextWidth(text) / 2, r.CenterY() - TextHeight() / 2, text, colour,
             CurrentFontMetrics.data);
}
