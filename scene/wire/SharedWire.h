// One wire that every instance of a class draws with: built by the first
// instance that finds it missing, freed when the last holder goes.
#pragma once

#include <cstdint>
#include <new>

#include "core/Vector.h"
#include "scene/wire/Wireframe.h"

struct SharedWire {
    Vector* vertices = nullptr;
    WireEdge* edges = nullptr;
    int32_t vertexCount = 0;
    int32_t edgeCount = 0;
    bool built = false;
    // Holders: instances, or for the cone the cones holding a share.
    int32_t count = 0;

    // Fills the arrays once through fill(vertices, edges); false when memory
    // runs out, so that a later call tries again.
    template <typename Fill>
    bool Build(int32_t nVertices, int32_t nEdges, Fill fill) {
        if (built) return true;
        Vector* v = new (std::nothrow) Vector[nVertices];
        WireEdge* e = v ? new (std::nothrow) WireEdge[nEdges] : nullptr;
        if (!v || !e) {
            delete[] v;
            return false;
        }
        fill(v, e);
        vertices = v;
        edges = e;
        vertexCount = nVertices;
        edgeCount = nEdges;
        built = true;
        return true;
    }

    // Points an instance's wire fields at the arrays (empty when not built).
    void Attach(Vector*& v, int32_t& nv, WireEdge*& e, int32_t& ne) const {
        v = vertices;
        e = edges;
        nv = built ? vertexCount : 0;
        ne = built ? edgeCount : 0;
    }

    // A holder goes: its fields are emptied, and the arrays are freed with
    // the last holder. message is logged when more went than came.
    void Leave(Vector*& v, int32_t& nv, WireEdge*& e, int32_t& ne, const char* message);

    void Release() {
        delete[] vertices;
        delete[] edges;
        vertices = nullptr;
        edges = nullptr;
        vertexCount = edgeCount = 0;
        built = false;
    }
};
