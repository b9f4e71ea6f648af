// A list of names: a plain List of NameNodes.
#pragma once

#include "core/List.h"

class NameNode : public ListNode {
public:
    explicit NameNode(const char* name);
    ~NameNode() override;
    NameNode(const NameNode&) = delete;
    NameNode& operator=(const NameNode&) = delete;

    // Null when no memory was left for the copy.
    const char* GetName() const { return name; }

private:
    char* name = nullptr;
};

NameNode* FindName(const List& list, const char* name, bool ignoreCase);
void AddName(List& list, const char* name);
void RemoveName(List& list, const char* name);
