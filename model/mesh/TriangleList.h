// The triangles of a mesh over its vertex list. Degenerate triangles and
// triangles that repeat another's three vertices, in the same or the
// opposite turn, are refused and counted.
#pragma once

#include <cstdint>

#include "core/Vector.h"

class VertexList;

struct MeshTriangle {
    int32_t v[3] = {0, 0, 0};
};

// Refused triangles, raised by TriangleList::Add; the RAW reader resets
// and reports them.
extern int32_t DegenerateTriangles;
extern int32_t DuplicateTriangles;
extern int32_t ReversedDuplicateTriangles;

class TriangleList {
public:
    // Shorter cross products of two sides make a triangle degenerate.
    static constexpr double kDegenerate = 0.0001;
    static constexpr int32_t kFull = -1;
    static constexpr int32_t kRefused = -2;

    TriangleList() = default;
    TriangleList(const TriangleList&) = delete;
    TriangleList& operator=(const TriangleList&) = delete;
    ~TriangleList();

    void SetVertices(VertexList* list) { vertexList = list; }

    // Empties the list and makes room for `capacity` triangles (0 frees).
    // False when the capacity is 0 afterwards.
    bool Allocate(int32_t capacity);
    // The new triangle's index; kFull when the list is full, kRefused for a
    // duplicate (searched among vertex a's triangles) or a degenerate one.
    // The indices must name vertices of the vertex list.
    int32_t Add(int32_t a, int32_t b, int32_t c);
    // No range check.
    const MeshTriangle& Get(int32_t index) const { return triangles[index]; }
    MeshTriangle& Get(int32_t index) { return triangles[index]; }
    int32_t GetCount() const { return triangles ? count : 0; }
    int32_t GetCapacity() const { return capacity; }
    // (V0 - V1) x (V0 - V2), not normalised.
    Vector Normal(int32_t index) const;

private:
    MeshTriangle* triangles = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    VertexList* vertexList = nullptr;
};
