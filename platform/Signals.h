// The host's signals: an end asked for by the system (SIGTERM, SIGHUP,
// SIGINT) becomes the program's emergency end at the next poll; a write past
// a file-size limit fails as a full disk does (SIGXFSZ ignored).
//
// For the hosts and the tests.
#pragma once

namespace pc {

// Installed when the host starts. A signal ignored from the start (nohup, a
// background job) stays ignored.
void InstallEndSignals();
// At a poll: a noted signal ends the program through its exit handlers with
// the emergency end's code.
void ActOnEndSignal();

}  // namespace pc
