// A line from (x0, y0) to (x1, y1), both ends drawn: what the canvas and
// the driver take many of at once. Plain, so that batches of them cost
// nothing to set up.
#pragma once

#include <cstdint>

struct LineSegment {
    int32_t x0, y0, x1, y1;
};
