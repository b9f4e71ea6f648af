/*
 * Stores a spherical field component, draws it as three circles and computes its extent and its
 * share of the field. The blob calls CountWire on all components before MakeWire, which appends at
 * the offsets it is given and advances them. The constructor reads the fields in the order in
 * which Save writes them after the kind byte.
 */
#include "model/blob/BlobComponent.h"

#include <cmath>
#include <new>

#include "core/DataFile.h"
#include "scene/objects/Obj.h"

bool BlobComponent::Save(DataFile& stream) {
    return stream.WriteDouble(strength);
}

void BlobComponent::Export(std::FILE*) {
    AbstractOperation("BlobComponent::Export");
}

// The kind byte has already been read by the blob, which also checks the stream for errors
// afterwards.
BlobSphere::BlobSphere(DataFile& stream) {
    stream.ReadDouble(strength);
    stream.ReadDouble(radius);
    stream.ReadDouble(centre.x);
    stream.ReadDouble(centre.y);
    stream.ReadDouble(centre.z);
}

BlobComponent* BlobSphere::Copy() const {
    return new (std::nothrow) BlobSphere(*this);
}

bool BlobSphere::Save(DataFile& stream) {
    stream.WriteByte(kSphereComponent);
    BlobComponent::Save(stream);
    stream.WriteDouble(radius);
    stream.WriteDouble(centre.x);
    stream.WriteDouble(centre.y);
    stream.WriteDouble(centre.z);
    // The stream's error state covers all the writes above, so their single results are not looked
    // at.
    return !stream.HasError();
}

void BlobSphere::CountWire(int32_t& vertexCount, int32_t& edgeCount) const {
    vertexCount += kWirePoints;
    edgeCount += kWirePoints;
}

void BlobSphere::MakeWire(int32_t& vertex, int32_t& edge, Vector* vertices, WireEdge* edges) const {
    const double step = 30.0 * DEG2RAD;
    const double c30 = std::cos(step);
    const double s30 = std::sin(step);
    // The circles have half the radius, where the field is 0.5625 of the strength.
    double u = radius / 2;  // r/2 cos θ
    double w = 0;           // r/2 sin θ
    for (int32_t k = 0; k < 12; ++k) {
        // The circles lie in the xz, xy and yz planes and are interleaved: point k of circle m is
        // at 3 * k + m.
        vertices[vertex + 3 * k] = centre + Vector(u, 0, w);
        vertices[vertex + 3 * k + 1] = centre + Vector(u, w, 0);
        vertices[vertex + 3 * k + 2] = centre + Vector(0, u, w);
        // Turned by -30° for the next point.
        const double nu = u * c30 + w * s30;
        // Still needs the old u, which is why the new one waits in nu.
        w = w * c30 - u * s30;
        u = nu;
    }
    // Closes each circle from its last point, 33 + m, to its first, m.
    for (int32_t m = 0; m < 3; ++m) edges[edge + m].SetVertices(vertex + 33 + m, vertex + m);
    for (int32_t k = 1; k < 12; ++k) {
        for (int32_t m = 0; m < 3; ++m) {
            edges[edge + 3 * k + m].SetVertices(vertex + 3 * k + m, vertex + 3 * k + m - 3);
        }
    }
    vertex += kWirePoints;
    edge += kWirePoints;
}

void BlobSphere::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                           double& zmax) const {
    if (centre.x - radius < xmin) xmin = centre.x - radius;
    if (centre.y - radius < ymin) ymin = centre.y - radius;
    if (centre.z - radius < zmin) zmin = centre.z - radius;
    if (centre.x + radius > xmax) xmax = centre.x + radius;
    if (centre.y + radius > ymax) ymax = centre.y + radius;
    if (centre.z + radius > zmax) zmax = centre.z + radius;
}

double BlobSphere::FieldValue(const Vector& p) const {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const double dz = p.z - centre.z;
    const double d2 = dx * dx + dy * dy + dz * dz;
    const double r2 = radius * radius;
    // Beyond the radius 1 - d2 / r2 is negative, and squaring it would make the field grow again.
    // A radius of 0 also ends here, before the division.
    if (d2 >= r2) return 0;
    // At distance 1 with radius 2 this is 1 - 1/4 = 0.75, so a strength of 1 gives 0.5625.
    const double f = 1 - d2 / r2;
    return strength * f * f;
}
