// Shared helpers of the input, cursor, progress-window and start-up tests:
// a graphics screen started the way the program starts it, on a fresh
// virtual PC, with the run log in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "core/Globals.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Machine.h"
#include "platform/Screenshot.h"
#include "platform/Video.h"
#include "tests/support/ScratchDir.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/Status.h"
#include "ui/graphics/UiGlobals.h"

namespace uitest {

// Mode numbers of the mode table.
constexpr int k320x200x256 = 2;
constexpr int k640x480x16 = 3;
constexpr int k640x480x256 = 4;
constexpr int k800x600x16 = 5;
constexpr int k800x600x256 = 6;

inline pc::Profile NoMouseDriver() {
    pc::Profile p;
    p.mouseDriver = false;
    return p;
}

class ScreenSession : public testing::Test {
protected:
    void SetUp() override {
        std::string home = dir.Dos();
        if (home.back() != '\\') home += '\\';
        std::snprintf(HomeDir, sizeof HomeDir, "%s", home.c_str());
    }

    void TearDown() override {
        pc::SetHost(nullptr);
        while (StatusTop()) StatusClose();
        DoneMouse();
        FreeCursorImages();
        delete ScreenCanvas;
        ScreenCanvas = nullptr;
        ScreenMap = nullptr;
    }

    // A new machine in a mode of the table, the colours from `colourFile`
    // (none: the built-in ones).
    void StartGraphics(int mode, const pc::Profile& profile = pc::Profile{}, const char* colourFile = nullptr) {
        pc::Reset(profile);
        ResetInputState();
        CursorShowCount = 0;
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
        USE3DTEXT = 1;
        GraphicsMode = mode;
        InitGraphics(colourFile);
    }

    // The mouse as start-up makes it: the range is the screen less 8 pixels.
    void StartMouse(bool show = true) {
        ASSERT_TRUE(InitMouse());
        MovePointerTo(Point(100, 100));
        BuildCursorImages();
        SetMouseRange(8, 8, Width() - 9, Height() - 9);
        FillPattern();
        if (show) ShowCursor();
    }

    int Width() const { return ScreenCanvas->GetWidth(); }
    int Height() const { return ScreenCanvas->GetHeight(); }

    // A screen where every pixel differs from its neighbours, so that
    // anything left behind shows.
    void FillPattern() {
        const int colours = ScreenCanvas->NumColors();
        std::vector<uint8_t> row(static_cast<size_t>(Width()));
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) row[size_t(x)] = static_cast<uint8_t>((x * 7 + y * 3) % colours);
            ScreenMap->PutRow(0, Width() - 1, y, row.data(), kCopyMode);
        }
    }
    int PatternAt(int x, int y) const { return (x * 7 + y * 3) % ScreenCanvas->NumColors(); }

    // One poll as a caller makes it, keeping the position it last saw.
    uint16_t Poll(bool wait = false) {
        uint16_t buttons = 0;
        PollInput(&seen, &buttons, wait);
        return buttons;
    }

    std::string Log() const { return dir.Read("ZOBRA.ERR"); }

    static void Screenshot(const std::string& name) {
        const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
        std::filesystem::create_directories(screens);
        EXPECT_TRUE(pc::WriteScreenPng((screens / name).string().c_str())) << name;
    }

    ScratchDir dir{ScratchDir::kCurrentDirectory};
    Point seen{100, 100};
};

}  // namespace uitest
