/*
 * Runs the render commands povtrace and pitrace through dos::RunCommand and checks how they turn
 * DOS-style arguments into those a ray tracer takes. Shell scripts play the tracers: they write
 * their arguments to a file and exit with 7 or 3, so a status of 1 comes from the command itself.
 * The PATH decides which tracer is met: the scripts' directory comes first, then the project's
 * bin, then the PATH the test began with. One test leaves the scripts out and renders with an
 * installed POV-Ray.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

class CommandRaytracerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ZOBRA_POVRAY and POLYRAY choose the tracer in tests below and COMSPEC names the
        // interpreter, so values from the developer's shell would change what runs. Clearing them
        // here also undoes what an earlier test in the same process set.
        unsetenv("COMSPEC");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("ZOBRA_POVRAY");
        unsetenv("POLYRAY");
        path_ = getenv("PATH");
        // A stand-in for POV-Ray that lists the arguments it was given.
        dir.WriteProgram("fake/povray",
                         "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > povray.args\n"
                         "exit 7\n");
        // Both scripts write with a single '>', so after a second run the file holds that run's
        // arguments alone.
        dir.WriteProgram("fake/polyray", "#!/bin/sh\necho \"$@\" > polyray.args\nexit 3\n");
        UsePath(dir.Host("fake") + ":");
    }
    void TearDown() override { setenv("PATH", path_.c_str(), 1); }
    // The prefix must be empty or end in a colon, since it is joined directly to the next PATH
    // entry.
    void UsePath(const std::string& first) {
        setenv("PATH", (first + ZOBRA_SOURCE_DIR + "/bin:" + path_).c_str(), 1);
    }
    int Run(const std::string& line) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dos::EchoToTextScreen(false);
        int status = dos::RunCommand(line.c_str());
        // Standard output is fetched though unused, because googletest needs a capture ended
        // before the next one starts.
        testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    ScratchDir dir{ScratchDir::kCurrentDirectory};
    std::string err;
    std::string path_;
};

TEST_F(CommandRaytracerTest, TheExportsBatchAndOptionFileBecomePovRayOptions) {
    dir.Write("scene.pov", "// the scene\n");
    // As the export writes them: the verbatim lines of "POV DEFFILE" first.
    dir.Write("ZOBRAPOV.DEF",
              "+q9 ; best quality\n+b100 +ms400\n+fd\n+LC:\\POVRAY\\INCLUDE\n"
              "Antialias_Threshold=0.2\n"
              "-w320\n-h200\n+sc0.25\n+er0.5\n+ec0.75\n+sr0.1\n+a0.3\n+j0.5\n+r3\n-p\n-d\n"
              "+v\n+c\n+x\n");
    dir.Write("GO.BAT",
              "@echo off\nREM\nREM Batch file for rendering SCENE.MDL\nREM\n"
              "call povtrace SCENE ZOBRAPOV.DEF %1 %2 %3 %4\n");
    // Without arguments %1 to %4 vanish, leaving the scene and the option file. The input takes
    // the name on disk, scene.pov, while the picture, not there yet, keeps the spelling of the
    // call: SCENE.tga.
    EXPECT_EQ(Run(dir.Dos() + "\\GO.BAT"), 7);  // POV-Ray's status
    EXPECT_EQ(dir.Read("povray.args"),
              "+MV2.2\n+Q9\n+L/POVRAY/INCLUDE\nAntialias_Threshold=0.2\n+W320\n+H200\n+SC0.25\n"
              "+ER0.5\n+EC0.75\n+SR0.1\n+A0.3\n+J0.5\n+R3\n-P\n-D\n+V\n+C\n+X\n-D\n"
              "+Iscene.pov\n+OSCENE.tga\n+FT\n");
    // Options left out of the tracer's arguments must be named on standard error, so that they do
    // not disappear unnoticed.
    for (const char* dropped : {"+b100", "+ms400", "+fd"})
        EXPECT_NE(err.find(dropped), std::string::npos) << dropped;
}

TEST_F(CommandRaytracerTest, ThePreviewCall) {
    dir.Write("PREVUE.POV", "// the stage\n");
    // The case of this name differs from what POV-Ray will write. The script draws nothing, so the
    // old contents turning up in PREVUE.tga prove a rename.
    dir.Write("prevue.TGA", "an older picture");
    EXPECT_EQ(Run("povtrace PREVUE -d -v -p +w202 +h152"), 7);
    EXPECT_EQ(dir.Read("povray.args"),
              "+MV2.2\n-D\n-V\n-P\n+W202\n+H152\n-D\n+IPREVUE.POV\n+OPREVUE.tga\n+FT\n");
    // One picture under the name POV-Ray writes; the modeller finds it as PREVUE.TGA.
    EXPECT_FALSE(dir.Exists("prevue.TGA"));
    EXPECT_EQ(dir.Read("PREVUE.tga"), "an older picture");
    EXPECT_EQ(dos::ToHostPath("PREVUE.TGA"), dir.Host("PREVUE.tga"));
}

TEST_F(CommandRaytracerTest, PovRayMissing) {
    // The script is still on the PATH, so a fallback to it would give 7 instead of 1.
    setenv("ZOBRA_POVRAY", dir.Host("nowhere/povray").c_str(), 1);
    EXPECT_EQ(Run("povtrace SCENE"), 1);
    EXPECT_NE(err.find("not installed"), std::string::npos);
}

TEST_F(CommandRaytracerTest, RendersATinyScene) {
    UsePath("");
    if (system("command -v povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "povray is not installed";
    dir.Write("Tiny.pov",
              "camera { location <0,0,-3> look_at <0,0,0> }\n"
              "light_source { <2,4,-3> color rgb <1,1,1> }\n"
              "sphere { <0,0,0>, 1 pigment { color rgb <1,0,0> } }\n");
    EXPECT_EQ(Run("povtrace TINY -w16 -h12 -v"), 0) << err;
    std::string tga = dir.Read("TINY.tga");
    // A TGA header takes 18 bytes and a pixel 3, so 16 by 12 needs at least 594 bytes.
    ASSERT_GE(tga.size(), 18u + 16 * 12 * 3);
    EXPECT_EQ(tga[2], 2);  // uncompressed true colour
    // Width and height are stored low byte first; the casts keep a byte above 127 from turning
    // negative.
    EXPECT_EQ(uint8_t(tga[12]) | uint8_t(tga[13]) << 8, 16);
    EXPECT_EQ(uint8_t(tga[14]) | uint8_t(tga[15]) << 8, 12);
}

TEST_F(CommandRaytracerTest, Pitrace) {
    // The polyray script lies on the PATH, yet pitrace reports it missing until POLYRAY names it.
    EXPECT_EQ(Run("pitrace SCENE -W -x320 -y200"), 1);
    EXPECT_NE(err.find("Polyray is not installed"), std::string::npos);
    setenv("POLYRAY", dir.Host("fake/polyray").c_str(), 1);
    // Polyray is handed the scene file N.PI, as the directory holds it.
    EXPECT_EQ(Run("pitrace SCENE -W -x320 -y200"), 3);
    EXPECT_EQ(dir.Read("polyray.args"), "SCENE.PI -W -x320 -y200\n");
    dir.Write("scene.pi", "// the scene\n");
    EXPECT_EQ(Run("pitrace SCENE -z10 20"), 3);
    EXPECT_EQ(dir.Read("polyray.args"), "scene.pi -z10 20\n");
}

// POV-Ray reads a blank or ';' in its options as the end of a name or a
// comment: such names reach it in double quotes.
TEST_F(CommandRaytracerTest, NamesThatAreNotPlainReachPovRayQuoted) {
    dir.Write("My Scene.pov", "// the scene\n");
    // The quotes typed here only group the name. Those in the expected list are new characters,
    // put around the name for POV-Ray's own option reader.
    EXPECT_EQ(Run("povtrace \"My Scene\""), 7);
    EXPECT_EQ(dir.Read("povray.args"), "+MV2.2\n-D\n+I\"My Scene.pov\"\n+O\"My Scene.tga\"\n+FT\n");
}

}  // namespace
