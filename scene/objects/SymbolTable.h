// The registry of unique names of objects, bounds, cameras and textures,
// and the identifiers the raytracer texts are written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/IndexAllocator.h"
#include "core/List.h"
#include "core/NameList.h"

class SymbolTable {
public:
    SymbolTable() = default;
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;
    // Objects deleted after the table in the end of the run still give
    // their names back: the table answers as an empty one then.
    ~SymbolTable();

    // Every name is held, however many there are.
    int32_t GetCount() const { return count; }
    // The names in registration order; each node is a NameNode.
    ListNode* GetFirst() const { return head; }
    ListNode* GetLast() const { return tail; }
    ListNode* GetNext(const ListNode* node) const { return node ? node->next : nullptr; }
    // Removes and frees a node of this table, as UnregisterName does.
    void Delete(ListNode* node);

    // Names are compared exactly.
    bool IsNameFree(const char* name) const;
    // A name held already is logged and not added again.
    void RegisterName(const char* name);
    // Removes the node of exactly this name; a name not held is logged.
    void UnregisterName(const char* name);
    // A free numbered variant of the name (or the name itself when force is
    // false and it is free), registered; in a shared buffer of 17 characters
    // that the next call overwrites. Never longer than 14 characters, except
    // for a free name given without force (up to 16).
    const char* MakeUniqueName(const char* name, bool force);
    // "SymbolTable : " and one line per name, when there is any.
    void Dump() const;

private:
    class Node : public NameNode {
    public:
        explicit Node(const char* name) : NameNode(name) {}
        Node* prev = nullptr;
    };
    // What the numbered search learnt of one stem: every stem + n for
    // low <= n < high is registered, except the numbers in holes (given
    // back since). So a series of copies does not probe every number again.
    struct StemMemory {
        int32_t low = 0;
        int32_t high = 0;
        std::set<int32_t, std::less<int32_t>, IndexAllocator<int32_t>> holes;
    };
    using Text = std::basic_string<char, std::char_traits<char>, IndexAllocator<char>>;
    struct TextHash {
        size_t operator()(const Text& t) const { return std::hash<std::string_view>()(std::string_view(t)); }
    };

    Node* Find(const char* name) const;
    void Unlink(Node* node);
    // Keeps the stem memories true when a name comes or goes.
    void NoteRegistered(std::string_view name);
    void NoteUnregistered(std::string_view name);
    // All of stem + n for first <= n < end were found taken.
    void NoteTaken(std::string_view stem, int32_t first, int32_t end);
    StemMemory* Memory(std::string_view stem);

    Node* head = nullptr;
    Node* tail = nullptr;
    int32_t count = 0;
    bool retired = false;
    // The nodes by name, in open addressing with linear probing. A slot
    // holds the name's hash, its text and its node, so that a lookup in a
    // table of many names reads one slot, and the text only when the
    // hashes agree.
    class NameIndex {
    public:
        NameIndex() = default;
        NameIndex(const NameIndex&) = delete;
        NameIndex& operator=(const NameIndex&) = delete;
        ~NameIndex() { Clear(); }
        Node* Find(std::string_view name) const;
        // The node's name is not in the index yet.
        void Insert(Node* node);
        void Erase(const Node* node);
        void Clear();

    private:
        struct Slot {
            size_t hash;
            const char* text;
            Node* node;  // null: the slot is free
        };
        static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }
        void Grow();
        // The first free slot of the hash's probe.
        size_t FreeSlot(size_t hash) const;

        Slot* slots = nullptr;
        size_t mask = 0;  // the slot count less 1, a power of two less 1
        size_t used = 0;
    };
    NameIndex index;
    std::unordered_map<Text, StemMemory, TextHash, std::equal_to<Text>, IndexAllocator<std::pair<const Text, StemMemory>>>
        stems;
};

// The scene's registry; the class's other instances are plain name lists.
extern class SymbolTable SymbolTable;

bool IsNameFree(const char* name);
void RegisterName(const char* name);
void UnregisterName(const char* name);
const char* MakeUniqueName(const char* name, bool force);
void DumpSymbols();

// The name with the characters the raytracers do not take in identifiers
// replaced; at most 99 characters, in a shared buffer that the next call
// overwrites.
const char* MakeIdentifier(const char* name);
