#include "core/FixedFormat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxFastPrecision = 9;
// Below this, value * 10^precision stays under 2^64.
constexpr double kMaxFastValue = 1e9;

constexpr uint64_t kPowers[] = {1,         10,         100,         1000,         10000,
                                100000,    1000000,    10000000,    100000000,    1000000000};

// The value times 10^precision rounded to the nearest integer, ties to even,
// computed exactly from the value's bits as printf rounds.
uint64_t ScaledRounded(double magnitude, int precision) {
    uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    uint64_t exponent = (bits >> 52) & 0x7ff;
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    if (exponent == 0 && mantissa == 0) return 0;
    int shift;
    if (exponent == 0) {
        shift = 1074;
    } else {
        mantissa |= uint64_t(1) << 52;
        shift = 1075 - static_cast<int>(exponent);
    }
    // magnitude < 2^30, so the binary point lies inside or left of the mantissa.
    unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowers[precision];
    if (shift >= 127) return 0;
    unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
    uint64_t quotient = static_cast<uint64_t>(scaled >> shift);
    unsigned __int128 rest = scaled & (one - 1);
    unsigned __int128 half = one >> 1;
    if (rest > half || (rest == half && (quotient & 1))) ++quotient;
    return quotient;
}

// The decimal digits of n, right-aligned at end; answers their start.
char* PutDigits(char* end, uint64_t n, int minimum) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 || end - p < minimum);
    return p;
}

}  // namespace

size_t FormatFixed(char* out, size_t size, double value, int precision, int width) {
    if (size == 0) return 0;
    if (precision < 0) precision = 6;
    double magnitude = std::fabs(value);
    if (precision > kMaxFastPrecision || !(magnitude < kMaxFastValue)) {
        int n = std::snprintf(out, size, "%*.*f", width, precision, value);
        if (n < 0 || static_cast<size_t>(n) >= size) {
            out[0] = 0;
            return 0;
        }
        return static_cast<size_t>(n);
    }
    uint64_t scaled = ScaledRounded(magnitude, precision);
    uint64_t power = kPowers[precision];
    char text[40];
    char* end = text + sizeof text;
    char* start = end;
    if (precision > 0) {
        start = PutDigits(end, scaled % power, precision);
        *--start = '.';
    }
    start = PutDigits(start, scaled / power, 1);
    if (std::signbit(value)) *--start = '-';
    size_t length = static_cast<size_t>(end - start);
    size_t pad = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
    if (pad + length >= size) {
        out[0] = 0;
        return 0;
    }
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, start, length);
    out[pad + length] = 0;
    return pad + length;
}
