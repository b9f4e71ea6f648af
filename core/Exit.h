// The one way the program ends after a fatal condition, and the exit codes
// that the loop batch file and the user see.
#pragma once

#include <cstdarg>

enum ExitCode : int {
    kExitNormal = 0,
    kExitGraphics = 1,        // no graphics mode, or a top-level object kind outside the table
    kExitCommandLine = 2,     // a bad switch or graphics mode number, no usable VBE
    kExitUnusable = 3,        // INI file, file dialog or mouse not usable
    kExitNoMemory = 5,        // the wireframe store cannot be had
    kExitInternal = 6,        // a missing dialog or button, an abstract operation, an abort
    kExitOldVersion = 7,      // a save below scene-file version 30
    kExitEmergency = 10,      // Alt-F10 with a Shift key held
    kExitRenderPolyray = 16,  // the loop batch file renders with Polyray
    kExitRenderPovray = 17,   // the loop batch file renders with POV-Ray
};

// Logs the line (none when format is null), then ends the program with the
// code; the exit handlers run. (With the run log, core/Log.cpp.)
[[noreturn]] void FatalExit(ExitCode code, const char* format = nullptr, ...)
    __attribute__((format(printf, 2, 3)));

// A caller that runs the program's code piecemeal (a fuzz target) observes
// the end here instead: the trap is called with the code after the log line
// and must not return (it unwinds to the caller). Null restores the exit.
using FatalTrap = void (*)(ExitCode code);
void SetFatalTrap(FatalTrap trap);
