// The commands that work on textures as a whole: naming, creating,
// deleting, choosing the node to edit, layers and tiles, conversions
// between texture kinds and changes of pigment class and normal kind.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "core/TextCopy.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "texedit/ColorMapBar.h"
#include "texedit/TextureEditor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/MessageBox.h"

namespace {

constexpr const char* kNameTaken = "THIS NAME IS ALREADY USED.\nPLEASE ENTER ANOTHER ONE.";

// Kinds whose children form a sibling chain starting at GetChild; a tiled texture keeps its two
// children in the GetChild and GetTile2 slots instead.
bool LayeredKind(uint8_t kind) { return kind == Texture::kLayered || kind == Texture::kMaterialMap; }

Texture* LastChild(Texture* t) {
    Texture* c = t->GetChild();
    while (c && c->GetNextSibling()) c = c->GetNextSibling();
    return c;
}

bool NameFree(const char* name) { return IsNameFree(name) && !SceneTextures.Find(name); }

// A single plain copy of the node when it is plain, else a new plain node.
Texture* PlainFrom(const Texture* source, Texture* owner) {
    // Copying lets a new layer or tile start with the look of an existing one. A null or non-plain
    // source gives a fresh plain node.
    Texture* made = source && source->GetKind() == Texture::kPlain ? source->CopySingle()
                                                                   : new (std::nothrow) Texture(Texture::kPlain, owner);
    if (made) {
        made->SetOwner(owner);
        made->SetNextSibling(nullptr);
    }
    return made;
}

}  // namespace

// Asks until the name is free or the user gives up; on false the caller must change nothing. The
// buffer comes in with the proposed name and has to hold kNameLength + 1 characters.
bool TextureEditor::AskName(char* name, const char* title, int32_t id) {
    for (;;) {
        if (!InputBoxAt(name, ButtonCentre(id), kNameLength, title)) return false;
        // 1003 is the id Rename passes. Keeping the old name is accepted there although the node
        // itself uses it; Rename then sees no change and stops.
        if (current && id == 1003 && std::strcmp(name, current->GetName()) == 0) return true;
        if (NameFree(name)) return true;
        if (VerifyBox2(kNameTaken, "OK", "CANCEL") != 1) return false;
    }
}

void TextureEditor::Rename() {
    if (!current) return;
    char name[kNameLength + 1];
    CopyText(name, current->GetName());
    if (!AskName(name, "ENTER NEW NAME", 1003)) return;
    if (std::strcmp(name, current->GetName()) == 0) return;
    const bool top = current->GetOwner() == nullptr;
    // The old name is read from the node, so it is released before SetName overwrites it. Layers
    // and tiles skip the registry.
    if (top) UnregisterName(current->GetName());
    current->SetName(name);
    if (top) RegisterName(name);
    ShowTexture(current, top);
}

void TextureEditor::NewTexture() {
    char name[kNameLength + 1];
    // Proposes the first free name from 1 up: with Texture01 and Texture02 taken it offers
    // Texture03. Past 9999 the search ends with the name it reached, which AskName still checks.
    for (textureCounter = 1;; ++textureCounter) {
        std::snprintf(name, sizeof name, "Texture%02d", textureCounter);
        if (NameFree(name) || textureCounter > 9999) break;
    }
    if (!AskName(name, "ENTER NAME", 1505)) return;
    Texture* texture = new (std::nothrow) Texture(Texture::kPlain, Texture::NoOwner());
    if (!texture) return;
    texture->SetName(name);
    RegisterName(name);
    SceneTextures.Append(texture);
    current = texture;
    ShowTexture(texture, true);
    colorChanged = 1;
}

// Takes ownership of the copy and makes it a top-level texture under a unique name. If the list
// refuses it, the name is given back, the copy deleted and current left as it was.
void TextureEditor::AddAsCurrent(Texture* copy) {
    copy->SetOwner(nullptr);
    copy->SetNextSibling(nullptr);
    copy->SetName(MakeUniqueName(copy->GetName(), true));
    if (!SceneTextures.Append(copy)) {
        UnregisterName(copy->GetName());
        delete copy;
        return;
    }
    current = copy;
    ShowTexture(copy, true);
    if (copy->HasBody()) colorChanged = 1;
}

void TextureEditor::TakeLibraryTexture() {
    Texture* chosen = nullptr;
    if (!PickLibraryTexture(ButtonCentre(1506), &chosen) || !chosen) return;
    // The node alone: a predefined texture is never part of a chain.
    if (Texture* copy = chosen->CopySingle()) AddAsCurrent(copy);
}

void TextureEditor::CopyTexture() {
    if (!current) return;
    // The node alone: a layer's following siblings stay where they are.
    if (Texture* copy = current->CopySingle()) AddAsCurrent(copy);
}

void TextureEditor::DeleteTexture() {
    // Works on the whole top-level texture, even when the current node is a layer or tile inside
    // it.
    Texture* top = TopLevel(current);
    if (!top) return;
    const int users = CountTextureUsers(top);
    if (users > 0) {
        char text[160];
        std::snprintf(text, sizeof text, "CANNOT DELETE TEXTURE\n'%s', SINCE IT IS\nUSED BY %d OBJECTS.",
                      top->GetName(), users);
        ErrorBox(text);
        return;
    }
    UnregisterName(top->GetName());
    SceneTextures.Delete(top);
    // current was the deleted texture or a node inside it, so it is cleared before the dialog is
    // shown again.
    current = nullptr;
    ShowTexture(nullptr, true);
}

void TextureEditor::PurgeTextures() {
    Texture* top = TopLevel(current);
    // Worked out before the purge, which may delete the top-level texture. A current layer or tile
    // stays chosen as long as its top-level texture has users.
    const bool kept = top && CountTextureUsers(top) > 0;
    SceneTextures.PurgeUnused();
    if (!kept) current = nullptr;
    ShowTexture(current, true);
}

// Adds a layer to a layered or material map texture, or the missing tile to a tiled one; a plain
// node is left alone. The parent stays current, so repeated calls keep adding to it.
void TextureEditor::AddChild() {
    if (!current) return;
    char name[300];
    if (LayeredKind(current->GetKind())) {
        Texture* child = PlainFrom(current->GetChild(), current);
        if (!child) return;
        std::snprintf(name, sizeof name, "%sL1", current->GetName());
        if (Texture* last = LastChild(current)) {
            const char* lastName = last->GetName();
            size_t digits = std::strlen(lastName);
            while (digits > 0 && std::isdigit(static_cast<unsigned char>(lastName[digits - 1]))) --digits;
            // The number continues from the last layer's name, not from the count of layers: after
            // WoodL3 comes WoodL4, after WoodL9 comes WoodL10. Without trailing digits the L1 name
            // above stands.
            if (lastName[digits]) {
                const long number = std::strtol(lastName + digits, nullptr, 10);
                std::snprintf(name, sizeof name, "%.*s%ld", static_cast<int>(digits), lastName, number + 1);
            }
            last->SetNextSibling(child);
        } else {
            current->SetChild(child);
        }
        child->SetName(name);
    } else if (current->GetKind() == Texture::kTiled) {
        // Two tiles are the limit. Either slot can be the empty one, since MoveUp swaps them even
        // when only one is filled, so the copy is taken from whichever holds a tile.
        if (current->GetChild() && current->GetTile2()) return;
        Texture* source = current->GetChild() ? current->GetChild() : current->GetTile2();
        Texture* tile = PlainFrom(source, current);
        if (!tile) return;
        if (!current->GetChild()) {
            std::snprintf(name, sizeof name, "%sT1", current->GetName());
            current->SetChild(tile);
        } else {
            std::snprintf(name, sizeof name, "%sT2", current->GetName());
            current->SetTile2(tile);
        }
        tile->SetName(name);
    } else {
        return;
    }
    ShowTexture(current, false);
}

void TextureEditor::RemoveCurrent() {
    // A top-level texture has no owner and is left alone here; DeleteTexture handles it, with a
    // check for users.
    Texture* owner = current ? current->GetOwner() : nullptr;
    if (!owner) return;
    owner->RemoveChild(current);
    current->SetOwner(nullptr);
    // The destructor takes the following siblings along.
    current->SetNextSibling(nullptr);
    delete current;
    current = owner;
    ShowTexture(owner, false);
}

void TextureEditor::MoveUp() {
    Texture* owner = current ? current->GetOwner() : nullptr;
    if (!owner) return;
    if (LayeredKind(owner->GetKind())) {
        Texture* beforePrevious = nullptr;
        Texture* previous = nullptr;
        // The walk goes forwards only, so it remembers the two nodes before current. For the first
        // child previous stays null and nothing moves.
        for (Texture* c = owner->GetChild(); c && c != current; c = c->GetNextSibling()) {
            beforePrevious = previous;
            previous = c;
        }
        if (!previous) return;
        // With A, B, C and C current, B is linked to what followed C, then C to B and A to C,
        // giving A, C, B. This line must come first, as the next one overwrites C's link. With B
        // current there is no beforePrevious, so B becomes the owner's first child.
        previous->SetNextSibling(current->GetNextSibling());
        current->SetNextSibling(previous);
        if (beforePrevious) {
            beforePrevious->SetNextSibling(current);
        } else {
            owner->SetChild(current);
        }
    } else if (owner->GetKind() == Texture::kTiled) {
        // The two tiles trade places whichever of them is current.
        Texture* first = owner->GetChild();
        owner->SetChild(owner->GetTile2());
        owner->SetTile2(first);
    }
    ShowTexture(current, false);
}

void TextureEditor::ChooseFromTree() {
    ListButton* tree = dialog->GetList(1520);
    if (!current) return;
    if (!tree->ItemClicked() || !tree->GetItem(tree->SelectedIndex())) {
        // Without a click on an item the selection goes back to the current node.
        tree->SelectKey(current->GetSerial());
        return;
    }
    const int32_t serial = tree->GetSelectedKey();
    if (serial == current->GetSerial()) return;
    Texture* chosen = FindBySerial(serial, TopLevel(current));
    if (!chosen) return;
    current = chosen;
    ShowTexture(chosen, false);
    Pigment* p = chosen->GetPigment();
    if (chosen->HasBody() && p && p->GetClass() != Pigment::kImageMapClass) colorChanged = 1;
    GatherParts();
}

void TextureEditor::ChooseFromList() {
    ListButton* list = dialog->GetList(1521);
    if (!list->ItemClicked() || !list->GetItem(list->SelectedIndex())) {
        if (Texture* top = TopLevel(current)) {
            // Positions count from 1 in scene order.
            int32_t n = 1;
            for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t), ++n) {
                if (t == top) list->SetSelection(n);
            }
        }
        return;
    }
    if (current && std::strcmp(list->GetSelectedText(), current->GetName()) == 0) return;
    Texture* chosen = SceneTextures.GetNth(list->SelectedIndex());
    if (!chosen) return;
    current = chosen;
    ShowTexture(chosen, false);
    Pigment* p = chosen->GetPigment();
    if (chosen->HasBody() && p && p->GetClass() != Pigment::kImageMapClass) colorChanged = 1;
    GatherParts();
}

// Keeps a copy as the spare of the pigment's class, so ChangePigment can bring its settings back
// when the user returns to that class. If the copy fails, the earlier spare stays.
void TextureEditor::StashPigment(Pigment* old) {
    Pigment** spare = nullptr;
    switch (old->GetClass()) {
        case Pigment::kSolidClass:
            spare = &spareSolid;
            break;
        case Pigment::kCheckerClass:
            spare = &spareChecker;
            break;
        case Pigment::kHexagonClass:
            spare = &spareHexagon;
            break;
        case Pigment::kPatternClass:
            spare = &sparePattern;
            break;
        default:
            spare = &spareImageMap;
            break;
    }
    if (Pigment* copy = old->Copy()) {
        delete *spare;
        *spare = copy;
    }
}

void TextureEditor::ChangePigment(int32_t kind) {
    Pigment* old = current ? current->GetPigment() : nullptr;
    if (!old || kind < 0 || kind > Pigment::kImageMap) return;
    StashPigment(old);
    uint8_t cls = Pigment::kPatternClass;
    // Read only after StashPigment, which may have deleted and replaced a spare. Kinds other than
    // the four below are patterns and share this one.
    Pigment* spare = sparePattern;
    if (kind == Pigment::kSolid) cls = Pigment::kSolidClass, spare = spareSolid;
    if (kind == Pigment::kChecker) cls = Pigment::kCheckerClass, spare = spareChecker;
    if (kind == Pigment::kHexagon) cls = Pigment::kHexagonClass, spare = spareHexagon;
    if (kind == Pigment::kImageMap) cls = Pigment::kImageMapClass, spare = spareImageMap;
    // Within a class the old settings carry over, as from one pattern to another; across classes
    // the spare supplies them and must already exist.
    Pigment* made = old->GetClass() == cls ? old->Copy() : spare->Copy();
    if (!made) return;
    if (PatternPigment* pattern = made->AsPattern()) pattern->SetKind(static_cast<uint8_t>(kind));
    // The bar has to let go of the colour map before the old pigment is deleted below.
    static_cast<ColorMapBar*>(dialog->GetButton(1121))->SetColorMap(nullptr);
    current->SetPigment(made);
    delete old;
    GatherParts();
    RefreshPigment(current);
    colorChanged = cls == Pigment::kImageMapClass ? 0 : 1;
}

void TextureEditor::ChangeNormal(int32_t kind) {
    Normal* old = current ? current->GetNormal() : nullptr;
    if (!old || kind < 0 || kind > Normal::kBumpMap) return;
    const bool oldBump = old->GetKind() == Normal::kBumpMap;
    if (Normal* copy = old->Copy()) {
        // Bump maps have a spare of their own; the other kinds share one.
        Normal*& spare = oldBump ? spareBumpMap : spareNormal;
        delete spare;
        spare = copy;
    }
    Normal* made = nullptr;
    if (kind == Normal::kBumpMap) {
        // The spare bump map must really be a BumpMapNormal, as the cast below relies on it. One
        // taken from the spare starts with the file name set here, not the stashed one.
        made = oldBump ? old->Copy() : spareBumpMap->Copy();
        if (made && !oldBump) static_cast<BumpMapNormal*>(made)->SetFileName("POVMAP.GIF");
    } else {
        // The common part alone: amount, turbulence and transform.
        made = new (std::nothrow) Normal(static_cast<const Normal&>(*old));
        if (made) made->SetKind(static_cast<uint8_t>(kind));
    }
    if (!made) return;
    current->SetNormal(made);
    delete old;
    GatherParts();
    RefreshNormal(current);
}

// Puts newNode where oldNode was, under its owner or in the scene list. oldNode stays alive for
// the caller to reuse or delete. atHead counts only for top-level textures: it moves the new node
// to the front instead of keeping the position.
void TextureEditor::ReplaceInPlace(Texture* oldNode, Texture* newNode, bool atHead) {
    if (Texture* owner = oldNode->GetOwner()) {
        owner->ReplaceChild(oldNode, newNode);
        newNode->SetOwner(owner);
        oldNode->SetNextSibling(nullptr);
        return;
    }
    if (atHead) {
        SceneTextures.Remove(oldNode);
        SceneTextures.Prepend(newNode);
    } else {
        // oldNode marks the place, so it must still be in the list when the new node goes in.
        SceneTextures.InsertAfter(newNode, oldNode);
        SceneTextures.Remove(oldNode);
    }
    newNode->SetOwner(nullptr);
}

// Makes the current plain node the first child of a new texture of the given kind. The wrapper
// takes over the name, so Wood made tiled becomes Wood holding WoodT1 and the registry needs no
// change. If no wrapper can be made, nothing is altered.
void TextureEditor::WrapPlain(uint8_t kind) {
    Texture* plain = current;
    Texture* wrapper = new (std::nothrow) Texture(kind, plain->GetOwner());
    if (!wrapper) return;
    wrapper->SetName(plain->GetName());
    // Must run while plain still has its old owner, which decides where the wrapper goes.
    ReplaceInPlace(plain, wrapper, true);
    char name[300];
    const char* suffix = kind == Texture::kLayered ? "L1" : kind == Texture::kTiled ? "T1" : "M1";
    std::snprintf(name, sizeof name, "%s%s", plain->GetName(), suffix);
    plain->SetName(name);
    plain->SetOwner(wrapper);
    plain->SetNextSibling(nullptr);
    wrapper->SetChild(plain);
    if (kind == Texture::kMaterialMap)
        wrapper->SetMaterialMapInfo(new (std::nothrow) MaterialMapInfo(*spareMaterialMap));
    // Objects that used the plain node follow to the wrapper, which now stands for the whole
    // texture.
    ReplaceTextureInObjects(plain, wrapper);
    current = wrapper;
}

// The reverse of WrapPlain: the child takes over the wrapper's name, place and users. The caller
// has checked that it is the only child and plain.
void TextureEditor::UnwrapTo(Texture* child) {
    Texture* wrapper = current;
    child->SetName(wrapper->GetName());
    // Both links are cleared so that deleting the wrapper can't take the child with it.
    wrapper->SetChild(nullptr);
    wrapper->SetTile2(nullptr);
    child->SetNextSibling(nullptr);
    ReplaceInPlace(wrapper, child, false);
    ReplaceTextureInObjects(wrapper, child);
    delete wrapper;
    current = child;
}

// Plain to another kind wraps the node, and another kind to plain unwraps a single plain child.
// The remaining changes happen in place, except that layered and material map textures can't
// become tiled.
void TextureEditor::ConvertTexture(int32_t kind) {
    if (!current || kind < Texture::kPlain || kind > Texture::kMaterialMap) return;
    const uint8_t from = current->GetKind();
    if (kind == from) return;
    if (from == Texture::kPlain) {
        if (kind != Texture::kMaterialMap) {
            // Owners are checked up to the top, since a layered texture may sit several levels
            // above.
            for (Texture* o = current->GetOwner(); o; o = o->GetOwner()) {
                if (o->GetKind() == Texture::kLayered) {
                    NoticeBox(kind == Texture::kTiled ? "TILES DO NOT WORK IN\nLAYERED TEXTURES."
                                                      : "NO NEED TO USE LAYERS IN\nA LAYERED TEXTURE. USE\n'ADD LAYER' "
                                                        "ON PARENT INSTEAD.");
                    ShowTexture(current, true);
                    return;
                }
            }
        }
        WrapPlain(static_cast<uint8_t>(kind));
    } else if (LayeredKind(from)) {
        Texture* first = current->GetChild();
        if (kind == Texture::kPlain) {
            if (!first || first->GetNextSibling()) {
                NoticeBox(
                    "CANNOT CONVERT TEXTURES\nWITH MORE THAN 1 LAYER\nTO NORMAL TEXTURES.\nDELETE THE LAYERS YOU\nDO "
                    "NOT "
                    "NEED.");
            } else if (first->GetKind() == Texture::kPlain) {
                // Remembered so that a later change to a material map starts from these settings.
                if (from == Texture::kMaterialMap && current->GetMaterialMapInfo()) {
                    *spareMaterialMap = *current->GetMaterialMapInfo();
                }
                UnwrapTo(first);
            }
        } else if (kind == Texture::kTiled) {
            NoticeBox("CANNOT CONVERT FROM\nLAYERED OR MATERIAL\nMAP TO TILED.");
        } else if (kind == Texture::kLayered) {
            // Both kinds hold their children in the same sibling chain, so the layers stay
            // untouched.
            current->SetMaterialMapInfo(nullptr);
            current->SetKind(Texture::kLayered);
        } else {
            current->SetKind(Texture::kMaterialMap);
            current->SetMaterialMapInfo(new (std::nothrow) MaterialMapInfo(*spareMaterialMap));
        }
    } else if (from == Texture::kTiled) {
        if (kind == Texture::kPlain) {
            if (current->GetTile2()) {
                NoticeBox("ONLY TEXTURES WITH\nSINGLE LAYERS CAN\nBE CONVERTED TO\nA NORMAL TEXTURE.");
            } else if (current->GetChild() && current->GetChild()->GetKind() == Texture::kPlain) {
                UnwrapTo(current->GetChild());
            }
        } else {
            if (Texture* first = current->GetChild()) {
                // The tiles become a chain of two, the first followed by the second. The tile slot
                // is then emptied so that the second node is held in one place only.
                first->SetNextSibling(current->GetTile2());
                current->SetTile2(nullptr);
            }
            current->SetKind(static_cast<uint8_t>(kind));
            if (kind == Texture::kMaterialMap) {
                current->SetMaterialMapInfo(new (std::nothrow) MaterialMapInfo(*spareMaterialMap));
            }
        }
    }
    // Refusals in the layered and tiled branches also end here, so the dialog again shows the
    // texture as it is.
    GatherParts();
    ShowTexture(current, true);
    colorChanged = 1;
}
