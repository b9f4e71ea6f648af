// The memory of lookup indexes, taken outside the counted allocations: an
// index is a table's bookkeeping, kept for the run, and not a thing of the
// scene.
#pragma once

#include <cstddef>
#include <cstdlib>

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

