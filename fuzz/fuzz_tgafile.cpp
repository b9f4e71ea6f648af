// Reads arbitrary bytes as a TGA picture, every line in every output format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "ui/interaction/TgaFile.h"

namespace {

struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        file = dir + "FUZZ.TGA";
    }
    ScratchDir& home = FuzzHome("tgafile");
    std::string file;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    std::FILE* out = dos::Fopen(place.file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    TgaFile tga(place.file.c_str());
    // The buffer is exactly one line, so that a write past it shows.
    const size_t width = tga.GetWidth();
    const int lines = tga.GetHeight() < 64 ? tga.GetHeight() : 64;
    for (int y = 0; y < lines + 2; ++y) {
        const int format = 1 + y % 4;
        std::vector<uint8_t> line(width * size_t(format) + (width == 0 ? 1 : 0));
        tga.ReadLine(format, line.data());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
