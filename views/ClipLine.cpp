/*
 * Cuts a segment down to the part inside a flat window or a camera's view pyramid. Each end gets a
 * bit code for the borders it lies beyond: a shared bit rejects the segment, two zeros accept it,
 * and otherwise one end at a time moves to a border and is coded again. Both clippers work on
 * copies of the ends, so a rejected segment keeps its values.
 */
#include "views/ClipLine.h"

namespace {

// A segment with coordinates beyond the finite needs no more passes than
// this; more would mean it never settles.
constexpr int kMaxLinePasses = 16;
constexpr int kMaxFrustumPasses = 8;

// Behind the camera both tests of an axis can hold, and the first wins: (0, 0, -1) gives 1 plus 4.
// With z below zero no number fits between the two limits, so such a point counts as outside.
uint8_t FrustumCode(const Vector& p) {
    uint8_t code = 0;
    if (p.x < -p.z) {
        code = 1;
    } else if (p.x > p.z) {
        code = 2;
    }
    if (p.y < -p.z) {
        code |= 4;
    } else if (p.y > p.z) {
        code |= 8;
    }
    return code;
}

}  // namespace

uint8_t OutCode(double x, double y, const RealRect& window) {
    uint8_t code = 0;
    if (y > window.y1) {
        code = 1;
    } else if (y < window.y0) {
        code = 2;
    }
    if (x > window.x1) {
        code |= 8;
    } else if (x < window.x0) {
        code |= 4;
    }
    return code;
}

bool ClipLine(RealRect& segment, const RealRect& window) {
    double x0 = segment.x0, y0 = segment.y0, x1 = segment.x1, y1 = segment.y1;
    uint8_t c0 = OutCode(x0, y0, window);
    uint8_t c1 = OutCode(x1, y1, window);
    for (int pass = 0; pass < kMaxLinePasses; ++pass) {
        if ((c0 | c1) == 0) {
            segment.Set(x0, y0, x1, y1);
            return true;
        }
        if (c0 & c1) return false;
        const bool start = c0 != 0;
        const uint8_t code = start ? c0 : c1;
        double x, y;
        if (code & 1) {
            // The divisor is not zero: this end is above window.y1 and the other is not, since a
            // shared bit was rejected before.
            x = x0 + (x1 - x0) * (window.y1 - y0) / (y1 - y0);
            y = window.y1;
        } else if (code & 2) {
            x = x0 + (x1 - x0) * (window.y0 - y0) / (y1 - y0);
            y = window.y0;
        } else if (code & 8) {
            // From (0, 0) to (20, 10) with window.x1 at 10, y becomes 0 + 10 * 10 / 20 = 5. x
            // takes the border value itself, so rounding cannot leave bit 8 set.
            y = y0 + (y1 - y0) * (window.x1 - x0) / (x1 - x0);
            x = window.x1;
        } else {
            y = y0 + (y1 - y0) * (window.x0 - x0) / (x1 - x0);
            x = window.x0;
        }
        if (start) {
            x0 = x;
            y0 = y;
            c0 = OutCode(x0, y0, window);
        } else {
            x1 = x;
            y1 = y;
            c1 = OutCode(x1, y1, window);
        }
    }
    return false;
}

bool ClipLineToFrustum(Vector& a, Vector& b) {
    Vector p = a, q = b;
    uint8_t ca = FrustumCode(p);
    uint8_t cb = FrustumCode(q);
    for (int pass = 0; pass < kMaxFrustumPasses && (ca | cb) != 0; ++pass) {
        if (ca & cb) return false;
        const bool start = ca != 0;
        const uint8_t code = start ? ca : cb;
        const double dz = q.z - p.z;
        Vector n;
        double t;
        if (code & 1) {
            // Solves x = -z along the segment: (-3, 0, 1) to (1, 0, 1) gives t = -2 / -4 = 0.5 and
            // the new end (-1, 0, 1).
            t = (p.x + p.z) / (p.x - q.x - dz);
            n.z = p.z + t * dz;
            n.y = p.y + t * (q.y - p.y);
            n.x = -n.z;
        } else if (code & 2) {
            t = (p.z - p.x) / ((q.x - p.x) - dz);
            n.z = p.z + t * dz;
            n.y = p.y + t * (q.y - p.y);
            n.x = n.z;
        } else if (code & 4) {
            t = (p.z + p.y) / (p.y - q.y - dz);
            n.z = p.z + t * dz;
            n.x = p.x + t * (q.x - p.x);
            n.y = -n.z;
        } else {
            t = (p.z - p.y) / ((q.y - p.y) - dz);
            n.z = p.z + t * dz;
            n.x = p.x + t * (q.x - p.x);
            n.y = n.z;
        }
        if (start) {
            p = n;
            ca = FrustumCode(p);
        } else {
            q = n;
            cb = FrustumCode(q);
        }
    }
    a = p;
    b = q;
    return true;
}
