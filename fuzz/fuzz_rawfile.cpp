// Reads arbitrary bytes as a RAW triangle file through TriMesh::ReadRaw and
// builds its feature edges and wire; the lists must stay linked and in
// range. The first line is also scanned by the number reader and by the C
// library, which must agree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/ScratchDir.h"
#include "model/mesh/RawNumbers.h"
#include "model/mesh/TriMesh.h"
#include "platform/Dos.h"

namespace {

// Two checks run on the same bytes. CompareScans sets ScanRawNumbers against sscanf on the first
// line; RunOne then writes the bytes to a scratch file, lets TriMesh read it, and runs CheckMesh
// both before and after the edges are built. A broken rule ends in the trap in Check, which stops
// the run at that input. The scratch path is made once and its file is overwritten by each input.
struct Scratch {
    ScratchDir& home = FuzzHome("rawfile");
    std::string raw = home.DosDir() + "FUZZ.RAW";
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CompareScans(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size < 400 ? size : 400);
    // Without a newline, find gives npos and substr keeps the whole text. A zero byte ends the
    // line for both scanners, since both get c_str().
    line = line.substr(0, line.find('\n'));
    double want[9] = {}, got[9] = {};
    int n = std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &want[0], &want[1], &want[2], &want[3],
                        &want[4], &want[5], &want[6], &want[7], &want[8]);
    // sscanf returns EOF, a negative value, for a blank line, where ScanRawNumbers has to report
    // 0.
    if (n < 0) n = 0;
    Check(ScanRawNumbers(line.c_str(), got, 9) == n);
    for (int i = 0; i < n; ++i) {
        // Comparing bytes also tells -0 from 0, which == would not. Two NaNs pass even if their
        // bits differ.
        Check(std::memcmp(&want[i], &got[i], sizeof(double)) == 0 || (std::isnan(want[i]) && std::isnan(got[i])));
    }
}

void CheckMesh(TriMesh& mesh) {
    const VertexList& vertices = mesh.GetVertexList();
    const TriangleList& triangles = mesh.GetTriangleList();
    const int32_t nv = vertices.GetCount();
    const int32_t nt = triangles.GetCount();
    for (int32_t t = 0; t < nt; ++t) {
        // Links must hold in both directions: a triangle's corner is a valid vertex, and that
        // vertex lists the triangle.
        for (int32_t v : triangles.Get(t).v) Check(v >= 0 && v < nv && vertices.Get(v).triangles.Contains(t));
    }
    for (int32_t v = 0; v < nv; ++v) {
        const LongList& used = vertices.Get(v).triangles;
        // A vertex that no triangle uses must not be in the list.
        Check(used.GetCount() > 0);
        for (int32_t k = 0; k < used.GetCount(); ++k) Check(used.Get(k) >= 0 && used.Get(k) < nt);
    }
    const EdgeList& edges = mesh.GetEdgeList();
    for (int32_t i = 0; i < edges.GetCount(); ++i) {
        int32_t a = 0, b = 0;
        edges.Get(i, a, b);
        // An edge keeps its smaller vertex index first, which also rules out an edge from a vertex
        // to itself.
        Check(a >= 0 && a < b && b < nv);
    }
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    CompareScans(data, size);
    std::FILE* out = dos::Fopen(place.raw.c_str(), "wb");
    if (!out) return 0;
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);

    TriMesh mesh(1);
    // A refused file is a valid outcome, and its mesh is not checked.
    if (mesh.ReadRaw(place.raw.c_str())) {
        CheckMesh(mesh);
        // The angle is set before BuildEdges and lies in 0 to 90; a first byte of 200 gives 18.
        mesh.SetEdgeAngle(size > 0 ? data[0] % 91 : 15);
        mesh.BuildEdges();
        CheckMesh(mesh);
        mesh.InitWire();
        mesh.CheckConsistency();
    }
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
