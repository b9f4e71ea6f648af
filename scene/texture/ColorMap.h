// The colour map of a pattern pigment: colours at positions 0 to 1, in
// list order.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "scene/texture/Color.h"

class DataFile;

class ColorMapEntry : public DListNode {
public:
    ColorMapEntry() = default;
    ColorMapEntry(const RGBF& rgbf, float position);
    ColorMapEntry(const Color& color, float position);
    // Colour and position only; the links stay.
    ColorMapEntry& operator=(const ColorMapEntry& other);
    ColorMapEntry(const ColorMapEntry&) = delete;

    Color& GetColor() { return color; }
    const Color& GetColor() const { return color; }
    float GetPosition() const { return position; }
    void SetPosition(float value) { position = value; }

private:
    Color color;
    float position = 0;
};

class ColorMap : public DList {
public:
    // Black at 0 and white at 1.
    ColorMap();
    ColorMap(const ColorMap& other);
    ColorMap& operator=(const ColorMap& other);

    using DList::GetNext;
    ColorMapEntry* GetFirst() const { return static_cast<ColorMapEntry*>(head); }
    ColorMapEntry* GetLast() const { return static_cast<ColorMapEntry*>(tail); }
    ColorMapEntry* GetNext(const ColorMapEntry* entry) const {
        return entry ? static_cast<ColorMapEntry*>(entry->next) : nullptr;
    }
    // Counting from 1; null outside the map.
    ColorMapEntry* GetNth(int n) const;
    void Clear();

    // int16 count, then per entry its position and colour. A negative count
    // is a broken record and sets a stream error.
    bool Load(DataFile& stream);
    bool Save(DataFile& stream) const;

private:
    void CopyEntries(const ColorMap& other);
};
