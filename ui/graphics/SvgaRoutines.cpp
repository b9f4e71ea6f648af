/*
 * Draws lines, rows and text into 8-bit video memory and fills the table of routines through which
 * drawing is called. The drawing templates cut their coordinates to the screen, turn them into
 * addresses from the active page's base, and leave the memory access to a class, banked or linear,
 * given as template argument. Access objects live for one call and take selector and page base
 * from Svga, so mode and active page must be set before drawing. FillDriverRoutines picks the
 * instantiations for a mode; the 4-bit entries come from the planar namespace.
 */
#include "ui/graphics/SvgaRoutines.h"

#include <algorithm>
#include <cstring>

#include "platform/Machine.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/LineClip.h"
#include "ui/graphics/SvgaDriver.h"

namespace {

// Tied to the shift by 16 and the mask 0xFFFF in Enter: the three must change together.
constexpr uint32_t kBankSize = 0x10000;

// Mode 1 and every value outside 2..4 mean plain copy. XOR undoes itself: 0x0F ^ 0x3C gives 0x33,
// and 0x33 ^ 0x3C gives 0x0F again.
inline uint8_t Combine(uint8_t screen, uint8_t colour, int mode) {
    switch (mode) {
        case 2: return screen ^ colour;
        case 3: return screen & colour;
        case 4: return screen | colour;
        default: return colour;
    }
}

// Video memory through the 64 KB window: addresses count from the start of
// video memory, the window follows them bank by bank. Where the window is
// plain memory the bytes are reached directly, else through the selector
// (split read and write windows).
class BankedAccess {
public:
    // Joins again what SetActivePageBanked split: bank 4 and offset 0xB000 give 0x4B000.
    uint32_t PageBase() const { return (uint32_t(Svga.pageBank) << 16) + Svga.pageOffset; }

    void PutPixel(uint32_t address, uint8_t colour, int mode) {
        // Must come before span_ is tested, since Enter is what sets span_ for the bank.
        const uint32_t off = Enter(address);
        if (span_) {
            span_[off] = Combine(span_[off], colour, mode);
        } else {
            // A copy does not need the old pixel, so mode 1 saves the read through the selector.
            const uint8_t old = mode == 1 ? 0 : pc::FarRead8(sel_, off);
            pc::FarWrite8(sel_, off, Combine(old, colour, mode));
        }
    }

    void Fill(uint32_t address, uint8_t colour, uint32_t count) {
        Runs(address, count, [&](uint32_t off, uint32_t n, uint32_t) {
            if (span_) {
                std::memset(span_ + off, colour, n);
            } else {
                pc::FarFill(sel_, off, colour, n);
            }
        });
    }

    void Write(uint32_t address, const uint8_t* src, uint32_t count) {
        Runs(address, count, [&](uint32_t off, uint32_t n, uint32_t done) {
            if (span_) {
                std::memcpy(span_ + off, src + done, n);
            } else {
                pc::FarWrite(sel_, off, src + done, n);
            }
        });
    }

    void Read(uint32_t address, uint8_t* dst, uint32_t count) {
        Runs(address, count, [&](uint32_t off, uint32_t n, uint32_t done) {
            if (span_) {
                std::memcpy(dst + done, span_ + off, n);
            } else {
                pc::FarRead(sel_, off, dst + done, n);
            }
        });
    }

private:
    // Maps the bank of `address` in; answers the offset in the window.
    uint32_t Enter(uint32_t address) {
        // Address 0x2FFF0 lies in bank 2 at window offset 0xFFF0.
        const auto bank = static_cast<int32_t>(address >> 16);
        // Both tests are needed: spanBank_ tells which bank this object's span was taken for,
        // Svga.currentBank which one is mapped now. Another access object may have switched in
        // between, as the one HLine8 makes for an underline does while Text8 still holds its own.
        // This relies on switchBank keeping Svga.currentBank up to date.
        if (bank != spanBank_ || bank != Svga.currentBank) {
            if (bank != Svga.currentBank && DriverRoutines.switchBank) DriverRoutines.switchBank(bank);
            // Taken after the switch, so that the span belongs to the bank now in the window.
            span_ = pc::FarSpan(sel_, 0, kBankSize);
            spanBank_ = bank;
        }
        return address & 0xFFFF;
    }

    // Splits [address, address + count) at the bank ends.
    template <class F>
    void Runs(uint32_t address, uint32_t count, F f) {
        uint32_t done = 0;
        while (done < count) {
            const uint32_t off = Enter(address + done);
            // For address 0x1FFF0 and count 0x30 the first run is 0x10 bytes at offset 0xFFF0, the
            // second 0x20 bytes at offset 0 of bank 2 with done = 0x10. A count of 0 never enters
            // the loop, so no bank is switched.
            const uint32_t n = std::min(count - done, kBankSize - off);
            f(off, n, done);
            done += n;
        }
    }

    pc::Selector sel_ = Svga.videoSelector;
    uint8_t* span_ = nullptr;
    // No address gives bank -1, so the first Enter takes a span even when the right bank is
    // already mapped.
    int32_t spanBank_ = -1;
};

// Video memory through the linear frame buffer: plain memory, checked once
// per call; what lies beyond it goes through the selector, which drops it.
class LinearAccess {
public:
    // The span is taken afresh for each call, so that the machine, which
    // hands it out, knows the frame buffer is written.
    LinearAccess()
        : span_(Svga.linearSpan ? pc::FarSpan(sel_, 0, Svga.linearSize) : nullptr),
          size_(span_ ? Svga.linearSize : 0) {}

    uint32_t PageBase() const { return Svga.linearPageOffset; }

    void PutPixel(uint32_t address, uint8_t colour, int mode) {
        // Without a span size_ is 0, so this one test also keeps a null span_ from being used.
        if (address < size_) {
            span_[address] = Combine(span_[address], colour, mode);
        } else {
            const uint8_t old = mode == 1 ? 0 : pc::FarRead8(sel_, address);
            pc::FarWrite8(sel_, address, Combine(old, colour, mode));
        }
    }

    void Fill(uint32_t address, uint8_t colour, uint32_t count) {
        if (Inside(address, count)) {
            std::memset(span_ + address, colour, count);
        } else {
            pc::FarFill(sel_, address, colour, count);
        }
    }

    void Write(uint32_t address, const uint8_t* src, uint32_t count) {
        if (Inside(address, count)) {
            std::memcpy(span_ + address, src, count);
        } else {
            pc::FarWrite(sel_, address, src, count);
        }
    }

    void Read(uint32_t address, uint8_t* dst, uint32_t count) {
        if (Inside(address, count)) {
            std::memcpy(dst, span_ + address, count);
        } else {
            pc::FarRead(sel_, address, dst, count);
        }
    }

    // The plain memory of a run from first to last address, when all of it
    // lies in the span; null otherwise.
    uint8_t* Direct(uint32_t first, uint32_t last) const {
        // Tests just the two ends, so callers must pass the lowest and the highest address of what
        // they draw. The result is the start of the span, to be indexed with full addresses, not a
        // pointer to `first`.
        return first < size_ && last < size_ ? span_ : nullptr;
    }

private:
    bool Inside(uint32_t address, uint32_t count) const {
        // Written as a subtraction because address + count could wrap round in 32 bits. With size_
        // 0x100000, address 0xFFFF0 and count 0x20 only 0x10 bytes are left, so the run goes
        // through the selector.
        return address < size_ && count <= size_ - address;
    }

    // The order of these members matters: the constructor uses sel_ to get span_, and span_ to set
    // size_.
    pc::Selector sel_ = Svga.videoSelector;
    uint8_t* span_;
    uint32_t size_;
};

// Expects x and y already cut to the screen; a negative value would wrap round in the unsigned
// sum.
inline uint32_t Address(uint32_t base, int32_t x, int32_t y) {
    return base + uint32_t(y) * uint32_t(Svga.bytesPerLine) + uint32_t(x);
}

template <class Access>
void Clear8(int32_t colour) {
    Access a;
    // Counts whole rows of bytesPerLine, so bytes right of the visible part are filled too. A
    // total of 0x4B003 gives 0x40000 + 0xB000: up to three bytes at the end keep their old value.
    const uint32_t total = uint32_t(Svga.maxY + 1) * uint32_t(Svga.bytesPerLine);
    // Whole banks, then the rest of the last one in 4-byte stores.
    const uint32_t count = (total & ~0xFFFFu) + ((total & 0xFFFFu) / 4) * 4;
    a.Fill(a.PageBase(), static_cast<uint8_t>(colour), count);
}

// The screen's bounds and row length, read once per call: as far as the
// compiler knows, a store to video memory may change the driver's state.
struct ScreenShape {
    int32_t maxX = Svga.maxX;
    int32_t maxY = Svga.maxY;
    int32_t bytesPerLine = Svga.bytesPerLine;

    // maxX and maxY are the last valid column and row, not sizes.
    bool Holds(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x <= maxX && y <= maxY; }
    uint32_t AddressOf(uint32_t base, int32_t x, int32_t y) const {
        return base + uint32_t(y) * uint32_t(bytesPerLine) + uint32_t(x);
    }
    // Off-screen parts are cut away; false when nothing is left.
    bool Clip(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const {
        // Lines wholly on the screen keep their ends unchanged and skip the clipper.
        if (Holds(x0, y0) && Holds(x1, y1)) return true;
        return ClipLine(x0, y0, x1, y1, maxX + 1, maxY + 1);
    }
};

// The steps of a Bresenham walk from its first pixel: m + 1 pixels along
// the major axis, the minor step taken where the error says.
struct LineWalk {
    uint32_t address;
    int32_t m, e, incLow, incHigh, majorStep, minorStep;

    LineWalk(const ScreenShape& screen, uint32_t base, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        // Walking from left to right gives the same pixels whichever end comes first, so an XOR
        // line drawn again with its ends swapped is erased completely. It also leaves +1 as the
        // one possible step in x.
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int32_t dx = x1 - x0;
        const int32_t dy = y1 >= y0 ? y1 - y0 : y0 - y1;
        // A line that rises on the screen steps back by a row; added to the unsigned address, the
        // negative step wraps to a subtraction.
        const int32_t rowStep = y1 >= y0 ? screen.bytesPerLine : -screen.bytesPerLine;
        const bool yMajor = dy > dx;
        m = yMajor ? dy : dx;
        const int32_t n = yMajor ? dx : dy;
        majorStep = yMajor ? rowStep : 1;
        minorStep = yMajor ? 1 : rowStep;
        // From (0,0) to (5,2): m = 5, n = 2, e = -1, incLow = 4, incHigh = -6. The error runs -1,
        // 3, -3, 1, -5, -1, and the row changes after the second and fourth pixel, giving x 0..1
        // in row 0, 2..3 in row 1 and 4..5 in row 2.
        e = 2 * n - m;
        incLow = 2 * n;
        incHigh = 2 * n - 2 * m;
        address = screen.AddressOf(base, x0, y0);
    }
};

// Copy and XOR lines wholly inside plain memory, the common case: no check
// per pixel. The walk comes by value, so that its steps stay in registers.
template <bool kXor>
void WalkDirect(uint8_t* span, LineWalk w, uint8_t c) {
    // Runs to m inclusive, so both ends are drawn and a line of length zero still sets one pixel.
    // The address steps once more after the last pixel, but that value is not used.
    for (int32_t i = 0; i <= w.m; ++i) {
        span[w.address] = kXor ? static_cast<uint8_t>(span[w.address] ^ c) : c;
        w.address += w.majorStep;
        if (w.e < 0) {
            w.e += w.incLow;
        } else {
            w.e += w.incHigh;
            w.address += w.minorStep;
        }
    }
}

// The walk of a line whose ends are on the screen.
template <class Access>
void WalkLine8(Access& a, const ScreenShape& screen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mode,
               uint8_t c) {
    const uint32_t base = a.PageBase();
    LineWalk w(screen, base, x0, y0, x1, y1);
    // BankedAccess has no Direct, since its span covers one bank at a time; for it this shortcut
    // is not compiled at all.
    if constexpr (requires { a.Direct(0u, 0u); }) {
        if (mode == 1 || mode == 2) {
            // The corners of the box round the line are its lowest and highest possible addresses:
            // for (10,50) to (200,20) they are (10,20) and (200,50). If both lie in the span,
            // every pixel of the line does.
            if (uint8_t* span = a.Direct(screen.AddressOf(base, std::min(x0, x1), std::min(y0, y1)),
                                         screen.AddressOf(base, std::max(x0, x1), std::max(y0, y1)))) {
                if (mode == 1) {
                    WalkDirect<false>(span, w, c);
                } else {
                    WalkDirect<true>(span, w, c);
                }
                return;
            }
        }
    }
    // The same walk with a check per pixel, for banked memory, for AND and OR, and for lines not
    // wholly in the span.
    for (int32_t i = 0; i <= w.m; ++i) {
        a.PutPixel(w.address, c, mode);
        w.address += w.majorStep;
        if (w.e < 0) {
            w.e += w.incLow;
        } else {
            w.e += w.incHigh;
            w.address += w.minorStep;
        }
    }
}

template <class Access>
void Line8(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mode, int32_t colour) {
    const ScreenShape screen;
    // Clipping comes before the access object is made, so a line off the screen takes no span.
    if (!screen.Clip(x0, y0, x1, y1)) return;
    Access a;
    WalkLine8(a, screen, x0, y0, x1, y1, mode, static_cast<uint8_t>(colour));
}

// The caller must have made sure that the whole screen from `base` on lies in `span`, because
// nothing is checked here beyond the screen's bounds. dx and dy shift every segment; the array
// itself is not changed.
template <bool kXor>
void WalkAllDirect(uint8_t* span, uint32_t base, const ScreenShape& screen, const LineSegment* segments,
                   int32_t count, int32_t dx, int32_t dy, uint8_t c) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t x0 = segments[i].x0 + dx, y0 = segments[i].y0 + dy;
        int32_t x1 = segments[i].x1 + dx, y1 = segments[i].y1 + dy;
        if (screen.Holds(x0, y0) && screen.Holds(x1, y1)) {
            WalkDirect<kXor>(span, LineWalk(screen, base, x0, y0, x1, y1), c);
            continue;
        }
        // The clipper takes the ends by reference, which keeps them in
        // memory: only the lines that need it pay for that.
        LineSegment cut = {x0, y0, x1, y1};
        if (screen.Clip(cut.x0, cut.y0, cut.x1, cut.y1)) {
            WalkDirect<kXor>(span, LineWalk(screen, base, cut.x0, cut.y0, cut.x1, cut.y1), c);
        }
    }
}

// A run of lines through one view of the frame buffer. When the whole
// screen lies in it, every line on the screen does, and copy and XOR runs
// need no check per line either.
void LinesLinear8(const LineSegment* segments, int32_t count, int32_t dx, int32_t dy, int mode, int32_t colour) {
    if (!segments || count < 1) return;
    const ScreenShape screen;
    LinearAccess a;
    const auto c = static_cast<uint8_t>(colour);
    const uint32_t base = a.PageBase();
    // `base` is the address of pixel (0,0), the other argument that of the last visible pixel.
    uint8_t* span =
        mode == 1 || mode == 2 ? a.Direct(base, screen.AddressOf(base, screen.maxX, screen.maxY)) : nullptr;
    if (span && mode == 1) {
        WalkAllDirect<false>(span, base, screen, segments, count, dx, dy, c);
    } else if (span) {
        WalkAllDirect<true>(span, base, screen, segments, count, dx, dy, c);
    } else {
        // Reached for the other modes or when the screen does not fit the span; WalkLine8 may
        // still find single lines that can be drawn directly.
        for (int32_t i = 0; i < count; ++i) {
            LineSegment s = {segments[i].x0 + dx, segments[i].y0 + dy, segments[i].x1 + dx, segments[i].y1 + dy};
            if (screen.Clip(s.x0, s.y0, s.x1, s.y1)) WalkLine8(a, screen, s.x0, s.y0, s.x1, s.y1, mode, c);
        }
    }
}

template <class Access>
void HLine8(int32_t x0, int32_t x1, int32_t y, int mode, int32_t colour) {
    // Both ends are included. Unlike VLine8, ends in the wrong order are not swapped: such a line
    // is not drawn.
    if (y < 0 || y > Svga.maxY || x0 > x1) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, Svga.maxX);
    // Needed again after the cut: with maxX = 639, a line from 700 to 900 becomes 700 to 639.
    if (x0 > x1) return;
    Access a;
    const uint32_t address = Address(a.PageBase(), x0, y);
    const auto count = static_cast<uint32_t>(x1 - x0 + 1);
    const auto c = static_cast<uint8_t>(colour);
    // Only modes 2 to 4 need the old pixel; the rest can be filled as one run.
    if (mode < 2 || mode > 4) {
        a.Fill(address, c, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) a.PutPixel(address + i, c, mode);
}

template <class Access>
void VLine8(int32_t x, int32_t y0, int32_t y1, int mode, int32_t colour) {
    if (y1 < y0) std::swap(y0, y1);
    // Once this test is passed the range overlaps the screen, so clamping y0 and y1 cannot leave
    // it empty.
    if (x < 0 || x > Svga.maxX || y1 < 0 || y0 > Svga.maxY) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, Svga.maxY);
    Access a;
    uint32_t address = Address(a.PageBase(), x, y0);
    const auto c = static_cast<uint8_t>(colour);
    for (int32_t y = y0; y <= y1; ++y, address += uint32_t(Svga.bytesPerLine)) {
        a.PutPixel(address, c, mode);
    }
}


template <class Access>
void PutRow8(int32_t x, int32_t y, const uint8_t* buffer, int32_t count, int mode) {
    int32_t skip;
    if (!buffer || !ClipRow(x, y, count, skip)) return;
    Access a;
    const uint32_t address = Address(a.PageBase(), x, y);
    // Skips the pixels that fell off the left edge, so that buffer[0] belongs to the new x.
    buffer += skip;
    if (mode < 2 || mode > 4) {
        a.Write(address, buffer, static_cast<uint32_t>(count));
        return;
    }
    for (int32_t i = 0; i < count; ++i) a.PutPixel(address + uint32_t(i), buffer[i], mode);
}

template <class Access>
void GetRow8(int32_t x, int32_t y, uint8_t* buffer, int32_t count) {
    int32_t skip;
    if (!buffer || !ClipRow(x, y, count, skip)) return;
    Access a;
    // The row lands at its place in the caller's buffer; entries for pixels off the screen are
    // left as they were.
    a.Read(Address(a.PageBase(), x, y), buffer + skip, static_cast<uint32_t>(count));
}

// WalkText lays out the string and calls back for each glyph row and underline; the lambdas clip
// and draw. Set bits alone are drawn, so the background shows through. Positions are 64-bit, so
// that adding the column to a far-off start cannot overflow before the clip test.
template <class Access>
void Text8(int32_t x, int32_t y, const char* text, int32_t colour, const uint8_t* fontData, int mode) {
    const Rect clip = TextClipOnScreen(Svga.textClip, Svga.maxX, Svga.maxY);
    const FontMetrics& f = CurrentFontMetrics;
    const auto c = static_cast<uint8_t>(colour);
    Access a;
    const uint32_t base = a.PageBase();
    auto glyphRow = [&](int64_t gx, int64_t gy, const uint8_t* bits) {
        if (gy < clip.y0 || gy >= clip.y1) return;
        for (uint16_t k = 0; k < f.cellWidth; ++k) {
            // Passes over an empty byte of the row: at k = 8 with bits[1] zero, k becomes 15 and
            // the loop's own step makes it 16.
            if ((k & 7) == 0 && bits[k >> 3] == 0) {
                k = static_cast<uint16_t>(k + 7);
                continue;
            }
            // The highest bit is the leftmost pixel: column 10 is tested in byte 1 with mask 0x20.
            if (!(bits[k >> 3] & (0x80 >> (k & 7)))) continue;
            const int64_t sx = gx + k;
            if (sx >= clip.x0 && sx < clip.x1) {
                a.PutPixel(Address(base, static_cast<int32_t>(sx), static_cast<int32_t>(gy)), c, mode);
            }
        }
    };
    auto underline = [&](int64_t ux0, int64_t ux1, int64_t uy) {
        if (uy < clip.y0 || uy >= clip.y1) return;
        ux0 = std::max<int64_t>(ux0, clip.x0);
        // clip.x1 is the first column outside, while HLine8 draws its right end, hence the 1 taken
        // off.
        ux1 = std::min<int64_t>(ux1, int64_t(clip.x1) - 1);
        if (ux0 <= ux1) {
            HLine8<Access>(static_cast<int32_t>(ux0), static_cast<int32_t>(ux1), static_cast<int32_t>(uy),
                           mode, colour);
        }
    };
    WalkText(x, y, text, fontData, glyphRow, underline);
}

}  // namespace

bool ClipRow(int32_t& x, int32_t y, int32_t& count, int32_t& skip) {
    skip = 0;
    if (count < 1 || y < 0 || y > Svga.maxY || x > Svga.maxX) return false;
    if (x < 0) {
        // The sum is 64-bit. It also keeps the smallest int32_t away from the negation below,
        // where it would overflow: no count is large enough to bring that row onto the screen.
        if (int64_t(count) + x <= 0) return false;
        // x = -3 with count 10 gives skip 3, count 7 and x 0.
        skip = -x;
        count += x;
        x = 0;
    }
    // With maxX = 639, a row of 20 pixels from x = 630 is cut to 10.
    count = static_cast<int32_t>(std::min<int64_t>(count, int64_t(Svga.maxX) - x + 1));
    return count > 0;
}

void FillDriverRoutines(int32_t bitsPerPixel, bool linear) {
    // Cleared first, so that nothing of an earlier mode survives; callers must test an entry for
    // null. `lines` is set for linear 8-bit modes only, and 4-bit linear gets no entries at all.
    DriverRoutines.clear = nullptr;
    DriverRoutines.line = nullptr;
    DriverRoutines.lines = nullptr;
    DriverRoutines.hline = nullptr;
    DriverRoutines.vline = nullptr;
    DriverRoutines.putRow = nullptr;
    DriverRoutines.getRow = nullptr;
    DriverRoutines.text = nullptr;
    if (bitsPerPixel == 8 && linear) {
        DriverRoutines.clear = Clear8<LinearAccess>;
        DriverRoutines.line = Line8<LinearAccess>;
        DriverRoutines.lines = LinesLinear8;
        DriverRoutines.hline = HLine8<LinearAccess>;
        DriverRoutines.vline = VLine8<LinearAccess>;
        DriverRoutines.putRow = PutRow8<LinearAccess>;
        DriverRoutines.getRow = GetRow8<LinearAccess>;
        DriverRoutines.text = Text8<LinearAccess>;
    } else if (bitsPerPixel == 8) {
        DriverRoutines.clear = Clear8<BankedAccess>;
        DriverRoutines.line = Line8<BankedAccess>;
        DriverRoutines.hline = HLine8<BankedAccess>;
        DriverRoutines.vline = VLine8<BankedAccess>;
        DriverRoutines.putRow = PutRow8<BankedAccess>;
        DriverRoutines.getRow = GetRow8<BankedAccess>;
        DriverRoutines.text = Text8<BankedAccess>;
    } else if (bitsPerPixel == 4 && !linear) {
        DriverRoutines.clear = planar::Clear;
        DriverRoutines.line = planar::Line;
        DriverRoutines.hline = planar::HLine;
        DriverRoutines.vline = planar::VLine;
        DriverRoutines.putRow = planar::PutRow;
        DriverRoutines.getRow = planar::GetRow;
        DriverRoutines.text = planar::Text;
    }
}

void SetActivePageBanked(int32_t page) {
    // With a page size of 0x4B000, page 2 starts at 0x96000: bank 9, offset 0x6000.
    const uint32_t base = uint32_t(page) * Svga.pageSize;
    Svga.pageBank = static_cast<int32_t>(base >> 16);
    Svga.pageOffset = static_cast<uint16_t>(base);
    if (DriverRoutines.switchBank) DriverRoutines.switchBank(Svga.pageBank);
}

// Nothing is switched here: LinearAccess reads the offset when the next routine starts.
void SetActivePageLinear(int32_t page) { Svga.linearPageOffset = uint32_t(page) * Svga.pageSize; }

void LoadDacThroughPorts(int first, int count, const uint8_t* records, bool wait) {
    if (wait) {
        // Bounded, so that a status register that never changes cannot hang us.
        constexpr int kSpin = 1 << 20;
        // Lets a retrace already under way end first; the second loop then catches the start of
        // the next one, which leaves its full length for loading.
        for (int i = 0; i < kSpin && (pc::In8(0x3DA) & 0x08); ++i) {
        }
        for (int i = 0; i < kSpin && !(pc::In8(0x3DA) & 0x08); ++i) {
        }
    }
    // The index is set once; the DAC moves on by itself after each three data bytes. Values are
    // sent as they are, so records must already be scaled to the DAC's width.
    pc::Out8(0x3C8, static_cast<uint8_t>(first));
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = records + 4 * i;
        // The DAC expects red, green, blue, while the record holds blue first.
        pc::Out8(0x3C9, r[2]);
        pc::Out8(0x3C9, r[1]);
        pc::Out8(0x3C9, r[0]);
    }
}
