/*
 * Draws progress windows on the screen canvas and keeps the stack that StatusOpen() and
 * StatusClose() push and pop. A window saves the pixels beneath it before it paints, so windows
 * have to close in the reverse of the order they opened. An open that fails is counted against the
 * window then on top, and the matching close uses up that count instead of removing a window. The
 * second half serves the free-memory label, whose drawing waits until the stack is empty because a
 * closing window would paint old pixels over it.
 */
#include "ui/interaction/Status.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Input.h"

List StatusStack;

namespace {

// Height of the bar strip along the window's bottom.
constexpr int32_t kBarStrip = 10;
// The cursor is hidden for a step when it is this near the bar.
constexpr int32_t kCursorMargin = 16;

int32_t g_failedAtBottom = 0;  // failed opens with no window below them
int32_t g_refuse = 0;

// False in text mode or while the canvas or map is absent. A window opened then still goes on the
// stack, with shown at 0, so its close stays paired.
bool CanDraw() { return ScreenCanvas && ScreenMap && !ScreenCanvas->IsText(); }

// Draws in screen coordinates and copy mode, whatever the caller had set.
class ScreenDrawing {
public:
    ScreenDrawing() {
        ScreenCanvas->GetViewport(viewport);
        mode = ScreenCanvas->GetWriteMode();
        colour = ScreenCanvas->GetColor();
        ScreenCanvas->SetViewport(Rect(0, 0, ScreenCanvas->GetWidth() - 1, ScreenCanvas->GetHeight() - 1), true);
        ScreenCanvas->SetWriteMode(kCopyMode);
    }
    ~ScreenDrawing() {
        ScreenCanvas->SetColor(colour);
        ScreenCanvas->SetWriteMode(mode);
        ScreenCanvas->SetViewportClamped(viewport);
    }
    ScreenDrawing(const ScreenDrawing&) = delete;
    ScreenDrawing& operator=(const ScreenDrawing&) = delete;

private:
    Viewport viewport;
    uint8_t mode = kCopyMode;
    int32_t colour = 0;
};

void ShrinkBy(Rect& r, int32_t times) {
    for (int32_t i = 0; i < times; ++i) r.Shrink();
}

// The counter belongs to the current top. With window A open and B failing, A's count becomes 1;
// the first close brings it back to 0 and the second closes A.
int32_t& FailedAboveTop() {
    StatusWindow* top = StatusTop();
    return top ? top->failedAbove : g_failedAtBottom;
}

}  // namespace

// A window closed while hidden may still hold both buffers, because Close() returns early then.
StatusWindow::~StatusWindow() {
    delete[] background;
    delete[] picture;
}

void StatusWindow::Open(int32_t stepTotal, const char* message) {
    std::snprintf(text, sizeof text, "%s", message ? message : "");
    count = 0;
    total = stepTotal;
    lastLength = 0;
    shown = 0;
    if (!CanDraw()) return;

    HideCursor();
    {
        ScreenDrawing drawing;
        Canvas& c = *ScreenCanvas;
        const int32_t fw = c.GetFrameWidth();
        const int32_t w = c.GetWidth();
        const int32_t h = c.GetHeight();
        window = Rect(1, h - 1 - (2 * fw + c.TextHeight() + 10), w - 1, h - 1);
        barArea = Rect(window.x0 + 1, window.y1 - kBarStrip, window.x1 - 1, window.y1);
        ShrinkBy(barArea, fw);

        imageSize = ScreenMap->ImageSize(window);
        // Saved before the panel is painted and with the cursor hidden, or either would end up in
        // the picture. Without the memory the window still opens, but closing it leaves its pixels
        // on the screen.
        background = imageSize > 0 ? new (std::nothrow) uint8_t[imageSize] : nullptr;
        if (background) {
            ScreenMap->GetImage(window, background);
        } else {
            WriteLog("STATUS: Out of memory");
        }

        c.DrawPanel(window, DialogLightColor, DialogDarkColor, DialogFaceColor);
        c.SetTextJustify(0, 2);
        if (USE3DTEXT) {
            c.SetColor(DialogLightColor);
            c.OutTextXY(barArea.x0 + fw + 1, barArea.y0 - fw + 1, text);
        }
        c.SetColor(DialogTextColor);
        c.OutTextXY(barArea.x0 + fw, barArea.y0 - fw, text);

        bar = barArea;
        ShrinkBy(bar, fw);
        c.DrawPanel(bar, DialogDarkColor, DialogLightColor, DialogPressedColor);
        bar.Shrink();
    }
    ShowCursor();
    shown = 1;
}

void StatusWindow::Step(int32_t value) {
    if (!CanDraw()) return;
    // Zero adds one and stops at INT32_MAX. A hidden window goes on counting, and the first step
    // after Show() brings the bar up to date.
    count = value != 0 ? value : (count < INT32_MAX ? count + 1 : count);
    if (!shown) return;

    // Worked out in 64 bits, since width times count can exceed 32. A bar 200 wide at count 10 of
    // 50 gets 200 * 10 / 50 = 40; a count past the total stops at the full width, and a total of 0
    // keeps the length at 0.
    const int64_t width = bar.Width();
    int64_t newLength = total != 0 ? width * count / total : 0;
    if (newLength > width) newLength = width;
    if (newLength < 0) newLength = 0;  // a count below zero fills nothing
    length = static_cast<int32_t>(newLength);
    if (length == lastLength) return;

    Point p;
    GetCursorPos(&p);
    uint16_t buttons = 0;
    PollInput(&p, &buttons, false);
    const Rect near(bar.x0 - kCursorMargin, bar.y0 - kCursorMargin, bar.x1 + kCursorMargin,
                    bar.y1 + kCursorMargin);
    const bool hide = PointInRect(p, near);
    if (hide) HideCursor();
    {
        ScreenDrawing drawing;
        ScreenCanvas->SetColor(SelectedColor);
        ScreenCanvas->FillRectXY(bar.x0, bar.y0, bar.x0 + length, bar.y1);
    }
    lastLength = length;
    if (hide) ShowCursor();
}

void StatusWindow::PutBackground() {
    HideCursor();
    ScreenMap->PutImage(window, background, kCopyMode);
    ShowCursor();
}

void StatusWindow::Close() {
    if (!shown || !CanDraw()) return;
    if (background) {
        PutBackground();
        delete[] background;
        background = nullptr;
    }
    shown = 0;
}

void StatusWindow::Hide() {
    if (!shown || !CanDraw()) return;
    if (background) {
        // The window's picture has to be taken before the background goes back over it. If that
        // memory is missing the window still hides, but Show() has no picture to bring back.
        delete[] picture;
        picture = new (std::nothrow) uint8_t[imageSize];
        HideCursor();
        if (picture) ScreenMap->GetImage(window, picture);
        ScreenMap->PutImage(window, background, kCopyMode);
        ShowCursor();
    }
    shown = 0;
}

void StatusWindow::Show() {
    if (shown || !CanDraw()) return;
    if (background) {
        HideCursor();
        // The screen may have changed while the window was hidden, so the background is taken
        // afresh before the picture covers it.
        ScreenMap->GetImage(window, background);
        if (picture) {
            ScreenMap->PutImage(window, picture, kCopyMode);
            delete[] picture;
            picture = nullptr;
        }
        ShowCursor();
    }
    shown = 1;
}

StatusWindow* StatusTop() { return static_cast<StatusWindow*>(StatusStack.GetFirst()); }

void StatusRefuseWindows(int32_t n) { g_refuse = n; }

void StatusOpen(int32_t total, const char* format, ...) {
    char text[StatusWindow::kTextSize] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }

    StatusWindow* window = nullptr;
    if (g_refuse > 0) {
        --g_refuse;
    } else {
        window = new (std::nothrow) StatusWindow;
    }
    // When Prepend() fails the old top is still the top, so the failure is counted there.
    if (!window || !StatusStack.Prepend(window)) {
        delete window;
        ++FailedAboveTop();
        return;
    }
    window->Open(total, text);
}

// While a window that could not be made is on top, its steps and its
// hiding must not reach the window beneath it.
void StatusStep(int32_t count) {
    StatusWindow* top = StatusTop();
    if (top && FailedAboveTop() == 0) top->Step(count);
}

void StatusHide() {
    StatusWindow* top = StatusTop();
    if (top && FailedAboveTop() == 0) top->Hide();
}

void StatusShow() {
    StatusWindow* top = StatusTop();
    if (top && FailedAboveTop() == 0) top->Show();
}

void StatusClose() {
    int32_t& failed = FailedAboveTop();
    if (failed > 0) {
        --failed;
        return;
    }
    StatusWindow* top = StatusTop();
    if (!top) return;
    // The order matters: the old pixels go back, the node leaves the stack, and only then can the
    // label be drawn, since that call returns while StatusTop() finds a window.
    top->Close();
    StatusStack.Delete(top);
    DrawPendingFreeMemoryLabel();
}

// ---- The free-memory label -------------------------------------------------------

namespace {

// The poll may come while a view draws inside its own viewport, in its own
// colour and write mode: the label takes the whole screen in copy mode and
// the drawing state is put back.
bool FreeMemoryLabelPending = false;

void SetFreeMemoryText(LabelButton* label, const char* text) {
    if (!label) return;
    if (StatusTop()) {
        // Drawn now, it would be half covered by the window's old picture.
        const bool drawn = label->IsDrawn();
        label->MarkUndrawn();
        label->SetText(text);
        // A second update under the same window finds the label already undrawn, so the earlier
        // request is kept by the or.
        FreeMemoryLabelPending = FreeMemoryLabelPending || drawn;
        return;
    }
    if (!ScreenCanvas) {
        label->SetText(text);
        return;
    }
    Viewport saved;
    ScreenCanvas->GetViewport(saved);
    const uint8_t mode = ScreenCanvas->GetWriteMode();
    const int32_t colour = ScreenCanvas->GetColor();
    ScreenCanvas->SetViewportClamped(Viewport(0, 0, ScreenCanvas->GetWidth() - 1, ScreenCanvas->GetHeight() - 1, 0));
    ScreenCanvas->SetWriteMode(kCopyMode);
    label->SetText(text);
    ScreenCanvas->SetViewportClamped(saved);
    ScreenCanvas->SetWriteMode(mode);
    ScreenCanvas->SetColor(colour);
}

}  // namespace

void SetFreeMemoryLabel(LabelButton* label) {
    FreeMemoryLabel = label;
    FreeMemoryLabelSetText = label ? &SetFreeMemoryText : nullptr;
    // A draw still owed to the former label must not reach the new one.
    FreeMemoryLabelPending = false;
}

void DrawPendingFreeMemoryLabel() {
    if (!FreeMemoryLabelPending || StatusTop()) return;
    FreeMemoryLabelPending = false;
    if (FreeMemoryLabel && ScreenCanvas && !FreeMemoryLabel->IsDrawn()) FreeMemoryLabel->Draw();
}
