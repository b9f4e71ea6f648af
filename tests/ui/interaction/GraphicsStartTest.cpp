/*
 * Starts graphics on an emulated PC and checks what the start leaves behind: video mode, layout
 * and font for the screen size, colour slots, palette and, on failure, exit code and log line.
 * Modes are chosen through StartGraphics or by setting the mode globals before InitGraphics, and
 * the results are read from program globals and from the emulated hardware. The second fixture
 * adds a DOS shell run, which gives up graphics for the old text screen and then has to rebuild
 * them. All this state is global, so a test that starts graphics again calls TearDown first.
 */
#include <array>
#include <cstdlib>
#include <string>

#include "tests/ui/InteractiveTestSupport.h"

namespace {

using namespace uitest;

using Palette = std::vector<std::array<int, 3>>;

// Reads all 256 entries also in 16-colour modes, so a comparison of two palettes covers the
// entries such a mode cannot show.
Palette ReadPalette() {
    Palette p(256);
    for (int i = 0; i < 256; ++i) ScreenCanvas->GetPaletteEntry(i, p[i][0], p[i][1], p[i][2]);
    return p;
}

std::array<int, 3> Rgb(int r, int g, int b) { return {r, g, b}; }
// The value an entry is expected to have when nothing defines it: its own index in all three
// components.
std::array<int, 3> Grey(int i) { return {i, i, i}; }

// The hardware entry as the canvas loaded it.
std::array<int, 3> Dac(int i) {
    // A 6-bit DAC holds 0..63 per component, so the value is scaled back up and loses its two low
    // bits: 190 is stored as 47 and comes back as 188.
    const int shift = pc::video::DacWidth() == 6 ? 2 : 0;
    const uint8_t* d = pc::video::Dac() + 3 * i;
    return {d[0] << shift, d[1] << shift, d[2] << shift};
}

// Adds a colour file writer and a log search to the screen session. Colour files go into the
// session's own directory and are passed on by their DOS path, as the program expects it.
class GraphicsStartTest : public ScreenSession {
protected:
    std::string ColourFile(const std::string& name, const std::string& text) {
        dir.Write(name, text);
        return dir.Dos(name);
    }
    bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }
};

TEST_F(GraphicsStartTest, EveryModeOfTheTableGetsItsLayoutFontAndSlots) {
    struct Case {
        int mode;
        int width, height, bits;
        int layoutWidth, layoutHeight;
        const char* font;
    } cases[] = {
        {2, 320, 200, 8, 320, 200, "SYSFONT5.FNT"},      {3, 640, 480, 4, 640, 480, "SYSFONT5.FNT"},
        {4, 640, 480, 8, 640, 480, "SYSFONT5.FNT"},      {5, 800, 600, 4, 800, 600, "SYSFONT7.FNT"},
        {6, 800, 600, 8, 800, 600, "SYSFONT7.FNT"},      {7, 1024, 768, 4, 1024, 768, "SYSFONT9.FNT"},
        {8, 1024, 768, 8, 1024, 768, "SYSFONT9.FNT"},    {9, 1280, 1024, 4, 1280, 1024, "SYSFONT9.FNT"},
        {10, 1280, 1024, 8, 1280, 1024, "SYSFONT9.FNT"}, {11, 1600, 1200, 4, 1600, 1200, "SYSFONT9.FNT"},
        {12, 1600, 1200, 8, 1600, 1200, "SYSFONT9.FNT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode numbers 2 to 12 stand for a fixed size and depth, so nothing but the number is
        // passed here.
        StartGraphics(c.mode);
        const pc::video::ModeState m = pc::video::CurrentMode();
        EXPECT_FALSE(m.text);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.bitsPerPixel, c.bits);
        // ScreenMap has to be the canvas's own pixel map, or drawing through the global would miss
        // the screen.
        EXPECT_EQ(ScreenMap, ScreenCanvas->GetPixelMap());
        EXPECT_EQ(ScreenCanvas->GetFrameWidth(), 1);
        EXPECT_EQ(LayoutSize.width, c.layoutWidth);
        EXPECT_EQ(LayoutSize.height, c.layoutHeight);
        EXPECT_EQ(std::string(SystemFontPath), std::string(HomeDir) + c.font);
        // A 4-bit mode has entries 0..15 only, so each slot has a second value for it:
        // SelectedColor is 4 there and 44 in a 256-colour mode.
        const bool sixteen = c.bits == 4;
        EXPECT_EQ(SelectedColor, sixteen ? 4 : 44);
        EXPECT_EQ(WhiteColor, sixteen ? 6 : 42);
        EXPECT_EQ(ViewGridColor, sixteen ? 14 : 15);
        EXPECT_EQ(EditSwatchColor, sixteen ? 9 : 36);
        EXPECT_EQ(DialogBackColor, sixteen ? 1 : 46);
        EXPECT_EQ(USE3DTEXT, sixteen ? 0 : 1);
        // Ends this start before the next mode. The framework calls TearDown once more after the
        // test body, so it has to stand being called twice in a row.
        TearDown();
    }
}

TEST_F(GraphicsStartTest, ExplicitModesAndOddScreenSizes) {
    GraphicsMode = 1;
    // Mode 1 takes its VESA number from this global instead of from the table, so the number must
    // be set before the start.
    VesaModeNumber = 0x100;  // 640x400
    StartGraphics(1);
    EXPECT_EQ(pc::video::CurrentMode().height, 400);
    EXPECT_EQ(LayoutSize.width, 640);
    EXPECT_EQ(LayoutSize.height, 400);
    TearDown();

    // A screen 1152 pixels wide gets the 1024 x 768 layout.
    pc::Reset();
    // The second callback changes the mode information after the BIOS call has filled it in; done
    // earlier, the change would be overwritten. Offset 0x12 of the block is the horizontal
    // resolution, so mode 0x105 now reports 1152 pixels instead of 1024.
    HookVbe(nullptr, [](const pc::Registers& in, pc::Registers&) {
        if (in.ax() == 0x4F01 && in.cx() == 0x105) pc::PhysWrite16(RealAddress(in) + 0x12, 1152);
    });
    ResetInputState();
    GraphicsMode = 1;
    VesaModeNumber = 0x105;
    // Started by hand after the reset, so that the hook is already in place when the mode
    // information is asked for.
    InitGraphics(nullptr);
    EXPECT_EQ(ScreenCanvas->GetWidth(), 1152);
    // The layout is the largest one that fits, so it can be smaller than the canvas: 1152 lies
    // between 1024 and 1280 and falls back to 1024.
    EXPECT_EQ(LayoutSize.width, 1024);
    EXPECT_EQ(LayoutSize.height, 768);
    EXPECT_EQ(std::string(SystemFontPath), std::string(HomeDir) + "SYSFONT9.FNT");
}

TEST_F(GraphicsStartTest, FailuresEndTheProgramWithExitCodeOne) {
    // Answers the mode information call for 0x103 with a failure: AL 4F says the function exists,
    // AH 01 that it failed. Returning true replaces the BIOS's own answer, while false lets other
    // calls through.
    auto failModeInfo = [](pc::Registers& r) {
        if (r.ax() != 0x4F01 || r.cx() != 0x103) return false;
        r.ax(0x014F);
        return true;
    };
    // Lets the mode information succeed and fails the mode set itself, which leads to a different
    // message from the one above.
    auto failModeSet = [](pc::Registers& r) {
        if (r.ax() != 0x4F02) return false;
        r.ax(0x014F);
        return true;
    };
    // A hook makes an otherwise good mode fail. Mode 6 is VESA mode 0x103, which the last message
    // prints in decimal as 259.
    struct Case {
        int mode, vesa;
        VbeHook hook;
        const char* log;
    } cases[] = {
        {1, 0x7777, nullptr, "GRAPHICS: Mode not supported [0x7777]"},
        {13, 0, nullptr, "GRAPHICS: Unsupported mode [13]"},
        {0, 0, nullptr, "GRAPHICS: Unsupported mode [0]"},
        {6, 0, failModeInfo, "GRAPHICS: Mode not supported [800x600x256]"},
        {6, 0, failModeSet, "GRAPHICS: Cannot initialize graphics [Mode:259 Error:-11]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // The block runs in a child process, so its globals and hooks never reach this one. The
        // log line is still found afterwards because the log outlives the child.
        EXPECT_EXIT(
            {
                pc::Reset();
                if (c.hook) HookVbe(c.hook, nullptr);
                GraphicsMode = c.mode;
                VesaModeNumber = c.vesa;
                InitGraphics(nullptr);
            },
            testing::ExitedWithCode(1), "");
        EXPECT_TRUE(Logged(c.log)) << Log();
    }
}

TEST_F(GraphicsStartTest, BuiltInColoursWithoutAColourFile) {
    // A colour file that does not exist is no error: the start goes on with the built-in colours.
    StartGraphics(k800x600x256, pc::Profile{}, dir.Dos("MISSING.COL").c_str());
    Palette p = ReadPalette();
    EXPECT_EQ(p[39], Rgb(190, 65, 65));  // AxisXColor
    // The canvas keeps the full values while the DAC has them in six bits: 65 becomes 16 and reads
    // back as 64.
    EXPECT_EQ(Dac(39), Rgb(188, 64, 64));
    EXPECT_EQ(p[36], Grey(36));          // EditSwatchColor has none
    EXPECT_EQ(p[14], Rgb(130, 200, 100));
    EXPECT_EQ(p[1], Rgb(80, 80, 90));
    EXPECT_EQ(p[51], Rgb(180, 180, 200));
    EXPECT_EQ(p[52], Grey(52));
    EXPECT_EQ(p[255], Grey(255));
    TearDown();

    StartGraphics(k640x480x16);
    p = ReadPalette();
    EXPECT_EQ(p[1], Rgb(110, 110, 120));
    EXPECT_EQ(p[9], Rgb(240, 165, 95));
    EXPECT_EQ(p[15], Rgb(255, 255, 255));
    EXPECT_EQ(p[16], Grey(16));
}

TEST_F(GraphicsStartTest, ColourFileSectionDefinesTheEntriesItNames) {
    // The number at the start of a line is the palette entry plus 203, so 203 is entry 0, 300 is
    // entry 97 and 458 is entry 255. The lines for 202 and 459 would be entries -1 and 256 and
    // must be passed over without harm to their neighbours. Comments and the empty line do not end
    // the section; the next heading does.
    const std::string file = ColourFile("TEST.COL",
                                        "; a test palette\n"
                                        "[COLORS16]\n"
                                        "209 1 2 3\n"
                                        "[COLORS256]\n"
                                        "203 255 0 0   ; entry 0 red\n"
                                        "459 1 2 3\n"
                                        "202 1 2 3\n"
                                        "300 10 20 30\n"
                                        "210 300 -5 128\n"
                                        "211 5\n"
                                        "\n"
                                        "458 9 8 7\n"
                                        "[OTHER]\n"
                                        "212 1 1 1\n");
    StartGraphics(k800x600x256, pc::Profile{}, file.c_str());
    Palette p = ReadPalette();
    EXPECT_EQ(p[0], Rgb(255, 0, 0));
    // 255 is held as 63 in the 6-bit DAC, and 63 times 4 is 252.
    EXPECT_EQ(Dac(0), Rgb(252, 0, 0));
    EXPECT_EQ(p[97], Rgb(10, 20, 30));
    EXPECT_EQ(p[7], Rgb(255, 0, 128));  // components held to 0..255
    EXPECT_EQ(p[8], Grey(8));           // a short line is no entry
    EXPECT_EQ(p[9], Grey(9));           // beyond the section
    EXPECT_EQ(p[255], Rgb(9, 8, 7));
    EXPECT_EQ(p[39], Grey(39));         // no built-in colours with a section
    EXPECT_EQ(p[6], Grey(6));           // the 16-colour section is not read
    TearDown();

    // The same file now gives its other section: 209 is entry 6, and the red of entry 0 must not
    // leak in from the 256-colour section.
    StartGraphics(k640x480x16, pc::Profile{}, file.c_str());
    p = ReadPalette();
    EXPECT_EQ(p[6], Rgb(1, 2, 3));
    EXPECT_EQ(p[0], Grey(0));
    EXPECT_EQ(p[9], Grey(9));
}

TEST_F(GraphicsStartTest, FileWithoutTheSectionGivesExactlyTheBuiltIns) {
    for (int mode : {k800x600x256, k640x480x16}) {
        SCOPED_TRACE(mode);
        StartGraphics(mode);
        const Palette builtIn = ReadPalette();
        TearDown();
        // The file exists but has the section for the other depth only. Its line would turn entry
        // 0 into 1, 2, 3 if it were read, so any mix-up shows in the comparison.
        const std::string file =
            ColourFile("OTHER.COL", mode == k640x480x16 ? "[COLORS256]\n203 1 2 3\n" : "[COLORS16]\n203 1 2 3\n");
        StartGraphics(mode, pc::Profile{}, file.c_str());
        EXPECT_EQ(ReadPalette(), builtIn);
        TearDown();

        // The shipped file lists every UI colour as the built-ins have it.
        const std::string shipped = DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZBRDEFLT.COL");
        StartGraphics(mode, pc::Profile{}, shipped.c_str());
        EXPECT_EQ(ReadPalette(), builtIn);
        TearDown();
    }
}

// Adds access to the emulated text screen, where each cell is a character byte followed by an
// attribute byte and a row of 80 cells takes 160 bytes.
class DosShellTest : public GraphicsStartTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so a drive left set here would carry over
        // into later tests.
        unsetenv("ZOBRA_DRIVES");
        GraphicsStartTest::TearDown();
    }

    // Writes from the top left corner straight into text memory, so the cursor stays where it is.
    void WriteTextScreen(const char* text) {
        for (int i = 0; text[i]; ++i) {
            pc::PhysWrite8(pc::kTextBase + 2u * i, static_cast<uint8_t>(text[i]));
            pc::PhysWrite8(pc::kTextBase + 2u * i + 1, 0x1E);
        }
    }
    std::string TextRow(int row, int length) const {
        std::string s;
        for (int c = 0; c < length; ++c) s += char(pc::PhysRead8(pc::kTextBase + uint32_t(row * 160 + c * 2)));
        return s;
    }
    std::string TextScreen() const {
        std::string s;
        // The line break after each row means that a search finds a text only if it lies within
        // one row.
        for (int row = 0; row < 25; ++row) s += TextRow(row, 80) + "\n";
        return s;
    }
};

TEST_F(DosShellTest, CommandRunsOnTheOldTextScreenAndEverythingComesBack) {
    dir.MakeDir("SUB");
    // The drive has to be in the environment before DOS is initialized again. D: is then the SUB
    // directory, where the batch file goes to run the program.
    setenv("ZOBRA_DRIVES", ("D=" + dir.Host("SUB")).c_str(), 1);
    dos::Reinitialize();
    // Leaves two traces: a file in the directory it ran in and exit code 3, which must come back
    // through the batch file as the result of DosShell.
    dir.WriteProgram("SUB/shellcmd", "#!/bin/sh\necho ran > ran.txt\nexit 3\n");
    dir.Write("GO.BAT", "@D:\r\n@shellcmd\r\n");
    // These lines are entries 0 and 254, near both ends of the palette, so a reload that stops
    // early is noticed.
    const std::string file = ColourFile("RED.COL", "[COLORS256]\n203 255 0 0\n457 0 0 255\n");

    pc::Reset();
    WriteTextScreen("HELLO FROM BEFORE");
    pc::Registers r;
    r.ah(0x02);
    r.dx(0x0105);  // row 1, column 5
    pc::Interrupt(0x10, r);
    // Graphics are started by hand here, so that InitGraphics finds the text and cursor position
    // prepared above and can save them.
    GraphicsMode = k800x600x256;
    LogVesa = 0;
    ResetInputState();
    CursorShowCount = 0;
    InitGraphics(file.c_str());
    StartMouse();
    MovePointerTo(Point(300, 200));
    // Palette and mouse range are noted before the shell runs and compared afterwards, since the
    // mode set that follows the shell starts from the hardware's defaults.
    const Palette palette = ReadPalette();
    Rect range;
    GetMouseRange(&range);

    testing::internal::CaptureStdout();
    const int result = DosShell(dir.Dos("GO.BAT").c_str(), "Type EXIT to return to ZOBRA");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 3);
    EXPECT_EQ(dir.Read("SUB/ran.txt"), "ran\n");
    EXPECT_NE(printed.find("Type EXIT to return to ZOBRA\n"), std::string::npos);

    const pc::video::ModeState m = pc::video::CurrentMode();
    EXPECT_FALSE(m.text);
    EXPECT_EQ(m.mode, 0x103);
    EXPECT_EQ(ScreenMap, ScreenCanvas->GetPixelMap());
    EXPECT_EQ(ReadPalette(), palette);
    EXPECT_EQ(Dac(0), Rgb(252, 0, 0));
    EXPECT_EQ(Dac(254), Rgb(0, 0, 252));
    Rect after;
    GetMouseRange(&after);
    EXPECT_EQ(after, range);
    Point p;
    GetCursorPos(&p);
    EXPECT_EQ(p, Point(300, 200));
    EXPECT_TRUE(MouseInstalled());
    // The shell has to leave the show count balanced: one too few would keep the pointer hidden,
    // one too many would make a later hide fail.
    EXPECT_EQ(CursorShowCount, 1);
    EXPECT_EQ(Pixel(300, 200), BlackColor);
    EXPECT_EQ(dos::GetDrive(), 3);
    char cwd[dos::kMaxPath];
    ASSERT_TRUE(dos::GetCwd(cwd, sizeof cwd));
    // The batch file ended on D:, so the program's own drive and directory must have been set
    // again.
    EXPECT_EQ(std::string(cwd), dir.Dos());

    // The shell's text screen is the one from before graphics, with the
    // banner and the message printed from where its cursor stood.
    ScreenCanvas->CloseGraphics();
    // The text screen can be put back only once graphics are closed.
    RestoreTextScreen();
    EXPECT_EQ(TextRow(0, 17), "HELLO FROM BEFORE");
    EXPECT_NE(TextScreen().find("Type EXIT to return to ZOBRA"), std::string::npos);
    // The cursor was at column 5 of row 1, so the cells before it stay blank if printing began
    // there.
    EXPECT_EQ(TextRow(1, 5), "     ");
}

TEST_F(DosShellTest, FiftyLineTextScreenIsKeptForTheShell) {
    dir.WriteProgram("ok", "#!/bin/sh\nexit 0\n");
    pc::Reset();
    pc::Registers r;
    // Function 0x1112 loads the 8 x 8 font, which gives 50 rows on a 400-line text screen.
    r.ax(0x1112);
    pc::Interrupt(0x10, r);
    ASSERT_EQ(pc::video::CurrentMode().height, 50);
    GraphicsMode = k640x480x16;
    ResetInputState();
    CursorShowCount = 0;
    InitGraphics(nullptr);
    StartMouse();
    // Cleared after the graphics start, so that a font call counted below can only come from the
    // shell.
    pc::ClearCallLog();
    testing::internal::CaptureStdout();
    EXPECT_EQ(DosShell(dir.Dos("ok").c_str(), ""), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_GE(CountInterrupts(0x10, 0x1112), 1u);
    EXPECT_EQ(pc::video::CurrentMode().width, 640);
}

TEST_F(DosShellTest, GraphicsThatCannotBeSetAgainEndTheProgram) {
    dir.WriteProgram("ok", "#!/bin/sh\nexit 0\n");
    StartGraphics(k800x600x256);
    StartMouse();
    // The first mode set has succeeded in the parent, and the hook is installed in the child just
    // before the shell. Only the return to graphics fails, which has its own message.
    EXPECT_EXIT(
        {
            HookVbe(
                [](pc::Registers& r) {
                    if (r.ax() != 0x4F02) return false;
                    r.ax(0x014F);
                    return true;
                },
                nullptr);
            DosShell(dir.Dos("ok").c_str(), "");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(Logged("GRAPHICS: Cannot re-initialize graphics [Mode:259 Error:-11]")) << Log();
}

}  // namespace
