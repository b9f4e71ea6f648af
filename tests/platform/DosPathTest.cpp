#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

std::string Cwd() {
    char buffer[dos::kMaxPath];
    EXPECT_TRUE(dos::GetCwd(buffer, sizeof buffer));
    return buffer;
}

std::string HostCwd() { return std::filesystem::current_path().string(); }

class DosPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("Cube.MDL", "x");
        dir.Write("Scenes/Long File Name.scene", "x");
        dir.Write("Scenes/deep/inner.txt", "x");
    }
    ScratchDir dir{ScratchDir::kCurrentDirectory};
};

TEST_F(DosPathTest, ResolvesEachComponentWithoutRegardToCase) {
    const std::string base = dir.Dos();  // C:\tmp\zobra-...
    struct Case {
        const char* dos;       // below the scratch directory
        const char* expected;  // host path below it
    } cases[] = {
        {"\\CUBE.MDL", "Cube.MDL"},
        {"\\cube.mdl", "Cube.MDL"},
        {"/SCENES/DEEP/INNER.TXT", "Scenes/deep/inner.txt"},
        {"\\scenes/Deep\\INNER.txt", "Scenes/deep/inner.txt"},
        {"\\SCENES\\LONG FILE NAME.SCENE", "Scenes/Long File Name.scene"},
        {"\\Scenes\\.\\deep\\..\\..\\Cube.mdl", "Cube.MDL"},
        {"\\\\Scenes\\\\deep\\\\", "Scenes/deep"},
        // What is not there keeps the case the program gave it.
        {"\\SCENES\\NEW.MDL", "Scenes/NEW.MDL"},
        {"\\NEWDIR\\Sub\\X.TXT", "NEWDIR/Sub/X.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::ToHostPath((base + c.dos).c_str()), dir.Host(c.expected)) << c.dos;
    }
}

TEST_F(DosPathTest, DriveCIsTheHostRoot) {
    EXPECT_EQ(dos::ToHostPath("C:\\"), "/");
    EXPECT_EQ(dos::ToHostPath("c:/"), "/");
    EXPECT_EQ(dos::ToHostPath("C:\\..\\.."), "/");
    EXPECT_EQ(dos::ToDosPath("/"), "C:\\");
    EXPECT_EQ(dos::ToDosPath(dir.Host("Scenes/deep")).substr(0, 3), "C:\\");
    EXPECT_EQ(dos::ToHostPath(dos::ToDosPath(dir.Host("Scenes/deep/inner.txt")).c_str()),
              dir.Host("Scenes/deep/inner.txt"));
    // Names handed back keep host case and use backslashes.
    EXPECT_EQ(dos::ToDosPath(dir.Host("Scenes/Long File Name.scene")),
              dir.Dos() + "\\Scenes\\Long File Name.scene");
}

TEST_F(DosPathTest, RelativePathsAndDriveLessPaths) {
    // The scratch directory is current (the host's working directory at start).
    EXPECT_EQ(dos::GetDrive(), 3);
    EXPECT_EQ(Cwd(), dir.Dos());
    EXPECT_EQ(dos::ToHostPath("SCENES\\DEEP"), dir.Host("Scenes/deep"));
    EXPECT_EQ(dos::ToHostPath("C:scenes"), dir.Host("Scenes"));
    EXPECT_EQ(dos::ToHostPath(".."), dir.Host() .substr(0, dir.Host().find_last_of('/')));
    EXPECT_EQ(dos::ToHostPath("\\TMP"), dos::ToHostPath("C:\\TMP"));
}

TEST_F(DosPathTest, ChangingDirectoryKeepsTheHostInStep) {
    ASSERT_TRUE(dos::ChDir("scenes\\DEEP"));
    EXPECT_EQ(Cwd(), dir.Dos() + "\\Scenes\\deep");
    EXPECT_EQ(HostCwd(), dir.Host("Scenes/deep"));
    ASSERT_TRUE(dos::ChDir(".."));
    EXPECT_EQ(HostCwd(), dir.Host("Scenes"));
    char below[dos::kMaxPath];
    ASSERT_TRUE(dos::GetCurDir(3, below, sizeof below));
    EXPECT_EQ("C:\\" + std::string(below), Cwd());

    // The root of a drive is "C:\", three characters.
    ASSERT_TRUE(dos::ChDir("C:\\"));
    EXPECT_EQ(Cwd(), "C:\\");
    ASSERT_TRUE(dos::GetCurDir(0, below, sizeof below));
    EXPECT_STREQ(below, "");
    EXPECT_EQ(HostCwd(), "/");

    // Nothing is cut: a buffer too small is refused.
    char small[3];
    ASSERT_TRUE(dos::ChDir(dir.Dos().c_str()));
    EXPECT_FALSE(dos::GetCwd(small, sizeof small));
    EXPECT_STREQ(small, "");
}

TEST_F(DosPathTest, ChDirFailures) {
    const std::string before = Cwd();
    struct Case {
        const char* path;
        uint16_t error;
    } cases[] = {
        {"NOSUCH", dos::kErrPathNotFound},
        {"CUBE.MDL", dos::kErrPathNotFound},  // a file
        {"", dos::kErrPathNotFound},
        {"Q:\\", dos::kErrInvalidDrive},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(dos::ChDir(c.path)) << c.path;
        EXPECT_EQ(dos::LastError(), c.error) << c.path;
    }
    EXPECT_EQ(Cwd(), before);
}

TEST_F(DosPathTest, UnmappedDrives) {
    EXPECT_GE(dos::DriveCount(), 26);
    EXPECT_TRUE(dos::DriveMapped(3));
    EXPECT_FALSE(dos::DriveMapped(4));
    EXPECT_FALSE(dos::DriveMapped(0));
    EXPECT_FALSE(dos::DriveMapped(27));
    EXPECT_EQ(dos::ToHostPath("D:\\X"), "");
    EXPECT_EQ(dos::LastError(), dos::kErrInvalidDrive);
    EXPECT_FALSE(dos::SetDrive(4));
    EXPECT_EQ(dos::LastError(), dos::kErrInvalidDrive);
    EXPECT_FALSE(dos::SetDrive(0));
    EXPECT_EQ(dos::GetDrive(), 3);
    EXPECT_GT(dos::DiskFree(3), 0u);
    EXPECT_EQ(dos::DiskFree(4), 0u);
}

TEST_F(DosPathTest, DrivesFromTheSetting) {
    setenv("ZOBRA_DRIVES", (" d=" + dir.Host("Scenes") + " ; E=relative;junk;C=/tmp;F:=" +
                            dir.Host("Scenes/deep"))
                               .c_str(),
           1);
    dos::Reinitialize();
    EXPECT_TRUE(dos::DriveMapped(4));
    EXPECT_FALSE(dos::DriveMapped(5));  // not an absolute path
    EXPECT_TRUE(dos::DriveMapped(6));
    EXPECT_EQ(dos::ToHostPath("C:\\"), "/");  // C: stays the host root
    EXPECT_EQ(dos::ToHostPath("D:\\DEEP\\INNER.TXT"), dir.Host("Scenes/deep/inner.txt"));
    EXPECT_EQ(dos::ToHostPath("d:\\..\\.."), dir.Host("Scenes"));  // not above the root
    // A host path goes to the drive whose root holds it most closely.
    EXPECT_EQ(dos::ToDosPath(dir.Host("Scenes/Long File Name.scene")), "D:\\Long File Name.scene");
    EXPECT_EQ(dos::ToDosPath(dir.Host("Scenes/deep/inner.txt")), "F:\\inner.txt");
    EXPECT_EQ(dos::ToDosPath(dir.Host("Cube.MDL")), dir.Dos() + "\\Cube.MDL");

    // ChDir with a drive changes that drive's directory but does not select it.
    ASSERT_TRUE(dos::ChDir("D:DEEP"));
    EXPECT_EQ(dos::GetDrive(), 3);
    EXPECT_EQ(Cwd(), dir.Dos());
    EXPECT_EQ(HostCwd(), dir.Host());
    ASSERT_TRUE(dos::SetDrive(4));
    EXPECT_EQ(Cwd(), "D:\\deep");
    EXPECT_EQ(HostCwd(), dir.Host("Scenes/deep"));
    // Paths without a drive now go to D:.
    EXPECT_EQ(dos::ToHostPath("\\"), dir.Host("Scenes"));
    EXPECT_EQ(dos::ToHostPath("INNER.TXT"), dir.Host("Scenes/deep/inner.txt"));
    // Back on C:, its directory is where it was.
    ASSERT_TRUE(dos::SetDrive(3));
    EXPECT_EQ(Cwd(), dir.Dos());
    EXPECT_EQ(HostCwd(), dir.Host());
    unsetenv("ZOBRA_DRIVES");
}

TEST_F(DosPathTest, ProgramPathNamesTheExecutablesDirectory) {
    dir.WriteProgram("bin/zobra", "#!/bin/sh\n");
    dir.WriteProgram("bin/tool", "#!/bin/sh\n");
    EXPECT_EQ(dos::ProgramPath(dir.Host("bin/zobra").c_str()), dir.Dos() + "\\bin\\ZOBRA.EXE");
    EXPECT_EQ(dos::ProgramPath(dir.Host("bin/tool").c_str()), dir.Dos() + "\\bin\\TOOL.EXE");
    // Without a path, the running executable.
    std::string self = dos::ProgramPath("platform_tests");
    EXPECT_EQ(self.substr(0, 3), "C:\\");
    EXPECT_EQ(self.substr(self.size() - 4), ".EXE");
    // Cut after its last backslash, it is a directory that exists.
    std::string home = self.substr(0, self.find_last_of('\\') + 1);
    EXPECT_TRUE(std::filesystem::is_directory(dos::ToHostPath(home.c_str())));
}

}  // namespace
