/*
 * Backs conventional RAM, the text screen and the video ROM with static arrays and maps them as
 * plain memory. The arrays outlive a Machine, so each rebuild must refill them or the old contents
 * would show through.
 */
#include <array>
#include <cstring>

#include "platform/Devices.h"

namespace pc::devices {

namespace {
std::array<uint8_t, kConventionalSize> g_ram;
std::array<uint8_t, kTextSize> g_text;
std::array<uint8_t, kRomSize> g_rom;
PlainMemory g_ramDevice(g_ram.data(), kConventionalSize);
PlainMemory g_textDevice(g_text.data(), kTextSize);
PlainMemory g_romDevice(g_rom.data(), kRomSize);
}  // namespace

void InstallMemory(const Profile&) {
    g_ram.fill(0);
    g_rom.fill(0);
    // A blank text screen: blanks in light grey on black.
    for (size_t i = 0; i < kTextSize; i += 2) {
        g_text[i] = ' ';
        g_text[i + 1] = 0x07;
    }
    MapRegion(0, kConventionalSize, &g_ramDevice);
    MapRegion(kTextBase, kTextSize, &g_textDevice);
    MapRegion(kRomBase, kRomSize, &g_romDevice);
    // Must follow the fill above, which would clear it.
    g_ram[kBdaVideoMode] = 3;
}

}  // namespace pc::devices
