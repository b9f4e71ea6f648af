// Textures: trees of nodes (plain, layered, tiled, material map), the two
// global texture lists, the texture record of scene and object files and
// the POV-Ray and Polyray texture declarations.
#pragma once

#include <cstdint>
#include <cstdio>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/IndexAllocator.h"
#include "core/List.h"
#include "core/Strings.h"

class DataFile;
class Finish;
class Normal;
class Obj;
class OldTexture;
class Pigment;
class TextureBody;

// The stream error of a texture list part whose texture cannot be read or
// written; the typed data file's own codes end at 14.
constexpr uint8_t kTextureListError = 20;

// Record markers.
constexpr uint8_t kTextureStart = 0x55;
constexpr uint8_t kTextureEnd = 0x77;
constexpr uint8_t kTextureListEnd = 0x99;
constexpr uint8_t kTile2Follows = 0x11;
constexpr uint8_t kNoTile2 = 0x22;

// Serial of the next texture node made.
extern int32_t TextureSerialCounter;

class MaterialMapInfo {
public:
    enum MapType : int32_t { kPlanar = 0, kSpherical = 1, kCylindrical = 2, kToroidal = 5 };

    MaterialMapInfo() = default;
    MaterialMapInfo(const MaterialMapInfo& other) = default;
    MaterialMapInfo& operator=(const MaterialMapInfo& other) = default;

    // Null until set.
    const char* GetFileName() const { return fileName.GetText(); }
    void SetFileName(const char* name) { fileName = name; }
    int32_t GetMapType() const { return mapType; }
    void SetMapType(int32_t value) { mapType = value; }
    bool GetOnce() const { return once != 0; }
    void SetOnce(bool value) { once = value ? 1 : 0; }

    // String image name, byte map type (signed), byte once.
    bool Load(DataFile& stream);
    bool Save(DataFile& stream) const;

private:
    String fileName;
    int32_t mapType = kPlanar;
    uint8_t once = 0;
};

class Texture : public ListNode {
public:
    enum Kind : uint8_t { kPlain = 0, kLayered = 1, kTiled = 2, kMaterialMap = 3 };

    // A plain node gets a body from the defaults of new textures, a
    // material map an empty record.
    Texture(uint8_t kind, Texture* owner);
    // The node and the chain of its following siblings, deeply; the copy
    // and its siblings have no owner.
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;
    // Also destroys the following siblings.
    ~Texture() override;

    static Texture* NoOwner() { return nullptr; }

    Texture* Copy() const;
    Texture* CopySingle() const;

    // new takes old's place (child chain first, then the tile-2 chain) with
    // its sibling and owner; old ends unlinked. Nothing when old is in
    // neither chain.
    void ReplaceChild(Texture* oldNode, Texture* newNode);
    // Unlinks node from its chain; a tiled texture whose tile 1 empties
    // this way moves tile 2 into its place.
    void RemoveChild(Texture* node);

    uint8_t GetKind() const { return kind; }
    // The kind byte alone: the texture editor moves children, bodies and
    // material-map records itself when it converts a texture.
    void SetKind(uint8_t value) { kind = value; }
    int32_t GetSerial() const { return serial; }
    // Never null: a node without a name answers "".
    const char* GetName() const;
    void SetName(const char* text) {
        name = text;
        ++Renames;
    }
    // Counts every SetName of any texture, so that a name index can tell it
    // is out of date.
    static inline uint32_t Renames = 0;
    Texture* GetOwner() const { return owner; }
    void SetOwner(Texture* value) { owner = value; }
    Texture* GetNextSibling() const { return nextSibling; }
    void SetNextSibling(Texture* value) { nextSibling = value; }
    Texture* GetChild() const { return firstChild; }
    void SetChild(Texture* value) { firstChild = value; }
    Texture* GetTile2() const { return tile2; }
    void SetTile2(Texture* value) { tile2 = value; }
    TextureBody* GetBody() const { return body; }
    bool HasBody() const { return body != nullptr; }

    Pigment* GetPigment() const;
    Normal* GetNormal() const;
    Finish* GetFinish() const;
    // Stored in the body; the part stored before is the caller's.
    void SetPigment(Pigment* part);
    void SetNormal(Normal* part);
    void SetFinish(Finish* part);

    // Null unless the node is a material map.
    MaterialMapInfo* GetMaterialMapInfo() const;
    // Destroys the record held before.
    void SetMaterialMapInfo(MaterialMapInfo* info);

    static Pigment* NewPigment(uint8_t pigmentKind);
    static Normal* NewNormal(uint8_t normalKind);
    static Finish* NewFinish();

    // The record, with its start byte from version 32 on, and the records
    // of the following siblings.
    bool Save(DataFile& stream) const;
    // The record behind its start byte, with its following siblings.
    bool Load(DataFile& stream);

    bool WritePOV(int indent, std::FILE* file) const;
    bool WritePolyray(int indent, std::FILE* file) const;

private:
    struct SingleTag {};
    // This node alone.
    Texture(const Texture& other, SingleTag);

    // Empties the node of its children, tile 2, siblings, body and record.
    void Clear();
    void CopyContent(const Texture& other);
    // A copy of the chain, each node owned by owner.
    static Texture* CopyChain(const Texture* first, Texture* owner);
    static void DestroyChain(Texture* first);
    // Unlinks node from the chain starting at head; false when absent.
    static bool Unlink(Texture*& head, Texture* node);
    static bool Relink(Texture*& head, Texture* oldNode, Texture* newNode);

    // One node's record: framing before 32 writes the sibling marker, the
    // closing bytes are the chain's.
    void SaveNode(DataFile& stream, bool siblingFollows) const;
    // The node's content up to its end byte; answers whether a sibling
    // record follows.
    bool LoadNode(DataFile& stream, int depth);
    bool LoadChild(DataFile& stream, Texture*& slot, int depth);
    void SaveChain(DataFile& stream, const Texture* first) const;
    bool LoadChain(DataFile& stream, int depth);

    // A stand-in for a child that is missing, as the editor would name it.
    void MakeStandIn(Texture& standIn, const char* suffix) const;
    void WritePOVChild(const Texture* child, int indent, std::FILE* file, const char* suffix) const;
    void WritePolyrayChild(const Texture* child, int indent, std::FILE* file, const char* suffix) const;

    Texture* owner = nullptr;
    Texture* nextSibling = nullptr;
    Texture* firstChild = nullptr;
    Texture* tile2 = nullptr;
    uint8_t kind = kPlain;
    TextureBody* body = nullptr;
    MaterialMapInfo* materialMap = nullptr;
    int32_t serial = 0;
    String name;
};

class TextureList : public List {
public:
    Texture* GetFirst() const { return static_cast<Texture*>(head); }
    Texture* GetNext(const Texture* t) const { return t ? static_cast<Texture*>(t->next) : nullptr; }

    // The list's changes, as List makes them; each puts the name index out
    // of date.
    List* Append(ListNode* node) {
        ++changes;
        return List::Append(node);
    }
    List* Prepend(ListNode* node) {
        ++changes;
        return List::Prepend(node);
    }
    ContainerBase* InsertAfter(ListNode* node, ListNode* ref) {
        ++changes;
        return List::InsertAfter(node, ref);
    }
    ContainerBase* InsertBefore(ListNode* node, ListNode* ref) {
        ++changes;
        return List::InsertBefore(node, ref);
    }
    ContainerBase* RemoveNode(ListNode* node, bool deleteNode) {
        ++changes;
        return List::RemoveNode(node, deleteNode);
    }
    ContainerBase* Remove(ListNode* node) { return RemoveNode(node, false); }
    ContainerBase* Delete(ListNode* node) { return RemoveNode(node, true); }

    // A texture of the list that a load renamed, and the name it had.
    struct Renamed {
        Texture* texture = nullptr;
        String name;
    };
    // The texture list part of a scene file. A texture of the list whose
    // name a loaded one takes gets a numbered name; renamed, when given,
    // collects those of the textures that were in the list before.
    bool Load(DataFile& stream, std::vector<Renamed>* renamed = nullptr);
    bool Save(DataFile& stream);

    // Names compared without regard to case.
    Texture* Find(const char* name) const;
    // Counting from 1; n of 1 or less gives the first, past the end null.
    Texture* GetNth(int n) const;
    // Counting from 0; a name not in the list is logged and gives 0.
    int IndexOf(const char* name) const;

    // Destroys every texture. Shutdown empties the global lists this way
    // while the texture defaults still exist.
    void Clear();
    // Destroys every texture no object of the scene uses.
    void PurgeUnused();
    // The texture of the current model for an old one, appended to this
    // list (the scene's), or null.
    Texture* ConvertOldTexture(OldTexture* old);

private:
    // The first texture of each name, the name in capitals as
    // EqualIgnoreCase compares; built again after any change of the list or
    // of a texture's name, so that a load finds each object's texture at
    // once.
    using Key = std::basic_string<char, std::char_traits<char>, IndexAllocator<char>>;
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<std::string_view>()(std::string_view(k)); }
    };
    static Key KeyOf(const char* name);
    mutable std::unordered_map<Key, Texture*, KeyHash, std::equal_to<Key>, IndexAllocator<std::pair<const Key, Texture*>>>
        index;
    mutable bool indexBuilt = false;
    mutable uint32_t indexChanges = 0;
    mutable uint32_t indexRenames = 0;
    uint32_t changes = 0;
};

extern TextureList SceneTextures;
extern TextureList PredefinedTextures;

// The textures of an object file: for each texture of the list that the
// object uses, a u16 1, the record and (from version 32 on) an end byte;
// then a u16 0.
bool SaveObjectTextures(DataFile& stream, TextureList& list, Obj* object);
// Reads them into the list; a name that is taken goes to the texture just
// read, in its unique variant.
bool LoadObjectTextures(DataFile& stream, TextureList& list);
