#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

std::string ReadAll(std::FILE* f) {
    std::string out;
    char buffer[1000];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    return out;
}

class DosFileTest : public ::testing::Test {
protected:
    ScratchDir dir{ScratchDir::kCurrentDirectory};
};

TEST_F(DosFileTest, TextReadsDropTheCrBeforeAnLf) {
    // A lone CR stays; so does a CR at the very end. The CR LF at offsets
    // 4095 and 4096 straddles the stream's own buffer.
    std::string big(4095 - 10, 'x');
    dir.Write("MIXED.TXT", "a\r\nb\rc\n\r\n" + big + "\r\ny\r");
    std::FILE* f = dos::Fopen("mixed.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "a\nb\rc\n\n" + big + "\ny\r");
    std::fclose(f);

    f = dos::Fopen("MIXED.TXT", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "a\r\nb\rc\n\r\n" + big + "\r\ny\r");
    std::fclose(f);
}

TEST_F(DosFileTest, TextStreamOffsetsAreFileOffsets) {
    dir.Write("LINES.TXT", "one\r\ntwo\r\nthree\r\n");
    std::FILE* f = dos::Fopen("LINES.TXT", "r");
    ASSERT_NE(f, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    long second = std::ftell(f);
    EXPECT_EQ(second, 5);  // the CR counts, as on DOS
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    ASSERT_EQ(std::fseek(f, second, SEEK_SET), 0);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 17);  // the length, for callers that seek to the end
    EXPECT_EQ(std::fgetc(f), EOF);
    std::rewind(f);
    EXPECT_EQ(std::fgetc(f), 'o');
    std::fclose(f);
}

TEST_F(DosFileTest, TextUpdateWritesAtTheReadPosition) {
    dir.Write("U.TXT", "ab\r\ncd\r\n");
    std::FILE* f = dos::Fopen("u.txt", "r+");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    ASSERT_EQ(std::fseek(f, 0, SEEK_CUR), 0);
    std::fputs("XY\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("U.TXT"), "ab\r\nXY\n\n");
}

TEST_F(DosFileTest, WritesGoOutAsTheyAre) {
    std::FILE* f = dos::Fopen("NEW.TXT", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("NEW.TXT"), "line\n");  // a new file keeps the program's name
    f = dos::Fopen("new.txt", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("more\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("NEW.TXT"), "line\nmore\n");
    EXPECT_FALSE(dir.Exists("new.txt"));
}

TEST_F(DosFileTest, OpenFailuresGiveDosErrors) {
    dir.Write("RO.TXT", "x");
    dir.ReadOnly("RO.TXT");
    dir.MakeDir("SUB");
    struct Case {
        const char* path;
        const char* mode;
        uint16_t error;
    } cases[] = {
        {"MISSING.TXT", "r", dos::kErrFileNotFound},
        {"MISSING.TXT", "rb", dos::kErrFileNotFound},
        {"NODIR\\X.TXT", "r", dos::kErrPathNotFound},
        {"NODIR\\X.TXT", "w", dos::kErrPathNotFound},
        {"RO.TXT\\X.TXT", "r", dos::kErrPathNotFound},
        {"SUB", "r", dos::kErrAccessDenied},
        {"SUB", "w", dos::kErrAccessDenied},
        {"RO.TXT", "w", dos::kErrAccessDenied},
        {"RO.TXT", "r+", dos::kErrAccessDenied},
        {"Q:\\X.TXT", "r", dos::kErrInvalidDrive},
        {"X.TXT", "z", dos::kErrInvalidFunction},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::Fopen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
        EXPECT_EQ(dos::LastError(), c.error) << c.path << " " << c.mode;
    }
    std::FILE* f = dos::Fopen("ro.txt", "r");  // reading a read-only file is fine
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST_F(DosFileTest, TooManyOpenFiles) {
    dir.Write("A.TXT", "x");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<std::FILE*> open;
    for (std::FILE* f; open.size() < 64 && (f = dos::Fopen("A.TXT", open.size() % 2 ? "r" : "rb"));)
        open.push_back(f);
    EXPECT_EQ(dos::LastError(), dos::kErrTooManyOpenFiles);
    for (std::FILE* f : open) std::fclose(f);
    setrlimit(RLIMIT_NOFILE, &old);
}

TEST_F(DosFileTest, FileTimesOfOpenStreamsAndPaths) {
    dir.Write("T.TXT", "x\r\n");
    struct tm when = {};
    when.tm_year = 96;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = 10;
    when.tm_min = 20;
    when.tm_sec = 30;
    when.tm_isdst = -1;
    struct utimbuf times = {mktime(&when), mktime(&when)};
    ASSERT_EQ(utime(dir.Host("T.TXT").c_str(), &times), 0);

    dos::FileTime byPath, text, binary;
    ASSERT_TRUE(dos::GetPathTime("t.txt", &byPath));
    EXPECT_EQ(byPath.year, 1996);
    EXPECT_EQ(byPath.month, 3);
    EXPECT_EQ(byPath.day, 14);
    EXPECT_EQ(byPath.hour, 10);
    EXPECT_EQ(byPath.minute, 20);
    EXPECT_EQ(byPath.second, 30);
    for (auto [mode, time] : {std::pair{"r", &text}, std::pair{"rb", &binary}}) {
        std::FILE* f = dos::Fopen("T.TXT", mode);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(dos::GetFileTime(f, time)) << mode;
        std::fclose(f);
        EXPECT_EQ(time->year, 1996) << mode;
        EXPECT_EQ(time->second, 30) << mode;
    }
    EXPECT_FALSE(dos::GetPathTime("NONE.TXT", &byPath));
    EXPECT_EQ(dos::LastError(), dos::kErrFileNotFound);
    EXPECT_FALSE(dos::GetFileTime(nullptr, &byPath));
}

TEST_F(DosFileTest, RemoveAsDosDoes) {
    dir.Write("Gone.txt", "x");
    dir.Write("RO.TXT", "x");
    dir.ReadOnly("RO.TXT");
    dir.MakeDir("SUB");
    EXPECT_TRUE(dos::Remove("GONE.TXT"));
    EXPECT_FALSE(dir.Exists("Gone.txt"));
    struct Case {
        const char* path;
        uint16_t error;
    } cases[] = {
        {"GONE.TXT", dos::kErrFileNotFound},
        {"NODIR\\GONE.TXT", dos::kErrPathNotFound},
        {"SUB", dos::kErrAccessDenied},
        {"RO.TXT", dos::kErrAccessDenied},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(dos::Remove(c.path)) << c.path;
        EXPECT_EQ(dos::LastError(), c.error) << c.path;
    }
    EXPECT_TRUE(dir.Exists("RO.TXT"));
}

TEST_F(DosFileTest, RenameNeverReplaces) {
    dir.Write("Old.mdl", "old");
    dir.Write("KEEP.MDL", "keep");
    dir.MakeDir("Other");
    EXPECT_TRUE(dos::Rename("OLD.MDL", "NEW.MDL"));
    EXPECT_EQ(dir.Read("NEW.MDL"), "old");
    EXPECT_TRUE(dos::Rename("new.mdl", "OTHER\\MOVED.MDL"));  // across directories
    EXPECT_EQ(dir.Read("Other/MOVED.MDL"), "old");

    EXPECT_FALSE(dos::Rename("OTHER\\MOVED.MDL", "keep.mdl"));
    EXPECT_EQ(dos::LastError(), dos::kErrAccessDenied);
    EXPECT_EQ(dir.Read("KEEP.MDL"), "keep");
    EXPECT_EQ(dir.Read("Other/MOVED.MDL"), "old");

    EXPECT_FALSE(dos::Rename("NONE.MDL", "X.MDL"));
    EXPECT_EQ(dos::LastError(), dos::kErrFileNotFound);
    EXPECT_FALSE(dos::Rename("KEEP.MDL", "NODIR\\X.MDL"));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);

    setenv("ZOBRA_DRIVES", ("D=" + dir.Host("Other")).c_str(), 1);
    dos::Reinitialize();
    EXPECT_FALSE(dos::Rename("KEEP.MDL", "D:\\KEEP.MDL"));
    EXPECT_EQ(dos::LastError(), dos::kErrNotSameDevice);
    EXPECT_TRUE(dir.Exists("KEEP.MDL"));
}

TEST_F(DosFileTest, MakeAndRemoveDirectories) {
    EXPECT_TRUE(dos::MakeDir("NEWDIR"));
    EXPECT_TRUE(dir.Exists("NEWDIR"));
    EXPECT_FALSE(dos::MakeDir("newdir"));
    EXPECT_EQ(dos::LastError(), dos::kErrAccessDenied);
    EXPECT_FALSE(dos::MakeDir("A\\B"));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);

    dir.Write("NEWDIR/F.TXT", "x");
    EXPECT_FALSE(dos::RemoveDir("NEWDIR"));
    EXPECT_EQ(dos::LastError(), dos::kErrAccessDenied);
    ASSERT_TRUE(dos::Remove("NEWDIR\\F.TXT"));
    ASSERT_TRUE(dos::ChDir("NEWDIR"));
    EXPECT_FALSE(dos::RemoveDir("..\\NEWDIR"));
    EXPECT_EQ(dos::LastError(), dos::kErrCurrentDirectory);
    ASSERT_TRUE(dos::ChDir(".."));
    EXPECT_TRUE(dos::RemoveDir("newdir"));
    EXPECT_FALSE(dir.Exists("NEWDIR"));
    EXPECT_FALSE(dos::RemoveDir("NEWDIR"));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);
}

}  // namespace
