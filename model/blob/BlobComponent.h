// The parts of a blob: each adds a field term that falls to 0 at its edge.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/List.h"
#include "core/Vector.h"
#include "scene/wire/Wireframe.h"

class DataFile;

class BlobComponent : public ListNode {
public:
    // The kind byte of a component record.
    enum Kind : uint8_t { kSphereComponent = 1 };

    BlobComponent() = default;
    // A copy is linked into no list.
    BlobComponent(const BlobComponent& source) : ListNode(), strength(source.strength) {}
    BlobComponent& operator=(const BlobComponent&) = delete;

    ~BlobComponent() override = default;
    // A new component of the same class, null when memory is short.
    virtual BlobComponent* Copy() const = 0;
    // The base writes the strength.
    virtual bool Save(DataFile& stream);
    virtual void Export(std::FILE* file);
    virtual void CountWire(int32_t& vertexCount, int32_t& edgeCount) const = 0;
    // Fills the wire at the running indices and moves them on.
    virtual void MakeWire(int32_t& vertex, int32_t& edge, Vector* vertices, WireEdge* edges) const = 0;
    // Widens the box.
    virtual void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                           double& zmax) const = 0;
    virtual double FieldValue(const Vector& point) const = 0;

    double GetStrength() const { return strength; }
    void SetStrength(double value) { strength = value; }

protected:
    double strength = 1.0;
};

class BlobSphere : public BlobComponent {
public:
    static constexpr int32_t kWirePoints = 36;
    // What a radius of exactly 0 becomes.
    static constexpr double kSmallestRadius = 0.001;

    BlobSphere() = default;
    BlobSphere(const BlobSphere& source) = default;
    // Positioned behind the kind byte: strength, radius, centre.
    explicit BlobSphere(DataFile& stream);

    BlobComponent* Copy() const override;
    // The component record with its kind byte; true when the stream has no error.
    bool Save(DataFile& stream) override;
    void CountWire(int32_t& vertexCount, int32_t& edgeCount) const override;
    // Three circles of half the radius, in the planes XZ, XY and YZ.
    void MakeWire(int32_t& vertex, int32_t& edge, Vector* vertices, WireEdge* edges) const override;
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                   double& zmax) const override;
    // strength (1 - d²/r²)² within the radius, else 0.
    double FieldValue(const Vector& point) const override;
    // One component line: strength, radius, centre (POV-Ray); centre,
    // strength, radius without line end (Polyray).
    void Export(std::FILE* file) override;

    double GetRadius() const { return radius; }
    void SetRadius(double value) { radius = value == 0 ? kSmallestRadius : value; }
    const Vector& GetCentre() const { return centre; }
    void SetCentre(const Vector& value) { centre = value; }

private:
    double radius = 1.0;
    Vector centre{0, 0, 0};
};
