/*
 * Checks the VESA driver's dealings with the adapter's BIOS: where palette and bank changes go,
 * which modes are listed, how text mode comes back, and how odd or failing BIOS answers are
 * handled. Tests start an emulated adapter from a profile, or reset it and use HookVbe to answer a
 * call or edit its result block, then mostly set a mode and draw. The outcome is read from the
 * call log, video memory, the DAC and the Svga globals. UseLinearFrameBuffer is a global too and
 * has to be set before the mode is.
 */
#include <algorithm>
#include <cstring>

#include "tests/ui/UiTestSupport.h"
#include "ui/graphics/SvgaRoutines.h"

namespace {

using namespace uitest;

class SvgaDriverTest : public CanvasTest {};

// Where the palette and the banks go, by adapter.
TEST_F(SvgaDriverTest, PaletteAndBanksGoWhereTheVersionSays) {
    // In spite of the 2.01 in its name, this adapter must be driven as VBE 1.2, through ports and
    // int 10h.
    pc::Profile vortex;
    vortex.vbe = pc::VbeKind::Vortex201;
    struct Case {
        const char* name;
        pc::Profile profile;
        uint16_t version;
        bool ports;  // palette through 3C8h/3C9h, banks through int 10h
    } cases[] = {
        {"VBE 2.0", pc::Profile{}, 0x0200, false},
        {"VBE 1.2", Banked12(), 0x0102, true},
        {"VORTEX 2.01", vortex, 0x0102, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLinearFrameBuffer = 0;
        Start(c.profile, kMode640x480x256);
        EXPECT_EQ(canvas->GetVbeVersion(), c.version);
        pc::ClearCallLog();
        canvas->SetPaletteEntry(5, 255, 128, 3);
        // 300 x 640 = 192000 lies between 131072 and 196608, so one bank holds the row.
        DriverRoutines.hline(0, 639, 300, 1, 7);  // in bank 2
        EXPECT_EQ(CountPortWrites(0x3C9) == 3, c.ports);
        EXPECT_EQ(CountInterrupts(0x10, 0x4F09), 0u);
        EXPECT_EQ(CountInterrupts(0x10, 0x4F05) > 0, c.ports);
        EXPECT_EQ(pc::video::Dac()[5 * 3], 63);
        EXPECT_EQ(Pixel(100, 300), 7);
    }
}

TEST_F(SvgaDriverTest, ModeListHoldsOnlyListedGraphicsModes) {
    Start(pc::Profile{});
    int n = 0;
    bool has101 = false, has151 = false;
    for (const uint16_t* m = Svga.modeList; *m != kModeListEnd; ++m, ++n) {
        EXPECT_GE(*m, 0x100);
        EXPECT_NE(*m, 0x108);  // the text mode
        has101 |= *m == 0x101;
        has151 |= *m == 0x151;
    }
    EXPECT_LE(n, kMaxModes);
    EXPECT_TRUE(has101);
    EXPECT_TRUE(has151);
}

TEST_F(SvgaDriverTest, TextRowsComeBackAfterGraphics) {
    for (int rows : {25, 50}) {
        SCOPED_TRACE(rows);
        Start(pc::Profile{});
        if (rows == 50) {
            pc::Registers r;
            // Function 1112h loads the 8 x 8 font, giving 50 rows; it must run before the mode
            // set, because the rows in use at that point are the ones to come back.
            r.ax(0x1112);
            pc::Interrupt(0x10, r);
        }
        ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
        EXPECT_FALSE(pc::video::CurrentMode().text);
        canvas->CloseGraphics();
        EXPECT_TRUE(pc::video::CurrentMode().text);
        EXPECT_EQ(pc::video::CurrentMode().height, rows);
        // A second round trip, as after a DOS shell.
        ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
        canvas->CloseGraphics();
        EXPECT_EQ(pc::video::CurrentMode().height, rows);
    }
}

TEST_F(SvgaDriverTest, BankNumbersAreShiftedByTheGranularity) {
    struct Case {
        uint16_t granularityKb;
        bool split;
        uint16_t position;
        size_t calls;  // one per window moved
    } cases[] = {{64, false, 3, 1}, {4, false, 48, 1}, {4, true, 48, 2}};
    // A position counts granules: bank 3 starts at 3 x 64 = 192 KB, which is position 3 with 64 KB
    // granules and 192 / 4 = 48 with 4 KB ones. Split windows take one call each to move.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.granularityKb);
        pc::Profile p = Banked12();
        p.granularityKb = c.granularityKb;
        p.splitWindows = c.split;
        Start(p, kMode640x480x256);
        pc::ClearCallLog();
        DriverRoutines.switchBank(3);
        DriverRoutines.switchBank(3);  // already mapped: no call
        std::vector<pc::CallLogEntry> moves;
        for (const pc::CallLogEntry& e : pc::CallLog()) {
            if (e.kind == pc::CallLogEntry::kInterrupt && e.number == 0x10 && e.ax == 0x4F05) moves.push_back(e);
        }
        ASSERT_EQ(moves.size(), c.calls);
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].bx, i);
            EXPECT_EQ(moves[i].dx, c.position);
        }
    }
}

TEST_F(SvgaDriverTest, ProtectedModeInterfaceIsFetchedAgainAfterTheTextMode) {
    UseLinearFrameBuffer = 0;
    Start(pc::Profile{}, kMode640x480x256);
    ASSERT_NE(Svga.pmInterface, nullptr);
    canvas->CloseGraphics();
    // Leaving graphics drops the interface pointers, and the next mode set has to fetch them
    // before a bank switch can use the entry point.
    EXPECT_EQ(Svga.pmInterface, nullptr);
    EXPECT_EQ(Svga.setWindowEntry, nullptr);
    ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
    ASSERT_NE(Svga.setWindowEntry, nullptr);
    pc::ClearCallLog();
    DriverRoutines.hline(0, 639, 400, 1, 9);
    EXPECT_EQ(CountInterrupts(0x10, 0x4F05), 0u);  // through the entry point
    EXPECT_EQ(Pixel(320, 400), 9);
}

TEST_F(SvgaDriverTest, WithoutTheProtectedModeInterfaceBanksGoThroughTheBios) {
    UseLinearFrameBuffer = 0;
    pc::Reset();
    HookVbe(
        [](pc::Registers& r) {
            // Answers 4F0Ah, the request for the protected mode interface, with the failure status
            // 014Fh. False lets other calls go on to the emulated BIOS.
            if (r.ax() != 0x4F0A) return false;
            r.ax(0x014F);
            return true;
        },
        nullptr);
    canvas = std::make_unique<VesaCanvas>();
    ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
    EXPECT_EQ(Svga.pmInterface, nullptr);
    pc::ClearCallLog();
    DriverRoutines.hline(0, 639, 300, 1, 5);
    canvas->SetPaletteEntry(5, 40, 80, 120);
    canvas->UpdatePalette();
    EXPECT_GT(CountInterrupts(0x10, 0x4F05), 0u);
    EXPECT_EQ(Pixel(639, 300), 5);
    EXPECT_EQ(pc::video::Dac()[5 * 3 + 2], 30);
    // One entry at once, the whole palette at the retrace.
    std::vector<pc::CallLogEntry> loads;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.kind == pc::CallLogEntry::kInterrupt && e.number == 0x10 && e.ax == 0x4F09) loads.push_back(e);
    }
    // BL = 80h asks for loading during the vertical retrace; CX is the count of entries and DX the
    // first, so SetPaletteEntry gives 1 and 5, UpdatePalette 256 and 0.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].bx & 0xFF, 0x00);
    EXPECT_EQ(loads[0].cx, 1);
    EXPECT_EQ(loads[0].dx, 5);
    EXPECT_EQ(loads[1].bx & 0xFF, 0x80);
    EXPECT_EQ(loads[1].cx, 256);
    EXPECT_EQ(loads[1].dx, 0);
}

// Packed modes deeper than 8 bits are reported as direct colour.
TEST_F(SvgaDriverTest, DeepPackedModesBecomeDirectColour) {
    // A packed mode of 16 bits with a reserved mask of one bit is really 15 bits deep. The masks
    // are size and position pairs for red, green, blue and reserved.
    struct Case {
        uint8_t bits, reserved;
        uint8_t wantBits, wantModel;
        uint8_t masks[8];
    } cases[] = {
        {16, 1, 15, 6, {5, 10, 5, 5, 5, 0, 1, 15}},
        {16, 0, 16, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
        {24, 0, 24, 6, {8, 16, 8, 8, 8, 0, 0, 0}},
        {32, 0, 32, 6, {8, 16, 8, 8, 8, 0, 8, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        pc::Reset();
        HookVbe(nullptr, [c](const pc::Registers& in, pc::Registers&) {
            if (in.ax() != 0x4F01) return;
            // Runs once the BIOS has filled the block, in which byte 25 holds the bits per pixel,
            // 27 the memory model, with 4 for packed pixels and 6 for direct colour, and 31 to 38
            // the masks. Byte 37, the reserved mask's size, is written last because the loop
            // before it zeroes it.
            const uint32_t a = RealAddress(in);
            pc::PhysWrite8(a + 25, c.bits);
            pc::PhysWrite8(a + 27, 4);
            for (int i = 31; i < 39; ++i) pc::PhysWrite8(a + i, 0);
            pc::PhysWrite8(a + 37, c.reserved);
        });
        uint8_t block[256];
        ASSERT_TRUE(GetModeInfo(0x111, block));
        EXPECT_EQ(block[25], c.wantBits);
        EXPECT_EQ(block[27], c.wantModel);
        EXPECT_TRUE(std::equal(c.masks, c.masks + 8, block + 31));
    }
}

TEST_F(SvgaDriverTest, NoLinearFrameBufferSelectorEndsTheProgram) {
    pc::Reset();
    // Offset 40 holds the frame buffer's physical address; with nothing there the mapping yields
    // no selector. EXPECT_EXIT runs the mode set in a child process, so the exit leaves the test
    // run alive.
    HookVbe(nullptr, [](const pc::Registers& in, pc::Registers&) {
        if (in.ax() == 0x4F01) pc::PhysWrite32(RealAddress(in) + 40, 0x12340000);  // nothing there
    });
    canvas = std::make_unique<VesaCanvas>();
    UseLinearFrameBuffer = 1;
    EXPECT_EXIT(canvas->SetMode(kMode640x480x256), testing::ExitedWithCode(1), "");
}

TEST_F(SvgaDriverTest, GranularityWithoutShiftMakesTheModeUnusable) {
    pc::Reset();
    HookVbe(nullptr, [](const pc::Registers& in, pc::Registers& out) {
        // Offset 4 is the window granularity in KB. 64 is not a multiple of 3, so a bank number
        // cannot be shifted into a position, and the mode must be refused before 4F02h is issued.
        if (in.ax() == 0x4F01 && in.cx() == kMode640x480x256) pc::PhysWrite16(RealAddress(in) + 4, 3);
        (void)out;
    });
    canvas = std::make_unique<VesaCanvas>();
    UseLinearFrameBuffer = 0;
    pc::ClearCallLog();
    EXPECT_EQ(canvas->SetMode(kMode640x480x256), kModeNotAvailable);
    EXPECT_EQ(CountInterrupts(0x10, 0x4F02), 0u);
    EXPECT_TRUE(pc::video::CurrentMode().text);
    EXPECT_NE(Log().find("VESA: Cannot set graphics mode 0x0101."), std::string::npos);
}

TEST_F(SvgaDriverTest, LongControllerStringsAreCutAndTheModeListStaysEnded) {
    const std::string oem(300, 'X');
    constexpr uint32_t kString = 0x90000;
    pc::Reset();
    pc::PhysWrite(kString, oem.c_str(), uint32_t(oem.size() + 1));
    HookVbe(nullptr, [](const pc::Registers& in, pc::Registers&) {
        // Offset 6 is the OEM string's far pointer, segment in the high word: 90000h becomes
        // 9000h:0000h.
        if (in.ax() == 0x4F00) pc::PhysWrite32(RealAddress(in) + 6, (kString >> 4) << 16);
    });
    VbeControllerInfo info;
    ASSERT_EQ(GetControllerInfo(info), 0x0200);
    const char* area = Svga.controllerStrings;
    // The list with its one mode and end mark takes 2 x 2 = 4 bytes, and the string's null takes
    // one, which makes the 5.
    EXPECT_EQ(std::strlen(info.oemString), sizeof Svga.controllerStrings - 5);
    EXPECT_EQ(std::string(info.oemString, 10), "XXXXXXXXXX");
    // The raw list lies in the area's last bytes and ends there.
    const auto* modes = reinterpret_cast<const char*>(info.modes);
    EXPECT_GE(modes, area);
    int n = 0;
    while (info.modes[n] != kModeListEnd) ++n;
    EXPECT_LE(modes + 2 * (n + 1), area + sizeof Svga.controllerStrings);
    EXPECT_EQ(n, 1);

    // GraphicsInfoText stays within its bound as the mode line joins it.
    canvas = std::make_unique<VesaCanvas>();
    ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
    EXPECT_EQ(std::strlen(GraphicsInfoText), kGraphicsInfoMax);
    EXPECT_EQ(std::string(GraphicsInfoText).rfind("Using VESA 2.0 Extensions\non XXX", 0), 0u);
}

TEST_F(SvgaDriverTest, LinearFrameBufferOnlyForEightBitModes) {
    pc::Reset();
    // An adapter that claims a linear frame buffer for its planar mode too.
    HookVbe(nullptr, [](const pc::Registers& in, pc::Registers&) {
        if (in.ax() == 0x4F01 && in.cx() == kMode640x480x16) {
            const uint32_t a = RealAddress(in);
            // Bit 7 of the mode attributes announces a linear frame buffer.
            pc::PhysWrite16(a, pc::PhysRead16(a) | 0x80);
        }
    });
    canvas = std::make_unique<VesaCanvas>();
    UseLinearFrameBuffer = 1;
    pc::ClearCallLog();
    ASSERT_EQ(canvas->SetMode(kMode640x480x16), 0);
    ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
    std::vector<uint16_t> requested;
    for (const pc::CallLogEntry& e : pc::CallLog()) {
        if (e.kind == pc::CallLogEntry::kInterrupt && e.number == 0x10 && e.ax == 0x4F02) requested.push_back(e.bx);
    }
    // 4000h in BX asks for the linear frame buffer: 0101h gets it, the planar 0151h must not.
    EXPECT_EQ(requested, (std::vector<uint16_t>{0x0151, 0x4101}));
}

TEST_F(SvgaDriverTest, OversizedTransferEndsTheProgram) {
    Start(pc::Profile{});
    EXPECT_EXIT(
        {
            static uint8_t block[4096];
            RealRegs r;
            r.ax = 0x4F00;
            CallVBE(r, block, sizeof block);
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(SvgaDriverTest, NoConventionalMemoryEndsTheProgram) {
    pc::Profile p;
    p.dosAllocRefused = true;
    pc::Reset(p);
    // The constructor already asks for conventional memory, so no mode set is needed; the message
    // is matched against the child's stderr.
    EXPECT_EXIT({ VesaCanvas c; }, testing::ExitedWithCode(1), "PM_allocRealSeg failed!");
}

}  // namespace
