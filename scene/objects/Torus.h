// The torus around Z in the plane z = 0, given by its outer and inner
// radius: the tube's centre line has radius (outer + inner) / 2.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Torus : public Obj {
public:
    explicit Torus(int32_t id);
    Torus(const Torus& source);
    Torus(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    // The inner radius first.
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    void GetInside(Vector point, int& side, double& value) override;

    double GetOuterRadius() const { return outerRadius; }
    double GetInnerRadius() const { return innerRadius; }
    void SetOuterRadius(double value) { outerRadius = value; }
    void SetInnerRadius(double value) { innerRadius = value; }

private:
    double outerRadius = 2.0;
    double innerRadius = 1.0;
};
