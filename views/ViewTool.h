// Every interactive screen that works through the views: a view hands its
// presses, drag steps, releases and pop-up choices to its owner, a view
// tool, whose DragMode and MoveMode decide what a drag does.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Vector.h"

class BaseObj;
class Camera;
class CameraList;
class Dialog;
class View;

class ViewTool {
public:
    // The gestures of a left drag.
    enum DragModes : int32_t {
        kNoDrag = 0,
        kRenderRegionDrag = 1,
        kSelectBandDrag = 2,
        kDeselectBandDrag = 3,
        kPanDrag = 4,
        kZoomDrag = 5,
        kZoomRectDrag = 6,
        kEditDrag = 11,
    };
    // The edit operations of an edit drag, in groups of three: nothing marked
    // yet, marked, about the centroid of the marked points.
    enum MoveModes : int32_t {
        kMoveFirst = 10,
        kMove = 11,
        kUniformScaleFirst = 12,
        kUniformScale = 13,
        kUniformScaleCentroid = 14,
        kScaleFirst = 15,
        kScale = 16,
        kScaleCentroid = 17,
        kRotateFirst = 18,
        kRotate = 19,
        kRotateCentroid = 20,
    };

    ViewTool() = default;
    // The camera and the gesture go along; the edit mode and the pop-up memory do not.
    ViewTool(const ViewTool& source);
    ViewTool& operator=(const ViewTool&) = delete;
    virtual ~ViewTool();

    virtual void Drag(View& view, Point delta);
    virtual void LeftDown(View& view, Point press);
    virtual void LeftUp(View& view);
    virtual void RightDown(View& view, Point press);
    virtual void RightUp(View& view);
    virtual void MiddleDown(View& view, Point press);
    virtual void MiddleUp(View& view);
    virtual void StartPan(View& view, Point press);
    virtual void Pan(View& view, Point delta);
    virtual void EndPan(View& view, Point at);
    virtual void StartZoom(View& view, Point press);
    virtual void Zoom(View& view, Point delta);
    virtual void EndZoom(View& view, Point at);
    virtual void MaximizeView(View& view) = 0;
    virtual void RestoreView(View& view) = 0;
    virtual void ZoomToFit(View& view) = 0;
    // The band's corners in drag order.
    virtual void SelectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) = 0;
    virtual void DeselectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld,
                                const Rect& band) = 0;
    virtual void StartMove(View& view, const Vector& pressWorld, Point press) = 0;
    virtual void Move(View& view, const Vector& worldDelta, Point delta) = 0;
    virtual void EndMove(View& view, const Vector& world, Point at) = 0;
    virtual void StartRotate(View& view, const Vector& pressWorld, Point press) = 0;
    // Absolute points, not deltas.
    virtual void Rotate(View& view, const Vector& world, Point at) = 0;
    virtual void EndRotate(View& view, const Vector& world, Point at) = 0;
    virtual void StartScale(View& view, const Vector& pressWorld, Point press) = 0;
    virtual void Scale(View& view, const Vector& worldDelta, Point delta) = 0;
    virtual void EndScale(View& view, const Vector& world, Point press) = 0;
    virtual void DrawOverlay(View& view);
    virtual void AddPopupItems(View& view, Dialog& menu);
    // Puts the pointer on the item that undoes the last pop-up choice.
    virtual void PointAtCounterpart(View& view, Dialog& menu);
    virtual void PopupCommand(View& view, int32_t key);
    virtual void PopupCancelled(View& view);
    virtual int32_t PopupCounterpart(View& view);
    virtual void DeleteCamera(Camera* camera);
    virtual void DeleteAllCameras();
    virtual void DropCamera(BaseObj* object) = 0;
    virtual void OfferCamera(Camera* camera) = 0;
    virtual void SetRedrawBudget(int32_t edges) = 0;

    int32_t GetDragMode() const { return dragMode; }
    void SetDragMode(int32_t mode) { dragMode = mode; }
    int32_t GetMoveMode() const { return moveMode; }
    void SetMoveMode(int32_t mode) { moveMode = mode; }
    int32_t GetLastPopupKey() const { return lastPopupKey; }
    Camera* GetCurrentCamera() const { return currentCamera; }
    void SetCurrentCamera(Camera* camera) { currentCamera = camera; }
    static CameraList& GetCameraList();

protected:
    Camera* currentCamera = nullptr;  // not owned
    int32_t dragMode = kNoDrag;
    int32_t moveMode = kMove;
    int32_t lastPopupKey = 0;
};
