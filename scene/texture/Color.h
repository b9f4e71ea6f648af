// The colour of the texture model: red, green, blue and filter, kept in
// step with hue, lightness and saturation for the texture editor's sliders.
#pragma once

#include <cstdio>

#include "core/Vector.h"

class DataFile;

struct RGBF {
    float red = 0;
    float green = 0;
    float blue = 0;
    float filter = 0;

    RGBF() = default;
    RGBF(float r, float g, float b, float f) : red(r), green(g), blue(b), filter(f) {}

    RGBF& operator+=(const RGBF& other);
    RGBF& operator*=(float factor);
};

// Hue in turns (0 up to 1), lightness and saturation in 0..1.
struct HLS {
    float hue = 0;
    float lightness = 0;
    float saturation = 0;
};

// Channels that are not finite numbers are stored as 0, so that no record
// or scene text ever carries one.
class Color : public RGBF {
public:
    Color() = default;
    explicit Color(const RGBF& rgbf);
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    void SetRGB(const Vector& rgb);
    void SetRed(double value);
    void SetGreen(double value);
    void SetBlue(double value);
    void SetFilter(double value);
    void SetHue(double turns);
    void SetLightness(double value);
    void SetSaturation(double value);

    float GetRed() const { return red; }
    float GetGreen() const { return green; }
    float GetBlue() const { return blue; }
    float GetFilter() const { return filter; }
    float GetHue() const { return hls.hue; }
    float GetLightness() const { return hls.lightness; }
    float GetSaturation() const { return hls.saturation; }

    // The seven-float record; loading keeps the colour the stored hue,
    // lightness and saturation give. Both answer whether the stream is sound.
    bool Load(DataFile& stream);
    bool Save(DataFile& stream) const;

private:
    void RGBToHLS();
    void HLSToRGB();

    HLS hls;
};

// One turn of hue plus or minus brought back by one correction each way.
double HLSValue(double m1, double m2, double h);

void WritePOVColor(std::FILE* file, const Color& color);
void WritePolyrayColor(std::FILE* file, const Color& color);
void WritePolyrayColorPair(std::FILE* file, const Color& a, const Color& b);
