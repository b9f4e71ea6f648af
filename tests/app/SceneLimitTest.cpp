// A merge that would take the scene list past its 16-bit count is refused
// whole, with a notice: no object and no texture of the file stays.
#include "scene/objects/Cube.h"
#include "tests/app/SceneFileTestSupport.h"

namespace {

using scenefiletest::SceneFileTest;

TEST_F(SceneFileTest, AMergePastTheLimitIsRefusedWhole) {
    auto* gold = new Texture(Texture::kPlain, Texture::NoOwner());
    gold->SetName("Gold");
    RegisterName("Gold");
    SceneTextures.Append(gold);
    for (const char* name : {"Cube1", "Cube2", "Cube3"}) Add(new Cube(1), name)->SetTexture(gold);
    ASSERT_EQ(SaveFile("MERGE.MDL"), kSceneFileSuccess);
    EmptyScene();

    char name[32];
    for (int i = 0; i < List::kMaxCount - 2; ++i) {
        std::snprintf(name, sizeof name, "Box%d", i);
        Add(new Cube(1), name);
    }
    const int32_t names = SymbolTable.GetCount();
    int32_t result = kSceneFileSuccess;
    WithScript("wait 10\nkey Enter\nwait 10\n", [&] { result = LoadFile("MERGE.MDL"); });
    EXPECT_EQ(result, kSceneFileTooManyObjects);
    EXPECT_EQ(ObjectList.GetCount(), List::kMaxCount - 2);
    EXPECT_EQ(SceneTextures.GetFirst(), nullptr);
    EXPECT_EQ(SymbolTable.GetCount(), names);
    EXPECT_TRUE(IsNameFree("Gold"));
    EXPECT_TRUE(IsNameFree("Cube1"));

    // With room for the three it goes in.
    for (int i = 0; i < 1; ++i) ObjectList.Delete(ObjectList.GetFirst());
    std::snprintf(name, sizeof name, "Box%d", 0);
    UnregisterName(name);
    result = LoadFile("MERGE.MDL");
    EXPECT_EQ(result, kSceneFileSuccess);
    EXPECT_EQ(ObjectList.GetCount(), List::kMaxCount);
    EXPECT_FALSE(IsNameFree("Gold"));
}

}  // namespace
