// Loads arbitrary bytes as a menu file: every section it names becomes a
// dialog, which is opened, poked at every button and closed again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "platform/Machine.h"
#include "ui/interaction/Dialog.h"
#include "ui/graphics/VesaCanvas.h"

namespace {

struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        file = dir + "FUZZ.MNU";
        pc::Reset();
        pc::SetCallLogEnabled(false);
        canvas = std::make_unique<VesaCanvas>();
        canvas->SetMode(0x101);
        // Dialogs are not handed a canvas, so these globals have to be set before the first one is
        // built.
        ScreenCanvas = canvas.get();
        ScreenMap = canvas->GetPixelMap();
        // The system font of the sources, when it is there.
        const std::filesystem::path font = std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" /
                                           "SYSFONT5.FNT";
        canvas->SelectFont(canvas->LoadFont(dos::ToDosPath(font.string()).c_str()));
    }
    ~Scratch() {
        // Cleared before the canvas goes, so that the globals never point at a deleted one.
        ScreenCanvas = nullptr;
        ScreenMap = nullptr;
        canvas.reset();
    }
    ScratchDir& home = FuzzHome("menufile");
    std::string file;
    std::unique_ptr<VesaCanvas> canvas;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

// Section names that Load will find (a missing section ends the program).
std::vector<std::string> Sections(const char* path) {
    std::vector<std::string> names;
    DataFile file;
    if (!file.Open(path, DataFile::kRead)) return names;
    char name[DataFile::kLineSize];
    // At most eight names are taken, which bounds the dialogs one input can open. NextLine steps
    // past the heading just found, so that the next search goes on to the following one.
    while (names.size() < 8 && file.NextSection(name, false)) {
        names.push_back(name);
        if (!file.NextLine(true)) break;
    }
    file.Close();
    std::vector<std::string> found;
    // Each name is looked up from the start of a freshly opened file, by FindSection instead of
    // the walk above, and dropped if that does not find it. A name that occurs twice stays twice,
    // and its dialog is opened twice.
    for (const std::string& n : names) {
        DataFile check;
        if (check.Open(path, DataFile::kRead) && check.FindSection(n.c_str())) found.push_back(n);
    }
    return found;
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    Scratch& place = Place();
    std::FILE* out = dos::Fopen(place.file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    for (const std::string& section : Sections(place.file.c_str())) {
        Dialog dialog(Rect(50, 60, 590, 420), Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
        dialog.SetColors(1, 2, 3, 4, 5, 6);
        dialog.SetTitle(section.c_str());
        dialog.Load(place.file.c_str(), section.c_str());
        dialog.Open();
        for (Button* b = dialog.FirstButton(); b; b = dialog.NextButton(b)) {
            const Rect r = b->GetRect();
            const Point inside(r.CenterX(), r.CenterY());
            // The rest of the loop is skipped as well, so a combo button is not redrawn or hidden
            // either.
            if (b->GetType() == kComboButtonKind) continue;  // its press waits for the mouse
            if (b->Contains(inside)) {
                b->Press();
                // Asked again between Press and Release, to run the hit test on a button that is
                // held down.
                b->Contains(inside);
                b->Release();
            }
            b->Redraw();
            b->SetHidden(true);
            b->SetHidden(false);
            // The casts here and below are chosen by GetType, so a button's type has to agree with
            // its class.
            if (b->GetType() == kSliderButtonKind) static_cast<SliderButton*>(b)->SetFraction(0.5f);
            if (b->GetType() == kListButtonKind) {
                ListButton* list = static_cast<ListButton*>(b);
                for (int i = 0; i < 12; ++i) list->Append("ITEM");
                // On a list that was empty, 17 lies beyond the twelve items just added, so the
                // selection is also tried out of range.
                list->SetSelection(17);
                // The limits are the 640 by 480 screen less 8 rows at the top and 8 at the bottom.
                list->FitHeight(r.y0, Rect(0, 8, 640, 472));
                list->Draw();
            }
        }
        // Closed before the next section's dialog is built, so that no two are open at once and
        // each saves its background from a screen without the other.
        dialog.Close();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
