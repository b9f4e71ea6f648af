// The create menu's commands: a new object of the chosen kind under a name
// the user confirms, a spot light's own camera, and new cameras.
#include <cstdio>
#include <new>

#include "app/MMControl.h"
#include "app/SceneCommands.h"
#include "app/SceneOps.h"
#include "core/Log.h"
#include "core/TextCopy.h"
#include "model/HeightField.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/mesh/TriMesh.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/SymbolTable.h"
#include "scene/objects/Torus.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/MessageBox.h"

namespace {

// Typed names are at most this long.
constexpr int32_t kTypedNameLength = 15;
constexpr int32_t kBezierPatchId = 34;
// Numbers tried for a free name before the last one is proposed anyway.
constexpr int kMaxProposals = 99999;

// Gives each class a plain function whose address fits the table's make pointer. The number is
// taken before the user confirms a name, so a cancelled command leaves a gap in the ids.
template <class T>
Obj* MakeNumbered() {
    return new (std::nothrow) T(NextObjectId++);
}

// Blob is constructed without an id, so the numbered template does not fit it.
Obj* MakeBlob() { return new (std::nothrow) Blob(); }

// Ties a menu id to its name pattern and its maker. A null maker means that only the pattern is
// used here and CreateObject refuses the id.
struct CreateEntry {
    int32_t id;
    const char* format;
    Obj* (*make)();
};

const CreateEntry kCreateTable[] = {
    {21, "Cube%03d", MakeNumbered<Cube>},
    {22, "Sphere%03d", MakeNumbered<Sphere>},
    {23, "Cylndr%03d", MakeNumbered<Cylinder>},
    {24, "TraSwp%03d", MakeNumbered<TransSweep>},
    {25, "RotSwp%03d", MakeNumbered<RotatSweep>},
    {26, "Group%03d", MakeNumbered<Group>},
    {27, "TapSwp%03d", MakeNumbered<TaperSweep>},
    {32, "Light%03d", MakeNumbered<Light>},
    {33, "CSG%03d", MakeNumbered<Csg>},
    {kBezierPatchId, "BzPtch%03d", nullptr},
    {38, "HgtFld%03d", MakeNumbered<HeightField>},
    {39, "Cone%03d", MakeNumbered<Cone>},
    {40, "Torus%03d", MakeNumbered<Torus>},
    {41, "SpotL%03d", MakeNumbered<SpotLight>},
    {42, "AreaL%03d", MakeNumbered<AreaLight>},
    {43, "Plane%03d", MakeNumbered<Plane>},
    {44, "Disc%03d", MakeNumbered<Disc>},
    {45, "TriMsh%03d", MakeNumbered<TriMesh>},
    {47, "Blob%03d", MakeBlob},
};

const CreateEntry* FindEntry(int32_t id) {
    for (const CreateEntry& e : kCreateTable) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

int32_t ScreenCentreX() { return ScreenCanvas ? ScreenCanvas->GetWidth() / 2 : 0; }
int32_t ScreenCentreY() { return ScreenCanvas ? ScreenCanvas->GetHeight() / 2 : 0; }

// The spot light looks through a camera of its own; a full camera list
// leaves the light without one.
void AttachSpotCamera(MMControl& control, SpotLight* spot) {
    char name[BaseObj::kMaxName + 1];
    ProposeName("SpotCam%03d", name, sizeof name);
    auto* camera = new (std::nothrow) Camera;
    if (!camera) return;
    double x, y, z;
    camera->GetScale(x, y, z);
    // Only the X scale is replaced; Y and Z keep the values a new camera starts with.
    camera->SetScale(Vector(0.1, y, z));
    camera->SetName(name);
    if (!SceneCameras.Add(camera)) {
        delete camera;
        return;
    }
    RegisterName(name);
    control.SetModified(true);
    // Both links tie the camera to the light, and the light is given the camera before it is told
    // to aim it. By now the camera list has taken the camera, so it is no longer deleted here.
    camera->SetLookAtLink(spot);
    camera->SetPositionLink(spot);
    spot->SetCamera(camera);
    spot->AimCamera();
}

}  // namespace

const char* CreateNameFormat(int32_t id) {
    const CreateEntry* e = FindEntry(id);
    return e ? e->format : nullptr;
}

// Tries 1, 2, 3 and so on until the registry does not know the name: with "Cube%03d" and Cube001
// taken, the result is Cube002. The width is a minimum, so 1000 gives Cube1000. A null format
// leaves an empty name. The result is only a proposal and is not registered, so callers test the
// name again.
void ProposeName(const char* format, char* name, size_t size) {
    if (!name || size == 0) return;
    name[0] = 0;
    if (!format) return;
    for (int n = 1; n <= kMaxProposals; ++n) {
        std::snprintf(name, size, format, n);
        if (IsNameFree(name)) return;
    }
}

BaseObj* CreateObject(MMControl& control, int32_t id) {
    const CreateEntry* entry = FindEntry(id);
    // The bezier patch is made by its own dialog.
    if (!entry || !entry->make) return nullptr;
    // The object exists before its name is confirmed, so each way out below has to delete it.
    Obj* object = entry->make();
    if (!object) {
        WriteLog("CREATE: Out of memory for a new %s", entry->format);
        return nullptr;
    }
    char name[BaseObj::kMaxName + 1];
    ProposeName(entry->format, name, sizeof name);
    if (!InputBox(name, ScreenCentreX(), ScreenCentreY(), kTypedNameLength, "ENTER OBJECT NAME")) {
        delete object;
        return nullptr;
    }
    // The user may have typed over the proposal, so the final text needs its own test.
    if (!IsNameFree(name)) {
        ErrorBox("AN OBJECT WITH THIS NAME\nEXISTS. ABORTED!");
        delete object;
        return nullptr;
    }
    object->SetName(name);
    // The undo record and the name are entered before the list takes the object, so the failure
    // branch below has to take both back before the delete.
    control.undoBuffer.PushCreate(object);
    control.SetModified(true);
    RegisterName(name);
    if (!ObjectList.Prepend(object)) {
        // No record may be left that names a freed object.
        WriteLog("CREATE: Scene list full, '%s' not made", name);
        NoticeTooManyObjects();
        control.undoBuffer.Forget(object);
        UnregisterName(name);
        delete object;
        return nullptr;
    }
    // The light gets its camera only once it is in the scene, so a refused light never leaves a
    // camera linked to it.
    if (object->GetKind() == kSpotLight) AttachSpotCamera(control, static_cast<SpotLight*>(object));
    return object;
}

// Cameras go into SceneCameras and not into the object list. The name is registered only after the
// list has taken the camera, so a refused one needs nothing but the delete.
BaseObj* CreateCamera(MMControl& control) {
    char name[BaseObj::kMaxName + 1];
    ProposeName("Camera%02d", name, sizeof name);
    if (!InputBox(name, ScreenCentreX(), ScreenCentreY(), kTypedNameLength, "ENTER CAMERA NAME")) return nullptr;
    if (!IsNameFree(name)) {
        ErrorBox("AN OBJECT\nWITH THIS\nNAME EXISTS.");
        return nullptr;
    }
    auto* camera = new (std::nothrow) Camera;
    if (!camera) return nullptr;
    camera->SetName(name);
    if (!SceneCameras.Add(camera)) {
        delete camera;
        return nullptr;
    }
    RegisterName(name);
    control.SetModified(true);
    return camera;
}
