// Reads arbitrary bytes as a colour file, both sections, into a canvas's palette.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Globals.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "platform/Machine.h"
#include "ui/interaction/Graphics.h"
#include "ui/graphics/VesaCanvas.h"

namespace {

// Built once and kept for every input, so the palette one input leaves in the canvas is still
// there when the next is loaded.
struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        file = dir + "FUZZ.COL";
        pc::Reset();
        canvas = new VesaCanvas;
    }
    ~Scratch() {
        delete canvas;
    }
    ScratchDir& home = FuzzHome("colorfile");
    std::string file;
    VesaCanvas* canvas = nullptr;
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
    // Opening with "wb" has already emptied the file, so nothing of a longer earlier input
    // remains; an empty input leaves a file of no bytes.
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    for (bool sixteen : {false, true}) {
        LoadColorFile(place.file.c_str(), *place.canvas, sixteen);
        for (int32_t i = 0; i < 256; ++i) {
            int32_t r = 0, g = 0, b = 0;
            place.canvas->GetPaletteEntry(i, r, g, b);
            // The trap ends the process, which the fuzzer reports as a crash. All 256 entries are
            // checked after either section, however little of the data was usable.
            if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) __builtin_trap();
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
