// The input poll: one call reads the mouse motion and buttons, moves the
// software cursor, feeds the keyboard into the key buffer, lets the arrow
// keys move the cursor and Enter and Esc stand for the left and right
// buttons. There is no event queue; every waiting loop calls PollInput.
#pragma once

#include <cstdint>

#include "core/Rect.h"  // PointInRect: right column and bottom row are outside
#include "ui/interaction/KeyWords.h"

constexpr int32_t kKeyBufferSize = 32;
// Polls with keys waiting after which the oldest key is dropped.
constexpr int32_t kStaleKeyPolls = 40;
// Polls between two looks at the free memory.
constexpr int32_t kFreeMemoryPolls = 32;
// Polls a keyboard-made button press lasts, the first one included.
constexpr int32_t kKeyPressHold = 5;

enum MouseButton : uint16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// Installs the mouse handler when a driver is there (the keyboard alone
// drives the pointer otherwise) and starts the cursor; false only when the
// cursor's background buffer cannot be had. The pointer starts hidden at
// (100, 100).
bool InitMouse();
// Stops the cursor and removes the handler.
void DoneMouse();
bool MouseInstalled();

// position: in, the position the caller last saw; out, the new one.
// With wait the call returns only when the position, the buttons or the
// keys changed (or at once while a keyboard press is held).
void PollInput(Point* position, uint16_t* buttons, bool wait);

bool KeyReady();
// 0 when no key waits; with remove the key is taken out of the buffer.
int32_t GetKey(bool remove);

void SetTextInputMode(bool on);
bool GetTextInputMode();

uint16_t GetMouseButtons();
// The largest free memory block in bytes.
uint32_t GetFreeMemory();
// The free-memory figure as last shown ("%ldK"); empty before the first look.
const char* GetFreeMemoryText();

// The rectangle the cursor may move in, both corners inclusive.
void SetMouseRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void SetMouseRangeRect(const Rect& r);
void GetMouseRange(Rect* out);

bool ShiftDown();
bool RightShiftDown();
bool LeftShiftDown();
bool CtrlDown();
bool AltDown();

// The pointer: the cursor drawn at p and the poll's fixed-point position
// (16 fraction bits) put there with no fraction, unless the cursor is shown
// at p already. The driver is told where the pointer is and where it may go
// (a window's host pointer follows it there).
void MovePointerTo(const Point& p);
Point GetPollPosition();

// The state the program starts with: empty buffers, no hold, range zero.
void ResetInputState();
