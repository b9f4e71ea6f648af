// Points of the round wires, and the division count a class draws with.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/Vector.h"
#include "scene/wire/WireDivisions.h"

// The i-th of n points on a circle of radius r at height z, from +Y
// turning towards +X.
inline Vector CirclePoint(double r, int32_t i, int32_t n, double z) {
    double a = i * (360.0 / n) * (PI / 180.0);
    return Vector(r * std::sin(a), r * std::cos(a), z);
}

// A count that start-up did not check still gives a wire that closes, and
// one too large for any screen cannot overflow the torus's N² counts.
inline constexpr int32_t kMaxDivisions = 1024;
inline int32_t DivisionsOf(WireDivision which) {
    int32_t n = WireDivisions[which];
    if (n < 8) return 8;
    if (n > kMaxDivisions) return kMaxDivisions;
    return n % 2 ? n + 1 : n;
}
