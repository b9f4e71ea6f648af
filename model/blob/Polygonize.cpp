/*
 * Turns a field into polygons while holding only two lattice slices in memory. PolygonizeSurface
 * samples slice 0, then for each later slice takes its samples, computes the crossings on lattice
 * edges whose ends differ in sign, and walks the cells between it and the slice before. The eight
 * corner signs of a cell form an index into the case table, whose row names the edges to take
 * crossings from. Crossings are stored with the lattice points, so neighbouring cells read the
 * same vertex instead of computing it again.
 */
#include "model/blob/Polygonize.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "model/blob/BlobSurface.h"
#include "ui/interaction/Status.h"

namespace {

constexpr double kTooClose = 1e-12;
constexpr int32_t kBisectSteps = 50;
constexpr double kBisectLimit = 1e-6;

// A crossing is set only where the signs at the two ends of its edge differ; otherwise it holds
// nothing meaningful. The case table names crossed edges only, so the others are not read.
struct LatticePoint {
    int32_t sign;
    double value;
    Vector yCrossing;  // towards j + 1
    Vector xCrossing;  // towards i + 1
    Vector zCrossing;  // towards the previous slice: shared by the cells round it
    Vector position;
};

// Two slices of (ny + 1) rows of (nx + 1) points, a block per row.
class Slices {
public:
    ~Slices() {
        Free(previous);
        Free(current);
    }
    // The sizes must be set before Make, which uses them, as does Free. If only one slice fits,
    // the destructor releases it.
    bool Allocate(size_t rowCount, size_t rowLength) {
        rows = rowCount;
        length = rowLength;
        previous = Make();
        current = Make();
        return previous && current;
    }
    // Exchanges the pointers alone. The new current slice still holds old points, which the next
    // SampleSlice overwrites.
    void Swap() {
        LatticePoint** t = previous;
        previous = current;
        current = t;
    }
    LatticePoint** previous = nullptr;
    LatticePoint** current = nullptr;

private:
    LatticePoint** Make() {
        auto** slice = new (std::nothrow) LatticePoint*[rows];
        if (!slice) return nullptr;
        // Null rows first, so that Free can delete every row when a later allocation fails.
        for (size_t j = 0; j < rows; ++j) slice[j] = nullptr;
        for (size_t j = 0; j < rows; ++j) {
            slice[j] = new (std::nothrow) LatticePoint[length];
            if (!slice[j]) {
                Free(slice);
                return nullptr;
            }
        }
        return slice;
    }
    void Free(LatticePoint**& slice) {
        if (!slice) return;
        for (size_t j = 0; j < rows; ++j) delete[] slice[j];
        delete[] slice;
        slice = nullptr;
    }
    size_t rows = 0;
    size_t length = 0;
};

// The product is taken in double before the division, so nothing is truncated: lo -1, hi 3, index
// 1 of 4 gives 4 * 1 / 4 - 1 = 0. The count must not be 0.
double LatticeCoord(double lo, double hi, uint32_t index, uint32_t count) {
    return (hi - lo) * index / count + lo;
}

// Halves the stretch between an inside and an outside point, keeping one end on each side. It
// stops once the midpoint is within kBisectLimit of the outside end on every axis: an edge of
// length 1 along an axis takes 20 samples, as 2^-20 is the first half-length below 1e-6. The step
// count bounds longer edges.
Vector Bisect(FieldFunction field, Vector in, Vector out) {
    Vector m = out;
    for (int32_t step = 0; step < kBisectSteps; ++step) {
        m = out + (in - out) * 0.5;
        const FieldSample s = field(m);
        if (std::fabs(m.x - out.x) < kBisectLimit && std::fabs(m.y - out.y) < kBisectLimit &&
            std::fabs(m.z - out.z) < kBisectLimit) {
            break;
        }
        if (s.sign == -1) {
            out = m;
        } else {
            in = m;
        }
    }
    return m;
}

// Two passes, because a crossing towards j + 1 or i + 1 needs samples that a single pass would not
// have taken yet. The previous slice must already be sampled; it is null for slice 0, which has no
// z crossings.
void SampleSlice(FieldFunction field, int32_t mode, const LatticeBox& box, uint32_t k, LatticePoint** slice,
                 LatticePoint** previous) {
    const double z = LatticeCoord(box.min.z, box.max.z, k, box.nz);
    for (uint32_t j = 0; j <= box.ny; ++j) {
        const double y = LatticeCoord(box.min.y, box.max.y, j, box.ny);
        LatticePoint* row = slice[j];
        for (uint32_t i = 0; i <= box.nx; ++i) {
            LatticePoint& p = row[i];
            p.position.Set(LatticeCoord(box.min.x, box.max.x, i, box.nx), y, z);
            const FieldSample s = field(p.position);
            p.sign = s.sign;
            p.value = s.value;
        }
    }
    auto crossing = [&](const LatticePoint& a, const LatticePoint& b) {
        return SurfaceCrossing(field, mode, a.position, FieldSample{a.sign, a.value}, b.position,
                               FieldSample{b.sign, b.value});
    };
    for (uint32_t j = 0; j <= box.ny; ++j) {
        LatticePoint* row = slice[j];
        LatticePoint* above = j < box.ny ? slice[j + 1] : nullptr;
        for (uint32_t i = 0; i <= box.nx; ++i) {
            LatticePoint& p = row[i];
            if (above && above[i].sign != p.sign) p.yCrossing = crossing(p, above[i]);
            if (i < box.nx && row[i + 1].sign != p.sign) p.xCrossing = crossing(p, row[i + 1]);
            // Kept in the later slice, so a cell finds its z crossings at its upper corners.
            if (previous && previous[j][i].sign != p.sign) p.zCrossing = crossing(previous[j][i], p);
        }
    }
}

}  // namespace

Vector SurfaceCrossing(FieldFunction field, int32_t mode, const Vector& pa, const FieldSample& a, const Vector& pb,
                       const FieldSample& b) {
    // Values that are almost equal would make the division below meaningless, so such an edge is
    // bisected in either mode.
    if (mode != kBisectCrossings && std::fabs(a.value - b.value) >= kTooClose) {
        // Starts from the end with the lower value, whichever argument that is, so swapping a and
        // b gives the same point. With values -1 and 3 the crossing lies at -1 / (-1 - 3) = 0.25
        // of the way from the lower end.
        if (a.value < b.value) return pa + (pb - pa) * (a.value / (a.value - b.value));
        return pb + (pa - pb) * (b.value / (b.value - a.value));
    }
    return a.sign == 1 ? Bisect(field, pa, pb) : Bisect(field, pb, pa);
}

bool PolygonizeSurface(FieldFunction field, const LatticeBox& box, int32_t mode) {
    return PolygonizeSurface(field, box, mode, BlobPolygonSink());
}

bool PolygonizeSurface(FieldFunction field, const LatticeBox& box, int32_t mode, const PolygonSink& sink) {
    sink.begin();
    Slices slices;
    // This also keeps a count of 0 out of the division in LatticeCoord.
    if (box.nx == 0 || box.ny == 0 || box.nz == 0) {
        // No cells: nothing to emit.
        sink.end();
        return true;
    }
    if (!slices.Allocate(static_cast<size_t>(box.ny) + 1, static_cast<size_t>(box.nx) + 1)) return false;
    const SurfaceCase* table = SurfaceCaseTable();

    SampleSlice(field, mode, box, 0, slices.previous, nullptr);
    // One progress step for each row of cells, multiplied in 64 bits and capped because the status
    // takes an int32_t.
    const uint64_t steps = static_cast<uint64_t>(box.nz) * box.ny;
    StatusOpen(steps > INT32_MAX ? INT32_MAX : static_cast<int32_t>(steps), "Evaluating Object ....");
    for (uint32_t k = 1; k <= box.nz; ++k) {
        SampleSlice(field, mode, box, k, slices.current, slices.previous);
        LatticePoint** lower = slices.previous;
        LatticePoint** upper = slices.current;
        for (uint32_t j = 0; j < box.ny; ++j) {
            for (uint32_t i = 0; i < box.nx; ++i) {
                // The order must match the corner numbers of the case table, since position c
                // becomes bit c of the index.
                const LatticePoint* corner[kCellCorners] = {&lower[j][i],     &lower[j + 1][i],
                                                            &upper[j][i],     &upper[j + 1][i],
                                                            &lower[j][i + 1], &lower[j + 1][i + 1],
                                                            &upper[j][i + 1], &upper[j + 1][i + 1]};
                // With only corner 0 outside the index is 1, and the row holds the three edges
                // that meet there: 0, 2 and 8.
                int32_t index = 0;
                for (int32_t c = 0; c < kCellCorners; ++c) {
                    if (corner[c]->sign == -1) index |= 1 << c;
                }
                const SurfaceCase& row = table[index];
                // Cells wholly inside (index 0) or wholly outside (index 255) have no crossed
                // edge.
                if (row.count == 0) continue;
                SurfacePolygon polygon;
                polygon.count = row.count;
                for (int32_t m = 0; m < row.count; ++m) {
                    Vector& p = polygon.points[m];
                    // Edges along x and y are stored at their lower corner, edges along z at their
                    // corner in the upper slice. The default is edge 7, the only one not listed.
                    switch (row.edges[m]) {
                        case 0: p = corner[0]->yCrossing; break;
                        case 1: p = corner[2]->yCrossing; break;
                        case 4: p = corner[4]->yCrossing; break;
                        case 5: p = corner[6]->yCrossing; break;
                        case 8: p = corner[0]->xCrossing; break;
                        case 9: p = corner[1]->xCrossing; break;
                        case 10: p = corner[2]->xCrossing; break;
                        case 11: p = corner[3]->xCrossing; break;
                        case 2: p = corner[2]->zCrossing; break;
                        case 3: p = corner[3]->zCrossing; break;
                        case 6: p = corner[6]->zCrossing; break;
                        default: p = corner[7]->zCrossing; break;
                    }
                }
                sink.add(polygon);
            }
            StatusStep(0);
        }
        // The slice just sampled becomes the lower side of the next layer of cells, so each slice
        // is sampled once.
        slices.Swap();
    }
    StatusClose();
    sink.end();
    return true;
}
