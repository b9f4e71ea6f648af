// The object edit panel below the views: built for the selected thing,
// refilled when its values change, and given its buttons once a step.
#pragma once

class BaseObj;
class MMControl;

void BuildEditPanel(MMControl& control, BaseObj* object);
void FillEditPanel(MMControl& control, BaseObj* object);
void ProcessEditPanel(MMControl& control);

// The list-click memory of a group's children, as at the start of a run.
void ResetEditPanelClicks();
