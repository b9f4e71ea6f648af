/*
 * Checks wildcard searches with dos::FindFirst and dos::FindNext over a scratch directory of known
 * files and directories. FindFirst starts a search and fills a FindData; passing the same FindData
 * to FindNext moves that search on until it returns false. The name lists are compared in order,
 * so the sorting is part of what is tested. Other tests look at an entry's attributes and size,
 * the error codes, the dot entries and two searches run in turns.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

// The name is copied into a string before FindNext refills data. A failed FindFirst gives an empty
// list just like no match, so tests that care about the error call FindFirst themselves.
std::vector<std::string> FindAll(const std::string& pattern, uint8_t attrib) {
    std::vector<std::string> names;
    dos::FindData data;
    bool more = dos::FindFirst(pattern.c_str(), attrib, &data);
    for (; more; more = dos::FindNext(&data)) names.push_back(data.name);
    return names;
}

using Names = std::vector<std::string>;

class DosFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files hold five bytes each, the size checked later.
        for (const char* name : {"Cube.MDL", "scene.mdl", "A.TXT", "A1.TXT", "AB1.TXT", "readme",
                                 ".hidden", "Long File Name.mdl", "ro.mdl", "archive.tar.gz"})
            dir.Write(name, "12345");
        dir.ReadOnly("ro.mdl");
        dir.MakeDir("Sub");
        dir.MakeDir(".git");
        dir.MakeDir("Empty");
    }
    ScratchDir dir{ScratchDir::kCurrentDirectory};
};

TEST_F(DosFindTest, WildcardsAndAttributes) {
    const uint8_t D = dos::kAttrDirectory, H = dos::kAttrHidden;
    struct Case {
        // Matching ignores case. A ? also matches nothing at the end of the name part, so "A?.TXT"
        // finds A.TXT and A1.TXT but not AB1.TXT. "*." finds names without an extension, and
        // "*.GZ" looks behind the last dot.
        const char* pattern;
        // The bits add entries to the ordinary files instead of filtering those out: "*.*" with D
        // still lists A.TXT. An entry needs all its bits allowed, so .git, both hidden and a
        // directory, appears only with D | H. Read-only files need no bit.
        uint8_t attrib;
        // Sorted without regard to case, with names that begin with a dot first.
        Names expected;
    } cases[] = {
        {"*.*", 0,
         {"A.TXT", "A1.TXT", "AB1.TXT", "archive.tar.gz", "Cube.MDL", "Long File Name.mdl",
          "readme", "ro.mdl", "scene.mdl"}},
        {"*", 0,
         {"A.TXT", "A1.TXT", "AB1.TXT", "archive.tar.gz", "Cube.MDL", "Long File Name.mdl",
          "readme", "ro.mdl", "scene.mdl"}},
        {"*.MDL", 0, {"Cube.MDL", "Long File Name.mdl", "ro.mdl", "scene.mdl"}},
        {"c*.mdl", 0, {"Cube.MDL"}},
        {"A?.TXT", 0, {"A.TXT", "A1.TXT"}},
        {"?B?.TXT", 0, {"AB1.TXT"}},
        {"*.", 0, {"readme"}},
        {"*.GZ", 0, {"archive.tar.gz"}},
        {"CUBE.MDL", 0, {"Cube.MDL"}},
        {"SUB", 0, {}},
        {"SUB", D, {"Sub"}},
        {"*.*", D,
         {".", "..", "A.TXT", "A1.TXT", "AB1.TXT", "archive.tar.gz", "Cube.MDL", "Empty",
          "Long File Name.mdl", "readme", "ro.mdl", "scene.mdl", "Sub"}},
        {"*.*", H,
         {".hidden", "A.TXT", "A1.TXT", "AB1.TXT", "archive.tar.gz", "Cube.MDL",
          "Long File Name.mdl", "readme", "ro.mdl", "scene.mdl"}},
        {"?.*", D | H, {".", "A.TXT"}},
        {".*", D | H, {".", "..", ".git", ".hidden"}},
        {"*.", D | H, {".", "..", ".git", ".hidden", "Empty", "readme", "Sub"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindAll(c.pattern, c.attrib), c.expected) << c.pattern << " " << int(c.attrib);
        // Through a full path the same.
        EXPECT_EQ(FindAll(dir.Dos() + "\\" + c.pattern, c.attrib), c.expected) << c.pattern;
    }
}

TEST_F(DosFindTest, EntriesCarryTheirAttributesAndSize) {
    struct Case {
        const char* name;
        uint8_t attrib;
        uint32_t size;
    } cases[] = {
        {"Cube.MDL", dos::kAttrNormal, 5},
        {"ro.mdl", dos::kAttrReadOnly, 5},
        {".hidden", dos::kAttrHidden, 5},
        {"Sub", dos::kAttrDirectory, 0},
        {".git", dos::kAttrDirectory | dos::kAttrHidden, 0},
    };
    for (const Case& c : cases) {
        dos::FindData data;
        // One mask covers all the cases, while data.attrib must hold the entry's own bits and not
        // the mask.
        ASSERT_TRUE(dos::FindFirst(c.name, dos::kAttrDirectory | dos::kAttrHidden, &data)) << c.name;
        EXPECT_STREQ(data.name, c.name);
        EXPECT_EQ(data.attrib, c.attrib) << c.name;
        EXPECT_EQ(data.size, c.size) << c.name;
        // DOS file dates begin in 1980.
        EXPECT_GE(data.time.year, 1980) << c.name;
    }
}

TEST_F(DosFindTest, AnExistingDirectoryIsFoundByItsDots) {
    // The way the system tells that a directory exists, even an empty one.
    dos::FindData data;
    ASSERT_TRUE(dos::FindFirst("EMPTY\\*.*", dos::kAttrDirectory, &data));
    EXPECT_STREQ(data.name, ".");
    // The name starts with a dot, yet the entry is not marked hidden.
    EXPECT_EQ(data.attrib, dos::kAttrDirectory);
    ASSERT_TRUE(dos::FindNext(&data));
    EXPECT_STREQ(data.name, "..");
    EXPECT_FALSE(dos::FindNext(&data));
    EXPECT_EQ(dos::LastError(), dos::kErrNoMoreFiles);
    EXPECT_FALSE(dos::FindNext(&data));  // and stays at its end

    // Without the directory bit the dots don't count, so the empty directory yields nothing.
    EXPECT_FALSE(dos::FindFirst("EMPTY\\*.*", 0, &data));
    EXPECT_EQ(dos::LastError(), dos::kErrNoMoreFiles);
    EXPECT_FALSE(dos::FindFirst("NOSUCH\\*.*", dos::kAttrDirectory, &data));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);
    EXPECT_FALSE(dos::FindFirst("NOSUCH.MDL", 0, &data));
    EXPECT_EQ(dos::LastError(), dos::kErrFileNotFound);
    // An unmapped drive counts as a missing path here, whereas Fopen reports an invalid drive.
    EXPECT_FALSE(dos::FindFirst("Q:\\*.*", 0, &data));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);
    EXPECT_FALSE(dos::FindFirst("SUB\\", 0, &data));
}

TEST_F(DosFindTest, NoDotsAtTheRootOfADrive) {
    setenv("ZOBRA_DRIVES", ("D=" + dir.Host()).c_str(), 1);
    dos::Reinitialize();
    Names atRoot = FindAll("D:\\*.*", dos::kAttrDirectory);
    ASSERT_FALSE(atRoot.empty());
    // Dots would sort before A.TXT, so the first name shows they are absent. .git is left out
    // because hidden entries weren't asked for.
    EXPECT_EQ(atRoot.front(), "A.TXT");
    EXPECT_EQ(FindAll("D:\\SUB\\*.*", dos::kAttrDirectory), (Names{".", ".."}));
    Names hostRoot = FindAll("C:\\*.*", dos::kAttrDirectory);
    // What the host root holds varies, so just its first entry is checked.
    ASSERT_FALSE(hostRoot.empty());
    EXPECT_NE(hostRoot.front(), ".");
}

TEST_F(DosFindTest, SearchesRunIndependently) {
    dos::FindData a, b;
    ASSERT_TRUE(dos::FindFirst("A*.TXT", 0, &a));
    ASSERT_TRUE(dos::FindFirst("*.MDL", 0, &b));
    // Starting b must not disturb a, which still stands at A.TXT.
    ASSERT_TRUE(dos::FindNext(&a));
    EXPECT_STREQ(a.name, "A1.TXT");
    ASSERT_TRUE(dos::FindNext(&b));
    EXPECT_STREQ(b.name, "Long File Name.mdl");
    ASSERT_TRUE(dos::FindNext(&a));
    EXPECT_STREQ(a.name, "AB1.TXT");
}

}  // namespace
