/*
 * Builds, copies, stores and exports textures that form a tree: a node owns its first child, a
 * second tile and the siblings behind it, and its kind decides which of these count. Reading runs
 * from a list through Load, LoadChain and LoadNode, which calls LoadChild for nested chains;
 * saving mirrors that order, so the two sides must change together. The file version in the stream
 * selects one of two ways of marking where textures begin and end. The POV-Ray and Polyray writers
 * walk the same tree and take a node without an owner as a top-level declaration. A missing child
 * is replaced by a temporary plain texture. The lists at the end keep top-level textures and
 * settle name clashes while loading.
 */
#include "scene/texture/Texture.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "core/DataFile.h"
#include "core/Log.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/objects/Obj.h"
#include "scene/texture/Pigment.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/TextureBody.h"

int32_t TextureSerialCounter = 1;
TextureList SceneTextures;
TextureList PredefinedTextures;

namespace {

// Textures nest a few levels deep; a record nesting deeper is broken. The
// bound also keeps the raytracer text small: a lone tile and the entries
// of a Polyray material map are written twice, so the text of a node grows
// with two to the power of its depth.
constexpr int kMaxNesting = 12;
// The first file version that puts a start and an end byte around each texture; SaveChain shows
// the older scheme.
constexpr uint8_t kFirstFraming = 32;

const char* TextOrEmpty(const char* text) {
    return text ? text : "";
}

// Answers false so that a reader can set the error and leave in one statement.
bool Fail(DataFile& stream, uint8_t code) {
    stream.SetError(code);
    return false;
}

}  // namespace

// ---- Material-map record ------------------------------------------------------------------

bool MaterialMapInfo::Load(DataFile& stream) {
    // An empty stored name becomes a null file name, the same state as a name that was not set;
    // Save turns null back into an empty string. A field whose read fails keeps its former value.
    char text[DataFile::kStrnSize] = "";
    if (stream.ReadStrn(text)) fileName = text[0] ? text : nullptr;
    uint8_t byte;
    // The byte is taken as signed, so a stored 0xFF reads as -1.
    if (stream.ReadByte(byte)) mapType = static_cast<int8_t>(byte);
    if (stream.ReadByte(byte)) once = byte ? 1 : 0;
    return !stream.HasError();
}

bool MaterialMapInfo::Save(DataFile& stream) const {
    stream.WriteStrn(TextOrEmpty(fileName.GetText()));
    stream.WriteByte(static_cast<uint8_t>(mapType));
    stream.WriteByte(once);
    return !stream.HasError();
}

// ---- Nodes --------------------------------------------------------------------------------

Texture::Texture(uint8_t nodeKind, Texture* nodeOwner) : owner(nodeOwner), kind(nodeKind) {
    serial = TextureSerialCounter++;
    if (kind == kPlain) {
        body = new (std::nothrow) TextureBody();
        if (body) {
            body->SetFinish(NewFinish());
            Normal* defaultNormal = TextureBody::GetDefaultNormal();
            // The body gets its own copy, as the default normal is shared by the textures that
            // start from it.
            body->SetNormal(defaultNormal ? defaultNormal->Copy() : nullptr);
            body->SetPigment(new (std::nothrow) SolidPigment(TextureBody::GetDefaultPigment()));
        }
    } else if (kind == kMaterialMap) {
        materialMap = new (std::nothrow) MaterialMapInfo();
    }
}

// Copies the node and what lies below it, but not its siblings. The base is built afresh, so the
// copy is not linked into the list of the source, and it gets a serial number of its own.
Texture::Texture(const Texture& other, SingleTag) : ListNode() {
    serial = TextureSerialCounter++;
    CopyContent(other);
}

// Copies the node together with the siblings behind it. The siblings go through the single copy,
// since this constructor would copy the rest of the chain again for each of them. If memory runs
// out the copied chain ends early.
Texture::Texture(const Texture& other) : ListNode() {
    serial = TextureSerialCounter++;
    CopyContent(other);
    Texture* last = this;
    for (const Texture* s = other.nextSibling; s; s = s->nextSibling) {
        auto* copy = new (std::nothrow) Texture(*s, SingleTag{});
        if (!copy) break;
        last->nextSibling = copy;
        last = copy;
    }
}

Texture::~Texture() {
    Clear();
}

// Frees the siblings behind the node as well as its content, so a node that is to be deleted alone
// must be unlinked from its chain first. Kind, name, serial and owner stay as they are.
void Texture::Clear() {
    DestroyChain(firstChild);
    DestroyChain(tile2);
    DestroyChain(nextSibling);
    firstChild = tile2 = nextSibling = nullptr;
    delete body;
    body = nullptr;
    delete materialMap;
    materialMap = nullptr;
}

// The link is cut before the delete, because the destructor calls Clear, which would otherwise
// free the rest of the chain while this loop still walks it. Recursion then goes no deeper than
// the nesting of the textures.
void Texture::DestroyChain(Texture* first) {
    // One node at a time, so that a long chain takes no deep recursion.
    while (first) {
        Texture* after = first->nextSibling;
        first->nextSibling = nullptr;
        delete first;
        first = after;
    }
}

// The pointers are overwritten without a delete, so the target must own nothing yet. Owner,
// siblings and serial are not taken over; the caller sets what it needs.
void Texture::CopyContent(const Texture& other) {
    kind = other.kind;
    name = other.name;
    switch (kind) {
        case kPlain:
            if (other.body) body = new (std::nothrow) TextureBody(*other.body);
            break;
        case kLayered: firstChild = CopyChain(other.firstChild, this); break;
        case kTiled:
            firstChild = CopyChain(other.firstChild, this);
            tile2 = CopyChain(other.tile2, this);
            break;
        case kMaterialMap:
            if (other.materialMap) materialMap = new (std::nothrow) MaterialMapInfo(*other.materialMap);
            firstChild = CopyChain(other.firstChild, this);
            break;
        default: break;
    }
}

// Copies a chain for a new parent and makes that parent the owner of each copy. If memory runs
// out, the part copied so far is returned, properly ended.
Texture* Texture::CopyChain(const Texture* first, Texture* chainOwner) {
    Texture* head = nullptr;
    Texture* last = nullptr;
    for (const Texture* s = first; s; s = s->nextSibling) {
        auto* copy = new (std::nothrow) Texture(*s, SingleTag{});
        if (!copy) break;
        copy->owner = chainOwner;
        if (last) {
            last->nextSibling = copy;
        } else {
            head = copy;
        }
        last = copy;
    }
    return head;
}

Texture* Texture::Copy() const {
    return new (std::nothrow) Texture(*this);
}

Texture* Texture::CopySingle() const {
    return new (std::nothrow) Texture(*this, SingleTag{});
}

const char* Texture::GetName() const {
    return TextOrEmpty(name.GetText());
}

// Walks the links rather than the nodes, so removing the head needs no special case. The node is
// not deleted: it passes to the caller, without an owner and cut off from its former followers, so
// that deleting it leaves them alone.
bool Texture::Unlink(Texture*& head, Texture* node) {
    for (Texture** link = &head; *link; link = &(*link)->nextSibling) {
        if (*link == node) {
            *link = node->nextSibling;
            node->nextSibling = nullptr;
            node->owner = nullptr;
            return true;
        }
    }
    return false;
}

// Puts newNode in the place of oldNode: in a chain a, b, c, replacing b by n gives a, n, c. The
// sibling link of newNode is overwritten, so it must be a single node. The old node is detached
// but not deleted and passes to the caller.
bool Texture::Relink(Texture*& head, Texture* oldNode, Texture* newNode) {
    for (Texture** link = &head; *link; link = &(*link)->nextSibling) {
        if (*link == oldNode) {
            *link = newNode;
            newNode->nextSibling = oldNode->nextSibling;
            newNode->owner = oldNode->owner;
            oldNode->nextSibling = nullptr;
            oldNode->owner = nullptr;
            return true;
        }
    }
    return false;
}

// The second tile is tried when the first chain does not hold the node. If neither holds it,
// nothing changes and newNode stays with the caller.
void Texture::ReplaceChild(Texture* oldNode, Texture* newNode) {
    if (!oldNode || !newNode || oldNode == newNode) return;
    if (!Relink(firstChild, oldNode, newNode)) Relink(tile2, oldNode, newNode);
}

// Detaches the node without deleting it. A node that is not a child here is left untouched.
void Texture::RemoveChild(Texture* node) {
    if (!node) return;
    switch (kind) {
        case kLayered:
        case kMaterialMap: Unlink(firstChild, node); break;
        case kTiled:
            if (Unlink(firstChild, node) || Unlink(tile2, node)) {
                if (!firstChild && tile2) {
                    firstChild = tile2;
                    tile2 = nullptr;
                }
            }
            break;
        default: break;
    }
}

// ---- Parts --------------------------------------------------------------------------------

Pigment* Texture::GetPigment() const {
    return body ? body->GetPigment() : nullptr;
}

Normal* Texture::GetNormal() const {
    return body ? body->GetNormal() : nullptr;
}

Finish* Texture::GetFinish() const {
    return body ? body->GetFinish() : nullptr;
}

// Without a body the part is not taken and stays with the caller; the same holds for the normal
// and the finish below.
void Texture::SetPigment(Pigment* part) {
    if (body) body->SetPigment(part);
}

void Texture::SetNormal(Normal* part) {
    if (body) body->SetNormal(part);
}

void Texture::SetFinish(Finish* part) {
    if (body) body->SetFinish(part);
}

MaterialMapInfo* Texture::GetMaterialMapInfo() const {
    return kind == kMaterialMap ? materialMap : nullptr;
}

// The node becomes the owner of the record and deletes the former one. Passing the record it
// already has must do nothing, or the pointer kept would be to freed memory.
void Texture::SetMaterialMapInfo(MaterialMapInfo* info) {
    if (info == materialMap) return;
    delete materialMap;
    materialMap = info;
}

// The new pigment starts with the turbulence and transform of the default pigment, and the caller
// owns it. The patterns share one class and differ in the kind they carry: kMarble, 4, gives a
// PatternPigment whose kind is set to 4.
Pigment* Texture::NewPigment(uint8_t pigmentKind) {
    const Pigment* d = TextureBody::GetDefaultPigment();
    switch (pigmentKind) {
        case Pigment::kSolid: return new (std::nothrow) SolidPigment(d);
        case Pigment::kChecker: return new (std::nothrow) CheckerPigment(d);
        case Pigment::kHexagon: return new (std::nothrow) HexagonPigment(d);
        case Pigment::kImageMap: return new (std::nothrow) ImageMapPigment(d);
        default: {
            auto* pattern = new (std::nothrow) PatternPigment(d);
            if (pattern) pattern->SetKind(pigmentKind);
            return pattern;
        }
    }
}

// A bump map has a class of its own; the other kinds are a copy of the default normal with the
// kind replaced, so they keep its remaining settings.
Normal* Texture::NewNormal(uint8_t normalKind) {
    const Normal* d = TextureBody::GetDefaultNormal();
    if (normalKind == Normal::kBumpMap) return new (std::nothrow) BumpMapNormal(d);
    Normal* normal = d ? new (std::nothrow) Normal(*d) : new (std::nothrow) Normal();
    if (normal) normal->SetKind(normalKind);
    return normal;
}

Finish* Texture::NewFinish() {
    const Finish* d = TextureBody::GetDefaultFinish();
    return d ? new (std::nothrow) Finish(*d) : new (std::nothrow) Finish();
}

// ---- Record -------------------------------------------------------------------------------

void Texture::MakeStandIn(Texture& standIn, const char* suffix) const {
    char text[DataFile::kStrnSize + 8];
    std::snprintf(text, sizeof text, "%s%s", GetName(), suffix);
    standIn.SetName(text);
}

bool Texture::Save(DataFile& stream) const {
    SaveChain(stream, this);
    return !stream.HasError();
}

// From version 32 on, each node has its own start and end byte. Before that, the byte behind a
// node tells whether a sibling follows, and the chain is then closed once more per node: three
// nodes give node, start, node, start, node, end, and then end three times. LoadChain counts the
// nodes to read as many closing bytes.
void Texture::SaveChain(DataFile& stream, const Texture* first) const {
    bool framed = stream.GetVersion() >= kFirstFraming;
    int count = 0;
    for (const Texture* n = first; n && !stream.HasError(); n = n->nextSibling, ++count) {
        if (framed) stream.WriteByte(kTextureStart);
        n->SaveNode(stream, n->nextSibling != nullptr);
    }
    // Before version 32 every node of the chain closes behind the last one.
    if (!framed) {
        for (int k = 0; k < count; ++k) stream.WriteByte(kTextureEnd);
    }
}

void Texture::SaveNode(DataFile& stream, bool siblingFollows) const {
    stream.WriteByte(kind);
    // The record has room for the low 16 bits of the serial; LoadNode joins them with the high
    // half of the serial the new node got.
    stream.WriteInt(static_cast<int16_t>(serial & 0xFFFF));
    stream.WriteStrn(GetName());

    // A layered, tiled or material-map texture without its child gets a
    // plain one in its place, so that the record reads back.
    auto chain = [&](const Texture* first, const char* suffix) {
        if (first) {
            SaveChain(stream, first);
        } else {
            Texture standIn(kPlain, const_cast<Texture*>(this));
            MakeStandIn(standIn, suffix);
            SaveChain(stream, &standIn);
        }
    };
    switch (kind) {
        case kPlain:
            if (body) {
                body->Save(stream);
            } else {
                // The reader expects a body behind each plain texture, so a freshly made one is
                // written when there is none.
                TextureBody().Save(stream);
            }
            break;
        case kLayered: chain(firstChild, "L1"); break;
        case kTiled:
            chain(firstChild, "T1");
            // The flag byte stands even without a second tile, since the reader takes one byte
            // behind the first chain to decide whether to read another.
            if (tile2) {
                stream.WriteByte(kTile2Follows);
                SaveChain(stream, tile2);
            } else {
                stream.WriteByte(kNoTile2);
            }
            break;
        case kMaterialMap:
            if (materialMap) {
                materialMap->Save(stream);
            } else {
                MaterialMapInfo().Save(stream);
            }
            chain(firstChild, "L1");
            break;
        default: break;
    }
    if (stream.GetVersion() >= kFirstFraming) {
        stream.WriteByte(kTextureEnd);
    } else {
        stream.WriteByte(siblingFollows ? kTextureStart : kTextureEnd);
    }
}

// From version 32 on, the caller must have read the start byte of the first texture already, as
// the list loaders and LoadChild do. Siblings found in the stream are linked behind this node.
bool Texture::Load(DataFile& stream) {
    return LoadChain(stream, 0);
}

bool Texture::LoadChain(DataFile& stream, int depth) {
    // The outermost chain has depth 0, so depth 12 is still read and depth 13 is refused before
    // more nodes are made.
    if (depth > kMaxNesting) {
        WriteLog("TXTR: Textures nested too deeply in %s.", GetName());
        return Fail(stream, kTextureListError);
    }
    int count = 1;
    // LoadNode answers true when a sibling follows. On an error the loop ends with the part read
    // so far linked to this node, so it is freed together with it.
    for (Texture* node = this; node->LoadNode(stream, depth) && !stream.HasError(); ++count) {
        // The kind is a placeholder that LoadNode overwrites. Layered is the cheap choice: the
        // constructor allocates nothing for it, while a plain node would build a body just to have
        // it cleared.
        auto* sibling = new (std::nothrow) Texture(kLayered, node->owner);
        if (!sibling) return Fail(stream, DataFile::kOutOfMemory);
        node->nextSibling = sibling;
        node = sibling;
    }
    if (stream.GetVersion() < kFirstFraming) {
        uint8_t closing;
        // These are the extra end bytes of the older scheme, one per node of the chain. Skipping
        // them is what puts the stream at the next record.
        for (int k = 0; k < count && !stream.HasError(); ++k) stream.ReadByte(closing);
    }
    return !stream.HasError();
}

bool Texture::LoadChild(DataFile& stream, Texture*& slot, int depth) {
    auto* child = new (std::nothrow) Texture(kLayered, this);
    if (!child) return Fail(stream, DataFile::kOutOfMemory);
    // The child is attached before it is read, so that a failure halfway leaves it owned by this
    // node and freed with it.
    slot = child;
    uint8_t start;
    if (stream.GetVersion() >= kFirstFraming) stream.ReadByte(start);
    return child->LoadChain(stream, depth + 1);
}

// Reads one record and tells whether another sibling follows. False stands for the end of the
// chain as well as for an error, so the caller has to look at the error state of the stream.
bool Texture::LoadNode(DataFile& stream, int depth) {
    uint8_t byte = 0;
    if (!stream.ReadByte(byte)) return false;
    kind = byte;
    // Drops what the constructor made for the former kind. As this also frees the siblings, a node
    // has to be read before anything is linked behind it.
    Clear();
    int16_t stored = 0;
    if (stream.ReadInt(stored)) {
        // The high half comes from the serial given at construction and the low half from the
        // file: 0x00010005 with a stored 3 becomes 0x00010003. The cast to uint16_t keeps a
        // negative stored value from spreading its sign into the high half.
        serial = static_cast<int32_t>((static_cast<uint32_t>(serial) & 0xFFFF0000u) | static_cast<uint16_t>(stored));
    }
    char text[DataFile::kStrnSize] = "";
    if (stream.ReadStrn(text)) SetName(text);
    if (stream.HasError()) return false;

    switch (kind) {
        case kPlain:
            body = new (std::nothrow) TextureBody();
            if (!body) return Fail(stream, DataFile::kOutOfMemory);
            if (!body->Load(stream)) return false;
            break;
        case kLayered:
            if (!LoadChild(stream, firstChild, depth)) return false;
            break;
        case kTiled:
            if (!LoadChild(stream, firstChild, depth)) return false;
            if (!stream.ReadByte(byte)) return false;
            // A byte other than kTile2Follows means that there is no second tile.
            if (byte == kTile2Follows && !LoadChild(stream, tile2, depth)) return false;
            break;
        case kMaterialMap:
            materialMap = new (std::nothrow) MaterialMapInfo();
            if (!materialMap) return Fail(stream, DataFile::kOutOfMemory);
            if (!materialMap->Load(stream)) return false;
            if (!LoadChild(stream, firstChild, depth)) return false;
            break;
        default: break;
    }

    uint8_t end = 0;
    if (!stream.ReadByte(end)) return false;
    // In the older scheme this one byte is the answer: a start means a sibling, and the closing
    // bytes are left to LoadChain.
    if (stream.GetVersion() < kFirstFraming) return end == kTextureStart;
    if (end == kTextureEnd) {
        // Whether a sibling follows shows in the byte behind the end byte. If it is not a start it
        // belongs to the caller, such as the end byte of a list entry or the flag for the second
        // tile, and is put back.
        uint8_t next = 0;
        if (!stream.ReadByte(next)) return false;
        if (next == kTextureStart) return true;
        stream.UnreadByte(next);
    } else if (end != kTextureListEnd) {
        WriteLog("TXTR: Strange byte as end of texture %02X.", end);
    }
    return false;
}

// ---- POV-Ray --------------------------------------------------------------------------------

void Texture::WritePOVChild(const Texture* child, int indent, std::FILE* file, const char* suffix) const {
    if (child) {
        child->WritePOV(indent, file);
        return;
    }
    Texture standIn(kPlain, const_cast<Texture*>(this));
    MakeStandIn(standIn, suffix);
    standIn.WritePOV(indent, file);
}

// Writes this node and what lies below it but not its siblings; the loops over layers and map
// entries call it once per node. A top-level texture becomes a #declare, a nested one a block with
// its name in a comment.
bool Texture::WritePOV(int i, std::FILE* file) const {
    bool top = owner == nullptr;
    if (kind == kLayered) {
        // The layers close their own blocks; the layered texture has none.
        if (top) ExportFprintf(file, "#declare %s = ", ExportIdentifier(this, GetName()));
        if (!firstChild) WritePOVChild(nullptr, i + 2, file, "L1");
        for (const Texture* layer = firstChild; layer; layer = layer->nextSibling) layer->WritePOV(i + 2, file);
        return true;
    }
    if (top) {
        ExportFprintf(file, "#declare %s = texture {\n", ExportIdentifier(this, GetName()));
    } else {
        // A blank printed in a field of width i gives i spaces of indent; a width of 0 still gives
        // one.
        ExportFprintf(file, "%*ctexture { // %s\n", i, ' ', CommentName(GetName()));
    }
    switch (kind) {
        case kPlain:
            if (body) body->WritePOV(i + 2, file);
            break;
        case kTiled:
            ExportFprintf(file, "%*ctiles {\n", i + 2, ' ');
            WritePOVChild(firstChild, i + 4, file, "T1");
            // POV-Ray takes no tiles without a second tile: a missing one
            // repeats the first, so the texture shows as that one tile.
            ExportFprintf(file, "%*ctile2\n", i + 2, ' ');
            WritePOVChild(tile2 ? tile2 : firstChild, i + 4, file, "T1");
            ExportFprintf(file, "%*c}\n", i + 2, ' ');
            break;
        case kMaterialMap: {
            MaterialMapInfo none;
            const MaterialMapInfo& info = materialMap ? *materialMap : none;
            // The second field indents the next line and leaves it open, so that the format word
            // and the file name follow on it.
            ExportFprintf(file, "%*cmaterial_map {\n%*c", i + 2, ' ', i + 4, ' ');
            ExportFprintf(file, "%s", ImageFormatWord(info.GetFileName()));
            ExportFprintf(file, "\"%s\"\n", ExportImageName(info.GetFileName()));
            if (info.GetOnce()) ExportFprintf(file, "%*conce\n", i + 4, ' ');
            ExportFprintf(file, "%*cmap_type %d  // %s\n", i + 4, ' ', static_cast<int>(info.GetMapType()),
                          MaterialMapTypeName(info.GetMapType()));
            ExportFprintf(file, "\n%*c// Textures for each color index follow\n", i + 4, ' ');
            if (!firstChild) {
                ExportFprintf(file, "%*c// Texture for Index %3d\n", i + 4, ' ', 0);
                WritePOVChild(nullptr, i + 4, file, "L1");
            }
            int n = 0;
            // The colour index is the position in the chain, counted from 0, so the order of the
            // children carries meaning and must survive loading and copying.
            for (const Texture* c = firstChild; c; c = c->nextSibling, ++n) {
                ExportFprintf(file, "%*c// Texture for Index %3d\n", i + 4, ' ', n);
                c->WritePOV(i + 4, file);
            }
            ExportFprintf(file, "%*c}\n", i + 2, ' ');
            break;
        }
        default: break;
    }
    if (top) {
        ExportFprintf(file, "\n}\n\n");
    } else {
        ExportFprintf(file, "\n%*c}\n\n", i, ' ');
    }
    return true;
}

// ---- Polyray --------------------------------------------------------------------------------

void Texture::WritePolyrayChild(const Texture* child, int indent, std::FILE* file, const char* suffix) const {
    if (child) {
        child->WritePolyray(indent, file);
        return;
    }
    Texture standIn(kPlain, const_cast<Texture*>(this));
    MakeStandIn(standIn, suffix);
    standIn.WritePolyray(indent, file);
}

bool Texture::WritePolyray(int i, std::FILE* file) const {
    bool top = owner == nullptr;
    if (top) {
        // Both formats take the same single name; the layered one adds the keyword that the nested
        // case below writes for itself.
        ExportFprintf(file, kind == kLayered ? "define %s\ntexture {\n  layered\n" : "define %s\ntexture {\n",
                      ExportIdentifier(this, GetName()));
    } else if (kind == kLayered) {
        ExportFprintf(file, "texture { // %s\n  layered\n", MakeIdentifier(GetName()));
    } else {
        ExportFprintf(file, "%*ctexture { // %s\n", i, ' ', CommentName(GetName()));
    }
    switch (kind) {
        case kPlain:
            if (body) body->WritePolyray(i + 2, file);
            break;
        case kLayered: {
            // The last layer first; the first layer, written last, has no
            // separator behind it.
            std::vector<const Texture*> layers;
            for (const Texture* layer = firstChild; layer; layer = layer->nextSibling) layers.push_back(layer);
            if (layers.empty()) WritePolyrayChild(nullptr, i + 2, file, "L1");
            // The index is unsigned, so it is tested before it is lowered and the loop ends
            // cleanly after 0. Three layers are written as 2, 1, 0, with a comma behind 2 and 1.
            for (size_t k = layers.size(); k-- > 0;) {
                layers[k]->WritePolyray(i + 2, file);
                if (k > 0) ExportFprintf(file, "%*c,\n", i + 2, ' ');
            }
            break;
        }
        case kTiled:
            ExportFprintf(file, "%*cchecker\n", i + 2, ' ');
            WritePolyrayChild(firstChild, i + 4, file, "T1");
            if (tile2) {
                ExportFprintf(file, "%*c,\n", i + 2, ' ');
                tile2->WritePolyray(i + 4, file);
            }
            ExportFprintf(file, "%*c\n", i + 2, ' ');
            break;
        case kMaterialMap: {
            const char* image = materialMap ? materialMap->GetFileName() : nullptr;
            // The projection is fixed text: the map type and the once flag of the material map do
            // not reach the Polyray output.
            ExportFprintf(file, "%*cindexed\n%*cindexed_map(image(\"%s\"), <x, 0, y>, 1),\n", i + 2, ' ', i + 4, ' ',
                          ExportImageName(image));
            ExportFprintf(file, "\n%*c// Textures for each color index follow\n", i + 4, ' ');
            ExportFprintf(file, "\n%*ctexture_map(\n", i + 4, ' ');
            // An entry spans the range from n to n and needs a texture for both of its ends, hence
            // the same child twice. Numbers start at 1 here, where the POV-Ray writer starts at 0.
            auto entries = [&](const Texture* first) {
                int n = 1;
                for (const Texture* c = first; c; c = c->nextSibling, ++n) {
                    ExportFprintf(file, "%*c[%3d,%3d,\n", i + 6, ' ', n, n);
                    c->WritePolyray(i + 8, file);
                    ExportFprintf(file, "%*c,\n", i + 8, ' ');
                    c->WritePolyray(i + 8, file);
                    ExportFprintf(file, "%*c]", i + 8, ' ');
                    if (c->nextSibling) ExportFprintf(file, ",\n");
                }
            };
            if (firstChild) {
                entries(firstChild);
            } else {
                Texture standIn(kPlain, const_cast<Texture*>(this));
                MakeStandIn(standIn, "L1");
                entries(&standIn);
            }
            ExportFprintf(file, "\n%*c)\n", i + 4, ' ');
            break;
        }
        default: break;
    }
    if (top) {
        ExportFprintf(file, "\n}\n\n");
    } else {
        ExportFprintf(file, "\n%*c}\n\n", i, ' ');
    }
    return true;
}

// ---- Lists --------------------------------------------------------------------------------

void TextureList::Clear() {
    while (Texture* t = GetFirst()) Delete(t);
}

// The key is an upper-case copy, which makes the lookup in Find ignore case.
TextureList::Key TextureList::KeyOf(const char* name) {
    Key key(name);
    UpperCase(key.data());
    return key;
}

Texture* TextureList::Find(const char* text) const {
    if (!text) return nullptr;
    // The index is rebuilt on the first search after the list has changed or a texture was
    // renamed. Renames is shared by all textures, so a rename elsewhere also costs a rebuild, but
    // the index does not answer by an outdated name.
    if (!indexBuilt || indexChanges != changes || indexRenames != Texture::Renames) {
        index.clear();
        // emplace keeps the entry already there, so of several textures with the same name the
        // first in the list is found.
        for (Texture* t = GetFirst(); t; t = GetNext(t)) index.emplace(KeyOf(t->GetName()), t);
        indexBuilt = true;
        indexChanges = changes;
        indexRenames = Texture::Renames;
    }
    auto it = index.find(KeyOf(text));
    return it == index.end() ? nullptr : it->second;
}

// Counts from 1. A number above the count gives null, while 0 or less gives the first texture, as
// the loop does not run.
Texture* TextureList::GetNth(int n) const {
    if (n > count) return nullptr;
    Texture* t = GetFirst();
    for (int k = 1; k < n && t; ++k) t = GetNext(t);
    return t;
}

// Counts from 0, unlike GetNth. A name not found is logged and answers 0, the same value as for
// the first texture.
int TextureList::IndexOf(const char* text) const {
    int index = 0;
    for (Texture* t = GetFirst(); t; t = GetNext(t), ++index) {
        if (EqualIgnoreCase(t->GetName(), TextOrEmpty(text))) return index;
    }
    WriteLog("TXTRLST: Texture [%s] not found in list", TextOrEmpty(text));
    return 0;
}

bool TextureList::Save(DataFile& stream) {
    bool framed = stream.GetVersion() >= kFirstFraming;
    // The loader relies on this count to know how many records follow.
    stream.WriteWord(count);
    for (Texture* t = GetFirst(); t; t = GetNext(t)) {
        if (!t->Save(stream)) {
            stream.SetError(kTextureListError);
            break;
        }
        if (framed) stream.WriteByte(kTextureListEnd);
    }
    return !stream.HasError();
}

// Adds the textures of the stream to those already in the list. On a clash the texture just read
// keeps its name and the earlier one gives way: with "Oak" in the list and in the file, the one
// from the file stays "Oak" and the other gets a new unique name. Textures appended before a
// failure stay in the list.
bool TextureList::Load(DataFile& stream, std::vector<Renamed>* renamed) {
    bool framed = stream.GetVersion() >= kFirstFraming;
    uint16_t textures = 0;
    if (!stream.ReadWord(textures)) return false;
    // Each name's texture, so that a texture whose name is taken finds the
    // one it takes it from at once; while two share a name, the list itself
    // is searched, as it answers the first.
    std::unordered_map<std::string_view, Texture*, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       IndexAllocator<std::pair<const std::string_view, Texture*>>>
        named;
    // Turns true as soon as two textures share a name and stays so. From then on the map is no
    // longer kept up and the clash search walks the list.
    bool shared = false;
    auto name = [&](Texture* t) {
        if (!named.emplace(std::string_view(t->GetName()), t).second) shared = true;
    };
    std::unordered_set<const Texture*> before;
    for (Texture* t = GetFirst(); t; t = GetNext(t)) {
        name(t);
        // Remembers what was in the list before this load, so that renamed reports those textures
        // and not ones read in this call.
        if (renamed) before.insert(t);
    }
    for (uint16_t k = 0; k < textures; ++k) {
        auto* t = new (std::nothrow) Texture(Texture::kPlain, Texture::NoOwner());
        if (!t) return Fail(stream, DataFile::kOutOfMemory);
        uint8_t byte = 0;
        if (framed && stream.ReadByte(byte) && byte != kTextureStart) {
            // A wrong marker is logged and reading goes on; the byte counts as used.
            WriteLog("TLIST: Start-of-Texture not found. 0x%02X found instead", byte);
        }
        if (!t->Load(stream)) {
            stream.SetError(kTextureListError);
            delete t;
            return false;
        }
        if (framed && stream.ReadByte(byte) && byte != kTextureListEnd) {
            WriteLog("TLIST: End-of-Texture not found. 0x%02X found instead", byte);
        }
        const char* text = t->GetName();
        bool registered = false;
        // A name taken by something outside this list is also not free. No earlier texture is
        // found then, nothing is renamed, and the name is not marked as registered by this call.
        if (IsNameFree(text)) {
            RegisterName(text);
            registered = true;
        } else {
            Texture* earlier = nullptr;
            if (shared) {
                for (earlier = GetFirst(); earlier && std::strcmp(earlier->GetName(), text) != 0;) {
                    earlier = GetNext(earlier);
                }
            } else if (auto it = named.find(std::string_view(text)); it != named.end()) {
                earlier = it->second;
            }
            if (earlier) {
                // The name stays registered: it now belongs to the texture
                // just read.
                if (!shared) named.erase(std::string_view(earlier->GetName()));
                // The old name is recorded here because the next line replaces it.
                if (renamed && before.count(earlier)) renamed->push_back({earlier, String(earlier->GetName())});
                // The map keys are views into the texts of the textures, so the entry had to be
                // erased before the name changes; it is entered again under the new one
                // afterwards.
                earlier->SetName(MakeUniqueName(text, true));
                if (!shared) name(earlier);
            }
        }
        if (!Append(t)) {
            // The name is given back if it was registered here, and before the delete, since text
            // points into the texture.
            if (registered) UnregisterName(text);
            delete t;
            return Fail(stream, kTextureListError);
        }
        if (!shared) name(t);
    }
    return !stream.HasError();
}

// ---- Object files ---------------------------------------------------------------------------

bool SaveObjectTextures(DataFile& stream, TextureList& list, Obj* object) {
    // Writes the textures the object uses, each behind a word 1, and ends with a word 0. No count
    // is needed up front, and a null object yields just the 0.
    bool framed = stream.GetVersion() >= kFirstFraming;
    for (Texture* t = list.GetFirst(); t && object && !stream.HasError(); t = list.GetNext(t)) {
        if (!object->UsesTexture(t)) continue;
        stream.WriteWord(1);
        t->Save(stream);
        if (framed) stream.WriteByte(kTextureListEnd);
    }
    stream.WriteWord(0);
    return !stream.HasError();
}

bool LoadObjectTextures(DataFile& stream, TextureList& list) {
    bool framed = stream.GetVersion() >= kFirstFraming;
    uint16_t more = 0;
    while (stream.ReadWord(more) && more != 0) {
        // The word is a marker and not a count, so a value other than 0 or 1 means the stream is
        // not at a record boundary.
        if (more != 1) return Fail(stream, kTextureListError);
        uint8_t byte = 0;
        if (framed && stream.ReadByte(byte) && byte != kTextureStart) {
            WriteLog("LOAD: Start-of-Texture not found. 0x%02X found instead", byte);
        }
        auto* t = new (std::nothrow) Texture(Texture::kPlain, Texture::NoOwner());
        if (!t) return Fail(stream, DataFile::kOutOfMemory);
        if (!t->Load(stream)) {
            delete t;
            return Fail(stream, kTextureListError);
        }
        // Reads past the end byte of the entry without comparing it, so that the next marker word
        // is met in the right place.
        if (framed) stream.ReadByte(byte);
        bool registered = IsNameFree(t->GetName());
        if (registered) {
            RegisterName(t->GetName());
        } else {
            // A clash is settled the other way round than in TextureList::Load: the texture just
            // read gets the new name, and those already present keep theirs.
            t->SetName(MakeUniqueName(t->GetName(), true));
            // Marks the new name as one to give back if the texture cannot be appended.
            registered = true;
        }
        if (!list.Append(t)) {
            if (registered) UnregisterName(t->GetName());
            delete t;
            return Fail(stream, kTextureListError);
        }
    }
    return !stream.HasError();
}
