// Reads arbitrary bytes as a blob description file: the import, the blob's
// record written and read back, its wire drawn, and the surface evaluated
// (at resolution 10, for blobs small enough to keep the run quick) and
// toggled back; a copy is drawn too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/DataFile.h"
#include "core/Matrix.h"
#include "model/blob/Blob.h"
#include "platform/Dos.h"
#include "scene/wire/Wireframe.h"
#include "tests/support/ScratchDir.h"

namespace {

constexpr int kMaxEvaluated = 64;

struct Scratch {
    Scratch() {
        record = home.DosDir() + "BLOB.MDL";
        COORDS.Create(64);
        Edges.Create(16);
        EdgeObj.Create(16);
    }
    ScratchDir& home = FuzzHome("blobfile");
    std::string record;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void Draw(Blob& blob) {
    Matrix m;
    MatIdentity(m);
    blob.UpdateMatrix(m);
    int32_t v = 0, e = 0;
    blob.AddWire(v, e, &blob, true);
    double box[6];
    blob.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    // Every edge of the own wire joins vertices of it.
    for (int32_t i = 0; i < blob.GetEdgeCount(); ++i) {
        const WireEdge& w = blob.GetEdges()[i];
        if (w.first < 0 || w.second < 0 || w.first >= blob.GetVertexCount() || w.second >= blob.GetVertexCount()) {
            __builtin_trap();
        }
    }
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    const std::string path = FuzzInput("blobfile", "FUZZ.BLB", data, size);
    Blob blob;
    blob.AddComponent(new BlobSphere());
    blob.Import(path.c_str());
    Draw(blob);

    DataFile out;
    if (out.Open(place.record.c_str(), DataFile::kWrite | DataFile::kBinary)) {
        out.SetVersion(36);
        blob.Save(out);
        out.Close();
    }
    DataFile in;
    if (in.Open(place.record.c_str(), DataFile::kRead | DataFile::kBinary)) {
        in.SetVersion(36);
        uint8_t kind = 0;
        in.ReadByte(kind);
        Blob back(in, true);
        // What was saved reads back whole.
        if (in.HasError() || back.GetComponents().GetCount() != blob.GetComponents().GetCount()) __builtin_trap();
        in.Close();
    }

    if (blob.GetComponents().GetCount() <= kMaxEvaluated) {
        blob.Evaluate(10);
        Draw(blob);
        if (std::unique_ptr<BaseObj> copy{blob.Copy()}) Draw(*static_cast<Blob*>(copy.get()));
        blob.Evaluate(10);
        Draw(blob);
    }
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
