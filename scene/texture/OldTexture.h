// Textures as files before version 30 stored them: a texture object inside
// the object record, with fixed finish values and one of six types. They
// live only while an old object record is read and converted.
#pragma once

#include <cstdint>

#include "core/Strings.h"
#include "scene/objects/BaseObj.h"

class DataFile;

class OldTexture : public BaseObj {
public:
    enum Type : int32_t {
        kSolid = 0,
        kChecker = 1,
        kWood = 2,
        kGradient = 9,
        kImageMap = 10,
        kPredefined = 99,
        kNoTexture = 1000,
    };

    // Reads the common part of the record behind the old type.
    explicit OldTexture(DataFile& stream);
    OldTexture(const OldTexture&) = delete;
    OldTexture& operator=(const OldTexture&) = delete;

    void SetDefaults() override;
    virtual int32_t GetOldType() const;

    float ambient = 0.1f;
    float diffuse = 0.5f;
    float brilliance = 1.0f;
    float crand = 0;
    float phong = 0.6f;
    float phongSize = 20.0f;
    float specular = 0;
    float roughness = 0;
    float reflection = 0;
    float refraction = 0;
    float ior = 1.0f;
    float turbulence = 0;
    float octaves = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float filter = 0;
    float reserved[3] = {1.0f, 1.0f, 1.0f};
    uint8_t metallic = 0;

private:
    void SetOwnDefaults();
};

class OldSolidTexture : public OldTexture {
public:
    using OldTexture::OldTexture;
    int32_t GetOldType() const override { return kSolid; }
};

class OldCheckerTexture : public OldTexture {
public:
    explicit OldCheckerTexture(DataFile& stream);
    int32_t GetOldType() const override { return kChecker; }

    float red2 = 0;
    float green2 = 0;
    float blue2 = 0;
    float filter2 = 0;
};

class OldWoodTexture : public OldTexture {
public:
    using OldTexture::OldTexture;
    int32_t GetOldType() const override { return kWood; }
};

class OldGradientTexture : public OldTexture {
public:
    using OldTexture::OldTexture;
    int32_t GetOldType() const override { return kGradient; }
};

class OldImageMapTexture : public OldTexture {
public:
    static constexpr int kMaxFileName = 99;

    explicit OldImageMapTexture(DataFile& stream);
    int32_t GetOldType() const override { return kImageMap; }

    char fileName[kMaxFileName + 1] = {};
    uint8_t interpolate = 0;
    uint8_t tiled = 1;
    uint8_t mapType = 0;
};

class OldPredefinedTexture : public OldTexture {
public:
    using OldTexture::OldTexture;
    int32_t GetOldType() const override { return kPredefined; }
};

// The old texture part of an old object record; null for type 1000 (no
// texture) and, with the stream's error set, for a type the program does
// not know or when memory runs out.
OldTexture* LoadOldTexture(DataFile& stream);
