/*
 * Exercises the emulated PC that the other platform parts stand on: registers, physical memory,
 * selectors, host buffers, and the tables that route interrupts, ports and far calls to C++
 * functions. Addresses that lead nowhere read as 0, and calls without a target report failure
 * instead of crashing. The machine is global, so each test begins with a reset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Machine.h"

namespace {

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { pc::Reset(); }
};

TEST_F(MachineTest, RegistersShareTheirHalves) {
    pc::Registers r;
    r.eax = 0x12345678;
    EXPECT_EQ(r.ax(), 0x5678);
    EXPECT_EQ(r.ah(), 0x56);
    EXPECT_EQ(r.al(), 0x78);
    // Writing a half leaves the other bits alone: only 0x56 turns into 0x4F, and the upper 16 bits
    // stay 0x1234.
    r.ah(0x4F);
    EXPECT_EQ(r.eax, 0x12344F78u);
    r.ax(0x004F);
    EXPECT_EQ(r.eax, 0x1234004Fu);
}

TEST_F(MachineTest, ConventionalMemoryAndUnmappedSpace) {
    pc::PhysWrite32(0x1000, 0xCAFEBABE);
    EXPECT_EQ(pc::PhysRead32(0x1000), 0xCAFEBABEu);
    EXPECT_EQ(pc::PhysRead16(0x1002), 0xCAFE);
    // Unmapped space reads 0 and drops writes.
    pc::PhysWrite8(0x30000000, 7);
    EXPECT_EQ(pc::PhysRead8(0x30000000), 0);
    // A span across the end of RAM is no plain span.
    EXPECT_EQ(pc::PhysSpan(pc::kConventionalSize - 2, 4), nullptr);
    EXPECT_NE(pc::PhysSpan(0x2000, 16), nullptr);
}

TEST_F(MachineTest, SelectorsKeepTheirLimit) {
    pc::Selector s = pc::AllocSelector();
    ASSERT_NE(s, 0);
    ASSERT_TRUE(pc::SetSelectorBase(s, 0x2000));
    // The limit is the last valid offset, not the size: 0xFF allows 256 bytes, and an access must
    // fit in them whole.
    ASSERT_TRUE(pc::SetSelectorLimit(s, 0xFF));
    pc::FarWrite8(s, 0x10, 0xAB);
    EXPECT_EQ(pc::PhysRead8(0x2010), 0xAB);
    pc::FarWrite8(s, 0x100, 0xCD);  // beyond the limit
    EXPECT_EQ(pc::PhysRead8(0x2100), 0);
    EXPECT_EQ(pc::FarRead16(s, 0xFF), 0);  // straddles the limit
    EXPECT_EQ(pc::FarSpan(s, 0xF0, 0x20), nullptr);
    EXPECT_TRUE(pc::FreeSelector(s));
    EXPECT_EQ(pc::GetDescriptor(s), nullptr);
}

TEST_F(MachineTest, HostBuffersTravelInRegisters) {
    uint8_t buffer[50] = {};
    // A host pointer may not fit a 32-bit register, so the buffer gets an address in the machine's
    // own space, valid until it is unmapped.
    uint32_t address = pc::MapHostBuffer(buffer, sizeof buffer);
    EXPECT_GE(address, pc::kHostBase);
    pc::FarWrite32(pc::kFlatSelector, address + 0x1C, 0x4F00);
    uint32_t eax;
    std::memcpy(&eax, buffer + 0x1C, 4);
    EXPECT_EQ(eax, 0x4F00u);
    pc::UnmapHostBuffer(address);
    EXPECT_EQ(pc::PhysRead8(address), 0);
}

TEST_F(MachineTest, InterruptsPortsAndTheCallLog) {
    int seen = 0;
    pc::RegisterInterrupt(0x60, [&](pc::Registers& r) { seen = r.ax(); r.bx(1); });
    uint8_t latch = 0;
    pc::RegisterPortOut(0x300, [&](uint8_t v) { latch = v; });
    pc::RegisterPortIn(0x300, [&] { return latch; });
    pc::ClearCallLog();
    pc::Registers r;
    r.ax(0x1234);
    pc::Interrupt(0x60, r);
    EXPECT_EQ(seen, 0x1234);
    EXPECT_EQ(r.bx(), 1);
    pc::Out16(0x300, 0x0A0B);  // low byte to 300h, high byte to 301h
    EXPECT_EQ(pc::In8(0x300), 0x0B);
    // One entry for the interrupt and two for the bytes of Out16; the In8 adds none.
    ASSERT_EQ(pc::CallLog().size(), 3u);
    EXPECT_EQ(pc::CallLog()[0].kind, pc::CallLogEntry::kInterrupt);
    EXPECT_EQ(pc::CallLog()[1].number, 0x300);
    EXPECT_EQ(pc::CallLog()[2].number, 0x301);
    EXPECT_EQ(pc::CallLog()[2].ax, 0x0A);
    pc::Registers u;
    // Nobody registered 61h, which the caller learns from the carry flag.
    pc::Interrupt(0x61, u);
    EXPECT_TRUE(u.carry);
}

TEST_F(MachineTest, EntryMarkersRunWhereverCopied) {
    int calls = 0;
    uint16_t id = pc::RegisterEntryRoutine([&](pc::Registers& r) { calls += r.bx(); });
    uint8_t code[pc::kEntryMarkerSize];
    pc::EncodeEntryMarker(id, code);
    uint8_t copy[8];
    std::memcpy(copy, code, sizeof code);
    pc::Registers r;
    r.bx(3);
    // The routine is found by the marker's bytes, not by their address, so a program may move the
    // code and still call it.
    EXPECT_TRUE(pc::CallEntry(copy, r));
    EXPECT_EQ(calls, 3);
    uint8_t junk[4] = {0x90, 0x90, 0, 0};
    EXPECT_FALSE(pc::CallEntry(junk, r));

    uint32_t off = pc::RegisterFarRoutine([&](pc::Registers&) { ++calls; });
    EXPECT_TRUE(pc::CallFar(pc::kCodeSelector, off, r));
    EXPECT_EQ(calls, 4);
    // A far routine, in contrast, is found by its exact offset.
    EXPECT_FALSE(pc::CallFar(pc::kCodeSelector, off + 1, r));
}

}  // namespace
