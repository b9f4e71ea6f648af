/*
 * Shows an object's name, type and transform in the main menu, takes numbers typed over the
 * transform fields, and rebuilds the scene's wires with their counts. The nine field ids are
 * consecutive, so an id minus kScaleXField is also the index into a Transform. EnterTransformValue
 * reads the object into a Transform, edits one entry, writes it back and refreshes the display
 * through ShowObjectInfo. When other objects depend on the edited one, it goes through
 * UpdateWireframeCounts, which refills the shared vertex and edge stores from their start.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/Matrix.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/group/Csg.h"
#include "platform/Dos.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/LineEditor.h"
#include "views/ViewGlobals.h"

namespace {

// The typed line is at most this long.
constexpr int32_t kFieldLength = 10;
// Beyond this share of either store no further object is added.
constexpr int kStoreFullPercent = 97;

// The button type is tested before the cast, since FindButton returns the base class. A missing
// button or one of another kind gives null, and SetText then does nothing.
TextButton* FindText(Dialog& dialog, int32_t id) {
    Button* b = dialog.FindButton(id);
    if (!b) return nullptr;
    const int32_t type = b->GetType();
    return type == kLabelButtonKind || type == kTextButtonKind || type == kEditButtonKind || type == kSwitchButtonKind
               ? static_cast<TextButton*>(b)
               : nullptr;
}

void SetText(Dialog& dialog, int32_t id, const char* text) {
    if (TextButton* b = FindText(dialog, id)) b->SetText(text);
}

// The nine values of the fields 151 .. 159, in their order.
struct Transform {
    // Scale is at 0 to 2, rotation at 3 to 5, translation at 6 to 8, each as X, Y, Z. Field 155
    // therefore maps to index 4, the Y rotation.
    double v[9];

    void Read(const BaseObj& o) {
        o.GetScale(v[0], v[1], v[2]);
        o.GetRotate(v[3], v[4], v[5]);
        o.GetTranslate(v[6], v[7], v[8]);
    }
    void Write(BaseObj& o) const {
        o.SetScale(Vector(v[0], v[1], v[2]));
        o.SetRotate(Vector(v[3], v[4], v[5]));
        o.SetTranslate(Vector(v[6], v[7], v[8]));
    }
};

bool IsTransformField(int32_t id) { return id >= kScaleXField && id <= kMoveZField; }

// The typed value into the transform; a typed scale of 0 changes nothing.
void Apply(Transform& t, int32_t id, double value, bool uniform) {
    const int index = id - kScaleXField;
    if (id > kScaleZField) {
        t.v[index] = value;
        return;
    }
    if (value == 0.0) return;
    const double old = t.v[index];
    // With uniform scaling the other two axes follow by the same ratio: typing 5 over X in (2, 3,
    // 4) gives 2.5 and so (5, 7.5, 10). An old scale of 0 has no ratio, so 1 leaves the other axes
    // as they are.
    const double ratio = old != 0.0 ? value / old : 1.0;
    t.v[index] = value;
    if (!uniform) return;
    for (int i = 0; i < 3; ++i) {
        if (i != index) t.v[i] *= ratio;
    }
}

// One field typed over: the exit of the line editor, the text in `text`.
int32_t EditField(MMControl& control, const Rect& box, char* text, size_t size) {
    // Without memory for the editor the entry counts as cancelled, so the caller stops and applies
    // nothing.
    auto* editor = new (std::nothrow) LineEditor(box, kFieldLength, false);
    if (!editor) return LineEditor::kCancelled;
    editor->SetAlign(1, 1);
    editor->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    // The editor works in steps, and the views get a redraw between them for as long as it reports
    // kEditing. Any other result ends the loop and goes to the caller after the editor is freed.
    int32_t exit;
    while ((exit = editor->Step(text, size)) == LineEditor::kEditing) control.RedrawViews();
    delete editor;
    return exit;
}

void ShowCount(LabelButton* field, int32_t count, int percent, char letter) {
    if (!field) return;
    char text[40];
    // 1200 vertices filling 45 percent of the store read as "1200/45V".
    std::snprintf(text, sizeof text, "%d/%d%c", static_cast<int>(count), percent, letter);
    field->SetText(text);
}

}  // namespace

const char* ObjectTypeText(BaseObj* object) {
    // Only the CSG text is built here. The next CSG object overwrites it, so a caller must use or
    // copy the result before calling again.
    static char text[TextButton::kTextSize];
    if (!object) return "";
    switch (object->GetKind()) {
        case kCsgObject: {
            static const char* const kOperations[] = {"UNION", "INTRSCT", "DIFFRNC", "MERGE"};
            const int32_t op = static_cast<Csg*>(object)->GetOperation();
            // An operation outside 0 to 3 is named ILLEGAL instead of indexing past the table.
            std::snprintf(text, sizeof text, "CSG %s", op >= 0 && op <= 3 ? kOperations[op] : "ILLEGAL");
            return text;
        }
        case kBezierPatch:
            return "BEZIER";
        case kBoundingBox:
            return "BND BOX";
        default:
            return object->GetKindName();
    }
}

void SetEditValue(double value, int32_t id, Dialog& dialog) { SetText(dialog, id, FormatDouble(value, 6, 0)); }

void ShowObjectInfo(MMControl& control, BaseObj* object) {
    Dialog* menu = control.mainMenu;
    if (!menu) return;
    // Room for any name; the label keeps what fits its field.
    char text[dos::kMaxName + 8];
    // Zeroed first, so that with no object the nine fields show 0 beside an empty name.
    Transform t{};
    if (object) t.Read(*object);
    std::snprintf(text, sizeof text, "NAME:%s", object ? object->GetName() : "");
    SetText(*menu, kObjectNameLabel, text);
    for (int i = 0; i < 9; ++i) SetEditValue(t.v[i], kScaleXField + i, *menu);
    std::snprintf(text, sizeof text, "TYPE:%s", ObjectTypeText(object));
    SetText(*menu, kObjectTypeLabel, text);
    std::snprintf(text, sizeof text, "UNDO (%d)", static_cast<int>(control.undoBuffer.GetCount()));
    SetText(*menu, kUndoButton, text);
    menu->SetButtonDisabled(kUndoButton, !control.undoBuffer.CanUndo());
}

// Edits one field after another until Enter or a cancel. The undo record is pushed before the
// first change, so it holds the transform from before the entry. Each pass reads the object
// afresh, so a field reached by Tab starts from its current value, including one that uniform
// scaling has just changed.
void EnterTransformValue(MMControl& control, Button* button, BaseObj* object, bool uniform) {
    if (!button || !object || !IsTransformField(button->GetId()) || !control.mainMenu) return;
    Dialog& menu = *control.mainMenu;
    // One record for the whole entry, whatever it changes.
    control.undoBuffer.PushTransform(object->AsObj());
    int32_t id = button->GetId();
    for (;;) {
        Transform t{};
        t.Read(*object);
        char text[LineEditor::kTextSize];
        CopyText(text, FormatDouble(t.v[id - kScaleXField], 6, 0));
        Button* field = menu.FindButton(id);
        if (!field) break;
        const int32_t exit = EditField(control, field->GetRect(), text, sizeof text);
        if (exit == LineEditor::kCancelled) break;
        // "nan" and "1e999" scan as numbers; they would make the object
        // vanish and reach the scene file: the value stays as it was.
        const double value = std::strtod(text, nullptr);
        // Text without a leading number scans as 0: a scale field then keeps its value, while a
        // rotation or translation becomes 0.
        if (std::isfinite(value)) Apply(t, id, value, uniform);
        int32_t next = id;
        if (exit == LineEditor::kTab) ++next;
        if (exit == LineEditor::kShiftTab) --next;

        // Erasing comes before the write, while the object and its wires still match what is on
        // the screen.
        control.EraseObj(object);
        control.RedrawViews();
        t.Write(*object);
        // Dependents change shape along with this object, so all wires are rebuilt. Otherwise
        // updating and drawing this one object is enough.
        if (CountDependents(control, object) != 0) {
            UpdateWireframeCounts(control);
            control.RedrawOtherViews(true);
        } else {
            object->UpdateWire(object, true);
            control.DrawObj(object, true);
        }
        // Tab and Shift-Tab run in a ring: 159 steps to 160 and wraps to 151, and 151 steps to 150
        // and wraps to 159. After this, id is again a valid index into the transform.
        if (next < kScaleXField) next = kMoveZField;
        if (next > kMoveZField) next = kScaleXField;
        ShowObjectInfo(control, object);
        if (control.editPanel && object == control.GetSelected()) FillEditPanel(control, object);
        if (exit == LineEditor::kEnter) break;
        id = next;
    }
    control.SetModified(true);
}

// Every object's matrix is updated in a first pass, before any wire is added. The second pass
// gives each object its range in the stores, with the running totals as the next free positions;
// the cameras take theirs first.
void UpdateWireframeCounts(MMControl& control) {
    int32_t vertices = 0;
    int32_t edges = 0;
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Matrix m;
        MatIdentity(m);
        o->UpdateMatrix(m);
    }
    SceneCameras.AddWire(vertices, edges, control.GetCurrentCamera());
    bool full = false;
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (full) {
            // Left out: an empty range, so that drawing it shows nothing.
            o->GetFirstVertex() = o->GetVertexEnd() = vertices;
            o->GetFirstEdge() = o->GetEdgeEnd() = edges;
            continue;
        }
        o->AddWire(vertices, edges, control.GetSelected(), true);
        // Tested after the object was added, so the one that crosses the limit is still shown and
        // only those after it are left out. A store at exactly 97 percent still accepts another
        // object; at 98 it does not.
        full = COORDS.UsagePercent(vertices) > kStoreFullPercent || Edges.UsagePercent(edges) > kStoreFullPercent;
    }
    StoreVertexCount = vertices;
    StoreEdgeCount = edges;
    ShowCount(VectorCountField, vertices, COORDS.UsagePercent(vertices), 'V');
    ShowCount(EdgeCountField, edges, Edges.UsagePercent(edges), 'E');
}
