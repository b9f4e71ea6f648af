/*
 * Passes each request on to four view slots, skipping empty ones. The slots point at global views
 * that LayoutViews places, or are copied from another controller. The active view is drawn and
 * stepped ahead of the others, and SetActiveView gives it the largest slice. Redraw requests only
 * mark work as pending; repeated Process calls, which Run makes through Step, carry it out in
 * slices.
 */
#include "views/ViewCtrl.h"

#include "ui/graphics/ColorSlots.h"
#include "views/Desktop.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"

ViewCtrl::ViewCtrl(const ViewCtrl& source) : ViewTool(source) {
    for (int i = 0; i < kViewCount; ++i) views[i] = source.views[i];
}

ViewCtrl::~ViewCtrl() { closing = true; }

// The others are hidden first, so that BeginDraw refuses them and they cannot paint over the
// enlarged frame.
void ViewCtrl::MaximizeView(View& view) {
    for (View* v : views) {
        if (v && v != &view) v->Hide(false);
    }
    if (view.Maximize(true)) view.ResetRedraw(true, WireView::kDrawAllOwn, nullptr);
}

void ViewCtrl::RestoreView(View& view) {
    // Clears the shown flag even when Maximize then changes nothing, so the Show below repaints
    // the frame instead of returning early.
    view.Hide(false);
    view.Maximize(false);
    // Shown even when it was not maximised, so that all four stand again.
    for (View* v : views) {
        if (v) v->Show();
    }
    for (View* v : views) {
        if (v) v->ResetRedraw(true, WireView::kDrawAllOwn, nullptr);
    }
}

void ViewCtrl::DropCamera(BaseObj* object) {
    for (View* v : views) {
        if (v) v->DropCamera(object);
    }
}

void ViewCtrl::OfferCamera(Camera* camera) {
    for (View* v : views) {
        if (v) v->SetCamera(camera, false);
    }
}

void ViewCtrl::SetRedrawBudget(int32_t edges) {
    if (views[0]) {
        views[0]->SetRedrawBudget(edges);
    } else {
        RedrawBudget = edges;
    }
}

// Rectangles include both corners, so quadrants touch without overlapping: border 2, w 100, h 80
// give (3,3)-(102,82) first, then (3,83)-(102,162), (103,3)-(202,82) and (103,83)-(202,162); full
// is (3,3)-(202,162).
void ViewCtrl::LayoutViews(int32_t width, int32_t height, int32_t border, int32_t w, int32_t h) {
    Desktop.SetRect(0, 0, width - 1, height - 1);
    Desktop.SetColors(DialogBackColor, DialogLightColor, DialogBackColor, DialogDarkColor, DialogTextColor);
    Rect q(border + 1, border + 1, border + w, border + h);
    const Rect full(border + 1, border + 1, border + 2 * w, border + 2 * h);
    views[0] = &ScreenViews[1];
    views[1] = &ScreenViews[0];
    views[2] = &ScreenViews[2];
    views[3] = &ScreenViews[3];
    // Held in no slot, so the loops over the views never reach it.
    WireView& fifth = ScreenViews[4];
    fifth.SetDefaults();
    fifth.SetNormalRect(full);
    fifth.SetMaximizedRect(full);
    fifth.SetOwner(nullptr);
    // Down to the bottom-left, right and up to the top-right, down to the bottom-right.
    const Point moves[kViewCount - 1] = {{0, h}, {w, -h}, {0, h}};
    for (int i = 0; i < kViewCount; ++i) {
        View& v = *views[i];
        v.SetDefaults();
        v.SetNormalRect(q);
        v.SetMaximizedRect(full);
        v.SetOwner(this);
        if (i < kViewCount - 1) q.Offset(moves[i].x, moves[i].y);
    }
}

void ViewCtrl::EraseObj(BaseObj* object) {
    for (View* v : views) {
        if (v) v->EraseObj(object);
    }
}

void ViewCtrl::DrawObj(BaseObj* object, bool interruptible) {
    for (View* v : views) {
        if (v) v->DrawObj(object, interruptible);
    }
}

void ViewCtrl::XOREraseObj(BaseObj* object) {
    for (View* v : views) {
        if (v) v->XOREraseObj(object);
    }
}

void ViewCtrl::XORDrawObj(BaseObj* object) {
    for (View* v : views) {
        if (v) v->XORDrawObj(object);
    }
}

void ViewCtrl::RedrawViews() {
    if (closing) return;
    if (activeView) activeView->ReDraw();
    for (View* v : views) {
        if (v && v != activeView) v->ReDraw();
    }
}

void ViewCtrl::RedrawOtherViews(bool full) {
    for (View* v : views) {
        if (v && v != activeView) v->ResetRedraw(full, WireView::kDrawAllOwn, nullptr);
    }
}

void ViewCtrl::Process() {
    if (activeView) activeView->Process();
    for (View* v : views) {
        if (v && v != activeView) v->Process();
    }
}

void ViewCtrl::Run() {
    // A SetDone(true) made before Run is lost; one made during a step ends the loop after that
    // step.
    done = false;
    while (!done) Step();
}

void ViewCtrl::Step() { Process(); }

void ViewCtrl::ShowViews() {
    View* maximized = nullptr;
    for (View* v : views) {
        if (v && v->IsMaximized()) maximized = v;
    }
    if (maximized) {
        maximized->Show();
        return;
    }
    for (View* v : views) {
        if (v) v->Show();
    }
}

void ViewCtrl::HideViews() {
    for (View* v : views) {
        if (v) v->Hide(false);
    }
}

// A null view leaves all four at kOtherShare; ClearActiveView is what restores even shares.
void ViewCtrl::SetActiveView(View* view) {
    activeView = view;
    for (View* v : views) {
        if (v) v->SetSlicePercent(v == view ? kActiveShare : kOtherShare);
    }
}

void ViewCtrl::ClearActiveView() {
    for (View* v : views) {
        if (v) v->SetSlicePercent(kEvenShare);
    }
    activeView = nullptr;
}

// While one view is maximised, the hidden quadrants still contain the point, so the shown test is
// what picks the right view.
View* ViewCtrl::ViewAt(const Point& p) const {
    for (View* v : views) {
        if (v && v->IsShown() && v->FrameContains(p)) return v;
    }
    return nullptr;
}

View* ViewCtrl::AnyViewAt(const Point& p) const {
    for (View* v : views) {
        if (v && v->FrameContains(p)) return v;
    }
    return nullptr;
}

void ViewCtrl::DisableViews() {
    for (View* v : views) {
        if (v) v->Disable();
    }
}

// Only clears flags: views that were blanked by DisableViews stay hidden until ShowViews.
void ViewCtrl::EnableViews() {
    for (View* v : views) {
        if (v) v->Enable();
    }
}
