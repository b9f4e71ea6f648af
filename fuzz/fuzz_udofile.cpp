// Reads arbitrary bytes as a UDO file: the first line is the declared name,
// the rest the file. The object loads its wire from it, is drawn, copied and
// reports its error; then every section is read as the import reads them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/ScratchDir.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/Matrix.h"
#include "model/UserDefined.h"
#include "platform/Dos.h"
#include "scene/wire/Wireframe.h"

namespace {

// Bounds the headers Import walks through, those without a colon included, so that an input made
// only of headers still ends soon.
constexpr int kMaxSections = 64;

// The members are initialised before the constructor body runs, so home is ready there although it
// is declared further down. The wire stores are created once and shared by every input.
struct Scratch {
    Scratch() {
        file = home.DosDir() + "FUZZ.UDO";
        COORDS.Create(64);
        Edges.Create(32);
        EdgeObj.Create(32);
    }
    ScratchDir& home = FuzzHome("udofile");
    std::string file;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

// Both indices start at 0, so each drawing overwrites the wire of the one before in the shared
// stores.
void Draw(UserDefined& udo) {
    Matrix m;
    MatIdentity(m);
    udo.UpdateMatrix(m);
    int32_t v = 0, e = 0;
    udo.AddWire(v, e, &udo, true);
    double box[6];
    udo.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    // Every error has a text.
    if (!*udo.GetErrorText()) __builtin_trap();
}

void Import(const std::string& path) {
    DataFile file;
    file.SetName(path.c_str());
    if (!file.Reopen(DataFile::kRead)) return;
    char section[DataFile::kLineSize];
    for (int k = 0; k < kMaxSections && file.NextSection(section, true); ++k) {
        char* colon = std::strchr(section, ':');
        if (!colon) {
            // No colon means no declared name to split off; the header is passed over, and the
            // loop ends when no line follows it.
            if (!file.NextLine()) break;
            continue;
        }
        *colon = 0;
        file.NextLine();
        // Number 1 belongs to the object in RunOne, so the imported ones count from 2.
        UserDefined udo(k + 2);
        udo.SetDeclaredName(section);
        udo.ReadUdo(colon + 1, file);
        Draw(udo);
    }
    file.Close();
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    // For "AB" newline "xyz" the name is "AB", skip is 3 and the file holds "xyz". Without a
    // newline the name is empty and the whole input becomes the file. A name cut to 40 loses its
    // tail, since skip still counts from the newline.
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    size_t nameLength = end ? static_cast<size_t>(end - data) : 0;
    if (nameLength > 40) nameLength = 40;
    std::string declared(reinterpret_cast<const char*>(data), nameLength);
    size_t skip = end ? static_cast<size_t>(end - data) + 1 : 0;

    std::FILE* out = dos::Fopen(place.file.c_str(), "wb");
    if (!out) return 0;
    if (size > skip) std::fwrite(data + skip, 1, size - skip, out);
    std::fclose(out);

    UserDefined udo(1);
    udo.SetUdoFile(place.file.c_str());
    udo.SetDeclaredName(declared.c_str());
    udo.LoadUdo();
    Draw(udo);
    if (std::unique_ptr<BaseObj> copy{udo.Copy()}) {
        if (Obj* o = copy->AsObj()) Draw(*static_cast<UserDefined*>(o));
    }
    Import(place.file);
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
