// The UI colour slots: the palette index of every interface and object
// colour. Drawing code passes a slot's value, never a palette index of its
// own. The values below are those of the 256-colour modes; graphics
// start-up moves them to the 16-colour indices in 16-colour modes.
#pragma once

#include <cstddef>
#include <cstdint>

extern int32_t BlackColor;
extern int32_t DialogLightColor;
extern int32_t DialogDarkColor;
extern int32_t DialogTextColor;
extern int32_t DialogPressedColor;
extern int32_t DialogFaceColor;
extern int32_t DialogBackColor;
extern int32_t ObjectColor;
extern int32_t SelectedColor;
extern int32_t LightColor;
extern int32_t WhiteColor;
extern int32_t CameraColor;
extern int32_t SelectedCameraColor;
extern int32_t AxisXColor;
extern int32_t AxisYColor;
extern int32_t AxisZColor;
// The entry the object edit panel sets to show a colour; no built-in colour.
extern int32_t EditSwatchColor;
extern int32_t TextureColor;
extern int32_t SelectedTextureColor;
extern int32_t BoundColor;
extern int32_t SelectedBoundColor;
extern int32_t NetColor;
extern int32_t SelectedNetColor;
extern int32_t SurfaceColor;
extern int32_t SelectedSurfaceColor;
extern int32_t YellowDarkColor;
extern int32_t YellowLightColor;
extern int32_t YellowMidColor;
extern int32_t YellowTextColor;
extern int32_t OrangeDarkColor;
extern int32_t OrangeLightColor;
extern int32_t OrangeMidColor;
extern int32_t OrangeTextColor;
extern int32_t RedDarkColor;
extern int32_t RedLightColor;
extern int32_t RedMidColor;
extern int32_t RedBackColor;
extern int32_t RedTextColor;
extern int32_t ViewGridColor;
extern int32_t ViewGridMajorColor;
extern int32_t BlueDarkColor;
extern int32_t BlueLightColor;
extern int32_t BlueMidColor;
extern int32_t BlueTextColor;
extern int32_t GreenDarkColor;
extern int32_t GreenLightColor;
extern int32_t GreenMidColor;
extern int32_t GreenTextColor;
extern int32_t GreyDarkColor;
extern int32_t GreyLightColor;
extern int32_t GreyMidColor;
extern int32_t GreyTextColor;

// One slot: where it lives, its index in either kind of mode and its
// built-in colour in 256-colour modes (red -1: none).
struct ColorSlotInfo {
    const char* name;
    int32_t* slot;
    int32_t index256;
    int16_t red, green, blue;
    int32_t index16;
};

constexpr size_t kColorSlotCount = 52;
extern const ColorSlotInfo ColorSlotTable[kColorSlotCount];

struct Rgb {
    uint8_t red, green, blue;
};
// Palette entries 0..15 of the 16-colour modes when the colour file gives none.
extern const Rgb BuiltinColors16[16];

// Every slot to its 256-colour index.
void UseColorSlots256();
// The slots that must have their 16-colour index before the palette is
// filled (black, the dialog background and face, the wire colours), or all.
void UseColorSlots16(bool firstOnly);
