// The main screen's four views drawing a small scene (axes, a camera and
// three primitives) as a person sees them: complete, after one scrambled
// slice, with a render-region mark, and with the pop-up menu open. The
// pictures go to the build tree's screens/ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scene/objects/Camera.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "tests/views/ViewToolTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "views/Desktop.h"

namespace {

using uitest::Pixel;
using viewtest::RecordingCtrl;

// Fixture that builds one scene in the shared wireframe store and takes it through four pictures
// in a given screen mode. Run keeps a fixed order (layout, desktop, views, scene, redraws), and
// each picture starts from the state the one before has left.
class ViewSceneScreensTest : public viewtest::ViewToolTest {
protected:
    void BuildScene(RecordingCtrl& ctrl) {
        camera = new Camera;
        camera->SetName("Camera01");
        camera->SetLocation(Vector(9, -12, 7));
        camera->SetLookAt(Vector(0, 0, 1));
        ASSERT_TRUE(SceneCameras.Add(camera));
        // The viewport comes from the inner rectangle of the fourth screen view, so the views must
        // be laid out before BuildScene is called.
        camera->SetViewport(ScreenViews[3].GetInnerRect(), 1.3333);
        SceneCameras.AddWire(StoreVertexCount, StoreEdgeCount, nullptr);
        cube.SetTranslate(Vector(-4, 2, 1.5));
        cube.SetScale(Vector(1.5, 1.5, 1.5));
        sphere.SetTranslate(Vector(3, -1, 2));
        sphere.SetScale(Vector(2, 2, 2));
        flat.SetTranslate(Vector(2, 5, 0.5));
        flat.SetScale(Vector(3, 1, 0.5));
        // The casts give the braced list a single element type. AddToStore updates each matrix
        // before writing the wire, so position and scale must be set by now.
        for (Obj* o : {static_cast<Obj*>(&cube), static_cast<Obj*>(&sphere), static_cast<Obj*>(&flat)}) AddToStore(*o);
        ctrl.OfferCamera(camera);
    }
    void RedrawAll(RecordingCtrl& ctrl) {
        for (int i = 0; i < 4; ++i) ctrl.GetView(i)->ResetRedraw(true);
        // A fixed number of passes, not a wait for completion: a redraw that does not finish
        // cannot hang the test.
        for (int n = 0; n < 100; ++n) ctrl.RedrawViews();
    }
    static std::string Shot(const std::string& what) {
        // Size and colour count are part of the name, as in views-scene-640x480x16.png, so the two
        // modes do not overwrite each other's pictures.
        const std::string name = what + "-" + std::to_string(ScreenCanvas->GetWidth()) + "x" +
                                 std::to_string(ScreenCanvas->GetHeight()) + "x" +
                                 std::to_string(ScreenCanvas->NumColors()) + ".png";
        Screenshot(name);
        return name;
    }
    // Pixels of a colour inside a view's inner rectangle.
    static int Count(const View& v, int colour) {
        int n = 0;
        for (int y = v.Top(); y < v.Top() + v.Height(); ++y) {
            for (int x = v.Left(); x < v.Left() + v.Width(); ++x) n += Pixel(x, y) == colour;
        }
        return n;
    }

    void Run(int mode);

    Camera* camera = nullptr;  // owned by the camera list
    Cube cube{1};
    Sphere sphere{2};
    Cube flat{3};
};

void ViewSceneScreensTest::Run(int mode) {
    {
        Start(mode);
        RecordingCtrl ctrl;
        // With show false the views are placed but nothing is cleared or shown, which leaves room
        // to draw the desktop first and the views over it.
        Layout(ctrl, false);
        Desktop.Draw();
        ctrl.ShowViews();
        BuildScene(ctrl);
        ctrl.SetRedrawBudget(100000);
        RedrawAll(ctrl);
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(Count(*ctrl.GetView(i), ObjectColor), 50) << "the primitives in view " << i;
        }
        EXPECT_EQ(Count(*ctrl.GetView(3), CameraColor), 0) << "no camera in the camera view";
        EXPECT_GT(Count(*ctrl.GetView(1), CameraColor), 0) << "the camera in the TOP view";
        Shot("views-scene");
        const int whole = Count(*ctrl.GetView(1), ObjectColor);

        // One slice of a tenth of the edges, scrambled: the whole scene thinly.
        ctrl.SetRedrawBudget(StoreEdgeCount * 4 / 10);
        for (int i = 0; i < 4; ++i) {
            ctrl.GetView(i)->SetSlicePercent(25);
            ctrl.GetView(i)->ResetRedraw(true);
        }
        ctrl.RedrawViews();
        const int sliced = Count(*ctrl.GetView(1), ObjectColor);
        EXPECT_GT(sliced, 0);
        // The bound is far looser than a tenth, because edges that cross or overlap share pixels
        // and the count does not fall in step with the edges.
        EXPECT_LT(sliced, whole * 2 / 3);
        Shot("views-scene-one-slice");

        // The render region's mark in the 3-D view.
        RenderRegion = RenderArea{200, 250, 800, 750};
        View& threeD = *ctrl.GetView(3);
        threeD.UpdateRenderRegion();
        ctrl.SetRedrawBudget(100000);
        RedrawAll(ctrl);
        const Rect& mark = threeD.GetRenderRect();
        // The mark is XORed onto the picture, so over an empty pixel of 0 it shows ObjectColor
        // itself.
        EXPECT_EQ(Pixel((mark.x0 + mark.x1) / 2, mark.y0), ObjectColor ^ 0) << "the mark's top edge";
        Shot("views-scene-render-region");

        // The pop-up open over the TOP view, shot from the script, then cancelled.
        const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
        const std::string popup = (screens / ("views-scene-popup-" + std::to_string(Width()) + "x" +
                                              std::to_string(Height()) + "x" +
                                              std::to_string(ScreenCanvas->NumColors()) + ".png"))
                                      .string();
        // A picture left by an earlier run would satisfy the existence check below.
        std::filesystem::remove(popup);
        ShowCursor();
        const Rect& top = ctrl.GetView(1)->GetInnerRect();
        const int x = (top.x0 + top.x1) / 2, y = (top.y0 + top.y1) / 2;
        // The shot stands between the two right clicks, while the menu is open. Play appends a
        // shot of its own, so input stops after two shots, written or failed.
        Play(ctrl, "move " + std::to_string(x) + " " + std::to_string(y) + "\nclick right\nwait 20\nshot " + popup +
                       "\nclick right\nwait 10\n");
        EXPECT_TRUE(std::filesystem::exists(popup));
        EXPECT_EQ(Matching(ctrl, "PopupCancelled"), std::vector<std::string>{"PopupCancelled 1"});
        // The controller ends with this block while the screen views are globals, so they are
        // hidden first.
        ctrl.HideViews();
    }
}

TEST_F(ViewSceneScreensTest, At640x480With16Colours) { Run(uitest::k640x480x16); }
TEST_F(ViewSceneScreensTest, At800x600With256Colours) { Run(uitest::k800x600x256); }

}  // namespace
