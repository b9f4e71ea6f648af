// The loop batch file rewritten for the next start, and the Polyray error
// log broken into lines for its notice.
#include <gtest/gtest.h>

#include <string>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "app/RenderHandOff.h"
#include "core/Globals.h"
#include "core/TextCopy.h"
#include "scene/export/ExportState.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(LoopBatchRewrite, LinesNamingTheProgramStartTheNewScene) {
    const std::string longLine = "ECHO " + std::string(300, 'x');
    const std::string longStart = "REM" + std::string(120, ' ') + "X ZOBRA.EXE -B OLD.MDL";
    const struct {
        std::string line;
        const char* scene;
        std::string expected;
        bool rewritten;
    } cases[] = {
        {"ZOBRA.EXE -B OLD.MDL", "NEW.MDL", "ZOBRA.EXE -B NEW.MDL", true},
        {"zobra.exe", "NEW.MDL", "ZOBRA.EXE -B NEW.MDL", true},
        {"C:\\BIN\\ZOBRA.EXE %1", "NEW.MDL", "C:\\BIN\\ZOBRA.EXE NEW.MDL", true},
        // Cut at the last blank, as it always was.
        {"ZOBRA.EXE -B OLD.MDL >NUL", "new.mdl", "ZOBRA.EXE -B OLD.MDL NEW.MDL", true},
        // A first character that is a blank is not looked at.
        {" zobra.exe", "NEW.MDL", "ZOBRA.EXE -B NEW.MDL", true},
        {"CALL GO.BAT", "NEW.MDL", "CALL GO.BAT", false},
        {"", "NEW.MDL", "", false},
        {longLine, "NEW.MDL", longLine, false},
        // A long line is taken whole: its program name is found past 99 characters.
        {longStart, "NEW.MDL", "REM" + std::string(120, ' ') + "X ZOBRA.EXE -B NEW.MDL", true},
        // A name that is not plain goes in quotes, '%' doubled, as in GO.BAT.
        {"ZOBRA.EXE -B %1", "My Scene.mdl", "ZOBRA.EXE -B \"MY SCENE.MDL\"", true},
        {"ZOBRA.EXE -B %1", "100%.MDL", "ZOBRA.EXE -B \"100%%.MDL\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        std::string out;
        EXPECT_EQ(RewriteBatchLine(c.line, c.scene, out), c.rewritten);
        EXPECT_EQ(out, c.expected);
    }
}

class LoopBatchFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.MakeHome();
        CopyText(LoopBatchFile, "CALLZBRA.BAT");
        CopyText(SceneName, "NEW.MDL");
        ExportTarget = kExportPovray;
    }
    void TearDown() override {
        HomeDir[0] = 0;
        SceneName[0] = 0;
        ExportTarget = kExportPovray;
    }
    std::string Log() const { return home.Exists("ZOBRA.ERR") ? home.Read("ZOBRA.ERR") : ""; }

    ScratchDir home;
};

TEST_F(LoopBatchFileTest, RewritesThroughATemporaryCopyAndAnswersTheTarget) {
    home.Write("CALLZBRA.BAT", "@ECHO OFF\r\n:START\r\nzobra.exe -B %1\r\nIF ERRORLEVEL 17 GOTO POV\r\n");
    EXPECT_EQ(RewriteLoopBatch(), 17);
    EXPECT_EQ(home.Read("CALLZBRA.BAT"), "@ECHO OFF\n:START\nZOBRA.EXE -B NEW.MDL\nIF ERRORLEVEL 17 GOTO POV\n");
    EXPECT_FALSE(home.Exists("ABCTEMP.$$$"));

    ExportTarget = kExportPolyray;
    EXPECT_EQ(RewriteLoopBatch(), 16);
}

TEST_F(LoopBatchFileTest, FailuresLeaveTheBatchFileAsItWas) {
    const std::string batch = "ZOBRA.EXE -B OLD.MDL\n";
    // No batch file: logged, the code all the same.
    EXPECT_EQ(RewriteLoopBatch(), 17);
    EXPECT_NE(Log().find("RENDER: Cannot open Batch " + home.DosDir() + "CALLZBRA.BAT"), std::string::npos) << Log();

    // The temporary copy cannot be made.
    home.Write("CALLZBRA.BAT", batch);
    home.Write("ABCTEMP.$$$", "old");
    home.ReadOnly("ABCTEMP.$$$");
    EXPECT_EQ(RewriteLoopBatch(), 17);
    EXPECT_EQ(home.Read("CALLZBRA.BAT"), batch);
    EXPECT_EQ(home.Read("ABCTEMP.$$$"), "old");
}

TEST_F(LoopBatchFileTest, ABatchFileThatCannotBeRemovedStays) {
    const std::string batch = "ZOBRA.EXE -B OLD.MDL\n";
    home.Write("CALLZBRA.BAT", batch);
    home.ReadOnly("CALLZBRA.BAT");
    EXPECT_EQ(RewriteLoopBatch(), 17);
    EXPECT_EQ(home.Read("CALLZBRA.BAT"), batch);
    // The rewrite stays in the copy.
    EXPECT_EQ(home.Read("ABCTEMP.$$$"), "ZOBRA.EXE -B NEW.MDL\n");
}

TEST(PolyrayLog, BreaksAtTheFirstBlankAfterEveryTwentyCharacters) {
    const struct {
        std::string log;
        std::string shown;
    } cases[] = {
        {std::string(20, 'a') + std::string(25, 'b'), std::string(20, 'a') + std::string(25, 'b')},
        {"Error in line 12 of the file SCENE.PI: a word\r\n", "Error in line 12 of the\nfile SCENE.PI: a word\n "},
        {"short\nlog", "short log"},
        // Position 20 is the first looked at.
        {"0123456789012345678 x", "0123456789012345678 x"},
        {"01234567890123456789 x", "01234567890123456789\nx"},
    };
    for (const auto& c : cases) EXPECT_EQ(BreakPolyrayLog(c.log), c.shown) << c.log;
}

}  // namespace
