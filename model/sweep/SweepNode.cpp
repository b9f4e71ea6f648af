/*
 * Makes the nodes of a sweep's outline under an optional countdown, and searches or empties the
 * list that holds them.
 */
#include "model/sweep/SweepNode.h"

#include <new>

int32_t SweepNode::allocationLimit = -1;

SweepNode* SweepNode::Make(double x, double y, uint32_t flags) {
    if (allocationLimit == 0) return nullptr;
    if (allocationLimit > 0) --allocationLimit;
    return new (std::nothrow) SweepNode(x, y, flags);
}

SweepNode* SweepNode::Make(const SweepNode& source) {
    return Make(source.x, source.y, source.flags);
}

bool SweepNodeList::Contains(const SweepNode* node) const {
    if (!node) return false;
    // Steps by the raw links, since Next wraps from tail to head and would never give null.
    for (DListNode* n = head; n; n = n->next) {
        if (n == node) return true;
    }
    return false;
}

void SweepNodeList::DeleteAll() {
    while (head) Delete(head);
}
