// Reduces arbitrary bytes as the preview picture onto a headless screen:
// the histogram pass, the palette and the dithered drawing pass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Dos.h"
#include "platform/Machine.h"
#include "tests/support/ScratchDir.h"
#include "texedit/PreviewReduce.h"
#include "ui/graphics/VesaCanvas.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Status.h"

namespace {

struct Scratch {
    Scratch() {
        pc::Reset();
        pc::SetCallLogEnabled(false);
        canvas = std::make_unique<VesaCanvas>();
        if (canvas->SetMode(0x101) != 0) std::abort();
        ScreenCanvas = canvas.get();
        ScreenMap = canvas->GetPixelMap();
        // The system font of the sources, for the progress window's text.
        const std::filesystem::path font = std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" /
                                           "SYSFONT5.FNT";
        canvas->SelectFont(canvas->LoadFont(dos::ToDosPath(font.string()).c_str()));
    }
    ~Scratch() {
        ScreenCanvas = nullptr;
        ScreenMap = nullptr;
        canvas.reset();
    }
    ScratchDir& home = FuzzHome("reducepreview");
    std::unique_ptr<VesaCanvas> canvas;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    const std::string path = FuzzInput("reducepreview", "PREVUE.TGA", data, size);
    if (path.empty()) return;
    // The first byte chooses where the picture goes, partly off the screen too.
    const int32_t x = size ? (data[0] & 0x0F) * 40 - 80 : 0;
    const int32_t y = size ? (data[0] >> 4) * 30 - 60 : 0;
    ReducePreview(*place.canvas, Rect(x, y, x + 200, y + 150), path.c_str(), 176, 254);
    if (GetCursorShape() != kArrowCursor || StatusTop() != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
