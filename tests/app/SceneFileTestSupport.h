// The fixture of the scene-file tests: a main control laid out on the
// 800x600 screen, files built byte by byte at any version, and a scene
// holding an object of every kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/MMControl.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "core/Globals.h"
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
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/SymbolTable.h"
#include "scene/objects/Torus.h"
#include "scene/texture/Texture.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/scene/ObjTestSupport.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/ui/WidgetTestSupport.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

namespace scenefiletest {

using scenetest::Bytes;

// Lets values above 32767 through the signed writer: 45000 becomes -20536, which has the same 16
// bits.
inline Bytes& Word(Bytes& b, uint16_t w) { return b.I16(static_cast<int16_t>(w)); }

// A view record of a version: the origin and size, the flags from 17, the
// type and camera name from 31.
inline Bytes ViewRecord(uint8_t v, double originX, const std::string& camera = "") {
    Bytes b;
    // The first double is the one View::GetOrigin returns as x. The other five are fixed, as no
    // test needs to vary them.
    b.F64(originX).F64(20).F64(2).F64(20).F64(3).F64(20);
    // Version 17 has three flag bytes and version 18 adds a fourth. An empty camera name stands
    // for a view without a linked camera.
    if (v > 16) b.U8(1).U8(1).U8(0);
    if (v > 17) b.U8(0);
    if (v > 30) b.U8(0).Str(camera);
    return b;
}

// A cube's record at a version, kind byte first, without texture.
inline Bytes CubeRecord(uint8_t v, const std::string& name, uint8_t kind = kCube) {
    Bytes b;
    // The body does not depend on the kind, so passing another kind gives a cube's data under a
    // different kind byte.
    b.U8(kind).Text(scenetest::BaseRecord(v, name).Get()).Text(scenetest::ObjRecord(v, {}).Get());
    return b;
}

// Owns the main control and gives each test a clean set of scene globals. Objects, textures,
// cameras and names live in global lists, so whatever a test adds stays until EmptyScene removes
// it.
class SceneFileTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The screen mode must be running before the main screen is laid out on it.
        Start(uitest::k800x600x256);
        // Points the texture list at a name the tests do not create, so no list from outside takes
        // part.
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s", dir.Dos("NOLIST.LST").c_str());
        control = std::make_unique<MMControl>();
        LayoutMainScreen(*control);
        ResetSceneParameters();
        DisplayLevel = 10;
        DebugMode = 0;
    }
    void TearDown() override {
        // Needs the control for the selection and the cameras, so it must run before the control
        // is destroyed.
        EmptyScene();
        control.reset();
        TextureListPath[0] = 0;
        DebugMode = 0;
        SceneLoading = 0;
        WidgetTest::TearDown();
    }

    // Everything of the scene, the references' counts given back first.
    void EmptyScene() {
        // The selection goes first, while the object or texture symbol it points to still exists.
        control->SetSelected(nullptr);
        control->DeleteAllCameras();
        // A separate pass before the deletions, because a target can stand ahead of its reference
        // in the list, as Cube001 does before Ref001.
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
            if (o->GetKind() == kObjRef) static_cast<ObjRef*>(o)->SetTarget(nullptr);
        }
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        // Textures go after the objects that use them. The names go last, which makes them free
        // for the next case.
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }

    // The file is only named here; opening and closing it is left to LoadScene, so tests see its
    // results for missing files too.
    int32_t LoadFile(const std::string& name) {
        DataFile file;
        const std::string path = dir.Dos(name);
        file.SetName(path.c_str());
        return LoadScene(*control, file);
    }
    int32_t LoadBytes(const std::string& bytes, const std::string& name = "IN.MDL") {
        dir.Write(name, bytes);
        return LoadFile(name);
    }
    int32_t SaveFile(const std::string& name) {
        DataFile file;
        const std::string path = dir.Dos(name);
        file.SetName(path.c_str());
        return SaveScene(*control, file);
    }
    std::string SavedBytes(const std::string& name = "OUT.MDL") {
        // A failed save is reported but does not stop the caller, which then compares whatever the
        // file holds.
        EXPECT_EQ(SaveFile(name), kSceneFileSuccess);
        return dir.Read(name);
    }

    // The bytes that write puts into a fresh binary file of version 36.
    std::string Written(const std::function<void(DataFile&)>& write) {
        DataFile file;
        const std::string path = dir.Dos("REC.BIN");
        // An earlier call may have left the file behind. It is removed by its host path, while
        // DataFile takes the DOS path.
        std::remove(dir.Host("REC.BIN").c_str());
        EXPECT_TRUE(file.Open(path.c_str(), DataFile::kWrite | DataFile::kBinary));
        // No header is written, so the result starts with the first byte that the callback saves.
        file.SetVersion(36);
        write(file);
        file.Close();
        return dir.Read("REC.BIN");
    }

    // An object appended under a registered name.
    template <class T>
    T* Add(T* object, const char* name) {
        object->SetName(name);
        // Naming the object does not register the name. Without this step it would count as free
        // and a merge would find no clash.
        RegisterName(name);
        // From here on the list holds the object and EmptyScene deletes it through the list.
        ObjectList.Append(object);
        return object;
    }
    Texture* AddTexture(const char* name, uint8_t pigment = Pigment::kSolid) {
        Texture* t = scenetest::Plain(name, pigment);
        RegisterName(name);
        SceneTextures.Append(t);
        return t;
    }
    Camera* AddCamera(const char* name) {
        auto* c = new Camera();
        c->SetName(name);
        RegisterName(name);
        // Cameras have a list of their own and do not count among the objects in ObjectList.
        SceneCameras.Add(c);
        return c;
    }

    // One object of every kind the file holds at the top level, in groups
    // and CSG objects, with textures, bounds, references and linked cameras.
    void BuildEveryKind() {
        Texture* red = AddTexture("Red");
        Texture* checks = AddTexture("Checks", Pigment::kChecker);
        auto* cube = Add(new Cube(NextObjectId++), "Cube001");
        cube->SetTexture(red);
        cube->SetTranslate(Vector(1, 2, 3));
        auto* sphere = Add(new Sphere(NextObjectId++), "Sphere001");
        sphere->SetTexture(checks);
        sphere->SetTextureMode(kTextureGlobal);
        auto* bound = new BoundingBox(NextObjectId++);
        bound->SetName("Bound001");
        RegisterName("Bound001");
        // The bounding box belongs to the sphere and is saved with it, so it is named and
        // registered by hand and not passed to Add, which would also list it at the top level.
        bound->SetParent(sphere);
        sphere->SetBound(bound);
        Add(new Cylinder(NextObjectId++), "Cylinder001");
        Add(new Cone(NextObjectId++), "Cone001");
        Add(new Torus(NextObjectId++), "Torus001");
        Add(new Plane(NextObjectId++), "Plane001");
        Add(new Disc(NextObjectId++), "Disc001");
        auto* lamp = Add(new Light(NextObjectId++), "Light001");
        lamp->SetTranslate(Vector(5, -10, 12));
        auto* spot = Add(new SpotLight(NextObjectId++), "Spot001");
        Add(new AreaLight(NextObjectId++), "Area001");
        Add(new TransSweep(NextObjectId++), "TSweep001");
        Add(new RotatSweep(NextObjectId++), "RSweep001");
        Add(new TaperSweep(NextObjectId++), "PSweep001");
        Add(new Patch(NextObjectId++), "Patch001");
        Add(new HeightField(NextObjectId++), "Height001");
        Add(new TriMesh(NextObjectId++), "Mesh001");
        Add(new UserDefined(NextObjectId++), "Udo001");
        Add(new Blob(), "Blob001");
        // Refers to Cube001, so loading must find the target by itself for a second save to give
        // the same bytes.
        Add(new ObjRef(cube), "Ref001");

        auto* group = new Group(NextObjectId++);
        auto* inner = new Cube(NextObjectId++);
        inner->SetName("Inner001");
        // Children are registered by hand for the same reason as the bounding box: they belong to
        // the group only.
        RegisterName("Inner001");
        group->AddChild(inner);
        auto* nested = new Sphere(NextObjectId++);
        nested->SetName("Inner002");
        RegisterName("Inner002");
        // Shares Red with Cube001, so a texture used both at the top level and inside a group is
        // covered.
        nested->SetTexture(red);
        group->AddChild(nested);
        Add(group, "Group001");

        auto* csg = new Csg(NextObjectId++);
        auto* a = new Cube(NextObjectId++);
        a->SetName("CsgA");
        RegisterName("CsgA");
        auto* b = new Sphere(NextObjectId++);
        b->SetName("CsgB");
        RegisterName("CsgB");
        csg->AddChild(a);
        csg->AddChild(b);
        Add(csg, "Csg001");

        Camera* front = AddCamera("Front");
        front->SetLocation(Vector(0, -12, 6));
        // The cameras come after the objects because their links point to the sphere and the
        // spotlight.
        front->SetLookAtLink(sphere);
        Camera* above = AddCamera("Above");
        above->SetPositionLink(spot);
        // View 3 is the fourth view, the one files hold only from version 30 on.
        control->GetView(3)->SetCamera(front, true);
        // Selects the texture symbol and not the sphere, which is stored as kind 2 with the
        // sphere's name.
        control->SetSelected(sphere->GetTextureRef());
    }

    std::unique_ptr<MMControl> control;
};

}  // namespace scenefiletest
