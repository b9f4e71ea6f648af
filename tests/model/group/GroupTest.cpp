// Groups: their children, references, names, copies, extent and wire.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "model/group/Group.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "tests/model/group/GroupTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

// An object whose copy cannot be made.
class NoCopy : public Obj {
public:
    explicit NoCopy(int32_t id) : Obj(id) {}
    // Null is how a failed copy reaches the Copy of the group around it, which then stops.
    BaseObj* Copy() const override { return nullptr; }
};

class GroupTest : public grouptest::GroupTest {};

TEST_F(GroupTest, ChildrenGoWhereTheyAreAskedAndTheGroupRefusesItself) {
    Group group(1);
    Cube* a = Named<Cube>("A");
    Cube* b = Named<Cube>("B");
    Cube* c = Named<Cube>("C");
    Cube* d = Named<Cube>("D");
    // AddChild hands back what it refuses, so null means the child was taken.
    EXPECT_EQ(group.AddChild(a), nullptr);
    EXPECT_EQ(group.AddChildFirst(b), nullptr);
    EXPECT_EQ(group.InsertChild(c, b), nullptr);
    // Behind a stranger means at the head.
    group.InsertChild(d, &group);
    // The group comes back as refused: as its own child it would make the tree endless. A null
    // child also returns null, so only the count below shows that nothing was added for it.
    EXPECT_EQ(group.AddChild(&group), &group);
    EXPECT_EQ(group.AddChild(nullptr), nullptr);
    ASSERT_EQ(group.GetChildCount(), 4);
    // Step by step the list is A; then B, A; then B, C, A, as C goes behind B; then D, B, C, A.
    const Obj* order[] = {d, b, c, a};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group.GetChild(i + 1), order[i]);
        EXPECT_EQ(order[i]->GetParent(), &group);
    }
    // Children are numbered from 1, and a number outside 1 to 4 gives null.
    EXPECT_EQ(group.GetChild(0), nullptr);
    EXPECT_EQ(group.GetChild(5), nullptr);
    EXPECT_EQ(group.AsGroup(), &group);
    EXPECT_TRUE(group.HasChildren());
}

TEST_F(GroupTest, RemoveChildReachesIntoNestedGroupsAndTheBound) {
    Group top(1);
    auto* middle = Named<Group>("Middle");
    auto* inner = Named<Group>("Inner");
    Cube* deep = Named<Cube>("Deep");
    Cube* after = Named<Cube>("After");
    // The tree is Top with Middle and Last, Middle with Inner and Sibling, and Inner with Deep and
    // After. Both cubes removed first lie two groups below the one that is asked.
    inner->AddChild(deep);
    inner->AddChild(after);
    middle->AddChild(inner);
    middle->AddChild(Named<Cube>("Sibling"));
    top.AddChild(middle);
    top.AddChild(Named<Cube>("Last"));
    auto* bound = new BoundingBox(NextObjectId++);
    bound->SetName("Bound");
    RegisterName("Bound");
    top.SetBound(bound);

    // Without deleting: the object only loses its parent.
    ASSERT_TRUE(top.RemoveChild(deep, false));
    EXPECT_EQ(deep->GetParent(), nullptr);
    EXPECT_EQ(inner->GetChildCount(), 1);
    EXPECT_FALSE(IsNameFree("Deep"));
    // An object removed without deleting belongs to the caller again and keeps its name registered
    // until it is deleted.
    delete deep;

    // This time the object itself is deleted, so the pointer must not be used afterwards. Its name
    // is free again.
    ASSERT_TRUE(top.RemoveChild(after, true));
    EXPECT_TRUE(IsNameFree("After"));
    EXPECT_EQ(inner->GetChildCount(), 0);

    // The bound is not in the child list, yet RemoveChild finds it and clears the group's pointer
    // to it.
    ASSERT_TRUE(top.RemoveChild(bound, true));
    EXPECT_EQ(top.GetBound(), nullptr);
    EXPECT_TRUE(IsNameFree("Bound"));

    // This cube lives on the stack, so a group that deleted an object it does not hold would crash
    // here. The answer is false and the object stays untouched.
    Cube stranger(9);
    EXPECT_FALSE(top.RemoveChild(&stranger, true));

    // While the switch is off, deleting leaves the name alone.
    UnregisterNamesOnDelete = 0;
    // Child 2 of Top is "Last", behind "Middle".
    ASSERT_TRUE(top.RemoveChild(top.GetChild(2), true));
    EXPECT_FALSE(IsNameFree("Last"));
}

TEST_F(GroupTest, ReferencesGoFirstAndGiveTheirCountsBack) {
    // Declared before the group so that it outlives it, and its count can be read after the group
    // is gone.
    std::unique_ptr<Cube> outside(Named<Cube>("Outside"));
    auto group = std::make_unique<Group>(1);
    auto* near = new ObjRef(outside.get());
    // A chain: far refers to near, and near to the outer cube. Since near comes first in the list,
    // deleting in list order would hit it while far still counts on it.
    auto* far = new ObjRef(near);
    Cube* kept = Named<Cube>("Kept");
    group->AddChild(near);
    group->AddChild(far);
    group->AddChild(kept);
    EXPECT_EQ(outside->ReferenceCount(), 1);
    EXPECT_EQ(near->ReferenceCount(), 1);
    // Only the counts of the members are added up: near has 1, far and kept have 0. The outer
    // cube's count is not included.
    EXPECT_EQ(group->TotalReferenceCount(), 1);

    // Referred to from inside only; the reference to the outer cube is not
    // the group's concern.
    EXPECT_TRUE(group->IsUnreferenced());
    // A count that no reference in the group accounts for. The total rises to 2 while only far
    // points at a member, so something outside must be using the group.
    kept->AddReference();
    EXPECT_FALSE(group->IsUnreferenced());
    kept->RemoveReference();

    // The reference to a reference listed before it goes in one pass; its
    // target, in the next.
    EXPECT_EQ(group->DeleteReferences(), 1);
    EXPECT_EQ(near->ReferenceCount(), 0);
    EXPECT_EQ(group->GetChildCount(), 2);
    group->AddChildFirst(new ObjRef(near));
    // The destructor has to clear the references before the other children. Deleting near gives
    // the outer cube its count back.
    group.reset();
    EXPECT_EQ(outside->ReferenceCount(), 0);
    EXPECT_EQ(Log().find("Referenced object"), std::string::npos) << Log();
}

TEST_F(GroupTest, RemovingAReferenceReleasesItsTarget) {
    std::unique_ptr<Cube> target(Named<Cube>("Target"));
    Group group(1);
    auto* ref = new ObjRef(target.get());
    group.AddChild(ref);
    ASSERT_TRUE(group.RemoveChild(ref, true));
    EXPECT_EQ(target->ReferenceCount(), 0);
}

TEST_F(GroupTest, ExtentCountsObjectsButNotLightsCamerasOrTheBound) {
    Group group(1);
    double box[6];
    group.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    // With nothing to measure, the minimum stays above the maximum. Starting values this far out
    // are replaced by the first real extent.
    EXPECT_EQ(box[0], 1e60);
    EXPECT_EQ(box[3], -1e60);

    Cube* cube = Named<Cube>("Cube");
    cube->SetTranslate(Vector(5, 0, 0));
    group.AddChild(cube);
    auto* light = Named<Light>("Lamp");
    light->SetTranslate(Vector(100, 0, 0));
    group.AddChild(light);
    auto* spot = Named<SpotLight>("Spot");
    spot->SetTranslate(Vector(-100, 0, 0));
    group.AddChild(spot);
    auto* bound = new BoundingBox(NextObjectId++);
    // Were the bound counted, the extent would reach 50 to each side. The two lights would stretch
    // it to 100 and -100 along x.
    bound->SetScale(Vector(50, 50, 50));
    group.SetBound(bound);
    group.SetTranslate(Vector(0, 1, 0));
    PlaceAtTop(group);
    group.GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    // The first three values are the minima, the last three the maxima. The cube reaches 1 to each
    // side of its centre: 5 - 1 = 4 and 5 + 1 = 6 along x. Along y the group lifts it by 1, which
    // gives 0 to 2.
    EXPECT_EQ(box[0], 4);
    EXPECT_EQ(box[3], 6);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[4], 2);
    EXPECT_EQ(group.CountLights(), 2);
    EXPECT_EQ(group.CountPrimitives(), 3);
}

TEST_F(GroupTest, ACopyNamesEveryChildAnewAndStopsAtAFailedCopy) {
    Group group(1);
    group.SetName("Set");
    auto* inner = Named<Group>("Inner");
    inner->AddChild(Named<Sphere>("Ball"));
    group.AddChild(Named<Cube>("Box"));
    group.AddChild(inner);
    group.SetCollapsed(true);
    {
        // The copy lives in this block only, so its names are free again before the second copy is
        // made.
        std::unique_ptr<BaseObj> made(group.Copy());
        auto* copy = static_cast<Group*>(made.get());
        ASSERT_EQ(copy->GetChildCount(), 2);
        EXPECT_TRUE(copy->IsCollapsed());
        EXPECT_EQ(copy->GetKind(), kGroup);
        for (int32_t i = 1; i <= 2; ++i) {
            Obj* child = copy->GetChild(i);
            EXPECT_EQ(child->GetParent(), copy);
            // The originals keep their names, so each copied child needs a new one, and that one
            // must be registered too.
            EXPECT_STRNE(child->GetName(), group.GetChild(i)->GetName());
            EXPECT_FALSE(IsNameFree(child->GetName()));
        }
        // Renaming also has to reach the children of a nested group.
        Obj* ball = copy->GetChild(2)->AsGroup()->GetChild(1);
        EXPECT_STRNE(ball->GetName(), "Ball");
        EXPECT_FALSE(IsNameFree(ball->GetName()));
    }
    // Stands third, between children that can be copied. The copy ends here, so "Behind" is
    // missing from it as well.
    group.AddChild(new NoCopy(NextObjectId++));
    group.AddChild(Named<Cube>("Behind"));
    std::unique_ptr<BaseObj> partial(group.Copy());
    // The caller still gets the group with the two children made before the failure, not null, and
    // owns it.
    EXPECT_EQ(static_cast<Group*>(partial.get())->GetChildCount(), 2);
    EXPECT_NE(Log().find("GROUP: Copy Ctor failed."), std::string::npos);
}

TEST_F(GroupTest, NamesOfTheWholeTreeComeAndGoTogether) {
    Group group(1);
    group.SetName("Top");
    // Built with new and SetName alone, so none of these names is registered until RegisterNames
    // is called below.
    auto* inner = new Group(NextObjectId++);
    inner->SetName("Inner");
    auto* ball = new Sphere(NextObjectId++);
    ball->SetName("Ball");
    // The bound of a child that is no group is not visited.
    auto* childBound = new BoundingBox(NextObjectId++);
    childBound->SetName("BallBound");
    ball->SetBound(childBound);
    inner->AddChild(ball);
    group.AddChild(inner);
    auto* bound = new BoundingBox(NextObjectId++);
    bound->SetName("TopBound");
    group.SetBound(bound);

    group.RegisterNames();
    for (const char* name : {"Top", "Inner", "Ball", "TopBound"}) EXPECT_FALSE(IsNameFree(name)) << name;
    EXPECT_TRUE(IsNameFree("BallBound"));
    // The search by name covers the bound as well as nested children, and it tells upper from
    // lower case.
    EXPECT_EQ(group.FindByName("TopBound"), bound);
    EXPECT_EQ(group.FindByName("Ball"), ball);
    EXPECT_EQ(group.FindByName("ball"), nullptr);
    group.UnregisterNames();
    for (const char* name : {"Top", "Inner", "Ball", "TopBound"}) EXPECT_TRUE(IsNameFree(name)) << name;
    RegisterName("BallBound");
    RegisterName("TopBound");
    // The group and its children deleted hereafter give up these.
    RegisterName("Inner");
}

TEST_F(GroupTest, SpotLightsAtAnyDepthForgetTheCamera) {
    Camera camera;
    Camera other;
    Group group(1);
    auto* inner = Named<Group>("Inner");
    auto* deep = Named<SpotLight>("Deep");
    auto* near = Named<SpotLight>("Near");
    deep->SetCamera(&camera);
    // A different camera, to show that only lights holding the given one are cleared.
    near->SetCamera(&other);
    inner->AddChild(deep);
    group.AddChild(inner);
    group.AddChild(near);
    group.DetachCamera(&camera);
    EXPECT_EQ(deep->GetCamera(), nullptr);
    EXPECT_EQ(near->GetCamera(), &other);
    near->SetCamera(nullptr);
}

TEST_F(GroupTest, TheWireIsTheBoundsAndTheChildrensPlacedByTheGroup) {
    Group group(1);
    Cube* cube = Named<Cube>("Cube");
    cube->SetTranslate(Vector(1, 0, 0));
    group.AddChild(cube);
    auto* bound = new BoundingBox(NextObjectId++);
    group.SetBound(bound);
    group.SetTranslate(Vector(0, 10, 0));
    Matrix m;
    MatIdentity(m);
    // The identity goes in and the group's own placement comes back. The translation is in the
    // last row, so m[3][1] is the 10 along y.
    group.UpdateMatrix(m);
    // The argument comes back as the group's matrix.
    EXPECT_EQ(m[3][1], 10);
    EXPECT_EQ(m[3][0], 0);

    // Running positions in the shared wire arrays: each object starts where the one before ended
    // and moves them on.
    int32_t v = 0, e = 0;
    group.AddWire(v, e, &group, false);
    EXPECT_EQ(group.GetFirstEdge(), 0);
    EXPECT_EQ(group.GetEdgeEnd(), e);
    // The cube is the last to add its wire, so its end is the group's end as well. An end is one
    // past the last edge.
    EXPECT_EQ(cube->GetEdgeEnd(), e);
    EXPECT_EQ(EdgeObj[cube->GetFirstEdge()], cube);
    // The selected group shows its children selected.
    EXPECT_EQ(Edges[cube->GetFirstEdge()].color, SelectedColor);
    // The cube's corner at (1, 1, 1) is moved by its own (1, 0, 0) and then by the group's (0, 10,
    // 0), which gives (2, 11, 1).
    EXPECT_TRUE(grouptest::Near(COORDS[cube->GetFirstVertex() + 6], Vector(2, 11, 1)));

    int32_t rv = 100, re = 50;
    group.AssignWireRange(rv, re);
    // The ranges are handed out anew from the numbers given. The cube's 12 edges take 50 to 61, so
    // re comes back as 62.
    EXPECT_EQ(cube->GetFirstEdge(), 50);
    EXPECT_EQ(re, 50 + 12);
    EXPECT_EQ(group.GetEdgeEnd(), 62);
}

}  // namespace

namespace {

// Purging walks the scene once and keeps what the count by texture keeps:
// textures of members, of references' targets, of top-level objects.
class GroupPurgeTest : public grouptest::GroupTest {};

TEST_F(GroupPurgeTest, PurgingKeepsEveryTextureTheSceneReaches) {
    // Each texture goes into both the scene's list and the name table, so the purge can be checked
    // in both.
    auto texture = [](const char* name) {
        auto* t = new Texture(Texture::kPlain, Texture::NoOwner());
        t->SetName(name);
        RegisterName(name);
        SceneTextures.Append(t);
        return t;
    };
    Texture* member = texture("Member");
    Texture* shown = texture("Shown");
    Texture* own = texture("Own");
    Texture* spare = texture("Spare");
    auto* group = Named<Group>("Group1");
    Cube* child = Named<Cube>("Child");
    // Reached only through a group: the list of the scene holds the group, not this child.
    child->SetTexture(member);
    group->AddChild(child);
    ObjectList.Append(group);
    // A reference to a box outside the scene list still shows its texture.
    Cube* target = Named<Cube>("Target");
    target->SetTexture(shown);
    auto* ref = new ObjRef(target);
    ref->SetName("Ref1");
    RegisterName("Ref1");
    ObjectList.Append(ref);
    Cube* box = Named<Cube>("Box");
    box->SetTexture(own);
    ObjectList.Append(box);
    // The count by texture has to agree with the purge: what has a user here must survive it, and
    // "Spare" has none.
    for (Texture* t : {member, shown, own}) EXPECT_GT(CountTextureUsers(t), 0);
    EXPECT_EQ(CountTextureUsers(spare), 0);
    SceneTextures.PurgeUnused();
    EXPECT_EQ(SceneTextures.GetCount(), 3);
    EXPECT_EQ(SceneTextures.Find("Spare"), nullptr);
    EXPECT_TRUE(IsNameFree("Spare"));
    for (const char* name : {"Member", "Shown", "Own"}) EXPECT_NE(SceneTextures.Find(name), nullptr) << name;
    // The reference goes before its target because it still counts on it. The target is in no
    // list, so the test deletes it itself.
    ObjectList.Remove(ref);
    delete ref;
    UnregisterName("Ref1");
    delete target;
    UnregisterName("Target");
}

}  // namespace
