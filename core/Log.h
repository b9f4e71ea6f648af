// The run log ZOBRA.ERR, the version banner and the allocation accounting.
#pragma once

#include <cstddef>
#include <cstdint>

struct StartTimeRecord {
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;
    uint8_t dayOfWeek = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

// When the program started; taken before main runs.
extern StartTimeRecord StartTime;

// Calendar seconds of the last beep.
extern uint32_t LastBeepTime;

// Allocations made through the global operator new and not yet released.
extern int32_t LiveAllocations;

// count zeroed things of size bytes each, counted as operator new counts;
// null when there is no room. A large block takes its pages only as they
// are written. Given back with ReleaseZeroed.
void* AllocateZeroed(size_t count, size_t size);
void ReleaseZeroed(void* block);

// Appends one line to ZOBRA.ERR in HomeDir, with the run's banner first.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As WriteLog, only while DebugMode is set; the finished text is logged verbatim.
int DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the reason and ends the program with exit code 6.
[[noreturn]] void Abort(int ignored, const char* reason);

// The version banner on standard output.
void PrintBanner();
