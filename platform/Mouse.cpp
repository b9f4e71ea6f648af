// The mouse driver (interrupt 33h). Host motion arrives in mickeys, one per
// screen pixel; the driver keeps its own cursor inside its range and calls
// the program's event handler synchronously, on the caller's thread. A
// program that tells the driver where its pointer is and where it may go
// (0004h, 0007h, 0008h) lets a host with an absolute pointer (a window) move
// the program's pointer to where its own is, and follow where the program
// puts it.
#include <algorithm>

#include "platform/Devices.h"
#include "platform/Input.h"

namespace pc {

namespace {

constexpr uint16_t kButtonCount = 3;
constexpr uint16_t kButtonBits = 0x07;

// Condition bits of the event handler.
constexpr uint16_t kMoved = 0x01;
constexpr uint16_t kPressBits[3] = {0x02, 0x08, 0x20};    // left, right, middle
constexpr uint16_t kReleaseBits[3] = {0x04, 0x10, 0x40};

struct Mouse {
    bool installed = false;
    uint16_t buttons = 0;
    // Running totals: they wrap at 16 bits, as the driver's counters do.
    uint16_t mickeyX = 0, mickeyY = 0;
    uint16_t reportedX = 0, reportedY = 0;  // function 000Bh reads since here
    int x = 0, y = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    uint16_t handlerMask = 0;
    uint16_t handlerSegment = 0;
    uint32_t handlerOffset = 0;
    uint64_t placements = 0;  // moves of the cursor the program made
};

Mouse g_mouse;

// The driver's state after function 0000h. The mickey totals start again
// at 0, where a newly installed handler's reader starts counting.
void ResetDriver(Mouse& m) {
    m.mickeyX = m.mickeyY = 0;
    m.reportedX = m.reportedY = 0;
    m.minX = 0;
    m.maxX = 639;
    m.minY = 0;
    m.maxY = 199;
    m.x = 320;
    m.y = 100;
    m.handlerMask = 0;
    m.handlerSegment = 0;
    m.handlerOffset = 0;
}

// Keeps the cursor in its range; a cursor the program moved so counts as placed.
void Clamp(Mouse& m) {
    const int x = m.x, y = m.y;
    m.x = std::clamp(m.x, m.minX, m.maxX);
    m.y = std::clamp(m.y, m.minY, m.maxY);
    if (m.x != x || m.y != y) ++m.placements;
}

void SetRange(int a, int b, int* lo, int* hi) {
    *lo = std::min(a, b);
    *hi = std::max(a, b);
}

void CallHandler(uint16_t conditions) {
    const Mouse& m = g_mouse;
    conditions &= m.handlerMask;
    if (!m.installed || conditions == 0) return;
    Registers r;
    r.ax(conditions);
    r.bx(m.buttons);
    r.cx(static_cast<uint16_t>(m.x));
    r.dx(static_cast<uint16_t>(m.y));
    r.si(m.mickeyX);
    r.di(m.mickeyY);
    r.cs = m.handlerSegment;
    CallFar(m.handlerSegment, m.handlerOffset, r);
}

void Int33(Registers& r) {
    Mouse& m = g_mouse;
    if (!m.installed) {
        // No driver: the vector leads nowhere and reset reports none.
        if (r.ax() == 0x0000) r.ax(0);
        return;
    }
    switch (r.ax()) {
        case 0x0000:
            ResetDriver(m);
            r.ax(0xFFFF);
            r.bx(kButtonCount);
            break;
        case 0x0001:  // show and hide: the driver's own cursor is never drawn
        case 0x0002:
            break;
        case 0x0003:
            r.bx(m.buttons);
            r.cx(static_cast<uint16_t>(m.x));
            r.dx(static_cast<uint16_t>(m.y));
            break;
        case 0x0004: {
            const int x = m.x, y = m.y;
            m.x = std::clamp<int>(static_cast<int16_t>(r.cx()), m.minX, m.maxX);
            m.y = std::clamp<int>(static_cast<int16_t>(r.dx()), m.minY, m.maxY);
            if (m.x != x || m.y != y) ++m.placements;
            break;
        }
        case 0x0007:
            SetRange(static_cast<int16_t>(r.cx()), static_cast<int16_t>(r.dx()), &m.minX, &m.maxX);
            Clamp(m);
            break;
        case 0x0008:
            SetRange(static_cast<int16_t>(r.cx()), static_cast<int16_t>(r.dx()), &m.minY, &m.maxY);
            Clamp(m);
            break;
        case 0x000B:
            r.cx(static_cast<uint16_t>(m.mickeyX - m.reportedX));
            r.dx(static_cast<uint16_t>(m.mickeyY - m.reportedY));
            m.reportedX = m.mickeyX;
            m.reportedY = m.mickeyY;
            break;
        case 0x000C:
            m.handlerMask = r.cx();
            m.handlerSegment = r.es;
            m.handlerOffset = r.edx;
            break;
        default:
            break;
    }
}

}  // namespace

namespace input {

void MouseMove(int dx, int dy) {
    CurrentProfile();  // a first event builds the machine rather than being wiped by it
    Mouse& m = g_mouse;
    if (!m.installed || (dx == 0 && dy == 0)) return;
    m.mickeyX = static_cast<uint16_t>(m.mickeyX + static_cast<uint16_t>(dx));
    m.mickeyY = static_cast<uint16_t>(m.mickeyY + static_cast<uint16_t>(dy));
    // In 64 bits, so that no host figure can overflow before the clamp.
    m.x = static_cast<int>(std::clamp<int64_t>(int64_t(m.x) + dx, m.minX, m.maxX));
    m.y = static_cast<int>(std::clamp<int64_t>(int64_t(m.y) + dy, m.minY, m.maxY));
    CallHandler(kMoved);
}

void MouseMoveTo(int x, int y) {
    CurrentProfile();
    Mouse& m = g_mouse;
    if (!m.installed) return;
    // The target is clamped first, so that the mickeys sent between two
    // reads of the program add up to the same clamped place for both.
    const int toX = std::clamp(x, m.minX, m.maxX);
    const int toY = std::clamp(y, m.minY, m.maxY);
    if (toX == m.x && toY == m.y) return;
    m.mickeyX = static_cast<uint16_t>(m.mickeyX + static_cast<uint16_t>(toX - m.x));
    m.mickeyY = static_cast<uint16_t>(m.mickeyY + static_cast<uint16_t>(toY - m.y));
    m.x = toX;
    m.y = toY;
    CallHandler(kMoved);
}

void MousePosition(int* x, int* y) {
    *x = g_mouse.x;
    *y = g_mouse.y;
}

uint64_t MousePlacements() { return g_mouse.placements; }

void MouseButtons(uint16_t buttons) {
    CurrentProfile();
    Mouse& m = g_mouse;
    buttons &= kButtonBits;
    uint16_t changed = m.buttons ^ buttons;
    m.buttons = buttons;
    if (changed == 0) return;
    uint16_t conditions = 0;
    for (int b = 0; b < 3; ++b) {
        if (changed & (1u << b)) conditions |= (buttons & (1u << b)) ? kPressBits[b] : kReleaseBits[b];
    }
    CallHandler(conditions);
}

uint16_t MouseButtonState() { return g_mouse.buttons; }

}  // namespace input

namespace devices {

void InstallMouse(const Profile& profile) {
    g_mouse = Mouse{};
    g_mouse.installed = profile.mouseDriver;
    ResetDriver(g_mouse);
    RegisterInterrupt(0x33, Int33);
}

}  // namespace devices

}  // namespace pc
