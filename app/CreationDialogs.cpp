/*
 * Builds a bezier patch from a small dialog, and turns a description file into user-defined
 * objects. The patch side keeps its counts within limits as they are typed and creates the shape
 * only after the dialog has closed; the caller receives a patch that is not yet in the scene. The
 * import side reads a header and then one object per section, and puts its result into the scene
 * itself. A single object stands alone, while two or more are gathered in a group.
 */
#include "app/CreationDialogs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/SceneOps.h"
#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/UserDefined.h"
#include "model/group/Group.h"
#include "model/patch/Patch.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/MessageBox.h"

namespace {

// ---- The patch dialog -------------------------------------------------------------------

enum PatchControl : int32_t {
    // These ids have to agree with the buttons that section PATCH TYP of the menu file defines.
    kFlatSwitch = 1,
    kColumnsField = 2,
    kRowsField = 3,
    kTubeSwitch = 4,
    kTubeRingsField = 5,
    kCylinderSwitch = 6,
    kCylinderRingsField = 7,
    kCancelButton = 8,
    kCreateButton = 9,
};

const char* const kTooManyPatches = "TOO MANY PATCHES!\n SORRY!";

// Columns and rows must stay at 1 or more, because TakeCount divides by them.
struct PatchSettings {
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t tubeRings = 1;
    int32_t cylinderRings = 1;
};

void ShowNumber(EditButton* field, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    field->SetText(text);
}

// Takes a typed count into its setting by the field's rule. A count below
// 1 is refused like one too large: no shape is made of it.
void TakeCount(PatchSettings& s, int32_t id, int32_t value) {
    const bool tooSmall = value < 1;
    switch (id) {
        case kColumnsField:
            // Dividing the limit by the other count tests columns times rows without a product
            // that could overflow. If the limit were 100 and there were 7 rows, 100 / 7 = 14, so
            // 14 columns (98 pieces) pass and 15 (105 pieces) are refused. A refused count leaves
            // the old one in place.
            if (tooSmall || value > kMaxFlatPieces / s.rows) {
                ErrorBox(kTooManyPatches);
            } else {
                s.columns = value;
            }
            break;
        case kRowsField:
            if (tooSmall || value > kMaxFlatPieces / s.columns) {
                ErrorBox(kTooManyPatches);
            } else {
                s.rows = value;
            }
            break;
        case kTubeRingsField:
            if (tooSmall) {
                // Unlike the flat counts, a ring count that is too large is replaced by the
                // maximum after the message.
                ErrorBox(kTooManyPatches);
            } else if (value > kMaxTubeRings) {
                ErrorBox(kTooManyPatches);
                s.tubeRings = kMaxTubeRings;
            } else {
                s.tubeRings = value;
            }
            break;
        case kCylinderRingsField:
            if (tooSmall) {
                ErrorBox(kTooManyPatches);
            } else if (value > kMaxCylinderRings) {
                ErrorBox(kTooManyPatches);
                s.cylinderRings = kMaxCylinderRings;
            } else {
                s.cylinderRings = value;
            }
            break;
        default: break;
    }
}

int32_t SettingOf(const PatchSettings& s, int32_t id) {
    switch (id) {
        case kColumnsField: return s.columns;
        case kRowsField: return s.rows;
        case kTubeRingsField: return s.tubeRings;
        case kCylinderRingsField: return s.cylinderRings;
        default: return 0;
    }
}

// Edits the chain of fields from the one clicked until it ends.
void EditChain(Dialog& dialog, EditButton* field, PatchSettings& s) {
    while (field) {
        field->Edit();
        int32_t value = 0;
        if (ParseInt(field->GetText(), value)) TakeCount(s, field->GetId(), value);
        // The field is rewritten from the setting, so it shows what was accepted and not what was
        // typed, whether the text was refused, reduced or no number at all.
        ShowNumber(field, SettingOf(s, field->GetId()));
        field = dialog.NextEditField(field);
    }
}

// ---- The import ----------------------------------------------------------------------------

// The message box text in upper case, bounded.
void ImportError(const char* format, const char* first, const char* second) {
    char text[512];
    // Each format passed in needs exactly two %s, filled in the order given; longer text is cut to
    // the buffer.
    std::snprintf(text, sizeof text, format, first, second);
    UpperCase(text);
    ErrorBox(text);
}

// The name as an object stores it (16 characters), registered: itself
// when free, else a numbered variant.
void GiveUniqueName(BaseObj& object, const char* wanted) {
    char name[BaseObj::kMaxName + 1];
    CopyText(name, wanted);
    // The shortened name is the one tested, so two names that differ only after the 16th character
    // count as equal and the second gets a numbered variant. An empty name, as for a group whose
    // file has no NAME, also goes to MakeUniqueName.
    if (name[0] && IsNameFree(name)) {
        RegisterName(name);
        object.SetName(name);
    } else {
        object.SetName(MakeUniqueName(name, true));
    }
}

// For objects outside the scene. The name is released first because it is read from the object.
void Discard(Obj* object) {
    if (!object) return;
    UnregisterName(object->GetName());
    delete object;
}

// Puts the object at the head of the scene list; one that cannot be taken
// is discarded and answers null.
Obj* IntoScene(Obj* object) {
    // Null passes straight through, so a file that yielded no object needs no test of its own in
    // the caller.
    if (!object || ObjectList.Prepend(object)) return object;
    WriteLog("UDO: The scene list takes no more objects");
    NoticeTooManyObjects();
    // A group releases its names through its own method before it is deleted.
    if (Group* g = object->AsGroup()) {
        g->UnregisterNames();
        delete g;
    } else {
        Discard(object);
    }
    return nullptr;
}

}  // namespace

Patch* CreateBezierPatch(const char* name) {
    if (!ScreenCanvas) return nullptr;
    // The size follows the text height: with characters 8 high the dialog is 104 high and 416
    // wide.
    const int32_t h = 13 * ScreenCanvas->TextHeight();
    Rect area(0, 0, 4 * h, h);
    area.CenterOn(ScreenCanvas->GetWidth() / 2, ScreenCanvas->GetHeight() / 2);
    auto* dialog = new (std::nothrow) Dialog(area, Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    if (!dialog) return nullptr;
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    dialog->SetTitle("CREATE BEZIER PATCH");
    dialog->SetVirtualSize(82, 90);
    dialog->Load(MenuFilePath, "PATCH TYP");

    PatchSettings settings;
    // The order is fixed: the creation step below takes entry 0 as flat, entry 1 as tube and
    // anything else as cylinder.
    SwitchButton* shapes[3] = {dialog->GetSwitch(kFlatSwitch), dialog->GetSwitch(kTubeSwitch),
                               dialog->GetSwitch(kCylinderSwitch)};
    for (SwitchButton* s : shapes) s->SetState(s->GetId() == kFlatSwitch);
    for (int32_t id : {kColumnsField, kRowsField, kTubeRingsField, kCylinderRingsField}) {
        ShowNumber(dialog->GetEdit(id), 1);
    }

    bool create = false;
    for (;;) {
        Button* button = nullptr;
        if (!dialog->Run(&button)) break;
        const int32_t id = button->GetId();
        if (id == kCancelButton) break;
        if (id == kCreateButton) {
            create = true;
            break;
        }
        if (id == kFlatSwitch || id == kTubeSwitch || id == kCylinderSwitch) {
            // Exactly one shape stays switched on, including when the active one is clicked again.
            for (SwitchButton* s : shapes) s->SetState(s->GetId() == id);
        } else if (button->GetType() == kEditButtonKind) {
            EditChain(*dialog, static_cast<EditButton*>(button), settings);
        }
    }
    // Closed now but deleted only at the end, because the shape switches belong to the dialog and
    // their states are still read below.
    dialog->Close();

    Patch* patch = nullptr;
    if (create) {
        patch = new (std::nothrow) Patch(NextObjectId++);
        if (patch) {
            patch->SetName(name);
            bool made = false;
            if (shapes[0]->GetState()) {
                made = patch->CreateFlat(settings.columns, settings.rows);
            } else if (shapes[1]->GetState()) {
                made = patch->CreateTube(settings.tubeRings);
            } else {
                made = patch->CreateCylinder(settings.cylinderRings);
            }
            if (!made) {
                WriteLog("PATCH: The new patch's shape could not be made");
                ErrorBox("OUT OF MEMORY!");
                delete patch;
                patch = nullptr;
            }
        }
    }
    delete dialog;
    return patch;
}

Obj* ImportUdoFile(const char* path) {
    // Every object keeps the file's name in its record, to be read again
    // when the scene is loaded: a name longer than the record holds is
    // refused rather than cut.
    if (!path || std::strlen(path) > UserDefined::kMaxStoredName) {
        ErrorBox("FILE NAME TOO LONG!\nCANNOT IMPORT.");
        return nullptr;
    }
    DataFile file;
    file.SetName(path);
    if (!file.Reopen(DataFile::kRead)) {
        ErrorBox("FILE NOT FOUND!");
        return nullptr;
    }

    // The header, up to the first section.
    char groupName[30] = {};
    char includeFile[100] = {};
    file.NextLine();
    // An unknown keyword is reported and skipped, and a repeated one overrides the earlier value.
    // The group name is used only if the file holds more than one object.
    while (!file.AtEnd() && !file.EndOfSection()) {
        char keyword[DataFile::kLineSize] = {};
        file.ReadKeyword(keyword);
        char quoted[DataFile::kLineSize] = {};
        if (std::strcmp(keyword, "NAME") == 0) {
            file.GetQuotedText(quoted);
            CopyText(groupName, quoted);
        } else if (std::strcmp(keyword, "INCLUDEFILE") == 0) {
            file.GetQuotedText(quoted);
            CopyText(includeFile, quoted);
        } else {
            ImportError("UNRECOGNIZED KEYWORD '%s' IN\n%s.", keyword, path);
        }
        if (!file.NextLine()) break;
    }

    // The first object is held back outside the scene until a second one shows whether a group is
    // needed.
    Obj* first = nullptr;
    Group* group = nullptr;
    char section[DataFile::kLineSize];
    while (file.NextSection(section, true)) {
        char* colon = std::strchr(section, ':');
        // A section is headed by a name and a kind with a colon between them; replacing the colon
        // with a zero splits "A:EDGES" into "A" and "EDGES". A heading without a colon ends the
        // import, silently for END and with a message otherwise.
        if (!colon) {
            if (!EqualIgnoreCase(section, "END")) ImportError("UNKNOWN SECTION '%s' IN\n%s.", section, path);
            break;
        }
        *colon = 0;
        const char* kindText = colon + 1;
        // The edges of an object whose vertices could not be read: its
        // error was shown, and they make no object of their own.
        if (EqualIgnoreCase(kindText, "EDGES")) {
            file.NextLine();
            continue;
        }

        auto* object = new (std::nothrow) UserDefined(NextObjectId++);
        if (!object) {
            ErrorBox("OUT OF MEMORY!");
            break;
        }
        object->SetDeclaredName(section);
        object->SetIncludeFile(includeFile);
        object->SetUdoFile(path);
        GiveUniqueName(*object, section);
        file.NextLine();
        if (!object->ReadUdo(kindText, file)) {
            char text[128];
            std::snprintf(text, sizeof text, "IMPORT ERROR!\n%s", object->GetErrorText());
            ErrorBox(text);
        }

        if (!first) {
            first = object;
            continue;
        }
        if (!group) {
            group = new (std::nothrow) Group(NextObjectId++);
            // Without a group the second object is dropped, but the first is still held and goes
            // into the scene alone after the loop.
            if (!group) {
                ErrorBox("OUT OF MEMORY!\nCANNOT CONTINUE!");
                Discard(object);
                break;
            }
            GiveUniqueName(*group, groupName);
            // The group enters the scene while still empty, so if it is refused and deleted, the
            // first object is not lost with it. The pointer must then be cleared, since the end of
            // the function returns any group that is set.
            if (!IntoScene(group)) {
                group = nullptr;
                Discard(object);
                break;
            }
            group->AddChild(first);
        }
        group->AddChild(object);
    }
    file.Close();
    // A group is already in the scene list at this point, so only a lone object still has to be
    // put there.
    if (group) return group;
    return IntoScene(first);
}
