/*
 * Edits the control points of a patch in the program's views, which it borrows for its lifetime
 * and gives back in its destructor. Each step runs the view control first and then takes one key
 * or one panel button. A drag passes through a Start, a step and an End method: Start settles the
 * mode and may refuse, the steps change the marked points and rebuild the wire, and End releases a
 * point picked just for that drag. Marks are painted straight onto the screen, so code that moves
 * or unmarks points blanks them first or has the views redrawn.
 */
#include "views/editors/PatchEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/Log.h"
#include "core/Matrix.h"
#include "model/patch/Patch.h"
#include "scene/objects/Camera.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"
#include "ui/interaction/MessageBox.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"
#include "views/editors/EditModes.h"
#include "views/editors/EditorPanel.h"

// The last step accepted in the snap box. It is static, so the next editor proposes it again.
double PatchEditor::SnapStep = 0.1;

namespace {

constexpr int32_t kScreenCopyMode = 1;
// A fit leaves this share of the net's size free on each side.
constexpr double kFitMargin = 1.0 / 15.0;

// The first piece speaks for all pieces; a patch without pieces gives its own value.
uint16_t SharedDivisions(const Patch& patch) {
    const SubPatch* first = patch.GetPiece(0);
    return first ? first->GetDivisions() : patch.GetDivisions();
}

// The in-plane offsets of p from w in a 2-D view.
void PlaneOffsets(uint8_t type, const Vector& p, const Vector& w, double& a, double& b) {
    // The axis across the view is left out, so points lying behind one another are equally near.
    // Any type other than top or front is measured in y and z, as the side view is.
    switch (type) {
        case kTopView:
            a = p.x - w.x;
            b = p.y - w.y;
            break;
        case kFrontView:
            a = p.x - w.x;
            b = p.z - w.z;
            break;
        default:
            a = p.y - w.y;
            b = p.z - w.z;
            break;
    }
}

}  // namespace

// Owner, origin and size of each view are saved before the editor takes the view over, because the
// destructor puts back exactly these. The editor stays usable without a panel: the panel's buttons
// are then null, and each use checks for that.
PatchEditor::PatchEditor(Patch& edited, const ViewCtrl& control)
    : ViewCtrl(control), EditorPanel("BEZED", kMarkHalfSize, kPickDivisor), patch(edited) {
    patch.SetEditing(true);
    for (int i = 0; i < kViewCount; ++i) {
        View* v = views[i];
        if (!v) continue;
        savedOwners[i] = v->GetOwner();
        v->GetOrigin(savedOrigins[i].x, savedOrigins[i].y, savedOrigins[i].z);
        v->GetSize(savedSizes[i].x, savedSizes[i].y, savedSizes[i].z);
        v->SetOwner(this);
    }
    if (BuildPanel("PATCH EDITOR", kMarkedLabel)) {
        divisionsSlider = panel->GetSlider(kDivisionsSlider);
        surfaceSwitch = panel->GetSwitch(kShowSurfaceSwitch);
        netSwitch = panel->GetSwitch(kShowNetSwitch);
        liveSwitch = panel->GetSwitch(kLiveRedrawSwitch);
    }
    divisions = SharedDivisions(patch);
    if (divisionsSlider) divisionsSlider->SetValue(divisions);
    dragMode = kEditDrag;
    moveMode = kMove;
    RebuildWire();
    RedrawOtherViews(true);
}

// Undoes the constructor. The slice share was not saved, so it goes to an even share instead of
// its earlier value.
PatchEditor::~PatchEditor() {
    for (int i = 0; i < kViewCount; ++i) {
        View* v = views[i];
        if (!v) continue;
        v->SetOwner(savedOwners[i]);
        v->SetOrigin(savedOrigins[i].x, savedOrigins[i].y, savedOrigins[i].z);
        v->RestoreSize(savedSizes[i].x, savedSizes[i].y, savedSizes[i].z);
        v->SetSlicePercent(kEvenShare);
    }
    DropPanel();
    patch.SetEditing(false);
}

// Without memory for the editor the patch and the views stay as they were. Otherwise deleting the
// editor after Run is what gives the views back and ends the patch's editing state.
void EditPatch(Patch& patch, ViewCtrl& control) {
    PatchEditor* editor = new (std::nothrow) PatchEditor(patch, control);
    if (!editor) return;
    editor->Run();
    delete editor;
}

// ---- The loop ---------------------------------------------------------------------------

void PatchEditor::Step() {
    ViewCtrl::Step();
    HandleInput();
}

void PatchEditor::RefreshPanelValues() {
    panelValuesStale = false;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(patch.CountMarked()));
    if (markedLabel) markedLabel->SetText(text);
    if (netSwitch && netSwitch->GetState() != patch.GetShowNet()) netSwitch->SetState(patch.GetShowNet());
    if (surfaceSwitch && surfaceSwitch->GetState() != patch.GetShowSurface()) {
        surfaceSwitch->SetState(patch.GetShowSurface());
    }
    if (liveSwitch && liveSwitch->GetState() != (liveRedraw != 0)) liveSwitch->SetState(liveRedraw);
}

// The key is only peeked at, and leaves the buffer once HandleKey has taken it; one it does not
// know stays there for other readers. After F10 the panel is not polled again, as the editor is
// already done.
void PatchEditor::HandleInput() {
    RefreshPanel(moveMode);
    const int32_t key = PeekEditorKey();
    bool doneByKey = false;
    if (key != 0 && HandleKey(key)) {
        GetKey(true);
        doneByKey = key == kKeyF10;
    }
    if (!doneByKey) PollPanel();
}

bool PatchEditor::HandleKey(int32_t key) {
    if (key == kKeyF10) {
        HandleButton(kDoneButton);
        return true;
    }
    if (key == 'L') {
        StepToCentroid(moveMode);
        return true;
    }
    if (ToggleAxisKey(key, true)) return true;
    if (key == '-' || key == '+') {
        Point p;
        GetCursorPos(&p);
        if (key == '-') {
            if (View* v = ViewAt(p)) v->Disable();
        } else if (View* v = AnyViewAt(p)) {
            v->Enable();
            v->Show();
            v->ResetRedraw(true);
        }
        // Both keys count as handled even with no view under the cursor, so they do not stay in
        // the buffer.
        return true;
    }
    return false;
}

void PatchEditor::HandleButton(int32_t id) {
    if (ChooseModeSwitch(id, moveMode)) return;
    switch (id) {
        case kDivisionsSlider:
            // The slider may fire without a new value; the costly rebuild is then spared.
            if (divisionsSlider && divisionsSlider->GetValue() != divisions) {
                divisions = divisionsSlider->GetValue();
                patch.SetDivisions(divisions);
                RebuildWire();
                RedrawAll();
            }
            break;
        case kShowSurfaceSwitch:
        case kShowNetSwitch:
            if (id == kShowSurfaceSwitch) {
                patch.SetShowSurface(!patch.GetShowSurface());
            } else {
                patch.SetShowNet(!patch.GetShowNet());
            }
            RebuildWire();
            RedrawAll();
            panelValuesStale = true;
            break;
        case kLiveRedrawSwitch:
            liveRedraw = !liveRedraw;
            panelValuesStale = true;
            break;
        case kMirrorXButton:
        case kMirrorYButton:
        case kMirrorZButton:
            // The ids of the three mirror buttons must follow one another in the order X, Y, Z,
            // since the subtraction turns them into axis 1, 2 or 3.
            patch.Mirror(id - kMirrorXButton + 1);
            RebuildWire();
            RedrawAll();
            break;
        case kSnapButton: Snap(); break;
        case kDoneButton: done = true; break;
        case kMarkAllButton: MarkAllPoints(); break;
        case kUnmarkAllButton: UnmarkAllPoints(); break;
        case kInvertButton:
            // DrawMarks paints only points that are marked at the time, so the old squares must be
            // blanked before the marks are inverted; afterwards they could no longer be found.
            DrawMarks(nullptr, false);
            patch.InvertMarks();
            DrawMarks(nullptr, true);
            panelValuesStale = true;
            break;
        default: break;
    }
}

void PatchEditor::Snap() {
    // The box opens at the middle of the snap button, or at the origin when there is no panel or
    // button.
    Point at(0, 0);
    if (panel) {
        if (Button* b = panel->FindButton(kSnapButton)) at = Point(b->GetRect().CenterX(), b->GetRect().CenterY());
    }
    double step = 0;
    if (!AskSnapStep("ALL COMPONENTS\nARE ARRESTED!", at, SnapStep, step)) return;
    // The squares are blanked while the points still have the coordinates they were drawn at. An
    // arrested axis is passed on with a step of 0, and the step is remembered only after the
    // question was answered.
    DrawMarks(nullptr, false);
    patch.SnapMarked(AxisFreeX ? step : 0, AxisFreeY ? step : 0, AxisFreeZ ? step : 0);
    RebuildWire();
    RedrawAll();
    SnapStep = step;
}

// Nothing is blanked here, because marks already on the screen are simply painted again in the
// same place. Unmarking has to blank first.
void PatchEditor::MarkAllPoints() {
    patch.MarkAll();
    DrawMarks(nullptr, true);
    panelValuesStale = true;
}

void PatchEditor::UnmarkAllPoints() {
    DrawMarks(nullptr, false);
    patch.UnmarkAll();
    panelValuesStale = true;
}

void PatchEditor::RedrawAll() {
    for (View* v : views) {
        if (v) v->ResetRedraw(true);
    }
}

// ---- Marks ------------------------------------------------------------------------------

void PatchEditor::CheckMode() { CheckDragMode(moveMode, patch.CountMarked() > 0, "BEZCHK"); }

// Counts the markable points within reach, lets ChooseMarkFlag settle the direction, then applies
// it to all of them. Picking two points that are both marked therefore unmarks them even with mark
// true, while one marked and one unmarked follow the flag. The test runs once in each pass and
// must answer the same both times.
template <class Inside>
void PatchEditor::MarkByPasses(bool mark, Inside inside) {
    const int32_t n = patch.GetPointCount();
    int32_t marked = 0, unmarked = 0;
    for (int32_t i = 0; i < n; ++i) {
        const PatchPoint& p = patch.GetPoint(i);
        if (!p.IsMarkable() || !inside(p.GetVector())) continue;
        if (p.IsMarked()) {
            ++marked;
        } else {
            ++unmarked;
        }
    }
    mark = ChooseMarkFlag(marked, unmarked, mark);
    for (int32_t i = 0; i < n; ++i) {
        PatchPoint& p = patch.GetPoint(i);
        if (!inside(p.GetVector())) continue;
        if (mark) {
            p.Mark();
        } else {
            p.Unmark();
        }
    }
}

// Projects a point to a pixel counted from the view's own corner, so callers subtract Left and Top
// from screen positions. False without a camera or for a point outside the picture.
bool PatchEditor::CameraPixel(const View& view, const Vector& p, Point& out) {
    const Camera* camera = view.GetCamera();
    if (!camera) return false;
    Vector c;
    MatTransformPointTo(p, camera->GetViewMatrix(), c);
    // In camera space the picture is the pyramid where x and y lie between -z and z. A negative z
    // fails too, since no x is both at least -z and at most z. The negated comparison also turns
    // away a NaN depth before the division.
    if (!(std::fabs(c.z) > 1e-6) || c.x < -c.z || c.x > c.z || c.y < -c.z || c.y > c.z) return false;
    const double hw = view.GetHalfWidth() > 0 ? view.GetHalfWidth() : view.Width() / 2;
    const double hh = view.GetHalfHeight() > 0 ? view.GetHalfHeight() : view.Height() / 2;
    // The quotient runs from -1 to 1 and is spread over the full width: with hw 200, a quotient of
    // 0.5 gives 200 * 1.5 = 300. Rows count downwards, so y is subtracted: with hh 150, 0.5 gives
    // 75.
    out.x = static_cast<int32_t>(std::trunc(hw * (c.x / c.z + 1)));
    out.y = static_cast<int32_t>(std::trunc(hh * (1 - c.y / c.z)));
    return true;
}

void PatchEditor::PickPoints(View& view, const Vector& w, Point press, bool mark) {
    const uint8_t type = view.GetType();
    if (type == k3DView) {
        // A point whose pixel lies near the press; without a camera none.
        if (!view.GetCamera()) return;
        // The reach is a share of the view's width in pixels: 400 pixels and a divisor of 50 take
        // points less than 8 pixels away.
        const double reach = static_cast<double>(view.Width()) / pickDivisor;
        const Point at(press.x - view.Left(), press.y - view.Top());
        MarkByPasses(mark, [&](const Vector& p) {
            Point px;
            if (!CameraPixel(view, p, px)) return false;
            const double dx = px.x - at.x, dy = px.y - at.y;
            return std::sqrt(dx * dx + dy * dy) < reach;
        });
        return;
    }
    double sx, sy, sz;
    view.GetSize(sx, sy, sz);
    // In a 2-D view the reach is in world units, taken from the extent along the first axis that
    // PlaneOffsets measures: y in the side view, x in the others.
    const double reach = std::fabs(type == kSideView ? sy : sx) / pickDivisor;
    MarkByPasses(mark, [&](const Vector& p) {
        double a, b;
        PlaneOffsets(type, p, w, a, b);
        return std::sqrt(a * a + b * b) < reach;
    });
}

void PatchEditor::MarkRect(View& view, bool mark, const Vector& a, const Vector& b, const Rect& band) {
    const uint8_t type = view.GetType();
    if (type == k3DView) {
        if (!view.GetCamera()) return;
        // The band may have been pulled in any direction, so its corners are sorted first, then
        // made relative to the view as CameraPixel's result is. Its right and bottom edges are
        // excluded, so a band without width reaches nothing.
        const Rect r(std::min(band.x0, band.x1) - view.Left(), std::min(band.y0, band.y1) - view.Top(),
                     std::max(band.x0, band.x1) - view.Left(), std::max(band.y0, band.y1) - view.Top());
        MarkByPasses(mark, [&](const Vector& p) {
            Point px;
            return CameraPixel(view, p, px) && px.x >= r.x0 && px.x < r.x1 && px.y >= r.y0 && px.y < r.y1;
        });
        return;
    }
    // The world corners are sorted likewise, but here both edges belong to the band. The axis
    // across the view is not tested, so points at any depth are reached.
    const Vector lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    MarkByPasses(mark, [&](const Vector& p) {
        const bool x = p.x >= lo.x && p.x <= hi.x;
        const bool y = p.y >= lo.y && p.y <= hi.y;
        const bool z = p.z >= lo.z && p.z <= hi.z;
        switch (type) {
            case kTopView: return x && y;
            case kFrontView: return x && z;
            default: return y && z;
        }
    });
}

// Paints a square on each marked point, or blanks it in black, in one view or in all when only is
// null. Blanking works from the present marks and coordinates, so it must come before either
// changes. Squares that would cross a view's edge are left out both times.
void PatchEditor::DrawMarks(View* only, bool draw) {
    Canvas* c = ScreenCanvas;
    if (!c) return;
    HideCursor();
    Viewport saved;
    // The canvas is shared, so its viewport is put back once the views have been drawn.
    c->GetViewport(saved);
    c->SetColor(draw ? SelectedColor : BlackColor);
    for (View* v : views) {
        if (!v || (only && v != only) || !v->BeginDraw(false)) continue;
        for (int32_t i = 0; i < patch.GetPointCount(); ++i) {
            const PatchPoint& p = patch.GetPoint(i);
            if (!p.IsMarked() || !p.IsMarkable()) continue;
            Point s;
            if (!v->WorldToScreen(p.GetVector(), s) || !SquareFits(s, markHalfSize, *v)) continue;
            c->RectangleXY(s.x - markHalfSize, s.y - markHalfSize, s.x + markHalfSize, s.y + markHalfSize);
        }
    }
    c->SetViewportClamped(saved);
    ShowCursor();
}

// Fills the wire store anew after any change to the points or to a camera. The nets are updated
// first, since the wire is taken from them.
void PatchEditor::RebuildWire() {
    patch.UpdateNets();
    // Both counts return to zero so that the store is refilled from its start, the cameras first
    // and the patch behind them.
    StoreVertexCount = StoreEdgeCount = 0;
    Matrix identity;
    MatIdentity(identity);
    patch.UpdateMatrix(identity);
    GetCameraList().AddWire(StoreVertexCount, StoreEdgeCount, currentCamera);
    patch.AddWire(StoreVertexCount, StoreEdgeCount, &patch, true);
    if (liveRedraw) RedrawOtherViews(true);
}

// ---- View tool --------------------------------------------------------------------------

void PatchEditor::Pan(View& view, Point delta) {
    ViewTool::Pan(view, delta);
    // The store also holds the wire of the cameras, so a pan in a camera view calls for a rebuild;
    // a 2-D view leaves the store as it is.
    if (view.GetType() == k3DView && view.GetCamera()) RebuildWire();
}

void PatchEditor::Zoom(View& view, Point delta) {
    ViewTool::Zoom(view, delta);
    if (view.GetType() == k3DView && view.GetCamera()) RebuildWire();
}

void PatchEditor::ZoomToFit(View& view) {
    double x0, y0, z0, x1, y1, z1;
    patch.GetNetExtent(x0, y0, z0, x1, y1, z1, true);
    if (x1 < x0) return;  // no points
    // A net 30 wide gets 2 on each side and is fitted as a box 34 wide.
    const double mx = (x1 - x0) * kFitMargin, my = (y1 - y0) * kFitMargin, mz = (z1 - z0) * kFitMargin;
    view.ZoomToBox(x0 - mx, y0 - my, z0 - mz, x1 + mx, y1 + my, z1 + mz);
    view.ResetRedraw(true);
}

void PatchEditor::SelectInRect(View& view, const Vector& a, const Vector& b, const Rect& band) {
    // Blanked first, because the passes may unmark points even when selecting, namely when every
    // markable point in the band is already marked.
    DrawMarks(nullptr, false);
    MarkRect(view, true, a, b, band);
    DrawMarks(nullptr, true);
    panelValuesStale = true;
}

void PatchEditor::DeselectInRect(View& view, const Vector& a, const Vector& b, const Rect& band) {
    DrawMarks(nullptr, false);
    MarkRect(view, false, a, b, band);
    DrawMarks(nullptr, true);
    panelValuesStale = true;
}

void PatchEditor::StartMove(View& view, const Vector& w, Point press) {
    CheckMode();
    if (moveMode == kMoveFirst) {
        PickPoints(view, w, press, true);
        panelValuesStale = true;
        // The picking mode is entered with nothing marked, so the count is what this press
        // reached. None or several make the choice unclear: the marks are dropped and the drag is
        // refused, which Move and EndDrag then see in dragAllowed.
        if (patch.CountMarked() != 1) {
            patch.UnmarkAll();
            dragAllowed = false;
            return;
        }
    }
    if (dragAllowed) SetActiveView(&view);
}

void PatchEditor::Move(View& view, const Vector& d, Point) {
    if (!dragAllowed) return;
    patch.MoveMarked(AxisFreeX ? d.x : 0, AxisFreeY ? d.y : 0, AxisFreeZ ? d.z : 0);
    RebuildWire();
    view.ResetRedraw(true);
}

// The common end of moving, turning and scaling. A refused drag leaves at once, since its start
// never set an active view. With releasePicked the point marked by the press is unmarked again.
void PatchEditor::EndDrag(bool releasePicked) {
    if (!dragAllowed) return;
    ClearActiveView();
    if (ScreenCanvas) ScreenCanvas->SetWriteMode(kScreenCopyMode);
    RebuildWire();
    if (releasePicked) {
        patch.UnmarkAll();
        panelValuesStale = true;
    }
    // With live redraw on, RebuildWire has already had the other views redrawn; otherwise they
    // catch up here, at the end of the drag.
    if (!liveRedraw) RedrawAll();
}

void PatchEditor::EndMove(View&, const Vector&, Point) { EndDrag(moveMode == kMoveFirst); }

void PatchEditor::StartRotate(View& view, const Vector& w, Point press) {
    CheckMode();
    rotationReference = w;
    switch (moveMode) {
        case kRotateFirst:
            PickPoints(view, w, press, true);
            panelValuesStale = true;
            if (patch.CountMarked() != 1) {
                patch.UnmarkAll();
                dragAllowed = false;
                return;
            }
            break;
        case kRotate: break;
        case kRotateCentroid:
            // CheckMode has set the centre to the origin, and the other two modes keep it there;
            // only this one replaces it with the middle of the marked points.
            if (dragAllowed) patch.GetMarkedCentre(centre);
            break;
        default: WriteLog("BEZED: StartRot() mode is %d", static_cast<int>(moveMode)); break;
    }
    if (dragAllowed) SetActiveView(&view);
}

void PatchEditor::Rotate(View& view, const Vector& w, Point) {
    if (!dragAllowed) return;
    // The points turn about the axis that runs across the view: 3 for the top view, which shows x
    // and y, 2 for the front and 1 for the side.
    int axis = 0;
    switch (view.GetType()) {
        case kTopView: axis = 3; break;
        case kFrontView: axis = 2; break;
        case kSideView: axis = 1; break;
        default: break;  // a 3-D view turns nothing
    }
    if (axis) patch.RotateMarked(axis, w, rotationReference, centre);
    RebuildWire();
    // Each step turns the points from where the last one left them, so the next angle must be
    // measured from here; keeping the first reference would add the same turn again and again.
    rotationReference = w;
    view.ResetRedraw(true);
}

void PatchEditor::EndRotate(View&, const Vector&, Point) { EndDrag(moveMode == kRotateFirst); }

void PatchEditor::StartScale(View& view, const Vector& w, Point press) {
    CheckMode();
    // Both ends start at the press, so the first step scales by its own delta alone.
    scaleFrom = scaleTo = w;
    switch (moveMode) {
        case kUniformScaleFirst:
        case kScaleFirst:
            PickPoints(view, w, press, true);
            if (patch.CountMarked() != 1) {
                patch.UnmarkAll();
                dragAllowed = false;
                panelValuesStale = true;
                return;
            }
            panelValuesStale = true;
            break;
        case kUniformScale:
        case kScale: break;
        case kUniformScaleCentroid:
        case kScaleCentroid:
            if (dragAllowed) patch.GetMarkedCentre(centre);
            break;
        default: WriteLog("BEZED: StartScale() mode is %d", static_cast<int>(moveMode)); break;
    }
    if (dragAllowed) SetActiveView(&view);
}

// Scales by one step of the drag. Uniform scaling in a 2-D view finds a single ratio for the two
// visible axes here; free scaling and 3-D views hand the two points straight to the patch.
void PatchEditor::Scale(View& view, const Vector& delta, Point) {
    if (!dragAllowed) return;
    Vector d = delta;
    int across = -1;
    if (uniform) {
        switch (view.GetType()) {
            case kTopView: across = 2; break;
            case kFrontView: across = 1; break;
            case kSideView: across = 0; break;
            default: break;
        }
        if (across >= 0) d[across] = 0;
    }
    scaleTo.Set(scaleTo.x + d.x, scaleTo.y + d.y, scaleTo.z + d.z);
    if (across < 0) {
        patch.ScaleMarked(scaleTo, scaleFrom, centre, uniform);
    } else {
        // The ratio of largest magnitude on the view's two axes; the axis
        // across the view keeps its coordinates.
        double chosen = 0;
        // An example in the top view with the centre at the origin: from (2, 4) to (3, 5) the
        // ratios are 1/2 and 1/4, so 0.5 is chosen and the target becomes (3, 6), 1.5 times on
        // both axes. An axis on which the start lies level with the centre gives 0, which avoids
        // dividing by zero.
        for (int c = 0; c < 3; ++c) {
            const double base = scaleFrom[c] - centre[c];
            const double k = c == across || base == 0 ? 0 : (scaleTo[c] - scaleFrom[c]) / base;
            if (std::fabs(k) > std::fabs(chosen)) chosen = k;
        }
        Vector to = scaleFrom;
        for (int c = 0; c < 3; ++c) {
            if (c != across) to[c] = scaleFrom[c] + chosen * (scaleFrom[c] - centre[c]);
        }
        // The target already carries the same ratio on both axes, so the patch is asked for plain
        // scaling by axis.
        patch.ScaleMarked(to, scaleFrom, centre, false);
    }
    RebuildWire();
    // The next step starts at the pointer's own position, not at the adjusted target.
    scaleFrom = scaleTo;
    view.ResetRedraw(true);
}

void PatchEditor::EndScale(View&, const Vector&, Point) {
    EndDrag(moveMode == kUniformScaleFirst || moveMode == kScaleFirst);
}

void PatchEditor::DrawOverlay(View& view) { DrawMarks(&view, true); }

void PatchEditor::AddPopupItems(View& view, Dialog& menu) {
    // These three entries are not offered in a 3-D view. They go before the ordering, and the
    // editor's own items are added after it so that they stay at the end.
    if (view.GetType() == k3DView) RemovePopupItems(menu, {14, 12, 13});
    OrderPopupItems(menu);
    const int32_t marked = patch.CountMarked();
    if (marked < patch.GetPointCount()) AddPopupItem(menu, kMarkAllKey, "MARK ALL");
    if (marked > 0) AddPopupItem(menu, kUnmarkAllKey, "UNMARK ALL");
}

void PatchEditor::PopupCommand(View& view, int32_t key) {
    switch (key) {
        case kMarkAllKey: MarkAllPoints(); break;
        case kUnmarkAllKey: UnmarkAllPoints(); break;
        default: view.PopupCommand(key); break;
    }
    // Remembered for PopupCounterpart, which offers the opposite of the last command.
    lastPopupKey = key;
}

int32_t PatchEditor::PopupCounterpart(View& view) {
    // The two marking commands undo each other, so each names the other. A key of 0 has no
    // counterpart, and the rest are left to the base class.
    switch (lastPopupKey) {
        case 0: return 0;
        case kMarkAllKey: return kUnmarkAllKey;
        case kUnmarkAllKey: return kMarkAllKey;
        default: return ViewTool::PopupCounterpart(view);
    }
}
