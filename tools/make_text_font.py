#!/usr/bin/env python3
"""Builds platform/TextFont.cpp, the text-mode fonts of the virtual VGA.

Glyphs come from the public-domain X11 misc-fixed fonts ("Public domain
font. Share and enjoy.", Debian package xfonts-base): 8x13 for the 8x16
cells of the 25-line mode, 5x8 for the 8x8 cells of the 50-line mode. Each
of the 256 code page 437 characters is looked up by its Unicode code point.
Line-drawing characters (B3h-DAh) have their edge rows and columns
repeated to the cell's edges, so that frames join up; the shades (B0h-B2h)
and the blocks (DBh-DFh) are drawn to fill exact parts of the cell.

Usage: make_text_font.py [FONT_DIR] > platform/TextFont.cpp
The output depends only on the font files, so a rerun gives the same bytes.
"""

import gzip
import os
import struct
import sys

# Code page 437 positions 01h-1Fh and 7Fh show symbols, not controls.
CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_to_unicode(code):
    if code < 0x20:
        return CP437_LOW[code]
    if code == 0x7F:
        return 0x2302
    if code == 0xFF:
        return 0x00A0
    return ord(bytes([code]).decode("cp437"))


PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100


class PcfFont:
    """The glyphs of a PCF font: metrics, bitmaps and the encoding map."""

    def __init__(self, path):
        with gzip.open(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise ValueError(path + ": not a PCF font")
        (count,) = struct.unpack_from("<I", self.data, 4)
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from("<IIII", self.data, 8 + 16 * i)
            self.tables[kind] = (fmt, offset)
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        fmt, offset = self.tables[kind]
        (own_fmt,) = struct.unpack_from("<I", self.data, offset)
        order = ">" if own_fmt & (1 << 2) else "<"
        return own_fmt, order, offset + 4

    def _read_accelerators(self):
        fmt, order, pos = self._table(PCF_BDF_ACCELERATORS)
        self.ascent, self.descent = struct.unpack_from(order + "ii", self.data, pos + 8)

    def _read_metrics(self):
        fmt, order, pos = self._table(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (count,) = struct.unpack_from(order + "H", self.data, pos)
            pos += 2
            for i in range(count):
                b = self.data[pos + 5 * i:pos + 5 * i + 5]
                self.metrics.append(tuple(v - 0x80 for v in b))
        else:
            (count,) = struct.unpack_from(order + "I", self.data, pos)
            pos += 4
            for i in range(count):
                m = struct.unpack_from(order + "hhhhhH", self.data, pos + 12 * i)
                self.metrics.append(m[:5])

    def _read_bitmaps(self):
        fmt, order, pos = self._table(PCF_BITMAPS)
        self.pad = 1 << (fmt & 3)
        self.msbit = bool(fmt & (1 << 3))
        (count,) = struct.unpack_from(order + "I", self.data, pos)
        pos += 4
        self.offsets = struct.unpack_from(order + "%dI" % count, self.data, pos)
        pos += 4 * count + 16
        self.bits = pos
        if (fmt >> 4) & 3 and not (fmt & (1 << 2)) and self.pad > 1:
            raise ValueError("little-endian scan units are not handled")

    def _read_encodings(self):
        fmt, order, pos = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, self.default = struct.unpack_from(order + "5H", self.data, pos)
        n = (max2 - min2 + 1) * (max1 - min1 + 1)
        self.enc = (min2, max2, min1, max1,
                    struct.unpack_from(order + "%dH" % n, self.data, pos + 10))

    def glyph_index(self, code):
        min2, max2, min1, max1, table = self.enc
        b1, b2 = code >> 8, code & 0xFF
        if not (min1 <= b1 <= max1 and min2 <= b2 <= max2):
            return None
        index = table[(b1 - min1) * (max2 - min2 + 1) + (b2 - min2)]
        return None if index == 0xFFFF else index

    def glyph(self, code):
        """(left bearing, ascent, rows of 0/1 lists) or None."""
        index = self.glyph_index(code)
        if index is None:
            return None
        left, right, width, ascent, descent = self.metrics[index]
        w = right - left
        row_bytes = ((w + 7) // 8 + self.pad - 1) // self.pad * self.pad
        start = self.bits + self.offsets[index]
        rows = []
        for r in range(ascent + descent):
            line = self.data[start + r * row_bytes:start + (r + 1) * row_bytes]
            bits = []
            for c in range(w):
                byte = line[c // 8]
                bit = 7 - c % 8 if self.msbit else c % 8
                bits.append((byte >> bit) & 1)
            rows.append(bits)
        return left, ascent, rows


def drawn_cell(code, cell_w, cell_h):
    """Shades and blocks as pixel rows, or None for other characters."""
    tests = {
        0xB0: lambda x, y: (x + 2 * y) % 4 == 0,
        0xB1: lambda x, y: (x + y) % 2 == 0,
        0xB2: lambda x, y: (x + 2 * y) % 4 != 0,
        0xDB: lambda x, y: True,
        0xDC: lambda x, y: y >= cell_h // 2,
        0xDD: lambda x, y: x < cell_w // 2,
        0xDE: lambda x, y: x >= cell_w // 2,
        0xDF: lambda x, y: y < cell_h // 2,
    }
    if code not in tests:
        return None
    return [[int(tests[code](x, y)) for x in range(cell_w)] for y in range(cell_h)]


def to_bytes(cell):
    out = []
    for row in cell:
        v = 0
        for x, bit in enumerate(row):
            v |= bit << (7 - x)
        out.append(v)
    return out


def render_cell(font, code, cell_w, cell_h, top, left_pad):
    """The glyph of CP437 `code` as cell_h bytes, bit 7 the leftmost pixel."""
    drawn = drawn_cell(code, cell_w, cell_h)
    if drawn is not None:
        return to_bytes(drawn)
    cell = [[0] * cell_w for _ in range(cell_h)]
    g = font.glyph(cp437_to_unicode(code)) if code not in (0x00, 0x20, 0xFF) else None
    if g is None:
        return [0] * cell_h
    left, ascent, rows = g
    baseline = top + font.ascent
    font_w = font.metrics[font.glyph_index(ord("M"))][2]
    for r, bits in enumerate(rows):
        y = baseline - ascent + r
        for c, bit in enumerate(bits):
            x = left_pad + left + c
            if bit and 0 <= y < cell_h and 0 <= x < cell_w:
                cell[y][x] = 1
    if 0xB3 <= code <= 0xDA:
        # Repeat the font cell's edges out to the text cell's edges.
        y0, y1 = top, top + font.ascent + font.descent - 1
        x0, x1 = left_pad, left_pad + font_w - 1
        for y in range(cell_h):
            src = min(max(y, y0), y1)
            cell[y] = list(cell[src])
        for row in cell:
            for x in range(cell_w):
                row[x] = row[min(max(x, x0), x1)]
    return to_bytes(cell)


def emit(name, font_file, glyphs, cell_h):
    lines = ["// From misc-fixed %s, code page 437 order." % font_file,
             "const uint8_t %s[256][%d] = {" % (name, cell_h)]
    for code, rows in enumerate(glyphs):
        body = ", ".join("0x%02X" % b for b in rows)
        lines.append("    {%s},  // %02Xh" % (body, code))
    lines.append("};")
    return "\n".join(lines)


def main():
    font_dir = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/X11/misc"
    big = PcfFont(os.path.join(font_dir, "8x13.pcf.gz"))
    small = PcfFont(os.path.join(font_dir, "5x8.pcf.gz"))
    glyphs16 = [render_cell(big, c, 8, 16, 1, 0) for c in range(256)]
    glyphs8 = [render_cell(small, c, 8, 8, 0, 2) for c in range(256)]
    print("// Generated by tools/make_text_font.py from Debian's xfonts-base; do not edit.")
    print("// The misc-fixed fonts are in the public domain.")
    print('#include "platform/TextFont.h"')
    print()
    print("namespace pc::video {")
    print()
    print(emit("kFont8x16", "8x13", glyphs16, 16))
    print()
    print(emit("kFont8x8", "5x8", glyphs8, 8))
    print()
    print("}  // namespace pc::video")


if __name__ == "__main__":
    main()
