/*
 * Gives the program access to memory and interrupts outside its own flat space through the DPMI
 * host, called at interrupt 0x31. Physical ranges become selectors, which the far read and copy
 * routines use together with an offset. Real-mode interrupts are run by filling a register
 * structure, having the host simulate the call and reading the structure back. Selectors for the
 * first megabyte and the graphics window are made on first use and shared from then on.
 */
#include "ui/graphics/ProtectedMode.h"

#include <cstring>

namespace {

// A selector created once and kept for the run; it is made again when the
// machine under it was rebuilt and the descriptor no longer matches.
struct CachedSelector {
    pc::Selector selector = 0;
    uint32_t base = 0;
    uint32_t limit = 0;

    // Compares the live descriptor with the values noted in Keep. A selector of 0, left by a
    // failed mapping, is not valid either, so the next use tries again.
    bool Valid() const {
        const pc::Descriptor* d = selector ? pc::GetDescriptor(selector) : nullptr;
        return d && d->base == base && d->limit == limit;
    }
    void Keep(pc::Selector s) {
        selector = s;
        // Base and limit are taken from the descriptor itself, not from the request, so that Valid
        // compares like with like.
        const pc::Descriptor* d = s ? pc::GetDescriptor(s) : nullptr;
        base = d ? d->base : 0;
        limit = d ? d->limit : 0;
    }
};

CachedSelector g_firstMegabyte;
CachedSelector g_graphicsWindow;
pc::Selector g_dataSelector = 0;

constexpr uint32_t kFirstMegabyte = 0x100000;
constexpr uint32_t kCallStructSize = 50;

bool Dpmi(pc::Registers& r) {
    pc::Interrupt(0x31, r);
    // The host reports failure in the carry flag.
    return !r.carry;
}

void FreeDescriptor(pc::Selector s) {
    pc::Registers r;
    r.ax(0x0001);
    r.bx(s);
    Dpmi(r);
}

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint16_t Simulate(uint8_t interrupt, const RealRegs& in, RealRegs& out, SegRegs* segs) {
    // The DPMI real-mode call structure; SS:SP stays 0 so the host gives a stack.
    static uint8_t call[kCallStructSize];
    static uint32_t callAddress = 0;
    // The structure is static and shared by every call, so values of the previous one must be
    // cleared, and a call must not start while another is using it.
    std::memset(call, 0, sizeof call);
    // All of the input is copied before any output is written, so in and out may be the same
    // object.
    Put32(call + 0x00, in.di);
    Put32(call + 0x04, in.si);
    Put32(call + 0x10, in.bx);
    Put32(call + 0x14, in.dx);
    Put32(call + 0x18, in.cx);
    Put32(call + 0x1C, in.ax);
    if (segs) {
        Put16(call + 0x22, segs->es);
        Put16(call + 0x24, segs->ds);
    }
    pc::Registers r;
    // Function 0300h simulates a real-mode interrupt: BL is its number, CX = 0 copies no stack
    // words, and ES:EDI points to the structure.
    r.ax(0x0300);
    r.bl(interrupt);
    r.bh(0);
    r.cx(0);
    r.es = pc::kFlatSelector;
    r.edi = FlatAddress(call, kCallStructSize, callAddress);
    bool ok = Dpmi(r);
    out.di = Get16(call + 0x00);
    out.si = Get16(call + 0x04);
    out.bx = Get16(call + 0x10);
    out.dx = Get16(call + 0x14);
    out.cx = Get16(call + 0x18);
    out.ax = Get16(call + 0x1C);
    out.flags = Get16(call + 0x20);
    // Carry is also set when the host could not make the call, so callers need only one test for
    // both failures.
    out.carry = (out.flags & 1) || !ok ? 1 : 0;
    if (segs) {
        segs->es = Get16(call + 0x22);
        segs->ds = Get16(call + 0x24);
        segs->cs = Get16(call + 0x2C);
        segs->ss = Get16(call + 0x30);
    }
    return out.ax;
}

}  // namespace

uint8_t ReadFarByte(pc::Selector selector, uint32_t offset) { return pc::FarRead8(selector, offset); }

uint16_t ReadFarWord(pc::Selector selector, uint32_t offset) { return pc::FarRead16(selector, offset); }

void CopyFromFar(void* destination, pc::Selector selector, uint32_t offset, uint32_t count) {
    auto* out = static_cast<uint8_t*>(destination);
    uint32_t i = 0;
    // Goes by words, then a last byte when the count is odd: 5 bytes are read as words at 0 and 2
    // and a byte at 4.
    for (; i + 2 <= count; i += 2) {
        uint16_t w = pc::FarRead16(selector, offset + i);
        out[i] = static_cast<uint8_t>(w);
        out[i + 1] = static_cast<uint8_t>(w >> 8);
    }
    if (i < count) out[i] = pc::FarRead8(selector, offset + i);
}

void CopyToFar(pc::Selector selector, uint32_t offset, const void* source, uint32_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    uint32_t i = 0;
    for (; i + 2 <= count; i += 2) pc::FarWrite16(selector, offset + i, Get16(in + i));
    if (i < count) pc::FarWrite8(selector, offset + i, in[i]);
}

FarPointer MapRealPointer(uint16_t segment, uint16_t offset) {
    if (!g_firstMegabyte.Valid()) g_firstMegabyte.Keep(MapPhysical(0, 0xFFFFF));
    // A real-mode address is segment * 16 + offset, so B800:0010 becomes offset 0xB8010 in a
    // selector based at 0.
    return FarPointer{g_firstMegabyte.selector, uint32_t(segment) * 16 + offset};
}

// Returns a selector covering physicalBase to physicalBase + limit, or 0 on failure. The limit is
// the last valid offset, not a size.
pc::Selector MapPhysical(uint32_t physicalBase, uint32_t limit) {
    pc::Registers r;
    r.ax(0x0000);
    r.cx(1);
    if (!Dpmi(r)) return 0;
    const pc::Selector selector = r.ax();
    uint32_t base = physicalBase;
    bool ok = true;
    // Addresses up to the first megabyte are used as linear ones directly. Higher ones must first
    // be mapped by function 0800h, which returns the linear address in BX:CX.
    if (physicalBase > kFirstMegabyte) {
        r = pc::Registers{};
        r.ax(0x0009);
        r.bx(selector);
        r.cx(0x8092);
        ok = Dpmi(r);
        if (ok) {
            // The host wants a size, one more than the limit, but adding 1 to 0xFFFFFFFF would
            // wrap to 0. A limit of 0xFFFF gives 0x10000, passed as SI = 1 and DI = 0.
            const uint32_t size = limit == 0xFFFFFFFFu ? limit : limit + 1;
            r = pc::Registers{};
            r.ax(0x0800);
            r.bx(static_cast<uint16_t>(physicalBase >> 16));
            r.cx(static_cast<uint16_t>(physicalBase));
            r.si(static_cast<uint16_t>(size >> 16));
            r.di(static_cast<uint16_t>(size));
            ok = Dpmi(r);
            base = (uint32_t(r.bx()) << 16) | r.cx();
        }
    }
    if (ok) {
        r = pc::Registers{};
        // Functions 0007h and 0008h set the descriptor's base and limit, each with the high half
        // in CX and the low half in DX.
        r.ax(0x0007);
        r.bx(selector);
        r.cx(static_cast<uint16_t>(base >> 16));
        r.dx(static_cast<uint16_t>(base));
        ok = Dpmi(r);
    }
    if (ok) {
        r = pc::Registers{};
        r.ax(0x0008);
        r.bx(selector);
        r.cx(static_cast<uint16_t>(limit >> 16));
        r.dx(static_cast<uint16_t>(limit));
        ok = Dpmi(r);
    }
    if (!ok) {
        // The descriptor was allocated before the step that failed, so it is given back here.
        FreeDescriptor(selector);
        return 0;
    }
    return selector;
}

pc::Selector GraphicsWindowSelector() {
    if (!g_graphicsWindow.Valid()) g_graphicsWindow.Keep(MapPhysical(pc::kWindowBase, 0xFFFF));
    return g_graphicsWindow.selector;
}

bool AllocRealMemory(uint32_t bytes, pc::Selector* selector, uint16_t* segment, uint16_t* offset) {
    pc::Registers r;
    r.ax(0x0100);
    // DOS memory is counted in 16-byte paragraphs, rounded up: 100 bytes take 7. On success AX
    // holds the real-mode segment and DX the selector for the same block; on failure the outputs
    // are left untouched.
    r.bx(static_cast<uint16_t>((bytes + 15) / 16));
    if (!Dpmi(r)) return false;
    *segment = r.ax();
    *selector = r.dx();
    *offset = 0;
    return true;
}

uint16_t RealModeInterrupt(uint8_t interrupt, const RealRegs& in, RealRegs& out) {
    // Without segment registers, ES and DS enter the interrupt as 0.
    return Simulate(interrupt, in, out, nullptr);
}

// ES and DS are passed in; all four segment registers are read back into segs.
uint16_t RealModeInterruptSeg(uint8_t interrupt, const RealRegs& in, RealRegs& out, SegRegs& segs) {
    return Simulate(interrupt, in, out, &segs);
}

void SaveDataSelector() { g_dataSelector = pc::kFlatSelector; }

// Gives 0 until SaveDataSelector has been called.
pc::Selector SavedDataSelector() { return g_dataSelector; }

uint32_t FlatAddress(void* buffer, uint32_t size, uint32_t& cache) {
    // The cached address is reused only while it still leads to this buffer; otherwise the buffer
    // is mapped again. The caller keeps one cache variable per buffer, starting at 0.
    if (cache == 0 || pc::PhysSpan(cache, size) != buffer) cache = pc::MapHostBuffer(buffer, size);
    return cache;
}
