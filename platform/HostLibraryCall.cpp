#include <atomic>
#include <cstdint>

#include "platform/Host.h"
#include "platform/Machine.h"

namespace pc {

namespace {

// Constant-initialised, so that an allocation before any constructor ran
// (static initialisation) finds them ready.
std::atomic<bool> g_systemThreadTaken{false};
// 0 not yet known, 1 the system's thread, -1 another one.
thread_local int8_t t_thread = 0;
thread_local int32_t t_hostCalls = 0;

}  // namespace

// The first thread that allocates is the one static initialisation runs
// on, which is the one main and the system's code run on.
bool ProgramAllocation() {
    if (t_hostCalls > 0) return false;
    if (t_thread == 0) t_thread = g_systemThreadTaken.exchange(true) ? -1 : 1;
    return t_thread > 0;
}

HostLibraryCall::HostLibraryCall() { ++t_hostCalls; }

HostLibraryCall::~HostLibraryCall() { --t_hostCalls; }

}  // namespace pc
