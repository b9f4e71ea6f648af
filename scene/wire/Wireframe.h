// The wireframe store: every object writes its wire into three global
// arrays of fixed capacity, and the views draw from them. An index out of
// range never fails; it is logged once and reaches a dummy element.
//
// Each class and its one global instance share a name, as the rest of the
// system speaks of them; further instances (the views' private vertex
// copies) are declared through the aliases below.
#pragma once

#include <cstdint>

#include "core/Vector.h"

class BaseObj;

// One edge: its colour and two vertex indices. Capacities count 9 bytes a
// record, the packed size; in memory the record keeps its natural alignment,
// so that its indices can be handed on by reference.
struct WireEdge {
    uint8_t color = 0;
    int32_t first = 0;
    int32_t second = 0;

    void Set(int32_t a, int32_t b, uint8_t c) {
        first = a;
        second = b;
        color = c;
    }
    void SetVertices(int32_t a, int32_t b) {
        first = a;
        second = b;
    }
};

class Edges {
public:
    Edges() = default;
    Edges(const Edges&) = delete;
    Edges& operator=(const Edges&) = delete;
    ~Edges() { Free(); }

    // floor(kb * 1024 / 9) records, of which all but the last are usable.
    bool Create(uint16_t kb);
    void Free();
    bool IsAllocated() const { return allocated || records; }
    int32_t GetMax() const { return max; }
    int UsagePercent(int32_t count) const;
    WireEdge& operator[](int32_t index);

private:
    uint8_t allocated = 0;
    WireEdge* records = nullptr;
    int32_t max = 0;
    uint16_t sizeKB = 0;
};

class EdgeObj {
public:
    EdgeObj() = default;
    EdgeObj(const EdgeObj&) = delete;
    EdgeObj& operator=(const EdgeObj&) = delete;
    ~EdgeObj() { Free(); }

    // kb * 256 owner slots, of which all but the last are usable.
    bool Create(uint16_t kb);
    void Free();
    bool IsAllocated() const { return allocated || owners; }
    int32_t GetMax() const { return max; }
    // Every scene thing that draws edges owns them: objects and texture symbols.
    BaseObj*& operator[](int32_t index);

private:
    uint8_t allocated = 0;
    BaseObj** owners = nullptr;
    int32_t max = 0;
    uint16_t sizeKB = 0;
};

class COORDS {
public:
    COORDS() = default;
    // A copy starts empty: nothing is copied.
    COORDS(const COORDS&) {}
    COORDS& operator=(const COORDS&) = delete;
    ~COORDS() { Free(); }

    // floor(kb * 1024 / 24) vertices; the same size again keeps the array.
    bool Create(uint16_t kb);
    void Free();
    bool IsAllocated() const { return allocated || vertices; }
    int32_t GetMax() const { return max; }
    int UsagePercent(int32_t count) const;
    Vector& operator[](int32_t index);
    // The run of count vertices from index; the dummy for a single vertex at
    // an index out of range; null when the run would leave the array.
    Vector* Adress(int32_t index, int32_t count);
    // Vertices first to last of the source into the same places here, as far
    // as both arrays reach.
    void CopyRange(const COORDS& source, int32_t first, int32_t last);

private:
    uint8_t allocated = 0;
    Vector* vertices = nullptr;
    int32_t max = 0;
    uint16_t sizeKB = 0;
};

using EdgeStore = class Edges;
using EdgeOwnerStore = class EdgeObj;
using CoordsStore = class COORDS;

extern class Edges Edges;
extern class EdgeObj EdgeObj;
extern class COORDS COORDS;

// Whether a wire of so many vertices and edges fits behind the next
// indexes: one that does not is left out of the views, with an empty range.
inline bool WireFits(int32_t nextVertex, int32_t vertices, int32_t nextEdge, int32_t edges) {
    return static_cast<int64_t>(nextVertex) + vertices < COORDS.GetMax() &&
           static_cast<int64_t>(nextEdge) + edges < Edges.GetMax();
}
