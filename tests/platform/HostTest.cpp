#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Video.h"
#include "platform/WindowHost.h"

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

TEST_F(WindowHostTest, AnIdleProgramSleepsAndABusyOneDoesNot) {
    using Clock = std::chrono::steady_clock;
    // Idle: nothing but polls. Most of the time goes to sleep.
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = Clock::now();
    auto end = wallStart + std::chrono::milliseconds(200);
    while (Clock::now() < end) pc::PumpHost();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    EXPECT_GT(host->IdleSleeps(), 10u);  // a loaded machine oversleeps
#ifdef NDEBUG
    constexpr double kMostCpu = 0.10;
#else
    constexpr double kMostCpu = 0.35;  // unoptimised polls take longer between the sleeps
#endif
    EXPECT_LT(cpu / wall, kMostCpu) << "cpu " << cpu << " s in " << wall << " s";

    // Busy, straight after: some work between the polls, as a reader that
    // polls once a line. At most the poll that ends the idling sleeps.
    const uint64_t sleptBefore = host->IdleSleeps();
    volatile uint64_t sink = 0;
    end = Clock::now() + std::chrono::milliseconds(60);
    while (Clock::now() < end) {
        for (int i = 0; i < 3000; ++i) sink = sink * 31 + i;
        pc::PumpHost();
    }
    EXPECT_LE(host->IdleSleeps() - sleptBefore, 1u);
}

}  // namespace
