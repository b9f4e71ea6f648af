// The scene object list and the operations over the whole scene.
#include <gtest/gtest.h>

#include "scene/objects/ObjectList.h"
#include "tests/scene/ObjTestSupport.h"

namespace {

using scenetest::Plain;
using scenetest::TestBound;

// Runs the operations that walk the whole scene list: lookup by name, primitive and light totals,
// counting and replacing texture users, and purging unused textures. Cluster overrides the virtual
// methods with numbers of its own and an extra texture, so a scene total that bypassed them would
// come out wrong. Both tests fill the global ObjectList and then check what the scene-wide
// functions report.
class ObjectListTest : public scenetest::TextureTest {};

// Counts as a group of its children would.
class Cluster : public Obj {
public:
    Cluster(int primitives, int lights) : Obj(1), p(primitives), l(lights) {}
    int CountPrimitives() override { return p; }
    int CountLights() override { return l; }
    // The null check keeps an unset inner from matching a null t.
    int UsesTexture(Texture* t) override { return Obj::UsesTexture(t) + (inner && t == inner ? 1 : 0); }
    void ReplaceTexture(Texture* oldTexture, Texture* newTexture) override {
        Obj::ReplaceTexture(oldTexture, newTexture);
        if (inner == oldTexture) inner = newTexture;
    }
    int p, l;
    Texture* inner = nullptr;
};

TEST_F(ObjectListTest, ObjectsAreFoundAndCountedInListOrder) {
    EXPECT_EQ(CountScenePrimitives(), 0);
    EXPECT_EQ(CountSceneLights(), 0);
    auto* a = new Obj(1);
    a->SetName("A");
    auto* bound = new TestBound(2);
    bound->SetName("Hull");
    a->SetBound(bound);
    auto* cluster = new Cluster(3, 2);
    cluster->SetName("A");
    ASSERT_TRUE(ObjectList.Append(a));
    ASSERT_TRUE(ObjectList.Prepend(cluster));
    EXPECT_EQ(ObjectList.GetFirst(), cluster);
    EXPECT_EQ(ObjectList.GetNext(cluster), a);
    EXPECT_EQ(ObjectList.GetNext(a), nullptr);

    // Both a and the cluster are named A; the prepended cluster wins because the first match in
    // list order is returned.
    EXPECT_EQ(FindSceneObject("A"), cluster);
    // The bound was not put in the list, so it is reached through the object that holds it.
    EXPECT_EQ(FindSceneObject("Hull"), bound);
    EXPECT_EQ(FindSceneObject("hull"), nullptr);
    // The cluster gives 3 and a gives 1; the bound adds nothing.
    EXPECT_EQ(CountScenePrimitives(), 4);
    EXPECT_EQ(CountSceneLights(), 2);

    // Remove only unlinks, so the test still has to delete the cluster.
    EXPECT_TRUE(ObjectList.Remove(cluster));
    EXPECT_FALSE(ObjectList.Remove(cluster));
    EXPECT_FALSE(ObjectList.Append(nullptr));
    EXPECT_EQ(FindSceneObject("A"), a);
    delete cluster;
}

TEST_F(ObjectListTest, TexturesAreCountedReplacedAndPurgedSceneWide) {
    Texture* used = Plain("Used");
    Texture* inner = Plain("Inner");
    Texture* spare = Plain("Spare");
    for (Texture* t : {used, inner, spare}) {
        SceneTextures.Append(t);
        RegisterName(t->GetName());
    }
    auto* a = new Obj(1);
    a->SetTexture(used);
    auto* b = new Obj(2);
    b->SetTexture(used);
    auto* cluster = new Cluster(2, 0);
    cluster->inner = inner;
    ObjectList.Append(a);
    ObjectList.Append(b);
    ObjectList.Append(cluster);
    EXPECT_EQ(CountTextureUsers(used), 2);
    EXPECT_EQ(CountTextureUsers(inner), 1);
    EXPECT_EQ(CountTextureUsers(spare), 0);

    // Nothing unused: nothing changes.
    SceneTextures.Remove(spare);
    SceneTextures.PurgeUnused();
    EXPECT_EQ(SceneTextures.GetCount(), 2);
    SceneTextures.Append(spare);

    ReplaceTextureInObjects(used, spare);
    EXPECT_EQ(a->GetOwnTexture(), spare);
    EXPECT_EQ(CountTextureUsers(used), 0);
    // Used has no users left and goes, while spare now serves a and b; with Inner that leaves 2.
    SceneTextures.PurgeUnused();
    EXPECT_EQ(SceneTextures.GetCount(), 2);
    EXPECT_EQ(SceneTextures.Find("Used"), nullptr);
    EXPECT_TRUE(IsNameFree("Used"));
    EXPECT_FALSE(IsNameFree("Inner"));
    EXPECT_NE(SceneTextures.Find("Inner"), nullptr);
}

}  // namespace
