/*
 * Trims a line to a pixel box by coding which borders each end lies beyond, then moving one
 * outside end at a time onto a border until both are inside or both lie beyond the same one. The
 * caller's end points are written only on success.
 */
#include "ui/graphics/LineClip.h"

namespace {

int OutCode(int64_t x, int64_t y, int64_t w, int64_t h) {
    int code = 0;
    if (y >= h) code |= 1;
    if (y < 0) code |= 2;
    if (x >= w) code |= 8;
    if (x < 0) code |= 4;
    return code;
}

}  // namespace

bool ClipLine(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, int32_t width, int32_t height) {
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    const int64_t w = width, h = height;
    int c0 = OutCode(ax, ay, w, h);
    int c1 = OutCode(bx, by, w, h);
    // Each round puts one end point on a border it was beyond, so a few
    // rounds always settle it.
    for (int round = 0; round < 8; ++round) {
        if ((c0 | c1) == 0) {
            x0 = static_cast<int32_t>(ax);
            y0 = static_cast<int32_t>(ay);
            x1 = static_cast<int32_t>(bx);
            y1 = static_cast<int32_t>(by);
            return true;
        }
        // Past this test the other end lacks the chosen bit, so the ends differ in that coordinate
        // and the divisions below never meet zero.
        if (c0 & c1) return false;
        const int k = c0 ? c0 : c1;
        int64_t x, y;
        if (k & 1) {
            y = h - 1;
            x = ax + (h - 1 - ay) * (bx - ax) / (by - ay);
        } else if (k & 2) {
            y = 0;
            x = ax + (0 - ay) * (bx - ax) / (by - ay);
        } else if (k & 8) {
            // In an 11 x 11 box, (0, 0) to (20, 10) gets x = 10 and y = 0 + 10 * 10 / 20 = 5.
            x = w - 1;
            y = ay + (w - 1 - ax) * (by - ay) / (bx - ax);
        } else {
            x = 0;
            y = ay + (0 - ax) * (by - ay) / (bx - ax);
        }
        if (k == c0) {
            ax = x;
            ay = y;
            c0 = OutCode(ax, ay, w, h);
        } else {
            bx = x;
            by = y;
            c1 = OutCode(bx, by, w, h);
        }
    }
    return false;
}
