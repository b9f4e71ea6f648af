// The raytracer export of the three sweeps: each writes its surface as
// flat and smooth triangles into an include file of its own.
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/Log.h"
#include "core/Strings.h"
#include "model/mesh/Triangulate.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/Sweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "platform/Dos.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/SymbolTable.h"
#include "ui/interaction/Status.h"

namespace {

constexpr int64_t kMaxSteps = 0xFFFF;

// Takes 64 bits so that callers can multiply first and clamp afterwards. Outlines too short for
// their spline give negative counts, which become 0.
int ClampSteps(int64_t n) {
    return static_cast<int>(n < 0 ? 0 : n > kMaxSteps ? kMaxSteps : n);
}

// (dy, -dx), unit length when it is long enough to be one.
Vector OutlineNormal(double dx, double dy) {
    // The direction turned a quarter to the right: (1,0) gives (0,-1). On an outline that runs
    // counterclockwise the normals therefore point outwards.
    Vector n(dy, -dx, 0);
    double length = std::sqrt(dx * dx + dy * dy);
    // A shorter vector keeps its length, and a zero one stays zero instead of causing a division
    // by zero.
    if (length > 0.001) n = Vector(n.x / length, n.y / length, 0);
    return n;
}

Vector Unit(const Vector& v) {
    double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vector(v.x / length, v.y / length, v.z / length) : v;
}

void Derivative(const SweepPiece& p, double t, double& dx, double& dy) {
    // The derivative of the piece's polynomial, 3 k3 t^2 + 2 k2 t + k1. It gives the direction of
    // the curve, not a unit vector.
    dx = (3 * p.k3[0] * t + 2 * p.k2[0]) * t + p.k1[0];
    dy = (3 * p.k3[1] * t + 2 * p.k2[1]) * t + p.k1[1];
}

// The starts of the pieces and sub-pieces, for the caps; a full heap only
// costs the caps.
class CapPoints {
public:
    // The object owns its buffer, so it must not be copied: two owners would free the same memory.
    ~CapPoints() { delete[] xy; }
    void Add(double x, double y) {
        // The failure is final and the points collected so far stay incomplete. Callers have to
        // test failed before they use them.
        if (failed) return;
        // A glyph node on the curve that follows an off-curve one gives a piece of length zero,
        // whose start would otherwise appear twice in a row.
        if (count > 0 && xy[2 * count - 2] == x && xy[2 * count - 1] == y) return;
        if (count == capacity) {
            // Capacity counts points, not doubles: 64 points take 128 doubles, and each growth
            // doubles that.
            int32_t bigger = capacity ? capacity * 2 : 64;
            double* grown = new (std::nothrow) double[2 * static_cast<size_t>(bigger)];
            if (!grown) {
                failed = true;
                return;
            }
            if (count) std::memcpy(grown, xy, sizeof(double) * 2 * static_cast<size_t>(count));
            delete[] xy;
            xy = grown;
            capacity = bigger;
        }
        xy[2 * count] = x;
        xy[2 * count + 1] = y;
        ++count;
    }
    // The last point goes when it closes the outline on the first.
    void Close() {
        // Needs an exact match, as with converted old outlines, whose last node repeats the first.
        // A single point is kept.
        if (count > 1 && xy[0] == xy[2 * count - 2] && xy[1] == xy[2 * count - 1]) --count;
    }
    double* xy = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    bool failed = false;
};

const char* SceneName() {
    return GetFileName(ExportScenePath);
}

}  // namespace

// ---- The base ---------------------------------------------------------------------------

int32_t Sweep::CountOnCurve() const {
    int32_t q = 0;
    const SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) q += node->IsOnCurve() ? 1 : 0;
    return q;
}

int Sweep::CountExportSteps() {
    int64_t n = GetCount();
    switch (splineType) {
        case kLinear:
        case kQuadratic: return ClampSteps(n - 1);
        case kCubic: return ClampSteps(n - 2);
        // Polyray takes a whole glyph or lathe as one primitive, for which ExportPolyrayGlyph
        // reports one step. The taper has no such form and is always written in pieces.
        case kGlyph: return IsPolyray() && kind != kTaperSweep ? 1 : ClampSteps(n - 1);
        default: WriteLog("RSWEEP: Unknown Spline type"); return 0;
    }
}

void Sweep::ExportBody(std::FILE*) {}

void Sweep::WriteInclude(std::FILE*) {}

int Sweep::ExportDeclaration(std::FILE* file) {
    // An object that nothing refers to needs no declaration, and one already declared is not
    // written again.
    if (ReferenceCount() == 0 || IsDeclared()) return 0;
    // Makes the export write a named definition even for an object without a parent. It is shared
    // export state, so it has to be reset right after the body.
    ForceDeclare = 1;
    ExportBody(file);
    ForceDeclare = 0;
    // A sweep without nodes wrote nothing and stays undeclared.
    if (!IsDeclared()) return 0;
    SetDeclared();
    return 1;
}

template <typename Visit>
void Sweep::ForEachSubPiece(bool closed, bool splitStraight, Visit&& visit) const {
    // At least one step, so the division below is defined and a curved piece still gives one
    // sub-piece.
    const int32_t s = steps > 0 ? steps : 1;
    auto split = [&](const SweepPiece& piece) {
        // Pieces from SegmentPiece do not carry the straight flag, so the spline kind is tested as
        // well.
        bool straight = splineType == kLinear || piece.straight;
        // Linear pieces stay whole in both modes; splitStraight affects glyph lines alone.
        if (straight && !(splitStraight && splineType == kGlyph)) {
            double ax, ay, bx, by;
            piece.At(0, ax, ay);
            piece.At(1, bx, by);
            Vector n = OutlineNormal(bx - ax, by - ay);
            visit(SubPiece{ax, ay, bx, by, n, n, true});
            return;
        }
        double ax, ay, dx, dy;
        piece.At(0, ax, ay);
        Derivative(piece, 0, dx, dy);
        Vector na = OutlineNormal(dx, dy);
        for (int32_t k = 1; k <= s; ++k) {
            // Computed afresh from k rather than summed, so the last step hits t = 1 exactly and
            // the sub-piece ends where the piece does.
            double t = static_cast<double>(k) / s;
            double bx, by;
            piece.At(t, bx, by);
            Derivative(piece, t, dx, dy);
            Vector nb = OutlineNormal(dx, dy);
            visit(SubPiece{ax, ay, bx, by, na, nb, false});
            ax = bx;
            ay = by;
            // The end normal becomes the next start normal, so sub-pieces share normals at their
            // joints and shade smoothly across them.
            na = nb;
        }
    };
    if (closed) {
        ForEachClosedPiece(split);
        return;
    }
    const int32_t n = GetCount();
    const SweepNode* start = Head();
    if (splineType == kLinear) {
        // Stops before the tail, because a profile is open and must not run back to the head.
        for (int32_t i = 0; i + 1 < n; ++i, start = Next(start)) {
            const SweepNode* b = Next(start);
            split(SweepPiece::Line(start->GetX(), start->GetY(), b->GetX(), b->GetY()));
        }
    } else if (splineType == kQuadratic || splineType == kCubic) {
        // A profile too short for its spline has no pieces.
        int32_t pieces = n - (splineType == kQuadratic ? 2 : 3);
        // A quadratic piece needs three nodes and a cubic one four, and none may wrap. Five nodes
        // give 3 quadratic pieces, from the second node to the last, or 2 cubic ones, from the
        // second to the last but one.
        for (int32_t i = 0; i < pieces; ++i, start = Next(start)) split(SegmentPiece(start));
    } else if (splineType == kGlyph && n > 1) {
        double ax = start->GetX(), ay = start->GetY();
        const SweepNode* b = Next(start);
        for (int32_t i = 0; i < n - 1; ++i, b = Next(b)) split(GlyphPiece(ax, ay, b, true));
    }
}

// Writes the nodes themselves straight into the scene file; neither an include file nor the step
// count is involved.
void Sweep::ExportPolyrayGlyph(std::FILE* file, bool lathe, double top, double bottom) {
    std::string id = ExportIdentifier(this, GetName(), "_Raw");
    // A child, or an object being declared, needs a name that others can refer to. Otherwise the
    // name appears just as a comment.
    if (GetParent() || ForceDeclare) {
        ExportFprintf(file, "define %s\nobject {\n", id.c_str());
    } else {
        ExportFprintf(file, "object { // %s\n", id.c_str());
    }
    ExportIndent += 2;
    if (lathe) {
        ExportPrint(file, "lathe 3, <0,0,1>, %d,\n", static_cast<int>(GetCount()));
    } else {
        ExportPrint(file, "glyph 1 contour %d,\n", static_cast<int>(GetCount()));
    }
    ExportIndent += 2;
    const SweepNode* node = Head();
    for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) {
        ExportPrint(file, "<%s, ", FormatDouble(node->GetX()));
        std::fputs(FormatDouble(node->GetY()), file);
        // A third component of 1 marks a control point off the curve.
        if (!node->IsOnCurve()) std::fputs(", 1", file);
        std::fputs(i + 1 < GetCount() ? ">,\n" : ">\n", file);
    }
    ExportIndent -= 2;
    if (!lathe && (top != 1 || bottom != 0)) {
        // Scales before it moves: top 3 and bottom 1 stretch the depth 0 to 1 to 0 to 2 and then
        // shift it to 1 to 3. The other order would scale the shift as well.
        ExportPrint(file, "scale <1,1,%s>\n", FormatDouble(top - bottom));
        if (bottom != 0) ExportPrint(file, "translate <0,0,%s>\n", FormatDouble(bottom));
    }
    // Comes after the fitting to top and bottom, so the object's own transforms act on the
    // finished height.
    ExportTransforms(file);
    ExportIndent -= 2;
    std::fputs("}\n", file);
    SetDeclared();
    StatusStep(0);
}

// Writes two files. The scene file gets an include line and an object with the transforms, and the
// include file gets the surface under the same name with _Raw added. An empty outline, or a target
// other than POV-Ray and Polyray, writes nothing and leaves the object undeclared.
void Sweep::ExportSweep(std::FILE* file, ExportKind exportKind) {
    if (GetCount() == 0 || (!IsPovray() && !IsPolyray())) return;
    StartUnion();
    std::string id = ExportIdentifier(this, GetName(), "_Raw");
    // The surface is already in the scene, so a reference to it is enough and no second include
    // file is created.
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
        SetDeclared();
        StatusStep(0);
        return;
    }
    const bool declare = GetParent() || ForceDeclare;
    char path[dos::kMaxPath];
    MakeIncludeName(path, sizeof path);
    const std::string includeName = LowerFileName(GetFileName(path));
    if (IsPolyray()) {
        ExportFprintf(file, "// The following include file contains the definition for %s\n", id.c_str());
        ExportFprintf(file, "include \"%s\"\n\n", includeName.c_str());
        // Both formats take exactly one string, so the choice can be made inside the call; a
        // change to one has to keep that.
        ExportFprintf(file, declare ? "define %s\nobject {\n" : "object { // %s\n", id.c_str());
    } else if (exportKind == kExportTrans) {
        ExportFprintf(file, "// Include contains '%s'\n", id.c_str());
        ExportFprintf(file, "#include \"%s\"\n\n", includeName.c_str());
        if (declare) {
            ExportFprintf(file, "#declare %s = object {\n", id.c_str());
        } else {
            std::fputs("object {\n", file);
        }
    } else {
        if (exportKind == kExportRotat) {
            ExportFprintf(file, "//\n// Include file contains '%s'\n//\n", id.c_str());
        } else {
            ExportFprintf(file, "// The following include file contains the definition for %s\n", id.c_str());
        }
        ExportFprintf(file, "#include \"%s\"\n", includeName.c_str());
        ExportFprintf(file, declare ? "#declare %s = object {\n" : "object {   // %s\n", id.c_str());
    }
    // Refers to the name that the include file defines below, so the two spellings must stay the
    // same.
    ExportFprintf(file, "  %s_Raw\n", id.c_str());

    // Indexed by ExportKind, as is kHeads: the order has to be translational, rotational, tapered.
    static const char* const kCannotOpen[] = {"TSWEEP: Cannot open INC file %s", "RSWEEP: Cannot open INC file %s",
                                              "CSWEEP: Cannot open INC file %s"};
    std::FILE* include = CreateExportFile(path);
    if (!include) {
        WriteLog(kCannotOpen[exportKind], path);
        // The object block is already open in the scene file, so the failure is recorded and the
        // block is still completed.
        ExportFailed = 1;
    } else {
        if (IsPolyray()) {
            ExportFprintf(include, "//\n// Include file for Polyray 1.8 Scene %s\n// Contains '%s'\n\n", SceneName(),
                          id.c_str());
            ExportFprintf(include, "define %s_Raw\nobject {\n", id.c_str());
        } else {
            static const char* const kHeads[] = {
                "//\n// Include file for POV-Ray 2.2 Scene %s\n// Contains '%s'\n//\n\n",
                "//\n// Include file for POV-Ray 2.2 Scene %s\n// Contains '%s'\n//\n",
                "//\n// Include file for POV-Ray 2.2 Scene %s\n// Contains '%s'\n\n"};
            ExportFprintf(include, kHeads[exportKind], SceneName(), id.c_str());
            ExportFprintf(include, "#declare %s_Raw = union {\n", id.c_str());
        }
        // The virtual call that fills the open block with the concrete kind's triangles.
        WriteInclude(include);
        std::fputs(exportKind == kExportTrans ? "}\n\n" : "}\n", include);
        // A file that cannot be closed properly counts as a failed export too, even though the
        // writing went through.
        if (!CloseExportFile(include)) {
            WriteLog(kCannotOpen[exportKind], path);
            ExportFailed = 1;
        }
    }
    ExportIndent += 2;
    ExportTransforms(file);
    ExportIndent -= 2;
    std::fputs("}\n", file);
    SetDeclared();
}

// ---- Translational sweep ----------------------------------------------------------------

int TransSweep::CountExportSteps() {
    // Must come before the base count is used: the base returns 1 here, which the glyph formula
    // below would take for a number of pieces.
    if (splineType == kGlyph && IsPolyray() && kind != kTaperSweep) return 1;
    int64_t p = Sweep::CountExportSteps();
    switch (splineType) {
        case kLinear: return ClampSteps(2 * p - 1);
        case kGlyph: {
            int64_t q = CountOnCurve();
            return ClampSteps(p + q + static_cast<int64_t>(steps) * (p - q));
        }
        case kQuadratic:
        // The base count can reach 65535 and the steps as well, so their product needs more than
        // 32 bits before it is clamped.
        case kCubic: return ClampSteps(p * (static_cast<int64_t>(steps) + 1));
        default: return 0;
    }
}

void TransSweep::ExportBody(std::FILE* file) {
    if (GetCount() == 0) return;
    // A glyph that is already declared goes on to ExportSweep, which then writes just a reference
    // to it.
    if (IsPolyray() && splineType == kGlyph && !IsDeclared()) {
        StartUnion();
        ExportPolyrayGlyph(file, false, top, bottom);
        return;
    }
    ExportSweep(file, kExportTrans);
}

// Splits the outline into triangles and writes each at the top and the bottom height. Fewer than
// three points have no area and give no cap.
void TransSweep::WriteCaps(std::FILE* file, const double* xy, int32_t count, bool tapered) {
    if (count < 3) return;
    Vector* polygon = new (std::nothrow) Vector[static_cast<size_t>(count)];
    if (!polygon) {
        WriteLog("TSWEEP: Out of memory while printing.");
        return;
    }
    // A working copy, since the triangulation takes the polygon and its remaining count apart call
    // by call.
    for (int32_t i = 0; i < count; ++i) polygon[i] = Vector(xy[2 * i], xy[2 * i + 1], 0);
    auto at = [&](const Vector& p, double h) {
        // A taper scales the outline by its height: (2,1) at height 0.5 becomes (1, 0.5, 0.5).
        return tapered ? Vector(p.x * h, p.y * h, h) : Vector(p.x, p.y, h);
    };
    Vector a, b, c;
    int32_t left = count;
    while (TriangulatePolygon(polygon, left, a, b, c)) {
        WriteTriangle(file, at(a, top), at(b, top), at(c, top));
        // At height 0 a tapered outline shrinks to the origin, so there is no bottom face to
        // write.
        if (!(tapered && bottom == 0)) WriteTriangle(file, at(a, bottom), at(b, bottom), at(c, bottom));
        StatusStep(0);
    }
    delete[] polygon;
}

void TransSweep::WriteInclude(std::FILE* file) {
    CapPoints caps;
    ForEachSubPiece(true, false, [&](const SubPiece& p) {
        // The starts are enough, because on the closed outline the end of one sub-piece is the
        // start of the next.
        caps.Add(p.ax, p.ay);
        const Vector aTop(p.ax, p.ay, top), aBottom(p.ax, p.ay, bottom);
        const Vector bTop(p.bx, p.by, top), bBottom(p.bx, p.by, bottom);
        if (p.straight) {
            // The wall is a rectangle cut along the diagonal from bTop to aBottom, which both
            // triangles share. The patches below use the same cut.
            WriteTriangle(file, bTop, aTop, aBottom);
            WriteTriangle(file, bTop, bBottom, aBottom);
        } else {
            // The walls stand upright, so a corner has the same normal at the top and at the
            // bottom.
            WritePatch(file, bTop, p.nb, aTop, p.na, aBottom, p.na);
            WritePatch(file, bTop, p.nb, aBottom, p.na, bBottom, p.nb);
        }
        StatusStep(0);
    });
    caps.Close();
    if (caps.failed) {
        WriteLog("TSWEEP: Out of memory while printing.");
        // The walls are in the file by now; just the caps are left out.
        return;
    }
    WriteCaps(file, caps.xy, caps.count, false);
}

// ---- Tapered sweep ----------------------------------------------------------------------

void TaperSweep::ExportBody(std::FILE* file) {
    ExportSweep(file, kExportTaper);
}

void TaperSweep::WriteInclude(std::FILE* file) {
    CapPoints caps;
    const Vector origin(0, 0, 0);
    auto at = [](double x, double y, double h) { return Vector(x * h, y * h, h); };
    ForEachSubPiece(true, false, [&](const SubPiece& p) {
        caps.Add(p.ax, p.ay);
        const Vector aTop = at(p.ax, p.ay, top), aBottom = at(p.ax, p.ay, bottom);
        const Vector bTop = at(p.bx, p.by, top), bBottom = at(p.bx, p.by, bottom);
        // Tests the spline kind and not the piece, so straight glyph lines are written as patches
        // here, unlike in the translational sweep.
        if (splineType == kLinear) {
            if (bottom == 0) {
                // With bottom 0 the lower edge is a single point, and one triangle from the origin
                // covers the wall.
                WriteTriangle(file, origin, aTop, bTop);
            } else {
                WriteTriangle(file, aTop, bTop, aBottom);
                WriteTriangle(file, bTop, bBottom, aBottom);
            }
        } else {
            // Tilts the outline normal towards negative z by the point's distance from the origin:
            // at (3,4) the z part is -5 before the vector is brought to unit length.
            const Vector na = Unit(Vector(p.na.x, p.na.y, -std::sqrt(p.ax * p.ax + p.ay * p.ay)));
            const Vector nb = Unit(Vector(p.nb.x, p.nb.y, -std::sqrt(p.bx * p.bx + p.by * p.by)));
            if (bottom == 0) {
                // The tip belongs to all directions at once, so it takes the mean of the two edge
                // normals.
                WritePatch(file, origin, Unit(na + nb), aTop, na, bTop, nb);
            } else {
                WritePatch(file, aTop, na, bTop, nb, aBottom, na);
                WritePatch(file, bTop, nb, bBottom, nb, aBottom, na);
            }
        }
        StatusStep(0);
    });
    caps.Close();
    if (caps.failed) {
        WriteLog("TSWEEP: Out of memory while printing.");
        return;
    }
    WriteCaps(file, caps.xy, caps.count, true);
}

// ---- Rotational sweep -------------------------------------------------------------------

void RotatSweep::ExportBody(std::FILE* file) {
    if (GetCount() == 0) return;
    if (IsPolyray() && splineType == kGlyph && !IsDeclared()) {
        StartUnion();
        // Top 1 and bottom 0 stand for no fitting; a lathe has no heights of its own.
        ExportPolyrayGlyph(file, true, 1, 0);
        return;
    }
    ExportSweep(file, kExportRotat);
}

// Turns one sub-piece of the profile about the z axis and writes two patches per sector. With 16
// sectors a sector spans 22.5 degrees and the ring takes 32 patches.
void RotatSweep::WriteRing(std::FILE* file, const Vector& a, const Vector& na, const Vector& b, const Vector& nb) {
    // A stored 0 counts as one sector, which keeps the division below defined.
    const int32_t sectors = rotationSegments > 0 ? rotationSegments : 1;
    const double angle = 2 * M_PI / sectors;
    auto turn = [](const Vector& v, double c, double s) { return Vector(v.x * c - v.y * s, v.x * s + v.y * c, v.z); };
    // A start on the axis does not move when turned, so the second patch of a sector would have
    // two equal corners and is left out; 16 sectors then take 16 patches.
    const bool onAxis = std::fabs(a.x) < 1e-9 && std::fabs(a.y) < 1e-9;
    Vector a0 = a, na0 = na, b0 = b, nb0 = nb;
    for (int32_t k = 1; k <= sectors; ++k) {
        // From the first corners each time: no drift over many sectors.
        const double c = std::cos(angle * k), s = std::sin(angle * k);
        const Vector a1 = turn(a, c, s), na1 = turn(na, c, s), b1 = turn(b, c, s), nb1 = turn(nb, c, s);
        WritePatch(file, a0, na0, b0, nb0, b1, nb1);
        if (!onAxis) WritePatch(file, a0, na0, b1, nb1, a1, na1);
        // The turned corners are handed on unchanged, so neighbouring sectors share the same
        // points and leave no gaps between them.
        a0 = a1;
        na0 = na1;
        b0 = b1;
        nb0 = nb1;
    }
    StatusStep(0);
}

void RotatSweep::WriteInclude(std::FILE* file) {
    // The profile is open, so no surface joins its end to its start.
    ForEachSubPiece(false, true, [&](const SubPiece& p) {
        // The outline's x becomes the distance from the axis and its y the height z; the normals
        // are mapped the same way.
        WriteRing(file, Vector(p.ax, 0, p.ay), Vector(p.na.x, 0, p.na.y), Vector(p.bx, 0, p.by),
                  Vector(p.nb.x, 0, p.nb.y));
    });
}
