// The frame, the blank area of a disabled view, maximising, the canvas a
// view draws into, the grid with its labels and the title, and the
// desktop, all read back from the virtual PC's video memory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/objects/Camera.h"
#include "tests/views/ViewTestSupport.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "views/Desktop.h"
#include "views/ViewGlobals.h"

namespace {

using uitest::Pixel;
using uitest::Point2;
using uitest::Snapshot;
using viewtest::TestView;

class ViewFrameTest : public viewtest::ViewScreen {
protected:
    void SetUp() override {
        ViewScreen::SetUp();
        Start();
        FillPattern();
    }

    // The absolute pixels of a colour in a box (inclusive corners).
    static std::vector<Point2> Ink(const Rect& box, int colour) {
        std::vector<Point2> out;
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                if (x >= 0 && y >= 0 && Pixel(x, y) == colour) out.push_back({x, y});
            }
        }
        return out;
    }

    // Across a row of the view (relative y): the columns of each grid colour.
    static std::vector<int> GridColumns(const View& v, int y, std::vector<int>* major = nullptr) {
        std::vector<int> xs;
        for (int x = 0; x <= v.Width(); ++x) {
            const int p = Pixel(v.Left() + x, v.Top() + y);
            if (p == ViewGridColor || p == ViewGridMajorColor) xs.push_back(x);
            if (major && p == ViewGridMajorColor) major->push_back(x);
        }
        return xs;
    }
    static std::vector<int> GridRows(const View& v, int x, int from, std::vector<int>* major = nullptr) {
        std::vector<int> ys;
        for (int y = from; y <= v.Height(); ++y) {
            const int p = Pixel(v.Left() + x, v.Top() + y);
            if (p == ViewGridColor || p == ViewGridMajorColor) ys.push_back(y);
            if (major && p == ViewGridMajorColor) major->push_back(y);
        }
        return ys;
    }

    struct Text {
        int x, y;  // relative to the inner rectangle, as the view places it
        std::string text;
    };

    // Every pixel of `colour` in the view lies in one of the texts, and each
    // text reads as the canvas writes it there (the bottom-left or top-left
    // corner at x, y).
    void ExpectTexts(const View& v, const std::vector<Text>& texts, int colour, bool top) {
        Canvas& c = *ScreenCanvas;
        const int th = c.TextHeight();
        auto box = [&](const Text& t) {
            const int y0 = top ? t.y : t.y - th;
            Rect r(v.Left() + t.x - 1, v.Top() + y0 - 1, v.Left() + t.x + c.TextWidth(t.text.c_str()) + 1,
                   v.Top() + y0 + th + 1);
            // Clipped as the view's drawing is.
            const Rect& in = v.GetInnerRect();
            r.Set(std::max(r.x0, in.x0), std::max(r.y0, in.y0), std::min(r.x1, in.x1), std::min(r.y1, in.y1));
            return r;
        };
        size_t inBoxes = 0;
        std::vector<std::vector<Point2>> seen;
        for (const Text& t : texts) {
            seen.push_back(Ink(box(t), colour));
            inBoxes += seen.back().size();
        }
        EXPECT_EQ(Ink(v.GetInnerRect(), colour).size(), inBoxes) << "text where none belongs";
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i].text);
            c.SetViewport(v.GetInnerRect(), true);
            const Rect r = box(texts[i]);
            c.SetViewport(Rect(0, 0, Width() - 1, Height() - 1), true);
            c.SetColor(BlackColor);
            c.FillRect(r);
            c.SetViewport(v.GetInnerRect(), true);
            c.SetTextJustify(0, top ? 0 : 2);
            c.SetColor(colour);
            c.OutTextXY(texts[i].x, texts[i].y, texts[i].text.c_str());
            const std::vector<Point2> reference = Ink(r, colour);
            EXPECT_FALSE(reference.empty() && r.x0 <= r.x1 && r.y0 <= r.y1 && texts[i].x >= 0);
            EXPECT_EQ(seen[i], reference);
        }
    }

    // A view shown in a frame with the given inner rectangle, its grid drawn.
    static void DrawGridOf(TestView& v) {
        v.Show();
        ASSERT_TRUE(v.BeginDraw(true));
        v.DrawGrid();
    }
};

TEST_F(ViewFrameTest, ShowDrawsTheBevelledFrameFromOutsideIn) {
    TestView v;
    v.SetNormalRect(Rect(100, 80, 300, 240));
    v.Show();
    EXPECT_TRUE(v.IsShown());
    EXPECT_EQ(v.GetInnerRect(), Rect(103, 83, 297, 237));
    // One row through the middle, and one column.
    const int row[] = {PatternAt(99, 160), DialogLightColor, DialogPressedColor, DialogDarkColor, BlackColor};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Pixel(99 + i, 160), row[i]) << i;
    const int rowEnd[] = {DialogLightColor, DialogPressedColor, DialogDarkColor, PatternAt(301, 160)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(298 + i, 160), rowEnd[i]) << i;
    const int column[] = {DialogLightColor, DialogPressedColor, DialogDarkColor, BlackColor};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(200, 80 + i), column[i]) << i;
    EXPECT_EQ(Pixel(200, 240), DialogDarkColor);
    EXPECT_EQ(Pixel(200, 238), DialogLightColor);
    EXPECT_EQ(Ink(v.GetInnerRect(), BlackColor).size(), size_t(195 * 155));

    // A shown view is left as it is, and so is the viewport it leaves set.
    const std::vector<uint8_t> before = Snapshot();
    v.Show();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ViewFrameTest, HideDisableAndShowOfADisabledView) {
    TestView v;
    v.SetNormalRect(Rect(100, 80, 300, 240));
    const Rect inner(103, 83, 297, 237);
    v.Show();
    FillPattern();
    v.Hide(false);
    EXPECT_FALSE(v.IsShown());
    EXPECT_EQ(Pixel(150, 150), PatternAt(150, 150));

    // Hidden: disabling only sets the flag; showing then blanks the inner area alone.
    v.Disable();
    EXPECT_TRUE(v.IsDisabled());
    EXPECT_EQ(Pixel(150, 150), PatternAt(150, 150));
    v.Show();
    EXPECT_FALSE(v.IsShown());
    EXPECT_EQ(Ink(inner, BlackColor).size(), size_t(195 * 155));
    EXPECT_EQ(Pixel(100, 150), PatternAt(100, 150)) << "the frame is not drawn";
    EXPECT_FALSE(v.BeginDraw(true)) << "not shown";

    // Shown: disabling erases the inner area and hides the view, the frame stays.
    v.Enable();
    v.Show();
    FillPattern();
    v.Disable();
    EXPECT_FALSE(v.IsShown());
    EXPECT_EQ(Ink(inner, BlackColor).size(), size_t(195 * 155));
    EXPECT_EQ(Pixel(100, 150), PatternAt(100, 150));
    EXPECT_FALSE(v.Maximize(true)) << "disabled";
}

TEST_F(ViewFrameTest, BeginDrawOfADisabledShownViewBlanksItAndRefuses) {
    TestView v;
    v.SetNormalRect(Rect(100, 80, 300, 240));
    v.Show();
    FillPattern();
    v.SetDisabledFlag();
    ScreenCanvas->SetViewport(Rect(10, 10, 50, 50), true);
    EXPECT_FALSE(v.BeginDraw(false));
    EXPECT_EQ(Pixel(150, 150), PatternAt(150, 150));
    EXPECT_FALSE(v.BeginDraw(true));
    EXPECT_EQ(Ink(Rect(103, 83, 297, 237), 0).size(), size_t(195 * 155));
    EXPECT_EQ(Pixel(102, 150), PatternAt(102, 150));
    Viewport vp;
    ScreenCanvas->GetViewport(vp);
    EXPECT_EQ(Rect(vp.left, vp.top, vp.right, vp.bottom), Rect(10, 10, 50, 50)) << "restored";

    // An enabled view leaves its inner rectangle as the viewport.
    v.Enable();
    FillPattern();
    EXPECT_TRUE(v.BeginDraw(false));
    EXPECT_EQ(Pixel(150, 150), PatternAt(150, 150));
    ScreenCanvas->GetViewport(vp);
    EXPECT_EQ(Rect(vp.left, vp.top, vp.right, vp.bottom), Rect(103, 83, 297, 237));
    ScreenCanvas->PutPixel(0, 0, WhiteColor);
    EXPECT_EQ(Pixel(103, 83), WhiteColor);
}

TEST_F(ViewFrameTest, MaximizeSwitchesFramesAndNewFramesRedrawAShownView) {
    const RenderArea saved = RenderRegion;
    RenderRegion = RenderArea{250, 250, 750, 750};
    TestView v(k3DView);
    v.SetNormalRect(Rect(100, 100, 506, 406));
    v.SetMaximizedRect(Rect(0, 0, 606, 506));
    v.Show();
    FillPattern();
    EXPECT_FALSE(v.Maximize(false)) << "already normal";
    EXPECT_EQ(Pixel(300, 300), PatternAt(300, 300));

    EXPECT_TRUE(v.Maximize(true));
    EXPECT_TRUE(v.IsShown() && v.IsMaximized());
    EXPECT_EQ(v.GetFrame(), Rect(0, 0, 606, 506));
    EXPECT_EQ(Pixel(0, 300), DialogLightColor);
    EXPECT_EQ(Pixel(300, 300), BlackColor);
    EXPECT_EQ(v.GetRenderRect(), Rect(3 + 149, 3 + 374, 3 + 449, 3 + 124));
    EXPECT_FALSE(v.Maximize(true));

    // Replacing the frame not in use changes nothing on the screen.
    FillPattern();
    v.SetNormalRect(Rect(20, 20, 200, 160));
    EXPECT_EQ(Pixel(20, 100), PatternAt(20, 100));
    EXPECT_TRUE(v.Maximize(false));
    EXPECT_EQ(Pixel(20, 100), DialogLightColor);
    // The frame in use: the view is drawn again in its new place.
    FillPattern();
    v.SetNormalRect(Rect(40, 40, 240, 200));
    EXPECT_TRUE(v.IsShown());
    EXPECT_EQ(v.GetInnerRect(), Rect(43, 43, 237, 197));
    EXPECT_EQ(Pixel(40, 100), DialogLightColor);
    EXPECT_EQ(Pixel(100, 100), BlackColor);
    RenderRegion = saved;
}

TEST_F(ViewFrameTest, DefaultTopGridOfFourHundredByThreeHundred) {
    TestView v(kTopView);
    v.SetNormalRect(Rect(97, 97, 503, 403));  // inner 400 x 300 at (100, 100)
    DrawGridOf(v);
    EXPECT_EQ(v.GetGridSpacing(), 5);
    EXPECT_EQ(v.GetGridDecimals(), 0);
    // World X -15 .. 15 every 5 units, majors at multiples of 10.
    std::vector<int> major;
    EXPECT_EQ(GridColumns(v, 60, &major), (std::vector<int>{40, 120, 200, 280, 360}));
    EXPECT_EQ(major, (std::vector<int>{40, 200, 360}));
    major.clear();
    // World Y 12.5 at the top edge down to -6.25.
    EXPECT_EQ(GridRows(v, 300, 0, &major), (std::vector<int>{40, 120, 200, 280}));
    EXPECT_EQ(major, (std::vector<int>{40, 200}));
    ExpectTexts(v,
                {{-38, 298, "-15"}, {42, 298, "-10"}, {122, 298, "-5"}, {202, 298, "0"}, {282, 298, "5"},
                 {362, 298, "10"}, {2, 38, "10"}, {2, 118, "5"}, {2, 198, "0"}, {2, 278, "-5"}},
                ObjectColor, false);
    ExpectTexts(v, {{2, 2, "TOP"}}, WhiteColor, true);
}

TEST_F(ViewFrameTest, LockedGridOfThirtyIntervalsDrawsNoLabels) {
    TestView v(kTopView);
    v.SetNormalRect(Rect(97, 97, 503, 403));
    v.SetOrigin(0, 0, 0);
    v.SetSize(30, 0, 1);  // the up extent 22.5
    v.SetGridAutomatic(false);
    DrawGridOf(v);
    std::vector<int> columns, majors;
    for (int k = 0; k <= 30; ++k) {
        columns.push_back(400 * k / 30);
        if (k % 10 == 0) majors.push_back(400 * k / 30);
    }
    std::vector<int> major;
    EXPECT_EQ(GridColumns(v, 20, &major), columns);
    EXPECT_EQ(major, majors);
    std::vector<int> rows;
    for (int k = 0; k <= 22; ++k) rows.push_back(static_cast<int>(300.0 * k / 22.5));
    EXPECT_EQ(GridRows(v, 7, 20), std::vector<int>(rows.begin() + 2, rows.end()));
    ExpectTexts(v, {}, ObjectColor, false);
    EXPECT_EQ(v.GetGridSpacing(), 1);
}

TEST_F(ViewFrameTest, HalfUnitSpacingLabelsOneDecimalWithMajorsAtWholeUnits) {
    TestView v(kTopView);
    v.SetNormalRect(Rect(97, 97, 503, 403));
    v.SetOrigin(0, -3.5, 0);
    v.SetSize(5, 0, 1);
    DrawGridOf(v);
    EXPECT_EQ(v.GetGridSpacing(), 0.5);
    EXPECT_EQ(v.GetGridDecimals(), 1);
    std::vector<int> major;
    EXPECT_EQ(GridColumns(v, 60, &major), (std::vector<int>{0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}));
    EXPECT_EQ(major, (std::vector<int>{0, 80, 160, 240, 320, 400}));
    major.clear();
    // World Y 3.5 at the top edge down to -0.25.
    EXPECT_EQ(GridRows(v, 300, 0, &major), (std::vector<int>{0, 40, 80, 120, 160, 200, 240, 280}));
    EXPECT_EQ(major, (std::vector<int>{40, 120, 200, 280}));
    std::vector<Text> labels;
    for (int i = 0; i <= 9; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%.1f", i * 0.5);
        labels.push_back({40 * i + 2, 298, text});
    }
    // World zero reads "0.0", not "-0.0".
    const char* up[] = {"3.0", "2.5", "2.0", "1.5", "1.0", "0.5", "0.0"};
    for (int i = 0; i < 7; ++i) labels.push_back({2, 38 + 40 * i, up[i]});
    ExpectTexts(v, labels, ObjectColor, false);
}

TEST_F(ViewFrameTest, NarrowViewDrawsNoVerticalLinesButItsHorizontalOnes) {
    // 20 pixels across 11 intervals of 1 (world X -1 .. 10).
    TestView v(kTopView);
    v.SetNormalRect(Rect(97, 97, 123, 203));  // inner 20 x 100
    v.SetOrigin(-0.25, -47.5, 0);
    v.SetSize(9.5, 0, 1);
    DrawGridOf(v);
    EXPECT_EQ(v.GetGridSpacing(), 1);
    EXPECT_EQ(v.GetVerticalExtent(), 47.5);
    std::vector<int> rows;
    for (int k = 10; k <= 48; ++k) rows.push_back(static_cast<int>(100 * (k - 0.5) / 47.5));
    EXPECT_EQ(GridRows(v, 17, 20), rows);
    EXPECT_TRUE(GridColumns(v, 50).empty()) << "between two horizontal lines";
    EXPECT_FALSE(Ink(Rect(102, 102, 110, 110), WhiteColor).empty()) << "the title";
}

TEST_F(ViewFrameTest, FarOffGridEndsWhereItsStepNoLongerMovesTheValue) {
    // At 1e16 a step of 1 is lost in rounding: the walk must still end.
    TestView v(kTopView);
    v.SetNormalRect(Rect(97, 97, 503, 403));
    v.SetOrigin(1e16, -1e16, 0);
    v.SetGridAutomatic(false);
    DrawGridOf(v);
    EXPECT_FALSE(Ink(Rect(102, 102, 110, 110), WhiteColor).empty()) << "the title";
}

TEST_F(ViewFrameTest, TitlesAndSideLabels) {
    Camera camera;
    camera.SetName("Cam1");
    struct Case {
        uint8_t type;
        bool withCamera;
        bool gridOn;
        const char* title;
    } cases[] = {
        {kFrontView, false, false, "FRONT"},
        {kSideView, false, false, "SIDE"},
        {k3DView, false, true, "3D"},
        {k3DView, true, true, "Cam1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FillPattern();
        TestView v(c.type);
        v.SetNormalRect(Rect(97, 97, 503, 403));
        v.SetGridOn(c.gridOn);
        if (c.withCamera) v.SetCamera(&camera, false);
        DrawGridOf(v);
        EXPECT_TRUE(GridColumns(v, 150).empty()) << "no grid";
        ExpectTexts(v, {{2, 2, c.title}}, WhiteColor, true);
    }
    // SIDE shows world Y growing to the left.
    TestView side(kSideView);
    side.SetNormalRect(Rect(97, 97, 503, 403));
    DrawGridOf(side);
    EXPECT_EQ(GridColumns(side, 60), (std::vector<int>{40, 120, 200, 280, 360}));
    ExpectTexts(side,
                {{-38, 298, "15"}, {42, 298, "10"}, {122, 298, "5"}, {202, 298, "0"}, {282, 298, "-5"},
                 {362, 298, "-10"}, {2, 38, "10"}, {2, 118, "5"}, {2, 198, "0"}, {2, 278, "-5"}},
                ObjectColor, false);
}

TEST_F(ViewFrameTest, DesktopIsOneBevelledPanel) {
    class Desktop desk;
    EXPECT_EQ(desk.GetRect(), Rect(0, 0, 0, 0));
    desk.SetRect(10, 20, 200, 150);
    desk.SetColors(DialogBackColor, DialogLightColor, DialogFaceColor, DialogDarkColor, DialogTextColor);
    EXPECT_EQ(desk.GetBackColor(), DialogBackColor);
    EXPECT_EQ(desk.GetTextColor(), DialogTextColor);
    ScreenCanvas->SetViewport(Rect(300, 300, 310, 310), true);
    desk.Draw();
    EXPECT_EQ(Pixel(10, 80), DialogLightColor);
    EXPECT_EQ(Pixel(100, 20), DialogLightColor);
    EXPECT_EQ(Pixel(200, 80), DialogDarkColor);
    EXPECT_EQ(Pixel(100, 150), DialogDarkColor);
    EXPECT_EQ(Ink(Rect(11, 21, 199, 149), DialogFaceColor).size(), size_t(189 * 129));
    EXPECT_EQ(Pixel(9, 80), PatternAt(9, 80));
    EXPECT_EQ(Pixel(201, 80), PatternAt(201, 80));
}

}  // namespace
