// The colour part of a texture body: solid colour, checker, hexagon, the
// colour-mapped patterns and the image map. Each pigment reads and writes
// its record inside the body record and writes itself in POV-Ray 2.2
// syntax; the Polyray text is assembled by the body from the pieces here.
// The writers leave out what equals the default pigment they are given.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/List.h"
#include "core/Strings.h"
#include "core/Vector.h"
#include "scene/texture/Color.h"
#include "scene/texture/ColorMap.h"

class DataFile;
class PatternPigment;

// Keywords by pigment kind, 12-character fields; kinds 0 and 16 are empty.
extern const char PigmentKindNamesPOV[17][12];
// Names by map type: planar, spherical, cylindrical, two reserved, toroidal.
extern const char MaterialMapTypeNames[6][12];
// Names by interpolation value.
extern const char InterpolateNames[5][20];

// The table entries, "" for a value outside the table.
const char* PigmentKindKeyword(int kind);
const char* MaterialMapTypeName(int mapType);
const char* InterpolateName(int interpolate);
// "gif ", "tga " or "iff " by the file's extension, else a GIF word with a
// comment; a name that is not set counts as one without an extension.
const char* ImageFormatWord(const char* fileName);

class PigmentTurbulence {
public:
    // All three components.
    void SetTurbulence(double value) { turbulence.Set(value, value, value); }
    float GetTurbulence() const { return static_cast<float>(turbulence.x); }
    const Vector& GetTurbulenceVector() const { return turbulence; }
    void SetOctaves(int32_t value) { octaves = value; }
    int32_t GetOctaves() const { return octaves; }
    void SetOmega(double value) { omega = static_cast<float>(value); }
    float GetOmega() const { return omega; }
    void SetLambda(double value) { lambda = static_cast<float>(value); }
    float GetLambda() const { return lambda; }
    void SetFrequency(double value) { frequency = static_cast<float>(value); }
    float GetFrequency() const { return frequency; }
    void SetPhase(double value) { phase = static_cast<float>(value); }
    float GetPhase() const { return phase; }
    RGBF& GetReserved() { return reserved; }

    // int16 octaves, eight floats, three doubles.
    bool Load(DataFile& stream);
    void Save(DataFile& stream) const;

private:
    Vector turbulence;
    int32_t octaves = 6;
    float omega = 0.5f;
    float lambda = 2.0f;
    float frequency = 1.0f;
    float phase = 0.0f;
    RGBF reserved;
};

class Pigment {
public:
    // The first byte of a pigment record.
    enum Class : uint8_t {
        kSolidClass = 0,
        kCheckerClass = 1,
        kHexagonClass = 2,
        kPatternClass = 3,
        kImageMapClass = 4,
    };
    enum Kind : uint8_t {
        kSolid = 0,
        kChecker = 1,
        kHexagon = 2,
        kWood = 3,
        kMarble = 4,
        kGranite = 5,
        kBozo = 6,
        kSpotted = 7,
        kAgate = 8,
        kRadial = 9,
        kLeopard = 10,
        kOnion = 11,
        kMandel = 12,
        kGradientX = 13,
        kGradientY = 14,
        kGradientZ = 15,
        kImageMap = 16,
    };

    Pigment() = default;
    Pigment(const Pigment&) = default;
    Pigment& operator=(const Pigment&) = default;

    virtual ~Pigment() = default;
    virtual Pigment* Copy() const = 0;
    // The class byte and the record.
    virtual bool Save(DataFile& stream) const = 0;
    // The record behind the class byte.
    virtual bool Load(DataFile& stream) = 0;
    virtual bool WritePOV(int indent, const Pigment& defaults, std::FILE* file) const = 0;
    virtual void WritePOVModifiers(int indent, const Pigment& defaults, std::FILE* file) const;
    virtual bool WritePolyray(int indent, const Pigment& defaults, std::FILE* file) const = 0;
    virtual void WriteTransform(int indent, const Pigment& defaults, std::FILE* file) const;
    virtual uint8_t GetClass() const = 0;
    virtual uint8_t GetKind() const = 0;
    // The colour the texture editor is editing, counted from 1.
    virtual Color* GetCurrentColor() = 0;
    virtual int32_t GetCurrentIndex() const = 0;
    virtual void SetCurrentIndex(int32_t index) = 0;
    virtual bool HasTurbulence() const;
    virtual PatternPigment* AsPattern();

    PigmentTurbulence& GetTurbulenceParams() { return turbulence; }
    const PigmentTurbulence& GetTurbulenceParams() const { return turbulence; }
    Vector& GetScale() { return scale; }
    Vector& GetRotate() { return rotate; }
    Vector& GetTranslate() { return translate; }
    const Vector& GetScale() const { return scale; }
    const Vector& GetRotate() const { return rotate; }
    const Vector& GetTranslate() const { return translate; }

protected:
    // The base part (turbulence block and transform) of a default pigment;
    // none gives the class defaults.
    explicit Pigment(const Pigment* defaults);
    // Nine doubles: scale, rotate, translate.
    bool LoadBase(DataFile& stream);
    void SaveBase(DataFile& stream) const;
    void WriteTransformLines(int indent, std::FILE* file) const;

    PigmentTurbulence turbulence;
    Vector scale{1, 1, 1};
    Vector rotate;
    Vector translate;
};

class SolidPigment : public Pigment {
public:
    SolidPigment() = default;
    SolidPigment(const SolidPigment&) = default;
    SolidPigment& operator=(const SolidPigment&) = default;
    // Black, whatever colour the default pigment has.
    explicit SolidPigment(const Pigment* defaults) : Pigment(defaults) {}

    Pigment* Copy() const override;
    bool Save(DataFile& stream) const override;
    bool Load(DataFile& stream) override;
    bool WritePOV(int indent, const Pigment& defaults, std::FILE* file) const override;
    bool WritePolyray(int indent, const Pigment& defaults, std::FILE* file) const override;
    uint8_t GetClass() const override { return kSolidClass; }
    uint8_t GetKind() const override { return kSolid; }
    Color* GetCurrentColor() override { return &color; }
    int32_t GetCurrentIndex() const override { return 1; }
    void SetCurrentIndex(int32_t) override {}
    bool HasTurbulence() const override;

    Color& GetColor() { return color; }
    const Color& GetColor() const { return color; }

private:
    Color color;
};

class CheckerPigment : public Pigment {
public:
    CheckerPigment();
    CheckerPigment(const CheckerPigment&) = default;
    // Keeps the target's current index.
    CheckerPigment& operator=(const CheckerPigment& other);
    explicit CheckerPigment(const Pigment* defaults);

    Pigment* Copy() const override;
    bool Save(DataFile& stream) const override;
    bool Load(DataFile& stream) override;
    bool WritePOV(int indent, const Pigment& defaults, std::FILE* file) const override;
    bool WritePolyray(int indent, const Pigment& defaults, std::FILE* file) const override;
    uint8_t GetClass() const override { return kCheckerClass; }
    uint8_t GetKind() const override { return kChecker; }
    Color* GetCurrentColor() override { return currentIndex == 1 ? &color1 : &color2; }
    int32_t GetCurrentIndex() const override { return currentIndex; }
    void SetCurrentIndex(int32_t index) override { currentIndex = index; }

    Color& GetColor1() { return color1; }
    Color& GetColor2() { return color2; }
    const Color& GetColor1() const { return color1; }
    const Color& GetColor2() const { return color2; }

private:
    int32_t currentIndex = 1;
    Color color1;
    Color color2;
};

class HexagonPigment : public Pigment {
public:
    HexagonPigment();
    HexagonPigment(const HexagonPigment&) = default;
    // Keeps the target's current index.
    HexagonPigment& operator=(const HexagonPigment& other);
    explicit HexagonPigment(const Pigment* defaults);

    Pigment* Copy() const override;
    bool Save(DataFile& stream) const override;
    bool Load(DataFile& stream) override;
    bool WritePOV(int indent, const Pigment& defaults, std::FILE* file) const override;
    bool WritePolyray(int indent, const Pigment& defaults, std::FILE* file) const override;
    uint8_t GetClass() const override { return kHexagonClass; }
    uint8_t GetKind() const override { return kHexagon; }
    Color* GetCurrentColor() override;
    int32_t GetCurrentIndex() const override { return currentIndex; }
    void SetCurrentIndex(int32_t index) override { currentIndex = index; }

    Color& GetColor1() { return color1; }
    Color& GetColor2() { return color2; }
    Color& GetColor3() { return color3; }
    const Color& GetColor1() const { return color1; }
    const Color& GetColor2() const { return color2; }
    const Color& GetColor3() const { return color3; }

private:
    void SetDefaultColors();

    int32_t currentIndex = 1;
    Color color1;
    Color color2;
    Color color3;
};

class PatternPigment : public Pigment {
public:
    // The kind stays 255 until it is set.
    PatternPigment() = default;
    PatternPigment(const PatternPigment&) = default;
    PatternPigment& operator=(const PatternPigment&) = default;
    explicit PatternPigment(const Pigment* defaults) : Pigment(defaults) {}

    Pigment* Copy() const override;
    bool Save(DataFile& stream) const override;
    bool Load(DataFile& stream) override;
    bool WritePOV(int indent, const Pigment& defaults, std::FILE* file) const override;
    // The colour map and the pattern expression; answers true.
    bool WritePolyray(int indent, const Pigment& defaults, std::FILE* file) const override;
    uint8_t GetClass() const override { return kPatternClass; }
    uint8_t GetKind() const override { return kind; }
    // Null when the map has no entry at the current index.
    Color* GetCurrentColor() override;
    int32_t GetCurrentIndex() const override { return currentIndex; }
    void SetCurrentIndex(int32_t index) override { currentIndex = index; }
    PatternPigment* AsPattern() override { return this; }

    void SetKind(uint8_t value) { kind = value; }
    ColorMap& GetColorMap() { return colorMap; }
    const ColorMap& GetColorMap() const { return colorMap; }
    int32_t GetMandelIterations() const { return mandelIterations; }
    void SetMandelIterations(int32_t value) { mandelIterations = value; }

private:
    int32_t currentIndex = 1;
    int32_t mandelIterations = 25;
    ColorMap colorMap;
    uint8_t kind = 255;
};

class ImageFilter : public ListNode {
public:
    ImageFilter(int32_t colorIndex, float value) : index(colorIndex), filter(value) {}

    int32_t GetIndex() const { return index; }
    float GetFilter() const { return filter; }
    void SetFilter(float value) { filter = value; }

private:
    int32_t index;
    float filter;
};

class ImageMapPigment : public Pigment {
public:
    enum MapType : int32_t { kPlanar = 0, kSpherical = 1, kCylindrical = 2, kToroidal = 5 };

    ImageMapPigment() = default;
    ImageMapPigment(const ImageMapPigment& other);
    ImageMapPigment& operator=(const ImageMapPigment& other);
    explicit ImageMapPigment(const Pigment* defaults) : Pigment(defaults) {}

    Pigment* Copy() const override;
    bool Save(DataFile& stream) const override;
    bool Load(DataFile& stream) override;
    bool WritePOV(int indent, const Pigment& defaults, std::FILE* file) const override;
    bool WritePolyray(int indent, const Pigment& defaults, std::FILE* file) const override;
    uint8_t GetClass() const override { return kImageMapClass; }
    uint8_t GetKind() const override { return kImageMap; }
    Color* GetCurrentColor() override { return nullptr; }
    int32_t GetCurrentIndex() const override { return 0; }
    void SetCurrentIndex(int32_t) override {}

    void SetFileName(const char* name) { fileName = name; }
    // Null when none is set.
    const char* GetFileName() const { return fileName.GetText(); }
    void SetMapType(int32_t value) { mapType = value; }
    int32_t GetMapType() const { return mapType; }
    void SetInterpolate(int32_t value) { interpolate = value; }
    int32_t GetInterpolate() const { return interpolate; }
    void SetOnce(bool value) { once = value ? 1 : 0; }
    bool GetOnce() const { return once != 0; }
    List& GetFilterList() { return filters; }
    const List& GetFilterList() const { return filters; }
    bool GetUseFilter() const { return useFilter != 0; }
    void SetUseFilter(bool value) { useFilter = value ? 1 : 0; }
    bool GetFilterAll() const { return filterAll != 0; }
    // Set: filter all and use filter; cleared: filter all only.
    void SetFilterAll(bool value);
    float GetFilterAllValue() const { return filterAllValue; }
    // Also sets filter all and use filter.
    void SetFilterAllValue(float value);

private:
    void CopyFilters(const ImageMapPigment& other);
    void ClearFilters();

    String fileName;
    int32_t mapType = kPlanar;
    int32_t interpolate = 2;
    List filters;
    uint8_t once = 0;
    uint8_t useFilter = 0;
    uint8_t filterAll = 0;
    float filterAllValue = 0;
};
