// The main screen as start-up builds it: the two panel areas, the six
// status fields and the main menu panel with its switches.
#include <gtest/gtest.h>

#include "tests/app/AppTestSupport.h"
#include "ui/interaction/ConfigGlobals.h"

namespace {

class MainScreenTest : public apptest::AppTest {};

TEST_F(MainScreenTest, LayoutAt640x480) {
    StartApp(uitest::k640x480x256);
    int32_t qw = 0, qh = 0;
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
