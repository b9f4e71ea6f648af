// The view's side of the drag protocol: presses, drag steps and releases
// handed to the owner, the gestures the view carries out itself (pan, zoom,
// zoom to a rectangle, the render region) and the view pop-up menu.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/Camera.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Input.h"
#include "views/PixelValue.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "views/ViewTool.h"

namespace {

// The pop-up menus: a saving pop-up without frame.
constexpr int32_t kPopupFlags = 17;
// The mouse keeps this far from the screen's edges.
constexpr int32_t kScreenMargin = 8;
// Zoom steps per pixel and the factor's bounds.
constexpr double kZoomPerPixel = 0.02;
// The factor for a step of dy pixels is 1 - 0.02 * dy. At 50 pixels down it would reach 0 and
// beyond that turn negative, so it stops at 0.25, reached from 38 pixels on; 150 pixels up reach
// 4.
constexpr double kMinZoomFactor = 0.25;
constexpr double kMaxZoomFactor = 4.0;
// A size that is nearly 0 would make the view's scale infinite.
constexpr double kFallbackSize = 10.0;

// ViewTool::PopupCounterpart uses these values as plain numbers, so a key that is renumbered here
// has to change there too.
enum PopupKey : int32_t {
    kEnableKey = 1,
    kDisableKey = 2,
    kViewTypeKey = 3,
    kMinimizeKey = 4,
    kMaximizeKey = 5,
    kZoomToFitKey = 6,
    kGridOffKey = 7,
    kLockGridKey = 8,
    kUnlockGridKey = 9,
    kGridOnKey = 10,
    kRedrawKey = 11,
    kPanKey = 12,
    kZoomKey = 13,
    kSelectKey = 14,
};

// The camera items run on from the last value, camera i having the key 4 + i, so kFirstCameraItem
// must stay the highest. The values overlap those of PopupKey, which does no harm because
// ChooseViewType handles them itself and does not pass them to PopupCommand.
enum ViewTypeItem : int32_t { kFrontItem = 1, kTopItem = 2, kSideItem = 3, kFirstCameraItem = 4 };

int32_t ScreenWidth() { return ScreenCanvas ? ScreenCanvas->GetWidth() : 0; }
int32_t ScreenHeight() { return ScreenCanvas ? ScreenCanvas->GetHeight() : 0; }

// On a screen 640 wide, 0 becomes 8 and 639 becomes 632. The lower bound is applied last, so a
// screen size of 0, as without a canvas, gives 8.
int32_t Within(int32_t v, int32_t screen) {
    return std::max(kScreenMargin, std::min(v, screen - kScreenMargin));
}

// Undoes the confinement to one view that LeftDown sets up.
void ReleaseMouse() {
    SetMouseRange(kScreenMargin, kScreenMargin, ScreenWidth() - kScreenMargin, ScreenHeight() - kScreenMargin);
}

// Returns null when the memory runs out; otherwise the caller owns the menu and deletes it after
// the run.
Dialog* NewPopup() {
    Dialog* menu = new (std::nothrow) Dialog(kPopupFlags);
    if (menu) {
        menu->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                        DialogBackColor);
    }
    return menu;
}

void AddItem(Dialog& menu, int32_t key, const char* text) {
    menu.AddButton(new (std::nothrow) TextButton(key, Rect(), text), false);
}

// A drag to the left or upwards leaves x1 below x0 or y1 below y0; the corners are sorted here and
// the caller's rectangle keeps its drag order.
Rect Normalized(const Rect& r) {
    return Rect(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
}

// Both extents must be 0: a rectangle from (5, 5) to (5, 9) is a line and not empty. All zeros in
// renderRect therefore mean that no mark is on the screen.
bool IsEmpty(const Rect& r) { return r.x0 == r.x1 && r.y0 == r.y1; }

// The clamp comes before the cast, since a negative value would wrap to a large one in 16 unsigned
// bits.
uint16_t Thousandths(double v) { return static_cast<uint16_t>(ToPixel(std::clamp(v, 0.0, 1000.0))); }

}  // namespace

// ---- Owner's modes ----------------------------------------------------------------------

int32_t View::GetDragMode() const { return owner ? owner->GetDragMode() : ViewTool::kNoDrag; }
void View::SetDragMode(int32_t mode) {
    if (owner) owner->SetDragMode(mode);
}
int32_t View::GetMoveMode() const { return owner ? owner->GetMoveMode() : ViewTool::kMove; }
void View::SetMoveMode(int32_t mode) {
    if (owner) owner->SetMoveMode(mode);
}

// At most one of the three gestures is armed: arming one disarms the other two, while disarming
// leaves them as they are. LeftDown uses the flag up with the next press.
void View::ArmPan(bool on) {
    panArmed = on;
    if (on) zoomArmed = selectArmed = false;
}

void View::ArmZoom(bool on) {
    zoomArmed = on;
    if (on) panArmed = selectArmed = false;
}

void View::ArmSelect(bool on) {
    selectArmed = on;
    if (on) panArmed = zoomArmed = false;
}

// ---- The input step ---------------------------------------------------------------------

void View::Process() {
    // A disabled view is hidden, but its blank area stays on screen: it
    // takes the right button alone, so that its pop-up can enable it again.
    const bool blank = !shown && disabled && blankShown;
    if (!shown && !blank) return;
    ReDraw();
    Point p = LastMousePosition;
    uint16_t b = 0;
    PollInput(&p, &b, false);
    // Leaves before LastButtons and LastMousePosition are updated. The next step inside a view
    // thus sees the whole way since the last position inside, and also a button change made in
    // between.
    if (blank ? !FrameContains(p) : !Contains(p)) return;
    const Point delta = p - LastMousePosition;
    const bool moved = delta.x != 0 || delta.y != 0;
    ViewTool* tool = owner;
    if (tool && blank) {
        if (LastButtons == 0 && b == kRightButton) tool->RightDown(*this, p);
        if (LastButtons == kRightButton && b == 0) tool->RightUp(*this);
    } else if (tool) {
        // Chosen by the buttons of the previous step, with b holding the current ones. A press
        // starts a gesture when it is a single button after none; two buttons going down in the
        // same step start nothing.
        switch (LastButtons) {
            case 0:
                if (b == kLeftButton) {
                    tool->LeftDown(*this, p);
                } else if (b == kRightButton) {
                    tool->RightDown(*this, p);
                } else if (b == kMiddleButton) {
                    tool->MiddleDown(*this, p);
                }
                break;
            case kLeftButton:
                if (moved && (b & kLeftButton)) tool->Drag(*this, delta);
                if (b == 0) {
                    // The motion of the releasing step still counts: LeftUp works with DragPoint,
                    // which Drag moves along. The test above needs the button down, so the same
                    // delta is not added twice.
                    if (moved) tool->Drag(*this, delta);
                    tool->LeftUp(*this);
                } else if (b != kLeftButton && (b & kLeftButton)) {
                    // A second button ends the gesture as a release would,
                    // so that neither the confined mouse nor an XOR image
                    // outlives it.
                    tool->LeftUp(*this);
                }
                break;
            case kRightButton:
                if (b == kRightButton && moved) tool->Drag(*this, delta);
                if (b == 0) {
                    if (moved) tool->Drag(*this, delta);
                    tool->RightUp(*this);
                }
                break;
            case kMiddleButton:
                if (b == kMiddleButton && moved) tool->Drag(*this, delta);
                if (b == 0) {
                    if (moved) tool->Drag(*this, delta);
                    tool->MiddleUp(*this);
                }
                break;
            default: break;
        }
    }
    // Once two buttons were down together, the state stays combined until
    // every button is up: the gesture cut short gets no second release.
    const bool combined = (LastButtons & (LastButtons - 1)) != 0;
    // Left gives 1, right added gives 3. When the right button is let go, b is 1 but the state
    // stays 3, so the left button still held does not act as a new gesture; at b = 0 it clears.
    LastButtons = combined && b != 0 ? LastButtons : b;
    LastMousePosition = p;
}

// ---- Left button ------------------------------------------------------------------------

void View::XorRect(const Rect& r) {
    // The caller sets the XOR mode and ObjectColor first. Drawing the same rectangle a second time
    // restores the pixels, so each outline must be removed with exactly the corners it was drawn
    // with.
    Canvas* c = ScreenCanvas;
    if (!c) return;
    Viewport saved;
    c->GetViewport(saved);
    // With the inner rectangle as viewport, points count from its corner: for inner.x0 = 100 a
    // screen x of 130 becomes 30. The previous viewport goes back at the end, as the canvas is
    // shared.
    c->SetViewport(inner, true);
    const Rect n = Normalized(r);
    c->RectangleXY(n.x0 - inner.x0, n.y0 - inner.y0, n.x1 - inner.x0, n.y1 - inner.y0);
    c->SetViewportClamped(saved);
}

// Draws the band as a single dot at the press. Drag expects an outline to be on the screen
// already, since it erases the old one before it draws the next.
void View::StartBand(Point p) {
    HideCursor();
    SetCursorShape(kCrosshairCursor);
    bandRect.Set(p.x, p.y, p.x, p.y);
    if (Canvas* c = ScreenCanvas) {
        savedWriteMode = c->GetWriteMode();
        c->SetWriteMode(kXorRaster);
        c->SetColor(ObjectColor);
        XorRect(bandRect);
        c->SetWriteMode(savedWriteMode);
    }
    ShowCursor();
}

// Unlike the band, the render rectangle stays on the screen after its gesture, so an earlier mark
// may have to be erased here.
void View::StartRenderRect(Point p) {
    HideCursor();
    SetCursorShape(kCrosshairCursor);
    if (Canvas* c = ScreenCanvas) {
        savedWriteMode = c->GetWriteMode();
        c->SetColor(ObjectColor);
        c->SetWriteMode(kXorRaster);
        // The old mark goes before the new one starts.
        if (!IsEmpty(renderRect)) XorRect(renderRect);
        // Set after the old mark is erased, because its corners are known from renderRect alone.
        renderRect.Set(p.x, p.y, p.x, p.y);
        XorRect(renderRect);
        c->SetWriteMode(savedWriteMode);
    } else {
        renderRect.Set(p.x, p.y, p.x, p.y);
    }
    ShowCursor();
}

void View::LeftDown(Point p) {
    // Both points start at the press; Drag then moves DragPoint, and PressPoint stays for the
    // whole gesture.
    PressPoint = DragPoint = p;
    int32_t mode = ViewTool::kEditDrag;
    uint8_t shape = kNoCursorShape;
    // An armed gesture goes before the modifier keys and lasts for one press, as its flag is
    // cleared here.
    if (panArmed) {
        mode = ViewTool::kPanDrag;
        panArmed = false;
        shape = kMoveCursor;
    } else if (zoomArmed) {
        mode = ViewTool::kZoomDrag;
        zoomArmed = false;
        shape = kTargetCursor;
    } else if (selectArmed) {
        mode = ViewTool::kSelectBandDrag;
        selectArmed = false;
    } else {
        // The keys in this order, each overriding the one before.
        if (ShiftDown()) {
            // The left Shift key selects and the other one deselects; with Alt held as well,
            // either zooms to the rectangle.
            mode = LeftShiftDown() ? ViewTool::kSelectBandDrag : ViewTool::kDeselectBandDrag;
            if (AltDown()) mode = ViewTool::kZoomRectDrag;
        }
        // Ctrl replaces what Shift chose: Ctrl+Shift pans in a flat view and marks the render
        // region in a 3-D view.
        if (CtrlDown()) {
            mode = ViewTool::kPanDrag;
            shape = kMoveCursor;
            if (type == k3DView && ShiftDown()) {
                mode = ViewTool::kRenderRegionDrag;
                shape = kNoCursorShape;
            }
        }
        if (AltDown()) {
            // Shift+Alt keeps the zoom rectangle. With Ctrl added the mode goes from kZoomRectDrag
            // to a pan or render region and here to kZoomDrag, so all three keys together zoom.
            if (mode != ViewTool::kZoomRectDrag) mode = ViewTool::kZoomDrag;
            shape = kTargetCursor;
        }
    }
    // The mode is kept by the owner, and Drag and LeftUp read it back from there. It must be
    // stored before the Start calls below, so that the owner finds the new gesture.
    SetDragMode(mode);
    // The band and the render rectangle start only for the gesture finally
    // chosen, so that no XOR dot of an overridden one stays behind.
    if (mode == ViewTool::kSelectBandDrag || mode == ViewTool::kDeselectBandDrag ||
        mode == ViewTool::kZoomRectDrag) {
        StartBand(p);
    } else if (mode == ViewTool::kRenderRegionDrag) {
        StartRenderRect(p);
    } else if (shape != kNoCursorShape) {
        SetCursorShape(shape);
    }

    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    // Holds the mouse within the view until LeftUp, because Process ignores steps outside it and
    // would miss the release there.
    SetMouseRange(Within(inner.x0, w), Within(inner.y0, h), Within(inner.x1 - 1, w), Within(inner.y1 - 1, h));
    // Must come before the Start calls, which hand this point to the owner; the first step of an
    // edit drag is measured from it.
    ScreenToWorld(p, PressWorldPoint);

    ViewTool* tool = owner;
    if (!tool) return;
    switch (mode) {
        case ViewTool::kPanDrag: tool->StartPan(*this, PressPoint); break;
        case ViewTool::kZoomDrag: tool->StartZoom(*this, PressPoint); break;
        case ViewTool::kEditDrag: {
            SetCursorShape(kCrosshairCursor);
            // The values form ranges: 10 to 11 move, 12 to 17 scale, 18 to 20 rotate. Drag and
            // LeftUp test the same ranges, so a new mode has to fit in all three places.
            const int32_t move = tool->GetMoveMode();
            if (move >= ViewTool::kMoveFirst && move <= ViewTool::kMove) {
                tool->StartMove(*this, PressWorldPoint, PressPoint);
            } else if (move >= ViewTool::kUniformScaleFirst && move <= ViewTool::kScaleCentroid) {
                tool->StartScale(*this, PressWorldPoint, PressPoint);
            } else if (move >= ViewTool::kRotateFirst && move <= ViewTool::kRotateCentroid) {
                tool->StartRotate(*this, PressWorldPoint, PressPoint);
            }
            break;
        }
        default: break;
    }
}

void View::Drag(Point delta) {
    const int32_t mode = GetDragMode();
    // Right and middle drags arrive here too. Their presses set kNoDrag, so they end here and
    // leave DragPoint alone.
    if (mode == ViewTool::kNoDrag) return;
    DragPoint += delta;
    ScreenToWorld(DragPoint, CurrentWorldPoint);
    ViewTool* tool = owner;
    switch (mode) {
        case ViewTool::kRenderRegionDrag:
        case ViewTool::kSelectBandDrag:
        case ViewTool::kDeselectBandDrag:
        case ViewTool::kZoomRectDrag: {
            // The render region and the bands are drawn alike and differ in the rectangle they
            // change.
            Rect& r = mode == ViewTool::kRenderRegionDrag ? renderRect : bandRect;
            HideCursor();
            if (Canvas* c = ScreenCanvas) {
                savedWriteMode = c->GetWriteMode();
                c->SetWriteMode(kXorRaster);
                c->SetColor(ObjectColor);
                // The old outline is erased with its old corner before the corner changes, in the
                // same mode and colour it was drawn with.
                XorRect(r);
                r.x1 = LastMousePosition.x;
                r.y1 = LastMousePosition.y;
                XorRect(r);
                c->SetWriteMode(savedWriteMode);
            } else {
                r.x1 = LastMousePosition.x;
                r.y1 = LastMousePosition.y;
            }
            ShowCursor();
            break;
        }
        case ViewTool::kPanDrag:
            if (tool) tool->Pan(*this, delta);
            break;
        case ViewTool::kZoomDrag:
            if (tool) tool->Zoom(*this, delta);
            break;
        case ViewTool::kEditDrag: {
            if (!tool) break;
            // For moves and scales this is the way of one step and not of the whole drag, since
            // PressWorldPoint is moved along after each step.
            WorldDelta.Set(CurrentWorldPoint.x - PressWorldPoint.x, CurrentWorldPoint.y - PressWorldPoint.y,
                           CurrentWorldPoint.z - PressWorldPoint.z);
            if (!AxisFreeX) WorldDelta.x = 0;
            if (!AxisFreeY) WorldDelta.y = 0;
            if (!AxisFreeZ) WorldDelta.z = 0;
            const int32_t move = tool->GetMoveMode();
            if (move >= ViewTool::kMoveFirst && move <= ViewTool::kMove) {
                tool->Move(*this, WorldDelta, delta);
                // Moves on along an arrested axis as well, so motion made while the axis was
                // arrested is not caught up when it becomes free.
                PressWorldPoint = CurrentWorldPoint;
            } else if (move >= ViewTool::kUniformScaleFirst && move <= ViewTool::kScaleCentroid) {
                if (move <= ViewTool::kUniformScaleCentroid) {
                    // The largest component, the earlier axis on a tie.
                    double u = WorldDelta.x;
                    // The sign is kept: (1, -3, 2) gives -3 for all three axes. An arrested axis
                    // was set to 0 above and cannot win over one that moved.
                    if (std::fabs(u) < std::fabs(WorldDelta.y)) u = WorldDelta.y;
                    if (std::fabs(u) < std::fabs(WorldDelta.z)) u = WorldDelta.z;
                    WorldDelta.Set(u, u, u);
                }
                tool->Scale(*this, WorldDelta, delta);
                PressWorldPoint = CurrentWorldPoint;
            } else if (move >= ViewTool::kRotateFirst && move <= ViewTool::kRotateCentroid) {
                // A rotation gets the current point itself, so PressWorldPoint stays at the press
                // and no step is added up.
                tool->Rotate(*this, CurrentWorldPoint, DragPoint);
            }
            break;
        }
        default: break;
    }
}

void View::EndRenderRect() {
    HideCursor();
    Canvas* c = ScreenCanvas;
    if (c) savedWriteMode = c->GetWriteMode();
    // Sorted corners make left no greater than right and bottom no greater than top in the region,
    // whichever way the drag went.
    const Rect r = Normalized(renderRect);
    if (IsEmpty(r)) {
        // A click: the whole view, and the dot of the press goes.
        if (c) {
            c->SetWriteMode(kXorRaster);
            c->SetColor(ObjectColor);
            XorRect(renderRect);
        }
        // Records that no mark is left, so the next StartRenderRect does not draw an old one
        // again.
        renderRect.Set(0, 0, 0, 0);
        RenderRegion = RenderArea{};
    } else {
        // Counted to the last pixel, so a corner there gives 1000. With h = 400, y0 = 100 and y1 =
        // 300, top becomes 750 and bottom 250: pixels count downwards, but the region counts from
        // the bottom edge.
        const double w = Width() - 1.0;
        const double h = Height() - 1.0;
        const double x0 = r.x0 - inner.x0, y0 = r.y0 - inner.y0, x1 = r.x1 - inner.x0, y1 = r.y1 - inner.y0;
        RenderRegion.left = Thousandths(x0 * 1000 / w);
        RenderRegion.top = Thousandths(1000 - y0 * 1000 / h);
        RenderRegion.right = Thousandths(x1 * 1000 / w);
        RenderRegion.bottom = Thousandths(1000 - y1 * 1000 / h);
    }
    if (c) c->SetWriteMode(savedWriteMode);
    ShowCursor();
}

void View::ZoomToBand() {
    HideCursor();
    if (Canvas* c = ScreenCanvas) {
        savedWriteMode = c->GetWriteMode();
        c->SetWriteMode(kXorRaster);
        c->SetColor(ObjectColor);
        XorRect(bandRect);
        c->SetWriteMode(savedWriteMode);
    }
    const Point d = DragPoint - PressPoint;
    // A band without width or height has no proportion to compare with the view's and would divide
    // by 0 below, so the view stays as it is.
    if (d.x == 0 || d.y == 0 || type == k3DView) {
        // A 3-D view has no world extent for the band: it only redraws.
        if (type == k3DView && d.x != 0 && d.y != 0) ResetRedraw(true, 1, nullptr);
        ShowCursor();
        return;
    }
    // The middle of the drag becomes the centre of the view, and the distance between its ends the
    // new size.
    const Point m((DragPoint.x + PressPoint.x) / 2, (DragPoint.y + PressPoint.y) / 2);
    Vector c, e;
    ScreenToWorld(m, c);
    ScreenToWorldDelta(d, e);
    // A drag to the left or upwards gives negative parts, but a size is positive.
    e.Set(std::fabs(e.x), std::fabs(e.y), std::fabs(e.z));
    double a, b;
    GetShownSizes(a, b);
    // Picks the components the view shows: y across in a side view and x otherwise, y upwards in a
    // top view and z otherwise.
    double* ea = type == kSideView ? &e.y : &e.x;
    double* eb = type == kTopView ? &e.y : &e.z;
    // A band narrower in proportion than the view is widened to the view's shape. For shown sizes
    // 200 by 100 and a band 30 by 60, 2 is greater than 0.5, so the width becomes 60 * 200 / 100 =
    // 120.
    if (a / b > *ea / *eb) *ea = *eb * a / b;
    switch (type) {
        case kTopView: c.y = -c.y; break;
        case kFrontView: c.z = -c.z; break;
        default:
            c.y = -c.y;
            c.z = -c.z;
            break;
    }
    SetSize(e.x, e.y, e.z);
    SetCenter(c.x, c.y, c.z);
    ResetRedraw(true, 1, nullptr);
    ShowCursor();
}

void View::LeftUp() {
    ScreenToWorld(DragPoint, CurrentWorldPoint);
    SetCursorShape(kArrowCursor);
    // Done for every gesture, before the owner is called, since LeftDown confines the mouse
    // whatever the mode.
    ReleaseMouse();
    ViewTool* tool = owner;
    switch (GetDragMode()) {
        case ViewTool::kRenderRegionDrag: EndRenderRect(); break;
        case ViewTool::kSelectBandDrag:
        case ViewTool::kDeselectBandDrag:
            // The band is erased before the owner hears of the selection, so that anything it
            // draws does not mix with the outline.
            HideCursor();
            if (Canvas* c = ScreenCanvas) {
                savedWriteMode = c->GetWriteMode();
                c->SetWriteMode(kXorRaster);
                c->SetColor(ObjectColor);
                XorRect(bandRect);
                c->SetWriteMode(savedWriteMode);
            }
            ShowCursor();
            if (tool) {
                if (GetDragMode() == ViewTool::kSelectBandDrag) {
                    tool->SelectInRect(*this, PressWorldPoint, CurrentWorldPoint, bandRect);
                } else {
                    tool->DeselectInRect(*this, PressWorldPoint, CurrentWorldPoint, bandRect);
                }
            }
            break;
        case ViewTool::kPanDrag:
            if (tool) tool->EndPan(*this, DragPoint);
            break;
        case ViewTool::kZoomDrag:
            if (tool) tool->EndZoom(*this, DragPoint);
            break;
        case ViewTool::kZoomRectDrag: ZoomToBand(); break;
        case ViewTool::kEditDrag: {
            if (!tool) break;
            const int32_t move = tool->GetMoveMode();
            if (move >= ViewTool::kMoveFirst && move <= ViewTool::kMove) {
                tool->EndMove(*this, CurrentWorldPoint, DragPoint);
            } else if (move >= ViewTool::kUniformScaleFirst && move <= ViewTool::kScaleCentroid) {
                // Drag has moved PressWorldPoint along with each scale step, so it holds the world
                // point of the last one, while PressPoint is still the pixel of the press.
                tool->EndScale(*this, PressWorldPoint, PressPoint);
            } else if (move >= ViewTool::kRotateFirst && move <= ViewTool::kRotateCentroid) {
                tool->EndRotate(*this, CurrentWorldPoint, DragPoint);
            }
            break;
        }
        default: break;
    }
    // Cleared last: the owner's calls above, and the test between selecting and deselecting, still
    // need the mode.
    SetDragMode(ViewTool::kNoDrag);
}

// ---- Right and middle buttons -----------------------------------------------------------

void View::RightDown(Point press) {
    PressPoint = press;
    // With kNoDrag set, the motion until the release has no effect in Drag; the right button just
    // opens the menu in RightUp.
    SetDragMode(ViewTool::kNoDrag);
}

void View::MiddleDown(Point press) {
    PressPoint = press;
    SetDragMode(ViewTool::kNoDrag);
}

void View::MiddleUp() { SetDragMode(ViewTool::kNoDrag); }

void View::RightUp() {
    Point p = LastMousePosition;
    uint16_t b = 0;
    // Reads the mouse anew, so that the menu opens where the pointer is now; ChooseViewType opens
    // its menu at the same DragPoint.
    PollInput(&p, &b, false);
    DragPoint = p;
    LastButtons = b;
    Dialog* menu = NewPopup();
    if (!menu) return;
    // A disabled view offers enabling and whatever the owner adds, since the other commands
    // concern a view that is shown.
    if (disabled) {
        AddItem(*menu, kEnableKey, "En~able");
    } else {
        AddItem(*menu, kDisableKey, "Dis~able");
        char title[TextButton::kTextSize];
        if (type == k3DView && camera) {
            std::snprintf(title, sizeof title, "~View: 3D: %s", camera->GetName());
        } else {
            // Indexed by the view type, so the names must stay in the order of the type values. A
            // 3-D view without a camera also takes its name from here.
            static const char* const names[] = {"Top", "Front", "Side", "3D"};
            std::snprintf(title, sizeof title, "~View: %s", names[std::min<int>(type, k3DView)]);
        }
        AddItem(*menu, kViewTypeKey, title);
        if (maximized) {
            AddItem(*menu, kMinimizeKey, "~Minimize");
        } else {
            AddItem(*menu, kMaximizeKey, "Ma~ximize");
        }
        // Fitting and the grid belong to the flat views. Of each pair of opposite commands, the
        // one that would change the present state is offered.
        if (type != k3DView) {
            AddItem(*menu, kZoomToFitKey, "~Zoom To Fit");
            if (gridOn) {
                AddItem(*menu, kGridOffKey, "Disable ~Grid");
                if (gridAutomatic) {
                    AddItem(*menu, kLockGridKey, "~Lock Grid");
                } else {
                    AddItem(*menu, kUnlockGridKey, "Un~lock Grid");
                }
            } else {
                AddItem(*menu, kGridOnKey, "Enable ~Grid");
            }
        }
        AddItem(*menu, kRedrawKey, "Redraw");
        AddItem(*menu, kPanKey, "Pan");
        AddItem(*menu, kZoomKey, "Zoom");
        AddItem(*menu, kSelectKey, "Select");
    }
    ViewTool* tool = owner;
    // The owner's items must be in before the layout places the menu, and the layout must be done
    // before PointAtCounterpart asks an item for its rectangle.
    if (tool) tool->AddPopupItems(*this, *menu);
    menu->LayoutPopup(DragPoint.x, DragPoint.y, true);
    if (tool) tool->PointAtCounterpart(*this, *menu);
    Button* chosen = nullptr;
    if (menu->Run(&chosen) && chosen) {
        // The menu closes before the command runs, since the command may redraw the view or open
        // the menu of view types.
        HideCursor();
        menu->Close();
        if (tool) {
            // The owner has the first say. ViewTool's own version passes the key back to the
            // view's PopupCommand and then remembers it for the next menu.
            tool->PopupCommand(*this, chosen->GetId());
        } else {
            PopupCommand(chosen->GetId());
        }
        ShowCursor();
    } else if (tool) {
        tool->PopupCancelled(*this);
    }
    // Covers a cancelled run that left the menu open; after a choice it was closed above.
    if (menu->IsOpen()) menu->Close();
    delete menu;
    SetDragMode(ViewTool::kNoDrag);
}

void View::GetShownSizes(double& across, double& up) const {
    switch (type) {
        case kTopView:
            across = size.x;
            up = size.y;
            break;
        case kFrontView:
            across = size.x;
            up = size.z;
            break;
        // Side views come here, and 3-D views too, for which the result has no meaning;
        // ChooseViewType therefore does not ask for it in their case.
        default:
            across = size.y;
            up = size.z;
            break;
    }
}

void View::ChooseViewType() {
    Dialog* menu = NewPopup();
    if (!menu) return;
    AddItem(*menu, kFrontItem, "~Front");
    AddItem(*menu, kTopItem, "~Top");
    AddItem(*menu, kSideItem, "~Side");
    for (int32_t i = 0; i < SceneCameras.GetCount(); ++i) {
        // The key keeps the index in the list even when an entry is skipped, so that subtracting
        // kFirstCameraItem finds the same camera again.
        if (Camera* c = SceneCameras.GetCamera(i)) AddItem(*menu, kFirstCameraItem + i, c->GetName());
    }
    menu->LayoutPopup(DragPoint.x, DragPoint.y, true);
    // RightUp hid the cursor before the command, so it is shown for this menu and hidden again
    // afterwards, which keeps the calls paired.
    ShowCursor();
    Button* chosen = nullptr;
    const bool picked = menu->Run(&chosen) && chosen;
    HideCursor();
    if (picked) {
        Vector s = size;
        // A 3-D view has no shown sizes: its stored ones go over.
        const bool flat = type != k3DView;
        double a = 0, b = 0;
        // Must come before the type changes, as it picks the sizes by the old type. A top view
        // with size (40, 30, 5) gives 40 and 30, and as a front view gets (40, 30, 30): the
        // picture keeps its extent.
        if (flat) GetShownSizes(a, b);
        const int32_t key = chosen->GetId();
        bool known = true;
        switch (key) {
            case kFrontItem:
                type = kFrontView;
                if (flat) s.x = a, s.z = b;
                break;
            case kTopItem:
                type = kTopView;
                if (flat) s.x = a, s.y = b;
                break;
            case kSideItem:
                type = kSideView;
                if (flat) s.y = a, s.z = b;
                break;
            default:
                // The camera is looked up again by its index; if there is none, the type and the
                // sizes stay as they were.
                if (Camera* c = SceneCameras.GetCamera(key - kFirstCameraItem)) {
                    type = k3DView;
                    SetCamera(c, true);
                } else {
                    known = false;
                }
                break;
        }
        if (known) {
            if (NearlyEqual(s.x, 0)) s.x = kFallbackSize;
            if (NearlyEqual(s.y, 0)) s.y = kFallbackSize;
            if (NearlyEqual(s.z, 0)) s.z = kFallbackSize;
            SetSize(s.x, s.y, s.z);
            ResetRedraw(true, 1, nullptr);
        }
    }
    if (menu->IsOpen()) menu->Close();
    delete menu;
}

void View::PopupCommand(int32_t key) {
    switch (key) {
        case kEnableKey:
            Enable();
            Show();
            ResetRedraw(true, 1, nullptr);
            break;
        case kDisableKey: Disable(); break;
        case kViewTypeKey: ChooseViewType(); break;
        case kMinimizeKey:
            // The maximized layout is the owner's affair, so without an owner these three commands
            // do nothing.
            if (owner) owner->RestoreView(*this);
            break;
        case kMaximizeKey:
            if (owner) owner->MaximizeView(*this);
            break;
        case kZoomToFitKey:
            if (owner) owner->ZoomToFit(*this);
            break;
        case kGridOffKey:
        case kLockGridKey:
        case kUnlockGridKey:
        case kGridOnKey:
            // One of the four tests applies, and all four keys share the redraw. Locking clears
            // gridAutomatic and leaves gridOn as it is.
            if (key == kGridOffKey) gridOn = false;
            if (key == kLockGridKey) gridAutomatic = false;
            if (key == kUnlockGridKey) gridAutomatic = true;
            if (key == kGridOnKey) gridOn = true;
            ResetRedraw(true, 1, nullptr);
            break;
        case kRedrawKey: ResetRedraw(true); break;
        // Arms the gesture for the next left press and starts nothing yet.
        case kPanKey: ArmPan(true); break;
        case kZoomKey: ArmZoom(true); break;
        case kSelectKey: ArmSelect(true); break;
        // Keys of items that the owner added end here with a log entry, unless its PopupCommand
        // handles them first.
        default: WriteLog("VIEWPOP: Strange key to handle in base : %d", static_cast<int>(key)); break;
    }
}

void View::PopupCancelled() {}

// ---- Pan and zoom -----------------------------------------------------------------------

void View::Pan(Point delta) {
    if (type != k3DView) {
        Vector d;
        ScreenToWorldDelta(delta, d);
        // A flat view pans by shifting its origin by the world length of the step; its size and so
        // its scale stay the same.
        origin.Set(origin.x + d.x, origin.y + d.y, origin.z + d.z);
        ResetRedraw(true, 1, nullptr);
        return;
    }
    // A 3-D view pans by turning the camera where it stands: its location stays and its look-at
    // point moves.
    if (!camera) return;
    const double w = Width();
    const double h = Height();
    if (w == 0 || h == 0) return;
    Vector l, t;
    camera->GetLocation(l);
    camera->GetLookAt(t);
    const double g = camera->GetAngle();
    // A drag across the full width turns by the camera's whole angle: with an angle of 60 and a
    // width of 600, 10 pixels turn by 1. Over the full height it is three quarters of the angle.
    const double a = g * delta.x / w;
    const double b = g * 0.75 * delta.y / h;
    Matrix m;
    MatIdentity(m);
    MatRotateZ(m, -a);
    // Taken relative to the location, so that the rotation goes round the camera and not round the
    // world's origin.
    Vector d(t.x - l.x, t.y - l.y, t.z - l.z);
    MatTransformPoint(d, m);
    camera->SetLookAt(Vector(l.x + d.x, l.y + d.y, l.z + d.z));
    // Read back, so that the tilt starts from the look-at point the camera now holds.
    camera->GetLookAt(t);
    d.Set(t.x - l.x, t.y - l.y, t.z - l.z);
    // The tilt is about the Y axis, so the turns by f and -f about Z enclose it and make it follow
    // the camera's heading. Without them the tilt would depend on the direction the camera faces.
    const double f = PolarAngle(d.x, d.y);
    MatIdentity(m);
    MatRotateZ(m, f);
    MatRotateY(m, b);
    MatRotateZ(m, -f);
    MatTransformPoint(d, m);
    camera->SetLookAt(Vector(l.x + d.x, l.y + d.y, l.z + d.z));
    ResetRedraw(true, 1, nullptr);
}

void View::Zoom(Point delta) {
    // Ten pixels down give 0.8, so the view shows less of the world and comes closer; ten pixels
    // up give 1.2.
    const double f = std::clamp(1.0 - delta.y * kZoomPerPixel, kMinZoomFactor, kMaxZoomFactor);
    if (type == k3DView) {
        if (!camera) return;
        double x, y, z;
        camera->GetScale(x, y, z);
        // A 3-D view has no size to change here; the factor goes into the z part of the camera's
        // scale, and x and y stay.
        camera->SetScale(Vector(x, y, z * f));
        ResetRedraw(true, 1, nullptr);
        return;
    }
    // Taken before the size changes, so that the view zooms about its middle. With origin 0, size
    // 100 and factor 0.8 the centre is 50, the size becomes 80 and the origin 10.
    const Vector centre(origin.x + size.x * 0.5, origin.y + size.y * 0.5, origin.z + size.z * 0.5);
    size.Set(size.x * f, size.y * f, size.z * f);
    origin.Set(centre.x - size.x * 0.5, centre.y - size.y * 0.5, centre.z - size.z * 0.5);
    // The size was written directly, so the scale has to follow before the view is drawn again.
    UpdateScale();
    ResetRedraw(true, 1, nullptr);
}
