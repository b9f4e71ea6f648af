// The command loop in the real program: the three menus, the notice of an
// unnamed scene, the DOS shell, a user command and the text screen, each
// leaving the screen as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ProgramLoop, TheMenusAndTheUnnamedSceneNotice) {
    // The right button in the create menu goes back to the main menu.
    const struct {
        const char* mode;
        const char* size;
        const char* rightClick;
    } modes[] = {{"-G3", "640x480x16", "click right 580 300\n"}, {"-G6", "800x600x256", "click right 720 380\n"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.size);
        ProgramHome home;
        const std::string s = m.size;
        const RunResult run = home.Run(std::string("wait 300\nshot loop-main-") + s + ".png\nkey Alt-N\nwait 50\nshot loop-create-" + s +
                                           ".png\n" + m.rightClick + "wait 50\nkey Alt-F\nwait 50\nshot loop-files-" + s +
                                           ".png\nkey B\nwait 50\nkey F9\nwait 100\nshot loop-notice-" + s +
                                           ".png\nkey Esc\nwait 50\nkey F10\n",
                                       m.mode);
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
}

TEST(ProgramLoop, TheDosShellAndBack) {
    ProgramHome home;
    const RunResult run = home.Run("wait 300\nkey Alt-F\nwait 50\nkey D\nwait 200\nshot loop-after-shell.png\nkey F10\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Holds(run.output, "Type 'EXIT' to return to Zobra V2.0.wat")) << run.output;
}

TEST(ProgramLoop, AUserCommandRunsThroughTheInterpreter) {
    ProgramHome home;
    home.Write("MDL/SCENE.MDL", home.Read("MDL/ZBRSTART.MDL"));
    home.Configure("USERCOMMAND1 'ECHO %F> OUT.TXT'\n");
    const RunResult run = home.Run("wait 300\nkey Alt-F1\nwait 200\nkey F10\n", "SCENE");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(home.Exists("OUT.TXT")) << run.output;
    EXPECT_TRUE(Holds(home.Read("OUT.TXT"), "SCENE")) << home.Read("OUT.TXT");
}

TEST(ProgramLoop, RedrawKeysBringTheWholeScreenBack) {
    // Alt-R, Shift-Alt-R (the mode set again), Ctrl-R over a view, F2 on
    // an unnamed scene (its file dialog, left with Esc), then quit.
    ProgramHome home;
    const RunResult run = home.Run(
        "wait 300\nkey Alt-R\nwait 100\nshot loop-alt-r.png\nkey Shift-Alt-R\nwait 100\nshot loop-shift-alt-r.png\n"
        "move 150 100\nkey Ctrl-R\nwait 100\nkey F2\nwait 100\nshot loop-f2-unnamed.png\nkey Esc\nwait 100\nkey F10\n",
        "-G3");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(home.Log(), "") << "nothing logged";
}

TEST(ProgramLoop, TheTextScreenWaitsForAKey) {
    ProgramHome home;
    const RunResult run = home.Run("wait 300\nkey Alt-F5\nwait 100\nkey Space\nwait 200\nshot loop-after-text-screen.png\nkey F10\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
