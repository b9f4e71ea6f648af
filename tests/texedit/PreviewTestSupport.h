// Shared helpers of the preview tests: small TGA pictures written by the
// test and the palette entries the preview area shows.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/WidgetTestSupport.h"

namespace previewtest {

struct Rgb {
    uint8_t r, g, b;
};

// An uncompressed 24-bit TGA, rows given top first; stored top first
// unless `bottomFirst`.
inline std::string Targa(int width, int height, const std::vector<Rgb>& pixels, bool bottomFirst = false) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(width & 0xFF);
    t[13] = static_cast<char>(width >> 8);
    t[14] = static_cast<char>(height & 0xFF);
    t[15] = static_cast<char>(height >> 8);
    t[16] = 24;
    t[17] = bottomFirst ? 0 : 0x20;
    for (int row = 0; row < height; ++row) {
        const int y = bottomFirst ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[size_t(y) * width + x];
            t += static_cast<char>(p.b);
            t += static_cast<char>(p.g);
            t += static_cast<char>(p.r);
        }
    }
    return t;
}

// The palette entries on the screen inside the rectangle (corners inclusive).
inline std::set<int> EntriesIn(int x0, int y0, int x1, int y1) {
    std::set<int> seen;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) seen.insert(uitest::Pixel(x, y));
    }
    return seen;
}

}  // namespace previewtest
