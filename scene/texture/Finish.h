// The finish of a texture body: how light meets the surface.
#pragma once

#include <cstdint>
#include <cstdio>

class DataFile;

class Finish {
public:
    Finish() = default;
    Finish(const Finish&) = default;
    Finish& operator=(const Finish&) = default;

    float GetDiffuse() const { return diffuse; }
    void SetDiffuse(double value) { diffuse = static_cast<float>(value); }
    float GetAmbient() const { return ambient; }
    void SetAmbient(double value) { ambient = static_cast<float>(value); }
    float GetPhong() const { return phong; }
    void SetPhong(double value) { phong = static_cast<float>(value); }
    float GetPhongSize() const { return phongSize; }
    void SetPhongSize(double value) { phongSize = static_cast<float>(value); }
    float GetReflection() const { return reflection; }
    void SetReflection(double value) { reflection = static_cast<float>(value); }
    bool GetRefraction() const { return refraction != 0; }
    void SetRefraction(bool value) { refraction = value ? 1 : 0; }
    float GetIor() const { return ior; }
    void SetIor(double value) { ior = static_cast<float>(value); }
    float GetSpecular() const { return specular; }
    void SetSpecular(double value) { specular = static_cast<float>(value); }
    float GetRoughness() const { return roughness; }
    void SetRoughness(double value) { roughness = static_cast<float>(value); }
    float GetBrilliance() const { return brilliance; }
    void SetBrilliance(double value) { brilliance = static_cast<float>(value); }
    float GetCrand() const { return crand; }
    void SetCrand(double value) { crand = static_cast<float>(value); }
    bool GetMetallic() const { return metallic != 0; }
    void SetMetallic(bool value) { metallic = value ? 1 : 0; }

    // 42 bytes in field order; both answer whether the stream is sound.
    bool Load(DataFile& stream);
    bool Save(DataFile& stream) const;
    // A finish block of the values that differ from the defaults; nothing
    // when none does.
    bool WritePOV(int indent, const Finish& defaults, std::FILE* file) const;
    bool WritePolyray(int indent, const Finish& defaults, std::FILE* file) const;

    // Degrees at which a cosine raised to the power x falls to one half,
    // halved.
    static float MicrofacetAngle(float x);

private:
    float diffuse = 0.4f;
    float ambient = 0.2f;
    float phong = 0;
    float phongSize = 0;
    float reflection = 0;
    uint8_t refraction = 0;
    float ior = 1.0f;
    float specular = 0;
    float roughness = 0.005f;
    float brilliance = 0;
    float crand = 0;
    uint8_t metallic = 0;
};
