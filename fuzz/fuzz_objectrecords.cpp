// Reads arbitrary bytes at the file version the first byte chooses, in one
// of two forms the same byte picks: the textures of a scene or object file
// followed by plain object records (the BaseObj and Obj parts), or the
// records of every primitive, light, reference, height field, user-defined
// object, triangle mesh, bezier patch, sweep, blob, group and CSG object
// behind its kind byte and then a camera list (groups and CSG objects
// through the object factory). A mesh's RAW name is pointed at a scratch
// file of the home and a user-defined object reads the input itself as its
// UDO file, at any depth, so that nothing outside the home is opened.
// Resolves the links, writes everything back, draws it (a patch or sweep
// also as its editor shows it, and after the editor's point or node
// operations, a blob evaluated at resolution 10 and back), evaluates every
// CSG object, runs the inside and segment tests and writes the
// textures as raytracer text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/HeightField.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/group/ObjectFactory.h"
#include "model/UserDefined.h"
#include "core/Globals.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureBody.h"
#include "scene/wire/Wireframe.h"
#include <new>
#include "model/patch/Patch.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "model/mesh/TriMesh.h"
#include "model/blob/Blob.h"

namespace {

constexpr int kMaxObjects = 64;
// A CSG object is evaluated when its children hold no more edges than this,
// so that an input stays quick.
constexpr int32_t kMaxEvaluatedEdges = 2000;

struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", dir.c_str());
        input = dir + "FUZZ.MDL";
        output = dir + "BACK.MDL";
        raw = dir + "MESH.RAW";
        if (std::FILE* f = dos::Fopen(raw.c_str(), "wb")) {
            std::fputs("0 0 0 1 0 0 0 1 0\n0 0 0 0 1 0 1 0 0\n1 0 0 0 1 0 0 0 1\n0 0 0 0 0 0 1 1 1\n", f);
            std::fclose(f);
        }
        // One body kept alive, so that the texture defaults are read once.
        keeper = new TextureBody();
        COORDS.Create(16);
        Edges.Create(4);
        EdgeObj.Create(4);
    }
    ~Scratch() {
        delete keeper;
    }
    ScratchDir& home = FuzzHome("objectrecords");
    std::string input;
    std::string output;
    std::string raw;
    TextureBody* keeper = nullptr;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

// The class of a kind byte reads the record behind it, by the table the
// scene loader uses at the top level; null for a kind it does not read.
Obj* LoadKind(uint8_t kind, DataFile& file) {
    bool known = false;
    Obj* obj = LoadObjectOfKind(kind, file, known, RecordPlace::kTopLevel);
    // Whatever name was read, the scratch file is read in its place.
    if (obj && kind == kTriangleMesh) static_cast<TriMesh*>(obj)->SetRawFile(Place().raw.c_str());
    return obj;
}

// The patch editor's side: the nets drawn with and without the surface,
// the boxes, and the point operations over whatever links the file holds.
void ExercisePatch(Patch& patch) {
    double box[6];
    patch.GetNetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    patch.SetEditing(true);
    for (bool surface : {true, false}) {
        patch.SetShowSurface(surface);
        Matrix m;
        MatIdentity(m);
        patch.UpdateMatrix(m);
        patch.UpdateNets();
        int32_t v = 0, e = 0;
        patch.AddWire(v, e, &patch, false);
        patch.AssignWireRange(v, e);
    }
    patch.InvertMarks();
    Vector centre;
    patch.GetMarkedCentre(centre);
    patch.MoveMarked(0.5, -0.25, 1);
    patch.ScaleMarked(Vector(2, 2, 2), Vector(1, 1, 1), centre, true);
    patch.RotateMarked(3, Vector(0, 1, 0), Vector(1, 0, 0), centre);
    patch.Mirror(2);
    patch.SnapMarked(0.5, 0, 0.25);
    patch.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    patch.SetEditing(false);
    patch.SetDrawAsBox(true);
    int32_t v = 0, e = 0;
    patch.AddWire(v, e, nullptr, true);
}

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
    o.IntersectSegment(Vector(-3, 0.5, 0.25), Vector(3, -0.5, 0.75), hits, outside);
    o.CountLights();
    o.FindUntextured();
    if (auto* patch = dynamic_cast<Patch*>(&o)) ExercisePatch(*patch);
    if (auto* blob = dynamic_cast<Blob*>(&o)) {
        blob->Evaluate(10);
        blob->AddWire(v, e, blob, true);
        blob->Evaluate(10);
    }
}

// Every object of the tree, depth first, the holders before their children.
template <typename Visit>
void ForEachInTree(Obj* o, const Visit& visit) {
    if (!o) return;
    visit(o);
    if (Group* g = o->AsGroup()) {
        for (GroupMember* m = g->GetMembers().First(); m; m = g->GetMembers().Next(m)) {
            ForEachInTree(m->GetObject(), visit);
        }
    }
}

// Files named by the input are never opened: scratch files stand in.
void Redirect(Obj* o) {
    ForEachInTree(o, [](Obj* x) {
        if (x->GetKind() == kUserDefined) {
            auto* udo = static_cast<UserDefined*>(x);
            if (*udo->GetUdoFile()) udo->SetUdoFile(Place().input.c_str());
        } else if (x->GetKind() == kTriangleMesh && x->GetParent()) {
            static_cast<TriMesh*>(x)->SetRawFile(Place().raw.c_str());
        }
    });
}

// The group operations, a copy, and every CSG object evaluated, drawn,
// tested and dropped again.
void ExerciseGroup(Group& group) {
    double box[6];
    group.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    group.IsUnreferenced();
    group.TotalReferenceCount();
    group.CountPrimitives();
    group.FindByName("");
    delete group.Copy();
    std::vector<Csg*> csgs;
    ForEachInTree(&group, [&](Obj* x) {
        if (x->GetKind() == kCsgObject) csgs.push_back(static_cast<Csg*>(x));
    });
    for (Csg* csg : csgs) {
        int32_t edges = 0;
        ForEachInTree(csg, [&](Obj* x) { edges += x->GetEdgeCount(); });
        if (edges > kMaxEvaluatedEdges) continue;
        csg->CountEvalSteps();
        if (csg->EvaluateWire(Csg::kEvaluate)) {
            int32_t v = 0, e = 0;
            Matrix m;
            MatIdentity(m);
            group.UpdateMatrix(m);
            group.AddWire(v, e, csg, true);
            int side = 0;
            double value = 0;
            csg->GetInside(Vector(0.25, 0.5, -0.125), side, value);
        }
        csg->EvaluateWire(20);
    }
    group.DeleteReferences();
}

bool IsSweep(const Obj& o) {
    return o.GetKind() == kTransSweep || o.GetKind() == kRotatSweep || o.GetKind() == kTaperSweep;
}

// As the sweep editor drives it: drawn flat, its nodes searched, inserted,
// deleted and moved, then drawn again as a surface, and copied.
void ExerciseSweep(Sweep& sweep) {
    sweep.SetEditing(true);
    int32_t v = 0, e = 0;
    sweep.AddWire(v, e, &sweep, true);
    double box[6];
    sweep.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    SweepNode* node = nullptr;
    sweep.NearestNode(0.5, 0.25, node);
    sweep.InsertNode(0.25, -0.5);
    sweep.DeleteNode(node);
    sweep.MarkAll();
    sweep.MoveMarked(0.125, -0.25);
    sweep.ScaleMarked(2, 1.5, 1, 1, 0, 0.5, true);
    sweep.RotateMarked(0, 1, 1, 0, 0.25, 0.25);
    sweep.SnapMarked(0.25, 0.5);
    sweep.InvertMarks();
    sweep.Mirror(2);
    v = e = 0;
    sweep.AddWire(v, e, nullptr, false);
    sweep.SetEditing(false);
    sweep.SetWireBuilt(false);
    v = e = 0;
    sweep.AddWire(v, e, &sweep, true);
    sweep.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    delete sweep.Copy();
}

// Kind-byte records up to the camera list that a kind 0 starts.
void LoadKindRecords(DataFile& file) {
    for (int k = 0; k < kMaxObjects && !file.HasError(); ++k) {
        uint8_t kind = 0;
        if (!file.ReadByte(kind)) break;
        if (kind == 0) {
            SceneCameras.Load(file);
            break;
        }
        Obj* obj = LoadKind(kind, file);
        if (!obj) break;
        if (IsNameFree(obj->GetName())) {
            RegisterName(obj->GetName());
        } else {
            obj->SetName(MakeUniqueName(obj->GetName(), true));
        }
        if (!ObjectList.Append(obj)) delete obj;
    }
}

void Empty() {
    // References give their counts back before anything is deleted.
    // References give their counts back before anything is deleted, at any
    // depth, so that no group gives one back to an object already gone.
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        ForEachInTree(o->AsObj(), [](Obj* x) {
            if (x->GetKind() == kObjRef) static_cast<ObjRef*>(x)->SetTarget(nullptr);
        });
    }
    SceneCameras.Clear();
    while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
    SceneTextures.Clear();
    PredefinedTextures.Clear();
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Scratch& place = Place();
    // An input that ended the program in a CSG record left the switch set.
    LoadingCsg = 0;
    uint8_t version = static_cast<uint8_t>(data[0] % 37);
    bool kindRecords = data[0] / 37 % 2 == 1;
    std::FILE* out = dos::Fopen(place.input.c_str(), "wb");
    if (!out) return 0;
    if (size > 1) std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    DataFile file;
    if (file.Open(place.input.c_str(), DataFile::kRead | DataFile::kBinary)) {
        file.SetVersion(version);
        // Plain records follow textures: a scene file's texture list part at
        // even versions, an object file's textures at odd ones.
        if (!kindRecords) {
            if (version % 2 == 0) {
                SceneTextures.Load(file);
            } else {
                LoadObjectTextures(file, SceneTextures);
            }
        }
        if (Texture* first = SceneTextures.GetFirst()) {
            if (Texture* copy = first->Copy()) PredefinedTextures.Append(copy);
        }
        if (kindRecords) {
            LoadKindRecords(file);
        } else {
            for (int k = 0; k < kMaxObjects && !file.HasError(); ++k) {
                auto* obj = new (std::nothrow) Obj(file, true);
                if (!obj) break;
                if (!ObjectList.Append(obj)) delete obj;
            }
        }
        file.Close();
    }
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Redirect(o->AsObj());
        o->ResolveLinks();
    }
    SceneCameras.ResolveLinks();

    int32_t v = 0, e = 0;
    DataFile back;
    if (back.Open(place.output.c_str(), DataFile::kWrite | DataFile::kBinary)) {
        back.SetVersion(36);
        SceneTextures.Save(back);
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
            Obj* obj = o->AsObj();
            obj->Save(back);
            Matrix m;
            MatIdentity(m);
            obj->UpdateMatrix(m);
            Exercise(*obj);
            if (IsSweep(*obj)) ExerciseSweep(static_cast<Sweep&>(*obj));
            if (Group* group = obj->AsGroup()) ExerciseGroup(*group);
        }
        SceneCameras.Save(back);
        back.Close();
    }
    SceneCameras.AddWire(v, e, nullptr);
    if (std::FILE* text = std::tmpfile()) {
        for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) {
            t->WritePOV(1, text);
            t->WritePolyray(1, text);
        }
        std::fclose(text);
    }
    Empty();
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunFuzzInput([&] { RunOne(data, size); });
    // An input that ended the program left its objects behind.
    Empty();
    return 0;
}
