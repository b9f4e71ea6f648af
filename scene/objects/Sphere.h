// The unit sphere at the origin; every sphere draws with one shared wire.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Sphere : public Obj {
public:
    explicit Sphere(int32_t id);
    Sphere(const Sphere& source);
    // Also reads the records of kind VOXEL.
    Sphere(DataFile& stream, bool load);
    ~Sphere() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    // A point on the surface is inside; value is x² + y² + z² - 1.
    void GetInside(Vector point, int& side, double& value) override;
    // A start on the surface counts as outside.
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;

    static int32_t InstanceCount();
    static bool WireBuilt();
};
