/*
 * Holds a colour map as a linked list of entries that the map owns, and copies, reads and writes
 * it in list order. A new map starts with two entries, while copying, assigning and loading fill
 * the list from their source instead. Positions are neither sorted nor checked here, so the order
 * of the Append calls is the order of the map.
 */
#include "scene/texture/ColorMap.h"

#include <new>

#include "core/DataFile.h"

ColorMapEntry::ColorMapEntry(const RGBF& rgbf, float where) : color(rgbf), position(where) {}

ColorMapEntry::ColorMapEntry(const Color& c, float where) : color(c), position(where) {}

ColorMapEntry& ColorMapEntry::operator=(const ColorMapEntry& other) {
    color = other.color;
    position = other.position;
    return *this;
}

ColorMap::ColorMap() {
    if (auto* black = new (std::nothrow) ColorMapEntry(RGBF(0, 0, 0, 0), 0.0f)) Append(black);
    if (auto* white = new (std::nothrow) ColorMapEntry(RGBF(1, 1, 1, 0), 1.0f)) Append(white);
}

// The base starts empty instead of being copied; otherwise both maps would hold the same nodes.
ColorMap::ColorMap(const ColorMap& other) : DList() {
    CopyEntries(other);
}

ColorMap& ColorMap::operator=(const ColorMap& other) {
    // Without this test Clear would delete the very entries about to be copied.
    if (this == &other) return *this;
    Clear();
    CopyEntries(other);
    return *this;
}

void ColorMap::CopyEntries(const ColorMap& other) {
    for (const ColorMapEntry* e = other.GetFirst(); e; e = other.GetNext(e)) {
        auto* copy = new (std::nothrow) ColorMapEntry(e->GetColor(), e->GetPosition());
        // An entry that Append refuses still belongs to the caller and is freed here; Load does
        // the same.
        if (copy && !Append(copy)) delete copy;
    }
}

ColorMapEntry* ColorMap::GetNth(int n) const {
    if (n < 1) return nullptr;
    ColorMapEntry* e = GetFirst();
    for (int i = 1; e && i < n; ++i) e = GetNext(e);
    return e;
}

// Delete takes the node out of the list, so head moves on until it is null.
void ColorMap::Clear() {
    while (head) Delete(head);
}

bool ColorMap::Load(DataFile& stream) {
    int16_t count = 0;
    if (!stream.ReadInt(count)) return false;
    if (count < 0) {
        stream.SetError(DataFile::kBadTextureRecord);
        return false;
    }
    // The old entries go once the count has proved usable; a failure after this point leaves the
    // entries read so far.
    Clear();
    for (int i = 0; i < count && !stream.HasError(); ++i) {
        float position = 0;
        if (!stream.ReadFloat(position)) break;
        auto* entry = new (std::nothrow) ColorMapEntry();
        if (!entry) {
            stream.SetError(DataFile::kOutOfMemory);
            break;
        }
        entry->SetPosition(position);
        entry->GetColor().Load(stream);
        if (!Append(entry)) delete entry;
    }
    return !stream.HasError();
}

bool ColorMap::Save(DataFile& stream) const {
    // The count is stored as an int16: 40000 entries would wrap to -25536, which Load rejects, so
    // the first 32767 are saved.
    int count = GetCount() > 0x7FFF ? 0x7FFF : GetCount();
    stream.WriteInt(static_cast<int16_t>(count));
    const ColorMapEntry* e = GetFirst();
    for (int i = 0; i < count && e; ++i, e = GetNext(e)) {
        stream.WriteFloat(e->GetPosition());
        e->GetColor().Save(stream);
    }
    return !stream.HasError();
}
