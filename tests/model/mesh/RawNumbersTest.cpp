// The RAW line scan answers as the C library's nine-number scan: the same
// count and the same bits, for plain and for odd forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "model/mesh/RawNumbers.h"

namespace {

// Holds ScanRawNumbers to the behaviour of sscanf with nine %lf fields. Both tests send their
// lines through ExpectAsLibrary, which scans a line both ways and compares first the count, then
// each number read. No expected values are written down, since the library's own answer at run
// time is the reference. One test uses chosen odd forms, the other random decimals from a fixed
// seed.
void ExpectAsLibrary(const std::string& line) {
    double want[9] = {}, got[9] = {};
    int n = std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &want[0], &want[1], &want[2], &want[3],
                        &want[4], &want[5], &want[6], &want[7], &want[8]);
    // An empty line makes sscanf return EOF, which is negative, while the scan under test reports
    // 0 numbers.
    if (n < 0) n = 0;
    ASSERT_EQ(ScanRawNumbers(line.c_str(), got, 9), n) << "[" << line << "]";
    for (int i = 0; i < n; ++i) {
        // Comparing bytes tells -0 from 0 and lets a NaN match itself, neither of which == would
        // do.
        EXPECT_EQ(std::memcmp(&want[i], &got[i], sizeof(double)), 0)
            << "[" << line << "] number " << i << ": " << want[i] << " vs " << got[i];
    }
}

TEST(RawNumbersTest, OddFormsAsTheLibraryScans) {
    const char* const lines[] = {
        "1 2 3 4 5 6 7 8 9",
        "  +1.5\t-2.25e3 3E-2 .5 5. 0.000123 7e+0 -0 1e22 trailing",
        "1-2+3 4 5 6 7 8 9",         // numbers need no blank between them
        "1.5.5 2 3 4 5 6 7 8",       // 1.5 then .5
        "1e 2 3 4 5 6 7 8 9",        // an exponent letter without digits
        "1e+ 2 3 4 5 6 7 8 9",
        "1e5e 2 3 4 5 6 7 8 9",      // stops at the second e
        "1,2 3 4 5 6 7 8 9",
        "1 2 3 4 5 6 7 8",           // eight
        "",
        ". 1 2",
        "+-1 2",
        "- 2",
        "0x1p3 0x1.8p1 0X.8 1 2 3 4 5 6",
        "0x 2",
        "inf -infinity nan 1 2 3 4 5 6",
        "nan(abc) 1 2 3 4 5 6 7 8",
        "in 2",
        "1e400 -1e400 1e-400 4.9e-324 2.2250738585072014e-308 1 2 3 4",
        "123456789012345678 1234567890123456789 12345678901234567890 0.1234567890123456789 1 2 3 4 5",
        "9007199254740993 9007199254740992 1e23 8.98846567431158e307 1 2 3 4 5",
        "00000000000000000000000000012 0.0000000000000000000000000001 1 2 3 4 5 6 7",
        "1\v2\f3\r4 5 6 7 8 9",
        "3.14159265358979323846264338327950288 2.718281828459045 1 2 3 4 5 6 7",
    };
    for (const char* line : lines) ExpectAsLibrary(line);
}

TEST(RawNumbersTest, RandomDecimalsAsTheLibraryScans) {
    std::mt19937_64 random(3);
    std::uniform_int_distribution<int> digits(1, 20), exponent(-30, 30), kind(0, 5);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (int k = 0; k < 9; ++k) {
            if (random() % 2) line += random() % 2 ? '-' : '+';
            const int n = digits(random);
            // The result runs from -1 to n, and both ends mean no point. With n = 3, the values 0,
            // 1 and 2 put it before that digit, so 0 gives a form like .123.
            const int point = static_cast<int>(random() % static_cast<uint64_t>(n + 2)) - 1;
            for (int i = 0; i < n; ++i) {
                if (i == point) line += '.';
                line += static_cast<char>('0' + random() % 10);
            }
            if (kind(random) == 0) {
                line += 'e';
                line += std::to_string(exponent(random));
            }
            line += random() % 7 ? " " : "\t ";
        }
        ExpectAsLibrary(line);
        // A failed ASSERT leaves only the helper, so the loop has to stop here itself or go on
        // through the remaining rounds.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
