/*
 * Polls the edit panel and carries out the button press it reports on the selected object.
 * ProcessEditPanel packs the button, mouse point and object into a PanelPress and passes it
 * through the handlers for light colour, common commands, placed objects and the object's kind;
 * more than one may look at the same press. The handlers change the object at once but leave much
 * of the screen work as marks in the PanelPress, which ApplyMarks carries out at the end. From 30
 * up a button id has a meaning only together with the object's kind: 40 is a colour slider on a
 * light, a radius on a cone and a detach button on a camera.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/EditPanel.h"
#include "app/Browser.h"
#include "app/EditPanelInternal.h"
#include "app/MMControl.h"
#include "app/TextureEditorOpening.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/group/Csg.h"
#include "model/patch/Patch.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/SymbolTable.h"
#include "scene/objects/Torus.h"
#include "scene/texture/Texture.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"
#include "views/editors/PatchEditor.h"
#include "views/editors/SweepCtrl.h"

namespace {

// The two factors are close to inverses (0.95 * 1.0526 = 0.99997), so one step darker and one
// brighter bring a colour back almost exactly, as long as no channel was clamped between.
constexpr float kDarker = 0.95f;
constexpr float kBrighter = 1.0526f;
constexpr int32_t kButtonEdit = kEditButtonKind;

float Clamp01(float v) { return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v); }

// Typed numbers of any size into the narrower fields, as the nearest value
// the field holds (a text that is no number at all reads 0).
int32_t TruncateToInt(double v) {
    // NaN is the one value unequal to itself. It and the two range ends must be caught before the
    // cast, which is undefined for values an int32_t cannot hold. What remains is cut toward zero:
    // 2.9 gives 2 and -2.9 gives -2.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Light colour: every press on a light's panel passes here first.
void RunLightColor(PanelPress& press) {
    // The cast holds because ProcessEditPanel calls this for the three light kinds only.
    Light& light = static_cast<Light&>(*press.object);
    float old[3];
    light.GetColor(old[0], old[1], old[2]);
    float c[3] = {old[0], old[1], old[2]};
    // Slider steps of 0 to 255 become a channel of 0 to 1; a slider at 51 gives 0.2.
    auto slider = [&](int32_t id) { return static_cast<float>(press.panel.GetSlider(id)->GetValue()) * (1.0f / 255.0f); };
    switch (press.id) {
    case 39:
        for (float& v : c) v *= kDarker;
        break;
    case 40: c[0] = slider(40); break;
    case 41: c[1] = slider(41); break;
    case 42: c[2] = slider(42); break;
    case 43:
        // One slider sets all three channels, so the light turns grey and its former tint is lost.
        c[0] = c[1] = c[2] = slider(43);
        break;
    case 46:
        for (float& v : c) v *= kBrighter;
        break;
    default:
        break;
    }
    // Brightening can pass 1: 0.98 * 1.0526 is about 1.03 and is held at 1. Each channel is held
    // by itself, so repeated brightening of a tinted light drifts toward white.
    for (float& v : c) v = Clamp01(v);
    light.SetColor(c[0], c[1], c[2]);
    // The comparison comes after the clamp, so brightening a light already at full white marks
    // nothing. Ids the switch does not handle leave the colour as it was read, which lets other
    // presses on a light pass through here.
    if (c[0] != old[0] || c[1] != old[1] || c[2] != old[2]) {
        MarkSceneModified(press.control);
        press.marks.refill = true;
    }
}

// The level text of the input box: blanks and a sign, else 0; held to
// what the level field keeps.
int32_t ParseLevel(const char* text) {
    // Reading stops at the first character that is no digit, so "12abc" gives 12. A number too
    // large for long comes back as the largest long and ends at 255 like any other; "-3" ends at
    // 0.
    long v = std::strtol(text, nullptr, 10);
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return static_cast<int32_t>(v);
}

// The old name must leave the register before SetName, since afterwards GetName no longer returns
// it. The new one is registered as the object stored it, not as it was passed in. Callers check
// beforehand that the name is free.
void Rename(PanelPress& press, const char* name) {
    UnregisterName(press.object->GetName());
    press.object->SetName(name);
    RegisterName(press.object->GetName());
    MarkBrowserChanged(press.control);
    MarkSceneModified(press.control);
}

// Asks again until the user cancels, confirms the present name or enters a free one. The buffer is
// kept between rounds, so a refused name can be corrected rather than typed anew.
void RenameByBox(PanelPress& press) {
    char buffer[BaseObj::kMaxName + 1];
    CopyText(buffer, press.object->GetName());
    bool confirmed = false;
    for (;;) {
        confirmed = InputBoxAt(buffer, press.mouse, 15, "ENTER NEW NAME");
        // The unchanged name is tested before IsNameFree because the object's own name is itself
        // registered; confirming it counts as no change and not as a clash.
        if (!confirmed || std::strcmp(buffer, press.object->GetName()) == 0) break;
        if (IsNameFree(buffer)) break;
        ErrorBox("AN OBJECT WITH THIS NAME\nEXISTS. RE-ENTER.");
    }
    // The loop ends in three ways and only one of them renames, so the conditions are tested again
    // here.
    if (confirmed && std::strcmp(buffer, press.object->GetName()) != 0 && IsNameFree(buffer)) {
        Rename(press, buffer);
        if (press.object->GetKind() == kTexture) press.marks.textureList = true;
    }
    press.marks.refill = true;
}

void RenameInPlace(PanelPress& press) {
    EditButton* field = press.panel.GetEdit(14);
    if (field->Edit()) {
        // The field holds more than a name: the name is checked as it will
        // be stored, so that no two objects share one.
        char name[BaseObj::kMaxName + 1];
        CopyText(name, field->GetText());
        if (IsNameFree(name)) {
            Rename(press, name);
            press.marks.refill = true;
        } else {
            ErrorBox("AN OBJECT WITH\nTHIS NAME EXISTS.");
        }
    }
    // The mark stands outside the edit test, so the list of textures is rebuilt after any press on
    // a texture's name field, renamed or not.
    if (press.object->GetKind() == kTexture) press.marks.textureList = true;
}

void RunCommonCommand(PanelPress& press) {
    BaseObj& object = *press.object;
    // The effective level is compared before and after, since a command can change the object's
    // own setting without changing the level that results. Only a changed result costs a redraw.
    const int before = object.EffectiveLevel();
    switch (press.id) {
    case 13:
        RenameByBox(press);
        return;
    case 14:
        RenameInPlace(press);
        return;
    case 16:
        object.LowerLevel();
        MarkSceneModified(press.control);
        break;
    case 17: {
        char buffer[32];
        // The box starts with the effective level, and what is confirmed goes through ParseLevel:
        // "300" is set as 255.
        std::snprintf(buffer, sizeof buffer, "%d", object.EffectiveLevel());
        if (!InputBoxAt(buffer, press.mouse, 15, "ENTER NEW LEVEL")) return;
        object.SetLevel(ParseLevel(buffer));
        MarkSceneModified(press.control);
        break;
    }
    case 18:
        object.RaiseLevel();
        MarkSceneModified(press.control);
        break;
    case 19:
        object.SetLevelRelative(!object.IsLevelRelative());
        press.marks.refill = true;
        MarkSceneModified(press.control);
        break;
    default:
        // Id 15 lies in the range sent here but belongs to RunKindCommand, so it passes without
        // effect.
        return;
    }
    if (object.EffectiveLevel() != before) press.marks.redraw = true;
}

// The first free "Bound%05d" from 1 up.
void FirstFreeBoundName(char (&name)[BaseObj::kMaxName + 1]) {
    for (int32_t n = 1; n < 100000; ++n) {
        std::snprintf(name, sizeof name, "Bound%05d", static_cast<int>(n));
        if (IsNameFree(name)) return;
    }
}

// Builds a bounding box around the object in the object's own space. The object's scale, rotation
// and translation are set to neutral for the measuring and put back afterwards; the box becomes
// its child and so needs only the untransformed extent.
void CreateBound(PanelPress& press, Obj& obj) {
    double s[3], r[3], t[3];
    obj.GetScale(s[0], s[1], s[2]);
    obj.GetRotate(r[0], r[1], r[2]);
    obj.GetTranslate(t[0], t[1], t[2]);
    obj.SetScale(Vector(1, 1, 1));
    obj.SetRotate(Vector(0, 0, 0));
    obj.SetTranslate(Vector(0, 0, 0));
    Matrix m;
    MatIdentity(m);
    // The matrix has to be brought in line with the neutral transform before GetExtent is asked.
    obj.UpdateMatrix(m);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    obj.GetExtent(xmin, ymin, zmin, xmax, ymax, zmax, true);

    // A failed allocation gives null instead of an exception, so control still reaches the lines
    // that restore the object's transform.
    BoundingBox* box = new (std::nothrow) BoundingBox(NextObjectId++);
    if (box) {
        char name[BaseObj::kMaxName + 1];
        // The name is chosen while a previous bound still holds its own, so replacing Bound00001
        // yields another name, such as Bound00002.
        FirstFreeBoundName(name);
        box->SetName(name);
        RegisterName(box->GetName());
        // A previous bound goes to the undo buffer and is not deleted here. Its name is released,
        // and this happens before SetBound puts the new box in its place.
        if (Obj* old = obj.GetBound()) {
            UnregisterName(old->GetName());
            press.control.undoBuffer.PushDelete(old);
        }
        box->SetParent(&obj);
        obj.SetBound(box);
        press.control.undoBuffer.PushCreate(box);

        // The margin is 2% of the average side, the same on all axes. Sides of 10, 4 and 1 give
        // (0.2 + 0.08 + 0.02) / 3 = 0.1, so the box measures 10.2 by 4.2 by 1.2. A flat object
        // thus still gets a box with some thickness.
        const double margin =
            (std::fabs(0.02 * (xmax - xmin)) + std::fabs(0.02 * (ymax - ymin)) + std::fabs(0.02 * (zmax - zmin))) / 3;
        xmin -= margin;
        ymin -= margin;
        zmin -= margin;
        xmax += margin;
        ymax += margin;
        zmax += margin;
        // Half of each side becomes the scale and the middle becomes the position: a span from -1
        // to 3 gives scale 2 and translation 1.
        box->SetScale(Vector((xmax - xmin) / 2, (ymax - ymin) / 2, (zmax - zmin) / 2));
        box->SetTranslate(Vector((xmax + xmin) / 2, (ymax + ymin) / 2, (zmax + zmin) / 2));
    }
    obj.SetScale(Vector(s[0], s[1], s[2]));
    obj.SetRotate(Vector(r[0], r[1], r[2]));
    obj.SetTranslate(Vector(t[0], t[1], t[2]));
    // Without a box there is nothing to show or save, but the transform above has already been
    // restored.
    if (!box) return;
    press.marks.redraw = true;
    ShowObjectInfo(press.control, &obj);
    MarkBrowserChanged(press.control);
    MarkSceneModified(press.control);
}

// Called for each press on an object that has a place, whatever the id; ids meant for the common
// or kind handlers fall through to the default.
void RunObjectCommand(PanelPress& press, Obj& obj) {
    switch (press.id) {
    case 1:
        // Only a texture of the object's own can be removed; without one the press changes nothing
        // and the scene is not marked.
        if (!obj.GetOwnTexture()) return;
        obj.SetTexture(nullptr);
        TextureLabel(press.control)->SetText("");
        press.marks.redraw = true;
        MarkBrowserChanged(press.control);
        MarkSceneModified(press.control);
        return;
    case 3: {
        ListButton* list = press.panel.GetList(3);
        if (!list->ItemClicked()) return;
        // The key of the list entry serves as the position in SceneTextures, so the two must stay
        // in the same order.
        Texture* texture = SceneTextures.GetNth(list->GetSelectedKey());
        // The comparison has to come before SetTexture. Picking the texture already in use refills
        // the panel but asks for no redraw.
        if (texture != obj.GetOwnTexture()) press.marks.redraw = true;
        obj.SetTexture(texture);
        press.marks.refill = true;
        MarkBrowserChanged(press.control);
        MarkSceneModified(press.control);
        return;
    }
    case 4:
        press.control.ClosePanels();
        OpenTextureEditor(press.control, nullptr);
        // The object takes the texture the editor worked on; if there is none, it keeps the one it
        // had.
        if (Texture* edited = EditedTopLevelTexture(press.control)) obj.SetTexture(edited);
        press.marks.redraw = true;
        press.marks.refill = true;
        MarkBrowserChanged(press.control);
        MarkSceneModified(press.control);
        return;
    case 5:
        CreateBound(press, obj);
        return;
    case 6: {
        const uint8_t mode = obj.GetTextureMode();
        // Mode 2 switches to 4, while 4 and 6 both go back to 2, so mode 6 is not reached again
        // from this button. Other modes stay as they are.
        if (mode == 2) {
            obj.SetTextureMode(4);
        } else if (mode == 4 || mode == 6) {
            obj.SetTextureMode(2);
        }
        press.marks.redraw = true;
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    case 10: {
        Obj* bound = obj.GetBound();
        if (!bound) return;
        // The bound is recorded for undo while it is still attached, and only then loses its name
        // and its place on the object.
        press.control.undoBuffer.PushDelete(bound);
        UnregisterName(bound->GetName());
        obj.DetachBound(bound);
        press.marks.refill = true;
        press.marks.redraw = true;
        MarkBrowserChanged(press.control);
        MarkSceneModified(press.control);
        return;
    }
    case 23:
        obj.SetNoShadow(!obj.GetNoShadow());
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    default:
        return;
    }
}

// ---- Lights --------------------------------------------------------------------------------

void SpotFalloff(SpotLight& spot, float v) {
    // Keeps the radius no larger than the falloff by giving way on the other value: setting the
    // falloff to 20 with a radius of 30 pulls the radius down to 20. The values are compared as
    // the light stored them.
    spot.SetFalloff(v);
    if (spot.GetRadius() > spot.GetFalloff()) spot.SetRadius(spot.GetFalloff());
}

// The counterpart of SpotFalloff: a radius of 40 with a falloff of 30 pushes the falloff up to 40,
// so the value just entered wins.
void SpotRadius(SpotLight& spot, float v) {
    spot.SetRadius(v);
    if (spot.GetRadius() > spot.GetFalloff()) spot.SetFalloff(spot.GetRadius());
}

void RunSpotCommand(PanelPress& press) {
    SpotLight& spot = static_cast<SpotLight&>(*press.object);
    const float falloff = spot.GetFalloff(), radius = spot.GetRadius(), length = spot.GetConeLength();
    if (press.button->GetType() == kButtonEdit) {
        // Editing starts at the pressed field and moves on to whatever NextEditField returns,
        // until it returns null. Each value is applied before the next field is edited, so a later
        // field can still adjust an earlier one through the radius and falloff rule.
        for (EditButton* field = static_cast<EditButton*>(press.button); field;
             field = press.panel.NextEditField(field)) {
            field->Edit();
            double v = 0;
            const bool parsed = ParseDouble(field->GetText(), v);
            if (parsed) MarkSceneModified(press.control);
            switch (field->GetId()) {
            case 37:
                // Both limits are excluded: 88.9 is taken, 0 and 89 are not. A refused number
                // leaves the light as it was.
                if (parsed && v > 0 && v < 89) SpotFalloff(spot, static_cast<float>(v));
                break;
            case 38:
                if (parsed && v > 0 && v < 89) SpotRadius(spot, static_cast<float>(v));
                break;
            case 50:
                if (parsed && v > 0 && v < 100) spot.SetConeLength(static_cast<float>(v));
                break;
            default:
                WriteLog("SPOTLED: %d not EditButton", static_cast<int>(field->GetId()));
                break;
            }
        }
    } else {
        // Sliders hold whole steps, and the division by their scale restores the fraction: 455
        // steps at a scale of 10 would read 45.5. The cast keeps this from being a whole-number
        // division.
        auto value = [&](int32_t id) {
            SliderButton* s = press.panel.GetSlider(id);
            return static_cast<double>(s->GetValue()) / s->GetScale();
        };
        switch (press.id) {
        case 44: {
            const double v = value(44);
            if (v < 89) SpotFalloff(spot, static_cast<float>(v));
            break;
        }
        case 45: {
            const double v = value(45);
            if (v < 89) SpotRadius(spot, static_cast<float>(v));
            break;
        }
        case 47:
            spot.SetConeLength(static_cast<float>(value(47)));
            break;
        // These ids were already handled by RunLightColor; they are listed so that they do not end
        // up in the log as strange buttons.
        case 39: case 40: case 41: case 42: case 43: case 46:
            break;
        default:
            WriteLog("PRCEDM:SPT Strange button %d", static_cast<int>(press.id));
            break;
        }
    }
    // Comparing all three values at the end also catches a radius or falloff that moved only
    // because the other one was set.
    if (spot.GetFalloff() != falloff || spot.GetRadius() != radius || spot.GetConeLength() != length) {
        press.marks.shape = true;
        MarkSceneModified(press.control);
    }
}

void RunAreaCommand(PanelPress& press) {
    AreaLight& area = static_cast<AreaLight&>(*press.object);
    if (press.button->GetType() == kButtonEdit) {
        for (EditButton* field = static_cast<EditButton*>(press.button); field;
             field = press.panel.NextEditField(field)) {
            field->Edit();
            double v = 0;
            const bool parsed = ParseDouble(field->GetText(), v);
            if (parsed) MarkSceneModified(press.control);
            // Cut to a whole number and held to the range of int32_t, so "3.7" counts as 3.
            // Unparsed text is turned away in the cases below before n is used.
            const int32_t n = TruncateToInt(v);
            switch (field->GetId()) {
            case 51:
                if (!parsed) break;
                if (n > 0) area.SetCounts(n, area.GetCountY());
                press.marks.redraw = true;
                break;
            case 53:
                if (!parsed) break;
                // A count of 1 is accepted for the first direction but not for this one, which
                // needs at least 2; the notice tells the user so.
                if (n < 2) {
                    NoticeBox("SINGLE LIGHT ONLY\nALLOWED ALONG X-AXIS", "OK", "NOTE");
                } else {
                    area.SetCounts(area.GetCountX(), n);
                    press.marks.redraw = true;
                }
                break;
            default:
                WriteLog("AREAED: %d not EditButton", static_cast<int>(field->GetId()));
                break;
            }
        }
        return;
    }
    switch (press.id) {
    case 55: {
        int32_t depth = press.panel.GetSlider(55)->GetValue();
        // The depth is held to 0 through 9 before it is compared, so dragging beyond either end
        // causes no further change.
        depth = depth < 0 ? 0 : (depth > 9 ? 9 : depth);
        if (depth != area.GetAdaptive()) {
            area.SetAdaptive(depth);
            press.marks.refill = true;
            MarkSceneModified(press.control);
        }
        break;
    }
    case 56:
        area.SetJitter(!area.GetJitter());
        press.marks.refill = true;
        MarkSceneModified(press.control);
        break;
    case 39: case 40: case 41: case 42: case 43: case 46:
        break;
    default:
        WriteLog("PRCEDM:ARL Strange button %d", static_cast<int>(press.id));
        break;
    }
}

// ---- Camera --------------------------------------------------------------------------------

void DetachLink(PanelPress& press, Camera& camera, bool location) {
    Obj* link = location ? camera.GetPositionLink() : camera.GetLookAtLink();
    if (link) {
        press.marks.refill = true;
        // The link runs both ways: a spot light knows its camera, and must forget it when either
        // end is detached.
        if (link->GetKind() == kSpotLight) static_cast<SpotLight*>(link)->SetCamera(nullptr);
    }
    if (location) {
        camera.SetPositionLink(nullptr);
    } else {
        camera.SetLookAtLink(nullptr);
    }
    // With no link there was nothing to undo, so the redraw and the modified mark are skipped.
    if (!link) return;
    ShowObjectInfo(press.control, &camera);
    UpdateWireframeCounts(press.control);
    press.control.RedrawOtherViews(true);
    MarkSceneModified(press.control);
}

// The camera's location (34) or look-at point (35) follows an object the
// user picks in the browser; the camera itself picked frees it again.
void LinkByPick(PanelPress& press, Camera& camera, bool location) {
    // The panel is closed and the selection cleared while the user picks. Both are restored below
    // even when the pick is cancelled, so no early return may be added between.
    press.panel.Close();
    BaseObj* remembered = press.control.GetSelected();
    press.control.SetSelected(nullptr);
    BaseObj* picked = nullptr;
    if (press.control.browser && press.control.browser->PickObject(picked)) {
        if (picked->GetKind() == kTexture) WriteLog("CAMREF: Attempt to reference Texture!");
        Obj* old = location ? camera.GetPositionLink() : camera.GetLookAtLink();
        // Only an object with a place can be followed: a texture symbol
        // is not one, and the link stays as it was.
        Obj* target = picked == &camera ? nullptr : picked->AsObj();
        // Picking the camera gives a null target that clears the link, whereas a picked thing
        // without a place also gives null but must change nothing. Testing the camera separately
        // tells the two apart.
        if (picked == &camera || target) {
            if (location) {
                camera.SetPositionLink(target);
            } else {
                camera.SetLookAtLink(target);
            }
            // A spot light this camera no longer sits on both ends of
            // stops following it, as detaching does.
            if (old && old != target && old->GetKind() == kSpotLight &&
                static_cast<SpotLight*>(old)->GetCamera() == &camera) {
                static_cast<SpotLight*>(old)->SetCamera(nullptr);
            }
        }
        // The spot light is tied to the camera only when it serves as both location and look-at
        // point; linking one end alone is not enough.
        if (target && target->GetKind() == kSpotLight && camera.GetPositionLink() == target &&
            camera.GetLookAtLink() == target) {
            SpotLight* spot = static_cast<SpotLight*>(target);
            Camera* other = spot->GetCamera();
            // A spot light holds one camera, so a camera that had it before loses both its links.
            if (other && other != &camera) {
                other->SetPositionLink(nullptr);
                other->SetLookAtLink(nullptr);
            }
            spot->SetCamera(&camera);
        }
        CloseBrowserAfterPick(press.control);
        MarkSceneModified(press.control);
    }
    press.control.SetSelected(remembered);
    press.panel.Open();
    press.marks.refill = true;
    UpdateWireframeCounts(press.control);
    press.control.RedrawOtherViews(true);
}

void RunCameraCommand(PanelPress& press) {
    Camera& camera = static_cast<Camera&>(*press.object);
    switch (press.id) {
    case 31: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", camera.GetAngle());
        if (!InputBoxAt(buffer, press.mouse, 9, "APERTURE")) return;
        const double v = std::strtod(buffer, nullptr);
        // strtod gives 0 for text that is no number, and it accepts "inf" and "nan"; all of these
        // leave the aperture alone.
        if (v == 0 || v == camera.GetAngle() || !std::isfinite(v)) return;
        camera.SetAngle(v);
        double sx, sy, sz;
        camera.GetScale(sx, sy, sz);
        // The aperture is also kept as the z scale, so the two must be changed together; x and y
        // keep their values.
        camera.SetScale(Vector(sx, sy, v));
        ShowObjectInfo(press.control, &camera);
        press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    case 32: {
        // The state is read before the switch, so pressing the button of the mode already active
        // refreshes nothing.
        const bool wasLookAt = camera.IsEditingLookAt();
        camera.SetEditLocation();
        if (wasLookAt) {
            press.marks.refill = true;
            ShowObjectInfo(press.control, &camera);
        }
        return;
    }
    case 33: {
        const bool wasLocation = !camera.IsEditingLookAt();
        camera.SetEditLookAt();
        if (wasLocation) {
            press.marks.refill = true;
            ShowObjectInfo(press.control, &camera);
        }
        return;
    }
    case 34:
    case 35:
        LinkByPick(press, camera, press.id == 34);
        return;
    case 39:
        DetachLink(press, camera, true);
        return;
    case 40:
        DetachLink(press, camera, false);
        return;
    default:
        return;
    }
}

// ---- Simple primitives -----------------------------------------------------------------------

// Walks up from the object's parent to the first CSG object that is not a
// union, and warns about an open shape inside it.
void WarnOpenInCsg(BaseObj& object, const char* format) {
    for (BaseObj* p = object.GetParent(); p; p = p->GetParent()) {
        Group* group = p->AsGroup();
        // The search ends at the first parent that is not a group. Plain groups and unions are
        // passed over, and only the nearest other operation is named in the warning.
        if (!group) break;
        if (group->GetKind() != kCsgObject) continue;
        const int32_t op = static_cast<Csg*>(group)->GetOperation();
        if (op == Csg::kUnion) continue;
        char text[160];
        std::snprintf(text, sizeof text, format, CsgOperationName(op));
        NoticeBox(text, "OK", "WARNING");
        return;
    }
}

void RunPrimitiveCommand(PanelPress& press) {
    BaseObj& object = *press.object;
    double v = 0;
    switch (object.GetKind()) {
    case kCylinder: {
        Cylinder& cylinder = static_cast<Cylinder&>(object);
        if (press.id != 42) {
            WriteLog("PRCEDM:CYL Strange button %d", static_cast<int>(press.id));
            return;
        }
        cylinder.SetOpen(!cylinder.IsOpen());
        if (cylinder.IsOpen()) {
            WarnOpenInCsg(object, "ONE OF THE PARENTS IS\nA CSG %s.AN OPEN\nCYLINDER WILL NOT WORK CORRECTLY.");
        }
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    case kCone: {
        Cone& cone = static_cast<Cone&>(object);
        if (press.id == 40 || press.id == 41) {
            if (!EditDouble(press, v)) return;
            // A negative radius is taken as 0 rather than refused.
            const float r = v < 0 ? 0.0f : ToFloat(v);
            if (press.id == 40) {
                cone.SetBaseRadius(r);
            } else {
                cone.SetTopRadius(r);
            }
            press.marks.shape = true;
            MarkSceneModified(press.control);
        } else if (press.id == 42) {
            cone.SetOpen(!cone.IsOpen());
            if (cone.IsOpen()) {
                WarnOpenInCsg(object, "ONE OF THE PARENTS IS\nA CSG %s.AN\nOPEN CONE WILL NOT WORK CORRECTLY.");
            }
            press.marks.refill = true;
            MarkSceneModified(press.control);
        } else {
            WriteLog("PRCEDM:CON Strange button %d", static_cast<int>(press.id));
        }
        return;
    }
    case kTorus: {
        Torus& torus = static_cast<Torus&>(object);
        if (press.id < 40 || press.id > 43) {
            WriteLog("PRCEDM:TRS Strange button %d", static_cast<int>(press.id));
            return;
        }
        if (!EditDouble(press, v)) return;
        // Both radii are read before anything is set, because the two cases below derive the new
        // pair from the old one.
        const double inner = torus.GetInnerRadius(), outer = torus.GetOuterRadius();
        switch (press.id) {
        case 40: torus.SetInnerRadius(v); break;
        case 41: torus.SetOuterRadius(v); break;
        case 42: {
            // Moves the middle of the ring and keeps its thickness. With inner 2 and outer 6 the
            // half-thickness is 2, so entering 10 gives outer 12 and inner 8.
            const double minor = (outer - inner) / 2;
            torus.SetOuterRadius(v + minor);
            torus.SetInnerRadius(v - minor);
            break;
        }
        default: {
            // Keeps the middle of the ring and changes its thickness. With inner 2 and outer 6 the
            // middle is 4, so entering 1 gives outer 5 and inner 3.
            const double major = (outer + inner) / 2;
            torus.SetOuterRadius(major + v);
            torus.SetInnerRadius(major - v);
            break;
        }
        }
        press.marks.refill = true;
        press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    case kDisc:
        if (press.id != 40) {
            WriteLog("PRCEDM:DSC Strange button %d", static_cast<int>(press.id));
            return;
        }
        if (!EditDouble(press, v)) return;
        static_cast<Disc&>(object).SetHoleRadius(v);
        press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    default:
        return;
    }
}

void RunEditorButton(PanelPress& press) {
    switch (press.object->GetKind()) {
    case kBezierPatch:
        press.control.ClosePanels();
        EditPatch(static_cast<Patch&>(*press.object), press.control);
        press.marks.redraw = true;
        MarkSceneModified(press.control);
        return;
    case kTransSweep:
    case kRotatSweep:
    case kTaperSweep:
        press.control.ClosePanels();
        // The views are hidden for as long as the sweep editor runs and must be shown again after
        // it returns.
        press.control.HideViews();
        EditSweep(press.object);
        press.control.ShowViews();
        press.marks.redraw = true;
        MarkSceneModified(press.control);
        return;
    case kBlob:
        press.control.ClosePanels();
        press.control.HideViews();
        press.control.ShowViews();
        press.marks.redraw = true;
        MarkSceneModified(press.control);
        return;
    default:
        return;
    }
}

void RunKindCommand(PanelPress& press) {
    const int32_t kind = press.object->GetKind();
    if (press.id == 15 && (kind == kBezierPatch || kind == kTransSweep || kind == kRotatSweep ||
                           kind == kTaperSweep || kind == kBlob)) {
        RunEditorButton(press);
        return;
    }
    switch (kind) {
    case kCsgObject:
        // A CSG object is a group as well, so both handlers see the press, the CSG one first.
        RunCsgCommand(press);
        RunGroupCommand(press);
        return;
    case kGroup:
        RunGroupCommand(press);
        return;
    case kSpotLight:
        RunSpotCommand(press);
        return;
    case kAreaLight:
        RunAreaCommand(press);
        return;
    case kCamera:
        RunCameraCommand(press);
        return;
    case kCylinder:
    case kCone:
    case kTorus:
    case kDisc:
        RunPrimitiveCommand(press);
        return;
    case kHeightField:
        RunHeightFieldCommand(press);
        return;
    case kTriangleMesh:
        RunMeshCommand(press);
        return;
    case kBlob:
        RunBlobCommand(press);
        return;
    case kBezierPatch:
        RunPatchCommand(press);
        return;
    default:
        return;
    }
}

// InitWire comes first, so that the counts and the update work on the newly set up wireframe.
void RebuildSelected(MMControl& control, BaseObj& object) {
    object.InitWire();
    UpdateWireframeCounts(control);
    object.UpdateWire(&object, true);
}

// The order matters: shape and redraw both set refill, so the refill has to come last to see it.
void ApplyMarks(PanelPress& press) {
    MMControl& control = press.control;
    BaseObj& object = *press.object;
    if (press.marks.shape) {
        // The object is erased while its old wireframe still exists; after RebuildSelected the old
        // lines could no longer be found.
        control.EraseObj(&object);
        control.RedrawViews();
        RebuildSelected(control, object);
        control.DrawObj(&object, true);
        press.marks.refill = true;
    }
    if (press.marks.redraw) {
        RebuildSelected(control, object);
        control.RedrawOtherViews(true);
        press.marks.refill = true;
    }
    if (press.marks.textureList && TextureList3(control)) {
        ListButton* list = TextureList3(control);
        // The selection is reset before the entries go, so it does not point past the end of the
        // emptied list.
        list->SetSelection(0);
        list->Clear();
        for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) list->Append(t->GetName(), -1);
        list->Draw();
    }
    // Fills for the present selection, which may no longer be the object that was pressed.
    if (press.marks.refill && control.GetSelected()) FillEditPanel(control, control.GetSelected());
}

}  // namespace

// Yields true only if the edit was accepted and the text is a number; callers must not use the
// value otherwise. The pressed id has to be that of an edit field.
bool EditDouble(PanelPress& press, double& value) {
    EditButton* field = press.panel.GetEdit(press.id);
    return field->Edit() && ParseDouble(field->GetText(), value);
}

bool EditInt(PanelPress& press, int32_t& value) {
    EditButton* field = press.panel.GetEdit(press.id);
    return field->Edit() && ParseInt(field->GetText(), value);
}

void ProcessEditPanel(MMControl& control) {
    Dialog* panel = control.editPanel;
    BaseObj* object = control.GetSelected();
    if (!panel || !object) return;
    Point mouse;
    GetCursorPos(&mouse);
    uint16_t buttons = 0;
    PollInput(&mouse, &buttons, false);
    Button* pressed = nullptr;
    // A panel closed for another window opens again at its poll, which
    // draws its buttons but not the light's swatch over button 36.
    const bool wasOpen = panel->IsOpen();
    const bool fired = panel->Poll(&pressed);
    // Reopening happens inside Poll, so the swatch is drawn here once Poll has returned, whether
    // or not a button was pressed.
    if (!wasOpen && panel->IsOpen() && object->AsLight()) DrawLightSwatch(*panel);
    if (!fired || !pressed) return;

    PanelPress press{control, *panel, object, pressed, pressed->GetId(), mouse, {}};
    const int32_t kind = object->GetKind();
    // The colour handler runs before the kind handler, which for spot and area lights skips the
    // colour ids.
    if (kind == kLight || kind == kSpotLight || kind == kAreaLight) RunLightColor(press);
    if (press.id >= 13 && press.id <= 19) RunCommonCommand(press);
    if (Obj* obj = object->AsObj()) RunObjectCommand(press, *obj);
    if (press.id == 15 || press.id >= 30) RunKindCommand(press);
    // A command may have changed the selection (a double click in a group).
    if (control.GetSelected() != object) {
        // Both marks concern the object that was pressed, and ApplyMarks would rebuild and draw it
        // though it is no longer selected. The refill mark stays, so the panel still shows the new
        // selection's values.
        press.marks.shape = press.marks.redraw = false;
    }
    ApplyMarks(press);
}
