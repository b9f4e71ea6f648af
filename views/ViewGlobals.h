// The state the views share: the redraw budget, the render region of the
// 3-D view, the screen background and the drag state of the mouse
// gestures.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Vector.h"

class SwitchButton;

// The part of the 3-D view the raytracer renders, in thousandths of its
// inner rectangle counted from the left and bottom edges.
struct RenderArea {
    uint16_t left = 0;
    uint16_t bottom = 0;
    uint16_t right = 1000;
    uint16_t top = 1000;

    bool IsWhole() const { return left == 0 && bottom == 0 && right == 1000 && top == 1000; }
};

extern RenderArea RenderRegion;

// Edges the views together may draw per input step.
extern int32_t RedrawBudget;

// The drag state: one set for all views, since one gesture runs at a time.
extern Point PressPoint;
extern Point DragPoint;
extern Point LastMousePosition;
extern Vector PressWorldPoint;
extern Vector CurrentWorldPoint;
extern Vector WorldDelta;
// Bit 1 left, 2 right, 4 middle, as the previous step inside a view saw them.
extern uint16_t LastButtons;

// Edit drags leave a world axis alone while its switch is off.
extern uint8_t AxisFreeX;
extern uint8_t AxisFreeY;
extern uint8_t AxisFreeZ;

// What the last full rebuild of the wireframe store wrote: the views draw
// edges 0 .. StoreEdgeCount - 1 over vertices 0 .. StoreVertexCount - 1.
extern int32_t StoreVertexCount;
extern int32_t StoreEdgeCount;

// The X, Y and Z status fields of the main screen: on while that axis is
// arrested. The main screen's layout makes them and the editors switch
// them too; null before the layout.
extern SwitchButton* StatusFieldX;
extern SwitchButton* StatusFieldY;
extern SwitchButton* StatusFieldZ;
