// The texture editor opened from the main control: which texture it edits,
// a failed set-up tried again, the main screen and the panel's texture list
// brought up to date afterwards, the preview through the raytracer and its
// redraw, and the choices written back when the control goes.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/TextureEditorOpening.h"
#include "core/Log.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Light.h"
#include "scene/objects/Sphere.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/TextureSymbol.h"
#include "tests/app/AppTestSupport.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/texedit/PreviewTestSupport.h"
#include "texedit/PreviewRender.h"
#include "texedit/TextureEditor.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/ListButton.h"
#include "views/View.h"

namespace {

// Each test starts the application in the same 800x600x256 mode and opens the editor under a
// script of keys, which ends with F10 because the call returns only once the editor is closed. The
// editor object outlives its closing: the control keeps it, so tests can inspect it afterwards,
// open it again and rely on what was set in between. Textures reach it from the selection or as an
// argument, and on the way out the panel's list is filled again from SceneTextures. Deleting the
// control ends the editor and writes its choices to the INI file.
class TextureOpeningTest : public apptest::AppTest {
protected:
    // Both strings are global and outlive the application, so they are emptied here; otherwise the
    // next test would start with this one's picture and path.
    void TearDown() override {
        LastPreviewPicture[0] = 0;
        PrintPathPov[0] = 0;
        AppTest::TearDown();
    }

    // The texture is appended at the end, so the order of the calls is the order in which the
    // panel's list shows the textures.
    static Texture* AddTexture(const char* name) {
        Texture* t = scenetest::Plain(name);
        RegisterName(name);
        SceneTextures.Append(t);
        return t;
    }

    // Opens the editor under the script, which closes it.
    void Open(const std::string& script) {
        WithScript(script, [&] { OpenTextureEditor(Control(), nullptr); });
    }

    std::string ClickOn(int id) const {
        // The place is read from the dialog of an editor that already exists, so the editor must
        // have been opened once before. A button from x 10 to 30 is clicked at x 20.
        const Rect r = control->textureEditor->GetDialog()->GetButton(id)->GetRect();
        return "move " + std::to_string((r.x0 + r.x1) / 2) + " " + std::to_string((r.y0 + r.y1) / 2) +
               "\nclick\nwait 5\n";
    }

    bool ViewsShown() const {
        for (int i = 0; i < 4; ++i) {
            if (!control->GetView(i)->IsShown()) return false;
        }
        return true;
    }
};

TEST_F(TextureOpeningTest, TheSelectionChoosesTheTextureToEdit) {
    StartApp(uitest::k800x600x256);
    Texture* stone = AddTexture("Stone");
    auto* ball = AddObject<Sphere>("Ball");
    ball->SetTexture(stone);
    auto* bare = AddObject<Sphere>("Bare");
    auto* lamp = AddObject<Light>("Lamp");
    Camera* camera = AddCamera("Cam", Vector(0, -10, 0), Vector(0, 0, 0));
    // The third case selects this symbol itself, so the ball must have one.
    ASSERT_NE(ball->GetTextureRef(), nullptr);

    struct Case {
        const char* what;
        BaseObj* selected;
        Texture* expected;
    } const cases[] = {
        {"nothing", nullptr, nullptr},          {"an object", ball, stone},
        {"its texture symbol", ball->GetTextureRef(), stone}, {"an object without one", bare, nullptr},
        {"a light", lamp, nullptr},             {"a camera", camera, nullptr},
    };
    // The same editor serves all the cases, so the null expected after a case with Stone also
    // shows that the earlier texture was dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextureToEdit(c.selected), c.expected);
        Control().SetSelected(c.selected);
        Open("wait 5\nkey F10\n");
        ASSERT_NE(control->textureEditor, nullptr) << Log();
        EXPECT_EQ(control->textureEditor->GetCurrentTexture(), c.expected);
    }
}

TEST_F(TextureOpeningTest, ThePanelsTextureButtonGetsTheTopLevelTexture) {
    StartApp(uitest::k800x600x256);
    EXPECT_EQ(EditedTopLevelTexture(Control()), nullptr) << "no editor yet";
    Texture* layer = scenetest::Plain("StackL2");
    Texture* stack = scenetest::WithChildren(scenetest::Node(Texture::kLayered, "Stack"),
                                             {scenetest::Plain("StackL1"), layer});
    RegisterName("Stack");
    // Only the stack is registered and listed; its two layers are reachable through it alone.
    SceneTextures.Append(stack);

    // Nothing is selected, so the layer can only come from the argument.
    WithScript("wait 5\nkey F10\n", [&] { OpenTextureEditor(Control(), layer); });
    ASSERT_NE(control->textureEditor, nullptr) << Log();
    EXPECT_EQ(control->textureEditor->GetCurrentTexture(), layer);
    // The layer has no entry of its own in the list, so the answer climbs to the stack that holds
    // it.
    EXPECT_EQ(EditedTopLevelTexture(Control()), stack);

    Open("wait 5\nkey F10\n");  // nothing selected: no texture
    EXPECT_EQ(EditedTopLevelTexture(Control()), nullptr);
}

TEST_F(TextureOpeningTest, AFailedSetUpLeavesTheScreenAndIsTriedAgain) {
    StartApp(uitest::k800x600x256);
    FinishRedraw();
    const std::string shipped = dir.Read("ZOBRA.INI");
    std::string broken = shipped;
    const size_t section = broken.find("[TEXTURE EDITOR]");
    ASSERT_NE(section, std::string::npos);
    // The section's heading is 16 characters long, brackets included. Under its new name the
    // editor no longer finds its settings, while the rest of the file stays as it was.
    broken.replace(section, 16, "[TEXTURE EDITOR OFF]");
    dir.Write("ZOBRA.INI", broken);
    // Two pixels are folded into one number, with a weight so that swapped colours show: colours 2
    // and 5 give 37, but 5 and 2 give 19.
    const int before = uitest::Pixel(400, 300) + 7 * uitest::Pixel(100, 100);

    // No script is needed, since a failed set-up returns without waiting for keys.
    OpenTextureEditor(Control(), nullptr);
    EXPECT_EQ(control->textureEditor, nullptr);
    EXPECT_NE(Log().find("TXTRMKR: Cannot read ZOBRA.INI file"), std::string::npos) << Log();
    EXPECT_NE(Log().find("TXTMAK: Cannot init"), std::string::npos) << Log();
    EXPECT_TRUE(ViewsShown());
    EXPECT_EQ(uitest::Pixel(400, 300) + 7 * uitest::Pixel(100, 100), before);
    // Only an opening that succeeds marks the scene as modified.
    EXPECT_FALSE(Control().IsModified());

    dir.Write("ZOBRA.INI", shipped);
    Open("wait 5\nkey F10\n");
    EXPECT_NE(control->textureEditor, nullptr) << "the next opening starts afresh";
}

TEST_F(TextureOpeningTest, AfterwardsThePanelListAndTheScreenFollowTheTextures) {
    StartApp(uitest::k800x600x256);
    Texture* stone = AddTexture("Stone");
    auto* ball = AddObject<Sphere>("Ball");
    ball->SetTexture(stone);
    // A panel with the texture list, as the object edit panel has it.
    control->editPanel = new Dialog(EditPanelArea, 0);
    auto* list = new ListButton(3, Rect(5, 5, 150, 60));
    control->editPanel->AddButton(list);
    // This entry names no texture of the scene; it has to vanish, which shows that the list is
    // emptied before it is filled.
    list->Append("Stale");
    control->editPanel->Open();
    Control().SetSelected(ball);
    // Cleared here so that the flag found set below can only come from the editor.
    Control().SetModified(false);

    Open("wait 5\nkey F10\n");
    ASSERT_NE(control->textureEditor, nullptr) << Log();
    EXPECT_FALSE(control->editPanel->IsOpen()) << "left closed for the command loop to rebuild";
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_STREQ(list->GetItem(1)->GetText(), "Stone");
    EXPECT_TRUE(Control().IsModified());
    EXPECT_TRUE(ViewsShown());
    EXPECT_TRUE(VectorCountField->IsDrawn());
    EXPECT_TRUE(StatusFieldX->IsDrawn());

    // A new texture made in the editor reaches the list, in list order.
    Open("wait 5\n" + ClickOn(1505) + "wait 5\nkey Enter\nwait 5\nkey F10\n");
    ASSERT_EQ(list->GetCount(), 2) << Log();
    EXPECT_STREQ(list->GetItem(1)->GetText(), "Stone");
    EXPECT_STREQ(list->GetItem(2)->GetText(), "Texture01");
    // The key is the texture's place in the list, counted from 1 like the items themselves.
    EXPECT_EQ(list->GetItem(2)->GetKey(), 2);

    // The control's end takes the editor, which writes its choices back.
    control->textureEditor->SetPreviewBackground(3);
    control->textureEditor->SetPreviewObject(2);
    delete control;
    // The control is gone, so the fixture's pointer must not be left on freed memory for the
    // teardown to use.
    control = nullptr;
    const std::string ini = dir.Read("ZOBRA.INI");
    EXPECT_NE(ini.find("PREVIEWBACKGND 3\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PREVIEWOBJECT 2\n"), std::string::npos) << ini;
}

TEST_F(TextureOpeningTest, F9RendersThroughTheRaytracerAndAltRDrawsThePictureAgain) {
    // The test needs the real raytracer and stops at once without it, before anything is set up.
    ASSERT_EQ(std::system("command -v povray >/dev/null 2>&1"), 0) << "povray is not installed";
    StartApp(uitest::k800x600x256);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    // The project's own bin directory goes first, so its programs are found before others of the
    // same name. The old value is kept to be put back.
    setenv("PATH", (std::string(ZOBRA_SOURCE_DIR) + "/bin:" + path).c_str(), 1);
    dir.MakeDir("POVSCN");
    std::filesystem::copy_file(apptest::SourceData("POVSCN/PREVUSCN.POV"), dir.Host("POVSCN/PREVUSCN.POV"));
    std::snprintf(PrintPathPov, sizeof PrintPathPov, "POVSCN\\");
    IgnoreErrorLevel = 0;
    ExportTarget = kExportPovray;

    Texture* brick = AddTexture("Brick");
    // The cast is not checked at run time; it relies on a plain texture having a solid pigment.
    static_cast<SolidPigment*>(brick->GetPigment())->GetColor().SetRGB(Vector(0.9, 0.3, 0.1));
    auto* ball = AddObject<Sphere>("Ball");
    ball->SetTexture(brick);
    Control().SetSelected(ball);

    // This first opening only creates the editor, so that its handlers can be replaced before the
    // one that renders.
    Open("wait 5\nkey F10\n");
    TextureEditor* editor = control->textureEditor;
    ASSERT_NE(editor, nullptr) << Log();
    editor->SetPreviewBackground(3);
    // The application's own handlers, watched: what the area holds after each.
    Rect area = editor->GetDialog()->GetLabel(kPreviewArea)->GetRect();
    area.Shrink();
    area.Shrink();
    // The handlers hold these locals by reference and the editor keeps the handlers, so it must
    // not be opened again once this test has returned.
    std::set<int> rendered, redrawn;
    int renders = 0;
    editor->SetPreviewHandlers(
        [&](TextureEditor& e) {
            ++renders;
            RenderTexturePreview(e);
            rendered = previewtest::EntriesIn(area.x0, area.y0, area.x1 - 1, area.y1 - 1);
        },
        [&](TextureEditor& e) {
            // The area is wiped first, so whatever is found in it afterwards was drawn by the
            // redraw and is not left from the render.
            ScreenCanvas->SetColor(0);
            ScreenCanvas->FillRect(area);
            RedrawTexturePreview(e);
            redrawn = previewtest::EntriesIn(area.x0, area.y0, area.x1 - 1, area.y1 - 1);
            Screenshot("texedit-opening-redrawn-800x600x256.png");
        });

    // What the raytracer prints is caught here and used only in the message of a failure.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    dos::EchoToTextScreen(false);
    Open("wait 5\nkey F9\nwait 200\nkey Alt-R\nwait 50\nkey F10\n");
    dos::EchoToTextScreen(true);
    std::string printed = testing::internal::GetCapturedStdout();
    printed += testing::internal::GetCapturedStderr();
    // Put back before the first check, because a failing ASSERT leaves the test and would skip it.
    setenv("PATH", path.c_str(), 1);

    // Alt-R shows the stored picture again; it must not start a second render.
    EXPECT_EQ(renders, 1);
    const std::string scene = dir.Read("POVSCN/PREVUE.POV");
    EXPECT_NE(scene.find("#declare PreviewTexture"), std::string::npos) << scene;
    EXPECT_NE(scene.find("object { PreviewSphere }\nobject { Floor }\nobject { BackDrop }\n"), std::string::npos)
        << scene;
    // For the scene file the texture goes by the name PreviewTexture, so its own has to return
    // afterwards.
    EXPECT_STREQ(brick->GetName(), "Brick") << "the name is given back";
    EXPECT_NE(LastPreviewPicture[0], 0);
    for (const std::set<int>* shown : {&rendered, &redrawn}) {
        SCOPED_TRACE(shown == &rendered ? "rendered" : "redrawn");
        // The lines below read the first and last entry of the set, which an empty one does not
        // have.
        ASSERT_FALSE(shown->empty()) << printed.substr(0, 300) << Log();
        EXPECT_GE(shown->size(), 5u);
        // The set is sorted, so its first and last entries bound all the others: the picture keeps
        // to palette entries 176 to 252.
        EXPECT_GE(*shown->begin(), 176);
        EXPECT_LE(*shown->rbegin(), 252);
    }
    // Equal sets mean the redraw used the very palette entries of the render.
    EXPECT_EQ(rendered, redrawn);
}

}  // namespace
