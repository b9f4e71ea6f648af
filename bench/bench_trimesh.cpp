// A RAW file of a 1000 x 500 grid of unit squares (1,000,000 triangles,
// 501,501 shared vertices, none degenerate) read as a scene load reads it
// (ReadRaw, then BuildEdges) and by ReadRaw alone, beside the wall time of
// the assimp command's import of the same file with joined vertices
// (`assimp info FILE -jiv`, package assimp-utils). The ratio counters give
// our time over assimp's. The reading polls after every line, as on the
// screen: with argument 1 under the window host, whose idle rule is then
// active (SDL's dummy driver stands in without a display; idle_sleeps counts
// the host's sleeps), with argument 0 with no host at all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/Globals.h"
#include "model/mesh/TriMesh.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/WindowHost.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1000;
constexpr int kHeight = 500;
constexpr int32_t kVertices = (kWidth + 1) * (kHeight + 1);

void WriteGrid(const std::filesystem::path& path, int w, int h) {
    std::ofstream out(path, std::ios::binary);
    std::string text;
    // Room for twelve numbers of any size, so that no build type warns.
    char line[192];
    for (int y = 0; y < h; ++y) {
        text.clear();
        for (int x = 0; x < w; ++x) {
            std::snprintf(line, sizeof line, "%d %d 0 %d %d 0 %d %d 0\n%d %d 0 %d %d 0 %d %d 0\n", x, y, x + 1, y,
                          x + 1, y + 1, x, y, x + 1, y + 1, x, y + 1);
            text += line;
        }
        out << text;
    }
}

struct Place {
    Place() {
        host = std::filesystem::temp_directory_path() /
               ("zobra-bench-trimesh-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(host);
        std::string home = dos::ToDosPath(host.string());
        if (home.back() != '\\') home += '\\';
        std::snprintf(HomeDir, sizeof HomeDir, "%s", home.c_str());
        grid = host / "GRID.RAW";
        small = host / "SMALL.RAW";
        WriteGrid(grid, kWidth, kHeight);
        WriteGrid(small, 200, 200);
        gridDos = dos::ToDosPath(grid.string());
        smallDos = dos::ToDosPath(small.string());
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string error;
        window = pc::WindowHost::Open("bench_trimesh", &error);
        if (!window) {
            std::fprintf(stderr, "bench_trimesh: no window host (%s); reading without one\n", error.c_str());
        }
    }
    ~Place() {
        pc::SetHost(nullptr);
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }
    std::filesystem::path host, grid, small;
    std::string gridDos, smallDos;
    std::unique_ptr<pc::WindowHost> window;
};

Place& Files() {
    static Place place;
    return place;
}

// The import's wall time and the vertices it reports; a negative time when
// the command is missing.
struct Assimp {
    double seconds = -1;
    long vertices = -1;
};

Assimp RunAssimp(const std::filesystem::path& file) {
    Assimp result;
    if (std::system("command -v assimp >/dev/null 2>&1") != 0) return result;
    const std::filesystem::path report = file.parent_path() / "assimp.txt";
    const std::string command = "assimp info '" + file.string() + "' -jiv >'" + report.string() + "' 2>&1";
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) return result;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Vertices:", 0) == 0) result.vertices = std::atol(line.c_str() + 9);
    }
    result.seconds = best;
    return result;
}

const Assimp& AssimpGrid() {
    static Assimp a = RunAssimp(Files().grid);
    return a;
}

void ReadMesh(benchmark::State& state, bool withEdges) {
    Place& place = Files();
    const Assimp& assimp = AssimpGrid();
    const bool windowed = state.range(0) != 0;
    if (windowed && !place.window) {
        state.SkipWithError("no window host can be opened here");
        return;
    }
    pc::SetHost(windowed ? place.window.get() : nullptr);
    double total = 0;
    int32_t vertices = 0, triangles = 0, edges = 0;
    const uint64_t sleepsBefore = place.window ? place.window->IdleSleeps() : 0;
    for (auto _ : state) {
        TriMesh mesh(1);
        const auto start = Clock::now();
        const bool read = mesh.ReadRaw(place.gridDos.c_str());
        if (read && withEdges) mesh.BuildEdges();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        if (!read) {
            state.SkipWithError("the RAW file could not be read");
            return;
        }
        vertices = mesh.GetVertexCount();
        triangles = mesh.GetTriangleCount();
        edges = mesh.GetEdgeList().GetCount();
    }
    pc::SetHost(nullptr);
    if (vertices != kVertices) state.SkipWithError("the mesh has not 501,501 vertices");
    state.counters["vertices"] = vertices;
    state.counters["triangles"] = triangles;
    if (withEdges) state.counters["edges"] = edges;
    if (windowed) state.counters["idle_sleeps"] = double(place.window->IdleSleeps() - sleepsBefore);
    if (assimp.seconds > 0) {
        state.counters["assimp_s"] = assimp.seconds;
        state.counters["assimp_vertices"] = double(assimp.vertices);
        state.counters["ratio_to_assimp"] = total / double(state.iterations()) / assimp.seconds;
    } else if (withEdges && !windowed) {
        std::fprintf(stderr, "bench_trimesh: assimp is not installed (package assimp-utils); no comparison\n");
    }
}

void BM_ReadRawAndBuildEdges(benchmark::State& state) {
    ReadMesh(state, true);
}
BENCHMARK(BM_ReadRawAndBuildEdges)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRaw(benchmark::State& state) {
    ReadMesh(state, false);
}
BENCHMARK(BM_ReadRaw)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both readers on the 200 x 200 grid: 40,401 vertices each.
void BM_SmallGridCounts(benchmark::State& state) {
    Place& place = Files();
    int32_t vertices = 0;
    for (auto _ : state) {
        TriMesh mesh(1);
        mesh.ReadRaw(place.smallDos.c_str());
        vertices = mesh.GetVertexCount();
    }
    state.counters["vertices"] = vertices;
    const Assimp assimp = RunAssimp(place.small);
    if (assimp.seconds > 0) state.counters["assimp_vertices"] = double(assimp.vertices);
    if (vertices != 201 * 201 || (assimp.seconds > 0 && assimp.vertices != 201 * 201)) {
        state.SkipWithError("the 200 x 200 grid has not 40,401 vertices");
    }
}
BENCHMARK(BM_SmallGridCounts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
