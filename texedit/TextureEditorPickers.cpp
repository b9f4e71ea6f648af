// The pop-up lists that take a named colour, an index of refraction or a
// predefined texture by name.
#include <cstring>

#include "core/DataFile.h"
#include "core/TextCopy.h"
#include "core/Vector.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "texedit/TextureEditor.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"

namespace {

struct PickerShape {
    int32_t widthDivisor, heightTimes, heightDivisor;
    Rect list;
};

const PickerShape kColorPicker = {5, 8, 10, Rect(5, 3, 95, 98)};
const PickerShape kLibraryPicker = {5, 6, 10, Rect(5, 2, 95, 98)};
const PickerShape kIorPicker = {10, 2, 10, Rect(4, 3, 96, 97)};

// The first word of a line as written.
void FirstWord(const char* line, char* word, size_t size) {
    while (*line == ' ' || *line == '\t') ++line;
    size_t n = 0;
    while (line[n] && line[n] != ' ' && line[n] != '\t' && line[n] != '\r' && line[n] != '\n') ++n;
    CopyText(word, n + 1 < size ? n + 1 : size, line);
}

// The pop-up's rectangle on the centre, kept 10 pixels from the edges.
Rect Place(const PickerShape& shape, const Point& centre) {
    const int32_t width = ScreenCanvas->GetWidth();
    const int32_t height = ScreenCanvas->GetHeight();
    Rect r(0, 0, width / shape.widthDivisor, height * shape.heightTimes / shape.heightDivisor);
    r.CenterOn(centre.x, centre.y);
    if (r.x0 < 10) r.Offset(10 - r.x0, 0);
    if (r.y0 < 10) r.Offset(0, 10 - r.y0);
    if (r.x1 > width - 10) r.Offset(width - 10 - r.x1, 0);
    if (r.y1 > height - 10) r.Offset(0, height - 10 - r.y1);
    return r;
}

class Picker {
public:
    explicit Picker(const PickerShape& shape, const Point& centre) {
        dialog = new (std::nothrow) Dialog(Place(shape, centre), Dialog::kSaveBackground);
        if (!dialog) return;
        dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                          DialogBackColor);
        list = new (std::nothrow) ListButton(1, shape.list);
        if (list) dialog->AddButton(list);
    }
    ~Picker() {
        if (dialog && dialog->IsOpen()) dialog->Close();
        delete dialog;
    }
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;

    bool Made() const { return dialog && list; }
    ListButton* List() const { return list; }

    // The text of the item the user clicked; null when the right button
    // closed the pop-up.
    const char* Next() {
        Button* b = nullptr;
        for (;;) {
            if (!dialog->Run(&b)) return nullptr;
            if (b == list && list->ItemClicked() && list->GetItem(list->SelectedIndex())) {
                return list->GetSelectedText();
            }
        }
    }

private:
    Dialog* dialog = nullptr;
    ListButton* list = nullptr;
};

void FillFromSection(ListButton* list, const char* section) {
    DataFile file;
    if (!file.Open(GetTextureListPath(), DataFile::kRead | DataFile::kMustExist)) return;
    if (file.FindSection(section)) {
        while (file.NextLine(true) && !file.EndOfSection()) {
            char word[DataFile::kLineSize] = {};
            FirstWord(file.GetCleanLine(), word, sizeof word);
            if (word[0]) list->AddSorted(word);
        }
    }
    file.Close();
}

// The numbers on the line of the section whose first word is exactly the
// name; false when the file, the section or the line is missing.
bool ReadValues(const char* section, const char* name, double* values, int32_t count) {
    DataFile file;
    if (!file.Open(GetTextureListPath(), DataFile::kRead | DataFile::kMustExist)) return false;
    bool found = false;
    if (file.FindSection(section)) {
        while (!found && file.NextLine(true) && !file.EndOfSection()) {
            char word[DataFile::kLineSize] = {};
            FirstWord(file.GetCleanLine(), word, sizeof word);
            if (std::strcmp(word, name) != 0) continue;
            file.ReadKeyword(nullptr);
            found = true;
            for (int32_t i = 0; i < count; ++i) found = file.ReadDouble(values[i]) && found;
        }
    }
    file.Close();
    return found;
}

}  // namespace

bool TextureEditor::PickColor(const Point& centre, Texture* texture) {
    Picker picker(kColorPicker, centre);
    if (!picker.Made()) return false;
    FillFromSection(picker.List(), "COLORS");
    while (const char* name = picker.Next()) {
        char chosen[DataFile::kLineSize];
        CopyText(chosen, name);
        double rgb[3] = {};
        if (!ReadValues("COLORS", chosen, rgb, 3)) continue;
        Pigment* p = texture ? texture->GetPigment() : nullptr;
        if (Color* c = p ? p->GetCurrentColor() : nullptr) c->SetRGB(Vector(rgb[0], rgb[1], rgb[2]));
        break;
    }
    return true;
}

bool TextureEditor::PickIor(const Point& centre, Texture* texture) {
    Picker picker(kIorPicker, centre);
    if (!picker.Made()) return false;
    FillFromSection(picker.List(), "IOR VALUES");
    while (const char* name = picker.Next()) {
        char chosen[DataFile::kLineSize];
        CopyText(chosen, name);
        double ior = 0;
        if (!ReadValues("IOR VALUES", chosen, &ior, 1)) continue;
        if (Finish* f = texture ? texture->GetFinish() : nullptr) f->SetIor(ior);
        break;
    }
    return true;
}

bool TextureEditor::PickLibraryTexture(const Point& centre, Texture** result) {
    *result = nullptr;
    Picker picker(kLibraryPicker, centre);
    if (!picker.Made()) return false;
    picker.List()->SetShowTail(true);
    for (Texture* t = PredefinedTextures.GetFirst(); t; t = PredefinedTextures.GetNext(t)) {
        picker.List()->AddSorted(t->GetName());
    }
    if (const char* name = picker.Next()) *result = PredefinedTextures.Find(name);
    return *result != nullptr;
}
