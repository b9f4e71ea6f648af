// The SuperVGA driver: the VESA BIOS Extension through simulated real-mode
// interrupts, the list of usable modes, the mode set with banks or the
// linear frame buffer, bank switching, the DAC palette and the way back to
// the text mode. There is one screen, so the driver's state is process-wide.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "platform/Machine.h"
#include "ui/graphics/LineSegment.h"
#include "ui/graphics/ProtectedMode.h"

// Little-endian fields of the VBE's information blocks.
inline uint16_t BlockWord(const uint8_t* block, int offset) {
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}
inline uint32_t BlockDword(const uint8_t* block, int offset) {
    return uint32_t(BlockWord(block, offset)) | (uint32_t(BlockWord(block, offset + 2)) << 16);
}

// The drawing routines of the current mode; a null entry means the mode has
// none. Coordinates are screen pixels; mode is a write mode (1 copy, 2 XOR,
// 3 AND, 4 OR, anything else copy); colour a palette index. `lines` draws
// many lines, each moved by (dx, dy), in one colour and mode as `line`
// draws them one by one; modes that have no such loop leave it null.
struct DriverRoutineTable {
    void (*clear)(int32_t colour) = nullptr;
    void (*line)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mode, int32_t colour) = nullptr;
    void (*lines)(const LineSegment* segments, int32_t count, int32_t dx, int32_t dy, int mode,
                  int32_t colour) = nullptr;
    void (*hline)(int32_t x0, int32_t x1, int32_t y, int mode, int32_t colour) = nullptr;
    void (*vline)(int32_t x, int32_t y0, int32_t y1, int mode, int32_t colour) = nullptr;
    void (*putRow)(int32_t x, int32_t y, const uint8_t* buffer, int32_t count, int mode) = nullptr;
    void (*getRow)(int32_t x, int32_t y, uint8_t* buffer, int32_t count) = nullptr;
    void (*text)(int32_t x, int32_t y, const char* text, int32_t colour, const uint8_t* fontData,
                 int mode) = nullptr;
    void (*setPage)(int32_t page) = nullptr;
    void (*switchBank)(int32_t bank) = nullptr;
};

extern DriverRoutineTable DriverRoutines;

constexpr int kMaxModes = 59;
constexpr uint16_t kModeListEnd = 0xFFFF;
constexpr uint16_t kLinearFlag = 0x4000;
constexpr uint32_t kTransferSize = 2048;

struct SvgaState {
    // The transfer buffer in conventional memory, allocated on first use.
    bool transferReady = false;
    pc::Selector transferSelector = 0;
    uint16_t transferSegment = 0;
    uint16_t transferOffset = 0;

    uint16_t vbeVersion = 0;  // BCD major.minor
    uint16_t modeList[kMaxModes + 1] = {kModeListEnd};
    alignas(2) char controllerStrings[256] = {};

    // The current mode.
    int32_t bytesPerLine = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    int32_t bitsPerPixel = 0;
    int32_t imagePages = 0;
    uint32_t pageSize = 0;
    int granularityShift = 0;
    bool linear = false;
    bool twoWindows = false;  // window A alone cannot read and write

    int32_t currentBank = -1;
    int32_t pageBank = 0;          // banked: the page start as bank and offset
    uint16_t pageOffset = 0;
    uint32_t linearPageOffset = 0;  // linear: the page start

    pc::Selector videoSelector = 0;
    // The linear frame buffer as host memory, taken at the mode set.
    uint8_t* linearSpan = nullptr;
    uint32_t linearSize = 0;
    pc::Selector savedSelector = 0;
    bool savedSelectorKept = false;

    // The protected-mode interface of VBE 2.0: a copy of the 4F0Ah table.
    uint8_t* pmInterface = nullptr;
    uint16_t pmInterfaceSize = 0;
    const uint8_t* setWindowEntry = nullptr;
    const uint8_t* setDisplayStartEntry = nullptr;
    const uint8_t* setPaletteEntry = nullptr;

    bool fiftyLines = false;  // the text mode before graphics had 50 rows
    Rect textClip;            // left, top, right, bottom for the text routines
};

extern SvgaState Svga;

// The controller information block with its far pointers replaced by
// pointers into the driver's copies (never null; empty when absent).
struct VbeControllerInfo {
    uint8_t block[512] = {};
    const char* oemString = "";
    const char* vendorName = "";
    const char* productName = "";
    const char* productRevision = "";
    const uint16_t* modes = nullptr;

    uint16_t Version() const { return BlockWord(block, 4); }
    uint32_t Capabilities() const { return BlockDword(block, 10); }
    uint16_t TotalMemory() const { return BlockWord(block, 18); }  // in 64 KB
    uint16_t OemSoftwareRev() const { return BlockWord(block, 20); }
};

// ---- VBE calls --------------------------------------------------------------

// The registers travel in and out; ES:DI point at the block in the transfer
// buffer. A block over 2048 bytes ends the program.
void CallVBE(RealRegs& regs, void* block, uint32_t length);
uint16_t GetControllerInfo(VbeControllerInfo& info);
bool GetModeInfo(uint16_t mode, uint8_t block[256]);
bool SetVideoMode(uint16_t mode);
int32_t GetCurrentMode();
bool SetDACWidth(int bits);
int GetDACWidth();
void SetPaletteVBE(int first, int count, const uint8_t* records, bool wait);
bool GetPMInterface();

uint16_t BuildModeList();
bool SetGraphicsMode(uint16_t mode);
void RestoreTextMode();

// DAC entries from 4-byte records (blue, green, red, 0) in the DAC width;
// chunk -1 loads all at once without waiting for the retrace, otherwise in
// calls of at most chunk entries that each wait for it.
void LoadPalette(int first, int count, const uint8_t* records, int chunk);

// The window position that maps `bank` (in 64 KB units).
uint16_t BankPosition(int32_t bank);
