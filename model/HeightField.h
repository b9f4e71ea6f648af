// A terrain from a TGA image: every pixel gives a height, the image covers
// the square from -1 to 1 in x and y, heights run from -1 to 1 in z, and a
// water level cuts away what lies below it. The raytracer reads the image
// itself; the modeller reads it only, on request, for a preview wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "scene/objects/Obj.h"

class HeightField : public Obj {
public:
    static constexpr size_t kFileSize = 80;
    static constexpr size_t kMaxFileName = 78;
    // 64 MB of heights; a larger picture is refused rather than read.
    static constexpr int64_t kMaxPixels = 4096LL * 4096;
    // The water level is stored times this.
    static constexpr int32_t kLevelScale = 10000;
    // The terrain stops this many entries before either store is full.
    static constexpr int32_t kStoreReserve = 200;

    explicit HeightField(int32_t id);
    // No heights: the copy shows no terrain until its image is read.
    HeightField(const HeightField& source);
    HeightField(DataFile& stream, bool load);
    ~HeightField() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // The box with two arrowheads that show the image's x and y.
    void InitWire() override;
    // Box, water rectangle, then the terrain grid as far as the stores allow.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    void GetInside(Vector point, int& side, double& value) override;
    void ExportBody(std::FILE* file) override;

    // A name longer than the field holds is refused (logged, false) and the
    // old name and heights stay; otherwise the heights are released.
    bool SetFile(const char* name);
    const char* GetFile() const { return file; }
    // Replaces the heights with those of the named image.
    bool ReadTga();
    bool HasHeights() const { return heights != nullptr; }
    int32_t GetImageWidth() const { return heights ? width : 0; }
    int32_t GetImageHeight() const { return heights ? height : 0; }
    // The height of a pixel, 0 .. 65535; 0 outside the image.
    int32_t GetHeightAt(int32_t row, int32_t column) const;

    int32_t GetGridStep() const { return gridStep; }
    // At least 1.
    void SetGridStep(int32_t step);
    uint8_t IsSmooth() const { return smooth; }
    void SetSmooth(uint8_t value) { smooth = value; }
    uint8_t GetSecondFlag() const { return secondFlag; }
    void SetSecondFlag(uint8_t value) { secondFlag = value; }
    float GetWaterLevel() const;
    // Held within 0 .. 1, so that the record's field keeps it.
    void SetWaterLevel(float level);
    int32_t GetStoredWaterLevel() const { return waterLevel; }

private:
    void ReadRecord(DataFile& stream);
    void FreeHeights();
    void AddTerrain(int32_t& nextVertex, int32_t& nextEdge, uint8_t color);

    char file[kFileSize] = {};
    uint8_t smooth = 0;
    uint8_t secondFlag = 0;
    int32_t waterLevel = 0;
    int32_t* heights = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gridStep = 1;
};
