// Reads arbitrary bytes as a glyph outline file into each sweep kind, with
// each spline type, and rebuilds the wire of what it got: the flat outline
// the editor shows and the swept surface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Matrix.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/wire/Wireframe.h"
#include "tests/support/ScratchDir.h"
#include "views/editors/GlyphFile.h"

namespace {

struct Store {
    Store() {
        COORDS.Create(4096);
        Edges.Create(4096);
        EdgeObj.Create(4096);
    }
};

void Draw(Sweep& sweep, bool editing) {
    sweep.SetEditing(editing);
    sweep.SetWireBuilt(false);
    Matrix m;
    MatIdentity(m);
    sweep.UpdateMatrix(m);
    int32_t v = 0, e = 0;
    sweep.AddWire(v, e, &sweep, false);
    // Every edge names vertices the sweep wrote.
    for (int32_t i = 0; i < e && i < Edges.GetMax(); ++i) {
        if (Edges[i].first < 0 || Edges[i].first >= v || Edges[i].second < 0 || Edges[i].second >= v) __builtin_trap();
    }
}

void RunOne(const uint8_t* data, size_t size) {
    static Store store;
    const std::string path = FuzzInput("glyphfile", "FUZZ.GLY", data, size);
    const int32_t type = 1 + (size ? data[0] % 4 : 0);
    std::unique_ptr<Sweep> sweeps[] = {std::make_unique<TransSweep>(1), std::make_unique<RotatSweep>(2),
                                       std::make_unique<TaperSweep>(3)};
    for (auto& sweep : sweeps) {
        sweep->SetSplineType(type);
        sweep->SetSteps(3);
        const uint16_t before = sweep->GetCount();
        const GlyphImport r = ImportGlyph(*sweep, path.c_str());
        // A refused import keeps the old outline whole.
        if (r != GlyphImport::kImported && sweep->GetCount() != before) __builtin_trap();
        if (r == GlyphImport::kImported && sweep->GetCount() < sweep->MinimumNodeCount()) __builtin_trap();
        Draw(*sweep, true);
        Draw(*sweep, false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
