// The rules the main control's drags move, rotate and scale by.
#pragma once

#include "core/Rect.h"
#include "core/Vector.h"

class View;

// The nearest multiple of the step; a step of 0 or one that is not finite
// leaves the value as it is.
double SnapToStep(double value, double step);
// Where the ray of a 3-D view's camera through a screen point meets the
// horizontal plane at height planeZ; false without a camera, or when the
// point looks parallel to or away from the plane.
bool ViewRayHit(View& view, const Point& screen, double planeZ, Vector& hit);
