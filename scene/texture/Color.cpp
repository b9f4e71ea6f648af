/*
 * Keeps a colour in two forms at once and writes it as a record or as scene text. Setting red,
 * green or blue recomputes hue, lightness and saturation through RGBToHLS; setting one of those
 * three recomputes the channels through HLSToRGB, which leaves the HLS values as they were set.
 * Whichever setter ran last therefore decides which form the other is derived from, and Load
 * relies on that.
 */
#include "scene/texture/Color.h"

#include <cmath>

#include "scene/export/ExportState.h"
#include "core/DataFile.h"

namespace {

// The floats nearest 1/360 and 1/60.
constexpr float kTurnPerDegree = 0.0027777778f;
constexpr float kPerSixty = 0.016666668f;

// The test comes after the narrowing, so a double too large for a float, such as 1e300, also ends
// as 0 and not as infinity.
float Finite(double value) {
    auto f = static_cast<float>(value);
    return std::isfinite(f) ? f : 0.0f;
}

double Max3(double a, double b, double c) {
    double m = a > b ? a : b;
    return m > c ? m : c;
}

double Min3(double a, double b, double c) {
    double m = a < b ? a : b;
    return m < c ? m : c;
}

}  // namespace

// Works on the four floats alone, as the scaling below does. A Color built from the resulting RGBF
// gets matching HLS values from its constructor.
RGBF& RGBF::operator+=(const RGBF& other) {
    red += other.red;
    green += other.green;
    blue += other.blue;
    filter += other.filter;
    return *this;
}

RGBF& RGBF::operator*=(float factor) {
    red *= factor;
    green *= factor;
    blue *= factor;
    filter *= factor;
    return *this;
}

Color::Color(const RGBF& rgbf) : RGBF(Finite(rgbf.red), Finite(rgbf.green), Finite(rgbf.blue), Finite(rgbf.filter)) {
    RGBToHLS();
}

void Color::SetRGB(const Vector& rgb) {
    red = Finite(rgb.x);
    green = Finite(rgb.y);
    blue = Finite(rgb.z);
    RGBToHLS();
}

void Color::SetRed(double value) {
    red = Finite(value);
    RGBToHLS();
}

void Color::SetGreen(double value) {
    green = Finite(value);
    RGBToHLS();
}

void Color::SetBlue(double value) {
    blue = Finite(value);
    RGBToHLS();
}

// The filter has no part in hue, lightness or saturation, so nothing is recomputed.
void Color::SetFilter(double value) {
    filter = Finite(value);
}

void Color::SetHue(double turns) {
    hls.hue = Finite(turns);
    HLSToRGB();
}

void Color::SetLightness(double value) {
    hls.lightness = Finite(value);
    HLSToRGB();
}

void Color::SetSaturation(double value) {
    hls.saturation = Finite(value);
    HLSToRGB();
}

// Example: red 1, green 0.5, blue 0 give lightness 0.5, delta 1 and saturation 1; red is the
// maximum, so h = 1 - 0.5 = 0.5, which is 30 degrees or 0.0833 turns. A grey has no hue and gets 0
// for both hue and saturation.
void Color::RGBToHLS() {
    double r = red, g = green, b = blue;
    double max = Max3(r, g, b);
    double min = Min3(r, g, b);
    double l = (max + min) * 0.5;
    hls.lightness = Finite(l);
    double delta = max - min;
    if (std::fabs(delta) < 0.00001) {
        hls.hue = 0;
        hls.saturation = 0;
        return;
    }
    // Channels outside 0..1 can make the divisor vanish; such a colour
    // counts as unsaturated rather than dividing by zero.
    double divisor = l <= 0.5 ? max + min : 2.0 - max - min;
    // For instance max 1.5 and min 0.5 give lightness 1 and a divisor of 0.
    hls.saturation = std::fabs(divisor) < 0.00001 ? 0.0f : Finite(delta / divisor);
    double rc = (max - r) / delta;
    double gc = (max - g) / delta;
    double bc = (max - b) / delta;
    double h;
    if (r == max) {
        h = bc - gc;
    } else if (g == max) {
        h = 2.0 + rc - bc;
    } else {
        h = 4.0 + gc - rc;
    }
    h *= 60.0;
    if (h < 0) h += 360.0;
    hls.hue = Finite(static_cast<float>(h) * kTurnPerDegree);
}

// Rises from m1 to m2 over the first 60 degrees, holds m2 up to 180, falls back by 240 and stays
// at m1 for the rest of the turn.
double HLSValue(double m1, double m2, double h) {
    if (h > 360.0) h -= 360.0;
    if (h < 0) h += 360.0;
    if (h < 60.0) return m1 + (m2 - m1) * h * kPerSixty;
    if (h < 180.0) return m2;
    if (h < 240.0) return m1 + (m2 - m1) * (240.0 - h) * kPerSixty;
    return m1;
}

// The channels read the same curve 120 degrees apart. Hue 30 degrees, lightness 0.5 and saturation
// 1 give m1 = 0 and m2 = 1: red at 150 is 1, green at 30 is 0.5, blue at -90, taken as 270, is 0.
void Color::HLSToRGB() {
    double hue = hls.hue * 360.0;
    double l = hls.lightness;
    double s = hls.saturation;
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2.0 * l - m2;
    if (s == 0) {
        red = green = blue = Finite(l);
        return;
    }
    red = Finite(HLSValue(m1, m2, hue + 120.0));
    green = Finite(HLSValue(m1, m2, hue));
    blue = Finite(HLSValue(m1, m2, hue - 120.0));
}

// All seven floats are read before the first is stored, so a short record leaves the colour
// unchanged. The RGB setters must come first, since each overwrites the HLS values.
bool Color::Load(DataFile& stream) {
    float values[7];
    for (float& value : values) {
        if (!stream.ReadFloat(value)) return false;
    }
    SetRed(values[0]);
    SetGreen(values[1]);
    SetBlue(values[2]);
    SetFilter(values[3]);
    SetHue(values[4]);
    SetLightness(values[5]);
    SetSaturation(values[6]);
    return !stream.HasError();
}

bool Color::Save(DataFile& stream) const {
    const float values[7] = {red, green, blue, filter, hls.hue, hls.lightness, hls.saturation};
    for (float value : values) stream.WriteFloat(value);
    return !stream.HasError();
}

void WritePOVColor(std::FILE* file, const Color& c) {
    bool filtered = c.GetFilter() != 0;
    ExportFprintf(file, "color rgb%s<%.3f, %.3f, %.3f", filtered ? "f" : "", c.GetRed(), c.GetGreen(), c.GetBlue());
    if (filtered) ExportFprintf(file, ", %.3f", c.GetFilter());
    std::fputs(">", file);
}

void WritePolyrayColor(std::FILE* file, const Color& c) {
    ExportFprintf(file, "<%.3f, %.3f, %.3f>", c.GetRed(), c.GetGreen(), c.GetBlue());
}

void WritePolyrayColorPair(std::FILE* file, const Color& a, const Color& b) {
    // One filter that is not 0 makes both colours carry theirs, so the two halves of the pair have
    // the same form.
    bool filtered = a.GetFilter() != 0 || b.GetFilter() != 0;
    ExportFprintf(file, "<%.3f, %.3f, %.3f>", a.GetRed(), a.GetGreen(), a.GetBlue());
    if (filtered) ExportFprintf(file, ", %.3f", a.GetFilter());
    ExportFprintf(file, ", <%.3f, %.3f, %.3f>", b.GetRed(), b.GetGreen(), b.GetBlue());
    if (filtered) ExportFprintf(file, ", %.3f", b.GetFilter());
}
