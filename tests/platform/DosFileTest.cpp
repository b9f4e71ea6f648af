/*
 * Exercises the stream, time, rename, remove and directory calls of the dos layer on real host
 * files. The fixture's scratch directory is the current one, so relative DOS names resolve inside
 * it. A test prepares files through ScratchDir, acts through a dos call, and then checks the host
 * files, the stream's content or the code LastError gives after a failure. Streams from dos::Fopen
 * are plain FILE pointers, so the standard functions read, seek and close them. Some tests also
 * change process-wide state, such as the alarm timer, the descriptor limit or the drive setting.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

// The count n is passed to append because fread adds no terminator. fread returns 0 both at the
// end and on an error, so a failed read shows up as text that is too short.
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
    // Three CR LF pairs lose their CR. The CR before c and the one after y have no LF behind them.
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
    // The program received four characters, but "one\r\n" takes five bytes in the file.
    EXPECT_EQ(second, 5);  // the CR counts, as on DOS
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    // An offset from ftell must work as a seek target, so the same line has to come back.
    ASSERT_EQ(std::fseek(f, second, SEEK_SET), 0);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    // The three lines take 5 + 5 + 7 bytes, CRs included.
    EXPECT_EQ(std::ftell(f), 17);  // the length, for callers that seek to the end
    EXPECT_EQ(std::fgetc(f), EOF);
    std::rewind(f);
    EXPECT_EQ(std::fgetc(f), 'o');
    std::fclose(f);
}

// Many lines of every length (empty ones too) with CR LF, LF and lone CRs,
// across every buffer of the stream: each line reads back with its CR
// dropped, and ftell after it is the file offset of the next, also after a
// seek into the middle.
TEST_F(DosFileTest, LongTextReadsKeepLinesAndFileOffsets) {
    std::string file;
    std::vector<std::string> lines;  // as read
    std::vector<long> starts;        // file offsets of the lines
    for (int i = 0; i < 3000; ++i) {
        starts.push_back(long(file.size()));
        // 37 and 120 share no factor, so the 3000 lines run through all lengths from 0 to 119, 25
        // times over.
        std::string text((i * 37) % 120, char('a' + i % 26));
        // The size check keeps the CR away from the end of the text. In a two-character text it
        // would land at index 1, right before the line end, and a following LF would make it a CR
        // LF that loses its CR.
        if (i % 11 == 5 && text.size() > 2) text[text.size() / 2] = '\r';  // a lone CR stays
        file += text + (i % 3 == 1 ? "\n" : "\r\n");
        lines.push_back(text + "\n");
    }
    // One extra entry, the file's length, lets starts[i + 1] be read after the last line too.
    starts.push_back(long(file.size()));
    dir.Write("LONG.TXT", file);

    std::FILE* f = dos::Fopen("LONG.TXT", "r");
    ASSERT_NE(f, nullptr);
    // The longest line needs 119 characters, a newline and the terminator, so fgets never splits
    // one.
    char line[256];
    // A failed ASSERT inside the lambda leaves the lambda, not the test.
    auto readFrom = [&](size_t first) {
        for (size_t i = first; i < lines.size(); ++i) {
            ASSERT_NE(std::fgets(line, sizeof line, f), nullptr) << "line " << i;
            ASSERT_EQ(line, lines[i]) << "line " << i;
            ASSERT_EQ(std::ftell(f), starts[i + 1]) << "after line " << i;
        }
        EXPECT_EQ(std::fgetc(f), EOF);
        EXPECT_TRUE(std::feof(f));
    };
    readFrom(0);
    for (size_t middle : {size_t(1234), size_t(1), size_t(2999)}) {
        SCOPED_TRACE(middle);
        // The previous pass ended at end of file; a successful fseek clears that flag, so reading
        // can start again. 2999 is the last line, 1 the one after the empty first line.
        ASSERT_EQ(std::fseek(f, starts[middle], SEEK_SET), 0);
        readFrom(middle);
    }

    // A character put back reads again; bulk reads give the same text.
    std::rewind(f);
    int c = std::fgetc(f);
    ASSERT_EQ(std::ungetc(c, f), c);
    std::string all;
    for (const std::string& l : lines) all += l;
    EXPECT_TRUE(ReadAll(f) == all);  // too long to show
    std::fclose(f);
}

// A FIFO, a device or a directory is no file: opening one fails at once
// with access denied, where reading it would wait or never end.
TEST_F(DosFileTest, WhatIsNoFileDoesNotOpen) {
    dir.MakeDir("SUB");
    ASSERT_EQ(mkfifo(dir.Host("PIPE").c_str(), 0600), 0);
    // Fopen takes DOS paths, so the host device has to be given in that form.
    const std::string zero = dos::ToDosPath("/dev/zero");
    struct Case {
        std::string path;
        const char* mode;
    } cases[] = {
        {"PIPE", "r"}, {"PIPE", "rb"}, {"PIPE", "r+"}, {"PIPE", "w"}, {"PIPE", "ab"},
        {zero, "r"},   {zero, "rb"},   {zero, "r+b"},  {"SUB", "rb"}, {"SUB", "a"},
    };
    alarm(10);  // an open that blocks ends the test rather than hanging it
    for (const Case& c : cases) {
        std::FILE* f = dos::Fopen(c.path.c_str(), c.mode);
        EXPECT_EQ(f, nullptr) << c.path << " " << c.mode;
        // The checks above don't stop the loop, so a stream that did open is closed here.
        if (f) std::fclose(f);
        EXPECT_EQ(dos::LastError(), dos::kErrAccessDenied) << c.path << " " << c.mode;
    }
    // Cancels the timer, which would otherwise kill the process during a later test.
    alarm(0);
    // Output to a device ends when the program stops writing.
    std::FILE* f = dos::Fopen(dos::ToDosPath("/dev/null").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs("gone\n", f), 1);
    // The text may still be in the stream's buffer; fclose flushes it and reports whether the
    // device took it.
    EXPECT_EQ(std::fclose(f), 0);
}

TEST_F(DosFileTest, TextUpdateWritesAtTheReadPosition) {
    dir.Write("U.TXT", "ab\r\ncd\r\n");
    std::FILE* f = dos::Fopen("u.txt", "r+");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    // C requires a positioning call between reading and writing on an update stream. Moving by 0
    // keeps the offset at 4, just after the first CR LF.
    ASSERT_EQ(std::fseek(f, 0, SEEK_CUR), 0);
    std::fputs("XY\n", f);
    std::fclose(f);
    // "XY\n" replaces the three bytes "cd\r" and leaves the old LF, hence two newlines at the end.
    // No CR is added on writing.
    EXPECT_EQ(dir.Read("U.TXT"), "ab\r\nXY\n\n");
}

TEST_F(DosFileTest, WritesGoOutAsTheyAre) {
    std::FILE* f = dos::Fopen("NEW.TXT", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("NEW.TXT"), "line\n");  // a new file keeps the program's name
    // The other spelling must find NEW.TXT rather than create a second file beside it.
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
    // A missing last component gives file not found, while a missing directory, or a file used as
    // one, gives path not found.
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
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again at
    // the end.
    low.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<std::FILE*> open;
    // Stops at the first failed open. The bound of 64 is well above the limit of 32 and keeps the
    // loop finite should no open fail. Even counts open in binary, odd ones in text mode, so both
    // kinds use up descriptors.
    for (std::FILE* f; open.size() < 64 && (f = dos::Fopen("A.TXT", open.size() % 2 ? "r" : "rb"));)
        open.push_back(f);
    // Checked before the streams are closed, while the failed open is still the latest dos call.
    EXPECT_EQ(dos::LastError(), dos::kErrTooManyOpenFiles);
    for (std::FILE* f : open) std::fclose(f);
    setrlimit(RLIMIT_NOFILE, &old);
}

TEST_F(DosFileTest, FileTimesOfOpenStreamsAndPaths) {
    dir.Write("T.TXT", "x\r\n");
    struct tm when = {};
    // tm_year counts from 1900 and tm_mon from 0, so 96 and 2 stand for March 1996.
    when.tm_year = 96;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = 10;
    when.tm_min = 20;
    when.tm_sec = 30;
    // Lets mktime work out whether daylight saving applies, so the hour stays 10 in the local time
    // zone.
    when.tm_isdst = -1;
    // Access and modification time are equal, so the results don't depend on which one is read.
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
    // On a POSIX host, deleting goes by the directory's permissions, not the file's. The dos layer
    // must therefore refuse a read-only file itself.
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

    // The host's own rename would silently replace the target. Here the target is matched without
    // regard to case, and both files must survive.
    EXPECT_FALSE(dos::Rename("OTHER\\MOVED.MDL", "keep.mdl"));
    EXPECT_EQ(dos::LastError(), dos::kErrAccessDenied);
    EXPECT_EQ(dir.Read("KEEP.MDL"), "keep");
    EXPECT_EQ(dir.Read("Other/MOVED.MDL"), "old");

    EXPECT_FALSE(dos::Rename("NONE.MDL", "X.MDL"));
    EXPECT_EQ(dos::LastError(), dos::kErrFileNotFound);
    EXPECT_FALSE(dos::Rename("KEEP.MDL", "NODIR\\X.MDL"));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);

    // D: is mapped to a directory inside the scratch directory, so both paths lie in one host
    // tree. The refusal then comes from the differing drive letters.
    setenv("ZOBRA_DRIVES", ("D=" + dir.Host("Other")).c_str(), 1);
    // The mapping was set after the fixture started, so the layer has to take up its settings
    // again before D: is used.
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
    // The parent A is missing, and MakeDir does not create it.
    EXPECT_FALSE(dos::MakeDir("A\\B"));
    EXPECT_EQ(dos::LastError(), dos::kErrPathNotFound);

    dir.Write("NEWDIR/F.TXT", "x");
    EXPECT_FALSE(dos::RemoveDir("NEWDIR"));
    EXPECT_EQ(dos::LastError(), dos::kErrAccessDenied);
    ASSERT_TRUE(dos::Remove("NEWDIR\\F.TXT"));
    // The directory was emptied first, so being current is the one reason left to refuse its
    // removal.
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
