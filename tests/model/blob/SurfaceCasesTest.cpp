// The polygoniser's case table: the rows given, the counts per polygon
// size, and the rules every row keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/Vector.h"
#include "model/blob/SurfaceCases.h"

namespace {

// Checks the 256-row table that maps a cell's inside and outside corners to one polygon, given as
// a loop of crossed edges. A row's index is a mask of the outside corners, and the helpers turn
// corner and edge numbers into points of the unit cell, so that the rules can be tested
// geometrically. Some rows are compared literally, the others through counts, loop closure, facing
// and the symmetry between a case and its complement.
std::vector<int32_t> Row(int32_t index) {
    const SurfaceCase& row = SurfaceCaseTable()[index];
    return std::vector<int32_t>(row.edges, row.edges + row.count);
}

bool Outside(int32_t index, int32_t corner) {
    return ((index >> corner) & 1) != 0;
}

Vector CornerPoint(int32_t c) {
    // Bit 2 of the corner number is x, bit 0 is y and bit 1 is z, so corner 3 is (0, 1, 1) and
    // corner 4 is (1, 0, 0).
    return Vector((c >> 2) & 1, c & 1, (c >> 1) & 1);
}

Vector EdgeMid(int32_t e) {
    return (CornerPoint(CellEdgeCorners[e][0]) + CornerPoint(CellEdgeCorners[e][1])) * 0.5;
}

// The number of groups of the corners of one side, joined along cell edges.
int32_t Groups(int32_t index, bool outside) {
    std::vector<int32_t> group(8, -1);
    int32_t groups = 0;
    for (int32_t start = 0; start < 8; ++start) {
        // Each corner still without a group starts a flood fill that marks all it can reach on its
        // own side. For index 24 corners 3 and 4 share no edge, so the outside has two groups.
        if (Outside(index, start) != outside || group[start] >= 0) continue;
        std::vector<int32_t> todo = {start};
        group[start] = groups;
        while (!todo.empty()) {
            const int32_t c = todo.back();
            todo.pop_back();
            for (const auto& e : CellEdgeCorners) {
                const int32_t other = e[0] == c ? e[1] : e[1] == c ? e[0] : -1;
                if (other >= 0 && Outside(index, other) == outside && group[other] < 0) {
                    group[other] = groups;
                    todo.push_back(other);
                }
            }
        }
        ++groups;
    }
    return groups;
}

TEST(SurfaceCases, GivenRows) {
    const std::map<int32_t, std::vector<int32_t>> given = {
        {1, {0, 8, 2}},          {254, {0, 2, 8}},    {2, {0, 3, 9}},       {3, {2, 3, 9, 8}},
        {6, {0, 2, 10, 1, 3, 9}}, {15, {8, 10, 11, 9}}, {240, {8, 9, 11, 10}}, {24, {4, 6, 8}},
    };
    for (const auto& [index, edges] : given) EXPECT_EQ(Row(index), edges) << "row " << index;
}

TEST(SurfaceCases, CountsPerPolygonSize) {
    std::map<int32_t, int32_t> sizes;
    for (int32_t i = 0; i < 256; ++i) ++sizes[SurfaceCaseTable()[i].count];
    // The sizes add up to 256. The two empty rows are 0 and 255, where no edge is crossed, which
    // is why the tests below run from 1 to 254.
    const std::map<int32_t, int32_t> expected = {{0, 2}, {3, 82}, {4, 46}, {5, 56}, {6, 46}, {7, 24}};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(SurfaceCaseTable()[0].count, 0);
    EXPECT_EQ(SurfaceCaseTable()[255].count, 0);
}

// Every row names crossed edges only, each once, padded with -1; each two
// following edges share a cell face, so that the polygon closes on the
// cell's surface; and the polygon faces the outside corners it rings.
TEST(SurfaceCases, RowsAreClosedLoopsOfCrossedEdgesFacingOutside) {
    for (int32_t index = 1; index < 255; ++index) {
        const SurfaceCase& row = SurfaceCaseTable()[index];
        SCOPED_TRACE(index);
        ASSERT_GE(row.count, 3);
        ASSERT_LE(row.count, kMaxPolygonVertices);
        for (int32_t m = row.count; m < 8; ++m) EXPECT_EQ(row.edges[m], -1);
        std::set<int32_t> seen;
        Vector normal, centre, outsideEnds;
        int32_t outsideCount = 0;
        for (int32_t m = 0; m < row.count; ++m) {
            const int32_t e = row.edges[m];
            ASSERT_TRUE(e >= 0 && e < kCellEdges);
            EXPECT_TRUE(seen.insert(e).second);
            const int32_t a = CellEdgeCorners[e][0], b = CellEdgeCorners[e][1];
            EXPECT_NE(Outside(index, a), Outside(index, b)) << "edge " << e << " is not crossed";
            // The modulo pairs the last edge with the first, so the closing side is tested too.
            const int32_t next = row.edges[(m + 1) % row.count];
            // Two edges share a face when their four ends agree on an axis.
            bool shareFace = false;
            for (int axis = 0; axis < 3; ++axis) {
                const double v = CornerPoint(a)[axis];
                shareFace = shareFace || (CornerPoint(b)[axis] == v && CornerPoint(CellEdgeCorners[next][0])[axis] == v &&
                                          CornerPoint(CellEdgeCorners[next][1])[axis] == v);
            }
            EXPECT_TRUE(shareFace) << "edges " << e << " and " << next;
            // Summed round a closed loop, these products give the polygon's normal times twice its
            // area, wherever the origin is. Row 1 has the midpoints (0, 0.5, 0), (0.5, 0, 0) and
            // (0, 0, 0.5), which give (-0.25, -0.25, -0.25), pointing at its outside corner 0. The
            // opposite order would flip the sign.
            normal += Cross(EdgeMid(e), EdgeMid(next));
            centre += EdgeMid(e);
            // Only the outside ends of the row's own edges count, so in row 24 corner 3 has no say
            // in the direction.
            outsideEnds += CornerPoint(Outside(index, a) ? a : b);
            ++outsideCount;
        }
        const Vector towardOutside = outsideEnds * (1.0 / outsideCount) - centre * (1.0 / row.count);
        EXPECT_GT(Dot(normal, towardOutside), 0) << "the polygon faces the inside";
    }
}

TEST(SurfaceCases, ComplementsOfSingleGroupCasesAreReversed) {
    int32_t pairs = 0;
    for (int32_t index = 1; index < 255; ++index) {
        // With more than one group on a side, a row rings only part of the surface, and its
        // complement need not ring the same part.
        if (Groups(index, true) != 1 || Groups(index, false) != 1) continue;
        std::vector<int32_t> reversed = Row(255 - index);
        std::reverse(reversed.begin(), reversed.end());
        // Reversing moves the starting edge, and rows start at their lowest one. Row 254 is 0, 2,
        // 8; reversed it is 8, 2, 0, and rotated 0, 8, 2, which is row 1.
        std::rotate(reversed.begin(), std::min_element(reversed.begin(), reversed.end()), reversed.end());
        EXPECT_EQ(Row(index), reversed) << "rows " << index << " and " << 255 - index;
        ++pairs;
    }
    // Guards against a filter that skips nearly everything. Both members of a pair pass it, so
    // each pair counts twice.
    EXPECT_GT(pairs, 100);
}

}  // namespace
