// The main control's side of the views that changes no transform: the pick
// test behind the rubber bands, and the pop-up keys it adds to every view
// menu.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Vector.h"

class BaseObj;
class MMControl;
class View;

enum MainPopupKey : int32_t {
    kSnapPopupKey = 101,
    kZoomToObjectPopupKey = 102,
};

// The owner of the first edge of the wireframe store, in store order, that
// crosses the band: the world corners in a 2-D view, the screen rectangle
// in a 3-D view (where cameras are never picked). Null when none does, or
// when a 3-D view has no camera or no current projection.
BaseObj* FindObjectInRect(MMControl& control, View& view, const Vector& cornerA, const Vector& cornerB,
                          const Rect& band);
