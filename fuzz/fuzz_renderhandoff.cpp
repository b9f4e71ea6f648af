// Arbitrary bytes as the loop batch file rewritten for the next start (its
// first byte also picks the scene's name), and as Polyray's error log broken
// into lines for its notice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "app/RenderHandOff.h"
#include "core/TextCopy.h"
#include "tests/support/ScratchDir.h"

namespace {

void RunOne(const uint8_t* data, size_t size) {
    ScratchDir& home = FuzzHome("renderhandoff");
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string broken = BreakPolyrayLog(text);
    if (broken.size() != text.size()) __builtin_trap();

    static const char* const kNames[] = {"NEW.MDL", "My Scene.mdl", "100%.MDL", ""};
    CopyText(SceneName, kNames[size ? data[0] % 4 : 0]);
    CopyText(LoopBatchFile, "CALLZBRA.BAT");
    if (FuzzInput("renderhandoff", "CALLZBRA.BAT", data, size).empty()) return;
    RewriteLoopBatch();
    // The batch file is there again, and no temporary copy stays behind.
    if (!home.Exists("CALLZBRA.BAT") || home.Exists("ABCTEMP.$$$")) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
