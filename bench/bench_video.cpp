// Video memory writes through the linear frame buffer, the banked window
// and the planar graphics controller, each timed beside a memset of the
// same number of bytes. The "vs_memset" counter is path time / memset time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/Machine.h"
#include "platform/Video.h"

namespace {

using Clock = std::chrono::steady_clock;

pc::Registers Call(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                   uint16_t si = 0, uint16_t di = 0) {
    pc::Registers r;
    r.ax(ax);
    r.bx(bx);
    r.cx(cx);
    r.dx(dx);
    r.si(si);
    r.di(di);
    pc::Interrupt(number, r);
    return r;
}

// A selector for physical memory, as the system's driver builds one.
pc::Selector MapPhysical(uint32_t base, uint32_t limit) {
    const uint16_t s = Call(0x31, 0x0000, 0, 1).ax();
    if (base > 0x100000) {
        Call(0x31, 0x0009, s, 0x8092);
        Call(0x31, 0x0800, base >> 16, base & 0xFFFF, 0, (limit + 1) >> 16, (limit + 1) & 0xFFFF);
    }
    Call(0x31, 0x0007, s, base >> 16, base & 0xFFFF);
    Call(0x31, 0x0008, s, limit >> 16, limit & 0xFFFF);
    return s;
}

// The bank switch of the drawing routines: the protected-mode entry from
// a copy of the 4F0Ah table.
class BankSwitch {
public:
    BankSwitch() {
        pc::Registers r = Call(0x10, 0x4F0A);
        table_.resize(r.cx());
        pc::PhysRead(r.es * 16u + r.di(), table_.data(), r.cx());
    }
    void operator()(int bank) {
        if (bank == current_) return;
        current_ = bank;
        pc::Registers r;
        r.dx(static_cast<uint16_t>(bank));
        pc::CallEntry(table_.data() + (table_[0] | (table_[1] << 8)), r);
    }

private:
    std::vector<uint8_t> table_;
    int current_ = -1;
};

void SetMode(uint16_t mode) {
    pc::Reset();
    pc::SetCallLogEnabled(false);
    Call(0x10, 0x4F02, mode);
}

template <typename Write>
void BesideMemset(benchmark::State& state, uint32_t bytes, Write write) {
    std::vector<uint8_t> host(bytes);
    double path = 0, plain = 0;
    uint8_t colour = 0;
    for (auto _ : state) {
        ++colour;
        const auto t0 = Clock::now();
        write(colour);
        const auto t1 = Clock::now();
        std::memset(host.data(), colour, bytes);
        benchmark::DoNotOptimize(host.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double p = std::chrono::duration<double>(t1 - t0).count();
        path += p;
        plain += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["vs_memset"] = plain > 0 ? path / plain : 0;
}

constexpr uint32_t kFrame = 1024 * 768;

void BM_LinearClear(benchmark::State& state) {
    SetMode(0x4105);
    const pc::Selector lfb = MapPhysical(pc::kLfbBase, pc::kVramSize - 1);
    BesideMemset(state, kFrame, [&](uint8_t c) { pc::FarFill(lfb, 0, c, kFrame); });
}

void BM_LinearRows(benchmark::State& state) {
    SetMode(0x4105);
    const pc::Selector lfb = MapPhysical(pc::kLfbBase, pc::kVramSize - 1);
    BesideMemset(state, kFrame, [&](uint8_t c) {
        for (uint32_t y = 0; y < 768; ++y) pc::FarFill(lfb, y * 1024, c, 1024);
    });
}

void BM_BankedClear(benchmark::State& state) {
    SetMode(0x0105);
    const pc::Selector window = MapPhysical(pc::kWindowBase, 0xFFFF);
    BankSwitch bank;
    BesideMemset(state, kFrame, [&](uint8_t c) {
        for (int b = 0; b < 12; ++b) {
            bank(b);
            pc::FarFill(window, 0, c, 0x10000);
        }
    });
}

// Pixel by pixel with a bank check per pixel, as the line routines write.
void BM_BankedPixels(benchmark::State& state) {
    SetMode(0x0105);
    const pc::Selector window = MapPhysical(pc::kWindowBase, 0xFFFF);
    BankSwitch bank;
    BesideMemset(state, kFrame, [&](uint8_t c) {
        for (uint32_t a = 0; a < kFrame; ++a) {
            bank(static_cast<int>(a >> 16));
            pc::FarWrite8(window, a & 0xFFFF, c);
        }
    });
}

void Gc(uint8_t index, uint8_t value) { pc::Out16(0x3CE, static_cast<uint16_t>(value << 8 | index)); }

constexpr uint32_t kPlanarFrame = 128 * 768;  // bytes of each plane

void BM_PlanarClear(benchmark::State& state) {
    SetMode(0x0104);
    const pc::Selector window = MapPhysical(pc::kWindowBase, 0xFFFF);
    BankSwitch bank;
    BesideMemset(state, kPlanarFrame, [&](uint8_t c) {
        Gc(0, c & 0x0F);
        Gc(1, 0x0F);
        bank(0);
        pc::FarFill(window, 0, 0xFF, 0x10000);
        bank(1);
        pc::FarFill(window, 0, 0xFF, kPlanarFrame - 0x10000);
        Gc(0, 0);
        Gc(1, 0);
    });
}

// Every pixel as the planar line routine writes it: a latch read and a
// masked write in write mode 3.
void BM_PlanarPixels(benchmark::State& state) {
    SetMode(0x0104);
    const pc::Selector window = MapPhysical(pc::kWindowBase, 0xFFFF);
    BankSwitch bank;
    Gc(5, 0x0B);
    Gc(7, 0);
    Gc(8, 0xFF);
    BesideMemset(state, kFrame, [&](uint8_t c) {
        Gc(0, c & 0x0F);
        for (uint32_t p = 0; p < kFrame; ++p) {
            const uint32_t a = p >> 3;
            bank(static_cast<int>(a >> 16));
            pc::FarRead8(window, a & 0xFFFF);
            pc::FarWrite8(window, a & 0xFFFF, static_cast<uint8_t>(0x80 >> (p & 7)));
        }
    });
}

BENCHMARK(BM_LinearClear)->UseManualTime();
BENCHMARK(BM_LinearRows)->UseManualTime();
BENCHMARK(BM_BankedClear)->UseManualTime();
BENCHMARK(BM_BankedPixels)->UseManualTime();
BENCHMARK(BM_PlanarClear)->UseManualTime();
BENCHMARK(BM_PlanarPixels)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
