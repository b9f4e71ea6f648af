// Doubles become pixel coordinates by truncation toward zero; a far-off
// point or a degenerate view must not make that conversion undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncated toward zero, held to the 32-bit range; NaN gives 0.
inline int32_t ToPixel(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
