// RAW files for the mesh tests: triangles as text lines, and a cube of
// twelve consistently oriented triangles.
#pragma once

#include <string>
#include <vector>

#include "core/Vector.h"

namespace meshtest {

inline std::string Num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline std::string RawLine(const Vector& a, const Vector& b, const Vector& c, const char* end = "\n") {
    std::string line;
    for (const Vector* p : {&a, &b, &c}) {
        line += Num(p->x) + " " + Num(p->y) + " " + Num(p->z) + (p == &c ? "" : " ");
    }
    return line + end;
}

// Quads counter-clockwise seen from outside, each cut along (a, c).
inline std::string RawCube() {
    const Vector q[6][4] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    std::string raw = "Cube\n";
    for (const auto& f : q) raw += RawLine(f[0], f[1], f[2]) + RawLine(f[0], f[2], f[3]);
    return raw;
}

// A grid of w x h unit squares in z = 0, two triangles a square, all
// turned alike.
inline std::string RawGrid(int w, int h) {
    std::string raw;
    raw.reserve(size_t(w) * size_t(h) * 2 * 20);
    char line[256];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::snprintf(line, sizeof line, "%d %d 0 %d %d 0 %d %d 0\n%d %d 0 %d %d 0 %d %d 0\n", x, y, x + 1, y,
                          x + 1, y + 1, x, y, x + 1, y + 1, x, y + 1);
            raw += line;
        }
    }
    return raw;
}

}  // namespace meshtest
