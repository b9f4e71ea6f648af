/*
 * Drives a view controller through RecordingCtrl and checks both the controller and the shared
 * globals it works on: ScreenViews, Desktop, SceneCameras and RedrawBudget. The fixture brings up
 * an 800x600 screen with 256 colours, and most tests then call Layout so that GetView has four
 * views to return. Drawing order is checked by comparing the controller's call log with an
 * expected list, so the log is cleared between passes. Other tests read view state, the pointer
 * position or the text log directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/objects/Camera.h"
#include "tests/views/ViewToolTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "views/Desktop.h"

namespace {

using viewtest::RecordingCtrl;

class ViewCtrlTest : public viewtest::ViewToolTest {
protected:
    void SetUp() override {
        ViewToolTest::SetUp();
        Start(uitest::k800x600x256);
    }
    // Something for every view to draw.
    void PendingEverywhere(RecordingCtrl& ctrl) {
        AddEdge(Vector(-1, 0, 0), Vector(1, 0, 0), 7);
        // Every view is made pending again, so a second pass in the same test has work to log.
        for (int i = 0; i < 4; ++i) ctrl.GetView(i)->ResetRedraw(true);
    }
    // Builds the expected log from view indices: {2, 0} becomes "DrawOverlay 2", "DrawOverlay 0".
    static std::vector<std::string> Overlays(std::initializer_list<int> order) {
        std::vector<std::string> out;
        for (int i : order) out.push_back("DrawOverlay " + std::to_string(i));
        return out;
    }
};

TEST_F(ViewCtrlTest, LayoutViewsPlacesTheQuadrantsAndTheFullView) {
    struct Case {
        int width, height, border, qw, qh;
    } cases[] = {{640, 480, 2, 240, 180}, {800, 600, 0, 320, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        RecordingCtrl ctrl;
        ctrl.LayoutViews(c.width, c.height, c.border, c.qw, c.qh);
        const int b = c.border;
        // Corners are inclusive. With border 2 and quadrants of 240 by 180, full is (3, 3, 482,
        // 362), the front view ends at x 242 and the side view starts at 243, so neighbours
        // neither overlap nor leave a gap.
        const Rect full(b + 1, b + 1, b + 2 * c.qw, b + 2 * c.qh);
        // Listed in controller order, which differs from ScreenViews order: GetView(0) is
        // ScreenViews[1] and GetView(1) is ScreenViews[0].
        const struct {
            View* view;
            uint8_t type;
            Rect frame;
        } quadrants[4] = {
            {&ScreenViews[1], kFrontView, Rect(b + 1, b + 1, b + c.qw, b + c.qh)},
            {&ScreenViews[0], kTopView, Rect(b + 1, b + 1 + c.qh, b + c.qw, b + 2 * c.qh)},
            {&ScreenViews[2], kSideView, Rect(b + 1 + c.qw, b + 1, b + 2 * c.qw, b + c.qh)},
            {&ScreenViews[3], k3DView, Rect(b + 1 + c.qw, b + 1 + c.qh, b + 2 * c.qw, b + 2 * c.qh)},
        };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ctrl.GetView(i), quadrants[i].view) << i;
            EXPECT_EQ(ctrl.GetView(i)->GetType(), quadrants[i].type) << i;
            EXPECT_EQ(ctrl.GetView(i)->GetNormalRect(), quadrants[i].frame) << i;
            EXPECT_EQ(ctrl.GetView(i)->GetMaximizedRect(), full) << i;
            EXPECT_EQ(ctrl.GetView(i)->GetOwner(), &ctrl) << i;
        }
        // The fifth screen view lies outside the controller's four: it has no owner and uses the
        // full rectangle for both of its frames.
        EXPECT_EQ(ScreenViews[4].GetNormalRect(), full);
        EXPECT_EQ(ScreenViews[4].GetMaximizedRect(), full);
        EXPECT_EQ(ScreenViews[4].GetOwner(), nullptr);
        EXPECT_EQ(ScreenViews[4].GetType(), kTopView);
        EXPECT_EQ(Desktop.GetRect(), Rect(0, 0, c.width - 1, c.height - 1));
        EXPECT_EQ(Desktop.GetBackColor(), DialogBackColor);
        EXPECT_EQ(Desktop.GetFaceColor(), DialogBackColor);
        EXPECT_EQ(Desktop.GetLightColor(), DialogLightColor);
        EXPECT_EQ(Desktop.GetDarkColor(), DialogDarkColor);
        EXPECT_EQ(Desktop.GetTextColor(), DialogTextColor);
    }
}

TEST_F(ViewCtrlTest, ProcessAndRedrawServeTheActiveViewFirst) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    ctrl.only = {"DrawOverlay"};
    PendingEverywhere(ctrl);
    ctrl.RedrawViews();
    EXPECT_EQ(ctrl.calls, Overlays({0, 1, 2, 3}));

    ctrl.calls.clear();
    PendingEverywhere(ctrl);
    // The active view moves to the front and the rest keep their index order, giving 2, 0, 1, 3
    // and not a rotation such as 2, 3, 0, 1.
    ctrl.SetActiveView(ctrl.GetView(2));
    ctrl.Process();  // each view draws its slice before it polls
    EXPECT_EQ(ctrl.calls, Overlays({2, 0, 1, 3}));

    ctrl.calls.clear();
    PendingEverywhere(ctrl);
    ctrl.RedrawViews();
    EXPECT_EQ(ctrl.calls, Overlays({2, 0, 1, 3}));

    ctrl.calls.clear();
    PendingEverywhere(ctrl);
    // The views were made pending just before, so an empty log can only come from the closing
    // flag.
    ctrl.SetClosingFlag();
    ctrl.RedrawViews();
    EXPECT_TRUE(ctrl.calls.empty()) << "nothing while closing";
}

TEST_F(ViewCtrlTest, RedrawSharesFollowTheActiveView) {
    RecordingCtrl ctrl;
    Layout(ctrl, false);
    ctrl.SetRedrawBudget(2000);
    EXPECT_EQ(RedrawBudget, 2000);
    // 500 is a quarter of the new budget of 2000.
    EXPECT_EQ(ctrl.GetView(0)->GetSliceSize(), 500);
    EXPECT_EQ(ctrl.GetView(1)->GetSliceSize(), 250) << "the others keep theirs until their share is set";
    ctrl.SetActiveView(ctrl.GetView(1));
    // The active view gets 80 percent and the other three 10 each, 100 in total. Of a budget of
    // 2000 one percent is 20, so the slices are 1600 and 200.
    const int32_t shares[4] = {10, 80, 10, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ctrl.GetView(i)->GetSlicePercent(), shares[i]);
        EXPECT_EQ(ctrl.GetView(i)->GetSliceSize(), 20 * shares[i]);
    }
    // With no active view the budget is split evenly again, 2000 / 4 = 500.
    ctrl.ClearActiveView();
    EXPECT_EQ(ctrl.GetActiveView(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctrl.GetView(i)->GetSliceSize(), 500);
}

TEST_F(ViewCtrlTest, ShowMaximizeAndRestore) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ctrl.GetView(i)->IsShown()) << i;

    View& side = *ctrl.GetView(2);
    ctrl.MaximizeView(side);
    EXPECT_TRUE(side.IsMaximized());
    for (int i : {0, 1, 3}) EXPECT_FALSE(ctrl.GetView(i)->IsShown()) << i;
    // A hide and show round trip must not bring back the three views that maximising hid.
    ctrl.HideViews();
    ctrl.ShowViews();
    for (int i : {0, 1, 3}) EXPECT_FALSE(ctrl.GetView(i)->IsShown()) << "only the maximised view";
    EXPECT_TRUE(side.IsShown());
    EXPECT_EQ(ctrl.ViewAt(Point(10, 10)), &side) << "over the whole frame";
    EXPECT_EQ(ctrl.AnyViewAt(Point(10, 10)), ctrl.GetView(0)) << "a hidden view still has its frame";

    AddEdge(Vector(-1, 0, 0), Vector(1, 0, 0), 7);
    ctrl.RestoreView(side);
    EXPECT_FALSE(side.IsMaximized());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ctrl.GetView(i)->IsShown()) << i;
        EXPECT_FALSE(ctrl.GetView(i)->RedrawDone()) << "a full redraw of every view";
    }
    EXPECT_EQ(ctrl.ViewAt(Point(10, 10)), ctrl.GetView(0));
    // This point lies to the right of the quadrants, where no view has its frame.
    EXPECT_EQ(ctrl.ViewAt(Point(Width() - 5, 5)), nullptr);
}

TEST_F(ViewCtrlTest, CamerasOfferedDroppedAndDeleted) {
    RecordingCtrl ctrl;
    Layout(ctrl, false);
    Camera* first = new Camera;
    first->SetName("First");
    Camera* second = new Camera;
    second->SetName("Second");
    ASSERT_TRUE(SceneCameras.Add(first));
    ASSERT_TRUE(SceneCameras.Add(second));
    View& threeD = *ctrl.GetView(3);
    // An offer fills only an empty place: the first camera is taken, the second ignored.
    ctrl.OfferCamera(first);
    ctrl.OfferCamera(second);
    EXPECT_EQ(threeD.GetCamera(), first) << "a view keeps the camera it looks through";

    ctrl.SetCurrentCamera(first);
    // Deleting has to clear both the current camera and the view's own pointer, or either would
    // still refer to a removed camera. The emptied view then accepts the next offer.
    ctrl.DeleteCamera(first);
    EXPECT_EQ(ctrl.GetCurrentCamera(), nullptr);
    EXPECT_EQ(threeD.GetCamera(), nullptr);
    EXPECT_EQ(SceneCameras.GetCount(), 1);

    ctrl.OfferCamera(second);
    EXPECT_EQ(threeD.GetCamera(), second);
    ctrl.SetCurrentCamera(second);
    ctrl.DeleteAllCameras();
    EXPECT_EQ(threeD.GetCamera(), nullptr);
    EXPECT_EQ(ctrl.GetCurrentCamera(), nullptr);
    EXPECT_EQ(SceneCameras.GetCount(), 0);
}

TEST_F(ViewCtrlTest, RunClearsAnEarlierDone) {
    RecordingCtrl ctrl;
    ctrl.stepsUntilDone = 3;
    // If Run kept this flag, the loop could end before the three steps counted below.
    ctrl.SetDone(true);
    ctrl.Run();
    EXPECT_EQ(ctrl.steps, 3);
    EXPECT_TRUE(ctrl.IsDone());
}

TEST_F(ViewCtrlTest, CopiesKeepViewsAndCameraButNotTheirState) {
    RecordingCtrl ctrl;
    Layout(ctrl, false);
    Camera camera;
    ctrl.SetCurrentCamera(&camera);
    ctrl.SetDragMode(5);
    // Unlike the drag mode, this value does not carry over: the copy reads 11.
    ctrl.SetMoveMode(19);
    ctrl.SetLastKey(7);
    ctrl.SetActiveView(ctrl.GetView(1));
    ctrl.SetDone(true);
    ctrl.SetModified(true);
    ctrl.SetClosingFlag();
    RecordingCtrl copy(ctrl);
    EXPECT_EQ(copy.GetCurrentCamera(), &camera);
    EXPECT_EQ(copy.GetDragMode(), 5);
    EXPECT_EQ(copy.GetMoveMode(), 11);
    EXPECT_EQ(copy.GetLastPopupKey(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.GetView(i), ctrl.GetView(i));
    EXPECT_EQ(copy.GetActiveView(), nullptr);
    EXPECT_FALSE(copy.IsDone() || copy.IsModified() || copy.IsClosing());
}

TEST_F(ViewCtrlTest, CounterpartsOfThePopupKeys) {
    RecordingCtrl ctrl;
    Layout(ctrl, false);
    View& v = *ctrl.GetView(0);
    // Indexed by the last key. Keys 1 and 2, 4 and 5, 7 and 10, and 8 and 9 answer each other; the
    // rest answer themselves.
    const int32_t answers[15] = {0, 2, 1, 3, 5, 4, 6, 10, 9, 8, 7, 11, 12, 13, 14};
    for (int32_t key = 0; key <= 14; ++key) {
        ctrl.SetLastKey(key);
        EXPECT_EQ(ctrl.PopupCounterpart(v), answers[key]) << key;
    }
    // The first key past the table gives 0 and leaves a message in the log.
    ctrl.SetLastKey(15);
    EXPECT_EQ(ctrl.PopupCounterpart(v), 0);
    EXPECT_NE(Log().find("VIEWPOP: Strange last key to handle in base : 15"), std::string::npos);

    // The pointer goes to the centre of the item that undoes the last choice.
    Dialog menu(17);
    menu.AddButton(new TextButton(1, Rect(), "En~able"), false);
    menu.AddButton(new TextButton(11, Rect(), "Redraw"), false);
    // The buttons start with empty rectangles, so the layout must come before a centre can be read
    // from them.
    menu.LayoutPopup(300, 300, true);
    // Key 2 has counterpart 1, the number given to the "En~able" button.
    ctrl.SetLastKey(2);
    ctrl.PointAtCounterpart(v, menu);
    const Rect& item = menu.GetButton(1)->GetRect();
    EXPECT_EQ(Cursor(), Point(item.CenterX(), item.CenterY()));
    ctrl.SetLastKey(0);
    // The pointer is first moved off the button, so a wrong jump back would show.
    MovePointerTo(Point(50, 60));
    ctrl.PointAtCounterpart(v, menu);
    EXPECT_EQ(Cursor(), Point(50, 60));
    ctrl.SetLastKey(5);  // "~Minimize" is not in this menu
    ctrl.PointAtCounterpart(v, menu);
    EXPECT_EQ(Cursor(), Point(50, 60));
}

}  // namespace
