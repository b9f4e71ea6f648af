// The virtual PC: registers and interrupts, the port bus, the 32-bit
// physical address space with its selectors, and what tests may inspect.
// The system's code reaches the machine only through this header, Dos.h,
// Speaker.h and Keyboard.h; the other headers of platform/ are for the
// hosts and the tests (Host.h, HeadlessHost.h, WindowHost.h, Input.h,
// KeyNames.h, Video.h, Screenshot.h, TextFont.h, Dpmi.h) or internal to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// The register structure of an interrupt call. Getters and setters share a
// name: r.ax() reads AX, r.ax(0x4F02) writes it and keeps the high half.
struct Registers {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    uint16_t es = 0, ds = 0, fs = 0, gs = 0, cs = 0, ss = 0;
    bool carry = false;
    bool zero = false;

#define PC_REG16(name, full)                                                  \
    uint16_t name() const { return static_cast<uint16_t>(full); }             \
    void name(uint16_t v) { full = (full & 0xFFFF0000u) | v; }
#define PC_REG8(lo, hi, full)                                                 \
    uint8_t lo() const { return static_cast<uint8_t>(full); }                 \
    void lo(uint8_t v) { full = (full & 0xFFFFFF00u) | v; }                   \
    uint8_t hi() const { return static_cast<uint8_t>(full >> 8); }            \
    void hi(uint8_t v) { full = (full & 0xFFFF00FFu) | (uint32_t(v) << 8); }
    PC_REG16(ax, eax) PC_REG16(bx, ebx) PC_REG16(cx, ecx) PC_REG16(dx, edx)
    PC_REG16(si, esi) PC_REG16(di, edi) PC_REG16(bp, ebp)
    PC_REG8(al, ah, eax) PC_REG8(bl, bh, ebx) PC_REG8(cl, ch, ecx) PC_REG8(dl, dh, edx)
#undef PC_REG16
#undef PC_REG8
};

// Calls software interrupt `number` (10h video BIOS and VBE, 16h keyboard,
// 31h DPMI, 33h mouse). Unknown interrupts return with the registers as
// they were and carry set.
void Interrupt(uint8_t number, Registers& r);

// The port bus. A 16-bit write is the low byte to `port` and the high byte
// to `port + 1`, as on the PC.
uint8_t In8(uint16_t port);
void Out8(uint16_t port, uint8_t value);
void Out16(uint16_t port, uint16_t value);

// ---- The physical address space -----------------------------------------

constexpr uint32_t kConventionalSize = 0xA0000;  // 640 KB of RAM
constexpr uint32_t kWindowBase = 0xA0000;        // 64 KB bank window
constexpr uint32_t kWindowSize = 0x10000;
constexpr uint32_t kTextBase = 0xB8000;          // text screen
constexpr uint32_t kTextSize = 0x8000;
constexpr uint32_t kRomBase = 0xC0000;           // video ROM (VBE strings, mode list)
constexpr uint32_t kRomSize = 0x8000;
constexpr uint32_t kHostBase = 0x40000000;       // program buffers given an address
constexpr uint32_t kLfbBase = 0xE0000000;        // linear frame buffer
constexpr uint32_t kVramSize = 8u << 20;         // 8 MB of video memory
constexpr uint32_t kBdaShiftFlags = 0x417;
constexpr uint32_t kBdaVideoMode = 0x449;

// A device or memory that answers a range of addresses. Offsets are from
// the start of the range.
class MemoryDevice {
public:
    virtual ~MemoryDevice() = default;
    virtual uint8_t Read8(uint32_t offset) = 0;
    virtual void Write8(uint32_t offset, uint8_t value) = 0;
    // Whole spans; the defaults go byte by byte.
    virtual void Read(uint32_t offset, void* dst, uint32_t count);
    virtual void Write(uint32_t offset, const void* src, uint32_t count);
    virtual void Fill(uint32_t offset, uint8_t value, uint32_t count);
    // A host pointer to [offset, offset + count) when that span is plain
    // memory, else null (the caller then goes through Read/Write).
    virtual uint8_t* Span(uint32_t offset, uint32_t count);
};

// Plain bytes at a fixed place (RAM, ROM, the text screen, VRAM behind the LFB).
class PlainMemory : public MemoryDevice {
public:
    PlainMemory(uint8_t* bytes, uint32_t size) : bytes_(bytes), size_(size) {}
    uint8_t Read8(uint32_t offset) override;
    void Write8(uint32_t offset, uint8_t value) override;
    void Read(uint32_t offset, void* dst, uint32_t count) override;
    void Write(uint32_t offset, const void* src, uint32_t count) override;
    void Fill(uint32_t offset, uint8_t value, uint32_t count) override;
    uint8_t* Span(uint32_t offset, uint32_t count) override;

private:
    uint8_t* bytes_;
    uint32_t size_;
};

// Maps `device` at [base, base + size); a later mapping of the same base
// replaces it. Reads outside every region give 0, writes are dropped.
void MapRegion(uint32_t base, uint32_t size, MemoryDevice* device);
void UnmapRegion(uint32_t base);

uint8_t PhysRead8(uint32_t address);
uint16_t PhysRead16(uint32_t address);
uint32_t PhysRead32(uint32_t address);
void PhysWrite8(uint32_t address, uint8_t value);
void PhysWrite16(uint32_t address, uint16_t value);
void PhysWrite32(uint32_t address, uint32_t value);
void PhysRead(uint32_t address, void* dst, uint32_t count);
void PhysWrite(uint32_t address, const void* src, uint32_t count);
void PhysFill(uint32_t address, uint8_t value, uint32_t count);
uint8_t* PhysSpan(uint32_t address, uint32_t count);

// Gives a buffer of the program a 32-bit address of its own, so that its
// address can travel in a register (ES:EDI with the flat selector). The
// buffer must outlive the mapping.
uint32_t MapHostBuffer(void* buffer, uint32_t size);
void UnmapHostBuffer(uint32_t address);

// ---- Selectors ------------------------------------------------------------

using Selector = uint16_t;
constexpr Selector kFlatSelector = 0x08;  // base 0, limit 4 GB: the program's DS
constexpr Selector kCodeSelector = 0x10;  // the program's CS

struct Descriptor {
    uint32_t base = 0;
    uint32_t limit = 0;
    uint16_t rights = 0;
    bool used = false;
};

Selector AllocSelector();  // 0 when the table is full
bool FreeSelector(Selector s);
bool SetSelectorBase(Selector s, uint32_t base);
bool SetSelectorLimit(Selector s, uint32_t limit);
bool SetSelectorRights(Selector s, uint16_t rights);
const Descriptor* GetDescriptor(Selector s);  // null for an unknown selector

// Memory behind a selector. Offsets beyond the limit read 0 and drop writes.
uint8_t FarRead8(Selector s, uint32_t offset);
uint16_t FarRead16(Selector s, uint32_t offset);
uint32_t FarRead32(Selector s, uint32_t offset);
void FarWrite8(Selector s, uint32_t offset, uint8_t value);
void FarWrite16(Selector s, uint32_t offset, uint16_t value);
void FarWrite32(Selector s, uint32_t offset, uint32_t value);
void FarRead(Selector s, uint32_t offset, void* dst, uint32_t count);
void FarWrite(Selector s, uint32_t offset, const void* src, uint32_t count);
void FarFill(Selector s, uint32_t offset, uint8_t value, uint32_t count);
uint8_t* FarSpan(Selector s, uint32_t offset, uint32_t count);

// ---- Code the machine calls back ------------------------------------------

using Routine = std::function<void(Registers&)>;

// A far routine of the program (the mouse event handler): the machine gives
// it an offset in kCodeSelector and calls it with CallFar.
uint32_t RegisterFarRoutine(Routine routine);
void UnregisterFarRoutine(uint32_t offset);
bool CallFar(Selector cs, uint32_t offset, Registers& r);

// Code inside the machine's own memory (the VBE 2.0 protected-mode entry
// points): a routine is given a 4-byte marker that the ROM holds in place of
// its instructions; calling the bytes of a marker, wherever they were copied
// to, runs the routine.
constexpr uint32_t kEntryMarkerSize = 4;
void EncodeEntryMarker(uint16_t id, uint8_t out[kEntryMarkerSize]);
uint16_t RegisterEntryRoutine(Routine routine);
bool CallEntry(const void* code, Registers& r);

// ---- Devices register here ------------------------------------------------

void RegisterInterrupt(uint8_t number, Routine handler);
// The handler now registered, so that a test can wrap a device's answer.
Routine InterruptHandler(uint8_t number);
void RegisterPortIn(uint16_t port, std::function<uint8_t()> handler);
void RegisterPortOut(uint16_t port, std::function<void(uint8_t)> handler);

// ---- The host ---------------------------------------------------------------

// Chooses the host that shows the screen and feeds the input, from
// ZOBRA_HOST (window, headless) and ZOBRA_SCRIPT. Without a display and
// without a script it prints why and returns false.
bool StartHost(const char* title);
void StopHost();

// Ends the program through its exit handlers (std::exit). An end the host
// asks for while they run (a signal, a closed window) then ends it at once;
// an exit from inside them ends at once with its code.
[[noreturn]] void ExitProgram(int exitCode);

// ---- Allocations --------------------------------------------------------

// True when an allocation made now is the program's own: on the thread the
// system's code runs on and outside every call into a host library. The
// window system and the drivers it loads allocate through the same global
// operator new, on threads of their own too; their blocks are not counted.
bool ProgramAllocation();
// True when `address` lies in the program's own code (the executable), not
// in a library it loaded: a return address tells who called.
bool ProgramCode(const void* address);

// ---- Profiles and tests ---------------------------------------------------

enum class VbeKind : uint8_t {
    Vbe20Linear,  // VBE 2.0 with linear frame buffer (the default)
    Vbe12Banked,  // VBE 1.2: banks only, no 4F0Ah, palette through the ports
    Vortex201,    // OEM string "VORTEX", VBE 2.01
    Vbe11,        // older than 1.2
};

struct Profile {
    VbeKind vbe = VbeKind::Vbe20Linear;
    uint16_t granularityKb = 64;   // 64 or 4
    bool splitWindows = false;     // window A read-only, window B write-only
    bool dacFixed8 = false;        // the 6-bit DAC request fails
    bool mouseDriver = true;
    bool lockRefused = false;      // DPMI 0600h fails
    bool dosAllocRefused = false;  // DPMI 0100h fails
    bool duplicateMode = false;    // a second 640x480x256 mode in the list
};

// Rebuilds the whole machine with `profile`: memory, devices, selectors,
// the call log. The machine builds itself with the default profile on first use.
void Reset(const Profile& profile = Profile{});
const Profile& CurrentProfile();

struct CallLogEntry {
    enum Kind : uint8_t { kInterrupt, kPortOut } kind;
    uint16_t number;  // interrupt number or port
    uint16_t ax, bx, cx, dx;  // for a port write, ax holds the value
};
const std::vector<CallLogEntry>& CallLog();
void ClearCallLog();
void SetCallLogEnabled(bool enabled);  // on by default; capped in size

}  // namespace pc
