#include "core/AxisLabels.h"

#include <cmath>
#include <cstdio>

#include "core/Vector.h"

char AxisLabelFormat[16];

double NiceNumber(double x, bool rounded) {
    x = Abs(x);
    // A zero range has no logarithm; an empty or reversed axis still gets a step.
    if (x == 0 || !std::isfinite(x)) return 1;
    int e = static_cast<int>(std::floor(std::log10(x)));
    double power = IntPower(10, e);
    double f = x / power;
    double nice;
    if (rounded) {
        nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    } else {
        nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    }
    const double result = nice * power;
    // Below the smallest normal power of ten the step underflows to zero.
    return result > 0 && std::isfinite(result) ? result : 1;
}

const char* AxisLabels(double lo, double hi, int& decimals, double& first, double& last,
                       double& spacing) {
    double range = NiceNumber(hi - lo, false);
    spacing = NiceNumber(range * 0.09090909090909091, true);
    first = std::floor(lo / spacing) * spacing;
    last = std::ceil(hi / spacing) * spacing;
    decimals = -static_cast<int>(std::floor(std::log10(spacing)));
    if (decimals > 5 || decimals < -5) {
        std::snprintf(AxisLabelFormat, sizeof AxisLabelFormat, "%%.1E");
    } else {
        std::snprintf(AxisLabelFormat, sizeof AxisLabelFormat, "%%.%df", decimals < 0 ? 0 : decimals);
    }
    return AxisLabelFormat;
}
