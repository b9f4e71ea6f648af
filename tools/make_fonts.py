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

import os
import struct
import sys

from pcf_font import PcfFont

FIRST_CODE = 0x11
END_CODE = 0x9B
MAX_FILE = 64000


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
