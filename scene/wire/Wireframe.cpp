/*
 * Keeps edges, edge owners and vertices in three global stores, each one zeroed block made by
 * Create and given back by Free. Access is checked against max, which is zero while a store is
 * empty, so an index is answered by a dummy until a Create succeeds. References and pointers
 * handed out last only until Free or a Create that changes the size.
 */
#include "scene/wire/Wireframe.h"

#include "core/Log.h"

class Edges Edges;
class EdgeObj EdgeObj;
class COORDS COORDS;

namespace {

// The dummies are writable: a stray write stays readable until the next one or, for edge and
// owner, the next Create.
WireEdge DummyEdge;
bool EdgesWarned = false;
BaseObj* DummyOwner = nullptr;
bool EdgeObjWarned = false;
Vector DummyVertex;
// One flag for every vertex store and both of its access operations.
bool CoordsWarned = false;

// A store without room reads as full, so that a wire pass stops at once.
int Percent(int32_t count, int32_t max) {
    if (max <= 0) return 100;
    // Widened first, since count * 100 overflows 32 bits from 21474837 on. A count past max gives
    // more than 100.
    return static_cast<int>(static_cast<int64_t>(count) * 100 / max);
}

// The stores are large and mostly empty: zeroed blocks, whose pages are
// only taken as wires reach them, in place of records written one by one
// at start-up. Every record type here is plain data whose zero bytes are
// its defaults. A store of no record still has its block, as new[] gave.
template <class T>
T* ZeroedArray(int32_t n) {
    return static_cast<T*>(AllocateZeroed(n > 0 ? static_cast<size_t>(n) : 1, sizeof(T)));
}

}  // namespace

// ---- Edges ----------------------------------------------------------------------------

bool Edges::Create(uint16_t kb) {
    // A new size drops the old records before allocating, so a failure leaves the store empty; the
    // same size keeps the records and their contents.
    if (records && kb != sizeKB) Free();
    DummyEdge = WireEdge();
    if (records) return true;
    int32_t n = static_cast<int32_t>(kb) * 1024 / 9;
    records = ZeroedArray<WireEdge>(n);
    // 256 KB gives 29127 records and max 29126, so the last usable index is 29125.
    max = records ? n - 1 : 0;
    sizeKB = records ? kb : 0;
    return records != nullptr;
}

void Edges::Free() {
    ReleaseZeroed(records);
    records = nullptr;
    allocated = 0;
    max = 0;
    sizeKB = 0;
}

int Edges::UsagePercent(int32_t count) const {
    return Percent(count, max);
}

WireEdge& Edges::operator[](int32_t index) {
    if (index >= 0 && index < max) return records[index];
    if (!EdgesWarned) {
        EdgesWarned = true;
        WriteLog("Edges: Index [%ld] out of range in operator[].", static_cast<long>(index));
    }
    return DummyEdge;
}

// ---- EdgeObj ----------------------------------------------------------------------------

bool EdgeObj::Create(uint16_t kb) {
    if (owners && kb != sizeKB) Free();
    DummyOwner = nullptr;
    if (owners) return true;
    // 16 KB gives 4096 slots, of which indexes 0 to 4094 pass the check.
    int32_t n = static_cast<int32_t>(kb) * 256;
    owners = ZeroedArray<BaseObj*>(n);
    max = owners ? n - 1 : 0;
    sizeKB = owners ? kb : 0;
    return owners != nullptr;
}

void EdgeObj::Free() {
    ReleaseZeroed(owners);
    owners = nullptr;
    allocated = 0;
    max = 0;
    sizeKB = 0;
}

BaseObj*& EdgeObj::operator[](int32_t index) {
    if (index >= 0 && index < max) return owners[index];
    if (!EdgeObjWarned) {
        EdgeObjWarned = true;
        WriteLog("EdgeObj: Index [%ld] out of range in operator[].", static_cast<long>(index));
    }
    return DummyOwner;
}

// ---- COORDS ----------------------------------------------------------------------------

bool COORDS::Create(uint16_t kb) {
    // sizeKB is set only once the allocation succeeded, so a failed size is tried again. Zero on
    // an empty store answers true without allocating.
    if (kb == sizeKB) return true;
    Free();
    // No spare vertex here: 256 KB gives 10922, all usable.
    int32_t n = static_cast<int32_t>(kb) * 1024 / 24;
    vertices = ZeroedArray<Vector>(n);
    if (vertices) {
        max = n;
        sizeKB = kb;
    }
    return vertices != nullptr;
}

void COORDS::Free() {
    ReleaseZeroed(vertices);
    vertices = nullptr;
    allocated = 0;
    max = 0;
    sizeKB = 0;
}

int COORDS::UsagePercent(int32_t count) const {
    return Percent(count, max);
}

Vector& COORDS::operator[](int32_t index) {
    if (index >= 0 && index < max) return vertices[index];
    if (!CoordsWarned) {
        CoordsWarned = true;
        WriteLog("COORDS: Index [%ld] out of range in operator[].", static_cast<long>(index));
    }
    return DummyVertex;
}

Vector* COORDS::Adress(int32_t index, int32_t count) {
    if (index < 0 || index >= max) {
        if (!CoordsWarned) {
            CoordsWarned = true;
            WriteLog("COORDS: Index [%ld] out of range in Adress().", static_cast<long>(index));
        }
        return count <= 1 ? &DummyVertex : nullptr;
    }
    // Summed in 64 bits so that a large count cannot wrap. With max 100, index 98 takes count 2
    // but not 3.
    if (static_cast<int64_t>(index) + count - 1 >= max) {
        if (!CoordsWarned) {
            CoordsWarned = true;
            WriteLog("COORDS: Index+offset [%ld+%ld] out of range in Adress().", static_cast<long>(index),
                     static_cast<long>(count));
        }
        return nullptr;
    }
    return vertices + index;
}

void COORDS::CopyRange(const COORDS& source, int32_t first, int32_t last) {
    if (last >= max) {
        WriteLog("COORDS: CopyRange:Too many requested %ld-%ld. cpMax:%ld Max:%ld", static_cast<long>(first),
                 static_cast<long>(last), static_cast<long>(source.max), static_cast<long>(max));
    }
    if (!vertices || !source.vertices) return;
    // The log above does not stop the copy, which is only cut: with max 100 and source.max 80, -5
    // to 120 copies 0 to 79.
    int32_t end = last;
    if (end > max - 1) end = max - 1;
    if (end > source.max - 1) end = source.max - 1;
    for (int32_t i = first < 0 ? 0 : first; i <= end; ++i) vertices[i] = source.vertices[i];
}
