#include "ui/interaction/Input.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Dos.h"
#include "platform/Keyboard.h"
#include "platform/Machine.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/MouseDriver.h"
#include "core/Exit.h"
#include "core/Log.h"

namespace {

constexpr int32_t kOnePixel = 1 << 16;
// An arrow step never grows past this many pixels, so that the fixed-point
// arithmetic cannot overflow however long a key is held.
constexpr int32_t kMaxArrowStep = 0x1000;

struct InputState {
    int32_t fixedX = 0, fixedY = 0;  // 16 fraction bits
    Rect range;
    uint16_t lastButtons = 0;
    int32_t hold = 0;
    int32_t keys[kKeyBufferSize] = {};
    int32_t keyCount = 0;
    int32_t stale = 0;
    uint8_t textInput = 0;
    int32_t stepX = kOnePixel, stepY = kOnePixel;
    int32_t lastArrow = 0;
    uint32_t lastKeyTime = 0;
    int32_t freeMemoryCountdown = kFreeMemoryPolls;
    int32_t lastFreeKb = 0;
    char freeMemoryText[24] = {};
};

InputState g_input;

// The mouse as installed, and what the driver was last told of the pointer.
struct MouseState {
    uint8_t installed = 0;
    bool told = false;
    Point toldAt;
};

MouseState g_mouse;

int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

int32_t ClampFixed(int32_t fixed, int32_t low, int32_t high) {
    const int32_t pixel = fixed >> 16;
    if (pixel < low) return low * kOnePixel;
    if (pixel > high) return high * kOnePixel;
    return fixed;
}

int32_t ClampPixel(int32_t v, int32_t low, int32_t high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

void ClampPollPosition() {
    g_input.fixedX = ClampFixed(g_input.fixedX, g_input.range.x0, g_input.range.x1);
    g_input.fixedY = ClampFixed(g_input.fixedY, g_input.range.y0, g_input.range.y1);
}

void ReadMouseMotion(uint16_t* buttons) {
    int32_t dx = 0, dy = 0, b = 0;
    ReadMouseDriver(&dx, &dy, &b);
    *buttons = static_cast<uint16_t>(b);
    g_input.fixedX = SaturatingAdd(g_input.fixedX, dx * kOnePixel);
    g_input.fixedY = SaturatingAdd(g_input.fixedY, dy * kOnePixel);
    ClampPollPosition();
}

Point PollPixel() { return Point(g_input.fixedX >> 16, g_input.fixedY >> 16); }

void SetPollPosition(const Point& p) {
    g_input.fixedX = static_cast<int32_t>(static_cast<uint32_t>(p.x) << 16);
    g_input.fixedY = static_cast<int32_t>(static_cast<uint32_t>(p.y) << 16);
}

void CallMouseDriver(uint16_t function, int32_t cx, int32_t dx) {
    pc::Registers r;
    r.ax(function);
    r.cx(static_cast<uint16_t>(cx));
    r.dx(static_cast<uint16_t>(dx));
    pc::Interrupt(0x33, r);
}

// The driver's cursor goes where the program's pointer is and stays in the
// same range, so that a host whose pointer is absolute can turn it into the
// mickeys the poll counts, and follow where the program puts the pointer.
// The poll's own motion moves both alike; telling again costs one call.
void TellDriverRange() {
    if (!g_mouse.installed) return;
    CallMouseDriver(0x0007, g_input.range.x0, g_input.range.x1);
    CallMouseDriver(0x0008, g_input.range.y0, g_input.range.y1);
    g_mouse.told = false;  // the range may have moved the driver's cursor
}

void TellDriverPosition() {
    const Point p = PollPixel();
    if (!g_mouse.installed || (g_mouse.told && p == g_mouse.toldAt)) return;
    CallMouseDriver(0x0004, p.x, p.y);
    g_mouse.told = true;
    g_mouse.toldAt = p;
}

// Int 16h: a waiting key word without taking it, or 0.
bool BiosKeyWaiting() {
    pc::Registers r;
    r.ah(0x01);
    pc::Interrupt(0x16, r);
    return !r.zero;
}

int32_t BiosReadKey() {
    pc::Registers r;
    r.ah(0x00);
    pc::Interrupt(0x16, r);
    const uint16_t word = r.ax();
    return (word & 0xFF) ? (word & 0xFF) : word;
}

// One key from the BIOS into the buffer; a key beyond the buffer's size is dropped.
void MoveBiosKey() {
    if (!BiosKeyWaiting()) return;
    const int32_t key = BiosReadKey();
    if (g_input.keyCount < kKeyBufferSize) g_input.keys[g_input.keyCount++] = key;
}

void DropFirstKey() {
    if (g_input.keyCount <= 0) return;
    for (int32_t i = 1; i < g_input.keyCount; ++i) g_input.keys[i - 1] = g_input.keys[i];
    --g_input.keyCount;
}

uint8_t ShiftFlags() { return pc::PhysRead8(pc::kBdaShiftFlags); }

void ProbeFreeMemory() {
    if (--g_input.freeMemoryCountdown > 0) return;
    g_input.freeMemoryCountdown = kFreeMemoryPolls;
    const int32_t kb = static_cast<int32_t>(GetFreeMemory() / 1024);
    if (kb == g_input.lastFreeKb) return;
    g_input.lastFreeKb = kb;
    std::snprintf(g_input.freeMemoryText, sizeof g_input.freeMemoryText, "%ldK", static_cast<long>(kb));
    if (FreeMemoryLabel && FreeMemoryLabelSetText) FreeMemoryLabelSetText(FreeMemoryLabel, g_input.freeMemoryText);
}

void MoveByArrow(int32_t key, bool fast) {
    const bool horizontal = key == kKeyLeft || key == kKeyRight;
    int32_t& step = horizontal ? g_input.stepX : g_input.stepY;
    if (fast && g_input.lastArrow == key) {
        const int32_t pixels = (step >> 16) + 1;
        step = (pixels > kMaxArrowStep ? kMaxArrowStep : pixels) * kOnePixel;
    } else {
        step = kOnePixel;
    }
    g_input.lastArrow = key;
    int32_t& fixed = horizontal ? g_input.fixedX : g_input.fixedY;
    const bool backwards = key == kKeyLeft || key == kKeyUp;
    fixed = SaturatingAdd(fixed, backwards ? -step : step);
}

// Acts on the first waiting key as the poll does.
void HandleKey(int32_t key, uint16_t* buttons, Point* position) {
    const uint32_t now = dos::Clock();
    const bool fast = now - g_input.lastKeyTime < static_cast<uint32_t>(KeyRepeatDelay);
    g_input.lastKeyTime = now;

    if (!g_input.textInput) {
        switch (key) {
            case kKeyLeft:
            case kKeyRight:
            case kKeyUp:
            case kKeyDown:
                MoveByArrow(key, fast);
                GetKey(true);
                break;
            case kKeyEnter:
                *buttons = kLeftButton;
                GetKey(true);
                g_input.hold = kKeyPressHold;
                break;
            case kKeyEsc:
                *buttons = kRightButton;
                GetKey(true);
                g_input.hold = kKeyPressHold;
                break;
            default:
                break;
        }
    }

    if (g_input.keyCount > kKeyBufferSize) g_input.keyCount = kKeyBufferSize;
    if (g_input.keyCount > 0 && ++g_input.stale > kStaleKeyPolls) {
        DropFirstKey();
        g_input.stale = 0;
    }

    position->x = ClampPixel(position->x, g_input.range.x0, g_input.range.x1);
    position->y = ClampPixel(position->y, g_input.range.y0, g_input.range.y1);
    MovePointerTo(*position);
}

}  // namespace

bool InitMouse() {
    g_mouse.installed = 0;
    g_mouse.told = false;
    const int32_t state = InstallMouseHandler();
    if (state == kMouseHandlerInstalled) {
        g_mouse.installed = 1;
    } else if (state == kMouseHandlerNotLocked) {
        WriteLog("MOUSE: Cannot lock interrupt handler code in memory.");
    }
    if (!StartCursor()) return false;
    // The driver starts afresh: it learns the range again.
    TellDriverRange();
    Point start;
    GetCursorPos(&start);
    // The poll starts where the cursor is drawn, as the mouse's user sees it.
    MovePointerTo(start);
    return true;
}

void DoneMouse() {
    // Stopped with or without a driver: the DOS shell calls InitMouse again.
    StopCursor();
    if (g_mouse.installed) RemoveMouseHandler();
    g_mouse.installed = 0;
    g_mouse.told = false;
}

bool MouseInstalled() { return g_mouse.installed != 0; }

void PollInput(Point* position, uint16_t* buttons, bool wait) {
    ProbeFreeMemory();

    *buttons = g_input.lastButtons;
    const Point start = *position;
    const uint16_t startButtons = *buttons;

    if (g_input.hold > 0) {
        wait = false;
        if (--g_input.hold == 0) *buttons = 0;
    }
    if (KeyReady()) wait = false;

    Point cursor;
    GetCursorPos(&cursor);
    MovePointerTo(cursor);

    for (;;) {
        if (MouseInstalled()) {
            ReadMouseMotion(buttons);
        } else {
            // Arrow keys alone move the position: keep it in the range too.
            ClampPollPosition();
        }
        *position = PollPixel();
        if (!wait || *position != start || *buttons != startButtons || GetKey(false) != 0) break;
        if (!pc::keyboard::InputCanArrive()) break;
    }

    MovePointerTo(*position);
    if (g_input.hold != 0) *buttons = g_input.lastButtons;

    const int32_t key = GetKey(false);
    if (key != 0) HandleKey(key, buttons, position);

    g_input.lastButtons = *buttons;
}

bool KeyReady() {
    if (g_input.keyCount > 0) return true;
    MoveBiosKey();
    return g_input.keyCount > 0;
}

int32_t GetKey(bool remove) {
    MoveBiosKey();
    if (g_input.keyCount <= 0) return 0;
    const int32_t key = g_input.keys[0];
    if (key == kKeyAltF10 && ShiftDown()) FatalExit(kExitEmergency);
    if (remove) {
        DropFirstKey();
        g_input.stale = 0;
    }
    return key;
}

void SetTextInputMode(bool on) { g_input.textInput = on ? 1 : 0; }
bool GetTextInputMode() { return g_input.textInput != 0; }

uint16_t GetMouseButtons() { return g_input.lastButtons; }

uint32_t GetFreeMemory() {
    uint8_t info[48] = {};
    const uint32_t address = pc::MapHostBuffer(info, sizeof info);
    if (address == 0) return 0;
    pc::Registers r;
    r.ax(0x0500);
    r.es = pc::kFlatSelector;
    r.edi = address;
    pc::Interrupt(0x31, r);
    pc::UnmapHostBuffer(address);
    if (r.carry) return 0;
    return uint32_t(info[0]) | (uint32_t(info[1]) << 8) | (uint32_t(info[2]) << 16) | (uint32_t(info[3]) << 24);
}

const char* GetFreeMemoryText() { return g_input.freeMemoryText; }

void SetMouseRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    g_input.range.Set(x0, y0, x1, y1);
    TellDriverRange();
    Point p = PollPixel();
    p.x = ClampPixel(p.x, x0, x1);
    p.y = ClampPixel(p.y, y0, y1);
    MovePointerTo(p);
}

void SetMouseRangeRect(const Rect& r) { SetMouseRange(r.x0, r.y0, r.x1, r.y1); }

void GetMouseRange(Rect* out) { *out = g_input.range; }

bool ShiftDown() { return (ShiftFlags() & 0x03) != 0; }
bool RightShiftDown() { return (ShiftFlags() & 0x01) != 0; }
bool LeftShiftDown() { return (ShiftFlags() & 0x02) != 0; }
bool CtrlDown() { return (ShiftFlags() & 0x04) != 0; }
bool AltDown() { return (ShiftFlags() & 0x08) != 0; }

void MovePointerTo(const Point& p) {
    // A shown cursor already there keeps the poll's fraction and any arrow
    // step not yet drawn; a hidden one takes the poll back to it.
    Point drawn;
    GetCursorPos(&drawn);
    if (CursorShowCount <= 0 || drawn != p) SetPollPosition(p);
    MoveCursorTo(p);
    TellDriverPosition();
}

Point GetPollPosition() { return PollPixel(); }

void ResetInputState() {
    g_input = InputState{};
    g_mouse.told = false;
}
