/*
 * Holds the one current host that PumpHost drives, and decides which kind a run gets. StartHost
 * drops an earlier started host, reads the environment, and lets StartHeadless or StartWindow put
 * the new one into g_started, which owns it; g_host only points at the host in use, which may be
 * one a caller passed to SetHost and still owns. g_pumping guards against a pump inside a pump and
 * also feeds InputCanArrive.
 */
#include "platform/Host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/HeadlessHost.h"
#include "platform/Keyboard.h"
#include "platform/Signals.h"
#include "platform/WindowHost.h"

namespace pc {

namespace {

Host* g_host = nullptr;
std::unique_ptr<Host> g_started;  // the host StartHost made
bool g_pumping = false;

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value && *value ? value : nullptr;
}

bool StartHeadless(const char* script) {
    std::string error;
    std::unique_ptr<HeadlessHost> host =
        script ? HeadlessHost::FromFile(script, &error) : HeadlessHost::FromText("", &error);
    if (!host) {
        std::fprintf(stderr, "ZOBRA: %s\n", error.c_str());
        return false;
    }
    g_started = std::move(host);
    return true;
}

bool StartWindow(const char* title) {
    std::string error;
    std::unique_ptr<WindowHost> host = WindowHost::Open(title, &error);
    if (!host) {
        std::fprintf(stderr, "ZOBRA: cannot open a window: %s\n", error.c_str());
        return false;
    }
    g_started = std::move(host);
    return true;
}

}  // namespace

void SetHost(Host* host) { g_host = host; }

Host* CurrentHost() { return g_host; }

void PumpHost() {
    // A host's own work (a mouse handler it calls, an exit it makes) may
    // reach the keyboard again; that inner call pumps nothing.
    if (!g_host || g_pumping) return;
    ActOnEndSignal();
    g_pumping = true;
    g_host->Pump();
    g_pumping = false;
}

// During a pump the inner PumpHost returns at once, so a loop waiting for a key would never end;
// false lets it give up.
bool keyboard::InputCanArrive() { return g_host && !g_pumping; }

bool StartHost(const char* title) {
    StopHost();
    const char* kind = Environment("ZOBRA_HOST");
    const char* script = Environment("ZOBRA_SCRIPT");
    const bool display = Environment("DISPLAY") || Environment("WAYLAND_DISPLAY");
    bool started = false;
    // ZOBRA_HOST decides first, then a script, then a display: a script wins even where DISPLAY is
    // set. An unknown kind fails and falls back to nothing.
    if (kind && std::strcmp(kind, "headless") == 0) {
        started = StartHeadless(script);
    } else if (kind && std::strcmp(kind, "window") == 0) {
        started = StartWindow(title);
    } else if (kind) {
        std::fprintf(stderr, "ZOBRA: unknown ZOBRA_HOST \"%s\" (window or headless)\n", kind);
    } else if (script) {
        started = StartHeadless(script);
    } else if (display) {
        started = StartWindow(title);
    } else {
        std::fprintf(stderr,
                     "ZOBRA: no display and no input script (set ZOBRA_SCRIPT to a script file "
                     "to run without a display)\n");
    }
    if (started) {
        SetHost(g_started.get());
        InstallEndSignals();
    }
    return started;
}

void StopHost() {
    // Cleared before the reset, so that g_host never points at a destroyed host; a host set by
    // someone else stays current.
    if (g_started && g_host == g_started.get()) g_host = nullptr;
    g_started.reset();
}

}  // namespace pc
