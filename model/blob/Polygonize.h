// The implicit-surface polygoniser: samples a field on a regular lattice,
// slice by slice along z, and emits for every cell at most one polygon
// (3 to 7 vertices) through the surface crossings of its edges.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "model/blob/SurfaceCases.h"

// One sample of a field: sign +1 inside, -1 outside; value positive inside
// and 0 on the surface.
struct FieldSample {
    int32_t sign = -1;
    double value = 0;
};

using FieldFunction = FieldSample (*)(const Vector& point);

struct LatticeBox {
    Vector min;
    Vector max;
    uint32_t nx = 0;
    uint32_t ny = 0;
    uint32_t nz = 0;
};

struct SurfacePolygon {
    int32_t count = 0;  // 3 to 7
    Vector points[kMaxPolygonVertices];
};

// Where the polygons go; the blob's sink unless a caller gives its own.
struct PolygonSink {
    void (*begin)();
    void (*add)(const SurfacePolygon& polygon);
    void (*end)();
};

// Crossings: linear interpolation, or bisection along every edge.
enum CrossingMode : int32_t {
    kBisectCrossings = 0,
    kInterpolateCrossings = 1,
};

// False only when the slices cannot be allocated.
bool PolygonizeSurface(FieldFunction field, const LatticeBox& box, int32_t mode);
bool PolygonizeSurface(FieldFunction field, const LatticeBox& box, int32_t mode, const PolygonSink& sink);

// The crossing between lattice points a and b (a the lower index) whose
// signs differ, as the lattice computes it.
Vector SurfaceCrossing(FieldFunction field, int32_t mode, const Vector& pa, const FieldSample& a, const Vector& pb,
                       const FieldSample& b);
