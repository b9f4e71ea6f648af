/*
 * Answers the VESA BIOS calls of the virtual video card. CallVbe picks a function by AL; the
 * function takes its arguments from the registers, works on the shared VideoState and reports in
 * AX. InstallVbe prepares the ROM area those answers point into: strings, mode list, window
 * function and, from version 2.0, the protected-mode table. It has to run before ControllerInfo,
 * which hands out the string offsets it records, and after the profile is set, since the profile
 * decides version, strings and modes.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/VideoDevice.h"

namespace pc::video {

namespace {

constexpr uint16_t kPackedAttributes = 0x009F;  // supported, info, TTY, colour, graphics, linear
constexpr uint16_t kPlanarAttributes = 0x001F;  // no linear: there are no linear 4-bit routines

// The controller's list in its order; modes 3 and 12h are BIOS modes only,
// 154h exists in the duplicate-mode profile alone.
constexpr ModeDescriptor kModes[] = {
    {0x0100, 640, 400, 8, kModelPacked, 640, kPackedAttributes, true, true},
    {0x0101, 640, 480, 8, kModelPacked, 640, kPackedAttributes, true, true},
    {0x0102, 800, 600, 4, kModelPlanar, 100, kPlanarAttributes, true, true},
    {0x0103, 800, 600, 8, kModelPacked, 800, kPackedAttributes, true, true},
    {0x0104, 1024, 768, 4, kModelPlanar, 128, kPlanarAttributes, true, true},
    {0x0105, 1024, 768, 8, kModelPacked, 1024, kPackedAttributes, true, true},
    {0x0106, 1280, 1024, 4, kModelPlanar, 160, kPlanarAttributes, true, true},
    {0x0107, 1280, 1024, 8, kModelPacked, 1280, kPackedAttributes, true, true},
    {0x0013, 320, 200, 8, kModelPacked, 320, 0x001F, true, true},
    {0x0150, 320, 200, 8, kModelPacked, 320, kPackedAttributes, true, true},
    {0x0151, 640, 480, 4, kModelPlanar, 80, kPlanarAttributes, true, true},
    {0x0152, 1600, 1200, 4, kModelPlanar, 200, kPlanarAttributes, true, true},
    {0x0153, 1600, 1200, 8, kModelPacked, 1600, kPackedAttributes, true, true},
    {0x0111, 640, 480, 16, kModelDirect, 1280, kPackedAttributes, true, false},
    {0x0108, 80, 60, 4, kModelText, 160, 0x000F, true, false},
    {0x0154, 640, 480, 8, kModelPacked, 640, kPackedAttributes, true, true},
    {0x0003, 80, 25, 4, kModelText, 160, 0x000F, false, true},
    {0x0012, 640, 480, 4, kModelPlanar, 80, 0x001F, false, true},
};
constexpr uint16_t kDuplicateMode = 0x0154;

// Real-mode segments count 16-byte units, so with this segment an offset into the ROM serves
// unchanged as the offset of a far pointer.
constexpr uint16_t kRomSegment = kRomBase >> 4;
constexpr uint16_t kRomStrings = 0x0040;
constexpr uint16_t kRomModeList = 0x0200;
constexpr uint16_t kRomWindowFunction = 0x0300;
constexpr uint16_t kRomPmTable = 0x0400;
// The protected-mode table: three entry offsets, the offset of the port
// and memory list (empty: FFFFh, FFFFh), then the three entries.
constexpr uint16_t kPmPortList = 8, kPmSetWindow = 12, kPmDisplayStart = 16, kPmSetPalette = 20;
// Entries start four bytes apart, so the last one, at 20, is counted up to 24.
constexpr uint16_t kPmTableLength = 24;

// Offsets from the start of the ROM, set by WriteRom and turned into far pointers by
// ControllerInfo.
struct RomStrings {
    uint16_t oem, vendor, product, revision;
};
RomStrings g_strings;

// AL = 4Fh says the function is supported; AH is 0 for success and 1 for failure.
constexpr uint16_t kOk = 0x004F, kFailed = 0x014F;

// Stores the low byte first whatever the host's byte order, and works at unaligned places: 0102h
// becomes 02h, 01h.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Segment in the high word, offset in the low one, so Put32 stores the offset first, as a far
// pointer lies in memory.
uint32_t RomPointer(uint16_t offset) { return (uint32_t(kRomSegment) << 16) | offset; }
// B800h:0010h gives B8010h. The sum is not cut to 20 bits.
uint32_t RealAddress(uint16_t segment, uint16_t offset) { return segment * 16u + offset; }

// The major number is in the high byte, so versions compare as plain integers. The feature tests
// in CallVbe, VbeAtLeast20 and ControllerInfo all rest on this value.
uint16_t Version() {
    switch (State().profile.vbe) {
        case VbeKind::Vbe12Banked: return 0x0102;
        case VbeKind::Vortex201: return 0x0201;
        case VbeKind::Vbe11: return 0x0101;
        default: return 0x0200;
    }
}

// Returns the offset just past the closing zero, where WriteRom puts the next string.
uint16_t WriteRomString(uint16_t at, std::string_view text) {
    PhysWrite(kRomBase + at, text.data(), static_cast<uint32_t>(text.size()));
    PhysWrite8(kRomBase + at + static_cast<uint32_t>(text.size()), 0);
    return static_cast<uint16_t>(at + text.size() + 1);
}

uint8_t ImagePages(const ModeDescriptor& m) {
    uint32_t page = uint32_t(m.bytesPerLine) * m.height;
    uint32_t memory = kVramSize;
    if (m.memoryModel == kModelText) memory = kTextSize;
    if (m.memoryModel == kModelPlanar) page *= 4;  // a page takes its bytes in every plane
    uint32_t pages = memory / page;
    // The field holds the page count less one. The clamp keeps it within a byte: 256 pages give
    // 255, and a mode too big for even one page gives 0 instead of wrapping.
    return static_cast<uint8_t>(std::clamp<uint32_t>(pages, 1, 256) - 1);
}

// ---- Memory the caller passes: a real-mode segment:offset, or in the
// protected-mode entries a selector:offset -------------------------------------

struct Block {
    bool protectedMode;
    uint16_t segment;
    uint32_t offset;

    // Real-mode callers pass the 16-bit DI; the protected-mode entry passes all of EDI, with ES as
    // a selector.
    static Block Real(const Registers& r) { return {false, r.es, r.di()}; }
    static Block Protected(const Registers& r) { return {true, r.es, r.edi}; }

    bool Reachable(uint32_t count) const {
        if (!protectedMode || count == 0) return true;
        const Descriptor* d = GetDescriptor(segment);
        // The limit is the last valid offset, hence count - 1. Subtracting instead of adding
        // offset and count avoids a 32-bit wrap: with limit 3FFh, 1024 bytes pass at offset 0 and
        // fail at offset 1.
        return d && offset <= d->limit && count - 1 <= d->limit - offset;
    }
    void Read(void* dst, uint32_t count) const {
        if (protectedMode) {
            FarRead(segment, offset, dst, count);
        } else {
            PhysRead(RealAddress(segment, static_cast<uint16_t>(offset)), dst, count);
        }
    }
    void Write(const void* src, uint32_t count) const {
        if (protectedMode) {
            FarWrite(segment, offset, src, count);
        } else {
            PhysWrite(RealAddress(segment, static_cast<uint16_t>(offset)), src, count);
        }
    }
};

// ---- The functions ------------------------------------------------------------------

void ControllerInfo(Registers& r) {
    const Block block = Block::Real(r);
    char signature[4];
    block.Read(signature, 4);
    // The caller asks for the long block by putting "VBE2" in its buffer, so this must be read
    // before the answer overwrites it.
    const bool full = std::memcmp(signature, "VBE2", 4) == 0 && VbeAtLeast20();
    const Profile& p = State().profile;
    std::array<uint8_t, 512> info{};
    std::memcpy(info.data(), "VESA", 4);
    Put16(&info[4], Version());
    Put32(&info[6], RomPointer(g_strings.oem));
    // Bit 0 tells that the DAC width can be switched. It is offered only where CallVbe also
    // accepts function 08h.
    Put32(&info[10], !p.dacFixed8 && Version() >= 0x0102 ? 1u : 0u);
    Put32(&info[14], RomPointer(kRomModeList));
    // Memory is given in 64 KB units.
    Put16(&info[18], static_cast<uint16_t>(kVramSize >> 16));
    if (full) {
        Put16(&info[20], 0x0100);
        Put32(&info[22], RomPointer(g_strings.vendor));
        Put32(&info[26], RomPointer(g_strings.product));
        Put32(&info[30], RomPointer(g_strings.revision));
    }
    // A caller that did not ask for the long form may have only 256 bytes, and more would
    // overwrite what follows its buffer.
    block.Write(info.data(), full ? 512 : 256);
    r.ax(kOk);
}

void ModeInfo(Registers& r) {
    // Drops bits 14 and 15, the flags of a mode-set request, so 4101h finds mode 101h.
    const ModeDescriptor* m = FindMode(r.cx() & 0x3FFF);
    if (!m || !m->listed) {
        r.ax(kFailed);
        return;
    }
    const Profile& p = State().profile;
    const bool text = m->memoryModel == kModelText;
    const uint16_t attributes = ModeAttributes(*m);
    std::array<uint8_t, 256> info{};
    Put16(&info[0], attributes);
    // Bit 0 means the window exists, bit 1 readable, bit 2 writable. With split windows A only
    // reads (03h) and B only writes (05h); otherwise A does both and B is absent.
    info[2] = p.splitWindows ? 0x03 : 0x07;
    info[3] = p.splitWindows ? 0x05 : 0x00;
    Put16(&info[4], static_cast<uint16_t>(State().window.Granularity() / 1024));
    Put16(&info[6], 64);
    Put16(&info[8], text ? 0xB800 : 0xA000);
    Put16(&info[10], p.splitWindows ? (text ? 0xB800 : 0xA000) : 0);
    Put32(&info[12], RomPointer(kRomWindowFunction));
    Put16(&info[16], m->bytesPerLine);
    Put16(&info[18], m->width);
    Put16(&info[20], m->height);
    info[22] = 8;
    info[23] = text || m->height <= 200 ? 8 : 16;
    info[24] = m->memoryModel == kModelPlanar || text ? 4 : 1;
    info[25] = m->bitsPerPixel;
    info[26] = 1;
    info[27] = m->memoryModel;
    info[28] = 0;
    info[29] = ImagePages(*m);
    info[30] = 1;
    if (m->memoryModel == kModelDirect) {
        // Size and position of red, green, blue and the reserved bits: 5 at 11, 6 at 5, 5 at 0,
        // none. Pure green is 07E0h.
        const uint8_t masks[8] = {5, 11, 6, 5, 5, 0, 0, 0};
        std::memcpy(&info[31], masks, sizeof masks);
    }
    // ModeAttributes clears bit 7 below version 2.0, so the address then stays zero.
    if (attributes & 0x80) Put32(&info[40], kLfbBase);
    Block::Real(r).Write(info.data(), info.size());
    r.ax(kOk);
}

void SetVbeMode(Registers& r) {
    const uint16_t bx = r.bx();
    // Bits 9 to 13 must be clear. Bit 14 asks for the linear buffer and bit 15 for memory to be
    // kept, so C101h sets mode 101h, linear, with false as the last argument.
    const bool known = (bx & 0x3E00) == 0;
    r.ax(known && SetMode(bx & 0x01FF, bx & 0x4000, !(bx & 0x8000)) ? kOk : kFailed);
}

void GetVbeMode(Registers& r) {
    const ModeState& m = State().mode;
    r.bx(static_cast<uint16_t>(m.mode | (m.linear ? 0x4000 : 0)));
    r.ax(kOk);
}

void Window(Registers& r) {
    // Also reached through the window function in ROM and the protected-mode table; it uses
    // registers alone, so one routine serves them all.
    BankWindow& w = State().window;
    const int window = r.bl();
    if (r.bh() == 0) {
        bool ok = window <= 1 && w.SetPosition(window, r.dx());
        r.ax(ok ? kOk : kFailed);
    } else if (r.bh() == 1 && window <= 1 && (window == 0 || State().profile.splitWindows)) {
        r.dx(w.Position(window));
        r.ax(kOk);
    } else {
        r.ax(kFailed);
    }
}

// The display start is kept but not shown: drawing always goes to page 0.
void DisplayStart(Registers& r) {
    VideoState& s = State();
    if (r.bl() == 0x00 || r.bl() == 0x80) {
        s.displayStartX = r.cx();
        s.displayStartY = r.dx();
        r.ax(kOk);
    } else if (r.bl() == 0x01) {
        r.bh(0);
        r.cx(s.displayStartX);
        r.dx(s.displayStartY);
        r.ax(kOk);
    } else {
        r.ax(kFailed);
    }
}

void DacWidth(Registers& r) {
    VideoState& s = State();
    if (r.bl() == 0) {
        if (s.profile.dacFixed8) {
            // AX is decided before BH is overwritten with the real width, because the test needs
            // the requested one.
            r.ax(r.bh() == 8 ? kOk : kFailed);
            r.bh(8);
            return;
        }
        // Any request below 8 gives 6, and BH reports the width actually set.
        s.dac.SetWidth(r.bh() >= 8 ? 8 : 6);
        ++s.generation;
        r.bh(static_cast<uint8_t>(s.dac.Width()));
        r.ax(kOk);
    } else if (r.bl() == 1) {
        r.bh(static_cast<uint8_t>(s.dac.Width()));
        r.ax(kOk);
    } else {
        r.ax(kFailed);
    }
}

// Records are {blue, green, red, 0} in the DAC width.
void Palette(Registers& r, const Block& block) {
    const uint8_t function = r.bl();
    const uint32_t count = r.cx(), first = r.dx();
    const bool set = function == 0x00 || function == 0x80;
    // The range test comes first and keeps count * 4 within the 1024 bytes of `records`. From
    // entry 250, 6 entries pass and 10 fail; an empty request at 256 passes.
    if ((!set && function != 0x01) || first > 256 || count > 256 - first ||
        !block.Reachable(count * 4)) {
        r.ax(kFailed);
        return;
    }
    VideoState& s = State();
    // Zeroed, so the unused fourth byte of each record reads back as 0.
    std::array<uint8_t, 1024> records{};
    if (set) {
        block.Read(records.data(), count * 4);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* rec = &records[i * 4];
            s.dac.SetEntry(static_cast<uint8_t>(first + i), rec[2], rec[1], rec[0]);
        }
        ++s.generation;
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = s.dac.Entries() + (first + i) * 3;
            records[i * 4] = e[2];
            records[i * 4 + 1] = e[1];
            records[i * 4 + 2] = e[0];
        }
        block.Write(records.data(), count * 4);
    }
    r.ax(kOk);
}

void ProtectedModeInterface(Registers& r) {
    if (r.bl() != 0) {
        r.ax(kFailed);
        return;
    }
    r.es = kRomSegment;
    r.di(kRomPmTable);
    r.cx(kPmTableLength);
    r.ax(kOk);
}

void WriteRom() {
    const char* oem = "Virtual SuperVGA";
    const char* vendor = "ZOBRA virtual PC";
    const char* product = "Virtual SuperVGA";
    const char* revision = "1.0";
    if (State().profile.vbe == VbeKind::Vortex201) {
        oem = "Vortex Graphics";
        vendor = "Vortex";
        product = "Vortex SuperVGA";
        revision = "2.01";
    }
    // The option ROM header: 55h, AAh, then the length in 512-byte blocks.
    const uint8_t signature[3] = {0x55, 0xAA, kRomSize / 512};
    PhysWrite(kRomBase, signature, sizeof signature);
    uint16_t at = kRomStrings;
    g_strings.oem = at;
    at = WriteRomString(at, oem);
    g_strings.vendor = at;
    at = WriteRomString(at, vendor);
    g_strings.product = at;
    at = WriteRomString(at, product);
    g_strings.revision = at;
    WriteRomString(at, revision);

    at = kRomModeList;
    for (const ModeDescriptor& m : kModes) {
        // FindMode applies the profile, so the duplicate mode is listed only where it can also be
        // set.
        if (m.listed && FindMode(m.number)) {
            PhysWrite16(kRomBase + at, m.number);
            at += 2;
        }
    }
    PhysWrite16(kRomBase + at, 0xFFFF);

    uint8_t marker[kEntryMarkerSize];
    const uint16_t window = RegisterEntryRoutine(Window);
    EncodeEntryMarker(window, marker);
    PhysWrite(kRomBase + kRomWindowFunction, marker, kEntryMarkerSize);

    // Below 2.0 CallVbe does not offer function 0Ah, so no caller is pointed at the table.
    if (!VbeAtLeast20()) return;
    const uint32_t table = kRomBase + kRomPmTable;
    PhysWrite16(table, kPmSetWindow);
    PhysWrite16(table + 2, kPmDisplayStart);
    PhysWrite16(table + 4, kPmSetPalette);
    PhysWrite16(table + 6, kPmPortList);
    // Two FFFFh words at once: the end of an empty port list and of an empty memory list.
    PhysWrite32(table + kPmPortList, 0xFFFFFFFFu);
    EncodeEntryMarker(window, marker);
    PhysWrite(table + kPmSetWindow, marker, kEntryMarkerSize);
    EncodeEntryMarker(RegisterEntryRoutine(DisplayStart), marker);
    PhysWrite(table + kPmDisplayStart, marker, kEntryMarkerSize);
    // The wrapper ties Palette to the selector form of the buffer address; CallVbe uses the same
    // code with the real-mode form.
    EncodeEntryMarker(RegisterEntryRoutine([](Registers& r) { Palette(r, Block::Protected(r)); }),
                      marker);
    PhysWrite(table + kPmSetPalette, marker, kEntryMarkerSize);
}

}  // namespace

// The result points into the constant table and stays valid; null means unknown, or a duplicate
// mode the profile lacks.
const ModeDescriptor* FindMode(uint16_t number) {
    if (number == kDuplicateMode && !State().profile.duplicateMode) return nullptr;
    for (const ModeDescriptor& m : kModes) {
        if (m.number == number) return &m;
    }
    return nullptr;
}

uint16_t ModeAttributes(const ModeDescriptor& mode) {
    return HasLinearFrameBuffer() ? mode.attributes : mode.attributes & ~0x0080;
}

bool VbeAtLeast20() { return Version() >= 0x0200; }
bool HasLinearFrameBuffer() { return VbeAtLeast20(); }

void InstallVbe() { WriteRom(); }

void CallVbe(Registers& r) {
    const uint16_t version = Version();
    switch (r.al()) {
        case 0x00: ControllerInfo(r); break;
        case 0x01: ModeInfo(r); break;
        case 0x02: SetVbeMode(r); break;
        case 0x03: GetVbeMode(r); break;
        case 0x05: Window(r); break;
        case 0x07: DisplayStart(r); break;
        // On an older version the call falls through with AX untouched, so the caller still sees
        // AL = 08h and takes it as unsupported.
        case 0x08:
            if (version >= 0x0102) DacWidth(r);
            break;
        case 0x09:
            if (version >= 0x0200) Palette(r, Block::Real(r));
            break;
        case 0x0A:
            if (version >= 0x0200) ProtectedModeInterface(r);
            break;
        default:
            break;  // not supported: AL stays unlike 4Fh
    }
}

}  // namespace pc::video
