/*
 * Turns a kind byte into a newly built object of the matching class, whose load constructor reads
 * the rest of the record from the stream. The caller has already consumed the kind byte and owns
 * the result. The two failures are told apart by known: an unread kind clears it, while a failed
 * allocation returns null with it still set.
 */
#include "model/group/ObjectFactory.h"

#include <new>

#include "core/DataFile.h"
#include "model/HeightField.h"
#include "model/UserDefined.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"

Obj* LoadObjectOfKind(uint8_t kind, DataFile& stream, bool& known) {
    // Callers that give no place are taken to be reading a group's children.
    return LoadObjectOfKind(kind, stream, known, RecordPlace::kInGroup);
}

Obj* LoadObjectOfKind(uint8_t kind, DataFile& stream, bool& known, RecordPlace place) {
    // Only the default case clears this, so a null from any other case means that the allocation
    // failed. The constructor has then not run and the record is still unread in the stream.
    known = true;
    switch (kind) {
        case kGroup:
            return new (std::nothrow) Group(stream, true);
        case kCube:
            return new (std::nothrow) Cube(stream, true);
        case kSphere:
        // A voxel record is read by the sphere class too.
        case kVoxel:
            return new (std::nothrow) Sphere(stream, true);
        case kCylinder:
            return new (std::nothrow) Cylinder(stream, true);
        case kTransSweep:
            return new (std::nothrow) TransSweep(stream, true);
        case kRotatSweep:
            return new (std::nothrow) RotatSweep(stream, true);
        case kTaperSweep:
            return new (std::nothrow) TaperSweep(stream, true);
        case kLight:
            return new (std::nothrow) Light(stream, true);
        // The braces give csg a scope of its own; without them the later case labels would jump
        // past its initialisation, which does not compile.
        case kCsgObject: {
            // Must be set before the constructor starts, because the record is read inside it.
            LoadingCsg = 1;
            Obj* csg = new (std::nothrow) Csg(stream, true);
            // A construction that never ran leaves the switch to us.
            LoadingCsg = 0;
            return csg;
        }
        case kBezierPatch:
            return new (std::nothrow) Patch(stream, true);
        case kBoundingBox:
            // The only kind for which the place matters: the same record becomes a plain cube at
            // top level and a bound inside a group.
            if (place == RecordPlace::kTopLevel) return new (std::nothrow) Cube(stream, true);
            return new (std::nothrow) BoundingBox(stream, true);
        case kHeightField:
            return new (std::nothrow) HeightField(stream, true);
        case kCone:
            return new (std::nothrow) Cone(stream, true);
        case kTorus:
            return new (std::nothrow) Torus(stream, true);
        case kSpotLight:
            return new (std::nothrow) SpotLight(stream, true);
        case kAreaLight:
            return new (std::nothrow) AreaLight(stream, true);
        case kPlane:
            return new (std::nothrow) Plane(stream, true);
        case kDisc:
            return new (std::nothrow) Disc(stream, true);
        case kTriangleMesh:
            return new (std::nothrow) TriMesh(stream, true);
        case kUserDefined:
            return new (std::nothrow) UserDefined(stream, true);
        case kObjRef:
            return new (std::nothrow) ObjRef(stream, true);
        case kBlob:
            return new (std::nothrow) Blob(stream, true);
        default:
            known = false;
            return nullptr;
    }
}
