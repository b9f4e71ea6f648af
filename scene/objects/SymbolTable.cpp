#include "scene/objects/SymbolTable.h"

#include <cstdio>
#include <cstring>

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

bool SymbolTable::IndexCurrent() const {
    return indexBuilt && indexCount == GetCount() && indexHead == GetFirst() && indexTail == GetLast();
}

void SymbolTable::Snapshot() const {
    indexCount = GetCount();
    indexHead = GetFirst();
    indexTail = GetLast();
}

void SymbolTable::BuildIndex() const {
    index.clear();
    for (ListNode* node = GetFirst(); node; node = GetNext(node)) {
        if (const char* text = static_cast<NameNode*>(node)->GetName()) ++index[text];
    }
    indexBuilt = true;
    Snapshot();
}

void SymbolTable::IndexAdd(const char* name) const {
    ++index[name];
}

void SymbolTable::IndexRemove(const char* name) const {
    auto it = index.find(name);
    if (it == index.end()) return;
    if (--it->second == 0) {
        index.erase(it);
    } else {
        // Another node of the name remains, but the key may be the text of
        // the one deleted.
        indexBuilt = false;
    }
}

bool SymbolTable::IsNameFree(const char* name) const {
    if (retired) return FindName(*this, name ? name : "", false) == nullptr;
    if (!IndexCurrent()) BuildIndex();
    return index.find(std::string_view(name ? name : "")) == index.end();
}

void SymbolTable::RegisterName(const char* name) {
    if (!name) name = "";
    if (!IsNameFree(name)) {
        WriteLog("SYMBOL: Attempt to directly add non-unique name [%s]", name);
        return;
    }
    const uint16_t before = GetCount();
    AddName(*this, name);
    if (GetCount() != before && !retired) {
        // The key is the text the new node holds.
        if (const char* text = static_cast<NameNode*>(GetLast())->GetName()) IndexAdd(text);
    }
    Snapshot();
}

void SymbolTable::UnregisterName(const char* name) {
    if (!name) name = "";
    if (IsNameFree(name)) {
        WriteLog("SYMBOL: Attempt to delete non-registered name [%s]", name);
        return;
    }
    NameNode* node = FindName(*this, name, false);
    if (!node) return;
    // Counted down before the node and its text go.
    if (!retired) IndexRemove(name);
    Delete(node);
    Snapshot();
}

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
        // number. The registry is finite, so a free name turns up.
        bool found = false;
        numbered[0] = 0;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            long end = pass == 0 ? kFirstPassEnd : 0x7FFFFFFF;
            for (long n = pass == 0 ? first : 1; n < end; ++n) {
                size_t room = kMaxNumbered - Digits(n);
                if (stemLength > room) stem[stemLength = room] = 0;
                std::snprintf(numbered, sizeof numbered, "%s%ld", stem, n);
                if (IsNameFree(numbered)) {
                    found = true;
                    break;
                }
            }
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
