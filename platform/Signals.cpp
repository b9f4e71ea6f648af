#include "platform/Signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/Host.h"

namespace pc {

namespace {

// The emergency end's exit code, as the program's own Alt-F10 end gives it.
constexpr int kEmergencyExit = 10;
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t g_pending = 0;

// No file work here: the signal is noted, or, while the end already runs,
// the process ends at once.
void NoteSignal(int number) {
    if (EndUnderWay()) _exit(128 + number);
    g_pending = number;
}

}  // namespace

void InstallEndSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);

    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    // Blocking calls go on; the poll after them acts.
    note.sa_flags = SA_RESTART;
    for (int number : kEndSignals) {
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) != 0) continue;
        if (before.sa_handler == SIG_IGN) continue;
        sigaction(number, &note, nullptr);
    }
}

void ActOnEndSignal() {
    const int number = g_pending;
    if (number == 0) return;
    g_pending = 0;
    EndProgram(kEmergencyExit, 128 + number);
}

}  // namespace pc
