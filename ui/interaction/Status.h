// Progress windows: full-width windows at the bottom of the screen with a
// line of text and a bar that fills as steps are counted. They stack; every
// operation acts on the top window. The screen under a window is put back
// when it closes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/List.h"
#include "core/Rect.h"

class LabelButton;

class StatusWindow : public ListNode {
public:
    static constexpr size_t kTextSize = 150;  // 149 characters and the terminator

    StatusWindow() = default;
    ~StatusWindow() override;

    void Open(int32_t total, const char* text);
    void Step(int32_t count);
    void Close();
    void Hide();
    void Show();

    bool IsShown() const { return shown != 0; }
    int32_t GetCount() const { return count; }
    int32_t GetTotal() const { return total; }
    int32_t GetBarLength() const { return lastLength; }
    const Rect& GetWindow() const { return window; }
    const Rect& GetBar() const { return bar; }
    const char* GetText() const { return text; }

    // Opens that could not make their window, above this one: their closes
    // must not close this window.
    int32_t failedAbove = 0;

private:
    void PutBackground();

    Rect barArea;
    Rect bar;
    Rect window;
    int32_t imageSize = 0;
    uint8_t* background = nullptr;
    uint8_t* picture = nullptr;
    int32_t count = 0;
    int32_t total = 0;
    int32_t length = 0;
    int32_t lastLength = 0;
    uint8_t shown = 0;
    char text[kTextSize] = {};
};

// The progress stack; its first node is the top window.
extern List StatusStack;

// These act on the top window and do nothing when there is none.
void StatusOpen(int32_t total, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 0 counts one more step; another value sets the count.
void StatusStep(int32_t count);
void StatusClose();
void StatusHide();
void StatusShow();
StatusWindow* StatusTop();

// Makes the next n windows fail to be made, as when memory is short.
void StatusRefuseWindows(int32_t n);

// Names the main screen's free-memory label, whose text the input poll keeps
// up to date; null when it goes.
void SetFreeMemoryLabel(LabelButton* label);
// While a progress window is open the label only takes its text (the window
// puts the picture under it back when it closes); this draws it then.
void DrawPendingFreeMemoryLabel();
