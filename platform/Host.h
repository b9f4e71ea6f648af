// The host the virtual PC runs under: a window (SDL2) or a headless runner
// fed by a script. The keyboard BIOS pumps the host on every call.
#pragma once

#include <cstdint>
#include <string>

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

// Chooses the host from ZOBRA_HOST (window, headless) and ZOBRA_SCRIPT.
// Without a display and without a script it prints why and returns false.
bool StartHost(const char* title);
void StopHost();

// The clocks behind dos::Clock and dos::Now. Headless runs use a virtual
// clock that advances with every poll and read; tests can set it.
void SetVirtualClock(bool on);
bool VirtualClock();
void AdvanceClock(uint32_t hundredths);
uint32_t ClockHundredths();

}  // namespace pc
