// A new user's session: a texture made, shaped and edited in the editor,
// then saved with the scene's textures and written for the raytracer.
#include <string>

#include "core/DataFile.h"
#include "scene/objects/Sphere.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Pigment.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/texedit/TextureEditorTestSupport.h"

namespace {

using texedittest::EditorTest;

// Drives single controls without mouse or keys. Both helpers set the control first and call
// Command afterwards, because the command takes its new value from the control.
class SessionTest : public EditorTest {
protected:
    // Picks a choice-list entry as the dialog leaves it and runs its command.
    void Choose(int id, int key) {
        D().GetCombo(id)->GetList()->SelectKey(key);
        editor->Command(id);
    }
    void Slide(int id, int value) {
        D().GetSlider(id)->SetValue(value);
        editor->Command(id);
    }
};

// The steps build on each other: the texture made by the first script is edited, wrapped, given a
// layer, saved, read back and exported.
TEST_F(SessionTest, EditsReachTheSavedSceneAndTheExport) {
    Open();
    // The sphere joins ObjectList so that the editor can find it as a user of the texture; the
    // wrapping and the refused deletion below depend on that.
    auto* ball = new Sphere(NextObjectId++);
    ObjectList.Append(ball);

    // Enter accepts the name offered, which is Texture01 in an empty scene.
    RunScript(nullptr, "wait 5\n" + ClickOn(1505) + "wait 5\nkey Enter\nwait 5\nkey F10\n");
    Texture* t = SceneTextures.GetFirst();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetName(), "Texture01");
    ball->SetTexture(t);

    editor->ShowTexture(t, true);
    Choose(1100, Pigment::kChecker);
    // The click selects the colour that slider 1141 then changes, so it has to come before the
    // Slide calls.
    RunScript(t, "wait 5\n" + ClickOn(1126) + "wait 3\nkey F10\n");  // the second colour
    editor->ShowTexture(t, true);
    // Slider values are whole numbers: 1000 gives red 1.0 and 800 gives phong 0.8, both in
    // thousandths, while 400 gives phong size 40, in tenths.
    Slide(1141, 1000);
    Slide(1306, 800);
    Slide(1308, 400);
    EXPECT_FLOAT_EQ(static_cast<CheckerPigment*>(t->GetPigment())->GetColor2().GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(t->GetFinish()->GetPhong(), 0.8f);
    EXPECT_FLOAT_EQ(t->GetFinish()->GetPhongSize(), 40.0f);

    Choose(1004, Texture::kLayered);  // wrapped: the sphere follows
    // The new layered texture stands at the head of the list; t is now its first layer.
    Texture* layered = SceneTextures.GetFirst();
    ASSERT_EQ(layered->GetKind(), Texture::kLayered);
    EXPECT_EQ(ball->GetTexture(), layered);
    RunScript(layered, "wait 5\n" + ClickOn(1501) + "wait 5\nkey F10\n");
    ASSERT_NE(layered->GetChild()->GetNextSibling(), nullptr);
    EXPECT_STREQ(layered->GetChild()->GetNextSibling()->GetName(), "Texture01L2");

    // Deleting the texture the sphere uses is refused.
    RunScript(layered, "wait 5\n" + ClickOn(1509) + "wait 5\nkey Esc\nwait 5\nkey F10\n");
    EXPECT_EQ(SceneTextures.GetFirst(), layered);

    DataFile out;
    const std::string path = dir.Dos("SCENE.TXL");
    ASSERT_TRUE(out.Open(path.c_str(), DataFile::kWrite | DataFile::kBinary));
    // Writing and reading are set to the same version, so that both sides agree on the layout of
    // the file.
    out.SetVersion(36);
    ASSERT_TRUE(SceneTextures.Save(out));
    out.Close();
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    // A separate list keeps the loaded textures apart from the ones still held in SceneTextures.
    TextureList back;
    DataFile in;
    ASSERT_TRUE(in.Open(path.c_str(), DataFile::kRead | DataFile::kBinary));
    in.SetVersion(36);
    ASSERT_TRUE(back.Load(in));
    in.Close();
    Texture* read = back.GetFirst();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKind(), Texture::kLayered);
    ASSERT_NE(read->GetChild(), nullptr);
    // The edits were made before the wrapping, so they are found in the first layer and not in the
    // layered texture itself.
    EXPECT_EQ(read->GetChild()->GetPigment()->GetKind(), Pigment::kChecker);
    EXPECT_FLOAT_EQ(read->GetChild()->GetFinish()->GetPhong(), 0.8f);

    // Exports the texture in memory, not the copy read back.
    const std::string pov = scenetest::Capture([&](std::FILE* f) { layered->WritePOV(0, f); });
    EXPECT_NE(pov.find("#declare Texture01 ="), std::string::npos) << pov;
    EXPECT_NE(pov.find("checker"), std::string::npos) << pov;
    EXPECT_NE(pov.find("phong 0.8"), std::string::npos) << pov;
    back.Clear();
}

}  // namespace
