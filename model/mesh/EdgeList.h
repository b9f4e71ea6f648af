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
