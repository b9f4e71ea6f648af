#include "model/mesh/RawNumbers.h"

#include <cstdio>

namespace {

constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissa = 1ull << 53;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Scan { kNumber, kFailed, kHard };

// One plain decimal number at p: kNumber with its value and p moved past
// it; kFailed where the scan fails; kHard for a form left to the library.
Scan ScanOne(const char*& p, double& value) {
    const char* s = p;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    // A hexadecimal number starts with 0x; inf and nan with letters.
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return Scan::kHard;
    if (!IsDigit(*s) && *s != '.') {
        if ((*s | 0x20) == 'i' || (*s | 0x20) == 'n') return Scan::kHard;
        return Scan::kFailed;
    }
    uint64_t mantissa = 0;
    int32_t significant = 0;
    int32_t scale = 0;
    bool digits = false;
    for (; IsDigit(*s); ++s) {
        digits = true;
        if (mantissa == 0 && *s == '0') continue;
        if (++significant > 19) return Scan::kHard;
        mantissa = mantissa * 10 + static_cast<uint64_t>(*s - '0');
    }
    if (*s == '.') {
        ++s;
        for (; IsDigit(*s); ++s) {
            digits = true;
            --scale;
            if (mantissa == 0 && *s == '0') continue;
            if (++significant > 19) return Scan::kHard;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*s - '0');
        }
    }
    if (!digits) return Scan::kFailed;
    if (*s == 'e' || *s == 'E') {
        // The scan takes the letter and its sign even when no digit follows;
        // the number is then the mantissa alone.
        ++s;
        bool down = false;
        if (*s == '+' || *s == '-') {
            down = *s == '-';
            ++s;
        }
        int32_t exponent = 0;
        for (; IsDigit(*s); ++s) {
            if (exponent > 10000) return Scan::kHard;
            exponent = exponent * 10 + (*s - '0');
        }
        scale += down ? -exponent : exponent;
    }
    if (mantissa >= kExactMantissa) return Scan::kHard;
    double v = static_cast<double>(mantissa);
    if (mantissa != 0) {
        if (scale > 22 || scale < -22) return Scan::kHard;
        // Both factors are exact, so one rounding gives the nearest double.
        v = scale >= 0 ? v * kPowers[scale] : v / kPowers[-scale];
    }
    value = negative ? -v : v;
    p = s;
    return Scan::kNumber;
}

int32_t LibraryScan(const char* line, double* v, int32_t wanted) {
    double t[9] = {};
    int n = std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                        &t[6], &t[7], &t[8]);
    if (n < 0) n = 0;
    if (n > wanted) n = wanted;
    for (int i = 0; i < n; ++i) v[i] = t[i];
    return n;
}

}  // namespace

int32_t ScanRawNumbers(const char* line, double* values, int32_t wanted) {
    if (wanted > 9) wanted = 9;
    const char* p = line;
    double read[9];
    for (int32_t i = 0; i < wanted; ++i) {
        while (IsSpace(*p)) ++p;
        switch (ScanOne(p, read[i])) {
            case Scan::kNumber:
                break;
            case Scan::kFailed:
                for (int32_t k = 0; k < i; ++k) values[k] = read[k];
                return i;
            case Scan::kHard:
                return LibraryScan(line, values, wanted);
        }
    }
    for (int32_t k = 0; k < wanted; ++k) values[k] = read[k];
    return wanted;
}
