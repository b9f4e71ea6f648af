#!/usr/bin/env python3
"""Builds the graphics fonts data/SYSFONT5.FNT, SYSFONT7.FNT, SYSFONT9.FNT
and SYSSYMBL.FNT.

    python3 tools/make_fonts.py [FONT_DIR] [OUT_DIR]

FONT_DIR defaults to /usr/share/fonts/X11/misc (Debian package xfonts-base),
OUT_DIR to the data/ folder beside this script. The output depends only on
the font files, so a rerun gives the same bytes.

The text fonts take their letters from the public-domain X11 misc-fixed
fonts ("Public domain font. Share and enjoy."): 6x10 for SYSFONT5 (screens
up to 640x480), 7x13 for SYSFONT7 (800x600) and 9x15 for SYSFONT9 (1024x768
and up), in their Latin-1 encodings. Every font covers the codes 11h to 9Ah:
  11h-16h  our own glyphs: arrows right, left, up, down, then the grip in
           two halves (15h the light ridges, 16h the dark ones beside them),
  17h-1Fh  blank,
  20h-7Eh  ASCII,
  7Fh      blank,
  80h-9Ah  the code page 437 letters (umlauts and accents), taken from their
           Latin-1 places.
The symbol font is drawn here: 32x32 glyphs at codes 33 to 36: '!' a
question mark, '"' an exclamation mark, '#' the outline of the round icon
and '$' its filled body.

File format (little-endian): u16 end code, u16 first code, u16 cell width,
u16 height, u16 record size, then one record per code from first to end - 1:
the rows bottom row first, ceil(width / 8) bytes each with the most
significant bit leftmost, then the u16 advance.
"""

import gzip
import os
import struct
import sys

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100
PCF_BYTE_MSB = 1 << 2
PCF_BIT_MSB = 1 << 3

FIRST_CODE = 0x11
END_CODE = 0x9B
MAX_FILE = 64000


class PcfFont:
    """Glyph bitmaps of a PCF font by encoding, each as rows of booleans in
    the font's cell (ascent + descent rows, the glyph's advance wide)."""

    def __init__(self, path):
        with gzip.open(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise ValueError(path + ": not a PCF font")
        (count,) = struct.unpack_from("<I", self.data, 4)
        self.tables = {}
        for i in range(count):
            kind, fmt, _size, offset = struct.unpack_from("<IIII", self.data, 8 + 16 * i)
            self.tables[kind] = offset
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        offset = self.tables[kind]
        (fmt,) = struct.unpack_from("<I", self.data, offset)
        order = ">" if fmt & PCF_BYTE_MSB else "<"
        return fmt, order, offset + 4

    def _read_accelerators(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        _fmt, order, pos = self._table(kind)
        self.ascent, self.descent = struct.unpack_from(order + "ii", self.data, pos + 8)

    def _read_metrics(self):
        fmt, order, pos = self._table(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(order + "h", self.data, pos)
            pos += 2
            for _ in range(n):
                m = [b - 0x80 for b in self.data[pos:pos + 5]]
                self.metrics.append(tuple(m))
                pos += 5
        else:
            (n,) = struct.unpack_from(order + "i", self.data, pos)
            pos += 4
            for _ in range(n):
                m = struct.unpack_from(order + "hhhhhH", self.data, pos)
                self.metrics.append(tuple(m[:5]))
                pos += 12

    def _read_bitmaps(self):
        fmt, order, pos = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(order + "i", self.data, pos)
        pos += 4
        offsets = struct.unpack_from(order + "%di" % n, self.data, pos)
        pos += 4 * n
        sizes = struct.unpack_from(order + "4i", self.data, pos)
        pos += 16
        pad = 1 << (fmt & 3)
        unit = 1 << ((fmt >> 4) & 3)
        blob = self.data[pos:pos + sizes[fmt & 3]]
        self.glyphs = []
        for i in range(n):
            lsb, rsb, width, ascent, descent = self.metrics[i]
            cols = rsb - lsb
            row_bytes = ((cols + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(ascent + descent):
                raw = bytearray(blob[offsets[i] + r * row_bytes:offsets[i] + (r + 1) * row_bytes])
                if unit > 1 and not (fmt & PCF_BYTE_MSB):
                    for u in range(0, len(raw), unit):
                        raw[u:u + unit] = raw[u:u + unit][::-1]
                if not (fmt & PCF_BIT_MSB):
                    raw = bytearray(int("{:08b}".format(b)[::-1], 2) for b in raw)
                rows.append([bool(raw[c // 8] & (0x80 >> (c % 8))) for c in range(cols)])
            self.glyphs.append((lsb, width, ascent, rows))

    def _read_encodings(self):
        _fmt, order, pos = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _default = struct.unpack_from(order + "5h", self.data, pos)
        pos += 10
        self.encoding = {}
        per_row = max2 - min2 + 1
        for b1 in range(min1, max1 + 1):
            for b2 in range(min2, max2 + 1):
                index = (b1 - min1) * per_row + (b2 - min2)
                (glyph,) = struct.unpack_from(order + "H", self.data, pos + 2 * index)
                if glyph != 0xFFFF:
                    self.encoding[(b1 << 8) | b2] = glyph

    def cell(self, code, width):
        """The glyph of `code` in a cell `width` wide, top row first."""
        height = self.ascent + self.descent
        out = [[False] * width for _ in range(height)]
        glyph = self.encoding.get(code)
        if glyph is None:
            raise KeyError("code %d missing" % code)
        lsb, _advance, ascent, rows = self.glyphs[glyph]
        top = self.ascent - ascent
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                x, y = lsb + c, top + r
                if bit and 0 <= x < width and 0 <= y < height:
                    out[y][x] = True
        return out


def blank(width, height):
    return [[False] * width for _ in range(height)]


def arrow(width, ascent, height, direction):
    """A filled triangle centred in the area above the baseline."""
    out = blank(width, height)
    room_w = width - 1
    if direction in ("right", "left"):
        k = min(room_w - 1, (ascent - 1) // 2)
        top = (ascent - (2 * k + 1)) // 2
        left = (room_w - (k + 1)) // 2
        for i in range(2 * k + 1):
            span = k + 1 - abs(i - k)
            for j in range(span):
                x = left + j if direction == "right" else left + k - j
                out[top + i][x] = True
    else:
        k = min((room_w - 1) // 2, ascent - 1)
        top = (ascent - (k + 1)) // 2
        left = (room_w - (2 * k + 1)) // 2
        for i in range(k + 1):
            y = top + i if direction == "up" else top + k - i
            for x in range(k - i, k + i + 1):
                out[y][left + x] = True
    return out


def grip(width, ascent, height, dark):
    """One half of the grip: ridges in columns 1, 4, 7, ...; the dark half
    lies one column to the right of the light one."""
    out = blank(width, height)
    for x in range(1 + (1 if dark else 0), width, 3):
        for y in range(1, ascent):
            out[y][x] = True
    return out


# Code page 437 letters 80h-9Ah by their Latin-1 codes.
CP437_HIGH = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ"


def text_glyphs(font):
    width = font.glyphs[font.encoding[ord("M")]][1]
    height = font.ascent + font.descent
    glyphs = {}
    for code in range(FIRST_CODE, END_CODE):
        if code == 0x11:
            g = arrow(width, font.ascent, height, "right")
        elif code == 0x12:
            g = arrow(width, font.ascent, height, "left")
        elif code == 0x13:
            g = arrow(width, font.ascent, height, "up")
        elif code == 0x14:
            g = arrow(width, font.ascent, height, "down")
        elif code == 0x15:
            g = grip(width, font.ascent, height, False)
        elif code == 0x16:
            g = grip(width, font.ascent, height, True)
        elif 0x20 <= code <= 0x7E:
            g = font.cell(code, width)
        elif 0x80 <= code <= 0x9A:
            g = font.cell(ord(CP437_HIGH[code - 0x80].encode("latin-1")), width)
        else:
            g = blank(width, height)
        glyphs[code] = (g, width)
    return width, height, glyphs


QUESTION = """
....######....
..##########..
.####....####.
.###......###.
..........###.
.........####.
........####..
.......####...
......####....
......###.....
......###.....
......###.....
..............
..............
......###.....
......###.....
......###.....
"""

EXCLAMATION = """
.####.
.####.
.####.
.####.
.####.
.####.
..##..
..##..
..##..
..##..
..##..
......
......
.####.
.####.
.####.
"""


def picture(art, size):
    rows = [r for r in art.strip().splitlines()]
    out = blank(size, size)
    top = (size - len(rows)) // 2
    left = (size - len(rows[0])) // 2
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            out[top + y][left + x] = ch == "#"
    return out


def disc(size, ring):
    """The round icon: a filled disc, or with `ring` only its 2-pixel edge."""
    out = blank(size, size)
    c = (size - 1) / 2.0
    r = size / 2.0 - 0.5
    for y in range(size):
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            out[y][x] = (r - 2 < d <= r) if ring else d <= r
    return out


def symbol_glyphs():
    size = 32
    return size, size, {
        33: (picture(QUESTION, size), size),
        34: (picture(EXCLAMATION, size), size),
        35: (disc(size, True), size),
        36: (disc(size, False), size),
    }


def encode(width, height, glyphs, first, end):
    if not (1 <= width <= 127 and 1 <= height <= 255):
        raise ValueError("cell %dx%d out of range" % (width, height))
    row_bytes = (width + 7) // 8
    record = height * row_bytes + 2
    if record > 255:
        raise ValueError("record of %d bytes" % record)
    out = bytearray(struct.pack("<5H", end, first, width, height, record))
    for code in range(first, end):
        rows, advance = glyphs[code]
        for row in reversed(rows):  # the bottom row first
            bits = bytearray(row_bytes)
            for x, on in enumerate(row):
                if on:
                    bits[x // 8] |= 0x80 >> (x % 8)
            out += bits
        out += struct.pack("<H", advance)
    if len(out) > MAX_FILE:
        raise ValueError("font of %d bytes" % len(out))
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    font_dir = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/X11/misc"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "data")
    for name, source in (("SYSFONT5.FNT", "6x10"), ("SYSFONT7.FNT", "7x13"),
                         ("SYSFONT9.FNT", "9x15")):
        font = PcfFont(os.path.join(font_dir, source + "-ISO8859-1.pcf.gz"))
        width, height, glyphs = text_glyphs(font)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(encode(width, height, glyphs, FIRST_CODE, END_CODE))
    width, height, glyphs = symbol_glyphs()
    with open(os.path.join(out_dir, "SYSSYMBL.FNT"), "wb") as f:
        f.write(encode(width, height, glyphs, 33, 37))


if __name__ == "__main__":
    main()
