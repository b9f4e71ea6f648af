// Reads arbitrary bytes as the texture editor's settings in ZOBRA.INI and
// as the named-colour and IOR sections of the texture list file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/ScratchDir.h"
#include "texedit/TextureEditor.h"
#include "texedit/TextureListFile.h"

static void RunOne(const uint8_t* data, size_t size) {
    const std::string ini = FuzzInput("texeditsettings", "ZOBRA.INI", data, size);
    if (ini.empty()) return;
    TextureEditor editor;
    if (editor.ReadSettings(ini.c_str())) {
        // Whatever was accepted lies in the palette and runs upwards.
        if (editor.GetGreyFirst() < 0 || editor.GetGreyLast() > 255 || editor.GetGreyFirst() >= editor.GetGreyLast() ||
            editor.GetColorFirst() >= editor.GetColorLast() || editor.GetMarkerIndex() > 255 ||
            editor.GetPreviewFirst() >= editor.GetPreviewLast()) {
            __builtin_trap();
        }
    }
    for (const char* section : {"COLORS", "IOR VALUES", "TEXTURE EDITOR"}) {
        AddSectionWords(ini.c_str(), section, nullptr);
        double values[3] = {};
        ReadNamedValues(ini.c_str(), section, "Water", values, 3);
        ReadNamedValues(ini.c_str(), section, "", values, 1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
