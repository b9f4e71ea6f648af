// One line of text edited in a small sunken box drawn over the screen:
// modally (Edit) or a step per call inside the caller's own loop (Step).
// Only the characters that names, numbers and DOS paths need are taken;
// the first typed character replaces the whole text unless an editing key
// came first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Rect.h"
#include "core/TextCopy.h"

class LineEditor {
public:
    static constexpr int32_t kTextSize = 50;   // 49 characters and the terminator
    static constexpr int32_t kLabelSize = 30;
    static constexpr int32_t kMaxBackground = 65520;

    // How an edit ended.
    enum ExitCode : int32_t { kCancelled = 0, kEnter = 1, kTab = 2, kShiftTab = 3, kEditing = 4 };

    LineEditor(const Rect& box, int32_t maxLength, bool keysOnly);
    LineEditor(int32_t centreX, int32_t centreY, int32_t maxLength, bool keysOnly = false);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Light edge, pressed face, face, dark edge, text, background.
    void SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text, int32_t back);
    // 0 left or top, 1 centred, 2 right or bottom.
    void SetAlign(int32_t horizontal, int32_t vertical);
    void SetLabel(const char* text);
    const char* GetText() const { return text; }

    // The buffer holds the text to start from and receives the result; it
    // has room for `capacity` bytes (0: the maximum length and a terminator).
    int32_t Edit(char* buffer, size_t capacity = 0);
    int32_t Step(char* buffer, size_t capacity = 0);
    int32_t Restart(const char* newText);
    bool WasCancelled() const { return cancelled != 0; }

    bool Open();
    void Close();
    void Draw();
    bool Start(const char* newText);
    bool Key(int32_t key);

    const Rect& GetBox() const { return box; }
    const Rect& GetTextArea() const { return textArea; }
    int32_t GetCaret() const { return caret; }
    int32_t GetExitCode() const { return exitCode; }
    int32_t GetMaxLength() const { return maxLength; }
    bool IsOpen() const { return open != 0; }
    bool IsTooLarge() const { return tooLarge != 0; }
    bool IsStarted() const { return started != 0; }
    bool ReplaceMode() const { return replace != 0; }
    void SetReplaceOnStart(bool on) { replaceOnStart = on ? 1 : 0; }

    // Moves a box so that it lies on the screen, right and bottom edges first.
    static void PlaceOnScreen(Rect& r);

private:
    void Init(int32_t maxLength);
    void SetBox(const Rect& r, bool fromLabel);
    // The end of an edit: the text into the buffer unless cancelled; an
    // empty text counts as cancelled.
    void Finish(char* buffer, size_t capacity);
    // A mouse button turned into Enter (left) or Esc (right) on its release.
    int32_t ButtonKey(uint16_t buttons);

    uint8_t lightColor = 0, pressedColor = 0, faceColor = 0, darkColor = 0, textColor = 0, backColor = 0;
    Rect box;
    Rect textArea;
    uint8_t open = 0;
    int32_t caret = 1;
    int32_t labelWidth = 0;
    int32_t maxLength = 0;
    int32_t exitCode = 0;
    int32_t hAlign = 0;
    int32_t vAlign = 1;
    char text[kTextSize] = {};
    char label[kLabelSize] = {};
    uint8_t cancelled = 0;
    uint8_t replace = 1;
    uint8_t replaceOnStart = 1;
    int32_t backgroundSize = 0;
    uint8_t* background = nullptr;
    uint8_t tooLarge = 0;
    uint8_t leftPressSeen = 0;
    uint8_t rightPressSeen = 0;
    uint8_t started = 0;
    uint8_t keysOnly = 0;
};
