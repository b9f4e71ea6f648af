// The screen as a host sees it: VRAM through the DAC, or the text screen
// through the text font.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Machine.h"
#include "platform/TextFont.h"
#include "platform/Video.h"

namespace pc::video {

namespace {

using Palette = std::array<uint32_t, 256>;

// Packs each DAC entry, stored as red, green and blue bytes, into one 0xRRGGBB word. The packed
// and planar renderers build the table once per picture and then only look colours up.
Palette DacPalette() {
    Palette palette{};
    const uint8_t* dac = Dac();
    const bool sixBit = DacWidth() != 8;
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
            uint8_t v = dac[i * 3 + c];
            if (sixBit) {
                v &= 0x3F;
                // The top two bits refill the low end, so full 6-bit intensity reaches full 8-bit:
                // 3Fh gives FCh | 03h = FFh, and 20h gives 82h. A plain shift would leave white at
                // FCh.
                v = static_cast<uint8_t>(v << 2 | v >> 4);
            }
            rgb = rgb << 8 | v;
        }
        palette[i] = rgb;
    }
    return palette;
}

// The 16 colours of a colour text screen (attribute nibbles).
constexpr std::array<uint32_t, 16> kTextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Draws into the part of the host buffer the screen covers; `w` and `h`
// are that part's size, `stride` the buffer's width.
void RenderPacked(const ModeState& mode, uint32_t* out, int w, int h, int stride) {
    const Palette palette = DacPalette();
    const uint8_t* vram = Vram();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = vram + size_t(y) * mode.bytesPerLine;
        uint32_t* dst = out + size_t(y) * stride;
        for (int x = 0; x < w; ++x) dst[x] = palette[row[x]];
    }
}

// Each byte of a plane holds one bit for eight neighbouring pixels, and the four planes lie
// kPlaneStride bytes apart in VRAM. One byte is taken from every plane, then the eight pixels are
// rebuilt from them.
void RenderPlanar(const ModeState& mode, uint32_t* out, int w, int h, int stride) {
    const Palette palette = DacPalette();
    const uint8_t* vram = Vram();
    for (int y = 0; y < h; ++y) {
        const size_t line = size_t(y) * mode.bytesPerLine;
        uint32_t* dst = out + size_t(y) * stride;
        for (int x0 = 0; x0 < w; x0 += 8) {
            uint8_t planes[4];
            for (int p = 0; p < 4; ++p) planes[p] = vram[p * kPlaneStride + line + x0 / 8];
            // A clipped width need not be a multiple of 8: with w = 12 the second group starts at
            // 8 and draws 4 pixels.
            const int end = std::min(8, w - x0);
            for (int b = 0; b < end; ++b) {
                const int bit = 7 - b;
                int value = 0;
                // Plane p supplies bit p of the colour: bits set in planes 0 and 2 alone give 5,
                // used directly as a palette index.
                for (int p = 0; p < 4; ++p) value |= ((planes[p] >> bit) & 1) << p;
                dst[x0 + b] = palette[value];
            }
        }
    }
}

void RenderText(const ModeState& mode, uint32_t* out, int w, int h, int stride) {
    const int cellHeight = TextCellHeight(mode.height);
    std::array<uint8_t, kTextSize> screen;
    const uint32_t bytes = uint32_t(mode.width) * uint32_t(mode.height) * 2;
    // Fills only the bytes the mode uses; the rest of the array stays uninitialised. RenderRgb has
    // already checked that they fit kTextSize.
    PhysRead(kTextBase, screen.data(), bytes);
    for (int y = 0; y < h; ++y) {
        const int row = y / cellHeight, line = y % cellHeight;
        uint32_t* dst = out + size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const int column = x / kCellWidth;
            const size_t cell = (size_t(row) * mode.width + column) * 2;
            const uint8_t ch = screen[cell], attribute = screen[cell + 1];
            const uint8_t glyphRow = cellHeight == 8 ? kFont8x8[ch][line] : kFont8x16[ch][line];
            const bool ink = (glyphRow >> (7 - x % kCellWidth)) & 1;
            // Bit 7 brightens the background rather than blinking.
            dst[x] = kTextColours[ink ? attribute & 0x0F : attribute >> 4];
        }
    }
}

}  // namespace

bool RenderRgb(uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    const ModeState mode = CurrentMode();
    int screenWidth = mode.width, screenHeight = mode.height;
    void (*render)(const ModeState&, uint32_t*, int, int, int) = nullptr;
    // Must hold before a renderer runs: the loops do not check their reads against the size of
    // VRAM, a plane or the text buffer.
    bool fits = false;
    if (mode.text) {
        screenWidth = mode.width * kCellWidth;
        screenHeight = mode.height * TextCellHeight(mode.height);
        render = RenderText;
        fits = mode.width > 0 && mode.height > 0 &&
               size_t(mode.width) * size_t(mode.height) * 2 <= kTextSize;
    } else if (mode.bitsPerPixel == 8) {
        render = RenderPacked;
        fits = mode.bytesPerLine >= mode.width &&
               size_t(mode.bytesPerLine) * size_t(mode.height) <= kVramSize;
    } else if (mode.bitsPerPixel == 4) {
        render = RenderPlanar;
        fits = mode.bytesPerLine * 8 >= mode.width &&
               size_t(mode.bytesPerLine) * size_t(mode.height) <= kPlaneStride;
    }
    // Clearing comes first, so the area beyond a smaller screen is black, and a mode that cannot
    // be drawn leaves a black buffer too.
    std::fill(pixels, pixels + size_t(width) * height, 0u);
    if (!render || !fits || screenWidth <= 0 || screenHeight <= 0) return false;
    // The picture is clipped, not scaled; the full buffer width stays the stride.
    render(mode, pixels, std::min(width, screenWidth), std::min(height, screenHeight), width);
    return true;
}

}  // namespace pc::video
