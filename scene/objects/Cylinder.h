// The cylinder of radius 1 around Z from z = 0 to 1, capped for the inside
// test and the intersection; every cylinder draws with one shared wire.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Cylinder : public Obj {
public:
    explicit Cylinder(int32_t id);
    Cylinder(const Cylinder& source);
    Cylinder(DataFile& stream, bool load);
    ~Cylinder() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    void GetInside(Vector point, int& side, double& value) override;
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;

    // Carried for the export and the edit panel only.
    bool IsOpen() const { return open != 0; }
    void SetOpen(bool value) { open = value ? 1 : 0; }

    static int32_t InstanceCount();
    static bool WireBuilt();

private:
    uint8_t open = 0;
};
