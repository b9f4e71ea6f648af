/*
 * Builds the texture library and the start scene with their writers, compares the saved bytes with
 * the shipped files, then empties the scene and loads the saved file back to check its contents.
 * The comparison is byte for byte, so whatever goes into a saved file, such as texture numbers,
 * has to start from the same state in each test; SetUp sees to that. With ZOBRA_WRITE_DATA set,
 * the shipped files are written first and the loading checks still run.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/DataScenes.h"
#include "scene/texture/Texture.h"
#include "tests/app/SceneFileTestSupport.h"

namespace {

using namespace scenefiletest;

// The shipped files are what the builders save. With ZOBRA_WRITE_DATA set
// the test writes them into data/ instead of comparing.
class DataScenesTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        // Textures are numbered from 1 in a new run, as the shipped files were.
        TextureSerialCounter = 1;
        // Points at the texture list in the source tree, in the DOS form of the path, after the
        // base SetUp has run.
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s",
                      dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZBRTXTR.LST").c_str());
    }
    void Check(const std::string& bytes, const std::string& shipped) {
        const std::filesystem::path path = std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / shipped;
        if (std::getenv("ZOBRA_WRITE_DATA")) {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
            return;
        }
        // Compared as one bool, so a failure prints the file's name and not its binary contents.
        EXPECT_TRUE(uitest::ReadFile(path) == bytes) << shipped << " differs from what the builder saves";
    }
};

TEST_F(DataScenesTest, PredefinedTexturesAreTheBuiltTexturesOnly) {
    ASSERT_EQ(WritePredefinedTextures(*control, dir.Dos("ZBRTXTR.MDL").c_str()), kSceneFileSuccess);
    const std::string bytes = dir.Read("ZBRTXTR.MDL");
    Check(bytes, "ZBRTXTR.MDL");
    // Emptied first, so that the counts below can only come from the file.
    EmptyScene();
    ASSERT_EQ(LoadFile("ZBRTXTR.MDL"), kSceneFileSuccess);
    EXPECT_EQ(SceneTextures.GetCount(), 9);
    EXPECT_NE(SceneTextures.Find("Glass"), nullptr);
    EXPECT_EQ(ObjectList.GetCount(), 0);
    EXPECT_EQ(SceneCameras.GetCount(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(control->GetView(i)->GetCamera(), nullptr);
}

TEST_F(DataScenesTest, TheStartSceneHoldsACameraAndAPointLight) {
    ASSERT_EQ(WriteStartScene(*control, dir.Dos("ZBRSTART.MDL").c_str()), kSceneFileSuccess);
    // This one is shipped in a subfolder, which Check creates when writing.
    Check(dir.Read("ZBRSTART.MDL"), "MDL/ZBRSTART.MDL");
    EmptyScene();
    ASSERT_EQ(LoadFile("ZBRSTART.MDL"), kSceneFileSuccess);
    ASSERT_EQ(ObjectList.GetCount(), 1);
    EXPECT_EQ(ObjectList.GetFirst()->GetKind(), kLight);
    ASSERT_EQ(SceneCameras.GetCount(), 1);
    EXPECT_EQ(SceneParameters.pictureWidth, 100);
    EXPECT_EQ(SceneParameters.aspectRatio, 1333);
    EXPECT_TRUE(RenderRegion.IsWhole());
}

}  // namespace
