#include "scene/wire/SharedWire.h"

#include "core/Log.h"

void SharedWire::Leave(Vector*& v, int32_t& nv, WireEdge*& e, int32_t& ne, const char* message) {
    --count;
    // The fields never free the arrays themselves: an instance whose build
    // failed may be the last one while another built them.
    v = nullptr;
    e = nullptr;
    nv = ne = 0;
    if (count <= 0) Release();
    if (count < 0) WriteLog("%s", message);
}
