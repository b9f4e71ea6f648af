/*
 * Exercises the singly linked List and the doubly linked DList, whose links live in the nodes
 * themselves. The lists own what is linked: Delete and the list's destructor destroy nodes, while
 * Remove only unlinks and leaves the node to the caller. To make this visible, the test nodes
 * write their ids into the shared Destroyed journal, which the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/List.h"

namespace {

// Nodes that note their destruction in a shared journal.
std::vector<int> Destroyed;

// The lists destroy nodes through a ListNode pointer, so the id reaches the journal only because
// the base destructor is virtual.
struct Node : ListNode {
    explicit Node(int n) : id(n) {}
    ~Node() override { Destroyed.push_back(id); }
    int id;
};

struct DNode : DListNode {
    explicit DNode(int n) : id(n) {}
    ~DNode() override { Destroyed.push_back(id); }
    int id;
};

// Wraps in the two lookups only. The links stay null at both ends, so code that follows next or
// prev directly still comes to a stop.
struct RingList : DList {
    DListNode* GetNext(const DListNode* node) const override {
        return node == tail ? head : DList::GetNext(node);
    }
    DListNode* GetPrev(const DListNode* node) const override {
        return node == head ? tail : DList::GetPrev(node);
    }
};

std::vector<int> Ids(const List& list) {
    std::vector<int> ids;
    // The cast holds because the tests that call this put nothing but Node into the list.
    for (ListNode* n = list.GetFirst(); n; n = list.GetNext(n)) ids.push_back(static_cast<Node*>(n)->id);
    return ids;
}

std::vector<int> Ids(const DList& list, bool backwards = false) {
    std::vector<int> ids;
    // Follows the raw links instead of GetNext, so the backward walk tests the prev links on their
    // own and would also end on a RingList, where GetNext never answers null.
    for (DListNode* n = backwards ? list.GetLast() : list.GetFirst(); n;
         n = backwards ? n->prev : n->next)
        ids.push_back(static_cast<DNode*>(n)->id);
    return ids;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override { Destroyed.clear(); }
};

TEST_F(ListTest, InsertionsPlaceNodesWhereAsked) {
    List list;
    auto* a = new Node(1);
    auto* b = new Node(2);
    auto* c = new Node(3);
    auto* d = new Node(4);
    auto* e = new Node(5);
    EXPECT_EQ(list.Append(b), &list);
    list.Prepend(a);
    list.InsertAfter(d, b);       // at the tail: an append
    list.InsertBefore(c, d);      // searched from the head
    list.InsertAfter(e, nullptr); // null ref: at the head
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetLast(), d);
    // Appending null is accepted and changes nothing, as the count below shows.
    EXPECT_EQ(list.Append(nullptr), &list);
    // A node placed before itself is already where it belongs. Linking it again would make it its
    // own successor and raise the count.
    EXPECT_EQ(list.InsertBefore(c, c), c);
    EXPECT_EQ(list.GetCount(), 5);
}

TEST_F(ListTest, RemovingKeepsHeadTailAndCountRight) {
    List list;
    auto* only = new Node(1);
    list.Append(only);
    list.Remove(only);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // Remove handed the node back, so the test has to delete it, and then clears the journal so
    // that the last check sees only node 3.
    delete only;
    Destroyed.clear();

    auto* a = new Node(1);
    auto* b = new Node(2);
    auto* c = new Node(3);
    list.Append(a);
    list.Append(b);
    list.Append(c);
    // Deleting the tail means finding the node before it from the head. If the tail still pointed
    // to c, the next Append would write into a destroyed node.
    list.Delete(c);
    EXPECT_EQ(list.GetLast(), b);
    auto* d = new Node(4);
    list.Append(d);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Destroyed, std::vector<int>{3});
}

TEST_F(ListTest, ANodeOfAnotherListIsNeitherLinkedNorDeleted) {
    List list, other;
    auto* mine = new Node(1);
    auto* stranger = new Node(2);
    list.Append(mine);
    other.Append(stranger);
    auto* fresh = new Node(3);
    // The reference node is not in this list, so nothing is linked and fresh still belongs to the
    // test.
    EXPECT_EQ(list.InsertBefore(fresh, stranger), nullptr);
    // Deleting it here would leave the other list pointing to freed memory and make this list's
    // count wrong.
    EXPECT_EQ(list.Delete(stranger), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(Destroyed.empty());
    delete fresh;
}

TEST_F(ListTest, DestroyingDeletesHeadFirstForListAndTailFirstForDList) {
    {
        List list;
        for (int i = 1; i <= 3; ++i) list.Append(new Node(i));
    }
    EXPECT_EQ(Destroyed, (std::vector<int>{1, 2, 3}));
    Destroyed.clear();
    {
        DList list;
        for (int i = 1; i <= 3; ++i) list.Append(new DNode(i));
    }
    // The order matters to nodes whose destructors depend on one another: DList goes from the tail
    // back to the head.
    EXPECT_EQ(Destroyed, (std::vector<int>{3, 2, 1}));
}

TEST_F(ListTest, DListKeepsBothDirectionsLinked) {
    DList list;
    auto* a = new DNode(1);
    auto* b = new DNode(2);
    auto* c = new DNode(3);
    auto* d = new DNode(4);
    list.Append(b);
    list.Prepend(a);
    list.InsertAfter(d, b);
    list.InsertBefore(c, d);
    // Both walks are compared, since a forgotten prev link would not show in the forward one.
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Ids(list, true), (std::vector<int>{4, 3, 2, 1}));
    list.Delete(a);
    list.Remove(d);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(Ids(list, true), (std::vector<int>{3, 2}));
    EXPECT_EQ(list.GetFirst()->prev, nullptr);
    EXPECT_EQ(list.GetLast()->next, nullptr);
    // The list deleted a itself, but d was only removed and is the test's to free.
    delete d;

    DList empty;
    DNode loose(9);
    // The node is in no list, so Remove answers null instead of counting down from zero.
    EXPECT_EQ(empty.Remove(&loose), nullptr);
}

TEST_F(ListTest, OnlyTheWrapAroundVariantWraps) {
    RingList ring;
    DList plain;
    for (int i = 1; i <= 3; ++i) {
        ring.Append(new DNode(i));
        plain.Append(new DNode(i));
    }
    // The calls go through the base type, so wrapping works only while GetNext and GetPrev stay
    // virtual.
    DList& asList = ring;
    EXPECT_EQ(asList.GetNext(ring.GetLast()), ring.GetFirst());
    EXPECT_EQ(asList.GetPrev(ring.GetFirst()), ring.GetLast());
    EXPECT_EQ(ring.GetLast()->next, nullptr);
    EXPECT_EQ(plain.GetNext(plain.GetLast()), nullptr);
    EXPECT_EQ(plain.GetPrev(plain.GetFirst()), nullptr);
}

TEST_F(ListTest, TheSixteenBitCountRefusesANodeTooMany) {
    List list;
    // One node more than the list can count. The vector is declared after the list and so is
    // destroyed first, which is why the list must be empty by the end of the test.
    std::vector<ListNode> nodes(List::kMaxCount + 1);
    for (size_t i = 0; i < List::kMaxCount; ++i) ASSERT_EQ(list.Append(&nodes[i]), &list);
    EXPECT_EQ(list.Append(&nodes.back()), nullptr);
    EXPECT_EQ(list.Prepend(&nodes.back()), nullptr);
    // Both refusals must leave the count at its maximum; one step more would wrap a 16-bit count
    // and lose track of the nodes.
    EXPECT_EQ(list.GetCount(), List::kMaxCount);
    EXPECT_EQ(list.GetLast(), &nodes[List::kMaxCount - 1]);
    // The nodes belong to the vector; unlink them before the list deletes them.
    while (list.GetFirst()) list.Remove(list.GetFirst());
}

}  // namespace
