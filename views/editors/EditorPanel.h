// What both editors do alike around their panel: the panel itself in the
// strip below the views with its mode switches, the axis locks with their
// status fields, and the small squares that mark points.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/Rect.h"
#include "core/Vector.h"

class Dialog;
class LabelButton;
class SwitchButton;
class View;

// The part of an editor that lives beside its panel: the panel with its
// marked-count label and mode switches, the uniform flag the switches show,
// which parts of the panel must be shown again, and the points a drag
// measures from. The editor passes its MoveMode in and out.
class EditorPanel {
public:
    Dialog* GetPanel() const { return panel; }
    bool IsUniform() const { return uniform != 0; }
    bool IsDragAllowed() const { return dragAllowed != 0; }
    bool ModeSwitchesStale() const { return modeSwitchesStale != 0; }
    bool PanelValuesStale() const { return panelValuesStale != 0; }
    const Vector& GetCentre() const { return centre; }

    // The panel's button as if it had fired.
    virtual void HandleButton(int32_t id) = 0;

protected:
    // logName heads the editor's log lines ("BEZED", "SWPED").
    EditorPanel(const char* logName, int32_t markHalf, int32_t pickDiv)
        : logName(logName), markHalfSize(markHalf), pickDivisor(pickDiv) {}
    ~EditorPanel() = default;
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    // The menu file's section with its label and switches; false without it.
    bool BuildPanel(const char* section, int32_t markedLabelId);
    // Closed if open, then deleted.
    void DropPanel();
    // What went stale is shown again, before the editor reads a key.
    void RefreshPanel(int32_t moveMode);
    void RefreshModeSwitches(int32_t moveMode);
    virtual void RefreshPanelValues() = 0;
    // One poll of the panel; a button that fired is handled with the cursor
    // hidden.
    void PollPanel();

    // A mode switch's button chooses its mode: false for any other id.
    bool ChooseModeSwitch(int32_t id, int32_t& moveMode);
    // The L key.
    void StepToCentroid(int32_t& moveMode);
    // At the start of every drag; a strange mode is logged under checkName.
    void CheckDragMode(int32_t& moveMode, bool anyMarked, const char* checkName);

    const char* logName;
    Dialog* panel = nullptr;  // owned
    LabelButton* markedLabel = nullptr;
    SwitchButton* modeSwitches[6] = {};  // in the order of kModeSwitchIds
    Vector centre;
    Vector rotationReference;
    Vector scaleFrom;
    Vector scaleTo;
    int32_t markHalfSize;
    int32_t pickDivisor;
    uint8_t uniform = 0;
    uint8_t modeSwitchesStale = 1;
    uint8_t panelValuesStale = 1;
    uint8_t dragAllowed = 0;
};

// The key waiting for an editor, a letter as its capital; it stays in the
// buffer. 0 when none waits.
int32_t PeekEditorKey();

// A panel on the edit-panel strip with the dialog colours, its buttons
// from the menu file's section; null when it cannot be made.
Dialog* BuildEditorPanel(const char* section);

// X, Y or Z toggles its axis switch and the status field shows it on while
// the axis is arrested; false for any other key.
bool ToggleAxisKey(int32_t key, bool withZ);
// The three status fields from the switches.
void ShowAxisLocks();

// A mark of half-size h at p (relative to the inner rectangle) is drawn only
// when the whole square lies inside the view.
bool SquareFits(const Point& p, int32_t half, const View& view);

// The view pop-up as the editors show it: items taken out, the rest moved
// to the head key by key, and items of their own appended.
void RemovePopupItems(Dialog& menu, std::initializer_list<int32_t> keys);
void OrderPopupItems(Dialog& menu);
void AddPopupItem(Dialog& menu, int32_t key, const char* text);
