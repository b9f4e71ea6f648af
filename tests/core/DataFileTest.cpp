/*
 * Checks DataFile by writing and reading small files and comparing the stored bytes, the returned
 * values and the error codes. Each parameterized case runs with and without a transfer buffer; the
 * TransferBufferTest cases then look at the buffer's own edges. A case sets a buffer if it wants
 * one, opens with a flag byte, transfers values and closes, while the scratch directory reads the
 * host file directly, so a fault shared by reader and writer still shows. Written bytes take the
 * file's name only at a successful close, and an error stays set until a later open, so the order
 * of calls matters throughout.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Unwritable.h"

namespace {

// Builds the string one character at a time, so zero bytes stay in it; a plain C string would end
// at the first one.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// The bool parameter chooses buffered or direct transfer. The expectations are the same for both,
// so buffering must not change the bytes, the results or the error codes.
class DataFileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // HomeDir is a program-wide global. Pointing it at the scratch directory makes the debug
        // log land there, where DebugModeEchoesEveryTypedRead looks for it.
        std::snprintf(HomeDir, sizeof HomeDir, "%s", dir.DosDir().c_str());
        DebugMode = 0;
    }
    // Both globals outlive the fixture, so they are reset here, or one test's directory and debug
    // setting would carry over into the next.
    void TearDown() override {
        DebugMode = 0;
        HomeDir[0] = 0;
    }
    // With the parameter set, the file moves through the 4096-byte buffer.
    bool Open(DataFile& file, const std::string& name, uint8_t flags) {
        // The buffer is set before the file is opened, and the flags pick its direction: 0x81 gets
        // a read buffer, while 0x82, 0x42 and 0x08 get a write buffer. Names are taken relative to
        // the scratch directory, so a test that needs some other path calls DataFile::Open itself
        // and sets its own buffer.
        if (GetParam()) {
            if (flags & DataFile::kRead) file.SetReadBuffer(4096);
            else file.SetWriteBuffer(4096);
        }
        return file.Open(dir.Dos(name).c_str(), flags);
    }

    ScratchDir dir;
};

// Bool() yields false and true, so every TEST_P below runs twice, with Direct or Buffered at the
// end of its name.
INSTANTIATE_TEST_SUITE_P(Buffering, DataFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Buffered" : "Direct"; });

// The expected file, 21 bytes with no padding between values. A string is stored as a length byte
// followed by its characters without a terminator, so "AB" takes three bytes and the empty string
// just its zero length.
const std::string kTypedBytes = Bytes({7,                                  // byte
                                       0xFE, 0xFF,                         // int -2
                                       0x34, 0x12,                         // word
                                       0, 0, 0, 0, 0, 0, 0xF0, 0x3F,       // double 1.0
                                       0, 0, 0x80, 0x3F,                   // float 1.0
                                       2, 'A', 'B',                        // "AB"
                                       0});                                // ""

TEST_P(DataFileTest, TypedValuesHaveTheirLittleEndianBytes) {
    DataFile out;
    ASSERT_TRUE(Open(out, "T.MDL", 0x82));
    EXPECT_TRUE(out.WriteByte(7));
    EXPECT_TRUE(out.WriteInt(-2));
    EXPECT_TRUE(out.WriteWord(0x1234));
    EXPECT_TRUE(out.WriteDouble(1.0));
    EXPECT_TRUE(out.WriteFloat(1.0f));
    EXPECT_TRUE(out.WriteStrn("AB"));
    EXPECT_TRUE(out.WriteStrn(""));
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(dir.Read("T.MDL"), kTypedBytes);

    DataFile in;
    ASSERT_TRUE(Open(in, "T.MDL", 0x81));
    uint8_t b = 0;
    int16_t i = 0;
    uint16_t w = 0;
    double d = 0;
    float f = 0;
    // Both buffers start as "x", so the check for an empty s2 fails if ReadStrn leaves its target
    // alone.
    char s1[256] = "x", s2[256] = "x";
    EXPECT_TRUE(in.ReadByte(b));
    EXPECT_TRUE(in.ReadInt(i));
    EXPECT_TRUE(in.ReadWord(w));
    EXPECT_TRUE(in.ReadDouble(d));
    EXPECT_TRUE(in.ReadFloat(f));
    EXPECT_TRUE(in.ReadStrn(s1));
    EXPECT_TRUE(in.ReadStrn(s2));
    EXPECT_EQ(b, 7);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(f, 1.0f);
    EXPECT_STREQ(s1, "AB");
    EXPECT_STREQ(s2, "");
    // The reads above used up all 21 bytes, so one more byte must fail with the end-of-file code.
    // The close that follows still succeeds.
    EXPECT_FALSE(in.ReadByte(b));
    EXPECT_EQ(in.GetError(), DataFile::kEndOfFile);
    EXPECT_TRUE(in.Close());
}

TEST_P(DataFileTest, LongsRectsAndRawBytesRoundTrip) {
    DataFile out;
    ASSERT_TRUE(Open(out, "R.MDL", 0x82));
    out.WriteLong(-70000);
    out.WriteRect(Rect(-1, 2, 300, -32768));
    out.Write("xyz", 3);
    ASSERT_TRUE(out.Close());
    // The long comes first, low byte first: -70000 is 0xFFFEEE90, stored as 90 EE FE FF. The rect
    // follows as four 16-bit values: -1 is FF FF, 2 is 02 00, 300 is 2C 01 and -32768 is 00 80.
    // Raw bytes go out as they are, with no length in front.
    EXPECT_EQ(dir.Read("R.MDL"), Bytes({0x90, 0xEE, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0x2C, 1, 0, 0x80}) + "xyz");

    DataFile in;
    ASSERT_TRUE(Open(in, "R.MDL", 0x81));
    int32_t l = 0;
    Rect r;
    char raw[3];
    EXPECT_TRUE(in.ReadLong(l));
    EXPECT_TRUE(in.ReadRect(r));
    EXPECT_TRUE(in.Read(raw, 3));
    EXPECT_EQ(l, -70000);
    EXPECT_EQ(r, Rect(-1, 2, 300, -32768));
    EXPECT_EQ(std::string(raw, 3), "xyz");
}

TEST_P(DataFileTest, AShortReadFailsWithFourteenAndLeavesItsValue) {
    struct Case {
        const char* name;
        // Returns true when the read fails and the variable then holds what is expected. That
        // differs by type: int, word, string and raw reads leave the old value, while byte, long,
        // double, float and rect reads leave zero.
        std::function<bool(DataFile&)> read;
    } cases[] = {
        {"byte", [](DataFile& f) { uint8_t v = 9; return !f.ReadByte(v) && v == 0; }},
        {"int", [](DataFile& f) { int16_t v = 9; return !f.ReadInt(v) && v == 9; }},
        {"word", [](DataFile& f) { uint16_t v = 9; return !f.ReadWord(v) && v == 9; }},
        {"long", [](DataFile& f) { int32_t v = 9; return !f.ReadLong(v) && v == 0; }},
        {"double", [](DataFile& f) { double v = 9; return !f.ReadDouble(v) && v == 0.0; }},
        {"float", [](DataFile& f) { float v = 9; return !f.ReadFloat(v) && v == 0.0f; }},
        {"rect", [](DataFile& f) { Rect v(1, 2, 3, 4); return !f.ReadRect(v) && v == Rect(); }},
        {"strn", [](DataFile& f) { char v[256] = "keep"; return !f.ReadStrn(v) && !std::strcmp(v, "keep"); }},
        {"raw", [](DataFile& f) { char v[4] = "abc"; return !f.Read(v, 3) && !std::strcmp(v, "abc"); }},
    };
    // One byte: too short for everything but a byte, which then finds the end.
    dir.Write("ONE.MDL", "\x05");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFile in;
        ASSERT_TRUE(Open(in, "ONE.MDL", 0x81));
        // A byte read would succeed on the single byte in the file, so that byte is used up first.
        // For the string case the same byte is a length of 5 with no characters behind it.
        if (std::string(c.name) == "byte") {
            uint8_t first;
            ASSERT_TRUE(in.ReadByte(first));
        }
        EXPECT_TRUE(c.read(in));
        EXPECT_EQ(in.GetError(), DataFile::kEndOfFile);
    }
}

TEST_P(DataFileTest, ALongStringWritesTwoHundredFiftyFiveCharacters) {
    std::string text(300, 'q');
    DataFile out;
    ASSERT_TRUE(Open(out, "S.MDL", 0x82));
    EXPECT_TRUE(out.WriteStrn(text.c_str()));
    EXPECT_TRUE(out.WriteByte(1));
    ASSERT_TRUE(out.Close());
    // 257 bytes: the length 0xFF, the 255 characters that a length byte can count, and the
    // separate byte 1. The last 45 of the 300 characters are dropped.
    std::string expected(257, 'q');
    expected.front() = '\xFF';
    expected.back() = '\x01';
    EXPECT_EQ(dir.Read("S.MDL"), expected);

    DataFile in;
    ASSERT_TRUE(Open(in, "S.MDL", 0x81));
    char back[256];
    EXPECT_TRUE(in.ReadStrn(back));
    EXPECT_EQ(std::string(back), std::string(255, 'q'));
    // A smaller buffer gets the string cut, and the stream stays in step.
    ASSERT_TRUE(in.Close());
    ASSERT_TRUE(Open(in, "S.MDL", 0x81));
    char small[8];
    uint8_t after = 0;
    EXPECT_TRUE(in.ReadStrn(small));
    // The small buffer took 7 characters and a terminator. ReadStrn must still pass over the other
    // 248, otherwise this read would return a 'q' instead of the 1 behind the string.
    EXPECT_TRUE(in.ReadByte(after));
    EXPECT_STREQ(small, "qqqqqqq");
    EXPECT_EQ(after, 1);
}

TEST_P(DataFileTest, UnreadByteComesBackFirst) {
    dir.Write("U.MDL", "\x01\x02");
    DataFile in;
    ASSERT_TRUE(Open(in, "U.MDL", 0x81));
    uint8_t a, b, c;
    ASSERT_TRUE(in.ReadByte(a));
    // The value pushed back differs from the 1 just read, which shows that the given byte is
    // returned and not the file's own. The 2 read after it shows that the file position did not
    // move.
    in.UnreadByte(0x55);
    ASSERT_TRUE(in.ReadByte(b));
    ASSERT_TRUE(in.ReadByte(c));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0x55);
    EXPECT_EQ(c, 2);
}

TEST_P(DataFileTest, WritingOverAFileKeepsTheOldOneAsBak) {
    dir.Write("SCENE.MDL", "old");
    // An earlier backup is already there, so the step that renames the old file has to replace it;
    // "older" is gone afterwards.
    dir.Write("SCENE.BAK", "older");
    dir.Write("PLAIN", "plain old");
    DataFile out;
    ASSERT_TRUE(Open(out, "SCENE.MDL", 0x82));
    out.Write("new", 3);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(dir.Read("SCENE.MDL"), "new");
    EXPECT_EQ(dir.Read("SCENE.BAK"), "old");

    // Without an extension, .BAK is added to the name. Nothing is written here, yet the old
    // content still moves to the backup.
    ASSERT_TRUE(Open(out, "PLAIN", 0x02));
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(dir.Read("PLAIN.BAK"), "plain old");

    // Writing the backup name itself keeps the content it replaces nowhere,
    // but never loses the file to its own backup step.
    ASSERT_TRUE(Open(out, "SCENE.BAK", 0x82));
    out.Write("b", 1);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(dir.Read("SCENE.BAK"), "b");
}

TEST_P(DataFileTest, TheExistenceFlagsAndAppending) {
    dir.Write("HERE.MDL", "ab");
    DataFile f;
    // With 0x40 set, the open refuses a file that exists. It must refuse before any backup or
    // truncation, so the content is unchanged and no .BAK appears.
    EXPECT_FALSE(Open(f, "HERE.MDL", 0x42 | 0x80));
    EXPECT_EQ(f.GetError(), DataFile::kFileExists);
    EXPECT_EQ(dir.Read("HERE.MDL"), "ab");
    EXPECT_FALSE(dir.Exists("HERE.BAK"));

    // With 0x20 set, the open demands a file that exists, and a refusal must not create one. The
    // object is used again without a close, since a refused open leaves it closed.
    EXPECT_FALSE(Open(f, "GONE.MDL", 0x22 | 0x80));
    EXPECT_EQ(f.GetError(), DataFile::kFileMissing);
    EXPECT_FALSE(dir.Exists("GONE.MDL"));

    ASSERT_TRUE(Open(f, "NEW.MDL", 0x42 | 0x80));
    ASSERT_TRUE(f.Close());
    EXPECT_TRUE(dir.Exists("NEW.MDL"));

    // Appending adds to the existing file in place, so unlike a 0x82 write it makes no backup.
    ASSERT_TRUE(Open(f, "HERE.MDL", 0x08 | 0x80));
    f.Write("cd", 2);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(dir.Read("HERE.MDL"), "abcd");
    EXPECT_FALSE(dir.Exists("HERE.BAK"));
}

TEST_P(DataFileTest, EveryFailureHasItsCode) {
    dir.Write("IN.TXT", "x\n");
    DataFile f;
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.GetError(), DataFile::kFileNotOpen);
    EXPECT_FALSE(f.Flush());
    EXPECT_EQ(f.GetError(), DataFile::kFileNotOpen);
    EXPECT_FALSE(f.Reopen(0x01));
    EXPECT_EQ(f.GetError(), DataFile::kNoName);
    // The directory does not exist, so the open itself fails; the error does not wait for the
    // first write or the close.
    EXPECT_FALSE(f.Open(dir.Dos("NO\\SUCH\\X.MDL").c_str(), 0x82));
    EXPECT_EQ(f.GetError(), DataFile::kCannotOpen);

    struct Case {
        const char* name;
        const char* file;
        uint8_t flags;
        std::function<bool(DataFile&)> op;
        uint8_t code;
    } cases[] = {
        {"open twice", "IN.TXT", 0x01, [&](DataFile& d) { return d.Open(dir.Dos("IN.TXT").c_str(), 0x01); },
         DataFile::kFileIsOpen},
        {"write a read file", "IN.TXT", 0x01, [](DataFile& d) { return d.WriteByte(1); }, DataFile::kReadOnly},
        {"read a write file", "OUT.TXT", 0x02, [](DataFile& d) { int16_t v; return d.ReadInt(v); },
         DataFile::kWriteOnly},
        {"flush a read file", "IN.TXT", 0x01, [](DataFile& d) { return d.Flush(); }, DataFile::kFileNotOpen},
        {"text line of a binary file", "IN.TXT", 0x81, [](DataFile& d) { return d.NextLine(); },
         DataFile::kNotText},
        {"raw read of a text file", "IN.TXT", 0x01, [](DataFile& d) { char b[1]; return d.Read(b, 1); },
         DataFile::kNotBinary},
        {"end line of a binary file", "OUT.BIN", 0x82, [](DataFile& d) { return d.EndLine("x"); },
         DataFile::kNotText},
    };
    // Each case gets a new DataFile, because an error stays set and would hide the code of the
    // next case. Flushing a file opened for reading reports that it is not open, not that it is
    // read-only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFile d;
        ASSERT_TRUE(Open(d, c.file, c.flags));
        EXPECT_FALSE(c.op(d));
        EXPECT_EQ(d.GetError(), c.code);
        EXPECT_STREQ(d.ErrorText(), DataFile::ErrorText(c.code));
    }
    EXPECT_STREQ(DataFile::ErrorText(14), "END OF FILE FOUND");
    EXPECT_STREQ(DataFile::ErrorText(20), "");
}

// The scratch files a write leaves in the directory.
int ScratchFiles(const ScratchDir& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.HostPath())) {
        // Matches 12-character names: ZBR, five more characters and .$$$, as in ZBR00000.$$$. The
        // size is tested first, so substr(8) is not reached with a name too short for it, which
        // would throw.
        const std::string name = e.path().filename().string();
        n += name.size() == 12 && name.rfind("ZBR", 0) == 0 && name.substr(8) == ".$$$";
    }
    return n;
}

TEST_P(DataFileTest, ABackupThatCannotBeMadeFailsWithTwelveAndChangesNothing) {
    dir.Write("SCENE.MDL", "old");
    // A directory with something in it holds the backup name, so the old file cannot be renamed to
    // it. The write itself succeeds and the failure shows only at the close, which must then also
    // remove its scratch file.
    std::filesystem::create_directories(dir.HostPath() / "SCENE.BAK" / "full");
    DataFile f;
    ASSERT_TRUE(Open(f, "SCENE.MDL", 0x82));
    EXPECT_TRUE(f.Write("new", 3));
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.GetError(), DataFile::kCannotRename);
    EXPECT_EQ(dir.Read("SCENE.MDL"), "old");
    EXPECT_TRUE(std::filesystem::exists(dir.HostPath() / "SCENE.BAK" / "full"));
    EXPECT_EQ(ScratchFiles(dir), 0);
}

// Until the close the new bytes lie in a file of the program's own; the old
// file and its backup are touched only once every byte is written.
TEST_P(DataFileTest, TheNewBytesTakeTheNameOnlyAtAGoodClose) {
    dir.Write("SCENE.MDL", "old");
    dir.Write("SCENE.BAK", "older");
    // This file already has a name of the scratch pattern. The write must choose another one and
    // must neither overwrite this file nor delete it while cleaning up.
    dir.Write("ZBR00000.$$$", "the user's own");
    {
        DataFile f;
        ASSERT_TRUE(Open(f, "SCENE.MDL", 0x82));
        EXPECT_TRUE(f.Write("new", 3));
        EXPECT_TRUE(f.Flush());
        EXPECT_EQ(dir.Read("SCENE.MDL"), "old");
        EXPECT_EQ(dir.Read("SCENE.BAK"), "older");
        // Two files match: the user's own and the one holding the new bytes. The flush sent those
        // bytes to the scratch file, not to SCENE.MDL.
        EXPECT_EQ(ScratchFiles(dir), 2);
        // A write that failed on the way: nothing is replaced.
        f.SetError(DataFile::kEndOfFile);
        EXPECT_FALSE(f.Close());
        EXPECT_EQ(f.GetError(), DataFile::kEndOfFile);
    }
    {
        // Given up open: nothing is replaced either.
        DataFile f;
        ASSERT_TRUE(Open(f, "SCENE.MDL", 0x82));
        f.Write("abandoned", 9);
    }
    EXPECT_EQ(dir.Read("SCENE.MDL"), "old");
    EXPECT_EQ(dir.Read("SCENE.BAK"), "older");
    EXPECT_EQ(dir.Read("ZBR00000.$$$"), "the user's own");
    // Only the user's file is left, so both the failed close and the destructor of the file left
    // open removed their scratch files.
    EXPECT_EQ(ScratchFiles(dir), 1);

    // A new file appears whole or not at all.
    DataFile f;
    ASSERT_TRUE(Open(f, "FRESH.MDL", 0x82));
    f.Write("x", 1);
    EXPECT_FALSE(dir.Exists("FRESH.MDL"));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(dir.Read("FRESH.MDL"), "x");
    EXPECT_FALSE(dir.Exists("FRESH.BAK"));
}

// Two failing saves in a row under a file-size limit: the good bytes stay,
// under the name and as the backup.
TEST_P(DataFileTest, FailedWritesOutOfRoomKeepTheFileAndItsBackup) {
    const std::string good(3000, 'g');
    dir.Write("FIX.MDL", good);
    dir.Write("FIX.BAK", "older");
    // Empties the stdio buffers first, so the child does not inherit pending output that could be
    // printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it turns into a failed write that DataFile has to report.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child alone, because a lowered hard limit cannot be raised again
        // without privilege. 1024 bytes is less than the 2000 written below, so neither save can
        // fit.
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        int failed = 0;
        for (int i = 0; i < 2; ++i) {
            DataFile out;
            if (!Open(out, "FIX.MDL", 0x82)) _exit(99);
            out.Write(std::string(2000, 'n').data(), 2000);
            failed += !out.Close();
        }
        // The exit status carries the number of failed closes to the parent, with 99 kept for a
        // failed open. _exit skips destructors and exit handlers, so the child does not tear down
        // the fixture it shares with the parent.
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "both writes fail";
    EXPECT_EQ(dir.Read("FIX.MDL"), good);
    EXPECT_EQ(dir.Read("FIX.BAK"), "older");
    EXPECT_EQ(ScratchFiles(dir), 0);
}

// A write into a directory that takes no new file fails at the open and
// leaves the old file as it is.
TEST_P(DataFileTest, AReadOnlyDirectoryFailsAtTheOpen) {
    dir.MakeDir("RO");
    dir.Write("RO/OLD.INI", "old");
    Unwritable guard(dir.Host("RO"));
    // If the directory would still accept a new file, the open would succeed and there would be
    // nothing to check.
    if (!guard.Ready()) GTEST_SKIP() << "no directory here can refuse a file";
    DataFile f;
    EXPECT_FALSE(Open(f, "RO/OLD.INI", 0x02));
    EXPECT_EQ(f.GetError(), DataFile::kCannotOpen);
    EXPECT_EQ(dir.Read("RO/OLD.INI"), "old");
}

TEST_P(DataFileTest, AnErrorBlocksEverythingButCloseUntilTheNextOpen) {
    dir.Write("A.MDL", "\x01\x02\x03");
    DataFile f;
    ASSERT_TRUE(Open(f, "A.MDL", 0x81));
    EXPECT_FALSE(f.Open(dir.Dos("A.MDL").c_str(), 0x81));
    EXPECT_EQ(f.GetError(), DataFile::kFileIsOpen);
    uint8_t b = 9;
    // The refused second open left its error set, so the read is turned away and the code stays
    // kFileIsOpen. The file opened first is still open.
    EXPECT_FALSE(f.ReadByte(b));
    EXPECT_EQ(f.GetError(), DataFile::kFileIsOpen);
    EXPECT_TRUE(f.IsOpen());
    // Closing a file that was read succeeds despite the error and does not clear it; the next open
    // does. A file being written is different: with an error set, its close fails and drops the
    // new bytes.
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(f.HasError());

    ASSERT_TRUE(Open(f, "A.MDL", 0x81));
    EXPECT_FALSE(f.HasError());
    EXPECT_TRUE(f.ReadByte(b));
    EXPECT_EQ(b, 1);
}

TEST_P(DataFileTest, ReopenUsesTheWholeStoredPath) {
    // A name of 184 characters, with the directory in front of it, shows up any place where the
    // stored path is cut short.
    std::string name = std::string(180, 'N') + ".MDL";
    DataFile f;
    ASSERT_TRUE(Open(f, name, 0x82));
    f.WriteByte(42);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(std::string(f.GetPath()), dir.Dos(name));
    ASSERT_TRUE(f.Reopen(0x81));
    uint8_t b = 0;
    EXPECT_TRUE(f.ReadByte(b));
    EXPECT_EQ(b, 42);
    f.Close();

    DataFile named;
    // SetName alone is enough for Reopen; the object need not have opened the file before.
    named.SetName(dir.Dos(name).c_str());
    EXPECT_TRUE(named.Reopen(0x81));
}

TEST_P(DataFileTest, AFailedFinalFlushIsAFailedClose) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    DataFile f;
    // Appending opens the device without a backup step.
    ASSERT_TRUE(GetParam() ? (f.SetWriteBuffer(4096), true) : true);
    ASSERT_TRUE(f.Open(dos::ToDosPath("/dev/full").c_str(), 0x08 | 0x80));
    // /dev/full refuses every write for lack of space, but a single byte is accepted in both modes
    // because it is still held back. The error comes out at the close, which fails and yet leaves
    // the file closed.
    EXPECT_TRUE(f.WriteByte(1));
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.GetError(), DataFile::kCannotClose);
    EXPECT_FALSE(f.IsOpen());
}

TEST_P(DataFileTest, DebugModeEchoesEveryTypedRead) {
    // Six bytes: the byte 7, the int -2 and the string "AB". The raw read at the end therefore
    // finds nothing left, and the log must show it all the same.
    dir.Write("D.MDL", Bytes({7, 0xFE, 0xFF, 2, 'A', 'B'}));
    DebugMode = 1;
    DataFile f;
    ASSERT_TRUE(Open(f, "D.MDL", 0x81));
    uint8_t b;
    int16_t i;
    char s[256];
    f.ReadByte(b);
    f.ReadInt(i);
    f.ReadStrn(s);
    char raw[1];
    f.Read(raw, 1);
    std::string log = dir.Read("ZOBRA.ERR");
    EXPECT_NE(log.find("ReadByte() -> \n7\nReadInt()  -> \n-2\nReadStrn() -> \n2 chars -> \n'AB'\nRead(1)\n"),
              std::string::npos)
        << log;
}

// ---- The transfer buffer ---------------------------------------------------------

class TransferBufferTest : public ::testing::Test {
protected:
    ScratchDir dir;
};

// The pattern repeats every 251 bytes, which does not divide 4096, so a block that is lost,
// doubled or out of place changes the content and not just the length.
std::string Counting(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(i * 7 % 251);
    return s;
}

TEST_F(TransferBufferTest, WritesWaitInTheBufferUntilItIsFullOrFlushed) {
    DataFile f;
    ASSERT_TRUE(f.SetWriteBuffer(4096));
    // Appended, the bytes go to the file itself, where they can be watched.
    ASSERT_TRUE(f.Open(dir.Dos("W.MDL").c_str(), 0x88));
    std::string data = Counting(5000);
    for (size_t i = 0; i < 10; ++i) f.WriteByte(static_cast<uint8_t>(data[i]));
    EXPECT_EQ(dir.Read("W.MDL").size(), 0u);
    EXPECT_TRUE(f.Flush());
    EXPECT_EQ(dir.Read("W.MDL"), data.substr(0, 10));
    f.Write(data.data() + 10, 4095);
    EXPECT_EQ(dir.Read("W.MDL").size(), 10u);
    f.WriteByte(static_cast<uint8_t>(data[4105]));  // the 4096th byte since the flush
    EXPECT_EQ(dir.Read("W.MDL").size(), 10u + 4096u);
    f.Write(data.data() + 4106, 894);
    // Turning the buffer off sends its bytes on first.
    EXPECT_TRUE(f.FreeBuffer());
    // The second call finds no buffer to free and says so by returning false.
    EXPECT_FALSE(f.FreeBuffer());
    EXPECT_EQ(dir.Read("W.MDL"), data);
    EXPECT_TRUE(f.Close());
}

TEST_F(TransferBufferTest, TheShortLastBlockReadsNormally) {
    std::string data = Counting(4096 + 10);
    dir.Write("L.MDL", data);
    DataFile f;
    ASSERT_TRUE(f.SetReadBuffer(4096));
    ASSERT_TRUE(f.Open(dir.Dos("L.MDL").c_str(), 0x81));
    std::string back(data.size(), 0);
    // Leaves 96 bytes in the first block, so the single-byte reads cross into a second block that
    // holds only 10.
    ASSERT_TRUE(f.Read(back.data(), 4000));
    for (size_t i = 4000; i < data.size(); ++i) {
        uint8_t b;
        ASSERT_TRUE(f.ReadByte(b)) << i;
        back[i] = static_cast<char>(b);
    }
    EXPECT_EQ(back, data);
    double d;
    EXPECT_FALSE(f.ReadDouble(d));
    EXPECT_EQ(f.GetError(), DataFile::kEndOfFile);
}

TEST_F(TransferBufferTest, AReadThatGetsFewerBytesFails) {
    dir.Write("F.MDL", Counting(12));
    DataFile f;
    ASSERT_TRUE(f.SetReadBuffer(4096));
    ASSERT_TRUE(f.Open(dir.Dos("F.MDL").c_str(), 0x81));
    double d;
    int32_t l = 5;
    // The double takes 8 of the 12 bytes, so 4 remain and a request for 5 is one short. Getting a
    // part of the bytes still counts as a failure.
    EXPECT_TRUE(f.ReadDouble(d));
    EXPECT_FALSE(f.Read(&l, 5));
    EXPECT_EQ(f.GetError(), DataFile::kEndOfFile);
}

TEST_F(TransferBufferTest, BufferingMayStartMidFileAndFreeingDropsReadAhead) {
    std::string data = Counting(5000);
    dir.Write("M.MDL", data);
    DataFile f;
    ASSERT_TRUE(f.Open(dir.Dos("M.MDL").c_str(), 0x81));
    uint8_t b;
    f.ReadByte(b);
    f.ReadByte(b);
    EXPECT_FALSE(f.SetReadBuffer(0));
    // Two bytes were read without a buffer, so the first fill starts at offset 2 and covers
    // offsets 2 to 4097. Once the buffer is freed, reading goes on at 4098.
    ASSERT_TRUE(f.SetReadBuffer(4096));
    ASSERT_TRUE(f.ReadByte(b));
    EXPECT_EQ(b, static_cast<uint8_t>(data[2]));
    // The buffer had read ahead up to byte 4098; those bytes are gone.
    EXPECT_TRUE(f.FreeBuffer());
    ASSERT_TRUE(f.ReadByte(b));
    EXPECT_EQ(b, static_cast<uint8_t>(data[4098]));
}

TEST_F(TransferBufferTest, AValueAcrossTheEndOfABlockKeepsItsBytes) {
    // The double's first three bytes close the first block, the rest open
    // the second.
    const uint64_t bits = 0x0807060504030201;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // The low byte of the 64-bit value is 01, so little-endian order gives exactly these eight
    // bytes. With 4093 bytes in front, three fit into the first 4096-byte block and five go to the
    // next.
    const std::string data = Counting(4093) + std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    {
        DataFile f;
        ASSERT_TRUE(f.SetWriteBuffer(4096));
        ASSERT_TRUE(f.Open(dir.Dos("A.MDL").c_str(), 0x82));
        EXPECT_TRUE(f.Write(data.data(), 4093));
        EXPECT_TRUE(f.WriteDouble(value));
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(dir.Read("A.MDL"), data);

    DataFile f;
    ASSERT_TRUE(f.SetReadBuffer(4096));
    ASSERT_TRUE(f.Open(dir.Dos("A.MDL").c_str(), 0x81));
    std::string head(4093, 0);
    ASSERT_TRUE(f.Read(head.data(), head.size()));
    double back = 0;
    ASSERT_TRUE(f.ReadDouble(back));
    uint64_t backBits = 0;
    // The bits are compared instead of the doubles, so one misplaced byte cannot pass as a nearly
    // equal number.
    std::memcpy(&backBits, &back, sizeof back);
    EXPECT_EQ(backBits, bits);
    uint8_t b;
    EXPECT_FALSE(f.ReadByte(b));
}

TEST_F(TransferBufferTest, AShortFlushOfAFullBufferFailsTheWrite) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    DataFile f;
    ASSERT_TRUE(f.SetWriteBuffer(4096));
    ASSERT_TRUE(f.Open(dos::ToDosPath("/dev/full").c_str(), 0x08 | 0x80));
    std::string block(4096, 'x');
    // Exactly 4096 bytes fill the buffer, which is sent on within this call, so the write itself
    // fails. The code is kEndOfFile here, while bytes that fail only at the close give
    // kCannotClose.
    EXPECT_FALSE(f.Write(block.data(), block.size()));
    EXPECT_EQ(f.GetError(), DataFile::kEndOfFile);
}

}  // namespace
