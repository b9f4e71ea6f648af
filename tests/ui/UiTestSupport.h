// Shared helpers of the graphics tests: a canvas on a fresh virtual PC,
// a temp directory for the run log, pixels read back from VRAM.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/RunOnce.h"
#include "tests/support/ScratchDir.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "platform/Machine.h"
#include "platform/Video.h"
#include "ui/graphics/SvgaDriver.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"

namespace uitest {

// Mode numbers of the virtual adapter.
constexpr int kMode640x480x256 = 0x101;
constexpr int kMode800x600x256 = 0x103;
constexpr int kMode1024x768x256 = 0x105;
constexpr int kMode640x480x16 = 0x151;
constexpr int kMode800x600x16 = 0x102;

// A scratch directory for a fixture's whole test, removed when it goes.
class FixtureDir {
public:
    std::filesystem::path Make() {
        scratch = std::make_unique<ScratchDir>();
        return scratch->HostPath();
    }
    void Remove() { scratch.reset(); }

private:
    std::unique_ptr<ScratchDir> scratch;
};

inline std::string DosPathOf(const std::filesystem::path& p) { return dos::ToDosPath(p.string()); }

// The run log goes to `dir`.
inline void UseHomeDir(const std::filesystem::path& dir) {
    std::string home = DosPathOf(dir);
    if (home.empty() || home.back() != '\\') home += '\\';
    std::snprintf(HomeDir, sizeof HomeDir, "%s", home.c_str());
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string DataFont(const char* name) {
    return DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / name);
}

// A pixel of the current mode as the adapter holds it.
inline int Pixel(int x, int y) {
    const pc::video::ModeState m = pc::video::CurrentMode();
    const uint8_t* vram = pc::video::Vram();
    if (m.bitsPerPixel == 8) return vram[size_t(y) * m.bytesPerLine + x];
    const size_t offset = size_t(y) * m.bytesPerLine + size_t(x) / 8;
    int value = 0;
    for (int p = 0; p < 4; ++p) {
        if (vram[p * pc::video::kPlaneStride + offset] & (0x80 >> (x % 8))) value |= 1 << p;
    }
    return value;
}

// Every pixel of the screen, row by row.
inline std::vector<uint8_t> Snapshot() {
    const pc::video::ModeState m = pc::video::CurrentMode();
    std::vector<uint8_t> pixels(size_t(m.width) * m.height);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) pixels[size_t(y) * m.width + x] = static_cast<uint8_t>(Pixel(x, y));
    }
    return pixels;
}

struct Point2 {
    int x, y;
    bool operator==(const Point2& o) const { return x == o.x && y == o.y; }
    bool operator<(const Point2& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// The pixels that are not 0, in row order.
inline std::vector<Point2> SetPixels(int x0, int y0, int x1, int y1) {
    std::vector<Point2> out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (Pixel(x, y)) out.push_back({x, y});
        }
    }
    return out;
}

// Profiles that differ in how video memory is reached.
struct ScreenKind {
    const char* name;
    pc::Profile profile;
    int mode;
    bool linearSwitch;
};

// Int 10h answered by the virtual adapter's VBE alone, so that a test can
// change a call before it and the answer after it (a failing function, a
// mode information field). Other functions of the video BIOS do nothing.
using VbeHook = std::function<bool(pc::Registers&)>;            // true: answered here
using VbeAfter = std::function<void(const pc::Registers& in, pc::Registers& out)>;
inline void HookVbe(VbeHook before, VbeAfter after) {
    pc::Routine bios = pc::InterruptHandler(0x10);
    pc::RegisterInterrupt(0x10, [bios, before, after](pc::Registers& r) {
        if (r.ah() != 0x4F) return;
        const pc::Registers in = r;
        if (before && before(r)) return;
        bios(r);
        if (after) after(in, r);
    });
}

inline uint32_t RealAddress(const pc::Registers& r) { return uint32_t(r.es) * 16 + r.di(); }

inline size_t CountInterrupts(uint8_t number, uint16_t ax) {
    size_t n = 0;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.kind == pc::CallLogEntry::kInterrupt && e.number == number && e.ax == ax) ++n;
    }
    return n;
}

inline size_t CountPortWrites(uint16_t port) {
    size_t n = 0;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.kind == pc::CallLogEntry::kPortOut && e.number == port) ++n;
    }
    return n;
}

// A VesaCanvas on a fresh machine, its log in a temp directory.
class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test is a run of its own: the mode line comes once again.
        ResetRunState();
        dir = scratch.Make();
        UseHomeDir(dir);
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
    }

    void TearDown() override {
        canvas.reset();
        scratch.Remove();
    }

    // A new machine and canvas; with mode >= 0 that mode is set.
    void Start(const pc::Profile& profile, int mode = -1) {
        canvas.reset();
        pc::Reset(profile);
        canvas = std::make_unique<VesaCanvas>();
        if (mode >= 0) {
            ASSERT_EQ(canvas->SetMode(mode), 0);
        }
    }
    void Start(int mode) { Start(pc::Profile{}, mode); }
    void Start(const ScreenKind& kind) {
        UseLinearFrameBuffer = kind.linearSwitch ? 1 : 0;
        Start(kind.profile, kind.mode);
    }

    std::string Log() const { return ReadFile(dir / "ZOBRA.ERR"); }

    FixtureDir scratch;
    std::filesystem::path dir;
    std::unique_ptr<VesaCanvas> canvas;
};

inline pc::Profile Banked12() {
    pc::Profile p;
    p.vbe = pc::VbeKind::Vbe12Banked;
    return p;
}

inline std::vector<ScreenKind> EightBitKinds() {
    pc::Profile gran4;
    gran4.granularityKb = 4;
    pc::Profile split;
    split.splitWindows = true;
    return {
        {"linear", pc::Profile{}, kMode640x480x256, true},
        {"banked VBE 2.0", pc::Profile{}, kMode640x480x256, false},
        {"banked VBE 1.2", Banked12(), kMode640x480x256, true},
        {"4 KB granularity", gran4, kMode640x480x256, false},
        {"split windows", split, kMode640x480x256, false},
    };
}

inline std::vector<ScreenKind> AllKinds() {
    std::vector<ScreenKind> kinds = EightBitKinds();
    kinds.push_back({"planar", pc::Profile{}, kMode640x480x16, true});
    kinds.push_back({"planar VBE 1.2", Banked12(), kMode640x480x16, true});
    return kinds;
}

}  // namespace uitest
