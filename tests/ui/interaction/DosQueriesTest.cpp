/*
 * Checks FileExists and GetCwd against a real scratch directory that is made the current one.
 * Wildcards count as existing when a file matches, while directories, names with a leading dot and
 * empty paths do not.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "ui/interaction/DosQueries.h"

namespace {

TEST(DosQueriesTest, FileExistsFindsNormalFilesOnly) {
    ScratchDir dir{ScratchDir::kCurrentDirectory};
    dir.Write("SCENE.MDL", "x");
    dir.Write("locked.ini", "x");
    // Read-only files must be found like others; only the attributes for hidden files and
    // directories rule a name out.
    dir.ReadOnly("locked.ini");
    dir.Write(".hidden", "x");
    dir.MakeDir("SCENES");
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {dir.Dos("SCENE.MDL"), true},
        {dir.Dos() + "\\scene.mdl", true},  // without regard to case
        {dir.Dos("locked.ini"), true},      // read-only
        {dir.Dos("*.MDL"), true},
        {dir.Dos("*.TGA"), false},
        {dir.Dos("SCENES"), false},         // a directory
        {dir.Dos(".hidden"), false},
        {dir.Dos("MISSING.MDL"), false},
        {dir.Dos("NODIR") + "\\SCENE.MDL", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExists(c.path.c_str()), c.exists) << c.path;
}

TEST(DosQueriesTest, GetCwdGivesDriveAndDirectory) {
    ScratchDir dir{ScratchDir::kCurrentDirectory};
    char buffer[kCwdSize];
    EXPECT_EQ(GetCwd(buffer), buffer);
    EXPECT_EQ(std::string(buffer), dir.Dos());

    ASSERT_TRUE(dos::ChDir("C:\\"));
    // The root keeps its backslash, the drive letter and colon alone would not name it.
    EXPECT_STREQ(GetCwd(buffer), "C:\\");

    // A directory too long for the buffer is not cut into another one's name.
    const std::string deep(100, 'd');
    dir.MakeDir(deep);
    ASSERT_TRUE(dos::ChDir(dir.Dos(deep).c_str()));
    // The 100-letter name does not fit in kCwdSize, so the result is empty; the larger buffer
    // below receives the same path whole.
    EXPECT_STREQ(GetCwd(buffer), "");
    char large[dos::kMaxPath];
    EXPECT_EQ(std::string(GetCwd(large, sizeof large)), dir.Dos(deep));
}

}  // namespace
