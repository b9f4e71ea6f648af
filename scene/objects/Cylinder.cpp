/*
 * Implements a unit cylinder whose instances draw with one static wire, counted by the
 * constructors and given up in the destructor through Leave. InitWire builds two rings and the
 * lines between them, with a vertex count that follows the division setting. The hit test works in
 * object space: it clips the line against the round side and against the slab between the caps,
 * and keeps the overlap. The open flag travels through copying, saving and export but has no part
 * in the geometry tests.
 */
#include "scene/objects/Cylinder.h"

#include <cmath>
#include <new>

#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/wire/CircleWire.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/SharedWire.h"

namespace {

SharedWire CylinderWire;

// Even vertices form the ring at z = 1 and odd ones the ring at z = 0. Each step adds an upright
// and one edge back to the previous point on either ring, 3 n edges in all. With n = 8, step 0
// closes the rings with 0-14 and 1-15, and step 1 adds 2-3, 2-0 and 3-1.
void FillCylinder(int32_t n, Vector* v, WireEdge* e) {
    for (int32_t i = 0; i < n; ++i) {
        v[2 * i] = CirclePoint(1, i, n, 1);
        v[2 * i + 1] = CirclePoint(1, i, n, 0);
    }
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t before = i == 0 ? 2 * n - 2 : 2 * i - 2;
        e[k++].SetVertices(2 * i, 2 * i + 1);
        e[k++].SetVertices(2 * i, before);
        e[k++].SetVertices(2 * i + 1, before + 1);
    }
}

bool InSlab(double z) {
    return z >= 0 && z <= 1;
}

}  // namespace

Cylinder::Cylinder(int32_t objectId) : Obj(objectId) {
    kind = kCylinder;
    ++CylinderWire.count;
    InitWire();
}

Cylinder::Cylinder(const Cylinder& source) : Obj(source), open(source.open) {
    kind = kCylinder;
    ++CylinderWire.count;
    InitWire();
}

Cylinder::Cylinder(DataFile& stream, bool load) : Obj(stream, load) {
    // Streams below version 33 carry no open byte, so reading one would eat into the data that
    // follows. The flag then stays 0, as it does when the read fails.
    if (load && stream.GetVersion() >= 33) {
        uint8_t byte = 0;
        if (stream.ReadByte(byte)) open = byte;
    }
    kind = kCylinder;
    ++CylinderWire.count;
    InitWire();
}

Cylinder::~Cylinder() {
    CylinderWire.Leave(vertices, vertexCount, edges, edgeCount, "CYLNDR: deleted more than allocd");
}

BaseObj* Cylinder::Copy() const {
    return new (std::nothrow) Cylinder(*this);
}

void Cylinder::Save(DataFile& stream) {
    stream.WriteByte(kCylinder);
    Obj::Save(stream);
    stream.WriteByte(open);
}

void Cylinder::InitWire() {
    kind = kCylinder;
    int32_t n = DivisionsOf(kCylinderDivs);
    // The two counts must agree with what FillCylinder writes, as it fills the arrays without
    // checking their size.
    CylinderWire.Build(2 * n, 3 * n, [&](Vector* v, WireEdge* e) { FillCylinder(n, v, e); });
    CylinderWire.Attach(vertices, vertexCount, edges, edgeCount);
}

// Points on the side or on a cap count as inside; the same test decides startOutside in
// IntersectSegment.
void Cylinder::GetInside(Vector point, int& side, double&) {
    MatTransformPoint(point, inverse);
    bool in = InSlab(point.z) && point.x * point.x + point.y * point.y <= 1;
    side = in ? -1 : 1;
}

bool Cylinder::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    Vector a = start;
    Vector b = end;
    MatTransformPoint(a, inverse);
    MatTransformPoint(b, inverse);
    hits.Clear();
    startOutside = !(InSlab(a.z) && a.x * a.x + a.y * a.y <= 1);
    Vector d = b - a;
    if (d.x == 0 && d.y == 0 && d.z == 0) return false;
    if ((a.z < 0 && b.z < 0) || (a.z > 1 && b.z > 1)) return false;

    // Parallel to the axis the quadratic below would divide by almost nothing, so only the caps at
    // z = 0 and z = 1 can be hit.
    if (Abs(d.x) < 1e-6 && Abs(d.y) < 1e-6) {
        if (a.x * a.x + a.y * a.y > 1) return false;
        for (double t : {-a.z / d.z, (1 - a.z) / d.z}) {
            if (t >= 0 && t <= 1) hits.Insert(t);
        }
    } else {
        // Solves |a + t d| = 1 in x and y, with the factor 2 cancelled out of the usual formula.
        // From (-2, 0, 0.5) to (2, 0, 0.5), bb is 8, aa is 16 and disc is 64 - 48 = 16, so t1 is
        // 0.25 and t2 is 0.75. A line that just touches the side is a miss.
        double bb = -(a.x * d.x + a.y * d.y);
        double aa = d.x * d.x + d.y * d.y;
        double disc = bb * bb - (a.x * a.x + a.y * a.y - 1) * aa;
        if (disc <= 0) return false;
        double root = std::sqrt(disc);
        double t1 = (bb - root) / aa;
        double t2 = (bb + root) / aa;
        if (Abs(t1 - t2) < 1e-5) return false;
        if ((t1 < 0 && t2 < 0) || (t1 > 1 && t2 > 1)) return false;
        if (Abs(d.z) > 1e-6) {
            // The line is between the caps from z0 to z1, swapped when it runs downwards. The
            // later entry and the earlier exit bound the part inside: with t1 = 0.25, t2 = 0.75,
            // z0 = 0.125 and z1 = 0.375, it enters through the side at 0.25 and leaves through a
            // cap at 0.375.
            double z0 = -a.z / d.z;
            double z1 = (1 - a.z) / d.z;
            if (z0 > z1) {
                double swap = z0;
                z0 = z1;
                z1 = swap;
            }
            if (z1 < t1 || z0 > t2) return false;
            double entry = t1 > z0 ? t1 : z0;
            double exit = t2 < z1 ? t2 : z1;
            for (double t : {entry, exit}) {
                if (t >= 0 && t <= 1) hits.Insert(t);
            }
        } else if (InSlab(a.z)) {
            // At nearly constant height the caps set no bounds. Values beyond the segment's ends
            // may be entered here, because Clean removes them.
            hits.Insert(t1);
            hits.Insert(t2);
        }
    }
    hits.Clean();
    return hits.GetCount() > 0;
}

int32_t Cylinder::InstanceCount() {
    return CylinderWire.count;
}

bool Cylinder::WireBuilt() {
    return CylinderWire.built;
}

void Cylinder::ExportBody(std::FILE* file) {
    ExportPrintedPrimitive(file, "cylinder { // %s\n", [](Obj& self, std::FILE* f) {
        bool isOpen = static_cast<Cylinder&>(self).IsOpen();
        if (IsPovray()) {
            ExportPrint(f, "<0,0,1>, <0,0,0>, 1 %s", isOpen ? "open\n" : "\n");
        } else if (isOpen) {
            ExportPrint(f, "cylinder <0,0,1>, <0,0,0>, 1\n");
        } else {
            // Polyray's cylinder has no caps: a slightly longer one cut by two discs.
            ExportPrint(f, "object { cylinder <0,0,1.001>, <0,0,-0.001>, 1 }\n");
            ExportPrint(f, "* object { disc <0,0,0>, <0,0,-1>,1.001 }\n");
            ExportPrint(f, "* object { disc <0,0,1>, <0,0,1>,1.001 }\n");
        }
    });
}
