#include "scene/objects/SymbolTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "core/NameList.h"

class SymbolTable SymbolTable;

namespace {

constexpr size_t kMaxName = 16;
// Stem and number together.
constexpr size_t kMaxNumbered = 14;
constexpr long kFirstPassEnd = 100000;

char UniqueName[kMaxName + 1];

size_t Digits(long n) {
    size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

SymbolTable::~SymbolTable() {
    retired = true;
    for (Node* node = head; node;) {
        Node* after = static_cast<Node*>(node->next);
        delete node;
        node = after;
    }
    head = tail = nullptr;
    count = 0;
    index.Clear();
    stems.clear();
}

// ---- The name index ----------------------------------------------------------------

SymbolTable::Node* SymbolTable::NameIndex::Find(std::string_view name) const {
    if (!slots) return nullptr;
    const size_t hash = Hash(name);
    for (size_t i = hash & mask; slots[i].node; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.hash == hash && std::string_view(slot.text) == name) return slot.node;
    }
    return nullptr;
}

void SymbolTable::NameIndex::Insert(Node* node) {
    // At most half full, so that a probe ends soon.
    if (!slots || (used + 1) * 2 > mask + 1) Grow();
    const char* text = node->GetName();
    const size_t hash = Hash(text);
    slots[FreeSlot(hash)] = Slot{hash, text, node};
    ++used;
}

void SymbolTable::NameIndex::Erase(const Node* node) {
    if (!slots) return;
    size_t i = Hash(node->GetName()) & mask;
    while (slots[i].node && slots[i].node != node) i = (i + 1) & mask;
    if (!slots[i].node) return;
    // Later slots of the run move back into the gap when their home lies
    // at or before it, so that no probe stops early.
    for (size_t j = (i + 1) & mask; slots[j].node; j = (j + 1) & mask) {
        const size_t home = slots[j].hash & mask;
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        slots[i] = slots[j];
        i = j;
    }
    slots[i] = Slot{0, nullptr, nullptr};
    --used;
}

void SymbolTable::NameIndex::Clear() {
    std::free(slots);
    slots = nullptr;
    mask = 0;
    used = 0;
}

void SymbolTable::NameIndex::Grow() {
    const size_t count = slots ? (mask + 1) * 2 : 64;
    // The index is bookkeeping outside the counted allocations, as the
    // other lookup indexes are.
    auto* grown = static_cast<Slot*>(std::calloc(count, sizeof(Slot)));
    if (!grown) std::abort();
    Slot* old = slots;
    const size_t oldCount = slots ? mask + 1 : 0;
    slots = grown;
    mask = count - 1;
    for (size_t k = 0; k < oldCount; ++k) {
        if (old[k].node) slots[FreeSlot(old[k].hash)] = old[k];
    }
    std::free(old);
}

size_t SymbolTable::NameIndex::FreeSlot(size_t hash) const {
    size_t i = hash & mask;
    while (slots[i].node) i = (i + 1) & mask;
    return i;
}

// ---- The table -----------------------------------------------------------------------

SymbolTable::Node* SymbolTable::Find(const char* name) const {
    if (retired || !name) return nullptr;
    return index.Find(std::string_view(name));
}

void SymbolTable::Unlink(Node* node) {
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        head = static_cast<Node*>(node->next);
    }
    if (node->next) {
        static_cast<Node*>(node->next)->prev = node->prev;
    } else {
        tail = node->prev;
    }
    --count;
    // Looked up by the node's own text, before it goes.
    index.Erase(node);
    NoteUnregistered(node->GetName());
    delete node;
}

void SymbolTable::Delete(ListNode* node) {
    // Only nodes of this table are unlinked.
    if (!node || retired) return;
    const char* text = static_cast<NameNode*>(node)->GetName();
    Node* held = Find(text);
    if (held == node) Unlink(held);
}

bool SymbolTable::IsNameFree(const char* name) const {
    return Find(name ? name : "") == nullptr;
}

void SymbolTable::RegisterName(const char* name) {
    if (!name) name = "";
    if (!IsNameFree(name)) {
        WriteLog("SYMBOL: Attempt to directly add non-unique name [%s]", name);
        return;
    }
    if (retired) return;
    auto* node = new (std::nothrow) Node(name);
    if (!node) return;
    if (!node->GetName()) {
        delete node;
        return;
    }
    node->prev = tail;
    if (tail) {
        tail->next = node;
    } else {
        head = node;
    }
    tail = node;
    ++count;
    // The key is the text the new node holds.
    index.Insert(node);
    NoteRegistered(node->GetName());
}

void SymbolTable::UnregisterName(const char* name) {
    if (!name) name = "";
    Node* node = Find(name);
    if (!node) {
        WriteLog("SYMBOL: Attempt to delete non-registered name [%s]", name);
        return;
    }
    Unlink(node);
}

// ---- What the numbered search remembers -------------------------------------------

namespace {

// Calls back with every reading of the name as a stem and a number the
// search could have made of it: the number is a tail of the trailing digits
// without a leading zero, small enough to count to.
template <class Reading>
void ForEachNumbering(std::string_view name, Reading reading) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    for (size_t split = digits; split < name.size(); ++split) {
        if (name[split] == '0' || name.size() - split > 10) continue;
        int64_t value = 0;
        for (size_t i = split; i < name.size(); ++i) value = value * 10 + (name[i] - '0');
        if (value > 0x7FFFFFFF) continue;
        reading(name.substr(0, split), static_cast<int32_t>(value));
    }
}

}  // namespace

SymbolTable::StemMemory* SymbolTable::Memory(std::string_view stem) {
    if (retired || stems.empty()) return nullptr;
    auto it = stems.find(Text(stem));
    return it == stems.end() ? nullptr : &it->second;
}

void SymbolTable::NoteTaken(std::string_view stem, int32_t first, int32_t end) {
    if (retired || end <= first) return;
    StemMemory& memory = stems[Text(stem)];
    if (memory.low < memory.high && first <= memory.high && memory.low <= end) {
        // The run met the remembered one: it holds no hole, the search
        // would have stopped at it.
        memory.low = std::min(memory.low, first);
        memory.high = std::max(memory.high, end);
    } else {
        memory.low = first;
        memory.high = end;
        memory.holes.clear();
    }
}

void SymbolTable::NoteRegistered(std::string_view name) {
    if (stems.empty()) return;
    ForEachNumbering(name, [this](std::string_view stem, int32_t n) {
        StemMemory* memory = Memory(stem);
        if (!memory) return;
        if (memory->low <= n && n < memory->high) {
            memory->holes.erase(n);
        } else if (n == memory->high && n < 0x7FFFFFFF) {
            ++memory->high;
        }
    });
}

void SymbolTable::NoteUnregistered(std::string_view name) {
    if (stems.empty()) return;
    ForEachNumbering(name, [this](std::string_view stem, int32_t n) {
        auto it = stems.find(Text(stem));
        if (it == stems.end()) return;
        StemMemory& memory = it->second;
        if (n < memory.low || n >= memory.high) return;
        if (n == memory.high - 1) {
            --memory.high;
            while (memory.high > memory.low && memory.holes.erase(memory.high - 1)) --memory.high;
        } else {
            memory.holes.insert(n);
        }
        if (memory.high <= memory.low) stems.erase(it);
    });
}

namespace {

int64_t NextPowerOfTen(int64_t n) {
    int64_t p = 10;
    while (p <= n) p *= 10;
    return p;
}

}  // namespace

const char* SymbolTable::MakeUniqueName(const char* name, bool force) {
    // Work on a copy: the name may be the answer buffer itself.
    char candidate[kMaxName + 1];
    std::snprintf(candidate, sizeof candidate, "%s", name && *name ? name : "DEFLT0001");
    // Room for a stem and any number the search reaches.
    char numbered[kMaxName + 24];

    if (force || !IsNameFree(candidate)) {
        size_t length = std::strlen(candidate);
        size_t stemLength = length;
        while (stemLength > 0 && candidate[stemLength - 1] >= '0' && candidate[stemLength - 1] <= '9') {
            --stemLength;
        }
        long first = 1;
        if (stemLength < length) {
            // Read by value, held below overflow: anything from 99999 on
            // leaves no number of the first pass to try.
            long value = 0;
            for (size_t i = stemLength; i < length && value < kFirstPassEnd; ++i) {
                value = value * 10 + (candidate[i] - '0');
            }
            first = value + 1;
        }
        char stem[kMaxName + 1];
        if (stemLength > kMaxNumbered - 1) stemLength = kMaxNumbered - 1;
        std::memcpy(stem, candidate, stemLength);
        stem[stemLength] = 0;

        // The first pass counts on from the number; when it runs out the
        // search starts again from 1, the stem always short enough for the
        // number. The registry is finite, so a free name turns up. What a
        // stem's memory knows to be taken is stepped over, never probed.
        bool found = false;
        numbered[0] = 0;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            const long end = pass == 0 ? kFirstPassEnd : 0x7FFFFFFF;
            long n = pass == 0 ? first : 1;
            long runStart = n;
            StemMemory* memory = Memory(std::string_view(stem, stemLength));
            while (n < end) {
                size_t room = kMaxNumbered - Digits(n);
                if (stemLength > room) {
                    NoteTaken(std::string_view(stem, stemLength), static_cast<int32_t>(runStart),
                              static_cast<int32_t>(n));
                    stem[stemLength = room] = 0;
                    runStart = n;
                    memory = Memory(std::string_view(stem, stemLength));
                }
                if (memory && memory->low <= n && n < memory->high) {
                    long limit = std::min<long>({memory->high, NextPowerOfTen(n), end});
                    auto hole = memory->holes.lower_bound(static_cast<int32_t>(n));
                    if (hole == memory->holes.end() || *hole >= limit) {
                        n = limit;
                        continue;
                    }
                    n = *hole;
                }
                std::snprintf(numbered, sizeof numbered, "%s%ld", stem, n);
                if (IsNameFree(numbered)) {
                    found = true;
                    break;
                }
                ++n;
            }
            NoteTaken(std::string_view(stem, stemLength), static_cast<int32_t>(runStart),
                      static_cast<int32_t>(n));
        }
        std::memcpy(candidate, numbered, sizeof candidate);
        candidate[kMaxName] = 0;
    }
    std::memcpy(UniqueName, candidate, sizeof UniqueName);
    RegisterName(UniqueName);
    return UniqueName;
}

void SymbolTable::Dump() const {
    if (!GetFirst()) return;
    WriteLog("SymbolTable : ");
    for (ListNode* node = GetFirst(); node; node = GetNext(node)) {
        const char* text = static_cast<NameNode*>(node)->GetName();
        WriteLog("  <%s>", text ? text : "");
    }
}

bool IsNameFree(const char* name) {
    return SymbolTable.IsNameFree(name);
}

void RegisterName(const char* name) {
    SymbolTable.RegisterName(name);
}

void UnregisterName(const char* name) {
    SymbolTable.UnregisterName(name);
}

const char* MakeUniqueName(const char* name, bool force) {
    return SymbolTable.MakeUniqueName(name, force);
}

void DumpSymbols() {
    SymbolTable.Dump();
}
