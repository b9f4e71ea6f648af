// Segment clipping of the views and of the pick test: against a window in
// the plane, and against the view pyramid of a camera.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "views/RealRect.h"

// 1 above y1, else 2 below y0; plus 8 right of x1, else 4 left of x0. The
// edges belong to the inside.
uint8_t OutCode(double x, double y, const RealRect& window);
// On true the segment is replaced by its visible part; on false it is left as it was.
bool ClipLine(RealRect& segment, const RealRect& window);
// Camera space, the pyramid |x| <= z, |y| <= z without a near plane. On
// true both ends are written back.
bool ClipLineToFrustum(Vector& a, Vector& b);
