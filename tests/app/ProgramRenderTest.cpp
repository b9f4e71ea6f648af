// Rendering from the real program: GO.BAT through the command interpreter
// with POV-Ray, the raytracer's reports, Polyray's error log, the export
// directory in its three forms, and the render loop through the shipped
// loop batch file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A named scene (the start-up scene's camera and light) and the settings
// the test needs.
void PrepareHome(const ProgramHome& home, const std::string& config, const char* raytracer = "POV") {
    home.Write("MDL/SCENE.MDL", home.Read("MDL/ZBRSTART.MDL"));
    home.Configure(config, raytracer);
}

// Render, look, render again (the current directory must be back), quit.
const char* const kRenderTwice =
    "wait 300\nkey F9\nwait 300\nshot program-render-done.png\nkey F9\nwait 300\nkey F10\n";

TEST(ProgramRender, RendersThroughTheInterpreterAndComesBack) {
    ProgramHome home;
    PrepareHome(home, "");
    ASSERT_FALSE(home.Exists("POVSCN/SCENE.tga"));
    const RunResult run = home.Run(kRenderTwice, "SCENE");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Holds(run.output, "Calling Raytracer ....")) << run.output;
    EXPECT_TRUE(home.Exists("POVSCN/SCENE.tga")) << "POV-Ray rendered the exported scene";
    EXPECT_TRUE(home.Exists("POVSCN/GO.BAT"));
    // The render saved the scene where the program runs, both times.
    EXPECT_TRUE(home.Exists("RENDR$$$.MDL"));
    EXPECT_FALSE(home.Exists("POVSCN/RENDR$$$.MDL")) << "the directory was restored after the first render";
    EXPECT_FALSE(home.Exists("RESCUE!.MDL"));
}

TEST(ProgramRender, TheExportDirectoryInEachForm) {
    ProgramHome home;
    const std::string drive = home.Host("drive-d");
    std::filesystem::create_directories(drive + "/RENDERS");
    std::filesystem::create_directories(home.Host("BELOW"));
    std::filesystem::create_directories(home.Host("ABS"));
    const std::string absolute = home.Dir().Dos("ABS") + "\\";
    const struct {
        std::string setting;
        std::string picture;
    } cases[] = {
        {"BELOW\\", "BELOW/SCENE.tga"},
        {absolute, "ABS/SCENE.tga"},
        {"d:\\RENDERS\\", "drive-d/RENDERS/SCENE.tga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        PrepareHome(home, std::string("PRINTPATHPOV '") + c.setting + "'\n");
        const RunResult run = home.Run(kRenderTwice, "SCENE", "", std::string("ZOBRA_DRIVES='D=") + drive + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(home.Exists(c.picture));
        EXPECT_TRUE(home.Exists("RENDR$$$.MDL"));
    }
}

TEST(ProgramRender, TheRaytracersStatusIsReported) {
    // A stand-in POV-Ray that only answers with a status.
    const struct {
        int status;
        const char* config;
        bool box;
    } cases[] = {
        {1, "", true},
        {2, "", false},
        {1, "IGNOREERRORLEVEL YES\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ProgramHome home;
        PrepareHome(home, c.config);
        home.Dir().WriteProgram("fakepov", std::string("#!/bin/sh\nexit ") + std::to_string(c.status) + "\n");
        const RunResult run =
            home.Run("wait 300\nkey F9\nwait 300\nshot program-render-status.png\nkey F10\nwait 100\n", "SCENE",
                     "", std::string("ZOBRA_POVRAY='") + home.Host("fakepov") + "'");
        // A box waits for its button: the quit key cannot end the program.
        EXPECT_EQ(run.exitCode, c.box ? 124 : 0) << run.output;
    }
}

TEST(ProgramRender, AnInterpreterThatCannotRunIsReported) {
    ProgramHome home;
    PrepareHome(home, "");
    const RunResult run = home.Run("wait 300\nkey F9\nwait 300\nshot program-render-no-interpreter.png\nkey F10\n",
                                   "SCENE", "", "COMSPEC=/nonexistent/command");
    EXPECT_EQ(run.exitCode, 124) << "the error box waits\n" << run.output;
}

TEST(ProgramRender, PolyraysErrorLogIsShownWhenItIsShort) {
    const struct {
        size_t bytes;
        bool box;
    } cases[] = {{45, true}, {199, true}, {0, false}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ProgramHome home;
        PrepareHome(home, "", "POLYRAY");
        home.Dir().WriteProgram("fakepoly", std::string("#!/bin/sh\nhead -c ") + std::to_string(c.bytes) +
                                                " /dev/zero | tr '\\0' 'x' > polyerr.log\nexit 0\n");
        const RunResult run =
            home.Run("wait 300\nkey F9\nwait 300\nshot program-render-polyerr.png\nkey F10\nwait 100\n", "SCENE",
                     "", std::string("POLYRAY='") + home.Host("fakepoly") + "'");
        EXPECT_EQ(run.exitCode, c.box ? 124 : 0) << run.output;
    }
}

TEST(ProgramRender, TheRenderLoopThroughTheShippedBatchFile) {
    ProgramHome home;
    PrepareHome(home, "RENDERWITHSHELL NO\n");
    // The second start's script is chosen in the render branch.
    std::string batch = home.Read("CALLZBRA.BAT");
    const size_t branch = batch.find(":POVRAY\n") + 8;
    batch.insert(branch, std::string("SET ZOBRA_SCRIPT=") + home.Host("second.txt") + "\n");
    home.Write("CALLZBRA.BAT", batch);
    home.Write("first.txt", "wait 300\nkey F9\nwait 300\n");
    home.Write("second.txt", "wait 300\nshot program-render-loop-second.png\nkey F10\n");

    const std::string command = std::string("cd '") + home.Host() + "' && PATH='" + std::string(ZOBRA_SOURCE_DIR) +
                                "/bin':\"$PATH\" ZOBRA_HOST=headless ZOBRA_SCRIPT='" + home.Host("first.txt") +
                                "' '" + std::string(ZOBRA_BINARY_DIR) + "/platform/command' CALLZBRA.BAT SCENE > '" +
                                home.Host("loop.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = home.Read("loop.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(home.Exists("POVSCN/SCENE.tga")) << output;
    // The start line now names the scene; no temporary copy is left.
    EXPECT_TRUE(Holds(home.Read("CALLZBRA.BAT"), "\nZOBRA.EXE -B SCENE.MDL\n")) << home.Read("CALLZBRA.BAT");
    EXPECT_FALSE(home.Exists("ABCTEMP.$$$"));
    EXPECT_FALSE(home.Exists("RESCUE!.MDL")) << "a render end makes no rescue save";
    EXPECT_TRUE(Holds(output, "POV-Ray finished")) << output;
}

}  // namespace
