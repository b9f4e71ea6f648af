// The main control's edit drags: move, rotate and scale the selected thing.
// A gesture pushes one transform record, shows the thing in XOR while it
// changes and draws it normally at the end; everything that depends on it
// is rebuilt then.
#include "app/DragEditing.h"

#include <cmath>

#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Obj.h"
#include "scene/texture/TextureSymbol.h"
#include "views/View.h"

namespace {

// The tangent of the half lens angle across, times this, gives it upwards.
constexpr double kVerticalLensFactor = 0.7500187504687618;
// Scale changes smaller than this are not applied.
constexpr double kScaleEpsilon = 1e-8;

// What one gesture keeps between its steps; set afresh by each start.
struct DragState {
    // The running translation without snapping. Move rounds a copy of it, so small movements add
    // up instead of being lost.
    double translate[3] = {};
    // World z of the object's origin at the press. A move in the 3-D view slides along this
    // horizontal plane.
    double planeHeight = 0;
    Vector axis;
    // The turn gathered under snapping but not yet applied to the object.
    double rotateAccumulator = 0;
    double previousAngle = 0;
    double scale[3] = {};
};
DragState Gesture;

Vector Normalized(const Vector& v) {
    const double length = v.Length();
    return length > 0 ? v * (1.0 / length) : v;
}

Vector WorldOrigin(BaseObj& object) {
    Vector origin(0, 0, 0);
    MatTransformPoint(origin, *object.GetMatrix());
    return origin;
}

// A world displacement in the frame the thing's translation and scale are
// kept in.
Vector ToParentFrame(BaseObj& object, Vector d) {
    BaseObj* parent = object.GetParent();
    if (!parent) return d;
    // A texture's frame depends on its owner's mode: a local one lives in the owner's own frame, a
    // global one in the frame of the owner's parent, and in other modes the displacement stays in
    // world terms.
    if (object.GetKind() == kTexture) {
        Obj* owner = parent->AsObj();
        if (!owner) return d;
        switch (owner->GetTextureMode()) {
            case kTextureLocal: MatTransformVector(d, *owner->GetInverse()); break;
            case kTextureGlobal:
                if (BaseObj* above = owner->GetParent()) MatTransformVector(d, *above->GetInverse());
                break;
            default: break;
        }
        return d;
    }
    MatTransformVector(d, *parent->GetInverse());
    return d;
}

// Null counts as refused, so the callers may use the object without another check. Start, step and
// end all ask this, so a drag that was refused is neither applied nor ended.
bool RotationRefused(BaseObj* object, View& view) {
    return !object || object->GetKind() == kCamera || view.GetType() == k3DView;
}

// The mouse angle about the rotation centre q, and the view's world axis
// with its snap step, by view type.
double MouseAngle(uint8_t type, const Vector& q, const Vector& p) {
    switch (type) {
        case kTopView: return PolarAngle(q.x - p.x, p.y - q.y);
        case kFrontView: return PolarAngle(q.x - p.x, q.z - p.z);
        default: return PolarAngle(q.y - p.y, p.z - q.z);
    }
}

Vector ViewAxis(uint8_t type) {
    switch (type) {
        case kTopView: return Vector(0, 0, 1);
        case kFrontView: return Vector(0, 1, 0);
        default: return Vector(1, 0, 0);
    }
}

double RotateStep(const MMControl& control, uint8_t type) {
    switch (type) {
        case kTopView: return control.snapRotate[2];
        case kFrontView: return control.snapRotate[1];
        default: return control.snapRotate[0];
    }
}

// The common start: the record, the active view, the gesture's own
// preparation, and the thing shown in XOR.
template <class Prepare>
void StartGesture(MMControl& control, View& view, BaseObj& object, Prepare prepare) {
    // Only objects are recorded; a texture symbol has no record of its own.
    if (Obj* recorded = object.AsObj()) control.undoBuffer.PushTransform(recorded);
    control.SetActiveView(&view);
    prepare();
    // The normal drawing is taken away and the views redrawn before the first XOR drawing, which
    // ApplyValue later removes and replaces at each change.
    control.EraseObj(&object);
    control.RedrawViews();
    control.XORDrawObj(&object);
}

// One step of a gesture. The XOR lines must be removed while the object still has its old wire:
// after the set and UpdateWire they would no longer match what is on the screen.
template <class Set>
void ApplyValue(MMControl& control, BaseObj& object, Set set) {
    control.XOREraseObj(&object);
    control.RedrawViews();
    set();
    object.UpdateWire(control.GetSelected(), true);
    control.XORDrawObj(&object);
}

void EndGesture(MMControl& control, BaseObj& object) {
    control.ClearActiveView();
    control.SetModified(true);
    control.DrawObj(&object, true);
    ShowObjectInfo(control, &object);
    // When other things depend on this one, the counts and the other views are brought up to date
    // once, here, rather than at each step.
    if (CountDependents(control, &object) != 0) {
        UpdateWireframeCounts(control);
        control.RedrawOtherViews(true);
    }
}

double SnapIf(const MMControl& control, double value, float step) {
    return control.snapping ? SnapToStep(value, step) : value;
}

}  // namespace

double SnapToStep(double value, double step) {
    // The rule would give NaN, which a save would store.
    if (step == 0 || !std::isfinite(step)) return value;
    // Rounds to the nearest multiple, with halves going up: 1.3 at step 0.5 gives floor(2.6 + 0.5)
    // = 3 steps, so 1.5, while -0.25 gives floor(0) = 0.
    return std::floor(value / step + 0.5) * step;
}

bool ViewRayHit(View& view, const Point& screen, double planeZ, Vector& hit) {
    Camera* camera = view.GetCamera();
    if (!camera) return false;
    const int32_t w = view.Width();
    const int32_t h = view.Height();
    if (w == 0 || h == 0) return false;
    const double ox = screen.x - view.Left() - view.GetHalfWidth();
    const double oy = screen.y - view.Top() - view.GetHalfHeight();
    // Offsets from the view's centre as fractions of half its size. Screen y grows downwards,
    // hence the minus sign: 50 pixels above the centre of a view 200 high gives 0.5.
    const double sx = 2 * ox / w;
    const double sy = -2 * oy / h;
    Vector location, lookAt;
    camera->GetViewPoints(location, lookAt);
    const Vector d = Normalized(lookAt - location);
    // The right and up directions of a camera with world z as up. For d = (0, 1, 0), r is (1, 0,
    // 0) and u is (0, 0, 1).
    const Vector r = Normalized(Vector(d.y, -d.x, 0));
    const Vector u = Normalized(Cross(r, d));
    const double th = std::tan(camera->GetAngle() * PI / 180 * 0.5);
    const double tv = th * kVerticalLensFactor;
    const Vector ray = d + r * (th * sx) + u * (tv * sy);
    if (ray.z == 0) return false;
    const double k = (planeZ - location.z) / ray.z;
    // The plane must lie ahead of the camera; written this way the test turns away NaN as well. On
    // every false return hit keeps its old value.
    if (!(k > 0)) return false;
    hit = location + ray * k;
    return true;
}

// ---- Move ----

void MMControl::StartMove(View& view, const Vector&, Point press) {
    BaseObj* object = selected;
    if (!object) return;
    StartGesture(*this, view, *object, [&] {
        if (view.GetType() == k3DView) {
            Gesture.planeHeight = WorldOrigin(*object).z;
            point = press;
            // If the press misses the plane there is no reference point, and the whole 3-D drag
            // then moves nothing.
            moveDragFlag = ViewRayHit(view, press, Gesture.planeHeight, dragReference) ? 1 : 0;
        }
        object->GetTranslate(Gesture.translate[0], Gesture.translate[1], Gesture.translate[2]);
    });
}

void MMControl::Move(View& view, const Vector& worldDelta, Point delta) {
    BaseObj* object = selected;
    if (!object) return;
    double t[3];
    object->GetTranslate(t[0], t[1], t[2]);
    Vector d(0, 0, 0);
    if (view.GetType() == k3DView) {
        point += delta;
        Vector hit;
        // When a ray misses, d stays zero and the reference is kept, so the next hit makes up the
        // whole distance.
        if (moveDragFlag && ViewRayHit(view, point, Gesture.planeHeight, hit)) {
            d = ToParentFrame(*object, hit - dragReference);
            dragReference = hit;
        }
    } else {
        d = ToParentFrame(*object, worldDelta);
    }
    Vector n;
    for (int i = 0; i < 3; ++i) {
        // With step 1, three moves of 0.4 from 0 run to 0.4, 0.8 and 1.2 and show as 0, 1 and 1;
        // the third finds nothing changed and returns below.
        Gesture.translate[i] += d[i];
        n[i] = SnapIf(*this, Gesture.translate[i], snapTranslate[i]);
    }
    if (n.x == t[0] && n.y == t[1] && n.z == t[2]) return;
    ApplyValue(*this, *object, [&] { object->SetTranslate(n); });
}

void MMControl::EndMove(View&, const Vector&, Point) {
    if (selected) EndGesture(*this, *selected);
}

// ---- Rotate ----

void MMControl::StartRotate(View& view, const Vector& pressWorld, Point) {
    BaseObj* object = selected;
    if (RotationRefused(object, view)) return;
    const uint8_t type = view.GetType();
    StartGesture(*this, view, *object, [&] {
        // For a rotation dragReference holds the centre in world terms, not a mouse point.
        dragReference = WorldOrigin(*object);
        Gesture.previousAngle = MouseAngle(type, dragReference, pressWorld);
        // The turn follows the object's own rotation, so its axis is the
        // view's axis in the parent's frame: in the object's own frame a
        // rotated object would turn about another world axis.
        Vector axis = ViewAxis(type);
        if (BaseObj* parent = object->GetParent()) MatTransformVector(axis, *parent->GetInverse());
        Gesture.axis = Normalized(axis);
        // Starts half a step back, so that a forward turn snaps only after a full step. With a
        // step of 15 it starts at -7.5; a turn of 14 brings 6.5, which rounds to nothing, and 15
        // brings 7.5, which rounds to one step.
        Gesture.rotateAccumulator = snapping ? -0.5 * RotateStep(*this, type) : 0;
    });
}

void MMControl::Rotate(View& view, const Vector& world, Point) {
    BaseObj* object = selected;
    if (RotationRefused(object, view)) return;
    const uint8_t type = view.GetType();
    const double current = MouseAngle(type, dragReference, world);
    const double d = Gesture.previousAngle - current;
    double q = d;
    if (snapping) {
        Gesture.rotateAccumulator += d;
        q = SnapToStep(Gesture.rotateAccumulator, RotateStep(*this, type));
        Gesture.rotateAccumulator -= q;
    }
    double r[3];
    object->GetRotate(r[0], r[1], r[2]);
    // The turn may be about a slanted axis, so it cannot just be added to one of the angles: the
    // present rotation is built as a matrix, the turn is put after it, and the result is split
    // into angles again.
    Matrix m;
    MatIdentity(m);
    MatRotateX(m, r[0]);
    MatRotateY(m, r[1]);
    MatRotateZ(m, r[2]);
    Matrix turn;
    MatRotateAxis(turn, Vector(0, 0, 0), Gesture.axis, q);
    MatMultiply(m, turn, m);
    double parts[kDecomposeCount] = {};
    DecomposeMatrix(m, parts);
    // Set before the early return below, or a movement too small to snap would be counted again in
    // the next step.
    Gesture.previousAngle = current;
    const Vector n(parts[kRotateX], parts[kRotateY], parts[kRotateZ]);
    if (n.x == r[0] && n.y == r[1] && n.z == r[2]) return;
    ApplyValue(*this, *object, [&] { object->SetRotate(n); });
}

void MMControl::EndRotate(View& view, const Vector&, Point) {
    if (RotationRefused(selected, view)) return;
    EndGesture(*this, *selected);
}

// ---- Scale ----

void MMControl::StartScale(View& view, const Vector&, Point) {
    BaseObj* object = selected;
    if (!object) return;
    StartGesture(*this, view, *object,
                 [&] { object->GetScale(Gesture.scale[0], Gesture.scale[1], Gesture.scale[2]); });
}

void MMControl::Scale(View&, const Vector& worldDelta, Point) {
    BaseObj* object = selected;
    if (!object) return;
    double s[3];
    object->GetScale(s[0], s[1], s[2]);
    Vector d = ToParentFrame(*object, worldDelta);
    double r[3];
    object->GetRotate(r[0], r[1], r[2]);
    if (r[0] != 0 || r[1] != 0 || r[2] != 0) {
        // Measured along the object's own axes.
        Matrix m;
        MatIdentity(m);
        if (r[0] != 0) MatRotateX(m, r[0]);
        if (r[1] != 0) MatRotateY(m, r[1]);
        if (r[2] != 0) MatRotateZ(m, r[2]);
        Matrix inverse;
        if (!MatInvert(m, inverse)) {
            WriteLog("SCALE: MatInvert failed! Singular matrix!");
            // Without an inverse the displacement is used as it stands.
            MatIdentity(inverse);
        }
        MatTransformVector(d, inverse);
    }
    // The component with the largest magnitude, sign included, drives all three: (0.1, -0.4, 0.2)
    // becomes -0.4 on every axis.
    if (moveMode == kUniformScale) {
        if (std::fabs(d.x) < std::fabs(d.y)) d.x = d.y;
        if (std::fabs(d.x) < std::fabs(d.z)) d.x = d.z;
        d.y = d.z = d.x;
    }
    Vector n;
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        Gesture.scale[i] += d[i];
        n[i] = SnapIf(*this, Gesture.scale[i], snapScale[i]);
        if (std::fabs(n[i] - s[i]) > kScaleEpsilon) changed = true;
    }
    if (!changed) return;
    ApplyValue(*this, *object, [&] { object->SetScale(n); });
}

void MMControl::EndScale(View&, const Vector&, Point) {
    BaseObj* object = selected;
    if (!object) return;
    EndGesture(*this, *object);
    if (object->GetKind() == kCamera && editPanel) FillEditPanel(*this, object);
}
