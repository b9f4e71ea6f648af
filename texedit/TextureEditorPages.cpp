// How the editor presents a texture: which controls are enabled, shown and
// filled for each texture kind, pigment class, normal kind and finish.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "core/TextCopy.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "texedit/ColorMapBar.h"
#include "texedit/FilterListEntry.h"
#include "texedit/TextureEditor.h"
#include "ui/interaction/Dialog.h"

namespace {

// The flag is passed straight to SetButtonHidden, so true hides the group. The Show... methods
// follow the same sense: their hide argument set to false makes a page visible.
void SetGroup(Dialog& d, std::initializer_list<int32_t> ids, bool hidden) {
    for (int32_t id : ids) d.SetButtonHidden(id, hidden);
}

// Both ends are included, so 1180 to 1185 covers six buttons. Any id placed inside such a range is
// hidden and shown with it.
void SetRange(Dialog& d, int32_t first, int32_t last, bool hidden) {
    for (int32_t id = first; id <= last; ++id) d.SetButtonHidden(id, hidden);
}

// Selects the key in a choice list and redraws it.
void SelectChoice(Dialog& d, int32_t id, int32_t key) {
    ComboButton* combo = d.GetCombo(id);
    combo->GetList()->SelectKey(key);
    combo->Redraw();
}

// The name part of a file path: after the last '\' or ':'.
const char* NamePart(const char* path) {
    // A null path becomes an empty string, so the result can go straight to a "%s" format.
    if (!path) return "";
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // Each separator moves the start forward, so the last one wins: "C:\maps\wood.tga" stops
        // first at "\maps\wood.tga", then at "maps\wood.tga" and ends as "wood.tga". A path that
        // ends in a separator gives an empty name, and '/' does not count as a separator.
        if (*p == '\\' || *p == ':') name = p + 1;
    }
    return name;
}

// These two kinds keep their parts as one chain of siblings under GetChild. A tiled texture uses
// two separate slots instead, which is why ShowTexture handles it in its own branch.
bool IsLayeredOwner(uint8_t kind) { return kind == Texture::kLayered || kind == Texture::kMaterialMap; }

int32_t CountChildren(const Texture* t) {
    int32_t n = 0;
    for (const Texture* c = t->GetChild(); c; c = c->GetNextSibling()) ++n;
    return n;
}

}  // namespace

// Climbs the owner links until a texture has none. Null in gives null out, which FillTextureList
// relies on when no texture is shown.
Texture* TextureEditor::TopLevel(Texture* texture) {
    while (texture && texture->GetOwner()) texture = texture->GetOwner();
    return texture;
}

// Text is cut to 63 characters plus the terminator, so a longer file name appears shortened in its
// field. The arguments must match the format exactly, as the compiler may not check them here.
void TextureEditor::SetFieldText(int32_t id, const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    dialog->GetEdit(id)->SetText(text);
}

void TextureEditor::SetSliderValue(int32_t id, double value, bool scaled) {
    SliderButton* slider = dialog->GetSlider(id);
    const double v = scaled ? value * slider->GetScale() : value;
    // The cast drops the fraction instead of rounding: with a scale of 100, 0.5 becomes 50, while
    // a product of 57.9 becomes 57.
    slider->SetValue(static_cast<int32_t>(v));
}

// Makes the texture current and brings the whole editor in line with it. The steps go from the
// general controls and the tree, through the pages for its kind, to the values in the fields. Null
// is a valid argument and leaves the editor with nothing to edit.
void TextureEditor::ShowTexture(Texture* texture, bool refillList) {
    Dialog& d = *dialog;
    current = texture;
    if (!texture) {
        // True means hidden here. Hiding the body pages also detaches the colour map bar from the
        // colour map it was showing.
        ShowBodyPages(true, nullptr);
        ShowMaterialMapPage(true);
        for (int32_t id : {1502, 1501, 1508, 1003, 1601, 1007, 1008, 1009, 1509, 1512, 1520, 1004}) d.DisableButton(id);
        ListButton* tree = d.GetList(1520);
        tree->Clear();
        ListButton* list = d.GetList(1521);
        // With no texture in the scene there is nothing to pick, so the list is emptied and
        // disabled. Otherwise it stays usable even though nothing is current, so that a texture
        // can be chosen from it.
        if (!SceneTextures.GetFirst()) {
            list->Clear();
            d.DisableButton(1521);
            d.DisableButton(1511);
        } else {
            d.EnableButton(1511);
            d.EnableButton(1521);
            if (refillList) FillTextureList(nullptr);
        }
        return;
    }

    // Undoes the disabling done for a null texture. Buttons 1501, 1502 and 1508 are left out
    // because their state depends on this texture's kind and owner and is set further down.
    for (int32_t id : {1003, 1601, 1509, 1512, 1007, 1008, 1009, 1521, 1520, 1004, 1511}) d.EnableButton(id);
    d.GetCombo(1008)->GetList()->SelectKey(previewObject);
    d.GetCombo(1009)->GetList()->SelectKey(previewBackground);
    d.GetCombo(1008)->Redraw();
    d.GetCombo(1009)->Redraw();

    ListButton* tree = d.GetList(1520);
    // The tree is rebuilt from scratch on each call, so its scroll position and hidden state are
    // saved first and put back afterwards. It is hidden in between so that the partly filled list
    // is not on display.
    const int32_t firstRow = tree->GetFirstVisible();
    const bool wasHidden = tree->IsHidden();
    tree->Hide();
    tree->Clear();
    char buffer[512];
    // The tree starts at the topmost owner, so a nested texture is shown within its whole
    // structure. Rows are keyed by serial, which lets SelectKey find the current texture at any
    // depth.
    AddTreeEntries(buffer, 1, tree, TopLevel(texture));
    tree->SetFirstVisible(firstRow);
    tree->SelectKey(texture->GetSerial());
    tree->SetHidden(wasHidden);

    // Both flags stay false for a texture without an owner. In a layered owner with children A, B
    // and C, A is removable but not movable, while B and C are both. An only child is neither, so
    // such an owner keeps at least one part.
    bool removable = false, movable = false;
    if (Texture* owner = texture->GetOwner()) {
        if (IsLayeredOwner(owner->GetKind())) {
            removable = CountChildren(owner) > 1;
            movable = owner->GetChild() != texture;
        } else if (owner->GetKind() == Texture::kTiled) {
            // Tiles sit in two fixed slots: one may be removed only while both are filled, and
            // only the second may be moved.
            removable = owner->GetChild() && owner->GetTile2();
            movable = owner->GetTile2() == texture;
        }
    }
    d.SetButtonDisabled(1502, !removable);
    d.SetButtonDisabled(1508, !movable);

    // Only a plain texture shows the body pages, and only a material map shows its own page. Each
    // case sets both, because the previously shown texture may have been of another kind.
    switch (texture->GetKind()) {
        case Texture::kPlain:
            ShowMaterialMapPage(true);
            ShowBodyPages(false, texture);
            d.DisableButton(1501);
            break;
        case Texture::kLayered:
            ShowBodyPages(true, texture);
            ShowMaterialMapPage(true);
            d.EnableButton(1501);
            break;
        case Texture::kMaterialMap:
            ShowBodyPages(true, texture);
            ShowMaterialMapPage(false);
            FillMaterialMapValues(texture->GetMaterialMapInfo());
            d.EnableButton(1501);
            break;
        default:
            // Button 1501 is off once both tile slots are filled and on while either is empty.
            d.SetButtonDisabled(1501, texture->GetChild() && texture->GetTile2());
            ShowBodyPages(true, texture);
            ShowMaterialMapPage(true);
            break;
    }
    SelectChoice(d, 1004, texture->GetKind());
    if (refillList) FillTextureList(texture);
    // These three return early when the texture has no body or lacks the part in question, so they
    // can be called for every kind. For a plain texture they set up the pages again and then fill
    // in the values.
    RefreshPigment(texture);
    RefreshNormal(texture);
    RefreshFinish(texture);
}

// Rebuilds the list of scene textures and marks the one that contains the shown texture. Only
// top-level textures are matched, so a nested one selects the row of its topmost owner.
void TextureEditor::FillTextureList(Texture* shown) {
    ListButton* list = dialog->GetList(1521);
    const int32_t firstRow = list->GetFirstVisible();
    const bool wasHidden = list->IsHidden();
    list->Hide();
    list->Clear();
    int32_t key = 1;
    for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) list->Append(t->GetName(), key++);
    list->SetFirstVisible(firstRow);
    // Rows count from 1, so 0 means that none is selected. That remains the result when shown is
    // null or its top-level texture is not in the scene.
    list->SetSelection(0);
    if (Texture* top = TopLevel(shown)) {
        // The counter n advances together with the list, which makes position the row number given
        // by the first loop. A position of 0 after the search means not found, and the names are
        // then logged to help trace the mismatch.
        int32_t position = 0, n = 1;
        for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t), ++n) {
            if (t == top) position = n;
        }
        if (position) {
            list->SetSelection(position);
        } else {
            WriteLog("Cannot find [%s] in the list", top->GetName());
            for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) {
                WriteLog("  List : [%s]", t->GetName());
            }
        }
    }
    list->SetHidden(wasHidden);
}

// Adds a texture and, below it, its parts, each one level deeper. The buffer must hold at least
// 512 bytes, because that size is fixed in the call below; it is shared by all levels of the
// recursion. The depth limit also ends the descent if the links should form a loop.
void TextureEditor::AddTreeEntries(char* buffer, int32_t depth, ListButton* list, Texture* texture) {
    if (!texture || depth > 100) return;
    // The width applies to a single space, which is padded to two columns per level: depth 1
    // indents by 2 and depth 3 by 6.
    std::snprintf(buffer, 512, "%*c%s", 2 * depth, ' ', texture->GetName());
    list->Append(buffer, texture->GetSerial());
    switch (texture->GetKind()) {
        case Texture::kPlain:
            break;
        case Texture::kTiled:
            // The two tiles are separate slots and not siblings, so each is added by its own call.
            // An empty slot is null and adds no row.
            AddTreeEntries(buffer, depth + 1, list, texture->GetChild());
            AddTreeEntries(buffer, depth + 1, list, texture->GetTile2());
            break;
        default:
            for (Texture* c = texture->GetChild(); c; c = c->GetNextSibling())
                AddTreeEntries(buffer, depth + 1, list, c);
            break;
    }
}

// Searches the given texture, the siblings after it and everything beneath them, depth first.
// Earlier siblings and owners are not visited, so the search has to start at the top of the
// structure to cover all of it. Returns null when no serial matches.
Texture* TextureEditor::FindBySerial(int32_t serial, Texture* texture) {
    for (Texture* t = texture; t; t = t->GetNextSibling()) {
        if (t->GetSerial() == serial) return t;
        Texture* found = nullptr;
        if (t->GetKind() == Texture::kTiled) {
            // Empty slots need no check, since a null start simply finds nothing.
            found = FindBySerial(serial, t->GetChild());
            if (!found) found = FindBySerial(serial, t->GetTile2());
        } else if (t->GetKind() != Texture::kPlain) {
            found = FindBySerial(serial, t->GetChild());
        }
        if (found) return found;
    }
    return nullptr;
}

// Switches the pigment, normal and finish controls as a whole. When showing, the common groups are
// made visible first and the page methods then hide what this texture does not need, such as 1115
// and 1311. Calling them in the opposite order would bring those controls back.
void TextureEditor::ShowBodyPages(bool hide, Texture* texture) {
    Dialog& d = *dialog;
    SetGroup(d, {1300, 1099, 1200, 1302, 1304, 1306, 1308, 1310, 1314, 1316, 1318, 1320, 1324, 1321,
                 1301, 1303, 1305, 1307, 1309, 1313, 1325, 1315, 1317, 1319, 1323, 1322, 1326, 1311},
             hide);
    SetRange(d, 1180, 1185, hide);
    SetGroup(d, {1100, 1101}, hide);
    SetRange(d, 1186, 1194, hide);
    SetGroup(d, {1201, 1202, 1242, 1241, 1240}, hide);
    SetRange(d, 1243, 1251, hide);
    d.SetButtonHidden(1115, hide);
    if (hide) {
        // The dependent pages are hidden one by one whatever was visible before, so no trace of
        // the last pigment or normal kind remains.
        ShowImageMapPage(true, nullptr);
        ShowPigmentTurbulence(true, texture);
        ShowColorSwatches(true, 0);
        ShowColorSliders(true);
        ShowColorMapPage(true, nullptr);
        ShowNormalTurbulence(true, texture);
        ShowBumpMapPage(true);
        ShowWaveFields(true);
        return;
    }
    ShowPigmentPage(texture);
    ShowNormalPage(texture);
    ShowFinishPage(texture);
}

// Pages that do not fit the pigment's class are hidden first, then the one that does is shown.
// This makes the result independent of which class was on display before.
void TextureEditor::ShowPigmentPage(Texture* texture) {
    Pigment* p = texture ? texture->GetPigment() : nullptr;
    if (!p) return;
    Dialog& d = *dialog;
    const uint8_t cls = p->GetClass();
    d.SetButtonHidden(1115, !(cls == Pigment::kPatternClass && p->GetKind() == Pigment::kMandel));
    if (cls != Pigment::kImageMapClass) ShowImageMapPage(true, nullptr);
    if (cls != Pigment::kPatternClass) ShowColorMapPage(true, nullptr);
    // The other three classes need no hiding step, because ShowColorSwatches sets all three swatch
    // pairs whenever it runs.
    if (cls == Pigment::kPatternClass || cls == Pigment::kImageMapClass) ShowColorSwatches(true, 0);
    ShowPigmentTurbulence(cls == Pigment::kSolidClass, texture);
    switch (cls) {
        case Pigment::kSolidClass:
            ShowColorSwatches(false, 1);
            break;
        case Pigment::kCheckerClass:
            ShowColorSwatches(false, 2);
            break;
        case Pigment::kHexagonClass:
            ShowColorSwatches(false, 3);
            break;
        case Pigment::kPatternClass:
            ShowColorMapPage(false, p->AsPattern());
            break;
        default:
            // Any class not named above is treated as an image map, and the cast depends on that.
            // A new pigment class needs its own case here and in FillPigmentValues.
            ShowImageMapPage(false, static_cast<ImageMapPigment*>(p));
            break;
    }
    // Every class except the image map is edited through a current colour, so the sliders stay
    // visible for all the others.
    ShowColorSliders(cls == Pigment::kImageMapClass);
}

void TextureEditor::ShowPigmentTurbulence(bool hide, Texture* texture) {
    Dialog& d = *dialog;
    if (hide || !texture || !texture->GetPigment()) {
        SetRange(d, 1102, 1113, true);
        return;
    }
    const bool turbulent = texture->GetPigment()->GetTurbulenceParams().GetTurbulence() != 0;
    SetGroup(d, {1102, 1103, 1106, 1107, 1112, 1113}, false);
    // Omega, octaves and lambda are shown only while turbulence is not zero. Turbulence itself,
    // frequency and phase stay visible, so the user can raise it from zero again.
    SetGroup(d, {1104, 1105, 1108, 1109, 1110, 1111}, !turbulent);
}

// Shows the first pairs up to the given number: with 2 colours the first two pairs appear and the
// third is hidden. The pairs are in the same order as in SelectSwatchPair.
void TextureEditor::ShowColorSwatches(bool hide, int32_t colours) {
    Dialog& d = *dialog;
    SetGroup(d, {1128, 1127}, hide || colours < 1);
    SetGroup(d, {1126, 1129}, hide || colours < 2);
    SetGroup(d, {1131, 1132}, hide || colours < 3);
}

void TextureEditor::ShowColorSliders(bool hide) {
    Dialog& d = *dialog;
    SetRange(d, 1140, 1145, hide);
    SetGroup(d, {1152, 1153}, hide);
    SetRange(d, 1146, 1151, hide);
    SetGroup(d, {1154, 1155, 1158}, hide);
}

void TextureEditor::ShowColorMapPage(bool hide, PatternPigment* p) {
    Dialog& d = *dialog;
    SetGroup(d, {1156, 1157, 1159, 1116, 1120, 1172}, hide);
    auto* bar = static_cast<ColorMapBar*>(d.GetButton(1121));
    if (hide || !p) {
        d.SetButtonHidden(1121, true);
        // The bar works directly on the pigment's own colour map. It is detached here so that it
        // does not go on pointing into a pigment that is no longer shown and may be deleted.
        bar->SetColorMap(nullptr);
        return;
    }
    // The map has to be set before the selection and the colours, since both refer to its entries.
    bar->SetColorMap(&p->GetColorMap());
    bar->SetSelected(p->GetCurrentIndex());
    bar->RefreshColors();
    if (bar->IsHidden()) {
        bar->Show();
    } else {
        bar->Redraw();
    }
    const int32_t count = p->GetColorMap().GetCount();
    // With 5 entries the button is disabled once the selection reaches 4. It is also disabled
    // whenever the map holds 24 entries or more.
    d.SetButtonDisabled(1156, bar->GetSelected() >= count - 1 || count >= 24);
    const int32_t index = p->GetCurrentIndex();
    // Entries count from 1, and only those strictly between the first and last qualify: with 4
    // entries, 2 and 3. Otherwise 1157 and the position field 1116 are disabled, so the end
    // positions stay fixed.
    const bool inner = count != 2 && index > 1 && index < count;
    d.SetButtonDisabled(1157, !inner);
    d.SetButtonDisabled(1116, !inner);
}

void TextureEditor::ShowImageMapPage(bool hide, ImageMapPigment* p) {
    Dialog& d = *dialog;
    d.SetButtonHidden(1160, hide);
    SetRange(d, 1163, 1170, hide);
    SetGroup(d, {1217, 1161}, hide);
    // Three states are told apart: no filter, one filter for all colours, and a list of filters by
    // index. The list controls show only in the third and 1175 and 1225 only in the second. With
    // hide set, both flags are false and both groups disappear.
    const bool useFilter = !hide && p && p->GetUseFilter();
    const bool all = useFilter && p->GetFilterAll();
    SetGroup(d, {1162, 1171, 1173, 1174, 1556, 1219}, !useFilter || all);
    SetGroup(d, {1175, 1225}, !all);
    if (useFilter && !all) ApplyFilterEnabling(p);
}

// The state is worked out from the rows in list 1162 and not from the pigment, so this has to run
// again after the rows or the selection change.
void TextureEditor::ApplyFilterEnabling(ImageMapPigment*) {
    Dialog& d = *dialog;
    ListButton* list = d.GetList(1162);
    d.SetButtonDisabled(1174, list->GetCount() == 0);
    // The count is tested first so that an empty list is never asked for its selected item.
    const bool selected = list->GetCount() > 0 && list->GetItem(list->SelectedIndex()) != nullptr;
    d.SetButtonDisabled(1173, !selected);
    d.SetButtonDisabled(1219, !selected);
}

void TextureEditor::ShowMaterialMapPage(bool hide) {
    Dialog& d = *dialog;
    d.SetButtonHidden(1114, hide);
    SetRange(d, 1232, 1235, hide);
    SetGroup(d, {1222, 1223}, hide);
}

void TextureEditor::ShowNormalPage(Texture* texture) {
    Normal* n = texture ? texture->GetNormal() : nullptr;
    if (!n) return;
    const uint8_t kind = n->GetKind();
    ShowNormalTurbulence(kind == Normal::kSmooth, texture);
    // Only ripples and waves use these fields, which hold phase and frequency.
    ShowWaveFields(kind != Normal::kRipples && kind != Normal::kWaves);
    ShowBumpMapPage(kind != Normal::kBumpMap);
}

void TextureEditor::ShowNormalTurbulence(bool hide, Texture* texture) {
    Dialog& d = *dialog;
    Normal* n = texture ? texture->GetNormal() : nullptr;
    if (hide || !n) {
        SetGroup(d, {1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212}, true);
        return;
    }
    // The amount and the turbulence value stay visible at zero turbulence. Octaves, omega and
    // lambda appear only when it is not zero.
    const bool turbulent = n->GetTurbulenceParams().GetTurbulence() != 0;
    SetGroup(d, {1203, 1204, 1205, 1206}, false);
    SetGroup(d, {1207, 1208, 1209, 1210, 1211, 1212}, !turbulent);
}

void TextureEditor::ShowWaveFields(bool hide) { SetGroup(*dialog, {1213, 1214, 1215, 1216}, hide); }

void TextureEditor::ShowBumpMapPage(bool hide) {
    Dialog& d = *dialog;
    SetGroup(d, {1123, 1221, 1220, 1224, 1522}, hide);
    SetRange(d, 1226, 1231, hide);
}

void TextureEditor::ShowFinishPage(Texture* texture) {
    if (!texture) return;
    // Hides the refraction choice and index for a layered texture and for any plain one with a
    // sibling after it. Of three plain layers, only the last shows them.
    const bool hide =
        (texture->GetKind() == Texture::kPlain && texture->GetNextSibling()) || texture->GetKind() == Texture::kLayered;
    SetGroup(*dialog, {1311, 1326, 1313, 1325, 1314}, hide);
}

// The page must be set up before it is filled. For a pattern this attaches the bar to the right
// colour map before its colours are refreshed; for an image map the filter rows are rebuilt later
// and their buttons set again.
void TextureEditor::RefreshPigment(Texture* texture) {
    if (!texture || !texture->HasBody() || !texture->GetPigment()) return;
    ShowPigmentPage(texture);
    FillPigmentValues(texture->GetPigment());
}

void TextureEditor::RefreshNormal(Texture* texture) {
    if (!texture || !texture->HasBody() || !texture->GetNormal()) return;
    ShowNormalPage(texture);
    FillNormalValues(texture->GetNormal());
}

void TextureEditor::RefreshFinish(Texture* texture) {
    if (!texture || !texture->HasBody() || !texture->GetFinish()) return;
    ShowFinishPage(texture);
    FillFinishValues(texture->GetFinish());
}

void TextureEditor::FillPigmentValues(Pigment* p) {
    if (!p) return;
    SelectChoice(*dialog, 1100, p->GetKind());
    FillPigmentTransform(p);
    // Only fields that ShowPigmentPage leaves visible are filled: a solid colour has no turbulence
    // and an image map no colour sliders.
    switch (p->GetClass()) {
        case Pigment::kSolidClass:
            FillColorSliders(p);
            SelectSwatchPair(p->GetCurrentIndex());
            break;
        case Pigment::kCheckerClass:
        case Pigment::kHexagonClass:
            FillPigmentTurbulence(p);
            FillColorSliders(p);
            SelectSwatchPair(p->GetCurrentIndex());
            break;
        case Pigment::kPatternClass:
            FillPigmentTurbulence(p);
            FillColorMapValues(p->AsPattern());
            FillColorSliders(p);
            break;
        default:
            FillPigmentTurbulence(p);
            FillImageMapValues(static_cast<ImageMapPigment*>(p));
            break;
    }
}

void TextureEditor::FillPigmentTurbulence(Pigment* p) {
    const PigmentTurbulence& t = p->GetTurbulenceParams();
    SetFieldText(1103, "%.3f", t.GetTurbulence());
    SetFieldText(1105, "%.3f", t.GetOmega());
    SetFieldText(1107, "%.3f", t.GetFrequency());
    SetFieldText(1109, "%d", t.GetOctaves());
    SetFieldText(1111, "%.3f", t.GetLambda());
    SetFieldText(1113, "%.3f", t.GetPhase());
}

void TextureEditor::FillPigmentTransform(Pigment* p) {
    const Vector* parts[] = {&p->GetScale(), &p->GetRotate(), &p->GetTranslate()};
    for (int32_t i = 0; i < 3; ++i) {
        // The ids run in threes, so scale fills 1186 to 1188, rotation 1189 to 1191 and
        // translation 1192 to 1194. The order of parts must match this layout.
        SetFieldText(1186 + 3 * i, "%.3f", parts[i]->x);
        SetFieldText(1187 + 3 * i, "%.3f", parts[i]->y);
        SetFieldText(1188 + 3 * i, "%.3f", parts[i]->z);
    }
}

void TextureEditor::FillColorSliders(Pigment* p) {
    Color* c = p ? p->GetCurrentColor() : nullptr;
    // Without a current colour the sliders keep their previous values.
    if (!c) return;
    SetSliderValue(1141, c->GetRed());
    SetSliderValue(1143, c->GetGreen());
    SetSliderValue(1145, c->GetBlue());
    SetSliderValue(1153, c->GetFilter());
    // Hue is turned from a fraction into degrees, 0.5 giving 180, and the next two into percent.
    // SetSliderValue may then apply the slider's own scale on top.
    SetSliderValue(1147, c->GetHue() * 360.0);
    SetSliderValue(1151, c->GetLightness() * 100.0);
    SetSliderValue(1149, c->GetSaturation() * 100.0);
}

void TextureEditor::FillColorMapValues(PatternPigment* p) {
    if (!p) return;
    static_cast<ColorMapBar*>(dialog->GetButton(1121))->RefreshColors();
    // If the map has no entry at the current index, the position field is left as it was.
    if (ColorMapEntry* e = p->GetColorMap().GetNth(p->GetCurrentIndex())) SetFieldText(1116, "%.3f", e->GetPosition());
    if (p->GetKind() == Pigment::kMandel) SetFieldText(1115, "%d", p->GetMandelIterations());
}

void TextureEditor::SelectSwatchPair(int32_t index) {
    Dialog& d = *dialog;
    const int32_t pairs[3][2] = {{1128, 1127}, {1126, 1129}, {1131, 1132}};
    for (int32_t i = 0; i < 3; ++i) {
        // Indices count from 1: 2 switches on 1126 and 1129 and switches off the other four. An
        // index outside 1 to 3 leaves every swatch off.
        for (int32_t id : pairs[i]) d.GetSwitch(id)->SetState(index == i + 1);
    }
}

void TextureEditor::FillImageMapValues(ImageMapPigment* p) {
    if (!p) return;
    Dialog& d = *dialog;
    SetFieldText(1164, "%s", NamePart(p->GetFileName()));
    SelectChoice(d, 1169, p->GetInterpolate());
    SelectChoice(d, 1165, p->GetMapType());
    // The choice keys are 1 for yes and 2 for no, so the flag cannot be passed on directly.
    SelectChoice(d, 1167, p->GetOnce() ? 1 : 2);
    // In choice 1217, key 1 means no filter, 2 filters by index and 3 one value for all. Only the
    // fields belonging to the active choice are filled.
    if (!p->GetUseFilter()) {
        SelectChoice(d, 1217, 1);
    } else if (p->GetFilterAll()) {
        SelectChoice(d, 1217, 3);
        SetFieldText(1225, "%.3f", p->GetFilterAllValue());
    } else {
        SelectChoice(d, 1217, 2);
        RebuildFilterList(p);
    }
}

void TextureEditor::RebuildFilterList(ImageMapPigment* p) {
    ListButton* list = dialog->GetList(1162);
    const int32_t firstRow = list->GetFirstVisible();
    const bool wasHidden = list->IsHidden();
    list->Hide();
    list->Clear();
    for (ListNode* n = p->GetFilterList().GetFirst(); n; n = p->GetFilterList().GetNext(n)) {
        auto* f = static_cast<ImageFilter*>(n);
        char text[32];
        std::snprintf(text, sizeof text, "%d\t%.3f", f->GetIndex(), static_cast<double>(f->GetFilter()));
        // The key is the index plus one, so index 0 with filter 0.5 becomes the row "0", tab,
        // "0.500" with key 1. If an entry cannot be allocated, its row is left out and the rest
        // still follow.
        FilterListEntry* entry = new (std::nothrow) FilterListEntry(text, f->GetIndex() + 1);
        if (entry) list->AppendItem(entry);
    }
    list->SetFirstVisible(firstRow);
    list->SetHidden(wasHidden);
    // The buttons depend on the rows, so they are set only after the list is complete.
    ApplyFilterEnabling(p);
}

void TextureEditor::FillNormalValues(Normal* n) {
    if (!n) return;
    SelectChoice(*dialog, 1201, n->GetKind());
    FillNormalTransform(n);
    // The amount is written for every kind, even where ShowNormalTurbulence keeps its field
    // hidden.
    SetFieldText(1204, "%.3f", n->GetAmount());
    switch (n->GetKind()) {
        case Normal::kBumps:
        case Normal::kDents:
        case Normal::kWrinkles:
            FillNormalTurbulence(n);
            break;
        case Normal::kRipples:
        case Normal::kWaves:
            FillWaveValues(n);
            FillNormalTurbulence(n);
            break;
        case Normal::kBumpMap:
            FillBumpMapValues(static_cast<BumpMapNormal*>(n));
            FillNormalTurbulence(n);
            break;
        default:
            break;
    }
}

void TextureEditor::FillNormalTransform(Normal* n) {
    const Vector* parts[] = {&n->GetScale(), &n->GetRotate(), &n->GetTranslate()};
    for (int32_t i = 0; i < 3; ++i) {
        // As with the pigment, three ids per vector: scale from 1243, rotation from 1246 and
        // translation from 1249.
        SetFieldText(1243 + 3 * i, "%.3f", parts[i]->x);
        SetFieldText(1244 + 3 * i, "%.3f", parts[i]->y);
        SetFieldText(1245 + 3 * i, "%.3f", parts[i]->z);
    }
}

void TextureEditor::FillNormalTurbulence(Normal* n) {
    const NormalTurbulence& t = n->GetTurbulenceParams();
    SetFieldText(1206, "%.3f", t.GetTurbulence());
    SetFieldText(1208, "%d", t.GetOctaves());
    SetFieldText(1210, "%.3f", t.GetOmega());
    SetFieldText(1212, "%.3f", t.GetLambda());
}

void TextureEditor::FillWaveValues(Normal* n) {
    // Phase and frequency are kept with the turbulence parameters but have fields of their own,
    // because only ripples and waves show them.
    SetFieldText(1216, "%.3f", n->GetTurbulenceParams().GetPhase());
    SetFieldText(1214, "%.3f", n->GetTurbulenceParams().GetFrequency());
}

void TextureEditor::FillBumpMapValues(BumpMapNormal* n) {
    if (!n) return;
    Dialog& d = *dialog;
    SetFieldText(1221, "%s", NamePart(n->GetFileName()));
    SelectChoice(d, 1230, n->GetInterpolate());
    SelectChoice(d, 1226, n->GetMapType());
    SelectChoice(d, 1228, n->GetOnce() ? 1 : 2);
    // These keys start at 1, so using the index is key 2 and not using it key 1.
    SelectChoice(d, 1224, n->GetUseIndex() ? 2 : 1);
}

void TextureEditor::FillMaterialMapValues(MaterialMapInfo* info) {
    // A material map without its info leaves the fields unchanged.
    if (!info) return;
    Dialog& d = *dialog;
    SetFieldText(1223, "%s", NamePart(info->GetFileName()));
    SelectChoice(d, 1233, info->GetMapType());
    SelectChoice(d, 1235, info->GetOnce() ? 1 : 2);
}

void TextureEditor::FillFinishValues(Finish* f) {
    if (!f) return;
    SetSliderValue(1302, f->GetDiffuse());
    SetSliderValue(1304, f->GetAmbient());
    SetSliderValue(1306, f->GetPhong());
    SetSliderValue(1308, f->GetPhongSize());
    SetSliderValue(1310, f->GetReflection());
    SetSliderValue(1314, f->GetIor());
    SetSliderValue(1316, f->GetSpecular());
    SetSliderValue(1318, f->GetRoughness());
    SetSliderValue(1320, f->GetBrilliance());
    SetFieldText(1324, "%.3f", f->GetCrand());
    // The keys of these two choices are 0 and 1, unlike the 1 and 2 of the once choices on the map
    // pages.
    SelectChoice(*dialog, 1321, f->GetMetallic() ? 1 : 0);
    SelectChoice(*dialog, 1311, f->GetRefraction() ? 1 : 0);
}
