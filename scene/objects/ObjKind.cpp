#include "scene/objects/ObjKind.h"

#include <cstring>

#include "scene/objects/BaseObj.h"

const char* const KindNames[28] = {
    "ILLEGALLO",    "GROUP",        "CUBE",          "SPHERE",      "CYLINDER",     "CAMERA",
    "TRANS-SWEEP",  "ROTAT-SWEEP",  "TAPER-SWEEP",   "VOXEL",       "LIGHT",        "TEXTURE",
    "CSG OBJECT",   "BEZIER PATCH", "BOUNDING BOX",  "BUMPMAP",     "HEIGHT FIELD", "CONE",
    "TORUS",        "SPOTLIGHT",    "AREALIGHT",     "PLANE",       "DISC",         "TRIANGLE MESH",
    "USER DEFINED", "OBJCT REFRENC", "BLOB",         "ILLEGALHI",
};

const char* GetKindName(uint8_t kind) {
    // The byte counts as signed: 128 to 255 are below 1.
    auto k = static_cast<int8_t>(kind);
    if (k < kGroup || k > kBlob) return "ILLEGAL!";
    return KindNames[k];
}

bool IsInlineKind(uint8_t kind) {
    switch (kind) {
        case kCube:
        case kSphere:
        case kCylinder:
        case kCone:
        case kTorus:
        case kPlane:
        case kDisc:
        case kObjRef: return true;
        default: return false;
    }
}

namespace {

// The short tags by kind; none outside the table.
const char* const kShortTags[27] = {
    nullptr, "GROUP",  "CUBE",   "SPHERE", "CYLNDR", "CAMERA", "TRASWP", "ROTSWP", "TAPSWP",
    "VOXEL", "PNTLT",  "TEXTR",  nullptr,  "BEZIER", "BOUND",  "BMPMAP", "HGTFLD", "CONE",
    "TORUS", "SPOTLT", "AREALT", "PLANE",  "DISC",   "TRIMSH", "USRDEF", "REFOBJ", "BLOB",
};

void Append(char* text, size_t size, const char* tail) {
    if (!text || size == 0) return;
    size_t used = std::strlen(text);
    size_t room = used < size ? size - 1 - used : 0;
    size_t n = std::strlen(tail);
    if (n > room) n = room;
    std::memcpy(text + used, tail, n);
    text[used + n] = 0;
}

}  // namespace

void ObjectTypeTag(const BaseObj& object, char* text, size_t size, bool shortForm) {
    const uint8_t kind = object.GetKind();
    if (kind == kCsgObject) {
        static const char* const kShortOps[4] = {"UNION", "INTRS", "DIFFR", "MERGE"};
        static const char* const kLongOps[4] = {"UNION", "INTRSCT", "DIFFRNC", "MERGE"};
        const int32_t op = object.GetCsgOperation();
        if (!shortForm) Append(text, size, "CSG ");
        if (op >= 0 && op <= 3) {
            Append(text, size, shortForm ? kShortOps[op] : kLongOps[op]);
        } else {
            char ugh[5] = {'U', 'G', 'H', static_cast<char>('0' + op), 0};
            Append(text, size, ugh);
        }
        return;
    }
    if (shortForm) {
        if (kind < 27 && kShortTags[kind]) Append(text, size, kShortTags[kind]);
        return;
    }
    switch (kind) {
        case kGroup: Append(text, size, "GROUP"); break;
        case kBezierPatch: Append(text, size, "BEZIER"); break;
        case kBoundingBox: Append(text, size, "BND BOX"); break;
        case kTriangleMesh: Append(text, size, "TRNGL MSH"); break;
        case kUserDefined: Append(text, size, "USER DEFD"); break;
        case kObjRef: Append(text, size, "OBJ RFRNC"); break;
        default: Append(text, size, GetKindName(kind)); break;
    }
}
