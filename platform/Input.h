// How the hosts feed the keyboard and the mouse of the virtual PC.
#pragma once

#include <cstdint>

namespace pc::input {

// Appends a BIOS key word (scan code high, character low) to the BIOS
// keyboard buffer; dropped when the buffer is full.
void PushKey(uint16_t word);
int PendingKeys();
void ClearKeys();

// The BIOS shift flags at 0417h: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt.
void SetShiftFlags(uint8_t flags);
uint8_t GetShiftFlags();

// Mouse motion in mickeys and the button state (bit 0 left, 1 right,
// 2 middle); the driver calls the program's handler for the events.
void MouseMove(int dx, int dy);
void MouseButtons(uint16_t buttons);
uint16_t MouseButtonState();

}  // namespace pc::input
