// Reads arbitrary bytes as the picture of a height field, then draws it at
// two water levels and grid steps and runs the inside test across it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tests/support/ScratchDir.h"
#include "core/Globals.h"
#include "core/Matrix.h"
#include "model/HeightField.h"
#include "platform/Dos.h"
#include "scene/wire/Wireframe.h"

namespace {

struct Scratch {
    Scratch() {
        file = home.DosDir() + "FUZZ.TGA";
        COORDS.Create(64);
        Edges.Create(32);
        EdgeObj.Create(32);
    }
    ScratchDir& home = FuzzHome("heightfield");
    std::string file;
};

// The wire tables are global and are created with this static, once, before the first field is
// drawn.
Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void Draw(HeightField& hf) {
    Matrix m;
    MatIdentity(m);
    hf.UpdateMatrix(m);
    // Both counters start at 0 for each drawing, so it begins at the front of the shared tables
    // instead of adding to the last one.
    int32_t v = 0, e = 0;
    hf.AddWire(v, e, &hf, true);
    // Eleven values of x by six of z give 66 points, with y falling from 1 to -1 as x rises. The
    // steps are exact in binary, so the end value 1.25 is reached.
    for (double x = -1.25; x <= 1.25; x += 0.25) {
        for (double z = -1.25; z <= 1.25; z += 0.5) {
            int side = 0;
            double value = 0;
            hf.GetInside(Vector(x, -x * 0.8, z), side, value);
        }
    }
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    std::FILE* out = dos::Fopen(place.file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    HeightField hf(1);
    if (!hf.SetFile(place.file.c_str())) return 0;
    if (hf.ReadTga()) {
        Draw(hf);
        hf.SetWaterLevel(0.5f);
        hf.SetGridStep(1);
        Draw(hf);
    }
    // The copy is made even when the picture could not be read, so a field without one is drawn
    // here too. AsObj is checked before the cast down to HeightField.
    if (std::unique_ptr<BaseObj> copy{hf.Copy()}) {
        if (Obj* o = copy->AsObj()) Draw(*static_cast<HeightField*>(o));
    }
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
