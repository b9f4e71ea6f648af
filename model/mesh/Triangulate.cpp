/*
 * Finds an ear by trying the corners in order, so each call costs a fresh search over the points
 * that remain, and the ear keeps the polygon's turn.
 */
#include "model/mesh/Triangulate.h"

bool TriangulatePolygon(Vector* points, int32_t& count, Vector& a, Vector& b, Vector& c) {
    if (count <= 2) return false;
    if (count == 3) {
        a = points[0];
        b = points[1];
        c = points[2];
        count = 0;
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t ia = i;
        const int32_t ib = (i + 1) % count;
        const int32_t ic = (i + 2) % count;
        const Vector ear[3] = {points[ia], points[ib], points[ic]};
        const Vector centroid = (ear[0] + ear[1] + ear[2]) * (1.0 / 3.0);
        if (!PointInPolygon(points, count, centroid)) continue;
        bool empty = true;
        for (int32_t k = 0; k < count && empty; ++k) {
            if (k == ia || k == ib || k == ic) continue;
            if (PointInPolygon(ear, 3, points[k])) empty = false;
        }
        if (!empty) continue;
        a = ear[0];
        b = ear[1];
        c = ear[2];
        // Closes the gap in order: with five points and i = 1, point 2 goes and points 3 and 4
        // move down. When i is the last point, ib wraps to 0 and all the others move.
        for (int32_t k = ib; k < count - 1; ++k) points[k] = points[k + 1];
        --count;
        return true;
    }
    return false;
}
