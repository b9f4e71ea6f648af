// The main screen as a person sees it: empty after start-up, with a small
// scene, and with an object selected, in a 16-colour and two 256-colour
// modes. The pictures go to the build tree's screens/ folder.
#include <gtest/gtest.h>

#include <string>

#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "tests/app/AppTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "views/View.h"

namespace {

using uitest::Pixel;

// Draws the main screen in three stages, empty, with four objects and with one of them selected,
// and saves a picture of each. Beside the pictures it counts pixels of given colours, so that a
// blank or wrongly coloured screen fails without anyone looking. FinishRedraw has to come before
// each count or picture, as these read what is on the screen at that moment.
class MainScreenShotsTest : public apptest::AppTest, public testing::WithParamInterface<int> {
protected:
    // The name ends in size and number of colours, as in main-scene-800x600x256.png, which keeps
    // the modes' pictures apart.
    std::string Shot(const std::string& what) {
        const std::string name = what + "-" + std::to_string(Width()) + "x" + std::to_string(Height()) + "x" +
                                 std::to_string(ScreenCanvas->NumColors()) + ".png";
        Screenshot(name);
        return name;
    }
    // Both the right and the bottom edge belong to the counted area.
    static int Count(const Rect& r, int colour) {
        int n = 0;
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) n += Pixel(x, y) == colour;
        }
        return n;
    }
    // Pixels of the panel's face that are not its face colour: its texts and frames.
    static int Marks(const Rect& r) { return r.Width() * r.Height() - Count(r, DialogBackColor); }
};

TEST_P(MainScreenShotsTest, EmptySceneSmallSceneAndASelection) {
    StartApp(GetParam());
    // No control step runs in this test, so it opens and draws the menu panel itself.
    MainMenu().Open();
    MainMenu().DrawButtons();
    ShowObjectInfo(Control(), nullptr);
    FinishRedraw();
    EXPECT_GT(Marks(MainMenuArea), 500) << "the main menu's buttons";
    // Even an empty scene has 16 vertices in the store, a share that rounds down to 0 per cent.
    EXPECT_STREQ(VectorCountField->GetText(), "16/0V");
    Shot("main-screen");

    AddCamera("Camera01", Vector(9, -12, 7), Vector(0, 0, 1));
    auto* cube = AddObject<Cube>("Cube001");
    cube->SetTranslate(Vector(-4, 2, 1.5));
    cube->SetScale(Vector(1.5, 1.5, 1.5));
    auto* ball = AddObject<Sphere>("Sphere001");
    ball->SetTranslate(Vector(3, -1, 2));
    ball->SetScale(Vector(2, 2, 2));
    auto* cone = AddObject<Cone>("Cone001");
    cone->SetTranslate(Vector(2, 5, 0));
    cone->SetScale(Vector(1.5, 1.5, 3));
    auto* ring = AddObject<Torus>("Torus001");
    ring->SetTranslate(Vector(-3, -4, 0.5));
    ring->SetScale(Vector(0.8, 0.8, 0.8));
    // The wires of the new objects must be in the store before the views are redrawn from it.
    UpdateWireframeCounts(Control());
    Control().RedrawOtherViews(true);
    FinishRedraw();
    const View& top = *Control().GetView(1);
    const Rect inner(top.Left(), top.Top(), top.Left() + top.Width(), top.Top() + top.Height());
    EXPECT_GT(Count(inner, ObjectColor), 100) << "the objects in the TOP view";
    // Nothing is selected yet. This zero shows that the selection colour counted later comes from
    // the sphere.
    EXPECT_EQ(Count(inner, SelectedColor), 0);
    Shot("main-scene");

    SelectObject(Control(), ball);
    FinishRedraw();
    EXPECT_GT(Count(inner, SelectedColor), 50) << "the sphere in the selection colour";
    EXPECT_EQ(MenuText(kObjectNameLabel), "NAME:Sphere001");
    // The field shows the X the sphere was moved to.
    EXPECT_EQ(MenuText(kMoveXField), "3.0");
    EXPECT_GT(Marks(EditPanelArea), 100) << "the edit panel's texts";
    Shot("main-selection");
}

INSTANTIATE_TEST_SUITE_P(Modes, MainScreenShotsTest,
                         testing::Values(uitest::k640x480x16, uitest::k800x600x256, uitest::k1024x768x256));

}  // namespace
