// The PC speaker: timer channel 2 (ports 42h, 43h) gives the frequency,
// port 61h bits 0 and 1 gate it onto the speaker. Nothing is played on the
// host; the tones are recorded for tests.
#include "platform/Speaker.h"

#include <chrono>
#include <thread>

#include "platform/Devices.h"
#include "platform/Host.h"

namespace pc {

namespace {

constexpr uint32_t kTimerHz = 1193180;
constexpr uint8_t kSpeakerBits = 0x03;  // timer 2 gate, speaker data
constexpr size_t kToneCap = 1u << 16;

struct Speaker {
    // Timer channel 2.
    uint8_t access = 3;        // 1 low byte only, 2 high only, 3 low then high
    bool highNext = false;
    uint8_t pendingLow = 0;
    uint32_t divisor = 65536;  // 0 written means 65536
    uint8_t portB = 0;         // port 61h

    // The tone sounding now.
    bool sounding = false;
    uint32_t hz = 0;
    uint32_t startHundredths = 0;
    std::chrono::steady_clock::time_point startReal;
    uint32_t delayedMs = 0;  // Delay calls while it sounded

    std::vector<Tone> tones;
};

Speaker g_speaker;
uint32_t g_delayRemainderMs = 0;  // virtual delays shorter than a hundredth add up

bool Gated(const Speaker& s) { return (s.portB & kSpeakerBits) == kSpeakerBits; }

void EndTone(Speaker& s) {
    if (!s.sounding) return;
    s.sounding = false;
    uint32_t ms = s.delayedMs;
    if (ms == 0) {
        // No delay while it sounded: what the clock saw.
        if (VirtualClock()) {
            ms = (ClockHundredths() - s.startHundredths) * 10;
        } else {
            auto elapsed = std::chrono::steady_clock::now() - s.startReal;
            ms = static_cast<uint32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        }
    }
    if (s.tones.size() < kToneCap) s.tones.push_back({s.hz, ms});
}

void StartTone(Speaker& s) {
    s.sounding = true;
    s.hz = (kTimerHz + s.divisor / 2) / s.divisor;
    s.delayedMs = 0;
    if (VirtualClock()) {
        s.startHundredths = ClockHundredths();
    } else {
        s.startReal = std::chrono::steady_clock::now();
    }
}

// Called after every change of the gate or the divisor.
void Update(Speaker& s, bool divisorChanged) {
    bool gated = Gated(s);
    if (s.sounding && (!gated || divisorChanged)) EndTone(s);
    if (gated && !s.sounding) StartTone(s);
}

void WriteCommand(uint8_t value) {
    Speaker& s = g_speaker;
    if ((value >> 6) != 2) return;  // another channel
    uint8_t access = (value >> 4) & 3;
    if (access == 0) return;  // a latch command: nothing to latch here
    s.access = access;
    s.highNext = access == 2;
}

void WriteData(uint8_t value) {
    Speaker& s = g_speaker;
    uint32_t divisor;
    switch (s.access) {
        case 1:
            divisor = value;
            break;
        case 2:
            divisor = uint32_t(value) << 8;
            break;
        default:
            if (!s.highNext) {
                s.pendingLow = value;
                s.highNext = true;
                return;
            }
            s.highNext = false;
            divisor = s.pendingLow | (uint32_t(value) << 8);
            break;
    }
    if (divisor == 0) divisor = 65536;
    bool changed = divisor != s.divisor;
    s.divisor = divisor;
    Update(s, changed);
}

void WritePortB(uint8_t value) {
    Speaker& s = g_speaker;
    s.portB = value;
    Update(s, false);
}

}  // namespace

void Sound(uint32_t hz) {
    if (hz == 0) {
        NoSound();
        return;
    }
    uint32_t divisor = kTimerHz / hz;
    if (divisor < 1) divisor = 1;
    if (divisor > 0xFFFF) divisor = 0xFFFF;
    Out8(0x43, 0xB6);
    Out8(0x42, static_cast<uint8_t>(divisor));
    Out8(0x42, static_cast<uint8_t>(divisor >> 8));
    Out8(0x61, In8(0x61) | kSpeakerBits);
}

void NoSound() { Out8(0x61, In8(0x61) & ~kSpeakerBits); }

void Delay(uint32_t ms) {
    if (g_speaker.sounding) g_speaker.delayedMs += ms;
    if (VirtualClock()) {
        uint32_t total = g_delayRemainderMs + ms % 10;
        AdvanceClock(ms / 10 + total / 10);
        g_delayRemainderMs = total % 10;
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

const std::vector<Tone>& Tones() { return g_speaker.tones; }

void ClearTones() { g_speaker.tones.clear(); }

namespace devices {

void InstallSpeaker(const Profile&) {
    g_speaker = Speaker{};
    g_delayRemainderMs = 0;
    RegisterPortOut(0x43, WriteCommand);
    RegisterPortOut(0x42, WriteData);
    RegisterPortOut(0x61, WritePortB);
    RegisterPortIn(0x61, [] { return g_speaker.portB; });
}

}  // namespace devices

}  // namespace pc
