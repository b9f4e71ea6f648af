// The main control's answers to the views: its pop-up items and their
// order, zoom to the object and to fit, the pick test behind both rubber
// bands in the 2-D and 3-D views, and the camera moves of the 3-D view.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "app/ViewInteraction.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "ui/interaction/Button.h"
#include "views/View.h"

namespace {

class ViewInteractionTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }

    View& ViewOf(uint8_t type) {
        for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
            if (Control().GetView(i)->GetType() == type) return *Control().GetView(i);
        }
        ADD_FAILURE() << "no view of type " << int(type);
        return *Control().GetView(0);
    }

    // The keys of a pop-up menu that a view made with these items, after
    // the main control added and ordered its own.
    std::vector<int32_t> Popup(View& view, std::vector<int32_t> items) {
        Dialog menu(17);
        for (int32_t key : items) menu.AddButton(new (std::nothrow) TextButton(key, Rect(), "item"), false);
        Control().AddPopupItems(view, menu);
        std::vector<int32_t> keys;
        for (Button* b = menu.FirstButton(); b; b = menu.NextButton(b)) keys.push_back(b->GetId());
        if (Button* snap = menu.FindButton(kSnapPopupKey)) snapText = snap->GetText();
        return keys;
    }

    // A band of world corners in a 2-D view; the screen rectangle goes unused there.
    BaseObj* Band(uint8_t type, Vector a, Vector b) {
        Control().SelectInRect(ViewOf(type), a, b, Rect());
        return Control().GetSelected();
    }

    // A screen band of half-size r around a world point that the 3-D view shows.
    Rect ScreenBand(View& view, const Vector& world, int32_t r) {
        Point p;
        EXPECT_TRUE(view.WorldToScreen(world, p));
        p.x += view.Left();
        p.y += view.Top();
        return Rect(p.x - r, p.y - r, p.x + r, p.y + r);
    }

    void Rebuild() {
        UpdateWireframeCounts(Control());
        Control().RedrawOtherViews(true);
        FinishRedraw();
    }

    std::string Log() { return dir.Exists("ZOBRA.ERR") ? dir.Read("ZOBRA.ERR") : ""; }

    std::string snapText;
};

TEST_F(ViewInteractionTest, PopupItemsAndTheirOrder) {
    auto* cube = AddObject<Cube>("Box");
    Camera* camera = AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 1));
    Rebuild();
    // What the views offer: an enabled 2-D view with grid, a disabled one,
    // the 3-D view.
    const std::vector<int32_t> enabled = {2, 3, 5, 6, 7, 8, 11, 12, 13, 14};
    const std::vector<int32_t> disabled = {1};
    const std::vector<int32_t> threeD = {2, 3, 5, 11, 12, 13, 14};
    struct Case {
        const char* name;
        BaseObj* selected;
        uint8_t type;
        const std::vector<int32_t>* items;
        std::vector<int32_t> expected;
    } const cases[] = {
        {"enabled TOP, cube", cube, kTopView, &enabled, {2, 101, 102, 6, 12, 13, 5, 14, 11, 3, 8, 7}},
        {"enabled TOP, nothing", nullptr, kTopView, &enabled, {2, 101, 6, 12, 13, 5, 14, 11, 3, 8, 7}},
        {"enabled TOP, camera", camera, kTopView, &enabled, {2, 101, 6, 12, 13, 5, 14, 11, 3, 8, 7}},
        {"disabled FRONT, cube", cube, kFrontView, &disabled, {1, 101}},
        {"3-D, cube", cube, k3DView, &threeD, {2, 12, 13, 5, 14, 11, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectObject(Control(), c.selected);
        EXPECT_EQ(Popup(ViewOf(c.type), *c.items), c.expected);
    }
    // With a texture symbol selected there is no zoom to the object either.
    Texture* texture = new Texture(Texture::kPlain, nullptr);
    texture->SetName("Wood");
    SceneTextures.Append(texture);
    cube->SetTexture(texture);
    Rebuild();
    SelectObject(Control(), cube->GetTextureRef());
    EXPECT_EQ(Popup(ViewOf(kTopView), enabled), (std::vector<int32_t>{2, 101, 6, 12, 13, 5, 14, 11, 3, 8, 7}));
}

TEST_F(ViewInteractionTest, SnapItemTogglesAndIsItsOwnCounterpart) {
    View& top = ViewOf(kTopView);
    Control().snapping = 0;
    Popup(top, {2});
    EXPECT_EQ(snapText, "Enable ~Snap");
    Control().PopupCommand(top, kSnapPopupKey);
    EXPECT_EQ(Control().snapping, 1);
    EXPECT_EQ(Control().PopupCounterpart(top), kSnapPopupKey);
    Popup(top, {2});
    EXPECT_EQ(snapText, "Disable ~Snap");
    // The view's own keys keep their counterparts.
    Control().PopupCommand(top, 7);
    EXPECT_EQ(Control().PopupCounterpart(top), 10);
}

TEST_F(ViewInteractionTest, ZoomToTheObjectAndToFit) {
    View& top = ViewOf(kTopView);
    double ox, oy, oz, sx, sy, sz;
    // An empty scene: zoom to fit leaves the view.
    top.GetOrigin(ox, oy, oz);
    Control().ZoomToFit(top);
    double x, y, z;
    top.GetOrigin(x, y, z);
    EXPECT_EQ(x, ox);
    EXPECT_EQ(y, oy);

    // An object without extent: the log line, no zoom, the last key kept.
    auto* empty = AddObject<Group>("Empty");
    Rebuild();
    SelectObject(Control(), empty);
    Control().PopupCommand(top, 11);
    Control().PopupCommand(top, kZoomToObjectPopupKey);
    EXPECT_NE(Log().find("POPUP: Typ: 1  S: 1000000000.000,1000000000.000,1000000000.000   "
                         "E:-1000000000.000,-1000000000.000,-1000000000.000"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Control().GetLastPopupKey(), 11);
    top.GetOrigin(x, y, z);
    EXPECT_EQ(x, ox);

    // A sphere at (20, 10, 0): the view is centred on its box, widened by a
    // fifteenth on each side.
    auto* ball = AddObject<Sphere>("Ball");
    ball->SetTranslate(Vector(20, 10, 0));
    Rebuild();
    Vector lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    ball->GetExtent(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, false);
    SelectObject(Control(), ball);
    Control().PopupCommand(top, kZoomToObjectPopupKey);
    EXPECT_EQ(Control().GetLastPopupKey(), kZoomToObjectPopupKey);
    top.GetOrigin(x, y, z);
    top.GetSize(sx, sy, sz);
    EXPECT_NEAR(x + sx / 2, 20, 1e-9);
    EXPECT_NEAR(-(y + sy / 2), 10, 1e-9) << "the up axis is stored negated";
    EXPECT_NEAR(sy, (hi.y - lo.y) * 17 / 15, 1e-9);
    EXPECT_NEAR(sx, sy * 4 / 3, 1e-6) << "the shown sizes keep 4:3";

    // Zoom to fit takes the whole scene: here from the cube at the origin
    // to the sphere.
    AddObject<Cube>("Box");
    Rebuild();
    Control().ZoomToFit(top);
    top.GetOrigin(x, y, z);
    top.GetSize(sx, sy, sz);
    EXPECT_NEAR(sx, (hi.x + 1) * 17 / 15, 1e-9);
    EXPECT_NEAR(x, -1 - (hi.x + 1) / 15, 1e-9);
}

TEST_F(ViewInteractionTest, RubberBandsInTheTwoDViews) {
    Camera* camera = AddCamera("Cam", Vector(10, 10, 0), Vector(10, 20, 0));
    auto* first = AddObject<Sphere>("First");
    auto* second = AddObject<Sphere>("Second");
    second->SetTranslate(Vector(0.5, 0, 0));
    Rebuild();
    // Only the camera's edges cross this band, in either corner order.
    EXPECT_EQ(Band(kTopView, Vector(10.2, 10.2, 0), Vector(9.8, 9.8, 0)), camera);
    // Both spheres cross this one: the earlier in the scene list wins.
    EXPECT_EQ(Band(kTopView, Vector(-0.1, 0.9, 0), Vector(0.6, 1.1, 0)), first);
    EXPECT_EQ(Band(kFrontView, Vector(0.95, 0, -0.1), Vector(1.05, 0, 0.1)), first);
    // The deselect band selects as well.
    SelectObject(Control(), nullptr);
    Control().DeselectInRect(ViewOf(kTopView), Vector(-0.1, 0.9, 0), Vector(0.6, 1.1, 0), Rect());
    EXPECT_EQ(Control().GetSelected(), first);
    // A band over nothing deselects; a camera crossing with an object wins.
    EXPECT_EQ(Band(kTopView, Vector(50, 50, 0), Vector(51, 51, 0)), nullptr);
    camera->SetLocation(Vector(0, -5, 0));
    camera->SetLookAt(Vector(0, 5, 0));
    Rebuild();
    EXPECT_EQ(Band(kSideView, Vector(0, -0.2, -0.2), Vector(0, 0.2, 0.2)), camera);
    EXPECT_EQ(Band(kTopView, Vector(-0.1, -0.1, 0), Vector(0.1, 0.1, 0)), camera);
}

TEST_F(ViewInteractionTest, RubberBandsInTheThreeDView) {
    Camera* eye = AddCamera("Eye", Vector(1, -8, 5), Vector(0, 0, 1));
    Camera* other = AddCamera("Other", Vector(0, 0, 1), Vector(0, 5, 1));
    Rebuild();
    View& view = ViewOf(k3DView);
    ASSERT_EQ(view.GetCamera(), eye);
    const Rect band = ScreenBand(view, Vector(0, 0, 1), 4);
    // A camera is never picked in a 3-D view.
    Control().SelectInRect(view, Vector(), Vector(), band);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    EXPECT_EQ(FindObjectInRect(Control(), view, Vector(), Vector(), band), nullptr);

    auto* ball = AddObject<Sphere>("Ball");
    ball->SetTranslate(Vector(0, 0, 1));
    Rebuild();
    // The ball's equator passes through (1, 0, 1).
    const Rect onBall = ScreenBand(view, Vector(1, 0, 1), 3);
    EXPECT_EQ(FindObjectInRect(Control(), view, Vector(), Vector(), onBall), ball);
    // A pending re-projection, or no camera, picks nothing.
    view.ResetRedraw(true);
    EXPECT_EQ(FindObjectInRect(Control(), view, Vector(), Vector(), onBall), nullptr);
    FinishRedraw();
    Control().SelectInRect(view, Vector(), Vector(), onBall);
    EXPECT_EQ(Control().GetSelected(), ball);

    // A band that crosses nothing deselects.
    Control().SelectInRect(view, Vector(), Vector(), Rect(view.Left(), view.Top(), view.Left() + 1, view.Top() + 1));
    EXPECT_EQ(Control().GetSelected(), nullptr);
    (void)other;
}

TEST_F(ViewInteractionTest, ABandOverAnEvaluatedCsgPicksItAndKeepsTheEvaluation) {
    auto* csg = AddObject<Csg>("CSG1");
    auto* a = Named<Cube>("A");
    auto* b = Named<Cube>("B");
    b->SetTranslate(Vector(1, 1, 0));
    csg->AddChild(a);
    csg->AddChild(b);
    Rebuild();
    ASSERT_TRUE(csg->EvaluateWire(Csg::kEvaluate));
    Rebuild();
    EXPECT_EQ(Band(kTopView, Vector(-1.1, -0.5, 0), Vector(-0.9, 0.5, 0)), csg);
    EXPECT_TRUE(csg->HasEvaluatedWire());
}

TEST_F(ViewInteractionTest, PanAndZoomOfTheThreeDViewsCamera) {
    Camera* camera = AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 1));
    Rebuild();
    View& view = ViewOf(k3DView);
    ASSERT_EQ(view.GetCamera(), camera);
    camera->SetEditLocation();
    Vector lookAt, location;
    camera->GetLookAt(lookAt);
    camera->GetLocation(location);

    Control().StartPan(view, Point(400, 300));
    Control().Pan(view, Point(20, 0));
    Control().Pan(view, Point(10, 5));
    Control().EndPan(view, Point(430, 305));
    Vector moved;
    camera->GetLookAt(moved);
    EXPECT_FALSE(moved == lookAt);
    EXPECT_EQ(Control().undoBuffer.GetCount(), 1);
    EXPECT_FALSE(camera->IsEditingLookAt()) << "the edit target is kept";

    const double lens = camera->GetAngle();
    Control().StartZoom(view, Point(400, 300));
    Control().Zoom(view, Point(0, 10));
    Control().EndZoom(view, Point(400, 310));
    EXPECT_NE(camera->GetAngle(), lens);
    EXPECT_EQ(Control().undoBuffer.GetCount(), 2);

    Control().undoBuffer.Undo();
    EXPECT_NEAR(camera->GetAngle(), lens, 1e-5);
    Control().undoBuffer.Undo();
    Vector back, place;
    camera->GetLookAt(back);
    camera->GetLocation(place);
    EXPECT_TRUE(back == lookAt);
    EXPECT_TRUE(place == location);
    EXPECT_FALSE(camera->IsEditingLookAt());

    // In a 2-D view the gesture is the view's own: no record.
    View& top = ViewOf(kTopView);
    double ox, oy, oz, x, y, z;
    top.GetOrigin(ox, oy, oz);
    Control().StartPan(top, Point(100, 300));
    Control().Pan(top, Point(20, 0));
    Control().EndPan(top, Point(120, 300));
    top.GetOrigin(x, y, z);
    EXPECT_NE(x, ox);
    EXPECT_EQ(Control().undoBuffer.GetCount(), 0);
}

}  // namespace
