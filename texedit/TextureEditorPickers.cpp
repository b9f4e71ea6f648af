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
#include "texedit/TextureListFile.h"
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

const PickerShape& ShapeOf(int32_t which) {
    return which == TextureEditor::kLibraryPicker ? kLibraryPicker
           : which == TextureEditor::kIorPicker   ? kIorPicker
                                                  : kColorPicker;
}

}  // namespace

Rect TextureEditor::PickerRect(int32_t which, const Point& centre) {
    const PickerShape& shape = ShapeOf(which);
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

namespace {

class Picker {
public:
    Picker(int32_t which, const Point& centre) {
        const PickerShape& shape = ShapeOf(which);
        dialog = new (std::nothrow) Dialog(TextureEditor::PickerRect(which, centre), Dialog::kSaveBackground);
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

}  // namespace

bool TextureEditor::PickColor(const Point& centre, Texture* texture) {
    Picker picker(TextureEditor::kColorPicker, centre);
    if (!picker.Made()) return false;
    AddSectionWords(GetTextureListPath(), "COLORS", picker.List());
    while (const char* name = picker.Next()) {
        char chosen[DataFile::kLineSize];
        CopyText(chosen, name);
        double rgb[3] = {};
        if (!ReadNamedValues(GetTextureListPath(), "COLORS", chosen, rgb, 3)) continue;
        Pigment* p = texture ? texture->GetPigment() : nullptr;
        if (Color* c = p ? p->GetCurrentColor() : nullptr) c->SetRGB(Vector(rgb[0], rgb[1], rgb[2]));
        break;
    }
    return true;
}

bool TextureEditor::PickIor(const Point& centre, Texture* texture) {
    Picker picker(TextureEditor::kIorPicker, centre);
    if (!picker.Made()) return false;
    AddSectionWords(GetTextureListPath(), "IOR VALUES", picker.List());
    while (const char* name = picker.Next()) {
        char chosen[DataFile::kLineSize];
        CopyText(chosen, name);
        double ior = 0;
        if (!ReadNamedValues(GetTextureListPath(), "IOR VALUES", chosen, &ior, 1)) continue;
        if (Finish* f = texture ? texture->GetFinish() : nullptr) f->SetIor(ior);
        break;
    }
    return true;
}

bool TextureEditor::PickLibraryTexture(const Point& centre, Texture** result) {
    *result = nullptr;
    Picker picker(TextureEditor::kLibraryPicker, centre);
    if (!picker.Made()) return false;
    picker.List()->SetShowTail(true);
    for (Texture* t = PredefinedTextures.GetFirst(); t; t = PredefinedTextures.GetNext(t)) {
        picker.List()->AddSorted(t->GetName());
    }
    if (const char* name = picker.Next()) *result = PredefinedTextures.Find(name);
    return *result != nullptr;
}
