/*
 * Compares a stored run number with the current one, so raising one counter makes earlier marks
 * stale without visiting any object.
 */
#include "core/RunOnce.h"

#include "core/Log.h"

namespace {
uint32_t g_run = 1;
}

bool RunOnce::Pending() const {
    return run != g_run;
}

void RunOnce::Mark() {
    run = g_run;
}

bool RunOnce::First() {
    if (!Pending()) return false;
    Mark();
    return true;
}

void ResetRunState() {
    ++g_run;
    // Skips 0, which unmarked objects hold.
    if (g_run == 0) g_run = 1;
    LastBeepTime = 0;
}
