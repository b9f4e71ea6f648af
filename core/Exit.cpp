/*
 * Ends the program in a fixed order: the message is formatted, cut at 511 characters and logged,
 * then a set trap gets the code before std::exit.
 */
#include "core/Exit.h"

#include <cstdio>
#include <cstdlib>

#include "core/Log.h"

namespace {
FatalTrap g_trap = nullptr;
}

void SetFatalTrap(FatalTrap trap) {
    g_trap = trap;
}

void FatalExit(ExitCode code, const char* format, ...) {
    if (format) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        WriteLog("%s", text);
    }
    if (g_trap) g_trap(code);
    std::exit(code);
}
