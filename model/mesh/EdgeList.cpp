/*
 * Stores edges as two parallel arrays that grow together, with the smaller vertex index in firsts.
 * Since Add and Contains both order the pair, an edge is found whichever way round it is given.
 * Add does not look for duplicates; that is left to the caller.
 */
#include "model/mesh/EdgeList.h"

#include <algorithm>
#include <new>

EdgeList::EdgeList(int32_t initial) {
    int32_t wanted = initial > 0 ? initial : kDefaultCapacity;
    firsts = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
    seconds = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
    // Both arrays or neither: after a failure the capacity stays 0, and the first Add tries again
    // with the default size.
    if (firsts && seconds) {
        capacity = wanted;
    } else {
        delete[] firsts;
        delete[] seconds;
        firsts = seconds = nullptr;
    }
}

EdgeList::~EdgeList() {
    delete[] firsts;
    delete[] seconds;
}

bool EdgeList::Add(int32_t a, int32_t b) {
    if (count == capacity) {
        int32_t wanted = capacity > 0 ? capacity * 2 : kDefaultCapacity;
        auto* newFirsts = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
        auto* newSeconds = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
        // The old arrays are not touched until both new ones exist, so a failure loses nothing.
        if (!newFirsts || !newSeconds) {
            delete[] newFirsts;
            delete[] newSeconds;
            return false;
        }
        std::copy(firsts, firsts + count, newFirsts);
        std::copy(seconds, seconds + count, newSeconds);
        delete[] firsts;
        delete[] seconds;
        firsts = newFirsts;
        seconds = newSeconds;
        capacity = wanted;
    }
    firsts[count] = std::min(a, b);
    seconds[count] = std::max(a, b);
    ++count;
    return true;
}

bool EdgeList::Contains(int32_t a, int32_t b) const {
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    for (int32_t i = 0; i < count; ++i) {
        if (firsts[i] == lo && seconds[i] == hi) return true;
    }
    return false;
}

// No range check: index must lie from 0 to count - 1.
void EdgeList::Get(int32_t index, int32_t& first, int32_t& second) const {
    first = firsts[index];
    second = seconds[index];
}
