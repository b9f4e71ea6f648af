// What the object edit panel's files share: one press in progress with its
// marks, the texts of the CSG operations and the kind commands.
#pragma once

#include <cstdint>

#include "core/Rect.h"

class BaseObj;
class Button;
class Dialog;
class MMControl;

// The four marks a press may set; the end of ProcessEditPanel acts on them.
struct PanelMarks {
    bool shape = false;
    bool redraw = false;
    bool textureList = false;
    bool refill = false;
};

struct PanelPress {
    MMControl& control;
    Dialog& panel;
    BaseObj* object;
    Button* button;
    int32_t id;
    Point mouse;
    PanelMarks marks;
};

// Indexed by the CSG operation 0..3; out-of-range operations read "ILLEGAL".
const char* CsgOperationName(int32_t operation);

void MarkSceneModified(MMControl& control);
// The browser redraws its tree at its next turn; nothing while there is none.
void MarkBrowserChanged(MMControl& control);
// The interim answer of a command whose window comes later.
void ShowNotAvailable(const char* command);
// Edits the pressed field in place; true when it was not cancelled and its
// text reads as a number.
bool EditDouble(PanelPress& press, double& value);
bool EditInt(PanelPress& press, int32_t& value);

// The export directory of the current raytracer, ending in '\'.
const char* RaytracerExportDirectory();

// The kind commands (ids 15 and 30 up).
void RunCsgCommand(PanelPress& press);
void RunGroupCommand(PanelPress& press);
void RunHeightFieldCommand(PanelPress& press);
void RunMeshCommand(PanelPress& press);
void RunBlobCommand(PanelPress& press);
void RunPatchCommand(PanelPress& press);
