// The table is derived from the cube rather than typed in. On each face the
// crossed edges are joined into segments (where the signs alternate round a
// face the outside corners are taken as connected), each segment turned so
// that the outside lies to its left seen from outside the cube; the
// segments close into loops, each started at its lowest edge. A cell keeps
// one polygon: of several loops, the one whose lowest edge is highest.
// The polygons then face the outside, and a pattern and its complement,
// where each side is one edge-connected group, give the same loop reversed.
#include "model/blob/SurfaceCases.h"

#include <algorithm>

const int32_t CellEdgeCorners[kCellEdges][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                                {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

namespace {

// Corner c sits at (c >> 2, c & 1, (c >> 1) & 1) in (i, j, k).
int32_t Coord(int32_t corner, int32_t axis) {
    return axis == 0 ? (corner >> 2) & 1 : axis == 1 ? corner & 1 : (corner >> 1) & 1;
}

int32_t EdgeOf(int32_t a, int32_t b) {
    for (int32_t e = 0; e < kCellEdges; ++e) {
        const int32_t* c = CellEdgeCorners[e];
        if ((c[0] == a && c[1] == b) || (c[0] == b && c[1] == a)) return e;
    }
    return -1;
}

// Twice the midpoint, to stay in integers.
void Mid2(int32_t edge, int32_t out[3]) {
    for (int32_t axis = 0; axis < 3; ++axis) {
        out[axis] = Coord(CellEdgeCorners[edge][0], axis) + Coord(CellEdgeCorners[edge][1], axis);
    }
}

// The sign of ((b - a) x (corner - a)) . normal, all doubled.
int32_t Turn(int32_t a, int32_t b, int32_t corner, const int32_t normal[3]) {
    int32_t pa[3], pb[3], d[3], w[3];
    Mid2(a, pa);
    Mid2(b, pb);
    for (int32_t t = 0; t < 3; ++t) {
        d[t] = pb[t] - pa[t];
        w[t] = 2 * Coord(corner, t) - pa[t];
    }
    const int32_t cross[3] = {d[1] * w[2] - d[2] * w[1], d[2] * w[0] - d[0] * w[2], d[0] * w[1] - d[1] * w[0]};
    return cross[0] * normal[0] + cross[1] * normal[1] + cross[2] * normal[2];
}

SurfaceCase BuildCase(int32_t index) {
    SurfaceCase row{};
    for (int32_t& e : row.edges) e = -1;
    auto outside = [&](int32_t c) { return ((index >> c) & 1) != 0; };

    int32_t next[kCellEdges];
    std::fill(next, next + kCellEdges, -1);
    for (int32_t axis = 0; axis < 3; ++axis) {
        for (int32_t side = 0; side < 2; ++side) {
            int32_t corners[4], n = 0;
            for (int32_t c = 0; c < kCellCorners; ++c) {
                if (Coord(c, axis) == side) corners[n++] = c;
            }
            int32_t normal[3] = {0, 0, 0};
            normal[axis] = side ? 1 : -1;
            int32_t crossed[4], nc = 0;
            for (int32_t p = 0; p < 4; ++p) {
                for (int32_t q = p + 1; q < 4; ++q) {
                    const int32_t e = EdgeOf(corners[p], corners[q]);
                    if (e >= 0 && outside(corners[p]) != outside(corners[q])) crossed[nc++] = e;
                }
            }
            // The segments of the face, each with a corner that tells its sides.
            int32_t segments[2][2], nearCorner[2], ns = 0;
            if (nc == 2) {
                segments[0][0] = crossed[0];
                segments[0][1] = crossed[1];
                for (int32_t c : corners) {
                    if (outside(c)) nearCorner[0] = c;
                }
                ns = 1;
            } else if (nc == 4) {
                // Alternating signs: each inside corner is cut off alone.
                for (int32_t c : corners) {
                    if (outside(c)) continue;
                    int32_t m = 0;
                    for (int32_t d : corners) {
                        const int32_t e = EdgeOf(c, d);
                        if (e >= 0) segments[ns][m++] = e;
                    }
                    nearCorner[ns++] = c;
                }
            }
            for (int32_t s = 0; s < ns; ++s) {
                int32_t a = segments[s][0], b = segments[s][1];
                int32_t turn = Turn(a, b, nearCorner[s], normal);
                if (!outside(nearCorner[s])) turn = -turn;
                if (turn < 0) std::swap(a, b);
                next[a] = b;
            }
        }
    }

    bool seen[kCellEdges] = {};
    for (int32_t start = 0; start < kCellEdges; ++start) {
        if (next[start] < 0 || seen[start]) continue;
        // Starting from the lowest unseen edge, each loop begins at its
        // lowest edge; the last one found is kept.
        SurfaceCase loop{};
        for (int32_t& e : loop.edges) e = -1;
        for (int32_t e = start; !seen[e]; e = next[e]) {
            seen[e] = true;
            if (loop.count < kMaxPolygonVertices) loop.edges[loop.count] = e;
            ++loop.count;
        }
        row = loop;
    }
    return row;
}

struct Table {
    SurfaceCase rows[256];
    Table() {
        for (int32_t i = 0; i < 256; ++i) rows[i] = BuildCase(i);
    }
};

}  // namespace

const SurfaceCase* SurfaceCaseTable() {
    static const Table table;
    return table.rows;
}
