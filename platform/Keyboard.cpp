// The keyboard BIOS (interrupt 16h): the key buffer the hosts fill and the
// shift flags at 0417h. The extended functions (10h, 11h) answer as the
// plain ones, so grey keys keep a character byte of 0.
#include <array>
#include <cstdio>

#include "platform/Devices.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Keyboard.h"

namespace pc {

namespace {

// 16 slots with one always free, as in the BIOS data area.
constexpr int kBufferSlots = 16;

struct KeyBuffer {
    std::array<uint16_t, kBufferSlots> words{};
    int head = 0;
    int tail = 0;

    int Count() const { return (tail - head + kBufferSlots) % kBufferSlots; }
    bool Empty() const { return head == tail; }
    bool Push(uint16_t word) {
        int next = (tail + 1) % kBufferSlots;
        if (next == head) return false;
        words[tail] = word;
        tail = next;
        return true;
    }
    uint16_t Front() const { return words[head]; }
    void Pop() { head = (head + 1) % kBufferSlots; }
};

KeyBuffer g_keys;

// The window's close request, kept beside the keys the main screen reads.
enum class CloseState : uint8_t { kNone, kWaiting, kTaken };
CloseState g_close = CloseState::kNone;

// AH=00h waits for a key; without a host nothing can come, and neither can
// it inside a call the host's own pump made, since that pumps nothing.
uint16_t WaitKey() {
    while (g_keys.Empty()) {
        if (!keyboard::InputCanArrive()) return 0;
        PumpHost();
    }
    uint16_t word = g_keys.Front();
    g_keys.Pop();
    return word;
}

void Int16(Registers& r) {
    PumpHost();
    switch (r.ah()) {
        case 0x00:
        case 0x10:
            r.ax(WaitKey());
            break;
        case 0x01:
        case 0x11:
            r.zero = g_keys.Empty();
            if (!r.zero) r.ax(g_keys.Front());
            break;
        case 0x02:
            r.al(input::GetShiftFlags());
            break;
        case 0x05:  // store a key word: AL 0 stored, 1 buffer full
            r.al(g_keys.Push(r.cx()) ? 0 : 1);
            break;
        default:
            break;
    }
}

}  // namespace

namespace input {

void PushKey(uint16_t word) {
    CurrentProfile();  // a first key builds the machine rather than being wiped by it
    g_keys.Push(word);
}

int PendingKeys() { return g_keys.Count(); }

void RequestClose() {
    switch (g_close) {
        case CloseState::kNone:
            g_close = CloseState::kWaiting;
            break;
        case CloseState::kWaiting:
            break;  // still one request until the main screen takes it
        case CloseState::kTaken:
            std::fprintf(stderr, "ZOBRA: the window was closed\n");
            std::fflush(stderr);
            // Exit handlers may poll the keyboard: without a host they get no keys.
            SetHost(nullptr);
            EndProgram(kClosedExitCode, kClosedExitCode);
    }
}

void ClearKeys() { g_keys = KeyBuffer{}; }

void SetShiftFlags(uint8_t flags) { PhysWrite8(kBdaShiftFlags, flags); }

uint8_t GetShiftFlags() { return PhysRead8(kBdaShiftFlags); }

}  // namespace input

bool keyboard::TakeCloseRequest() {
    if (g_close == CloseState::kWaiting) {
        g_close = CloseState::kTaken;
        return true;
    }
    g_close = CloseState::kNone;
    return false;
}

namespace devices {

void InstallKeyboard(const Profile&) {
    g_keys = KeyBuffer{};
    g_close = CloseState::kNone;
    PhysWrite8(kBdaShiftFlags, 0);
    RegisterInterrupt(0x16, Int16);
}

}  // namespace devices

}  // namespace pc
