/*
 * Copies the selected object, either once under a typed name or as a series set up in a dialog.
 * CopyMenu chooses by kind: voxels and bounding boxes go to NamedCopy, the kinds listed in
 * TakesDialog go to SeriesDialog, and others come back unchanged. The dialog's loop stores clicks
 * and typed numbers in the global CopySettings and redraws from it through ShowSettings. Only the
 * make button leads on to MakeSeries, which reads the same record. A finished copy has a
 * registered name, a place in the scene list or a group, and an entry in the undo buffer.
 */
#include "app/CopyMenu.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/Matrix.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/group/Group.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/LineEditor.h"
#include "ui/interaction/MessageBox.h"
#include "ui/interaction/Status.h"

// Shared by the dialog, MakeSeries and OrbitCount. It outlives one command, so the next dialog
// opens with the last steps and modes; SeriesDialog sets only sameGroup afresh. Once a count has
// been typed, later orbit angles no longer change it.
CopySettingsRecord CopySettings;

namespace {

constexpr int32_t kNameLength = 15;
constexpr double kPi = 3.14159265358979323846;

// A double count held to the series' range before it becomes an integer.
int32_t HeldCount(double value) {
    if (!(value >= 1.0)) return 1;  // also NaN
    // Both bounds are tested before the cast, because converting a double outside the range of
    // int32_t is undefined. A typed 1e12 gives 32767 and -4 gives 1.
    if (value > kMaxCopyCount) return kMaxCopyCount;
    return static_cast<int32_t>(value);
}

// A kind missing from this list never reaches the series dialog, so a new kind of object has to be
// added here before it can be copied in series.
bool TakesDialog(uint8_t kind) {
    switch (kind) {
        case kGroup:
        case kCube:
        case kSphere:
        case kCylinder:
        case kTransSweep:
        case kRotatSweep:
        case kTaperSweep:
        case kLight:
        case kCsgObject:
        case kBezierPatch:
        case kHeightField:
        case kCone:
        case kTorus:
        case kSpotLight:
        case kAreaLight:
        case kPlane:
        case kDisc:
        case kTriangleMesh:
        case kUserDefined:
        case kObjRef:
        case kBlob: return true;
        default: return false;
    }
}

// ---- The single named copy ----

BaseObj* NamedCopy(MMControl& control, BaseObj& source) {
    // Three results are possible: the source itself when it yields no Obj, null on a cancel or
    // failure, and otherwise the new copy. Until the list takes the copy it belongs to this
    // function, so a break out of the loop leads to the delete at the end.
    BaseObj* made = source.Copy();
    Obj* copy = made ? made->AsObj() : nullptr;
    if (!copy) {
        delete made;
        return &source;
    }
    const int32_t cx = ScreenCanvas ? ScreenCanvas->GetWidth() / 2 : 320;
    const int32_t cy = ScreenCanvas ? ScreenCanvas->GetHeight() / 2 : 240;
    char text[LineEditor::kTextSize];
    CopyText(text, source.GetName());
    for (;;) {
        auto* editor = new (std::nothrow) LineEditor(cx, cy, kNameLength);
        if (!editor) break;
        editor->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                          DialogBackColor);
        editor->SetLabel("OBJECT NAME : ");
        const int32_t code = editor->Edit(text, sizeof text);
        delete editor;
        // An emptied field counts as a cancel, so no nameless copy is made.
        if (code == LineEditor::kCancelled || !text[0]) break;
        copy->SetName(text);
        if (!RoomForObjects(1)) {
            NoticeTooManyObjects();
            break;
        }
        // The name is read back from the copy, so the text tested and registered is the one the
        // object really stores. It is registered only after the list has taken the copy, so a
        // refused copy leaves no name behind.
        if (IsNameFree(copy->GetName())) {
            if (!ObjectList.Prepend(copy)) break;
            RegisterName(copy->GetName());
            control.undoBuffer.PushCreate(copy);
            control.SetModified(true);
            return copy;
        }
        ErrorBox("OBJECT EXISTS! PLEASE\nENTER ANOTHER NAME.");
    }
    delete copy;
    return nullptr;
}

// ---- The dialog ----

void SetSwitch(Dialog& d, int32_t id, bool on, const char* text = nullptr) {
    SwitchButton* s = d.GetSwitch(id);
    if (!s) return;
    if (text) s->SetText(text);
    s->SetState(on);
}

void ShowSettings(Dialog& d) {
    CopySettingsRecord& s = CopySettings;
    for (int i = 0; i < 3; ++i) {
        // A step of 0 changes nothing when added but would wipe the value out when multiplied.
        // Under a multiply mode it therefore becomes 1, in the settings themselves and not just on
        // the screen.
        if (s.scaleMode == 0 && s.scaleStep[i] == 0) s.scaleStep[i] = 1.0;
        if (s.rotateMode == 0 && s.rotateStep[i] == 0) s.rotateStep[i] = 1.0;
        if (s.translateMode == 0 && s.translateStep[i] == 0) s.translateStep[i] = 1.0;
    }
    SetSwitch(d, kCopyReferences, s.references != 0, s.references ? "YES" : "NO");
    SetSwitch(d, kCopySameGroup, s.sameGroup != 0, s.sameGroup ? "YES" : "NO");
    char count[16];
    std::snprintf(count, sizeof count, "%d", static_cast<int>(s.count));
    if (EditButton* field = d.GetEdit(kCopyCount)) field->SetText(count);
    SetSwitch(d, kCopyScaleMultiply, s.scaleMode == 0);
    SetSwitch(d, kCopyScaleAdd, s.scaleMode != 0);
    SetSwitch(d, kCopyRotateMultiply, s.rotateMode == 0);
    SetSwitch(d, kCopyRotateAdd, s.rotateMode != 0);
    SetSwitch(d, kCopyTranslateMultiply, s.translateMode == 0);
    SetSwitch(d, kCopyTranslateAdd, s.translateMode != 0);
    SetSwitch(d, kCopyOrbitSwitch, s.orbit != 0);
    for (int i = 0; i < 3; ++i) {
        // The nine step fields have the ids 1 to 9 in blocks of three: scale, rotate, translate,
        // each as X, Y, Z. TakeField relies on the same layout.
        SetEditValue(s.scaleStep[i], kCopyScaleX + i, d);
        SetEditValue(s.rotateStep[i], kCopyScaleX + 3 + i, d);
        SetEditValue(s.translateStep[i], kCopyScaleX + 6 + i, d);
        SetEditValue(s.orbitAngle[i], kCopyOrbitX + i, d);
    }
}

// Stores a typed number by the id of its field: id 5, for example, lands in rotateStep[1], the Y
// rotation. Count and orbit fields also touch other settings, which is why the caller redraws the
// whole dialog.
void TakeField(int32_t id, double value) {
    CopySettingsRecord& s = CopySettings;
    if (id >= 1 && id <= 3) s.scaleStep[id - 1] = value;
    if (id >= 4 && id <= 6) s.rotateStep[id - 4] = value;
    if (id >= 7 && id <= 9) s.translateStep[id - 7] = value;
    if (id == kCopyCount) {
        s.count = HeldCount(std::trunc(value));
        s.countTyped = 1;
    }
    if (id >= kCopyOrbitX && id <= kCopyOrbitZ) {
        const int axis = id - kCopyOrbitX;
        const double old = s.orbitAngle[axis];
        s.orbitAngle[axis] = value;
        s.orbit = 1;
        // The object's own rotation step follows the orbit angle as long as the two were equal; a
        // step set differently is left alone. With both at 0, typing 30 for the Y orbit sets
        // rotateStep[1] to 30 as well, and the count to 11 if none was typed.
        if (s.rotateStep[axis] == old) s.rotateStep[axis] = value;
        if (!s.countTyped && value != 0) s.count = OrbitCount(value);
    }
    if (s.count < 1) s.count = 1;
}

void EditChain(Dialog& d, EditButton* field) {
    while (field) {
        field->Edit();
        double value = 0;
        // Text that is no number leaves the settings alone, and the redraw puts the stored value
        // back in the field.
        if (ParseDouble(field->GetText(), value)) TakeField(field->GetId(), value);
        ShowSettings(d);
        field = d.NextEditField(field);
    }
}

// ---- The series ----

struct Swing {
    // An axis whose angle is 0 stays off and is skipped. The sines and cosines are worked out once
    // for the whole series.
    bool on[3] = {};
    double sine[3] = {};
    double cosine[3] = {};
};

// Turns the position about the X, then the Y, then the Z axis through the origin; the order
// matters when several angles are set. Each turn needs both old coordinates, hence the
// temporaries. With 90 degrees about Z, (1, 0, 0) becomes (0, -1, 0).
void SwingTranslation(const Swing& w, double t[3]) {
    if (w.on[0]) {
        const double y = t[1] * w.cosine[0] + t[2] * w.sine[0];
        const double z = -t[1] * w.sine[0] + t[2] * w.cosine[0];
        t[1] = y;
        t[2] = z;
    }
    if (w.on[1]) {
        const double x = t[0] * w.cosine[1] - t[2] * w.sine[1];
        const double z = t[0] * w.sine[1] + t[2] * w.cosine[1];
        t[0] = x;
        t[2] = z;
    }
    if (w.on[2]) {
        const double x = t[0] * w.cosine[2] + t[1] * w.sine[2];
        const double y = -t[0] * w.sine[2] + t[1] * w.cosine[2];
        t[0] = x;
        t[1] = y;
    }
}

// Starting from 2 with a step of 0.5, adding gives 2.5, 3, 3.5 and multiplying gives 1, 0.5, 0.25.
void Advance(double value[3], const double step[3], uint8_t add) {
    for (int i = 0; i < 3; ++i) value[i] = add ? value[i] + step[i] : value[i] * step[i];
}

// Makes the reference's own transform relative to the source's.
void MakeRelative(Obj& reference, const Matrix& sourceInverse) {
    Matrix m;
    // The matrix goes in as the identity and comes out as the reference's own transform. Combined
    // with the source's inverse it leaves just the difference between the two, so a reference
    // placed exactly like its source ends up with the identity.
    MatIdentity(m);
    reference.UpdateMatrix(m);
    Matrix relative;
    MatMultiply(sourceInverse, m, relative);
    double parts[kDecomposeCount];
    // A matrix that does not split leaves the reference its own values.
    if (!DecomposeMatrix(relative, parts)) return;
    reference.SetScale(Vector(parts[kScaleX], parts[kScaleY], parts[kScaleZ]));
    reference.SetRotate(Vector(parts[kRotateX], parts[kRotateY], parts[kRotateZ]));
    reference.SetTranslate(Vector(parts[kTranslateX], parts[kTranslateY], parts[kTranslateZ]));
}

Obj* MakeSeries(MMControl& control, Obj& source, Group* parent) {
    const CopySettingsRecord& s = CopySettings;
    const int32_t count = s.count;
    Swing swing;
    if (s.orbit) {
        for (int i = 0; i < 3; ++i) {
            if (s.orbitAngle[i] == 0) continue;
            swing.on[i] = true;
            swing.sine[i] = std::sin(s.orbitAngle[i] * kPi / 180.0);
            swing.cosine[i] = std::cos(s.orbitAngle[i] * kPi / 180.0);
        }
    }
    StatusOpen(count * source.CountPrimitives(), "Copying Objects ....");
    control.undoBuffer.PushCopy(&source);
    // These running values carry the series forward. They are not read back from the previous
    // object, because MakeRelative replaces a reference's own values with relative ones.
    double scale[3], rotate[3], translate[3];
    source.GetScale(scale[0], scale[1], scale[2]);
    source.GetRotate(rotate[0], rotate[1], rotate[2]);
    source.GetTranslate(translate[0], translate[1], translate[2]);
    Matrix identity;
    MatIdentity(identity);
    // Starting from the identity keeps parent transforms out of the inverse, which matches how
    // MakeRelative builds the reference's matrix.
    source.UpdateMatrix(identity);
    const Matrix sourceInverse = *source.GetInverse();

    Obj* first = nullptr;
    Obj* previous = &source;
    Group* const into = s.sameGroup ? parent : nullptr;
    bool full = false;
    for (int32_t n = 0; n < count; ++n) {
        // The series stops at the list's limit, keeping what it made.
        if (!RoomForObjects(1, into)) {
            full = true;
            break;
        }
        Obj* made = nullptr;
        if (s.references) {
            // References all point at the source, while real copies are taken from the object
            // before them.
            made = new (std::nothrow) ObjRef(&source);
        } else {
            BaseObj* copy = previous->Copy();
            made = copy ? copy->AsObj() : nullptr;
            if (!made) delete copy;
        }
        if (!made) break;
        made->SetName(MakeUniqueName(source.GetName(), true));
        bool placed = false;
        if (s.sameGroup && parent) {
            parent->AddChild(made);
            // Whether the group took the child is read from its parent pointer. An object that was
            // not placed still belongs to this loop, and its name must be released before the
            // delete, since it is read from the object.
            placed = made->GetParent() == parent;
        } else {
            placed = ObjectList.Prepend(made);
        }
        if (!placed) {
            UnregisterName(made->GetName());
            delete made;
            break;
        }
        if (!first) first = made;
        control.undoBuffer.AddCopy(made);
        Advance(scale, s.scaleStep, s.scaleMode);
        Advance(rotate, s.rotateStep, s.rotateMode);
        Advance(translate, s.translateStep, s.translateMode);
        made->SetScale(Vector(scale[0], scale[1], scale[2]));
        made->SetRotate(Vector(rotate[0], rotate[1], rotate[2]));
        // The swung position feeds the next round, so the angle builds up. With 90 degrees about Z
        // and nothing added, a source at (1, 0, 0) gets copies at (0, -1, 0), (-1, 0, 0) and (0,
        // 1, 0).
        if (s.orbit) SwingTranslation(swing, translate);
        made->SetTranslate(Vector(translate[0], translate[1], translate[2]));
        if (s.references) MakeRelative(*made, sourceInverse);
        previous = made;
    }
    control.SetModified(true);
    CopySettings.count = count;
    StatusClose();
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
    if (full) NoticeTooManyObjects();
    return first;
}

BaseObj* SeriesDialog(MMControl& control, Obj& source) {
    Group* parent = source.GetParent() ? source.GetParent()->AsGroup() : nullptr;
    CopySettings.sameGroup = parent ? 1 : 0;
    auto* dialog = new (std::nothrow) Dialog(MainMenuArea, 0);
    if (!dialog) return &source;
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    dialog->Load(MenuFilePath, "COPY MENU");
    dialog->SetButtonDisabled(kCopySameGroup, parent == nullptr);
    bool make = false;
    for (;;) {
        ShowSettings(*dialog);
        Button* button = nullptr;
        if (!dialog->Run(&button) || !button) break;
        const int32_t id = button->GetId();
        CopySettingsRecord& s = CopySettings;
        if (button->GetType() == kEditButtonKind) {
            EditChain(*dialog, static_cast<EditButton*>(button));
            continue;
        }
        if (id == kCopyMake) {
            make = true;
            break;
        }
        if (id == kCopyCancel) break;
        switch (id) {
            // Without a parent group this stays 0, whatever its old value.
            case kCopySameGroup: s.sameGroup = parent && !s.sameGroup ? 1 : 0; break;
            case kCopyReferences: s.references = s.references ? 0 : 1; break;
            case kCopyOrbitSwitch: s.orbit = s.orbit ? 0 : 1; break;
            case kCopyScaleMultiply: s.scaleMode = 0; break;
            case kCopyRotateMultiply: s.rotateMode = 0; break;
            case kCopyTranslateMultiply: s.translateMode = 0; break;
            case kCopyScaleAdd: s.scaleMode = 1; break;
            case kCopyRotateAdd: s.rotateMode = 1; break;
            case kCopyTranslateAdd: s.translateMode = 1; break;
            default: break;
        }
    }
    if (dialog->IsOpen()) dialog->Close();
    delete dialog;
    if (!make) return &source;
    Obj* first = MakeSeries(control, source, parent);
    return first ? first : &source;
}

}  // namespace

int32_t OrbitCount(double angle) {
    // An angle of 0 gives no circle and would divide by zero, so the present count is kept.
    // Otherwise one place is taken off for the source: 30 gives 12 - 1 = 11, 50 gives 7.2 cut to 7
    // and so 6, -90 gives 3, and 400 gives -1, which is held to 1.
    if (angle == 0) return CopySettings.count;
    return HeldCount(std::fabs(std::trunc(360.0 / angle)) - 1.0);
}

BaseObj* CopyMenu(MMControl& control, BaseObj* object) {
    if (!object) return nullptr;
    const uint8_t kind = object->GetKind();
    if (kind == kVoxel || kind == kBoundingBox) return NamedCopy(control, *object);
    Obj* source = object->AsObj();
    if (!source || !TakesDialog(kind)) return object;
    return SeriesDialog(control, *source);
}
