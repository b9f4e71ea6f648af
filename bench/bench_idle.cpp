// A program that works between its input polls: 1,000,000 lines of text
// read through the DOS layer in text mode, the keyboard polled after every
// line, under the window host (SDL's dummy driver) with its idle rule on and
// off; the two must run alike (the rule never waits). Beside it the same
// file (31 MB) read line by line in text mode and in binary mode.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/WindowHost.h"

namespace {

constexpr int kLines = 1000000;

struct Place {
    Place() {
        host = std::filesystem::temp_directory_path() /
               ("zobra-bench-idle-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(host);
        const std::filesystem::path file = host / "LINES.TXT";
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        if (f) {
            // Lines of a scene file's length, with the CR LF of DOS text.
            for (int i = 0; i < kLines; ++i)
                std::fprintf(f, "  translate <%d, %d, %d>\r\n", i % 1000, i % 77, -i);
            bytes = uint64_t(std::ftell(f));
            std::fclose(f);
        }
        lines = dos::ToDosPath(file.string());
    }
    ~Place() {
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }
    std::filesystem::path host;
    std::string lines;
    uint64_t bytes = 0;
};

Place& Files() {
    static Place place;
    return place;
}

pc::WindowHost* Window() {
    static std::unique_ptr<pc::WindowHost> window = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        return pc::WindowHost::Open("ZOBRA bench", &error);
    }();
    return window.get();
}

bool KeyWaiting() {
    pc::Registers r;
    r.ah(0x01);
    pc::Interrupt(0x16, r);
    return !r.zero;
}

// Lines read; `poll` polls the keyboard after each.
int ReadLines(const char* mode, bool poll) {
    std::FILE* f = dos::Fopen(Files().lines.c_str(), mode);
    if (!f) return -1;
    char line[128];
    int count = 0;
    while (std::fgets(line, sizeof line, f)) {
        ++count;
        if (poll) KeyWaiting();
    }
    std::fclose(f);
    return count;
}

// Each iteration reads the file twice, with the rule on and with it off (in
// turn first), so that the shared machine's drift falls on both alike; the
// counters give the milliseconds of one read each way and their ratio.
void BM_ReadLinesPollingEach(benchmark::State& state) {
    pc::WindowHost* window = Window();
    if (!window) {
        state.SkipWithError("no SDL dummy video driver");
        return;
    }
    pc::SetHost(window);
    ReadLines("r", true);  // the file made, and in the host's cache, before the timing
    const uint64_t waitsBefore = window->IdleSleeps();
    double seconds[2] = {0, 0};  // rule off, rule on
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int on = (turn + k) % 2;
            window->SetIdleRule(on != 0);
            const auto start = std::chrono::steady_clock::now();
            if (ReadLines("r", true) != kLines) {
                state.SkipWithError("cannot read the lines");
                break;
            }
            seconds[on] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++turn;
    }
    window->SetIdleRule(true);
    const double reads = double(state.iterations());
    state.counters["rule_on_ms"] = 1000 * seconds[1] / reads;
    state.counters["rule_off_ms"] = 1000 * seconds[0] / reads;
    state.counters["on_over_off"] = seconds[1] / seconds[0];
    state.counters["waits"] = double(window->IdleSleeps() - waitsBefore);
    pc::SetHost(nullptr);
}
BENCHMARK(BM_ReadLinesPollingEach)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same lines read in text mode and in binary mode, in turn first.
void BM_ReadLinesTextAgainstBinary(benchmark::State& state) {
    ReadLines("r", false);
    double seconds[2] = {0, 0};  // binary, text
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int text = (turn + k) % 2;
            const auto start = std::chrono::steady_clock::now();
            if (ReadLines(text ? "r" : "rb", false) != kLines) {
                state.SkipWithError("cannot read the lines");
                break;
            }
            seconds[text] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++turn;
    }
    const double reads = double(state.iterations());
    state.counters["text_ms"] = 1000 * seconds[1] / reads;
    state.counters["binary_ms"] = 1000 * seconds[0] / reads;
    state.counters["text_over_binary"] = seconds[1] / seconds[0];
}
BENCHMARK(BM_ReadLinesTextAgainstBinary)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
