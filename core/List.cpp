/*
 * Links, unlinks and frees the nodes of a singly linked List and a doubly linked DList. The links
 * sit in the nodes, so inserting allocates nothing and a node can be in one list at a time. Head,
 * tail and count change together: an empty list has both ends null and a count of 0. Insertions at
 * an end go through Prepend or Append, which leaves the middle cases without end updates. List has
 * to walk for a predecessor where DList reads prev.
 */
#include "core/List.h"

// ---- List ---------------------------------------------------------------------

List::~List() {
    ListNode* node = head;
    while (node) {
        // The link must be read before the delete, as it lives inside the node.
        ListNode* after = node->next;
        delete node;
        node = after;
    }
    head = tail = nullptr;
    count = 0;
}

List* List::Append(ListNode* node) {
    if (!node) return this;
    // Tested before a link changes, so a refused node is untouched and still the caller's to free.
    // Without the test, 65535 + 1 would wrap the count to 0.
    if (count == kMaxCount) return nullptr;
    node->next = nullptr;
    if (!head) {
        head = node;
    } else {
        tail->next = node;
    }
    tail = node;
    ++count;
    return this;
}

List* List::Prepend(ListNode* node) {
    if (!node) return this;
    if (count == kMaxCount) return nullptr;
    node->next = head;
    if (!head) tail = node;
    head = node;
    ++count;
    return this;
}

ContainerBase* List::InsertAfter(ListNode* node, ListNode* ref) {
    if (!node) return this;
    if (node == ref) return node;
    if (!ref) return Prepend(node);
    if (ref == tail) return Append(node);
    if (count == kMaxCount) return nullptr;
    node->next = ref->next;
    ref->next = node;
    ++count;
    return this;
}

ContainerBase* List::InsertBefore(ListNode* node, ListNode* ref) {
    if (!node) return this;
    if (node == ref) return node;
    if (!ref || ref == head) return Prepend(node);
    ListNode* before = head;
    while (before && before->next != ref) before = before->next;
    // The walk ran off the end, or the list is empty: ref is not here. The tail needs no update
    // below, since ref stays behind node.
    if (!before) return nullptr;
    if (count == kMaxCount) return nullptr;
    before->next = node;
    node->next = ref;
    ++count;
    return this;
}

ContainerBase* List::RemoveNode(ListNode* node, bool deleteNode) {
    if (!node || !head) return nullptr;
    if (node == head) {
        head = head->next;
        if (!head) tail = nullptr;
    } else {
        ListNode* before = head;
        while (before && before->next != node) before = before->next;
        if (!before) return nullptr;
        before->next = node->next;
        if (node == tail) tail = before;
    }
    if (deleteNode) delete node;
    --count;
    return this;
}

ContainerBase* List::RemoveAfter(ListNode* before, ListNode* node, bool deleteNode) {
    if (!node || (before ? before->next : head) != node) return nullptr;
    if (before) {
        before->next = node->next;
    } else {
        head = node->next;
    }
    // When the last node goes, its predecessor becomes the tail; for a sole node before is null,
    // which empties both ends.
    if (tail == node) tail = before;
    // RemoveNode leaves this link in place, but here it is cleared, so a caller walking the list
    // continues from before->next, or from the head when before is null.
    node->next = nullptr;
    if (deleteNode) delete node;
    --count;
    return this;
}

// ---- DList --------------------------------------------------------------------

DList::~DList() {
    DListNode* node = tail;
    while (node) {
        DListNode* before = node->prev;
        delete node;
        node = before;
    }
    head = tail = nullptr;
    count = 0;
}

DList* DList::Append(DListNode* node) {
    if (!node) return this;
    if (count == kMaxCount) return nullptr;
    node->next = nullptr;
    node->prev = tail;
    if (!head) {
        head = node;
    } else {
        tail->next = node;
    }
    tail = node;
    ++count;
    return this;
}

DList* DList::Prepend(DListNode* node) {
    if (!node) return this;
    if (count == kMaxCount) return nullptr;
    node->next = head;
    node->prev = nullptr;
    if (head) {
        head->prev = node;
    } else {
        tail = node;
    }
    head = node;
    ++count;
    return this;
}

ContainerBase* DList::InsertAfter(DListNode* node, DListNode* ref) {
    if (!node) return this;
    if (node == ref) return node;
    if (!ref) return Prepend(node);
    if (ref == tail) return Append(node);
    if (count == kMaxCount) return nullptr;
    node->next = ref->next;
    node->prev = ref;
    // Must precede the store to ref->next: afterwards ref->next would be node itself, and node
    // would become its own predecessor.
    if (ref->next) ref->next->prev = node;
    ref->next = node;
    ++count;
    return this;
}

ContainerBase* DList::InsertBefore(DListNode* node, DListNode* ref) {
    if (!node) return this;
    if (node == ref) return node;
    if (!ref || ref == head) return Prepend(node);
    if (count == kMaxCount) return nullptr;
    node->next = ref;
    node->prev = ref->prev;
    if (ref->prev) ref->prev->next = node;
    ref->prev = node;
    ++count;
    return this;
}

ContainerBase* DList::RemoveNode(DListNode* node, bool deleteNode) {
    if (!node || count == 0) return nullptr;
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    if (node == tail) tail = node->prev;
    if (node == head) head = node->next;
    --count;
    // Comes last because the relinking reads the node's links. A node that is kept still holds its
    // old links; inserting it again overwrites both.
    if (deleteNode) delete node;
    return this;
}
