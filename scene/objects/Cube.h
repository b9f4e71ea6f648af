// The three simplest objects: the cube from -1 to 1, the plane z = 0 with
// its inside below, and the bounding box an object may carry. Each class
// draws with one wire shared by its instances.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Cube : public Obj {
public:
    explicit Cube(int32_t id);
    Cube(const Cube& source);
    Cube(DataFile& stream, bool load);
    ~Cube() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    void GetInside(Vector point, int& side, double& value) override;
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;

    // Holders of the class's wire, for tests.
    static int32_t InstanceCount();
    static bool WireBuilt();
};

class Plane : public Obj {
public:
    explicit Plane(int32_t id);
    Plane(const Plane& source);
    Plane(DataFile& stream, bool load);
    ~Plane() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    void GetInside(Vector point, int& side, double& value) override;
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;

    static int32_t InstanceCount();
    static bool WireBuilt();
};

class BoundingBox : public Obj {
public:
    explicit BoundingBox(int32_t id);
    BoundingBox(const BoundingBox& source);
    BoundingBox(DataFile& stream, bool load);
    ~BoundingBox() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // Counts the box once, however often it is called.
    void InitWire() override;
    // Works on a copy: the owner's matrix is left as it is.
    bool UpdateMatrix(Matrix& m) override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    // The owner draws its bound.
    void UpdateWire(BaseObj* selected, bool withTextureSymbol) override;
    Obj* FindUntextured() override;
    // POV-Ray's box in "bounded_by"; no step, the declared flag untouched.
    void ExportBody(std::FILE* file) override;
    // Polyray's two corners; the box takes the next bound number as its id.
    void ExportBound(std::FILE* file) override;
    virtual int SpareEntry();

    static int32_t InstanceCount();
    static bool WireBuilt();

private:
    bool counted = false;
};
