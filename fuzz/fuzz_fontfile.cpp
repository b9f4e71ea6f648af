// Loads arbitrary bytes as a font file, measures and draws texts with it in
// every write mode, partly off the screen, then unloads it and measures again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/Globals.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "platform/Machine.h"
#include "ui/graphics/VesaCanvas.h"

namespace {

struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        file = dir + "FUZZ.FNT";
        pc::Reset();
        pc::SetCallLogEnabled(false);
        canvas = std::make_unique<VesaCanvas>();
        // VESA mode 0x101 is 640 by 480 in 256 colours, which the full-screen viewport in RunOne,
        // 0 to 639 by 0 to 479, relies on.
        canvas->SetMode(0x101);
        // Every code, twice, with hot-key marks among them.
        for (int i = 1; i < 256; ++i) every += static_cast<char>(i);
        every += "~a~";
        // 255 codes and the 3 characters of the mark make 258, doubled to 516. Code 0 is left out
        // because it would end the C string.
        every += every;
    }
    ~Scratch() {
        canvas.reset();
    }
    ScratchDir& home = FuzzHome("fontfile");
    std::string file;
    std::string every;
    std::unique_ptr<VesaCanvas> canvas;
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

    VesaCanvas& c = *place.canvas;
    FontEntry* font = c.LoadFont(place.file.c_str());
    if (!font) return 0;
    c.SelectFont(font);
    const char* text = place.every.c_str();
    c.TextWidth(text);
    c.CharWidth();
    c.SetViewport(Rect(0, 0, 639, 479), true);
    // The first byte picks 0, 1 or 2 for both directions: 5 gives 2. An empty input has no first
    // byte to read and takes 0.
    const int justify = size ? data[0] % 3 : 0;
    c.SetTextJustify(justify, justify);
    for (uint8_t mode = 1; mode <= 4; ++mode) {
        c.SetWriteMode(mode);
        c.SetColor(mode * 50);
        // The colours run 50, 100, 150, 200. One text starts left of the screen near its bottom,
        // the other above its top near the right edge, so that clipping is met on several sides.
        c.OutTextXY(-20, 470, text);
        c.OutTextXY(600, -5, text);
    }
    c.SetViewport(Rect(100, 100, 140, 120), true);
    c.OutTextRect(Rect(0, 0, 40, 20), text);
    c.SetWriteMode(1);
    // The canvas outlives this input, so the font is given back here. From here on the font
    // pointer must not be used; the calls below go through the canvas alone.
    c.UnloadFont(font);
    c.TextWidth(text);
    c.TextHeight();
    c.OutTextXY(10, 10, text);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
