// The nodes of a sweep's 2-D outline and the list that holds them, which
// wraps around at both ends so that every walk of the outline is closed.
#pragma once

#include <cstdint>

#include "core/List.h"

class SweepNode : public DListNode {
public:
    enum Flags : uint32_t {
        kMarked = 0x01,
        kOnCurve = 0x02,
    };

    SweepNode(double x, double y) : x(x), y(y) {}
    SweepNode(double x, double y, uint32_t flags) : x(x), y(y), flags(flags) {}
    // The list links are not taken.
    SweepNode(const SweepNode& source) : DListNode(), x(source.x), y(source.y), flags(source.flags) {}
    SweepNode& operator=(const SweepNode&) = delete;

    // Every node the system makes comes from here: null when memory is
    // short, or when a test has used up the nodes it allows.
    static SweepNode* Make(double x, double y, uint32_t flags = 0);
    static SweepNode* Make(const SweepNode& source);
    // Tests stand for a full heap with it: the nodes that may still be
    // made, or -1 for no limit.
    static int32_t allocationLimit;

    void GetXY(double& outX, double& outY) const {
        outX = x;
        outY = y;
    }
    double GetX() const { return x; }
    double GetY() const { return y; }
    void SetXY(double newX, double newY) {
        x = newX;
        y = newY;
    }
    void Offset(double dx, double dy) {
        x += dx;
        y += dy;
    }

    uint32_t GetFlags() const { return flags; }
    void Mark() { flags |= kMarked; }
    void Unmark() { flags &= ~uint32_t{kMarked}; }
    bool IsMarked() const { return (flags & kMarked) != 0; }
    void SetOnCurve() { flags |= kOnCurve; }
    void SetOffCurve() { flags &= ~uint32_t{kOnCurve}; }
    bool IsOnCurve() const { return (flags & kOnCurve) != 0; }

private:
    double x = 0;
    double y = 0;
    uint32_t flags = 0;
};

class SweepNodeList : public DList {
public:
    DListNode* GetNext(const DListNode* node) const override { return node == tail ? head : DList::GetNext(node); }
    DListNode* GetPrev(const DListNode* node) const override { return node == head ? tail : DList::GetPrev(node); }

    SweepNode* Head() const { return static_cast<SweepNode*>(head); }
    SweepNode* Tail() const { return static_cast<SweepNode*>(tail); }
    SweepNode* Next(const SweepNode* node) const { return static_cast<SweepNode*>(GetNext(node)); }
    SweepNode* Prev(const SweepNode* node) const { return static_cast<SweepNode*>(GetPrev(node)); }
    bool Contains(const SweepNode* node) const;
    void DeleteAll();
};
