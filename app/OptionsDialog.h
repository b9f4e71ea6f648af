// The options dialog: the raytracer, the picture size, anti-aliasing, the
// raytracer's run-time switches, the trace level, snapping and its steps,
// the undo buffer and the display level, changed in the live options as
// the user goes (there is no cancel). The section OPTIONS of ZOBRA.INI gets
// them when the program ends.
#pragma once

#include <cstdint>
#include <string>

class ComboButton;
class Dialog;
class EditButton;
class ListButton;
class MMControl;
class Button;

// The dialog's controls, by their ids in the menu file.
enum OptionsDialogId : int32_t {
    kOptPovray = 1558,
    kOptPolyray = 1559,
    kOptResolutionList = 1562,
    kOptWidth = 1563,
    kOptHeight = 1564,
    kOptAntialias = 1565,
    kOptJitter = 1566,
    kOptGridList = 1567,
    kOptPause = 1568,
    kOptSnapMoveX = 1569,
    kOptSnapMoveY = 1570,
    kOptSnapMoveZ = 1571,
    kOptSnapRotateX = 1572,
    kOptSnapRotateY = 1573,
    kOptSnapRotateZ = 1574,
    kOptMethodList = 1575,
    kOptDisplay = 1576,
    kOptSnapScaleX = 1578,
    kOptSnapScaleY = 1579,
    kOptSnapScaleZ = 1580,
    kOptSnapAllX = 1584,
    kOptSnapAllY = 1585,
    kOptSnapAllZ = 1586,
    kOptJitterCaption = 1587,
    kOptGridCaption = 1588,
    kOptSnapping = 1598,
    kOptClose = 1600,
    kOptAbout = 1601,
    kOptUndoSize = 1603,
    kOptMethodCaption = 1605,
    kOptClearUndo = 1607,
    kOptLevelDown = 1609,
    kOptLevelUp = 1610,
    kOptDisplayLevel = 1611,
    kOptVerbose = 1614,
    kOptContinue = 1615,
    kOptInterruptable = 1617,
    kOptTraceLevel = 1620,
};

// One run of the dialog. After Run the dialog stays as it was last shown
// (closed) until the run goes.
class OptionsRun {
public:
    explicit OptionsRun(MMControl& control);
    ~OptionsRun();
    OptionsRun(const OptionsRun&) = delete;
    OptionsRun& operator=(const OptionsRun&) = delete;

    // False when the dialog cannot be made: no memory, no section in the
    // menu file, or lists that cannot be filled.
    bool Build();
    // Until the close button or the right button.
    void Run();
    Dialog* GetDialog() const { return dialog; }

private:
    bool FillLists();
    void MakeSwitches();
    void Update();
    void UpdateSwitch(int32_t id, bool on, const char* text);
    void ShowKey(int32_t id, int32_t key, int32_t count);
    void EditFields(EditButton* first);
    EditButton* ChainNeighbour(const EditButton* from, bool forward) const;
    EditButton* NextField(EditButton* field) const;
    void Act(Button* button);
    void ChooseResolution();
    void StepDisplayLevel(int32_t step);
    void RedrawViews();
    void About();

    MMControl& control;
    Dialog* dialog = nullptr;
    ListButton* resolutionList = nullptr;
    ListButton* gridList = nullptr;
    ListButton* methodList = nullptr;
};

// Runs the dialog until it is closed (its close button or the right
// button). Nothing is shown when it cannot be built.
void OptionsDialog(MMControl& control);

// A typed text applied to the option of an edit field as the dialog does
// it; false (nothing changed) when the text is not a number or the id is
// no field of the dialog.
bool ApplyOptionText(MMControl& control, int32_t fieldId, const char* text);
// The text an edit field shows for the current options.
std::string OptionFieldText(const MMControl& control, int32_t fieldId);
