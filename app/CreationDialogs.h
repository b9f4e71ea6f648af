// The two create commands that ask more than a name: the bezier patch's
// shape dialog, and the import of a description file of user-defined
// wireframe objects.
#pragma once

#include <cstdint>

class Obj;
class Patch;

// Limits that keep a patch within its 24 pieces. The tube shape builds at
// most 7 rings (14 pieces): a larger count would make an empty patch.
constexpr int32_t kMaxFlatPieces = 24;
constexpr int32_t kMaxTubeRings = 7;
constexpr int32_t kMaxCylinderRings = 6;

// The "CREATE BEZIER PATCH" dialog; the patch of the chosen shape with the
// given name, or null when cancelled. Naming, registering and recording
// it are the caller's.
Patch* CreateBezierPatch(const char* name);

// Reads the description file: each object becomes a USER DEFINED object,
// named and registered; a single one is put at the head of the scene list,
// several are gathered in a group that stands there. Answers the group or
// the single object (what was made before a failure included), or null
// when nothing was made.
Obj* ImportUdoFile(const char* path);
