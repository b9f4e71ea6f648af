// Object kinds: the byte that opens every object record and chooses the
// class that reads it.
#pragma once

#include <cstdint>

enum ObjKind : uint8_t {
    kIllegalLo = 0,
    kGroup = 1,
    kCube = 2,
    kSphere = 3,
    kCylinder = 4,
    kCamera = 5,
    kTransSweep = 6,
    kRotatSweep = 7,
    kTaperSweep = 8,
    kVoxel = 9,  // read as a sphere
    kLight = 10,
    kTexture = 11,
    kCsgObject = 12,
    kBezierPatch = 13,
    kBoundingBox = 14,
    kBumpMap = 15,
    kHeightField = 16,
    kCone = 17,
    kTorus = 18,
    kSpotLight = 19,
    kAreaLight = 20,
    kPlane = 21,
    kDisc = 22,
    kTriangleMesh = 23,
    kUserDefined = 24,
    kObjRef = 25,
    kBlob = 26,
    kIllegalHi = 27,
};

// The kind names, bounded by "ILLEGALLO" and "ILLEGALHI".
extern const char* const KindNames[28];

// The name of kinds 1 to 26, "ILLEGAL!" for any other byte.
const char* GetKindName(uint8_t kind);

// The kinds whose export body is one primitive, written inside the block
// that holds it (no declaration of its own).
bool IsInlineKind(uint8_t kind);
