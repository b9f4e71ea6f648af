// The translational sweep: the closed outline in the x-y plane pushed
// along z from the bottom height to the top height, a prism.
#pragma once

#include <cstdint>

#include "model/sweep/Sweep.h"

class TransSweep : public Sweep {
public:
    // The square (-1, -1), (1, -1), (1, 1), (-1, 1) from 0 to 1.
    explicit TransSweep(int32_t id);
    TransSweep(const TransSweep& source);
    // Positioned behind the kind byte; files before version 35 hold no heights.
    TransSweep(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // Nothing while the wire is up to date.
    void InitWire() override;
    // Being edited, the flat outline goes straight into the store.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    // The outline box from bottom to top, through the matrix unless edited.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;

    double GetTop() const { return top; }
    double GetBottom() const { return bottom; }
    // A changed value is stored and the wire rebuilt, unless it is marked
    // up to date (the sweep editor marks it out of date when it closes).
    void SetTop(double value);
    void SetBottom(double value);

    int CountExportSteps() override;
    void ExportBody(std::FILE* file) override;

protected:
    void WriteInclude(std::FILE* file) override;
    // The caps from the points gathered along the outline, ear by ear:
    // at the top, then at the bottom (tapered: scaled, none at 0).
    void WriteCaps(std::FILE* file, const double* xy, int32_t count, bool tapered);
    // The part behind the kind byte, which the tapered sweep shares.
    void SaveFields(DataFile& stream);
    // The outline at z = 0 without the matrix, at the running indices,
    // which advance by what was written.
    void AddFlatOutline(int32_t& nextVertex, int32_t& nextEdge);

    double top = 1.0;
    double bottom = 0.0;

private:
    void ReadHeights(DataFile& stream);
};
