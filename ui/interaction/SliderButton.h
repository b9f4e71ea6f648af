// A horizontal slider for an integer value shown through a printf format
// and a scale, with optional arrow boxes at both ends. It fires on press,
// so a dialog hands it to its owner on every poll while the mouse holds it;
// the hit test it gets on each of those polls steps, pages and drags.
#pragma once

#include <cstdint>

#include "ui/interaction/Button.h"

class SliderButton : public Button {
public:
    static constexpr int32_t kFormatSize = 30;
    static constexpr uint32_t kFirstRepeatMs = 200;
    static constexpr int32_t kRepeatMs = 80;

    SliderButton(int32_t id, const Rect& r, int32_t minimum, int32_t maximum, const char* format, double scale);

    int32_t GetType() const override { return kSliderButtonKind; }
    void SetRect(const Rect& r) override;
    void Draw() override;
    // Only the thumb.
    void Redraw() override;
    bool Contains(const Point& p) override;
    void Press() override;
    void Release() override;

    // A format is used only when it holds literal text, "%%" and at most one
    // f, e, g, E or G conversion with flags, width and precision; with
    // another format the thumb shows no text (the value is still kept).
    void SetScale(double scale, const char* format);
    void SetRange(int32_t minimum, int32_t maximum);
    void SetSteps(int32_t arrowStep, int32_t pageStep, bool arrows);
    void SetValue(int32_t v) { Update(v); }
    // While undrawn the value is stored as it is; drawn, it is clamped.
    void Update(int32_t v);
    void SetFraction(float f);
    int32_t GetValue() const { return value; }
    float GetFraction() const;
    double GetScale() const { return scale; }
    int32_t GetMinimum() const { return minimum; }
    int32_t GetMaximum() const { return maximum; }
    const char* GetFormat() const { return format; }
    bool FormatUsable() const { return formatOk != 0; }
    const Rect& GetThumb() const { return thumb; }
    const Rect& GetTrack() const { return track; }
    bool HasArrows() const { return hasArrows != 0; }
    Rect LeftArrowBox() const;
    Rect RightArrowBox() const;

    // The wait between two repeats of a held arrow or page, in milliseconds.
    static int32_t GetRepeatDelay() { return repeatDelay; }
    static bool Dragging() { return dragging != 0; }

private:
    void Layout();
    void DrawThumb();
    void DrawArrow(const Rect& box, char glyph, bool pressed);
    // The value under pointer x by the drag formula; false when the track is
    // too narrow to tell.
    bool DragValue(int32_t x, int32_t* out) const;
    void PageToward(int32_t x);
    void WaitRepeat();
    bool InThumb(const Point& p, int32_t grow) const;

    int32_t minimum, maximum, value;
    int32_t lastX = 0;
    Point lastPoint;
    Rect thumb;
    Rect track;
    char format[kFormatSize] = {};
    int32_t height = 0, halfHeight = 0, length = 0, ticks = 10;
    Rect savedRange;
    double scale = 1.0;
    int32_t arrowStep = 1, pageStep = 10;
    uint8_t hasPercent = 0;
    uint8_t formatOk = 0;
    uint8_t hasArrows = 0;
    uint8_t leftHit = 0, rightHit = 0, trackHit = 0;

    static int32_t repeatDelay;
    static uint8_t dragging;
    static uint8_t cursorHiddenForDrag;
};

// Whether a format holds literal text, "%%" and at most one f, e, g, E or
// G conversion with flags, width and precision.
bool SliderFormatUsable(const char* format);
