// The cone around Z from z = 0 (base radius) to z = 1 (top radius). Cones
// of old files draw with one shared pointed wire until a radius changes;
// every other cone owns its wire.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Cone : public Obj {
public:
    explicit Cone(int32_t id);
    Cone(const Cone& source);
    Cone(DataFile& stream, bool load);
    ~Cone() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    void GetInside(Vector point, int& side, double& value) override;

    float GetBaseRadius() const { return baseRadius; }
    float GetTopRadius() const { return topRadius; }
    // A radius unlike the shared wire's gives up the share; the caller
    // calls InitWire afterwards.
    void SetBaseRadius(float value);
    void SetTopRadius(float value);
    bool IsOpen() const { return open != 0; }
    void SetOpen(bool value) { open = value ? 1 : 0; }
    bool UsesSharedWire() const { return sharedWire != 0; }

    // Cones holding a share of the class's wire, for tests.
    static int32_t ShareCount();
    static bool WireBuilt();

private:
    void GiveUpShare();
    void BuildOwnWire(int32_t n);

    float baseRadius = 0.0f;
    float topRadius = 1.0f;
    uint8_t sharedWire = 0;
    uint8_t open = 0;
    bool holdsShare = false;
};
