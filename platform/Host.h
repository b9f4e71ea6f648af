// The host the virtual PC runs under: a window (SDL2) or a headless runner
// fed by a script. The keyboard BIOS pumps the host on every call.
//
// For the hosts and the tests. The system's code starts the host through
// Machine.h and asks the keyboard BIOS (Keyboard.h) whether input can come.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Machine.h"

namespace pc {

class Host {
public:
    virtual ~Host() = default;
    // Takes pending host input into the keyboard and mouse, presents the
    // screen when it changed, and sleeps when the program only idles.
    virtual void Pump() = 0;
    virtual bool Headless() const = 0;
};

void SetHost(Host* host);
Host* CurrentHost();
void PumpHost();  // does nothing without a host

// The clocks behind dos::Clock and dos::Now. Headless runs use a virtual
// clock that advances with every poll and read; tests can set it.
void SetVirtualClock(bool on);
bool VirtualClock();
void AdvanceClock(uint32_t hundredths);
uint32_t ClockHundredths();
// Milliseconds until the real clock next steps (1 to 10).
uint32_t MillisecondsToNextClockStep();
// How often the program has read a clock (dos::Clock, Time, Now): one that
// waits and reads none needs no clock step to end its wait.
uint64_t ProgramClockReads();

// The exit code of an end the window system asked for: a close insisted
// on, or the display connection lost.
constexpr int kClosedExitCode = 1;

// A call into a host library (SDL and what it loads) for the guard's
// lifetime: what it allocates or frees is not the program's. Nests.
class HostLibraryCall {
public:
    HostLibraryCall();
    ~HostLibraryCall();
    // An end that starts inside a host library call (the display lost) runs
    // the program's own exit handlers: they are the program's again.
    static void LeaveAll();
    HostLibraryCall(const HostLibraryCall&) = delete;
    HostLibraryCall& operator=(const HostLibraryCall&) = delete;
};

// Ends the program from the host's side (a signal, a lost display, a closed
// window) through std::exit, so the program's exit handlers run: the rescue
// save and the options. An end already under way is never started twice:
// the process ends at once with codeIfEnding, touching nothing more.
[[noreturn]] void EndProgram(int exitCode, int codeIfEnding);
// True from the first EndProgram on (also while the exit handlers run).
bool EndUnderWay();

}  // namespace pc
