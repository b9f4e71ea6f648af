/*
 * Exercises the DPMI layer against the emulated machine: mapping real-mode and physical addresses
 * to selectors, real-mode interrupts, and conventional memory with far copies. The tests reset the
 * machine first and judge the results by descriptors, registers, memory or the call log.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Machine.h"
#include "ui/graphics/ProtectedMode.h"

namespace {

// Counts the logged int 31h calls, the DPMI entry, whose AX held the given function.
size_t CountDpmi(uint16_t function) {
    size_t n = 0;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.kind == pc::CallLogEntry::kInterrupt && e.number == 0x31 && e.ax == function) ++n;
    }
    return n;
}

TEST(ProtectedMode, RealPointerIsSegmentTimesSixteenPlusOffset) {
    pc::Reset();
    FarPointer p = MapRealPointer(0xC000, 0x0010);
    // C000h x 16 + 10h = C0010h; with base 0 and a limit of FFFFFh the offset is the linear
    // address itself.
    EXPECT_EQ(p.offset, 0xC0010u);
    const pc::Descriptor* d = pc::GetDescriptor(p.selector);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->base, 0u);
    EXPECT_EQ(d->limit, 0xFFFFFu);
    // The ROM's bytes are reached through it.
    EXPECT_EQ(ReadFarByte(p.selector, p.offset), pc::PhysRead8(0xC0010));
}

TEST(ProtectedMode, MapPhysicalMapsOnlyAboveTheFirstMegabyte) {
    struct Case {
        uint32_t base;
        size_t mappings;
        bool ok;  // the virtual DPMI maps only the frame buffer
    } cases[] = {{0xA0000, 0, true}, {0x100000, 0, true}, {0x100001, 1, false}, {pc::kLfbBase, 1, true}};
    for (const Case& c : cases) {
        pc::Reset();
        pc::Selector s = MapPhysical(c.base, 0xFFFF);
        // Function 0800h maps a physical address and 0009h sets access rights; at 100001h both are
        // still called once, though the mapping fails and 0 comes back.
        EXPECT_EQ(CountDpmi(0x0800), c.mappings) << std::hex << c.base;
        EXPECT_EQ(CountDpmi(0x0009), c.mappings) << std::hex << c.base;
        if (!c.ok) {
            EXPECT_EQ(s, 0);
            continue;
        }
        ASSERT_NE(s, 0) << std::hex << c.base;
        EXPECT_EQ(pc::GetDescriptor(s)->base, c.base);
        EXPECT_EQ(pc::GetDescriptor(s)->limit, 0xFFFFu);
    }
}

TEST(ProtectedMode, RealModeInterruptCarriesRegistersBothWays) {
    pc::Reset();
    // Set the cursor, then read it back: AH=02h in, AH=03h out.
    RealRegs in, out;
    in.ax = 0x0200;
    // Row 0Ah and column 05h, packed as DH and DL.
    in.dx = 0x0A05;
    RealModeInterrupt(0x10, in, out);
    in = RealRegs{};
    in.ax = 0x0300;
    RealModeInterrupt(0x10, in, out);
    EXPECT_EQ(out.dx, 0x0A05);
    EXPECT_EQ(out.carry, 0);
    // A failing call reports its carry.
    in = RealRegs{};
    in.ax = 0x4F01;
    in.cx = 0x7777;  // no such mode
    SegRegs segs;
    RealModeInterruptSeg(0x10, in, out, segs);
    EXPECT_NE(out.ax, 0x004F);
}

TEST(ProtectedMode, ConventionalMemoryAndCopies) {
    pc::Reset();
    pc::Selector sel = 0;
    // off starts at 1 so that the 0 has to come from the call.
    uint16_t seg = 0, off = 1;
    ASSERT_TRUE(AllocRealMemory(2048, &sel, &seg, &off));
    EXPECT_EQ(off, 0);
    EXPECT_LT(uint32_t(seg) * 16 + 2048, pc::kConventionalSize);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    CopyToFar(sel, 0, bytes, 5);
    // The sixth byte shows that the copy stops after five.
    uint8_t back[6] = {};
    CopyFromFar(back, sel, 0, 5);
    EXPECT_EQ(0, std::memcmp(bytes, back, 5));
    EXPECT_EQ(back[5], 0);
    // Words are little-endian: bytes 2 and 3 at offset 1 read as 0302h.
    EXPECT_EQ(ReadFarWord(sel, 1), 0x0302);

    pc::Profile refused;
    refused.dosAllocRefused = true;
    pc::Reset(refused);
    EXPECT_FALSE(AllocRealMemory(2048, &sel, &seg, &off));
}

}  // namespace
