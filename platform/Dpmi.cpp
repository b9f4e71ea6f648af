/*
 * Answers interrupt 31h for the emulated program. InstallDpmi resets the single shared state and
 * registers Dpmi, which chooses a handler by the function number in AX. Handlers take their
 * arguments from the caller's Registers and put results back into the same object; a failure goes
 * through Fail, which replaces AX with an error code and sets the carry. Descriptor functions work
 * on the selector table through its own calls, while DOS memory is also tracked in a sorted block
 * list that allocation and freeing must keep in step.
 */
#include "platform/Dpmi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/Devices.h"
#include "platform/VideoDevice.h"

namespace pc::dpmi {

namespace {

// DPMI error codes, returned in AX with the carry set.
constexpr uint16_t kUnsupported = 0x8001;
constexpr uint16_t kPhysicalMemoryUnavailable = 0x8013;
constexpr uint16_t kInvalidValue = 0x8021;
constexpr uint16_t kInvalidSelector = 0x8022;
constexpr uint16_t kInvalidLinearAddress = 0x8025;
constexpr uint16_t kDosInsufficientMemory = 0x0008;
constexpr uint16_t kDosInvalidBlock = 0x0009;

// DOS memory handed out by 0100h: paragraphs 1000h up to the end of RAM.
constexpr uint16_t kDosFirstSegment = 0x1000;
// Exclusive end, in paragraphs of 16 bytes: a size of A0000h bytes would give segment A000h.
constexpr uint16_t kDosEndSegment = kConventionalSize >> 4;

// One DOS allocation. The selector is the key by which function 0101h finds the block again.
struct DosBlock {
    uint16_t segment;
    uint16_t paragraphs;
    Selector selector;
};

// InstallDpmi replaces this as a whole, so a new member needs a default that suits a fresh
// machine.
struct DpmiState {
    Profile profile;
    uint32_t freeMemory = kDefaultFreeMemory;
    std::vector<DosBlock> blocks;  // sorted by segment
};
constinit DpmiState g_dpmi;

// The high half is widened before the shift so that its bits survive: Pair(0x000A, 0x1234) is
// 0x000A1234.
uint32_t Pair(uint16_t high, uint16_t low) { return (uint32_t(high) << 16) | low; }

// Overwrites AX, so a handler must have finished reading it. Being void, it can end a handler with
// "return Fail(...)".
void Fail(Registers& r, uint16_t code) {
    r.ax(code);
    r.carry = true;
}

// ---- Descriptors ------------------------------------------------------------------

void AllocateDescriptors(Registers& r) {
    if (r.cx() != 1) return Fail(r, kInvalidValue);  // one at a time, as the system asks
    Selector s = AllocSelector();
    if (s == 0) return Fail(r, 0x8011);  // descriptor unavailable
    r.ax(s);
}

void FreeDescriptor(Registers& r) {
    if (!FreeSelector(r.bx())) Fail(r, kInvalidSelector);
}

// Splits the base as CX:DX, the form SetBase joins again: base 000B8000h gives CX = 000Bh and DX =
// 8000h.
void GetBase(Registers& r) {
    const Descriptor* d = GetDescriptor(r.bx());
    if (!d) return Fail(r, kInvalidSelector);
    r.cx(static_cast<uint16_t>(d->base >> 16));
    r.dx(static_cast<uint16_t>(d->base));
}

void SetBase(Registers& r) {
    if (!SetSelectorBase(r.bx(), Pair(r.cx(), r.dx()))) Fail(r, kInvalidSelector);
}

void SetLimit(Registers& r) {
    const uint32_t limit = Pair(r.cx(), r.dx());
    // The selector is checked before the limit, so an unknown one gives 8022h whatever CX:DX
    // holds. With a valid selector, limit 1FFFFFh passes and 100000h fails with 8021h.
    if (!GetDescriptor(r.bx())) return Fail(r, kInvalidSelector);
    // Above 1 MB the descriptor counts in pages, so the limit must end a page.
    if (limit >= 0x100000 && (limit & 0xFFF) != 0xFFF) return Fail(r, kInvalidValue);
    SetSelectorLimit(r.bx(), limit);
}

void SetRights(Registers& r) {
    if (!GetDescriptor(r.bx())) return Fail(r, kInvalidSelector);
    // Bit 4 of the access byte marks a code or data descriptor: 92h passes, 82h is refused.
    if (!(r.cl() & 0x10)) return Fail(r, kInvalidValue);  // no system descriptors
    SetSelectorRights(r.bx(), r.cx());
}

// Physical memory above 1 MB is the linear frame buffer alone; it is mapped
// one to one.
void MapPhysicalRegion(Registers& r) {
    const uint32_t base = Pair(r.bx(), r.cx());
    const uint32_t size = Pair(r.si(), r.di());
    // The order matters: base is known to be at or above kLfbBase before the subtraction, and size
    // is compared with the room left. Adding base and size instead could wrap past 32 bits.
    if (size == 0 || !video::HasLinearFrameBuffer() || base < kLfbBase || base - kLfbBase >= kVramSize ||
        size > kVramSize - (base - kLfbBase)) {
        return Fail(r, kInvalidLinearAddress);
    }
    r.bx(static_cast<uint16_t>(base >> 16));
    r.cx(static_cast<uint16_t>(base));
}

// ---- DOS memory ---------------------------------------------------------------------

// The first gap of `paragraphs` between the blocks, or 0; `largest` gets
// the largest gap.
uint16_t FindGap(uint16_t paragraphs, uint16_t* largest) {
    // Start of the gap being measured. The walk relies on the blocks being sorted and not
    // overlapping: with blocks at 1000h and 1020h, each 10h long, a request for 10h finds an empty
    // gap first and then returns 1010h.
    uint16_t at = kDosFirstSegment;
    *largest = 0;
    auto gap = [&](uint16_t end) -> bool {
        uint16_t free = static_cast<uint16_t>(end - at);
        *largest = std::max(*largest, free);
        return free >= paragraphs;
    };
    for (const DosBlock& b : g_dpmi.blocks) {
        // An early return leaves `largest` covering just the gaps seen so far; the caller needs it
        // only after a failure, when the whole range has been walked.
        if (gap(b.segment)) return at;
        at = static_cast<uint16_t>(b.segment + b.paragraphs);
    }
    // The space after the last block counts as well. Zero can mean failure because segments start
    // at 1000h.
    return gap(kDosEndSegment) ? at : 0;
}

// On a failed search BX returns the largest gap, so a program can ask for FFFFh paragraphs, which
// cannot fit, just to learn how much is free.
void AllocateDosMemory(Registers& r) {
    const uint16_t paragraphs = r.bx();
    uint16_t largest = 0;
    uint16_t segment = g_dpmi.profile.dosAllocRefused || paragraphs == 0
                           ? 0
                           : FindGap(paragraphs, &largest);
    if (g_dpmi.profile.dosAllocRefused) largest = 0;
    if (segment == 0) {
        r.bx(largest);
        return Fail(r, kDosInsufficientMemory);
    }
    Selector s = AllocSelector();
    // The block is recorded after this point, so running out of selectors leaves nothing to undo.
    if (s == 0) return Fail(r, kDosInsufficientMemory);
    SetSelectorBase(s, segment * 16u);
    // A limit is the offset of the last byte: 1 paragraph gives 15. Zero paragraphs, which would
    // wrap here, were refused above.
    SetSelectorLimit(s, paragraphs * 16u - 1);
    // Inserting in segment order keeps the list as FindGap needs it.
    auto it = std::upper_bound(g_dpmi.blocks.begin(), g_dpmi.blocks.end(), segment,
                               [](uint16_t seg, const DosBlock& b) { return seg < b.segment; });
    g_dpmi.blocks.insert(it, DosBlock{segment, paragraphs, s});
    r.ax(segment);
    r.dx(s);
}

void FreeDosMemory(Registers& r) {
    auto it = std::find_if(g_dpmi.blocks.begin(), g_dpmi.blocks.end(),
                           [&](const DosBlock& b) { return b.selector == r.dx(); });
    if (it == g_dpmi.blocks.end()) return Fail(r, kDosInvalidBlock);
    // The selector goes first, since erasing the block invalidates the iterator.
    FreeSelector(it->selector);
    g_dpmi.blocks.erase(it);
}

// ---- Real-mode interrupts -------------------------------------------------------------

constexpr uint32_t kCallStructureSize = 0x32;

// Tests offset and length without adding them, so nothing can overflow. `count` must be at least
// 1. With limit 31h, 32h bytes fit at offset 0 but not at offset 1, where 31h exceeds the
// remaining 30h.
bool Reachable(Selector s, uint32_t offset, uint32_t count) {
    const Descriptor* d = GetDescriptor(s);
    return d && offset <= d->limit && count - 1 <= d->limit - offset;
}

// Assembles the bytes low end first, so neither the host's byte order nor its alignment rules
// matter.
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void SimulateRealModeInterrupt(Registers& r) {
    // Copying words onto the real-mode stack is not offered: CX must be 0.
    if (r.cx() != 0) return Fail(r, kInvalidValue);
    if (!Reachable(r.es, r.edi, kCallStructureSize)) return Fail(r, kInvalidSelector);
    std::array<uint8_t, kCallStructureSize> call;
    FarRead(r.es, r.edi, call.data(), kCallStructureSize);

    // A separate register set keeps the simulated interrupt from changing the caller's own
    // registers.
    Registers real;
    real.edi = Get32(&call[0x00]);
    real.esi = Get32(&call[0x04]);
    real.ebp = Get32(&call[0x08]);
    real.ebx = Get32(&call[0x10]);
    real.edx = Get32(&call[0x14]);
    real.ecx = Get32(&call[0x18]);
    real.eax = Get32(&call[0x1C]);
    uint16_t flags = Get16(&call[0x20]);
    real.carry = flags & 0x0001;
    real.zero = flags & 0x0040;
    real.es = Get16(&call[0x22]);
    real.ds = Get16(&call[0x24]);
    real.fs = Get16(&call[0x26]);
    real.gs = Get16(&call[0x28]);
    real.cs = Get16(&call[0x2C]);
    real.ss = Get16(&call[0x30]);

    // The carry this sets in `real` is the interrupt's own result and goes back in the structure;
    // the caller's carry stays clear to say that the simulation itself worked.
    Interrupt(r.bl(), real);

    Put32(&call[0x00], real.edi);
    Put32(&call[0x04], real.esi);
    Put32(&call[0x08], real.ebp);
    Put32(&call[0x10], real.ebx);
    Put32(&call[0x14], real.edx);
    Put32(&call[0x18], real.ecx);
    Put32(&call[0x1C], real.eax);
    // Replaces just carry (bit 0) and zero (bit 6): flags 0202h with the carry now set become
    // 0203h. CS and SS are not written back.
    flags = static_cast<uint16_t>((flags & ~0x0041) | (real.carry ? 0x0001 : 0) |
                                  (real.zero ? 0x0040 : 0));
    Put16(&call[0x20], flags);
    Put16(&call[0x22], real.es);
    Put16(&call[0x24], real.ds);
    Put16(&call[0x26], real.fs);
    Put16(&call[0x28], real.gs);
    FarWrite(r.es, r.edi, call.data(), kCallStructureSize);
}

// ---- Memory information and locking ----------------------------------------------------

void FreeMemoryInfo(Registers& r) {
    constexpr uint32_t kInfoSize = 0x30;
    if (!Reachable(r.es, r.edi, kInfoSize)) return Fail(r, kInvalidSelector);
    std::array<uint8_t, kInfoSize> info;
    info.fill(0xFF);  // unknown fields
    // Offset 0 is in bytes and the other filled fields are in 4096-byte pages, so the default 256
    // MB is reported as 65536 pages. A partial page is dropped.
    const uint32_t pages = g_dpmi.freeMemory / 4096;
    Put32(&info[0x00], g_dpmi.freeMemory);
    Put32(&info[0x04], pages);  // largest unlocked allocation
    Put32(&info[0x08], pages);  // largest locked allocation
    Put32(&info[0x14], pages);  // free pages
    FarWrite(r.es, r.edi, info.data(), kInfoSize);
}

// No memory is pinned and the region is not examined; the profile alone decides the answer.
void LockRegion(Registers& r) {
    if (g_dpmi.profile.lockRefused) Fail(r, kPhysicalMemoryUnavailable);
}

void Dpmi(Registers& r) {
    // Handlers signal success by leaving this alone, so it must be cleared before any of them
    // runs.
    r.carry = false;
    switch (r.ax()) {
        case 0x0000: AllocateDescriptors(r); break;
        case 0x0001: FreeDescriptor(r); break;
        case 0x0006: GetBase(r); break;
        case 0x0007: SetBase(r); break;
        case 0x0008: SetLimit(r); break;
        case 0x0009: SetRights(r); break;
        case 0x0100: AllocateDosMemory(r); break;
        case 0x0101: FreeDosMemory(r); break;
        case 0x0300: SimulateRealModeInterrupt(r); break;
        case 0x0500: FreeMemoryInfo(r); break;
        case 0x0600: LockRegion(r); break;
        case 0x0601: break;  // unlocking always succeeds
        case 0x0800: MapPhysicalRegion(r); break;
        default: Fail(r, kUnsupported); break;
    }
}

}  // namespace

// Call it after InstallDpmi, which puts the default back.
void SetFreeMemory(uint32_t bytes) { g_dpmi.freeMemory = bytes; }

}  // namespace pc::dpmi

namespace pc::devices {

void InstallDpmi(const Profile& profile) {
    // Drops the previous run's block list and free-memory setting. The profile must be stored
    // after this, or the reset would wipe it.
    pc::dpmi::g_dpmi = pc::dpmi::DpmiState{};
    pc::dpmi::g_dpmi.profile = profile;
    RegisterInterrupt(0x31, pc::dpmi::Dpmi);
}

}  // namespace pc::devices
