/*
 * Carries out the edit panel's buttons for groups and CSG objects: clicks in the child list,
 * taking a child out, adding objects picked in the browser, and reordering, combining or
 * evaluating a CSG. RunGroupCommand and RunCsgCommand switch on the button id and hand the longer
 * jobs to the helpers above them. A move between group and scene checks for room first, then
 * records undo and copies the matrices it needs, and only then unlinks the object. ClickChildList,
 * TakeOut and ResetEditPanelClicks share the click memory.
 */
#include <cstdio>
#include <cstring>

#include "app/Browser.h"
#include "app/EditPanel.h"
#include "app/EditPanelInternal.h"
#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "core/RunOnce.h"
#include "model/group/Csg.h"
#include "views/UndoBuffer.h"
#include "platform/Dos.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/MessageBox.h"
#include "ui/interaction/Status.h"

namespace {

constexpr int32_t kDoubleClickMs = 250;
constexpr int kCsgEvaluateRequest = 20;
constexpr int kMaxDepth = 1000;  // no scene nests deeper

// The list-click memory lasts the whole run; only a double click resets it.
int32_t lastKey = -1;
int32_t lastClickTime = -1;
// Only compared by address here, never followed. TakeOut clears it when this child leaves the
// group.
Obj* highlighted = nullptr;
RunOnce clickMemoryOfThisRun;

// The child an item of the list names: the group's own children first,
// then the scene's (names are unique, so both give the same object).
Obj* ChildNamed(PanelPress& press, Group& group, const char* name) {
    const MemberList& members = group.GetMembers();
    for (GroupMember* m = members.First(); m; m = members.Next(m)) {
        Obj* child = m->GetObject();
        if (child && std::strcmp(child->GetName(), name) == 0) return child;
    }
    // This fallback can return an object that is not a child of the group, so a caller that
    // unlinks the result must check its parent first.
    return FindObjectByName(press.control, name);
}

void DrawInViews(MMControl& control, BaseObj& object, bool interruptible) {
    control.DrawObj(&object, interruptible);
}

void ClickChildList(PanelPress& press, Group& group) {
    if (clickMemoryOfThisRun.First()) ResetEditPanelClicks();
    ListButton* list = press.panel.GetList(30);
    if (list->GetSelectedKey() <= 0 || !list->ItemClicked()) {
        // Both take-out buttons work on the selected list text, so they are enabled only while an
        // item is selected.
        press.panel.DisableButton(32);
        press.panel.DisableButton(37);
        return;
    }
    press.panel.EnableButton(32);
    press.panel.EnableButton(37);
    const int32_t now = static_cast<int32_t>(dos::Clock());
    // Clock ticks, counted as hundredths of a second, become milliseconds: 24 ticks give 240 and
    // can be a double click, 25 give 250 and cannot.
    const int32_t elapsed = (now - lastClickTime) * 1000 / 100;
    const int32_t key = list->GetSelectedKey();
    if (elapsed < kDoubleClickMs && key == lastKey) {
        Obj* child = ChildNamed(press, group, list->GetSelectedText());
        // Forgotten before the selection changes. Accepted keys are above 0, so -1 matches none
        // and a quick third click starts afresh.
        lastKey = -1;
        lastClickTime = -1;
        highlighted = nullptr;
        if (child) SelectObject(press.control, child);
        MarkBrowserChanged(press.control);
        return;
    }
    Obj* child = ChildNamed(press, group, list->GetSelectedText());
    if (child && child != highlighted) {
        SetCursorShape(1);
        // The whole group is renewed and drawn first and the child last, so the child's wire ends
        // up on top of the group's.
        group.UpdateWire(nullptr, true);
        DrawInViews(press.control, group, false);
        press.control.RedrawViews();
        child->UpdateWire(child, true);
        DrawInViews(press.control, *child, true);
        lastKey = key;
        highlighted = child;
        SetCursorShape(0);
    }
    // A slow second click on the same child skips the redraw but still renews the time, so a quick
    // third click counts as a double click.
    lastClickTime = now;
}

// Where the object is when its transform is the matrix given; false (the
// object untouched) when the matrix does not split.
bool PlaceByMatrix(BaseObj& object, const Matrix& m) {
    double parts[kDecomposeCount];
    // The matrix is split into a local array before any setter runs, so a failure cannot leave the
    // object half changed.
    if (!DecomposeMatrix(m, parts)) return false;
    object.SetScale(Vector(parts[kScaleX], parts[kScaleY], parts[kScaleZ]));
    object.SetRotate(Vector(parts[kRotateX], parts[kRotateY], parts[kRotateZ]));
    object.SetTranslate(Vector(parts[kTranslateX], parts[kTranslateY], parts[kTranslateZ]));
    return true;
}

void TakeOut(PanelPress& press, Group& group, bool keepPlace) {
    Obj* child = ChildNamed(press, group, press.panel.GetList(30)->GetSelectedText());
    // ChildNamed may have found an object elsewhere in the scene; only a direct child of this
    // group may be unlinked from it.
    if (!child || child->GetParent() != &group) return;
    // A full scene list would drop the child it cannot take.
    if (!RoomForObjects(1)) {
        NoticeTooManyObjects();
        return;
    }
    Matrix identity;
    MatIdentity(identity);
    group.UpdateMatrix(identity);
    // A copy, taken while the child is still linked, because PlaceByMatrix needs it after the
    // child has left the group.
    const Matrix world = *child->GetMatrix();
    press.control.undoBuffer.PushRemove(child);
    // The child goes into the scene list next, so this call must unlink it without destroying it.
    group.RemoveChild(child, false);
    ObjectList.Prepend(child);
    if (keepPlace) PlaceByMatrix(*child, world);
    if (highlighted == child) highlighted = nullptr;
    SelectObject(press.control, &group, true);
    press.control.RedrawOtherViews(true);
    MarkSceneModified(press.control);
    MarkBrowserChanged(press.control);
}

// The matrices of the object's whole tree made current.
void UpdateFromTop(BaseObj& object) {
    BaseObj* top = &object;
    // Climbs while the parent is itself an Obj, ending at the outermost object. The depth limit
    // ends the loop even if the parent links formed a ring.
    for (int depth = 0; top->GetParent() && top->GetParent()->AsObj() && depth < kMaxDepth; ++depth) {
        top = top->GetParent();
    }
    Matrix identity;
    MatIdentity(identity);
    top->UpdateMatrix(identity);
}

bool IsAncestorOf(const BaseObj* candidate, const BaseObj& object) {
    int depth = 0;
    // The walk starts at the parent, so an object does not count as its own ancestor; AddByPick
    // tests for the group itself separately.
    for (const BaseObj* p = object.GetParent(); p && depth < kMaxDepth; p = p->GetParent(), ++depth) {
        if (p == candidate) return true;
    }
    return false;
}

// Whether the group takes the object, after the box that says why not or
// what to expect.
bool AdmitToGroup(Group& group, const BaseObj& object) {
    const uint8_t kind = object.GetKind();
    // A plain group refuses only cameras and textures, while a CSG has the stricter list below.
    // Notice boxes merely warn and the object still joins; error boxes refuse it.
    if (group.GetKind() != kCsgObject) {
        if (kind == kCamera || kind == kTexture || kind == kBumpMap) {
            ErrorBox("MAY NOT GROUP CAMERAS\nOR TEXTURES!");
            return false;
        }
        if (kind == kSpotLight || kind == kAreaLight) {
            NoticeBox("NON-UNIFORM SCALING\nWILL NOT AFFECT\nSPOT- OR AREALIGHTS\nIN GROUPS.", "OK", "WARNING");
        }
        return true;
    }
    switch (kind) {
    case kGroup:
    case kCamera:
    case kVoxel:
    case kTexture:
    case kBoundingBox:
    case kBumpMap:
    case kSpotLight:
    case kAreaLight:
    case kDisc:
        ErrorBox("CSG OBJECTS MAY ONLY USE\nFINITE PRIMITIVES OR\nOTHER CSG OBJECTS!");
        return false;
    case kTransSweep:
    case kRotatSweep:
    case kTaperSweep:
        NoticeBox("SWEEPS IN CSG OBJECTS\nDO NOT WORK LIKE\nNORMAL OBJECTS.", "OK", "WARNING");
        return true;
    case kLight: {
        // A light works only beneath unions.
        int depth = 0;
        // Starts at the group itself and climbs, passing over plain groups and unions. The first
        // other operation gives the warning and ends the walk: a light added to a union that lies
        // inside a non-union CSG is reported once, with the outer operation's name.
        for (BaseObj* p = &group; p && depth < kMaxDepth; p = p->GetParent(), ++depth) {
            Group* g = p->AsGroup();
            if (!g) break;
            if (g->GetKind() != kCsgObject) continue;
            const int32_t op = static_cast<Csg*>(g)->GetOperation();
            if (op == Csg::kUnion) continue;
            char text[128];
            std::snprintf(text, sizeof text, "ONE OF THE PARENTS IS\nA CSG %s. A\nLIGHT WILL NOT WORK CORRECTLY.",
                          CsgOperationName(op));
            NoticeBox(text, "OK", "WARNING");
            break;
        }
        return true;
    }
    default:
        return true;
    }
}

// Objects picked in the browser one after another join the group, until
// the user ends the chooser or picks one of the group's ancestors.
void AddByPick(PanelPress& press, Group& group, bool keepPlace) {
    MMControl& control = press.control;
    // Closed while the chooser runs. Every way out of the loop, by break or by the chooser ending,
    // reaches the Open call after it.
    press.panel.Close();
    BaseObj* picked = nullptr;
    while (control.browser && control.browser->PickObject(picked)) {
        // Tested before anything is changed, since linking an ancestor below its own descendant
        // would close the parent links into a ring.
        if (IsAncestorOf(picked, group)) {
            ErrorBox("CANNOT ADD OWN ANCESTORS\nTO OBJECTS.");
            CloseBrowserAfterPick(control);
            break;
        }
        // A refused object, or the group itself, only skips this round; the chooser then asks
        // again.
        if (!AdmitToGroup(group, *picked) || picked == &group) continue;
        Obj* object = picked->AsObj();
        BaseObj* parent = object ? object->GetParent() : nullptr;
        // A bounding box belongs to its object, not to a group's list.
        if (!object || (parent && !parent->AsGroup())) continue;
        // A full group would drop the object it cannot take.
        if (!RoomForObjects(1, &group)) {
            NoticeTooManyObjects();
            CloseBrowserAfterPick(control);
            break;
        }
        // Recorded while the object still has its old parent or its place in the scene list.
        control.undoBuffer.PushLink(object);
        Matrix world;
        Matrix groupInverse;
        // Both matrices are copied before the links change. The object and the group may hang in
        // different trees, so each tree is updated from its own top.
        if (keepPlace) {
            UpdateFromTop(*object);
            world = *object->GetMatrix();
            UpdateFromTop(group);
            groupInverse = *group.GetInverse();
        }
        // The object leaves its old owner first, group or scene list, so that it is never held in
        // two lists.
        if (parent) {
            parent->AsGroup()->RemoveChild(object, false);
        } else {
            ObjectList.Remove(object);
        }
        if (keepPlace) {
            Matrix own;
            // Cancels the group's transform so that the object stays where it was. With plain
            // shifts, an object at x = 10 joining a group at x = 4 gets an own x of 6, and 6 + 4
            // is 10 again.
            MatMultiply(world, groupInverse, own);
            PlaceByMatrix(*object, own);
        }
        group.AddChild(object);
        MarkBrowserChanged(control);
        MarkSceneModified(control);
    }
    press.panel.Open();
    FillEditPanel(control, &group);
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
}

void EvaluateCsg(PanelPress& press, Csg& csg) {
    BaseObj* top = &csg;
    for (int depth = 0; top->GetParent() && top->GetParent()->AsObj() && depth < kMaxDepth; ++depth) {
        top = top->GetParent();
    }
    Matrix identity;
    MatIdentity(identity);
    // The evaluation uses the matrices of the whole tree, so they are made current from the
    // outermost object down.
    top->UpdateMatrix(identity);
    SetCursorShape(1);
    // Remembered in a flag because the evaluation may create the vertices; asking again afterwards
    // could leave the status window open.
    const bool opened = csg.GetVertices() == nullptr;
    if (opened) StatusOpen(csg.CountEvalSteps(), "Evaluating CSG object ...");
    const bool done = csg.EvaluateWire(kCsgEvaluateRequest);
    if (opened) StatusClose();
    if (!done) {
        ErrorBox("EVALUATION FAILED.\nPROBABLY OUT OF MEMORY");
    } else {
        UpdateWireframeCounts(press.control);
        press.control.RedrawOtherViews(true);
        press.marks.refill = true;
    }
    SetCursorShape(0);
}

}  // namespace

void RunCsgCommand(PanelPress& press) {
    Csg& csg = static_cast<Csg&>(*press.object);
    switch (press.id) {
    case 33:
        // Reorders by removing a child and adding it back, which needs at least two children. The
        // removed child must stay alive, as it is added again at once.
        if (csg.GetChildCount() > 1) {
            Obj* first = csg.GetChild(1);
            csg.RemoveChild(first, false);
            csg.AddChild(first);
            press.marks.refill = true;
            MarkBrowserChanged(press.control);
            MarkSceneModified(press.control);
        }
        return;
    case 35: {
        const int32_t op = press.panel.GetCombo(35)->GetList()->GetSelectedKey();
        // The operation is set before the check for lights, so the box below only informs and does
        // not undo the choice.
        csg.SetOperation(op);
        if (op != Csg::kUnion) {
            bool pointLight = false;
            const MemberList& members = csg.GetMembers();
            // Looks at the direct members only; lights inside nested groups are not searched for.
            for (GroupMember* m = members.First(); m; m = members.Next(m)) {
                Obj* child = m->GetObject();
                if (child && child->GetKind() == kLight) pointLight = true;
            }
            if (pointLight) {
                char text[128];
                std::snprintf(text, sizeof text,
                              "ONE OF THE SUBOBJECTS IS A\nPOINT LIGHT. THIS WILL NOT\nWORK IN A CSG %s.",
                              CsgOperationName(op));
                NoticeBox(text, "OK", "WARNING");
            }
        }
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    case 38:
        EvaluateCsg(press, csg);
        return;
    default:
        return;
    }
}

void RunGroupCommand(PanelPress& press) {
    Group& group = static_cast<Group&>(*press.object);
    switch (press.id) {
    case 30:
        ClickChildList(press, group);
        return;
    // Button 31 keeps the object's place in the scene and 36 keeps its own transform values. For
    // taking out it is 37 that keeps the place and 32 that does not.
    case 31:
    case 36:
        AddByPick(press, group, press.id == 31);
        return;
    case 32:
        TakeOut(press, group, false);
        return;
    case 37:
        TakeOut(press, group, true);
        return;
    // These ids belong to RunCsgCommand, so they are passed over quietly instead of being logged
    // as strange.
    case 33:
    case 35:
    case 38:
        return;
    default:
        WriteLog("PRCEDM:GRP Strange button %d", static_cast<int>(press.id));
        return;
    }
}

// Makes the next list click count as a first one, whatever was clicked before.
void ResetEditPanelClicks() {
    lastKey = -1;
    lastClickTime = -1;
    highlighted = nullptr;
}
