// A scroll bar of the object browser: two arrow buttons, a track and a
// thumb, drawn as panels. It keeps its own position within the content and
// redraws only its thumb when the position moves.
#pragma once

#include <cstdint>

#include "core/Rect.h"

class ScrollBar {
public:
    static constexpr int32_t kFirstRepeatDelay = 500;  // milliseconds
    static constexpr int32_t kRepeatDelay = 100;

    ScrollBar(const Rect& bar, int32_t page, int32_t total, bool vertical);

    void Draw();
    void DrawThumb();
    void SetPosition(int32_t n);
    void SetTotal(int32_t n);
    int32_t GetPosition() const { return position; }
    int32_t GetPage() const { return page; }
    int32_t GetTotal() const { return total; }
    // True when the position may have changed.
    bool HandleMouse(Point mouse, uint16_t buttons);
    // Forgets that it was drawn (the window went away).
    void MarkUndrawn() { drawn = 0; }

    const Rect& GetBar() const { return bar; }
    const Rect& GetFirstArrow() const { return firstArrow; }
    const Rect& GetSecondArrow() const { return secondArrow; }
    const Rect& GetThumb() const { return thumb; }
    const Rect& GetTrack() const { return track; }
    bool IsPressed() const { return pressed != 0; }

private:
    // Start and end of the thumb along the bar, from the position.
    void ThumbSpan(int32_t& start, int32_t& end) const;
    void DrawArrow(const Rect& r, const char* glyph, bool held);
    void Step(int32_t delta);
    int32_t FollowMouse(Point mouse) const;

    Rect bar;
    Rect firstArrow;
    Rect secondArrow;
    Rect thumb;
    Rect track;
    int32_t page = 0;
    int32_t total = 0;
    int32_t position = -1;
    uint8_t vertical = 1;
    uint8_t drawn = 0;
    uint8_t pressed = 0;
    uint8_t firstHeld = 0;
    uint8_t secondHeld = 0;
    int32_t repeatDelay = kFirstRepeatDelay;
    uint32_t repeatStamp = 0;
    char firstGlyph[2] = {};
    char secondGlyph[2] = {};
};
