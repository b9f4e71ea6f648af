// The polygoniser over a blob of 20 spheres in a cubic extent on a
// 64 x 64 x 64 lattice, beside a plain loop that only evaluates the same
// field at the same lattice points (the evaluation floor), both timed in
// the same run; the ratio counter gives the polygoniser's time over the
// floor's. Then the blob's whole evaluation at resolution 70 (the lattice,
// the temporary mesh, its feature edges and the wire).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "model/blob/Blob.h"
#include "model/blob/BlobSurface.h"
#include "model/blob/Polygonize.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kCells = 64;

void Fill(Blob& blob) {
    std::mt19937 random(20);
    std::uniform_real_distribution<double> place(-4, 4);
    std::uniform_real_distribution<double> size(1.5, 3);
    for (int i = 0; i < 20; ++i) {
        auto* s = new BlobSphere();
        // Two spheres at opposite corners make the extent a cube.
        if (i < 2) {
            s->SetCentre(i == 0 ? Vector(-4, -4, -4) : Vector(4, 4, 4));
            s->SetRadius(2);
        } else {
            s->SetCentre(Vector(place(random), place(random), place(random)));
            s->SetRadius(size(random));
        }
        blob.AddComponent(s);
    }
    blob.SetThreshold(0.3);
}

int64_t Polygons = 0;
void Count(const SurfacePolygon&) {
    ++Polygons;
}
void Nothing() {}

void BM_PolygonizeBlob(benchmark::State& state) {
    Blob blob;
    Fill(blob);
    LatticeBox box;
    double x0, y0, z0, x1, y1, z1;
    blob.GetExtent(x0, y0, z0, x1, y1, z1, true);
    box.min.Set(x0, y0, z0);
    box.max.Set(x1, y1, z1);
    box.nx = box.ny = box.nz = kCells;
    SurfaceBlob = &blob;
    const PolygonSink sink{Nothing, Count, Nothing};
    double floorTime = 0, polygonizeTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        double sum = 0;
        for (uint32_t k = 0; k <= box.nz; ++k) {
            const double z = (box.max.z - box.min.z) * k / box.nz + box.min.z;
            for (uint32_t j = 0; j <= box.ny; ++j) {
                const double y = (box.max.y - box.min.y) * j / box.ny + box.min.y;
                for (uint32_t i = 0; i <= box.nx; ++i) {
                    const double x = (box.max.x - box.min.x) * i / box.nx + box.min.x;
                    sum += BlobFieldValue(Vector(x, y, z)).value;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        const auto t1 = Clock::now();
        Polygons = 0;
        PolygonizeSurface(BlobFieldValue, box, kInterpolateCrossings, sink);
        const auto t2 = Clock::now();
        floorTime += std::chrono::duration<double>(t1 - t0).count();
        polygonizeTime += std::chrono::duration<double>(t2 - t1).count();
    }
    SurfaceBlob = nullptr;
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTime / n * 1e3;
    state.counters["polygonize_ms"] = polygonizeTime / n * 1e3;
    state.counters["ratio"] = polygonizeTime / floorTime;
    state.counters["polygons"] = static_cast<double>(Polygons);
}
BENCHMARK(BM_PolygonizeBlob)->Unit(benchmark::kMillisecond);

void BM_BlobEvaluate70(benchmark::State& state) {
    Blob blob;
    Fill(blob);
    bool complete = true;
    for (auto _ : state) {
        complete = blob.Evaluate(70);
        state.PauseTiming();
        blob.Evaluate(70);  // back to the circles
        state.ResumeTiming();
    }
    state.counters["complete"] = complete ? 1 : 0;
}
BENCHMARK(BM_BlobEvaluate70)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
