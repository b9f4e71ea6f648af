// The pop-up lists that take a named colour, an index of refraction or a
// predefined texture by name.
#include <cstring>
#include <new>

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

// The pop-up's width is the screen width over widthDivisor, and its height the screen height times
// heightTimes over heightDivisor. The list rectangle is in percent of the pop-up. On a 1000 by 800
// screen the colour picker starts at 200 by 640.
struct PickerShape {
    int32_t widthDivisor, heightTimes, heightDivisor;
    Rect list;
};

const PickerShape kColorPicker = {5, 8, 10, Rect(5, 3, 95, 98)};
const PickerShape kLibraryPicker = {5, 6, 10, Rect(5, 2, 95, 98)};
const PickerShape kIorPicker = {10, 2, 10, Rect(4, 3, 96, 97)};

// The enumerators are qualified because the shapes above share their names. Any value other than
// the library or refraction picker gets the colour shape.
const PickerShape& ShapeOf(int32_t which) {
    return which == TextureEditor::kLibraryPicker ? kLibraryPicker
           : which == TextureEditor::kIorPicker   ? kIorPicker
                                                  : kColorPicker;
}

// The list's room for text: its frame, the row's margins and a scroll bar.
int32_t ListTextRoom(int32_t listWidth) {
    // On a screen 900 wide the scroll bar takes 20, so a list 200 wide leaves 172 for text.
    const int32_t scrollBar = ScreenCanvas->GetWidth() / 45;
    return listWidth - scrollBar - 8;
}

// Items count from 1. A null list gives 0, so PickerRect then keeps the standard width.
int32_t LongestItem(const ListButton* items) {
    int32_t longest = 0;
    for (int32_t i = 1; items && i <= items->GetCount(); ++i) {
        const int32_t w = ScreenCanvas->TextWidth(items->GetItem(i)->GetText());
        if (w > longest) longest = w;
    }
    return longest;
}

}  // namespace

Rect TextureEditor::PickerRect(int32_t which, const Point& centre, const ListButton* items) {
    const PickerShape& shape = ShapeOf(which);
    const int32_t width = ScreenCanvas->GetWidth();
    const int32_t height = ScreenCanvas->GetHeight();
    int32_t w = width / shape.widthDivisor;
    // Widened only for an item that would be cut, and never beyond the screen.
    const int32_t longest = LongestItem(items);
    // On a screen 1000 wide, with a span of 90, a colour pop-up of 200 has 150 left for text. For
    // an item 160 wide it grows to 212, the first width with enough room.
    const int32_t span = shape.list.Width() > 0 ? shape.list.Width() : 1;
    while (ListTextRoom(w * span / 100) < longest && w < width - 20) ++w;
    Rect r(0, 0, w, height * shape.heightTimes / shape.heightDivisor);
    r.CenterOn(centre.x, centre.y);
    // Keeps a margin of 10 on each side. The right and bottom are corrected last, so they win if
    // the pop-up is too tall or wide for both; the widening limit of width - 20 just fits.
    if (r.x0 < 10) r.Offset(10 - r.x0, 0);
    if (r.y0 < 10) r.Offset(0, 10 - r.y0);
    if (r.x1 > width - 10) r.Offset(width - 10 - r.x1, 0);
    if (r.y1 > height - 10) r.Offset(0, height - 10 - r.y1);
    return r;
}

namespace {

// Owns the pop-up for the length of one pick. Made must be checked before Next is called, as Next
// uses the dialog without testing it.
class Picker {
public:
    // The list is filled first, so that the pop-up can be as wide as its
    // longest item needs.
    template <class Fill>
    Picker(int32_t which, const Point& centre, Fill fill) {
        const PickerShape& shape = ShapeOf(which);
        list = new (std::nothrow) ListButton(1, shape.list);
        if (!list) return;
        fill(*list);
        dialog = new (std::nothrow) Dialog(TextureEditor::PickerRect(which, centre, list), Dialog::kSaveBackground);
        if (!dialog) {
            // The list has not been handed to the dialog yet, so it must be deleted here.
            delete list;
            list = nullptr;
            return;
        }
        dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                          DialogBackColor);
        dialog->AddButton(list);
    }
    ~Picker() {
        if (dialog && dialog->IsOpen()) dialog->Close();
        // The list is not deleted separately, since it was added to the dialog.
        delete dialog;
    }
    // A copy would delete the same dialog a second time.
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;

    bool Made() const { return dialog && list; }
    ListButton* List() const { return list; }

    // The text of the item the user clicked; null when the right button
    // closed the pop-up.
    const char* Next() {
        Button* b = nullptr;
        for (;;) {
            // Run is repeated until an actual item is clicked, so other clicks in the pop-up do
            // not end the pick. The returned text belongs to the list and must not be used after
            // the Picker is gone.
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

// Returns false only if the pop-up could not be made. Closing it without a choice still returns
// true, so the result does not tell whether the colour changed.
bool TextureEditor::PickColor(const Point& centre, Texture* texture) {
    Picker picker(TextureEditor::kColorPicker, centre,
                  [](ListButton& list) { AddSectionWords(GetTextureListPath(), "COLORS", &list); });
    if (!picker.Made()) return false;
    while (const char* name = picker.Next()) {
        char chosen[DataFile::kLineSize];
        CopyText(chosen, name);
        double rgb[3] = {};
        // If the name has no readable values, the pop-up runs again for another choice. The colour
        // is touched only after all three numbers are read.
        if (!ReadNamedValues(GetTextureListPath(), "COLORS", chosen, rgb, 3)) continue;
        Pigment* p = texture ? texture->GetPigment() : nullptr;
        if (Color* c = p ? p->GetCurrentColor() : nullptr) c->SetRGB(Vector(rgb[0], rgb[1], rgb[2]));
        break;
    }
    return true;
}

bool TextureEditor::PickIor(const Point& centre, Texture* texture) {
    Picker picker(TextureEditor::kIorPicker, centre,
                  [](ListButton& list) { AddSectionWords(GetTextureListPath(), "IOR VALUES", &list); });
    if (!picker.Made()) return false;
    while (const char* name = picker.Next()) {
        char chosen[DataFile::kLineSize];
        CopyText(chosen, name);
        double ior = 0;
        if (!ReadNamedValues(GetTextureListPath(), "IOR VALUES", chosen, &ior, 1)) continue;
        // Without a texture or finish the choice still ends the pick but changes nothing.
        if (Finish* f = texture ? texture->GetFinish() : nullptr) f->SetIor(ior);
        break;
    }
    return true;
}

// Unlike the other two, this returns true only when a texture was found. A cancelled pick and a
// failed pop-up both give false with *result null.
bool TextureEditor::PickLibraryTexture(const Point& centre, Texture** result) {
    *result = nullptr;
    Picker picker(TextureEditor::kLibraryPicker, centre, [](ListButton& list) {
        list.SetShowTail(true);
        for (Texture* t = PredefinedTextures.GetFirst(); t; t = PredefinedTextures.GetNext(t)) {
            list.AddSorted(t->GetName());
        }
    });
    if (!picker.Made()) return false;
    // The row text serves as the lookup key, so the sorted order of the list need not match that
    // of the library. The pointer from Find is passed on without making a copy here.
    if (const char* name = picker.Next()) *result = PredefinedTextures.Find(name);
    return *result != nullptr;
}
