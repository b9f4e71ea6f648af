/*
 * Builds and fills the panel that shows the selected object's values. The panel has a common part,
 * loaded once as OBJECT EDIT, and buttons that belong to the object's kind, which are deleted and
 * loaded again when the kind changes. BuildEditPanel does this, then has FillEditPanel copy the
 * object's values into the buttons; where only fresh values are needed, FillEditPanel can be
 * called on its own. The open panel, its common buttons, the kind and the mask of usable controls
 * are kept in MMControl between calls. Lights also use a palette entry, which the colour swatch is
 * painted with.
 */
#include "app/EditPanel.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/Browser.h"
#include "app/EditPanelInternal.h"
#include "app/MMControl.h"
#include "core/Strings.h"
#include "model/HeightField.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Torus.h"
#include "scene/texture/Texture.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/MessageBox.h"
#include "ui/interaction/Status.h"

namespace {

// Names up to two menu file sections to load after the common part; null means none.
struct KindSections {
    const char* first;
    const char* second;
    // Bits: 1 for the texture controls, 2 for the bound ones, 4 for the shadow switch. So 7 allows
    // all three, and an OBJCT REFRENC with 1 keeps just its texture.
    int32_t mask;
};

// Indexed by the object kind.
const KindSections kSections[kIllegalHi] = {
    {nullptr, nullptr, 0},                      // 0
    {"GROUP EDIT", nullptr, 7},                 // GROUP
    {nullptr, nullptr, 7},                      // CUBE
    {nullptr, nullptr, 7},                      // SPHERE
    {"CYLINDER EDIT", nullptr, 7},              // CYLINDER
    {"CAM EDIT", nullptr, 0},                   // CAMERA
    {"SWEEP EDIT", nullptr, 7},                 // TRANS-SWEEP
    {"SWEEP EDIT", nullptr, 7},                 // ROTAT-SWEEP
    {"SWEEP EDIT", nullptr, 7},                 // TAPER-SWEEP
    {nullptr, nullptr, 0},                      // VOXEL
    {"LIGHT EDIT", nullptr, 0},                 // LIGHT
    {nullptr, nullptr, 0},                      // TEXTURE
    {"GROUP EDIT", "CSG EDIT", 7},              // CSG OBJECT
    {"PATCH EDIT", nullptr, 7},                 // BEZIER PATCH
    {nullptr, nullptr, 0},                      // BOUNDING BOX
    {nullptr, nullptr, 7},                      // BUMPMAP
    {"HEIGHTFIELD EDIT", nullptr, 7},           // HEIGHT FIELD
    {"CONE EDIT", nullptr, 7},                  // CONE
    {"TORUS EDIT", nullptr, 7},                 // TORUS
    {"LIGHT EDIT", "SPOT EDIT", 0},             // SPOTLIGHT
    {"LIGHT EDIT", "AREA EDIT", 0},             // AREALIGHT
    {nullptr, nullptr, 7},                      // PLANE
    {"DISC EDIT", nullptr, 7},                  // DISC
    {"TRIANGLEMESH EDIT", nullptr, 7},          // TRIANGLE MESH
    {nullptr, nullptr, 7},                      // USER DEFINED
    {"OBJREF EDIT", nullptr, 1},                // OBJCT REFRENC
    {"BLOB EDIT", nullptr, 7},                  // BLOB
};

// The position is the operation number a Csg answers, so the order must not change.
const char* const kOperationNames[4] = {"UNION", "INTRSCT", "DFFRNC", "MERGE"};

// The swatch entry's colour from before the first light was shown.
int32_t savedSwatch[3] = {0, 0, 0};

bool IsLightKind(int32_t kind) { return kind == kLight || kind == kSpotLight || kind == kAreaLight; }

int32_t Truncate(float v) { return static_cast<int32_t>(v); }

// The panel's colours with the edges and the two faces exchanged.
void SetSunken(Button* b) {
    if (b) b->SetColors(DialogDarkColor, DialogFaceColor, DialogPressedColor, DialogLightColor, DialogTextColor);
}

void ForgetPanelButtons(MMControl& control) {
    for (Button*& b : control.editControls) b = nullptr;
}

// Rows follow the order of SceneTextures; FillTexture counts on that when it turns a texture's
// index into a row.
void FillTextureList(ListButton& list) {
    for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) list.Append(t->GetName(), -1);
}

// The ids that belong to a kind's section: 15 and 30 to 70. Others, such as 2, 3 or 23, are in the
// common part and outlive a change of kind.
bool InKindRange(int32_t id) { return id == 15 || (id >= 30 && id <= 70); }

void DeleteKindButtons(Dialog& panel) {
    for (int32_t id = 15; id <= 70; ++id) {
        if (!InKindRange(id)) continue;
        // A section may hold an id more than once: take every one.
        while (Button* b = panel.FindButton(id)) {
            // Out of the panel first, or FindButton would give the deleted button again and the
            // loop would not end.
            panel.RemoveButton(b);
            b->Erase();
            delete b;
        }
    }
}

void ApplyMask(MMControl& control, Dialog& panel) {
    // The mask comes from editPanelPage, so that has to be set before the call. Each control is
    // set either way, since a panel reused for another kind may still have some disabled from the
    // last one.
    const int32_t mask = control.editPanelPage;
    for (int32_t id : {1, 3, 4, 6}) panel.SetButtonDisabled(id, (mask & 1) == 0);
    panel.SetButtonDisabled(10, (mask & 2) == 0);
    panel.SetButtonDisabled(5, (mask & 2) == 0);
    // FillEditPanel leaves this label alone while the bit is off, so the last object's bound would
    // remain in it.
    if ((mask & 2) == 0 && BoundLabel(control)) BoundLabel(control)->SetText("");
    panel.SetButtonDisabled(23, (mask & 4) == 0);
}

void SetEnabled(Dialog& panel, int32_t id, bool on) { panel.SetButtonDisabled(id, !on); }

// The loaded section must hold an edit field with this id. Text beyond 63 characters is cut off.
void SetFormatted(Dialog& panel, int32_t id, const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    panel.GetEdit(id)->SetText(text);
}

void SetSwitch(Dialog& panel, int32_t id, bool on, bool yesNo) {
    SwitchButton* s = panel.GetSwitch(id);
    if (yesNo) s->SetText(on ? "YES" : "NO");
    s->SetState(on);
}

bool ExtensionIs(const char* path, const char* wanted) {
    const char* ext = GetExtension(path);
    return ext && EqualIgnoreCase(ext, wanted);
}

const char* LinkName(const Obj* link) { return link ? link->GetName() : "ABSOLUTE"; }

void FillChildren(Dialog& panel, Group& group) {
    ListButton* list = panel.GetList(30);
    // Selection 0 means none, as rows count from 1; it is dropped before the rows it refers to go.
    list->SetSelection(0);
    list->Clear();
    const MemberList& members = group.GetMembers();
    for (GroupMember* m = members.First(); m; m = members.Next(m)) {
        // Members without an object are passed over, so a row number need not equal the member's
        // position.
        if (Obj* child = m->GetObject()) list->Append(child->GetName(), -1);
    }
    list->Draw();
    panel.DisableButton(32);
    panel.DisableButton(37);
}

void FillCsg(Dialog& panel, Csg& csg) {
    ComboButton* combo = panel.GetCombo(35);
    ListButton* list = combo->GetList();
    list->SetSelection(0);
    list->Clear();
    for (int32_t op = 0; op < 4; ++op) list->Append(kOperationNames[op], op);
    list->SelectKey(csg.GetOperation());
    const int32_t height = ScreenCanvas ? ScreenCanvas->GetHeight() : 0;
    // The area given to the list leaves 16 pixels free at the top and the bottom: on a screen 480
    // high it runs from y 16 to 464.
    const Rect area(0, 16, ScreenCanvas ? ScreenCanvas->GetWidth() - 1 : 0, height - 16);
    list->FitHeight(combo->GetRect().y0, area);
    combo->Redraw();
    TextButton* evaluate = panel.GetTextButton(38);
    // An operation needs two operands, so with fewer children the button is blank and disabled.
    // Otherwise the presence of vertices tells that the object is evaluated, and the button offers
    // the way back.
    if (csg.GetChildCount() < 2) {
        evaluate->SetText("");
        panel.DisableButton(38);
    } else {
        panel.EnableButton(38);
        evaluate->SetText(csg.GetVertices() ? "UNEVALUATE" : "EVALUATE");
    }
}

void FillLightColor(Dialog& panel, Light& light) {
    float r = 0, g = 0, b = 0;
    light.GetColor(r, g, b);
    panel.GetSlider(40)->Update(Truncate(r * 255.0f));
    panel.GetSlider(41)->Update(Truncate(g * 255.0f));
    panel.GetSlider(42)->Update(Truncate(b * 255.0f));
    // A weighted brightness. The weights add up to 255, so white gives 255, and a grey of 0.5
    // gives 127.5, cut to 127.
    panel.GetSlider(43)->Update(Truncate(r * 76.0f + g * 151.0f + b * 28.0f));
    if (ScreenCanvas) {
        // DrawLightSwatch fills the swatch with this palette entry, so setting the entry is what
        // gives it the light's colour.
        ScreenCanvas->SetPaletteEntry(EditSwatchColor, Truncate(r * 255.0f), Truncate(g * 255.0f),
                                      Truncate(b * 255.0f));
    }
}

// Fills the buttons of the kind's own section. Ids are used again between kinds: 40 is a radius
// for a cone, a step count for a patch and a threshold for a blob. So the section of this very
// kind must be loaded, with the button types its case asks for.
void FillKindValues(Dialog& panel, BaseObj& object) {
    char text[64];
    switch (object.GetKind()) {
    case kCsgObject:
        FillCsg(panel, static_cast<Csg&>(object));
        FillChildren(panel, static_cast<Group&>(object));
        break;
    case kGroup:
        FillChildren(panel, static_cast<Group&>(object));
        break;
    case kCylinder:
        SetSwitch(panel, 42, static_cast<Cylinder&>(object).IsOpen(), true);
        break;
    case kCone: {
        Cone& cone = static_cast<Cone&>(object);
        SetFormatted(panel, 40, "%7.3f", cone.GetBaseRadius());
        SetFormatted(panel, 41, "%7.3f", cone.GetTopRadius());
        SetSwitch(panel, 42, cone.IsOpen(), true);
        break;
    }
    case kTorus: {
        Torus& torus = static_cast<Torus&>(object);
        const double inner = torus.GetInnerRadius(), outer = torus.GetOuterRadius();
        SetFormatted(panel, 40, "%7.3f", inner);
        SetFormatted(panel, 41, "%7.3f", outer);
        // The ring's middle radius and the tube's radius: with inner 2 and outer 3 the fields show
        // 2.5 and 0.5.
        SetFormatted(panel, 42, "%7.3f", (outer - inner) * 0.5 + inner);
        SetFormatted(panel, 43, "%7.3f", (outer - inner) * 0.5);
        break;
    }
    case kDisc:
        SetFormatted(panel, 40, "%7.3f", static_cast<Disc&>(object).GetHoleRadius());
        break;
    case kBezierPatch: {
        Patch& patch = static_cast<Patch&>(object);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(patch.USteps()));
        panel.GetEdit(40)->SetText(text);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(patch.VSteps()));
        panel.GetEdit(41)->SetText(text);
        SetFormatted(panel, 42, "%.3f", patch.Flatness());
        break;
    }
    case kHeightField: {
        HeightField& field = static_cast<HeightField&>(object);
        panel.GetLabel(31)->SetText(GetFileName(field.GetFile()));
        // Button 37 is usable just for a TGA file; a triangle mesh has the same rule for RAW.
        SetEnabled(panel, 37, ExtensionIs(field.GetFile(), "TGA"));
        panel.GetSlider(34)->SetFraction(field.GetWaterLevel());
        SetFormatted(panel, 33, "%.3f", field.GetWaterLevel());
        EditButton* step = panel.GetEdit(38);
        // Without heights there is no step or image size to show: both read a dash, and buttons 38
        // and 41 are disabled.
        if (field.HasHeights()) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(field.GetGridStep()));
            step->SetText(text);
            panel.EnableButton(38);
            panel.EnableButton(41);
            std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(field.GetImageWidth()),
                          static_cast<int>(field.GetImageHeight()));
            panel.GetLabel(36)->SetText(text);
        } else {
            step->SetText("-");
            panel.DisableButton(38);
            panel.DisableButton(41);
            panel.GetLabel(36)->SetText("-");
        }
        SetSwitch(panel, 35, field.IsSmooth() != 0, false);
        break;
    }
    case kTriangleMesh: {
        TriMesh& mesh = static_cast<TriMesh&>(object);
        panel.GetLabel(31)->SetText(GetFileName(mesh.GetRawFile()));
        SetFormatted(panel, 38, "%.1f", mesh.GetEdgeAngle());
        SetEnabled(panel, 37, ExtensionIs(mesh.GetRawFile(), "RAW"));
        SetEnabled(panel, 36, mesh.GetVertexCount() + mesh.GetTriangleCount() > 0);
        break;
    }
    case kCamera: {
        Camera& camera = static_cast<Camera&>(object);
        std::snprintf(text, sizeof text, "%.2f", camera.GetAngle());
        panel.GetLabel(38)->SetText(text);
        // The two switches are opposites, so exactly one of them is on.
        panel.GetSwitch(32)->SetState(!camera.IsEditingLookAt());
        panel.GetSwitch(33)->SetState(camera.IsEditingLookAt());
        panel.GetLabel(36)->SetText(LinkName(camera.GetPositionLink()));
        panel.GetLabel(37)->SetText(LinkName(camera.GetLookAtLink()));
        break;
    }
    case kObjRef: {
        const Obj* target = static_cast<ObjRef&>(object).GetTarget();
        panel.GetLabel(42)->SetText(target ? target->GetName() : "");
        break;
    }
    case kBlob: {
        Blob& blob = static_cast<Blob&>(object);
        panel.GetEdit(40)->SetText(FormatDouble(blob.GetThreshold(), 6, 0));
        panel.GetTextButton(42)->SetText(blob.IsEvaluated() ? "UNEVALUATE" : "EVALUATE");
        break;
    }
    case kSpotLight: {
        SpotLight& spot = static_cast<SpotLight&>(object);
        // The sliders hold whole tenths while the fields show the value itself: 12.56 puts a
        // slider at 125 and its field at 12.6.
        panel.GetSlider(44)->Update(Truncate(spot.GetFalloff() * 10.0f));
        panel.GetSlider(45)->Update(Truncate(spot.GetRadius() * 10.0f));
        panel.GetSlider(47)->Update(Truncate(spot.GetConeLength() * 10.0f));
        SetFormatted(panel, 37, "%.1f", spot.GetFalloff());
        SetFormatted(panel, 38, "%.1f", spot.GetRadius());
        SetFormatted(panel, 50, "%.1f", spot.GetConeLength());
        break;
    }
    case kAreaLight: {
        AreaLight& area = static_cast<AreaLight&>(object);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(area.GetCountX()));
        panel.GetEdit(51)->SetText(text);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(area.GetCountY()));
        panel.GetEdit(53)->SetText(text);
        std::snprintf(text, sizeof text, "ADAPTIVE %d", static_cast<int>(area.GetAdaptive()));
        panel.GetLabel(54)->SetText(text);
        panel.GetSlider(55)->Update(area.GetAdaptive());
        panel.GetSwitch(56)->SetState(area.GetJitter());
        break;
    }
    default:
        break;
    }
}

void FillTexture(MMControl& control, Dialog& panel, Obj* obj) {
    LabelButton* label = TextureLabel(control);
    ListButton* list = TextureList3(control);
    Texture* texture = obj ? obj->GetTexture() : nullptr;
    if (!texture) {
        label->SetText("");
        list->SetSelection(0);
        list->Draw();
        static_cast<TextButton*>(panel.GetButton(6))->SetText("");
        panel.DisableButton(6);
        return;
    }
    char text[BaseObj::kMaxName + 64];
    TextButton* mode = static_cast<TextButton*>(panel.GetButton(6));
    // GetTexture found one, though the object has none of its own. It is shown with a star, and
    // the mode button is blank and disabled.
    if (!obj->GetOwnTexture()) {
        std::snprintf(text, sizeof text, "*%s", texture->GetName());
        mode->SetText("");
        panel.DisableButton(6);
    } else {
        panel.EnableButton(6);
        switch (obj->GetTextureMode()) {
        case 2: mode->SetText("LOCAL"); break;
        case 4: mode->SetText("GLOBAL"); break;
        case 6: mode->SetText("WORLD"); break;
        default: mode->SetText("ILLEGAL"); break;
        }
        std::snprintf(text, sizeof text, "%s", texture->GetName());
    }
    // One more than the index, since row 0 stands for no selection.
    const int32_t position = SceneTextures.IndexOf(texture->GetName()) + 1;
    list->SetSelection(position);
    // Scrolls just when the row is out of sight: with first row 5 and 8 rows visible, 5 to 12 stay
    // put and 13 becomes the new first.
    if (position < list->GetFirstVisible() || position >= list->GetFirstVisible() + list->GetVisibleRows()) {
        list->SetFirstVisible(position);
    }
    list->Draw();
    label->SetText(text);
}

void FillBound(MMControl& control, Obj* obj) {
    LabelButton* label = BoundLabel(control);
    Obj* effective = obj ? obj->GetEffectiveBound() : nullptr;
    if (!effective) {
        label->SetText("");
        return;
    }
    char text[BaseObj::kMaxName + 2];
    // The star marks a bound the object does not have itself, as with textures.
    std::snprintf(text, sizeof text, obj->GetBound() ? "%s" : "*%s", effective->GetName());
    label->SetText(text);
}

// Shows the object's own level, with a plus when relative, and on the button the level in effect.
// An own level of 0 puts a star before the latter: 0 with an effective 3 reads *3, while a
// relative 2 that comes to 5 reads +2 and 5.
void FillLevel(MMControl& control, BaseObj& object) {
    char text[32];
    if (object.IsLevelRelative()) {
        std::snprintf(text, sizeof text, "+%d", static_cast<int>(object.GetLevel()));
        RelativeSwitch(control)->SetState(true);
    } else {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(object.GetLevel()));
        RelativeSwitch(control)->SetState(false);
    }
    OwnLevelLabel(control)->SetText(text);
    std::snprintf(text, sizeof text, object.GetLevel() == 0 ? "*%d" : "%d", object.EffectiveLevel());
    LevelButton(control)->SetText(text);
}

}  // namespace

void DrawLightSwatch(Dialog& panel) {
    // Meant for a loaded light section: other kinds use id 36 for something else.
    Button* swatch = panel.FindButton(36);
    if (!swatch || !ScreenCanvas) return;
    swatch->Draw();
    Rect r = swatch->GetRect();
    ScreenCanvas->DrawPanel(r, DialogLightColor, DialogDarkColor, DialogPressedColor);
    // Two pixels in on each side, within the frame DrawPanel made: a swatch from 10 to 50 is
    // filled from 12 to 48.
    for (int i = 0; i < 2; ++i) r = Rect(r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    ScreenCanvas->SetColor(EditSwatchColor);
    ScreenCanvas->FillRect(r);
}

// Takes any number; one outside 0 to 3 gives ILLEGAL instead of reading past the table.
const char* CsgOperationName(int32_t operation) {
    return operation >= 0 && operation < 4 ? kOperationNames[operation] : "ILLEGAL";
}

void MarkSceneModified(MMControl& control) { control.SetModified(true); }

void MarkBrowserChanged(MMControl& control) {
    if (!control.browser) return;
    control.browser->MarkChanged();
    // The tree changed under an unchanged selection and scroll: its next
    // drawing lays it out again (a scroll x is never positive, so the last
    // one can never equal it now).
    BrowserState.lastScrollX = BrowserState.scrollX + 1;
}

void CloseBrowserAfterPick(MMControl& control) {
    if (!control.browser) return;
    if (BrowserState.nesting > 0) {
        control.browser->MarkChanged();
    } else {
        control.browser->Close();
    }
}

// Makes the panel fit the object. Null closes and deletes it; a kind unlike the last one exchanges
// the kind's buttons; the same kind again only refreshes the values. If the dialog cannot be
// allocated there is still no panel, and nothing is filled.
void BuildEditPanel(MMControl& control, BaseObj* object) {
    if (!object) {
        if (control.editPanel) {
            control.editPanel->Close();
            delete control.editPanel;
            control.editPanel = nullptr;
            ForgetPanelButtons(control);
        }
        // The swatch entry goes back only when a light leaves the panel.
        if (IsLightKind(control.editPanelKind) && ScreenCanvas) {
            ScreenCanvas->SetPaletteEntry(EditSwatchColor, savedSwatch[0], savedSwatch[1], savedSwatch[2]);
        }
        control.editPanelKind = 0;
        return;
    }

    bool reload = false;
    if (control.editPanel) {
        if (object->GetKind() != control.editPanelKind) {
            DeleteKindButtons(*control.editPanel);
            reload = true;
        }
    } else {
        Dialog* panel = new (std::nothrow) Dialog(EditPanelArea, DefaultDialogFlags);
        if (!panel) return;
        panel->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                         DialogBackColor);
        panel->Load(MenuFilePath, "OBJECT EDIT");
        control.editPanel = panel;
        control.editControls[0] = panel->GetLabel(2);
        control.editControls[1] = panel->GetList(3);
        control.editControls[2] = panel->GetLabel(11);
        control.editControls[3] = panel->GetEdit(14);
        control.editControls[4] = panel->GetTextButton(17);
        control.editControls[5] = panel->GetLabel(22);
        control.editControls[6] = panel->GetSwitch(19);
        control.editControls[7] = panel->GetLabel(20);
        control.editControls[8] = panel->GetSwitch(23);
        for (Button* b : {static_cast<Button*>(TextureLabel(control)), static_cast<Button*>(BoundLabel(control)),
                          static_cast<Button*>(NameField(control)), static_cast<Button*>(LevelButton(control)),
                          static_cast<Button*>(ParentLabel(control))}) {
            SetSunken(b);
        }
        TextureList3(control)->SetShowTail(true);
        FillTextureList(*TextureList3(control));
        panel->Poll(nullptr);
        reload = true;
    }
    Dialog& panel = *control.editPanel;
    const int32_t kind = object->GetKind();

    if (reload) {
        control.editPanelPage = 7;
        // A number past the table falls back to row 0: no section, and the controls under the mask
        // all disabled.
        const KindSections& sections = kind < kIllegalHi ? kSections[kind] : kSections[0];
        if (IsLightKind(kind) && ScreenCanvas) {
            ScreenCanvas->GetPaletteEntry(EditSwatchColor, savedSwatch[0], savedSwatch[1], savedSwatch[2]);
        }
        if (sections.first) panel.Load(MenuFilePath, sections.first);
        if (sections.second) panel.Load(MenuFilePath, sections.second);
        control.editPanelPage = sections.mask;
        // The swatch gets its real colour later, when FillEditPanel sets the palette entry it is
        // painted with.
        if (object->AsLight()) DrawLightSwatch(panel);
        ApplyMask(control, panel);
    }

    control.editPanelKind = kind;
    FillEditPanel(control, object);

    if (reload) {
        // Only now do the new buttons hold the object's values, so they are drawn after the
        // filling. The common part is left out.
        for (Button* b = panel.FirstButton(); b; b = panel.NextButton(b)) {
            const int32_t id = b->GetId();
            if (id == 15 || (id >= 30 && id <= 60)) b->Draw();
        }
    }
}

// Copies the object's values into the open panel and does nothing without one. The panel must have
// been built for this object's kind, since the buttons are looked up by the ids of that kind's
// section.
void FillEditPanel(MMControl& control, BaseObj* object) {
    if (!control.editPanel || !object) return;
    Dialog& panel = *control.editPanel;
    const int32_t mask = control.editPanelPage;
    const int32_t kind = object->GetKind();

    // The colour sliders are common to the three light kinds; what spot and area lights add comes
    // from FillKindValues.
    if (IsLightKind(kind)) FillLightColor(panel, static_cast<Light&>(*object));
    FillKindValues(panel, *object);

    Obj* obj = object->AsObj();
    if (mask & 1) {
        FillTexture(control, panel, obj);
    } else {
        // With the bit off the label is emptied, or it would still name the last object's texture.
        TextureLabel(control)->SetText("");
    }
    if (mask & 2) FillBound(control, obj);
    if ((mask & 4) && obj) ShadowSwitch(control)->SetState(obj->GetNoShadow());
    FillLevel(control, *object);
    NameField(control)->SetText(object->GetName());
    BaseObj* parent = object->GetParent();
    ParentLabel(control)->SetText(parent ? parent->GetName() : "");
}
