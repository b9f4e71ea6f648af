// The surface relief of a texture body: smooth, five procedural reliefs and
// the bump map. The writers leave out what equals the default normal of
// their raytracer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Strings.h"
#include "core/Vector.h"

// Models the relief as a base object whose kind byte selects one of the plain reliefs, plus a
// subclass that adds the image settings of a bump map. Copying, storage, export and the kind query
// are virtual, so code that holds a base pointer reaches the matching version. Save puts the kind
// byte in front and Load starts behind it, so a reader must take that byte and create the right
// class before calling Load. Both classes share the same noise settings, transform and amount.
class DataFile;

// Keywords by normal kind, 12-character fields; smooth and the bump map
// have none.
extern const char NormalKindNamesPOV[7][12];
// The table entry, "" for a kind outside it.
const char* NormalKindKeyword(int kind);

class NormalTurbulence {
public:
    // One number fills all three axes, and GetTurbulence reports x alone; when a loaded vector has
    // unequal axes, only GetTurbulenceVector shows them.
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

    // int16 octaves, four floats, three doubles.
    bool Load(DataFile& stream);
    void Save(DataFile& stream) const;

private:
    Vector turbulence;
    // Wider in memory than the 16 bits of the record, and SetOctaves does not limit it; 40000 can
    // be held here but does not fit the file.
    int32_t octaves = 1;
    float omega = 0;
    float lambda = 0;
    float frequency = 0;
    float phase = 0;
};

class Normal {
public:
    // The numbers are what Save stores and what indexes NormalKindNamesPOV, so a renumbering
    // changes the meaning of existing files and needs the table reordered.
    enum Kind : uint8_t {
        kSmooth = 0,
        kBumps = 1,
        kDents = 2,
        kRipples = 3,
        kWaves = 4,
        kWrinkles = 5,
        kBumpMap = 6,
    };

    // Explicit, so that a plain number cannot slip in where a const Normal& is expected, for
    // instance as the defaults of a writer.
    explicit Normal(uint8_t k = kSmooth) : kind(k) {}
    Normal(const Normal&) = default;
    Normal& operator=(const Normal&) = default;

    // Needs to be virtual because a BumpMapNormal may be deleted through a Normal pointer, and its
    // file name must be released too.
    virtual ~Normal() = default;
    virtual Normal* Copy() const;
    // The record behind the kind byte.
    virtual bool Load(DataFile& stream);
    // The kind byte and the record.
    virtual bool Save(DataFile& stream) const;
    virtual bool WritePOV(int indent, const Normal& defaults, std::FILE* file) const;
    virtual bool WritePolyray(int indent, const Normal& defaults, std::FILE* file) const;
    virtual void WritePOVModifiers(int indent, const Normal& defaults, std::FILE* file) const;
    virtual bool HasTurbulence() const;
    virtual uint8_t GetKind() const { return kind; }
    // Changes the byte and not the class: a base object set to kBumpMap still has no file name or
    // map settings.
    virtual void SetKind(uint8_t value) { kind = value; }
    virtual bool IsActive() const { return kind != kSmooth; }

    Vector& GetScale() { return scale; }
    Vector& GetRotate() { return rotate; }
    Vector& GetTranslate() { return translate; }
    const Vector& GetScale() const { return scale; }
    const Vector& GetRotate() const { return rotate; }
    const Vector& GetTranslate() const { return translate; }
    float GetAmount() const { return amount; }
    void SetAmount(double value) { amount = static_cast<float>(value); }
    NormalTurbulence& GetTurbulenceParams() { return turbulence; }
    const NormalTurbulence& GetTurbulenceParams() const { return turbulence; }

protected:
    bool LoadCommon(DataFile& stream);
    void SaveCommon(DataFile& stream) const;

    NormalTurbulence turbulence;
    Vector scale{1, 1, 1};
    Vector rotate;
    Vector translate;
    float amount = 1.0f;
    uint8_t kind;
};

class BumpMapNormal : public Normal {
public:
    // 3 and 4 have no name here and SetMapType takes any number, so a switch over the type needs a
    // default branch.
    enum MapType : int32_t { kPlanar = 0, kSpherical = 1, kCylindrical = 2, kToroidal = 5 };

    BumpMapNormal() : Normal(kBumpMap) {}
    BumpMapNormal(const BumpMapNormal&) = default;
    BumpMapNormal& operator=(const BumpMapNormal&) = default;
    // The relief part (turbulence, transform, amount) of a default normal;
    // none gives the class defaults.
    explicit BumpMapNormal(const Normal* defaults);

    Normal* Copy() const override;
    bool Load(DataFile& stream) override;
    bool Save(DataFile& stream) const override;
    bool WritePOV(int indent, const Normal& defaults, std::FILE* file) const override;
    bool WritePolyray(int indent, const Normal& defaults, std::FILE* file) const override;
    uint8_t GetKind() const override { return kBumpMap; }

    void SetFileName(const char* name) { fileName = name; }
    // Null when none is set.
    const char* GetFileName() const { return fileName.GetText(); }
    int32_t GetMapType() const { return mapType; }
    void SetMapType(int32_t value) { mapType = value; }
    int32_t GetInterpolate() const { return interpolate; }
    void SetInterpolate(int32_t value) { interpolate = value; }
    bool GetOnce() const { return once != 0; }
    void SetOnce(bool value) { once = value ? 1 : 0; }
    bool GetUseIndex() const { return useIndex != 0; }
    void SetUseIndex(bool value) { useIndex = value ? 1 : 0; }

private:
    String fileName;
    int32_t mapType = kPlanar;
    int32_t interpolate = 2;
    uint8_t once = 0;
    uint8_t useIndex = 1;
};
