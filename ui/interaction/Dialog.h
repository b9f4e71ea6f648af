// Every window of the system: a rectangle with an optional shadow, etched
// frame and title bar, holding a list of buttons read from a section of
// the menu file. Process finds the button under the mouse, presses and
// releases it and hands it to the dialog's owner, which acts on it and
// calls Process again.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "core/Rect.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ComboButton.h"
#include "ui/interaction/ListButton.h"
#include "ui/interaction/SliderButton.h"

class Dialog {
public:
    enum Flags : int32_t { kSaveBackground = 1, kFrame = 2, kTitleBar = 4 };
    static constexpr int32_t kTitleSize = 59;

    Dialog(const Rect& client, int32_t flags);
    // An empty dialog for a pop-up menu laid out by LayoutPopup.
    explicit Dialog(int32_t flags);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Light edge, pressed face, face, dark edge, text, background; the first
    // five go to every button added afterwards.
    void SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text, int32_t back);
    void SetTitle(const char* text);
    void SetVirtualSize(int32_t width, int32_t height);

    // Adds the buttons of a section of the menu file; false when a line
    // named an unknown kind (the rest of the section is then ignored). A
    // file that cannot be opened or lacks the section ends the program.
    bool Load(const char* path, const char* section);
    void AddButton(Button* button, bool scale = true);
    void PrependButton(Button* button);
    void RemoveButton(Button* button);

    virtual void Open();
    virtual void Close();
    bool IsOpen() const { return open != 0; }
    void DrawButtons();
    void UndrawButtons();

    // True with the button that fired; false when the pass ended without
    // one (without waiting) or the right button cancelled (with waiting,
    // which also closes the dialog).
    bool Process(Button** out, bool wait);
    bool Run(Button** out) { return Process(out, true); }
    bool Poll(Button** out) { return Process(out, false); }
    // The last Process ended on a right-button release.
    bool WasCancelled() const { return cancelled != 0; }
    bool RightClickInside() const { return rightClickInside != 0; }

    Button* FindButton(int32_t id) const;
    // A missing button, or one of another kind, ends the program.
    Button* GetButton(int32_t id) const;
    SwitchButton* GetSwitch(int32_t id) const;
    ListButton* GetList(int32_t id) const;
    SliderButton* GetSlider(int32_t id) const;
    LabelButton* GetLabel(int32_t id) const;
    TextButton* GetTextButton(int32_t id) const;
    EditButton* GetEdit(int32_t id) const;
    ComboButton* GetCombo(int32_t id) const;
    // The last button in list order whose hot key accepts the key.
    Button* FindHotKey(int32_t key) const;

    void DisableButton(int32_t id);
    void EnableButton(int32_t id);
    void SetButtonDisabled(int32_t id, bool disabled);
    void SetButtonHidden(int32_t id, bool hidden);
    EditButton* NextEditField(EditButton* field) const;

    void LayoutPopup(int32_t x, int32_t y, bool upperCase);

    const Rect& GetWindow() const { return window; }
    Rect GetClientArea() const { return Rect(window.x0, window.y0 + titleHeight, window.x1, window.y1); }
    const Rect& GetSavedArea() const { return savedArea; }
    int32_t GetFlags() const { return flags; }
    const char* GetTitle() const { return title; }
    int32_t GetTitleHeight() const { return titleHeight; }
    uint8_t GetBackgroundColor() const { return backColor; }
    uint8_t GetTextColor() const { return textColor; }
    Button* GetArmed() const { return armed; }
    Button* FirstButton() const { return static_cast<Button*>(buttons.GetFirst()); }
    Button* NextButton(const Button* b) const { return static_cast<Button*>(buttons.GetNext(b)); }
    // Virtual units to screen pixels inside the window.
    Rect Scale(const Rect& r) const;

private:
    void Init(const Rect& client, int32_t flags);
    void SetSavedArea();
    template <class T>
    T* GetKind(int32_t id, int32_t kind, const char* message) const;
    void ChainEditFields();
    void PressButton(Button* b);
    void ReleaseButton(Button* b);

    Rect window;
    Rect savedArea;
    uint8_t lightColor = 0, pressedColor = 0, faceColor = 0, darkColor = 0, textColor = 0, backColor = 0;
    char title[kTitleSize] = {};
    int32_t flags = 0;
    uint8_t saveFlag = 0, open = 0;
    uint8_t rightDown = 0, leftDown = 0, rightClickInside = 0;
    uint8_t cancelled = 0;
    uint8_t* background = nullptr;
    int32_t virtualWidth = 100;
    int32_t virtualHeight = 100;
    int32_t titleHeight = 0;
    DList buttons;
    Button* armed = nullptr;
};
