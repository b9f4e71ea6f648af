// The DOS extender's services the video driver needs: memory behind
// selectors, selectors for physical memory, conventional memory and
// real-mode interrupts, all through DPMI (interrupt 31h).
#pragma once

#include <cstdint>

#include "platform/Machine.h"

// The registers of a simulated real-mode interrupt.
struct RealRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t carry = 0;  // 1 when the carry flag came back set
    uint16_t flags = 0;
};

// Segments of a real-mode interrupt: es and ds go in, all four come out.
struct SegRegs {
    uint16_t es = 0, cs = 0, ss = 0, ds = 0;
};

struct FarPointer {
    pc::Selector selector = 0;
    uint32_t offset = 0;
};

uint8_t ReadFarByte(pc::Selector selector, uint32_t offset);
uint16_t ReadFarWord(pc::Selector selector, uint32_t offset);
void CopyFromFar(void* destination, pc::Selector selector, uint32_t offset, uint32_t count);
void CopyToFar(pc::Selector selector, uint32_t offset, const void* source, uint32_t count);

// A real-mode segment:offset as the first-megabyte selector and a linear offset.
FarPointer MapRealPointer(uint16_t segment, uint16_t offset);

// A selector for physical memory, or 0 when a DPMI call failed. Bases above
// the first megabyte are mapped into the linear space first.
pc::Selector MapPhysical(uint32_t physicalBase, uint32_t limit);

// The 64 KB graphics window at A0000h, created once.
pc::Selector GraphicsWindowSelector();

// Conventional memory of `bytes` (rounded up to paragraphs); offset is 0.
bool AllocRealMemory(uint32_t bytes, pc::Selector* selector, uint16_t* segment, uint16_t* offset);

// Simulates a real-mode interrupt through DPMI 0300h; answers out.ax.
uint16_t RealModeInterrupt(uint8_t interrupt, const RealRegs& in, RealRegs& out);
uint16_t RealModeInterruptSeg(uint8_t interrupt, const RealRegs& in, RealRegs& out, SegRegs& segs);

// Keeps the program's data selector for the bank switch.
void SaveDataSelector();
pc::Selector SavedDataSelector();

// The 32-bit address under which a buffer of the program travels in
// registers (ES:EDI with the flat selector). `cache` holds the address
// between calls; a stale one (the machine was rebuilt) is replaced.
uint32_t FlatAddress(void* buffer, uint32_t size, uint32_t& cache);
