// The keys every loop knows by name, as GetKey gives them: the character
// when the BIOS gives one, else the whole key word (scan code high).
#pragma once

#include <cstdint>

// Keys that give a character.
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyCtrlY = 25;
constexpr int32_t kKeyEsc = 27;

// Keys that give none.
constexpr int32_t kKeyShiftTab = 0x0F00;
constexpr int32_t kKeyAltR = 0x1300;
constexpr int32_t kKeyAltT = 0x1400;
constexpr int32_t kKeyAltU = 0x1600;
constexpr int32_t kKeyAltO = 0x1800;
constexpr int32_t kKeyAltP = 0x1900;
constexpr int32_t kKeyAltS = 0x1F00;
constexpr int32_t kKeyAltD = 0x2000;
constexpr int32_t kKeyAltF = 0x2100;
constexpr int32_t kKeyAltG = 0x2200;
constexpr int32_t kKeyAltL = 0x2600;
constexpr int32_t kKeyAltZ = 0x2C00;
constexpr int32_t kKeyAltX = 0x2D00;
constexpr int32_t kKeyAltC = 0x2E00;
constexpr int32_t kKeyAltV = 0x2F00;
constexpr int32_t kKeyAltB = 0x3000;
constexpr int32_t kKeyAltN = 0x3100;
constexpr int32_t kKeyF2 = 0x3C00;
constexpr int32_t kKeyF3 = 0x3D00;
constexpr int32_t kKeyF9 = 0x4300;
constexpr int32_t kKeyF10 = 0x4400;
constexpr int32_t kKeyHome = 0x4700;
constexpr int32_t kKeyUp = 0x4800;
constexpr int32_t kKeyLeft = 0x4B00;
constexpr int32_t kKeyRight = 0x4D00;
constexpr int32_t kKeyEnd = 0x4F00;
constexpr int32_t kKeyDown = 0x5000;
constexpr int32_t kKeyInsert = 0x5200;
constexpr int32_t kKeyDel = 0x5300;
constexpr int32_t kKeyCtrlF9 = 0x6600;
constexpr int32_t kKeyAltF1 = 0x6800;
constexpr int32_t kKeyAltF2 = 0x6900;
constexpr int32_t kKeyAltF3 = 0x6A00;
constexpr int32_t kKeyAltF5 = 0x6C00;
constexpr int32_t kKeyAltF10 = 0x7100;
// Alt-1 to Alt-9 follow one another a scan code apart; Alt-0 comes after.
constexpr int32_t kKeyAlt1 = 0x7800;
constexpr int32_t kKeyAlt9 = 0x8000;
constexpr int32_t kKeyAlt0 = 0x8100;
