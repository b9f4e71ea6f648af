/*
 * Represents a cone or cone section along z, with its base at z 0 and its top at z 1, as a wire,
 * as an inside test and as text for POV-Ray or Polyray. Cones with base radius 0 and top radius 1
 * can use one common wire, whose users are counted; other radii need a wire of their own. The
 * setters only give up the share and store the value, so InitWire has to run afterwards to build
 * the new wire.
 */
#include "scene/objects/Cone.h"

#include <cmath>
#include <new>
#include <string>

#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/wire/CircleWire.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/SharedWire.h"

namespace {

SharedWire ConeWire;
const char kTooManyGone[] = "CONE: deleted more than allocd";

// A circle of radius r at height z as vertices 0..n-1 and the apex at
// height apexZ as vertex n, with the spokes and the circle's edges.
void FillPointed(int32_t n, double r, double z, double apexZ, Vector* v, WireEdge* e) {
    // Fills n + 1 vertices and 2n edges, so the caller's arrays must hold that many: 9 and 16 for
    // n = 8.
    for (int32_t j = 0; j < n; ++j) v[j] = CirclePoint(r, j, n, z);
    v[n] = Vector(0, 0, apexZ);
    int32_t k = 0;
    for (int32_t j = 0; j < n; ++j) {
        e[k++].SetVertices(j, n);
        // Vertex 0 joins back to n - 1, which closes the circle.
        e[k++].SetVertices(j, j == 0 ? n - 1 : j - 1);
    }
}

}  // namespace

Cone::Cone(int32_t objectId) : Obj(objectId) {
    kind = kCone;
    InitWire();
}

Cone::Cone(const Cone& source)
    : Obj(source),
      baseRadius(source.baseRadius),
      topRadius(source.topRadius),
      sharedWire(source.sharedWire),
      open(source.open) {
    kind = kCone;
    // holdsShare is not copied above, so InitWire counts the copy as a user in its own right.
    InitWire();
}

Cone::Cone(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kCone;
    // A failed base record leaves before InitWire, so no wire is built and no share is counted.
    if (stream.HasError()) return;
    if (load) {
        uint8_t version = stream.GetVersion();
        if (version >= 30) {
            float f;
            if (stream.ReadFloat(f)) baseRadius = f;
            if (stream.ReadFloat(f)) topRadius = f;
        } else {
            // Records before version 30 hold no radii, so such a cone uses the common shape.
            sharedWire = 1;
        }
        if (version >= 33) stream.ReadByte(open);
    }
    InitWire();
}

Cone::~Cone() {
    // Without the test, a cone with its own wire would lower a count it never raised.
    if (holdsShare) ConeWire.Leave(vertices, vertexCount, edges, edgeCount, kTooManyGone);
}

BaseObj* Cone::Copy() const {
    return new (std::nothrow) Cone(*this);
}

void Cone::Save(DataFile& stream) {
    stream.WriteByte(kCone);
    Obj::Save(stream);
    stream.WriteFloat(baseRadius);
    stream.WriteFloat(topRadius);
    stream.WriteByte(open);
}

void Cone::SetBaseRadius(float value) {
    // Base radius 0 and top radius 1 fit the common wire, so setting them keeps the share. Once it
    // is given up, setting the old radius again does not bring it back.
    if (value != 0.0f && sharedWire) GiveUpShare();
    baseRadius = value;
}

void Cone::SetTopRadius(float value) {
    if (value != 1.0f && sharedWire) GiveUpShare();
    topRadius = value;
}

void Cone::GiveUpShare() {
    // Cleared even when no share is held yet, so the next InitWire builds an own wire.
    sharedWire = 0;
    if (!holdsShare) return;
    holdsShare = false;
    ConeWire.Leave(vertices, vertexCount, edges, edgeCount, kTooManyGone);
}

void Cone::InitWire() {
    kind = kCone;
    int32_t n = DivisionsOf(kConeDivs);
    if (sharedWire) {
        // InitWire can run many times for one cone, but the cone is counted only once.
        if (!holdsShare) {
            holdsShare = true;
            ++ConeWire.count;
        }
        ConeWire.Build(n + 1, 2 * n, [&](Vector* v, WireEdge* e) { FillPointed(n, 1, 1, 0, v, e); });
        ConeWire.Attach(vertices, vertexCount, edges, edgeCount);
        return;
    }
    BuildOwnWire(n);
}

void Cone::BuildOwnWire(int32_t n) {
    FreeWire();
    bool base = baseRadius != 0.0f;
    bool top = topRadius != 0.0f;
    // For n = 8, two circles need 16 vertices and 24 edges, one circle with an apex 9 and 16, and
    // a cone with both radii 0 is a line of 2 and 1.
    int32_t nv = base && top ? 2 * n : base || top ? n + 1 : 2;
    int32_t ne = base && top ? 3 * n : base || top ? 2 * n : 1;
    vertices = new (std::nothrow) Vector[nv];
    if (!vertices) return;
    edges = new (std::nothrow) WireEdge[ne];
    // Each count is set only after its array was allocated, so a failed allocation does not leave
    // a count without its array.
    vertexCount = nv;
    if (!edges) return;
    edgeCount = ne;
    if (base && top) {
        for (int32_t j = 0; j < n; ++j) {
            // The top circle takes vertices 0 to n - 1 and the base circle n to 2n - 1; the edges
            // below rely on this split.
            vertices[j] = CirclePoint(topRadius, j, n, 1);
            vertices[n + j] = CirclePoint(baseRadius, j, n, 0);
        }
        int32_t k = 0;
        for (int32_t j = 0; j < n; ++j) {
            int32_t before = j == 0 ? n - 1 : j - 1;
            edges[k++].SetVertices(j, n + j);
            edges[k++].SetVertices(j, before);
            edges[k++].SetVertices(n + j, n + before);
        }
    } else if (top) {
        FillPointed(n, topRadius, 1, 0, vertices, edges);
    } else if (base) {
        FillPointed(n, baseRadius, 0, 1, vertices, edges);
    } else {
        vertices[0] = Vector(0, 0, 0);
        vertices[1] = Vector(0, 0, 1);
        edges[0].SetVertices(0, 1);
    }
}

// Side is -1 inside or on the surface and 1 outside; value is always 0. The test runs in object
// space, so the inverse must be up to date.
void Cone::GetInside(Vector point, int& side, double& value) {
    value = 0;
    side = 1;
    MatTransformPoint(point, inverse);
    if (point.z < 0 || point.z > 1) return;
    double distance = std::sqrt(point.x * point.x + point.y * point.y);
    // Beyond the larger radius no height can contain the point, so it is outside at once.
    double larger = baseRadius > topRadius ? baseRadius : topRadius;
    if (distance > larger) return;
    // The allowed radius runs evenly from base to top: with radii 1 and 0.5, a point at z 0.5 may
    // lie up to 0.75 from the axis.
    if (distance <= baseRadius + (topRadius - baseRadius) * point.z) side = -1;
}

int32_t Cone::ShareCount() {
    return ConeWire.count;
}

bool Cone::WireBuilt() {
    return ConeWire.built;
}

void Cone::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "cone { // %s\n", [](Obj& self, std::FILE* f) {
        const Cone& cone = static_cast<Cone&>(self);
        double base = cone.GetBaseRadius();
        double top = cone.GetTopRadius();
        if (IsPovray()) {
            ExportPrint(f, "<0,0,0>, %s, ", FormatDouble(base));
            ExportPut(f, "<0,0,1>, ");
            ExportPut(f, FormatDouble(top), "\n");
            // An open cone has no end caps, which POV-Ray states with a keyword after the radii.
            if (cone.IsOpen()) ExportPrint(f, "open\n");
        } else if (cone.IsOpen()) {
            ExportPrint(f, "cone <0,0,0>, %s, ", FormatDouble(base));
            ExportPut(f, "<0,0,1.0>, ");
            ExportPut(f, FormatDouble(top), "\n");
        } else {
            // Polyray's cone has no caps: a longer one cut by the unit slab.
            ExportPrint(f, "object { cone <0,0,-0.01>, %s, ", FormatDouble(base));
            ExportPut(f, "<0,0,1.01>, ");
            ExportPut(f, FormatDouble(top), " }\n");
            // The box takes the larger radius so that it cuts only the ends, not the sides. Radii
            // 1 and 0.5 give a box from -1 to 1 in x and y and from 0 to 1 in z.
            std::string r = FormatDouble(base > top ? base : top);
            ExportPrint(f, "* object { box <-%s,-%s,0>, <%s,%s,1> }\n", r.c_str(), r.c_str(), r.c_str(), r.c_str());
        }
    });
}
