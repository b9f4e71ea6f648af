// Ear clipping of a simple planar polygon in space.
#pragma once

#include <cstdint>

#include "core/Vector.h"

// Cuts one ear off the polygon (points in order, edited in place): the
// first i whose triangle i, i+1, i+2 (wrapping) has its centroid inside the
// polygon and no other point inside it. The ear's middle point is removed
// and count lowered. Three points are the last ear (count becomes 0). False
// with fewer than three points or when no ear is found (nothing changes).
// Called until it answers false, it triangulates the polygon.
bool TriangulatePolygon(Vector* points, int32_t& count, Vector& a, Vector& b, Vector& c);
