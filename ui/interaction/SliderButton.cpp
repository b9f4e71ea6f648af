/*
 * Keeps an integer within a range and shows it, divided by a scale, as a number in a thumb on a
 * track. Layout derives the track from the rectangle, and Update is the route by which arrows,
 * paging and dragging change the value and repaint the thumb. Contains has to run before Press,
 * because it records which part was hit; once Press has set the pressed flag, further calls of
 * Contains carry out the repeating steps or the drag until Release. The repeat delay and drag
 * flags are static and shared by all sliders, which relies on one being pressed at a time.
 */
#include "ui/interaction/SliderButton.h"

#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "platform/Speaker.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"
#include "core/TextCopy.h"

namespace {

constexpr char kLeftGlyph = 0x12;
constexpr char kRightGlyph = 0x11;

int32_t FrameWidth() { return ScreenCanvas ? ScreenCanvas->GetFrameWidth() : 1; }

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsConversion(char c) { return c == 'f' || c == 'e' || c == 'g' || c == 'E' || c == 'G'; }

}  // namespace

int32_t SliderButton::repeatDelay = 0;
uint8_t SliderButton::dragging = 0;
uint8_t SliderButton::cursorHiddenForDrag = 0;

// Accepts a format only if it is fit for a single double passed to snprintf. "%5.1f" and "%g%%"
// pass, as does text with no conversion; "%d", "%s", "%lf" and "%f %f" are refused. A lone "%" at
// the end is refused too, before the scan could step past the terminating zero.
bool SliderFormatUsable(const char* format) {
    if (!format) return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (IsFlag(*p)) ++p;
        while (IsDigit(*p)) ++p;
        if (*p == '.') {
            ++p;
            while (IsDigit(*p)) ++p;
        }
        if (!IsConversion(*p) || ++conversions > 1) return false;
    }
    return true;
}

SliderButton::SliderButton(int32_t buttonId, const Rect& r, int32_t low, int32_t high, const char* fmt, double s)
    : Button(buttonId, r, kFireOnPress), minimum(low), maximum(high), value(low) {
    // A null format becomes an empty one here, since SetScale takes null to mean that the old
    // format stays.
    SetScale(s, fmt ? fmt : "");
    Layout();
}

void SliderButton::SetRect(const Rect& r) {
    Button::SetRect(r);
    Layout();
}

// Has to run again whenever the rectangle or the arrows change, as drawing and dragging both use
// its results. The height is made odd so that it has a middle: 20 becomes 21, with a halfHeight of
// 10.
void SliderButton::Layout() {
    const int32_t fw = FrameWidth();
    const int32_t h = rect.Height();
    height = h | 1;
    halfHeight = (height - 1) / 2;
    track = rect;
    if (hasArrows) {
        track.x0 += 2 * fw + h;
        track.x1 -= 2 * fw + h;
    }
    length = track.Width() - 2 * fw;
    ticks = 10;
}

Rect SliderButton::LeftArrowBox() const { return Rect(rect.x0, rect.y0, rect.x0 + rect.Height(), rect.y1); }
Rect SliderButton::RightArrowBox() const { return Rect(rect.x1 - rect.Height(), rect.y0, rect.x1, rect.y1); }

void SliderButton::SetScale(double s, const char* fmt) {
    // DrawThumb divides by the scale, so zero is replaced by 1.
    scale = s == 0.0 ? 1.0 : s;
    if (!fmt) return;
    CopyText(format, fmt);
    hasPercent = std::strchr(format, '%') ? 1 : 0;
    // The check is made on the stored copy, because that is the text snprintf later receives.
    formatOk = SliderFormatUsable(format) ? 1 : 0;
    if (!formatOk) WriteLog("SLIDER: Button %d: format '%s' not usable", id, format);
}

// Pulls the value into the new range but draws nothing; Redraw brings a visible thumb up to date.
void SliderButton::SetRange(int32_t low, int32_t high) {
    minimum = low;
    maximum = high;
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
}

void SliderButton::SetSteps(int32_t arrow, int32_t page, bool arrows) {
    arrowStep = arrow;
    pageStep = page;
    hasArrows = arrows ? 1 : 0;
    Layout();
}

float SliderButton::GetFraction() const {
    // An empty range would divide by zero.
    if (maximum == minimum) return 0.0f;
    return static_cast<float>(value - minimum) / static_cast<float>(maximum - minimum);
}

void SliderButton::SetFraction(float f) {
    // Written as a negated comparison so that NaN also becomes 0. The product below is truncated:
    // 0.55 of the range 0 to 10 gives 5.
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    Update(static_cast<int32_t>(double(maximum - minimum) * f + minimum));
}

void SliderButton::DrawArrow(const Rect& box, char glyph, bool pressed) {
    Canvas& c = *ScreenCanvas;
    if (pressed) {
        c.DrawPanel(box, darkColor, lightColor, pressedColor);
    } else {
        c.DrawPanel(box, lightColor, darkColor, faceColor);
    }
    const char text[2] = {glyph, 0};
    c.SetTextJustify(1, 1);
    c.SetColor(textColor);
    c.OutTextXY(box.CenterX(), box.CenterY(), text);
}

void SliderButton::Draw() {
    if (flags & kDrawn) return;
    flags |= kDrawn;
    if (IsHidden() || !ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    leftHit = rightHit = trackHit = 0;
    Layout();
    const int32_t fw = FrameWidth();
    if (hasArrows) {
        DrawArrow(LeftArrowBox(), kLeftGlyph, false);
        DrawArrow(RightArrowBox(), kRightGlyph, false);
    }
    c.DrawPanel(track, darkColor, lightColor, pressedColor);
    c.SetColor(textColor);
    // With an empty range there is one tick, at the start.
    const int32_t tickCount = maximum > minimum ? ticks : 0;
    // Both ends are included, so ten ticks make eleven marks. With a range of 0 to 10 and a length
    // of 150, mark 3 sits at offset 45.
    for (int32_t i = 0; i <= tickCount; ++i) {
        int32_t offset = 0;
        if (maximum > minimum && length > 0) {
            const double v = double(maximum - minimum) * i / ticks;
            offset = static_cast<int32_t>(v * length / double(maximum - minimum));
        }
        const int32_t x = track.x0 + fw + offset;
        c.VLine(x, rect.y1 - 2 * fw + 1, rect.y1);
    }
    thumb = Rect();
    DrawThumb();
}

void SliderButton::DrawThumb() {
    Canvas& c = *ScreenCanvas;
    const int32_t fw = FrameWidth();
    int32_t offset = 0;
    if (maximum > minimum && length > 0) {
        // The product is taken in 64 bits because range times length can exceed 32. Value 25 in 0
        // to 100 on a length of 200 gives offset 50.
        offset = static_cast<int32_t>(int64_t(value - minimum) * length / int64_t(maximum - minimum));
    }
    char text[64] = {};
    // Value 125 with scale 100 and "%.2f" shows "1.25". An unusable format leaves the text empty
    // and the thumb just 4 wide.
    if (formatOk) std::snprintf(text, sizeof text, format, double(value) / scale);
    const int32_t width = c.TextWidth(text) + 4;
    const int32_t centre = track.x0 + fw + offset;
    Rect box(centre - width / 2, track.y0 + fw, centre - width / 2 + width, track.y1 - 2 * fw);
    // Near the ends the box is pushed back inside the frame, the left edge last so that it wins if
    // the text is too wide. The line drawn at centre below still marks the exact position.
    if (box.x1 > track.x1 - fw) box.Offset(track.x1 - fw - box.x1, 0);
    if (box.x0 < track.x0 + fw) box.Offset(track.x0 + fw - box.x0, 0);
    // Remembered because Update and Redraw erase this rectangle and InThumb tests against it.
    thumb = box;
    c.SetColor(faceColor);
    c.FillRect(box);
    c.DrawBorder(1, box, lightColor, darkColor);
    c.SetTextJustify(1, 1);
    c.SetColor(textColor);
    c.OutTextXY(box.CenterX(), box.CenterY(), text);
    c.VLine(centre, box.y1 - 2 * fw + 1, box.y1);
}

void SliderButton::Update(int32_t v) {
    if (!IsDrawn() || !ScreenCanvas) {
        value = v;
        return;
    }
    // An unchanged value returns before anything is erased, so holding still does not flicker.
    if (v == value) return;
    CursorHider hider(CursorNear());
    // The old thumb is painted over with the colour of the track before DrawThumb replaces the
    // stored rectangle.
    ScreenCanvas->SetColor(pressedColor);
    ScreenCanvas->FillRect(thumb);
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    value = v;
    DrawThumb();
}

void SliderButton::Redraw() {
    if (!IsDrawn() || !ScreenCanvas) return;
    CursorHider hider(CursorNear());
    ScreenCanvas->SetColor(pressedColor);
    ScreenCanvas->FillRect(thumb);
    DrawThumb();
}

// The margin widens the thumb up and down only; sideways the pointer must be on it.
bool SliderButton::InThumb(const Point& p, int32_t grow) const {
    return p.x >= thumb.x0 && p.x <= thumb.x1 && p.y >= thumb.y0 - grow && p.y <= thumb.y1 + grow;
}

// Inverse of the drawing: turns a pointer position into a value, counted from halfHeight inside
// the track. With track.x0 = 0, width 121, frame 1 and height 19 the divisor is 100, so x = 59 in
// a range of 0 to 200 gives 100. If the track is too narrow it returns false and leaves out
// untouched, which is why callers preset it.
bool SliderButton::DragValue(int32_t x, int32_t* out) const {
    const int32_t divisor = track.Width() - 2 * FrameWidth() - height;
    if (divisor <= 0) return false;
    *out = static_cast<int32_t>(int64_t(x - track.x0 - halfHeight) * (maximum - minimum) / divisor + minimum);
    return true;
}

// Does nothing while the pointer is within the thumb's width, so repeated paging ends when the
// thumb arrives there.
void SliderButton::PageToward(int32_t x) {
    if (x < thumb.x0) {
        Update(value - pageStep);
    } else if (x > thumb.x1) {
        Update(value + pageStep);
    }
}

void SliderButton::WaitRepeat() {
    pc::Delay(static_cast<uint32_t>(repeatDelay > 0 ? repeatDelay : 0));
    // Each wait is 2 ms shorter until the delay is 15 or less: from 20 the waits are 20, 18, 16
    // and then 14 from there on.
    if (repeatDelay > 15) repeatDelay -= 2;
}

bool SliderButton::Contains(const Point& p) {
    // Not pressed, this is a plain hit test that stores the part and the point for Press.
    if (!IsPressed()) {
        lastX = p.x;
        lastPoint = p;
        leftHit = rightHit = trackHit = 0;
        // The arrow zones count only inside the slider.
        if (hasArrows && PointInRect(p, rect)) {
            if (p.x < rect.x0 + rect.Height()) {
                leftHit = 1;
            } else if (p.x > rect.x1 - rect.Height()) {
                rightHit = 1;
            }
        }
        trackHit = PointInRect(p, track) ? 1 : 0;
        return leftHit || rightHit || trackHit;
    }
    if (!PointInRect(p, rect)) return false;
    if (leftHit || rightHit) {
        Update(leftHit ? value - arrowStep : value + arrowStep);
        // The wait happens inside the hit test, and it sets the speed of the repetition while the
        // button is held.
        WaitRepeat();
    } else if (InThumb(p, 3) || dragging) {
        // Once set, the flag keeps the drag going when the pointer slips off the thumb. Paging
        // that brings the thumb under the pointer also turns into a drag here.
        if (!dragging) dragging = 1;
        if (!cursorHiddenForDrag) {
            HideCursor();
            cursorHiddenForDrag = 1;
        }
        int32_t v = value;
        if (p.x != lastX && DragValue(p.x, &v)) Update(v);
    } else {
        PageToward(p.x);
        WaitRepeat();
    }
    lastX = p.x;
    lastPoint = p;
    return true;
}

void SliderButton::Press() {
    if (IsHidden() || IsPressed()) return;
    {
        CursorHider hider;
        if (hasArrows && (leftHit || rightHit)) {
            if (IsDrawn()) DrawArrow(leftHit ? LeftArrowBox() : RightArrowBox(), leftHit ? kLeftGlyph : kRightGlyph, true);
            Update(leftHit ? value - arrowStep : value + arrowStep);
            pc::Delay(kFirstRepeatMs);
            repeatDelay = kRepeatMs;
        } else if (trackHit) {
            if (InThumb(lastPoint, 2)) {
                int32_t v = value;
                if (DragValue(lastX, &v)) Update(v);
                // The flag records this hide so that Contains does not hide the cursor again and
                // Release shows it once.
                HideCursor();
                cursorHiddenForDrag = 1;
                dragging = 1;
            } else {
                PageToward(lastX);
                pc::Delay(kFirstRepeatMs);
                repeatDelay = kRepeatMs;
            }
        }
    }
    flags |= kPressed;
    // The old range is saved before it is narrowed to the part that was hit; Release puts it back.
    GetMouseRange(&savedRange);
    const Rect area = leftHit ? LeftArrowBox() : rightHit ? RightArrowBox() : trackHit ? track : rect;
    SetMouseRange(area.x0, area.y0, area.x1 - 1, area.y1 - 1);
}

void SliderButton::Release() {
    if (!IsPressed()) return;
    flags &= static_cast<uint8_t>(~kPressed);
    SetMouseRangeRect(savedRange);
    if (hasArrows && IsDrawn()) {
        CursorHider hider(CursorNear());
        DrawArrow(LeftArrowBox(), kLeftGlyph, false);
        DrawArrow(RightArrowBox(), kRightGlyph, false);
    }
    // Balances the hide made for the drag, and has to come before the flag is cleared below.
    if (cursorHiddenForDrag) ShowCursor();
    repeatDelay = 0;
    leftHit = rightHit = trackHit = 0;
    dragging = 0;
    cursorHiddenForDrag = 0;
}
