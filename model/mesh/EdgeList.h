// A list of vertex-index pairs, each kept with the smaller index first: the
// feature edges of a mesh. An edge list is not copied.
#pragma once

#include <cstdint>

class EdgeList {
public:
    static constexpr int32_t kDefaultCapacity = 100;

    // 0 means the default capacity; without memory the capacity is 0.
    explicit EdgeList(int32_t capacity = 0);
    EdgeList(const EdgeList&) = delete;
    EdgeList& operator=(const EdgeList&) = delete;
    ~EdgeList();

    // Stores (min, max). False when the list is full and cannot grow; the
    // list is then unchanged. A full list doubles.
    bool Add(int32_t a, int32_t b);
    // Either order; a linear search.
    bool Contains(int32_t a, int32_t b) const;
    void Get(int32_t index, int32_t& first, int32_t& second) const;
    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    // The capacity is kept.
    void Clear() { count = 0; }

private:
    int32_t* firsts = nullptr;
    int32_t* seconds = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// A hashed set of vertex-index pairs, in either order: the searches of the
// feature-edge pass, where a linear search would make it quadratic.
class EdgeSet {
public:
    EdgeSet() = default;
    EdgeSet(const EdgeSet&) = delete;
    EdgeSet& operator=(const EdgeSet&) = delete;
    ~EdgeSet();

    // False when memory runs out (the pair is then not in the set).
    bool Insert(int32_t a, int32_t b);
    bool Contains(int32_t a, int32_t b) const;
    int32_t GetCount() const { return count; }

private:
    static uint64_t Key(int32_t a, int32_t b);
    bool Rehash(uint32_t slots);

    // Keys of unsigned pairs plus one; 0 marks a free slot.
    uint64_t* keys = nullptr;
    uint32_t mask = 0;
    int32_t count = 0;
};
