/*
 * Keeps the state of an emulated PC in one heap object and routes the program's interrupts, port
 * accesses and memory accesses to the handlers and devices registered in it. The functions here
 * reach that object through M(), which builds it on first use, and Reset replaces it whole. A far
 * access goes through Linear, which checks the descriptor's limit and adds its base, then through
 * the Phys functions, which split a range by region and pass each piece to that region's device.
 * Interrupts and port writes are logged before their handler runs, so the log holds the values the
 * caller passed.
 */
#include "platform/Machine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "platform/Activity.h"
#include "platform/Devices.h"

namespace pc {

namespace {

// The device is not owned here: whoever maps it must keep it alive until the region is unmapped or
// the machine is rebuilt.
struct Region {
    uint32_t base;
    uint32_t size;
    MemoryDevice* device;
};

constexpr size_t kCallLogCap = 1u << 20;
constexpr size_t kDescriptorCount = 8192;
constexpr uint8_t kMarker0 = 0xF1, kMarker1 = 0xE0;

// The two port tables hold 65536 std::function objects each, so a Machine takes megabytes and
// belongs on the heap, not on the stack. In return a 16-bit port number indexes them directly,
// with no bounds check.
struct Machine {
    Profile profile;
    std::array<Routine, 256> interrupts;
    std::array<std::function<uint8_t()>, 65536> portIn;
    std::array<std::function<void(uint8_t)>, 65536> portOut;
    std::vector<Region> regions;  // sorted by base
    // Points into `regions`, so any change to that vector must clear it.
    const Region* lastRegion = nullptr;
    std::array<Descriptor, kDescriptorCount> descriptors;
    std::map<uint32_t, std::unique_ptr<PlainMemory>> hostBuffers;
    uint32_t nextHostAddress = kHostBase;
    std::map<uint32_t, Routine> farRoutines;
    uint32_t nextFarOffset = 0x1000;
    std::vector<Routine> entryRoutines;
    std::vector<CallLogEntry> callLog;
    bool callLogEnabled = true;
};

Machine* g_machine = nullptr;
// Set while Reset runs, so that a nested Reset returns at once instead of deleting the machine
// under construction.
bool g_resetting = false;

// The reference dies with the next Reset, which deletes the object behind it.
Machine& M() {
    if (!g_machine) Reset();
    return *g_machine;
}

const Region* FindRegion(uint32_t address) {
    Machine& m = M();
    const Region* last = m.lastRegion;
    // One unsigned comparison tests both ends, because an address below the base wraps to a huge
    // difference: with base 0xA0000, address 0x9FFFF gives 0xFFFFFFFF, which is below no size.
    if (last && address - last->base < last->size) return last;
    // Finds the first region that starts after the address. The one before it is the only
    // candidate; begin() means the address lies below every region.
    auto it = std::upper_bound(m.regions.begin(), m.regions.end(), address,
                               [](uint32_t a, const Region& r) { return a < r.base; });
    if (it == m.regions.begin()) return nullptr;
    --it;
    if (address - it->base >= it->size) return nullptr;
    m.lastRegion = &*it;
    return m.lastRegion;
}

void LogCall(CallLogEntry::Kind kind, uint16_t number, uint16_t ax, uint16_t bx, uint16_t cx,
             uint16_t dx) {
    Machine& m = M();
    // At the cap new entries are dropped and the old ones stay, until ClearCallLog or Reset makes
    // room.
    if (!m.callLogEnabled || m.callLog.size() >= kCallLogCap) return;
    m.callLog.push_back({kind, number, ax, bx, cx, dx});
}

// Walks [address, address + count) region by region; `f` gets the region
// (or null for unmapped bytes), the offset in it and the length of the piece.
template <typename F>
void ForEachPiece(uint32_t address, uint32_t count, F f) {
    while (count > 0) {
        const Region* r = FindRegion(address);
        uint32_t piece;
        if (r) {
            // Stops at the region's end. Four bytes at 0x9FFFE, with RAM ending at 0xA0000, give a
            // piece of 2, and the next round looks up 0xA0000 afresh.
            piece = std::min<uint32_t>(count, r->size - (address - r->base));
        } else {
            // Up to the next region, or the rest.
            piece = count;
            // The list is sorted, so the first base above the address is the nearest one.
            for (const Region& next : M().regions) {
                if (next.base > address) {
                    piece = std::min<uint32_t>(count, next.base - address);
                    break;
                }
            }
        }
        f(r, r ? address - r->base : 0, piece);
        address += piece;
        count -= piece;
        if (address == 0) break;  // wrapped at 4 GB
    }
}

}  // namespace

// ---- MemoryDevice defaults -----------------------------------------------------

void MemoryDevice::Read(uint32_t offset, void* dst, uint32_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    for (uint32_t i = 0; i < count; ++i) out[i] = Read8(offset + i);
}

void MemoryDevice::Write(uint32_t offset, const void* src, uint32_t count) {
    const auto* in = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < count; ++i) Write8(offset + i, in[i]);
}

void MemoryDevice::Fill(uint32_t offset, uint8_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Write8(offset + i, value);
}

// Without a direct pointer, callers have to go through the device's own Read and Write.
uint8_t* MemoryDevice::Span(uint32_t, uint32_t) { return nullptr; }

// ---- PlainMemory ----------------------------------------------------------------

uint8_t PlainMemory::Read8(uint32_t offset) { return offset < size_ ? bytes_[offset] : 0; }

void PlainMemory::Write8(uint32_t offset, uint8_t value) {
    if (offset < size_) bytes_[offset] = value;
}

void PlainMemory::Read(uint32_t offset, void* dst, uint32_t count) {
    // Subtracting from the size avoids the overflow that offset + count could have. With size
    // 0x100, offset 0xF0 and count 0x20, only 0x10 bytes remain, so the bytewise default runs: it
    // copies 16 bytes and gives 0 for the other 16.
    if (offset >= size_ || count > size_ - offset) {
        MemoryDevice::Read(offset, dst, count);
        return;
    }
    std::memcpy(dst, bytes_ + offset, count);
}

void PlainMemory::Write(uint32_t offset, const void* src, uint32_t count) {
    if (offset >= size_ || count > size_ - offset) {
        MemoryDevice::Write(offset, src, count);
        return;
    }
    std::memcpy(bytes_ + offset, src, count);
}

void PlainMemory::Fill(uint32_t offset, uint8_t value, uint32_t count) {
    if (offset >= size_ || count > size_ - offset) {
        MemoryDevice::Fill(offset, value, count);
        return;
    }
    std::memset(bytes_ + offset, value, count);
}

uint8_t* PlainMemory::Span(uint32_t offset, uint32_t count) {
    if (offset >= size_ || count > size_ - offset) return nullptr;
    return bytes_ + offset;
}

// ---- Interrupts and ports ----------------------------------------------------------

void Interrupt(uint8_t number, Registers& r) {
    Machine& m = M();
    LogCall(CallLogEntry::kInterrupt, number, r.ax(), r.bx(), r.cx(), r.dx());
    // The keyboard, the mouse and the free memory shown beside them are what
    // a waiting program polls.
    const bool poll = number == 0x16 || number == 0x33 || (number == 0x31 && r.ax() == 0x0500);
    // Polls are still logged above; they just do not count as activity.
    if (!poll) activity::Note();
    if (m.interrupts[number]) {
        m.interrupts[number](r);
    } else {
        r.carry = true;
    }
}

// A port without a handler reads 0xFF. Reads leave no log entry, unlike writes.
uint8_t In8(uint16_t port) {
    Machine& m = M();
    return m.portIn[port] ? m.portIn[port]() : 0xFF;
}

void Out8(uint16_t port, uint8_t value) {
    Machine& m = M();
    LogCall(CallLogEntry::kPortOut, port, value, 0, 0, 0);
    activity::Note();
    if (m.portOut[port]) m.portOut[port](value);
}

// Each half is a full Out8 with its own log entry, low byte first. Out16(0x3C4, 0x0F02) sends 0x02
// to 0x3C4 and then 0x0F to 0x3C5, the order that an index and data register pair needs.
void Out16(uint16_t port, uint16_t value) {
    Out8(port, static_cast<uint8_t>(value));
    Out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

// Registering an empty handler takes the interrupt out of service: Interrupt then only sets carry.
void RegisterInterrupt(uint8_t number, Routine handler) { M().interrupts[number] = std::move(handler); }

// Returns a copy, so a wrapper still holds the old handler after RegisterInterrupt has replaced
// it.
Routine InterruptHandler(uint8_t number) { return M().interrupts[number]; }

void RegisterPortIn(uint16_t port, std::function<uint8_t()> handler) {
    M().portIn[port] = std::move(handler);
}

void RegisterPortOut(uint16_t port, std::function<void(uint8_t)> handler) {
    M().portOut[port] = std::move(handler);
}

// ---- Physical memory ------------------------------------------------------------------

void MapRegion(uint32_t base, uint32_t size, MemoryDevice* device) {
    Machine& m = M();
    // Removing an equal base first keeps the bases distinct, so FindRegion has one candidate per
    // address.
    UnmapRegion(base);
    Region r{base, size, device};
    auto it = std::upper_bound(m.regions.begin(), m.regions.end(), base,
                               [](uint32_t a, const Region& x) { return a < x.base; });
    m.regions.insert(it, r);
    // The insertion may have shifted or reallocated the elements, which leaves the cached pointer
    // stale.
    m.lastRegion = nullptr;
}

void UnmapRegion(uint32_t base) {
    Machine& m = M();
    std::erase_if(m.regions, [base](const Region& r) { return r.base == base; });
    m.lastRegion = nullptr;
}

uint8_t PhysRead8(uint32_t address) {
    const Region* r = FindRegion(address);
    return r ? r->device->Read8(address - r->base) : 0;
}

void PhysWrite8(uint32_t address, uint8_t value) {
    const Region* r = FindRegion(address);
    if (r) r->device->Write8(address - r->base, value);
}

// Going through PhysRead lets the value straddle two regions, and joining the bytes by shifts
// makes it little-endian whatever the host's byte order is.
uint16_t PhysRead16(uint32_t address) {
    uint8_t b[2];
    PhysRead(address, b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t PhysRead32(uint32_t address) {
    uint8_t b[4];
    PhysRead(address, b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void PhysWrite16(uint32_t address, uint16_t value) {
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    PhysWrite(address, b, 2);
}

void PhysWrite32(uint32_t address, uint32_t value) {
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    PhysWrite(address, b, 4);
}

void PhysRead(uint32_t address, void* dst, uint32_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    ForEachPiece(address, count, [&](const Region* r, uint32_t offset, uint32_t piece) {
        if (r) {
            r->device->Read(offset, out, piece);
        } else {
            std::memset(out, 0, piece);
        }
        // Advances over unmapped pieces too, so that later regions land at their right place in
        // the buffer.
        out += piece;
    });
}

void PhysWrite(uint32_t address, const void* src, uint32_t count) {
    const auto* in = static_cast<const uint8_t*>(src);
    ForEachPiece(address, count, [&](const Region* r, uint32_t offset, uint32_t piece) {
        if (r) r->device->Write(offset, in, piece);
        in += piece;
    });
}

void PhysFill(uint32_t address, uint8_t value, uint32_t count) {
    ForEachPiece(address, count, [&](const Region* r, uint32_t offset, uint32_t piece) {
        if (r) r->device->Fill(offset, value, piece);
    });
}

// The span must lie inside one region. A range across two adjoining regions gives null although
// every byte is mapped, and the caller must then use PhysRead or PhysWrite.
uint8_t* PhysSpan(uint32_t address, uint32_t count) {
    const Region* r = FindRegion(address);
    if (!r || count == 0) return nullptr;
    uint32_t offset = address - r->base;
    if (count > r->size - offset) return nullptr;
    return r->device->Span(offset, count);
}

uint32_t MapHostBuffer(void* buffer, uint32_t size) {
    Machine& m = M();
    uint32_t address = m.nextHostAddress;
    // Rounds up to a multiple of 16, at least 16, so that even an empty buffer gets an address of
    // its own: size 20 takes 32, size 0 takes 16.
    uint32_t step = (std::max<uint32_t>(size, 1) + 15u) & ~15u;
    if (address + step < address) return 0;  // the area is used up
    // The counter only moves up, and unmapping does not give addresses back, so a stale address
    // does not reach a newer buffer.
    m.nextHostAddress += step;
    auto mem = std::make_unique<PlainMemory>(static_cast<uint8_t*>(buffer), size);
    // The region keeps the full-size raw pointer while hostBuffers takes ownership below; moving
    // the unique_ptr does not move the PlainMemory itself.
    MapRegion(address, size, mem.get());
    m.hostBuffers[address] = std::move(mem);
    return address;
}

void UnmapHostBuffer(uint32_t address) {
    Machine& m = M();
    // Only addresses handed out by MapHostBuffer are found here, so a wrong one cannot unmap a
    // device's region.
    if (m.hostBuffers.erase(address)) UnmapRegion(address);
}

// ---- Selectors ---------------------------------------------------------------------------

namespace {
Descriptor* Lookup(Selector s) {
    // The low three bits of an x86 selector are not part of the index, so 0x08 and 0x0B find the
    // same descriptor. Index 0 is the null selector and is refused.
    size_t index = s >> 3;
    if (index == 0 || index >= kDescriptorCount) return nullptr;
    Descriptor& d = M().descriptors[index];
    return d.used ? &d : nullptr;
}

// The linear address of [offset, offset + count) behind `s`, or false when
// any of it lies beyond the limit.
bool Linear(Selector s, uint32_t offset, uint32_t count, uint32_t* linear) {
    const Descriptor* d = Lookup(s);
    if (!d) return false;
    if (count == 0) count = 1;
    // The limit is the last valid offset, not a size, hence count - 1. With limit 0xFFFF and
    // offset 0xFFFE, a count of 2 passes (1 <= 1) and a count of 3 fails (2 > 1).
    if (offset > d->limit || count - 1 > d->limit - offset) return false;
    *linear = d->base + offset;
    return true;
}
}  // namespace

Selector AllocSelector() {
    Machine& m = M();
    // Slots 1 and 2 belong to the flat and code selectors, and slot 3 gives the first free
    // selector, 0x18.
    for (size_t i = 3; i < kDescriptorCount; ++i) {
        if (!m.descriptors[i].used) {
            // With limit 0 only one byte can be reached, so the caller has to set base and limit
            // before use.
            m.descriptors[i] = Descriptor{0, 0, 0x92, true};
            return static_cast<Selector>(i << 3);
        }
    }
    return 0;
}

// A freed slot can be handed out again by the next AllocSelector, so old copies of the selector
// may then name someone else's memory.
bool FreeSelector(Selector s) {
    Descriptor* d = Lookup(s);
    if (!d || s == kFlatSelector || s == kCodeSelector) return false;
    *d = Descriptor{};
    return true;
}

bool SetSelectorBase(Selector s, uint32_t base) {
    Descriptor* d = Lookup(s);
    if (!d) return false;
    d->base = base;
    return true;
}

// Takes the last valid offset: a 64 KB segment needs 0xFFFF.
bool SetSelectorLimit(Selector s, uint32_t limit) {
    Descriptor* d = Lookup(s);
    if (!d) return false;
    d->limit = limit;
    return true;
}

bool SetSelectorRights(Selector s, uint16_t rights) {
    Descriptor* d = Lookup(s);
    if (!d) return false;
    d->rights = rights;
    return true;
}

// Points into the live table: later changes show through it, and Reset ends its life.
const Descriptor* GetDescriptor(Selector s) { return Lookup(s); }

uint8_t FarRead8(Selector s, uint32_t offset) {
    uint32_t a;
    return Linear(s, offset, 1, &a) ? PhysRead8(a) : 0;
}

uint16_t FarRead16(Selector s, uint32_t offset) {
    uint32_t a;
    return Linear(s, offset, 2, &a) ? PhysRead16(a) : 0;
}

uint32_t FarRead32(Selector s, uint32_t offset) {
    uint32_t a;
    return Linear(s, offset, 4, &a) ? PhysRead32(a) : 0;
}

void FarWrite8(Selector s, uint32_t offset, uint8_t value) {
    uint32_t a;
    if (Linear(s, offset, 1, &a)) PhysWrite8(a, value);
}

void FarWrite16(Selector s, uint32_t offset, uint16_t value) {
    uint32_t a;
    if (Linear(s, offset, 2, &a)) PhysWrite16(a, value);
}

void FarWrite32(Selector s, uint32_t offset, uint32_t value) {
    uint32_t a;
    if (Linear(s, offset, 4, &a)) PhysWrite32(a, value);
}

// The limit check is all or nothing. If the last byte is beyond the limit, the whole buffer is
// zeroed, whereas unmapped bytes within the limit zero only their own piece.
void FarRead(Selector s, uint32_t offset, void* dst, uint32_t count) {
    uint32_t a;
    if (count == 0) return;
    if (Linear(s, offset, count, &a)) {
        PhysRead(a, dst, count);
    } else {
        std::memset(dst, 0, count);
    }
}

void FarWrite(Selector s, uint32_t offset, const void* src, uint32_t count) {
    uint32_t a;
    if (count != 0 && Linear(s, offset, count, &a)) PhysWrite(a, src, count);
}

void FarFill(Selector s, uint32_t offset, uint8_t value, uint32_t count) {
    uint32_t a;
    if (count != 0 && Linear(s, offset, count, &a)) PhysFill(a, value, count);
}

uint8_t* FarSpan(Selector s, uint32_t offset, uint32_t count) {
    uint32_t a;
    // Zero is refused here because Linear would treat it as a count of one.
    if (count == 0 || !Linear(s, offset, count, &a)) return nullptr;
    return PhysSpan(a, count);
}

// ---- Routines the machine calls back -------------------------------------------------

uint32_t RegisterFarRoutine(Routine routine) {
    Machine& m = M();
    uint32_t offset = m.nextFarOffset;
    // Offsets are not reused after UnregisterFarRoutine, so a call to a stale one finds nothing
    // and CallFar returns false.
    m.nextFarOffset += 16;
    m.farRoutines[offset] = std::move(routine);
    return offset;
}

void UnregisterFarRoutine(uint32_t offset) { M().farRoutines.erase(offset); }

bool CallFar(Selector cs, uint32_t offset, Registers& r) {
    if (cs != kCodeSelector) return false;
    Machine& m = M();
    auto it = m.farRoutines.find(offset);
    if (it == m.farRoutines.end()) return false;
    // Erasing the map entry destroys the stored function, so the call must run on a copy.
    Routine copy = it->second;  // the routine may unregister itself
    copy(r);
    return true;
}

// The id goes low byte first, as CallEntry reads it back: id 0x0102 becomes F1 E0 02 01.
void EncodeEntryMarker(uint16_t id, uint8_t out[kEntryMarkerSize]) {
    out[0] = kMarker0;
    out[1] = kMarker1;
    out[2] = static_cast<uint8_t>(id);
    out[3] = static_cast<uint8_t>(id >> 8);
}

// The id is the index in the vector. Entries are not removed singly, so an id stays good until
// Reset.
uint16_t RegisterEntryRoutine(Routine routine) {
    Machine& m = M();
    m.entryRoutines.push_back(std::move(routine));
    return static_cast<uint16_t>(m.entryRoutines.size() - 1);
}

// `code` is a host pointer, not a machine address, and must have kEntryMarkerSize readable bytes.
bool CallEntry(const void* code, Registers& r) {
    if (!code) return false;
    const auto* b = static_cast<const uint8_t*>(code);
    if (b[0] != kMarker0 || b[1] != kMarker1) return false;
    uint16_t id = static_cast<uint16_t>(b[2] | (b[3] << 8));
    Machine& m = M();
    if (id >= m.entryRoutines.size() || !m.entryRoutines[id]) return false;
    m.entryRoutines[id](r);
    return true;
}

// ---- Profiles and the call log -------------------------------------------------------------

void Reset(const Profile& profile) {
    if (g_resetting) return;
    g_resetting = true;
    delete g_machine;
    // The pointer must be set before the installers run: they register handlers and map regions
    // through M(), which would otherwise find no machine while a nested Reset is refused.
    g_machine = new Machine;
    Machine& m = *g_machine;
    m.profile = profile;
    m.descriptors[kFlatSelector >> 3] = Descriptor{0, 0xFFFFFFFFu, 0x92, true};
    m.descriptors[kCodeSelector >> 3] = Descriptor{0, 0xFFFFFFFFu, 0x9A, true};
    devices::InstallMemory(profile);
    devices::InstallVideo(profile);
    devices::InstallDpmi(profile);
    devices::InstallMouse(profile);
    devices::InstallKeyboard(profile);
    devices::InstallSpeaker(profile);
    // Drops whatever the installers logged, so the log starts with the program's own calls.
    m.callLog.clear();
    g_resetting = false;
}

const Profile& CurrentProfile() { return M().profile; }

// A live view rather than a snapshot: it grows with further calls, and Reset invalidates it.
const std::vector<CallLogEntry>& CallLog() { return M().callLog; }

void ClearCallLog() { M().callLog.clear(); }

void SetCallLogEnabled(bool enabled) { M().callLogEnabled = enabled; }

}  // namespace pc
