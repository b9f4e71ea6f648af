#include <atomic>
#include <cstdint>

#include "platform/Host.h"
#include "platform/Machine.h"

// The bounds of the executable's code, from the linker.
extern "C" const char __executable_start[];
extern "C" const char etext[];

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

bool ProgramCode(const void* address) {
    const char* at = static_cast<const char*>(address);
    return at >= __executable_start && at < etext;
}

HostLibraryCall::HostLibraryCall() { ++t_hostCalls; }

HostLibraryCall::~HostLibraryCall() { --t_hostCalls; }

void HostLibraryCall::LeaveAll() { t_hostCalls = 0; }

}  // namespace pc
