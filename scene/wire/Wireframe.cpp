#include "scene/wire/Wireframe.h"

#include <new>

#include "core/Log.h"

class Edges Edges;
class EdgeObj EdgeObj;
class COORDS COORDS;

namespace {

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
    return static_cast<int>(static_cast<int64_t>(count) * 100 / max);
}

}  // namespace

// ---- Edges ----------------------------------------------------------------------------

bool Edges::Create(uint16_t kb) {
    if (records && kb != sizeKB) Free();
    DummyEdge = WireEdge();
    if (records) return true;
    int32_t n = static_cast<int32_t>(kb) * 1024 / 9;
    records = new (std::nothrow) WireEdge[n];
    max = records ? n - 1 : 0;
    sizeKB = records ? kb : 0;
    return records != nullptr;
}

void Edges::Free() {
    delete[] records;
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
    int32_t n = static_cast<int32_t>(kb) * 256;
    owners = new (std::nothrow) BaseObj*[n]();
    max = owners ? n - 1 : 0;
    sizeKB = owners ? kb : 0;
    return owners != nullptr;
}

void EdgeObj::Free() {
    delete[] owners;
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
    if (kb == sizeKB) return true;
    Free();
    int32_t n = static_cast<int32_t>(kb) * 1024 / 24;
    vertices = new (std::nothrow) Vector[n];
    if (vertices) {
        max = n;
        sizeKB = kb;
    }
    return vertices != nullptr;
}

void COORDS::Free() {
    delete[] vertices;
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
    int32_t end = last;
    if (end > max - 1) end = max - 1;
    if (end > source.max - 1) end = source.max - 1;
    for (int32_t i = first < 0 ? 0 : first; i <= end; ++i) vertices[i] = source.vertices[i];
}
