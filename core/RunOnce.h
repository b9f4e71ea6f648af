// What the program does once in a run: the log's banner, the graphics mode
// line. A test that stands for a new run starts one with ResetRunState.
#pragma once

#include <cstdint>

class RunOnce {
public:
    bool Pending() const;
    void Mark();
    // Pending, and marked by asking.
    bool First();

private:
    uint32_t run = 0;  // the run it was marked in; 0 never
};

// A new run: every RunOnce is pending again and no beep is remembered.
void ResetRunState();
