#include "model/mesh/EdgeList.h"

#include <algorithm>
#include <new>

EdgeList::EdgeList(int32_t initial) {
    int32_t wanted = initial > 0 ? initial : kDefaultCapacity;
    firsts = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
    seconds = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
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

void EdgeList::Get(int32_t index, int32_t& first, int32_t& second) const {
    first = firsts[index];
    second = seconds[index];
}

// ---- EdgeSet ----------------------------------------------------------------------------

namespace {

uint32_t Slot(uint64_t key, uint32_t mask) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<uint32_t>(key) & mask;
}

}  // namespace

EdgeSet::~EdgeSet() {
    delete[] keys;
}

uint64_t EdgeSet::Key(int32_t a, int32_t b) {
    const auto lo = static_cast<uint32_t>(std::min(a, b));
    const auto hi = static_cast<uint32_t>(std::max(a, b));
    return ((static_cast<uint64_t>(hi) << 32) | lo) + 1;
}

bool EdgeSet::Rehash(uint32_t slots) {
    auto* table = new (std::nothrow) uint64_t[slots]();
    if (!table) return false;
    const uint32_t newMask = slots - 1;
    for (uint32_t i = 0; keys && i <= mask; ++i) {
        if (!keys[i]) continue;
        uint32_t s = Slot(keys[i], newMask);
        while (table[s]) s = (s + 1) & newMask;
        table[s] = keys[i];
    }
    delete[] keys;
    keys = table;
    mask = newMask;
    return true;
}

bool EdgeSet::Insert(int32_t a, int32_t b) {
    // At most half full, so that probes stay short.
    if (!keys || static_cast<uint64_t>(count + 1) * 2 > static_cast<uint64_t>(mask) + 1) {
        const uint32_t slots = keys ? (mask + 1) * 2 : 64;
        if (slots == 0 || !Rehash(slots)) return false;
    }
    const uint64_t key = Key(a, b);
    uint32_t s = Slot(key, mask);
    while (keys[s]) {
        if (keys[s] == key) return true;
        s = (s + 1) & mask;
    }
    keys[s] = key;
    ++count;
    return true;
}

bool EdgeSet::Contains(int32_t a, int32_t b) const {
    if (!keys) return false;
    const uint64_t key = Key(a, b);
    uint32_t s = Slot(key, mask);
    while (keys[s]) {
        if (keys[s] == key) return true;
        s = (s + 1) & mask;
    }
    return false;
}
