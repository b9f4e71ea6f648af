#include "model/mesh/VertexList.h"

#include <cmath>
#include <cstring>
#include <new>

#include "model/mesh/TriangleList.h"

namespace {

// The grid's cell edge. Any size above twice the merge distance finds the
// same vertices; a small one keeps dense meshes to few vertices a cell.
constexpr double kInverseCell = 65536.0;
// Coordinates beyond this have no cell number; their vertices are searched
// one by one. Points within the merge distance of it are searched both ways.
constexpr double kFarLimit = 1e12;
// Searches reach a little beyond the merge distance, so that the rounding of
// the cell numbers cannot hide a neighbour.
constexpr double kReach = 2 * VertexList::kSamePoint;
// The first storage and cell table; both double from there.
constexpr int32_t kFirstStorage = 1024;
constexpr uint32_t kFirstCells = 2048;
// Points asked for lately, by their exact coordinates: a mesh names each
// vertex several times, mostly soon after its first time.
constexpr uint32_t kRecentPoints = 8192;

uint64_t HashCell(int64_t ix, int64_t iy, int64_t iz) {
    uint64_t h = static_cast<uint64_t>(ix) * 0x9e3779b97f4a7c15ull;
    h ^= static_cast<uint64_t>(iy) * 0xc2b2ae3d27d4eb4full + (h >> 29);
    h ^= static_cast<uint64_t>(iz) * 0x165667b19e3779f9ull + (h >> 32);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
}

// Cells are centred on multiples of the cell size, so that round
// coordinates (integers, halves, ...) lie far from a cell's edge.
int64_t CellNumber(double v) {
    return static_cast<int64_t>(std::floor(v * kInverseCell + 0.5));
}

bool Near(double a, double b) {
    return std::fabs(a - b) < VertexList::kSamePoint;
}

// Whether a coordinate, widened by the reach, still has cell numbers.
bool InGrid(double v) {
    return std::fabs(v) - kReach <= kFarLimit;
}

bool Far(double v) {
    return !(std::fabs(v) <= kFarLimit);  // NaN too
}

}  // namespace

VertexList::~VertexList() {
    delete[] vertices;
    FreeIndex();
}

void VertexList::FreeIndex() {
    delete[] cells;
    delete[] next;
    delete[] recent;
    cells = nullptr;
    next = nullptr;
    recent = nullptr;
    cellMask = 0;
    cellCount = 0;
    far = -1;
}

bool VertexList::Allocate(int32_t wanted) {
    delete[] vertices;
    vertices = nullptr;
    FreeIndex();
    stored = count = capacity = 0;
    if (wanted <= 0) return false;
    const int32_t first = wanted < kFirstStorage ? wanted : kFirstStorage;
    vertices = new (std::nothrow) MeshVertex[static_cast<size_t>(first)];
    next = new (std::nothrow) int32_t[static_cast<size_t>(first)];
    cells = new (std::nothrow) GridSlot[kFirstCells];
    // Without it the search is only slower.
    recent = new (std::nothrow) RecentPoint[kRecentPoints];
    if (!vertices || !next || !cells) {
        delete[] vertices;
        vertices = nullptr;
        FreeIndex();
        return false;
    }
    cellMask = kFirstCells - 1;
    stored = first;
    capacity = wanted;
    return true;
}

bool VertexList::GrowStorage() {
    int64_t wanted = static_cast<int64_t>(stored) * 2;
    if (wanted > capacity) wanted = capacity;
    auto* larger = new (std::nothrow) MeshVertex[static_cast<size_t>(wanted)];
    auto* largerNext = new (std::nothrow) int32_t[static_cast<size_t>(wanted)];
    if (!larger || !largerNext) {
        delete[] larger;
        delete[] largerNext;
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        larger[i].mark = vertices[i].mark;
        larger[i].x = vertices[i].x;
        larger[i].y = vertices[i].y;
        larger[i].z = vertices[i].z;
        larger[i].triangles.Swap(vertices[i].triangles);
        largerNext[i] = next[i];
    }
    delete[] vertices;
    delete[] next;
    vertices = larger;
    next = largerNext;
    stored = static_cast<int32_t>(wanted);
    return true;
}

bool VertexList::SameCell(int32_t vertex, int64_t ix, int64_t iy, int64_t iz) const {
    const MeshVertex& m = vertices[vertex];
    return CellNumber(m.x) == ix && CellNumber(m.y) == iy && CellNumber(m.z) == iz;
}

uint32_t VertexList::CellSlot(int64_t ix, int64_t iy, int64_t iz) const {
    const uint64_t h = HashCell(ix, iy, iz);
    const auto tag = static_cast<uint32_t>(h >> 32);
    uint32_t s = static_cast<uint32_t>(h) & cellMask;
    while (cells[s].head >= 0 && (cells[s].tag != tag || !SameCell(cells[s].head, ix, iy, iz))) {
        s = (s + 1) & cellMask;
    }
    return s;
}

bool VertexList::GrowCells() {
    const uint32_t slots = (cellMask + 1) * 2;
    auto* table = new (std::nothrow) GridSlot[slots];
    if (!table) return false;
    GridSlot* old = cells;
    const uint32_t oldMask = cellMask;
    cells = table;
    cellMask = slots - 1;
    for (uint32_t i = 0; i <= oldMask; ++i) {
        if (old[i].head < 0) continue;
        const MeshVertex& m = vertices[old[i].head];
        uint32_t s = static_cast<uint32_t>(HashCell(CellNumber(m.x), CellNumber(m.y), CellNumber(m.z))) & cellMask;
        while (cells[s].head >= 0) s = (s + 1) & cellMask;
        cells[s] = old[i];
    }
    delete[] old;
    return true;
}

int32_t VertexList::FindInCells(double x, double y, double z) const {
    int64_t lo[3], hi[3];
    const double p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        // Clamped to the grid: a point just outside it may meet vertices inside.
        double a = p[k] - kReach, b = p[k] + kReach;
        if (a < -kFarLimit) a = -kFarLimit;
        if (b > kFarLimit) b = kFarLimit;
        lo[k] = CellNumber(a);
        hi[k] = CellNumber(b);
    }
    int32_t best = -1;
    for (int64_t ix = lo[0]; ix <= hi[0]; ++ix) {
        for (int64_t iy = lo[1]; iy <= hi[1]; ++iy) {
            for (int64_t iz = lo[2]; iz <= hi[2]; ++iz) {
                // The chain runs newest first: the last match is the earliest.
                for (int32_t v = cells[CellSlot(ix, iy, iz)].head; v >= 0; v = next[v]) {
                    const MeshVertex& m = vertices[v];
                    if ((best < 0 || v < best) && Near(m.x, x) && Near(m.y, y) && Near(m.z, z)) best = v;
                }
            }
        }
    }
    return best;
}

int32_t VertexList::FindFar(double x, double y, double z) const {
    int32_t best = -1;
    for (int32_t v = far; v >= 0; v = next[v]) {
        const MeshVertex& m = vertices[v];
        if (Near(m.x, x) && Near(m.y, y) && Near(m.z, z)) best = v;  // the chain runs newest first
    }
    return best;
}

void VertexList::Index(int32_t vertex) {
    const MeshVertex& m = vertices[vertex];
    if (Far(m.x) || Far(m.y) || Far(m.z)) {
        next[vertex] = far;
        far = vertex;
        return;
    }
    const int64_t ix = CellNumber(m.x), iy = CellNumber(m.y), iz = CellNumber(m.z);
    GridSlot& slot = cells[CellSlot(ix, iy, iz)];
    if (slot.head < 0) {
        ++cellCount;
        slot.tag = static_cast<uint32_t>(HashCell(ix, iy, iz) >> 32);
    }
    next[vertex] = slot.head;
    slot.head = vertex;
}

// The same coordinates always find the same vertex: the earliest within
// the distance stays the earliest while vertices are only added.
VertexList::RecentPoint* VertexList::Recent(double x, double y, double z) const {
    if (!recent) return nullptr;
    uint64_t bits[3];
    std::memcpy(bits, &x, 8);
    std::memcpy(bits + 1, &y, 8);
    std::memcpy(bits + 2, &z, 8);
    uint64_t h = bits[0] * 0x9e3779b97f4a7c15ull ^ bits[1] * 0xc2b2ae3d27d4eb4full ^ bits[2] * 0x165667b19e3779f9ull;
    h ^= h >> 29;
    return &recent[(h * 0xbf58476d1ce4e5b9ull) >> 51];
}

int32_t VertexList::AddOrFind(double x, double y, double z) {
    if (!vertices) return -1;
    RecentPoint* seen = Recent(x, y, z);
    if (seen && seen->index >= 0 && seen->x == x && seen->y == y && seen->z == z) return seen->index;
    const int32_t index = Find(x, y, z);
    if (seen && index >= 0) *seen = RecentPoint{x, y, z, index};
    return index;
}

int32_t VertexList::Find(double x, double y, double z) {
    int32_t found = -1;
    if (InGrid(x) && InGrid(y) && InGrid(z)) found = FindInCells(x, y, z);
    if (Far(x + kReach) || Far(x - kReach) || Far(y + kReach) || Far(y - kReach) || Far(z + kReach) ||
        Far(z - kReach)) {
        const int32_t distant = FindFar(x, y, z);
        if (distant >= 0 && (found < 0 || distant < found)) found = distant;
    }
    if (found >= 0) return found;
    if (count == capacity) return -1;
    if (count == stored && !GrowStorage()) return -1;
    // The table stays at most half full; without room for that the vertex
    // cannot be found again, so it is not taken.
    if (static_cast<uint64_t>(cellCount + 1) * 2 > static_cast<uint64_t>(cellMask) + 1 && !GrowCells()) return -1;
    MeshVertex& m = vertices[count];
    m.mark = 0;
    m.x = x;
    m.y = y;
    m.z = z;
    m.triangles.Clear();
    Index(count);
    return count++;
}

void VertexList::RemoveUnused() {
    bool removed = false;
    int32_t i = 0;
    while (i < count) {
        if (vertices[i].triangles.GetCount() > 0) {
            ++i;
            continue;
        }
        const int32_t last = count - 1;
        if (i != last && triangleList) {
            const LongList& moved = vertices[last].triangles;
            for (int32_t k = 0; k < moved.GetCount(); ++k) {
                MeshTriangle& t = triangleList->Get(moved.Get(k));
                for (int32_t& v : t.v) {
                    if (v == last) v = i;
                }
            }
        }
        if (i != last) {
            vertices[i].mark = vertices[last].mark;
            vertices[i].x = vertices[last].x;
            vertices[i].y = vertices[last].y;
            vertices[i].z = vertices[last].z;
            vertices[i].triangles.Swap(vertices[last].triangles);
        }
        vertices[last].triangles.Clear();
        --count;
        removed = true;
    }
    if (!removed) return;
    // The vertices moved: the grid is laid again in their new order.
    for (uint32_t k = 0; recent && k < kRecentPoints; ++k) recent[k].index = -1;
    for (uint32_t s = 0; s <= cellMask; ++s) cells[s].head = -1;
    cellCount = 0;
    far = -1;
    for (int32_t v = 0; v < count; ++v) Index(v);
}
