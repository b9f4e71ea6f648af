// Reads arbitrary bytes as ZOBRA.INI: the start-up configuration with every
// key of section CONFIG, the directory check and its wait.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/AppConfig.h"
#include "app/ConfigReader.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "platform/Input.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/wire/WireDivisions.h"
#include "tests/support/ScratchDir.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/DialogGlobals.h"

namespace {

ScratchDir& Home() {
    static ScratchDir& home = []() -> ScratchDir& {
        ScratchDir& h = FuzzHome("configreader");
        h.MakeDir("POVSCN");
        h.MakeDir("POLYSCN");
        return h;
    }();
    return home;
}

// The directory the fuzzer's own files are named from.
const std::string& FuzzerDirectory() {
    static const std::string directory = [] {
        char cwd[dos::kMaxPath] = {};
        dos::GetCwd(cwd, sizeof cwd);
        return std::string(cwd);
    }();
    return directory;
}

// Each input starts from the settings a fresh start-up has.
void ResetSettings() {
    GraphicsMode = 0;
    VesaModeNumber = 0;
    KeyRepeatDelay = 50;
    USE3DTEXT = 1;
    LogVesa = 0;
    UseLinearFrameBuffer = 1;
    CoordsSizeKB = 640;
    EdgesSizeKB = 144;
    EdgeObjSizeKB = 112;
    std::strcpy(SkipDrives, "AB");
    CheckTexturesOnExport = 0;
    RenderWithShell = 0;
    ViewLines = 1000;
    IgnoreErrorLevel = 0;
}

void RunOne(const uint8_t* data, size_t size) {
    ScratchDir& home = Home();
    if (FuzzInput("configreader", "ZOBRA.INI", data, size).empty()) return;
    ResetSettings();
    // A key waiting ends the warnings' wait at once.
    pc::input::PushKey(0x1C0D);
    const std::string program = home.DosDir() + "ZOBRA.EXE";
    // ZOBRA.INI is read from the current directory: the home, for this run.
    const std::string& back = FuzzerDirectory();
    if (!dos::ChDir(home.Dos().c_str())) return;
    ReadConfig(program.c_str());
    dos::ChDir(back.c_str());
    pc::input::ClearKeys();
    // Whatever was read stays within its field.
    if (std::strlen(LoopBatchFile) >= kLoopBatchFileSize || std::strlen(SkipDrives) >= sizeof SkipDrives) __builtin_trap();
    for (const char* command : UserCommands) {
        if (std::strlen(command) >= kUserCommandSize) __builtin_trap();
    }
    for (int32_t divisions : WireDivisions) {
        if (divisions < 8 || divisions % 2 != 0) __builtin_trap();
    }
    if (KeyRepeatDelay < 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
