"""A reader of the PCF bitmap fonts that Debian's xfonts-base installs, for
the font builders in this folder."""

import gzip
import struct

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100
PCF_BYTE_MSB = 1 << 2
PCF_BIT_MSB = 1 << 3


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

    def glyph_index(self, code):
        """The glyph number of `code`, or None."""
        return self.encoding.get(code)

    def glyph(self, code):
        """(left bearing, ascent, rows of 0/1 lists) of `code`, or None."""
        index = self.encoding.get(code)
        if index is None:
            return None
        lsb, _advance, ascent, rows = self.glyphs[index]
        return lsb, ascent, [[int(bit) for bit in row] for row in rows]
