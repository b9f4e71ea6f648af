// A scene of 10,000 objects saved with SaveScene and loaded with LoadScene
// through the main control, beside copying the same bytes from file to file
// with fread and fwrite. The closing line gives the ratio of save plus load
// to the copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/MMControl.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"

namespace {

constexpr int kObjects = 10000;

// Everything the three benchmarks and the closing line share: a temporary directory, the video
// mode, the main control and the global object lists. Build fills the lists, Save writes them,
// Empty clears them and Load reads them back. A Save measures the full scene only while the lists
// are full, so each Empty must be followed by a Load.
struct Place {
    Place() {
        host = std::filesystem::temp_directory_path() /
               ("zobra-bench-scenefile-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(host);
        // HomeDir ends in a backslash because file names are appended to it directly.
        const std::string home = dos::ToDosPath(host.string()) + "\\";
        std::snprintf(HomeDir, sizeof HomeDir, "%s", home.c_str());
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", home.c_str());
        scene = home + "SCENE.MDL";
        copy = home + "COPY.MDL";
        pc::Reset(pc::Profile{});
        pc::SetVirtualClock(true);
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
        canvas = new VesaCanvas();
        // 0x103 is the VESA mode of 800 by 600 in 256 colours, the size passed to LayoutViews
        // below.
        if (canvas->SetMode(0x103) != 0) std::abort();
        ScreenCanvas = canvas;
        control = new MMControl();
        control->LayoutViews(800, 600, 0, 320, 240);
        Build();
        // The first save puts the scene file on disk, so loading and copying work even when a
        // filter leaves out BM_SaveScene.
        if (Save() != kSceneFileSuccess) std::abort();
    }
    ~Place() {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }

    void Build() {
        auto* red = new Texture(Texture::kPlain, Texture::NoOwner());
        red->SetName("Red");
        RegisterName("Red");
        SceneTextures.Append(red);
        for (int i = 0; i < kObjects; ++i) {
            Obj* o = nullptr;
            // The four kinds take turns, 2,500 of each; object 5 is a Sphere made with the number
            // 6.
            switch (i % 4) {
                case 0: o = new Cube(i + 1); break;
                case 1: o = new Sphere(i + 1); break;
                case 2: o = new Cylinder(i + 1); break;
                default: o = new Light(i + 1); break;
            }
            char name[BaseObj::kMaxName + 1];
            std::snprintf(name, sizeof name, "Object%05d", i);
            o->SetName(name);
            RegisterName(name);
            // Lights get no texture; the other 7,500 objects share the one Texture.
            if (i % 4 != 3) o->SetTexture(red);
            // A grid of 100 by 100 in the plane z = 0: object 1234 stands at (34, 12, 0).
            o->SetTranslate(Vector(i % 100, i / 100, 0));
            ObjectList.Append(o);
        }
    }
    // Each pass asks for the head of the list afresh, so no pointer to a deleted node is used; an
    // empty list ends its loop at once.
    void Empty() {
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        // The texture list and its name stay: objects bind to it again.
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        SceneTextures.Clear();
    }
    int32_t Save() {
        DataFile file;
        file.SetName(scene.c_str());
        return SaveScene(*control, file);
    }
    int32_t Load() {
        DataFile file;
        file.SetName(scene.c_str());
        return LoadScene(*control, file);
    }
    void Copy() {
        std::FILE* in = dos::Fopen(scene.c_str(), "rb");
        std::FILE* out = dos::Fopen(copy.c_str(), "wb");
        if (!in || !out) std::abort();
        char buffer[4096];
        // A short read is written at its own length and a read of 0 ends the loop: 10,000 bytes go
        // as 4096, 4096 and 1808.
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
        std::fclose(in);
        std::fclose(out);
    }

    // The host's own form of the directory, for std::filesystem; the two names below are DOS
    // paths.
    std::filesystem::path host;
    std::string scene, copy;
    VesaCanvas* canvas = nullptr;
    MMControl* control = nullptr;
};

// The scene is built at the first call, outside the timed loops, and destroyed after main returns.
Place& Files() {
    static Place place;
    return place;
}

void BM_SaveScene(benchmark::State& state) {
    Place& p = Files();
    for (auto _ : state) benchmark::DoNotOptimize(p.Save());
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
    Place& p = Files();
    for (auto _ : state) {
        // Emptying the lists is kept out of the measured time.
        state.PauseTiming();
        p.Empty();
        state.ResumeTiming();
        if (p.Load() != kSceneFileSuccess) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_CopyBytes(benchmark::State& state) {
    Place& p = Files();
    for (auto _ : state) p.Copy();
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);

// The median of the runs' processor time: the wall time of a shared
// machine's file system varies more than the work does.
template <class Step, class Prepare>
double MedianSeconds(Step step, Prepare prepare, int runs = 9) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        // The clock starts after prepare, so only step is counted.
        const std::clock_t start = std::clock();
        step();
        times.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    // With nine runs this is index 4, the fifth smallest; an even count would give the upper of
    // the two middle values.
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Place& p = Files();
    const double save = MedianSeconds([&] { p.Save(); }, [] {});
    const double load = MedianSeconds([&] { p.Load(); }, [&] { p.Empty(); });
    const double copy = MedianSeconds([&] { p.Copy(); }, [] {});
    std::printf("%d objects, %ld bytes, processor time: save %.2f ms, load %.2f ms, copy %.2f ms; (save + load) / copy = %.1f\n",
                kObjects, static_cast<long>(std::filesystem::file_size(p.host / "SCENE.MDL")), save * 1e3,
                load * 1e3, copy * 1e3, (save + load) / copy);
    benchmark::Shutdown();
    return 0;
}
