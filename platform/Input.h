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
// Moves the driver's cursor to (x, y), clamped to its range, as the mickeys
// from where it is: a pointer that is absolute (a window's, a script's).
void MouseMoveTo(int x, int y);
void MousePosition(int* x, int* y);
// Counts the moves of the driver's cursor the program made (placing it,
// narrowing its range): a host with a pointer of its own moves it there.
uint64_t MousePlacements();
void MouseButtons(uint16_t buttons);
uint16_t MouseButtonState();

// A request to close the program's window (the window system's close
// button, a script's close). The first one waits until the main screen
// takes it as its quit key; one that comes after that and before the main
// screen's next look (the quit question is open) ends the program through
// its exit handlers with kClosedExitCode.
void RequestClose();

}  // namespace pc::input
