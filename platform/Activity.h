// Internal to platform/: a count of the program's dealings with the machine
// other than its input polls (files and DOS calls, port writes, video and
// DPMI services), so that a host can tell a program that waits from one
// that works between its polls.
#pragma once

#include <cstdint>

namespace pc::activity {

inline uint64_t g_count = 0;

inline void Note() { ++g_count; }
inline uint64_t Count() { return g_count; }

}  // namespace pc::activity
