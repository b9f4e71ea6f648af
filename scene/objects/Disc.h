// The circle of radius 1 in the plane z = 0, with an optional hole. Its
// inside is the half-space below the plane.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Disc : public Obj {
public:
    explicit Disc(int32_t id);
    Disc(const Disc& source);
    Disc(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    void GetInside(Vector point, int& side, double& value) override;
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;

    // No hole when <= 0.
    double GetHoleRadius() const { return holeRadius; }
    void SetHoleRadius(double value) { holeRadius = value; }

private:
    double holeRadius = 0.0;
};
