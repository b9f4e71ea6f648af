#include "core/FixedFormat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of n, at least minimum of them, right-aligned at end
// two at a time; answers their start.
char* PutDigits(char* end, uint64_t n, int minimum) {
    char* p = end;
    while (n >= 100) {
        const char* pair = kPairs + 2 * (n % 100);
        n /= 100;
        *--p = pair[1];
        *--p = pair[0];
    }
    if (n >= 10) {
        *--p = kPairs[2 * n + 1];
        *--p = kPairs[2 * n];
    } else {
        *--p = static_cast<char>('0' + n);
    }
    while (end - p < minimum) *--p = '0';
    return p;
}

}  // namespace

uint32_t NonFiniteFormatCount = 0;

size_t FormatFixed(char* out, size_t size, double value, int precision, int width) {
    if (size == 0) return 0;
    if (!std::isfinite(value)) {
        ++NonFiniteFormatCount;
        value = 0;
    }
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
    // Short texts: plain loops beat the library calls here.
    char* p = out;
    for (size_t i = 0; i < pad; ++i) *p++ = ' ';
    for (const char* q = start; q < end; ++q) *p++ = *q;
    *p = 0;
    return pad + length;
}
