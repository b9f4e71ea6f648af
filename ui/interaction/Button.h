// The controls of every dialog: a rectangle with an id, a look for each
// state and a reaction to the mouse. This file holds the base and the
// simple kinds: push button, on/off switch, edit field and label or frame.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "core/Rect.h"

enum ButtonKind : int32_t {
    kTextButtonKind = 1,
    kEditButtonKind = 2,
    kSwitchButtonKind = 3,
    kLabelButtonKind = 4,
    kSliderButtonKind = 5,
    kListButtonKind = 6,
    kComboButtonKind = 7,
};

enum ButtonTrigger : uint8_t { kFireOnPress = 1, kFireOnRelease = 2 };

class Button : public DListNode {
public:
    enum Flags : uint8_t { kDrawn = 1, kPressed = 2, kDisabled = 4, kHidden = 8 };

    Button(int32_t id, const Rect& r, uint8_t trigger = kFireOnRelease);
    ~Button() override = default;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    virtual int32_t GetType() const = 0;
    // Light edge, pressed face, face, dark edge, text.
    virtual void SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text);
    virtual void SetRect(const Rect& r);
    virtual void Draw();
    virtual void MarkUndrawn();
    virtual void Erase();
    virtual void Redraw();
    virtual bool Contains(const Point& p);
    virtual void Press();
    virtual void Release();
    virtual bool HotKey(int32_t key);
    virtual const char* GetText() const { return ""; }

    int32_t GetId() const { return id; }
    void GetRect(Rect* out) const { *out = rect; }
    const Rect& GetRect() const { return rect; }
    uint8_t GetTrigger() const { return trigger; }
    uint8_t GetFlags() const { return flags; }
    bool IsDrawn() const { return (flags & kDrawn) && !(flags & kHidden); }
    bool IsHidden() const { return (flags & kHidden) != 0; }
    bool IsDisabled() const { return (flags & kDisabled) != 0; }
    bool IsPressed() const { return (flags & kPressed) != 0; }

    void Disable();
    void Enable();
    void Hide();
    void Show();
    void SetHidden(bool hidden);

    // The cursor lies strictly inside the rectangle grown by 16 pixels.
    bool CursorNear() const;

    uint8_t GetLightColor() const { return lightColor; }
    uint8_t GetPressedColor() const { return pressedColor; }
    uint8_t GetFaceColor() const { return faceColor; }
    uint8_t GetDarkColor() const { return darkColor; }
    uint8_t GetTextColor() const { return textColor; }

protected:
    int32_t id;
    uint8_t trigger;
    uint8_t flags = 0;
    uint8_t lightColor = 0, pressedColor = 0, faceColor = 0, darkColor = 0, textColor = 0;
    Rect rect;
};

class TextButton : public Button {
public:
    static constexpr int32_t kTextSize = 30;  // 29 characters and the terminator

    TextButton(int32_t id, const Rect& r, const char* text, uint8_t trigger = kFireOnRelease);

    int32_t GetType() const override { return kTextButtonKind; }
    void Draw() override;
    // The key equals the character after '~' exactly.
    bool HotKey(int32_t key) override;
    const char* GetText() const override { return text; }
    virtual void SetText(const char* newText);

protected:
    struct Look {
        uint8_t light, dark, fill, text;
        int32_t shadow;
    };
    virtual Look CurrentLook() const;
    // The text centred in the rectangle, with its light shadow when asked.
    void DrawCaption(const Look& look);

    char text[kTextSize] = {};
};

class SwitchButton : public TextButton {
public:
    SwitchButton(int32_t id, const Rect& r, const char* text);

    int32_t GetType() const override { return kSwitchButtonKind; }
    bool GetState() const { return state != 0; }
    void SetState(bool on);
    void Toggle();

protected:
    Look CurrentLook() const override;

private:
    uint8_t state = 0;
};

class EditButton : public TextButton {
public:
    // How the last edit ended.
    enum ExitDirection : int32_t { kNoExit = 0, kExitTab = 1, kExitShiftTab = 2, kExitEnter = 3, kExitEsc = 4 };
    static constexpr int32_t kEditLength = 20;

    EditButton(int32_t id, const Rect& r, const char* text, int32_t nextField, uint8_t trigger = kFireOnRelease);

    int32_t GetType() const override { return kEditButtonKind; }
    void Draw() override;
    void SetText(const char* newText) override;

    // Edits the text in place; false when the edit was cancelled.
    bool Edit();
    int32_t GetExitDirection() const { return exitDirection; }
    int32_t GetNextField() const { return nextField; }
    void SetNextField(int32_t fieldId) { nextField = fieldId; }

private:
    int32_t exitDirection = kNoExit;
    int32_t nextField;
};

class LabelButton : public TextButton {
public:
    enum Style : int32_t { kTextLabel = 1, kGroupFrame = 2 };

    LabelButton(int32_t id, const Rect& r, const char* text, int32_t style = kTextLabel);

    int32_t GetType() const override { return kLabelButtonKind; }
    void Draw() override;
    void Erase() override;
    bool Contains(const Point&) override { return false; }
    bool HotKey(int32_t) override { return false; }
    void SetText(const char* newText) override;
    void SetAlign(int32_t horizontal, int32_t vertical);
    int32_t GetStyle() const { return style; }

private:
    Rect TitleStrip() const;

    int32_t style;
    int32_t hAlign = 1;
    int32_t vAlign = 1;
};
