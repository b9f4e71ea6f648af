// Palette builders: a reducer takes every pixel colour of a picture and
// produces at most a given number of palette entries, placed from a given
// first index on. OctreeReducer merges the least-populated leaves of an
// octree of colour bits until the colours fit.
#pragma once

#include <cstdint>

class ColorReducer {
public:
    ColorReducer();
    virtual ~ColorReducer() = default;
    ColorReducer(const ColorReducer&) = delete;
    ColorReducer& operator=(const ColorReducer&) = delete;

    virtual bool SetMaxColors(int32_t n);
    virtual bool SetDepth(int32_t levels) = 0;
    virtual void SetOption(int32_t value);
    virtual bool AddColor(uint8_t r, uint8_t g, uint8_t b) = 0;
    // The number of colours held afterwards, -1 when memory ran out.
    virtual int32_t FinishPalette(bool assign) = 0;
    virtual void Reset() {}
    virtual int32_t MapColor(uint8_t r, uint8_t g, uint8_t b) = 0;
    // The 768 palette bytes, red, green, blue per entry; the entries filled
    // are first .. end - 1.
    virtual void GetPalette(uint8_t* dest, int32_t& first, int32_t& end);
    virtual void GetEntry(int32_t index, uint8_t& r, uint8_t& g, uint8_t& b);
    virtual const uint8_t* GetPaletteRef(int32_t& first, int32_t& end);

    // The names the texture editor calls.
    bool IsOk() const { return ok != 0; }
    int32_t Finish(bool fillPalette) { return FinishPalette(fillPalette); }
    const uint8_t* GetPaletteInfo(int32_t& first, int32_t& end) { return GetPaletteRef(first, end); }

    int32_t GetMaxColors() const { return maxColors; }
    int32_t GetFirstIndex() const { return firstIndex; }
    int32_t GetColorCount() const { return colorCount; }

protected:
    // The square of a component difference (-255..255).
    static int32_t Square(int32_t difference);

    uint8_t palette[256][3] = {};
    int32_t maxColors = 0;
    int32_t firstIndex = 0;
    int32_t colorCount = 0;
    int32_t option = 0;
    uint8_t ok = 1;
};

struct OctreeNode {
    uint8_t leaf = 0;
    uint64_t redSum = 0, greenSum = 0, blueSum = 0;  // 64 bits: large pictures do not wrap
    // Pixels below the node; interior nodes count one below their total.
    int32_t count = -1;
    // The palette entry of a leaf once the palette is assigned.
    int32_t paletteIndex = 0;
    OctreeNode* child[8] = {};
};

class OctreeReducer : public ColorReducer {
public:
    OctreeReducer(int32_t maxColors, int32_t firstIndex);
    ~OctreeReducer() override;

    // Levels below the root that tell colours apart, 1 to 8.
    bool SetDepth(int32_t levels) override;
    bool AddColor(uint8_t r, uint8_t g, uint8_t b) override;
    int32_t FinishPalette(bool assign) override;
    void Reset() override;
    int32_t MapColor(uint8_t r, uint8_t g, uint8_t b) override;

    const OctreeNode* GetRoot() const { return root; }
    uint8_t GetLeafLevel() const { return leafLevel; }
    // One pass of merging, also run by AddColor and FinishPalette.
    void Reduce();

private:
    struct Reducible {
        OctreeNode* node;
        Reducible* next;
    };

    bool Insert(uint8_t r, uint8_t g, uint8_t b, uint32_t n);
    void CollectReducible(OctreeNode* node, int32_t depth);
    void AddReducible(OctreeNode* node);
    void ClearReducible();
    void Merge(OctreeNode* node);
    void AssignPalette(OctreeNode* node);
    void MapUnassigned(OctreeNode* node);
    void FindNearest(const OctreeNode* node, uint8_t r, uint8_t g, uint8_t b);

    uint8_t leafLevel = 6;
    uint8_t pendingColor[3] = {};
    uint32_t pendingCount = 0;
    OctreeNode* root = nullptr;
    Reducible* reducible = nullptr;
    int32_t bestDistance = 0;
    int32_t bestIndex = 0;
};
