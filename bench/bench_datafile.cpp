// 100,000 mixed typed values written and read through DataFile with the
// 4096-byte transfer buffer (for reading given before and after the open),
// beside fwrite and fread of the same bytes value by value on a plain
// stream. Goal: each read within twice fread's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/DataFile.h"
#include "platform/Dos.h"

namespace {

// Compares DataFile's typed calls with plain stdio on one fixed sequence of values. The index
// modulo kKinds picks the type in both writers and both readers, so the four switches must agree
// in order and width; a reader out of step would take one value's bytes for another's. The files
// sit in a temporary directory shared through Files(). The read benchmarks write their input
// before timing, so they do not depend on the write benchmarks having run. Readers return a sum to
// keep their work alive.
constexpr int kValues = 100000;
// One round takes 1 + 2 + 2 + 4 + 8 + 4 + 10 = 31 bytes in the plain file. 100000 values are 14285
// rounds and five more values, 442852 bytes in total.
constexpr int kKinds = 7;  // byte, int, word, long, double, float, short string

// Owns the directory for the length of the process. The random suffix keeps runs at the same time
// apart, and the paths are turned into DOS form for DataFile and the dos:: calls.
struct Place {
    Place() {
        host = std::filesystem::temp_directory_path() /
               ("zobra-bench-datafile-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(host);
        typed = dos::ToDosPath((host / "TYPED.MDL").string());
        plain = dos::ToDosPath((host / "PLAIN.MDL").string());
    }
    ~Place() {
        // Taking the error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }
    std::filesystem::path host;
    std::string typed, plain;
};

Place& Files() {
    // Built at the first call and destroyed at normal exit, which removes the directory.
    static Place place;
    return place;
}

void WriteTyped(const std::string& path) {
    DataFile f;
    f.SetWriteBuffer(4096);
    // No backup step inside the timing: the file is new each time.
    dos::Remove(path.c_str());
    // The path is the same in each iteration, so the removal must come before an open that asks
    // for no existing file.
    f.Open(path.c_str(), DataFile::kWrite | DataFile::kBinary | DataFile::kMustNotExist);
    for (int i = 0; i < kValues; ++i) {
        switch (i % kKinds) {
            case 0: f.WriteByte(static_cast<uint8_t>(i)); break;
            // The casts keep the low bits once i outgrows the type: -40006 becomes 25530 here, and
            // 700 becomes 188 as a byte. WritePlain casts alike, so the values agree.
            case 1: f.WriteInt(static_cast<int16_t>(-i)); break;
            case 2: f.WriteWord(static_cast<uint16_t>(i)); break;
            case 3: f.WriteLong(i * 3); break;
            case 4: f.WriteDouble(i * 0.5); break;
            case 5: f.WriteFloat(static_cast<float>(i) * 0.25f); break;
            default: f.WriteStrn("Sphere001"); break;
        }
    }
    f.Close();
}

void WritePlain(const std::string& path) {
    dos::Remove(path.c_str());
    std::FILE* f = dos::Fopen(path.c_str(), "wb");
    for (int i = 0; i < kValues; ++i) {
        switch (i % kKinds) {
            case 0: { auto v = static_cast<uint8_t>(i); std::fwrite(&v, 1, 1, f); break; }
            case 1: { auto v = static_cast<int16_t>(-i); std::fwrite(&v, 2, 1, f); break; }
            case 2: { auto v = static_cast<uint16_t>(i); std::fwrite(&v, 2, 1, f); break; }
            case 3: { int32_t v = i * 3; std::fwrite(&v, 4, 1, f); break; }
            case 4: { double v = i * 0.5; std::fwrite(&v, 8, 1, f); break; }
            case 5: { float v = static_cast<float>(i) * 0.25f; std::fwrite(&v, 4, 1, f); break; }
            default: {
                // Length byte first, then the letters without a terminator. It must equal the
                // count written below, because ReadPlain takes its read length from it.
                uint8_t n = 9;
                std::fwrite(&n, 1, 1, f);
                std::fwrite("Sphere001", 1, 9, f);
                break;
            }
        }
    }
    // Closing flushes what the stream still holds, so that cost falls inside the timed call.
    std::fclose(f);
}

// Only the moment of setting the buffer differs between the two ways; the reads that follow are
// the same.
double ReadTyped(const std::string& path, bool bufferFirst) {
    DataFile f;
    if (bufferFirst) f.SetReadBuffer(4096);
    f.Open(path.c_str(), DataFile::kRead | DataFile::kBinary);
    if (!bufferFirst) f.SetReadBuffer(4096);
    double sum = 0;
    uint8_t b;
    int16_t s;
    uint16_t w;
    int32_t l;
    double d;
    float fl;
    // A one-byte length goes up to 255, which leaves room here for a terminator.
    char text[256];
    for (int i = 0; i < kValues; ++i) {
        switch (i % kKinds) {
            case 0: f.ReadByte(b); sum += b; break;
            case 1: f.ReadInt(s); sum += s; break;
            case 2: f.ReadWord(w); sum += w; break;
            case 3: f.ReadLong(l); sum += l; break;
            case 4: f.ReadDouble(d); sum += d; break;
            case 5: f.ReadFloat(fl); sum += fl; break;
            // The first letter is enough to make the sum depend on the text; 'S' adds 83.
            default: f.ReadStrn(text); sum += text[0]; break;
        }
    }
    f.Close();
    return sum;
}

// Adds the same values in the same order as ReadTyped, one fread per value and two for a string.
double ReadPlain(const std::string& path) {
    std::FILE* f = dos::Fopen(path.c_str(), "rb");
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
        switch (i % kKinds) {
            case 0: { uint8_t v; std::fread(&v, 1, 1, f); sum += v; break; }
            case 1: { int16_t v; std::fread(&v, 2, 1, f); sum += v; break; }
            case 2: { uint16_t v; std::fread(&v, 2, 1, f); sum += v; break; }
            case 3: { int32_t v; std::fread(&v, 4, 1, f); sum += v; break; }
            case 4: { double v; std::fread(&v, 8, 1, f); sum += v; break; }
            case 5: { float v; std::fread(&v, 4, 1, f); sum += v; break; }
            default: {
                uint8_t n = 0;
                char text[256];
                std::fread(&n, 1, 1, f);
                std::fread(text, 1, n, f);
                sum += text[0];
                break;
            }
        }
    }
    std::fclose(f);
    return sum;
}

void BM_DataFileWrite(benchmark::State& state) {
    for (auto _ : state) WriteTyped(Files().typed);
    // Counts values, not bytes, so the rate reads as values per second.
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_FwriteSameBytes(benchmark::State& state) {
    for (auto _ : state) WritePlain(Files().plain);
    state.SetItemsProcessed(state.iterations() * kValues);
}

// The buffer given before the open (range 1) or after it (0).
void BM_DataFileRead(benchmark::State& state) {
    WriteTyped(Files().typed);
    // Without this the compiler could discard the sum and any work it can prove unneeded.
    for (auto _ : state) benchmark::DoNotOptimize(ReadTyped(Files().typed, state.range(0) != 0));
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_FreadSameBytes(benchmark::State& state) {
    WritePlain(Files().plain);
    for (auto _ : state) benchmark::DoNotOptimize(ReadPlain(Files().plain));
    state.SetItemsProcessed(state.iterations() * kValues);
}

BENCHMARK(BM_DataFileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
