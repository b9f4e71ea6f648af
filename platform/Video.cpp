/*
 * Sets video modes and keeps the shared VideoState, the BIOS data area and the generation counter
 * in step, so that programs reading low memory and hosts polling for changes see the same mode.
 * InstallVideo has to run first: it stores the profile and the VRAM pointer that SetMode relies
 * on, maps the memory windows, installs the ports and the BIOS, and ends by setting mode 3. The
 * text screen is reached through physical memory at kTextBase and is cleared separately from VRAM.
 */
#include <cstring>

#include "platform/Devices.h"
#include "platform/VideoDevice.h"

namespace pc::video {

namespace {
// VRAM lives as long as the process: the hosts keep pointers into it.
uint8_t g_vram[kVramSize];

constexpr uint32_t kBdaColumns = 0x44A;
constexpr uint32_t kBdaPageSize = 0x44C;
constexpr uint32_t kBdaPageStart = 0x44E;
constexpr uint32_t kBdaCursor = 0x450;  // column, row for each of 8 pages
constexpr uint32_t kBdaCursorEnd = 0x460;
constexpr uint32_t kBdaCursorStart = 0x461;
constexpr uint32_t kBdaActivePage = 0x462;
constexpr uint32_t kBdaCrtcPort = 0x463;
constexpr uint32_t kBdaRows = 0x484;  // rows - 1
constexpr uint32_t kBdaCharHeight = 0x485;

// Anything but a power of two up to 64 falls back to 64 KB: 16 gives 16384 bytes, while 0, 48 and
// 128 give 65536.
uint32_t GranularityBytes(const Profile& p) {
    uint16_t kb = p.granularityKb;
    bool powerOfTwo = kb != 0 && (kb & (kb - 1)) == 0;
    return (powerOfTwo && kb <= 64 ? kb : 64) * 1024u;
}

void ClearTextScreen() {
    uint8_t* text = PhysSpan(kTextBase, kTextSize);
    if (!text) return;
    for (uint32_t i = 0; i < kTextSize; i += 2) {
        text[i] = ' ';
        text[i + 1] = 0x07;
    }
}

void WriteBiosDataArea(const ModeDescriptor& m) {
    bool text = m.memoryModel == kModelText;
    // A 640x480 mode gets 16-line characters and 30 rows, stored below as 29; a 320x200 mode gets
    // 8-line characters and 25 rows. For text, the height is already in rows.
    int charHeight = text ? 16 : (m.height <= 200 ? 8 : 16);
    int rows = text ? m.height : m.height / charHeight;
    // VBE modes have no BIOS number; FFh never looks like a text mode.
    PhysWrite8(kBdaVideoMode, m.number < 0x100 ? static_cast<uint8_t>(m.number) : 0xFF);
    PhysWrite16(kBdaColumns, text ? m.width : m.width / 8);
    PhysWrite16(kBdaPageSize, text ? static_cast<uint16_t>(m.width * rows * 2) : 0);
    PhysWrite16(kBdaPageStart, 0);
    for (uint32_t i = 0; i < 16; ++i) PhysWrite8(kBdaCursor + i, 0);
    PhysWrite8(kBdaCursorEnd, 7);
    PhysWrite8(kBdaCursorStart, 6);
    PhysWrite8(kBdaActivePage, 0);
    PhysWrite16(kBdaCrtcPort, 0x3D4);
    PhysWrite8(kBdaRows, static_cast<uint8_t>(rows - 1));
    PhysWrite16(kBdaCharHeight, static_cast<uint16_t>(charHeight));
}
}  // namespace

// Constant-initialized, so that a reset during static initialization finds it ready.
constinit VideoState g_video;

bool SetMode(uint16_t number, bool linear, bool clear) {
    // The checks come before any change, so a refused mode leaves the current one fully in place.
    const ModeDescriptor* m = FindMode(number);
    if (!m || !m->settable) return false;
    if (linear && !(ModeAttributes(*m) & 0x80)) return false;
    VideoState& s = State();
    const bool text = m->memoryModel == kModelText;
    s.mode = ModeState{};
    s.mode.text = text;
    s.mode.mode = number;
    s.mode.linear = linear;
    s.mode.width = m->width;
    s.mode.height = m->height;
    s.mode.bitsPerPixel = text ? 0 : m->bitsPerPixel;
    s.mode.bytesPerLine = text ? 0 : m->bytesPerLine;
    s.dac.Reset(s.profile.dacFixed8 ? 8 : 6);
    s.gc.Reset();
    s.window.Configure(GranularityBytes(s.profile), s.profile.splitWindows);
    s.window.SetPlanar(m->memoryModel == kModelPlanar);
    s.displayStartX = s.displayStartY = 0;
    if (clear) {
        if (text) {
            ClearTextScreen();
        } else {
            std::memset(s.vram, 0, kVramSize);
        }
    }
    WriteBiosDataArea(*m);
    ++s.generation;
    return true;
}

// Assumes 80 columns and a text mode, which the font call checks beforehand: 50 rows give 8-line
// characters and a page of 8000 bytes. The screen's contents and the cursor position stay as they
// are.
void SetTextRows(int rows) {
    VideoState& s = State();
    s.mode.height = rows;
    PhysWrite8(kBdaRows, static_cast<uint8_t>(rows - 1));
    PhysWrite16(kBdaCharHeight, rows == 50 ? 8 : 16);
    PhysWrite16(kBdaPageSize, static_cast<uint16_t>(80 * rows * 2));
    ++s.generation;
}

// ---- What the hosts and the tests see -----------------------------------------------

ModeState CurrentMode() { return State().mode; }
uint8_t* Vram() { return g_vram; }
const uint8_t* Dac() { return State().dac.Entries(); }
int DacWidth() { return State().dac.Width(); }
uint64_t Generation() { return State().generation; }
void Touch() { ++State().generation; }

}  // namespace pc::video

namespace pc::devices {

void InstallVideo(const Profile& profile) {
    using namespace pc::video;
    VideoState& s = State();
    s.profile = profile;
    s.vram = g_vram;
    // Setting mode 3 at the end clears only the text screen, so VRAM is zeroed here.
    std::memset(s.vram, 0, kVramSize);
    s.dac = VgaDac{};
    s.sequencerIndex = 0;
    s.inputStatus = 0;
    s.window.Configure(GranularityBytes(profile), profile.splitWindows);
    MapRegion(kWindowBase, kWindowSize, &s.window);
    if (HasLinearFrameBuffer()) MapRegion(kLfbBase, kVramSize, &s.lfb);
    InstallVgaPorts();
    InstallVideoBios();
    InstallVbe();
    // The generation is raised but not reset, so a host that kept the last value still sees a
    // change.
    SetMode(3, false, true);
}

}  // namespace pc::devices
