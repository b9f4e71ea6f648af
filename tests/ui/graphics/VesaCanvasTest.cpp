/*
 * Drives a canvas over an emulated PC video card and checks how it finds, sets and leaves VESA
 * modes. Start takes a card profile, a mode or both, and the tests then work through the shared
 * canvas pointer. Results are read back from the interrupt log, the text log, GraphicsInfoText,
 * the video state or the pixels. LogVesa and UseLinearFrameBuffer are globals, so a test that
 * needs them during the start sets them before calling Start.
 */
#include <cstring>

#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

class VesaCanvasTest : public CanvasTest {
protected:
    // A plain substring search, so an expected text of several lines passes only if those lines
    // follow one another directly in the log.
    bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }

    // Picks the VBE set-mode calls (interrupt 10h, AX = 4F02h) out of the call log and returns
    // their BX values in call order. BX carries flags beside the mode number: bit 14 asks for the
    // linear frame buffer, so 0x4101 is mode 0x101 with that request.
    std::vector<uint16_t> RequestedModes() const {
        std::vector<uint16_t> modes;
        for (const pc::CallLogEntry& e : pc::CallLog()) {
            if (e.kind == pc::CallLogEntry::kInterrupt && e.number == 0x10 && e.ax == 0x4F02) modes.push_back(e.bx);
        }
        return modes;
    }
};

TEST_F(VesaCanvasTest, ModeVariablesAndTheirErrors) {
    Start(pc::Profile{});
    struct Case {
        int mode;
        int result;
        int width, height, colours;
    } cases[] = {
        {0x101, 0, 640, 480, 256},
        {0x151, 0, 640, 480, 16},  // planar
        {0x104, 0, 1024, 768, 16},
        {0x111, kVesaBadMemoryModel, 0, 0, 0},  // direct colour
        {0x108, kVesaModeUnsupported, 0, 0, 0},  // a text mode
        {0x7777, kVesaNoModeInfo, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(canvas->SetModeVars(c.mode), c.result);
        if (c.result == 0) {
            EXPECT_EQ(canvas->GetWidth(), c.width);
            EXPECT_EQ(canvas->GetHeight(), c.height);
            EXPECT_EQ(canvas->NumColors(), c.colours);
        }
    }
    EXPECT_TRUE(Logged("VESA: VBE did not return mode info for mode 0x7777!"));
    // SetMode hands on the error that SetModeVars gave for the same mode, and the canvas must not
    // count as being in graphics afterwards.
    EXPECT_EQ(canvas->SetMode(0x111), kVesaBadMemoryModel);
    EXPECT_FALSE(canvas->IsGraphics());
}

TEST_F(VesaCanvasTest, CheckAndFindModes) {
    pc::Profile duplicate;
    // Adds a second 640x480x256 mode, 0x154, besides 0x101. Without it the searches below with
    // LogVesa off and on could not be told apart by their results.
    duplicate.duplicateMode = true;
    Start(duplicate);
    EXPECT_EQ(canvas->CheckMode(0x101), 0x101);
    EXPECT_EQ(canvas->CheckModeAgain(0x151), 0x151);
    EXPECT_EQ(canvas->CheckMode(0x13), kModeNotAvailable);  // below 100h: never listed
    EXPECT_EQ(canvas->FindMode(640, 480, 256), 0x101);
    EXPECT_EQ(canvas->FindMode(640, 480, 16), 0x151);
    EXPECT_EQ(canvas->FindMode(1600, 1200, 256), 0x153);
    // One pixel too wide: sizes must match exactly, and no near mode is offered instead.
    EXPECT_EQ(canvas->FindMode(641, 480, 256), kModeNotAvailable);
    EXPECT_FALSE(Logged("Requested mode is not available."));
    LogVesa = 1;
    EXPECT_EQ(canvas->FindMode(640, 480, 256), 0x154);  // the whole list is walked: the last match
    EXPECT_EQ(canvas->FindMode(641, 480, 256), kModeNotAvailable);
    EXPECT_TRUE(Logged("Requested resolution : 641x480x256\nChecking for VESA ..."));
    EXPECT_TRUE(Logged("Checking Modes for match:"));
    EXPECT_TRUE(Logged("Requested mode is not available."));
}

TEST_F(VesaCanvasTest, LinearFrameBufferIsRequestedWhenSwitchedOnAndOffered) {
    struct Case {
        const char* name;
        pc::Profile profile;
        bool linearSwitch;
        uint16_t requested;
        const char* info;
    } cases[] = {
        {"switch on", pc::Profile{}, true, 0x4101, "Using Linear Framebuffer."},
        {"switch off", pc::Profile{}, false, 0x0101, "Linear Framebuffer not available."},
        {"VBE 1.2", Banked12(), true, 0x0101, "Linear Framebuffer not available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLinearFrameBuffer = c.linearSwitch;
        Start(c.profile);
        // Drops whatever the start requested, so that the list below holds only the calls made by
        // SetMode.
        pc::ClearCallLog();
        ASSERT_EQ(canvas->SetMode(0x101), 0);
        EXPECT_EQ(RequestedModes(), (std::vector<uint16_t>{c.requested}));
        EXPECT_EQ(pc::video::CurrentMode().linear, (c.requested & 0x4000) != 0);
        // The first mode set of the run wrote the line; later ones keep it.
        if (&c == &cases[0]) {
            // The address test works because c is a reference into cases; a copy would never
            // compare equal.
            EXPECT_NE(std::strstr(GraphicsInfoText, c.info), nullptr) << GraphicsInfoText;
        }
    }
}

TEST_F(VesaCanvasTest, GraphicsInfoTextGetsTheModeLineOnce) {
    Start(pc::Profile{}, kMode800x600x256);
    ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
    ASSERT_EQ(canvas->SetMode(kMode640x480x16), 0);
    VbeControllerInfo info;
    GetControllerInfo(info);
    // The whole text is compared, so a line added by either later SetMode fails here just as a
    // replaced one does.
    EXPECT_EQ(std::string(GraphicsInfoText), std::string("Using VESA 2.0 Extensions\non ") + info.oemString +
                                                 "\nGraphics Mode is 800x600x256.\nUsing Linear Framebuffer.");
}

TEST_F(VesaCanvasTest, LogTextsUnderTheSwitch) {
    const std::vector<std::string> lines = {
        "Signature         : VESA",
        "Version           : 2.0",
        "Memory on board   : 8192 K",
        "OEM Vendor Name   : ",
        "\n--------------------\nMode 0x0101\n--------------------\nAttributes         : [009F]\n"
        "                     Mode is available\n",
        "                     Color Graphics mode\n",
        "                     Linear Framebuffer is supported\n",
        "Window A [0x0007]  : A000 -> readable writeable\n",
        "Window B [0x0000]  : 0000 -> not supported.\n",
        "Window granularity : 64 K\n",
        "Resolution         : 640 x 480 x 256\n",
        "Memory model       : Packed pixel\n-------------------\n\n",
        "Memory model       : 4-plane planar\n",
        "Memory model       : Direct Color\n",
        "VESA: Not a valid memory-model.",
        "Setting graphics mode 0x0101\nVESA: Requesting use of the Linear Framebuffer\n"
        "VESA: Switched to graphics mode.\nVESA: Using Linear Framebuffer (YES!)\nVESA: Creating VesaMap\n",
        "VESA: Cannot set graphics mode variables. Error: -1",
    };
    for (uint8_t on : {0, 1}) {
        SCOPED_TRACE(int(on));
        // Removed before each pass, since text left from an earlier start would break the pass
        // that expects no lines.
        std::filesystem::remove(dir / "ZOBRA.ERR");
        LogVesa = on;
        Start(pc::Profile{});
        // Three modes produce the texts: 0x151 is planar, 0x111 is refused as direct colour and
        // 0x101 is set.
        canvas->SetModeVars(0x151);
        canvas->SetMode(0x111);
        ASSERT_EQ(canvas->SetMode(0x101), 0);
        for (const std::string& line : lines) EXPECT_EQ(Logged(line), on != 0) << line;
        VbeControllerInfo info;
        GetControllerInfo(info);
        EXPECT_EQ(Logged(std::string("OEM String        : ") + info.oemString + "\n"), on != 0);
    }
}

TEST_F(VesaCanvasTest, DacWidthChoice) {
    Start(pc::Profile{});
    EXPECT_EQ(canvas->GetDacWidth(), 6);
    pc::Profile fixed8;
    fixed8.dacFixed8 = true;
    Start(fixed8);
    EXPECT_EQ(canvas->GetDacWidth(), 8);
}

TEST_F(VesaCanvasTest, OldVbeEndsTheProgram) {
    pc::Profile old;
    old.vbe = pc::VbeKind::Vbe11;
    pc::Reset(old);
    // The constructor ends the process, so it runs in a child. The parent can find the text only
    // because the log lives outside the child's memory.
    EXPECT_EXIT({ VesaCanvas c; }, testing::ExitedWithCode(2), "");
    EXPECT_TRUE(Logged("\nVESA: This program requires a VESA VBE 1.2 or higher implementation. Try\n"
                       "      installing the Universal VESA VBE for your video card, or contact\n"
                       "      your video card vendor and ask for a suitable TSR.\n"));
}

TEST_F(VesaCanvasTest, ClearIgnoresViewportAndWriteMode) {
    Start(kMode640x480x16);
    EXPECT_EQ(canvas->NumColors(), 16);
    canvas->SetViewport(Rect(5, 5, 10, 10), true);
    canvas->SetWriteMode(kXorMode);
    // Under XOR the second call would cancel the first, 3 ^ 3 = 0, and under clipping only the 6 x
    // 6 pixels from 5 to 10 would change. Every pixel must be 3 instead.
    canvas->Clear(3);
    canvas->Clear(3);
    const std::vector<uint8_t> pixels = Snapshot();
    EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 3)), pixels.size());
    canvas->CloseGraphics();
    EXPECT_TRUE(canvas->IsText());
    EXPECT_TRUE(pc::video::CurrentMode().text);
    EXPECT_EQ(canvas->Suspend(), nullptr);
}

}  // namespace
