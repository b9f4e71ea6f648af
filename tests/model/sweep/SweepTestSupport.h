// Outlines set in a line, read back as plain values, and sweep records as
// files of each version hold them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/sweep/Sweep.h"
#include "model/sweep/SweepNode.h"
#include "tests/scene/PrimitiveTestSupport.h"

namespace sweeptest {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

constexpr uint32_t ON = SweepNode::kOnCurve;
constexpr uint32_t OFF = 0;

struct Node {
    double x;
    double y;
    uint32_t flags = 0;
};

// Replaces the outline; the wire is marked out of date.
inline void SetOutline(Sweep& sweep, const std::vector<Node>& nodes) {
    sweep.DeleteAll();
    for (const Node& n : nodes) sweep.Append(new SweepNode(n.x, n.y, n.flags));
    sweep.SetWireBuilt(false);
}

inline std::vector<Node> Outline(const Sweep& sweep) {
    std::vector<Node> nodes;
    const SweepNode* n = sweep.Head();
    for (int32_t i = 0; i < sweep.GetCount(); ++i, n = sweep.Next(n)) {
        nodes.push_back({n->GetX(), n->GetY(), n->GetFlags()});
    }
    return nodes;
}

// Every edge joins two vertices of the wire (a point of one vertex is
// allowed: a one-node outline closes onto itself).
inline ::testing::AssertionResult EdgesInRange(const BaseObj& o) {
    for (int32_t i = 0; i < o.GetEdgeCount(); ++i) {
        const WireEdge& e = o.GetEdges()[i];
        if (e.first < 0 || e.second < 0 || e.first >= o.GetVertexCount() || e.second >= o.GetVertexCount()) {
            return ::testing::AssertionFailure() << "edge " << i << " leaves the wire";
        }
    }
    return ::testing::AssertionSuccess();
}

// The sweep part of a record behind the Obj part, by the gates of its version.
struct SweepFields {
    std::vector<Node> nodes;                       // 35 and later
    std::vector<std::vector<double>> oldNodes;     // 34 and earlier: x, y, angle in, angle out
    int16_t spline = 1;                            // 35 and later
    uint16_t steps = 4;
    double window[3] = {-2.5, -2.5, 5.0};          // 2 and later
    uint16_t rotationSegments = 16;                // 27 and later
};

inline Bytes SweepRecord(uint8_t v, const SweepFields& f, const ObjFields& obj = ObjFields{}) {
    Bytes b = BaseRecord(v, "Sweep");
    b.Text(ObjRecord(v, obj).Get());
    if (v >= 35) {
        b.I16(static_cast<int16_t>(f.nodes.size()));
        for (const Node& n : f.nodes) b.F64(n.x).F64(n.y).I16(static_cast<int16_t>(n.flags));
        b.I16(f.spline);
    } else {
        b.I16(static_cast<int16_t>(f.oldNodes.size()));
        for (const auto& n : f.oldNodes) {
            for (double value : n) b.F64(value);
        }
    }
    b.I16(static_cast<int16_t>(f.steps));
    if (v >= 2) b.F64(f.window[0]).F64(f.window[1]).F64(f.window[2]);
    if (v >= 27) b.I16(static_cast<int16_t>(f.rotationSegments));
    return b;
}

class SweepTest : public scenetest::PrimitiveTest {
protected:
    void TearDown() override {
        SweepNode::allocationLimit = -1;
        scenetest::PrimitiveTest::TearDown();
    }

    // The edges a wire pass writes, by colour.
    static std::multiset<int32_t> ColoursOf(int32_t firstEdge, int32_t endEdge) {
        std::multiset<int32_t> colours;
        for (int32_t i = firstEdge; i < endEdge; ++i) colours.insert(Edges[i].color);
        return colours;
    }
};

}  // namespace sweeptest
