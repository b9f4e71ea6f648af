// The tapered sweep: the closed outline scaled by its height, from the
// bottom height to the top height; with a bottom of 0 it ends in an apex
// at the origin. It shares the translational sweep's fields, record,
// setters and box.
#pragma once

#include <cstdint>

#include "model/sweep/TransSweep.h"

class TaperSweep : public TransSweep {
public:
    explicit TaperSweep(int32_t id);
    TaperSweep(const TaperSweep& source);
    TaperSweep(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // Nothing while the wire is up to date.
    void InitWire() override;
    // Being edited: the outline at the top scale, and unless the bottom is
    // 0 again at the bottom scale in the net colour.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    void ExportBody(std::FILE* file) override;

protected:
    void WriteInclude(std::FILE* file) override;
};
