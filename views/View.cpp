/*
 * Converts between pixels and world coordinates for three flat views and a camera view, and keeps
 * the frame, camera and saved settings of each view. The flat conversions rest on origin, size and
 * verticalExtent; UpdateScale derives the last from the pixel shape and has to run after a change
 * of size, type or frame. Vertical world axes are stored negated in origin, because pixel rows
 * grow downward. A camera read from a scene is kept as a name until ResolveCamera looks it up, so
 * that call belongs after the cameras are loaded.
 */
#include "views/View.h"

#include <algorithm>
#include <cmath>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/Camera.h"
#include "views/PixelValue.h"
#include "views/ViewGlobals.h"

namespace {

// A camera name in a view record is at most this long; longer ones name no camera.
constexpr size_t kCameraNameBytes = DataFile::kStrnSize;

// Points this close to the camera plane, or behind it, have no picture.
constexpr double kMinDepth = 1e-6;

bool Finite(double a, double b, double c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// The budget times a per cent can pass the 32-bit range when VIEWLINES is huge.
int32_t SliceOf(int32_t budget, int32_t percent) {
    // A budget of 2000000000 at 25 per cent passes through 50000000000 and gives 500000000; at 200
    // per cent the result is held to 2147483647.
    const int64_t slice = int64_t{budget} * percent / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(slice, INT32_MIN, INT32_MAX));
}

}  // namespace

View::View() {
    SetDefaults();
    normalFrame.Set(0, 0, 0, 0);
}

// The redraw order, the gesture arming and a name still waiting for its
// camera belong to the original alone.
View::View(const View& source)
    : inner(source.inner),
      frame(source.frame),
      maximizedFrame(source.maximizedFrame),
      normalFrame(source.normalFrame),
      origin(source.origin),
      size(source.size),
      gridSpacing(source.gridSpacing),
      gridDecimals(source.gridDecimals),
      halfWidth(source.halfWidth),
      halfHeight(source.halfHeight),
      nextEdge(source.nextEdge),
      firstEdge(source.firstEdge),
      edgeEnd(source.edgeEnd),
      slicePercent(source.slicePercent),
      sliceSize(source.sliceSize),
      camera(source.camera),
      cameraVertices(source.cameraVertices),
      vertexFirst(source.vertexFirst),
      vertexEnd(source.vertexEnd),
      bandRect(source.bandRect),
      renderRect(source.renderRect),
      savedWriteMode(source.savedWriteMode),
      owner(source.owner),
      shown(source.shown),
      maximized(source.maximized),
      gridOn(source.gridOn),
      disabled(source.disabled),
      scrambled(source.scrambled),
      gridAutomatic(source.gridAutomatic),
      fullRedraw(source.fullRedraw),
      erase(source.erase),
      interruptible(source.interruptible),
      verticesChanged(source.verticesChanged),
      type(source.type),
      rasterOp(source.rasterOp) {}

View::~View() = default;

// Leaves the type and the frames as they are. The origin is half a size below zero, so the view is
// centred on 0: -12.5 + 25 / 2. Camera and owner are only let go, not deleted.
void View::SetDefaults() {
    shown = false;
    maximized = false;
    disabled = false;
    blankShown = false;
    gridOn = true;
    gridAutomatic = true;
    origin.Set(-12.5, -12.5, -12.5);
    size.Set(25.0, 25.0, 25.0);
    gridSpacing = 1.0;
    gridDecimals = 0;
    scrambled = true;
    fullRedraw = true;
    erase = false;
    rasterOp = kCopyRaster;
    nextEdge = 0;
    firstEdge = 0;
    edgeEnd = 0;
    slicePercent = 25;
    sliceSize = SliceOf(RedrawBudget, slicePercent);
    camera = nullptr;
    pendingCamera = static_cast<const char*>(nullptr);
    owner = nullptr;
}

void View::SetSlicePercent(int32_t percent) {
    slicePercent = percent;
    sliceSize = SliceOf(RedrawBudget, percent);
}

void View::SetRedrawBudget(int32_t edges) {
    // The budget is shared, but only this view's slice is worked out anew; another view keeps its
    // slice until one of these setters runs on it.
    RedrawBudget = edges;
    sliceSize = SliceOf(edges, slicePercent);
}

// ---- Geometry ---------------------------------------------------------------------------

void View::GetOrigin(double& x, double& y, double& z) const {
    x = origin.x;
    y = origin.y;
    z = origin.z;
}

void View::GetSize(double& x, double& y, double& z) const {
    x = size.x;
    y = size.y;
    z = size.z;
}

void View::SetSize(double sx, double sy, double sz) {
    Vector fitted(sx, sy, sz);
    // Stretch whichever shown size is short of 4:3; never shrink one.
    auto fit = [](double& across, double& up) {
        // A top view of 10 by 30 has a ratio of 3 and becomes 40 by 30; one of 40 by 10 becomes 40
        // by 30 as well. A width of zero gives an infinite ratio and is stretched from the height,
        // while two zeros give NaN, take the other branch and are refused.
        if (up / across > 0.75) {
            across = up * 4.0 / 3.0;
        } else {
            up = across * 3.0 / 4.0;
        }
        return across != 0 && up != 0;
    };
    // Checked before fit runs, so that no infinite or NaN size enters the ratio. In the camera
    // view this is the only check, as no pair of sizes is fitted there.
    bool usable = Finite(sx, sy, sz);
    switch (type) {
        case kTopView: usable = usable && fit(fitted.x, fitted.y); break;
        case kFrontView: usable = usable && fit(fitted.x, fitted.z); break;
        case kSideView: usable = usable && fit(fitted.y, fitted.z); break;
        default: break;
    }
    // A shown size of zero or without end would make every later conversion
    // divide by zero: such a request keeps the sizes the view had.
    if (usable && Finite(fitted.x, fitted.y, fitted.z)) size = fitted;
    UpdateScale();
}

void View::SetCenter(double cx, double cy, double cz) {
    // Uses the current size, so a new size has to be set first.
    origin.Set(cx - size.x * 0.5, cy - size.y * 0.5, cz - size.z * 0.5);
}

void View::ZoomToBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
    // Has to come before SetCenter, which needs the stretched size and not that of the box.
    SetSize(xmax - xmin, ymax - ymin, zmax - zmin);
    Vector c((xmin + xmax) * 0.5, (ymin + ymax) * 0.5, (zmin + zmax) * 0.5);
    // Turns the centre into the negated form that origin uses. In a top view a box with x from 0
    // to 40 and y from 10 to 20 gets a height of 30 and a centre of -15, so origin.y is -30 and
    // the picture runs from y = 30 down to 0.
    switch (type) {
        case kTopView: c.y = -c.y; break;
        case kFrontView: c.z = -c.z; break;
        case kSideView:
            c.y = -c.y;
            c.z = -c.z;
            break;
        default: break;
    }
    SetCenter(c.x, c.y, c.z);
    UpdateScale();
}

// Takes the height in world units from the pixel shape, not from the stored size, so that a unit
// is equally long both ways: 40 units across 400 by 300 pixels give 30.
void View::UpdateScale() {
    const int32_t w = Width();
    double across;
    switch (type) {
        case kTopView:
        case kFrontView: across = size.x; break;
        case kSideView: across = size.y; break;
        default: return;
    }
    // A view without a frame has no shape yet.
    verticalExtent = w != 0 ? across * Height() / w : 0.0;
}

void View::SetMaximizedRect(const Rect& r) {
    maximizedFrame = r;
    // A rectangle for the state the view is not in is only stored; UpdateFrame picks it up when it
    // next runs in that state.
    if (!maximized) return;
    UpdateFrame();
    if (shown) {
        shown = false;
        Show();
    }
}

void View::SetNormalRect(const Rect& r) {
    normalFrame = r;
    if (maximized) return;
    UpdateFrame();
    if (shown) {
        shown = false;
        Show();
    }
}

bool View::Contains(const Point& p) const {
    return shown && FrameContains(p);
}

bool View::FrameContains(const Point& p) const {
    // Goes by the flag and not by frame, because SetRecord and Load change the flag without
    // updating frame.
    return PointInRect(p, maximized ? maximizedFrame : normalFrame);
}

void View::UpdateFrame() {
    frame = maximized ? maximizedFrame : normalFrame;
    inner.Set(frame.x0 + kFrameWidth, frame.y0 + kFrameWidth, frame.x1 - kFrameWidth, frame.y1 - kFrameWidth);
}

// ---- Projection -------------------------------------------------------------------------

void View::ScreenToWorld(const Point& p, Vector& out) const {
    // Relies on verticalExtent being up to date, since a const method cannot refresh it. With
    // origin.x at -12.5, a size of 25 and 500 pixels across, pixel 250 gives x = 0. The axis a
    // flat view looks along comes back as 0.
    const double w = Width();
    const double h = Height();
    const double u = p.x - inner.x0;
    const double v = p.y - inner.y0;
    switch (type) {
        case kTopView:
            out.Set(origin.x + u * size.x / w, -(origin.y + v * verticalExtent / h), 0);
            break;
        case kFrontView:
            out.Set(origin.x + u * size.x / w, 0, -(origin.z + v * verticalExtent / h));
            break;
        case kSideView:
            out.Set(0, -(origin.y + u * size.y / w), -(origin.z + v * verticalExtent / h));
            break;
        default:
            out.Set(0, 0, 0);
            break;
    }
}

void View::MouseToWorld(Vector& out) const {
    ScreenToWorld(LastMousePosition, out);
}

bool View::WorldToScreen(const Vector& world, Point& out) {
    const double w = Width();
    const double h = Height();
    if (type != k3DView) {
        // Refreshed at each call, so a changed frame or size cannot leave an old extent in the
        // divisions below.
        UpdateScale();
        switch (type) {
            case kTopView:
                // Unlike the input of ScreenToWorld, the result counts from the corner of the
                // inner area: inner.x0 and inner.y0 are not added. Points outside the view are
                // converted too, and the answer is still true.
                out.x = ToPixel((world.x - origin.x) / size.x * w);
                out.y = ToPixel((-world.y - origin.y) / verticalExtent * h);
                break;
            case kFrontView:
                out.x = ToPixel((world.x - origin.x) / size.x * w);
                out.y = ToPixel((-world.z - origin.z) / verticalExtent * h);
                break;
            default:
                out.x = ToPixel((-world.y - origin.y) / size.y * w);
                out.y = ToPixel((-world.z - origin.z) / verticalExtent * h);
                break;
        }
        return true;
    }
    if (!camera) return false;
    Vector c;
    MatTransformPointTo(world, camera->GetViewMatrix(), c);
    // Behind the camera the formula mirrors the point into the picture.
    if (!(c.z > kMinDepth)) return false;
    // A point with x equal to z lands on the right edge. With halfWidth 200 and halfHeight 150,
    // the camera point (1, 1, 2) gives u = 300 and v = 75; v is subtracted because rows grow
    // downward.
    const int32_t u = ToPixel(halfWidth * c.x / c.z + halfWidth);
    const int32_t v = ToPixel(halfHeight - halfHeight * c.y / c.z);
    // Keeps a margin inside the frame: at a width of 400, u may run from 3 to 397. Otherwise out
    // stays untouched.
    if (!(2 < u && u < Width() - 2 && 2 < v && v < Height() - 2)) return false;
    out.Set(u, v);
    return true;
}

void View::ScreenToWorldDelta(const Point& delta, Vector& out) const {
    // In top and front views the horizontal sign is the reverse of ScreenToWorld's: with 25 units
    // across 500 pixels, a move of 20 pixels to the right gives x = -1. The vertical sign agrees
    // with it.
    const double across = delta.x * (type == kSideView ? size.y : size.x) / Width();
    const double up = delta.y * verticalExtent / Height();
    switch (type) {
        case kTopView: out.Set(-across, -up, 0); break;
        case kFrontView: out.Set(-across, 0, -up); break;
        case kSideView: out.Set(0, -across, -up); break;
        default: out.Set(0, 0, 0); break;
    }
}

// ---- Camera -----------------------------------------------------------------------------

void View::SetCamera(Camera* c, bool replace) {
    // Without replace, a camera already attached stays; with replace, a null c leaves the view
    // without one.
    if (replace) camera = nullptr;
    if (!camera) camera = c;
}

void View::DropCamera(const BaseObj* object) {
    // Compares pointers only and frees nothing. It has to be called before the camera is deleted,
    // or the view would keep a dangling pointer.
    if (object && static_cast<const BaseObj*>(camera) == object) camera = nullptr;
}

void View::ResolveCamera() {
    const char* name = pendingCamera.GetText();
    if (!name) return;
    Camera* found = SceneCameras.FindByName(name);
    if (found) {
        camera = found;
    } else {
        WriteLog("VIEW: Cannot find camera '%s' to attach to view", name);
    }
    // Cleared whether or not the camera was found, so the search happens once per name. It comes
    // last because name was obtained from pendingCamera.
    pendingCamera = static_cast<const char*>(nullptr);
}

// ---- Render region ----------------------------------------------------------------------

void View::UpdateRenderRegion() {
    const RenderArea& r = RenderRegion;
    if (r.IsWhole()) {
        // An empty rectangle at zero stands for the whole view.
        renderRect.Set(0, 0, 0, 0);
        return;
    }
    // One less than the size, so that 1000 thousandths fall on the last pixel: at a width of 401,
    // left = 250 gives 100 pixels from the inner edge.
    const double w = Width() - 1.0;
    const double h = Height() - 1.0;
    // The region's heights count upward from the lower edge, so its bottom value gives the upper
    // row: at a height of 301, bottom = 750 gives row 75 and top = 250 gives row 225.
    renderRect.Set(ToPixel(w * r.left * 0.001 + inner.x0), ToPixel(h * (1000 - r.bottom) * 0.001 + inner.y0),
                   ToPixel(w * r.right * 0.001 + inner.x0), ToPixel(h * (1000 - r.top) * 0.001 + inner.y0));
}

// ---- Scene file -------------------------------------------------------------------------

bool View::Save(DataFile& stream) {
    // Origin and size alternate axis by axis, and Load reads them in this order; a change here
    // needs the same change there.
    stream.WriteDouble(origin.x);
    stream.WriteDouble(size.x);
    stream.WriteDouble(origin.y);
    stream.WriteDouble(size.y);
    stream.WriteDouble(origin.z);
    stream.WriteDouble(size.z);
    stream.WriteByte(gridOn ? 1 : 0);
    stream.WriteByte(shown ? 1 : 0);
    stream.WriteByte(maximized ? 1 : 0);
    stream.WriteByte(disabled ? 1 : 0);
    stream.WriteByte(type);
    stream.WriteStrn(camera ? camera->GetName() : "");
    return !stream.HasError();
}

View::Record View::GetRecord() const {
    // Carries a camera name still waiting to be resolved, but neither an attached camera nor
    // whether the view is shown.
    Record r;
    r.origin = origin;
    r.size = size;
    r.gridOn = gridOn;
    r.maximized = maximized;
    r.disabled = disabled;
    r.type = type;
    r.pendingCamera = pendingCamera;
    return r;
}

void View::SetRecord(const Record& r) {
    origin = r.origin;
    size = r.size;
    gridOn = r.gridOn;
    maximized = r.maximized;
    disabled = r.disabled;
    type = r.type;
    pendingCamera = r.pendingCamera;
    // The size is taken as stored, without the fitting of SetSize; the extent has to follow the
    // new size and type.
    UpdateScale();
}

bool View::Load(DataFile& stream) {
    double sx = 0;
    double sy = 0;
    double sz = 0;
    // The sizes take effect only through SetSize, as a whole.
    if (!stream.ReadDouble(origin.x) || !stream.ReadDouble(sx) || !stream.ReadDouble(origin.y) ||
        !stream.ReadDouble(sy) || !stream.ReadDouble(origin.z) || !stream.ReadDouble(sz)) {
        return false;
    }
    // The view's own type shapes the sizes, before the record names its type.
    SetSize(sx, sy, sz);
    const uint8_t version = stream.GetVersion();
    // Later versions append fields: the flags come above 16, disabled above 17, type and camera
    // name above 30. A version 20 record therefore leaves the type as it was. Reading a field that
    // an older record lacks would shift everything after it.
    if (version > 16) {
        uint8_t byte = 0;
        if (stream.ReadByte(byte)) gridOn = byte != 0;
        stream.ReadByte(byte);  // shown: the loader shows the views itself
        if (stream.ReadByte(byte)) maximized = byte != 0;
        if (version > 17 && stream.ReadByte(byte)) disabled = byte != 0;
        if (version > 30) {
            // An unknown type would leave the view without projection.
            if (stream.ReadByte(byte) && byte <= k3DView) type = byte;
            // Read whole, so that a long name neither spills nor matches a
            // camera by its first characters.
            char name[kCameraNameBytes] = {};
            // Only noted here; ResolveCamera attaches the camera later.
            if (stream.ReadStrn(name) && name[0]) pendingCamera = name;
        }
    } else {
        gridOn = false;
        maximized = false;
        disabled = false;
    }
    // The type may have changed since SetSize: going from side to top, the extent now has to
    // follow size.x instead of size.y.
    UpdateScale();
    return !stream.HasError();
}
