// The light sources: the point light, the spot light shining along its
// own -Z with a camera that can look along its beam, and the area light,
// a grid of lights in its XY plane. They draw a symbol of their own.
#pragma once

#include <cstdint>

#include "scene/objects/Obj.h"

class Camera;

class Light : public Obj {
public:
    explicit Light(int32_t id);
    Light(const Light& source);
    Light(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    Light* AsLight() override;
    void Save(DataFile& stream) override;
    // The star: three axes and four space diagonals.
    void InitWire() override;
    // In the light colour, no bound, no texture symbol, never as a box.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    Obj* FindUntextured() override;
    int CountLights() override;
    // A light is never crossed.
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;
    // At its world place; a referenced light as a declaration and one use.
    void ExportLight(std::FILE* file) override;
    // Only a declared point light inside a group: the use of its identifier.
    void ExportBody(std::FILE* file) override;
    virtual int SpareEntry();

    void GetColor(float& red, float& green, float& blue) const;
    void SetColor(float red, float green, float blue);

protected:
    // The world places of the light's own points (the matrix as it is).
    Vector WorldPoint(double x, double y, double z) const;
    // "<%.3f, %.3f, %.3f>" of the colour.
    void ColorText(char* out, size_t size) const;

    // The record behind a kind byte the caller may have written already.
    void SaveLight(DataFile& stream, bool withKind);
    // The star's 14 vertices and 7 edges from the given places on.
    static void FillStar(Vector* v, WireEdge* e, int32_t firstVertex);

    float color[3] = {1.0f, 1.0f, 1.0f};
};

class SpotLight : public Light {
public:
    explicit SpotLight(int32_t id);
    // Not linked to a camera.
    SpotLight(const SpotLight& source);
    SpotLight(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // Each aims the camera afterwards.
    void SetTranslate(Vector v) override;
    void SetRotate(Vector v) override;
    void SetScale(Vector v) override;
    // The cone to the radius and falloff circles, then the star.
    void InitWire() override;

    float GetFalloff() const { return falloff; }
    float GetRadius() const { return radius; }
    float GetConeLength() const { return coneLength; }
    uint16_t GetValue() const { return value; }
    void SetFalloff(float degrees);
    void SetRadius(float degrees);
    void ExportLight(std::FILE* file) override;
    // The caller rebuilds the wire.
    void SetConeLength(float length) { coneLength = length; }

    Camera* GetCamera() const { return camera; }
    // None unlinks; the camera is aimed.
    void SetCamera(Camera* value);
    // The camera at the light, looking along -Z, with a lens from the falloff
    // (the camera's code).
    void AimCamera();

private:
    float falloff = 15.0f;
    float radius = 7.5f;
    float coneLength = 2.0f;
    uint16_t value = 1;
    Camera* camera = nullptr;
};

class AreaLight : public Light {
public:
    explicit AreaLight(int32_t id);
    AreaLight(const AreaLight& source);
    AreaLight(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // The grid; nothing for fewer than 1 by 2 lights.
    void InitWire() override;

    int32_t GetCountX() const { return countX; }
    int32_t GetCountY() const { return countY; }
    int32_t GetAdaptive() const { return adaptive; }
    bool GetJitter() const { return jitter != 0; }
    void SetCounts(int32_t x, int32_t y) {
        countX = x;
        countY = y;
    }
    void SetAdaptive(int32_t v) { adaptive = v; }
    void SetJitter(bool v) { jitter = v ? 1 : 0; }
    void ExportLight(std::FILE* file) override;

private:
    int32_t countX = 3;
    int32_t countY = 3;
    int32_t adaptive = 1;
    uint8_t jitter = 1;
};
