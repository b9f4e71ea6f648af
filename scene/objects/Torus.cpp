/*
 * Builds the wire grid of a torus around Z, tells whether a point lies within its tube, and reads,
 * writes and exports it. The centre-line and tube radii are not stored: the wire, the inside test
 * and the export each work them out from the outer and inner radius, so the three must stay in
 * step. The constructors end in InitWire, except after a stream error. The radius setters leave
 * the wire alone, so InitWire has to run again for it to follow.
 */
#include "scene/objects/Torus.h"

#include <cmath>
#include <new>

#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/wire/CircleWire.h"
#include "scene/objects/ObjKind.h"

Torus::Torus(int32_t objectId) : Obj(objectId) {
    kind = kTorus;
    InitWire();
}

Torus::Torus(const Torus& source) : Obj(source), outerRadius(source.outerRadius), innerRadius(source.innerRadius) {
    kind = kTorus;
    InitWire();
}

Torus::Torus(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kTorus;
    if (stream.HasError()) return;
    if (load) {
        double d;
        // Read through d, so a failed read keeps the default radius; inner before outer, as Save
        // writes them.
        if (stream.ReadDouble(d)) innerRadius = d;
        if (stream.ReadDouble(d)) outerRadius = d;
    }
    InitWire();
}

BaseObj* Torus::Copy() const {
    return new (std::nothrow) Torus(*this);
}

void Torus::Save(DataFile& stream) {
    stream.WriteByte(kTorus);
    Obj::Save(stream);
    stream.WriteDouble(innerRadius);
    stream.WriteDouble(outerRadius);
}

void Torus::InitWire() {
    kind = kTorus;
    FreeWire();
    int32_t n = DivisionsOf(kTorusDivs);
    vertices = new (std::nothrow) Vector[n * n];
    if (!vertices) return;
    vertexCount = n * n;
    // The n tube rings take n edges each and the links between neighbouring rings n * n more: n =
    // 4 gives 16 + 16 = 32.
    edges = new (std::nothrow) WireEdge[2 * n * n];
    if (!edges) return;
    edgeCount = 2 * n * n;

    double major = (outerRadius + innerRadius) / 2;
    double minor = (outerRadius - innerRadius) / 2;
    double step = (360.0 / n) * (PI / 180.0);
    for (int32_t i = 0; i < n; ++i) {
        double p = (i + 1) * step;
        for (int32_t j = 0; j < n; ++j) {
            double q = (j + 1) * step;
            double d = major + minor * std::cos(q);
            vertices[i * n + j] = Vector(d * std::cos(p), d * std::sin(p), minor * std::sin(q));
        }
    }
    int32_t e = 0;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            int32_t k = i * n + j;
            if (j > 0) edges[e++].SetVertices(k - 1, k);
            if (i > 0) edges[e++].SetVertices(k, k - n);
        }
        edges[e++].SetVertices(i * n, i * n + n - 1);
    }
    for (int32_t j = 0; j < n; ++j) edges[e++].SetVertices(j, j + n * (n - 1));
}

void Torus::GetInside(Vector point, int& side, double&) {
    MatTransformPoint(point, inverse);
    double major = (outerRadius + innerRadius) / 2;
    double minor = (outerRadius - innerRadius) / 2;
    double r2 = point.x * point.x + point.y * point.y;
    // The torus quartic, zero on the surface. Radii 2 and 1 give major 1.5 and minor 0.5: (1.5, 0,
    // 0) yields 18.0625 - 20.25, inside; the origin yields 4, outside.
    double f = Sqr(r2 + point.z * point.z + major * major - minor * minor) - 4 * major * major * r2;
    side = f <= 0 ? -1 : 1;
}

void Torus::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "torus { // %s\n", [](Obj& self, std::FILE* f) {
        const Torus& torus = static_cast<Torus&>(self);
        double major = (torus.GetOuterRadius() + torus.GetInnerRadius()) / 2;
        double minor = (torus.GetOuterRadius() - torus.GetInnerRadius()) / 2;
        if (IsPovray()) {
            ExportPrint(f, "%s, ", FormatDouble(major));
            // POV-Ray's torus lies around Y, so a quarter turn about x brings it to Z; the Polyray
            // text names the axis itself.
            ExportPut(f, FormatDouble(minor), "  rotate -x*90\n");
        } else {
            ExportPrint(f, "torus %.3f, %.3f, <0,0,0>, <0,0,1>    // Major, minor radius\n", major, minor);
        }
    });
}
