#include "app/MMControl.h"
#include "ui/interaction/Dialog.h"

void ShowObjectInfo(MMControl&, BaseObj*) {}
const char* ObjectTypeText(BaseObj*) { return ""; }
void SetEditValue(double, int32_t, Dialog&) {}
void EnterTransformValue(MMControl&, Button*, BaseObj*, bool) {}
void UpdateWireframeCounts(MMControl&) {}
