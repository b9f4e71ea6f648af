// The registry of unique names of objects, bounds, cameras and textures,
// and the identifiers the raytracer texts are written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/List.h"

// The index's own memory, taken outside the counted allocations: it is the
// table's bookkeeping, kept for the run, and not a thing of the scene.
template <class T>
struct IndexAllocator {
    using value_type = T;
    IndexAllocator() = default;
    template <class U>
    IndexAllocator(const IndexAllocator<U>&) {}
    T* allocate(size_t n) {
        void* p = std::malloc(n * sizeof(T));
        if (!p) std::abort();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    bool operator==(const IndexAllocator<U>&) const { return true; }
};

class SymbolTable : public List {
public:
    SymbolTable() = default;
    // Objects deleted after the table in the end of the run still give
    // their names back: the list answers alone then.
    ~SymbolTable() override { retired = true; }

    // Names are compared exactly.
    bool IsNameFree(const char* name) const;
    // A name held already is logged and not added again.
    void RegisterName(const char* name);
    // Removes the first node of exactly this name; a name not held is logged.
    void UnregisterName(const char* name);
    // A free numbered variant of the name (or the name itself when force is
    // false and it is free), registered; in a shared buffer of 17 characters
    // that the next call overwrites. Never longer than 14 characters, except
    // for a free name given without force (up to 16).
    const char* MakeUniqueName(const char* name, bool force);
    // "SymbolTable : " and one line per name, when there is any.
    void Dump() const;

private:
    // A hashed index of the names, so that a scene of many objects loads in
    // linear time. It answers as the list does: a change made to the list
    // behind the table's back (a node deleted through the list) is seen by
    // its count or its ends, and the index is built again.
    bool IndexCurrent() const;
    void BuildIndex() const;
    void IndexAdd(const char* name) const;
    void IndexRemove(const char* name) const;
    void Snapshot() const;

    // Keys point at the names the list's nodes hold.
    using Index = std::unordered_map<std::string_view, uint32_t, std::hash<std::string_view>,
                                     std::equal_to<std::string_view>,
                                     IndexAllocator<std::pair<const std::string_view, uint32_t>>>;
    mutable Index index;
    mutable bool indexBuilt = false;
    bool retired = false;
    mutable uint16_t indexCount = 0;
    mutable const ListNode* indexHead = nullptr;
    mutable const ListNode* indexTail = nullptr;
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
