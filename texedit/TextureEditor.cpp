/*
 * Sets up the texture editor and takes it down again. Init reads the palette ranges, command
 * templates and preview choices from the configuration file, makes a set of spare texture parts,
 * then loads the dialog and fills or replaces its controls by numeric id from the tables below.
 * The order counts: the choice lists and the colour bar take their values from what ReadSettings
 * stored, and the controls can be looked up only once the dialog is loaded. The destructor writes
 * the preview object and background back to the same configuration file.
 */
#include "texedit/TextureEditor.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "texedit/ColorMapBar.h"
#include "texedit/ColorSwatch.h"
#include "texedit/TextureListFile.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"

namespace {

constexpr const char* kDefaultPovTemplate = "povtrace %s -d -v -p +w%d +h%d";
constexpr const char* kDefaultPolyrayTemplate = "pitrace %s -v 0 -x %d -y %d";
constexpr const char* kSpareImageFile = "POVMAP.GIF";

struct ChoiceItem {
    const char* text;
    int32_t key;
};

// Ties the rows of one combo button to its control id. The same rows may serve several controls,
// as kProjections does for 1226, 1165 and 1233.
struct ChoiceList {
    int32_t id;
    const ChoiceItem* items;
    int32_t count;
};

constexpr ChoiceItem kTextureKinds[] = {{"Normal", 0}, {"Layered", 1}, {"Tiled", 2}, {"Material map", 3}};
constexpr ChoiceItem kPigmentKinds[] = {
    {"Solid Color", 0}, {"Checker", 1},     {"Hexagon", 2},     {"Wood", 3},        {"Marble", 4},    {"Granite", 5},
    {"Bozo", 6},        {"Spotted", 7},     {"Agate", 8},       {"Radial", 9},      {"Leopard", 10},  {"Onion", 11},
    {"Mandel", 12},     {"Gradient X", 13}, {"Gradient Y", 14}, {"Gradient Z", 15}, {"Image Map", 16}};
constexpr ChoiceItem kNormalKinds[] = {{"Smooth", 0}, {"Bumps", 1},    {"Dents", 2},  {"Ripples", 3},
                                       {"Waves", 4},  {"Wrinkles", 5}, {"BumpMap", 6}};
constexpr ChoiceItem kMetallic[] = {{"Non Metallic", 0}, {"Metallic", 1}};
constexpr ChoiceItem kOnOff[] = {{"Off", 0}, {"On", 1}};
constexpr ChoiceItem kBumpUses[] = {{"Actual Color", 1}, {"Color Index", 2}};
// A key is not a row number: Toroidal is the fourth row but has key 5.
constexpr ChoiceItem kProjections[] = {{"Planar", 0}, {"Spherical", 1}, {"Cylindrical", 2}, {"Toroidal", 5}};
constexpr ChoiceItem kRepetitions[] = {{"Once", 1}, {"Tiled", 2}};
constexpr ChoiceItem kInterpolations[] = {{"None", 0}, {"Bilinear (2)", 2}, {"Normalized (4)", 4}};
constexpr ChoiceItem kPreviewObjects[] = {{"Sphere", 1}, {"Cube", 2}, {"Cylinder", 3}, {"Plane", 4}};
constexpr ChoiceItem kBackgrounds[] = {{"Floor", 1}, {"Back Wall", 2}, {"Floor+Wall", 3}, {"None", 4}};
constexpr ChoiceItem kFilterModes[] = {{"None", 1}, {"Single List", 2}, {"All", 3}};

// The count is deduced from the array, so a row added to a table is counted without further
// change.
template <size_t N>
constexpr ChoiceList Choices(int32_t id, const ChoiceItem (&items)[N]) {
    return {id, items, static_cast<int32_t>(N)};
}

constexpr ChoiceList kChoiceLists[] = {
    Choices(1004, kTextureKinds), Choices(1100, kPigmentKinds), Choices(1201, kNormalKinds),
    Choices(1321, kMetallic),     Choices(1311, kOnOff),        Choices(1224, kBumpUses),
    Choices(1226, kProjections),  Choices(1228, kRepetitions),  Choices(1230, kInterpolations),
    Choices(1165, kProjections),  Choices(1167, kRepetitions),  Choices(1169, kInterpolations),
    Choices(1233, kProjections),  Choices(1235, kRepetitions),  Choices(1008, kPreviewObjects),
    Choices(1009, kBackgrounds),  Choices(1217, kFilterModes),
};

// The controls MakeLabels replaces by plain text labels; an id the dialog lacks is passed over.
constexpr int32_t kLabelIds[] = {1102, 1104, 1106, 1108, 1110, 1112, 1140, 1142, 1144, 1146,
                                 1148, 1150, 1152, 1203, 1205, 1207, 1209, 1211, 1213, 1215,
                                 1301, 1303, 1305, 1307, 1309, 1313, 1315, 1317, 1319, 1323};

// Range and steps are whole numbers in the slider's own units, so a change of scale calls for a
// change of these as well.
struct SliderSetting {
    int32_t id;
    double scale;
    const char* format;
    int32_t minimum, maximum, arrowStep, pageStep;
};

constexpr SliderSetting kSliders[] = {
    {1141, 1000, "%.2f", 0, 1000, 10, 100},  {1143, 1000, "%.2f", 0, 1000, 10, 100},
    {1145, 1000, "%.2f", 0, 1000, 10, 100},  {1153, 1000, "%.2f", 0, 1000, 10, 100},
    {1147, 10, "%.0f", 0, 3600, 10, 100},    {1151, 10, "%.0f%%", 0, 1000, 10, 100},
    {1149, 10, "%.0f%%", 0, 1000, 10, 100},  {1308, 10, "%.0f", 10, 1000, 10, 100},
    {1320, 1000, "%.2f", 0, 20000, 10, 500}, {1318, 1000, "%.3f", 1, 1000, 1, 100},
    {1314, 1000, "%.2f", 10, 3000, 10, 100},
};

// Reads count numbers into the fields; a missing one keeps its field. The
// group is kept only when every index lies in the palette and each range
// runs upwards; otherwise it is left as it was and the read fails.
bool ReadPaletteGroup(DataFile& file, int32_t* fields[], int32_t count, int32_t ranges) {
    // Room for three numbers, which the longest group (COLMAPCOLORS) needs; count must not be
    // larger.
    int32_t values[3] = {};
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        int16_t v = 0;
        if (file.ReadInt(v)) {
            values[i] = v;
        } else {
            // The old value takes part in the checks below. With 61 and 93 stored, a line holding
            // only 70 stores 70 and 93 yet still answers false, while one holding only 95 is
            // refused because 95 is not below 93.
            values[i] = *fields[i];
            ok = false;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] < 0 || values[i] > 255) return false;
    }
    // With three numbers and one range only the first two are compared; the third just has to lie
    // in 0..255. Equal ends are refused too.
    for (int32_t i = 0; i + 1 < count && i < ranges * 2; i += 2) {
        if (values[i] >= values[i + 1]) return false;
    }
    for (int32_t i = 0; i < count; ++i) *fields[i] = values[i];
    return ok;
}

}  // namespace

// Gives both templates a value before Init is called; ReadSettings sets them again.
TextureEditor::TextureEditor() {
    CopyText(povTemplate, kDefaultPovTemplate);
    CopyText(polyrayTemplate, kDefaultPolyrayTemplate);
}

TextureEditor::~TextureEditor() {
    if (configPath) {
        IniFile ini(configPath);
        if (ini.Load()) {
            // The two values are set only where the section already exists, but a file that could
            // be loaded is saved either way.
            if (ini.FindSection("TEXTURE EDITOR")) {
                // The longest 32-bit number, -2147483648, takes 12 bytes with its terminator.
                char value[16];
                std::snprintf(value, sizeof value, "%d", previewObject);
                ini.Set("PREVIEWOBJECT", value, "TEXTURE EDITOR");
                std::snprintf(value, sizeof value, "%d", previewBackground);
                ini.Set("PREVIEWBACKGND", value, "TEXTURE EDITOR");
            }
            ini.SaveOrLog();
        }
    }
    // The parts and the dialog are owned here. Those an unsuccessful Init did not get to make are
    // null, which delete accepts.
    delete templateTexture;
    delete spareNormal;
    delete spareFinish;
    delete spareMaterialMap;
    delete spareSolid;
    delete spareChecker;
    delete spareHexagon;
    delete sparePattern;
    delete spareImageMap;
    delete spareBumpMap;
    delete[] configPath;
    delete dialog;
}

// May be called again: the path, the spare parts and the dialog are each deleted before new ones
// take their place. On failure, what was made so far stays for the next call or the destructor.
bool TextureEditor::Init(const char* path, const Rect& screen) {
    delete[] configPath;
    const size_t length = std::strlen(path ? path : "");
    configPath = new (std::nothrow) char[length + 1];
    if (!configPath) return false;
    CopyText(configPath, length + 1, path);

    // One unusable number in the section is enough to end here, although ReadSettings goes on to
    // read the lines after it.
    if (!ReadSettings(configPath)) {
        WriteLog("TXTRMKR: Cannot read %s file", configPath);
        return false;
    }
    if (!MakeSpareParts()) {
        WriteLog("TXTRMKR: Cannot allocate all components of default texture");
        return false;
    }
    // Answers 0 for success, unlike the two steps before it.
    if (BuildDialog(screen) != 0) {
        WriteLog("TXTRMKR: Cannot load Menu");
        return false;
    }
    current = nullptr;
    ShowTexture(nullptr, true);
    return true;
}

// Every range and template goes back to its default first, so a keyword missing from the file
// leaves the default and not the value of an earlier read. The preview object and background are
// not reset.
bool TextureEditor::ReadSettings(const char* path) {
    CopyText(povTemplate, kDefaultPovTemplate);
    CopyText(polyrayTemplate, kDefaultPolyrayTemplate);
    // The default ranges do not overlap: greys 61 to 93, colours 94 to 158, the marker at 159 and
    // the preview from 176 to 254.
    greyFirst = 61;
    greyLast = 93;
    colorFirst = 94;
    colorLast = 158;
    markerIndex = 159;
    previewFirst = 176;
    previewLast = 254;

    DataFile file;
    // A missing file or section is a failure, though the defaults are already in place by then.
    if (!file.Open(path, DataFile::kRead | DataFile::kMustExist)) return false;
    if (!file.FindSection("TEXTURE EDITOR")) {
        file.Close();
        return false;
    }
    bool ok = true;
    // Lines without a keyword, and keywords not known below, are passed over and do not count as
    // errors.
    while (file.NextLine(true) && !file.EndOfSection()) {
        char key[DataFile::kLineSize] = {};
        if (!file.ReadKeyword(key) || !key[0]) continue;
        if (EqualIgnoreCase(key, "POVTRACECALL") || EqualIgnoreCase(key, "POLYRAYTRACECALL")) {
            char quoted[DataFile::kLineSize] = {};
            file.GetQuotedText(quoted);
            CopyText(EqualIgnoreCase(key, "POVTRACECALL") ? povTemplate : polyrayTemplate, kTemplateSize, quoted);
        } else if (EqualIgnoreCase(key, "COLMAPGREY") || EqualIgnoreCase(key, "COLMAPGRAY")) {
            int32_t* fields[] = {&greyFirst, &greyLast};
            // The call stands to the left of && so that the group is read even when an earlier
            // line has already failed.
            ok = ReadPaletteGroup(file, fields, 2, 1) && ok;
        } else if (EqualIgnoreCase(key, "COLMAPCOLORS")) {
            // The order of the fields is the order of the numbers on the line: the range's two
            // ends, then the marker.
            int32_t* fields[] = {&colorFirst, &colorLast, &markerIndex};
            ok = ReadPaletteGroup(file, fields, 3, 1) && ok;
        } else if (EqualIgnoreCase(key, "COLDISPLAYCOLORS")) {
            int32_t* fields[] = {&previewFirst, &previewLast};
            ok = ReadPaletteGroup(file, fields, 2, 1) && ok;
        } else if (EqualIgnoreCase(key, "PREVIEWOBJECT") || EqualIgnoreCase(key, "PREVIEWBACKGND")) {
            int16_t v = 0;
            if (file.ReadInt(v)) {
                (EqualIgnoreCase(key, "PREVIEWOBJECT") ? previewObject : previewBackground) = v;
            } else {
                ok = false;
            }
        }
    }
    file.Close();
    return ok;
}

bool TextureEditor::MakeSpareParts() {
    delete templateTexture;
    templateTexture = new (std::nothrow) Texture(Texture::kPlain, Texture::NoOwner());
    if (templateTexture) templateTexture->SetName("NewTxtr");
    // The new part already exists when the old one is deleted. If it could not be made the slot
    // becomes null, so no slot is left pointing at a deleted part, and the single test after all
    // the calls finds the failure.
    const auto remake = [](auto*& slot, auto* made) {
        delete slot;
        slot = made;
    };
    remake(spareSolid, Texture::NewPigment(Pigment::kSolid));
    remake(spareChecker, Texture::NewPigment(Pigment::kChecker));
    remake(spareHexagon, Texture::NewPigment(Pigment::kHexagon));
    remake(sparePattern, Texture::NewPigment(Pigment::kWood));
    remake(spareImageMap, Texture::NewPigment(Pigment::kImageMap));
    remake(spareFinish, Texture::NewFinish());
    remake(spareNormal, Texture::NewNormal(Normal::kSmooth));
    remake(spareBumpMap, Texture::NewNormal(Normal::kBumpMap));
    remake(spareMaterialMap, new (std::nothrow) MaterialMapInfo());
    if (!templateTexture || !templateTexture->HasBody() || !spareSolid || !spareChecker || !spareHexagon ||
        !sparePattern || !spareImageMap || !spareFinish || !spareNormal || !spareBumpMap || !spareMaterialMap) {
        return false;
    }
    // The casts hold because these slots were just made with kImageMap and kBumpMap, and the test
    // above has ruled out null.
    static_cast<ImageMapPigment*>(spareImageMap)->SetFileName(kSpareImageFile);
    static_cast<BumpMapNormal*>(spareBumpMap)->SetFileName(kSpareImageFile);
    spareMaterialMap->SetFileName(kSpareImageFile);
    return true;
}

// Everything after Load looks up controls that come from the menu file, so none of it can move
// ahead of Load. A dialog that fails part way is deleted by the next call or by the destructor.
int32_t TextureEditor::BuildDialog(const Rect& screen) {
    delete dialog;
    dialog = new (std::nothrow) Dialog(screen, 0);
    if (!dialog) return kBuildFailed;
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    dialog->SetVirtualSize(990, 965);
    if (!dialog->Load(MenuFilePath, "TEXTUREEDITOR")) return kBuildFailed;
    if (!BuildChoiceLists()) return kBuildFailed;
    MakeLabels();
    MakeSwatches();
    MakeBar();
    SetUpSliders();
    // The result is not used: a failed lookup by id ends the program, so this makes sure that the
    // menu has list 1521.
    dialog->GetList(1521);
    return 0;
}

bool TextureEditor::BuildChoiceLists() {
    const Rect& window = dialog->GetWindow();
    // The window less 8 rows at top and bottom: one from 0 to 479 leaves 8 to 471 for the lists.
    const Rect area(window.x0, window.y0 + 8, window.x1, window.y1 - 8);
    for (const ChoiceList& choice : kChoiceLists) {
        Button* found = dialog->FindButton(choice.id);
        // The kind is tested before the cast below. A control that is missing or of another kind
        // is logged and skipped, and the dialog is still built.
        if (!found || found->GetType() != kComboButtonKind) {
            WriteLog("INITTXT: What about button %d", choice.id);
            continue;
        }
        ComboButton* combo = static_cast<ComboButton*>(found);
        ListButton* list = combo->GetList();
        // Rows already in the list are dropped, since the count is compared with the table's
        // further down.
        list->Clear();
        int32_t expected = choice.count;
        if (choice.id == 1008) {
            // The preview objects a user lists in the configuration replace
            // the four built-in ones.
            DataFile file;
            if (configPath && file.Open(configPath, DataFile::kRead | DataFile::kMustExist)) {
                if (file.FindSection("PREVIEWOBJECTS")) {
                    while (file.NextLine(true) && !file.EndOfSection()) {
                        char word[DataFile::kLineSize] = {};
                        FirstWordOf(file.GetCleanLine(), word, sizeof word);
                        // Only the first word of a line counts. Keys run from 1 in file order, so
                        // three lines give keys 1, 2 and 3, just as the built-in objects start at
                        // 1.
                        if (word[0]) list->Append(word, list->GetCount() + 1);
                    }
                }
                file.Close();
            }
            // Without any user rows the count stays at four and the built-in objects are filled in
            // below.
            if (list->GetCount() > 0) expected = list->GetCount();
        }
        if (list->GetCount() == 0) {
            for (int32_t i = 0; i < choice.count; ++i) list->Append(choice.items[i].text, choice.items[i].key);
        }
        // A list taken from the configuration is measured against its own count, so this can fail
        // only for rows from the tables.
        if (list->GetCount() != expected) return false;
        // Selecting has to wait until the rows are in. The key is the one ReadSettings found in
        // the file, or else the value the editor already had.
        if (choice.id == 1008) list->SelectKey(previewObject);
        if (choice.id == 1009) list->SelectKey(previewBackground);
        list->FitHeight(combo->GetRect().y0, area);
    }
    return true;
}

void TextureEditor::MakeLabels() {
    for (int32_t id : kLabelIds) {
        Button* old = dialog->FindButton(id);
        if (!old) continue;
        // The label is made before the old button is touched, so when memory runs out the old one
        // simply stays in the dialog.
        LabelButton* label =
            new (std::nothrow) LabelButton(id, old->GetRect(), old->GetText(), LabelButton::kTextLabel);
        if (!label) continue;
        dialog->RemoveButton(old);
        dialog->AddButton(label, false);
        const int32_t back = dialog->GetBackgroundColor();
        // With all colours but the text's set to the background, only the text stands out.
        label->SetColors(back, back, back, back, dialog->GetTextColor());
        // Deleted only after RemoveButton, so that the dialog does not keep a pointer to it.
        delete old;
    }
}

// The two swatch tables run in parallel: entry i of one is the control, entry i of the other its
// palette entry. The exchange goes as in MakeLabels, and a failed allocation leaves the old
// button.
void TextureEditor::MakeSwatches() {
    for (int32_t i = 0; i < SwatchCount; ++i) {
        Button* old = dialog->FindButton(SwatchControlId[i]);
        if (!old) continue;
        ColorSwatch* swatch = new (std::nothrow) ColorSwatch(SwatchControlId[i], old->GetRect(), SwatchPaletteEntry[i]);
        if (!swatch) continue;
        dialog->RemoveButton(old);
        dialog->AddButton(swatch, false);
        delete old;
    }
}

void TextureEditor::MakeBar() {
    Button* old = dialog->GetButton(1121);
    ColorMapBar* bar = new (std::nothrow) ColorMapBar(1121, old->GetRect());
    dialog->RemoveButton(old);
    delete old;
    if (bar) {
        // These are the ranges ReadSettings left, from the file or the defaults, so a change to
        // them later does not reach the bar by itself.
        bar->SetColorRange(colorFirst, colorLast, markerIndex);
        bar->SetGreyRange(greyFirst, greyLast);
        dialog->AddButton(bar, false);
    }
    dialog->DisableButton(1154);
    dialog->DisableButton(1155);
}

// Unlike the label and swatch ids, each id in this table must exist in the menu, because the
// slider is used without a test.
void TextureEditor::SetUpSliders() {
    for (const SliderSetting& s : kSliders) {
        SliderButton* slider = dialog->GetSlider(s.id);
        slider->SetScale(s.scale, s.format);
        slider->SetRange(s.minimum, s.maximum);
        slider->SetSteps(s.arrowStep, s.pageStep, true);
    }
}

// Needs a loaded dialog and the id of a control in it, as neither is tested here.
Point TextureEditor::ButtonCentre(int32_t id) const {
    const Rect& r = dialog->GetButton(id)->GetRect();
    return Point(r.CenterX(), r.CenterY());
}
