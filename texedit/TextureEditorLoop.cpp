// The editor's modal loop and the commands that edit the values of the
// current texture.
#include <cstdio>
#include <cstring>

#include "core/Exit.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "platform/Dos.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "texedit/ColorMapBar.h"
#include "texedit/ColorSwatch.h"
#include "texedit/TextureEditor.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"
#include "ui/interaction/MessageBox.h"

namespace {

// The type under which the colour map bar reaches the switch in Command, next to the dialog's own
// button kinds.
constexpr int32_t kBarKind = ColorMapBar::kUserButtonKind;

int32_t Channel(double value) {
    const double v = value * 255.0;
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<int32_t>(v);
}

// Gives one palette entry the red, green and blue of a colour. The filter part is left out here
// and gets an entry of its own through DefineGrey.
void DefineColor(int32_t index, const Color& c) {
    ScreenCanvas->DefinePaletteEntry(index, Channel(c.GetRed()), Channel(c.GetGreen()), Channel(c.GetBlue()));
}

// Shows a single number, here a colour's filter, as a grey by using the same level for all three
// channels: 0 is black, 1 is white.
void DefineGrey(int32_t index, double f) {
    const int32_t v = Channel(f);
    ScreenCanvas->DefinePaletteEntry(index, v, v, v);
}

}  // namespace

// Resets the loop state, shows the texture and then repeats one pass until done is set: take a key
// or poll the dialog, watch the right mouse button, carry out the command, reload the swatch
// colours if they changed. Edits go straight into the scene's textures, so leaving the loop has
// nothing to store and just closes the dialog.
void TextureEditor::Run(Texture* texture) {
    done = 0;
    rightArmed = 0;
    colorChanged = 1;
    firstPass = 1;
    ShowTexture(texture, true);
    while (!done) {
        Button* pressed = nullptr;
        bool keyTook = false;
        if (KeyReady()) {
            // GetKey(false) looks at the waiting key without taking it. A key that belongs to the
            // loop is then removed with GetKey(true); any other stays in the queue for
            // dialog->Poll below. Taking it here at once would rob the dialog's controls of their
            // keyboard input.
            const int32_t key = GetKey(false);
            if (key == kKeyF9) {
                GetKey(true);
                Button* preview = dialog->GetButton(1601);
                // A disabled preview button makes F9 do nothing, but the key still counts as
                // taken, so it isn't passed on to the dialog.
                if (!preview->IsDisabled()) pressed = preview;
                keyTook = true;
            } else if (key == kKeyF10) {
                GetKey(true);
                pressed = dialog->GetButton(1600);
                keyTook = true;
            } else if (key == kKeyAltR) {
                GetKey(true);
                RedrawAll();
                keyTook = true;
            }
        }
        if (!keyTook) dialog->Poll(&pressed);

        const uint16_t buttons = GetMouseButtons();
        // A right click closes the editor on release, not on press. The press arms the flag and
        // the next pass with no button down ends the loop, so the release isn't left over for the
        // screen behind. If another button joins in between, neither branch applies and the flag
        // stays armed until all are up.
        if (buttons == kRightButton) {
            rightArmed = 1;
        } else if (buttons == 0) {
            if (rightArmed) done = 1;
            rightArmed = 0;
        }

        // On the first pass no command has gathered the parts yet, so they are gathered here;
        // without that, pigment would still be null or left from an earlier run and the swatches
        // would not get their colours. The flag stays set until a palette load has happened, so a
        // texture without a pigment has its parts gathered again on each pass.
        if (pressed || firstPass) {
            GatherParts();
            if (pressed) Command(pressed->GetId());
        }
        // Commands just set colorChanged. Loading the palette here, once per pass and after the
        // command, means that a command which changes several colours costs one load.
        if (colorChanged && pigment) {
            LoadSwatchPalette();
            colorChanged = 0;
            firstPass = 0;
        }
    }
    dialog->Close();
}

// Looks up the parts of the current texture that the handlers work on. The pointers are borrowed
// from the texture and hold just until a command replaces or deletes a part. All are cleared
// first, so a texture without a body leaves them null, and each handler must test the part it
// needs.
void TextureEditor::GatherParts() {
    pigment = nullptr;
    normal = nullptr;
    finish = nullptr;
    pigmentTurbulence = nullptr;
    normalTurbulence = nullptr;
    bumpMap = nullptr;
    imageMap = nullptr;
    if (!current || !current->HasBody()) return;
    pigment = current->GetPigment();
    normal = current->GetNormal();
    finish = current->GetFinish();
    // The turbulence pointers double as a sign that the part has such settings: a solid pigment
    // and an inactive normal leave theirs null.
    if (pigment && pigment->GetClass() != Pigment::kSolidClass) pigmentTurbulence = &pigment->GetTurbulenceParams();
    if (normal && normal->IsActive()) normalTurbulence = &normal->GetTurbulenceParams();
    if (normal && normal->GetKind() == Normal::kBumpMap) bumpMap = static_cast<BumpMapNormal*>(normal);
    if (pigment && pigment->GetClass() == Pigment::kImageMapClass) {
        imageMap = static_cast<ImageMapPigment*>(pigment);
        // An image map has no swatch colours of its own to load, so a pending reload is dropped.
        colorChanged = 0;
    }
}

// Runs one command for the control with this id; an id that the dialog doesn't know is ignored.
// The control's type, not its id, picks the handler, and the handler then sorts by id. The parts
// are gathered here too, although Run does so before calling, because Command can also be called
// without the loop.
void TextureEditor::Command(int32_t id) {
    Button* b = dialog->FindButton(id);
    if (!b) return;
    GatherParts();
    switch (b->GetType()) {
        case kTextButtonKind:
            DispatchText(id);
            break;
        case kEditButtonKind:
            DispatchEdit(static_cast<EditButton*>(b));
            break;
        case kSwitchButtonKind: {
            // The switches choose which of a pigment's up to three colours is being edited.
            // Several ids lead to the same colour, for example 1127 and 1128 both to colour 2 of
            // the row's numbering by index 1. Index 0 marks a switch without a colour, which is
            // logged and toggled.
            int32_t index = 0;
            if (id == 1127 || id == 1128) index = 1;
            if (id == 1126 || id == 1129) index = 2;
            if (id == 1131 || id == 1132) index = 3;
            if (!index || !pigment) {
                WriteLog("SWITCH: %d not handled.", id);
                static_cast<SwitchButton*>(b)->Toggle();
                break;
            }
            pigment->SetCurrentIndex(index);
            // The index is read back from the pigment, so the pair shown as selected is the one
            // that the pigment really holds.
            SelectSwatchPair(pigment->GetCurrentIndex());
            FillColorSliders(pigment);
            colorChanged = 1;
            break;
        }
        case kSliderButtonKind:
            DispatchSlider(id);
            break;
        case kListButtonKind:
            DispatchList(id);
            break;
        case kComboButtonKind:
            DispatchCombo(id);
            break;
        case kBarKind:
            DispatchBar();
            break;
        default:
            break;
    }
    // A command may have replaced or deleted the parts gathered before it.
    GatherParts();
}

// Copies the pigment's colours into the palette entries that the swatches are drawn with. Entry 53
// is the colour being edited and 54 its filter as a grey; 55 to 57 are the pigment's own colours
// and 58 to 60 their filters. The second colour of a checker, i = 1, thus goes to 56 and its
// filter to 59.
void TextureEditor::LoadSwatchPalette() {
    if (!ScreenCanvas || !pigment) return;
    if (pigment->GetClass() != Pigment::kImageMapClass) {
        if (Color* c = pigment->GetCurrentColor()) {
            DefineColor(53, *c);
            DefineGrey(54, c->GetFilter());
        }
        Color* colours[3] = {};
        switch (pigment->GetClass()) {
            case Pigment::kSolidClass:
                colours[0] = &static_cast<SolidPigment*>(pigment)->GetColor();
                break;
            case Pigment::kCheckerClass:
                colours[0] = &static_cast<CheckerPigment*>(pigment)->GetColor1();
                colours[1] = &static_cast<CheckerPigment*>(pigment)->GetColor2();
                break;
            case Pigment::kHexagonClass:
                colours[0] = &static_cast<HexagonPigment*>(pigment)->GetColor1();
                colours[1] = &static_cast<HexagonPigment*>(pigment)->GetColor2();
                colours[2] = &static_cast<HexagonPigment*>(pigment)->GetColor3();
                break;
            default:
                break;
        }
        for (int32_t i = 0; i < 3; ++i) {
            // Pigments with fewer than three colours leave slots null, and the matching palette
            // entries keep what they had. Pattern pigments fill none of the slots, so for them
            // just 53 and 54 are set.
            if (!colours[i]) continue;
            DefineColor(55 + i, *colours[i]);
            DefineGrey(58 + i, colours[i]->GetFilter());
        }
    }
    ScreenCanvas->UpdatePalette(0, 255);
    if (!FewColors()) return;
    // The swatches draw the entries' nearest colours: drawn again to follow.
    for (int32_t id : SwatchControlId) {
        Button* swatch = dialog->FindButton(id);
        // Hidden or not yet drawn swatches are passed over, since redrawing them would paint over
        // whatever the page shows in their place.
        if (swatch && !swatch->IsHidden() && swatch->IsDrawn()) swatch->Redraw();
    }
}

// Rebuilds the whole screen from the back to the front: desktop, dialog, texture pages, preview
// picture. The order matters because each layer covers the one before. The cursor is hidden
// throughout, so that it is neither painted over nor left behind in the new picture.
void TextureEditor::RedrawAll() {
    const int32_t width = ScreenCanvas->GetWidth();
    const int32_t height = ScreenCanvas->GetHeight();
    SetMouseRange(8, 8, width - 8, height - 8);
    ScreenCanvas->SetViewport(Rect(0, 0, width - 1, height - 1), true);
    HideCursor();
    dialog->Close();
    // With Shift held, the graphics mode itself is set again before drawing. If that fails there
    // is no screen left to show a message on, so the program ends.
    if (ShiftDown()) {
        ScreenCanvas->CloseGraphics();
        const int32_t error = ScreenCanvas->SetMode(ActiveVesaMode);
        if (error != 0) {
            FatalExit(kExitGraphics, "GRAPHICS: Cannot re-initialize graphics [Mode:%d Error:%d]",
                      static_cast<int>(ActiveVesaMode), static_cast<int>(error));
        }
        // The pixel map is fetched again after the mode change, because the old pointer belonged
        // to the graphics that were just closed.
        ScreenMap = ScreenCanvas->GetPixelMap();
    }
    ScreenCanvas->UpdatePalette(0, 255);
    if (drawDesktop) drawDesktop();
    dialog->Open();
    ShowTexture(current, true);
    if (redrawPreview) redrawPreview(*this);
    ShowCursor();
}

// The common ending of the commands that change a colour map: the bar is refreshed first, then the
// pigment's current index, the page, the values and the sliders follow. The bar counts entries
// from 0 and the pigment from 1, hence the added one. With setIndex false the pigment keeps its
// index, as when the map is reversed and no other entry was chosen.
void TextureEditor::AfterColorMapChange(bool setIndex) {
    PatternPigment* pattern = pigment ? pigment->AsPattern() : nullptr;
    if (!pattern) return;
    auto* bar = static_cast<ColorMapBar*>(dialog->GetButton(1121));
    bar->Refresh();
    if (setIndex) pattern->SetCurrentIndex(bar->GetSelected() + 1);
    ShowColorMapPage(false, pattern);
    FillColorMapValues(pattern);
    FillColorSliders(pattern);
    colorChanged = 1;
}

// Handles the text buttons. Commands that change the structure of the texture list go to methods
// of their own; those that edit values of the current texture are done here and end by refilling
// their group of fields, so that the dialog shows what is stored.
void TextureEditor::DispatchText(int32_t id) {
    PatternPigment* pattern = pigment ? pigment->AsPattern() : nullptr;
    auto* bar = static_cast<ColorMapBar*>(dialog->GetButton(1121));
    switch (id) {
        case 1003:
            Rename();
            return;
        case 1501:
            AddChild();
            return;
        case 1502:
            RemoveCurrent();
            return;
        case 1505:
            NewTexture();
            return;
        case 1506:
            TakeLibraryTexture();
            return;
        case 1508:
            MoveUp();
            return;
        case 1509:
            DeleteTexture();
            return;
        case 1511:
            PurgeTextures();
            return;
        case 1512:
            CopyTexture();
            return;
        case 1600:
            done = 1;
            return;
        case 1601:
            if (renderPreview) {
                renderPreview(*this);
            } else {
                NoticeBox("PREVIEW\nIS NOT AVAILABLE YET.");
            }
            return;
        // Adds an entry halfway between the selected one and its successor, with the mean of both
        // colours. Between positions 0.2 and 0.6 the new one lands at 0.4. It needs a successor
        // and a map of fewer than 24 entries; otherwise nothing changes.
        case 1156: {
            if (!pattern) return;
            ColorMap& map = pattern->GetColorMap();
            ColorMapEntry* e0 = map.GetNth(bar->GetSelected() + 1);
            ColorMapEntry* e1 = map.GetNext(e0);
            if (!e0 || !e1 || map.GetCount() >= 24) return;
            RGBF mean = e0->GetColor();
            mean += e1->GetColor();
            mean *= 0.5f;
            auto* entry = new (std::nothrow) ColorMapEntry(mean, (e0->GetPosition() + e1->GetPosition()) / 2.0f);
            if (!entry) return;
            // Once linked, the entry belongs to the map. If linking fails it still belongs to this
            // code and must be freed here.
            if (!map.InsertAfter(entry, e0)) {
                delete entry;
                return;
            }
            bar->SetSelected(bar->GetSelected() + 2);
            AfterColorMapChange(true);
            return;
        }
        // Removes the selected entry, but not the first or the last one, which mark the ends of
        // the map; at least two entries remain.
        case 1157: {
            if (!pattern) return;
            ColorMap& map = pattern->GetColorMap();
            const int32_t n = bar->GetSelected();
            ColorMapEntry* e = map.GetNth(n + 1);
            if (!e || e == map.GetFirst() || e == map.GetLast() || map.GetCount() <= 2) return;
            // Must be worked out before the deletion, because e can't be used afterwards.
            const bool nextIsLast = map.GetNext(e) == map.GetLast();
            map.Delete(e);
            bar->SetSelected(nextIsLast ? n : n + 1);
            AfterColorMapChange(true);
            return;
        }
        case 1159: {
            if (!pattern) return;
            Button* button = dialog->GetButton(1159);
            button->Press();
            bar->CopyEntryColor();
            button->Release();
            AfterColorMapChange(true);
            return;
        }
        // Reverses the map in place. The entries stay where they are in the list; pairs from the
        // outside inwards swap colours and take each other's mirrored position, 1 - p. Positions
        // 0, 0.2 and 1 become 0, 0.8 and 1, so the list stays in ascending order without
        // relinking.
        case 1172: {
            if (!pattern) return;
            ColorMap& map = pattern->GetColorMap();
            const int32_t count = map.GetCount();
            for (int32_t i = 1; i <= (count + 1) / 2; ++i) {
                ColorMapEntry* a = map.GetNth(i);
                ColorMapEntry* b = map.GetNth(count + 1 - i);
                // With an odd count the middle entry meets itself. It keeps its colour and just
                // has its position mirrored.
                if (a == b) {
                    a->SetPosition(1.0f - a->GetPosition());
                    continue;
                }
                const float pa = a->GetPosition();
                const float pb = b->GetPosition();
                const Color ca = a->GetColor();
                a->GetColor() = b->GetColor();
                b->GetColor() = ca;
                a->SetPosition(1.0f - pb);
                b->SetPosition(1.0f - pa);
            }
            AfterColorMapChange(false);
            return;
        }
        case 1158:
            PickColor(ButtonCentre(1158), current);
            RefreshPigment(current);
            colorChanged = 1;
            return;
        case 1325:
            PickIor(ButtonCentre(1325), current);
            RefreshFinish(current);
            return;
        case 1163: {
            if (!imageMap) return;
            // The file dialog works on a copy of the name, so cancelling it leaves the stored name
            // as it was. The bump map and material map commands below follow the same pattern.
            char path[dos::kMaxPath] = {};
            CopyText(path, imageMap->GetFileName());
            if (SelectFile(4, path, "SET IMAGEMAP")) imageMap->SetFileName(path);
            FillImageMapValues(imageMap);
            return;
        }
        case 1220: {
            if (!bumpMap) return;
            char path[dos::kMaxPath] = {};
            CopyText(path, bumpMap->GetFileName());
            if (SelectFile(5, path, "SET BUMPMAP")) bumpMap->SetFileName(path);
            FillBumpMapValues(bumpMap);
            return;
        }
        case 1222: {
            MaterialMapInfo* info = current ? current->GetMaterialMapInfo() : nullptr;
            if (!info) return;
            char path[dos::kMaxPath] = {};
            CopyText(path, info->GetFileName());
            if (SelectFile(4, path, "SET MATERIALMAP")) info->SetFileName(path);
            FillMaterialMapValues(info);
            return;
        }
        // Adds a filter for one colour index of the image map. Index and value are asked for one
        // after the other, and leaving either box or typing something that isn't a number ends the
        // command before the list is touched. The suggested index is one above the last entry's,
        // or 1 for an empty list.
        case 1171: {
            if (!imageMap) return;
            List& filters = imageMap->GetFilterList();
            auto* last = static_cast<ImageFilter*>(filters.GetLast());
            const Point centre = ButtonCentre(1171);
            char text[16];
            if (last) {
                std::snprintf(text, sizeof text, "%d", last->GetIndex() + 1);
            } else {
                CopyText(text, "1");
            }
            if (!InputBoxAt(text, centre, 7, "FILTER INDEX")) return;
            int32_t index = 0;
            if (!ParseInt(text, index)) return;
            if (index < 0) index = 0;
            // Finds the last entry with a smaller index, so the new one can go in behind it and an
            // ascending list stays ascending. With entries 0, 2 and 5, a new 3 goes in after 2. If
            // no entry is smaller, before stays null and the new one goes to the front. An index
            // already present is refused.
            ImageFilter* before = nullptr;
            for (ListNode* n = filters.GetFirst(); n; n = filters.GetNext(n)) {
                auto* f = static_cast<ImageFilter*>(n);
                if (f->GetIndex() == index) {
                    NoticeBox("FILTER FOR THIS\nINDEX ALREADY EXISTS.");
                    return;
                }
                if (f->GetIndex() < index) before = f;
            }
            // The last entry's value is offered again, which suits a run of neighbouring indices
            // with the same filter.
            if (last) {
                std::snprintf(text, sizeof text, "%.3f", static_cast<double>(last->GetFilter()));
            } else {
                CopyText(text, "0.000");
            }
            if (!InputBoxAt(text, centre, 7, "FILTER VALUE")) return;
            double value = 0;
            if (!ParseDouble(text, value)) return;
            auto* filter = new (std::nothrow) ImageFilter(index, static_cast<float>(value));
            if (!filter) return;
            // The list takes over the filter when it is linked; a filter that could not be linked
            // is freed here.
            const bool linked =
                before ? filters.InsertAfter(filter, before) != nullptr : filters.Prepend(filter) != nullptr;
            if (!linked) delete filter;
            FillImageMapValues(imageMap);
            return;
        }
        case 1173: {
            if (!imageMap) return;
            // The items of list 1162 carry the filter index plus one as their key, so key 4 stands
            // for index 3.
            const int32_t index = dialog->GetList(1162)->GetSelectedKey() - 1;
            List& filters = imageMap->GetFilterList();
            for (ListNode* n = filters.GetFirst(); n; n = filters.GetNext(n)) {
                if (static_cast<ImageFilter*>(n)->GetIndex() == index) {
                    filters.Delete(n);
                    // The loop has to stop here, since the node needed to step on has just been
                    // deleted.
                    break;
                }
            }
            FillImageMapValues(imageMap);
            return;
        }
        case 1174:
            if (!imageMap) return;
            if (VerifyBox2("DELETE ALL THE\nFILTER ENTRIES?", "YES", "NO") == 1) {
                // Takes the first entry away until none is left, so no pointer to a deleted node
                // is used to step on.
                List& filters = imageMap->GetFilterList();
                while (ListNode* n = filters.GetFirst()) filters.Delete(n);
            }
            FillImageMapValues(imageMap);
            return;
        default:
            WriteLog("TEXT: %d not handled.", id);
            return;
    }
}

// Edits the field and then moves on to whichever field the dialog names next, until it names none.
// A field left without an edit hands over a null text: nothing is stored, but its group is shown
// again. The parts gathered before the command serve the whole chain, because StoreEdit changes
// values in them and doesn't replace them.
void TextureEditor::DispatchEdit(EditButton* field) {
    while (field) {
        const bool edited = field->Edit();
        if (!StoreEdit(field->GetId(), edited ? field->GetText() : nullptr)) {
            WriteLog("EDIT: %d not handled.", field->GetId());
        }
        field = dialog->NextEditField(field);
    }
}

// Stores a field's number (or text) when it reads as one and shows the
// group again, so that a refused text gives way to the stored value. False
// for a field the editor does not know.
bool TextureEditor::StoreEdit(int32_t id, const char* text) {
    // A null text, or one that doesn't read as a number, leaves number false and the stored value
    // alone. When the part that a known field belongs to is missing, the answer is still true, so
    // that the caller logs just the unknown ids.
    double v = 0;
    const bool number = text && ParseDouble(text, v);
    PatternPigment* pattern = pigment ? pigment->AsPattern() : nullptr;
    // The pigment's turbulence fields have the odd ids from 1103 to 1113. The inner switch names
    // five of them, so its default case is 1113, the phase.
    if (id >= 1103 && id <= 1113 && (id % 2) == 1) {
        if (!pigmentTurbulence) return true;
        if (number) {
            switch (id) {
                case 1103:
                    pigmentTurbulence->SetTurbulence(v);
                    break;
                case 1105:
                    pigmentTurbulence->SetOmega(v);
                    break;
                case 1107:
                    pigmentTurbulence->SetFrequency(v);
                    break;
                case 1109:
                    // Octaves are whole numbers; a typed fraction is cut off, so 2.9 is stored as
                    // 2.
                    pigmentTurbulence->SetOctaves(static_cast<int32_t>(v));
                    break;
                case 1111:
                    pigmentTurbulence->SetLambda(v);
                    break;
                default:
                    pigmentTurbulence->SetPhase(v);
                    break;
            }
        }
        // The turbulence amount calls for the group of controls to be shown anew, which comes
        // before filling in the values.
        if (id == 1103) ShowPigmentTurbulence(false, current);
        FillPigmentTurbulence(pigment);
        return true;
    }
    if (id >= 1186 && id <= 1194) {
        if (!pigment) return true;
        if (number) {
            // Nine consecutive ids cover three vectors of three components: the quotient by 3
            // picks the vector, the remainder the component. For 1190 the offset is 4, so 4 / 3 =
            // 1 is the rotation and 4 % 3 = 1 its y. The array order must match the order of the
            // ids.
            Vector* parts[] = {&pigment->GetScale(), &pigment->GetRotate(), &pigment->GetTranslate()};
            Vector& part = *parts[(id - 1186) / 3];
            double* components[] = {&part.x, &part.y, &part.z};
            *components[(id - 1186) % 3] = v;
        }
        FillPigmentTransform(pigment);
        return true;
    }
    if (id >= 1243 && id <= 1251) {
        if (!normal) return true;
        if (number) {
            // The same layout as for the pigment, counted from 1243: 1251 has offset 8, giving
            // vector 2, the translation, and component 2, z.
            Vector* parts[] = {&normal->GetScale(), &normal->GetRotate(), &normal->GetTranslate()};
            Vector& part = *parts[(id - 1243) / 3];
            double* components[] = {&part.x, &part.y, &part.z};
            *components[(id - 1243) % 3] = v;
        }
        FillNormalTransform(normal);
        return true;
    }
    switch (id) {
        case 1115:
            if (!pattern) return true;
            if (number) pattern->SetMandelIterations(static_cast<int32_t>(v));
            FillColorMapValues(pattern);
            return true;
        case 1116: {
            if (!pattern || !number) return true;
            ColorMap& map = pattern->GetColorMap();
            ColorMapEntry* e = map.GetNth(pattern->GetCurrentIndex());
            if (!e) return true;
            auto* previous = static_cast<ColorMapEntry*>(map.GetPrev(e));
            ColorMapEntry* next = map.GetNext(e);
            // Keeps the map in ascending order: a position typed beyond a neighbour is moved to
            // just inside it. Between neighbours at 0.2 and 0.6, typing 0.7 stores 0.599 and
            // typing 0.1 stores 0.201.
            if (previous && v < previous->GetPosition()) v = previous->GetPosition() + 0.001;
            if (next && v > next->GetPosition()) v = next->GetPosition() - 0.001;
            e->SetPosition(static_cast<float>(v));
            static_cast<ColorMapBar*>(dialog->GetButton(1121))->Refresh();
            colorChanged = 1;
            FillColorMapValues(pattern);
            FillColorSliders(pattern);
            return true;
        }
        case 1164:
            if (!imageMap) return true;
            // File names are taken as typed and need not read as a number, so the test is on text
            // instead of number.
            if (text) imageMap->SetFileName(text);
            FillImageMapValues(imageMap);
            return true;
        case 1204:
            if (!normal) return true;
            if (number) normal->SetAmount(v);
            SetFieldText(1204, "%.3f", normal->GetAmount());
            return true;
        case 1206:
        case 1208:
        case 1210:
        case 1212:
            if (!normal) return true;
            if (number) {
                NormalTurbulence& t = normal->GetTurbulenceParams();
                if (id == 1206) t.SetTurbulence(v);
                if (id == 1208) t.SetOctaves(static_cast<int32_t>(v));
                if (id == 1210) t.SetOmega(v);
                if (id == 1212) t.SetLambda(v);
            }
            if (id == 1206) ShowNormalTurbulence(false, current);
            FillNormalTurbulence(normal);
            return true;
        case 1214:
        case 1216:
            if (!normal) return true;
            if (number) {
                if (id == 1214) normal->GetTurbulenceParams().SetFrequency(v);
                if (id == 1216) normal->GetTurbulenceParams().SetPhase(v);
            }
            FillWaveValues(normal);
            return true;
        case 1219: {
            if (!imageMap) return true;
            // Key minus one is the filter's index, as for the delete command 1173; the value goes
            // to the entry with that index.
            const int32_t index = dialog->GetList(1162)->GetSelectedKey() - 1;
            if (number) {
                List& filters = imageMap->GetFilterList();
                for (ListNode* n = filters.GetFirst(); n; n = filters.GetNext(n)) {
                    auto* f = static_cast<ImageFilter*>(n);
                    if (f->GetIndex() == index) f->SetFilter(static_cast<float>(v));
                }
            }
            FillImageMapValues(imageMap);
            return true;
        }
        case 1221:
            if (!bumpMap) return true;
            if (text) bumpMap->SetFileName(text);
            FillBumpMapValues(bumpMap);
            return true;
        case 1223: {
            MaterialMapInfo* info = current ? current->GetMaterialMapInfo() : nullptr;
            if (!info) return true;
            if (text) info->SetFileName(text);
            FillMaterialMapValues(info);
            return true;
        }
        case 1225:
            if (!imageMap) return true;
            if (number) imageMap->SetFilterAllValue(static_cast<float>(v));
            FillImageMapValues(imageMap);
            return true;
        case 1324:
            if (!finish) return true;
            if (number) finish->SetCrand(v);
            FillFinishValues(finish);
            return true;
        default:
            return false;
    }
}

// Dividing by the slider's scale turns its position back into the value it stands for. Ids 1141 to
// 1153 change the colour being edited and need a pigment; the rest change the finish and do
// nothing without one.
void TextureEditor::DispatchSlider(int32_t id) {
    SliderButton* slider = dialog->GetSlider(id);
    const double v = slider->GetValue() / slider->GetScale();
    if (id >= 1141 && id <= 1153) {
        Color* c = pigment ? pigment->GetCurrentColor() : nullptr;
        if (!c) return;
        switch (id) {
            case 1141:
                c->SetRed(v);
                break;
            case 1143:
                c->SetGreen(v);
                break;
            case 1145:
                c->SetBlue(v);
                break;
            case 1153:
                c->SetFilter(v);
                break;
            case 1147:
                // The hue slider runs in degrees and the saturation and lightness sliders in
                // percent, while the colour holds fractions: 180 degrees are stored as 0.5, and so
                // are 50 percent.
                c->SetHue(v / 360.0);
                break;
            case 1149:
                c->SetSaturation(v / 100.0);
                break;
            case 1151:
                c->SetLightness(v / 100.0);
                break;
            default:
                WriteLog("SLIDER: %d not handled.", id);
                return;
        }
        colorChanged = 1;
        // All colour sliders are filled again because they show the same colour in two ways:
        // moving red also shifts hue, saturation and lightness, and the reverse.
        FillColorSliders(pigment);
        if (PatternPigment* pattern = pigment->AsPattern()) FillColorMapValues(pattern);
        return;
    }
    if (!finish) return;
    switch (id) {
        case 1302:
            finish->SetDiffuse(v);
            break;
        case 1304:
            finish->SetAmbient(v);
            break;
        case 1306:
            finish->SetPhong(v);
            break;
        case 1308:
            finish->SetPhongSize(v);
            break;
        case 1310:
            finish->SetReflection(v);
            break;
        case 1314:
            finish->SetIor(v);
            break;
        case 1316:
            finish->SetSpecular(v);
            break;
        case 1318:
            finish->SetRoughness(v);
            break;
        case 1320:
            finish->SetBrilliance(v);
            break;
        default:
            WriteLog("SLIDER: %d not handled.", id);
            break;
    }
}

void TextureEditor::DispatchList(int32_t id) {
    switch (id) {
        case 1520:
            ChooseFromTree();
            return;
        case 1521:
            ChooseFromList();
            return;
        // Choosing a filter entry makes its value field and the delete button usable, and with
        // nothing selected both are disabled. The value is then looked up by index and put into
        // the field.
        case 1162: {
            ListButton* list = dialog->GetList(1162);
            const bool selected = list->GetItem(list->SelectedIndex()) != nullptr;
            dialog->SetButtonDisabled(1219, !selected);
            dialog->SetButtonDisabled(1173, !selected);
            if (selected && imageMap) {
                const int32_t index = list->GetSelectedKey() - 1;
                for (ListNode* n = imageMap->GetFilterList().GetFirst(); n; n = imageMap->GetFilterList().GetNext(n)) {
                    auto* f = static_cast<ImageFilter*>(n);
                    if (f->GetIndex() == index) SetFieldText(1219, "%.3f", static_cast<double>(f->GetFilter()));
                }
            }
            return;
        }
        default:
            WriteLog("LIST: %d not handled.", id);
            return;
    }
}

// Stores the choice made in a combo box. Each branch checks that the part it writes to exists,
// then shows the stored state again.
void TextureEditor::DispatchCombo(int32_t id) {
    ComboButton* combo = dialog->GetCombo(id);
    const int32_t key = combo->GetList()->GetSelectedKey();
    // Sets the combo to the stored value, so that a choice that was not accepted doesn't stay on
    // display.
    const auto show = [&](int32_t stored) {
        combo->GetList()->SelectKey(stored);
        combo->Redraw();
    };
    switch (id) {
        case 1004:
            ConvertTexture(key);
            // The kind is read from current after the conversion, so the combo agrees with the
            // texture whether or not it was converted.
            if (current) show(current->GetKind());
            return;
        case 1008:
            if (key > 0) previewObject = key;
            show(previewObject);
            return;
        case 1009:
            if (key > 0) previewBackground = key;
            show(previewBackground);
            return;
        case 1100:
            if (key >= 0) ChangePigment(key);
            return;
        case 1201:
            if (key >= 0) ChangeNormal(key);
            return;
        case 1165:
        case 1167:
        case 1169:
            if (!imageMap) return;
            if (id == 1165) imageMap->SetMapType(key);
            if (id == 1167) imageMap->SetOnce(key == 1);
            if (id == 1169) imageMap->SetInterpolate(key);
            FillImageMapValues(imageMap);
            return;
        case 1217:
            if (!imageMap) return;
            // Three choices are kept in two flags: 1 turns filtering off, 2 turns it on with the
            // entries of the list, and 3 sets the one value for all. The page is shown again
            // afterwards, since the choice affects the filter controls and not just their
            // contents.
            if (key == 1) imageMap->SetUseFilter(false);
            if (key == 2) {
                imageMap->SetUseFilter(true);
                imageMap->SetFilterAll(false);
            }
            if (key == 3) imageMap->SetFilterAll(true);
            FillImageMapValues(imageMap);
            ShowImageMapPage(false, imageMap);
            return;
        case 1224:
        case 1226:
        case 1228:
        case 1230:
            if (!bumpMap) return;
            if (id == 1224) bumpMap->SetUseIndex(key == 2);
            if (id == 1226) bumpMap->SetMapType(key);
            if (id == 1228) bumpMap->SetOnce(key == 1);
            if (id == 1230) bumpMap->SetInterpolate(key);
            FillBumpMapValues(bumpMap);
            return;
        case 1233:
        case 1235: {
            MaterialMapInfo* info = current ? current->GetMaterialMapInfo() : nullptr;
            if (!info) return;
            if (id == 1233) info->SetMapType(key);
            if (id == 1235) info->SetOnce(key == 1);
            FillMaterialMapValues(info);
            return;
        }
        case 1311:
        case 1321:
            if (!finish) return;
            if (id == 1311) finish->SetRefraction(key != 0);
            if (id == 1321) finish->SetMetallic(key != 0);
            FillFinishValues(finish);
            return;
        default:
            WriteLog("COMBO: %d not handled.", id);
            return;
    }
}

// Follows a new selection in the colour map bar. The pigment's current index is set first, from
// the bar's count from 0 to its own from 1, because the page, the sliders and the values filled in
// next show the entry that it names.
void TextureEditor::DispatchBar() {
    PatternPigment* pattern = pigment ? pigment->AsPattern() : nullptr;
    if (!pattern) {
        WriteLog("USER: %d not handled.", 1121);
        return;
    }
    auto* bar = static_cast<ColorMapBar*>(dialog->GetButton(1121));
    pattern->SetCurrentIndex(bar->GetSelected() + 1);
    ShowColorMapPage(false, pattern);
    FillColorSliders(pattern);
    FillColorMapValues(pattern);
    colorChanged = 1;
}
