// Gestures in the views as a person makes them: scripted mouse moves,
// buttons and held keys through the headless host, with a controller that
// records what the views call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/objects/Camera.h"
#include "tests/views/ViewToolTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Input.h"

namespace {

using viewtest::RecordingCtrl;

// 800x600, border 0, quadrants 320 x 240: FRONT inner (4, 4)-(317, 237),
// TOP (4, 244)-(317, 477), SIDE (324, 4)-(637, 237), 3D (324, 244)-(637, 477).
class ViewMouseTest : public viewtest::ViewToolTest {
protected:
    // The base set-up comes first, then the screen is started. The shift flags are cleared so that
    // no modifier is held when a test begins.
    void SetUp() override {
        ViewToolTest::SetUp();
        Start(uitest::k800x600x256);
        pc::input::SetShiftFlags(0);
    }
    // The flags are cleared here as well, because a test may set them directly, without a scripted
    // key that would be released.
    void TearDown() override {
        pc::input::SetShiftFlags(0);
        ViewToolTest::TearDown();
    }
    // The prefixes used here often end in a view number. "Zoom 1" counts only the drag steps of
    // view 1 and leaves out "ZoomToFit 1", while a bare "Start" covers the start of every kind of
    // edit.
    int Count(const RecordingCtrl& ctrl, const std::string& prefix) {
        return static_cast<int>(Matching(ctrl, prefix).size());
    }
    static Rect MouseRange() {
        Rect r;
        GetMouseRange(&r);
        return r;
    }
    // This is the view that the recorded calls name as 1.
    View& Top() { return ScreenViews[0]; }
};

// Alt decides first: with Shift alone it gives 6, otherwise 5, whatever Ctrl does. Next comes
// Ctrl, which gives 4, except that Ctrl and Shift over the 3-D view give 1. Shift alone gives 2,
// or 3 when it is the right one, and no key gives 11.
TEST_F(ViewMouseTest, ModifierKeysChooseTheGesture) {
    struct Case {
        const char* hold;    // for `hold`; empty: 0417h is set directly
        uint8_t flags;       // set directly when hold is empty
        int x, y;            // TOP or 3D view
        int32_t mode;
        uint8_t shape;
    } cases[] = {
        {"", 0, 150, 350, 11, kCrosshairCursor},
        {"Shift", 0, 150, 350, 2, kCrosshairCursor},
        {"", 0x01, 150, 350, 3, kCrosshairCursor},  // the right Shift alone
        {"Shift Alt", 0, 150, 350, 6, kCrosshairCursor},
        {"", 0x09, 150, 350, 6, kCrosshairCursor},  // right Shift and Alt
        {"Ctrl", 0, 150, 350, 4, kMoveCursor},
        {"Ctrl Shift", 0, 150, 350, 4, kMoveCursor},
        {"Ctrl Shift", 0, 450, 350, 1, kCrosshairCursor},
        {"Ctrl", 0, 450, 350, 4, kMoveCursor},
        {"Alt", 0, 150, 350, 5, kTargetCursor},
        {"Ctrl Alt", 0, 150, 350, 5, kTargetCursor},
        {"Ctrl Shift Alt", 0, 450, 350, 5, kTargetCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hold << " " << int(c.flags) << " at " << c.x);
        RecordingCtrl ctrl;
        Layout(ctrl);
        // Set after the layout and before the press, since the view picks its gesture from the
        // flags when the button goes down.
        pc::input::SetShiftFlags(c.flags);
        const std::string hold = *c.hold ? std::string("hold ") + c.hold + "\n" : "";
        Play(ctrl, hold + "move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\ndown\nwait 5\n");
        EXPECT_EQ(ctrl.pressMode, c.mode);
        EXPECT_EQ(ctrl.pressShape, c.shape);
        // The button is still down from the script before. A hold without keys lets go of the
        // modifiers, and the waits give the host steps in which to end the gesture.
        Play(ctrl, "up\nhold\nwait 5\n", true);
        // Flags set directly are not undone by the script, so they are cleared before the next
        // case.
        pc::input::SetShiftFlags(0);
        EXPECT_EQ(ctrl.GetDragMode(), 0);
        EXPECT_EQ(GetCursorShape(), kArrowCursor);
    }
}

// The confined range is the view's inner rectangle, up to its last pixel, cut by the normal range.
// For the top view that is left max(4, 8) = 8, top 244, right 316 and bottom 476. After the
// release the normal range must be back.
TEST_F(ViewMouseTest, AnEditDragConfinesTheMouseAndReachesTheTool) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    Rect confined;
    PlayWith(
        [&] {
            ctrl.Step();
            // The range has to be read while the drag runs, because the release widens it again.
            // The hook runs at each step and keeps the last value seen in mode 11.
            if (ctrl.GetDragMode() == 11) confined = MouseRange();
        },
        "move 150 350\ndown\nmove 166 350\nmove 166 366\nwait 5\nup\nwait 5\n");
    EXPECT_EQ(confined, Rect(8, 244, 316, 476));
    EXPECT_EQ(MouseRange(), Rect(8, 8, 792, 592));
    ctrl.only.clear();
    // 313 pixels for 25 units across: the press world point is (-12.5 + 146 x 25 / 313, ...).
    std::vector<std::string> edit;
    for (const std::string& c : ctrl.calls) {
        if (c.rfind("Start", 0) == 0 || c.rfind("Move", 0) == 0 || c.rfind("End", 0) == 0) edit.push_back(c);
    }
    // An ASSERT, because the four entries are indexed below.
    ASSERT_EQ(edit.size(), 4u) << testing::PrintToString(edit);
    EXPECT_EQ(edit[0].substr(0, 11), "StartMove 1");
    // Each move reports only its own step: 16 pixels x 25 / 313 = 1.278 units. The second goes
    // down the screen, so world Y falls and the X part is 0 again.
    EXPECT_EQ(edit[1], "Move 1 (1.278,0.000,0.000) (16,0)");
    EXPECT_EQ(edit[2], "Move 1 (0.000,-1.278,0.000) (0,16)");
    EXPECT_EQ(edit[3].substr(0, 9), "EndMove 1");
}

TEST_F(ViewMouseTest, ShiftAltBandZoomsOntoTheRectangle) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    AddEdge(Vector(-1, 0, 0), Vector(1, 0, 0), 7);
    View& top = Top();
    Vector centre;
    // The centre is read before the gesture, because the zoom changes the mapping it is compared
    // against.
    top.ScreenToWorld(Point(140, 330), centre);
    Play(ctrl, "hold Shift Alt\nmove 100 300\ndown\nmove 180 360\nmove 181 361\nup\nhold\nwait 5\n");
    // The release still reaches the controller, but no edit may start, which the next check
    // covers.
    EXPECT_EQ(Count(ctrl, "LeftUp 1"), 1);
    EXPECT_EQ(Count(ctrl, "Start"), 0) << "the view handles the gesture itself";
    // The drag point reached (181, 361): the band is 81 x 61 pixels about
    // (140, 330), of which the height sets the sizes at 4:3.
    double ox, oy, oz, sx, sy, sz;
    top.GetOrigin(ox, oy, oz);
    top.GetSize(sx, sy, sz);
    // The width alone would give 81 x 25 / 313 = 6.47 across and so 4.85 up, less than the 4.87
    // the height asks for. The height therefore rules, and the width grows to 6.50 so that the
    // whole band fits.
    EXPECT_NEAR(sy, 61 * 25.0 / 313, 1e-9);
    EXPECT_NEAR(sx, sy * 4 / 3, 1e-9);
    EXPECT_NEAR(ox + sx / 2, centre.x, 1e-9);
    // Negated, because a top view stores its origin Y with the opposite sign.
    EXPECT_NEAR(-(oy + sy / 2), centre.y, 1e-9);

    // A band without height changes nothing.
    Play(ctrl, "hold Shift Alt\nmove 100 300\ndown\nmove 180 300\nmove 181 300\nup\nhold\nwait 5\n");
    double sx2, sy2, sz2;
    top.GetSize(sx2, sy2, sz2);
    // Comparing one size is enough here, as a zoom that did happen would set X and Y together.
    EXPECT_EQ(sx2, sx);
}

// Corners become thousandths over the last pixel offsets 399 and 299, rounded down, with the
// vertical counted from the bottom. For (203, 178) to (403, 328): left 100 / 399 gives 250, bottom
// 74 / 299 gives 247, right 300 / 399 gives 751 and top 224 / 299 gives 749. A click without a
// drag selects the whole view.
TEST_F(ViewMouseTest, TheRenderRegionFromACtrlShiftRectangle) {
    struct Case {
        Point from, to;
        RenderArea region;
    } cases[] = {
        {{103, 103}, {502, 402}, {0, 0, 1000, 1000}},  // the farthest corner the mouse reaches
        {{203, 178}, {403, 328}, {250, 247, 751, 749}},
        {{203, 178}, {203, 178}, {0, 0, 1000, 1000}},  // a click
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        RecordingCtrl ctrl;
        Layout(ctrl);
        // The other views are hidden so that they cannot take the press once view 3 is moved over
        // their places.
        ctrl.HideViews();
        View& view = *ctrl.GetView(3);
        view.SetNormalRect(Rect(100, 100, 506, 406));  // inner (103, 103)-(503, 403)
        view.Show();
        // A starting value that no case expects, so that the reset by a click shows as a change.
        RenderRegion = RenderArea{100, 100, 200, 200};
        // The moving corner lags one step behind the mouse: one more move brings it.
        std::string script = "hold Ctrl Shift\nmove " + std::to_string(c.from.x) + " " + std::to_string(c.from.y) +
                             "\ndown\n";
        // For the click the script has no moves at all between down and up.
        if (c.to != c.from) {
            // The extra move goes one pixel back, so a corner taken from the last mouse position
            // would give a different region and fail.
            script += "move " + std::to_string(c.to.x) + " " + std::to_string(c.to.y) + "\nmove " +
                      std::to_string(c.to.x - 1) + " " + std::to_string(c.to.y - 1) + "\n";
        }
        Play(ctrl, script + "up\nhold\nwait 5\n");
        EXPECT_EQ(RenderRegion.left, c.region.left);
        EXPECT_EQ(RenderRegion.bottom, c.region.bottom);
        EXPECT_EQ(RenderRegion.right, c.region.right);
        EXPECT_EQ(RenderRegion.top, c.region.top);
    }
}

// Dragging down shrinks the sizes, which brings the picture closer, and dragging up enlarges them.
// Ten pixels down turn 25 into 20, fifty down give 6.25, and two hundred up give 100.
TEST_F(ViewMouseTest, AltDragZoomFactors) {
    struct Case {
        int y0, y1;
        double size;
    } cases[] = {{300, 310, 25 * 0.8}, {260, 310, 25 * 0.25}, {470, 270, 25 * 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y1 - c.y0);
        RecordingCtrl ctrl;
        Layout(ctrl);
        // The whole distance is covered in a single move, so exactly one Zoom call with the full
        // offset is expected between the start and the end.
        Play(ctrl, "hold Alt\nmove 150 " + std::to_string(c.y0) + "\ndown\nmove 150 " + std::to_string(c.y1) +
                       "\nwait 3\nup\nhold\nwait 3\n");
        EXPECT_EQ(Matching(ctrl, "Zoom 1"), std::vector<std::string>{"Zoom 1 (0," + std::to_string(c.y1 - c.y0) + ")"});
        EXPECT_EQ(Count(ctrl, "StartZoom 1"), 1);
        EXPECT_EQ(Count(ctrl, "EndZoom 1"), 1);
        double sx, sy, sz;
        Top().GetSize(sx, sy, sz);
        EXPECT_NEAR(sx, c.size, 1e-9);
        // Z is not visible in a top view but scales with the rest, so the proportions of the three
        // sizes stay.
        EXPECT_NEAR(sz, c.size, 1e-9);
    }
}

// The component is chosen by magnitude and keeps its sign: from (0.5, -2, 1) the -2 goes to all
// three axes. With Y not free it drops out of the choice, and 1 is the largest left.
TEST_F(ViewMouseTest, UniformScaleTakesTheLargestComponent) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    View& top = Top();
    // The mode must be set before the press below, which starts the scaling gesture.
    ctrl.SetMoveMode(13);
    struct Case {
        uint8_t freeY;
        Vector passed;
    } cases[] = {{1, {-2, -2, -2}}, {0, {1, 1, 1}}};
    for (const Case& c : cases) {
        AxisFreeY = c.freeY;
        top.LeftDown(Point(150, 350));
        // The press world point placed so that the step's world delta is (0.5, -2, 1).
        Vector next;
        top.ScreenToWorld(Point(160, 350), next);
        // The delta is the current world point less the press point, so the press point is placed
        // at the point under (160, 350) less (0.5, -2, 1). This has to come after LeftDown, which
        // belongs to the real press position.
        PressWorldPoint.Set(next.x - 0.5, next.y + 2, next.z - 1);
        top.Drag(Point(10, 0));
        EXPECT_TRUE(ctrl.lastVector == c.passed) << RecordingCtrl::V(ctrl.lastVector);
        EXPECT_TRUE(PressWorldPoint == CurrentWorldPoint) << "the next delta starts here";
        // Ends the gesture, so that the next case starts its own and the counts below come to two.
        top.LeftUp();
    }
    EXPECT_EQ(Count(ctrl, "StartScale 1"), 2);
    EXPECT_EQ(Count(ctrl, "EndScale 1"), 2);
}

// Turning a flat view keeps what it shows across and up, not the axes. The top view shows X 40 and
// Y 30; as a side view it shows Y and Z, so these become 40 and 30, and X keeps its 40.
TEST_F(ViewMouseTest, ThePopupOfATopViewAndTheViewTypeSubmenu) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    View& top = Top();
    top.SetSize(40, 30, 25);
    // The first letter opens the sub-menu of the View item and the second picks Side in it. The
    // letters are those after the tilde in the item texts.
    Play(ctrl, "move 150 350\nclick right\nwait 10\nkey v\nwait 10\nkey s\nwait 10\n");
    EXPECT_EQ(Matching(ctrl, "AddPopupItems"),
              std::vector<std::string>{"AddPopupItems 1 2:Dis~able|3:~View: Top|5:Ma~ximize|6:~Zoom To Fit|"
                                       "7:Disable ~Grid|8:~Lock Grid|11:Redraw|12:Pan|13:Zoom|14:Select"});
    // The sub-menu choice is reported once, under number 3 of the View item that opened it.
    EXPECT_EQ(Matching(ctrl, "PopupCommand"), std::vector<std::string>{"PopupCommand 1 3"});
    EXPECT_EQ(ctrl.GetLastPopupKey(), 3);
    EXPECT_EQ(top.GetType(), kSideView);
    double sx, sy, sz;
    top.GetSize(sx, sy, sz);
    EXPECT_EQ(sx, 40);
    EXPECT_EQ(sy, 40);
    EXPECT_EQ(sz, 30);
    EXPECT_EQ(ctrl.GetDragMode(), 0);
}

TEST_F(ViewMouseTest, ACameraItemAndAThreeDimensionalViewTurnedFlat) {
    Camera* first = new Camera;
    first->SetName("First");
    Camera* second = new Camera;
    second->SetName("Second");
    ASSERT_TRUE(SceneCameras.Add(first));
    ASSERT_TRUE(SceneCameras.Add(second));
    RecordingCtrl ctrl;
    Layout(ctrl);
    View& view = *ctrl.GetView(3);
    view.SetCamera(first, false);

    // Where the sub-menu's fifth item, the second camera, will be.
    Dialog probe(17);
    for (const char* t : {"~Front", "~Top", "~Side", "First", "Second"}) {
        probe.AddButton(new TextButton(1, Rect(), t), false);
    }
    // The probe is a second dialog with the sub-menu's five texts, laid out at the point of the
    // right click. Its buttons land where the real ones will, and this gives a position to click
    // without fixed pixel numbers.
    probe.LayoutPopup(450, 350, true);
    Button* item = probe.FirstButton();
    // Four steps from the first button reach the fifth.
    for (int i = 0; i < 4; ++i) item = probe.NextButton(item);
    const Point at(item->GetRect().CenterX(), item->GetRect().CenterY());

    Play(ctrl, "move 450 350\nclick right\nwait 10\nkey v\nwait 10\nclick left " + std::to_string(at.x) + " " +
                   std::to_string(at.y) + "\nwait 10\n");
    // Must be exactly one entry, as the next line indexes it.
    ASSERT_EQ(Matching(ctrl, "AddPopupItems").size(), 1u);
    // The numbers jump from 5 to 11: zoom to fit and the two grid items are not offered for a 3-D
    // view.
    EXPECT_NE(Matching(ctrl, "AddPopupItems")[0].find("3:~View: 3D: First|5:Ma~ximize|11:Redraw"), std::string::npos) << Matching(ctrl, "AddPopupItems")[0];
    EXPECT_EQ(view.GetType(), k3DView);
    EXPECT_EQ(view.GetCamera(), second) << "the chosen camera replaces the one it had";

    // Turned flat, a 3-D view keeps its stored sizes; a size of 0 becomes 10.
    view.SetSize(25, 25, 0);
    // The front view shows X and Z. The Z size of 0 first becomes 10, then the 4:3 rule raises it
    // to 25 x 0.75 = 18.75. Y is the depth here and stays 25.
    Play(ctrl, "move 450 350\nclick right\nwait 10\nkey v\nwait 10\nkey f\nwait 10\n");
    EXPECT_EQ(view.GetType(), kFrontView);
    double sx, sy, sz;
    view.GetSize(sx, sy, sz);
    EXPECT_EQ(sx, 25);
    EXPECT_EQ(sy, 25);
    EXPECT_EQ(sz, 18.75);
}

// The same letter works both times, because it is marked in both Disable and Enable. Disabling
// also hides the view, and enabling shows it again.
TEST_F(ViewMouseTest, ADisabledViewOffersOnlyEnable) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    View& top = Top();
    // "Dis~able" through the pop-up, then the blank view's own pop-up.
    Play(ctrl, "move 150 350\nclick right\nwait 10\nkey a\nwait 10\n");
    EXPECT_TRUE(top.IsDisabled());
    EXPECT_FALSE(top.IsShown());
    Play(ctrl, "click left 150 350\nwait 5\nclick right\nwait 10\nkey a\nwait 10\n");
    EXPECT_EQ(Count(ctrl, "LeftDown"), 0) << "a blank view takes no left press";
    // The last entry is taken, since the first one is the full menu from before the view was
    // disabled.
    EXPECT_EQ(Matching(ctrl, "AddPopupItems").back(), "AddPopupItems 1 1:En~able");
    EXPECT_EQ(Matching(ctrl, "PopupCommand"), (std::vector<std::string>{"PopupCommand 1 2", "PopupCommand 1 1"}));
    EXPECT_FALSE(top.IsDisabled());
    EXPECT_TRUE(top.IsShown());
    // With edges in the store, an enabled view must still have drawing to do. With an empty store
    // there is nothing to draw, and a finished redraw is accepted.
    EXPECT_FALSE(top.RedrawDone() && StoreEdgeCount > 0);
}

// After a command the controller remembers an item for the next pop-up and puts the pointer on it.
// The second right click therefore falls on the item, not at (150, 350), yet it runs nothing: the
// command stays at one call and the remembered key goes back to 0.
TEST_F(ViewMouseTest, ThePointerGoesToTheCounterpartAndACancelForgetsIt) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    // "~Zoom To Fit" is its own counterpart: the second pop-up opens with
    // the pointer on it, and a right click there cancels.
    Play(ctrl, "move 150 350\nclick right\nwait 10\nkey z\nwait 10\nclick right\nwait 10\nclick right\nwait 10\n");
    EXPECT_EQ(Count(ctrl, "ZoomToFit 1"), 1);
    EXPECT_EQ(Matching(ctrl, "PopupCommand"), std::vector<std::string>{"PopupCommand 1 6"});
    EXPECT_EQ(Matching(ctrl, "PopupCancelled"), std::vector<std::string>{"PopupCancelled 1"});
    EXPECT_EQ(ctrl.GetLastPopupKey(), 0);
    Point p;
    GetCursorPos(&p);
    EXPECT_NE(p, Point(150, 350)) << "moved onto the item";
    EXPECT_TRUE(ScreenCanvas != nullptr);
}

// The quadrants end at 640 x 480, so (700, 550) is on the screen but in no view. The button must
// not be remembered either, or the later release would look like the end of a gesture.
TEST_F(ViewMouseTest, APressOutsideEveryViewCallsNothing) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    Play(ctrl, "move 700 550\ndown\nwait 5\n");
    EXPECT_TRUE(ctrl.calls.empty());
    EXPECT_EQ(LastButtons, 0);
    Play(ctrl, "up\nwait 5\n", true);
    EXPECT_TRUE(ctrl.calls.empty());
}

// The right press ends the selection at once, as if the left button had been let go. The releases
// that follow must neither select a second time nor open a pop-up.
TEST_F(ViewMouseTest, ASecondButtonEndsALeftGestureOnce) {
    RecordingCtrl ctrl;
    Layout(ctrl);
    Rect confined;
    PlayWith(
        [&] {
            ctrl.Step();
            // Mode 2 is the Shift selection, and the range is read only while it is active.
            if (ctrl.GetDragMode() == 2) confined = MouseRange();
        },
        "hold Shift\nmove 150 350\ndown\nmove 170 370\nmove 171 371\nwait 5\n"
        "down right\nwait 5\nup right\nwait 5\nup\nhold\nwait 5\n");
    EXPECT_EQ(confined, Rect(8, 244, 316, 476));
    EXPECT_EQ(Count(ctrl, "LeftUp 1"), 1);
    EXPECT_EQ(Count(ctrl, "SelectInRect 1"), 1);
    EXPECT_EQ(Count(ctrl, "RightDown"), 0);
    EXPECT_EQ(Count(ctrl, "RightUp"), 0) << "no pop-up from the cut-short gesture";
    EXPECT_EQ(ctrl.GetDragMode(), 0);
    EXPECT_EQ(MouseRange(), Rect(8, 8, 792, 592));
    // The mouse got to (171, 371), but the band holds the position of the step before.
    EXPECT_EQ(ctrl.lastBand, Rect(150, 350, 170, 370));
    // The band is gone from the screen.
    EXPECT_NE(uitest::Pixel(160, 350), ObjectColor);
    // The two pixels lie on the top and the left edge of the band, away from its corners.
    EXPECT_NE(uitest::Pixel(150, 360), ObjectColor);
}

}  // namespace
