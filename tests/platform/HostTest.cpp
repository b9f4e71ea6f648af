#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Machine.h"
#include "platform/Video.h"
#include "platform/WindowHost.h"

#include <SDL.h>

namespace {

// Each test runs in a process of its own, so the environment it sets stays its own.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Reset();
        for (const char* name : {"ZOBRA_HOST", "ZOBRA_SCRIPT", "DISPLAY", "WAYLAND_DISPLAY"}) {
            unsetenv(name);
        }
    }
    void TearDown() override { pc::StopHost(); }

    // StartHost's result, and what it printed.
    bool Start(std::string* printed) {
        ::testing::internal::CaptureStderr();
        const bool started = pc::StartHost("ZOBRA test");
        *printed = ::testing::internal::GetCapturedStderr();
        return started;
    }

    std::string WriteScript(const char* text) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("zobra-hosts-script-" + std::to_string(std::random_device{}()) + ".txt");
        std::FILE* f = std::fopen(path.string().c_str(), "w");
        EXPECT_TRUE(f);
        if (f) {
            std::fputs(text, f);
            std::fclose(f);
        }
        scripts_.push_back(path);
        return path.string();
    }

    ~HostTest() override {
        std::error_code ignored;
        for (const auto& p : scripts_) std::filesystem::remove(p, ignored);
    }

private:
    std::vector<std::filesystem::path> scripts_;
};

TEST_F(HostTest, WithoutDisplayOrScriptNoHostStarts) {
    std::string printed;
    EXPECT_FALSE(Start(&printed));
    EXPECT_NE(printed.find("no display and no input script"), std::string::npos) << printed;
    EXPECT_EQ(pc::CurrentHost(), nullptr);
    pc::PumpHost();  // harmless without a host
}

TEST_F(HostTest, AScriptChoosesTheHeadlessHostEvenWithADisplay) {
    setenv("DISPLAY", ":99", 1);
    setenv("ZOBRA_SCRIPT", WriteScript("key Enter\n").c_str(), 1);
    std::string printed;
    ASSERT_TRUE(Start(&printed)) << printed;
    ASSERT_NE(pc::CurrentHost(), nullptr);
    EXPECT_TRUE(pc::CurrentHost()->Headless());
    EXPECT_TRUE(pc::VirtualClock());
    pc::StopHost();
    EXPECT_EQ(pc::CurrentHost(), nullptr);
}

TEST_F(HostTest, HeadlessWithoutAScriptRunsWithNoInput) {
    setenv("ZOBRA_HOST", "headless", 1);
    std::string printed;
    ASSERT_TRUE(Start(&printed)) << printed;
    pc::Registers r;
    r.ah(0x00);  // the first key a program waits for is the end of input's Esc
    pc::Interrupt(0x16, r);
    EXPECT_EQ(r.ax(), 0x011B);
}

TEST_F(HostTest, BadChoicesAreExplained) {
    struct Case {
        const char* host;
        const char* script;  // text of a script file, or null for a missing file
        const char* message;
    };
    const Case cases[] = {
        {"teletype", "", "unknown ZOBRA_HOST \"teletype\""},
        {nullptr, "move 1 2\nclick left 3\n", "line 2:"},
        {"headless", nullptr, "cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.host) {
            setenv("ZOBRA_HOST", c.host, 1);
        } else {
            unsetenv("ZOBRA_HOST");
        }
        const std::string script = c.script ? WriteScript(c.script) : "/nonexistent/zobra.txt";
        setenv("ZOBRA_SCRIPT", script.c_str(), 1);
        std::string printed;
        EXPECT_FALSE(Start(&printed));
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        EXPECT_EQ(pc::CurrentHost(), nullptr);
    }
}

// The window host under SDL's dummy video driver: no display needed.
class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        host = pc::WindowHost::Open("ZOBRA test", &error);
        if (!host) GTEST_SKIP() << "no SDL dummy video driver: " << error;
        pc::SetHost(host.get());
    }

    std::unique_ptr<pc::WindowHost> host;
};

TEST_F(WindowHostTest, PresentsOnlyWhenTheScreenChanged) {
    pc::PumpHost();
    EXPECT_EQ(host->Presents(), 1u);
    for (int i = 0; i < 100; ++i) pc::PumpHost();
    EXPECT_EQ(host->Presents(), 1u);
    auto pumpFor = [](int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) pc::PumpHost();
        // A busy machine may stop this thread for the whole span: one pump
        // after it still comes when the frame interval has surely passed.
        pc::PumpHost();
    };
    // A change shows, once the frame interval has passed.
    pc::video::Touch();
    pumpFor(40);
    EXPECT_EQ(host->Presents(), 2u);
    // So does a write to the text screen that no device saw.
    pc::PhysWrite8(pc::kTextBase + 2, 'Z');
    pumpFor(40);
    EXPECT_EQ(host->Presents(), 3u);
    pumpFor(40);
    EXPECT_EQ(host->Presents(), 3u);
}

// The window takes each mode's size times the largest whole factor SDL's
// dummy display (1024x768) holds, and its points map onto the mode's pixels
// and back; a size the user chose stays.
TEST_F(WindowHostTest, TheWindowFitsEachModeByWholeFactors) {
    auto setMode = [](uint16_t ax, uint16_t bx) {
        pc::Registers r;
        r.ax(ax);
        r.bx(bx);
        pc::Interrupt(0x10, r);
    };
    auto presentSoon = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
        while (std::chrono::steady_clock::now() < until) pc::PumpHost();
    };
    const struct {
        const char* mode;
        uint16_t ax, bx;
        int width, height, factor;
    } modes[] = {
        {"the text screen", 0x0003, 0, 640, 400, 1},
        {"320x200x256", 0x0013, 0, 960, 600, 3},
        {"800x600x256", 0x4F02, 0x4103, 800, 600, 1},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        setMode(m.ax, m.bx);
        presentSoon();
        int width = 0, height = 0;
        host->WindowSize(&width, &height);
        EXPECT_EQ(width, m.width);
        EXPECT_EQ(height, m.height);
        for (const auto& [x, y] : {std::pair{0, 0}, {7, 3}, {m.width / m.factor - 1, m.height / m.factor - 1}}) {
            int wx, wy, backX, backY;
            host->ScreenToWindow(x, y, &wx, &wy);
            EXPECT_EQ(wx, x * m.factor + m.factor / 2);
            EXPECT_EQ(wy, y * m.factor + m.factor / 2);
            host->WindowToScreen(wx, wy, &backX, &backY);
            EXPECT_EQ(backX, x);
            EXPECT_EQ(backY, y);
        }
    }
    // The user's own size stays through the next mode change.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    e.window.data1 = 900;
    e.window.data2 = 700;
    SDL_PushEvent(&e);
    presentSoon();
    setMode(0x0013, 0);
    presentSoon();
    int width = 0, height = 0;
    host->WindowSize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

using SteadyClock = std::chrono::steady_clock;

double CpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool KeyWaiting() {
    pc::Registers r;
    r.ah(0x01);
    pc::Interrupt(0x16, r);
    return !r.zero;
}

// The share of a core that `seconds` of waiting take: keyboard polls, and
// a read of the clock with each when `readClock`.
double WaitingCpuShare(double seconds, bool readClock, std::set<uint32_t>* stepsSeen) {
    KeyWaiting();  // the first screen is shown before the measurement
    const double cpuStart = CpuSeconds();
    const auto wallStart = SteadyClock::now();
    const auto end = wallStart + std::chrono::duration<double>(seconds);
    uint32_t last = ~0u;
    while (SteadyClock::now() < end) {
        KeyWaiting();
        if (!readClock) continue;
        const uint32_t now = dos::Clock();
        if (now != last) stepsSeen->insert(last = now);
    }
    const double cpu = CpuSeconds() - cpuStart;
    return cpu / std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
}

TEST_F(WindowHostTest, AWaitingProgramUsesAlmostNoCpu) {
    const double share = WaitingCpuShare(2.0, false, nullptr);
    std::printf("waiting: %.2f%% of a core, %llu waits in 2 s\n", 100 * share,
                static_cast<unsigned long long>(host->IdleSleeps()));
#ifdef NDEBUG
    constexpr double kMostCpu = 0.01;
#else
    constexpr double kMostCpu = 0.05;  // unoptimised (or checked) polls cost more between waits
#endif
    EXPECT_LT(share, kMostCpu);
    EXPECT_GT(host->IdleSleeps(), 10u);
}

// A program that reads the clock while it waits may wait for a time: the
// host's waits end at the clock's steps, and the program sees (nearly) each.
TEST_F(WindowHostTest, AWaitForATimeSeesEveryClockStep) {
    pc::SetVirtualClock(false);
    std::set<uint32_t> stepsSeen;
    const double share = WaitingCpuShare(1.0, true, &stepsSeen);
    std::printf("waiting on the clock: %.2f%% of a core\n", 100 * share);
    EXPECT_GT(host->IdleSleeps(), 30u);
    const uint32_t steps = *stepsSeen.rbegin() - *stepsSeen.begin() + 1;
    EXPECT_GT(stepsSeen.size(), steps * 8 / 10) << stepsSeen.size() << " of " << steps;
}

// Input that arrives while the host waits ends the wait at once, long
// before the clock's next step would.
TEST_F(WindowHostTest, InputEndsAWaitAtOnce) {
    std::vector<double> delays;
    for (int trial = 0; trial < 7; ++trial) {
        SteadyClock::time_point sent{};
        std::thread typist([&sent] {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            sent = SteadyClock::now();
            pc::WindowHost::PostText("a");
        });
        const auto give_up = SteadyClock::now() + std::chrono::seconds(2);
        while (!KeyWaiting() && SteadyClock::now() < give_up) {
        }
        const auto seen = SteadyClock::now();
        typist.join();
        ASSERT_TRUE(KeyWaiting());
        delays.push_back(std::chrono::duration<double, std::milli>(seen - sent).count());
        pc::input::ClearKeys();
    }
    EXPECT_GT(host->IdleSleeps(), 0u);  // it did wait
    std::sort(delays.begin(), delays.end());
    EXPECT_LT(delays[delays.size() / 2], 4.0) << "median delay in ms";
}

TEST_F(WindowHostTest, AProgramThatWorksBetweenItsPollsNeverWaits) {
    // A file to read a byte at a time, in binary mode.
    const auto path = std::filesystem::temp_directory_path() /
                      ("zobra-hosts-bytes-" + std::to_string(std::random_device{}()));
    {
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string bytes(1 << 20, 'z');
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::FILE* bytes = dos::Fopen(dos::ToDosPath(path.string()).c_str(), "rb");
    ASSERT_NE(bytes, nullptr);

    // Work between the polls, as a reader that polls once a line: some
    // arithmetic, or a call on the machine (however quick).
    volatile uint64_t sink = 0;
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"arithmetic", [&sink] {
             for (int i = 0; i < 20000; ++i) sink = sink * 31 + i;
         }},
        {"a port write", [] { pc::Out8(0x80, 0); }},
        {"a DOS path", [] { dos::ToHostPath("C:\\"); }},
        {"a byte of a file", [bytes] {
             if (std::fgetc(bytes) == EOF) std::rewind(bytes);
         }},
    };
    for (const auto& [name, work] : kinds) {
        SCOPED_TRACE(name);
        // Idle first, so that the work has to end the idling.
        const uint64_t idleBefore = host->IdleSleeps();
        while (host->IdleSleeps() == idleBefore) KeyWaiting();
        const uint64_t before = host->IdleSleeps();
        const auto end = SteadyClock::now() + std::chrono::milliseconds(150);
        while (SteadyClock::now() < end) {
            work();
            KeyWaiting();
        }
        EXPECT_EQ(host->IdleSleeps(), before);
    }
    std::fclose(bytes);
    std::filesystem::remove(path);
}

}  // namespace
