// Loads arbitrary bytes as an INI file, changes it and saves it again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        file = dir + "FUZZ.INI";
        copy = dir + "COPY.INI";
    }
    ScratchDir& home = FuzzHome("inifile");
    std::string file;
    std::string copy;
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

    IniFile ini(place.file.c_str());
    if (!ini.Load()) return 0;
    // Names for the lookups come from the data's own section and key lines.
    const char* section = "OPTIONS";
    const char* key = "KEY";
    // The last section and the last key line win, and they need not belong together: "[A]", "x=1",
    // "[B]" gives section B with key x. A file without either keeps the defaults above.
    for (const IniLine* line = ini.GetFirst(); line; line = ini.GetNext(line)) {
        if (line->GetKind() == IniLine::kSection) section = line->GetKey();
        if (line->GetKind() == IniLine::kKey) key = line->GetKey();
    }
    // Copied, so that the names do not depend on the lines of the file while Set changes it.
    std::string sectionName = section, keyName = key;
    if (ini.FindSection(sectionName.c_str())) {
        char k[100], v[100];
        // NextKey takes no section name, so FindSection has to choose it first. The count bounds
        // the walk should it not come to an end.
        for (int n = 0; n < 100000 && ini.NextKey(k, v); ++n) {
        }
    }
    ini.Set(keyName.c_str(), "1", sectionName.c_str());
    ini.Set("NEWKEY", "two words", "MISSING SECTION");
    // The three calls cover a name taken from the file, a new key in a section the file is
    // unlikely to have, and no section at all.
    ini.Set(keyName.c_str(), "3", nullptr);
    ini.Save(place.copy.c_str());

    IniFile again(place.copy.c_str());
    again.Load();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
