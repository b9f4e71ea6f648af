/*
 * Lets the user edit the outline of a sweep in the last screen view, with a panel of buttons and
 * fields beside it. EditSweep builds the controller, Run repeats Step until done is set, and each
 * step serves the view first and then one key and one panel poll. The methods that take a View are
 * the tool side, for drags and popup commands. Both sides work on the marks kept in the sweep's
 * own nodes. A change to the outline is followed by RebuildWire and then RedrawView, while
 * panelValuesStale defers the panel's update to the next refresh.
 */
#include "views/editors/SweepCtrl.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/Log.h"
#include "core/Matrix.h"
#include "core/Strings.h"
#include "model/sweep/Sweep.h"
#include "model/sweep/TransSweep.h"
#include "platform/Dos.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ComboButton.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"
#include "ui/interaction/ListButton.h"
#include "ui/interaction/MessageBox.h"
#include "ui/interaction/SliderButton.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"
#include "views/editors/EditModes.h"
#include "views/editors/EditorPanel.h"
#include "views/editors/GlyphFile.h"

// Shared by all controllers, so the step entered in one edit is handed to the prompt in the next.
// Snap stores a new value only after the prompt was accepted.
double SweepCtrl::SnapStep = 0.1;

namespace {

constexpr int32_t kScreenCopyMode = 1;
// A fit leaves this share of the outline's size free on each side.
constexpr double kFitMargin = 1.0 / 3.0;
constexpr int32_t kListMargin = 8;

// EditSweep relies on this test before it casts the object to Sweep, so a kind added here must be
// a class derived from Sweep.
bool IsSweepKind(uint8_t kind) { return kind == kTransSweep || kind == kRotatSweep || kind == kTaperSweep; }

// A whole entry as one number.
bool ParseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // strtod leaves end at text when it finds no number, accepts words such as "inf" and "nan",
    // and turns 1e999 into infinity, so both tests are needed. By now value is overwritten even if
    // the answer is false.
    if (end == text || !std::isfinite(value)) return false;
    while (*end == ' ') ++end;
    // Trailing blanks are allowed but nothing else is: "2.5 " passes and "2.5x" does not.
    return *end == '\0';
}

bool ParseInteger(const char* text, long& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good entry fail.
    errno = 0;
    value = std::strtol(text, &end, 10);
    if (end == text || errno != 0) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

}  // namespace

SweepCtrl::SweepCtrl(Sweep& edited) : EditorPanel("SWPED", kMarkHalfSize, kPickDivisor), sweep(edited) {
    view = &ScreenViews[kScreenViewCount - 1];
    view->SetOwner(this);
    view->Enable();
    view->Show();
    const uint8_t kind = sweep.GetKind();
    // heightSweep is the same object as sweep, seen through the class that has a top and a bottom.
    // Taper sweeps are cast to it too. hasHeights tells the panel refresh whether the pointer may
    // be used.
    if (kind == kTransSweep || kind == kTaperSweep) {
        hasHeights = true;
        heightSweep = static_cast<TransSweep*>(&sweep);
    } else if (kind != kRotatSweep) {
        WriteLog("SWPCTRL: Object is not a sweep!! (%d)", static_cast<int>(kind));
    }
    sweep.SetEditing(true);
    // The widget pointers are fetched only when the panel was built, which is why later code tests
    // them before use.
    if (BuildPanel("SWEEP EDITOR", kMarkedLabel)) {
        stepsSlider = panel->GetSlider(kStepsSlider);
        snapButton = panel->GetTextButton(kSnapButton);
        topField = panel->GetEdit(kTopField);
        bottomField = panel->GetEdit(kBottomField);
        segmentsField = panel->GetEdit(kSegmentsField);
        splineCombo = panel->GetCombo(kSplineCombo);
        ListButton* list = splineCombo->GetList();
        list->Clear();
        // The list keys are the spline types themselves, so a selected key can go straight to
        // ChooseSplineType and a type can be passed to SelectKey.
        list->Append("LINEAR", Sweep::kLinear);
        list->Append("QUADRATIC", Sweep::kQuadratic);
        list->Append("CUBIC", Sweep::kCubic);
        list->Append("GLYPH", Sweep::kGlyph);
        list->FitHeight(splineCombo->GetRect().y0,
                        Rect(EditPanelArea.x0, EditPanelArea.y0 + kListMargin, EditPanelArea.x1,
                             EditPanelArea.y1 - kListMargin));
    }
    steps = sweep.GetSteps();
    if (stepsSlider) stepsSlider->SetValue(steps);
    rotationSegments = sweep.GetRotationSegments();
    if (segmentsField) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(rotationSegments));
        segmentsField->SetText(text);
    }
    dragMode = kEditDrag;
    moveMode = kMove;
    RebuildWire();
    RedrawView();
    ZoomToFit(*view);
    // Removes the controls that mean nothing for this kind: a rotation sweep has no top and
    // bottom, the others have no segment count. It comes after the fields were filled, because
    // TakeOutButton deletes them.
    if (kind == kRotatSweep) {
        for (int32_t id : {kTopField, kBottomField, kMirrorXButton, kTopCaption, kBottomCaption}) TakeOutButton(id);
    } else {
        for (int32_t id : {kSegmentsField, kSegmentsCaption}) TakeOutButton(id);
    }
}

// Undoes the constructor: the view loses its owner, the panel goes and the sweep leaves its
// editing state. The view must be released here, since its owner pointer would otherwise outlive
// this object.
SweepCtrl::~SweepCtrl() {
    // Hidden before it is disabled, so that its area is not wiped.
    view->Hide(false);
    view->Disable();
    view->SetOwner(nullptr);
    DropPanel();
    sweep.SetEditing(false);
    // The wire made while editing was built with an identity matrix, so the sweep is marked as
    // having none built.
    sweep.SetWireBuilt(false);
}

// Returns only when the user has finished. A null object is ignored, and an object of another kind
// is logged and left alone.
void EditSweep(BaseObj* object) {
    if (!object) return;
    if (!IsSweepKind(object->GetKind())) {
        WriteLog("SWPCTRL: Object is not a sweep!! (%d)", static_cast<int>(object->GetKind()));
        return;
    }
    // The nothrow form gives null when memory runs out, and the edit then simply does not start.
    SweepCtrl* editor = new (std::nothrow) SweepCtrl(*static_cast<Sweep*>(object));
    if (!editor) return;
    editor->Run();
    delete editor;
}

// Deletes a button for good. The field pointers are cleared first so that later null tests hold,
// and the panel lets go of the button before it is freed. Only the three edit fields are handled:
// a button kept in another member needs its own line here before it may be taken out.
void SweepCtrl::TakeOutButton(int32_t id) {
    if (!panel) return;
    Button* b = panel->FindButton(id);
    if (!b) return;
    if (b == topField) topField = nullptr;
    if (b == bottomField) bottomField = nullptr;
    if (b == segmentsField) segmentsField = nullptr;
    panel->RemoveButton(b);
    delete b;
}

// ---- The loop ---------------------------------------------------------------------------

void SweepCtrl::RedrawView() { view->ResetRedraw(true); }

void SweepCtrl::Step() {
    view->Process();
    HandleInput();
}

void SweepCtrl::Run() {
    done = false;
    while (!done) Step();
}

// Copies the model's state to the panel and never the other way round. That is also how a refused
// entry or spline type disappears from the display.
void SweepCtrl::RefreshPanelValues() {
    panelValuesStale = false;
    if (!panel) return;
    if (hasHeights) {
        if (bottomField) bottomField->SetText(FormatDouble(heightSweep->GetBottom()));
        if (topField) topField->SetText(FormatDouble(heightSweep->GetTop()));
    }
    const int32_t marked = sweep.CountMarked();
    const bool glyph = sweep.GetSplineType() == Sweep::kGlyph;
    char text[40];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(marked));
    if (glyph && marked > 0) {
        // Indexed by the result of CurveState, so the order must match its constants. Three marked
        // nodes, one of them off the curve, read "3 (MIXED)".
        static const char* const suffixes[] = {"", " (ON CURVE)", " (OFF CURVE)", " (MIXED)"};
        const int32_t state = CurveState();
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(marked), suffixes[state]);
    }
    if (markedLabel) markedLabel->SetText(text);
    panel->SetButtonDisabled(kSnapButton, marked == 0);
    panel->SetButtonDisabled(kCurveButton, !glyph || marked == 0);
    // Stays enabled with nothing marked as long as a node can be spared, because the button then
    // means deleting by a click.
    panel->SetButtonDisabled(kDeleteButton, !DeleteAllowed());
    if (splineCombo) {
        ListButton* list = splineCombo->GetList();
        // Selects and redraws only on a difference. After ChooseSplineType refuses a type, this
        // puts the combo back to the one still in force.
        if (list->GetSelectedKey() != sweep.GetSplineType()) {
            list->SelectKey(sweep.GetSplineType());
            splineCombo->Redraw();
        }
    }
    if (segmentsField) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(sweep.GetRotationSegments()));
        segmentsField->SetText(text);
    }
}

void SweepCtrl::HandleInput() {
    RefreshPanel(moveMode);
    // The key is only peeked at. HandleKey removes it with GetKey when it uses it, and leaves it
    // untaken otherwise.
    const int32_t key = PeekEditorKey();
    bool doneByKey = false;
    if (key != 0 && HandleKey(key)) doneByKey = key == kKeyF10;
    ShowMouseCoordinates();
    // F10 has already set done, so the panel is not polled again in this pass.
    if (!doneByKey) PollPanel();
}

bool SweepCtrl::HandleKey(int32_t key) {
    switch (key) {
        case kKeyF10:
            GetKey(true);
            done = true;
            return true;
        case kKeyInsert:
            GetKey(true);
            InsertByClick();
            return true;
        case kKeyDel:
            // When deleting is not allowed the key is reported as not handled and is not taken.
            // Otherwise it takes the button's path, so marked nodes bring up the same question.
            if (!DeleteAllowed()) return false;
            GetKey(true);
            HandleButton(kDeleteButton);
            return true;
        case 'L':
            GetKey(true);
            StepToCentroid(moveMode);
            return true;
        default:
            if (!ToggleAxisKey(key, false)) return false;
            GetKey(true);
            return true;
    }
}

void SweepCtrl::ShowMouseCoordinates() {
    Point p;
    GetCursorPos(&p);
    if (view->Contains(p)) {
        // Skips the text updates while the mouse rests on one pixel, since this runs in every pass
        // of the loop.
        if (coordinatesShown && p.x == lastMouse.x && p.y == lastMouse.y) return;
        coordinatesShown = true;
        lastMouse = p;
        Vector w;
        view->ScreenToWorld(p, w);
        char text[40];
        std::snprintf(text, sizeof text, "X %8.4f", w.x);
        if (StatusFieldX) StatusFieldX->SetText(text);
        std::snprintf(text, sizeof text, "Y %8.4f", w.y);
        if (StatusFieldY) StatusFieldY->SetText(text);
        return;
    }
    // An x of -2 in lastMouse records that the dashes are already shown, so leaving the view
    // writes them once and not in every pass.
    if (!coordinatesShown && lastMouse.x == -2) return;
    coordinatesShown = false;
    lastMouse = Point(-2, -2);
    for (SwitchButton* field : {StatusFieldX, StatusFieldY, StatusFieldZ}) {
        if (field) field->SetText("-");
    }
}

void SweepCtrl::HandleButton(int32_t id) {
    // The mode switches are offered the id first; what they do not claim is handled below.
    if (ChooseModeSwitch(id, moveMode)) return;
    switch (id) {
        case kStepsSlider:
            // steps holds the last value applied, so a slider event without a change costs no
            // rebuild.
            if (stepsSlider && stepsSlider->GetValue() != steps) {
                steps = stepsSlider->GetValue();
                sweep.SetSteps(static_cast<uint16_t>(steps));
                RebuildWire();
                RedrawView();
            }
            break;
        case kSplineCombo:
            if (splineCombo) ChooseSplineType(splineCombo->GetList()->GetSelectedKey());
            break;
        case kMirrorXButton:
        case kMirrorYButton:
            sweep.Mirror(id == kMirrorXButton ? 1 : 2);
            RebuildWire();
            RedrawView();
            break;
        case kSnapButton: Snap(); break;
        case kInsertButton: InsertByClick(); break;
        case kDeleteButton:
            if (sweep.CountMarked() == 0) {
                DeleteByClick();
            } else {
                char question[80];
                std::snprintf(question, sizeof question, "REALLY DELETE ALL\n%d MARKED NODES?",
                              static_cast<int>(sweep.CountMarked()));
                if (VerifyBox2(question, "YES", "NO") == 1) DeleteMarked();
                RebuildWire();
                RedrawView();
            }
            panelValuesStale = true;
            break;
        case kTopField:
        case kBottomField:
        case kSegmentsField: {
            // The cast relies on these three ids being edit fields, as the constructor's GetEdit
            // calls also expect.
            EditButton* field = panel ? static_cast<EditButton*>(panel->FindButton(id)) : nullptr;
            // Tab and Shift-Tab go along the chain until Enter or Esc.
            while (field) {
                const bool entered = field->Edit();
                if (entered) ApplyField(field->GetId(), field->GetText());
                panelValuesStale = true;
                // Refreshed before the next field opens, so the user sees what was really stored.
                // With a positive top, an entry of -3 for the bottom comes back as 0, and a
                // refused text is replaced by the old value.
                RefreshPanelValues();
                if (!entered) break;
                field = panel->NextEditField(field);
            }
            break;
        }
        case kCurveButton:
            ToggleCurve();
            RebuildWire();
            RedrawView();
            panelValuesStale = true;
            break;
        case kImportButton: ImportGlyphFile(); break;
        case kDoneButton: done = true; break;
        case kMarkAllButton:
        case kUnmarkAllButton:
        case kInvertButton:
            if (id == kMarkAllButton) sweep.MarkAll();
            if (id == kUnmarkAllButton) sweep.UnmarkAll();
            if (id == kInvertButton) sweep.InvertMarks();
            // One call serves all three buttons, because it repaints every visible square in the
            // colour of its present mark. The wire is untouched, as marks are not part of it.
            DrawMarks(true);
            panelValuesStale = true;
            break;
        default: break;
    }
}

void SweepCtrl::ChooseSplineType(int32_t type) {
    const int32_t n = sweep.GetCount();
    // Quadratic and glyph outlines need three nodes, cubic ones four. With three nodes a change to
    // quadratic goes through, while cubic only brings the notice and keeps the old type.
    const bool tooFew = ((type == Sweep::kQuadratic || type == Sweep::kGlyph) && n < 3) ||
                        (type == Sweep::kCubic && n < 4);
    if (tooFew) {
        NoticeBox("THERE ARE NOT ENOUGH\nCONTROL POINTS FOR THIS\nTYPE OF CURVE.\nPLEASE INSERT SOME\nAND TRY AGAIN.");
    } else if (type >= Sweep::kLinear && type <= Sweep::kGlyph) {
        sweep.SetSplineType(type);
    }
    panelValuesStale = true;
    RebuildWire();
    RedrawView();
}

void SweepCtrl::ApplyField(int32_t id, const char* text) {
    panelValuesStale = true;
    switch (id) {
        case kTopField: {
            double v = 0;
            // The top must lie strictly above the bottom; an equal value is refused too. The
            // bottom case keeps the same rule from its side.
            if (!heightSweep || !ParseNumber(text, v) || !(v > heightSweep->GetBottom())) return;
            heightSweep->SetTop(v);
            RebuildWire();
            RedrawView();
            break;
        }
        case kBottomField: {
            double v = 0;
            if (!heightSweep || !ParseNumber(text, v)) return;
            // A negative bottom becomes 0 before it is compared with the top, so it is corrected
            // and not refused.
            if (v < 0) v = 0;
            if (!(v < heightSweep->GetTop())) return;
            heightSweep->SetBottom(v);
            RebuildWire();
            RedrawView();
            break;
        }
        case kSegmentsField: {
            long v = 0;
            // A number too large for a long is refused and changes nothing, while one that merely
            // leaves the permitted range is clamped below.
            if (!ParseInteger(text, v)) return;
            // The record holds 16 bits.
            v = std::clamp<long>(v, kMinSegments, kMaxSegments);
            sweep.SetRotationSegments(static_cast<uint16_t>(v));
            rotationSegments = static_cast<int32_t>(v);
            break;
        }
        default: break;
    }
}

void SweepCtrl::Snap() {
    Point at(0, 0);
    if (snapButton) at = Point(snapButton->GetRect().CenterX(), snapButton->GetRect().CenterY());
    double step = 0;
    if (!AskSnapStep("ALL COMPONENTS (XYZ)\nARE ARRESTED!", at, SnapStep, step)) return;
    // Repaints the squares as unmarked while the nodes are still at their old places; after the
    // snap their old positions would be lost. A locked axis is then passed a step of 0.
    DrawMarks(false);
    sweep.SnapMarked(AxisFreeX ? step : 0, AxisFreeY ? step : 0);
    RebuildWire();
    RedrawView();
    SnapStep = step;
}

void SweepCtrl::ImportGlyphFile() {
    char path[dos::kMaxPath] = {};
    if (!SelectFile(kGlyphFileClass, path, "IMPORT GLYPH")) return;
    ImportGlyphFrom(path);
}

// The refresh runs whatever the import returned; only too few points earn a notice. Taking a path
// lets it work without the file dialog.
void SweepCtrl::ImportGlyphFrom(const char* path) {
    if (ImportGlyph(sweep, path) == GlyphImport::kTooFew) {
        NoticeBox("THE GLYPH HAS TOO FEW\nPOINTS FOR THIS\nTYPE OF CURVE.");
    }
    panelValuesStale = true;
    RebuildWire();
    RedrawView();
}

// ---- Nodes ------------------------------------------------------------------------------

int32_t SweepCtrl::DeletableNodes() const {
    // Counts the nodes that can go before the spline type loses its minimum of 2 for linear, 3 for
    // quadratic and glyph, and 4 for cubic. A cubic outline of six nodes can spare two, one of
    // four none.
    const int32_t n = sweep.GetCount();
    switch (sweep.GetSplineType()) {
        case Sweep::kLinear: return n >= 3 ? n - 2 : 0;
        case Sweep::kQuadratic:
        case Sweep::kGlyph: return n >= 4 ? n - 3 : 0;
        case Sweep::kCubic: return n >= 5 ? n - 4 : 0;
        default:
            WriteLog("SWPCTRL: Unknown sweep type");
            return 0;
    }
}

// All marked nodes must be deletable, or none may go. In a linear outline of five nodes three can
// be spared, so four marks refuse the deletion. Zero marks pass if at least one node can be
// spared.
bool SweepCtrl::DeleteAllowed() const {
    const int32_t deletable = DeletableNodes();
    return deletable > 0 && deletable >= sweep.CountMarked();
}

// Looks at marked nodes only. With none marked it answers kAllOnCurve, so callers that show the
// result check the mark count first.
int32_t SweepCtrl::CurveState() const {
    bool on = false, off = false;
    const SweepNode* node = sweep.Head();
    for (int32_t i = 0; i < sweep.GetCount(); ++i, node = sweep.Next(node)) {
        if (!node->IsMarked()) continue;
        if (node->IsOnCurve()) {
            on = true;
        } else {
            off = true;
        }
    }
    if (on && off) return kMixedCurve;
    return off ? kNoneOnCurve : kAllOnCurve;
}

void SweepCtrl::ToggleCurve() {
    // Decided once, before any node changes: the marked nodes go on the curve only if all of them
    // are off it, and otherwise off it.
    const bool toOn = CurveState() == kNoneOnCurve;
    SweepNode* node = sweep.Head();
    for (int32_t i = 0; i < sweep.GetCount(); ++i, node = sweep.Next(node)) {
        if (!node->IsMarked()) continue;
        if (toOn) {
            node->SetOnCurve();
        } else if (node != sweep.Head() && !(sweep.GetKind() == kRotatSweep && node == sweep.Tail())) {
            node->SetOffCurve();
        }
    }
}

void SweepCtrl::DeleteMarked() {
    // Starts again from the head after each deletion, because the deleted node can no longer lead
    // to its successor. The count n bounds the walk and is tested before the node is read.
    for (;;) {
        SweepNode* node = sweep.Head();
        int32_t n = sweep.GetCount();
        while (n > 0 && !node->IsMarked()) {
            node = sweep.Next(node);
            --n;
        }
        // The outline's minimum refuses the last ones.
        if (n == 0 || !sweep.DeleteNode(node)) return;
    }
}

// The first pass counts the marked and unmarked nodes inside, ChooseMarkFlag turns the counts and
// the request into one flag, and the second pass gives that flag to all of them. The test must not
// depend on the marks, or the two passes would cover different nodes.
template <class Inside>
void SweepCtrl::MarkByPasses(bool mark, Inside inside) {
    int32_t marked = 0, unmarked = 0;
    SweepNode* node = sweep.Head();
    for (int32_t i = 0; i < sweep.GetCount(); ++i, node = sweep.Next(node)) {
        if (!inside(node->GetX(), node->GetY())) continue;
        if (node->IsMarked()) {
            ++marked;
        } else {
            ++unmarked;
        }
    }
    mark = ChooseMarkFlag(marked, unmarked, mark);
    node = sweep.Head();
    for (int32_t i = 0; i < sweep.GetCount(); ++i, node = sweep.Next(node)) {
        if (!inside(node->GetX(), node->GetY())) continue;
        if (mark) {
            node->Mark();
        } else {
            node->Unmark();
        }
    }
}

void SweepCtrl::PickNodes(const Vector& w, bool mark) {
    double sx, sy, sz;
    view->GetSize(sx, sy, sz);
    // The reach is a share of the view's width in world units, so it shrinks as the user zooms in.
    // A view 60 units wide with a divisor of 30 gives 2, and a node exactly 2 away is missed.
    const double reach = std::fabs(sx) / pickDivisor;
    MarkByPasses(mark, [&](double x, double y) {
        return std::sqrt((x - w.x) * (x - w.x) + (y - w.y) * (y - w.y)) < reach;
    });
}

// The corners may come in any order, as a band can be dragged in any direction. Nodes lying on the
// edge count as inside.
void SweepCtrl::MarkRect(bool mark, const Vector& a, const Vector& b) {
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    MarkByPasses(mark, [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
}

// Draws a square for each node that fits wholly in the view. With draw false all of them get the
// unmarked colour, which hides the marks without changing them. Call it so before nodes move or
// lose their marks. The viewport and cursor are restored even if the view refuses to draw.
void SweepCtrl::DrawMarks(bool draw) {
    Canvas* c = ScreenCanvas;
    if (!c) return;
    HideCursor();
    Viewport saved;
    c->GetViewport(saved);
    if (view->BeginDraw(false)) {
        const SweepNode* node = sweep.Head();
        for (int32_t i = 0; i < sweep.GetCount(); ++i, node = sweep.Next(node)) {
            Point s;
            if (!view->WorldToScreen(Vector(node->GetX(), node->GetY(), 0), s) ||
                !SquareFits(s, markHalfSize, *view)) {
                continue;
            }
            c->SetColor(draw && node->IsMarked() ? SelectedColor : NetColor);
            c->RectangleXY(s.x - markHalfSize, s.y - markHalfSize, s.x + markHalfSize, s.y + markHalfSize);
        }
    }
    c->SetViewportClamped(saved);
    ShowCursor();
}

// Empties the shared vertex and edge store and refills it with this sweep alone. The identity
// matrix keeps the wire in the outline's own coordinates, the ones in which nodes are picked and
// marked. Call it after a change to the nodes and before RedrawView.
void SweepCtrl::RebuildWire() {
    StoreVertexCount = StoreEdgeCount = 0;
    Matrix identity;
    MatIdentity(identity);
    sweep.UpdateMatrix(identity);
    sweep.AddWire(StoreVertexCount, StoreEdgeCount, &sweep, false);
}

// Waits for a full press and release and returns the release position. pressed gathers every
// button seen, so a right button at any time cancels: left down, right down, both up gives false.
// The position is written even then.
bool WaitClick(Point& at) {
    Point p;
    GetCursorPos(&p);
    uint16_t b = GetMouseButtons();
    // A button still held from before is not this click.
    while (b != 0) PollInput(&p, &b, true);
    uint16_t pressed = 0;
    for (;;) {
        PollInput(&p, &b, true);
        pressed |= b & (kLeftButton | kRightButton);
        if (pressed && (b & (kLeftButton | kRightButton)) == 0) break;
    }
    at = p;
    return (pressed & kRightButton) == 0;
}

// Blocks until the click is complete. ShowCursor is matched by HideCursor on both outcomes, and
// the arrow shape comes back even after a cancel.
void SweepCtrl::InsertByClick() {
    SetCursorShape(kInsertCursor);
    ShowCursor();
    Point p;
    if (WaitClick(p)) {
        Vector w;
        view->ScreenToWorld(p, w);
        sweep.InsertNode(w.x, w.y);
        RebuildWire();
        RedrawView();
        panelValuesStale = true;
    }
    HideCursor();
    SetCursorShape(kArrowCursor);
}

void SweepCtrl::DeleteByClick() {
    SetCursorShape(kDeleteCursor);
    ShowCursor();
    Point p;
    // The click is waited for first, so it is used up even if no node can be spared. Marks play no
    // part in which node goes.
    if (WaitClick(p) && DeletableNodes() > 0) {
        Vector w;
        view->ScreenToWorld(p, w);
        SweepNode* node = nullptr;
        sweep.NearestNode(w.x, w.y, node);
        if (node && sweep.DeleteNode(node)) {
            RebuildWire();
            RedrawView();
        }
        panelValuesStale = true;
    }
    HideCursor();
    SetCursorShape(kArrowCursor);
}

// ---- View tool --------------------------------------------------------------------------

void SweepCtrl::ZoomToFit(View& v) {
    double x0, y0, z0, x1, y1, z1;
    sweep.GetExtent(x0, y0, z0, x1, y1, z1, true);
    if (x1 < x0 || y1 < y0) return;  // no nodes
    // The outline's own box leaves the depth alone.
    if (z1 < z0) z0 = z1 = 0;
    // Each side gets a third of the size: an outline from 0 to 30 is shown from -10 to 40.
    const double mx = (x1 - x0) * kFitMargin, my = (y1 - y0) * kFitMargin, mz = (z1 - z0) * kFitMargin;
    v.ZoomToBox(x0 - mx, y0 - my, z0 - mz, x1 + mx, y1 + my, z1 + mz);
    v.ResetRedraw(true);
}

void SweepCtrl::SelectInRect(View&, const Vector& a, const Vector& b, const Rect&) {
    DrawMarks(false);
    MarkRect(true, a, b);
    DrawMarks(true);
    panelValuesStale = true;
}

void SweepCtrl::DeselectInRect(View&, const Vector& a, const Vector& b, const Rect&) {
    DrawMarks(false);
    MarkRect(false, a, b);
    DrawMarks(true);
    panelValuesStale = true;
}

// Each Start method calls this before it looks at moveMode or dragAllowed.
void SweepCtrl::CheckMode() { CheckDragMode(moveMode, sweep.CountMarked() > 0, "SWPCHK"); }

// Succeeds only when exactly one node of the whole sweep is marked after the pick. With none or
// several, all marks are dropped and dragAllowed is cleared, which turns the rest of the drag into
// nothing.
bool SweepCtrl::PickOne(const Vector& w) {
    PickNodes(w, true);
    panelValuesStale = true;
    if (sweep.CountMarked() == 1) return true;
    sweep.UnmarkAll();
    dragAllowed = false;
    return false;
}

void SweepCtrl::StartMove(View&, const Vector& w, Point) {
    CheckMode();
    // Only this mode picks its node at the press; otherwise the drag works on the nodes already
    // marked.
    if (moveMode == kMoveFirst) PickOne(w);
}

void SweepCtrl::Move(View&, const Vector& d, Point) {
    if (!dragAllowed) return;
    sweep.MoveMarked(AxisFreeX ? d.x : 0, AxisFreeY ? d.y : 0);
    RebuildWire();
    RedrawView();
}

// Common end of the move, rotate and scale drags; a drag that was not allowed has nothing to
// finish. releasePicked drops the mark the drag set itself, while marks the user made earlier
// survive.
void SweepCtrl::EndDrag(bool releasePicked) {
    if (!dragAllowed) return;
    if (ScreenCanvas) ScreenCanvas->SetWriteMode(kScreenCopyMode);
    RebuildWire();
    if (releasePicked) {
        sweep.UnmarkAll();
        panelValuesStale = true;
    }
    RedrawView();
}

void SweepCtrl::EndMove(View&, const Vector&, Point) { EndDrag(moveMode == kMoveFirst); }

void SweepCtrl::StartRotate(View&, const Vector& w, Point) {
    CheckMode();
    rotationReference = w;
    switch (moveMode) {
        case kRotateFirst: PickOne(w); break;
        case kRotate: break;
        case kRotateCentroid:
            // The centre is taken once at the press, so the pivot stays put during the drag. The
            // other modes use the centre as it already stands.
            if (dragAllowed) sweep.GetMarkedCentre(centre);
            break;
        default: WriteLog("SWPED: StartRot() mode is %d", static_cast<int>(moveMode)); break;
    }
}

void SweepCtrl::Rotate(View&, const Vector& w, Point) {
    if (!dragAllowed) return;
    sweep.RotateMarked(w.x, w.y, rotationReference.x, rotationReference.y, centre.x, centre.y);
    RebuildWire();
    // Each call turns the nodes from the last mouse position to the new one, so the reference must
    // follow. If it stayed at the press, turns of 10 and then 15 degrees from there would add up
    // to 25.
    rotationReference = w;
    RedrawView();
}

void SweepCtrl::EndRotate(View&, const Vector&, Point) { EndDrag(moveMode == kRotateFirst); }

void SweepCtrl::StartScale(View&, const Vector& w, Point) {
    CheckMode();
    scaleFrom = scaleTo = w;
    switch (moveMode) {
        case kUniformScaleFirst:
        case kScaleFirst: PickOne(w); break;
        case kUniformScale:
        case kScale: break;
        case kUniformScaleCentroid:
        case kScaleCentroid:
            if (dragAllowed) sweep.GetMarkedCentre(centre);
            break;
        default: WriteLog("SWPED: StartScale() mode is %d", static_cast<int>(moveMode)); break;
    }
}

void SweepCtrl::Scale(View&, const Vector& delta, Point) {
    if (!dragAllowed) return;
    Vector d = delta;
    if (uniform) d.z = 0;
    // The deltas are summed into scaleTo, and scaleFrom catches up after each step. A drag from x
    // 2 by 1 and again by 1 passes 2 and 3, then 3 and 4, so no step is applied twice.
    scaleTo.Set(scaleTo.x + d.x, scaleTo.y + d.y, scaleTo.z + d.z);
    sweep.ScaleMarked(scaleTo.x, scaleTo.y, scaleFrom.x, scaleFrom.y, centre.x, centre.y, uniform);
    RebuildWire();
    scaleFrom = scaleTo;
    RedrawView();
}

void SweepCtrl::EndScale(View&, const Vector&, Point) {
    // Both modes that pick a node at the press give its mark back here.
    EndDrag(moveMode == kUniformScaleFirst || moveMode == kScaleFirst);
}

void SweepCtrl::DrawOverlay(View&) { DrawMarks(true); }

void SweepCtrl::AddPopupItems(View&, Dialog& menu) {
    RemovePopupItems(menu, {1, 2, 3, 4, 5, 11});
    OrderPopupItems(menu);
    if (sweep.GetSplineType() == Sweep::kGlyph) {
        if (sweep.CountMarked() == 0) {
            // The node under the mouse, for this menu only.
            Vector w;
            view->ScreenToWorld(DragPoint, w);
            PickNodes(w, true);
            popupMarked = true;
            // Only a lone node in reach keeps the temporary mark. popupMarked stays set either
            // way, and the later cleanup then just finds nothing to unmark.
            if (sweep.CountMarked() != 1) sweep.UnmarkAll();
        }
        if (sweep.CountMarked() > 0) {
            AddPopupItem(menu, kCurveKey, CurveState() == kAllOnCurve ? "OFF CURVE" : "ON CURVE");
        }
    }
    // Counted here and not earlier, because the pick above may have marked a node for this menu.
    const int32_t marked = sweep.CountMarked();
    if (marked < sweep.GetCount()) AddPopupItem(menu, kMarkAllKey, "MARK ALL");
    if (marked > 0) AddPopupItem(menu, kUnmarkAllKey, "UNMARK ALL");
    AddPopupItem(menu, kInsertKey, "INSERT NODE");
    if (DeletableNodes() > 0) AddPopupItem(menu, kDeleteKey, "DELETE NODE");
}

void SweepCtrl::PopupCommand(View& v, int32_t key) {
    switch (key) {
        case kCurveKey:
            ToggleCurve();
            RebuildWire();
            RedrawView();
            panelValuesStale = true;
            break;
        case kMarkAllKey:
            sweep.MarkAll();
            DrawMarks(true);
            panelValuesStale = true;
            // The marks now belong to the user's choice, so the cleanup below must not remove
            // them.
            popupMarked = false;
            break;
        case kUnmarkAllKey:
            DrawMarks(false);
            sweep.UnmarkAll();
            panelValuesStale = true;
            break;
        case kInsertKey: {
            const int32_t before = sweep.GetCount();
            InsertByClick();
            // A changed node count means the insertion went through, and the marks are then left
            // as they are. After a cancelled click popupMarked stays set and the temporary mark is
            // removed below.
            if (sweep.GetCount() != before) popupMarked = false;
            break;
        }
        case kDeleteKey:
            DeleteByClick();
            panelValuesStale = true;
            break;
        default: v.PopupCommand(key); break;
    }
    // Runs after the command, since ToggleCurve still needed the temporary mark. The squares are
    // repainted before the marks go.
    if (popupMarked) {
        DrawMarks(false);
        sweep.UnmarkAll();
        panelValuesStale = true;
        popupMarked = false;
    }
    // Remembered for PopupCounterpart, including keys that were passed on to the view.
    lastPopupKey = key;
}

// Closing the menu without a command must also remove the temporary mark, or the node would stay
// selected. Without such a mark nothing is touched.
void SweepCtrl::PopupCancelled(View&) {
    if (!popupMarked) return;
    DrawMarks(false);
    sweep.UnmarkAll();
    panelValuesStale = true;
    popupMarked = false;
}

// Answers with the key that fits the last command: marking all leads to unmarking all and back,
// while curve, insert and delete repeat themselves. Before any command the answer is 0, and keys
// of the view go to the base class.
int32_t SweepCtrl::PopupCounterpart(View& v) {
    switch (lastPopupKey) {
        case 0: return 0;
        case kCurveKey:
        case kInsertKey:
        case kDeleteKey: return lastPopupKey;
        case kMarkAllKey: return kUnmarkAllKey;
        case kUnmarkAllKey: return kMarkAllKey;
        default: return ViewTool::PopupCounterpart(v);
    }
}
