// The sweep editor: edits the 2-D outline of a sweep in the screen's
// full-area view, in which only the outline is drawn (node x across, node
// y up). Nodes are marked by clicking or with a band and moved, rotated or
// scaled by dragging; they are inserted and deleted through the pop-up,
// the panel or the Insert and Delete keys, and an outline can be imported
// from a glyph file. It records no undo steps.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Vector.h"
#include "views/ViewTool.h"
#include "views/editors/EditorPanel.h"

class BaseObj;
class ComboButton;
class Dialog;
class EditButton;
class LabelButton;
class SliderButton;
class Sweep;
class SwitchButton;
class TextButton;
class TransSweep;
class View;

class SweepCtrl : public ViewTool, public EditorPanel {
public:
    enum PanelId : int32_t {
        kStepsSlider = 30,
        kSplineCombo = 45,
        kMirrorXButton = 51,
        kMirrorYButton = 52,
        kSnapButton = 54,
        kInsertButton = 55,
        kDeleteButton = 56,
        kTopField = 57,
        kBottomField = 58,
        kCurveButton = 59,
        kImportButton = 60,
        kSegmentsField = 61,
        kDoneButton = 99,
        kMarkedLabel = 105,
        kMarkAllButton = 110,
        kUnmarkAllButton = 111,
        kInvertButton = 112,
        kTopCaption = 202,
        kBottomCaption = 203,
        kSegmentsCaption = 221,
    };
    enum PopupKey : int32_t {
        kCurveKey = 101,
        kMarkAllKey = 102,
        kUnmarkAllKey = 103,
        kInsertKey = 104,
        kDeleteKey = 105,
    };
    enum CurveStates : int32_t { kAllOnCurve = 1, kNoneOnCurve = 2, kMixedCurve = 3 };
    static constexpr int32_t kMarkHalfSize = 2;
    static constexpr int32_t kPickDivisor = 50;
    static constexpr int32_t kMinSegments = 3;
    static constexpr int32_t kMaxSegments = 65535;
    static constexpr int32_t kGlyphFileClass = 10;

    // The screen's full-area view becomes the editor's; the sweep is not owned.
    explicit SweepCtrl(Sweep& sweep);
    ~SweepCtrl() override;
    SweepCtrl(const SweepCtrl&) = delete;
    SweepCtrl& operator=(const SweepCtrl&) = delete;

    void RedrawView();
    virtual void Step();
    virtual void Run();
    // The editor's own input of one step: panel refresh, one key, the
    // coordinates under the mouse, one panel poll.
    void HandleInput();

    void MaximizeView(View&) override {}
    void RestoreView(View&) override {}
    void DropCamera(BaseObj*) override {}
    void OfferCamera(Camera*) override {}
    void SetRedrawBudget(int32_t) override {}
    void ZoomToFit(View& view) override;
    void SelectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) override;
    void DeselectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) override;
    void StartMove(View& view, const Vector& pressWorld, Point press) override;
    void Move(View& view, const Vector& worldDelta, Point delta) override;
    void EndMove(View& view, const Vector& world, Point at) override;
    void StartRotate(View& view, const Vector& pressWorld, Point press) override;
    void Rotate(View& view, const Vector& world, Point at) override;
    void EndRotate(View& view, const Vector& world, Point at) override;
    void StartScale(View& view, const Vector& pressWorld, Point press) override;
    void Scale(View& view, const Vector& worldDelta, Point delta) override;
    void EndScale(View& view, const Vector& world, Point at) override;
    void DrawOverlay(View& view) override;
    void AddPopupItems(View& view, Dialog& menu) override;
    void PopupCommand(View& view, int32_t key) override;
    void PopupCancelled(View& view) override;
    int32_t PopupCounterpart(View& view) override;

    // ---- The editor's steps, open to the tests ----
    void CheckMode();
    // The nodes that may go, by spline type; the outline keeps the rest.
    int32_t DeletableNodes() const;
    int32_t CurveState() const;
    void ToggleCurve();
    void PickNodes(const Vector& w, bool mark);
    void MarkRect(bool mark, const Vector& a, const Vector& b);
    void DrawMarks(bool draw);
    void RebuildWire();
    void HandleButton(int32_t id) override;
    void InsertByClick();
    void DeleteByClick();
    void Snap();
    // The file dialog, then the import.
    void ImportGlyphFile();
    // The import of a named file, with its notice.
    void ImportGlyphFrom(const char* path);
    // Button 56 and the Delete key go only while this holds.
    bool DeleteAllowed() const;
    // Applies a typed entry of field 57, 58 or 61.
    void ApplyField(int32_t id, const char* text);
    void ChooseSplineType(int32_t type);

    Sweep& GetSweep() const { return sweep; }
    View* GetView() const { return view; }
    bool IsDone() const { return done != 0; }
    void SetDone(bool on) { done = on; }
    bool HasHeights() const { return hasHeights != 0; }
    bool IsPopupMarked() const { return popupMarked != 0; }

    // The snap step of the whole run, separate from the patch editor's.
    static double SnapStep;

private:
    void RefreshPanelValues() override;
    bool HandleKey(int32_t key);
    void ShowMouseCoordinates();
    void EndDrag(bool releasePicked);
    // A refused pick: not exactly one node marked.
    bool PickOne(const Vector& w);
    template <class Inside>
    void MarkByPasses(bool mark, Inside inside);
    void TakeOutButton(int32_t id);
    void DeleteMarked();

    Sweep& sweep;
    TransSweep* heightSweep = nullptr;
    SliderButton* stepsSlider = nullptr;
    TextButton* snapButton = nullptr;
    EditButton* topField = nullptr;
    EditButton* bottomField = nullptr;
    EditButton* segmentsField = nullptr;
    ComboButton* splineCombo = nullptr;
    int32_t steps = 0;
    int32_t rotationSegments = 0;
    uint8_t hasHeights = 0;
    uint8_t done = 0;
    uint8_t popupMarked = 0;
    View* view = nullptr;
    // The status fields show the mouse's place, or "-" once it left.
    uint8_t coordinatesShown = 0;
    Point lastMouse{-1, -1};
};

// Waits for a click: true for the left button, false for the right one,
// with the point of the release.
bool WaitClick(Point& at);

// Runs the editor on a sweep (kinds 6, 7 and 8) until it is done; any
// other object is logged and not edited. The caller hides its views before
// and shows them again after.
void EditSweep(BaseObj* object);
