// The screen the editors run on in the tests: the main screen's layout
// (four views, the edit-panel strip below them, the X, Y and Z status
// fields beside them), the menu file of the source tree and a wireframe
// store large enough for the edited objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scene/wire/Wireframe.h"
#include "tests/views/ViewToolTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "views/ViewGlobals.h"

namespace edtest {

inline std::string Pt(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

class EditorTest : public viewtest::ViewToolTest {
protected:
    void SetUp() override {
        ViewToolTest::SetUp();
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        ASSERT_TRUE(COORDS.Create(2048));
        ASSERT_TRUE(Edges.Create(2048));
        ASSERT_TRUE(EdgeObj.Create(2048));
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%s",
                      uitest::DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU").c_str());
    }
    void TearDown() override {
        for (SwitchButton*& field : {std::ref(StatusFieldX), std::ref(StatusFieldY), std::ref(StatusFieldZ)}) {
            delete field;
            field = nullptr;
        }
        ViewToolTest::TearDown();
    }

    // The main screen as its layout makes it, in a mode of the table.
    void StartScreen(int mode = uitest::k800x600x256) {
        Start(mode);
        Layout(ctrl, false);
        const int w = Width(), h = Height();
        EditPanelArea = Rect(1, 2 * qh + 6, 2 * qw + 2, h - 1);
        MainMenuArea = Rect(2 * qw + 4, 0, w, 2 * qh);
        ScreenCanvas->SetViewport(Rect(0, 0, w - 1, h - 1), true);
        ScreenCanvas->SetColor(DialogBackColor);
        ScreenCanvas->FillRectXY(0, 0, w - 1, h - 1);
        ctrl.ShowViews();
        const double at[3][2] = {{0.85, 0.875}, {0.88, 0.905}, {0.91, 0.935}};
        SwitchButton** fields[3] = {&StatusFieldX, &StatusFieldY, &StatusFieldZ};
        for (int i = 0; i < 3; ++i) {
            *fields[i] = new SwitchButton(1, Rect(2 * qw + 4, int(at[i][0] * h), w - 1, int(at[i][1] * h)), "");
            (*fields[i])->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor,
                                    DialogTextColor);
            (*fields[i])->Draw();
        }
        ShowCursor();
    }

    // The centre of a panel button on the screen.
    static Point ButtonAt(const Dialog& panel, int32_t id) {
        const Button* b = panel.FindButton(id);
        EXPECT_NE(b, nullptr) << "button " << id;
        if (!b) return Point(0, 0);
        return Point(b->GetRect().CenterX(), b->GetRect().CenterY());
    }
    static std::string ClickAt(Point p) { return "move " + Pt(p) + "\nclick left\nwait 3\n"; }
    static std::string DragFromTo(Point a, Point b) {
        return "move " + Pt(a) + "\ndown left\nwait 2\nmove " + Pt(b) + "\nwait 2\nup left\nwait 3\n";
    }
    // The screen point of a world point in a view.
    static Point ScreenOf(View& v, const Vector& w) {
        Point p;
        v.WorldToScreen(w, p);
        return Point(p.x + v.Left(), p.y + v.Top());
    }
    static std::string ShotName(const std::string& what) {
        return what + "-" + std::to_string(ScreenCanvas->GetWidth()) + "x" + std::to_string(ScreenCanvas->GetHeight()) +
               "x" + std::to_string(ScreenCanvas->NumColors()) + ".png";
    }
    // A shot into the build tree's screens/ from inside a script.
    static std::string ShotLine(const std::string& what) {
        const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
        std::filesystem::create_directories(screens);
        return "shot " + (screens / ShotName(what)).string() + "\n";
    }

    viewtest::RecordingCtrl ctrl;
};

}  // namespace edtest
