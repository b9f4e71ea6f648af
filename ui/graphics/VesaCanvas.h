// The concrete canvas on the graphics modes of a VESA BIOS Extension 1.2 or
// later: mode lookup and checks, the mode set through the SuperVGA driver,
// the screen map per mode, the DAC width, palette loads and text.
#pragma once

#include <cstdint>

#include "ui/graphics/ViewportCanvas.h"

// Results of SetModeVars and SetMode besides 0.
enum VesaError : int32_t {
    kVesaBadMemoryModel = -1,
    kVesaModeUnsupported = -4,
    kVesaNoModeInfo = -5,
    kVesaNoMemory = -7,
    kVesaModeNotAvailable = kModeNotAvailable,
};

class VesaCanvas : public ViewportCanvas {
public:
    VesaCanvas();

    int32_t FindMode(int32_t width, int32_t height, int32_t colours) override;
    int32_t CheckMode(int32_t mode) override;
    int32_t SetMode(int32_t mode) override;
    void CloseGraphics() override;
    void* Suspend() override;
    void Resume() override;
    int32_t NumColors() override;
    void SetPaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) override;
    void UpdatePalette(int32_t first = 0, int32_t last = 255) override;
    void Clear(int32_t colour) override;
    void DrawText(int32_t x, int32_t y, const char* text, int32_t colour, const uint8_t* fontData) override;

    // Reads a mode's information into the canvas's size and depth.
    virtual int32_t SetModeVars(int32_t mode);
    // The same body as CheckMode.
    virtual int32_t CheckModeAgain(int32_t mode);

    int32_t GetDacWidth() const { return dacWidth; }
    int32_t GetVbeVersion() const { return vbeVersion; }
    const uint8_t* GetModeInfoBlock() const { return modeInfo; }

protected:
    int32_t dacWidth = 6;
    int32_t colourCount = 0;
    uint8_t modeInfo[256] = {};
    int32_t vbeVersion = 0;

private:
    void LogModeInfo(int32_t mode);
};
