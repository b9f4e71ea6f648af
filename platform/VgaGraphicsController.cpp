/*
 * Models the planar read and write paths of the VGA, where one CPU byte stands for a byte in each
 * of four planes. Read loads the four latches; Write and Fill pass the CPU byte through Combine,
 * which can mix it with those latches, and store the result in the planes the map mask selects.
 * What a write stores can therefore depend on the last Read. Offsets are not checked here and must
 * stay inside one plane.
 */
#include <cstring>

#include "platform/VideoDevice.h"

namespace pc::video {

namespace {
inline uint8_t Expand(uint8_t bits, int plane) { return (bits >> plane) & 1 ? 0xFF : 0x00; }

inline uint8_t RotateRight(uint8_t v, int count) {
    count &= 7;
    return count ? static_cast<uint8_t>((v >> count) | (v << (8 - count))) : v;
}
}  // namespace

void GraphicsController::Reset() {
    reg_.fill(0);
    reg_[kMisc] = 0x05;  // graphics, A0000h for 64 KB
    reg_[kColorDontCare] = 0x0F;
    reg_[kBitMask] = 0xFF;
    latch_.fill(0);
    index_ = 0;
    mapMask_ = 0x0F;
}

void GraphicsController::WriteData(uint8_t value) {
    // SelectIndex lets 0 to 15 through but there are nine registers, so writes to 9 and above are
    // dropped.
    if (index_ < reg_.size()) reg_[index_] = value;
}

uint8_t GraphicsController::ReadData() const { return index_ < reg_.size() ? reg_[index_] : 0xFF; }

uint8_t GraphicsController::Read(const uint8_t* vram, uint32_t offset) {
    for (int p = 0; p < 4; ++p) latch_[p] = vram[p * kPlaneStride + offset];
    if (!(reg_[kMode] & 0x08)) return latch_[reg_[kReadMap] & 3];
    // Colour compare: a bit is set where every plane that counts matches.
    uint8_t differ = 0;
    // With kColorCompare at 5 and all planes counted, a pixel of colour 5 yields a 1 bit; with
    // kColorDontCare at 0 no plane counts and the result is FFh.
    for (int p = 0; p < 4; ++p) {
        if ((reg_[kColorDontCare] >> p) & 1) differ |= latch_[p] ^ Expand(reg_[kColorCompare], p);
    }
    return static_cast<uint8_t>(~differ);
}

void GraphicsController::Combine(uint8_t value, uint8_t planes[4], uint8_t* mask) const {
    const uint8_t mode = reg_[kMode] & 3;
    const int rotate = reg_[kDataRotate] & 7;
    const int function = (reg_[kDataRotate] >> 3) & 3;
    *mask = reg_[kBitMask];
    for (int p = 0; p < 4; ++p) {
        uint8_t v;
        switch (mode) {
            case 0:
                v = (reg_[kEnableSetReset] >> p) & 1 ? Expand(reg_[kSetReset], p)
                                                      : RotateRight(value, rotate);
                break;
            case 1:
                planes[p] = latch_[p];
                continue;
            case 2:
                v = Expand(value, p);
                break;
            default:
                v = Expand(reg_[kSetReset], p);
                break;
        }
        switch (function) {
            case 1: v &= latch_[p]; break;
            case 2: v |= latch_[p]; break;
            case 3: v ^= latch_[p]; break;
            default: break;
        }
        planes[p] = v;
    }
    if (mode == 1) *mask = 0xFF;
    // Here the CPU byte is a mask, not data: unrotated, 3Ch under a bit mask of F0h leaves 30h, so
    // only bits 4 and 5 can change from the latch.
    if (mode == 3) *mask &= RotateRight(value, rotate);
}

void GraphicsController::Write(uint8_t* vram, uint32_t offset, uint8_t value) {
    uint8_t planes[4], mask;
    Combine(value, planes, &mask);
    for (int p = 0; p < 4; ++p) {
        if ((mapMask_ >> p) & 1) {
            // Bits outside the mask come from the latch, not from VRAM, so keeping them needs a
            // Read of the same offset first.
            vram[p * kPlaneStride + offset] =
                static_cast<uint8_t>((planes[p] & mask) | (latch_[p] & ~mask));
        }
    }
}

void GraphicsController::Fill(uint8_t* vram, uint32_t offset, uint8_t value, uint32_t count) {
    uint8_t planes[4], mask;
    Combine(value, planes, &mask);
    for (int p = 0; p < 4; ++p) {
        if ((mapMask_ >> p) & 1) {
            std::memset(vram + p * kPlaneStride + offset,
                        (planes[p] & mask) | (latch_[p] & ~mask), count);
        }
    }
}

}  // namespace pc::video
