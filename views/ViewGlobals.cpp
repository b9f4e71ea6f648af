// The globals of the view module, constructed in this order: the screen
// background, the drag state, then the budget and the render region.
#include "views/ViewGlobals.h"

#include "views/Desktop.h"

class Desktop Desktop;

Point PressPoint;
Point DragPoint;
Point LastMousePosition;
Vector PressWorldPoint;
Vector CurrentWorldPoint;
Vector WorldDelta;
uint16_t LastButtons = 0;

int32_t RedrawBudget = 1000;
RenderArea RenderRegion;
