/*
 * Talks to the video adapter through VBE calls and turns a chosen mode into the state and routine
 * table that the drawing code uses. BuildModeList asks the controller for its version and modes;
 * that version, kept in Svga, later decides how modes are set, banks switched and palettes loaded,
 * so it has to run before SetGraphicsMode. Calls that carry a data block go through CallVBE and
 * one shared buffer in conventional memory. SetGraphicsMode fills Svga and DriverRoutines
 * together, and RestoreTextMode undoes the selector, the linear span and the protected-mode table.
 */
#include "ui/graphics/SvgaDriver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Dos.h"
#include "ui/graphics/ProtectedMode.h"
#include "ui/graphics/SvgaRoutines.h"
#include "core/Exit.h"

DriverRoutineTable DriverRoutines;
SvgaState Svga;

namespace {

// AX after a VBE call that worked: AL = 4Fh says the function is supported, AH = 0 says it
// succeeded.
constexpr uint16_t kVbeOk = 0x004F;
// A descriptor limit is the last valid offset, so 8 MB gives 0x7FFFFF.
constexpr uint32_t kLfbLimit = (8u << 20) - 1;
constexpr size_t kModeListRoom = 4;  // kept free for an aligned end mark

// The frame buffer selector kept between mode sets, with the limit it was created with;
// LinearFrameBufferSelector compares that limit to tell whether the selector still stands.
struct LfbSelector {
    pc::Selector selector = 0;
    uint32_t limit = 0;
} g_lfb;

// For calls without a data block. The return value is the AX that came back, to be compared with
// kVbeOk; pass result when other registers carry the answer.
uint16_t Vbe(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, RealRegs* result = nullptr) {
    RealRegs in, out;
    in.ax = ax;
    in.bx = bx;
    in.cx = cx;
    in.dx = dx;
    RealModeInterrupt(0x10, in, out);
    if (result) *result = out;
    return out.ax;
}

// The ready flag alone is not enough: the selector must still exist and its base must still be the
// segment times 16. If the descriptor tables were rebuilt since, the buffer is allocated anew.
// Failure ends the program, so callers can use the buffer without a check.
void EnsureTransferBuffer() {
    if (Svga.transferReady) {
        const pc::Descriptor* d = pc::GetDescriptor(Svga.transferSelector);
        if (d && d->base == uint32_t(Svga.transferSegment) * 16) return;
    }
    if (!AllocRealMemory(kTransferSize, &Svga.transferSelector, &Svga.transferSegment,
                         &Svga.transferOffset)) {
        dos::PrintError("PM_allocRealSeg failed!\n");
        FatalExit(kExitGraphics);
    }
    Svga.transferReady = true;
}

// Copies a zero-ended real-mode string into the controller strings area.
class StringArea {
public:
    // Clearing the shared area invalidates the strings and mode list handed out by an earlier
    // GetControllerInfo.
    StringArea() { std::memset(Svga.controllerStrings, 0, sizeof Svga.controllerStrings); }

    const char* CopyString(uint32_t farPointer) {
        // The reserve is left out of the room, so used_ stays at or below 252 of the 256 bytes and
        // CopyModes finds at least two slots, whatever the strings took.
        const size_t room = sizeof Svga.controllerStrings - kModeListRoom - used_;
        if (room == 0) return "";
        char* dst = Svga.controllerStrings + used_;
        FarPointer p = MapRealPointer(static_cast<uint16_t>(farPointer >> 16),
                                      static_cast<uint16_t>(farPointer));
        size_t n = 0;
        // Stops one short of the room so that the ending zero fits; a longer string is cut.
        while (n + 1 < room) {
            char c = static_cast<char>(ReadFarByte(p.selector, p.offset + static_cast<uint32_t>(n)));
            if (c == 0) break;
            dst[n++] = c;
        }
        dst[n] = 0;
        used_ += n + 1;
        return dst;
    }

    // The raw mode list, cut to what is left and always ended by 0xFFFF.
    const uint16_t* CopyModes(uint32_t farPointer) {
        // Rounds up to an even offset, because the list is read as 16-bit words: 37 becomes 38, 38
        // stays.
        used_ = (used_ + 1) & ~size_t(1);
        auto* dst = reinterpret_cast<uint16_t*>(Svga.controllerStrings + used_);
        const size_t slots = (sizeof Svga.controllerStrings - used_) / 2;
        FarPointer p = MapRealPointer(static_cast<uint16_t>(farPointer >> 16),
                                      static_cast<uint16_t>(farPointer));
        size_t n = 0;
        while (n + 1 < slots) {
            uint16_t mode = ReadFarWord(p.selector, p.offset + static_cast<uint32_t>(2 * n));
            if (mode == kModeListEnd) break;
            dst[n++] = mode;
        }
        dst[n] = kModeListEnd;
        used_ += 2 * (n + 1);
        return dst;
    }

private:
    size_t used_ = 0;
};

// Folds just the text to upper case, so the prefix must be given in capitals. A text shorter than
// the prefix fails at its ending zero, before anything beyond it is read.
bool StartsWithIgnoreCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        char a = *text, b = *prefix;
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (a != b) return false;
    }
    return true;
}

// Bytes 31 to 38 hold size and position pairs for red, green, blue and the reserved bits.
void SetMasks(uint8_t* block, const uint8_t layout[8]) { std::memcpy(block + 31, layout, 8); }

// The smallest s with 64 >> s equal to the granularity in KB, or -1.
int GranularityShift(uint16_t kb) {
    for (int s = 0; s <= 6; ++s) {
        if ((64u >> s) == kb) return s;
    }
    return -1;
}

// Rounds a screen up to whole 64 KB banks, except that small 16-colour screens may take 8, 16 or
// 32 KB. With 80 bytes per line, 350 lines need 28000 bytes and give 0x8000; 480 lines need 38400,
// round to 0xA000, which is not one of the three sizes, and so give 0x10000.
uint32_t PageSize(int32_t bytesPerLine, int32_t height, int32_t bitsPerPixel) {
    const uint32_t bytes = uint32_t(bytesPerLine) * uint32_t(height);
    if (bitsPerPixel == 4) {
        const uint32_t rounded = (bytes + 0x1FFF) & ~0x1FFFu;
        if (rounded == 0x2000 || rounded == 0x4000 || rounded == 0x8000) return rounded;
    }
    return (bytes + 0xFFFF) & ~0xFFFFu;
}

// Falls back to the BIOS call when the protected-mode entry cannot be called, so the window is
// moved either way.
void SetWindow(bool protectedMode, uint16_t window, uint16_t position) {
    if (protectedMode) {
        pc::Registers r;
        r.ax(0x4F05);
        r.bx(window);
        r.dx(position);
        if (pc::CallEntry(Svga.setWindowEntry, r)) return;
    }
    Vbe(0x4F05, window, 0, position);
}

// One instance per combination, so that the choice is made once at the mode set. With two windows
// both move to the same bank, since one may serve reads and the other writes.
template <bool kTwoWindows, bool kProtectedMode>
void SwitchBank(int32_t bank) {
    // Skips the costly call for the bank already in place; the mode set stores -1 in currentBank
    // so that the first real bank is not skipped.
    if (bank == Svga.currentBank) return;
    Svga.currentBank = bank;
    const uint16_t position = BankPosition(bank);
    SetWindow(kProtectedMode, 0, position);
    if (kTwoWindows) SetWindow(kProtectedMode, 1, position);
}

// The three entries point into the copied table, so they must be cleared along with it.
void FreePMInterface() {
    if (Svga.pmInterface) delete[] Svga.pmInterface;
    Svga.pmInterface = nullptr;
    Svga.pmInterfaceSize = 0;
    Svga.setWindowEntry = Svga.setDisplayStartEntry = Svga.setPaletteEntry = nullptr;
}

// Reuses the earlier mapping while its descriptor still exists with the recorded limit; otherwise
// it maps again. Returns 0 when the mapping fails.
pc::Selector LinearFrameBufferSelector(uint32_t physicalBase) {
    if (g_lfb.selector) {
        const pc::Descriptor* d = pc::GetDescriptor(g_lfb.selector);
        if (d && d->limit == g_lfb.limit) return g_lfb.selector;
    }
    g_lfb.selector = MapPhysical(physicalBase, kLfbLimit);
    g_lfb.limit = kLfbLimit;
    return g_lfb.selector;
}

// Returns false when there is no entry or the call fails, so that the caller can go through the
// BIOS. The buffer is static because its flat address is cached between calls; count must be 0 to
// 256, which LoadPalette ensures.
bool SetPaletteProtectedMode(int first, int count, const uint8_t* records, bool wait) {
    static uint8_t buffer[256 * 4];
    static uint32_t address = 0;
    if (!Svga.setPaletteEntry) return false;
    std::memcpy(buffer, records, size_t(count) * 4);
    pc::Registers r;
    r.ax(0x4F09);
    r.bl(wait ? 0x80 : 0x00);
    r.cx(static_cast<uint16_t>(count));
    r.dx(static_cast<uint16_t>(first));
    r.es = pc::kFlatSelector;
    r.edi = FlatAddress(buffer, sizeof buffer, address);
    return pc::CallEntry(Svga.setPaletteEntry, r);
}

// Adapters below VBE 2.0 get the DAC ports; later ones try the protected-mode entry first and the
// BIOS second.
void LoadPaletteCall(int first, int count, const uint8_t* records, bool wait) {
    if (Svga.vbeVersion < 0x0200) {
        LoadDacThroughPorts(first, count, records, wait);
    } else if (!SetPaletteProtectedMode(first, count, records, wait)) {
        SetPaletteVBE(first, count, records, wait);
    }
}

}  // namespace

// ---- VBE calls --------------------------------------------------------------

void CallVBE(RealRegs& regs, void* block, uint32_t length) {
    if (length > kTransferSize) {
        dos::Print("VBE Transfer buffer is too small!\n");
        FatalExit(kExitGraphics);
    }
    // Must come before the segment and offset are read below, since it may replace the buffer.
    EnsureTransferBuffer();
    if (length) CopyToFar(Svga.transferSelector, Svga.transferOffset, block, length);
    SegRegs segs;
    segs.es = Svga.transferSegment;
    regs.di = Svga.transferOffset;
    RealRegs out;
    RealModeInterruptSeg(0x10, regs, out, segs);
    regs = out;
    // The block is copied back whatever AX says, so callers must check regs.ax before they trust
    // its contents.
    if (length) CopyFromFar(block, Svga.transferSelector, Svga.transferOffset, length);
}

// Returns 0 on failure; info.modes is then still null and Svga.vbeVersion unchanged, so test the
// result before walking the list.
uint16_t GetControllerInfo(VbeControllerInfo& info) {
    info = VbeControllerInfo{};
    // This signature asks for the VBE 2.0 form of the block; the BIOS replaces it with "VESA" when
    // it answers.
    std::memcpy(info.block, "VBE2", 4);
    RealRegs r;
    r.ax = 0x4F00;
    CallVBE(r, info.block, sizeof info.block);
    if (r.ax != kVbeOk || std::memcmp(info.block, "VESA", 4) != 0) return 0;
    uint16_t version = info.Version();
    StringArea area;
    info.oemString = area.CopyString(BlockDword(info.block, 6));
    if (version >= 0x0200) {
        info.vendorName = area.CopyString(BlockDword(info.block, 22));
        info.productName = area.CopyString(BlockDword(info.block, 26));
        info.productRevision = area.CopyString(BlockDword(info.block, 30));
    }
    info.modes = area.CopyModes(BlockDword(info.block, 14));
    // This adapter's VBE 2.0 services do not work; its 1.2 ones do.
    if (version > 0x0200 && StartsWithIgnoreCase(info.oemString, "VORTEX")) version = 0x0102;
    Svga.vbeVersion = version;
    return version;
}

// Returns false unless the call succeeds and attribute bit 0 marks the mode as supported. The
// block is then adjusted so that callers see one form of high-colour description.
bool GetModeInfo(uint16_t mode, uint8_t block[256]) {
    std::memset(block, 0, 256);
    RealRegs r;
    r.ax = 0x4F01;
    r.cx = mode;
    CallVBE(r, block, 256);
    if (r.ax != kVbeOk || !(BlockWord(block, 0) & 0x01)) return false;
    uint8_t& bitsPerPixel = block[25];
    uint8_t& memoryModel = block[27];
    // Byte 37 is the size of the reserved field: 16 bits with one reserved bit are really 5-5-5
    // colour.
    if (bitsPerPixel == 16 && block[37] == 1) bitsPerPixel = 15;
    // Some modes report more than 8 bits as packed pixels (model 4). They are turned into direct
    // colour (model 6) and given the usual masks for their depth.
    if (memoryModel == 4 && bitsPerPixel > 8) {
        memoryModel = 6;
        static const uint8_t k15[8] = {5, 10, 5, 5, 5, 0, 1, 15};
        static const uint8_t k16[8] = {5, 11, 6, 5, 5, 0, 0, 0};
        static const uint8_t k24[8] = {8, 16, 8, 8, 8, 0, 0, 0};
        static const uint8_t k32[8] = {8, 16, 8, 8, 8, 0, 8, 24};
        switch (bitsPerPixel) {
            case 15: SetMasks(block, k15); break;
            case 16: SetMasks(block, k16); break;
            case 24: SetMasks(block, k24); break;
            default: SetMasks(block, k32); break;
        }
    }
    return true;
}

// Plain BIOS modes on older adapters use function 0, which returns no status, so true is answered
// without proof.
bool SetVideoMode(uint16_t mode) {
    if (Svga.vbeVersion >= 0x0200 || mode >= 0x100) return Vbe(0x4F02, mode) == kVbeOk;
    Vbe(mode & 0xFF);  // AH = 0: the BIOS mode set
    return true;
}

int32_t GetCurrentMode() {
    RealRegs r;
    return Vbe(0x4F03, 0, 0, 0, &r) == kVbeOk ? r.bx : -1;
}

// BH carries the width and BL = 0 means set: 8 bits give BX = 0x0800. GetDACWidth passes BL = 1 to
// ask and reads BH.
bool SetDACWidth(int bits) { return Vbe(0x4F08, static_cast<uint16_t>(bits << 8)) == kVbeOk; }

int GetDACWidth() {
    RealRegs r;
    return Vbe(0x4F08, 0x0001, 0, 0, &r) == kVbeOk ? r.bx >> 8 : -1;
}

// Works on a local copy because CallVBE writes the block back, and records is const.
void SetPaletteVBE(int first, int count, const uint8_t* records, bool wait) {
    uint8_t block[256 * 4];
    if (count <= 0) return;
    if (count > 256) count = 256;
    std::memcpy(block, records, size_t(count) * 4);
    RealRegs r;
    r.ax = 0x4F09;
    r.bx = wait ? 0x80 : 0x00;
    r.cx = static_cast<uint16_t>(count);
    r.dx = static_cast<uint16_t>(first);
    CallVBE(r, block, uint32_t(count) * 4);
}

bool GetPMInterface() {
    if (Svga.pmInterface) return true;
    RealRegs in, out;
    in.ax = 0x4F0A;
    in.bx = 0;
    SegRegs segs;
    RealModeInterruptSeg(0x10, in, out, segs);
    // Three 16-bit offsets open the table, so fewer than 6 bytes cannot hold them.
    if (out.ax != kVbeOk || out.cx < 6) return false;
    auto* copy = new (std::nothrow) uint8_t[out.cx];
    if (!copy) return false;
    FarPointer p = MapRealPointer(segs.es, out.di);
    CopyFromFar(copy, p.selector, p.offset, out.cx);
    Svga.pmInterface = copy;
    Svga.pmInterfaceSize = out.cx;
    const uint8_t** entries[3] = {&Svga.setWindowEntry, &Svga.setDisplayStartEntry,
                                  &Svga.setPaletteEntry};
    // An offset that leaves no room for the entry marker inside the copy yields a null entry, and
    // callers then use the BIOS.
    for (int i = 0; i < 3; ++i) {
        const uint16_t offset = BlockWord(copy, 2 * i);
        *entries[i] = offset + pc::kEntryMarkerSize <= out.cx ? copy + offset : nullptr;
    }
    return true;
}

// ---- Mode list and mode set ---------------------------------------------------

uint16_t BuildModeList() {
    // A new look at the controller: its protected-mode interface is fetched
    // again at the next mode set.
    FreePMInterface();
    VbeControllerInfo info;
    const uint16_t version = GetControllerInfo(info);
    int n = 0;
    if (version) {
        uint8_t block[256];
        // The list lies in Svga.controllerStrings, so the GetModeInfo calls can reuse the transfer
        // buffer meanwhile. Stopping at kMaxModes keeps the last slot for the end mark.
        for (const uint16_t* m = info.modes; *m != kModeListEnd && n < kMaxModes; ++m) {
            if (*m < 0x100) continue;
            // Attribute bit 4 marks graphics modes; text modes are left out.
            if (GetModeInfo(*m, block) && (BlockWord(block, 0) & 0x10)) Svga.modeList[n++] = *m;
        }
    }
    Svga.modeList[n] = kModeListEnd;
    return version;
}

// Converts 64 KB banks into granularity units: with 4 KB granularity the shift is 4, so bank 3
// becomes position 48, and 48 times 4 KB is 192 KB.
uint16_t BankPosition(int32_t bank) {
    return static_cast<uint16_t>(uint32_t(bank) << Svga.granularityShift);
}

bool SetGraphicsMode(uint16_t mode) {
    // Drops the two top flag bits, among them kLinearFlag, because the mode information is asked
    // for by the bare number.
    const uint16_t plain = mode & 0x3FFF;
    const int32_t current = GetCurrentMode();
    if (current >= 0 && current != plain && current < 4) {
        Svga.fiftyLines = false;
        if (current == 3) {
            RealRegs r;
            Vbe(0x1130, 0, 0, 0, &r);
            // DL holds the number of text rows minus one, so 49 means 50 rows.
            Svga.fiftyLines = (r.dx & 0xFF) == 49;
        }
    }

    // The mode information comes first, so that a mode the driver cannot
    // serve leaves the screen as it is.
    uint8_t info[256];
    if (!GetModeInfo(plain, info)) return false;
    const bool linear = (mode & kLinearFlag) != 0;
    Svga.linearSpan = nullptr;
    Svga.linearSize = 0;
    const int shift = GranularityShift(BlockWord(info, 4));
    // Banks need a granularity that divides 64 KB evenly as a power of two; a linear mode does
    // without one.
    if (shift < 0 && !linear) return false;

    if (!SetVideoMode(mode)) return false;

    Svga.bytesPerLine = BlockWord(info, 16);
    Svga.maxX = BlockWord(info, 18) - 1;
    Svga.maxY = BlockWord(info, 20) - 1;
    Svga.bitsPerPixel = info[25];
    Svga.imagePages = info[29];
    Svga.pageSize = PageSize(Svga.bytesPerLine, Svga.maxY + 1, Svga.bitsPerPixel);
    Svga.granularityShift = shift < 0 ? 0 : shift;
    Svga.currentBank = -1;
    Svga.linear = linear;

    FillDriverRoutines(Svga.bitsPerPixel, linear);

    // Without a usable protected-mode interface the banks go through 4F05h.
    const bool protectedMode = Svga.vbeVersion >= 0x0200 && GetPMInterface() && Svga.setWindowEntry;
    // The low three attribute bits of window A mean present, readable and writable; unless all are
    // set, window B is moved too.
    Svga.twoWindows = (info[2] & 0x07) != 0x07;
    if (Svga.twoWindows) {
        DriverRoutines.switchBank = protectedMode ? SwitchBank<true, true> : SwitchBank<true, false>;
    } else {
        DriverRoutines.switchBank = protectedMode ? SwitchBank<false, true> : SwitchBank<false, false>;
    }

    SaveDataSelector();
    // Saved once, so that a second graphics mode set does not replace the original selector with a
    // graphics one.
    if (!Svga.savedSelectorKept) {
        Svga.savedSelector = Svga.videoSelector;
        Svga.savedSelectorKept = true;
    }
    Svga.videoSelector = GraphicsWindowSelector();
    DriverRoutines.setPage = SetActivePageBanked;

    if (linear) {
        const pc::Selector lfb = LinearFrameBufferSelector(BlockDword(info, 40));
        if (!lfb) {
            // Back to text first, so that the message can be read.
            RestoreTextMode();
            dos::Print("Unable to obtain linear framebuffer selector!\n");
            FatalExit(kExitGraphics);
        }
        Svga.videoSelector = lfb;
        DriverRoutines.setPage = SetActivePageLinear;
        const pc::Descriptor* d = pc::GetDescriptor(lfb);
        // The cap is applied before adding 1, which also keeps a limit of 0xFFFFFFFF from wrapping
        // to a size of 0.
        Svga.linearSize = d ? std::min<uint32_t>(d->limit, pc::kVramSize - 1) + 1 : 0;
        Svga.linearSpan = Svga.linearSize ? pc::FarSpan(lfb, 0, Svga.linearSize) : nullptr;
        if (!Svga.linearSpan) Svga.linearSize = 0;
    }

    // Comes last because the page routine depends on the mode, selector and bank state set above.
    DriverRoutines.setPage(0);
    return true;
}

void RestoreTextMode() {
    Svga.videoSelector = Svga.savedSelector;
    Svga.linearSpan = nullptr;
    Svga.linearSize = 0;
    FreePMInterface();
    SetVideoMode(3);
    // Function 1112h loads the 8x8 font, which gives mode 3 its 50 rows back.
    if (Svga.fiftyLines) Vbe(0x1112, 0);
}

void LoadPalette(int first, int count, const uint8_t* records, int chunk) {
    if (first < 0 || first > 255 || count <= 0) return;
    // Keeps the range inside the 256 entries: first 250 with count 10 loads 6.
    if (count > 256 - first) count = 256 - first;
    if (chunk == -1) {
        LoadPaletteCall(first, count, records, false);
        return;
    }
    // A chunk of 0 means one waiting call for everything. With 256 entries and chunk 100 the calls
    // take 100, 100 and 56.
    const int step = chunk < 1 ? count : chunk;
    for (int i = 0; i < count; i += step) {
        const int n = count - i < step ? count - i : step;
        LoadPaletteCall(first + i, n, records + 4 * i, true);
    }
}
