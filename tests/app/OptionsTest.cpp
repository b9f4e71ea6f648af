// Section OPTIONS of ZOBRA.INI: read into the main control at start-up and
// written back at the end, with every other line kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/MMControl.h"
#include "core/RunOnce.h"
#include "scene/export/ExportState.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "views/View.h"

namespace {

// Feeds small INI texts to ReadOptions and checks the fields of an MMControl, the global
// ExportTarget, the returned flag and the run log; then it sends changed values through
// WriteOptions and compares the whole file. A fresh control supplies the defaults, so a key that
// is missing or refused shows up as a default left standing. ExportTarget and the run state live
// outside the control, so SetUp and the table loop put them back before a case starts. The
// on-screen fixture at the end repeats the read in a started program to see the flag reach its
// views.
class OptionsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        dir.MakeHome();
        ExportTarget = kExportPovray;
    }
    void TearDown() override { ExportTarget = kExportPovray; }

    // Gives empty text when no log was written, so a missing log and an empty one compare alike.
    std::string Log() const { return dir.Exists("ZOBRA.ERR") ? dir.Read("ZOBRA.ERR") : ""; }

    ScratchDir dir;
};

struct ReadCase {
    const char* name;
    const char* section;  // the lines after [OPTIONS]
    // The expected return of ReadOptions, which is separate from logging: an unknown raytracer is
    // logged yet returns true, while an unreadable jitter returns false and logs nothing.
    bool result;
    // Gets the control after the read; the raytracer cases ignore it, because their value lands in
    // the global ExportTarget.
    std::function<void(const MMControl&)> check;
    const char* log;  // a text the run log holds, or null for an empty log
};

TEST_F(OptionsTest, ReadsEachKeyInItsForm) {
    // The 16-bit case wraps: 65541 - 65536 = 5, and the result stays true, so overflow does not
    // count as unreadable. In the last case "oops" would make the read fail if it were taken, so
    // the true result shows that reading stopped at [OTHER].
    const ReadCase cases[] = {
        {"raytracer in any case", "RAYTRACER polyray\n", true,
         [](const MMControl&) { EXPECT_EQ(ExportTarget, kExportPolyray); }, nullptr},
        {"unknown raytracer", "RAYTRACER Megaray\n", true,
         [](const MMControl&) { EXPECT_EQ(ExportTarget, kExportPovray); },
         "INI: Illegal value 'Megaray' for Raytracer"},
        {"resolution", "RESOLUTION 320x240\n", true,
         [](const MMControl& c) {
             EXPECT_EQ(c.renderWidth, 320);
             EXPECT_EQ(c.renderHeight, 240);
         },
         nullptr},
        {"resolution with a capital X", "RESOLUTION 640X480\n", true,
         [](const MMControl& c) {
             EXPECT_EQ(c.renderWidth, 640);
             EXPECT_EQ(c.renderHeight, 480);
         },
         nullptr},
        {"resolution without x", "RESOLUTION 320\n", true,
         [](const MMControl& c) {
             // Without an x neither side is taken, not even the readable 320: both keep their
             // defaults of 100 and 75.
             EXPECT_EQ(c.renderWidth, 100);
             EXPECT_EQ(c.renderHeight, 75);
         },
         "INI: No 'x' found in '320' for Resolution"},
        {"resolution below 1", "RESOLUTION 0x-5\n", true,
         [](const MMControl& c) {
             // "0x-5" splits into 0 and -5, and each is raised to the minimum of 1.
             EXPECT_EQ(c.renderWidth, 1);
             EXPECT_EQ(c.renderHeight, 1);
         },
         nullptr},
        {"jitter and a depth above 9", "JITTERRAYS 0.5 12\n", true,
         [](const MMControl& c) {
             EXPECT_FLOAT_EQ(c.jitterAmount, 0.5f);
             // The depth is held to 1 through 9: 12 comes down to 9 here, and 0 goes up to 1 in
             // the next case.
             EXPECT_EQ(c.antialiasDepth, 9);
         },
         nullptr},
        {"depth 0", "JITTERRAYS 0.25 0\n", true, [](const MMControl& c) { EXPECT_EQ(c.antialiasDepth, 1); },
         nullptr},
        {"unreadable jitter, depth still read", "JITTERRAYS much 4\n", false,
         [](const MMControl& c) {
             EXPECT_FLOAT_EQ(c.jitterAmount, 0.0f);
             // The bad first word makes the result false but does not end the line: the second
             // word is still read as the depth.
             EXPECT_EQ(c.antialiasDepth, 4);
         },
         nullptr},
        {"snap yes", "SNAP yes\n", true, [](const MMControl& c) { EXPECT_EQ(c.snapping, 1); }, nullptr},
        {"snap On", "SNAP On\n", true, [](const MMControl& c) { EXPECT_EQ(c.snapping, 1); }, nullptr},
        {"snap 1", "SNAP 1\n", true, [](const MMControl& c) { EXPECT_EQ(c.snapping, 0); }, nullptr},
        {"flags take only YES", "PAUSEAFTER yes\nDISPLAY On\nVERBOSE YES\nCONTINUE yes\nINTERRUPTABLE no\n", true,
         [](const MMControl& c) {
             EXPECT_EQ(c.pauseAfterRender, 1);
             // "On" is not a yes for this key, so it clears a flag whose default is 1. SNAP
             // differs: it takes both "yes" and "On", but not "1".
             EXPECT_EQ(c.displayWhileRendering, 0);
             EXPECT_EQ(c.verbose, 1);
             EXPECT_EQ(c.continueRender, 1);
             EXPECT_EQ(c.interruptableRender, 0);
         },
         nullptr},
        {"one bad snap step of three", "SNAPSCALE 0.5 abc 0.25\n", false,
         [](const MMControl& c) {
             EXPECT_FLOAT_EQ(c.snapScale[0], 0.5f);
             // Each step stands alone: "abc" leaves the middle one at its default of 0.1 while its
             // neighbours take 0.5 and 0.25.
             EXPECT_FLOAT_EQ(c.snapScale[1], 0.1f);
             EXPECT_FLOAT_EQ(c.snapScale[2], 0.25f);
         },
         nullptr},
        {"snap steps missing a number", "SNAPROT 15 30\n", false,
         [](const MMControl& c) {
             EXPECT_FLOAT_EQ(c.snapRotate[0], 15.0f);
             EXPECT_FLOAT_EQ(c.snapRotate[1], 30.0f);
             // The absent third number counts as a failure, and its step keeps the default of 5.
             EXPECT_FLOAT_EQ(c.snapRotate[2], 5.0f);
         },
         nullptr},
        {"a number that is no number", "ANTIALIAS nan\nMAXTRACELEVEL 7\n", false,
         [](const MMControl& c) {
             EXPECT_FLOAT_EQ(c.antialiasThreshold, 0.0f);
             // The failed line before it does not stop the read; later keys still take effect
             // although the result is false.
             EXPECT_EQ(c.maxTraceLevel, 7);
         },
         nullptr},
        {"an integer with a fraction", "ANTIALIASMETHOD 1.5\n", false,
         [](const MMControl& c) { EXPECT_EQ(c.antialiasMethod, 0); }, nullptr},
        {"integers are 16 bits", "MAXTRACELEVEL 65541\n", true,
         [](const MMControl& c) { EXPECT_EQ(c.maxTraceLevel, 5); }, nullptr},
        {"bias when readable", "POLYBIAS 0.3\n", true, [](const MMControl& c) { EXPECT_FLOAT_EQ(c.bias, 0.3f); },
         nullptr},
        {"bias unreadable never fails", "POLYBIAS high\n", true,
         [](const MMControl& c) { EXPECT_FLOAT_EQ(c.bias, 0.0f); }, nullptr},
        {"keys in any case, unknown keys passed over", "snaptrans 1 2 3\nFANCY 12\nscrambleviews no\n", true,
         [](const MMControl& c) {
             EXPECT_FLOAT_EQ(c.snapTranslate[2], 3.0f);
             EXPECT_EQ(c.scrambleViews, 0);
         },
         nullptr},
        {"undo size", "UNDOBUFFERSIZE 5\n", true, [](const MMControl& c) { EXPECT_EQ(c.undoBuffer.GetLimit(), 5); },
         nullptr},
        {"the section ends at the next one", "SNAP On\n[OTHER]\nMAXTRACELEVEL oops\n", true,
         [](const MMControl& c) { EXPECT_EQ(c.maxTraceLevel, 5); }, nullptr},
    };
    for (const ReadCase& t : cases) {
        SCOPED_TRACE(t.name);
        ResetRunState();
        // The log has to go, or a line from an earlier case would spoil the check for an empty
        // log. Removing a file that is not there is no error.
        std::filesystem::remove(dir.Host("ZOBRA.ERR"));
        // The unknown raytracer expects POVRAY to stay, so it must not inherit the POLYRAY set by
        // the case before it.
        ExportTarget = kExportPovray;
        // Another section stands in front, so the reader has to find [OPTIONS] rather than start
        // at the top.
        dir.Write("ZOBRA.INI", std::string("[CONFIG]\nGRAPHICSMODE 4\n\n[OPTIONS]\n") + t.section);
        MMControl c;
        EXPECT_EQ(ReadOptions(c, dir.Dos("ZOBRA.INI").c_str()), t.result);
        t.check(c);
        if (t.log) {
            EXPECT_NE(Log().find(t.log), std::string::npos) << Log();
        } else {
            EXPECT_EQ(Log(), "");
        }
    }
}

// The table above relies on these values wherever a key is refused, so a changed default has to be
// changed in both places.
TEST_F(OptionsTest, DefaultsOfTheControl) {
    MMControl c;
    EXPECT_FLOAT_EQ(c.snapScale[1], 0.1f);
    EXPECT_FLOAT_EQ(c.snapRotate[2], 5.0f);
    EXPECT_FLOAT_EQ(c.snapTranslate[0], 0.1f);
    EXPECT_FLOAT_EQ(c.bias, 0.0f);
    EXPECT_FLOAT_EQ(c.jitterAmount, 0.0f);
    EXPECT_EQ(c.antialiasDepth, 1);
    EXPECT_EQ(c.renderWidth, 100);
    EXPECT_EQ(c.renderHeight, 75);
    EXPECT_EQ(c.maxTraceLevel, 5);
    EXPECT_EQ(c.undoBuffer.GetLimit(), 50);
    EXPECT_EQ(c.displayWhileRendering, 1);
    EXPECT_EQ(c.interruptableRender, 1);
    EXPECT_EQ(c.scrambleViews, 1);
    EXPECT_EQ(c.snapping, 0);
    EXPECT_EQ(c.GetSelected(), nullptr);
}

TEST_F(OptionsTest, WithoutFileOrSectionTheDefaultsStay) {
    MMControl c;
    EXPECT_FALSE(ReadOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    // RESOLUTION stands under [CONFIG] here; the width staying 100 shows that a known key outside
    // [OPTIONS] is not taken.
    dir.Write("ZOBRA.INI", "[CONFIG]\nRESOLUTION 320x240\n");
    EXPECT_FALSE(ReadOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    EXPECT_EQ(c.renderWidth, 100);
    // Without a path: the home's file.
    dir.Write("ZOBRA.INI", "[OPTIONS]\nRESOLUTION 320x200\n");
    EXPECT_TRUE(ReadOptions(c));
    EXPECT_EQ(c.renderHeight, 200);
}

TEST_F(OptionsTest, TheShippedSectionReadsAndWritesBackUnchanged) {
    const std::string shipped = uitest::ReadFile(apptest::SourceData("ZOBRA.INI"));
    dir.Write("ZOBRA.INI", shipped);
    MMControl c;
    ASSERT_TRUE(ReadOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    EXPECT_EQ(ExportTarget, kExportPovray);
    EXPECT_EQ(c.renderWidth, 320);
    EXPECT_EQ(c.renderHeight, 240);
    EXPECT_EQ(c.antialiasDepth, 1);
    EXPECT_EQ(c.undoBuffer.GetLimit(), 50);
    EXPECT_TRUE(WriteOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    // Equal to the byte, so the writer's number format, key order and spelling must go on matching
    // the shipped section.
    EXPECT_EQ(dir.Read("ZOBRA.INI"), shipped);
    EXPECT_EQ(Log(), "");
}

TEST_F(OptionsTest, WriteSetsTheKeysInPlaceAndAddsTheMissingOnes) {
    // Holds what a rewrite could damage: a comment line, a trailing comment, a lower-case key, and
    // sections on both sides.
    const std::string before =
        "[CONFIG]\n"
        "GRAPHICSMODE 6\n"
        "\n"
        "[OPTIONS]\n"
        "; the user's note\n"
        "SNAP Yes\n"
        "POLYBIAS 0.25   ; kept as written\n"
        "resolution 1x1\n"
        "SCRAMBLEVIEWS No\n"
        "\n"
        "[FILEOPEN]\n"
        "LASTDIR C:\\\n";
    dir.Write("ZOBRA.INI", before);
    MMControl c;
    ASSERT_TRUE(ReadOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    // Set after the read, so the file must get the control's present state. Fields not touched
    // here, such as verbose, are written with the values they already had.
    ExportTarget = kExportPolyray;
    c.renderWidth = 640;
    c.renderHeight = 480;
    c.antialiasThreshold = 0.3f;
    c.antialiasMethod = 2;
    c.jitterAmount = 0.125f;
    c.antialiasDepth = 3;
    c.pauseAfterRender = 1;
    c.displayWhileRendering = 0;
    c.maxTraceLevel = 12;
    c.snapping = 0;
    c.snapScale[0] = 0.5f;
    c.snapRotate[1] = 15.0f;
    c.snapTranslate[2] = 0.25f;
    c.undoBuffer.SetLimit(7);
    c.scrambleViews = 1;
    EXPECT_TRUE(WriteOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    // Keys already present keep their line and their spelling, as "resolution" does, and POLYBIAS
    // is left alone. Missing keys follow the last line of the section, before its blank line.
    // Fractions get five decimals: 0.3 becomes 0.30000.
    EXPECT_EQ(dir.Read("ZOBRA.INI"),
              "[CONFIG]\n"
              "GRAPHICSMODE 6\n"
              "\n"
              "[OPTIONS]\n"
              "; the user's note\n"
              "SNAP Off\n"
              "POLYBIAS 0.25   ; kept as written\n"
              "resolution 640x480\n"
              "SCRAMBLEVIEWS Yes\n"
              "RAYTRACER POLYRAY\n"
              "ANTIALIAS 0.30000\n"
              "ANTIALIASMETHOD 2\n"
              "JITTERRAYS 0.12500 3\n"
              "PAUSEAFTER Yes\n"
              "DISPLAY No\n"
              "VERBOSE No\n"
              "CONTINUE No\n"
              "INTERRUPTABLE Yes\n"
              "MAXTRACELEVEL 12\n"
              "SNAPSCALE 0.50000 0.10000 0.10000\n"
              "SNAPROT 5.00000 15.00000 5.00000\n"
              "SNAPTRANS 0.10000 0.10000 0.25000\n"
              "UNDOBUFFERSIZE 7\n"
              "\n"
              "[FILEOPEN]\n"
              "LASTDIR C:\\\n");
    // The backup holds the text as it was before the write.
    EXPECT_EQ(dir.Read("ZOBRA.BAK"), before);
}

TEST_F(OptionsTest, WriteWithoutSectionOrFile) {
    MMControl c;
    EXPECT_TRUE(WriteOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    // With no file to update the write still returns true, but it creates none.
    EXPECT_FALSE(dir.Exists("ZOBRA.INI"));
    const std::string other = "[CONFIG]\nGRAPHICSMODE 6\n";
    dir.Write("ZOBRA.INI", other);
    EXPECT_TRUE(WriteOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    EXPECT_EQ(dir.Read("ZOBRA.INI"), other);
    // A file without the section keeps its text, yet the backup is made all the same.
    EXPECT_EQ(dir.Read("ZOBRA.BAK"), other);
}

TEST_F(OptionsTest, UndoSizeLimitsTheRecordsFromThenOn) {
    dir.Write("ZOBRA.INI", "[OPTIONS]\nUNDOBUFFERSIZE 5\n");
    MMControl c;
    ASSERT_TRUE(ReadOptions(c, dir.Dos("ZOBRA.INI").c_str()));
    Camera camera;
    // Eight pushes against a limit of 5 leave five records.
    for (int i = 0; i < 8; ++i) c.undoBuffer.PushTransform(&camera);
    EXPECT_EQ(c.undoBuffer.GetCount(), 5);
    // The camera is declared after the control and so is destroyed first; clearing here empties
    // the buffer while the camera it was given still exists.
    c.undoBuffer.Clear();
}

class OptionsOnScreenTest : public apptest::AppTest {};

TEST_F(OptionsOnScreenTest, ScrambleFlagReachesEveryQuadrantView) {
    // Written before StartApp, because the start-up read is what has to pass the flag on.
    dir.Write("ZOBRA.INI", "[OPTIONS]\nSCRAMBLEVIEWS no\n");
    StartApp();
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) EXPECT_FALSE(Control().GetView(i)->IsScrambled()) << i;
    dir.Write("ZOBRA.INI", "[OPTIONS]\nSCRAMBLEVIEWS yes\n");
    // The second read goes straight to the running control, so the views must follow without a
    // restart.
    ASSERT_TRUE(ReadOptions(Control(), IniPath().c_str()));
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) EXPECT_TRUE(Control().GetView(i)->IsScrambled()) << i;
}

}  // namespace
