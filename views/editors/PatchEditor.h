// The patch editor: takes over the main screen's four views for as long as
// it runs, shows only the patch (in its own coordinates), the world axes
// and the cameras, and lets the user mark control points and move, rotate
// or scale them by dragging. Its panel lies in the strip below the views.
// It records no undo steps.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Vector.h"
#include "views/ViewCtrl.h"
#include "views/editors/EditorPanel.h"

class Dialog;
class LabelButton;
class Patch;
class SliderButton;
class SwitchButton;

class PatchEditor : public ViewCtrl, public EditorPanel {
public:
    enum PanelId : int32_t {
        kDivisionsSlider = 30,
        kShowSurfaceSwitch = 47,
        kShowNetSwitch = 48,
        kLiveRedrawSwitch = 50,
        kMirrorXButton = 51,
        kMirrorYButton = 52,
        kMirrorZButton = 53,
        kSnapButton = 54,
        kDoneButton = 99,
        kMarkedLabel = 105,
        kMarkAllButton = 110,
        kUnmarkAllButton = 111,
        kInvertButton = 112,
    };
    enum PopupKey : int32_t { kMarkAllKey = 101, kUnmarkAllKey = 102 };
    static constexpr int32_t kMarkHalfSize = 2;
    static constexpr int32_t kPickDivisor = 30;

    // Takes the controller's four views; the patch is not owned.
    PatchEditor(Patch& patch, const ViewCtrl& control);
    // Gives the views back as they were; draws nothing.
    ~PatchEditor() override;
    PatchEditor(const PatchEditor&) = delete;
    PatchEditor& operator=(const PatchEditor&) = delete;

    void Step() override;
    // One pass of the editor's own input: panel refresh, one key, one poll.
    void HandleInput();

    void Pan(View& view, Point delta) override;
    void Zoom(View& view, Point delta) override;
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
    int32_t PopupCounterpart(View& view) override;

    // ---- The editor's steps, open to the tests ----
    // At the start of every drag.
    void CheckMode();
    // The points within reach of w (a 3-D view: of the press pixel).
    void PickPoints(View& view, const Vector& w, Point press, bool mark);
    void MarkRect(View& view, bool mark, const Vector& a, const Vector& b, const Rect& band);
    // One view, or all four with null.
    void DrawMarks(View* view, bool draw);
    void RebuildWire();
    void HandleButton(int32_t id) override;
    // Button 54.
    void Snap();
    // Every point marked or unmarked, the marks drawn and the panel stale.
    void MarkAllPoints();
    void UnmarkAllPoints();

    Patch& GetPatch() const { return patch; }
    bool IsLiveRedraw() const { return liveRedraw != 0; }

    // The snap step of the whole run.
    static double SnapStep;

private:
    void RefreshPanelValues() override;
    // True when the key was one of the editor's; it is then taken.
    bool HandleKey(int32_t key);
    void EndDrag(bool releasePicked);
    // Points inside the test, by the two passes.
    template <class Inside>
    void MarkByPasses(bool mark, Inside inside);
    // The pixel of a point in a 3-D view through its camera; false when the
    // point lies outside the view's pyramid.
    static bool CameraPixel(const View& view, const Vector& p, Point& out);
    void RedrawAll();

    ViewTool* savedOwners[kViewCount] = {};
    Patch& patch;
    SliderButton* divisionsSlider = nullptr;
    SwitchButton* surfaceSwitch = nullptr;
    SwitchButton* netSwitch = nullptr;
    SwitchButton* liveSwitch = nullptr;
    int32_t divisions = 0;
    uint8_t liveRedraw = 0;
    Vector savedOrigins[kViewCount];
    Vector savedSizes[kViewCount];
};

// Runs the patch editor over the controller's views until it is done. The
// caller closes its own panels first and redraws afterwards.
void EditPatch(Patch& patch, ViewCtrl& control);
