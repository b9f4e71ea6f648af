// One bicubic Bezier piece of a bezier patch. It owns no points: its 4 x 4
// table names them in the parent patch's point array, so that neighbouring
// pieces share their seam points. Its own wire is the control net; the
// surface grid goes straight into the wireframe store.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Matrix.h"
#include "scene/objects/Obj.h"

class Patch;
class PatchPoint;

// The divisions new pieces take: set by every surface drawn or measured,
// and by pieces read from files that do not store their own.
extern uint16_t CurrentDivisions;
constexpr uint16_t kStartDivisions = 8;

class SubPatch : public Obj {
public:
    // Divisions above this are kept and saved, but a piece draws and
    // measures with this many.
    static constexpr int32_t kMaxDrawnDivisions = 256;

    explicit SubPatch(int32_t id);
    // Without a parent; the coefficients are not taken.
    SubPatch(const SubPatch& source);
    // Positioned at the start of the record: pieces have no kind byte.
    SubPatch(DataFile& stream, bool load);
    ~SubPatch() override;

    BaseObj* Copy() const override;
    // The record without a kind byte.
    void Save(DataFile& stream) override;
    void InitWire() override;
    // The range that AddWire fills with the parent's present switches.
    void AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;
    // One bicubic patch with the owner's steps and flatness; a point that
    // does not exist is left out and logged.
    void ExportBody(std::FILE* file) override;

    void SetPointIndex(int i, int j, int32_t index);
    int32_t GetPointIndex(int i, int j) const { return index[i & 3][j & 3]; }
    bool HasIndices() const { return indicesSet != 0; }
    void SetDivisions(int n) { divisions = static_cast<uint16_t>(n); }
    uint16_t GetDivisions() const { return divisions; }
    // The net vertices from the points as they are now.
    void UpdateNet();
    // From the parent's points into the three coefficient matrices;
    // `report` logs every point that does not exist.
    void CalcCoefficients(bool report);
    // The surface point in patch coordinates, from the coefficients last
    // computed; s runs with the first index, t with the second.
    Vector Evaluate(double s, double t) const;
    // The box of the control points as the parent stores them.
    void GetNetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                      bool start);

    static constexpr int32_t kNetVertices = 16;
    static constexpr int32_t kNetEdges = 24;

private:
    Patch* Owner() const;
    // The owner, or the end of the program: a piece cannot live alone.
    Patch& RequireOwner() const;
    // Point index[i][j], null when it does not exist.
    const PatchPoint* PointAt(int i, int j) const;
    // The grid size a surface is drawn and measured with.
    int32_t DrawnDivisions() const;
    bool DrawsNet() const;
    bool DrawsSurface() const;

    int32_t index[4][4] = {};
    Matrix coefficients[3];
    uint8_t indicesSet = 0;
    uint8_t underConstruction = 0;
    uint16_t divisions = kStartDivisions;
};
