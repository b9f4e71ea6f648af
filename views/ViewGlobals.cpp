// The globals of the view module, constructed in this order: the five
// views, the screen background, the drag state, then the budget and the
// render region.
#include "views/ViewGlobals.h"

#include "views/Desktop.h"
#include "views/WireView.h"

WireView ScreenViews[kScreenViewCount];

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

uint8_t AxisFreeX = 1;
uint8_t AxisFreeY = 1;
uint8_t AxisFreeZ = 1;

int32_t StoreVertexCount = 0;
int32_t StoreEdgeCount = 0;

SwitchButton* StatusFieldX = nullptr;
SwitchButton* StatusFieldY = nullptr;
SwitchButton* StatusFieldZ = nullptr;
