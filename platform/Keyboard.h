// The keyboard BIOS as the system's code may ask it beside interrupt 16h.
#pragma once

namespace pc::keyboard {

// False when no key and no mouse event can ever come: no host feeds the
// machine, or the host's own pump is what is asking. A loop that waits for
// input ends then rather than waiting for ever.
bool InputCanArrive();

// A request to close the window (the window system's close button): true
// once for each, and the main screen takes it as its quit key. Asked at
// every step of the main screen, so that a step after a request was taken
// knows the quit question was answered without an end.
bool TakeCloseRequest();

}  // namespace pc::keyboard
