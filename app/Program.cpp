/*
 * Takes the program from the command line to its exit. ZobraMain parses the arguments, reads the
 * configuration, notes the date of the error log, registers ExitHandler, allocates the wireframe
 * stores and opens graphics; StartUp then builds the screen and loads the first scene, and
 * RunMainLoop runs until the user leaves. Shutdown undoes this, reached from ExitHandler or
 * MathErrorHandler. ShutdownDone controls it: it stays 1 until StartUp has set up enough to tear
 * down, and becomes 1 again as soon as the teardown begins.
 */
#include "app/Program.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "app/ConfigReader.h"
#include "app/MMControl.h"
#include "app/MdlResult.h"
#include "app/RenderHandOff.h"
#include "app/SceneFile.h"
#include "core/Exit.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"
#include "views/Desktop.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

uint8_t WaitForKeyFlag = 0;
uint8_t BatchStarted = 0;
// Carries the scene name with its extension from ParseCommandLine to LoadFirstScene.
char ScratchPath[dos::kMaxPath] = {};
uint8_t ShutdownDone = 1;
// While this is 0, Shutdown takes the end for an abnormal one and tries to save the scene in a
// rescue file.
uint8_t MainLoopEnded = 0;
// The date of ZOBRA.ERR at the start. ExitHandler compares it with the date at the end to learn
// whether anything was logged in between.
LogStampRecord LogStamp;
// Created in ZobraMain and deleted by Shutdown, which sets it back to null.
MMControl* MainControl = nullptr;
FontEntry* SystemFont = nullptr;
// Shared by the scene loads here and the rescue save, so its name has to be set before each use.
DataFile SceneDataFile;

namespace {

const char* const kUsageLines[] = {
    "   Usage : ZOBRA [ -Gx | -GMx ] [ name[.MDL] ]\n",
    "           -G  selects the graphics mode for ZOBRA, where x is one of the\n",
    "               following values:\n",
    "               Resolution        x \n",
    "                640x480          4\n",
    "                800x600          6\n",
    "                1024x768         8\n",
    "                1280x1024       10\n",
    "                1600x1200       12\n",
    "               Whether you will actually be able to use this mode depends on\n",
    "               your graphics card and the drivers installed.\n",
    "           -GM selects the direct VESA graphics mode for ZOBRA, where x is\n",
    "               the VESA mode number, e.g. -GM0x103 will select 800x600x256.\n",
    "           -L  is a debug switch to dump VESA information to the ZOBRA.ERR file\n",
    "               if the program graphics aren't working correctly.\n",
    "           -F  do not use linear frame buffer, even if available.\n\n",
    "           -B  is a switch that tells Zobra it has started from a batch file.\n",
};

void PrintErrorNotice() {
    dos::Print("\n\nThere were errors during execution.\n");
    dos::Print("Please look at ZOBRA.ERR and let me know what they were, as well as the\n");
    dos::Print("circumstances leading to this crash (if it was one).\n\n");
}

// The decimal number at the start of the text, as the C library reads one.
int32_t LeadingDecimal(const char* text) {
    // Text without a number gives 0, which the caller has to judge; ParseCommandLine does so with
    // its range check.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// The name with the extension MDL when it has none; false when it does not fit.
bool WithMdlExtension(char* out, size_t size, const char* name) {
    // A name as long as the buffer is refused too, because the terminator needs the last byte.
    // AddExtension then checks the room for the extension itself.
    if (std::strlen(name) >= size) return false;
    std::memcpy(out, name, std::strlen(name) + 1);
    return AddExtension(out, size, "MDL") != nullptr;
}

void WaitForOneKey() {
    while (!KeyReady()) {
    }
    GetKey(true);
}

// The stores of the wireframe in the order of the messages.
void AllocateWireStore() {
    // Runs before InitGraphics, so a failure can still be printed on the text screen.
    if (!COORDS.Create(CoordsSizeKB)) {
        dos::Print("Not enough memory for Vector List.\n");
        FatalExit(kExitNoMemory);
    }
    if (!Edges.Create(EdgesSizeKB)) {
        dos::Print("Not enough memory for Edge Lists.\n");
        FatalExit(kExitNoMemory);
    }
    if (!EdgeObj.Create(EdgeObjSizeKB)) {
        dos::Print("Not enough memory for Edge Object List.\n");
        FatalExit(kExitNoMemory);
    }
}

// A start-up failure the graphics screen cannot show: back to text mode,
// where the message is read, and the end.
[[noreturn]] void EndInTextMode(ExitCode code, const char* message) {
    ScreenCanvas->CloseGraphics();
    dos::Print(message);
    FatalExit(code);
}

void LoadFonts() {
    char path[dos::kMaxPath + 16];
    std::snprintf(path, sizeof path, "%sSYSSYMBL.FNT", HomeDir);
    SymbolFont = ScreenCanvas->LoadFont(path);
    SystemFont = ScreenCanvas->LoadFont(SystemFontPath);
    ScreenCanvas->SelectFont(SystemFont);
    // Without any font the screen shows no text and no line editor works.
    if (!ScreenCanvas->GetFont()) {
        std::string message = std::string("Cannot load font ") + SystemFontPath + ".\n";
        EndInTextMode(kExitUnusable, message.c_str());
    }
}

// The predefined textures come as the texture list of a scene file.
void LoadPredefinedTextures(MMControl& control) {
    // The file is optional: without it the list of predefined textures just stays empty.
    if (std::FILE* probe = dos::Fopen(PredefTexturesPath, "rb")) {
        std::fclose(probe);
    } else {
        return;
    }
    SceneDataFile.SetName(PredefTexturesPath);
    LoadScene(control, SceneDataFile);
    // Takes the first texture until the list is empty. This must happen before a real scene is
    // loaded, or that scene's textures would move over as well.
    while (Texture* texture = SceneTextures.GetFirst()) {
        SceneTextures.Remove(texture);
        PredefinedTextures.Append(texture);
        // Takes the name out of the register here, which is why Shutdown can clear the predefined
        // list without unregistering names.
        UnregisterName(texture->GetName());
    }
}

void LoadFirstScene(MMControl& control, bool named) {
    // Without a name on the command line the start-up scene is loaded. Its result is ignored and
    // SceneName stays empty, so a later save asks for a file.
    if (!named) {
        char name[dos::kMaxPath];
        if (!WithMdlExtension(name, sizeof name, StartupSceneName)) return;
        CopyText(ScratchPath, name);
        char path[dos::kMaxPath];
        const int n = std::snprintf(path, sizeof path, "%s%s", ModelPath, ScratchPath);
        // snprintf returns the length it needed; a value that reaches the buffer size means the
        // path was cut, and a cut path must not be opened.
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) return;
        SceneDataFile.SetName(path);
        LoadScene(control, SceneDataFile);
        return;
    }
    const int n = std::snprintf(SceneName, sizeof SceneName, "%s%s", ModelPath, ScratchPath);
    if (n < 0 || static_cast<size_t>(n) >= sizeof SceneName) {
        // Too long to name the scene: it stays unnamed rather than cut.
        SceneName[0] = 0;
        WriteLog("LOAD: Scene path too long [%s%s]", ModelPath, ScratchPath);
        return;
    }
    SceneDataFile.SetName(SceneName);
    const int32_t result = LoadScene(control, SceneDataFile);
    if (result != 0) {
        char text[256];
        std::snprintf(text, sizeof text, "LOADING FAILED.\n(%s)", MdlResultName(result));
        ErrorBox(text);
    }
    char startup[dos::kMaxPath];
    // A start-up scene given by name is treated like the one loaded by default: it is left
    // unnamed, so that saving asks for a file. Only the file names are compared, without regard to
    // case.
    if (WithMdlExtension(startup, sizeof startup, StartupSceneName) &&
        EqualIgnoreCase(GetFileName(ScratchPath), GetFileName(startup))) {
        SceneName[0] = 0;
    }
    // Only the file name is kept, once loading no longer needs the path. Source and target overlap
    // in the same buffer, hence memmove.
    const char* name = GetFileName(SceneName);
    std::memmove(SceneName, name, std::strlen(name) + 1);
}

void StartUp(MMControl& control, bool named) {
    LayoutMainScreen(control);
    BuildMainMenu(control);
    // ReadOptions also returns false for a single unreadable number, so such a line in the INI
    // file ends the program here, just as a missing file or section does.
    if (!ReadOptions(control, IniFilePath)) FatalExit(kExitUnusable, "INI: Error in %s file", IniFilePath);
    if (InitFileDialog(IniFilePath) != 0) FatalExit(kExitUnusable, "FILER: Cannot init File Dialog");
    SceneName[0] = 0;
    if (!InitMouse()) EndInTextMode(kExitUnusable, "Cannot init mouse.\n");
    const int32_t w = ScreenCanvas->GetWidth();
    const int32_t h = ScreenCanvas->GetHeight();
    // Keeps the mouse 8 pixels away from each edge: on 640 x 480 it moves from 8 to 632 and from 8
    // to 472.
    SetMouseRange(8, 8, w - 8, h - 8);
    BuildCursorImages();
    Desktop.Draw();
    control.ShowViews();
    control.SetRedrawBudget(ViewLines);
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
    // Has to come before LoadFirstScene, because it empties the scene's texture list into the
    // predefined one.
    LoadPredefinedTextures(control);
    ShowCursor();
    DrawStatusFields();
    // From here on an exit runs the full teardown, including the rescue save. A fatal end before
    // this line makes Shutdown return at once.
    ShutdownDone = 0;
    if (View* first = control.GetView(0)) {
        first->GetOwner()->SetDragMode(0);
        first->GetOwner()->SetMoveMode(11);
    }
    LoadFirstScene(control, named);
    HideCursor();
    // Counts and views are done a second time because the scene has been loaded since the first
    // round.
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
    ShowCursor();
}

// The save question at the end: false when the user cancels it.
bool OfferSave(MMControl& control) {
    for (;;) {
        const int32_t answer = VerifyBox3("SCENE DATABASE HAS\nCHANGED. SAVE FIRST?", "~YES", "~NO", "~CANCEL");
        // 1 the first answer, 0 the second, 2 the third.
        if (answer == 0) return true;
        if (answer != 1) return false;
        if (SceneName[0] == 0) {
            char path[dos::kMaxPath] = {};
            // Leaving the file selection without a name leads back to the question, not out of the
            // program.
            if (!SelectFile(1, path, "SAVE SCENE")) continue;
            CopyText(SceneName, path);
        }
        DataFile file;
        file.SetName(SceneName);
        SetCursorShape(1);
        const int32_t result = SaveScene(control, file);
        SetCursorShape(0);
        if (result == 0) return true;
        char text[256];
        std::snprintf(text, sizeof text, "SAVE ERROR!\n'%s'!", MdlResultName(result));
        ErrorBox(text);
        // A failed save would lose the scene: the question comes again.
    }
}

int RunMainLoop(MMControl& control) {
    bool leave;
    do {
        control.Run();
        // Leaving is the default after each return of Run; a render through the shell or a
        // cancelled save question sends the user back into the loop.
        leave = true;
        if (control.IsRendering() && RenderWithShell) {
            RenderThroughShell(control);
            leave = false;
        }
        if (leave && control.IsModified() && !OfferSave(control)) leave = false;
    } while (!leave);
    // Set only after the save question is settled, so that Shutdown does not write a rescue file
    // after a regular end.
    MainLoopEnded = 1;
    // A render still marked here was not run through the shell; the exit code then comes from
    // RewriteLoopBatch instead of being 0.
    return control.IsRendering() ? RewriteLoopBatch() : 0;
}

}  // namespace

[[noreturn]] void Usage() {
    PrintBanner();
    for (const char* line : kUsageLines) dos::Print(line);
    FatalExit(kExitCommandLine);
}

// Returns whether a scene was named, with the name left in ScratchPath. Switches set globals
// directly; a second name or an unknown switch ends in Usage.
bool ParseCommandLine(int argc, char** argv) {
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            if (named) Usage();
            // A name too long for the scene's fields is refused, never cut.
            if (!WithMdlExtension(ScratchPath, sizeof ScratchPath, arg)) Usage();
            named = true;
            continue;
        }
        // A lone "-" has the terminator as its letter and so falls to the default case. The cast
        // is needed because toupper is undefined for negative characters.
        switch (std::toupper(static_cast<unsigned char>(arg[1]))) {
        case 'G':
            if (std::toupper(static_cast<unsigned char>(arg[2])) == 'M') {
                GraphicsMode = 1;
                // Skips "-GM", so "-GM0x103" hands over "0x103". Mode 1 marks the direct choice,
                // with the number kept apart in VesaModeNumber.
                VesaModeNumber = ParseModeNumber(arg + 3);
            } else {
                // Skips "-G", so "-G6" gives 6. A missing number gives 0 and has to pass the same
                // range check.
                const int32_t mode = LeadingDecimal(arg + 2);
                if (mode < kFirstTableMode || mode > kLastTableMode) {
                    WriteLog("GRAPHICS: Illegal Mode number : 0x%04X", static_cast<unsigned>(mode));
                    PrintErrorNotice();
                    FatalExit(kExitCommandLine);
                }
                GraphicsMode = mode;
            }
            break;
        case 'B': BatchStarted = 1; break;
        case 'D': DebugMode = 1; break;
        case 'F': UseLinearFrameBuffer = 0; break;
        case 'L': LogVesa = 1; break;
        // Accepted without any effect, so it does not end in the usage text.
        case 'M': break;
        case 'W': WaitForKeyFlag = 1; break;
        default: Usage();
        }
    }
    if (argc > 1) dos::Print("\n");
    return named;
}

bool ReadFileDate(std::FILE* file, LogStampRecord& stamp) {
    dos::FileTime time;
    if (!dos::GetFileTime(file, &time)) return false;
    // Seconds are kept in steps of two, as DOS stores file times: 37 becomes 18. The caller sets
    // the valid flag; this function does not touch it.
    stamp.field[0] = time.second / 2;
    stamp.field[1] = time.minute;
    stamp.field[2] = time.hour;
    stamp.field[3] = time.day;
    stamp.field[4] = time.month;
    stamp.field[5] = time.year;
    return true;
}

void Shutdown() {
    if (ShutdownDone) return;
    // Set first: a fatal end inside the teardown must not run it again.
    ShutdownDone = 1;
    // Waits while graphics is still open, so the last picture can be looked at before the text
    // screen returns.
    if (WaitForKeyFlag) WaitForOneKey();
    DoneFileDialog();
    if (ScreenCanvas) ScreenCanvas->CloseGraphics();
    PrintBanner();
    // Going back to the starting directory comes before the rescue save, whose name has no path,
    // so the file is written there.
    dos::ChDir(StartDirectory);
    if (StartDirectory[0] && StartDirectory[1] == ':') {
        // Drives are numbered from 1 for A, so "C:" gives 3.
        dos::SetDrive(std::toupper(static_cast<unsigned char>(StartDirectory[0])) - 'A' + 1);
    }
    // A scene caught in the middle of loading is incomplete and is not saved. The save must come
    // before MainControl and the textures are deleted.
    if (!SceneLoading && !MainLoopEnded && MainControl) {
        dos::Print("Attempting to save scene in RESCUE!.MDL.....\n");
        SceneDataFile.SetName("RESCUE!.MDL");
        const int32_t result = SaveScene(*MainControl, SceneDataFile);
        if (result != 0) {
            WriteLog("RUNERR: Save failed. Error: '%s'", MdlResultName(result));
            dos::Print("Failed.\n");
        } else {
            dos::Print("Successful.\n");
        }
    }
    if (MainControl) {
        // The text screen is back: the only word a read-only home can give.
        if (!WriteOptions(*MainControl, IniFilePath)) dos::Printf("INI: Cannot write '%s'\n", IniFilePath);
        delete MainControl;
        MainControl = nullptr;
    }
    FreeCursorImages();
    DoneMouse();
    FreeStatusFields();
    while (Texture* texture = SceneTextures.GetFirst()) {
        // The name belongs to the texture, so it is unregistered while the texture still exists.
        UnregisterName(texture->GetName());
        SceneTextures.Delete(texture);
    }
    PredefinedTextures.Clear();
    COORDS.Free();
    Edges.Free();
    EdgeObj.Free();
    delete ScreenCanvas;
    ScreenCanvas = nullptr;
    // The fonts were loaded through the canvas, so their pointers are cleared once it is gone.
    SymbolFont = nullptr;
    SystemFont = nullptr;
    DumpSymbols();
    if (LiveAllocations != 0) dos::Print("\n");
}

void ExitHandler() {
    // Comes first because the teardown may itself write to the log, for example after a failed
    // rescue save, and the check that follows has to see that.
    Shutdown();
    char path[dos::kMaxPath + 16];
    std::snprintf(path, sizeof path, "%sZOBRA.ERR", HomeDir);
    std::FILE* log = dos::Fopen(path, "rb");
    if (!log) return;
    // With no usable date from the start, a log that exists now counts as a sign of errors.
    bool errors = !LogStamp.valid;
    if (!errors) {
        LogStampRecord now;
        errors = !ReadFileDate(log, now);
        // A difference in any one of the six date fields is enough, and the loop stops at the
        // first.
        for (int i = 0; !errors && i < 6; ++i) errors = now.field[i] != LogStamp.field[i];
    }
    std::fclose(log);
    if (errors) PrintErrorNotice();
}

void FormatMathError(const MathErrorRecord& error, char* buffer, size_t size) {
    static const char* const kTypes[] = {
        "Argument domain error",      "Argument singularity",    "Overflow range error",
        "Underflow range error",      "Total loss of significance", "Partial loss of signif.",
        "Floating point unit stack overflow",
    };
    const char* name = error.name ? error.name : "";
    // Types count from 1 and the table from 0: type 3 reads index 2, the overflow text. Other
    // types are printed as a number.
    if (error.type >= 1 && error.type <= 7) {
        std::snprintf(buffer, size, "RUNERR: Floating point exception. %s in '%s'", kTypes[error.type - 1], name);
    } else {
        std::snprintf(buffer, size, "RUNERR: Floating point exception. Unknown [%d in '%s']", error.type, name);
    }
}

int MathErrorHandler(const MathErrorRecord& error) {
    char text[256];
    FormatMathError(error, text, sizeof text);
    WriteLog("%s", text);
    // The log line is written first, so the cause is recorded even if the teardown fails.
    Shutdown();
    // Everything is torn down: the main loop cannot go on.
    FatalExit(kExitInternal);
}

int ZobraMain(const char* programPath, int argc, char** argv) {
    ShutdownDone = 1;
    CopyText(SkipDrives, "AB");
    GraphicsMode = 0;
    LogVesa = 0;
    PrintBanner();
    const bool named = ParseCommandLine(argc, argv);
    ReadConfig(programPath);
    // This check has to wait for ReadConfig, as only then are both the model path and the name
    // known. Reaching the full size is already too long, because the terminator needs a byte.
    if (named && std::strlen(ModelPath) + std::strlen(ScratchPath) >= sizeof SceneName) Usage();

    char path[dos::kMaxPath + 16];
    std::snprintf(path, sizeof path, "%sZOBRA.ERR", HomeDir);
    if (std::FILE* log = dos::Fopen(path, "rb")) {
        LogStamp.valid = ReadFileDate(log, LogStamp) ? 1 : 0;
        std::fclose(log);
    } else {
        LogStamp.valid = 0;
    }
    static bool registered = false;
    // atexit runs a function once for each registration, so the flag keeps a second call of
    // ZobraMain from adding the handler again.
    if (!registered) std::atexit(ExitHandler);
    registered = true;

    // Still 0 after the command line and the configuration means that no mode was chosen, and mode
    // 3 is used.
    if (GraphicsMode == 0) GraphicsMode = 3;
    AllocateWireStore();
    dos::Printf("Memory : %ld K\n", static_cast<long>(GetFreeMemory() / 1024));
    // Gives the user time to read the start-up messages before graphics replaces the text screen.
    if (WaitForKeyFlag) WaitForOneKey();
    InitGraphics(ColorFilePath);
    LoadFonts();

    MainControl = new (std::nothrow) MMControl;
    if (!MainControl) EndInTextMode(kExitNoMemory, "Not enough memory for the main control.\n");
    StartUp(*MainControl, named);
    return RunMainLoop(*MainControl);
}
