#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "core/Globals.h"
#include "core/Exit.h"
#include "core/Log.h"
#include "core/RunOnce.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Speaker.h"
#include "tests/support/ScratchDir.h"

// A block no allocator can give; the sanitizers are told to answer null too.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

extern "C" int __cxa_atexit(void (*)(void*), void*, void*);

namespace {

constexpr size_t kHuge = size_t(1) << 50;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(HomeDir, sizeof HomeDir, "%s", dir.DosDir().c_str());
        ResetRunState();
        DebugMode = 0;
        pc::ClearTones();
    }
    void TearDown() override { HomeDir[0] = 0; }

    std::string Log() const { return dir.Read("ZOBRA.ERR"); }
    static size_t Beeps() {
        size_t n = 0;
        for (const auto& tone : pc::Tones()) n += tone.hz == 1000;
        return n;
    }
    static std::string Banner() {
        char text[200];
        std::snprintf(text, sizeof text,
                      "\n******************\nStart at %02d:%02d:%02d on %02d.%02d.%4d\n******************\n",
                      StartTime.hour, StartTime.minute, StartTime.second, StartTime.day, StartTime.month,
                      StartTime.year);
        return text;
    }

    // The first file call sets up the machine's DOS tables for good, and a
    // beep may grow the speaker's record: neither belongs to a count.
    void Settle() {
        std::FILE* file = dos::Fopen(dir.Dos("SETTLE").c_str(), "w");
        if (file) std::fclose(file);
        LastBeepTime = dos::Time();
    }

    ScratchDir dir;
};

// Keeps the compiler from pairing up and dropping a new and its delete.
void* volatile Sink;

TEST_F(LogTest, BannerHeadsTheFirstLineOfARunOnlyAndEarlierRunsStay) {
    dir.Write("ZOBRA.ERR", "an earlier run\n");
    WriteLog("first %d", 1);
    WriteLog("second");
    EXPECT_EQ(Log(), "an earlier run\n" + Banner() + "first 1\nsecond\n");
}

TEST_F(LogTest, DebugLogWithoutTheSwitchOpensNoLog) {
    DebugLog("not in debug mode");
    EXPECT_FALSE(dir.Exists("ZOBRA.ERR"));
}

TEST_F(LogTest, BeepsWhenMoreThanFiveWholeSecondsHavePassed) {
    WriteLog("first line of the run beeps");
    WriteLog("at once after it: silent");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(pc::Tones().front(), (pc::Tone{1000, 20}));

    // Exactly five seconds is not enough; six is. Retried if the clock ticks
    // over while the line is written.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pc::ClearTones();
        uint32_t now = dos::Time();
        LastBeepTime = now - 5;
        WriteLog("five seconds later");
        if (dos::Time() != now) continue;
        EXPECT_EQ(Beeps(), 0u);
        EXPECT_EQ(LastBeepTime, now - 5);
        break;
    }
    pc::ClearTones();
    LastBeepTime = dos::Time() - 6;
    WriteLog("six seconds later");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_GE(LastBeepTime, dos::Time() - 1);
}

TEST_F(LogTest, AnUnopenableLogBeepsOnEveryCallAndKeepsTheBannerPending) {
    std::snprintf(HomeDir, sizeof HomeDir, "%s", dir.Dos("NO\\SUCH\\DIR\\").c_str());
    LastBeepTime = dos::Time();
    WriteLog("lost");
    WriteLog("lost too");
    EXPECT_EQ(Beeps(), 2u);

    std::snprintf(HomeDir, sizeof HomeDir, "%s", dir.DosDir().c_str());
    WriteLog("kept");
    EXPECT_EQ(Log(), Banner() + "kept\n");
}

TEST_F(LogTest, DebugLogPassesItsTextVerbatim) {
    DebugMode = 1;
    DebugLog("rate %d%% of %s", 50, "%d");
    EXPECT_EQ(Log(), Banner() + "rate 50% of %d\n");
}

TEST_F(LogTest, ALongLineIsCutToTheBuffer) {
    std::string longText(500, 'x');
    WriteLog("%s", longText.c_str());
    DebugMode = 1;
    DebugLog("%s", longText.c_str());
    std::string cut(199, 'x');
    EXPECT_EQ(Log(), Banner() + cut + "\n" + cut + "\n");
}

TEST_F(LogTest, AbortLogsTheReasonAndExitsWithSix) {
    EXPECT_EXIT(Abort(0, "disk gone"), ::testing::ExitedWithCode(6), "");
    EXPECT_NE(Log().find("ABORT: Reason [disk gone]\n"), std::string::npos);
}

struct Ended {
    ExitCode code;
};

TEST_F(LogTest, AFatalEndLogsItsLineAndEndsWithItsCodeOrReachesTheTrap) {
    EXPECT_EXIT(FatalExit(kExitOldVersion, "OBJECT: %s", "old"), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(FatalExit(kExitEmergency), ::testing::ExitedWithCode(10), "");
    EXPECT_EQ(Log(), Banner() + "OBJECT: old\n");

    // A caller that runs the code piecemeal sees the end and goes on.
    SetFatalTrap([](ExitCode code) { throw Ended{code}; });
    ExitCode seen = kExitNormal;
    try {
        FatalExit(kExitInternal, "DIALOG: Requested Button %d not found.", 42);
    } catch (const Ended& e) {
        seen = e.code;
    }
    SetFatalTrap(nullptr);
    EXPECT_EQ(seen, kExitInternal);
    EXPECT_NE(Log().find("DIALOG: Requested Button 42 not found.\n"), std::string::npos);
}

TEST_F(LogTest, LiveAllocationsCountEveryForm) {
    int32_t before = LiveAllocations;
    int* one = new (std::nothrow) int(3);
    Sink = one;
    char* many = new (std::nothrow) char[40];
    Sink = many;
    auto* plain = new double(1.0);
    Sink = plain;
    auto* plainArray = new double[3];
    Sink = plainArray;
    int32_t during = LiveAllocations;
    EXPECT_EQ(during, before + 4);
    delete one;
    delete[] many;
    delete plain;
    delete[] plainArray;
    EXPECT_EQ(LiveAllocations, before);
    EXPECT_FALSE(dir.Exists("ZOBRA.ERR"));
}

TEST_F(LogTest, AFailedNothrowNewLogsAndAnswersNull) {
    Settle();
    int32_t before = LiveAllocations;
    void* block = operator new(kHuge, std::nothrow);
    void* blocks = operator new[](kHuge, std::nothrow);
    int32_t after = LiveAllocations;
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(blocks, nullptr);
    EXPECT_EQ(after, before);
    std::string line = "MEM: new(" + std::to_string(kHuge) + ") failed.\n";
    EXPECT_EQ(Log(), Banner() + line + line);
}

TEST_F(LogTest, AFailedPlainNewLogsAndEndsTheProgram) {
    EXPECT_EXIT(static_cast<void>(operator new(kHuge)), ::testing::ExitedWithCode(6), "");
    EXPECT_NE(Log().find("MEM: new(" + std::to_string(kHuge) + ") failed.\n"), std::string::npos);
}

TEST_F(LogTest, DeleteOfNullLogsAndChangesNoCount) {
    Settle();
    int32_t before = LiveAllocations;
    operator delete(nullptr);
    operator delete[](nullptr);
    int32_t after = LiveAllocations;
    EXPECT_EQ(after, before);
    EXPECT_EQ(Log(), Banner() + "MEM: delete(NULL) called.\nMEM: delete(NULL) called.\n");
}

// The host's libraries share the operators: a window system's thread and a
// call into a host library neither count nor log, while the program's own
// null delete after them still does.
TEST_F(LogTest, OnlyTheProgramsOwnBlocksCountAndLog) {
    Settle();
    const int32_t before = LiveAllocations;
    auto foreignWork = [] {
        operator delete(nullptr);
        Sink = operator new(24);
        void* kept = Sink;
        Sink = operator new(kHuge, std::nothrow);
        operator delete(kept);
        Sink = operator new(16);
    };
    void* threadBlock = nullptr;
    {
        // As a host library starts its threads: the start's own block is the library's.
        pc::HostLibraryCall call;
        std::thread(foreignWork).join();
        threadBlock = Sink;  // the thread's last block
        foreignWork();
        operator delete(Sink);
        operator delete(threadBlock);
    }
    EXPECT_EQ(LiveAllocations, before);
    EXPECT_FALSE(dir.Exists("ZOBRA.ERR"));

    int* mine = new (std::nothrow) int(1);
    Sink = mine;
    EXPECT_EQ(LiveAllocations, before + 1);
    delete mine;
    operator delete(nullptr);
    EXPECT_EQ(LiveAllocations, before);
    EXPECT_EQ(Log(), Banner() + "MEM: delete(NULL) called.\n");
}

// A library's static destructor at the exit frees its null pointer on the
// program's thread, straight from the exit's own code: not the program's.
TEST_F(LogTest, ALibrarysNullDeleteAtTheExitIsNotLogged) {
    EXPECT_EXIT(
        {
            __cxa_atexit(reinterpret_cast<void (*)(void*)>(static_cast<void (*)(void*) noexcept>(&::operator delete)),
                         nullptr, nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(dir.Exists("ZOBRA.ERR"));
}

TEST_F(LogTest, BannerNamesTheProductAndVersion) {
    ::testing::internal::CaptureStdout();
    PrintBanner();
    std::string text = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(text.rfind("ZOBRA V2.0", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

}  // namespace
