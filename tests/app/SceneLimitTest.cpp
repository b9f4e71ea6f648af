// A merge that would take the scene list past its 16-bit count is refused
// whole, with a notice: no object and no texture of the file stays, and
// nothing the file's head had set before the count is left changed.
#include "scene/objects/Cube.h"
#include "tests/app/SceneFileTestSupport.h"

namespace {

using scenefiletest::SceneFileTest;

class SceneLimitTest : public SceneFileTest {
protected:
    void AddBoxes(int count) {
        char name[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "Box%d", i);
            Add(new Cube(1), name);
        }
    }
    // The notice of the limit is answered.
    int32_t Merge(const std::string& file) {
        int32_t result = kSceneFileSuccess;
        WithScript("wait 10\nkey Esc\nwait 10\n", [&] { result = LoadFile(file); });
        return result;
    }
};

TEST_F(SceneLimitTest, AMergePastTheLimitIsRefusedWhole) {
    auto* gold = new Texture(Texture::kPlain, Texture::NoOwner());
    gold->SetName("Gold");
    RegisterName("Gold");
    SceneTextures.Append(gold);
    for (const char* name : {"Cube1", "Cube2", "Cube3"}) Add(new Cube(1), name)->SetTexture(gold);
    ASSERT_EQ(SaveFile("MERGE.MDL"), kSceneFileSuccess);
    EmptyScene();

    AddBoxes(List::kMaxCount - 2);
    const int32_t names = SymbolTable.GetCount();
    int32_t result = Merge("MERGE.MDL");
    EXPECT_EQ(result, kSceneFileTooManyObjects);
    EXPECT_EQ(ObjectList.GetCount(), List::kMaxCount - 2);
    EXPECT_EQ(SceneTextures.GetFirst(), nullptr);
    EXPECT_EQ(SymbolTable.GetCount(), names);
    EXPECT_TRUE(IsNameFree("Gold"));
    EXPECT_TRUE(IsNameFree("Cube1"));

    // With room for the three it goes in.
    ObjectList.Delete(ObjectList.GetFirst());
    UnregisterName("Box0");
    result = LoadFile("MERGE.MDL");
    EXPECT_EQ(result, kSceneFileSuccess);
    EXPECT_EQ(ObjectList.GetCount(), List::kMaxCount);
    EXPECT_FALSE(IsNameFree("Gold"));
}

TEST_F(SceneLimitTest, ARefusedMergeLeavesTheViewsParametersAndTextureNames) {
    Texture* fileGold = AddTexture("Gold");
    Add(new Cube(1), "Cube1")->SetTexture(fileGold);
    SceneParameters.pictureWidth = 1024;
    RenderRegion.left = 100;
    DisplayLevel = 3;
    control->GetView(0)->SetOrigin(77, 0, 0);
    ASSERT_EQ(SaveFile("MERGE.MDL"), kSceneFileSuccess);
    EmptyScene();

    // The scene's own Gold: the file's would take its name and number it.
    Texture* gold = AddTexture("Gold");
    ResetSceneParameters();
    RenderRegion = RenderArea{};
    DisplayLevel = 10;
    control->GetView(0)->SetOrigin(5, 6, 7);
    const SceneParameterSet parameters = SceneParameters;
    const View::Record view = control->GetView(0)->GetRecord();
    AddBoxes(List::kMaxCount);
    const int32_t names = SymbolTable.GetCount();
    EXPECT_EQ(Merge("MERGE.MDL"), kSceneFileTooManyObjects);
    EXPECT_EQ(SceneTextures.GetFirst(), gold);
    EXPECT_EQ(SceneTextures.GetNext(gold), nullptr);
    EXPECT_STREQ(gold->GetName(), "Gold");
    EXPECT_EQ(SceneTextures.Find("GOLD"), gold);
    EXPECT_FALSE(IsNameFree("Gold"));
    EXPECT_TRUE(IsNameFree("Gold1"));
    EXPECT_EQ(SymbolTable.GetCount(), names);
    EXPECT_EQ(SceneParameters.pictureWidth, parameters.pictureWidth);
    EXPECT_EQ(SceneParameters.pictureHeight, parameters.pictureHeight);
    EXPECT_EQ(RenderRegion.left, 0);
    EXPECT_EQ(DisplayLevel, 10);
    double x = 0, y = 0, z = 0;
    control->GetView(0)->GetOrigin(x, y, z);
    EXPECT_EQ(x, view.origin.x);
    EXPECT_EQ(y, view.origin.y);
    EXPECT_EQ(z, view.origin.z);
    // The numbered name is free again for the next one that wants it.
    EXPECT_STREQ(MakeUniqueName("Gold", true), "Gold1");
}

}  // namespace
