/*
 * Checks the formatted text that the export writers send to a file: numbers against the C
 * library's printf, and the order of output while text is staged in memory. Output goes to a
 * temporary file and is read back as one string for comparison. The printer takes its indent,
 * target language and first-piece flag from globals, so a test sets those before it prints. Staged
 * text has to reach the file before anything written directly after it, and at the latest when the
 * staging object ends or the file is closed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Vector.h"
#include "scene/export/ExportStaging.h"
#include "scene/export/ExportState.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

using scenetest::Capture;

std::string Printf(const char* format, double value) {
    // The longest result is -1e300 with %.12f: a sign, 301 digits, the point and 12 decimals, 315
    // characters in all.
    char text[600];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The indent and the target are globals that outlive a test, so SetUp puts both back before the
// next one.
class ExportPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExportIndent = 0;
        ExportTarget = kExportPovray;
    }
    void TearDown() override { ExportIndent = 0; }
};

TEST_F(ExportPrinterTest, NumbersComeOutAsPrintfGivesThem) {
    // The formats the writers use, done by the printer itself, and some it
    // leaves to printf.
    const char* formats[] = {"<%f>", "%.3f, ", "%10.5lf|", "%.0f", "%.9f", "%.12f", "%e", "%5.2g", "%-8.2f|", "%+f",
                             "%08.3f"};
    // These include a signed zero, the exact ties 0.5 and -2.5, which matter with %.0f, and
    // -1e300, whose whole part fits no integer type.
    const double values[] = {0.0, -0.0, 0.5, -2.5, 1.0 / 3, 0.0000005, -1e-9, 45, 123456789.125, 1e15, -1e300};
    for (const char* format : formats) {
        for (double v : values) {
            EXPECT_EQ(Capture([&](std::FILE* f) { ExportPrint(f, format, v); }), Printf(format, v))
                << format << " " << v;
        }
    }
}

TEST_F(ExportPrinterTest, MixedConversionsAndIndentKeepTheirOrder) {
    ExportIndent = 3;
    // The indent comes once, before the line, not before each conversion. 2.25 is an exact tie in
    // binary, and printf rounds it to the even 2.2.
    EXPECT_EQ(Capture([](std::FILE* f) { ExportPrint(f, "%s=%d%% <%f, %.1f>\n", "a", -7, 1.5, 2.25); }),
              "   a=-7% <1.500000, 2.2>\n");
    // Five blanks: three of indent and two that pad 5 to the width of %3d.
    EXPECT_EQ(Capture([](std::FILE* f) { ExportPrint(f, "%3d|%ld|%c\n", 5, 6L, 'x'); }), "     5|6|x\n");
    ExportIndent = 0;
    std::string name(3000, 'n');
    EXPECT_EQ(Capture([&](std::FILE* f) { ExportPrint(f, "[%s] %f\n", name.c_str(), 1.0); }),
              "[" + name + "] 1.000000\n");
}

TEST_F(ExportPrinterTest, StagedTextLandsInOrderWithDirectWritesOutsideIt) {
    std::string big(40000, 'b');
    std::string text = Capture([&](std::FILE* f) {
        std::FILE* other = std::tmpfile();
        {
            ExportStaging staged(f);
            ExportPrint(f, "one %d\n", 1);
            ExportPut(f, "two", "\n");
            ExportPrint(other, "elsewhere\n");  // another file is not held back
            {
                // The direct fputs bypasses the stage, so "one" and "two" must be in the file
                // before "three" is written.
                ExportUnstaged direct;
                std::fputs("three\n", f);
            }
            {
                // A second stage on the same file must neither lose the outer one's text nor end
                // the outer staging.
                ExportStaging inner(f);
                ExportPrint(f, "four\n");
            }
            ExportPut(f, big.c_str());
            ExportPrint(f, "\nfive\n");
            WriteTriangle(f, Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0));
        }
        // The staging object is gone by now, so this direct write has to come after all that was
        // staged.
        std::fputs("six\n", f);
        std::fclose(other);
    });
    EXPECT_EQ(text, "one 1\ntwo\nthree\nfour\n" + big +
                        "\nfive\n    triangle { <   0.00000,    0.00000,    0.00000>, <   1.00000,    0.00000,"
                        "    0.00000>, <   0.00000,    1.00000,    0.00000> }\nsix\n");
}

TEST_F(ExportPrinterTest, ClosingAFileWritesWhatIsStaged) {
    ScratchDir dir;
    std::FILE* f = std::fopen(dir.Host("kept.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Created with new so that it outlives the close: closing must write the text, and the later
    // delete must not add it a second time.
    auto* staged = new ExportStaging(f);
    ExportPrint(f, "kept\n");
    EXPECT_TRUE(CloseExportFile(f));
    delete staged;
    EXPECT_EQ(dir.Read("kept.txt"), "kept\n");
}

TEST_F(ExportPrinterTest, TrianglesAndPatchesKeepTheirFields) {
    ExportTarget = kExportPolyray;
    // With the flag at 1 the triangle opens the list as a plain object, and the patch after it is
    // joined with a plus sign.
    FirstPiece = 1;
    std::string text = Capture([](std::FILE* f) {
        WriteTriangle(f, Vector(-1.5, 2e-6, 123.456789), Vector(3, 0, 0), Vector(0, -0.000004, 1));
        WritePatch(f, Vector(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, -0.0, 1), Vector(0, 1, 0),
                   Vector(0.5, 0.5, 0.70710678));
    });
    char expected[600];
    // Values below the fifth decimal keep their sign: -0.000004 and -0.0 both print as -0.00000,
    // while 2e-6 prints as 0.00000.
    std::snprintf(expected, sizeof expected,
                  "    object { polygon 3, <%10.5lf, %10.5lf, %10.5lf>, <%10.5lf, %10.5lf, %10.5lf>, <%10.5lf, %10.5lf, "
                  "%10.5lf> }\n  + object {\n      patch\n      <%.5f, %.5f, %.5f>, <%.5f, %.5f, %.5f>,\n"
                  "      <%.5f, %.5f, %.5f>, <%.5f, %.5f, %.5f>,\n      <%.5f, %.5f, %.5f>, <%.5f, %.5f, %.5f>\n    }\n",
                  -1.5, 2e-6, 123.456789, 3.0, 0.0, 0.0, 0.0, -0.000004, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0,
                  0.0, 0.0, -0.0, 1.0, 0.0, 1.0, 0.0, 0.5, 0.5, 0.70710678);
    EXPECT_EQ(text, expected);
    ExportTarget = kExportPovray;
}

}  // namespace
