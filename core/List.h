// Intrusive lists of polymorphic nodes. A list owns its nodes: destroying
// it deletes every node through its virtual destructor.
#pragma once

#include <cstdint>

class ContainerBase {
public:
    virtual ~ContainerBase() = default;
};

class ListNode : public ContainerBase {
public:
    ListNode* next = nullptr;
};

class List : public ContainerBase {
public:
    // The count is 16 bits wide.
    static constexpr uint16_t kMaxCount = 0xFFFF;

    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() override;

    uint16_t GetCount() const { return count; }
    ListNode* GetFirst() const { return head; }
    ListNode* GetLast() const { return tail; }
    ListNode* GetNext(const ListNode* node) const { return node ? node->next : nullptr; }

    // These answer the list, or null when the node could not be linked in
    // (a full list, or a reference node that is not in the list).
    List* Append(ListNode* node);
    List* Prepend(ListNode* node);
    // As the insertions: the node itself when it equals ref.
    ContainerBase* InsertAfter(ListNode* node, ListNode* ref);
    ContainerBase* InsertBefore(ListNode* node, ListNode* ref);

    // Null when the node is not in the list (then it is not deleted either).
    ContainerBase* RemoveNode(ListNode* node, bool deleteNode);
    // The same for a node whose predecessor the caller holds (null for the
    // head), without walking the list; null when node does not follow it.
    ContainerBase* RemoveAfter(ListNode* before, ListNode* node, bool deleteNode);
    ContainerBase* Remove(ListNode* node) { return RemoveNode(node, false); }
    ContainerBase* Delete(ListNode* node) { return RemoveNode(node, true); }

protected:
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    uint16_t count = 0;
};

class DListNode : public ContainerBase {
public:
    DListNode* next = nullptr;
    DListNode* prev = nullptr;
};

class DList : public ContainerBase {
public:
    static constexpr uint16_t kMaxCount = 0xFFFF;

    DList() = default;
    DList(const DList&) = delete;
    DList& operator=(const DList&) = delete;
    ~DList() override;

    // A derived list may wrap around at both ends for traversal.
    virtual DListNode* GetNext(const DListNode* node) const { return node ? node->next : nullptr; }
    virtual DListNode* GetPrev(const DListNode* node) const { return node ? node->prev : nullptr; }

    uint16_t GetCount() const { return count; }
    DListNode* GetFirst() const { return head; }
    DListNode* GetLast() const { return tail; }

    DList* Append(DListNode* node);
    DList* Prepend(DListNode* node);
    ContainerBase* InsertAfter(DListNode* node, DListNode* ref);
    ContainerBase* InsertBefore(DListNode* node, DListNode* ref);

    // Does not test that the node belongs to this list.
    ContainerBase* RemoveNode(DListNode* node, bool deleteNode);
    ContainerBase* Remove(DListNode* node) { return RemoveNode(node, false); }
    ContainerBase* Delete(DListNode* node) { return RemoveNode(node, true); }

protected:
    DListNode* head = nullptr;
    DListNode* tail = nullptr;
    uint16_t count = 0;
};
