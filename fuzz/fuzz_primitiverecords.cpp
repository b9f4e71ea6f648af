// Reads arbitrary bytes as the object records of cubes, planes, bounds,
// spheres, cylinders, cones, tori, discs, lights, references and cameras
// (each behind its kind byte), then a camera list, at the file version the
// first byte chooses; resolves the links, writes everything back, draws it
// and runs the inside and segment tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <random>
#include <string>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "FuzzHome.h"
#include "scene/Camera.h"
#include "scene/Cone.h"
#include "scene/Cube.h"
#include "scene/Cylinder.h"
#include "scene/Disc.h"
#include "scene/Intersection.h"
#include "scene/Light.h"
#include "scene/ObjKind.h"
#include "scene/ObjRef.h"
#include "scene/ObjectList.h"
#include "scene/SceneGlobals.h"
#include "scene/Sphere.h"
#include "scene/SymbolTable.h"
#include "scene/Texture.h"
#include "scene/Torus.h"
#include "scene/Wireframe.h"

namespace {

// Each input goes through a scratch file, so that the object constructors read it through a
// DataFile. The entry point fills the global ObjectList and SceneCameras, resolves links once
// reading has stopped, saves and exercises the objects, and lets Empty take it all down. Those
// lists and the symbol table outlive a call, so whatever an input registers has to be gone before
// the next one starts. The paths and the wire stores are set up once, by the first input that has
// a byte.
constexpr int kMaxObjects = 64;

struct Scratch {
    Scratch() {
        const std::string& dir = home.Dos();
        // The directory text is joined straight to the file names here, so it must end in its
        // separator.
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", dir.c_str());
        input = dir + "FUZZ.MDL";
        output = dir + "BACK.MDL";
        COORDS.Create(16);
        Edges.Create(4);
        EdgeObj.Create(4);
    }
    FuzzHome home{"primitiverecords"};
    std::string input;
    std::string output;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

// The class of a kind byte reads the record behind it; null for a kind
// this target does not read.
Obj* LoadKind(uint8_t kind, DataFile& file) {
    // The caller has already consumed the kind byte, so each constructor starts at the record
    // itself. A failed allocation gives null just as an unknown kind does, and the caller stops
    // reading in both cases.
    switch (kind) {
        case kCube:
        case kBoundingBox:
            return new (std::nothrow) Cube(file, true);
        case kPlane:
            return new (std::nothrow) Plane(file, true);
        case kSphere:
        case kVoxel:
            return new (std::nothrow) Sphere(file, true);
        case kCylinder:
            return new (std::nothrow) Cylinder(file, true);
        case kCone:
            return new (std::nothrow) Cone(file, true);
        case kTorus:
            return new (std::nothrow) Torus(file, true);
        case kDisc:
            return new (std::nothrow) Disc(file, true);
        case kLight:
            return new (std::nothrow) Light(file, true);
        case kSpotLight:
            return new (std::nothrow) SpotLight(file, true);
        case kAreaLight:
            return new (std::nothrow) AreaLight(file, true);
        case kObjRef:
            return new (std::nothrow) ObjRef(file, true);
        default:
            return nullptr;
    }
}

// The results are thrown away; what counts is that the calls finish on whatever values the record
// held.
void Exercise(Obj& o) {
    int32_t v = 0, e = 0;
    o.AddWire(v, e, &o, true);
    double box[6];
    o.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    int side = 0;
    double value = 0;
    o.GetInside(Vector(0.5, -0.25, 0.125), side, value);
    IntersectionList hits;
    bool outside = false;
    // The segment runs by (6, -1, 0.5), so it crosses the region around the origin without being
    // parallel to an axis.
    o.IntersectSegment(Vector(-3, 0.5, 0.25), Vector(3, -0.5, 0.75), hits, outside);
    o.CountLights();
    o.FindUntextured();
}

// Both while loops ask for the first entry again after each deletion, so they end because Delete
// takes the entry off its list.
void Empty() {
    // References give their counts back before anything is deleted.
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (o->GetKind() == kObjRef) {
            if (Obj* target = static_cast<ObjRef*>(o)->GetTarget()) target->RemoveReference();
        }
    }
    SceneCameras.Clear();
    while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
    // Textures go after the objects, so that no listed object outlives a texture it uses.
    SceneTextures.Clear();
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Scratch& place = Place();
    // The remainder gives 0 to 36, and 36 is also the version written back below; a first byte of
    // 40 gives version 3.
    uint8_t version = static_cast<uint8_t>(data[0] % 37);
    std::FILE* out = dos::Fopen(place.input.c_str(), "wb");
    if (!out) return 0;
    if (size > 1) std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    DataFile file;
    if (file.Open(place.input.c_str(), DataFile::kRead | DataFile::kBinary)) {
        file.SetVersion(version);
        for (int k = 0; k < kMaxObjects && !file.HasError(); ++k) {
            uint8_t kind = 0;
            if (!file.ReadByte(kind)) break;
            // A zero kind ends the object records and announces the camera list. Nothing behind
            // that list is read.
            if (kind == 0) {
                SceneCameras.Load(file);
                break;
            }
            Obj* obj = LoadKind(kind, file);
            // The length of an unknown record can't be told, so the next kind byte can't be found.
            // Objects read so far stay and go through the later steps.
            if (!obj) break;
            // The first object with a name keeps it; if a second record carries the same name,
            // that object is renamed.
            if (IsNameFree(obj->GetName())) {
                RegisterName(obj->GetName());
            } else {
                obj->SetName(MakeUniqueName(obj->GetName(), true));
            }
            // An object the list refuses still belongs to this loop and is freed here.
            if (!ObjectList.Append(obj)) delete obj;
        }
        file.Close();
    }
    // This waits until all records are in, because a link may point to an object that comes later
    // in the file.
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) o->ResolveLinks();
    SceneCameras.ResolveLinks();

    DataFile back;
    if (back.Open(place.output.c_str(), DataFile::kWrite | DataFile::kBinary)) {
        // Saving uses 36 whatever version was read, so records read at an older version are
        // written at this one.
        back.SetVersion(36);
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
            Obj* obj = o->AsObj();
            obj->Save(back);
            // A fresh identity for each object keeps one object's transform out of the next.
            Matrix m;
            MatIdentity(m);
            obj->UpdateMatrix(m);
            Exercise(*obj);
        }
        SceneCameras.Save(back);
        back.Close();
    }
    int32_t v = 0, e = 0;
    SceneCameras.AddWire(v, e, nullptr);
    Empty();
    dos::Remove((place.home.Dos() + "ZOBRA.ERR").c_str());
    return 0;
}
