// A growable array of 32-bit integers: the triangles of a mesh vertex.
#pragma once

#include <cstdint>

class LongList {
public:
    static constexpr int32_t kDefaultCapacity = 6;

    // 0 means the default capacity. The array is made on the first Add, so
    // that the many lists of a large mesh cost nothing until they are used.
    explicit LongList(int32_t capacity = 0);
    LongList(const LongList& source);
    LongList& operator=(const LongList& source);
    ~LongList();

    // False when the list is full and no larger array can be had; the list
    // is then unchanged. A full list doubles.
    bool Add(int32_t value);
    // No range check.
    int32_t Get(int32_t index) const { return items[index]; }
    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    bool Contains(int32_t value) const;
    // The first occurrence; 0 also when absent.
    int32_t IndexOf(int32_t value) const;
    void Clear() { count = 0; }
    void RemoveLast() {
        if (count > 0) --count;
    }
    // Exchanges the contents, as a list moves to a new home.
    void Swap(LongList& other);

private:
    bool Grow();

    int32_t* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
