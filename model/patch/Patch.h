// A bezier patch: up to 24 bicubic pieces sharing one array of control
// points. The patch editor marks and moves the points; the pieces draw the
// surface and, while the patch is edited, their control nets.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/patch/PatchPoint.h"
#include "model/patch/SubPatch.h"
#include "scene/objects/Obj.h"

class Patch : public Obj {
public:
    static constexpr int kMaxPieces = 24;

    explicit Patch(int32_t id);
    // Points and pieces are copied (the pieces unnamed); the stored windows
    // are not.
    Patch(const Patch& source);
    // Positioned behind the kind byte. A damaged record or memory running
    // out sets error 13 on the stream.
    Patch(DataFile& stream, bool load);
    ~Patch() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // While edited the own matrix is left alone and the pieces get the
    // identity, so that the patch is edited in its own coordinates.
    bool UpdateMatrix(Matrix& m) override;
    void AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) override;
    void InitWire() override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;
    // One step per piece.
    int CountExportSteps() override;
    // A union of the pieces; a patch without pieces writes nothing and
    // stays undeclared.
    void ExportBody(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;

    // ---- The shapes; each replaces what the patch held ----
    // nu x nv pieces, at most 24.
    bool CreateFlat(int nu, int nv);
    // n from 1 to 7: two pieces around, n along.
    bool CreateTube(int n);
    // n from 1 to 6: four pieces around, n along.
    bool CreateCylinder(int n);

    // ---- Points (the operations that move points recompute the mid-points) ----
    int32_t GetPointCount() const { return pointCount; }
    PatchPoint* GetPoints() { return PntArray; }
    // No range check.
    PatchPoint& GetPoint(int32_t n) { return PntArray[n]; }
    // Point n, null when the array holds none such.
    const PatchPoint* FindPoint(int32_t n) const;
    void UnmarkAll();
    void MarkAll();
    void InvertMarks();
    int32_t CountMarked() const;
    // Left alone when nothing is marked.
    void GetMarkedCentre(Vector& centre) const;
    void MoveMarked(double dx, double dy, double dz);
    // By (to - centre) / (from - centre) per axis; uniform takes the factor
    // of largest magnitude for all three.
    void ScaleMarked(Vector to, Vector from, Vector centre, bool uniform);
    // About axis 1 x, 2 y, 3 z through the centre, by the angle from
    // (from - centre) to (to - centre).
    void RotateMarked(int axis, Vector to, Vector from, Vector centre);
    // Negates coordinate 1 x, 2 y or 3 z of every point.
    void Mirror(int axis);
    // Steps of 0 or less leave their coordinate.
    void SnapMarked(double gx, double gy, double gz);
    // Every mid-point from its links, once, in index order.
    void ResolveMidPoints();

    // ---- Pieces ----
    uint16_t GetPieceCount() const { return pieceCount; }
    SubPatch* GetPiece(int n) const { return n >= 0 && n < pieceCount ? m_pcSubPatches[n] : nullptr; }
    uint16_t GetPiecesAcross() const { return piecesAcross; }
    uint16_t GetPiecesAlong() const { return piecesAlong; }
    void UpdateNets();
    void SetDivisions(int n);
    // The divisions the pieces share.
    uint16_t GetDivisions() const { return CurrentDivisions; }
    void GetNetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                      bool start);

    // ---- Switches of the patch editor ----
    bool IsEditing() const { return editing != 0; }
    void SetEditing(bool value) { editing = value ? 1 : 0; }
    bool GetShowNet() const { return showNet != 0; }
    void SetShowNet(bool value) { showNet = value ? 1 : 0; }
    bool GetShowSurface() const { return showSurface != 0; }
    void SetShowSurface(bool value) { showSurface = value ? 1 : 0; }

    // ---- The raytracer's values ----
    int32_t& USteps() { return uSteps; }
    int32_t& VSteps() { return vSteps; }
    double& Flatness() { return flatness; }

    // Stored and carried along; nothing reads them.
    double GetStoredValue(int n) const { return n == 0 || n == 1 ? storedValues[n] : 0; }
    bool GetStoredFlag() const { return storedFlag != 0; }
    double GetStoredWindow(int window, int n) const {
        return window >= 0 && window < 3 && n >= 0 && n < 4 ? windows[window][n] : 0;
    }

private:
    // The fields of the patch to their defaults; owns nothing then.
    void SetPatchDefaults();
    // Frees the pieces and the points.
    void Clear();
    void ReadRecord(DataFile& stream);
    bool AllocatePoints(int32_t count);
    // A new piece with the table index[k][l] = at(k, l), appended.
    template <typename At>
    bool AppendPiece(At at);
    // 3n + 1 rings of the outline along z, perRing / 3 pieces around each
    // stretch of three rings. The outline points named in mids halve their
    // neighbours; a seam ring between two stretches halves the rings beside it.
    bool CreateRings(int n, int perRing, double ringStep, const double (*ring)[2], const int (*mids)[3],
                     int midCount);
    Matrix PieceMatrix() const;

    SubPatch* m_pcSubPatches[kMaxPieces] = {};
    uint16_t pieceCount = 0;
    uint16_t piecesAcross = 0;
    uint16_t piecesAlong = 0;
    double storedValues[2] = {0.1, 0.1};
    uint8_t storedFlag = 1;
    uint8_t editing = 0;
    uint8_t showNet = 1;
    uint8_t showSurface = 1;
    int32_t pointCount = 0;
    PatchPoint* PntArray = nullptr;
    double windows[3][4] = {};
    int32_t vSteps = 3;
    int32_t uSteps = 3;
    double flatness = 0.01;
};
