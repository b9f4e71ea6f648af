// The two create commands that open a dialog of their own: a bezier patch
// of a chosen shape, and user-defined objects imported from a description
// file. Each answers the new object for the step to select, or null.
#pragma once

class BaseObj;
class MMControl;

BaseObj* CreatePatchCommand(MMControl& control);
BaseObj* ImportUdoCommand(MMControl& control);
