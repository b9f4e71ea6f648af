/*
 * Gives each kind byte its display name and tells which kinds the export treats as a single
 * primitive. Names are found by position, so KindNames must keep the order and length of ObjKind.
 */
#include "scene/objects/ObjKind.h"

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
    // Obj::ExportDeclaration opens an object block for the kinds listed; a kind left to the
    // default must write its own.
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
