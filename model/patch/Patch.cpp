/*
 * Builds, loads, saves, edits and draws a surface whose pieces refer by index to one shared array
 * of control points, so moving a point reshapes the pieces that use it. Content comes from a
 * record, from another patch or from a shape builder, which empties the patch, allocates points,
 * links mid-points and then appends pieces. Edits change coordinates first and run
 * ResolveMidPoints last, which puts linked points back between their neighbours. They do not touch
 * the control nets; UpdateNets is a separate call. The editing switch decides which matrix the
 * pieces get and whether AddWire heeds the bound and the display level.
 */
#include "model/patch/Patch.h"

#include <cmath>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/ObjKind.h"

// ---- Construction -----------------------------------------------------------------------

Patch::Patch(int32_t objectId) : Obj(objectId) {
    SetPatchDefaults();
}

Patch::Patch(const Patch& source) : Obj(source) {
    // Must come before anything that can fail: the early returns below leave a half-filled patch,
    // and the destructor then relies on null pointers and correct counts.
    SetPatchDefaults();
    if (source.pointCount > 0) {
        if (!AllocatePoints(source.pointCount)) {
            WriteLog("PATCH: Copy Ctor PntArray Ctor failed.");
            return;
        }
        for (int32_t i = 0; i < pointCount; ++i) PntArray[i] = source.PntArray[i];
    }
    piecesAcross = source.piecesAcross;
    piecesAlong = source.piecesAlong;
    for (int n = 0; n < source.pieceCount && n < kMaxPieces; ++n) {
        const SubPatch* from = source.m_pcSubPatches[n];
        BaseObj* made = from ? from->Copy() : nullptr;
        auto* piece = dynamic_cast<SubPatch*>(made);
        if (!piece) {
            delete made;
            WriteLog("PATCH: Copy Ctor SubPatch copy failed.");
            return;
        }
        piece->SetParent(this);
        piece->SetName("");
        // The count rises only once the piece is stored, so a copy that stops early still has
        // pieceCount matching the filled slots.
        m_pcSubPatches[pieceCount++] = piece;
    }
    storedValues[0] = source.storedValues[0];
    storedValues[1] = source.storedValues[1];
    storedFlag = source.storedFlag;
    uSteps = source.uSteps;
    vSteps = source.vSteps;
    flatness = source.flatness;
}

Patch::Patch(DataFile& stream, bool load) : Obj(stream, load) {
    SetPatchDefaults();
    // The base constructor has read its part of the record by now; if that failed, the patch keeps
    // its defaults and reads no further.
    if (load && !stream.HasError()) ReadRecord(stream);
}

Patch::~Patch() {
    Clear();
}

BaseObj* Patch::Copy() const {
    return new (std::nothrow) Patch(*this);
}

// Overwrites the pointers without freeing them, so it fits only a patch that owns nothing yet, as
// in the constructors. To empty a filled patch, call Clear.
void Patch::SetPatchDefaults() {
    kind = kBezierPatch;
    for (SubPatch*& piece : m_pcSubPatches) piece = nullptr;
    pieceCount = piecesAcross = piecesAlong = 0;
    storedValues[0] = storedValues[1] = 0.1;
    storedFlag = 1;
    editing = 0;
    showNet = showSurface = 1;
    pointCount = 0;
    PntArray = nullptr;
    for (auto& window : windows) {
        window[0] = window[1] = -10;
        window[2] = window[3] = 20;
    }
    vSteps = uSteps = 3;
    flatness = 0.01;
}

// Leaves the patch ready to be filled again. piecesAcross and piecesAlong keep their old values
// here; the shape builders set both right after the call.
void Patch::Clear() {
    for (SubPatch*& piece : m_pcSubPatches) {
        delete piece;
        piece = nullptr;
    }
    pieceCount = 0;
    delete[] PntArray;
    PntArray = nullptr;
    pointCount = 0;
}

// The old points are gone even when the new allocation fails, and pointCount is then 0, so loops
// over the points stay within the array. A count of 0 also returns false, which is why callers
// with a possibly empty patch test the count first.
bool Patch::AllocatePoints(int32_t count) {
    delete[] PntArray;
    PntArray = count > 0 ? new (std::nothrow) PatchPoint[count] : nullptr;
    pointCount = PntArray ? count : 0;
    return PntArray != nullptr;
}

// ---- Record -----------------------------------------------------------------------------

void Patch::ReadRecord(DataFile& stream) {
    // The version decides which fields are present. A field that an older record lacks keeps the
    // value from SetPatchDefaults, and the reading order has to match Save.
    uint8_t version = stream.GetVersion();
    DebugLog("Patch::Load");
    uint16_t total = 0;
    uint16_t notStored = 0;
    stream.ReadWord(total);
    stream.ReadWord(notStored);
    DebugLog("Patch has %d (%d) points", notStored, total);
    if (version >= 6) {
        DebugLog("Reading parameters");
        for (double& value : storedValues) stream.ReadDouble(value);
        uint8_t flag = 1;
        if (stream.ReadByte(flag)) storedFlag = flag ? 1 : 0;
    }
    if (version >= 11) {
        for (auto& window : windows) {
            for (double& value : window) stream.ReadDouble(value);
        }
    }
    if (version >= 29) {
        // The record holds 16-bit values while the fields are 32-bit, hence the detour through
        // word; a failed read leaves the field as it was.
        int16_t word = 0;
        if (stream.ReadInt(word)) uSteps = word;
        if (stream.ReadInt(word)) vSteps = word;
        stream.ReadDouble(flatness);
    }
    // The counts are used below for a subtraction and an allocation, so they must have been read
    // without error.
    if (stream.HasError()) return;
    // More points missing than the patch has: the record is damaged.
    if (notStored > total) {
        WriteLog("PATCH: %d of %d points not stored", notStored, total);
        stream.SetError(DataFile::kOutOfMemory);
        return;
    }
    // Cannot be negative after the check above. A total of 40 with 8 not stored gives 32 points to
    // read; when the two are equal, no array is made and pointCount stays 0.
    int32_t count = total - notStored;
    DebugLog("Allocating point array with %d points", static_cast<int>(count));
    if (count > 0 && !AllocatePoints(count)) {
        DebugLog("Allocation failed");
        stream.SetError(DataFile::kOutOfMemory);
        return;
    }
    DebugLog("Loading Points");
    for (int32_t i = 0; i < pointCount && !stream.HasError(); ++i) PntArray[i].Load(stream);
    if (stream.HasError()) return;

    uint16_t pieces = 0;
    stream.ReadWord(pieces);
    DebugLog("Loading %d m_pcSubPatches", pieces);
    if (version >= 7) {
        stream.ReadWord(piecesAcross);
        stream.ReadWord(piecesAlong);
    } else {
        // Records before version 7 carry no layout and are taken as two pieces across: 8 pieces
        // give 4 along.
        piecesAcross = 2;
        piecesAlong = static_cast<uint16_t>(pieces / 2);
    }
    if (stream.HasError()) return;
    // m_pcSubPatches has a fixed size, so the count is checked before the loop stores anything.
    if (pieces > kMaxPieces) {
        WriteLog("PATCH: %d pieces in one patch", pieces);
        stream.SetError(DataFile::kOutOfMemory);
        return;
    }
    DebugLog("Loading m_pcSubPatches");
    for (int n = 0; n < pieces && !stream.HasError(); ++n) {
        auto* piece = new (std::nothrow) SubPatch(stream, true);
        if (!piece) {
            stream.SetError(DataFile::kOutOfMemory);
            break;
        }
        piece->SetParent(this);
        // Stored even if reading the piece set the stream error, so that Clear frees it; the loop
        // condition then ends the loading.
        m_pcSubPatches[pieceCount++] = piece;
    }
    DebugLog("Patch Ctor done.");
}

// Writes the kind byte, which ReadRecord does not read, then the fields in ReadRecord's order with
// the layout of version 29 and later. A new field needs a version test on the reading side.
void Patch::Save(DataFile& stream) {
    stream.WriteByte(kBezierPatch);
    Obj::Save(stream);
    stream.WriteWord(static_cast<uint16_t>(pointCount));
    // The number of points not stored: the whole array is written, so ReadRecord gets total - 0.
    stream.WriteWord(0);
    for (double value : storedValues) stream.WriteDouble(value);
    stream.WriteByte(storedFlag ? 1 : 0);
    for (const auto& window : windows) {
        for (double value : window) stream.WriteDouble(value);
    }
    stream.WriteInt(static_cast<int16_t>(uSteps));
    stream.WriteInt(static_cast<int16_t>(vSteps));
    stream.WriteDouble(flatness);
    for (int32_t i = 0; i < pointCount; ++i) PntArray[i].Save(stream);
    stream.WriteWord(pieceCount);
    stream.WriteWord(piecesAcross);
    stream.WriteWord(piecesAlong);
    for (int n = 0; n < pieceCount; ++n) m_pcSubPatches[n]->Save(stream);
}

// ---- Matrices and wire ------------------------------------------------------------------

Matrix Patch::PieceMatrix() const {
    Matrix m = matrix;
    if (editing) MatIdentity(m);
    return m;
}

// While editing, m is not used and the result is true. Otherwise the base call comes first, since
// PieceMatrix copies the matrix member.
bool Patch::UpdateMatrix(Matrix& m) {
    bool invertible = true;
    if (!editing) invertible = BaseObj::UpdateMatrix(m);
    for (int n = 0; n < pieceCount; ++n) {
        // Made anew for each piece because UpdateMatrix takes a non-const reference; a change made
        // by one piece must not reach the next.
        Matrix pm = PieceMatrix();
        m_pcSubPatches[n]->UpdateMatrix(pm);
    }
    return invertible;
}

// Hands out numbers without drawing: the pieces advance the two counters in turn, and the patch's
// range runs from the first value up to, but not including, the end value. Piece order must match
// AddWire for the ranges to agree.
void Patch::AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) {
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    for (int n = 0; n < pieceCount; ++n) {
        Matrix pm = PieceMatrix();
        m_pcSubPatches[n]->UpdateMatrix(pm);
        m_pcSubPatches[n]->AssignWireRange(nextVertex, nextEdge);
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void Patch::InitWire() {
    kind = kBezierPatch;
    for (int n = 0; n < pieceCount; ++n) m_pcSubPatches[n]->InitWire();
}

void Patch::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    if (!editing) {
        // The bound gets a copy of the matrix, so its UpdateMatrix cannot alter the patch's own.
        if (Obj* b = GetBound()) {
            Matrix m = matrix;
            b->UpdateMatrix(m);
            b->AddWire(nextVertex, nextEdge, selected, true);
        }
        // Above the display level the pieces are left out and the bound, if there is one, stands
        // for the patch. The range is still closed, so it covers just what was added. While
        // editing, this test is skipped and the pieces are drawn.
        if (EffectiveLevel() > DisplayLevel) {
            vertexEnd = nextVertex;
            edgeEnd = nextEdge;
            return;
        }
    }
    // Pieces are told of the selection through their parent: they receive this patch when it is
    // selected, otherwise null, even if some other object is selected.
    BaseObj* seen = selected == this ? this : nullptr;
    for (int n = 0; n < pieceCount; ++n) m_pcSubPatches[n]->AddWire(nextVertex, nextEdge, seen, withTextureSymbol);
    if (withTextureSymbol) AddTextureWire(nextVertex, nextEdge, selected);
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void Patch::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                      bool start) {
    // The extent is started once here; the pieces get false so that they widen it instead of
    // starting over.
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    for (int n = 0; n < pieceCount; ++n) m_pcSubPatches[n]->GetExtent(xmin, ymin, zmin, xmax, ymax, zmax, false);
}

void Patch::GetNetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                         bool start) {
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    for (int n = 0; n < pieceCount; ++n) {
        m_pcSubPatches[n]->GetNetExtent(xmin, ymin, zmin, xmax, ymax, zmax, false);
    }
}

void Patch::UpdateNets() {
    for (int n = 0; n < pieceCount; ++n) m_pcSubPatches[n]->UpdateNet();
}

void Patch::SetDivisions(int n) {
    for (int k = 0; k < pieceCount; ++k) m_pcSubPatches[k]->SetDivisions(n);
}

// ---- Points -----------------------------------------------------------------------------

const PatchPoint* Patch::FindPoint(int32_t n) const {
    return PntArray && n >= 0 && n < pointCount ? &PntArray[n] : nullptr;
}

// A single pass in index order: a mid-point linked to another mid-point with a higher index uses
// that point's position from before the pass.
void Patch::ResolveMidPoints() {
    for (int32_t i = 0; i < pointCount; ++i) PntArray[i].ResolveMidPoint(PntArray, pointCount);
}

void Patch::UnmarkAll() {
    for (int32_t i = 0; i < pointCount; ++i) PntArray[i].Unmark();
}

void Patch::MarkAll() {
    for (int32_t i = 0; i < pointCount; ++i) PntArray[i].Mark();
}

void Patch::InvertMarks() {
    for (int32_t i = 0; i < pointCount; ++i) {
        PatchPoint& p = PntArray[i];
        if (p.IsMarked()) {
            p.Unmark();
        } else {
            p.Mark();
        }
    }
}

int32_t Patch::CountMarked() const {
    int32_t count = 0;
    for (int32_t i = 0; i < pointCount; ++i) count += PntArray[i].IsMarked() ? 1 : 0;
    return count;
}

// The plain average of the marked points, mid-points included. The count test avoids dividing by
// zero and leaves centre unchanged.
void Patch::GetMarkedCentre(Vector& centre) const {
    Vector sum;
    int32_t count = 0;
    for (int32_t i = 0; i < pointCount; ++i) {
        if (!PntArray[i].IsMarked()) continue;
        sum = sum + PntArray[i].GetVector();
        ++count;
    }
    if (count > 0) centre = sum * (1.0 / count);
}

void Patch::MoveMarked(double dx, double dy, double dz) {
    for (int32_t i = 0; i < pointCount; ++i) {
        if (PntArray[i].IsMarked()) PntArray[i].Offset(dx, dy, dz);
    }
    // Unmarked mid-points follow moved neighbours here, and a marked mid-point ends where its
    // links put it, not where the offset did.
    ResolveMidPoints();
}

void Patch::ScaleMarked(Vector to, Vector from, Vector centre, bool uniform) {
    double k[3];
    for (int c = 0; c < 3; ++c) {
        double base = from[c] - centre[c];
        // The factor is the change, not the ratio: with centre 0, from 2 and to 3 it is 0.5, and a
        // point at 4 is offset by 2 to 6. When from lies on the centre along an axis, 0 leaves
        // that axis unscaled.
        k[c] = base == 0 ? 0 : (to[c] - from[c]) / base;
    }
    if (uniform) {
        // Compares magnitudes but keeps the sign: changes of 0.5, -0.8 and 0 choose -0.8, which
        // shrinks all three axes to a fifth.
        double chosen = k[0];
        if (std::fabs(k[1]) > std::fabs(chosen)) chosen = k[1];
        if (std::fabs(k[2]) > std::fabs(chosen)) chosen = k[2];
        k[0] = k[1] = k[2] = chosen;
    }
    for (int32_t i = 0; i < pointCount; ++i) {
        PatchPoint& p = PntArray[i];
        if (!p.IsMarked()) continue;
        p.Offset((p.x - centre.x) * k[0], (p.y - centre.y) * k[1], (p.z - centre.z) * k[2]);
    }
    ResolveMidPoints();
}

void Patch::RotateMarked(int axis, Vector to, Vector from, Vector centre) {
    // u and v are the two coordinates that turn, as indexes 0 to 2; the one along the axis stays.
    // An unknown axis changes nothing.
    int u;
    int v;
    switch (axis) {
        case 1: u = 1; v = 2; break;
        case 2: u = 0; v = 2; break;
        case 3: u = 0; v = 1; break;
        default: return;
    }
    // The difference of the two polar angles, turned from degrees into radians.
    double theta = (PolarAngle(to[u] - centre[u], to[v] - centre[v]) -
                    PolarAngle(from[u] - centre[u], from[v] - centre[v])) * (PI / 180.0);
    double c = std::cos(theta);
    double s = std::sin(theta);
    for (int32_t i = 0; i < pointCount; ++i) {
        PatchPoint& p = PntArray[i];
        if (!p.IsMarked()) continue;
        Vector q = p.GetVector();
        // Both distances are taken before q is written, because each new coordinate needs both old
        // ones. At 90 degrees about a zero centre, (2, 0) becomes (0, 2).
        double du = q[u] - centre[u];
        double dv = q[v] - centre[v];
        q[u] = centre[u] + du * c - dv * s;
        q[v] = centre[v] + dv * c + du * s;
        p.SetVector(q);
    }
    ResolveMidPoints();
}

// Works on all points, marked or not. The axis counts from 1, the vector index from 0.
void Patch::Mirror(int axis) {
    if (axis < 1 || axis > 3) return;
    for (int32_t i = 0; i < pointCount; ++i) {
        Vector q = PntArray[i].GetVector();
        q[axis - 1] = -q[axis - 1];
        PntArray[i].SetVector(q);
    }
    ResolveMidPoints();
}

void Patch::SnapMarked(double gx, double gy, double gz) {
    const double g[3] = {gx, gy, gz};
    for (int32_t i = 0; i < pointCount; ++i) {
        PatchPoint& p = PntArray[i];
        if (!p.IsMarked()) continue;
        Vector q = p.GetVector();
        for (int c = 0; c < 3; ++c) {
            // Rounds to the nearest multiple, halves upwards: with a step of 0.5, 1.3 becomes 1.5
            // and -0.25 becomes 0. The test also keeps a zero step out of the division.
            if (g[c] > 0) q[c] = g[c] * std::floor(q[c] / g[c] + 0.5);
        }
        p.SetVector(q);
    }
    ResolveMidPoints();
}

// ---- Shapes -----------------------------------------------------------------------------

namespace {

// The outline in x and y, in order around the tube. Points 0 and 3 are the ends where the two
// pieces meet.
const double kTubeRing[6][2] = {{-1, 0}, {-1, -1}, {1, -1}, {1, 0}, {1, 1}, {-1, 1}};
// Each row is a point followed by the two it halves: point 0 at (-1, 0) lies between point 1 at
// (-1, -1) and point 5 at (-1, 1). The ring coordinates must already agree with this, or the first
// ResolveMidPoints would shift the shape.
const int kTubeMids[2][3] = {{0, 1, 5}, {3, 2, 4}};

// Four cubic arcs close to the unit circle.
const double kCylinderRing[12][2] = {{-1, 0},   {-1, -0.55}, {-0.55, -1}, {0, -1},   {0.55, -1},  {1, -0.55},
                                     {1, 0},    {1, 0.55},   {0.55, 1},   {0, 1},    {-0.55, 1},  {-1, 0.55}};
// Rows as in kTubeMids, one for each of the four points where arcs meet, such as point 6 between 5
// and 7.
const int kCylinderMids[4][3] = {{0, 1, 11}, {3, 2, 4}, {6, 5, 7}, {9, 8, 10}};

}  // namespace

// The indexes from at are stored unchecked, so the points must be laid out to match. On false
// nothing is appended, and the pieces made earlier stay until Clear.
template <typename At>
bool Patch::AppendPiece(At at) {
    if (pieceCount >= kMaxPieces) return false;
    auto* piece = new (std::nothrow) SubPatch(NextObjectId++);
    if (!piece) return false;
    piece->SetParent(this);
    for (int k = 0; k < 4; ++k) {
        for (int l = 0; l < 4; ++l) piece->SetPointIndex(k, l, at(k, l));
    }
    piece->InitWire();
    m_pcSubPatches[pieceCount++] = piece;
    return true;
}

bool Patch::CreateFlat(int nu, int nv) {
    // The creation dialog asks for no more; a larger grid would not fit.
    if (nu < 1 || nv < 1 || nu * nv > kMaxPieces) return false;
    Clear();
    piecesAcross = static_cast<uint16_t>(nu);
    piecesAlong = static_cast<uint16_t>(nv);
    // Neighbouring pieces share a row of points, so each piece adds three and the last row adds
    // one: 2 pieces across need 7 columns, with x from -3 to 3.
    int32_t cu = 3 * nu + 1;
    int32_t cv = 3 * nv + 1;
    if (!AllocatePoints(cu * cv)) return false;
    for (int32_t j = 0; j < cv; ++j) {
        for (int32_t i = 0; i < cu; ++i) PntArray[i + cu * j].Init(i - cu / 2, j - cv / 2, 0);
    }
    // Inner seams across: with 7 columns, point 3 of the first row halves points 2 and 4, which
    // keeps the joint smooth. The outer edges stay free.
    for (int32_t k = 1; k < nu; ++k) {
        for (int32_t j = 0; j < cv; ++j) {
            int32_t a = cu * j + 3 * k;
            PntArray[a].SetMidPoint(a - 1, a + 1);
        }
    }
    // Inner seams along, linking to the rows before and after: with 7 columns, point 21 halves 14
    // and 28. Where two seams cross, this loop sets the links last.
    for (int32_t k = 1; k < nv; ++k) {
        for (int32_t i = 0; i < cu; ++i) {
            int32_t a = i + 3 * k * cu;
            PntArray[a].SetMidPoint(a - cu, a + cu);
        }
    }
    for (int32_t i = 0; i < nu; ++i) {
        for (int32_t j = 0; j < nv; ++j) {
            // Piece i starts at column 3 * i, so piece 0 uses columns 0 to 3 and piece 1 columns 3
            // to 6; column 3 is the shared seam.
            if (!AppendPiece([&](int k, int l) { return 3 * i + k + cu * (3 * j + l); })) return false;
        }
    }
    return true;
}

bool Patch::CreateRings(int n, int perRing, double ringStep, const double (*ring)[2], const int (*mids)[3],
                        int midCount) {
    Clear();
    piecesAcross = static_cast<uint16_t>(perRing / 3);
    piecesAlong = static_cast<uint16_t>(n);
    // Stretches share their end rings, so n = 2 gives 7 rings, and ring 3 is the seam.
    int32_t rings = 3 * n + 1;
    if (!AllocatePoints(rings * perRing)) return false;
    for (int32_t r = 0; r < rings; ++r) {
        PatchPoint* p = PntArray + r * perRing;
        for (int k = 0; k < perRing; ++k) p[k].Init(ring[k][0], ring[k][1], ringStep * r);
        // A seam ring links all its points along z: with 6 points per ring, point 18 halves 12 and
        // 24. Other rings, the first and last included, link within their own outline.
        if (r % 3 == 0 && r > 0 && r < 3 * n) {
            for (int k = 0; k < perRing; ++k) p[k].SetMidPoint((r - 1) * perRing + k, (r + 1) * perRing + k);
        } else {
            for (int m = 0; m < midCount; ++m) {
                p[mids[m][0]].SetMidPoint(r * perRing + mids[m][1], r * perRing + mids[m][2]);
            }
        }
    }
    for (int32_t m = 0; m < n; ++m) {
        for (int q = 0; q < perRing / 3; ++q) {
            // The remainder closes the outline: with 6 points per ring, the second piece takes 3,
            // 4, 5 and then 0, not 6, so it shares its last column with the first piece.
            auto at = [&](int k, int l) { return perRing * (3 * m + l) + (3 * q + k) % perRing; };
            if (!AppendPiece(at)) return false;
        }
    }
    return true;
}

bool Patch::CreateTube(int n) {
    // At most 7 stretches of two pieces, 14 in all, which fits kMaxPieces.
    if (n < 1 || n > 7) return false;
    return CreateRings(n, 6, 2.0, kTubeRing, kTubeMids, 2);
}

bool Patch::CreateCylinder(int n) {
    // Four pieces per stretch make 24 at n = 6, exactly kMaxPieces; one more stretch would make
    // AppendPiece fail partway.
    if (n < 1 || n > 6) return false;
    return CreateRings(n, 12, 0.5, kCylinderRing, kCylinderMids, 4);
}
