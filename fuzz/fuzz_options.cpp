// Reads arbitrary bytes as ZOBRA.INI into the main control's options,
// writes them back and reads the written file again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/MMControl.h"
#include "scene/export/ExportState.h"
#include "tests/support/ScratchDir.h"

namespace {

// What every read leaves, whatever the file said.
void CheckLimits(const MMControl& c) {
    if (c.antialiasDepth < 1 || c.antialiasDepth > 9) std::abort();
    if (c.renderWidth < 1 || c.renderHeight < 1) std::abort();
    if (ExportTarget != kExportPovray && ExportTarget != kExportPolyray) std::abort();
}

void RunOne(const uint8_t* data, size_t size) {
    const std::string path = FuzzInput("options", "ZOBRA.INI", data, size);
    if (path.empty()) return;
    ExportTarget = kExportPovray;
    MMControl control;
    ReadOptions(control, path.c_str());
    CheckLimits(control);
    if (!WriteOptions(control, path.c_str())) std::abort();
    MMControl again;
    ReadOptions(again, path.c_str());
    CheckLimits(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
