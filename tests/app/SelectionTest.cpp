// Selecting through the main control: the wires recoloured, the cameras of
// the 3-D views, evaluated CSG wires given up, the edit panel and the info
// fields refreshed.
#include <gtest/gtest.h>

#include "model/group/Csg.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "views/View.h"

namespace {

// The tests select through SelectObject and read back what it changed: the edge colours in the
// shared edge store, the camera of view 3, the current camera, the edit panel and the name label.
// WireColor turns an object's stretch of the store into one value to compare. An object's edges
// have to be in the store before their colour means anything, so the tests call
// UpdateWireframeCounts after adding objects and before reading colours.
class SelectionTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }
    // The colours of the object's edges in the store; 0 for none.
    static int WireColor(BaseObj& o) {
        int colour = 0;
        // The object's edges are one half-open range of the global store, so an object without
        // edges skips the loop and gives 0.
        for (int32_t e = o.GetFirstEdge(); e < o.GetEdgeEnd(); ++e) {
            const int c = Edges[e].color;
            // Zero means no colour seen yet, so the first edge sets it. Edges of two colours give
            // -1, which equals no wire colour and fails the comparison: a half recoloured wire is
            // noticed.
            if (colour && c != colour) return -1;
            colour = c;
        }
        return colour;
    }
    View& ThreeD() { return *Control().GetView(3); }
};

TEST_F(SelectionTest, TheSelectionIsDrawnInItsColourAndTheInfoFollows) {
    auto* cube = AddObject<Cube>("Cube1");
    auto* ball = AddObject<Sphere>("Ball1");
    UpdateWireframeCounts(Control());
    ASSERT_EQ(WireColor(*cube), ObjectColor);

    SelectObject(Control(), cube);
    EXPECT_EQ(Control().GetSelected(), cube);
    EXPECT_EQ(WireColor(*cube), SelectedColor);
    EXPECT_EQ(MenuText(kObjectNameLabel), "NAME:Cube1");
    // This one has to stop the test, because the lines below go through the pointer.
    ASSERT_NE(Control().editPanel, nullptr);
    EXPECT_TRUE(Control().editPanel->IsOpen());
    EXPECT_EQ(Control().editPanel->GetWindow().y0, EditPanelArea.y0);
    EXPECT_STREQ(Control().editPanel->FindButton(14)->GetText(), "Cube1");  // the name field

    SelectObject(Control(), ball);
    EXPECT_EQ(WireColor(*cube), ObjectColor);
    EXPECT_EQ(WireColor(*ball), SelectedColor);

    SelectObject(Control(), nullptr);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    EXPECT_EQ(WireColor(*ball), ObjectColor);
    // Selecting nothing removes the panel altogether; it is not merely closed.
    EXPECT_EQ(Control().editPanel, nullptr);
    EXPECT_EQ(MenuText(kObjectNameLabel), "NAME:");

    // SetSelected only stores.
    Control().SetSelected(cube);
    EXPECT_EQ(WireColor(*cube), ObjectColor);
    Control().SetSelected(nullptr);
}

TEST_F(SelectionTest, DeselectingTheCameraOfThe3DViewFallsBackToTheFirstCamera) {
    Camera* first = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    Camera* second = AddCamera("Cam2", Vector(-5, -5, 3), Vector(0, 0, 1));
    auto* cube = AddObject<Cube>("Cube1");
    UpdateWireframeCounts(Control());
    ThreeD().SetCamera(second, true);

    SelectObject(Control(), second);
    EXPECT_EQ(Control().GetCurrentCamera(), second);
    EXPECT_EQ(WireColor(*second), SelectedCameraColor);
    // Moving the selection off the second camera is what sends the view back, although that camera
    // still exists.
    SelectObject(Control(), cube);
    EXPECT_EQ(ThreeD().GetCamera(), first);
    EXPECT_EQ(Control().GetCurrentCamera(), first);
    EXPECT_EQ(WireColor(*second), CameraColor);

    // With one camera the view falls back to that very camera.
    ThreeD().SetCamera(first, true);
    // The camera being deselected is also the one to fall back to, so the view must not end up
    // without any.
    SelectObject(Control(), first);
    SelectObject(Control(), nullptr);
    EXPECT_EQ(ThreeD().GetCamera(), first);
    EXPECT_EQ(Control().GetCurrentCamera(), first);
}

TEST_F(SelectionTest, RedrawOffersTheFirstCameraWhenNoneIsCurrent) {
    // With no camera in the scene a redraw has nothing to offer, and the current one stays null.
    FinishRedraw();
    EXPECT_EQ(Control().GetCurrentCamera(), nullptr);
    Camera* camera = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    AddObject<Cube>("Cube1");
    UpdateWireframeCounts(Control());
    Control().RedrawViews();
    EXPECT_EQ(Control().GetCurrentCamera(), camera);
    EXPECT_EQ(ThreeD().GetCamera(), camera);
    // The 3-D view shows the scene through the camera it was given.
    FinishRedraw();
    const Rect& inner = ThreeD().GetInnerRect();
    int drawn = 0;
    for (int y = inner.y0; y < inner.y1; ++y) {
        for (int x = inner.x0; x < inner.x1; ++x) drawn += uitest::Pixel(x, y) == ObjectColor;
    }
    // A low bound is enough to show that wires were drawn, without tying the test to the exact
    // number of pixels.
    EXPECT_GT(drawn, 20);
    // Closing: nothing at all.
    Control().SetCurrentCamera(nullptr);
    // The current camera was cleared just before, so a redraw that still did its work would set it
    // again and show up here. Selecting is ignored as well while the control closes.
    Control().SetClosing(true);
    Control().RedrawViews();
    EXPECT_EQ(Control().GetCurrentCamera(), nullptr);
    SelectObject(Control(), camera);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    Control().SetClosing(false);
}

TEST_F(SelectionTest, SelectingAChildOfAnEvaluatedCsgGivesTheEvaluationUp) {
    auto* outer = AddObject<Csg>("CSG1");
    auto* inner = Named<Csg>("CSG2");
    auto* a = Named<Cube>("CubeA");
    auto* b = Named<Cube>("CubeB");
    auto* c = Named<Sphere>("Ball1");
    // Moved by 1 along each axis, the second cube overlaps the first only in part, so the two do
    // not coincide.
    b->SetTranslate(Vector(1, 1, 1));
    inner->AddChild(a);
    inner->AddChild(b);
    outer->AddChild(inner);
    outer->AddChild(c);
    UpdateWireframeCounts(Control());
    ASSERT_TRUE(outer->EvaluateWire(Csg::kEvaluate));
    // Evaluating the outer CSG has evaluated the inner one too, so there are two wires to give up.
    ASSERT_TRUE(inner->HasEvaluatedWire());
    UpdateWireframeCounts(Control());

    // The cube is two levels down; both CSGs above it have to drop their wires, not just its
    // parent.
    SelectObject(Control(), a);
    EXPECT_FALSE(outer->HasEvaluatedWire());
    EXPECT_FALSE(inner->HasEvaluatedWire());
    EXPECT_EQ(outer->GetEdgeCount(), 0);
    // Every wire rebuilt: the children's own wires are in the store.
    for (Obj* child : {static_cast<Obj*>(a), static_cast<Obj*>(b), static_cast<Obj*>(c)}) {
        EXPECT_GT(child->GetEdgeEnd() - child->GetFirstEdge(), 0);
        // A range reaching past the end of the store would be left over from before the rebuild.
        EXPECT_LE(child->GetEdgeEnd(), StoreEdgeCount);
    }
    EXPECT_EQ(WireColor(*c), ObjectColor);
    EXPECT_EQ(WireColor(*a), SelectedColor);
    EXPECT_EQ(WireColor(*b), ObjectColor);

    // An object outside any CSG leaves the store as it is.
    SelectObject(Control(), nullptr);
    const int32_t before = StoreEdgeCount;
    auto* lone = AddObject<Cube>("Cube2");
    SelectObject(Control(), lone);
    // The new cube's edges have not been counted in yet, so a rebuild on selecting it would have
    // raised the number.
    EXPECT_EQ(StoreEdgeCount, before);
}

}  // namespace
