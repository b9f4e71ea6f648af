// The canvas's drawing in a banked and a linear 8-bit mode (1024x768x256):
// lines, horizontal lines, filled rectangles, text and the screen clear,
// each reported as pixels per second ("items_per_second") with the time of
// a memset of the same bytes beside it ("vs_memset" = drawing / memset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Dos.h"
#include "platform/Machine.h"
#include "ui/graphics/SvgaDriver.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times drawing calls on a VesaCanvas and sets their mean time against a memset. A benchmark hands
// Measure a lambda that draws one batch and answers its pixel count by arithmetic, not by reading
// the screen back. Measure first gets a newly set up canvas from Screen, banked for argument 0 and
// linear for 1. One pixel is one byte in this mode, so the same count serves as the memset's
// length. Memset bypasses all this and gives the raw fill rate.
constexpr int kMode = 0x105;
// Must match kMode, since coordinates, pixel counts and buffer sizes are worked out from them.
constexpr int kWidth = 1024, kHeight = 768;

// Seconds a memset of `bytes` takes, the best of several runs.
double MemsetSeconds(size_t bytes) {
    // Holds one full screen, 1024 * 768 = 786432 bytes, the most that `bytes` may ask for.
    static std::vector<uint8_t> buffer(size_t(kWidth) * kHeight);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const int reps = 50;
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) {
            std::memset(buffer.data(), i, bytes);
            // Keeps the compiler from dropping fills whose result nothing reads.
            benchmark::ClobberMemory();
        }
        // Averages 50 fills, then keeps the lowest average, as interruptions can only add time.
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / reps);
    }
    return best;
}

// The source tree's data/ folder: ZOBRA_SOURCE_DIR, else the nearest one
// above the working directory (benchmarks run in the build tree).
std::filesystem::path DataDir() {
    if (const char* source = std::getenv("ZOBRA_SOURCE_DIR")) return std::filesystem::path(source) / "data";
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        // The font marks the right folder, so a data/ without it is passed over.
        if (std::filesystem::exists(p / "data" / "SYSFONT7.FNT")) return p / "data";
        // The root is its own parent and never becomes empty, so without this test the walk would
        // not end.
        if (p == p.parent_path()) break;
    }
    return "data";
}

// Answers null when the mode cannot be set, which Measure reports as a skipped benchmark.
std::unique_ptr<VesaCanvas> Screen(bool linear) {
    pc::Reset();
    pc::SetCallLogEnabled(false);
    UseLinearFrameBuffer = linear ? 1 : 0;
    auto canvas = std::make_unique<VesaCanvas>();
    if (canvas->SetMode(kMode) != 0) return nullptr;
    const std::filesystem::path font = DataDir() / "SYSFONT7.FNT";
    canvas->SelectFont(canvas->LoadFont(dos::ToDosPath(font.string()).c_str()));
    canvas->SetTextJustify(0, 0);
    return canvas;
}

// Runs `draw` (which answers the pixels it drew) and reports pixels per
// second and the ratio to a memset of as many bytes.
template <class Draw>
void Measure(benchmark::State& state, Draw draw) {
    auto canvas = Screen(state.range(0) != 0);
    if (!canvas) {
        state.SkipWithError("mode set failed");
        return;
    }
    state.SetLabel(state.range(0) ? "linear" : "banked");
    int64_t pixels = 0, perIteration = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // A batch draws the same amount each time, so the last count also stands for the mean.
        perIteration = draw(*canvas);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        pixels += perIteration;
    }
    state.SetItemsProcessed(pixels);
    // Mean seconds per batch over the memset's seconds: 2 means drawing took twice as long. The
    // max keeps the memset from being empty.
    state.counters["vs_memset"] =
        seconds / double(state.iterations()) / MemsetSeconds(size_t(std::max<int64_t>(perIteration, 1)));
}

void Clear(benchmark::State& state) {
    Measure(state, [](VesaCanvas& c) {
        c.Clear(7);
        return int64_t(kWidth) * kHeight;
    });
}

void HorizontalLines(benchmark::State& state) {
    Measure(state, [](VesaCanvas& c) {
        c.SetColor(9);
        for (int y = 0; y < kHeight; ++y) c.HLine(0, kWidth - 1, y);
        return int64_t(kWidth) * kHeight;
    });
}

void FilledRectangles(benchmark::State& state) {
    Measure(state, [](VesaCanvas& c) {
        c.SetColor(3);
        // Corners are inclusive, so 0..299 by 0..199 is 300 * 200 pixels. The last rectangle ends
        // at 999, 619, still on screen. Overlapping parts count again each time they are drawn.
        for (int i = 0; i < 8; ++i) c.FillRectXY(i * 100, i * 60, i * 100 + 299, i * 60 + 199);
        return int64_t(8) * 300 * 200;
    });
}

void Lines(benchmark::State& state) {
    Measure(state, [](VesaCanvas& c) {
        int64_t pixels = 0;
        c.SetColor(12);
        for (int i = 0; i < 64; ++i) {
            // The remainders keep both ends on screen: i = 1 runs from 37, 91 to 970, 738.
            const int x0 = (i * 37) % kWidth, y0 = (i * 91) % kHeight;
            const int x1 = kWidth - 1 - (i * 53) % kWidth, y1 = kHeight - 1 - (i * 29) % kHeight;
            c.Line(x0, y0, x1, y1);
            // A line has one pixel per step of its longer axis plus the first: max(933, 647) + 1 =
            // 934 for i = 1.
            pixels += std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        }
        return pixels;
    });
}

void XorLines(benchmark::State& state) {
    Measure(state, [](VesaCanvas& c) {
        int64_t pixels = 0;
        c.SetWriteMode(2);
        c.SetColor(12);
        for (int i = 0; i < 64; ++i) {
            const int x0 = (i * 37) % kWidth, y0 = (i * 91) % kHeight;
            // The far end mirrors the near one through the screen's centre, hence the 2 * x0 and 2
            // * y0 in the count.
            c.Line(x0, y0, kWidth - 1 - x0, kHeight - 1 - y0);
            pixels += std::max(std::abs(kWidth - 1 - 2 * x0), std::abs(kHeight - 1 - 2 * y0)) + 1;
        }
        c.SetWriteMode(1);
        return pixels;
    });
}

void Text(benchmark::State& state) {
    Measure(state, [](VesaCanvas& c) {
        static const char kLine[] = "The quick brown fox jumps over the lazy dog 0123456789";
        c.SetColor(15);
        // Counts the whole box of the string, background included, not only the pixels of the
        // letters.
        const int64_t cell = int64_t(c.TextWidth(kLine)) * c.TextHeight();
        for (int y = 0; y + c.TextHeight() < kHeight; y += c.TextHeight() + 2) c.OutTextXY(4, y, kLine);
        // Matches the loop's number of rows: a height of 16 gives 768 / 18 = 42, and the loop's
        // last y is 41 * 18 = 738.
        return cell * (kHeight / (c.TextHeight() + 2));
    });
}

void Memset(benchmark::State& state) {
    std::vector<uint8_t> buffer(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        std::memset(buffer.data(), 7, buffer.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

BENCHMARK(Clear)->Arg(0)->Arg(1);
BENCHMARK(HorizontalLines)->Arg(0)->Arg(1);
BENCHMARK(FilledRectangles)->Arg(0)->Arg(1);
BENCHMARK(Lines)->Arg(0)->Arg(1);
BENCHMARK(XorLines)->Arg(0)->Arg(1);
BENCHMARK(Text)->Arg(0)->Arg(1);
BENCHMARK(Memset);

}  // namespace

BENCHMARK_MAIN();
