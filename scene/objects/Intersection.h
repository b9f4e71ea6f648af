// Where a segment crosses an object's surface: parameters t in [0, 1] along
// the segment, kept in ascending order.
#pragma once

#include "core/List.h"

class Intersection : public ListNode {
public:
    explicit Intersection(double t) : value(t) {}

    double GetValue() const { return value; }

private:
    double value;
};

class IntersectionList : public List {
public:
    Intersection* GetFirst() const { return static_cast<Intersection*>(head); }
    Intersection* GetNext(const Intersection* node) const {
        return node ? static_cast<Intersection*>(node->next) : nullptr;
    }

    void Clear();
    // Before the first value not below t; false when it could not be kept.
    bool Insert(double t);
    // Runs of values closer than 0.000001 keep their first; then every
    // value outside [0, 1] goes.
    void Clean();
};
