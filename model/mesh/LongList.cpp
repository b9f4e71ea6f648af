/*
 * Implements a growable integer array that owns its storage and allocates it on the first Add.
 * Until then items is null while capacity already holds the size to allocate, so a capacity above
 * 0 does not mean that there is an array.
 */
#include "model/mesh/LongList.h"

#include <algorithm>
#include <new>

LongList::LongList(int32_t initial) : capacity(initial > 0 ? initial : kDefaultCapacity) {}

LongList::LongList(const LongList& source) {
    *this = source;
}

LongList& LongList::operator=(const LongList& source) {
    if (this == &source) return *this;
    int32_t* copy = nullptr;
    if (source.items) {
        copy = new (std::nothrow) int32_t[static_cast<size_t>(source.capacity)];
        // Without memory the copy stays empty rather than sharing the array.
        if (!copy) {
            delete[] items;
            items = nullptr;
            count = 0;
            capacity = source.capacity;
            return *this;
        }
        std::copy(source.items, source.items + source.count, copy);
    }
    delete[] items;
    items = copy;
    // A source that never allocated gives an empty copy that keeps only its capacity.
    count = copy ? source.count : 0;
    capacity = source.capacity;
    return *this;
}

LongList::~LongList() {
    delete[] items;
}

bool LongList::Grow() {
    // The first call allocates the planned size and later ones double it: 6, then 12, then 24.
    int32_t wanted = items ? capacity * 2 : capacity;
    if (wanted <= count) return false;
    auto* larger = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
    if (!larger) return false;
    if (items) std::copy(items, items + count, larger);
    delete[] items;
    items = larger;
    capacity = wanted;
    return true;
}

bool LongList::Add(int32_t value) {
    if ((!items || count == capacity) && !Grow()) return false;
    items[count++] = value;
    return true;
}

bool LongList::Contains(int32_t value) const {
    // With no array yet the range is empty, and the answer is false.
    return std::find(items, items + count, value) != items + count;
}

int32_t LongList::IndexOf(int32_t value) const {
    for (int32_t i = 0; i < count; ++i) {
        if (items[i] == value) return i;
    }
    return 0;
}

void LongList::Swap(LongList& other) {
    std::swap(items, other.items);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
}
