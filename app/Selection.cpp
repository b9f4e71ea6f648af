#include "app/MMControl.h"

void SelectObject(MMControl& control, BaseObj* object, bool) { control.SetSelected(object); }
