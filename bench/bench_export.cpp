// 10,000 primitives of every simple kind, each with a transform and a
// texture, written by their POV-Ray and Polyray export bodies, beside fwrite
// of the same bytes object by object; and a 1,000,000-triangle mesh (a
// 1000 x 500 grid RAW file, read untimed) written with its include file,
// beside fwrite of the include's bytes into a file of the same directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "core/Matrix.h"
#include "model/mesh/TriMesh.h"
#include "platform/Dos.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureSymbol.h"

namespace {

// Measures scene export against writing ready-made bytes. The first pair of benchmarks shares the
// objects of TheScene(): WriteAll formats them, while Texts captures the same bodies once so that
// they can be replayed with fwrite. The second pair shares the mesh of ThePlace(), whose export
// also produces an include file on disk. The exporters work through globals, so ExportTarget has
// to be set before any body is written, and the indent and declared state are reset before each
// one to make repeated passes alike.
constexpr int kObjects = 10000;

// Everything about an object follows from its index, so runs export the same scene. Objects refer
// to the textures by plain pointer, so the textures must outlive them.
struct Scene {
    Scene() {
        for (int i = 0; i < 4; ++i) {
            textures.emplace_back(new Texture(Texture::kPlain, nullptr));
            textures.back()->SetName(("Texture " + std::to_string(i)).c_str());
        }
        for (int i = 0; i < kObjects; ++i) {
            Obj* o = Make(i);
            char name[24];
            std::snprintf(name, sizeof name, "Object %d", i);
            o->SetName(name);
            // The remainder is taken before the product: i = 7 gives 1 + 2 * 0.25 = 1.5 and 1 + 1
            // * 0.5 = 1.5.
            o->SetScale(Vector(1 + i % 5 * 0.25, 1 + i % 3 * 0.5, 1.5));
            o->SetRotate(Vector(i % 90, i % 7 == 0 ? 0 : 12.5, i % 45));
            o->SetTranslate(Vector(i * 0.001, -i * 0.37, i % 11));
            o->SetTexture(textures[size_t(i) % textures.size()].get());
            // Odd objects use the global texture mode and every third one turns its texture, so
            // the two settings meet in all four combinations.
            if (i % 2) o->SetTextureMode(kTextureGlobal);
            if (i % 3 == 0) o->GetTextureRef()->SetRotate(Vector(0, 0, 45));
            Matrix m;
            MatIdentity(m);
            // Comes after the transforms are set, with the identity as the starting matrix because
            // these objects have no parent.
            o->UpdateMatrix(m);
            objects.emplace_back(o);
        }
    }
    // The caller owns the result. Eight cases over 10000 objects give 1250 of each; the last is a
    // second cylinder, made open.
    static Obj* Make(int i) {
        switch (i % 8) {
            case 0: return new Cube(i);
            case 1: return new Sphere(i);
            case 2: return new Cylinder(i);
            case 3: {
                auto* c = new Cone(i);
                c->SetBaseRadius(0.5f);
                return c;
            }
            case 4: return new Torus(i);
            case 5: {
                auto* d = new Disc(i);
                d->SetHoleRadius(0.3);
                return d;
            }
            case 6: return new Plane(i);
            default: {
                auto* c = new Cylinder(i);
                c->SetOpen(true);
                return c;
            }
        }
    }
    ~Scene() {
        // Objects go first, while the textures they point to still exist. The explicit order holds
        // even if the fields are rearranged.
        objects.clear();
        textures.clear();
    }
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Obj>> objects;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Needs ExportTarget set by the caller. Its resets must stay the same as those in Texts, or the
// two benchmarks would no longer write the same bytes.
void WriteAll(std::FILE* file) {
    for (auto& o : TheScene().objects) {
        ExportIndent = 0;
        o->ClearDeclared();
        o->ExportBody(file);
    }
}

// The bytes of each object's body, written once.
std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    std::FILE* f = std::tmpfile();
    std::vector<long> ends;
    for (auto& o : TheScene().objects) {
        ExportIndent = 0;
        o->ClearDeclared();
        o->ExportBody(f);
        // The position after a body is its end offset, and the next body's start.
        ends.push_back(std::ftell(f));
    }
    std::string all(size_t(ends.empty() ? 0 : ends.back()), '\0');
    std::rewind(f);
    if (std::fread(all.data(), 1, all.size(), f) != all.size()) all.clear();
    std::fclose(f);
    long start = 0;
    for (long end : ends) {
        // Cuts between neighbouring ends: with ends 120 and 300 the second text is the 180 bytes
        // from 120.
        texts.push_back(all.substr(size_t(start), size_t(end - start)));
        start = end;
    }
    return texts;
}

void BM_ExportBodies(benchmark::State& state) {
    ExportTarget = static_cast<uint16_t>(state.range(0));
    // The null device discards the bytes, which leaves formatting and stream costs but no disk
    // time.
    std::FILE* sink = std::fopen("/dev/null", "w");
    size_t bytes = 0;
    // One untimed export gives the byte count and also builds the scene before the loop starts.
    for (const std::string& t : Texts()) bytes += t.size();
    for (auto _ : state) WriteAll(sink);
    std::fclose(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_FwriteSameBytes(benchmark::State& state) {
    ExportTarget = static_cast<uint16_t>(state.range(0));
    // Captured after ExportTarget is set, since the text depends on the target.
    const std::vector<std::string> texts = Texts();
    std::FILE* sink = std::fopen("/dev/null", "w");
    size_t bytes = 0;
    for (const std::string& t : texts) bytes += t.size();
    for (auto _ : state) {
        // One call per object, so the number of writes follows the objects and not the total size.
        for (const std::string& t : texts) std::fwrite(t.data(), 1, t.size(), sink);
    }
    std::fclose(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The mesh, read once from its RAW file, and the directory its include
// files go into.
struct MeshPlace {
    MeshPlace() : mesh(1) {
        host = std::filesystem::temp_directory_path() /
               ("zobra-bench-export-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(host);
        {
            // The inner block closes the stream, so the whole file is on disk before ReadRaw opens
            // it.
            std::ofstream out(host / "GRID.RAW", std::ios::binary);
            char line[128];
            for (int y = 0; y < 500; ++y) {
                std::string text;
                for (int x = 0; x < 1000; ++x) {
                    // A cell becomes two triangles along its diagonal: at 0, 0 they are (0,0)
                    // (1,0) (1,1) and (0,0) (1,1) (0,1). 1000 * 500 cells make the 1,000,000
                    // triangles.
                    std::snprintf(line, sizeof line, "%d %d 0 %d %d 0 %d %d 0\n%d %d 0 %d %d 0 %d %d 0\n", x, y,
                                  x + 1, y, x + 1, y + 1, x, y, x + 1, y + 1, x, y + 1);
                    text += line;
                }
                out << text;
            }
        }
        mesh.SetName("Grid");
        loaded = mesh.ReadRaw(dos::ToDosPath((host / "GRID.RAW").string()).c_str());
        scene = dos::ToDosPath((host / "SCENE.POV").string());
    }
    ~MeshPlace() {
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }
    void WriteOnce(std::FILE* sink) {
        std::snprintf(ExportScenePath, sizeof ExportScenePath, "%s", scene.c_str());
        // Starting from 1 again makes each pass write scene.in1, the name both mesh benchmarks
        // open, instead of moving on to further files.
        IncludeCounter = 1;
        ExportIndent = 0;
        mesh.ClearDeclared();
        mesh.ExportBody(sink);
    }
    std::filesystem::path host;
    std::string scene;
    TriMesh mesh;
    bool loaded = false;
};

MeshPlace& ThePlace() {
    static MeshPlace place;
    return place;
}

void BM_ExportMesh(benchmark::State& state) {
    ExportTarget = kExportPovray;
    MeshPlace& place = ThePlace();
    // A partly read grid would still export and give a plausible but meaningless rate, so the
    // count is checked too.
    if (!place.loaded || place.mesh.GetTriangleCount() != 1000000) {
        state.SkipWithError("the grid was not read");
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) place.WriteOnce(sink);
    std::fclose(sink);
    // Takes the size of the include left by the last pass; what went to the sink is not counted.
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(place.host / "scene.in1")));
}

void BM_FwriteMeshBytes(benchmark::State& state) {
    ExportTarget = kExportPovray;
    MeshPlace& place = ThePlace();
    std::FILE* sink = std::fopen("/dev/null", "w");
    // One untimed export makes the include here as well, so this benchmark can run on its own.
    place.WriteOnce(sink);
    std::fclose(sink);
    std::ifstream in(place.host / "scene.in1", std::ios::binary);
    // Stream buffer iterators copy the bytes unchanged, white space included. The extra
    // parentheses keep the line from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = (place.host / "copy.in1").string();
    for (auto _ : state) {
        // Opening and closing are timed too, as the export also has to produce its file in each
        // pass; "w" empties the previous copy.
        std::FILE* out = std::fopen(path.c_str(), "w");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

// The argument is the export target, handed on to ExportTarget through range(0).
BENCHMARK(BM_ExportBodies)->Arg(kExportPovray)->Arg(kExportPolyray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Arg(kExportPovray)->Arg(kExportPolyray)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ExportMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteMeshBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
