// Cohen-Sutherland clipping of a line against the box [0, width) x [0, height).
#pragma once

#include <cstdint>

// Moves the end points onto the box; false when nothing of the line is
// inside. The crossings are computed in 64 bits, so far-off end points
// (a zoomed view) still clip exactly.
bool ClipLine(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, int32_t width, int32_t height);
