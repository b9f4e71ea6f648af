/*
 * Implements a disc that owns its wire, since the hole radius can differ from one disc to the
 * next. InitWire builds one ring, or two when there is a hole, and has to run again after
 * SetHoleRadius, which only stores the value. The inside and hit tests treat the disc as the whole
 * plane z = 0 in object space and look at neither radius. Only the wire, the saved data and the
 * export carry the hole.
 */
#include "scene/objects/Disc.h"

#include <new>

#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/wire/CircleWire.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"

Disc::Disc(int32_t objectId) : Obj(objectId) {
    kind = kDisc;
    InitWire();
}

Disc::Disc(const Disc& source) : Obj(source), holeRadius(source.holeRadius) {
    kind = kDisc;
    InitWire();
}

Disc::Disc(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kDisc;
    if (stream.HasError()) return;
    if (load) {
        // The hole radius must be known before InitWire, which takes the number of rings from it.
        // A failed read leaves it at 0, a disc without a hole.
        double d;
        if (stream.ReadDouble(d)) holeRadius = d;
    }
    InitWire();
}

BaseObj* Disc::Copy() const {
    return new (std::nothrow) Disc(*this);
}

void Disc::Save(DataFile& stream) {
    stream.WriteByte(kDisc);
    Obj::Save(stream);
    stream.WriteDouble(holeRadius);
}

void Disc::InitWire() {
    kind = kDisc;
    FreeWire();
    int32_t n = DivisionsOf(kDiscDivs);
    int32_t count = holeRadius > 0 ? 2 * n : n;
    vertices = new (std::nothrow) Vector[count];
    if (!vertices) return;
    // Each count is set only once its array exists, so a failed allocation does not leave a count
    // that promises missing entries.
    vertexCount = count;
    edges = new (std::nothrow) WireEdge[count];
    if (!edges) return;
    edgeCount = count;
    // Runs once or twice, as count is n or 2 n. With n = 16 and a hole, the outer ring takes 0 to
    // 15 and the hole 16 to 31; the first edge of each ring closes it, 15-0 and 31-16.
    for (int32_t ring = 0; ring * n < count; ++ring) {
        double r = ring == 0 ? 1.0 : holeRadius;
        int32_t first = ring * n;
        for (int32_t i = 0; i < n; ++i) {
            vertices[first + i] = CirclePoint(r, i, n, 0);
            edges[first + i].SetVertices(first + (i == 0 ? n - 1 : i - 1), first + (i == 0 ? 0 : i));
        }
    }
}

void Disc::GetInside(Vector point, int& side, double& value) {
    value = 0;
    MatTransformPoint(point, inverse);
    side = point.z <= 0 ? -1 : 1;
}

bool Disc::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    Vector a = start;
    Vector b = end;
    MatTransformPoint(a, inverse);
    MatTransformPoint(b, inverse);
    hits.Clear();
    startOutside = a.z > 0;
    double dz = b.z - a.z;
    if (dz == 0) return false;
    // From z = 1 to z = -3, dz is -4 and t is 0.25. The crossing counts wherever it falls on the
    // plane, which agrees with GetInside.
    double t = -a.z / dz;
    if (t < 0 || t > 1) return false;
    hits.Insert(t);
    return true;
}

void Disc::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "disc { // %s\n", [](Obj& self, std::FILE* f) {
        double hole = static_cast<Disc&>(self).GetHoleRadius();
        if (IsPovray()) {
            ExportPrint(f, "<0,0,0>, <0,0,1>, 1.0");
            // A radius of 0 or less means no hole, the same test InitWire uses, so its number is
            // left out of the text.
            if (hole > 0) {
                ExportPut(f, ", ");
                ExportPut(f, FormatDouble(hole));
            }
            ExportPut(f, "\n");
        } else {
            ExportPrint(f, "disc <0.0, 0.0, 0.0>, <0.0, 0.0, 1.0>, ");
            if (hole > 0) ExportPut(f, FormatDouble(hole), ", ");
            ExportPut(f, "1.00\n");
        }
    });
}
