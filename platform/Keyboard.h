// The keyboard BIOS as the system's code may ask it beside interrupt 16h.
#pragma once

namespace pc::keyboard {

// False when no key and no mouse event can ever come: no host feeds the
// machine, or the host's own pump is what is asking. A loop that waits for
// input ends then rather than waiting for ever.
bool InputCanArrive();

}  // namespace pc::keyboard
