// The program: the command line, start-up, the main loop with its save
// question, and the one teardown, which also runs after a fatal exit and
// then saves the scene into RESCUE!.MDL.
#pragma once

#include <cstdint>

#include "core/DataFile.h"
#include "platform/Dos.h"

struct FontEntry;
class MMControl;

// The switch flags of the command line that only the program reads (the
// others are the lower layers': DebugMode, UseLinearFrameBuffer, LogVesa).
extern uint8_t WaitForKeyFlag;  // -W
extern uint8_t BatchStarted;    // -B

// Paths are built here, so a host path fits.
extern char ScratchPath[dos::kMaxPath];

extern uint8_t ShutdownDone;
extern uint8_t MainLoopEnded;

// The date and time of ZOBRA.ERR at start-up: two-second count (0..29),
// minute, hour, day, month, year.
struct LogStampRecord {
    int32_t field[6] = {};
    uint8_t valid = 0;
};
extern LogStampRecord LogStamp;

// The one main control; null before start-up made it and after the end.
extern MMControl* MainControl;
// The system font of the screen canvas (the symbol font is SymbolFont).
extern FontEntry* SystemFont;

// Serves the start-up loads and the rescue save.
extern DataFile SceneDataFile;

// The whole program: the exit code (0, 16 or 17); every other end leaves
// through FatalExit.
int ZobraMain(const char* programPath, int argc, char** argv);

// The command line: the switches and the scene name (into ScratchPath);
// true when a scene was named. Bad switches end the program (exit 2).
bool ParseCommandLine(int argc, char** argv);
[[noreturn]] void Usage();

// The six fields of the DOS date and time of an open file.
bool ReadFileDate(std::FILE* file, LogStampRecord& stamp);

// Runs once: the file dialog, text mode, the rescue save while the main
// loop runs, the options written back, the control and every store freed.
void Shutdown();
// Registered with the exit handlers: Shutdown, then the notice when the run
// wrote to ZOBRA.ERR.
void ExitHandler();

// What a mathematical routine reports on a domain or range error.
struct MathErrorRecord {
    int32_t type = 0;
    const char* name = "";
};
// Logs the error and tears the system down; answers 0. The caller must not
// go on with the main loop (ZobraMain ends with exit code 6).
int MathErrorHandler(const MathErrorRecord& error);
// The log line MathErrorHandler writes, for the record.
void FormatMathError(const MathErrorRecord& error, char* buffer, size_t size);
