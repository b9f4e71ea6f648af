#include "ui/interaction/MouseDriver.h"

MouseEventRecord MouseEventData;

namespace {

constexpr uint16_t kEveryEvent = 0x7F;
constexpr uint16_t kDriverPresent = 0xFFFF;

struct HandlerState {
    int32_t state = kMouseHandlerAbsent;
    int32_t savedX = 0;
    int32_t savedY = 0;
    // Where the handler and its data sit in the machine while installed.
    uint32_t handlerOffset = 0;
    uint32_t endOffset = 0;
    uint32_t dataAddress = 0;
};

HandlerState g_handler;

bool CallDpmi(uint16_t function, uint32_t address, uint32_t size) {
    pc::Registers r;
    r.ax(function);
    r.bx(static_cast<uint16_t>(address >> 16));
    r.cx(static_cast<uint16_t>(address));
    r.si(static_cast<uint16_t>(size >> 16));
    r.di(static_cast<uint16_t>(size));
    pc::Interrupt(0x31, r);
    return !r.carry;
}

// The linear address of an offset in the code segment (DPMI 0006h on CS).
uint32_t CodeAddress(uint32_t offset) {
    pc::Registers r;
    r.ax(0x0006);
    r.bx(pc::kCodeSelector);
    pc::Interrupt(0x31, r);
    const uint32_t base = r.carry ? 0 : (uint32_t(r.cx()) << 16) | r.dx();
    return base + offset;
}

uint32_t CodeSize() { return g_handler.endOffset - g_handler.handlerOffset; }

void ForgetRoutines() {
    if (g_handler.handlerOffset) pc::UnregisterFarRoutine(g_handler.handlerOffset);
    if (g_handler.endOffset) pc::UnregisterFarRoutine(g_handler.endOffset);
    if (g_handler.dataAddress) pc::UnmapHostBuffer(g_handler.dataAddress);
    g_handler.handlerOffset = g_handler.endOffset = g_handler.dataAddress = 0;
}

}  // namespace

void MouseEventHandler(pc::Registers& r) {
    // The driver calls with its own data selector; the flat model of the
    // virtual machine has only the program's.
    MouseEventData.eventMask = r.ax();
    MouseEventData.buttons = r.bx();
    MouseEventData.cursorX = r.cx();
    MouseEventData.cursorY = r.dx();
    MouseEventData.mickeyX = r.si();
    MouseEventData.mickeyY = r.di();
}

void MouseHandlerEnd(pc::Registers&) {}

int32_t InstallMouseHandler() {
    g_handler.state = kMouseHandlerAbsent;
    // What an earlier installation stored means nothing to this one; the
    // driver's reset below starts its counters at 0 as well.
    MouseEventData = MouseEventRecord{};
    g_handler.savedX = g_handler.savedY = 0;
    ForgetRoutines();

    pc::Registers r;
    r.ax(0x0000);
    pc::Interrupt(0x33, r);
    if (r.ax() != kDriverPresent) return kMouseHandlerAbsent;

    g_handler.handlerOffset = pc::RegisterFarRoutine(MouseEventHandler);
    g_handler.endOffset = pc::RegisterFarRoutine(MouseHandlerEnd);
    g_handler.dataAddress = pc::MapHostBuffer(&MouseEventData, sizeof MouseEventData);
    if (!CallDpmi(0x0600, g_handler.dataAddress, sizeof MouseEventData) ||
        !CallDpmi(0x0600, CodeAddress(g_handler.handlerOffset), CodeSize())) {
        ForgetRoutines();
        g_handler.state = kMouseHandlerNotLocked;
        return kMouseHandlerNotLocked;
    }

    g_handler.state = kMouseHandlerInstalled;
    r = pc::Registers{};
    r.ax(0x000C);
    r.cx(kEveryEvent);
    r.es = pc::kCodeSelector;
    r.edx = g_handler.handlerOffset;
    pc::Interrupt(0x33, r);
    return kMouseHandlerInstalled;
}

void RemoveMouseHandler() {
    if (g_handler.state != kMouseHandlerInstalled) return;
    if (!CallDpmi(0x0601, g_handler.dataAddress, sizeof MouseEventData) ||
        !CallDpmi(0x0601, CodeAddress(g_handler.handlerOffset), CodeSize())) {
        g_handler.state = kMouseHandlerNotLocked;
    }
    pc::Registers r;
    r.ax(0x0000);
    pc::Interrupt(0x33, r);
    ForgetRoutines();
}

int32_t MouseHandlerState() { return g_handler.state; }

void ReadMouseDriver(int32_t* dx, int32_t* dy, int32_t* buttons) {
    const int32_t x = static_cast<int16_t>(MouseEventData.mickeyX);
    const int32_t y = static_cast<int16_t>(MouseEventData.mickeyY);
    // Modulo 2^16, so that a counter wrapping from 32767 to -32768 is one step.
    *dx = static_cast<int16_t>(static_cast<uint16_t>(x - g_handler.savedX));
    *dy = static_cast<int16_t>(static_cast<uint16_t>(y - g_handler.savedY));
    *buttons = MouseEventData.buttons;
    g_handler.savedX = x;
    g_handler.savedY = y;
}
