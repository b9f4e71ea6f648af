/*
 * Keeps names in a List as nodes that own a heap copy of their text. Lookup is a linear walk that
 * casts each node to NameNode, so the list must hold no other node type.
 */
#include "core/NameList.h"

#include <cstring>
#include <new>

#include "core/Strings.h"

NameNode::NameNode(const char* source) {
    if (!source) return;
    size_t n = std::strlen(source);
    name = new (std::nothrow) char[n + 1];
    if (name) std::memcpy(name, source, n + 1);
}

NameNode::~NameNode() {
    delete[] name;
}

NameNode* FindName(const List& list, const char* name, bool ignoreCase) {
    if (!name) return nullptr;
    for (ListNode* node = list.GetFirst(); node; node = list.GetNext(node)) {
        auto* entry = static_cast<NameNode*>(node);
        const char* text = entry->GetName();
        // A node whose copy failed, or that was made from null, stays in the list but never
        // matches.
        if (!text) continue;
        if (ignoreCase ? EqualIgnoreCase(text, name) : std::strcmp(text, name) == 0) return entry;
    }
    return nullptr;
}

void AddName(List& list, const char* name) {
    auto* node = new (std::nothrow) NameNode(name);
    // A full list refuses the node, which would leak if not freed here. Duplicates are accepted.
    if (node && !list.Append(node)) delete node;
}

void RemoveName(List& list, const char* name) {
    // Case counts here, and only the first match goes; a duplicate further on remains.
    if (NameNode* node = FindName(list, name, false)) list.Delete(node);
}
