/*
 * Turns a 4 x 4 table of point indices into a control net, a surface grid, boxes and a file
 * record. Points are looked up through the parent patch at each use, so edits there show up at the
 * next net update or coefficient calculation. The surface path is CalcCoefficients first, then
 * Evaluate for each grid point, then the object's matrix; Evaluate alone would work from old
 * coefficients. The net skips that matrix and is copied as the points stand. AssignWireRange and
 * AddWire share the same switches and grid size and must stay in step.
 */
#include "model/patch/SubPatch.h"

#include <new>

#include "core/DataFile.h"
#include "core/Exit.h"
#include "core/Log.h"
#include "model/patch/Patch.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"

uint16_t CurrentDivisions = kStartDivisions;

namespace {

// The Bezier basis; it equals its transpose.
const Matrix kBezier = {{{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}}};

// Only ever enlarges the box, so the caller must pass limits already started or holding an earlier
// box.
void Widen(const Vector& p, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) {
    if (p.x < xmin) xmin = p.x;
    if (p.y < ymin) ymin = p.y;
    if (p.z < zmin) zmin = p.z;
    if (p.x > xmax) xmax = p.x;
    if (p.y > ymax) ymax = p.y;
    if (p.z > zmax) zmax = p.z;
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------

SubPatch::SubPatch(int32_t objectId) : Obj(objectId) {
    kind = kBezierPatch;
    underConstruction = 1;
    divisions = CurrentDivisions;
    // indicesSet is still 0 here, so this returns without allocating; the net comes from a later
    // InitWire, once SetPointIndex has been called.
    InitWire();
    underConstruction = 0;
}

SubPatch::SubPatch(const SubPatch& source) : Obj(source) {
    kind = kBezierPatch;
    divisions = source.divisions;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) index[i][j] = source.index[i][j];
    }
    indicesSet = 1;
    // While this flag is up, InitWire makes the arrays and joins the edges but looks up no points,
    // as there is no parent to ask yet.
    underConstruction = 1;
    InitWire();
    underConstruction = 0;
}

SubPatch::SubPatch(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kBezierPatch;
    divisions = CurrentDivisions;
    // Leaving here keeps indicesSet at 0, so a piece that was not loaded builds no net.
    if (!load || stream.HasError()) return;
    underConstruction = 1;
    for (auto& row : index) {
        for (int32_t& value : row) {
            int16_t word = 0;
            stream.ReadInt(word);
            // The stored word is signed, so a negative index keeps its sign when widened.
            value = word;
        }
    }
    // Records before version 6 end after the indices; such a piece keeps the CurrentDivisions
    // taken above.
    if (stream.GetVersion() >= 6) {
        uint16_t word = 0;
        if (stream.ReadWord(word)) divisions = word;
    }
    indicesSet = 1;
    InitWire();
    underConstruction = 0;
}

SubPatch::~SubPatch() = default;

BaseObj* SubPatch::Copy() const {
    return new (std::nothrow) SubPatch(*this);
}

void SubPatch::Save(DataFile& stream) {
    Obj::Save(stream);
    for (const auto& row : index) {
        for (int32_t value : row) stream.WriteInt(static_cast<int16_t>(value));
    }
    stream.WriteWord(divisions);
    // Saving also counts the table as set and refreshes the net from the parent's points.
    indicesSet = 1;
    InitWire();
}

// ---- Points -----------------------------------------------------------------------------

Patch* SubPatch::Owner() const {
    // Null without a parent and also when the parent is not a Patch; callers must handle both
    // alike.
    return dynamic_cast<Patch*>(parent);
}

Patch& SubPatch::RequireOwner() const {
    Patch* owner = Owner();
    if (!owner) FatalExit(kExitInternal, "SUBPATCH: Fatal error, no parent");
    return *owner;
}

const PatchPoint* SubPatch::PointAt(int i, int j) const {
    Patch* owner = Owner();
    return owner ? owner->FindPoint(index[i][j]) : nullptr;
}

void SubPatch::SetPointIndex(int i, int j, int32_t value) {
    // Indices outside the table are ignored here, whereas GetPointIndex wraps them with & 3.
    if (i < 0 || i > 3 || j < 0 || j > 3) return;
    index[i][j] = value;
    // One call is enough to count as set, and entries not yet given still name point 0, so set all
    // sixteen before the net is built.
    indicesSet = 1;
}

// ---- Control net ------------------------------------------------------------------------

void SubPatch::InitWire() {
    kind = kBezierPatch;
    if (!indicesSet) return;
    // The edges depend only on the numbering i + 4 * j, so they are joined once, when the arrays
    // are made; later calls just refresh positions.
    if (!vertices || !edges) {
        FreeWire();
        vertices = new (std::nothrow) Vector[kNetVertices];
        edges = new (std::nothrow) WireEdge[kNetEdges];
        if (!vertices || !edges) {
            FreeWire();
            return;
        }
        vertexCount = kNetVertices;
        edgeCount = kNetEdges;
        int32_t k = 0;
        // Twelve edges along the first index: s = 1, c = 2 joins vertices 6 and 7.
        for (int32_t s = 0; s < 4; ++s) {
            for (int32_t c = 0; c < 3; ++c) edges[k++].SetVertices(4 * s + c, 4 * s + c + 1);
        }
        // Twelve more along the second index: s = 1, c = 2 joins vertices 9 and 13, which
        // completes kNetEdges.
        for (int32_t s = 0; s < 4; ++s) {
            for (int32_t c = 0; c < 3; ++c) edges[k++].SetVertices(s + 4 * c, s + 4 * c + 4);
        }
    }
    if (underConstruction) return;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const PatchPoint* p = PointAt(i, j);
            vertices[i + 4 * j] = p ? p->GetVector() : Vector();
        }
    }
}

void SubPatch::UpdateNet() {
    // Allocates nothing, and unlike InitWire leaves a vertex where it was when its point does not
    // exist.
    if (!indicesSet || !vertices) return;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (const PatchPoint* p = PointAt(i, j)) vertices[i + 4 * j] = p->GetVector();
        }
    }
}

// ---- Surface ----------------------------------------------------------------------------

void SubPatch::CalcCoefficients(bool report) {
    Matrix g[3];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const PatchPoint* p = PointAt(i, j);
            if (!p && report) WriteLog("PATCH: No Point [%d][%d] (%d) in matrix", i, j, index[i][j]);
            Vector v = p ? p->GetVector() : Vector();
            // The second table index becomes the row and the first the column; this is what makes
            // s follow the first index in Evaluate.
            for (int c = 0; c < 3; ++c) g[c][j][i] = v[c];
        }
    }
    for (int c = 0; c < 3; ++c) {
        // Basis times points times transposed basis, with kBezier serving as both. The second
        // product has the same matrix as operand and result, so MatMultiply must allow that.
        MatMultiply(kBezier, g[c], coefficients[c]);
        MatMultiply(coefficients[c], kBezier, coefficients[c]);
    }
}

Vector SubPatch::Evaluate(double s, double t) const {
    Vector result;
    for (int c = 0; c < 3; ++c) {
        const Matrix& k = coefficients[c];
        double a[4];
        // Columns hold the falling powers of s and rows those of t, both by Horner's rule. At s =
        // t = 0 only k[3][3] remains, which is point [0][0]; s = 1, t = 0 gives point [3][0].
        for (int r = 0; r < 4; ++r) a[r] = ((k[r][0] * s + k[r][1]) * s + k[r][2]) * s + k[r][3];
        result[c] = ((a[0] * t + a[1]) * t + a[2]) * t + a[3];
    }
    return result;
}

int32_t SubPatch::DrawnDivisions() const {
    Patch* owner = Owner();
    int32_t n = owner && owner->GetDrawAsBox() ? 4 : divisions;
    // A record's divisions could ask for billions of grid points.
    if (n > kMaxDrawnDivisions) n = kMaxDrawnDivisions;
    // At least 1, because AddWire divides by this number: 0 becomes 1, and 1000 was already cut to
    // 256.
    return n < 1 ? 1 : n;
}

bool SubPatch::DrawsNet() const {
    Patch* owner = Owner();
    return owner && owner->IsEditing() && owner->GetShowNet();
}

bool SubPatch::DrawsSurface() const {
    Patch* owner = Owner();
    // The surface switch counts only during editing; otherwise the surface is drawn whatever it
    // says.
    return !owner || !owner->IsEditing() || owner->GetShowSurface();
}

void SubPatch::AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) {
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    if (DrawsNet()) {
        nextVertex += kNetVertices;
        nextEdge += kNetEdges;
    }
    if (DrawsSurface()) {
        int32_t n = DrawnDivisions();
        // A grid of n by n cells: n = 8 takes 81 vertices and 144 edges.
        nextVertex += (n + 1) * (n + 1);
        nextEdge += 2 * n * (n + 1);
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void SubPatch::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool) {
    Patch& owner = RequireOwner();
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    bool ownerSelected = selected == &owner;
    if (DrawsNet()) {
        InitWire();
        if (vertices && edges && WireFits(nextVertex, kNetVertices, nextEdge, kNetEdges)) {
            auto color = static_cast<uint8_t>(ownerSelected ? SelectedNetColor : NetColor);
            for (int32_t i = 0; i < kNetVertices; ++i) COORDS[nextVertex + i] = vertices[i];
            for (int32_t i = 0; i < kNetEdges; ++i) {
                // The net's edges count from 0, so they are shifted to where its vertices were
                // just copied: 6 to 7 becomes 106 to 107 when nextVertex is 100.
                Edges[nextEdge + i].Set(edges[i].first + nextVertex, edges[i].second + nextVertex, color);
                // The edge is entered under the patch, not under this piece.
                EdgeObj[nextEdge + i] = &owner;
            }
            nextVertex += kNetVertices;
            nextEdge += kNetEdges;
        }
    }
    if (DrawsSurface()) {
        CalcCoefficients(true);
        int32_t n = DrawnDivisions();
        // New pieces start with what was drawn last, so drawing an owner as a box leaves 4 here.
        CurrentDivisions = static_cast<uint16_t>(n);
        int32_t v = nextVertex;
        int32_t w = nextEdge;
        for (int32_t a = 0; a <= n; ++a) {
            for (int32_t b = 0; b <= n; ++b) {
                Vector p = Evaluate(static_cast<double>(a) / n, static_cast<double>(b) / n);
                MatTransformPointTo(p, matrix, COORDS[v + a * (n + 1) + b]);
            }
        }
        auto color = static_cast<uint8_t>(ownerSelected ? SelectedSurfaceColor : SurfaceColor);
        auto edge = [&](int32_t from, int32_t to) {
            Edges[w].Set(from, to, color);
            EdgeObj[w] = &owner;
            ++w;
        };
        for (int32_t p = 0; p < n; ++p) {
            for (int32_t q = 0; q < n; ++q) {
                // Each cell adds two of its four sides, 2 * n * n edges in all; the neighbouring
                // cells supply the others.
                int32_t at = v + p + (n + 1) * q;
                edge(at, at + 1);
                edge(at, v + p + (n + 1) * (q + 1));
            }
        }
        // The two far borders have no neighbour to supply them: 2 * n more edges, so n = 8 gives
        // 128 + 16 = 144.
        for (int32_t p = 0; p < n; ++p) {
            edge(v + p + n * (n + 1), v + p + n * (n + 1) + 1);
            edge(v + n + (n + 1) * p, v + n + (n + 1) * (p + 1));
        }
        nextVertex += (n + 1) * (n + 1);
        nextEdge += 2 * n * (n + 1);
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

// ---- Boxes ------------------------------------------------------------------------------

void SubPatch::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                         bool start) {
    // Without start the box passed in is widened, so the boxes of several pieces can be gathered
    // in one.
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    // Called only for its check: without an owner the program ends here.
    RequireOwner();
    CalcCoefficients(true);
    // Uses the piece's own divisions, so an owner drawn as a box is still measured on the finer or
    // coarser grid of the piece.
    int32_t n = divisions > kMaxDrawnDivisions ? kMaxDrawnDivisions : (divisions < 1 ? 1 : divisions);
    CurrentDivisions = static_cast<uint16_t>(n);
    for (int32_t a = 0; a <= n; ++a) {
        for (int32_t b = 0; b <= n; ++b) {
            Vector p;
            MatTransformPointTo(Evaluate(static_cast<double>(a) / n, static_cast<double>(b) / n), matrix, p);
            Widen(p, xmin, ymin, zmin, xmax, ymax, zmax);
        }
    }
}

void SubPatch::GetNetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                            bool start) {
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    RequireOwner();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Neither the matrix nor the surface enters here, and points that do not exist leave
            // the box alone.
            if (const PatchPoint* p = PointAt(i, j)) Widen(p->GetVector(), xmin, ymin, zmin, xmax, ymax, zmax);
        }
    }
}
