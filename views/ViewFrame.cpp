// What a view draws besides its wireframe: the frame, the blank area of a
// disabled view, the grid with its ruler labels, and the title.
#include <cmath>
#include <cstdio>

#include "core/AxisLabels.h"
#include "core/Vector.h"
#include "scene/objects/Camera.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "views/PixelValue.h"
#include "views/View.h"

namespace {

// A locked grid with more intervals than this would crowd its labels.
constexpr double kMaxLabelledIntervals = 12;

void WholeScreen(Canvas& c) {
    c.SetViewport(Rect(0, 0, c.GetWidth() - 1, c.GetHeight() - 1), true);
}

void FillInner(Canvas& c, const Rect& inner) {
    c.SetColor(BlackColor);
    c.FillRect(inner);
}

// The label format the automatic grid would give for these decimals.
void MakeLabelFormat(int32_t decimals, char (&format)[16]) {
    if (decimals > 5 || decimals < -5) {
        std::snprintf(format, sizeof format, "%%.1E");
    } else {
        std::snprintf(format, sizeof format, "%%.%df", decimals < 0 ? 0 : decimals);
    }
}

// One axis of the grid: its stored origin and extent, and its lines.
struct GridAxis {
    double lo;
    double extent;
    double first;
    double last;
    // The labels show world values: minus the stored one on a negated axis.
    bool negated;
};

// Lines from first to last, each at trunc(pixels x (v - lo) / extent);
// only when pixels / 2 exceeds the number of intervals.
template <typename DrawLine>
void DrawAxis(Canvas& c, const GridAxis& axis, int32_t pixels, double spacing, int32_t decimals, bool labels,
              DrawLine drawLine) {
    if (!(spacing > 0) || !std::isfinite(spacing)) return;
    const double n = (axis.last - axis.first) / spacing;
    if (!(pixels / 2 > n)) return;
    const double major = std::pow(10.0, 1 - decimals);
    // The count bounds the walk where the values are too large for the step to move them.
    double v = axis.first;
    for (int32_t i = 0; v < axis.last + spacing * 0.5 && i <= pixels / 2; ++i, v += spacing) {
        const int32_t at = ToPixel(pixels * (v - axis.lo) / axis.extent);
        // Far off the view: nothing of the line or its label could show.
        if (at < -pixels || at > 2 * pixels) continue;
        const double q = v / major;
        c.SetColor(NearlyEqual(q, std::floor(q + 0.5)) ? ViewGridMajorColor : ViewGridColor);
        drawLine(at, labels, axis.negated ? -v : v);
    }
}

}  // namespace

void View::Show() {
    UpdateFrame();
    UpdateScale();
    Canvas* c = ScreenCanvas;
    if (disabled) {
        blankShown = true;
        if (!c) return;
        Viewport saved;
        c->GetViewport(saved);
        WholeScreen(*c);
        FillInner(*c, inner);
        c->SetViewportClamped(saved);
        return;
    }
    if (shown) return;
    if (c) {
        WholeScreen(*c);
        Rect r = frame;
        c->DrawBorder(1, r, DialogLightColor, DialogDarkColor);
        r.Shrink();
        c->SetColor(DialogPressedColor);
        c->Rectangle(r);
        r.Shrink();
        c->DrawBorder(1, r, DialogDarkColor, DialogLightColor);
        FillInner(*c, inner);
    }
    shown = true;
}

void View::Hide(bool eraseInner) {
    UpdateFrame();
    UpdateScale();
    blankShown = false;
    if (!shown) return;
    if (Canvas* c = ScreenCanvas) {
        WholeScreen(*c);
        if (eraseInner) FillInner(*c, inner);
    }
    shown = false;
}

void View::Disable() {
    if (shown && !disabled) {
        Hide(true);
        blankShown = true;
    }
    disabled = true;
}

bool View::Maximize(bool on) {
    if (disabled || on == (maximized != 0)) return false;
    maximized = on;
    UpdateFrame();
    shown = false;
    UpdateRenderRegion();
    Show();
    return true;
}

bool View::BeginDraw(bool clear) {
    if (!shown) return false;
    Canvas* c = ScreenCanvas;
    if (disabled) {
        if (clear && c) {
            Viewport saved;
            c->GetViewport(saved);
            c->SetViewport(inner, true);
            c->ClearViewport();
            c->SetViewportClamped(saved);
        }
        return false;
    }
    if (c) {
        c->SetViewport(inner, true);
        if (clear) c->ClearViewport();
    }
    return true;
}

const char* View::Title() const {
    switch (type) {
        case kTopView: return "TOP";
        case kFrontView: return "FRONT";
        case kSideView: return "SIDE";
        default: return camera ? camera->GetName() : "3D";
    }
}

void View::DrawGrid() {
    Canvas* c = ScreenCanvas;
    if (!c) return;
    const int32_t w = Width();
    const int32_t h = Height();
    if (type <= kSideView && gridOn) {
        bool labels = true;
        char format[16];
        GridAxis across{type == kSideView ? origin.y : origin.x, type == kSideView ? size.y : size.x, 0, 0,
                        type == kSideView};
        const double hi = across.lo + across.extent;
        if (gridAutomatic) {
            const char* made = AxisLabels(across.lo, hi, gridDecimals, across.first, across.last, gridSpacing);
            std::snprintf(format, sizeof format, "%s", made);
        } else {
            across.first = std::floor(across.lo / gridSpacing) * gridSpacing;
            across.last = std::ceil(hi / gridSpacing) * gridSpacing;
            MakeLabelFormat(gridDecimals, format);
            if ((across.last - across.first) / gridSpacing > kMaxLabelledIntervals) labels = false;
        }
        auto label = [&](int32_t x, int32_t y, double value) {
            char text[64];
            // A label at zero reads "0", never "-0".
            std::snprintf(text, sizeof text, format, value + 0.0);
            c->SetColor(ObjectColor);
            c->OutTextXY(x, y, text);
        };
        c->SetTextJustify(0, 2);
        DrawAxis(*c, across, w, gridSpacing, gridDecimals, labels, [&](int32_t x, bool on, double value) {
            c->VLine(x, 0, h);
            if (on) label(x + 2, h - 2, value);
        });

        GridAxis up{type == kTopView ? origin.y : origin.z, verticalExtent, 0, 0, true};
        up.first = std::floor(up.lo / gridSpacing) * gridSpacing;
        up.last = std::ceil((up.lo + up.extent) / gridSpacing) * gridSpacing;
        MakeLabelFormat(gridDecimals, format);
        c->SetTextJustify(0, 2);
        DrawAxis(*c, up, h, gridSpacing, gridDecimals, labels, [&](int32_t y, bool on, double value) {
            c->HLine(0, w, y);
            if (on) label(2, y - 2, value);
        });
    }
    c->SetTextJustify(0, 0);
    c->SetColor(WhiteColor);
    c->OutTextXY(2, 2, Title());
}
