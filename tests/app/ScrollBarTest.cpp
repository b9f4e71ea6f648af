// The browser's scroll bar: its parts, the clamp of its position, the
// thumb's span, the arrow steps with their repeat on the run-time clock,
// and the track and thumb under the mouse.
#include "app/ScrollBar.h"
#include "platform/Host.h"
#include "tests/ui/WidgetTestSupport.h"

namespace {

class ScrollBarTest : public uitest::WidgetTest {};

TEST_F(ScrollBarTest, PartsAndPositionClamp) {
    Start();
    ScrollBar bar(Rect(100, 50, 122, 450), 400, 400, true);
    EXPECT_EQ(bar.GetPosition(), -1);
    EXPECT_EQ(bar.GetFirstArrow(), Rect(102, 52, 120, 70));
    EXPECT_EQ(bar.GetSecondArrow(), Rect(102, 430, 120, 448));
    EXPECT_EQ(bar.GetTrack(), Rect(102, 72, 120, 428));
    EXPECT_EQ(bar.GetThumb(), Rect(103, 73, 119, 427));
    bar.SetTotal(1000);
    const struct {
        int32_t asked, kept;
    } cases[] = {{-5, 0}, {0, 0}, {250, 250}, {600, 600}, {601, 600}, {5000, 600}};
    for (const auto& c : cases) {
        bar.SetPosition(c.asked);
        EXPECT_EQ(bar.GetPosition(), c.kept) << c.asked;
    }
    // A shorter content pulls the position back.
    bar.SetTotal(700);
    EXPECT_EQ(bar.GetPosition(), 300);
    // Content smaller than the page: nothing to scroll.
    bar.SetTotal(100);
    bar.SetPosition(50);
    EXPECT_EQ(bar.GetPosition(), 0);
}

TEST_F(ScrollBarTest, ArrowsStepAnEighthAndRepeat) {
    Start();
    ScrollBar bar(Rect(10, 400, 400, 422), 400, 2000, false);
    bar.SetPosition(0);
    bar.Draw();
    const Rect arrow = bar.GetSecondArrow();
    const Point on(arrow.CenterX(), arrow.CenterY());
    EXPECT_FALSE(bar.HandleMouse(on, 1));  // the press steps once
    EXPECT_EQ(bar.GetPosition(), 50);
    pc::AdvanceClock(40);  // 400 ms: not yet
    EXPECT_TRUE(bar.HandleMouse(on, 1));
    EXPECT_EQ(bar.GetPosition(), 50);
    pc::AdvanceClock(11);  // past 500 ms
    bar.HandleMouse(on, 1);
    EXPECT_EQ(bar.GetPosition(), 100);
    pc::AdvanceClock(11);  // then every 100 ms
    bar.HandleMouse(on, 1);
    EXPECT_EQ(bar.GetPosition(), 150);
    EXPECT_TRUE(bar.HandleMouse(on, 0));
    EXPECT_FALSE(bar.IsPressed());
    EXPECT_EQ(bar.GetPosition(), 150);
    // The first arrow goes back; a point outside answers false.
    const Rect back = bar.GetFirstArrow();
    bar.HandleMouse(Point(back.CenterX(), back.CenterY()), 1);
    bar.HandleMouse(Point(back.CenterX(), back.CenterY()), 0);
    EXPECT_EQ(bar.GetPosition(), 100);
    EXPECT_FALSE(bar.HandleMouse(Point(5, 5), 1));
}

TEST_F(ScrollBarTest, TrackClickCentresTheThumbThere) {
    Start();
    ScrollBar bar(Rect(10, 400, 410, 422), 400, 1600, false);
    bar.SetPosition(0);
    bar.Draw();
    const Rect thumb = bar.GetThumb();
    const Point at(thumb.x0 + thumb.Width() / 2, thumb.CenterY());
    bar.HandleMouse(at, 1);
    EXPECT_TRUE(bar.HandleMouse(at, 0));
    // (mouse - start) x total / length - page / 2, clamped.
    EXPECT_EQ(bar.GetPosition(), (thumb.Width() / 2) * 1600 / thumb.Width() - 200);
    // Dragging follows the mouse while the button is held.
    bar.HandleMouse(Point(thumb.x0 + 1, thumb.CenterY()), 1);
    bar.HandleMouse(Point(thumb.x1 - 2, thumb.CenterY()), 1);
    EXPECT_EQ(bar.GetPosition(), 1200);
    bar.HandleMouse(Point(thumb.x1 - 2, thumb.CenterY()), 0);
    EXPECT_EQ(bar.GetPosition(), 1200);
}

}  // namespace
