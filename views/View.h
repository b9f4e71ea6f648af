// A view: a framed screen rectangle onto the scene's wireframe, in
// parallel projection along one world axis (TOP, FRONT, SIDE) or in
// perspective through a camera (3D).
//
// Stored coordinates: each axis is measured the way the screen runs, the
// across axis from left to right and the up axis from top to bottom. The up
// axis is therefore kept negated, and in SIDE the across axis too (world Y
// grows to the left there). Origins, sizes and centres are stored values;
// the screen-to-world and world-to-screen conversions speak world values.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Strings.h"
#include "core/Vector.h"
#include "scene/wire/Wireframe.h"

class BaseObj;
class Camera;
class DataFile;
class ViewTool;

enum ViewType : uint8_t {
    kTopView = 0,
    kFrontView = 1,
    kSideView = 2,
    k3DView = 3,
};

class View {
public:
    // The frame is 3 pixels wide: raised bevel, panel line, sunken bevel.
    static constexpr int32_t kFrameWidth = 3;
    // The raster operations of a pending redraw.
    static constexpr uint8_t kCopyRaster = 1;
    static constexpr uint8_t kXorRaster = 2;

    View();
    View(const View& source);
    View& operator=(const View&) = delete;
    virtual ~View();

    // ---- Drawing the wireframe ----
    virtual void ResetRedraw(bool full, int32_t mode = 1, BaseObj* object = nullptr) = 0;
    virtual void ReDraw() = 0;
    virtual void EraseObj(BaseObj* object) = 0;
    virtual void DrawObj(BaseObj* object, bool interruptible) = 0;
    virtual void XOREraseObj(BaseObj* object) = 0;
    virtual void XORDrawObj(BaseObj* object) = 0;

    // ---- Mouse (the defaults behind the owner's forwarding slots) ----
    virtual void Drag(Point delta);
    virtual void LeftDown(Point press);
    virtual void LeftUp();
    virtual void RightDown(Point press);
    // The view's pop-up menu.
    virtual void RightUp();
    virtual void MiddleDown(Point press);
    virtual void MiddleUp();
    virtual void PopupCommand(int32_t key);
    virtual void PopupCancelled();

    // One input step: a slice of the pending redraw, one poll, and the
    // owner's press, drag and release calls for a point inside the view.
    void Process();
    // Setting one on clears the other two.
    void ArmPan(bool on);
    void ArmZoom(bool on);
    void ArmSelect(bool on);
    void Pan(Point delta);
    void Zoom(Point delta);

    // ---- Redraw budget ----
    void SetSlicePercent(int32_t percent);
    // The global budget, and this view's slice from it.
    void SetRedrawBudget(int32_t edges);
    int32_t GetSliceSize() const { return sliceSize; }
    int32_t GetSlicePercent() const { return slicePercent; }
    bool IsScrambled() const { return scrambled != 0; }
    void SetScrambled(bool on) { scrambled = on; }
    // Nothing of the last request is left to draw.
    bool RedrawDone() const { return nextEdge >= edgeEnd; }

    // The owner's gesture state; 0 and 11 without an owner.
    int32_t GetDragMode() const;
    void SetDragMode(int32_t mode);
    int32_t GetMoveMode() const;
    void SetMoveMode(int32_t mode);

    // Leaves the type, the frames and the armed flags as they are.
    void SetDefaults();

    // ---- Geometry, in stored coordinates ----
    void SetOrigin(double x, double y, double z) { origin.Set(x, y, z); }
    void GetOrigin(double& x, double& y, double& z) const;
    void GetSize(double& x, double& y, double& z) const;
    // Keeps the shown sizes at 4:3 by enlarging one; sizes that are not
    // finite, or two shown sizes of 0, leave the view's sizes as they were.
    void SetSize(double sx, double sy, double sz);
    // The sizes exactly as given, unfitted: a tool that borrowed the view
    // gives back what it found.
    void RestoreSize(double sx, double sy, double sz) {
        size.Set(sx, sy, sz);
        UpdateScale();
    }
    void SetCenter(double cx, double cy, double cz);
    // Fits the view to a box of world coordinates.
    void ZoomToBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
    void UpdateScale();
    double GetVerticalExtent() const { return verticalExtent; }

    int32_t Width() const { return inner.x1 - inner.x0; }
    int32_t Height() const { return inner.y1 - inner.y0; }
    int32_t Left() const { return inner.x0; }
    int32_t Top() const { return inner.y0; }
    int32_t GetHalfWidth() const { return halfWidth; }
    int32_t GetHalfHeight() const { return halfHeight; }
    const Rect& GetInnerRect() const { return inner; }
    const Rect& GetFrame() const { return frame; }
    const Rect& GetMaximizedRect() const { return maximizedFrame; }
    const Rect& GetNormalRect() const { return normalFrame; }

    // A shown view whose frame is replaced is drawn again at once.
    void SetMaximizedRect(const Rect& r);
    void SetNormalRect(const Rect& r);
    // Shown, and in the frame the maximised flag chooses.
    bool Contains(const Point& p) const;
    bool FrameContains(const Point& p) const;

    uint8_t GetType() const { return type; }
    void SetType(uint8_t t) { type = t; }
    ViewTool* GetOwner() const { return owner; }
    void SetOwner(ViewTool* tool) { owner = tool; }
    bool IsShown() const { return shown != 0; }
    bool IsMaximized() const { return maximized != 0; }
    bool IsDisabled() const { return disabled != 0; }
    bool IsBlankShown() const { return blankShown != 0; }
    bool IsPanArmed() const { return panArmed != 0; }
    bool IsZoomArmed() const { return zoomArmed != 0; }
    bool IsSelectArmed() const { return selectArmed != 0; }

    // ---- Grid ----
    bool IsGridOn() const { return gridOn != 0; }
    void SetGridOn(bool on) { gridOn = on; }
    bool IsGridAutomatic() const { return gridAutomatic != 0; }
    void SetGridAutomatic(bool on) { gridAutomatic = on; }
    double GetGridSpacing() const { return gridSpacing; }
    int32_t GetGridDecimals() const { return gridDecimals; }

    // ---- Projection ----
    // World point under an absolute screen point; the depth axis is 0.
    void ScreenToWorld(const Point& p, Vector& out) const;
    void MouseToWorld(Vector& out) const;
    // Relative to the inner top-left corner. A 2-D view answers visible
    // for every point; a 3-D view only inside its margin, and writes
    // nothing otherwise.
    bool WorldToScreen(const Vector& world, Point& out);
    // The origin shift that makes the picture follow a screen displacement.
    void ScreenToWorldDelta(const Point& delta, Vector& out) const;

    // ---- Camera ----
    Camera* GetCamera() const { return camera; }
    // Taken only when the view then has none.
    void SetCamera(Camera* c, bool replace);
    void DropCamera(const BaseObj* object);
    // After a scene load: the camera named by the view record.
    void ResolveCamera();
    const char* GetPendingCameraName() const { return pendingCamera.GetText(); }
    // The camera-space copy of the store's vertices that a 3-D view draws
    // from; stale while a re-projection is pending.
    CoordsStore& GetCameraVertices() { return cameraVertices; }
    bool IsProjectionPending() const { return verticesChanged != 0 || !cameraVertices.IsAllocated(); }

    // The screen rectangle of RenderRegion: x0 left, y0 bottom, x1 right, y1 top.
    void UpdateRenderRegion();
    const Rect& GetRenderRect() const { return renderRect; }

    // ---- Scene file ----
    bool Save(DataFile& stream);
    bool Load(DataFile& stream);
    // What a view record of a scene file sets, so that a load that is
    // refused can put the view back as it found it.
    struct Record {
        Vector origin;
        Vector size;
        uint8_t gridOn = 1;
        uint8_t maximized = 0;
        uint8_t disabled = 0;
        uint8_t type = kTopView;
        String pendingCamera;
    };
    Record GetRecord() const;
    void SetRecord(const Record& record);

    // ---- Frame (on the screen canvas) ----
    void Show();
    void Hide(bool eraseInner = false);
    void Disable();
    void Enable() {
        disabled = false;
        blankShown = false;
    }
    // True when it switched frames.
    bool Maximize(bool on);
    // True when the view may draw; the viewport is then its inner rectangle.
    bool BeginDraw(bool clear);
    // Grid lines, ruler labels and the title, relative to the inner rectangle.
    void DrawGrid();

protected:
    void UpdateFrame();
    // The sizes on the across and up axes of a 2-D view.
    void GetShownSizes(double& across, double& up) const;
    // A rectangle of screen points drawn in XOR in the wire colour,
    // clipped to the inner rectangle.
    void XorRect(const Rect& r);
    void StartBand(Point p);
    void StartRenderRect(Point p);
    void EndRenderRect();
    void ZoomToBand();
    void ChooseViewType();
    // The title of the view: its type's name, or the camera's.
    const char* Title() const;

    Rect inner;
    Rect frame;
    Rect maximizedFrame;
    Rect normalFrame;
    Vector origin;
    Vector size;
    double verticalExtent = 0;
    double gridSpacing = 1.0;
    int32_t gridDecimals = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    int32_t nextEdge = 0;
    int32_t firstEdge = 0;
    int32_t edgeEnd = 0;
    int32_t sequenceLength = 0;
    int32_t bitCount = 0;
    uint32_t tapMask = 0;
    int32_t shiftRegister = 0;
    int32_t indexBase = 0;
    int32_t slicePercent = 25;
    int32_t sliceSize = 0;
    Camera* camera = nullptr;  // not owned
    CoordsStore cameraVertices;
    int32_t vertexFirst = 0;
    int32_t vertexEnd = 0;
    Rect bandRect;
    Rect renderRect;
    uint8_t savedWriteMode = 0;
    ViewTool* owner = nullptr;  // not owned
    uint8_t shown = 0;
    uint8_t maximized = 0;
    uint8_t gridOn = 1;
    uint8_t disabled = 0;
    uint8_t scrambled = 1;
    uint8_t gridAutomatic = 1;
    uint8_t fullRedraw = 1;
    uint8_t erase = 0;
    uint8_t interruptible = 0;
    uint8_t verticesChanged = 0;
    uint8_t panArmed = 0;
    uint8_t zoomArmed = 0;
    uint8_t selectArmed = 0;
    // A disabled view's blank area is on screen: its pop-up still opens there.
    uint8_t blankShown = 0;
    uint8_t type = kTopView;
    uint8_t rasterOp = kCopyRaster;
    String pendingCamera;
};
