// The colour map of a pattern pigment as a dialog control: a colour ramp,
// a filter band, a marker at each entry's position and a swatch per entry.
// It draws with palette entries that it redefines itself, so that moving an
// entry recolours the ramp, the band and the swatches without a redraw.
#pragma once

#include <cstdint>

#include "ui/interaction/Button.h"

class ColorMap;

class ColorMapBar : public Button {
public:
    static constexpr int32_t kMaxEntries = 25;
    static constexpr int32_t kUserButtonKind = 99;

    ColorMapBar(int32_t id, const Rect& r);
    ~ColorMapBar() override = default;

    int32_t GetType() const override { return kUserButtonKind; }
    void SetRect(const Rect& r) override;
    void Draw() override;
    bool Contains(const Point& p) override;
    void Press() override;
    void Release() override;

    void SetColorRange(int32_t first, int32_t last, int32_t markerIndex);
    void SetGreyRange(int32_t first, int32_t last);
    void SetColorMap(ColorMap* map) { colorMap = map; }
    ColorMap* GetColorMap() const { return colorMap; }
    // Counting from 1.
    void SetSelected(int32_t n) { selected = n - 1; }
    // Counting from 0; -1 for none.
    int32_t GetSelected() const { return selected; }

    // After the map's entries changed.
    void Refresh();
    // After a colour or filter value changed.
    void RefreshColors();
    // n counting from 0; the position is clamped to 0..1.
    void MoveEntry(int32_t n, double position);
    // The user picks a source swatch and then a target one, whose entry takes
    // the source's colour and filter; a right click steps back. True when a
    // colour was copied.
    bool CopyEntryColor();

    void LayoutEntries();
    void LoadPalette();
    void DrawRamp();
    void DrawFilterBand();
    void DrawMarkers(bool withSwatches);

    // Entries the bar shows and handles.
    int32_t ShownEntries() const;
    const Rect& GetRamp() const { return ramp; }
    const Rect& GetColorBand() const { return colorBand; }
    const Rect& GetFilterBand() const { return filterBand; }
    const Rect& GetMarker(int32_t k) const { return markers[k]; }
    const Rect& GetSwatch(int32_t k) const { return swatches[k]; }
    int32_t GetMarkerIndex() const { return markerIndex; }
    int32_t GetDragged() const { return dragged; }
    int32_t SwatchRowHeight() const { return swatchRow; }

private:
    void Bands();
    int32_t SwatchAt(const Point& p) const;
    int32_t MarkerCentre(int32_t k) const { return (markers[k].x0 + markers[k].x1) / 2; }

    ColorMap* colorMap = nullptr;
    int32_t selected = -1;
    int32_t markerIndex = 159;
    int32_t colorFirst = 94, colorLast = 158;
    int32_t greyFirst = 61, greyLast = 93;
    int32_t dragged = -1;
    int32_t clicked = -1;
    int32_t swatchRow = 0;
    uint8_t rangeSaved = 0;
    Rect ramp;
    Rect savedRange;
    Rect colorBand;
    Rect filterBand;
    Rect markers[kMaxEntries];
    Rect swatches[kMaxEntries];
};
