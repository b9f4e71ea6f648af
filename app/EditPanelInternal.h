// What the object edit panel's files share: one press in progress with its
// marks, the texts of the CSG operations and the kind commands.
#pragma once

#include <cstdint>

#include "app/MMControl.h"
#include "core/Rect.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ListButton.h"

class BaseObj;
class Dialog;

// The nine controls of "OBJECT EDIT" the control keeps, in its order: the
// texture label (2), texture list (3), bound label (11), name field (14),
// level button (17), parent label (22), relative switch (19), own level
// label (20) and shadow switch (23).
inline LabelButton* TextureLabel(MMControl& c) { return static_cast<LabelButton*>(c.editControls[0]); }
inline ListButton* TextureList3(MMControl& c) { return static_cast<ListButton*>(c.editControls[1]); }
inline LabelButton* BoundLabel(MMControl& c) { return static_cast<LabelButton*>(c.editControls[2]); }
inline EditButton* NameField(MMControl& c) { return static_cast<EditButton*>(c.editControls[3]); }
inline TextButton* LevelButton(MMControl& c) { return static_cast<TextButton*>(c.editControls[4]); }
inline LabelButton* ParentLabel(MMControl& c) { return static_cast<LabelButton*>(c.editControls[5]); }
inline SwitchButton* RelativeSwitch(MMControl& c) { return static_cast<SwitchButton*>(c.editControls[6]); }
inline LabelButton* OwnLevelLabel(MMControl& c) { return static_cast<LabelButton*>(c.editControls[7]); }
inline SwitchButton* ShadowSwitch(MMControl& c) { return static_cast<SwitchButton*>(c.editControls[8]); }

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
// The light's swatch: button 36 framed and filled in the swatch's entry.
void DrawLightSwatch(Dialog& panel);
// After the browser's chooser answered an object: the browser closes,
// unless an outer browser loop still runs (it redraws its tree instead).
void CloseBrowserAfterPick(MMControl& control);
// Edits the pressed field in place; true when it was not cancelled and its
// text reads as a number.
bool EditDouble(PanelPress& press, double& value);
bool EditInt(PanelPress& press, int32_t& value);

// The export directory of the current raytracer, ending in '\'.
const char* RaytracerExportDirectory();

// A typed double as the nearest float (no infinity, no undefined cast).
inline float ToFloat(double v) {
    if (!(v == v)) return 0.0f;
    if (v > 3.4028234663852886e38) return 3.4028234663852886e38f;
    if (v < -3.4028234663852886e38) return -3.4028234663852886e38f;
    return static_cast<float>(v);
}

// The kind commands (ids 15 and 30 up).
void RunCsgCommand(PanelPress& press);
void RunGroupCommand(PanelPress& press);
void RunHeightFieldCommand(PanelPress& press);
void RunMeshCommand(PanelPress& press);
void RunBlobCommand(PanelPress& press);
void RunPatchCommand(PanelPress& press);
