// One control point of a bezier patch, held by value in the patch's point
// array. Seam points between two pieces are mid-points of two others and
// are recomputed after every edit, so that the pieces stay smooth.
#pragma once

#include <cstdint>

#include "core/Vector.h"

class DataFile;

class PatchPoint {
public:
    enum Kind : uint8_t {
        kFree = 0,
        kLinkedFirst = 1,
        kLinkedSecond = 2,
        kLinkedEight = 3,
        kMidPoint = 4,
    };
    static constexpr int kLinkCount = 8;

    PatchPoint();
    PatchPoint(double x, double y, double z);

    // A free point at the place, unmarked and without links.
    void Init(double x, double y, double z);
    void GetCoords(double& x, double& y, double& z) const;
    Vector GetVector() const { return Vector(x, y, z); }
    void SetVector(const Vector& v);
    void Offset(double dx, double dy, double dz);

    uint8_t GetKind() const { return kind; }
    int32_t GetLink(int n) const { return n >= 0 && n < kLinkCount ? links[n] : -1; }
    // The point becomes the mid-point of the two; it cannot stay marked.
    void SetMidPoint(int32_t first, int32_t second);

    // Mid-points refuse.
    void Mark();
    void Unmark() { marked = 0; }
    bool IsMarked() const { return marked != 0; }
    bool IsMarkable() const { return kind != kMidPoint; }

    // A mid-point moves to halfway between its links as they are now. A
    // link outside the array leaves it where it is.
    void ResolveMidPoint(const PatchPoint* points, int32_t count);

    // Kinds 1, 2 and 4 carry two links as unsigned 16-bit values; every
    // link not read is -1.
    bool Load(DataFile& stream);
    void Save(DataFile& stream) const;

    double x = 0;
    double y = 0;
    double z = 0;

private:
    bool StoresLinks() const { return kind == kLinkedFirst || kind == kLinkedSecond || kind == kMidPoint; }
    void ClearLinks();

    uint8_t kind = kFree;
    uint8_t marked = 0;
    uint8_t reserved = 0;
    int32_t links[kLinkCount];
};
