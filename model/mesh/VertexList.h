// The vertices of a triangle mesh. Coincident points (within 1e-7 on every
// axis) are merged into the vertex that came first; each vertex keeps the
// triangles that use it. The vertex list and the triangle list of a mesh
// refer to each other; the mesh owns both.
#pragma once

#include <cstdint>

#include "model/mesh/LongList.h"

class TriangleList;

struct MeshVertex {
    int32_t mark = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    // Indices of the triangles that use the vertex.
    LongList triangles;
};

class VertexList {
public:
    // Points closer than this on every axis are one vertex.
    static constexpr double kSamePoint = 9.999999999999998e-08;

    VertexList() = default;
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;
    ~VertexList();

    void SetTriangles(TriangleList* list) { triangleList = list; }

    // Empties the list and sets room for `capacity` vertices (0 frees all).
    // The storage grows up to the capacity as vertices arrive. False when
    // the capacity is 0 afterwards (memory included).
    bool Allocate(int32_t capacity);
    // The index of the earliest vertex within kSamePoint of the point on
    // every axis; else a new vertex, or -1 when the list is full.
    int32_t AddOrFind(double x, double y, double z);
    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    // No range check.
    MeshVertex& Get(int32_t index) { return vertices[index]; }
    const MeshVertex& Get(int32_t index) const { return vertices[index]; }
    // Removes every vertex no triangle uses: the last vertex moves into the
    // hole and its triangles are renumbered; the merge index follows.
    void RemoveUnused();

private:
    // A slot of the merge grid: the newest vertex of its cell and a tag of
    // the cell's hash, so that most probes need not look at the vertex.
    struct GridSlot {
        uint32_t tag = 0;
        int32_t head = -1;
    };

    struct RecentPoint {
        double x = 0, y = 0, z = 0;
        int32_t index = -1;
    };

    int32_t Find(double x, double y, double z);
    RecentPoint* Recent(double x, double y, double z) const;
    bool GrowStorage();
    bool SameCell(int32_t vertex, int64_t ix, int64_t iy, int64_t iz) const;
    uint32_t CellSlot(int64_t ix, int64_t iy, int64_t iz) const;
    bool GrowCells();
    int32_t FindInCells(double x, double y, double z) const;
    int32_t FindFar(double x, double y, double z) const;
    void Index(int32_t vertex);
    void FreeIndex();

    MeshVertex* vertices = nullptr;
    int32_t stored = 0;  // vertices made so far, at most the capacity
    int32_t count = 0;
    int32_t capacity = 0;
    TriangleList* triangleList = nullptr;

    // The merge index: a hashed grid of cells, each slot the newest vertex
    // of its cell (the cell is told by that vertex's coordinates), the older
    // ones chained through `next`; points too far out for a cell number
    // chain in `far`.
    GridSlot* cells = nullptr;
    uint32_t cellMask = 0;
    int32_t cellCount = 0;
    int32_t* next = nullptr;
    int32_t far = -1;
    RecentPoint* recent = nullptr;
};
