/*
 * Holds the starting segment counts and evens out configured ones, 9 becoming 10.
 */
#include "scene/wire/WireDivisions.h"

int32_t WireDivisions[kWireDivCount] = {10, 12, 12, 12, 12, 12};

int32_t NormalizeWireDivision(int32_t value) {
    if (value < 8) return 8;
    if (value % 2 != 0 && value < INT32_MAX) ++value;
    return value;
}
