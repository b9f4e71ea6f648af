/*
 * Runs a VESA display: it checks the BIOS, finds and sets modes, loads the palette and passes
 * drawing on to the routines in DriverRoutines. The constructor builds the mode list that
 * CheckMode and FindMode walk, so it has to come before both. SetModeVars is the common step of
 * looking up and setting a mode; it reads the mode's block into modeInfo and derives size, depth
 * and colour count from it. Palette colours are kept in 8 bits and scaled to dacWidth as they are
 * loaded.
 */
#include "ui/graphics/VesaCanvas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "ui/graphics/SvgaDriver.h"
#include "ui/graphics/UiGlobals.h"
#include "core/Exit.h"
#include "core/RunOnce.h"

namespace {

// GraphicsInfoText gets its mode line from the first mode set only.
RunOnce g_modeLine;

// Text that does not fit is cut off; the buffer stays terminated, so `used` is at most its size
// less one and the room passed on is at least one byte.
void AppendInfo(const char* text) {
    const size_t used = std::strlen(GraphicsInfoText);
    std::snprintf(GraphicsInfoText + used, sizeof GraphicsInfoText - used, "%s", text);
}

const char* Not(bool clear) { return clear ? "not " : ""; }

void LogController(const VbeControllerInfo& info) {
    const uint8_t* b = info.block;
    const uint16_t version = info.Version();
    WriteLog("Signature         : %c%c%c%c", b[0], b[1], b[2], b[3]);
    WriteLog("Version           : %d.%d", version >> 8, version & 0xFF);
    WriteLog("OEM String        : %s", info.oemString);
    WriteLog("Capabilities      : 0x%08X", info.Capabilities());
    // The block counts memory in units of 64 K: 16 is logged as 1024 K.
    WriteLog("Memory on board   : %d K", info.TotalMemory() * 64);
    // The high byte is the major version, so 0x0200 is 2.0; the OEM fields below exist from that
    // version on.
    if (version >= 0x0200) {
        const uint16_t rev = info.OemSoftwareRev();
        WriteLog("OEM Software Rev  : %d.%d", rev >> 8, rev & 0xFF);
        WriteLog("OEM Vendor Name   : %s", info.vendorName);
        WriteLog("OEM Product Name  : %s", info.productName);
        WriteLog("OEM Product Rev   : %s", info.productRevision);
    }
}

void LogWindow(char name, uint8_t attributes, uint16_t segment) {
    char line[80];
    int n = std::snprintf(line, sizeof line, "Window %c [0x%04X]  : %04X -> ", name, attributes, segment);
    if (!(attributes & 0x01)) {
        // n is the length of the text so far, so this goes on right after the arrow.
        std::snprintf(line + n, sizeof line - size_t(n), "not supported.");
    } else {
        std::snprintf(line + n, sizeof line - size_t(n), "%s%s", attributes & 0x02 ? "readable " : "",
                      attributes & 0x04 ? "writeable" : "");
    }
    WriteLog("%s", line);
}

const char* MemoryModelName(uint8_t model) {
    static const char* const kNames[] = {"Text mode",      "CGA Graphics", "Hercules graphics",
                                         "4-plane planar", "Packed pixel", "Non-chain 4, 256 colors",
                                         "Direct Color",   "YUV"};
    return model < 8 ? kNames[model] : nullptr;
}

// Answers 0 for depths whose colour count does not fit the type.
long long ColourCountOf(uint8_t bitsPerPixel) { return bitsPerPixel < 63 ? 1LL << bitsPerPixel : 0; }

}  // namespace

VesaCanvas::VesaCanvas() {
    VbeControllerInfo info;
    GetControllerInfo(info);
    const uint16_t version = BuildModeList();
    vbeVersion = version;
    // 0x0102 stands for version 1.2.
    if (version < 0x0102) {
        WriteLog("\nVESA: This program requires a VESA VBE 1.2 or higher implementation. Try");
        WriteLog("      installing the Universal VESA VBE for your video card, or contact");
        WriteLog("      your video card vendor and ask for a suitable TSR.");
        FatalExit(kExitCommandLine);
    }
    if (LogVesa) LogController(info);
    // Starts the text afresh; the first SetMode appends its lines to it.
    std::snprintf(GraphicsInfoText, sizeof GraphicsInfoText, "Using VESA %d.%d Extensions\non %s\n",
                  version >> 8, version & 0xFF, info.oemString);
    // 6 bits is the first choice. 8 bits counts only if the DAC also reports it when read back;
    // failing both, 6 is requested again and assumed.
    if (SetDACWidth(6)) {
        dacWidth = 6;
    } else if (SetDACWidth(8) && GetDACWidth() == 8) {
        dacWidth = 8;
    } else {
        SetDACWidth(6);
        dacWidth = 6;
    }
}

// Reads modeInfo, not the BIOS, so SetModeVars must have filled it for this mode first.
void VesaCanvas::LogModeInfo(int32_t mode) {
    const uint8_t* m = modeInfo;
    const uint16_t a = BlockWord(m, 0);
    WriteLog("\n--------------------");
    WriteLog("Mode 0x%04X", mode);
    WriteLog("--------------------");
    WriteLog("Attributes         : [%04X]", a);
    WriteLog("%*cMode is %savailable", 21, ' ', Not(!(a & 0x01)));
    if (!(a & 0x02)) WriteLog("%*cVESA INTERFACE ERROR: BIT 2 IS NOT SET", 21, ' ');
    WriteLog("%*cTTY BIOS output %ssupported", 21, ' ', Not(!(a & 0x04)));
    WriteLog("%*c%s%s", 21, ' ', a & 0x08 ? "Color " : "Monochrome ", a & 0x10 ? "Graphics mode" : "Text mode");
    WriteLog("%*c%sVGA-compatible mode", 21, ' ', a & 0x20 ? "Non-" : "");
    // This bit has the opposite sense of its neighbours: set means that banked mode is missing, so
    // it goes to Not without a negation.
    WriteLog("%*cBanked Mode is %ssupported", 21, ' ', Not(a & 0x40));
    WriteLog("%*cLinear Framebuffer is %ssupported", 21, ' ', Not(!(a & 0x80)));
    LogWindow('A', m[2], BlockWord(m, 8));
    LogWindow('B', m[3], BlockWord(m, 10));
    WriteLog("Window granularity : %d K", BlockWord(m, 4));
    WriteLog("Window size        : %d K", BlockWord(m, 6));
    WriteLog("Number of banks    : %d", m[26]);
    WriteLog("Bank size          : %d K", m[28]);
    WriteLog("Bank Switch Func   : 0x%X", BlockDword(m, 12));
    WriteLog("Resolution         : %d x %d x %lld", BlockWord(m, 18), BlockWord(m, 20), ColourCountOf(m[25]));
    WriteLog("Color depth        : %d bits/pixel (%d pages)", m[25], m[29]);
    WriteLog("Number of planes   : %d", m[24]);
    WriteLog("Scanline length    : %d bytes per scanline", BlockWord(m, 16));
    if (const char* name = MemoryModelName(m[27])) {
        WriteLog("Memory model       : %s", name);
    } else {
        WriteLog("Memory model       : unknown (%d)", m[27]);
    }
    WriteLog("-------------------\n");
}

// Answers 0 or an error code. On failure width, height and the other derived members keep their
// old values, but modeInfo may already hold the refused mode's block.
int32_t VesaCanvas::SetModeVars(int32_t mode) {
    if (!GetModeInfo(static_cast<uint16_t>(mode), modeInfo)) {
        WriteLog("VESA: VBE did not return mode info for mode 0x%04X!", mode);
        return kVesaNoModeInfo;
    }
    if (LogVesa) LogModeInfo(mode);
    // Both bits are required: 0x01 for available and 0x10 for graphics. An available text mode has
    // just the first and is refused.
    if ((BlockWord(modeInfo, 0) & 0x11) != 0x11) {
        if (LogVesa) WriteLog("VESA: Mode not available or not a graphics mode.");
        return kVesaModeUnsupported;
    }
    const uint8_t model = modeInfo[27];
    // Lets through 4-plane planar, packed pixel and non-chain 4.
    if (model < 3 || model > 5) {
        if (LogVesa) WriteLog("VESA: Not a valid memory-model.");
        return kVesaBadMemoryModel;
    }
    width = BlockWord(modeInfo, 18);
    height = BlockWord(modeInfo, 20);
    bitsPerPixel = modeInfo[25];
    bytesPerLine = BlockWord(modeInfo, 16);
    // 8 bits give 256. From 31 bits on the count would overflow int32_t and is set to 0.
    colourCount = bitsPerPixel < 31 ? int32_t(1) << bitsPerPixel : 0;
    return 0;
}

int32_t VesaCanvas::CheckMode(int32_t mode) {
    for (const uint16_t* m = Svga.modeList; *m != kModeListEnd; ++m) {
        // SetModeVars runs before the comparison, so every mode passed on the way overwrites the
        // members. On a match they describe the requested mode, otherwise the last usable one in
        // the list.
        if (SetModeVars(*m) == 0 && *m == mode) return mode;
    }
    if (LogVesa) WriteLog("Requested mode is not available.");
    return kModeNotAvailable;
}

// The qualified name binds to this class's CheckMode, even if a derived class has its own.
int32_t VesaCanvas::CheckModeAgain(int32_t mode) { return VesaCanvas::CheckMode(mode); }

int32_t VesaCanvas::FindMode(int32_t w, int32_t h, int32_t colours) {
    if (LogVesa) {
        WriteLog("Requested resolution : %dx%dx%ld\nChecking for VESA ...", w, h, long(colours));
        WriteLog("Checking Modes for match:");
    }
    int32_t found = kModeNotAvailable;
    for (const uint16_t* m = Svga.modeList; *m != kModeListEnd; ++m) {
        // All three values must match exactly. When a logged search runs on past the match, the
        // members end up describing a later mode; SetMode sets them again from the mode number.
        if (SetModeVars(*m) == 0 && width == w && height == h && colourCount == colours) {
            found = *m;
            // With the log on every mode is looked at, and the last match wins.
            if (!LogVesa) return found;
        }
    }
    if (found < 0 && LogVesa) WriteLog("Requested mode is not available.");
    return found;
}

// Answers 0 or an error code. The mode's variables come first, because the choice of linear frame
// buffer depends on its attributes and depth.
int32_t VesaCanvas::SetMode(int32_t mode) {
    const int32_t vars = SetModeVars(mode);
    if (vars != 0) {
        if (LogVesa) WriteLog("VESA: Cannot set graphics mode variables. Error: %d", vars);
        return vars;
    }
    if (LogVesa) WriteLog("Setting graphics mode 0x%04X", mode);
    auto request = static_cast<uint16_t>(mode);
    // The driver has linear routines for 8-bit modes only.
    if (UseLinearFrameBuffer && (BlockWord(modeInfo, 0) & 0x80) && bitsPerPixel == 8) {
        request |= kLinearFlag;
        if (LogVesa) WriteLog("VESA: Requesting use of the Linear Framebuffer");
    }
    if (!SetGraphicsMode(request)) {
        WriteLog("VESA: Cannot set graphics mode 0x%04X.", request);
        return kModeNotAvailable;
    }
    if (LogVesa) WriteLog("VESA: Switched to graphics mode.");
    // Set right after the switch, so that CloseGraphics restores text mode even if a later step
    // here fails.
    flags |= kGraphicsFlag;
    const int32_t current = GetCurrentMode();
    // Judged by the mode the driver reports, not by the request, which may not have been met in
    // full.
    const bool linear = current >= 0 && (current & kLinearFlag);
    if (linear && LogVesa) WriteLog("VESA: Using Linear Framebuffer (YES!)");
    if (g_modeLine.First()) {
        char line[64];
        std::snprintf(line, sizeof line, "Graphics Mode is %dx%dx256.\n", width, height);
        AppendInfo(line);
        AppendInfo(linear ? "Using Linear Framebuffer." : "Linear Framebuffer not available.");
    }
    // Entry 0 becomes black and 255 white; UpdatePalette then loads the whole table into the DAC.
    DefinePaletteEntry(0, 0, 0, 0);
    DefinePaletteEntry(255, 255, 255, 255);
    UpdatePalette(0, 255);
    if (LogVesa) WriteLog("VESA: Creating VesaMap");
    if (screenMap) delete screenMap;
    // The old map is gone by now. If memory runs out, nothrow gives null, so screenMap does not
    // keep pointing at the deleted map.
    screenMap = new (std::nothrow) VesaMap(width, height, 1);
    if (!screenMap) return kVesaNoMemory;
    // The rectangle includes its right and bottom edge, hence the 1 taken off.
    SetViewport(Rect(0, 0, width - 1, height - 1), true);
    return 0;
}

void VesaCanvas::CloseGraphics() {
    if (flags & kGraphicsFlag) RestoreTextMode();
    // With the flag cleared, a second call does nothing.
    flags &= ~kGraphicsFlag;
}

void* VesaCanvas::Suspend() { return nullptr; }
void VesaCanvas::Resume() {}
int32_t VesaCanvas::NumColors() { return colourCount; }

void VesaCanvas::SetPaletteEntry(int32_t index, int32_t r, int32_t g, int32_t b) {
    DefinePaletteEntry(index, r, g, b);
    // Guards the palette reads below, which need an index from 0 to 255.
    if (index < 0 || index > 255) return;
    // A 6-bit DAC takes 0..63, so 255 is sent as 63.
    const int shift = dacWidth == 6 ? 2 : 0;
    const uint8_t record[4] = {static_cast<uint8_t>(palette[index][2] >> shift),
                               static_cast<uint8_t>(palette[index][1] >> shift),
                               static_cast<uint8_t>(palette[index][0] >> shift), 0};
    LoadPalette(index, 1, record, -1);
}

void VesaCanvas::UpdatePalette(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last > 255) last = 255;
    // Also ends ranges wholly outside the table: 300..400 becomes 300..255. What passes has at
    // most 256 entries, the room in `records`.
    if (last < first) return;
    const int shift = dacWidth == 6 ? 2 : 0;
    uint8_t records[256 * 4];
    const int count = last - first + 1;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = palette[first + i];
        // Records hold blue, green, red, 0, the reverse of the order in `palette`.
        records[4 * i + 0] = static_cast<uint8_t>(e[2] >> shift);
        records[4 * i + 1] = static_cast<uint8_t>(e[1] >> shift);
        records[4 * i + 2] = static_cast<uint8_t>(e[0] >> shift);
        records[4 * i + 3] = 0;
    }
    LoadPalette(first, count, records, count);
}

void VesaCanvas::Clear(int32_t c) {
    // The entry is null in modes for which FillDriverRoutines has no variant.
    if (DriverRoutines.clear) DriverRoutines.clear(c);
}

void VesaCanvas::DrawText(int32_t x, int32_t y, const char* text, int32_t c, const uint8_t* fontData) {
    // Must be set before the call, because the text routine takes its clip from Svga and not from
    // an argument. x and y count from the viewport's corner, so that corner is added to get screen
    // coordinates.
    Svga.textClip = Rect(vpLeft, vpTop, vpRight, vpBottom);
    if (DriverRoutines.text) {
        DriverRoutines.text(vpLeft + x, vpTop + y, text, c, fontData, writeMode);
    }
}
