// Globals that start-up sets and the core services read.
#pragma once

#include <cstdint>

#include "platform/Dos.h"

// The program's own directory, ending with a backslash; empty until start-up
// fills it, so that early log lines go to the current directory.
extern char HomeDir[dos::kMaxPath];

// 1 when the program runs with the debug switch.
extern uint8_t DebugMode;
