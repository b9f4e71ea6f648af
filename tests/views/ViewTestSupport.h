// A view with the wireframe operations left empty, so that the
// view's own geometry, records and frame can be tried alone; and a screen
// session with the system font for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/ui/InteractiveTestSupport.h"
#include "views/View.h"

namespace viewtest {

class TestView : public View {
public:
    TestView() = default;
    explicit TestView(uint8_t viewType) { SetType(viewType); }
    TestView(const TestView& source) = default;

    void ResetRedraw(bool, int32_t, BaseObj*) override {}
    void ReDraw() override {}
    void EraseObj(BaseObj*) override {}
    void DrawObj(BaseObj*, bool) override {}
    void XOREraseObj(BaseObj*) override {}
    void XORDrawObj(BaseObj*) override {}

    // A frame whose inner rectangle is the one given.
    void SetInner(const Rect& r) {
        SetNormalRect(Rect(r.x0 - kFrameWidth, r.y0 - kFrameWidth, r.x1 + kFrameWidth, r.y1 + kFrameWidth));
        UpdateScale();
    }
    // What a full 3-D redraw sets.
    void SetHalfSize(int32_t w, int32_t h) {
        halfWidth = w;
        halfHeight = h;
    }
    void ArmAll() {
        panArmed = zoomArmed = selectArmed = 1;
    }
    void SetPendingCamera(const char* name) { pendingCamera = name; }
    // A shown view switched off behind its back, as a record read into it does.
    void SetDisabledFlag() { disabled = 1; }
    bool IsFullRedraw() const { return fullRedraw != 0; }
    uint8_t GetRasterOp() const { return rasterOp; }
    bool VerticesEmpty() { return !cameraVertices.IsAllocated(); }
    void CreateVertices() { cameraVertices.Create(1); }
    void SetScrambleState(int32_t v) {
        sequenceLength = bitCount = shiftRegister = indexBase = v;
        tapMask = static_cast<uint32_t>(v);
    }
    bool ScrambleStateClear() const {
        return sequenceLength == 0 && bitCount == 0 && shiftRegister == 0 && indexBase == 0 && tapMask == 0;
    }
};

// The graphics started as the program starts them, with the system font.
class ViewScreen : public uitest::ScreenSession {
protected:
    void Start(int mode = uitest::k800x600x256) {
        StartGraphics(mode);
        FontEntry* font = ScreenCanvas->LoadFont(uitest::DataFont("SYSFONT7.FNT").c_str());
        ASSERT_NE(font, nullptr);
        ScreenCanvas->SelectFont(font);
    }
};

}  // namespace viewtest
