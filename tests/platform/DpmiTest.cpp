/*
 * Checks the int 31h services that the emulated machine offers a protected-mode program:
 * descriptors, physical mappings, conventional memory, simulated real-mode interrupts, the free
 * memory figure and locking. Most calls go through Int31, whose arguments are AX, BX, CX, DX, SI
 * and DI in that order. Services that need ES:EDI fill pc::Registers by hand, as CallStructure
 * does. The machine is one global state, so the fixture resets it before each test, and a test
 * that needs another machine profile resets it again, losing its earlier selectors and blocks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Dpmi.h"
#include "platform/Machine.h"
#include "platform/Video.h"
#include "tests/platform/VideoTestSupport.h"

namespace {

using namespace videotest;

// memcpy keeps the read free of alignment and aliasing rules. The bytes are taken in the host's
// order, so offsets into a little-endian structure read correctly on a little-endian host.
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// A real-mode call structure in the program's memory, reached as the
// system reaches it: the flat selector and the buffer's mapped address.
struct CallStructure {
    uint8_t bytes[0x32] = {};
    // Initialised after bytes, which must already exist to be mapped. The address belongs to this
    // object's own array: a copy of the structure would still carry the address of the first one.
    uint32_t address = pc::MapHostBuffer(bytes, sizeof bytes);

    // The returned registers tell only whether int 31h itself succeeded. What the simulated
    // interrupt answered is written back into bytes.
    pc::Registers Simulate(uint8_t interrupt) {
        pc::Registers r;
        r.ax(0x0300);
        r.bl(interrupt);
        r.es = pc::kFlatSelector;
        r.edi = address;
        pc::Interrupt(0x31, r);
        return r;
    }
};

class DpmiTest : public ::testing::Test {
protected:
    void SetUp() override { pc::Reset(); }
};

TEST_F(DpmiTest, DescriptorForTheWindowBelowOneMegabyte) {
    pc::Registers r = Int31(0x0000, 0, 1);
    ASSERT_FALSE(r.carry);
    const pc::Selector s = r.ax();
    // 32-bit values travel as a high word in CX and a low word in DX: 000Ah:0000h is base 0xA0000,
    // and 0000h:FFFFh below is the limit of a 64 KB window.
    EXPECT_FALSE(Int31(0x0007, s, 0x000A, 0x0000).carry);
    EXPECT_FALSE(Int31(0x0008, s, 0x0000, 0xFFFF).carry);
    const pc::Descriptor* d = pc::GetDescriptor(s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->base, 0xA0000u);
    EXPECT_EQ(d->limit, 0xFFFFu);
    r = Int31(0x0006, s);
    EXPECT_EQ(r.cx(), 0x000A);
    EXPECT_EQ(r.dx(), 0x0000);
    EXPECT_FALSE(Int31(0x0001, s).carry);
    EXPECT_EQ(pc::GetDescriptor(s), nullptr);
}

TEST_F(DpmiTest, LinearFrameBufferMappedOneToOne) {
    pc::Registers r = Int31(0x0000, 0, 1);
    const pc::Selector s = r.ax();
    // The accepted rights 0x8092 differ from the refused 0x8082 in the error table by bit 4, which
    // marks a code or data segment on x86.
    EXPECT_FALSE(Int31(0x0009, s, 0x8092).carry);
    EXPECT_EQ(pc::GetDescriptor(s)->rights, 0x8092);
    // The physical address is in BX:CX and the size in SI:DI, so this maps 0x00800000 bytes (8 MB)
    // at 0xE0000000. The linear address comes back in BX:CX, unchanged.
    r = Int31(0x0800, 0xE000, 0x0000, 0, 0x0080, 0x0000);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.bx(), 0xE000);
    EXPECT_EQ(r.cx(), 0x0000);
    EXPECT_FALSE(Int31(0x0007, s, r.bx(), r.cx()).carry);
    // A limit is the last valid offset: 8 MB less one, 0x7FFFFF. It ends in FFF, as a limit above
    // 1 MB must.
    EXPECT_FALSE(Int31(0x0008, s, 0x007F, 0xFFFF).carry);
    pc::FarWrite8(s, 0x7FFFFF, 0x5C);
    EXPECT_EQ(pc::video::Vram()[0x7FFFFF], 0x5C);
}

TEST_F(DpmiTest, DescriptorAndMappingErrors) {
    const pc::Selector s = Int31(0x0000, 0, 1).ax();
    // The limit 0x00800000 fails because it does not end in FFF. The mapping at 0xE0001000 fails
    // because 8 MB from there runs 0x1000 bytes past the frame buffer.
    struct Case {
        const char* what;
        uint16_t ax, bx, cx, dx, si, di;
        uint16_t error;
    } cases[] = {
        {"two descriptors at once", 0x0000, 0, 2, 0, 0, 0, 0x8021},
        {"base of an unknown selector", 0x0007, 0x7FF8, 0, 0, 0, 0, 0x8022},
        {"limit of an unknown selector", 0x0008, 0x7FF8, 0, 0xFFFF, 0, 0, 0x8022},
        {"limit above 1 MB not ending a page", 0x0008, s, 0x0080, 0x0000, 0, 0, 0x8021},
        {"system descriptor rights", 0x0009, s, 0x8082, 0, 0, 0, 0x8021},
        {"free the program's own selector", 0x0001, pc::kFlatSelector, 0, 0, 0, 0, 0x8022},
        {"map RAM above the frame buffer", 0x0800, 0xE080, 0x0000, 0, 0x0000, 0x1000, 0x8025},
        {"map past the end of VRAM", 0x0800, 0xE000, 0x1000, 0, 0x0080, 0x0000, 0x8025},
        {"map nothing", 0x0800, 0xE000, 0x0000, 0, 0, 0, 0x8025},
        {"map unbacked memory", 0x0800, 0x1000, 0x0000, 0, 0x0000, 0x1000, 0x8025},
        {"an unknown function", 0x0204, 0, 0, 0, 0, 0, 0x8001},
    };
    for (const Case& c : cases) {
        pc::Registers r = Int31(c.ax, c.bx, c.cx, c.dx, c.si, c.di);
        EXPECT_TRUE(r.carry) << c.what;
        EXPECT_EQ(r.ax(), c.error) << c.what;
    }
    // The mapping that succeeds with the default profile must fail on a card with banked VBE 1.2
    // only.
    pc::Reset({.vbe = pc::VbeKind::Vbe12Banked});
    EXPECT_TRUE(Int31(0x0800, 0xE000, 0, 0, 0x0080, 0).carry);
}

TEST_F(DpmiTest, DosMemoryIsConventionalAndReusedAfterFree) {
    pc::Registers a = Int31(0x0100, 128);  // the 2048-byte transfer buffer
    ASSERT_FALSE(a.carry);
    EXPECT_GE(a.ax(), 0x1000);
    const pc::Descriptor* d = pc::GetDescriptor(a.dx());
    ASSERT_NE(d, nullptr);
    // AX is the real-mode segment and DX the selector of the same block, so the descriptor's base
    // is the segment times 16.
    EXPECT_EQ(d->base, a.ax() * 16u);
    EXPECT_EQ(d->limit, 2047u);
    pc::FarWrite8(a.dx(), 2047, 0x66);
    EXPECT_EQ(pc::PhysRead8(a.ax() * 16u + 2047), 0x66);

    pc::Registers b = Int31(0x0100, 16);
    ASSERT_FALSE(b.carry);
    // Sizes are in paragraphs, so the second block may start no earlier than 128 past the first
    // segment.
    EXPECT_GE(b.ax(), a.ax() + 128);
    EXPECT_FALSE(Int31(0x0101, 0, 0, a.dx()).carry);
    EXPECT_EQ(pc::GetDescriptor(a.dx()), nullptr);
    EXPECT_TRUE(Int31(0x0101, 0, 0, a.dx()).carry);  // already free
    pc::Registers c = Int31(0x0100, 64);
    ASSERT_FALSE(c.carry);
    EXPECT_EQ(c.ax(), a.ax());  // the freed gap comes first
}

TEST_F(DpmiTest, DosMemoryRefusals) {
    // 0xA000 paragraphs are 640 KB. The refusal reports 0x9000 (576 KB) in BX, and asking for
    // exactly that much must then succeed and leave not even one paragraph.
    pc::Registers r = Int31(0x0100, 0xA000);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax(), 0x0008);
    EXPECT_EQ(r.bx(), 0x9000);  // the largest block, in paragraphs
    EXPECT_FALSE(Int31(0x0100, r.bx()).carry);
    EXPECT_TRUE(Int31(0x0100, 1).carry);
    EXPECT_TRUE(Int31(0x0100, 0).carry);

    pc::Reset({.dosAllocRefused = true});
    r = Int31(0x0100, 128);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax(), 0x0008);
}

TEST_F(DpmiTest, RealModeInt10ThroughTheTransferBuffer) {
    pc::Registers buffer = Int31(0x0100, 128);
    ASSERT_FALSE(buffer.carry);
    CallStructure call;
    Put32(call.bytes + 0x1C, 0x4F01);           // EAX
    Put32(call.bytes + 0x18, 0x0105);           // ECX
    Put32(call.bytes + 0x00, 0);                // EDI
    Put16(call.bytes + 0x22, buffer.ax());      // ES: the real-mode segment
    pc::Registers r = call.Simulate(0x10);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(Get32(call.bytes + 0x1C), 0x004Fu);
    EXPECT_EQ(Get16(call.bytes + 0x20) & 1, 0);
    // The interrupt wrote through the real-mode segment; the test reads the same block through its
    // selector. Offsets 18 and 20 hold the width and height of mode 105h.
    EXPECT_EQ(pc::FarRead16(buffer.dx(), 18), 1024);
    EXPECT_EQ(pc::FarRead16(buffer.dx(), 20), 768);

    // Segment registers come back: 4F0Ah answers in ES:DI and CX.
    Put32(call.bytes + 0x1C, 0x4F0A);
    Put32(call.bytes + 0x10, 0);
    r = call.Simulate(0x10);
    EXPECT_EQ(Get32(call.bytes + 0x1C), 0x004Fu);
    EXPECT_EQ(Get16(call.bytes + 0x22), 0xC000);
    EXPECT_NE(Get32(call.bytes + 0x00), 0u);
    EXPECT_NE(Get32(call.bytes + 0x18), 0u);

    // The cursor call answers in DX and CX.
    Put32(call.bytes + 0x1C, 0x0200);
    Put32(call.bytes + 0x14, 0x0A0B);
    call.Simulate(0x10);
    Put32(call.bytes + 0x1C, 0x0300);
    // DX is cleared so that the position can only come from the call: row 0Ah, column 0Bh, as set
    // just before.
    Put32(call.bytes + 0x14, 0);
    call.Simulate(0x10);
    EXPECT_EQ(Get32(call.bytes + 0x14), 0x0A0Bu);
    EXPECT_EQ(Get32(call.bytes + 0x18), 0x0607u);
}

TEST_F(DpmiTest, RealModeFlagsCarryBothWays) {
    CallStructure call;
    Put16(call.bytes + 0x20, 0x0242);  // IF, ZF and bit 1; no carry
    call.Simulate(0x77);               // nobody answers: the carry comes back set
    EXPECT_EQ(Get16(call.bytes + 0x20), 0x0243);
}

TEST_F(DpmiTest, RealModeCallRefusesABadStructure) {
    uint8_t small[0x20] = {};
    pc::Registers r;
    r.ax(0x0300);
    r.bl(0x10);
    r.es = pc::kFlatSelector;
    // Only 16 bytes remain below 4 GB here, while the structure takes 0x32.
    r.edi = 0xFFFFFFF0u;  // runs past the flat selector's limit
    pc::Interrupt(0x31, r);
    EXPECT_TRUE(r.carry);

    // The selector covers 0x20 bytes, so the structure starts inside the segment but ends outside
    // it.
    pc::Selector s = MapPhysical(pc::MapHostBuffer(small, sizeof small), sizeof small - 1);
    r.ax(0x0300);
    r.es = s;
    r.edi = 0;
    pc::Interrupt(0x31, r);
    EXPECT_TRUE(r.carry);

    // This structure is sound, which leaves the nonzero CX as the reason for the refusal.
    CallStructure call;
    r.ax(0x0300);
    r.cx(1);  // words for the real-mode stack
    r.es = pc::kFlatSelector;
    r.edi = call.address;
    pc::Interrupt(0x31, r);
    EXPECT_TRUE(r.carry);
}

TEST_F(DpmiTest, FreeMemoryFigureIsInjectable) {
    uint8_t info[48];
    auto query = [&] {
        // Mapped afresh for each query, so no address has to survive the Reset between them.
        const uint32_t address = pc::MapHostBuffer(info, sizeof info);
        pc::Registers r;
        r.ax(0x0500);
        r.es = pc::kFlatSelector;
        r.edi = address;
        pc::Interrupt(0x31, r);
        EXPECT_FALSE(r.carry);
        return Get32(info);
    };
    EXPECT_EQ(query(), pc::dpmi::kDefaultFreeMemory);
    pc::dpmi::SetFreeMemory(123456);
    EXPECT_EQ(query(), 123456u);
    pc::Reset();
    EXPECT_EQ(query(), pc::dpmi::kDefaultFreeMemory);
}

TEST_F(DpmiTest, LockingPerProfile) {
    for (bool refused : {false, true}) {
        pc::Reset({.lockRefused = refused});
        EXPECT_EQ(Int31(0x0600, 0x4000, 0x0000, 0, 0, 0x0100).carry, refused);
        // The profile refuses only locking; unlocking succeeds either way.
        EXPECT_FALSE(Int31(0x0601, 0x4000, 0x0000, 0, 0, 0x0100).carry);
    }
}

}  // namespace
