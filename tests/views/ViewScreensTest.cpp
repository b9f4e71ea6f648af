// The main screen's views as a person sees them: four framed views with
// grids and titles on the desktop, one of them disabled, and one view
// maximised over the quadrants. The pictures go to the build tree's
// screens/ folder.
#include <gtest/gtest.h>

#include <string>

#include "scene/objects/Camera.h"
#include "tests/views/ViewTestSupport.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "views/Desktop.h"

namespace {

using uitest::Pixel;
using viewtest::TestView;

class ViewScreensTest : public viewtest::ViewScreen {
protected:
    // The quadrants as the main control lays them out, with a border of 0:
    // FRONT top-left, TOP bottom-left, SIDE top-right, 3D bottom-right.
    void Layout() {
        const int w = Width();
        const int h = Height();
        qw = (w - 160) / 2;
        qh = (h - 120) / 2;
        Desktop.SetRect(0, 0, w - 1, h - 1);
        Desktop.SetColors(DialogBackColor, DialogLightColor, DialogBackColor, DialogDarkColor, DialogTextColor);
        const Rect full(1, 1, 2 * qw, 2 * qh);
        const Point corner[4] = {{0, qh}, {0, 0}, {qw, 0}, {qw, qh}};  // TOP, FRONT, SIDE, 3D
        for (int i = 0; i < 4; ++i) {
            views[i].SetType(static_cast<uint8_t>(i));
            views[i].SetDefaults();
            views[i].SetNormalRect(Rect(corner[i].x + 1, corner[i].y + 1, corner[i].x + qw, corner[i].y + qh));
            views[i].SetMaximizedRect(full);
        }
        camera.SetName("Camera01");
        views[k3DView].SetCamera(&camera, false);
        views[kFrontView].ZoomToBox(-4, -4, -1, 4, 4, 3);
    }

    void Redraw(TestView& v) {
        if (v.BeginDraw(true)) v.DrawGrid();
    }

    static void ExpectTitleAt(const View& v) {
        bool white = false;
        for (int y = v.Top() + 2; y < v.Top() + 12; ++y) {
            for (int x = v.Left() + 2; x < v.Left() + 12; ++x) white = white || Pixel(x, y) == WhiteColor;
        }
        EXPECT_TRUE(white) << int(v.GetType());
    }

    int qw = 0;
    int qh = 0;
    TestView views[4];
    Camera camera;
};

TEST_F(ViewScreensTest, FourViewsOnTheDesktopThenOneMaximised) {
    struct Case {
        int mode;
        const char* name;
    } cases[] = {{uitest::k640x480x16, "640x480x16"}, {uitest::k800x600x256, "800x600x256"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.mode);
        Layout();
        Desktop.Draw();
        for (TestView& v : views) v.Show();
        views[kSideView].Disable();
        views[kSideView].Show();
        for (TestView& v : views) Redraw(v);
        for (uint8_t t : {kTopView, kFrontView, k3DView}) ExpectTitleAt(views[t]);
        const View& side = views[kSideView];
        EXPECT_EQ(uitest::SetPixels(side.Left(), side.Top(), side.Left() + side.Width(), side.Top() + side.Height()).size(),
                  0u)
            << "the disabled view is blank";
        EXPECT_EQ(Pixel(side.GetFrame().x0, side.Top() + 5), DialogLightColor);
        EXPECT_EQ(Pixel(Width() - 50, 50), DialogBackColor) << "the desktop beside the views";
        Screenshot(std::string("views-quadrants-") + c.name + ".png");

        for (uint8_t t : {kFrontView, kSideView, k3DView}) views[t].Hide(false);
        ASSERT_TRUE(views[kTopView].Maximize(true));
        Redraw(views[kTopView]);
        EXPECT_EQ(views[kTopView].GetInnerRect(), Rect(4, 4, 2 * qw - 3, 2 * qh - 3));
        ExpectTitleAt(views[kTopView]);
        Screenshot(std::string("views-maximised-") + c.name + ".png");
    }
}

}  // namespace
