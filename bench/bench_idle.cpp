// A program that works between its input polls: 1,000,000 lines of text
// read through the DOS layer in text mode, the keyboard polled after every
// line, under the window host (SDL's dummy driver) with its idle rule on and
// off; the two must run alike. Beside it the same file read line by line in
// text mode and in binary mode.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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

void BM_ReadLinesPollingEach(benchmark::State& state) {
    pc::WindowHost* window = Window();
    if (!window) {
        state.SkipWithError("no SDL dummy video driver");
        return;
    }
    pc::SetHost(window);
    window->SetIdleRule(state.range(0) != 0);
    const uint64_t waitsBefore = window->IdleSleeps();
    for (auto _ : state) {
        if (ReadLines("r", true) != kLines) {
            state.SkipWithError("cannot read the lines");
            break;
        }
    }
    state.counters["waits"] = double(window->IdleSleeps() - waitsBefore);
    state.SetBytesProcessed(int64_t(state.iterations() * Files().bytes));
    pc::SetHost(nullptr);
}
BENCHMARK(BM_ReadLinesPollingEach)
    ->ArgName("idle_rule")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadLines(benchmark::State& state, const char* mode) {
    for (auto _ : state) {
        if (ReadLines(mode, false) != kLines) {
            state.SkipWithError("cannot read the lines");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Files().bytes));
}
BENCHMARK_CAPTURE(BM_ReadLines, text, "r")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ReadLines, binary, "rb")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
