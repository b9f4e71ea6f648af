// Internal to platform/: the video devices and the state they share. The
// video BIOS, the VBE, the VGA ports and the memory windows all act on the
// one VideoState.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Machine.h"
#include "platform/Video.h"

namespace pc::video {

// ---- The mode table ---------------------------------------------------------

enum MemoryModel : uint8_t { kModelText = 0, kModelPlanar = 3, kModelPacked = 4, kModelDirect = 6 };

struct ModeDescriptor {
    uint16_t number;
    uint16_t width, height;  // pixels, or columns and rows for text
    uint8_t bitsPerPixel;
    uint8_t memoryModel;
    uint16_t bytesPerLine;
    uint16_t attributes;  // before the profile clears the linear bit
    bool listed;          // in the controller's mode list
    bool settable;        // false: advertised for the driver's filters only
};

// Any BIOS or VBE mode the adapter knows (also the unlisted BIOS modes 3
// and 12h); null for an unknown number or one the profile lacks.
const ModeDescriptor* FindMode(uint16_t number);
// Attributes as the current profile reports them.
uint16_t ModeAttributes(const ModeDescriptor& mode);

bool VbeAtLeast20();  // the profile reports VBE 2.0 or later
bool HasLinearFrameBuffer();

// ---- The DAC ------------------------------------------------------------------

class VgaDac {
public:
    void Reset(int width);
    int Width() const { return width_; }
    void SetWidth(int bits) { width_ = bits; }
    // Components are cut to the width, as the hardware keeps only those bits.
    void SetEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
    const uint8_t* Entries() const { return rgb_.data(); }

    // Ports 3C7h (read index), 3C8h (write index) and 3C9h (data).
    void SetReadIndex(uint8_t index);
    void SetWriteIndex(uint8_t index);
    uint8_t WriteIndex() const { return index_; }
    uint8_t AccessState() const { return reading_ ? 0x03 : 0x00; }  // port 3C7h read
    void WriteData(uint8_t value);
    uint8_t ReadData();

private:
    uint8_t Mask() const { return width_ == 8 ? 0xFF : 0x3F; }

    std::array<uint8_t, 768> rgb_{};
    int width_ = 6;
    uint8_t index_ = 0;
    int component_ = 0;  // 0 red, 1 green, 2 blue
    bool reading_ = false;
};

// ---- The graphics controller (planar modes) -------------------------------------

class GraphicsController {
public:
    enum Index : uint8_t {
        kSetReset = 0, kEnableSetReset = 1, kColorCompare = 2, kDataRotate = 3,
        kReadMap = 4, kMode = 5, kMisc = 6, kColorDontCare = 7, kBitMask = 8,
    };

    void Reset();
    void SelectIndex(uint8_t index) { index_ = index & 0x0F; }
    uint8_t SelectedIndex() const { return index_; }
    void WriteData(uint8_t value);
    uint8_t ReadData() const;
    void SetMapMask(uint8_t mask) { mapMask_ = mask & 0x0F; }
    uint8_t MapMask() const { return mapMask_; }
    uint8_t Latch(int plane) const { return latch_[plane]; }

    // A CPU access to byte `offset` of every plane (plane p at vram + p *
    // kPlaneStride); reads load the latches.
    uint8_t Read(const uint8_t* vram, uint32_t offset);
    void Write(uint8_t* vram, uint32_t offset, uint8_t value);
    // Writes `value` to `count` bytes from `offset`. Writes never load the
    // latches, so every byte gets the same plane values.
    void Fill(uint8_t* vram, uint32_t offset, uint8_t value, uint32_t count);

private:
    // The plane values of a CPU write of `value`, and which bits of them
    // replace the latch.
    void Combine(uint8_t value, uint8_t planes[4], uint8_t* mask) const;

    std::array<uint8_t, 9> reg_{};
    std::array<uint8_t, 4> latch_{};
    uint8_t index_ = 0;
    uint8_t mapMask_ = 0x0F;
};

// ---- Memory windows ------------------------------------------------------------------

// The 64 KB window at A0000h: a bank of VRAM, or in planar modes the same
// offset in all four planes through the graphics controller.
class BankWindow : public MemoryDevice {
public:
    void Configure(uint32_t granularityBytes, bool split);
    void SetPlanar(bool planar);
    // Window 0 is A (read and write, or read only when split), 1 is B
    // (write only, when split). False for a missing window or a position
    // beyond VRAM.
    bool SetPosition(int window, uint16_t position);
    uint16_t Position(int window) const { return position_[window & 1]; }
    uint32_t Granularity() const { return granularity_; }

    uint8_t Read8(uint32_t offset) override;
    void Write8(uint32_t offset, uint8_t value) override;
    void Read(uint32_t offset, void* dst, uint32_t count) override;
    void Write(uint32_t offset, const void* src, uint32_t count) override;
    void Fill(uint32_t offset, uint8_t value, uint32_t count) override;
    uint8_t* Span(uint32_t offset, uint32_t count) override;

private:
    // How many of `count` bytes from `start` lie inside the memory behind
    // the window (VRAM, or one plane).
    uint32_t Inside(uint32_t start, uint32_t count) const;

    uint32_t granularity_ = 0x10000;
    bool split_ = false;
    bool planar_ = false;
    uint32_t limit_ = kVramSize;
    std::array<uint16_t, 2> position_{};
    uint32_t readBase_ = 0, writeBase_ = 0;
};

// VRAM as plain memory at kLfbBase.
class LinearFrameBuffer : public MemoryDevice {
public:
    uint8_t Read8(uint32_t offset) override;
    void Write8(uint32_t offset, uint8_t value) override;
    void Read(uint32_t offset, void* dst, uint32_t count) override;
    void Write(uint32_t offset, const void* src, uint32_t count) override;
    void Fill(uint32_t offset, uint8_t value, uint32_t count) override;
    uint8_t* Span(uint32_t offset, uint32_t count) override;
};

// ---- The shared state -------------------------------------------------------------------

struct VideoState {
    Profile profile;
    ModeState mode;
    uint8_t* vram = nullptr;  // kVramSize bytes, kept for the process
    uint64_t generation = 0;
    VgaDac dac;
    GraphicsController gc;
    BankWindow window;
    LinearFrameBuffer lfb;
    uint8_t sequencerIndex = 0;
    uint8_t inputStatus = 0;
    uint16_t displayStartX = 0, displayStartY = 0;
};

extern VideoState g_video;
inline VideoState& State() { return g_video; }

// Sets a BIOS or VBE mode as the BIOS does: VRAM (or the text screen)
// cleared unless `clear` is false, DAC width 6, entry 0 black and 255 white,
// cursor home, graphics controller and windows back to their defaults.
// False for an unknown or unsettable mode, and for `linear` without a
// linear frame buffer for it.
bool SetMode(uint16_t number, bool linear, bool clear);
// The 8x8 (50 rows) or the 8x16 font (25 rows) in the text mode.
void SetTextRows(int rows);

// ---- Installers and the VBE (called from InstallVideo) ------------------------------------

void InstallVgaPorts();
void InstallVideoBios();
void InstallVbe();      // the ROM tables and the protected-mode entry points
void CallVbe(Registers& r);  // int 10h with AH = 4Fh

}  // namespace pc::video
