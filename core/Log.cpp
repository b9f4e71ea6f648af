#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/Globals.h"
#include "platform/Dos.h"
#include "platform/Machine.h"
#include "platform/Speaker.h"
#include "core/Exit.h"
#include "core/RunOnce.h"

namespace {

constexpr size_t kMessageSize = 200;

StartTimeRecord TakeStartTime() {
    dos::DateTime now = dos::Now();
    StartTimeRecord t;
    t.day = now.day;
    t.month = now.month;
    t.year = now.year;
    t.dayOfWeek = now.dayOfWeek;
    t.hour = now.hour;
    t.minute = now.minute;
    t.second = now.second;
    return t;
}

RunOnce Banner;

// A line logged while a line is being written (the file layer freeing a null
// pointer, say) would recurse; it is dropped instead.
bool Writing = false;

void Beep() {
    pc::Sound(1000);
    pc::Delay(20);
    pc::NoSound();
}

void WriteLine(const char* text) {
    char path[dos::kMaxPath + 16];
    int n = std::snprintf(path, sizeof path, "%sZOBRA.ERR", HomeDir);
    std::FILE* file = nullptr;
    if (n > 0 && static_cast<size_t>(n) < sizeof path) file = dos::Fopen(path, "a");
    if (!file) {
        Beep();
        return;
    }
    if (Banner.Pending()) {
        std::fprintf(file,
                     "\n******************\nStart at %02d:%02d:%02d on %02d.%02d.%4d\n"
                     "******************\n",
                     StartTime.hour, StartTime.minute, StartTime.second, StartTime.day,
                     StartTime.month, StartTime.year);
        Banner.Mark();
    }
    std::fprintf(file, "%s\n", text);
    std::fclose(file);

    uint32_t now = dos::Time();
    if (static_cast<uint32_t>(now - LastBeepTime) > 5) {
        Beep();
        LastBeepTime = now;
    }
}

void LogText(const char* text) {
    if (Writing) return;
    Writing = true;
    WriteLine(text);
    Writing = false;
}

__attribute__((format(printf, 1, 0))) void LogFormatted(const char* format, va_list args) {
    char text[kMessageSize];
    std::vsnprintf(text, sizeof text, format, args);
    LogText(text);
}

// The libraries the host loads share these operators: only the program's
// own blocks are counted and logged, the others pass straight through.
void* Counted(void* block, size_t size) {
    if (!pc::ProgramAllocation()) return block;
    if (block) {
        ++LiveAllocations;
    } else {
        WriteLog("MEM: new(%ld) failed.", static_cast<long>(size));
    }
    return block;
}

void* Allocate(size_t size) {
    return Counted(std::malloc(size ? size : 1), size);
}

// `caller` is where the operator returns to: a library's static destructor
// running at the exit frees its null pointers on the program's thread.
void Release(void* block, const void* caller) {
    if (!pc::ProgramAllocation()) {
        std::free(block);
        return;
    }
    if (!block) {
        if (pc::ProgramCode(caller)) WriteLog("MEM: delete(NULL) called.");
        return;
    }
    std::free(block);
    --LiveAllocations;
}

}  // namespace

void* AllocateZeroed(size_t count, size_t size) {
    if (!count || !size) return nullptr;
    // calloc checks count * size for overflow itself.
    return Counted(std::calloc(count, size), count * size);
}

void ReleaseZeroed(void* block) {
    if (block) Release(block, nullptr);
}

StartTimeRecord StartTime = TakeStartTime();
uint32_t LastBeepTime = 0;
int32_t LiveAllocations = 0;

void WriteLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogFormatted(format, args);
    va_end(args);
}

int DebugLog(const char* format, ...) {
    if (!DebugMode) return 0;
    va_list args;
    va_start(args, format);
    LogFormatted(format, args);
    va_end(args);
    return 0;
}

namespace {
FatalTrap g_fatalTrap = nullptr;
}

void SetFatalTrap(FatalTrap trap) {
    g_fatalTrap = trap;
}

void FatalExit(ExitCode code, const char* format, ...) {
    if (format) {
        va_list args;
        va_start(args, format);
        LogFormatted(format, args);
        va_end(args);
    }
    if (g_fatalTrap) g_fatalTrap(code);
    pc::ExitProgram(code);
}

void Abort(int, const char* reason) {
    FatalExit(kExitInternal, "ABORT: Reason [%s]", reason ? reason : "");
}

void PrintBanner() {
    dos::Print("ZOBRA V2.0  interactive 3-D scene modeller\n");
    dos::Print("Made by the ZOBRA developers.\n");
    dos::Print("All rights reserved.\n");
}

// The global allocation operators. They live in this file beside WriteLog so
// that every program linking the core gets them. The system's own code uses
// the non-throwing form and tests for null; the plain form serves the
// standard library, whose callers cannot take a null, so it ends the program.

void* operator new(size_t size) {
    void* block = Allocate(size);
    if (!block) Abort(0, "Out of memory");
    return block;
}

void* operator new[](size_t size) {
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}

void operator delete(void* block) noexcept {
    Release(block, __builtin_return_address(0));
}

void operator delete[](void* block) noexcept {
    Release(block, __builtin_return_address(0));
}

void operator delete(void* block, size_t) noexcept {
    Release(block, __builtin_return_address(0));
}

void operator delete[](void* block, size_t) noexcept {
    Release(block, __builtin_return_address(0));
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block, __builtin_return_address(0));
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block, __builtin_return_address(0));
}
