/*
 * Wraps the patch dialog and the file import in the steps that make their results part of the
 * scene. The patch command settles the name first, then lets CreateBezierPatch build the shape,
 * and afterwards does the listing, undo record and name registration itself. The import command
 * gets an object already listed and named, so it adds just the undo record and the modified mark.
 */
#include "app/CreationCommands.h"

#include <cstdio>

#include "app/CreationDialogs.h"
#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "model/patch/Patch.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/LineEditor.h"
#include "ui/interaction/MessageBox.h"

namespace {

constexpr int32_t kNameLength = 15;
constexpr int32_t kUdoFileClass = 7;

// The first "BzPtch%03d" the registry does not hold.
void ProposeName(char* name, size_t size) {
    for (int n = 1; n < 100000; ++n) {
        std::snprintf(name, size, "BzPtch%03d", n);
        if (IsNameFree(name)) return;
    }
}

}  // namespace

BaseObj* CreatePatchCommand(MMControl& control) {
    char name[LineEditor::kTextSize];
    ProposeName(name, sizeof name);
    const int32_t cx = ScreenCanvas ? ScreenCanvas->GetWidth() / 2 : 320;
    const int32_t cy = ScreenCanvas ? ScreenCanvas->GetHeight() / 2 : 240;
    if (!InputBox(name, cx, cy, kNameLength, "ENTER OBJECT NAME")) return nullptr;
    if (!IsNameFree(name)) {
        ErrorBox("AN OBJECT WITH THIS NAME\nEXISTS. ABORTED!");
        return nullptr;
    }
    Dialog* menu = control.createMenu;
    // The create menu is closed while the patch dialog runs and comes back afterwards, even if no
    // patch was made.
    if (menu && menu->IsOpen()) menu->Close();
    Patch* patch = CreateBezierPatch(name);
    if (menu && !menu->IsOpen()) {
        menu->Open();
        menu->DrawButtons();
    }
    if (!patch) return nullptr;
    patch->SetName(name);
    if (!ObjectList.Prepend(patch)) {
        NoticeTooManyObjects();
        delete patch;
        return nullptr;
    }
    control.undoBuffer.PushCreate(patch);
    control.SetModified(true);
    RegisterName(patch->GetName());
    return patch;
}

BaseObj* ImportUdoCommand(MMControl& control) {
    char path[dos::kMaxPath] = "";
    if (!SelectFile(kUdoFileClass, path, "LOAD UDO FILE")) return nullptr;
    Obj* made = ImportUdoFile(path);
    if (!made) return nullptr;
    // A file with several objects comes back as one group, so a single record covers it.
    control.undoBuffer.PushCreate(made);
    control.SetModified(true);
    return made;
}
