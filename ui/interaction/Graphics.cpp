/*
 * Finds a video mode, switches the screen between text and graphics, and keeps what is needed to
 * switch back. InitGraphics turns the configuration into a mode number in ActiveVesaMode, saves
 * the text screen and sets the mode, then fills the palette and picks layout and font. DosShell
 * leaves that mode and enters it again through the same SetActiveMode, and both use the one text
 * buffer g_textScreen. InitGraphics must run before DosShell and SetGraphicsModeAgain, which rely
 * on ScreenCanvas and ActiveVesaMode.
 */
#include "ui/interaction/Graphics.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "platform/Machine.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/DosQueries.h"
#include "ui/interaction/Input.h"
#include "ui/graphics/VesaCanvas.h"
#include "core/Exit.h"

// Indexed by mode number minus kFirstTableMode, so the order of the rows matters: mode 4 is row 2,
// 640x480 in 256 colours.
const GraphicsModeEntry GraphicsModeTable[kLastTableMode - kFirstTableMode + 1] = {
    {320, 200, 256},   {640, 480, 16},    {640, 480, 256},   {800, 600, 16},
    {800, 600, 256},   {1024, 768, 16},   {1024, 768, 256},  {1280, 1024, 16},
    {1280, 1024, 256}, {1600, 1200, 16},  {1600, 1200, 256},
};

LayoutSizeRecord LayoutSize;
char SystemFontPath[dos::kMaxPath + 16] = "";
Rect EditPanelArea;
Rect MainMenuArea;
int32_t ActiveVesaMode = 0;

namespace {

constexpr uint32_t kTextScreenAddress = 0xB8000;

struct SavedTextScreen {
    uint8_t cells[kTextScreenBytes] = {};
    uint16_t cursorPosition = 0;
    uint16_t cursorShape = 0;
};
SavedTextScreen g_textScreen;

[[noreturn]] void Fail() { FatalExit(kExitGraphics); }

uint8_t Component(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Mode 1 has the canvas check VesaModeNumber directly; 2..12 are searched by the size and colours
// of their table row. A negative answer ends the program, so the caller always gets 0 or more.
int32_t FindGraphicsMode(Canvas& canvas) {
    if (GraphicsMode == 1) {
        const int32_t mode = canvas.CheckMode(VesaModeNumber);
        if (mode < 0) {
            WriteLog("GRAPHICS: Mode not supported [0x%04X]", static_cast<unsigned>(VesaModeNumber));
            Fail();
        }
        return mode;
    }
    if (GraphicsMode < kFirstTableMode || GraphicsMode > kLastTableMode) {
        WriteLog("GRAPHICS: Unsupported mode [%d]", static_cast<int>(GraphicsMode));
        Fail();
    }
    const GraphicsModeEntry& m = GraphicsModeTable[GraphicsMode - kFirstTableMode];
    const int32_t mode = canvas.FindMode(m.width, m.height, m.colours);
    if (mode < 0) {
        WriteLog("GRAPHICS: Mode not supported [%dx%dx%d]", static_cast<int>(m.width), static_cast<int>(m.height),
                 static_cast<int>(m.colours));
        Fail();
    }
    return mode;
}

void DefineGreyRamp(Canvas& canvas) {
    for (int32_t i = 0; i < 256; ++i) canvas.DefinePaletteEntry(i, i, i, i);
}

// With 256 colours the grey ramp goes in first and the slots overwrite their own entries; a slot
// with negative red keeps the grey. The entry number is read through the slot's pointer, so the
// slots must be assigned before this call.
void DefineBuiltinColors(Canvas& canvas, bool sixteen) {
    if (sixteen) {
        for (int32_t i = 0; i < 16; ++i) {
            const Rgb& c = BuiltinColors16[i];
            canvas.DefinePaletteEntry(i, c.red, c.green, c.blue);
        }
        return;
    }
    DefineGreyRamp(canvas);
    for (const ColorSlotInfo& slot : ColorSlotTable) {
        if (slot.red >= 0) canvas.DefinePaletteEntry(*slot.slot, slot.red, slot.green, slot.blue);
    }
}

// Each limit is one below the nominal width, and a width in between takes the next smaller layout:
// 1152 gives 1024x768. HomeDir and the font name are joined as they are, so HomeDir must bring its
// own separator.
void ChooseLayout(int32_t width, int32_t height) {
    const char* font = "SYSFONT5.FNT";
    if (width >= 1599) {
        LayoutSize = {1600, 1200};
        font = "SYSFONT9.FNT";
    } else if (width >= 1279) {
        LayoutSize = {1280, 1024};
        font = "SYSFONT9.FNT";
    } else if (width >= 1023) {
        LayoutSize = {1024, 768};
        font = "SYSFONT9.FNT";
    } else if (width >= 799) {
        LayoutSize = {800, 600};
        font = "SYSFONT7.FNT";
    } else if (width >= 639) {
        LayoutSize = {640, height < 479 ? 400 : 480};
    } else {
        LayoutSize = {320, 200};
    }
    std::snprintf(SystemFontPath, sizeof SystemFontPath, "%s%s", HomeDir, font);
}

// The failure text is a format that must take two ints, the mode and then the error. The pixel map
// is fetched again after each mode set, so ScreenMap belongs to the mode now active.
void SetActiveMode(const char* failure) {
    const int32_t error = ScreenCanvas->SetMode(ActiveVesaMode);
    if (error != 0) {
        WriteLog(failure, static_cast<int>(ActiveVesaMode), static_cast<int>(error));
        Fail();
    }
    ScreenMap = ScreenCanvas->GetPixelMap();
}

pc::Registers VideoBios(uint8_t function, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ah(function);
    r.bh(0);
    r.cx(cx);
    r.dx(dx);
    pc::Interrupt(0x10, r);
    return r;
}

}  // namespace

// Sets the mode and ScreenMap but defines no palette entries; DosShell does that for itself.
void SetGraphicsModeAgain() { SetActiveMode("GRAPHICS: Cannot re-initialize graphics [Mode:%d Error:%d]"); }

bool LoadColorFile(const char* path, Canvas& canvas, bool sixteen) {
    DataFile file;
    if (!path || !*path || !file.Open(path, DataFile::kRead)) return false;
    const bool found = file.FindSection(sixteen ? "COLORS16" : "COLORS256");
    // A line without four numbers, or with an entry out of range, is skipped and the rest still
    // count. The result tells whether the section exists, even if it defined nothing.
    while (found && file.NextLine(true) && !file.EndOfSection()) {
        int32_t n = 0, red = 0, green = 0, blue = 0;
        if (!file.ReadLong(n) || !file.ReadLong(red) || !file.ReadLong(green) || !file.ReadLong(blue)) continue;
        // Entry 203 becomes 0 and 458 becomes 255. The 64-bit subtraction cannot overflow, however
        // small the number in the file.
        const int64_t entry = int64_t(n) - kColorFileOffset;
        if (entry < 0 || entry > 255) continue;
        canvas.DefinePaletteEntry(static_cast<int32_t>(entry), Component(red), Component(green), Component(blue));
    }
    file.Close();
    return found;
}

void SaveTextScreen() {
    pc::FarRead(pc::kFlatSelector, kTextScreenAddress, g_textScreen.cells, kTextScreenBytes);
    const pc::Registers r = VideoBios(0x03);
    g_textScreen.cursorPosition = r.dx();
    g_textScreen.cursorShape = r.cx();
}

// Needs text mode to be active again, since the cells go straight into text memory.
void RestoreTextScreen() {
    pc::FarWrite(pc::kFlatSelector, kTextScreenAddress, g_textScreen.cells, kTextScreenBytes);
    VideoBios(0x02, 0, g_textScreen.cursorPosition);
    VideoBios(0x01, g_textScreen.cursorShape);
}

void InitGraphics(const char* colourFilePath) {
    delete ScreenCanvas;
    ScreenCanvas = nullptr;
    ScreenMap = nullptr;
    ScreenCanvas = new (std::nothrow) VesaCanvas;
    if (!ScreenCanvas) {
        WriteLog("GRAPHICS: Not enough memory for the screen canvas");
        Fail();
    }
    Canvas& canvas = *ScreenCanvas;

    const int32_t mode = FindGraphicsMode(canvas);
    // Must come before the mode is set, while the text is still on the screen.
    SaveTextScreen();
    ActiveVesaMode = mode;
    SetActiveMode("GRAPHICS: Cannot initialize graphics [Mode:%d Error:%d]");

    const bool sixteen = canvas.NumColors() == 16;
    if (sixteen) {
        UseColorSlots16(true);
    } else {
        UseColorSlots256();
    }
    // Gives every entry a value first, because a colour file may name just some of them and the
    // built-in 16 colours stop at entry 15.
    DefineGreyRamp(canvas);

    if (!LoadColorFile(colourFilePath, canvas, sixteen)) DefineBuiltinColors(canvas, sixteen);

    if (sixteen) {
        USE3DTEXT = 0;
        UseColorSlots16(false);
    }
    canvas.UpdatePalette(0, 255);
    canvas.SetFrameWidth(1);
    ChooseLayout(canvas.GetWidth(), canvas.GetHeight());
}

int DosShell(const char* command, const char* message) {
    HideCursor();
    char directory[dos::kMaxPath];
    GetCwd(directory, sizeof directory);
    Point cursor;
    GetCursorPos(&cursor);
    Rect range;
    GetMouseRange(&range);
    // Pins the pointer to within one pixel of its place: at (100, 50) the range is 99..101 by
    // 49..51. InitMouse hands this range to the driver, and the old one returns once the pointer
    // is back.
    SetMouseRange(cursor.x - 1, cursor.y - 1, cursor.x + 1, cursor.y + 1);

    // Setting the mode again makes entries 0 and 255 black and white; the
    // palette the user had comes back whole.
    uint8_t palette[256][3];
    for (int32_t i = 0; i < 256; ++i) {
        int32_t red = 0, green = 0, blue = 0;
        ScreenCanvas->GetPaletteEntry(i, red, green, blue);
        palette[i][0] = Component(red);
        palette[i][1] = Component(green);
        palette[i][2] = Component(blue);
    }

    const bool resume = ScreenCanvas->Suspend() == nullptr;
    DoneMouse();
    ScreenCanvas->CloseGraphics();
    RestoreTextScreen();

    PrintBanner();
    if (message) {
        dos::Print(message);
        dos::Print("\n");
    }
    const int result = dos::RunCommand(command);

    // Keeps what the command left on the screen, so the next return to text shows that and not the
    // older contents.
    SaveTextScreen();
    SetActiveMode("GRAPHICS: Cannot re-initialize graphics [Mode:%d Error:%d]");
    for (int32_t i = 0; i < 256; ++i) ScreenCanvas->DefinePaletteEntry(i, palette[i][0], palette[i][1], palette[i][2]);

    if (!InitMouse()) WriteLog("MOUSE: Cannot reinstall the mouse after the DOS shell");
    MovePointerTo(cursor);
    if (resume) ScreenCanvas->Resume();
    SetMouseRangeRect(range);
    ScreenCanvas->UpdatePalette(0, 255);

    // The drive number counts from A as 1, so C gives 67 - 64 = 3. The drive is set first because
    // changing directory in DOS does not change the current drive.
    if (std::isalpha(static_cast<unsigned char>(directory[0])) && directory[1] == ':') {
        dos::SetDrive(std::toupper(static_cast<unsigned char>(directory[0])) - 64);
    }
    if (directory[0]) dos::ChDir(directory);
    ShowCursor();
    return result;
}
