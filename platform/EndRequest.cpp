#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Host.h"
#include "platform/Machine.h"

namespace pc {

namespace {
// Read by signal handlers: a lock-free flag, nothing else.
std::atomic<bool> endUnderWay{false};
}  // namespace

bool EndUnderWay() { return endUnderWay.load(); }

void ExitProgram(int exitCode) {
    // From inside the exit handlers: what they printed still goes out.
    if (EndUnderWay()) std::fflush(nullptr);
    EndProgram(exitCode, exitCode);
}

void EndProgram(int exitCode, int codeIfEnding) {
    if (endUnderWay.exchange(true)) _exit(codeIfEnding);
    std::exit(exitCode);
}

}  // namespace pc
