// Helpers for the video and DPMI tests: calls made the way the system's
// driver makes them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Machine.h"

namespace videotest {

// A real-mode block in conventional memory for VBE data.
constexpr uint16_t kBlockSegment = 0x7000;
constexpr uint32_t kBlockAddress = kBlockSegment * 16u;

inline pc::Registers Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax(ax);
    r.bx(bx);
    r.cx(cx);
    r.dx(dx);
    r.es = kBlockSegment;
    r.edi = 0;
    pc::Interrupt(0x10, r);
    return r;
}

inline pc::Registers Int31(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                           uint16_t si = 0, uint16_t di = 0) {
    pc::Registers r;
    r.ax(ax);
    r.bx(bx);
    r.cx(cx);
    r.dx(dx);
    r.si(si);
    r.di(di);
    pc::Interrupt(0x31, r);
    return r;
}

inline uint16_t Word(uint32_t address) { return pc::PhysRead16(address); }
inline uint32_t Dword(uint32_t address) { return pc::PhysRead32(address); }

// A real-mode far pointer (segment high, offset low) as a physical address.
inline uint32_t FarPointer(uint32_t pointer) { return (pointer >> 16) * 16u + (pointer & 0xFFFF); }

inline std::string RealString(uint32_t pointer) {
    std::string s;
    for (uint32_t a = FarPointer(pointer); s.size() < 256; ++a) {
        char c = static_cast<char>(pc::PhysRead8(a));
        if (c == 0) break;
        s += c;
    }
    return s;
}

// A selector for physical memory, built as the system's MapPhysical does.
inline pc::Selector MapPhysical(uint32_t base, uint32_t limit) {
    pc::Registers r = Int31(0x0000, 0, 1);
    if (r.carry) return 0;
    const uint16_t s = r.ax();
    if (base > 0x100000) {
        if (Int31(0x0009, s, 0x8092).carry) return 0;
        r = Int31(0x0800, static_cast<uint16_t>(base >> 16), static_cast<uint16_t>(base),
                  0, static_cast<uint16_t>((limit + 1) >> 16), static_cast<uint16_t>(limit + 1));
        if (r.carry) return 0;
        base = (uint32_t(r.bx()) << 16) | r.cx();
    }
    if (Int31(0x0007, s, static_cast<uint16_t>(base >> 16), static_cast<uint16_t>(base)).carry) return 0;
    if (Int31(0x0008, s, static_cast<uint16_t>(limit >> 16), static_cast<uint16_t>(limit)).carry) return 0;
    return s;
}

inline pc::Selector WindowSelector() { return MapPhysical(pc::kWindowBase, 0xFFFF); }

}  // namespace videotest
