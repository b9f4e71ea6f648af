// The scene operations of the main control: deleting with what depends on
// the object, emptying the scene, the scene's box, counting dependents and
// finding by name.
#include <gtest/gtest.h>

#include <vector>

#include "model/group/Group.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "views/View.h"

namespace {

// Each test starts the application, builds a small scene, runs one scene operation and then reads
// back the shared state: ObjectList, SceneCameras, the registered names, the undo records and the
// control's selection. The application has to be up before anything is added, so SetUp starts it.
// AddObject puts an object in the list, while Named leaves its placing to the test, which hangs it
// in a group, sets it as a bound or appends it by hand. Cameras are counted in SceneCameras and
// not in ObjectList.
class SceneOpsTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }
    static int Count() { return ObjectList.GetCount(); }
    // The quadrant view of type 3D.
    View& ThreeD() { return *Control().GetView(3); }
};

TEST_F(SceneOpsTest, DeletingASpotLightDeletesItsCameraAndTheViewFallsBack) {
    Camera* first = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    Camera* linked = AddCamera("SpotCam", Vector(0, 0, 5), Vector(0, 0, 0));
    auto* spot = AddObject<SpotLight>("Spot1");
    // The camera is now about to be held in four places: the spot light, the 3D view, the current
    // camera and an undo record. Deleting the light frees it, so each of the four has to let go.
    spot->SetCamera(linked);
    ThreeD().SetCamera(linked, true);
    Control().SetCurrentCamera(linked);
    Control().undoBuffer.PushTransform(linked);
    SelectObject(Control(), spot);

    DeleteObject(Control(), spot, true);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(SceneCameras.GetCount(), 1);
    EXPECT_EQ(SceneCameras.GetFirst(), first);
    // Cam1 is the first camera left in the list, and both the view and the control fall back to
    // it.
    EXPECT_EQ(ThreeD().GetCamera(), first);
    EXPECT_EQ(Control().GetCurrentCamera(), first);
    EXPECT_TRUE(IsNameFree("Spot1"));
    EXPECT_TRUE(IsNameFree("SpotCam"));
    EXPECT_TRUE(Control().IsModified());
    // No record keeps the freed camera.
    EXPECT_EQ(Control().undoBuffer.GetCount(), 0);
}

TEST_F(SceneOpsTest, DeletingACameraUnlinksTheSpotLightsInsideGroups) {
    Camera* camera = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    auto* group = AddObject<Group>("Group1");
    auto* inner = Named<Group>("Group2");
    auto* spot = Named<SpotLight>("Spot1");
    // The light sits two groups deep, so a walk over the top level of the list alone would leave
    // it pointing at the freed camera.
    inner->AddChild(spot);
    group->AddChild(inner);
    auto* topSpot = AddObject<SpotLight>("Spot2");
    spot->SetCamera(camera);
    topSpot->SetCamera(camera);
    Control().undoBuffer.PushTransform(camera);
    SelectObject(Control(), camera);

    Control().DeleteCamera(camera);
    EXPECT_EQ(spot->GetCamera(), nullptr);
    EXPECT_EQ(topSpot->GetCamera(), nullptr);
    EXPECT_EQ(SceneCameras.GetCount(), 0);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    // No camera is left to fall back to, so the current one becomes null.
    EXPECT_EQ(Control().GetCurrentCamera(), nullptr);
    EXPECT_EQ(Control().undoBuffer.GetCount(), 0);
    EXPECT_TRUE(IsNameFree("Cam1"));
}

TEST_F(SceneOpsTest, EmptyingDeletesReferencesFirstInAnyOrder) {
    // The list orders of a cube, a reference to it and a reference to that.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
    // Every pass builds the same five names again, so a name left registered by one pass would
    // still be taken in the next.
    for (const auto& order : orders) {
        auto* cube = Named<Cube>("Cube1");
        auto* refA = new ObjRef(cube);
        refA->SetName("RefA");
        RegisterName("RefA");
        auto* refB = new ObjRef(refA);
        refB->SetName("RefB");
        RegisterName("RefB");
        Obj* things[3] = {cube, refA, refB};
        // The order {2, 1, 0} lists RefB, RefA and then the cube, while {0, 1, 2} puts the cube
        // before both references that depend on it.
        for (int i : order) ObjectList.Append(things[i]);
        // A group holding a reference too.
        auto* group = AddObject<Group>("Group1");
        auto* refC = new ObjRef(cube);
        refC->SetName("RefC");
        RegisterName("RefC");
        group->AddChild(refC);
        // RefA and RefC point straight at the cube. RefB points at RefA and does not count here.
        ASSERT_EQ(cube->ReferenceCount(), 2);

        DeleteAllObjects(Control());
        EXPECT_EQ(Count(), 0);
        for (const char* name : {"Cube1", "RefA", "RefB", "RefC", "Group1"}) EXPECT_TRUE(IsNameFree(name)) << name;
    }
    EXPECT_EQ(Log().find("SYMBOL"), std::string::npos) << Log();
}

TEST_F(SceneOpsTest, DeleteWithAndWithoutTheFlag) {
    Camera* camera = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    auto* cube = AddObject<Cube>("Cube1");
    auto* group = AddObject<Group>("Group1");
    auto* child = Named<Sphere>("Ball1");
    group->AddChild(child);
    auto* bound = Named<Cube>("Bound1");
    cube->SetBound(bound);
    bound->SetParent(cube);
    camera->SetLookAtLink(cube);
    Control().undoBuffer.PushTransform(child);

    // Unlinked only: the caller keeps it, its name stays.
    DeleteObject(Control(), cube, false);
    // Only the group is left: the ball hangs inside it and the bound belongs to the cube, so
    // neither was ever in the list.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(camera->GetLookAtLink(), nullptr);
    EXPECT_FALSE(IsNameFree("Cube1"));
    // The cube goes back in the list because the deletion further down expects to find it at the
    // top level.
    ObjectList.Append(cube);

    DeleteObject(Control(), child, false);
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
    // The ball still exists after unlinking, so its undo record stays valid and is kept.
    EXPECT_EQ(Control().undoBuffer.GetCount(), 1);
    group->AddChild(child);

    // Deleted: inside a group, a bound, at the top.
    DeleteObject(Control(), child, true);
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_TRUE(IsNameFree("Ball1"));
    EXPECT_EQ(Control().undoBuffer.GetCount(), 0) << "the child's record went with it";
    // The bound is in no list and no group; it is reached through its parent, and the cube's
    // pointer to it has to be cleared.
    DeleteObject(Control(), bound, true);
    EXPECT_EQ(cube->GetBound(), nullptr);
    EXPECT_TRUE(IsNameFree("Bound1"));
    SelectObject(Control(), cube);
    Control().undoBuffer.PushTransform(cube);
    DeleteObject(Control(), cube, true);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(IsNameFree("Cube1"));
    EXPECT_EQ(Control().undoBuffer.GetCount(), 0);

    // Neither in the list nor inside anything: only camera links go.
    Cube stray(99);
    camera->SetPositionLink(&stray);
    // The cube lives on the stack, so even with the flag set it must not be freed. Being found
    // nowhere is what spares it.
    DeleteObject(Control(), &stray, true);
    EXPECT_EQ(camera->GetPositionLink(), nullptr);
}

TEST_F(SceneOpsTest, DependentsCountReferencesAncestorsAndCameraLinks) {
    Camera* camera = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    Camera* second = AddCamera("Cam2", Vector(-5, -5, 3), Vector(0, 0, 0));
    auto* cube = AddObject<Cube>("Cube1");
    auto* group = AddObject<Group>("Group1");
    auto* inner = Named<Group>("Group2");
    auto* child = Named<Sphere>("Ball1");
    inner->AddChild(child);
    group->AddChild(inner);
    auto* lone = AddObject<Sphere>("Ball2");

    EXPECT_EQ(CountDependents(Control(), lone), 0);
    EXPECT_EQ(CountDependents(Control(), nullptr), 0);
    // Each link counts by itself, not each camera: Cam1 looking at the cube gives 1, the same
    // camera placed on it gives 2, and Cam2 looking at it gives 3.
    camera->SetLookAtLink(cube);
    EXPECT_EQ(CountDependents(Control(), cube), 1);
    camera->SetPositionLink(cube);
    EXPECT_EQ(CountDependents(Control(), cube), 2);
    second->SetLookAtLink(cube);
    EXPECT_EQ(CountDependents(Control(), cube), 3);

    // References to the object and to each ancestor.
    ObjRef toChild(child);
    ObjRef toGroup(group);
    ObjRef toInner(inner);
    // Counting goes upwards from the ball: its own reference, the one to Group2 around it and the
    // one to Group1 around that make 3.
    EXPECT_EQ(CountDependents(Control(), child), 3);
    EXPECT_EQ(CountDependents(Control(), group), 3) << "its own and its children's";
    camera->SetLookAtLink(nullptr);
    camera->SetPositionLink(nullptr);
    second->SetLookAtLink(nullptr);
}

TEST_F(SceneOpsTest, SceneBoundsOfObjectsAndCameras) {
    Vector lo, hi;
    // With nothing in the scene the answer is false and the box stays inside out, low at 1e9 and
    // high at -1e9, so the first real point replaces both ends.
    EXPECT_FALSE(SceneBounds(Control(), lo, hi));
    EXPECT_EQ(lo.x, 1e9);
    EXPECT_EQ(hi.z, -1e9);

    // A camera adds both its position and the point it looks at. Here x runs from -1 to 5, y from
    // -6 to 2 and z from 0.5 to 3.
    AddCamera("Cam1", Vector(5, -6, 3), Vector(-1, 2, 0.5));
    ASSERT_TRUE(SceneBounds(Control(), lo, hi));
    EXPECT_DOUBLE_EQ(lo.x, -1);
    EXPECT_DOUBLE_EQ(lo.y, -6);
    EXPECT_DOUBLE_EQ(lo.z, 0.5);
    EXPECT_DOUBLE_EQ(hi.x, 5);
    EXPECT_DOUBLE_EQ(hi.y, 2);
    EXPECT_DOUBLE_EQ(hi.z, 3);

    auto* cube = AddObject<Cube>("Cube1");
    cube->SetTranslate(Vector(10, 0, 0));
    UpdateWireframeCounts(Control());
    ASSERT_TRUE(SceneBounds(Control(), lo, hi));
    // The cube reaches 1 to each side of its centre: moved to x = 10 it ends at 11, and its lower
    // side at z = -1 goes below the camera's 0.5.
    EXPECT_DOUBLE_EQ(hi.x, 11);
    EXPECT_DOUBLE_EQ(lo.z, -1);
}

TEST_F(SceneOpsTest, FindByNameSearchesChildrenInListOrder) {
    auto* group = AddObject<Group>("Group1");
    auto* child = Named<Sphere>("Ball1");
    // The ball is never appended to the list, so it can be found only by going down into the
    // group.
    group->AddChild(child);
    auto* cube = AddObject<Cube>("Cube1");
    EXPECT_EQ(FindObjectByName(Control(), "Ball1"), child);
    EXPECT_EQ(FindObjectByName(Control(), "Cube1"), cube);
    EXPECT_EQ(FindObjectByName(Control(), "Nothing"), nullptr);
    EXPECT_EQ(FindObjectByName(Control(), nullptr), nullptr);
}

}  // namespace
