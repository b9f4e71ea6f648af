/*
 * Works out where each camera stands and looks, and from that the view matrix, the wire pyramid,
 * the scene extent and the camera text for POV-Ray or Polyray. GetViewPoints is the common source:
 * it adds the stored points to the places of the linked objects, and the frame, wire, extent and
 * export start from its result. Links are read from a file as names and become pointers in
 * ResolveLinks, which has to run after the objects are loaded. The list owns its cameras, but the
 * links are plain pointers, so a linked object must be detached while it still exists.
 */
#include "scene/objects/Camera.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "ui/graphics/ColorSlots.h"

CameraList SceneCameras;
// Points at the scene's list until ResolveLinks of another list moves it; Camera::ResolveLinks
// looks up link names through it.
CameraList* CurrentCameraList = &SceneCameras;

namespace {

bool IsSpotLight(const Obj* o) {
    return o && o->GetKind() == kSpotLight;
}

bool IsCamera(const Obj* o) {
    return o && o->GetKind() == kCamera;
}

// A unit vector; fallback where the vector has no direction.
Vector Unit(Vector v, Vector fallback) {
    double length = v.Length();
    // The negated test catches a length that is not a number as well as zero, and isfinite catches
    // an overflowed one; dividing by any of these would spread bad values through the view matrix.
    if (!(length > 0) || !std::isfinite(length)) return fallback;
    return v * (1.0 / length);
}

double ClampLens(double degrees, double low, double high) {
    // Not a number from a file becomes the default lens.
    if (std::isnan(degrees)) return 30;
    // A lens of 200 with the limits 0.1 and 179 comes back as 179.
    if (degrees < low) return low;
    if (degrees > high) return high;
    return degrees;
}

// The origin of the thing's object space in the world.
Vector OriginOf(Obj* o, Vector local) {
    MatTransformPoint(local, *o->GetMatrix());
    return local;
}

}  // namespace

// ---- Camera -----------------------------------------------------------------------------

Camera::Camera() : Obj(-1) {
    SetDefaultFields();
}

Camera::Camera(DataFile& stream, bool load) : Obj(stream, load) {
    if (!load || stream.HasError()) {
        // The object is a usable default camera even when the base record failed; the caller has
        // to ask the stream whether the load went well.
        SetDefaultFields();
        return;
    }
    // The record's scale and rotation stand; only the fix-ups below touch them.
    kind = kCamera;
    lensAngle = 30;
    positionLink = lookAtLink = nullptr;
    editLocation = 1;
    uint8_t version = stream.GetVersion();
    double d;
    // The reads follow the order in which Save writes. A number that cannot be read leaves the
    // member's initial value in place.
    for (int i = 0; i < 3; ++i) {
        if (stream.ReadDouble(d)) location[i] = d;
    }
    for (int i = 0; i < 3; ++i) {
        if (stream.ReadDouble(d)) lookAt[i] = d;
    }
    if (version >= 10) {
        if (stream.ReadDouble(d)) lensAngle = ClampLens(d, kMinLens, kMaxLens);
    } else {
        // Records before version 10 hold a flag byte and, when it is 1, a double. The double is
        // read only to move the stream on: the lens stays at 30.
        uint8_t oldLens = 0;
        if (stream.ReadByte(oldLens) && oldLens == 1) stream.ReadDouble(d);
    }
    if (version >= 26) {
        // The linked objects may not be loaded yet, so just their names are kept. Save writes an
        // empty name for no link, and that is not stored, so nothing is looked up for it later.
        char text[DataFile::kStrnSize];
        if (stream.ReadStrn(text) && text[0]) pendingPosition = text;
        if (stream.ReadStrn(text) && text[0]) pendingLookAt = text;
    }
    // The comparisons are written so that not a number is reset too.
    if (!(std::fabs(scale[0]) >= 0.1f)) scale[0] = 5;
    // The stretch on y has to lie within 0.5 and 2 in size, so 3 is reset to 1, while x and z only
    // have a lower bound.
    if (!(std::fabs(scale[1]) >= 0.5f && std::fabs(scale[1]) <= 2)) scale[1] = 1;
    if (!(std::fabs(scale[2]) >= 0.1f)) scale[2] = 30;
    // The pyramid length has no field of its own in the record and is taken from the mended scale.
    // The lens angle does have one and is not taken from scale[2].
    pyramidLength = scale[0];
}

void Camera::SetDefaultFields() {
    kind = kCamera;
    lensAngle = 30;
    positionLink = lookAtLink = nullptr;
    editLocation = 1;
    // Relies on pyramidLength already having its member initialiser's value, since it is copied to
    // the scale and not set here.
    scale[0] = static_cast<float>(pyramidLength);
    scale[1] = 1;
    scale[2] = static_cast<float>(lensAngle);
    rotate[0] = rotate[1] = rotate[2] = 0;
}

Camera::~Camera() = default;

BaseObj* Camera::Copy() const {
    return nullptr;
}

// Writes the newest layout, with the lens and both link names in every record. The order must
// match the loading constructor, as the fields carry no tags.
void Camera::Save(DataFile& stream) {
    Obj::Save(stream);
    for (int i = 0; i < 3; ++i) stream.WriteDouble(location[i]);
    for (int i = 0; i < 3; ++i) stream.WriteDouble(lookAt[i]);
    stream.WriteDouble(lensAngle);
    stream.WriteStrn(positionLink ? positionLink->GetName() : "");
    stream.WriteStrn(lookAtLink ? lookAtLink->GetName() : "");
}

void Camera::ResolveLinks() {
    // Scene objects are searched before cameras, so an object wins over a camera of the same name.
    auto find = [](const char* name) -> Obj* {
        if (Obj* o = FindSceneObject(name)) return o;
        return CurrentCameraList ? CurrentCameraList->FindByName(name) : nullptr;
    };
    if (pendingPosition.GetText()) {
        positionLink = find(pendingPosition.GetText());
        if (!positionLink) WriteLog("CAMERA: Cannot find [%s] to position on.", pendingPosition.GetText());
        // The name is dropped whether or not it was found, so a later call does not search again
        // or overwrite a link set in the meantime.
        pendingPosition = static_cast<const char*>(nullptr);
    }
    if (pendingLookAt.GetText()) {
        lookAtLink = find(pendingLookAt.GetText());
        if (!lookAtLink) WriteLog("CAMERA: Cannot find [%s] to look at.", pendingLookAt.GetText());
        pendingLookAt = static_cast<const char*>(nullptr);
    }
    // A camera that both stands on and looks along the same spot light is that light's camera. The
    // light is told, so that AimCamera can steer it.
    if (positionLink && positionLink == lookAtLink && IsSpotLight(positionLink)) {
        static_cast<SpotLight*>(positionLink)->SetCamera(this);
    }
}

// Takes only the stored location as the local transform; rotation, scale and links play no part.
// The product is also written back to m, so the caller's matrix changes.
bool Camera::UpdateMatrix(Matrix& m) {
    Matrix local;
    MatIdentity(local);
    MatTranslate(local, location);
    MatMultiply(local, m, m);
    matrix = m;
    if (MatInvert(matrix, inverse)) return true;
    WriteLog("CAM: MatInvert failed! Singular matrix!");
    // A singular matrix leaves an identity inverse, so later code still has defined numbers to
    // work with, and the result tells the caller.
    MatIdentity(inverse);
    return false;
}

void Camera::SetTranslate(Vector v) {
    if (editLocation) {
        location = v;
    } else {
        lookAt = v;
    }
    // Even when the look-at point was edited, it is the location that may be nudged.
    SeparatePoints();
}

void Camera::GetTranslate(double& x, double& y, double& z) const {
    const Vector& v = editLocation ? location : lookAt;
    x = v.x;
    y = v.y;
    z = v.z;
}

// Any rotation is refused and reset to zero, because the view direction comes from the two points
// alone.
void Camera::SetRotate(Vector) {
    rotate[0] = rotate[1] = rotate[2] = 0;
}

void Camera::SetScale(Vector v) {
    if (v.x != scale[0]) pyramidLength = v.x;
    scale[0] = static_cast<float>(v.x);
    double lens = ClampLens(v.z, kMinLens, kMaxScaleLens);
    // The lens changes only when the scale's z does. After SetAngle(178) scale[2] is still 30, so
    // a call with z 30 keeps the 178, while z 40 sets the lens to 40.
    if (lens != scale[2]) lensAngle = lens;
    scale[2] = static_cast<float>(lens);
}

void Camera::SetLocation(Vector v) {
    location = v;
    SeparatePoints();
}

void Camera::SetLookAt(Vector v) {
    lookAt = v;
    SeparatePoints();
}

void Camera::SetAngle(double degrees) {
    lensAngle = ClampLens(degrees, kMinLens, kMaxLens);
}

void Camera::SetViewport(Rect r, double aspectRatio) {
    centreX = static_cast<int16_t>((r.x0 + r.x1) >> 1);
    centreY = static_cast<int16_t>((r.y0 + r.y1) >> 1);
    halfWidth = static_cast<int16_t>(r.Width() / 2);
    halfHeight = static_cast<int16_t>(r.Height() / 2);
    aspect = aspectRatio;
}

void Camera::SetViewportCoords(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double aspectRatio) {
    SetViewport(Rect(x0, y0, x1, y1), aspectRatio);
}

// Each result is the link's place plus the stored point, which acts as an offset along the world
// axes and is not turned with the linked object. Without a link the stored point is the world
// place itself.
void Camera::GetViewPoints(Vector& l, Vector& a) {
    l = Vector(0, 0, 0);
    if (IsCamera(positionLink)) {
        // A linked camera gives its stored location, not its own view points. Its links are not
        // followed, so two cameras linked to each other cannot recurse without end.
        static_cast<Camera*>(positionLink)->GetLocation(l);
    } else if (positionLink) {
        // On a spot light the offset is cleared in the member itself, so the camera sits exactly
        // on the light. This is why the method is not const.
        if (IsSpotLight(positionLink)) location = Vector(0, 0, 0);
        l = OriginOf(positionLink, Vector(0, 0, 0));
    }
    a = Vector(0, 0, 0);
    if (IsCamera(lookAtLink)) {
        static_cast<Camera*>(lookAtLink)->GetLookAt(a);
    } else if (lookAtLink) {
        Vector point(0, 0, 0);
        if (IsSpotLight(lookAtLink)) {
            lookAt = Vector(0, 0, 0);
            // A light shines along its negative z axis, so the camera looks at the point one unit
            // down that axis.
            point = Vector(0, 0, -1);
        }
        a = OriginOf(lookAtLink, point);
    }
    l += location;
    a += lookAt;
    if (l.x == a.x && l.y == a.y && l.z == a.z) l.y -= 0.1;
    // With equal x and y the view is vertical and BuildViewFrame has no horizontal right vector. A
    // location (2, 3, 9) over a target (2, 3, 0) is returned as (2, 2.999, 9). The stored location
    // is not changed here.
    if (l.x == a.x && l.y == a.y) l.y -= 0.001;
}

void Camera::SeparatePoints() {
    Vector l, a;
    GetViewPoints(l, a);
    // Moves the member itself off the world's z axis: location (0, 0, 5) with look-at (3, 0, 0)
    // and no links becomes (0, -0.001, 5).
    if (l.x == 0 && l.y == 0) location.y -= 0.001;
    if (l.x == a.x && l.y == a.y && l.z == a.z) location.y += 0.01;
    if (l.x == a.x && l.y == a.y) location.y += 0.01;
}

void Camera::BuildViewFrame(Vector& l, Vector& a) {
    GetViewPoints(l, a);
    direction = Unit(a - l, Vector(0, 1, 0));
    // The right vector is the direction turned a quarter in the ground plane, so it has no z part
    // and the camera does not roll. Direction (0, 1, 0) gives right (1, 0, 0) and up (0, 0, 1).
    right = Unit(Vector(direction.y, -direction.x, 0), Vector(1, 0, 0));
    up = Unit(Cross(right, direction), Vector(0, 0, 1));
    // These are half the picture's width and height at distance 1. A 90 degree lens gives 1 across
    // and, with an aspect of 4/3, 0.75 up.
    factorX = std::tan(lensAngle * DEG2RAD / 2);
    factorY = factorX / aspect;

    const Vector* axes[3] = {&right, &up, &direction};
    MatIdentity(viewMatrix);
    for (int row = 0; row < 3; ++row) {
        // Points are row vectors, so the axes stand in the columns and the translation in the last
        // row.
        for (int col = 0; col < 3; ++col) viewMatrix[row][col] = (*axes[col])[row];
        viewMatrix[row][3] = 0;
    }
    // The negated dot products bring the camera's location to the origin of the view space.
    for (int col = 0; col < 3; ++col) viewMatrix[3][col] = -Dot(*axes[col], l);
    viewMatrix[3][3] = 1;
    // Dividing by the half sizes puts the picture's edge where x or y equals the depth. With a 90
    // degree lens, a point 4 ahead and 4 to the right gets x 4 and z 4. A zero factor scales by 1
    // to avoid dividing by zero.
    double sx = factorX != 0 ? 1 / factorX : 1;
    double sy = factorY != 0 ? 1 / factorY : 1;
    MatScale(viewMatrix, sx, sy, 1);
}

void Camera::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool) {
    Vector l, a;
    BuildViewFrame(l, a);
    // The ranges start out empty, so both early returns below leave the camera with no wire of its
    // own.
    firstVertex = vertexEnd = nextVertex;
    firstEdge = edgeEnd = nextEdge;
    // A spot light's camera is drawn by the light.
    if (IsSpotLight(positionLink) && IsSpotLight(lookAtLink)) return;

    double length = pyramidLength;
    Vector side = right * factorX;
    Vector rise = up * factorY;
    // Vertex 0 is the eye, 1 to 4 go round the picture rectangle at the pyramid's length, and 5 is
    // the look-at point.
    const Vector corners[6] = {l,
                               l + (direction + side - rise) * length,
                               l + (direction - side - rise) * length,
                               l + (direction - side + rise) * length,
                               l + (direction + side + rise) * length,
                               a};
    // Four edges from the eye to the corners, one to the look-at point, then the four sides of the
    // rectangle.
    const int pairs[9][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};
    // The wire is added whole or not at all; the counters move only after everything is written.
    if (!WireFits(nextVertex, 6, nextEdge, 9)) return;
    auto color = static_cast<uint8_t>(selected == this ? SelectedCameraColor : CameraColor);
    for (int i = 0; i < 6; ++i) COORDS[nextVertex + i] = corners[i];
    for (int i = 0; i < 9; ++i) {
        Edges[nextEdge + i].Set(pairs[i][0] + nextVertex, pairs[i][1] + nextVertex, color);
        EdgeObj[nextEdge + i] = this;
    }
    nextVertex += 6;
    nextEdge += 9;
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

// ---- CameraList -------------------------------------------------------------------------

namespace {

// A spot light that holds the camera through both links lets it go.
void ReleaseFromSpotLight(Camera* camera) {
    for (Obj* link : {camera->GetPositionLink(), camera->GetLookAtLink()}) {
        // One link to the light is enough. The comparison leaves a light alone that meanwhile
        // holds another camera.
        if (IsSpotLight(link) && static_cast<SpotLight*>(link)->GetCamera() == camera) {
            static_cast<SpotLight*>(link)->SetCamera(nullptr);
        }
    }
}

}  // namespace

CameraList::~CameraList() {
    for (int32_t i = 0; i < count; ++i) delete cameras[i];
    count = 0;
}

bool CameraList::Load(DataFile& stream) {
    // Set before the records, since Add hands this aspect to each camera.
    aspect = 1.333333;
    uint8_t n = 0;
    if (!stream.ReadByte(n)) return false;
    for (int i = 0; i < n; ++i) {
        auto* camera = new (std::nothrow) Camera(stream, true);
        if (!camera) {
            stream.SetError(DataFile::kOutOfMemory);
            return false;
        }
        // A record cut short is not kept, and nothing behind it is read.
        if (stream.HasError()) {
            delete camera;
            return false;
        }
        if (count >= kMaxCameras) {
            delete camera;
            // The count byte can be as high as 255. Surplus records are still read, so that the
            // stream ends up behind the last one.
            continue;
        }
        if (IsNameFree(camera->GetName())) {
            RegisterName(camera->GetName());
        } else {
            camera->SetName(MakeUniqueName(camera->GetName(), true));
        }
        // The room was checked above, so Add accepts the camera and the list owns it from here.
        Add(camera);
    }
    return !stream.HasError();
}

bool CameraList::Save(DataFile& stream) {
    stream.WriteByte(static_cast<uint8_t>(count));
    for (int32_t i = 0; i < count; ++i) cameras[i]->Save(stream);
    return !stream.HasError();
}

bool CameraList::Add(Camera* camera) {
    if (!camera || count >= kMaxCameras) return false;
    cameras[count++] = camera;
    camera->SetViewportCoords(viewX0, viewY0, viewX1, viewY1, aspect);
    return true;
}

bool CameraList::Delete(Camera* camera) {
    int32_t index = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (cameras[i] == camera) index = i;
    }
    if (index < 0) return false;
    // Name, links and light are dealt with before the delete, because all three steps still read
    // the camera.
    UnregisterName(camera->GetName());
    for (int32_t i = 0; i < count; ++i) {
        if (cameras[i]->GetPositionLink() == camera) cameras[i]->SetPositionLink(nullptr);
        if (cameras[i]->GetLookAtLink() == camera) cameras[i]->SetLookAtLink(nullptr);
    }
    ReleaseFromSpotLight(camera);
    delete camera;
    // Closes the gap and keeps the order of the rest: deleting index 1 of five moves 2, 3 and 4
    // down one and clears slot 4.
    for (int32_t i = index; i + 1 < count; ++i) cameras[i] = cameras[i + 1];
    cameras[--count] = nullptr;
    return true;
}

void CameraList::Clear() {
    // Every link is looked at while all cameras still exist: they may link
    // to each other.
    for (int32_t i = 0; i < count; ++i) {
        UnregisterName(cameras[i]->GetName());
        ReleaseFromSpotLight(cameras[i]);
    }
    for (int32_t i = 0; i < count; ++i) {
        delete cameras[i];
        cameras[i] = nullptr;
    }
    count = 0;
}

Camera* CameraList::FindByName(const char* name) const {
    if (!name) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (std::strcmp(cameras[i]->GetName(), name) == 0) return cameras[i];
    }
    return nullptr;
}

Camera* CameraList::GetCamera(int32_t index) const {
    return index >= 0 && index < count ? cameras[index] : nullptr;
}

void CameraList::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) {
    for (int32_t i = 0; i < count; ++i) {
        Vector l, a;
        cameras[i]->GetViewPoints(l, a);
        // Only the two view points count, not the pyramid's corners. Minimum and maximum are
        // tested separately, so that a single point can set both in a box that starts inside out.
        for (const Vector& p : {l, a}) {
            if (p.x < xmin) xmin = p.x;
            if (p.y < ymin) ymin = p.y;
            if (p.z < zmin) zmin = p.z;
            if (p.x > xmax) xmax = p.x;
            if (p.y > ymax) ymax = p.y;
            if (p.z > zmax) zmax = p.z;
        }
    }
}

void CameraList::DetachObject(Obj* object, bool really) {
    if (!really || !object) return;
    // Covers the object and whatever FindByName finds within it. Comparing pointers keeps a link
    // to another object that merely has the same name. The link's name is read, so this has to run
    // before the objects are deleted.
    auto held = [object](Obj* link) { return link && (link == object || object->FindByName(link->GetName()) == link); };
    for (int32_t i = 0; i < count; ++i) {
        if (held(cameras[i]->GetPositionLink())) cameras[i]->SetPositionLink(nullptr);
        if (held(cameras[i]->GetLookAtLink())) cameras[i]->SetLookAtLink(nullptr);
    }
}

void CameraList::ResolveLinks() {
    // Must come first: the cameras search this list for names that no scene object has.
    CurrentCameraList = this;
    for (int32_t i = 0; i < count; ++i) cameras[i]->ResolveLinks();
}

void CameraList::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected) {
    // Vertices 0 to 3 are the origin and the axis tips at 10; the rest form the letters X, Y and Z
    // just beyond the tips.
    static const Vector axes[16] = {{0, 0, 0},     {10, 0, 0},  {0, 10, 0},    {0, 0, 10},
                                    {-1, 14, 0},   {0, 12.5, 0}, {0, 11, 0},   {1, 14, 0},
                                    {11, -1.5, 0}, {11, 1.5, 0}, {13, -1.5, 0}, {13, 1.5, 0},
                                    {-1, 0, 11},   {1, 0, 11},   {1, 0, 14},    {-1, 0, 14}};
    struct AxisEdge {
        int a, b;
        // Colours are held by address and read on each call, so a changed colour shows in the next
        // wire.
        const int32_t* color;
    };
    const AxisEdge lines[11] = {{0, 1, &AxisXColor},  {0, 2, &AxisYColor},  {0, 3, &AxisZColor},  {8, 11, &AxisXColor},
                                {9, 10, &AxisXColor}, {4, 5, &AxisYColor},  {5, 6, &AxisYColor},  {5, 7, &AxisYColor},
                                {12, 13, &AxisZColor}, {12, 14, &AxisZColor}, {15, 14, &AxisZColor}};
    for (int i = 0; i < 16; ++i) COORDS[nextVertex + i] = axes[i];
    for (int i = 0; i < 11; ++i) {
        Edges[nextEdge + i].Set(lines[i].a + nextVertex, lines[i].b + nextVertex, static_cast<uint8_t>(*lines[i].color));
        // The axes belong to no object.
        EdgeObj[nextEdge + i] = nullptr;
    }
    nextVertex += 16;
    nextEdge += 11;
    for (int32_t i = 0; i < count; ++i) {
        Matrix identity;
        // A fresh identity for each camera, since UpdateMatrix multiplies into the matrix it is
        // given; a shared one would add up the locations.
        MatIdentity(identity);
        cameras[i]->UpdateMatrix(identity);
        cameras[i]->AddWire(nextVertex, nextEdge, selected, true);
    }
}

void CameraList::SetViewport(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double aspectRatio) {
    // Kept in the list as well, so that a camera added later gets the same viewport.
    viewX0 = x0;
    viewY0 = y0;
    viewX1 = x1;
    viewY1 = y1;
    aspect = aspectRatio;
    for (int32_t i = 0; i < count; ++i) cameras[i]->SetViewportCoords(x0, y0, x1, y1, aspectRatio);
}

// The spot light aims the camera linked to it: the light only knows that
// it has one.
void SpotLight::AimCamera() {
    constexpr double kLensFactor = 1.333;
    Matrix identity;
    MatIdentity(identity);
    // Places the light from an identity parent. This happens before the camera test, so the
    // light's matrix is refreshed even without a camera.
    BaseObj::UpdateMatrix(identity);
    Vector position(0, 0, 0);
    Vector target(0, 0, -1);
    MatTransformPoint(position, matrix);
    MatTransformPoint(target, matrix);
    if (!camera) return;
    camera->SetLocation(position);
    camera->SetLookAt(target);
    // Falloff is measured from the light's axis. At an aspect of 1.333 the factor cancels in
    // BuildViewFrame, so half the picture's height matches the light's cone. A falloff of 45 gives
    // a lens of about 106 degrees.
    double lens = 2 * std::atan(kLensFactor * std::tan(falloff * DEG2RAD)) * RAD2DEG;
    if (lens < 2) lens = 2;
    if (lens > 179) lens = 179;
    camera->SetAngle(lens);
}

// ---- Export -----------------------------------------------------------------------------

namespace {

// A name in a line comment; "*/" would end the block a commented-out
// camera stands in, so it is written "* /".
std::string CommentName(const char* name) {
    std::string text = name ? name : "";
    // A control character (a line feed) would end the comment line.
    for (char& c : text) {
        // The cast keeps bytes above 127 from counting as negative and being blanked.
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    for (size_t at; (at = text.find("*/")) != std::string::npos;) text.replace(at, 2, "* /");
    return text;
}

}  // namespace

void Camera::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    Vector l;
    Vector a;
    GetViewPoints(l, a);
    const char* id = MakeIdentifier(GetName());
    if (IsPovray()) {
        ExportFprintf(file, "camera {  //  Camera %s\n", id);
        // The line is left open for the link's name; the line feed at the start of the next text
        // ends that comment.
        ExportFprintf(file, "  location  <%.3f, %.3f, %.3f>", l.x, l.y, l.z);
        if (positionLink) ExportFprintf(file, " // Attached to %s", CommentName(positionLink->GetName()).c_str());
        // The length of the direction vector sets the lens against the fixed width of 1.3333: 30
        // degrees gives 2.4880 and 90 gives 0.6667.
        ExportFprintf(file, "\n  direction <0.0,     0.0,  %.4f>\n",
                      0.666666 / std::tan(lensAngle * 3.141592654 / 180 * 0.5));
        ExportFprintf(file, "  sky       <0.0,     0.0,  1.0>  // Use right handed-system!\n");
        ExportFprintf(file, "  up        <0.0,     0.0,  1.0>  // Where Z is up\n");
        ExportFprintf(file, "  right     <1.3333,  0.0,  0.0>\n");
        // Comes last because POV-Ray applies camera items in order, and look_at turns the vectors
        // set before it.
        ExportFprintf(file, "  look_at   <%.3f, %.3f, %.3f>", a.x, a.y, a.z);
        if (lookAtLink) ExportFprintf(file, " // Following %s", CommentName(lookAtLink->GetName()).c_str());
        ExportFprintf(file, "\n}\n\n");
    } else {
        ExportFprintf(file, "viewpoint {  //  Camera %s\n", id);
        ExportFprintf(file, "  from <%.3f, %.3f, %.3f>", l.x, l.y, l.z);
        if (positionLink) ExportFprintf(file, " // Attached to %s", CommentName(positionLink->GetName()).c_str());
        ExportFprintf(file, "\n  at   <%.3f, %.3f, %.3f>", a.x, a.y, a.z);
        if (lookAtLink) ExportFprintf(file, " // Following %s", CommentName(lookAtLink->GetName()).c_str());
        ExportFprintf(file, "\n  up   <0.000, 0.000, 1.000>\n");
        ExportFprintf(file, "  angle %.1f*(3/4)\n", lensAngle);
        ExportFprintf(file, "  aspect -4/3\n");
        ExportFprintf(file, "  resolution %d, %d\n", static_cast<int>(ExportWidth), static_cast<int>(ExportHeight));
        ExportFprintf(file, "}\n\n");
    }
}

// With cameras A, B and C and B current, B is written live, then A and C in comment blocks. With
// no current camera A is the live one. An empty list writes nothing, even with a current camera.
void ExportCameras(const CameraList& list, std::FILE* file, Camera* current) {
    if (list.GetCount() == 0) return;
    bool written = false;
    bool commented = false;
    if (current) {
        current->ExportBody(file);
        written = true;
    }
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        Camera* camera = list.GetCamera(i);
        if (!camera || camera == current) continue;
        if (!written) {
            camera->ExportBody(file);
            written = true;
            continue;
        }
        if (!commented) std::fputs("//    Other cameras are commented out.\n", file);
        commented = true;
        std::fputs("/*\n", file);
        camera->ExportBody(file);
        std::fputs("*/\n\n", file);
    }
}
