// The mouse driver's event handler and the reader of what it stored. The
// handler is the only code that runs outside the program's flow: it writes
// MouseEventData and nothing else. Motion is taken as the change of the
// driver's mickey counters between two reads, never as a driver position.
#pragma once

#include <cstdint>

#include "platform/Machine.h"

// Written by the handler with 16-bit stores, in this order.
struct MouseEventRecord {
    uint16_t eventMask = 0;
    uint16_t buttons = 0;  // bit 0 left, 1 right, 2 middle
    uint16_t cursorX = 0;  // the driver's own cursor, not used
    uint16_t cursorY = 0;
    uint16_t mickeyX = 0;  // the driver's running counters
    uint16_t mickeyY = 0;
};

extern MouseEventRecord MouseEventData;

enum MouseHandlerStatus : int32_t {
    kMouseHandlerNotLocked = -1,  // the DPMI host refused to lock it
    kMouseHandlerAbsent = 0,      // no mouse driver
    kMouseHandlerInstalled = 1,
};

// 1 installed, 0 no driver, -1 the lock was refused (nothing installed).
int32_t InstallMouseHandler();
// Unlocks the handler and resets the driver, which drops it.
void RemoveMouseHandler();
int32_t MouseHandlerState();

// The motion in mickeys since the last read and the latest buttons. The
// driver's reset starts its counters at 0 and so does an installation, so
// the first read after one reports the motion since it: none is lost.
void ReadMouseDriver(int32_t* dx, int32_t* dy, int32_t* buttons);

// The routine the driver calls with its registers (AX event mask, BX
// buttons, CX and DX its cursor, SI and DI the mickey counters), and the
// empty routine after it that marks the end of the code to lock.
void MouseEventHandler(pc::Registers& r);
void MouseHandlerEnd(pc::Registers& r);
