/*
 * Gives each named interface colour a variable holding its palette index, and switches all of them
 * between a 256-colour and a 16-colour layout. Drawing code reads the variables, so a switch takes
 * effect at the next drawing and leaves pixels already on the screen alone. The table ties each
 * variable to its index in both layouts and to its red, green and blue values. With 256 colours
 * each slot has an index of its own; with 16 many slots share one.
 */
#include "ui/graphics/ColorSlots.h"

#include <iterator>

// The starting values are those of the 256-colour column in the table below, so UseColorSlots256
// brings back exactly this state. A changed index has to be changed in both places.
int32_t BlackColor = 0;
int32_t DialogLightColor = 51;
int32_t DialogDarkColor = 50;
int32_t DialogTextColor = 49;
int32_t DialogPressedColor = 48;
int32_t DialogFaceColor = 47;
int32_t DialogBackColor = 46;
int32_t ObjectColor = 45;
int32_t SelectedColor = 44;
int32_t LightColor = 43;
int32_t WhiteColor = 42;
int32_t CameraColor = 41;
int32_t SelectedCameraColor = 40;
int32_t AxisXColor = 39;
int32_t AxisYColor = 38;
int32_t AxisZColor = 37;
int32_t EditSwatchColor = 36;
int32_t TextureColor = 35;
int32_t SelectedTextureColor = 34;
int32_t BoundColor = 33;
int32_t SelectedBoundColor = 32;
int32_t NetColor = 31;
int32_t SelectedNetColor = 30;
int32_t SurfaceColor = 29;
int32_t SelectedSurfaceColor = 14;
int32_t YellowDarkColor = 28;
int32_t YellowLightColor = 27;
int32_t YellowMidColor = 26;
int32_t YellowTextColor = 25;
int32_t OrangeDarkColor = 24;
int32_t OrangeLightColor = 23;
int32_t OrangeMidColor = 22;
int32_t OrangeTextColor = 21;
int32_t RedDarkColor = 20;
int32_t RedLightColor = 19;
int32_t RedMidColor = 18;
int32_t RedBackColor = 17;
int32_t RedTextColor = 16;
int32_t ViewGridColor = 15;
int32_t ViewGridMajorColor = 1;
int32_t BlueDarkColor = 13;
int32_t BlueLightColor = 12;
int32_t BlueMidColor = 11;
int32_t BlueTextColor = 10;
int32_t GreenDarkColor = 9;
int32_t GreenLightColor = 8;
int32_t GreenMidColor = 7;
int32_t GreenTextColor = 6;
int32_t GreyDarkColor = 5;
int32_t GreyLightColor = 4;
int32_t GreyMidColor = 3;
int32_t GreyTextColor = 2;

// Takes the text and the address from the same name, so a row's label can't drift from its
// variable.
#define SLOT(name, i256, r, g, b, i16) {#name, &name, i256, r, g, b, i16}

// The rows must fill kColorSlotCount exactly: a missing one would be left with a null slot
// pointer, which the loops below write through.
const ColorSlotInfo ColorSlotTable[kColorSlotCount] = {
    SLOT(BlackColor, 0, 0, 0, 0, 0),
    SLOT(DialogLightColor, 51, 180, 180, 200, 5),
    SLOT(DialogDarkColor, 50, 85, 85, 95, 2),
    SLOT(DialogTextColor, 49, 30, 30, 30, 14),
    SLOT(DialogPressedColor, 48, 120, 120, 140, 3),
    SLOT(DialogFaceColor, 47, 140, 140, 160, 2),
    SLOT(DialogBackColor, 46, 130, 130, 150, 1),
    SLOT(ObjectColor, 45, 130, 130, 130, 3),
    SLOT(SelectedColor, 44, 255, 255, 140, 4),
    SLOT(LightColor, 43, 180, 180, 180, 5),
    SLOT(WhiteColor, 42, 255, 255, 255, 6),
    SLOT(CameraColor, 41, 60, 50, 15, 7),
    SLOT(SelectedCameraColor, 40, 130, 95, 30, 8),
    SLOT(AxisXColor, 39, 190, 65, 65, 9),
    SLOT(AxisYColor, 38, 65, 190, 65, 9),
    SLOT(AxisZColor, 37, 65, 65, 190, 9),
    SLOT(EditSwatchColor, 36, -1, -1, -1, 9),
    SLOT(TextureColor, 35, 25, 175, 110, 10),
    SLOT(SelectedTextureColor, 34, 50, 255, 150, 11),
    SLOT(BoundColor, 33, 130, 35, 35, 12),
    SLOT(SelectedBoundColor, 32, 255, 70, 70, 13),
    SLOT(NetColor, 31, 30, 130, 130, 5),
    SLOT(SelectedNetColor, 30, 65, 255, 255, 6),
    SLOT(SurfaceColor, 29, 50, 130, 50, 3),
    SLOT(SelectedSurfaceColor, 14, 130, 200, 100, 4),
    SLOT(YellowDarkColor, 28, 140, 140, 80, 2),
    SLOT(YellowLightColor, 27, 240, 240, 110, 5),
    SLOT(YellowMidColor, 26, 180, 180, 95, 3),
    SLOT(YellowTextColor, 25, 255, 255, 25, 4),
    SLOT(OrangeDarkColor, 24, 100, 50, 0, 2),
    SLOT(OrangeLightColor, 23, 230, 110, 0, 2),
    SLOT(OrangeMidColor, 22, 170, 80, 0, 3),
    SLOT(OrangeTextColor, 21, 255, 120, 60, 8),
    SLOT(RedDarkColor, 20, 90, 25, 25, 7),
    SLOT(RedLightColor, 19, 180, 95, 95, 9),
    SLOT(RedMidColor, 18, 120, 40, 40, 8),
    SLOT(RedBackColor, 17, 110, 35, 35, 8),
    SLOT(RedTextColor, 16, 255, 128, 0, 4),
    SLOT(ViewGridColor, 15, 50, 50, 60, 14),
    SLOT(ViewGridMajorColor, 1, 80, 80, 90, 14),
    SLOT(BlueDarkColor, 13, 45, 45, 90, 2),
    SLOT(BlueLightColor, 12, 90, 90, 180, 2),
    SLOT(BlueMidColor, 11, 68, 68, 140, 3),
    SLOT(BlueTextColor, 10, 40, 40, 50, 7),
    SLOT(GreenDarkColor, 9, 45, 90, 45, 2),
    SLOT(GreenLightColor, 8, 90, 180, 90, 2),
    SLOT(GreenMidColor, 7, 68, 140, 68, 3),
    SLOT(GreenTextColor, 6, 40, 50, 40, 7),
    SLOT(GreyDarkColor, 5, 140, 140, 140, 2),
    SLOT(GreyLightColor, 4, 250, 250, 250, 2),
    SLOT(GreyMidColor, 3, 200, 200, 200, 3),
    SLOT(GreyTextColor, 2, 40, 50, 40, 7),
};

#undef SLOT

// Indexed by the last column of the table. The shades may differ from a slot's own values:
// ObjectColor is 130, 130, 130 in the table but uses entry 3 here, which is 130, 130, 140.
const Rgb BuiltinColors16[16] = {
    {0, 0, 0},       {110, 110, 120}, {150, 150, 160}, {130, 130, 140},
    {255, 255, 140}, {210, 210, 220}, {255, 255, 255}, {60, 50, 15},
    {130, 95, 30},   {240, 165, 95},  {25, 175, 110},  {50, 255, 150},
    {130, 35, 35},   {255, 70, 70},   {55, 55, 65},    {255, 255, 255},
};

namespace {

// The slots that own the sixteen entries, one each (15 is never a slot's).
int32_t* const FirstSlots16[] = {
    &BlackColor,          &DialogBackColor, &DialogFaceColor,      &ObjectColor, &SelectedColor,
    &LightColor,          &WhiteColor,      &CameraColor,          &SelectedCameraColor,
    &AxisXColor,          &TextureColor,    &SelectedTextureColor, &BoundColor,
    &SelectedBoundColor,  &ViewGridColor,
};

// Compares addresses, not values, so the answer stays the same while UseColorSlots16 is changing
// the variables.
bool IsFirstSlot16(const int32_t* slot) {
    for (const int32_t* first : FirstSlots16) {
        if (first == slot) return true;
    }
    return false;
}

}  // namespace

void UseColorSlots256() {
    for (const ColorSlotInfo& info : ColorSlotTable) *info.slot = info.index256;
}

// With firstOnly just the fifteen owning slots are set and the others keep their present index.
// Coming from 256 colours, ViewGridColor goes from 15 to 14, while DialogTextColor, which shares
// entry 14, stays at 49. Without it each slot gets its 16-colour index.
void UseColorSlots16(bool firstOnly) {
    for (const ColorSlotInfo& info : ColorSlotTable) {
        if (!firstOnly || IsFirstSlot16(info.slot)) *info.slot = info.index16;
    }
}

// Entries 0 to 14 have one owner each, listed in the order of their index. Using entry 15 for a
// slot would need an owner added to the list and this count raised.
static_assert(std::size(FirstSlots16) == 15);
