/*
 * Checks the text helpers: the owning string, case changes in a DOS code page, path splitting,
 * number parsing and formatting, and lists of names. Expected results come from tables of cases,
 * or from printf where the formatters have to match it byte for byte. The parsers report success
 * apart from the value and leave the output alone on failure. The two formatters differ:
 * FormatDouble cuts trailing zeros and pads on the right, while FormatFixed keeps the zeros and
 * pads on the left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>
#include <string>

#include "core/FixedFormat.h"
#include "core/List.h"
#include "core/NameList.h"
#include "core/Strings.h"

namespace {

TEST(StringTest, HoldsACopyAndHandsOutASafeCharacterBeyondIt) {
    String empty;
    EXPECT_EQ(empty.GetText(), nullptr);
    // Index 0 already lies beyond an empty string. The write must neither show in the next read
    // nor give the string a text.
    empty[0] = 'x';
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(empty.GetText(), nullptr);

    char source[] = "abc";
    String s(source);
    source[0] = 'z';
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s[3], 0);
    s[9] = 'q';
    EXPECT_STREQ(s.GetText(), "abc");

    String& same = s;
    // Self-assignment: releasing the old text before copying would destroy the source.
    s = same;
    EXPECT_STREQ(s.GetText(), "abc");
    // The source points into the buffer being replaced, so its characters must be taken before
    // that buffer is released or overwritten.
    s = s.GetText() + 1;  // from its own text
    EXPECT_STREQ(s.GetText(), "bc");
    // An empty text and no text stay distinct: "" gives a non-null pointer, a null source gives
    // null with length 0.
    s = "";
    EXPECT_STREQ(s.GetText(), "");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);

    // The middle operand has a null text and must count as empty in the join.
    String joined = String("ab") + String() + "cd";
    EXPECT_STREQ(joined.GetText(), "abcd");
    String copy(joined);
    EXPECT_STREQ(copy.GetText(), "abcd");
    // Compares the pointers, not the characters: a copy has a buffer of its own.
    EXPECT_NE(copy.GetText(), joined.GetText());
}

TEST(CaseTest, UmlautsOfTheCodePageChangeCaseToo) {
    // Both functions work in place, hence an array and not a literal. The digit has no case and
    // stays.
    char text[] = "ab\x81\x84\x94Z1";
    UpperCase(text);
    EXPECT_STREQ(text, "AB\x9A\x8E\x99Z1");
    LowerCase(text);
    EXPECT_STREQ(text, "ab\x81\x84\x94z1");
    EXPECT_TRUE(EqualIgnoreCase("Colors\x84", "COLORS\x8E"));
    EXPECT_FALSE(EqualIgnoreCase("abc", "abcd"));
}

// One path and the parts expected from it. An empty extension means a dot with nothing after it,
// as in "NAME.", which differs from null.
struct PathCase {
    const char* path;
    const char* fileName;
    const char* extension;  // null for none
    const char* directory;
};

TEST(PathTest, SplitsPathsIntoDirectoryNameAndExtension) {
    // A tail of more than three characters, as in "SCENE.TOOLONG", is no extension, nor is a name
    // that starts with its dot. In "C:\D.X\F" the dot is four characters from the end, so without
    // a stop at the backslash "X\F" would pass as an extension.
    const PathCase cases[] = {
        {"C:\\MODELS\\SCENE.MDL", "SCENE.MDL", "MDL", "C:\\MODELS\\"},
        {"C:FILE.TGA", "FILE.TGA", "TGA", "C:"},
        {"NAME.", "NAME.", "", ""},
        {".MDL", ".MDL", nullptr, ""},
        {"SCENE", "SCENE", nullptr, ""},
        {"SCENE.TOOLONG", "SCENE.TOOLONG", nullptr, ""},
        {"\\FILE", "FILE", nullptr, ""},
        {"C:\\DIR.X\\FILE", "FILE", nullptr, "C:\\DIR.X\\"},
        {"C:\\D.X\\F", "F", nullptr, "C:\\D.X\\"},
        {"/home/anna/cube.mdl", "cube.mdl", "mdl", "/home/anna/"},
        {"", "", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(GetFileName(c.path), c.fileName);
        const char* ext = GetExtension(c.path);
        if (c.extension) {
            ASSERT_NE(ext, nullptr);
            EXPECT_STREQ(ext, c.extension);
        } else {
            EXPECT_EQ(ext, nullptr);
        }
        EXPECT_STREQ(GetDirectory(c.path), c.directory);
    }
}

TEST(PathTest, SetAndAddExtension) {
    // An extension already there is replaced by SetExtension and kept by AddExtension. ".TOOLONG"
    // counts as no extension for either, yet both cut it off, so "FILE.TOOLONG" gives "FILE.MDL"
    // twice.
    struct Case {
        const char* path;
        const char* ext;
        const char* set;
        const char* add;
    } cases[] = {
        {"C:\\DIR.X\\FILE", "POV", "C:\\DIR.X\\FILE.POV", "C:\\DIR.X\\FILE.POV"},
        {"FILE.MDL", "INC", "FILE.INC", "FILE.MDL"},
        {"FILE.TOOLONG", "MDL", "FILE.MDL", "FILE.MDL"},
        {"C:NAME", "BAK", "C:NAME.BAK", "C:NAME.BAK"},
        {"dir.d/name", "POV", "dir.d/name.POV", "dir.d/name.POV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char a[dos::kMaxPath], b[dos::kMaxPath];
        std::strcpy(a, c.path);
        std::strcpy(b, c.path);
        EXPECT_EQ(SetExtension(a, c.ext), a);
        EXPECT_STREQ(a, c.set);
        EXPECT_EQ(AddExtension(b, c.ext), b);
        EXPECT_STREQ(b, c.add);
    }
}

TEST(PathTest, APathThatWouldNotFitIsRefusedUnchanged) {
    // "C:\SCENE" has 8 characters. With ".MDLX" and the terminator it needs 14 bytes, one too
    // many; with ".MDL" it needs exactly 13.
    char path[13] = "C:\\SCENE";
    EXPECT_EQ(SetExtension(path, "MDLX"), nullptr);
    EXPECT_STREQ(path, "C:\\SCENE");
    EXPECT_EQ(AddExtension(path, "MDL"), path);
    EXPECT_STREQ(path, "C:\\SCENE.MDL");
}

TEST(PathTest, ShortenPathKeepsTheTail) {
    // The result has 19 characters; keeping "SCENES\" as well would make 26, over the limit of 20.
    EXPECT_STREQ(ShortenPath("C:\\MODELS\\SCENES\\MY\\HOUSE.MDL", 20), "C:\\...\\MY\\HOUSE.MDL");
    EXPECT_STREQ(ShortenPath("C:\\SHORT.MDL", 20), "C:\\SHORT.MDL");
    // When the file name alone is too long, its last 10 characters remain, without dots or drive.
    EXPECT_STREQ(ShortenPath("C:\\AVERYLONGFILENAMEINDEED.MDL", 10), "INDEED.MDL");
    EXPECT_STREQ(ShortenPath("C:\\A\\B", 0), "");
    std::string longPath = "C:\\" + std::string(5000, 'D') + "\\X.MDL";
    // "C:\...\X.MDL" has exactly 12 characters, so the limit itself is still allowed, however long
    // the input is.
    EXPECT_STREQ(ShortenPath(longPath.c_str(), 12), "C:\\...\\X.MDL");
}

TEST(PathTest, CurrentDirIsTheMachinesOwn) {
    char expected[dos::kMaxPath];
    ASSERT_TRUE(dos::GetCwd(expected, sizeof expected));
    EXPECT_STREQ(GetCurrentDir(), expected);
    EXPECT_EQ(GetCurrentDir()[1], ':');
}

TEST(NumberTest, ParseDouble) {
    // A 401-digit number, beyond the range of a double. It is a named variable because the table
    // keeps a pointer into it.
    const std::string tooLarge = "1" + std::string(400, '0');
    // With a comma present, dots are thousands separators: "1.234,5" is 1234.5. Without one, the
    // dot is the decimal point: "-2.5". Leading blanks pass, a trailing one fails, and blank text
    // is a valid 0.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.234,5", true, 1234.5}, {"3,25", true, 3.25},  {" -2.5", true, -2.5}, {"2.5 ", false, 0},
        {"1e3", false, 0},         {"", true, 0},          {"   ", true, 0},     {"+7", true, 7},
        {"1-2", false, 0},         {"1.000.000,25", true, 1000000.25},
        // Letters, and digits past the largest double: no finite number.
        {"nan", false, 0},         {"inf", false, 0},      {"-1e999", false, 0},
        {tooLarge.c_str(), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A value no case expects, so a failed parse that still writes to the output is noticed.
        double out = -99;
        EXPECT_EQ(ParseDouble(c.text, out), c.ok);
        EXPECT_DOUBLE_EQ(out, c.ok ? c.value : -99);
    }
    // 151 digits are still in range and must be read to the last one; a text cut short would give
    // a smaller power of ten.
    std::string longNumber = "1" + std::string(150, '0');
    double out = 0;
    EXPECT_TRUE(ParseDouble(longNumber.c_str(), out));
    EXPECT_DOUBLE_EQ(out, 1e150);
}

TEST(NumberTest, ParseIntTakesASignOnlyAsTheVeryFirstCharacter) {
    // A blank may come before digits but not before a sign. Too large a number is no failure: it
    // is held at INT32_MAX.
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"-12", true, -12}, {" 12", true, 12}, {" -12", false, 0}, {"1 2", false, 0},
        {"", true, 0},      {"+5", true, 5},   {"12x", false, 0},  {"99999999999", true, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t out = -99;
        EXPECT_EQ(ParseInt(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -99);
    }
}

TEST(NumberTest, FormatDouble) {
    EXPECT_STREQ(FormatDouble(0.1, 3), "0.1");
    EXPECT_STREQ(FormatDouble(10, 0), "10");
    EXPECT_STREQ(FormatDouble(1.5, 6, 6), "1.5   ");
    EXPECT_STREQ(FormatDouble(2), "2.0");
    EXPECT_STREQ(FormatDouble(2.5), "2.5");
    EXPECT_STREQ(FormatDouble(-0.000001), "-0.000001");
    // 1e300 has 301 digits before the point, and the width asks for 2000 characters; the text ends
    // at 511.
    EXPECT_EQ(std::strlen(FormatDouble(1e300, 6, 2000)), 511u);
}

// The number texts are printf's "%.*f" to the byte, zeros cut as above:
// halfway cases, negative zeros, huge and tiny values; NaN and infinity
// as 0, since no file may hold them.
TEST(NumberTest, FormatDoubleGivesPrintfsBytes) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0,    -0.0,     0.5,      1.5,      2.5,     0.125,   -0.0000005, 0.0000005,
                                  1e-300, 123.456,  1e22,     1e300,    -1e308,  1.0 / 3, 2.675,     1e15 + 0.3,
                                  NAN,    INFINITY, -INFINITY, 4.35,    0.0001235, 9.9999995};
    for (int i = 0; i < 3000; ++i) {
        // Raw bit patterns reach the whole exponent range, infinities and NaN included, which the
        // check below drops. The ldexp values are whole numbers from -1000000 to 999999 divided by
        // a power of two, so many of them are exact ties in decimal.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        values.push_back(std::ldexp(double(random() % 2000000) - 1000000, -int(random() % 40)));
    }
    for (double v : values) {
        for (int precision : {0, 1, 3, 4, 5, 6, 10}) {
            char expected[600];
            std::snprintf(expected, sizeof expected, "%.*f", precision, std::isfinite(v) ? v : 0.0);
            size_t n = std::strlen(expected);
            // Zeros may go only after a point: "10" at precision 0 keeps its zero. The digit next
            // to the point stays, so "2.500" becomes "2.5" and "2.000" becomes "2.0".
            if (std::strchr(expected, '.')) {
                while (n > 0 && expected[n - 1] == '0' && expected[n - 2] != '.') --n;
                expected[n] = 0;
            }
            ASSERT_STREQ(FormatDouble(v, precision), expected) << precision;
        }
    }
}

TEST(NameListTest, FindsAddsAndRemovesByName) {
    List names;
    AddName(names, "Sphere001");
    AddName(names, "Cube");
    // The last argument true ignores case; false wants the exact spelling.
    NameNode* found = FindName(names, "CUBE", true);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetName(), "Cube");
    EXPECT_EQ(FindName(names, "CUBE", false), nullptr);
    RemoveName(names, "CUBE");  // exact only
    EXPECT_EQ(names.GetCount(), 2);
    RemoveName(names, "Cube");
    EXPECT_EQ(names.GetCount(), 1);
    EXPECT_EQ(FindName(names, "Cube", true), nullptr);
}

}  // namespace

TEST(FixedFormatTest, GivesPrintfsBytes) {
    // 0.015625 and 0.046875 are exact in binary and true ties at 5 decimals. 0.000015 only looks
    // like one, since its double lies slightly off.
    const double values[] = {0.0,        -0.0,         0.5,          -0.5,        1.5,         2.5,
                             0.000005,   0.000015,     0.000025,     -0.000004,   0.015625,    0.046875,
                             1.234565,   -1.234575,    123.456789,   99999.999995, 1e10 + 0.5, -3.0e12,
                             1e17,       9.2e13,       1e300,        -1e-300,     5e-324,      0.1,
                             0.3,        2.675,        1.0000049999, 123456789.125, 4503599627370495.5, 1e19};
    for (double v : values) {
        for (int decimals : {0, 3, 5, 6}) {
            for (int width : {0, 10}) {
                char expected[400], actual[400];
                std::snprintf(expected, sizeof expected, "%*.*f", width, decimals, v);
                size_t n = FormatFixed(actual, sizeof actual, v, decimals, width);
                EXPECT_STREQ(actual, expected) << v << " " << width << "." << decimals;
                EXPECT_EQ(n, std::strlen(expected));
            }
        }
    }
    // Many values of the kind the export writes.
    uint64_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits divided by 2^53 give a value from 0 up to but not including 1. Shifted
        // to -0.5 to 0.5, it is scaled by 10^-3 to 10^8 in turn, so small and large magnitudes
        // alternate.
        double v = (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * std::pow(10.0, i % 12 - 3);
        char expected[64], actual[64];
        std::snprintf(expected, sizeof expected, "%10.5f", v);
        FormatFixed(actual, sizeof actual, v, 5, 10);
        // ASSERT stops at the first mismatch instead of reporting up to 200000 of them.
        ASSERT_STREQ(actual, expected) << v;
    }
}
