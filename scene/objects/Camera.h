// Viewpoints of the scene, and the list of at most ten that draws the
// world axes and saves the cameras of a scene file. A camera keeps its own
// location and look-at point in place of the transform's translation; each
// point may follow an object or another camera.
#pragma once

#include <cstdint>

#include "core/Matrix.h"
#include "core/Rect.h"
#include "core/Strings.h"
#include "core/Vector.h"
#include "scene/objects/Obj.h"

class Camera : public Obj {
public:
    static constexpr double kMinLens = 0.1;
    // The widest lens the spot light aims with.
    static constexpr double kMaxLens = 179.0;
    // The limits of the lens through the scale.
    static constexpr double kMaxScaleLens = 175.0;

    Camera();
    Camera(DataFile& stream, bool load);
    ~Camera() override;

    // Cameras are not copied.
    BaseObj* Copy() const override;
    // No kind byte: the list writes none either.
    void Save(DataFile& stream) override;
    void ResolveLinks() override;
    bool UpdateMatrix(Matrix& m) override;
    // The location or the look-at point, by the edit target.
    void SetTranslate(Vector v) override;
    void GetTranslate(double& x, double& y, double& z) const override;
    void SetRotate(Vector v) override;
    // x the pyramid length, z the lens angle within 0.1 .. 175; y ignored.
    void SetScale(Vector v) override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    // The camera block from the world view points.
    void ExportBody(std::FILE* file) override;

    void GetLocation(Vector& v) const { v = location; }
    void GetLookAt(Vector& v) const { v = lookAt; }
    void SetLocation(Vector v);
    void SetLookAt(Vector v);
    Obj* GetPositionLink() const { return positionLink; }
    Obj* GetLookAtLink() const { return lookAtLink; }
    void SetPositionLink(Obj* link) { positionLink = link; }
    void SetLookAtLink(Obj* link) { lookAtLink = link; }

    double GetAngle() const { return lensAngle; }
    // Within 0.1 .. 179 degrees; the scale is not touched.
    void SetAngle(double degrees);
    double GetPyramidLength() const { return pyramidLength; }
    double GetAspect() const { return aspect; }

    void SetEditLocation() { editLocation = 1; }
    void SetEditLookAt() { editLocation = 0; }
    bool IsEditingLookAt() const { return editLocation == 0; }

    void SetViewport(Rect r, double aspectRatio);
    void SetViewportCoords(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double aspectRatio);
    int16_t GetCentreX() const { return centreX; }
    int16_t GetCentreY() const { return centreY; }
    int16_t GetHalfWidth() const { return halfWidth; }
    int16_t GetHalfHeight() const { return halfHeight; }

    // The world places of location and look-at point, through the links;
    // points that would coincide or stand vertically are nudged apart.
    void GetViewPoints(Vector& l, Vector& a);
    // The view frame and matrix from the view points.
    void BuildViewFrame(Vector& l, Vector& a);
    // Moves the stored location off a place where the view is undefined.
    void SeparatePoints();
    // World to camera: x right, y up in units of the half picture at the
    // point's depth, z the distance along the view.
    const Matrix& GetViewMatrix() const { return viewMatrix; }
    Vector GetDirection() const { return direction; }
    Vector GetRight() const { return right; }
    Vector GetUp() const { return up; }

    // Names read from a file until ResolveLinks.
    const char* GetPendingPositionName() const { return pendingPosition.GetText(); }
    const char* GetPendingLookAtName() const { return pendingLookAt.GetText(); }

private:
    void SetDefaultFields();

    int16_t centreX = 0;
    int16_t centreY = 0;
    int16_t halfWidth = 0;
    int16_t halfHeight = 0;
    double aspect = 1.3333333;
    double factorX = 0;
    double factorY = 0;
    double lensAngle = 30;
    Obj* positionLink = nullptr;
    Obj* lookAtLink = nullptr;
    Vector location{1, -8, 5};
    Vector lookAt{0, 0, 1};
    Vector direction;
    Vector right;
    Vector up;
    double pyramidLength = 5.0;
    uint8_t editLocation = 1;
    Matrix viewMatrix;
    String pendingPosition;
    String pendingLookAt;
};

class CameraList {
public:
    static constexpr int32_t kMaxCameras = 10;

    CameraList() = default;
    CameraList(const CameraList&) = delete;
    CameraList& operator=(const CameraList&) = delete;
    // Deletes the cameras; their names stay registered.
    ~CameraList();

    // A byte count, then the camera records; the names registered or made
    // unique. Cameras beyond the tenth are read and freed unregistered.
    bool Load(DataFile& stream);
    bool Save(DataFile& stream);
    // False when ten are held or for none: the camera stays the caller's.
    bool Add(Camera* camera);
    // Unregisters and deletes; the other cameras' links to it are cleared.
    bool Delete(Camera* camera);
    void Clear();
    Camera* FindByName(const char* name) const;
    Camera* GetCamera(int32_t index) const;
    Camera* GetFirst() const { return GetCamera(0); }
    int32_t GetCount() const { return count; }
    // Widens the box; no start reset.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax);
    void DetachObject(Obj* object, bool really);
    void ResolveLinks();
    // The world axes, then every camera.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected);
    void SetViewport(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double aspectRatio);

    // The object browser's passes over the cameras, in index order.
    void CalcBrowserSizes();
    void CalcBrowserXs();
    void CalcBrowserYs();
    void DrawBrowserEntries(BaseObj* selected, Rect clip);
    // The first code that is not 0, else 0.
    int BrowserHitTest(Point p, Obj*& hit);

private:
    int32_t count = 0;
    Camera* cameras[kMaxCameras] = {};
    int32_t viewX0 = 0;
    int32_t viewY0 = 0;
    int32_t viewX1 = 0;
    int32_t viewY1 = 0;
    double aspect = 1.333333;
};

// The scene's cameras.
extern CameraList SceneCameras;

// One live camera: the current one, else the list's first; the others
// follow in comment blocks.
void ExportCameras(const CameraList& list, std::FILE* file, Camera* current);
// The list link names are looked up in; ResolveLinks sets it.
extern CameraList* CurrentCameraList;
