// Reads arbitrary bytes as a sectioned text file, through every reader of
// the text syntax: lines, sections, quoted texts and typed words.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"

namespace {

struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        file = dir + "FUZZ.TXT";
    }
    ScratchDir& home = FuzzHome("textsyntax");
    std::string file;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void ReadAll(const std::string& path, bool buffered, uint8_t choice) {
    DataFile f;
    if (buffered) f.SetReadBuffer(4096);
    if (!f.Open(path.c_str(), DataFile::kRead)) return;
    char word[256];
    char name[100];
    char quoted[150];
    Rect r(1, 2, 3, 4);
    int16_t i;
    uint16_t w;
    int32_t l;
    uint8_t b;
    double d;
    float fl;
    for (int lines = 0; lines < 10000 && f.NextLine(choice & 1); ++lines) {
        f.GetQuotedText(quoted);
        f.EndOfSection();
        // Every typed read in turn, until the line runs out of words.
        for (int k = 0; k < 64; ++k) {
            bool ok;
            switch ((k + choice) % 9) {
                case 0: ok = f.ReadKeyword(word); break;
                case 1: ok = f.ReadInt(i); break;
                case 2: ok = f.ReadWord(w); break;
                case 3: ok = f.ReadLong(l); break;
                case 4: ok = f.ReadDouble(d); break;
                case 5: ok = f.ReadFloat(fl); break;
                case 6: ok = f.ReadRect(r); break;
                case 7: ok = f.ReadByte(b); break;
                default: ok = f.ReadStrn(word); break;
            }
            if (!ok) break;
        }
    }
    f.Close();

    // Walk the sections, then look one up by a name taken from the data.
    if (!f.Open(path.c_str(), DataFile::kRead)) return;
    for (int k = 0; k < 10000 && f.NextSection(name, choice & 2); ++k) {
        if (!f.NextLine()) break;
    }
    f.Close();
    if (!f.Open(path.c_str(), DataFile::kRead)) return;
    f.FindSection(name[0] ? name : "CONFIG");
    f.Close();
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    std::FILE* out = dos::Fopen(place.file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
    // The first byte picks the reading options, the transfer buffer among them.
    uint8_t choice = size ? data[0] : 0;
    ReadAll(place.file, choice & 4, choice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
