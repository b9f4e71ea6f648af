// The main control's loop on a screen built as start-up builds it: the key
// table, the panels, the mode switches, the button states, the coordinate
// fields, deleting with and without the question, undo and the idle step.
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLoop.h"
#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "model/group/Group.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/interaction/Button.h"
#include "views/ViewGlobals.h"

namespace {

// Drives the real control one Step at a time, with made-up mouse and key input. The helpers that
// act only post input; nothing happens on the screen or in the scene until Steps runs the loop, so
// a test that changes something directly must step before it checks what the loop derives from it.
class CommandLoopTest : public apptest::AppTest {
protected:
    // The base set-up comes first, and the loop's own state is reset before StartApp so that a
    // test does not begin with what the last one left. The three steps let the loop settle before
    // the first input.
    void SetUp() override {
        AppTest::SetUp();
        ResetCommandLoopState();
        StartApp();
        Steps(3);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) control->Step();
    }
    // Keys by name, then enough steps for each to be taken.
    void Press(const std::string& names) {
        // The step count is fixed at four whatever the number of names. The longest strings here
        // hold three keys; a longer one may need further Steps.
        Keys(names);
        Steps(4);
    }
    // A click on a button of a panel, as the user makes it.
    void Click(Dialog* panel, int32_t id) {
        Button* b = panel->FindButton(id);
        // ASSERT_NE leaves only Click, not the test that called it. A wrong id is therefore
        // reported here and the test goes on without the click.
        ASSERT_NE(b, nullptr) << id;
        const Rect& r = b->GetRect();
        // The middle of the button: edges 10 and 30 give 20. Move, press and release each get
        // their own steps, so that the loop meets them as three separate states.
        MoveTo((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        Steps(1);
        Buttons(kLeftButton);
        Steps(2);
        Buttons(0);
        Steps(3);
    }
    // Leaves the pointer in the middle of a view. Press does not move it, so later view keys still
    // act on that view.
    void OverView(int index) {
        const Rect& r = control->GetView(index)->GetInnerRect();
        MoveTo((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        Steps(1);
    }
    // Has no check for a missing button: the id must belong to the given panel, or the null
    // pointer is dereferenced.
    bool Disabled(Dialog* panel, int32_t id) { return panel->FindButton(id)->IsDisabled(); }
    // The wireframe counts are brought up to date between adding and selecting. The last step lets
    // the loop refresh the button states for the new selection.
    Cube* SelectedCube(const char* name = "Cube1") {
        Cube* cube = AddObject<Cube>(name);
        UpdateWireframeCounts(*control);
        SelectObject(*control, cube);
        Steps(1);
        return cube;
    }
};

TEST_F(CommandLoopTest, AxisKeysToggleTheSwitchesAndTheirFields) {
    Press("X");
    // The switches start at 1, so the first press gives 0 and the second gives 1 again. The
    // field's state is the reverse of the switch: on while the axis is not free.
    EXPECT_EQ(AxisFreeX, 0);
    EXPECT_TRUE(StatusFieldX->GetState());
    Press("y z");
    EXPECT_EQ(AxisFreeY, 0);
    EXPECT_EQ(AxisFreeZ, 0);
    Press("X");
    EXPECT_EQ(AxisFreeX, 1);
    EXPECT_FALSE(StatusFieldX->GetState());
}

TEST_F(CommandLoopTest, DisplayLevelKeys) {
    // Digit 0 stands for level 10. The last case goes back down to 1, which shows that a key sets
    // the level outright and does not just raise it.
    const struct {
        const char* key;
        uint16_t level;
    } cases[] = {{"Alt-3", 3}, {"Alt-9", 9}, {"Alt-0", 10}, {"Alt-1", 1}};
    for (const auto& c : cases) {
        Press(c.key);
        EXPECT_EQ(DisplayLevel, c.level) << c.key;
    }
}

TEST_F(CommandLoopTest, PanelsSwitchByButtonsKeysAndTheRightButton) {
    Press("Alt-N");
    EXPECT_TRUE(control->createMenu->IsOpen());
    EXPECT_FALSE(control->mainMenu->IsOpen());
    // A right click in the create menu goes back.
    const Rect area = control->createMenu->GetWindow();
    // A point halfway across the panel and four pixels above its lower edge. The step after it
    // lets the loop see the pointer there before the button goes down.
    MoveTo((area.x0 + area.x1) / 2, area.y1 - 4);
    Steps(1);
    Buttons(kRightButton);
    Steps(2);
    Buttons(0);
    Steps(3);
    EXPECT_TRUE(control->mainMenu->IsOpen());
    EXPECT_FALSE(control->createMenu->IsOpen());

    Press("Alt-F");
    EXPECT_TRUE(control->filesMenu->IsOpen());
    // The pointer has not moved since the first right click, so this relies on the files menu
    // covering the same spot as the create menu.
    Buttons(kRightButton);
    Steps(2);
    Buttons(0);
    Steps(3);
    EXPECT_TRUE(control->mainMenu->IsOpen());
    Screenshot(ScreenName("loop-main-menu"));
    Press("Alt-N");
    Screenshot(ScreenName("loop-create-menu"));
    Press("Alt-F");  // the create menu has no button 6: nothing
    EXPECT_TRUE(control->createMenu->IsOpen());
}

TEST_F(CommandLoopTest, ModeSwitchesAreExclusive) {
    const struct {
        const char* key;
        int32_t id;
        int32_t mode;
    } cases[] = {{"S", kScaleSwitch, 16}, {"U", kUniformScaleSwitch, 13}, {"R", kRotateSwitch, 19}, {"T", kMoveSwitch, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Checking all four switches after each key proves that exactly one is on. Unlike the axis
        // keys, a second press does not turn the mode off.
        Press(c.key);
        EXPECT_EQ(control->GetMoveMode(), c.mode);
        for (int32_t id : {kScaleSwitch, kUniformScaleSwitch, kRotateSwitch, kMoveSwitch})
            EXPECT_EQ(control->mainMenu->GetSwitch(id)->GetState(), id == c.id) << id;
        // Pressed again it stays on.
        Press(c.key);
        EXPECT_TRUE(control->mainMenu->GetSwitch(c.id)->GetState());
    }
}

TEST_F(CommandLoopTest, ButtonStatesFollowTheSelectionAndTheScene) {
    EXPECT_TRUE(Disabled(control->mainMenu, kSelectButton)) << "an empty scene has nothing to select";
    EXPECT_TRUE(Disabled(control->mainMenu, kCopyButton));
    EXPECT_TRUE(Disabled(control->mainMenu, kDeleteButton));
    EXPECT_TRUE(Disabled(control->filesMenu, kFilesExport)) << "an unnamed scene";
    SelectedCube();
    EXPECT_FALSE(Disabled(control->mainMenu, kSelectButton));
    EXPECT_FALSE(Disabled(control->mainMenu, kCopyButton));
    EXPECT_FALSE(Disabled(control->mainMenu, kDeleteButton));
    EXPECT_FALSE(Disabled(control->filesMenu, kFilesSaveObject));

    // Selecting the camera replaces the cube as the selection. A camera can be deleted, but
    // neither copied nor saved as an object. The step is needed because SelectObject is called
    // directly, outside the loop.
    Camera* camera = AddCamera("Cam", Vector(0, -10, 0), Vector(0, 0, 0));
    SelectObject(*control, camera);
    Steps(1);
    EXPECT_TRUE(Disabled(control->mainMenu, kCopyButton));
    EXPECT_FALSE(Disabled(control->mainMenu, kDeleteButton));
    EXPECT_TRUE(Disabled(control->filesMenu, kFilesSaveObject));
}

TEST_F(CommandLoopTest, TheCoordinateFieldsShowThePointUnderTheMouse) {
    OverView(0);  // TOP
    // Only the axis letter is compared, because the number after it depends on where the pointer
    // falls in the view.
    EXPECT_EQ(std::string(StatusFieldX->GetText()).substr(0, 2), "X ");
    EXPECT_EQ(std::string(StatusFieldZ->GetText()).substr(0, 2), "Z ");
    OverView(3);  // 3-D: zeros
    EXPECT_EQ(std::string(StatusFieldX->GetText()), "X   0.0000");
    // Ten pixels inside the main menu's corner the pointer is over no view, and the field shows a
    // dash instead of a number.
    MoveTo(control->mainMenu->GetWindow().x0 + 10, control->mainMenu->GetWindow().y0 + 10);
    Steps(2);
    EXPECT_STREQ(StatusFieldY->GetText(), "-");
}

TEST_F(CommandLoopTest, ViewKeysActOnTheViewUnderTheMouse) {
    OverView(0);
    View* top = control->GetView(0);
    // The starting state is read and not assumed, so the test holds whichever way the grid is set
    // at start-up.
    const bool grid = top->IsGridOn();
    Press("Alt-G");
    EXPECT_NE(top->IsGridOn(), grid);
    Press("-");
    EXPECT_TRUE(top->IsDisabled());
    Press("+");
    EXPECT_FALSE(top->IsDisabled());
    EXPECT_TRUE(top->IsShown());
}

TEST_F(CommandLoopTest, DeleteByClickAtOnceAndUndoBringsItBack) {
    Cube* cube = SelectedCube();
    // The button deletes without a question, unlike the letter D in the next test.
    Click(control->mainMenu, kDeleteButton);
    EXPECT_EQ(ObjectList.GetFirst(), nullptr);
    EXPECT_EQ(control->GetSelected(), nullptr);
    EXPECT_TRUE(IsNameFree("Cube1"));
    EXPECT_TRUE(control->IsModified());
    Press("Backspace");
    // The same pointer comes back: deleting only takes the object out of the list, and the undo
    // record keeps it alive.
    EXPECT_EQ(ObjectList.GetFirst(), cube);
    EXPECT_EQ(control->GetSelected(), cube) << "undoing a delete selects the object";
}

TEST_F(CommandLoopTest, TheLetterDAsksFirst) {
    SelectedCube();
    // The answer is queued together with D, ready for the question when it opens. After N the cube
    // is still selected, so the second D applies to it again.
    Press("D N");
    EXPECT_NE(ObjectList.GetFirst(), nullptr) << "answered No";
    Press("D Y");
    EXPECT_EQ(ObjectList.GetFirst(), nullptr);
}

TEST_F(CommandLoopTest, AReferencedObjectIsNotDeleted) {
    Cube* cube = SelectedCube();
    // One outstanding reference is enough to block the delete. It is taken back at the end so that
    // the count is balanced before the scene is torn down.
    cube->AddReference();
    // The notice comes and Esc closes it.
    Press("Alt-D Esc");
    EXPECT_EQ(ObjectList.GetFirst(), cube);
    EXPECT_EQ(control->GetSelected(), cube);
    cube->RemoveReference();
}

TEST_F(CommandLoopTest, ClearResetsOneTransformWithARecord) {
    Cube* cube = SelectedCube();
    // Both transforms are set on the cube directly, not through the loop. The scale is there to
    // show that clearing the move leaves it alone, and the undo must bring the 3 back.
    cube->SetTranslate(Vector(1, 2, 3));
    cube->SetScale(Vector(2, 2, 2));
    Click(control->mainMenu, kClearMoveButton);
    double x, y, z;
    cube->GetTranslate(x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    cube->GetScale(x, y, z);
    EXPECT_EQ(x, 2) << "only the translation";
    EXPECT_TRUE(control->undoBuffer.CanUndo());
    Press("Backspace");
    cube->GetTranslate(x, y, z);
    EXPECT_EQ(z, 3);
}

TEST_F(CommandLoopTest, SelectionKeys) {
    auto* group = AddObject<Group>("Group1");
    Cube* child = Named<Cube>("Child");
    // The child is named but not added to the object list itself; it belongs to the scene through
    // the group, which is what Alt-P climbs to.
    group->AddChild(child);
    UpdateWireframeCounts(*control);
    SelectObject(*control, child);
    Press("Alt-P");
    EXPECT_EQ(control->GetSelected(), group);
    Press("Alt-U");
    EXPECT_EQ(control->GetSelected(), nullptr);
}

TEST_F(CommandLoopTest, TextureSymbolAndBoundKeys) {
    Cube* cube = SelectedCube();
    auto* texture = new Texture(Texture::kPlain, Texture::NoOwner());
    texture->SetName("Stone");
    ASSERT_TRUE(SceneTextures.Append(texture));
    cube->SetTexture(texture);
    UpdateWireframeCounts(*control);
    Press("Alt-T");
    // What gets selected is the object GetTextureRef returns, not the Texture that was appended to
    // SceneTextures.
    EXPECT_EQ(control->GetSelected(), cube->GetTextureRef());
    Press("Alt-T");  // a texture symbol has none of its own
    EXPECT_EQ(control->GetSelected(), cube->GetTextureRef());

    Cube* bound = Named<Cube>("Bound1");
    cube->SetBound(bound);
    // The texture symbol is still selected from the step before, so the cube must be selected
    // again for Alt-B to find its bound.
    SelectObject(*control, cube);
    Press("Alt-B");
    EXPECT_EQ(control->GetSelected(), bound);
    // The order matters: the cube and the selection both point at the bound and must let go of it
    // before it is deleted. Its name is given back separately.
    cube->SetBound(nullptr);
    SelectObject(*control, nullptr);
    delete bound;
    UnregisterName("Bound1");
}

TEST_F(CommandLoopTest, TheTextureCheckSelectsTheFirstUntexturedObject) {
    // Added without being selected, so the selection checked below can only come from the texture
    // check.
    Cube* cube = AddObject<Cube>("Bare");
    UpdateWireframeCounts(*control);
    // The notice names it; Esc closes it.
    Press("Alt-V Esc");
    EXPECT_EQ(control->GetSelected(), cube);
}

TEST_F(CommandLoopTest, AltZFitsTheViewUnderTheMouseToTheScene) {
    AddObject<Cube>("Small");
    UpdateWireframeCounts(*control);
    OverView(1);  // TOP
    double before[3], after[3];
    control->GetView(1)->GetSize(before[0], before[1], before[2]);
    Press("Alt-Z");
    control->GetView(1)->GetSize(after[0], after[1], after[2]);
    // The unit cube's box, widened by a fifteenth on each side, fills the view.
    EXPECT_LT(after[0], before[0]);
    // The box is 2 wide, and a fifteenth of that on both sides gives about 2.27. The tolerance
    // accepts sizes from about 1.77 to 2.77.
    EXPECT_NEAR(after[1], 2 * (1 + 2.0 / 15), 0.5);
}

TEST_F(CommandLoopTest, UndoingASpotLightAlsoDeletesItsCamera) {
    // Counted beforehand, so the test does not depend on how many cameras start-up creates. The
    // single Backspace below must remove both the light and its camera.
    const int cameras = SceneCameras.GetCount();
    // Create menu, SP~OT LIGHT, its name taken as proposed.
    Press("Alt-N O Enter");
    ASSERT_NE(ObjectList.GetFirst(), nullptr);
    EXPECT_EQ(ObjectList.GetFirst()->GetKind(), kSpotLight);
    EXPECT_EQ(SceneCameras.GetCount(), cameras + 1);
    Press("Backspace");
    EXPECT_EQ(ObjectList.GetFirst(), nullptr);
    EXPECT_EQ(SceneCameras.GetCount(), cameras);
}

TEST_F(CommandLoopTest, QuitKeysEndTheRun) {
    for (const char* key : {"F10", "Alt-X"}) {
        // Cleared before each key, or the second one would pass on the flag left by the first.
        control->SetDone(false);
        Press(key);
        EXPECT_TRUE(control->IsDone()) << key;
    }
}

TEST_F(CommandLoopTest, AnIdleStepDrawsNothing) {
    FinishRedraw();
    // Twenty steps let pending drawing finish before the picture is taken. The snapshots are
    // compared inside EXPECT_TRUE so that a failure does not print whole screens of bytes.
    Steps(20);
    const std::vector<uint8_t> before = uitest::Snapshot();
    Steps(100);
    EXPECT_TRUE(uitest::Snapshot() == before) << "a hundred idle steps changed the screen";
}

}  // namespace
