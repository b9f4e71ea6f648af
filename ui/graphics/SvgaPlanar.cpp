// The 16-colour planar routines. Pixel (x, y) is bit 7 - x % 8 of byte
// y * bytes per line + x / 8 in each of the four planes, all reached through
// the same window offset; the graphics controller combines the planes.
#include <algorithm>

#include "platform/Machine.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/LineClip.h"
#include "ui/graphics/SvgaDriver.h"
#include "ui/graphics/SvgaRoutines.h"

namespace planar {

namespace {

// Register numbers of the VGA graphics controller, as written to its index port.
enum GcIndex : uint8_t {
    kSetReset = 0, kEnableSetReset = 1, kDataRotate = 3, kReadMap = 4, kGcMode = 5,
    kColorDontCare = 7, kBitMask = 8,
};

// One word write sets both ports: the low byte goes to the index at 3CEh, the high byte to the
// data at 3CFh. Gc(kBitMask, 0xFF) sends 0xFF08.
inline void Gc(uint8_t index, uint8_t value) {
    pc::Out16(0x3CE, static_cast<uint16_t>(index | (value << 8)));
}

// The function select of the data rotate register for a write mode.
uint8_t Function(int mode) {
    switch (mode) {
        case 2: return 0x18;  // XOR
        case 3: return 0x08;  // AND
        case 4: return 0x10;  // OR
        default: return 0x00;  // replace
    }
}

// Write mode 3: set/reset gives the colour, the byte written selects the
// pixels; reads only load the latches (read mode 1, every plane ignored).
void BeginMasked(int mode, int32_t colour) {
    // 0x0B joins write mode 3 with bit 3, which selects read mode 1.
    Gc(kGcMode, 0x0B);
    Gc(kDataRotate, Function(mode));
    Gc(kColorDontCare, 0x00);
    Gc(kEnableSetReset, 0x0F);
    // In write mode 3 the bit mask is ANDed with the byte written, so 0xFF leaves the choice of
    // pixels to that byte alone.
    Gc(kBitMask, 0xFF);
    Gc(kSetReset, static_cast<uint8_t>(colour & 0x0F));
}

// Puts back the state that the other routines count on: write mode 0, read mode 0, plain replace
// and a full bit mask. Each BeginMasked needs this call before another routine draws.
void EndMasked() {
    Gc(kSetReset, 0x00);
    Gc(kEnableSetReset, 0x00);
    Gc(kDataRotate, 0x00);
    Gc(kGcMode, 0x00);
    Gc(kColorDontCare, 0x0F);
    Gc(kBitMask, 0xFF);
}

// Plane bytes through the banked window.
class Planes {
public:
    // The start of the active page as one linear address: bank 1 with offset 0x8000 gives 0x18000.
    uint32_t PageBase() const { return (uint32_t(Svga.pageBank) << 16) + Svga.pageOffset; }

    uint8_t Read(uint32_t address) { return pc::FarRead8(sel_, Enter(address)); }
    void Write(uint32_t address, uint8_t value) { pc::FarWrite8(sel_, Enter(address), value); }

    // A read loads the latches, the write then puts the masked pixels.
    void WriteMasked(uint32_t address, uint8_t mask) {
        // Nothing to draw, so neither a bank switch nor a memory access is made.
        if (!mask) return;
        const uint32_t off = Enter(address);
        pc::FarRead8(sel_, off);
        pc::FarWrite8(sel_, off, mask);
    }

    // Splits the range at bank borders: 0x20 bytes from 0x1FFF0 become 16 at the end of bank 1 and
    // 16 at the start of bank 2.
    void Fill(uint32_t address, uint8_t value, uint32_t count) {
        uint32_t done = 0;
        while (done < count) {
            const uint32_t off = Enter(address + done);
            const uint32_t n = std::min(count - done, 0x10000 - off);
            pc::FarFill(sel_, off, value, n);
            done += n;
        }
    }

private:
    // Brings the bank of a linear address into the window and returns the offset within it. The
    // offset holds just until the next Enter, which may move the window.
    uint32_t Enter(uint32_t address) {
        const auto bank = static_cast<int32_t>(address >> 16);
        if (bank != Svga.currentBank && DriverRoutines.switchBank) DriverRoutines.switchBank(bank);
        return address & 0xFFFF;
    }

    // Taken when the object is made, so build a Planes for each drawing call and do not keep one
    // across a mode set.
    pc::Selector sel_ = Svga.videoSelector;
};

// Expects coordinates already clipped to the screen; a negative one would wrap in the unsigned
// sum.
inline uint32_t ByteAddress(uint32_t base, int32_t x, int32_t y) {
    return base + uint32_t(y) * uint32_t(Svga.bytesPerLine) + uint32_t(x >> 3);
}

// The leftmost pixel is the top bit: x = 10 gives 0x80 >> 2 = 0x20.
inline uint8_t Bit(int32_t x) { return static_cast<uint8_t>(0x80 >> (x & 7)); }

inline bool OnScreen(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x <= Svga.maxX && y <= Svga.maxY;
}

// Pixels of one row from x0 to x1 (on the screen, x0 <= x1) in masked mode.
void MaskedRun(Planes& p, uint32_t base, int32_t x0, int32_t x1, int32_t y, int mode) {
    const uint32_t first = ByteAddress(base, x0, y);
    const uint32_t last = ByteAddress(base, x1, y);
    // The edge masks cut the outer bytes. From x 3 to 20, left is 0x1F, right is 0xF8 and one
    // whole byte lies between; from 2 to 5 both ends share a byte, and 0x3F & 0xFC leaves 0x3C.
    const auto left = static_cast<uint8_t>(0xFF >> (x0 & 7));
    const auto right = static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
    if (first == last) {
        p.WriteMasked(first, left & right);
        return;
    }
    p.WriteMasked(first, left);
    if (last - first > 1) {
        if (Function(mode) == 0) {
            // Replacing whole bytes needs no latches.
            p.Fill(first + 1, 0xFF, last - first - 1);
        } else {
            // XOR, AND and OR need the old pixels in the latches, so each byte is read before it
            // is written.
            for (uint32_t a = first + 1; a < last; ++a) p.WriteMasked(a, 0xFF);
        }
    }
    p.WriteMasked(last, right);
}


}  // namespace

// Works in write mode 0 with set/reset enabled for all four planes, so the colour comes from
// set/reset and the 0xFF written does not matter. It relies on the full bit mask and replace
// function left by the other routines.
void Clear(int32_t colour) {
    Planes p;
    Gc(kSetReset, static_cast<uint8_t>(colour & 0x0F));
    Gc(kEnableSetReset, 0x0F);
    const uint32_t total = uint32_t(Svga.maxY + 1) * uint32_t(Svga.bytesPerLine);
    p.Fill(p.PageBase(), 0xFF, (total & ~0xFFFFu) + ((total & 0xFFFFu) / 4) * 4);
    Gc(kSetReset, 0x00);
    Gc(kEnableSetReset, 0x00);
}

void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mode, int32_t colour) {
    if (!OnScreen(x0, y0) || !OnScreen(x1, y1)) {
        // Clipping comes before BeginMasked, so the early return leaves no register changed.
        if (!ClipLine(x0, y0, x1, y1, Svga.maxX + 1, Svga.maxY + 1)) return;
    }
    // With the ends ordered, x can only grow and ystep alone carries the direction.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    Planes p;
    const uint32_t base = p.PageBase();
    BeginMasked(mode, colour);
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 >= y0 ? y1 - y0 : y0 - y1;
    const int32_t ystep = y1 >= y0 ? 1 : -1;
    const bool yMajor = dy > dx;
    const int32_t m = yMajor ? dy : dx;
    const int32_t n = yMajor ? dx : dy;
    // The error term of Bresenham's method, with m the longer side and n the shorter. From (0,0)
    // to (5,2), e starts at -1 and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2), (5,2).
    int32_t e = 2 * n - m;
    int32_t x = x0, y = y0;
    // Pixels that fall into one byte are written together, so that every
    // pixel is combined with the screen exactly once.
    uint32_t pending = ByteAddress(base, x, y);
    uint8_t mask = 0;
    for (int32_t i = 0; i <= m; ++i) {
        const uint32_t a = ByteAddress(base, x, y);
        // The line has moved to another byte, so the collected pixels of the old one are written
        // now.
        if (a != pending) {
            p.WriteMasked(pending, mask);
            pending = a;
            mask = 0;
        }
        mask |= Bit(x);
        const bool minor = e >= 0;
        e += minor ? 2 * n - 2 * m : 2 * n;
        if (yMajor) {
            y += ystep;
            if (minor) ++x;
        } else {
            ++x;
            if (minor) y += ystep;
        }
    }
    // The loop writes a byte when it leaves it, so the last one is still waiting here.
    p.WriteMasked(pending, mask);
    EndMasked();
}

void HLine(int32_t x0, int32_t x1, int32_t y, int mode, int32_t colour) {
    // Reversed ends draw nothing here, whereas VLine swaps them.
    if (y < 0 || y > Svga.maxY || x0 > x1) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, Svga.maxX);
    // Clamping turns a span wholly beside the screen into a reversed one: -10 to -3 becomes 0 to
    // -3.
    if (x0 > x1) return;
    Planes p;
    BeginMasked(mode, colour);
    MaskedRun(p, p.PageBase(), x0, x1, y, mode);
    EndMasked();
}

void VLine(int32_t x, int32_t y0, int32_t y1, int mode, int32_t colour) {
    if (y1 < y0) std::swap(y0, y1);
    // Checked before clamping, which would otherwise pull an off-screen line onto the border.
    if (x < 0 || x > Svga.maxX || y1 < 0 || y0 > Svga.maxY) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, Svga.maxY);
    Planes p;
    const uint32_t base = p.PageBase();
    BeginMasked(mode, colour);
    for (int32_t y = y0; y <= y1; ++y) p.WriteMasked(ByteAddress(base, x, y), Bit(x));
    EndMasked();
}

void PutRow(int32_t x, int32_t y, const uint8_t* buffer, int32_t count, int mode) {
    int32_t skip;
    if (!buffer || !ClipRow(x, y, count, skip)) return;
    // The buffer moves past the pixels clipped off at the left, so that entry 0 belongs to the new
    // x.
    buffer += skip;
    Planes p;
    const uint32_t base = p.PageBase();
    // Write mode 2: the byte written is the colour, the bit mask picks the
    // pixels; one write per colour present in a screen byte.
    Gc(kGcMode, 0x02);
    Gc(kDataRotate, Function(mode));
    int32_t i = 0;
    while (i < count) {
        const int32_t sx = x + i;
        // Takes pixels up to the next byte border: x = 6 with 5 pixels gives 2, then 3.
        const int32_t inByte = std::min(8 - (sx & 7), count - i);
        uint8_t masks[16] = {};
        // Sorts the pixels of this byte by colour. Each pixel lands in exactly one mask, so XOR
        // touches it once.
        for (int32_t j = 0; j < inByte; ++j) masks[buffer[i + j] & 0x0F] |= Bit(sx + j);
        const uint32_t a = ByteAddress(base, sx, y);
        for (uint8_t c = 0; c < 16; ++c) {
            if (!masks[c]) continue;
            Gc(kBitMask, masks[c]);
            // Reloads the latches before each colour; with older latches the write would put back
            // what the previous colour had just changed. The value read is not used.
            p.Read(a);
            p.Write(a, c);
        }
        i += inByte;
    }
    // Returns to the same idle state that EndMasked leaves.
    Gc(kBitMask, 0xFF);
    Gc(kDataRotate, 0x00);
    Gc(kGcMode, 0x00);
}

void GetRow(int32_t x, int32_t y, uint8_t* buffer, int32_t count) {
    int32_t skip;
    if (!buffer || !ClipRow(x, y, count, skip)) return;
    buffer += skip;
    Planes p;
    const uint32_t base = p.PageBase();
    // Needed because the loop below only sets bits.
    std::fill(buffer, buffer + count, uint8_t(0));
    Gc(kGcMode, 0x00);
    // Read mode 0 delivers one plane at a time, and each plane adds one bit to the colour: a pixel
    // set in planes 0 and 2 becomes 5.
    for (uint8_t plane = 0; plane < 4; ++plane) {
        Gc(kReadMap, plane);
        int32_t i = 0;
        while (i < count) {
            const int32_t sx = x + i;
            const int32_t inByte = std::min(8 - (sx & 7), count - i);
            const uint8_t bits = p.Read(ByteAddress(base, sx, y));
            for (int32_t j = 0; j < inByte; ++j) {
                if (bits & Bit(sx + j)) buffer[i + j] |= static_cast<uint8_t>(1 << plane);
            }
            i += inByte;
        }
    }
    Gc(kReadMap, 0x00);
}

// WalkText goes through the string and calls back for glyph rows and underlines. Both callbacks
// draw in masked mode, so one BeginMasked and EndMasked pair covers the whole text.
void Text(int32_t x, int32_t y, const char* text, int32_t colour, const uint8_t* fontData, int mode) {
    const Rect clip = TextClipOnScreen(Svga.textClip, Svga.maxX, Svga.maxY);
    const FontMetrics& f = CurrentFontMetrics;
    Planes p;
    const uint32_t base = p.PageBase();
    BeginMasked(mode, colour);
    auto glyphRow = [&](int64_t gx, int64_t gy, const uint8_t* bits) {
        if (gy < clip.y0 || gy >= clip.y1) return;
        // The glyph row as screen byte masks; a cell is at most 127 wide.
        uint8_t masks[18] = {};
        // The shift rounds down for negative positions as well: gx = -3 gives byte -1, so screen
        // pixel 0 falls into masks[1]. Pixels outside the clip are skipped, and their bytes keep
        // an empty mask that is not written.
        const int64_t firstByte = gx >> 3;
        bool any = false;
        for (uint16_t k = 0; k < f.cellWidth; ++k) {
            if (!(bits[k >> 3] & (0x80 >> (k & 7)))) continue;
            const int64_t sx = gx + k;
            if (sx < clip.x0 || sx >= clip.x1) continue;
            masks[(sx >> 3) - firstByte] |= Bit(static_cast<int32_t>(sx));
            any = true;
        }
        if (!any) return;
        const uint32_t row = base + uint32_t(gy) * uint32_t(Svga.bytesPerLine);
        for (int b = 0; b < 18; ++b) {
            if (masks[b]) p.WriteMasked(row + uint32_t(firstByte + b), masks[b]);
        }
    };
    auto underline = [&](int64_t ux0, int64_t ux1, int64_t uy) {
        if (uy < clip.y0 || uy >= clip.y1) return;
        ux0 = std::max<int64_t>(ux0, clip.x0);
        // The clip's right edge is exclusive, but MaskedRun takes an inclusive end.
        ux1 = std::min<int64_t>(ux1, int64_t(clip.x1) - 1);
        if (ux0 <= ux1) {
            MaskedRun(p, base, static_cast<int32_t>(ux0), static_cast<int32_t>(ux1),
                      static_cast<int32_t>(uy), mode);
        }
    };
    WalkText(x, y, text, fontData, glyphRow, underline);
    EndMasked();
}

}  // namespace planar
