// The main screen as start-up builds it: the two panel areas, the six
// status fields and the main menu panel with its switches.
#include <gtest/gtest.h>

#include "app/Browser.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "ui/interaction/ConfigGlobals.h"

namespace {

// Compares the main screen after start-up with tables of expected places, ids, kinds and texts,
// then follows the control through closing its panels, a menu file that lacks a section, and its
// own destruction. The tests call StartApp themselves, so each can choose the mode or prepare
// files first. The status fields are reached through global pointers, while the menu's buttons are
// found by walking the panel or by id.
class MainScreenTest : public apptest::AppTest {};

TEST_F(MainScreenTest, LayoutAt640x480) {
    StartApp(uitest::k640x480x256);
    int32_t qw = 0, qh = 0;
    // The four views take two quadrants each way, 512 by 384 pixels here. The edit panel therefore
    // starts below row 384 and the main menu to the right of column 512.
    GetQuadrantSize(qw, qh);
    EXPECT_EQ(qw, 256);
    EXPECT_EQ(qh, 192);
    EXPECT_EQ(EditPanelArea.x0, 1);
    EXPECT_EQ(EditPanelArea.y0, 390);
    EXPECT_EQ(EditPanelArea.x1, 514);
    EXPECT_EQ(EditPanelArea.y1, 479);
    EXPECT_EQ(MainMenuArea.x0, 516);
    EXPECT_EQ(MainMenuArea.y0, 0);
    EXPECT_EQ(MainMenuArea.x1, 640);
    EXPECT_EQ(MainMenuArea.y1, 384);

    // A null text means that the text is not compared. Ids repeat among these fields, so the
    // pointer and not the id tells which field is meant.
    struct Field {
        Button* button;
        int32_t id, kind, x0, y0, x1, y1;
        const char* text;
    };
    const Field fields[] = {
        {StatusFieldX, 1, kSwitchButtonKind, 516, 408, 639, 420, ""},
        {StatusFieldY, 1, kSwitchButtonKind, 516, 422, 639, 434, ""},
        {StatusFieldZ, 1, kSwitchButtonKind, 516, 436, 639, 448, ""},
        {FreeMemoryLabel, 1, kLabelButtonKind, 516, 451, 639, 463, nullptr},
        {VectorCountField, 1, kLabelButtonKind, 516, 465, 576, 479, nullptr},
        {EdgeCountField, 2, kLabelButtonKind, 578, 465, 639, 479, nullptr},
    };
    for (const Field& f : fields) {
        ASSERT_NE(f.button, nullptr);
        const Rect& r = f.button->GetRect();
        EXPECT_EQ(f.button->GetId(), f.id);
        EXPECT_EQ(f.button->GetType(), f.kind);
        EXPECT_EQ(r.x0, f.x0);
        EXPECT_EQ(r.y0, f.y0) << f.y0;
        EXPECT_EQ(r.x1, f.x1);
        EXPECT_EQ(r.y1, f.y1) << f.y1;
        if (f.text) {
            EXPECT_STREQ(f.button->GetText(), f.text);
        }
    }
}

}  // namespace

namespace {

class MainMenuTest : public apptest::AppTest {};

TEST_F(MainMenuTest, BuiltWithEveryButtonAndTheMoveModeSwitchedOn) {
    StartApp(uitest::k800x600x256);
    struct Item {
        int32_t id, kind;
        Rect rect;  // virtual units
        const char* text;
        int32_t next;  // of an edit field
    };
    // The last column gives the field that follows an edit field. The nine form a ring, from 151
    // up to 159 and back to 151; 0 marks a button that is no edit field.
    const Item items[] = {
        {9, kLabelButtonKind, {5, 1, 95, 4}, "OBJ:", 0},
        {10, kLabelButtonKind, {5, 4, 95, 7}, "TYPE:", 0},
        {100, kSwitchButtonKind, {5, 8, 37, 11}, "~SCL", 0},
        {101, kSwitchButtonKind, {40, 8, 73, 11}, "~USCL", 0},
        {102, kTextButtonKind, {75, 8, 95, 11}, "CLR", 0},
        {151, kEditButtonKind, {5, 12, 95, 15}, "0.000", 152},
        {152, kEditButtonKind, {5, 15, 95, 18}, "0.000", 153},
        {153, kEditButtonKind, {5, 18, 95, 21}, "0.000", 154},
        {110, kSwitchButtonKind, {5, 23, 73, 26}, "~ROTATE", 0},
        {111, kTextButtonKind, {75, 23, 95, 26}, "CLR", 0},
        {154, kEditButtonKind, {5, 27, 95, 30}, "0.000", 155},
        {155, kEditButtonKind, {5, 30, 95, 33}, "0.000", 156},
        {156, kEditButtonKind, {5, 33, 95, 36}, "0.000", 157},
        {120, kSwitchButtonKind, {5, 38, 73, 41}, "~TRANS", 0},
        {121, kTextButtonKind, {75, 38, 95, 41}, "CLR", 0},
        {157, kEditButtonKind, {5, 42, 95, 45}, "0.000", 158},
        {158, kEditButtonKind, {5, 45, 95, 48}, "0.000", 159},
        {159, kEditButtonKind, {5, 48, 95, 51}, "0.000", 151},
        {160, kTextButtonKind, {5, 52, 95, 55}, "UNDO", 0},
        {1, kTextButtonKind, {5, 57, 95, 60}, "~CREATE", 0},
        {2, kTextButtonKind, {5, 65, 95, 68}, "C~OPY", 0},
        {3, kTextButtonKind, {5, 69, 95, 72}, "~DELETE", 0},
        {4, kTextButtonKind, {5, 73, 95, 76}, "SELECT", 0},
        {5, kTextButtonKind, {5, 81, 95, 84}, "T~EXTURES", 0},
        {6, kTextButtonKind, {5, 85, 95, 88}, "~FILES", 0},
        {7, kTextButtonKind, {5, 89, 95, 92}, "OPT~IONS", 0},
        {8, kTextButtonKind, {5, 95, 95, 98}, "~QUIT", 0},
    };
    // In this order, each on its place of the 100 x 100 grid over the panel.
    Button* b = MainMenu().FirstButton();
    // The table and the panel's own chain of buttons are walked side by side, so a missing, extra
    // or misplaced button shows up. The check after the loop catches buttons beyond the table's
    // end.
    for (const Item& item : items) {
        ASSERT_NE(b, nullptr) << item.id;
        EXPECT_EQ(b->GetId(), item.id);
        EXPECT_EQ(b->GetType(), item.kind) << item.id;
        EXPECT_STREQ(b->GetText(), item.text);
        if (item.next) {
            EXPECT_EQ(static_cast<EditButton*>(b)->GetNextField(), item.next);
        }
        // The grid units go through the panel's own Scale, so the table holds for the panel
        // whatever its size in pixels.
        const Rect want = MainMenu().Scale(item.rect);
        const Rect& r = b->GetRect();
        EXPECT_TRUE(r.x0 == want.x0 && r.y0 == want.y0 && r.x1 == want.x1 && r.y1 == want.y1) << item.id;
        EXPECT_GE(r.x0, MainMenuArea.x0);
        EXPECT_LE(r.y1, MainMenuArea.y1);
        b = MainMenu().NextButton(b);
    }
    EXPECT_EQ(b, nullptr) << "no further button";

    const MMControl& c = Control();
    ASSERT_NE(c.moveSwitch, nullptr);
    // The control's switch pointers must be the very buttons in the panel, since a separate copy
    // would not follow the user's clicks.
    EXPECT_EQ(c.moveSwitch, MainMenu().FindButton(120));
    EXPECT_EQ(c.scaleSwitch, MainMenu().FindButton(100));
    EXPECT_EQ(c.uniformScaleSwitch, MainMenu().FindButton(101));
    EXPECT_EQ(c.rotateSwitch, MainMenu().FindButton(110));
    EXPECT_TRUE(c.moveSwitch->GetState());
    EXPECT_FALSE(c.scaleSwitch->GetState());
    EXPECT_FALSE(c.uniformScaleSwitch->GetState());
    EXPECT_FALSE(c.rotateSwitch->GetState());
    // Nothing is selected at start-up, so there is no edit panel yet. The browser, by contrast,
    // already exists but is closed.
    EXPECT_EQ(c.editPanel, nullptr);
    ASSERT_NE(c.browser, nullptr);
    EXPECT_FALSE(c.browser->IsOpen());
    EXPECT_EQ(c.textureEditor, nullptr);
    // The labels stay as built until something fills them.
    EXPECT_EQ(MenuText(9), "OBJ:");
}

// Two panels are opened and the create menu is left closed, so ClosePanels meets both states.
TEST_F(MainMenuTest, ClosePanelsClosesWhatIsOpen) {
    StartApp();
    MainMenu().Open();
    Control().filesMenu->Open();
    Control().ClosePanels();
    EXPECT_FALSE(MainMenu().IsOpen());
    EXPECT_FALSE(Control().filesMenu->IsOpen());
    EXPECT_FALSE(Control().createMenu->IsOpen());
    // With everything closed already, a further call must simply return.
    Control().ClosePanels();
}

TEST_F(MainMenuTest, MissingMenuSectionEndsTheProgram) {
    // Written before StartApp, which reads the menus. The file has two sections, neither of them
    // for the main menu.
    dir.Write("ZOBRA.MNU", "[FILENAMEDIALOG]\nTEXT 1 (1,1,2,2) 'OK'\n[CREATE MENU]\nTEXT 21 (5,1,95,4) '~CUBE'\n");
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
    // Only the exit code is of interest.
    EXPECT_EXIT(StartApp(), testing::ExitedWithCode(kExitInternal), "");
}

}  // namespace

namespace {

class ControlLifeTest : public apptest::AppTest {};

TEST_F(ControlLifeTest, DestructionEmptiesTheSceneAndLeavesTheViewsWithoutOwner) {
    StartApp();
    auto* cube = AddObject<Cube>("Cube1");
    AddObject<Sphere>("Ball1");
    AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    // The selection and the undo record both concern the cube, so the control is destroyed while
    // it still has dealings with a scene object.
    SelectObject(Control(), cube);
    Control().undoBuffer.PushTransform(cube);
    delete control;
    // Cleared at once, so that the fixture is not left with a pointer to the deleted control.
    control = nullptr;
    EXPECT_EQ(ObjectList.GetCount(), 0);
    EXPECT_EQ(SceneCameras.GetCount(), 0);
    // Emptying the scene must also release the registered names, or a later scene could not use
    // them again.
    EXPECT_TRUE(IsNameFree("Cube1"));
    EXPECT_TRUE(IsNameFree("Cam1"));
    // The screen's views outlive the control, so none of them may go on pointing to it as owner.
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) EXPECT_EQ(ScreenViews[i].GetOwner(), nullptr) << i;
}

}  // namespace
