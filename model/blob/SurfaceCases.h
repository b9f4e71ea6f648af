// The polygoniser's case table: for each pattern of outside corners of a
// lattice cell, the one polygon to emit, as lattice-edge numbers in order.
//
// Corners (i, j across a slice, k-1 the previous slice): 0 (i,j,k-1),
// 1 (i,j+1,k-1), 2 (i,j,k), 3 (i,j+1,k), 4 (i+1,j,k-1), 5 (i+1,j+1,k-1),
// 6 (i+1,j,k), 7 (i+1,j+1,k); a case sets bit c when corner c is outside.
// Edges: 0 0-1, 1 2-3, 2 0-2, 3 1-3, 4 4-5, 5 6-7, 6 4-6, 7 5-7, 8 0-4,
// 9 1-5, 10 2-6, 11 3-7.
#pragma once

#include <cstdint>

struct SurfaceCase {
    int32_t count;      // 0, or 3 to 7
    int32_t edges[8];   // in polygon order; -1 past the count
};

inline constexpr int32_t kCellCorners = 8;
inline constexpr int32_t kCellEdges = 12;
inline constexpr int32_t kMaxPolygonVertices = 7;

// The two corners of each cell edge.
extern const int32_t CellEdgeCorners[kCellEdges][2];

// The table, built on first use.
const SurfaceCase* SurfaceCaseTable();
