// The program as a user starts it: switches, start-up failures with their
// exit codes, the start-up screen, the end with the options written back,
// the notice about the run log and the rescue save of an abnormal end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kNotice = "There were errors during execution.";

struct CommandLineCase {
    const char* arguments;
    int exitCode;
    const char* output;  // a part of what the text screen shows
    const char* log;     // a part of ZOBRA.ERR, or empty
};

TEST(ProgramCommandLine, BadSwitchesEndWithTheUsage) {
    const std::string longName(5000, 'A');
    const CommandLineCase cases[] = {
        {"-X", 2, "   Usage : ZOBRA [ -Gx | -GMx ] [ name[.MDL] ]", ""},
        {"ONE TWO", 2, "-B  is a switch that tells Zobra it has started from a batch file.", ""},
        {"-G1", 2, kNotice, "GRAPHICS: Illegal Mode number : 0x0001"},
        {"-g13", 2, kNotice, "GRAPHICS: Illegal Mode number : 0x000D"},
        {longName.c_str(), 2, "   Usage : ZOBRA", ""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(std::string(c.arguments).substr(0, 20));
        ProgramHome home;
        const RunResult run = home.Run("", c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(Holds(run.output, c.output)) << run.output;
        EXPECT_TRUE(Holds(run.output, "ZOBRA V2.0")) << "the banner comes first";
        if (*c.log) {
            EXPECT_TRUE(Holds(home.Log(), c.log)) << home.Log();
        }
    }
}

TEST(ProgramStartUp, UnusableSettingsEndWithExitThree) {
    struct Case {
        const char* name;
        bool removeIni;
        const char* ini;
    } const cases[] = {
        {"no ZOBRA.INI", true, ""},
        {"no OPTIONS section", false, "[CONFIG]\n"},
        {"an unreadable number", false, "[OPTIONS]\nMAXTRACELEVEL many\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHome home;
        if (c.removeIni) {
            std::filesystem::remove(home.Host("ZOBRA.INI"));
        } else {
            home.Write("ZOBRA.INI", c.ini);
        }
        const RunResult run = home.Run("key F10\n");
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_TRUE(Holds(home.Log(), "INI: Error in")) << home.Log();
        EXPECT_FALSE(home.Exists("RESCUE!.MDL")) << "no rescue save before the main screen is complete";
    }
}

// A screen without any font shows no text and no line editor works: the
// start-up ends as without a mouse. The canvas's own SYSFONT7.FNT stands in
// for a missing system font where it can.
TEST(ProgramStartUp, AScreenWithoutAFontEndsWithExitThree) {
    const struct {
        const char* mode;
        const char* missing;
        int exitCode;
    } cases[] = {{"-G6", "SYSFONT7.FNT", 3}, {"-G4", "SYSFONT5.FNT", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        ProgramHome home;
        std::filesystem::remove(home.Host(c.missing));
        const RunResult run = home.Run("wait 100\nkey F10\n", c.mode);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(Holds(run.output, std::string("Cannot load font ") + home.Dir().Dos(c.missing) + "."),
                  c.exitCode == 3)
            << run.output;
        EXPECT_FALSE(home.Exists("RESCUE!.MDL"));
    }
}

TEST(ProgramRun, QuitsCleanlyAndWritesTheOptionsBack) {
    ProgramHome home;
    const RunResult run = home.Run("wait 100\nshot program-start-800x600x256.png\nkey F10\n", "-G6");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Holds(run.output, kNotice)) << "a run that logs nothing shows no notice\n" << home.Log();
    EXPECT_FALSE(home.Exists("RESCUE!.MDL"));
    EXPECT_TRUE(home.Exists("ZOBRA.BAK")) << "the options were written, the old file kept";
    EXPECT_TRUE(Holds(home.Read("ZOBRA.INI"), "[OPTIONS]\n"));
    EXPECT_TRUE(Holds(home.Read("ZOBRA.INI"), "RESOLUTION 320x240\n"));
}

TEST(ProgramRun, StartsInSixteenColoursWithoutAMode) {
    ProgramHome home;
    home.Write("ZOBRA.INI", home.Read("ZOBRA.INI") + "\n");
    const RunResult run = home.Run("wait 100\nshot program-start-640x480x16.png\nkey F10\n", "-G3");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(ProgramRun, AnEmergencyExitLeavesARescueFileThatLoadsBack) {
    ProgramHome home;
    // ZOBRA.INI and ZOBRA.MNU are read from the current directory.
    home.Write("work/ZOBRA.INI", home.Read("ZOBRA.INI"));
    home.Write("work/ZOBRA.MNU", home.Read("ZOBRA.MNU"));
    // Shift-Alt-F10 at a key poll ends at once; the rescue file lands in
    // the directory the program was started in.
    RunResult run = home.Run("wait 300\nkey Shift-Alt-F10\n", "", home.Host("work"));
    EXPECT_EQ(run.exitCode, 10) << run.output;
    EXPECT_TRUE(Holds(run.output, "Attempting to save scene in RESCUE!.MDL.....")) << run.output;
    EXPECT_TRUE(Holds(run.output, "Successful.")) << run.output;
    ASSERT_TRUE(home.Exists("work/RESCUE!.MDL"));
    const std::string rescued = home.Read("work/RESCUE!.MDL");
    EXPECT_EQ(rescued.substr(0, 6), "MDLX36");

    // Loaded by name it is the same scene: saved again it gives the same bytes.
    run = home.Run("wait 300\nkey Shift-Alt-F10\n", "..\\\\work\\\\RESCUE!.MDL", home.Host("work"));
    EXPECT_EQ(run.exitCode, 10) << run.output;
    EXPECT_EQ(home.Read("work/RESCUE!.MDL"), rescued) << "loaded and rescued again, the same scene";
}

TEST(ProgramRun, TheHostGivingUpAlsoSavesTheScene) {
    ProgramHome home;
    // Nothing ends the program: the host stops it after the script.
    const RunResult run = home.Run("wait 50\n");
    EXPECT_EQ(run.exitCode, 124) << run.output;
    EXPECT_TRUE(home.Exists("RESCUE!.MDL"));
}

TEST(ProgramRun, ANamedSceneThatIsMissingIsReported) {
    ProgramHome home;
    const RunResult run =
        home.Run("wait 300\nshot program-loading-failed.png\nclick 343 320\nwait 50\nkey F10\n", "-G6 NOSUCH");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(ProgramRun, WaitsForAKeyBeforeAndAfterGraphicsWithW) {
    ProgramHome home;
    // Without the two keys the host gives up; with them the run ends at 0.
    const RunResult run = home.Run("key Space\nwait 50\nkey F10\nwait 10\nkey Space\n", "-W");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

namespace {

// The start-up scene with its point light selected (the selection record
// that ends the file names it).
std::string SceneWithLightSelected(const ProgramHome& home) {
    std::string scene = home.Read("MDL/ZBRSTART.MDL");
    EXPECT_EQ(scene.back(), '\0') << "the start-up scene selects nothing";
    scene.pop_back();
    return scene + std::string("\x03\x05Light", 7);
}

// Delete the selected light, then quit: the save question comes.
const char* const kDeleteAndQuit = "wait 300\nkey Del\nwait 100\nkey F10\nwait 100\nshot program-save-question.png\n";

TEST(ProgramQuit, AChangedSceneIsSavedOnYes) {
    ProgramHome home;
    home.Write("work/SEL.MDL", SceneWithLightSelected(home));
    const RunResult run = home.Run(std::string(kDeleteAndQuit) + "key Y\n", "..\\\\work\\\\SEL.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The scene keeps only the file-name part of its name: it is saved in
    // the directory the program runs in.
    ASSERT_TRUE(home.Exists("SEL.MDL"));
    const std::string saved = home.Read("SEL.MDL");
    EXPECT_EQ(saved.substr(0, 6), "MDLX36");
    EXPECT_EQ(saved.find("Light"), std::string::npos) << "the light was deleted before the save";
}

TEST(ProgramQuit, NoQuitsWithoutSavingAndCancelGoesBack) {
    ProgramHome home;
    home.Write("work/SEL.MDL", SceneWithLightSelected(home));
    RunResult run = home.Run(std::string(kDeleteAndQuit) + "key N\n", "..\\\\work\\\\SEL.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(home.Exists("SEL.MDL"));

    // Cancel returns to the screen; the second quit is answered No.
    run = home.Run(std::string(kDeleteAndQuit) + "key C\nwait 100\nkey F10\nwait 100\nkey N\n", "..\\\\work\\\\SEL.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(home.Exists("SEL.MDL"));
}

TEST(ProgramQuit, AFailedSaveAsksTheQuestionAgain) {
    ProgramHome home;
    home.Write("work/SEL.MDL", SceneWithLightSelected(home));
    // Where the scene would be saved stands a directory: the save fails.
    home.Dir().MakeDir("SEL.MDL");
    const RunResult run = home.Run(std::string(kDeleteAndQuit) +
                                       "key Y\nwait 100\nshot program-save-error.png\nclick 269 260\nwait 100\n"
                                       "shot program-save-asked-again.png\nkey N\n",
                                   "-G3 ..\\\\work\\\\SEL.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(home.Exists("RESCUE!.MDL"));
}

// The window's close button, as a script gives it: the main screen takes it
// as its quit key, also when it came during a dialog; a second one while
// the question is open ends the program with the rescue save.
TEST(ProgramQuit, TheWindowsCloseRequestActsAsTheQuitKey) {
    const struct {
        const char* name;
        std::string script;
        int exitCode;
        bool saved, rescued;
    } cases[] = {
        {"answered yes", "wait 300\nkey Del\nwait 100\nclose\nwait 100\nshot program-close-question.png\nkey Y\n",
         0, true, false},
        {"cancelled, then again", "wait 300\nkey Del\nwait 100\nclose\nwait 100\nkey C\nwait 100\nclose\nwait 100\nkey N\n",
         0, false, false},
        {"during a dialog", "wait 300\nkey Del\nwait 100\nkey Alt-O\nwait 100\nclose\nwait 100\nkey Esc\nwait 100\nkey Y\n",
         0, true, false},
        {"insisted on", "wait 300\nkey Del\nwait 100\nclose\nwait 100\nclose\nwait 100\n", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHome home;
        home.Write("work/SEL.MDL", SceneWithLightSelected(home));
        const RunResult run = home.Run(c.script, "..\\\\work\\\\SEL.MDL");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(home.Exists("SEL.MDL"), c.saved) << run.output;
        EXPECT_EQ(home.Exists("RESCUE!.MDL"), c.rescued) << run.output;
        if (c.rescued) {
            EXPECT_TRUE(Holds(run.output, "ZOBRA: the window was closed")) << run.output;
        }
    }
}

// Shift-Alt-F10 right after a command that keeps the program busy: its
// shift keys are still down when the key reaches the front of the
// program's own buffer.
TEST(ProgramRun, AnEmergencyExitRightAfterADeleteOrALoad) {
    const struct {
        const char* name;
        const char* script;
        bool rescued;  // none before the main screen is complete
    } cases[] = {
        {"after a delete", "wait 300\nkey Del\nkey Shift-Alt-F10\n", true},
        {"after the load", "key Shift-Alt-F10\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHome home;
        home.Write("work/SEL.MDL", SceneWithLightSelected(home));
        const RunResult run = home.Run(c.script, "..\\\\work\\\\SEL.MDL");
        EXPECT_EQ(run.exitCode, 10) << run.output;
        EXPECT_EQ(home.Exists("RESCUE!.MDL"), c.rescued);
    }
}

TEST(ProgramRun, AnUnchangedRunLogShowsNoNotice) {
    ProgramHome home;
    home.Write("ZOBRA.ERR", "an old line\n");
    RunResult run = home.Run("wait 100\nkey F10\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Holds(run.output, kNotice)) << home.Log();
    EXPECT_EQ(home.Log(), "an old line\n");
}

}  // namespace
