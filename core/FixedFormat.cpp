#include "core/FixedFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t kPowers[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

size_t Fallback(char* out, size_t size, double value, int width, int decimals) {
    int n = std::snprintf(out, size, "%*.*f", width, decimals, value);
    if (n < 0) {
        if (size) out[0] = 0;
        return 0;
    }
    return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : (size ? size - 1 : 0);
}

}  // namespace

size_t FormatFixed(char* out, size_t size, double value, int width, int decimals) {
    if (decimals < 0 || decimals > 9 || !std::isfinite(value) || size < 40) {
        return Fallback(out, size, value, width, decimals);
    }
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Beyond this the scaled integer would not fit in 64 bits.
    if (magnitude >= 9.0e18 / static_cast<double>(kPowers[decimals])) {
        return Fallback(out, size, value, width, decimals);
    }
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    // magnitude = mantissa * 2^shift exactly, mantissa below 2^53.
    const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kPowers[decimals];
    uint64_t scaled = 0;
    if (shift >= 0) {
        scaled = static_cast<uint64_t>(product << shift);
    } else if (shift > -120) {
        const unsigned __int128 quotient = product >> -shift;
        const unsigned __int128 remainder = product - (quotient << -shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (-shift - 1);
        scaled = static_cast<uint64_t>(quotient);
        // The exact value rounded to nearest, a tie to the even digit.
        if (remainder > half || (remainder == half && (scaled & 1))) ++scaled;
    }
    char digits[32];
    int n = 0;
    const uint64_t whole = scaled / kPowers[decimals];
    uint64_t part = scaled % kPowers[decimals];
    for (int i = 0; i < decimals; ++i, part /= 10) digits[n++] = static_cast<char>('0' + part % 10);
    if (decimals > 0) digits[n++] = '.';
    uint64_t w = whole;
    do {
        digits[n++] = static_cast<char>('0' + w % 10);
        w /= 10;
    } while (w);
    if (negative) digits[n++] = '-';
    size_t length = 0;
    for (int pad = width - n; pad > 0 && length + 1 < size; --pad) out[length++] = ' ';
    while (n > 0 && length + 1 < size) out[length++] = digits[--n];
    out[length] = 0;
    return length;
}
