// The run-time clock and the calendar. Real runs read the host; virtual
// runs (headless, tests) count hundredths of their own, so that a run
// repeats exactly.
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/Dos.h"
#include "platform/Host.h"

namespace pc {

namespace {

// A loop that waits on the virtual clock must end: every this many reads
// count one hundredth.
constexpr uint32_t kReadsPerStep = 16;

// The virtual calendar starts on Thursday, 14 March 1996, 10:00:00.
constexpr int kVirtualYear = 1996, kVirtualMonth = 3, kVirtualDay = 14, kVirtualHour = 10;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr int64_t kVirtualEpoch =
    DaysFromCivil(kVirtualYear, kVirtualMonth, kVirtualDay) * 86400 + kVirtualHour * 3600;
static_assert(kVirtualEpoch == 826797600);

struct ClockState {
    bool virtualOn = false;
    uint32_t virtualHundredths = 0;
    uint32_t reads = 0;
    uint32_t offset = 0;  // AdvanceClock on the real clock
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// A headless run is virtual from its first read, so that what static
// initialisers read before the host starts repeats too.
bool HeadlessByEnvironment() {
    const char* host = std::getenv("ZOBRA_HOST");
    const char* script = std::getenv("ZOBRA_SCRIPT");
    if (host && *host) return std::strcmp(host, "headless") == 0;
    return script && *script;
}

ClockState& State() {
    static ClockState state = [] {
        ClockState s;
        s.virtualOn = HeadlessByEnvironment();
        return s;
    }();
    return state;
}

// The run starts when the program loads, not at the first read.
[[maybe_unused]] const bool g_started = (State(), true);

uint32_t RealHundredths(const ClockState& s) {
    auto elapsed = std::chrono::steady_clock::now() - s.start;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

}  // namespace

void SetVirtualClock(bool on) {
    ClockState& s = State();
    if (on && !s.virtualOn) {
        s.virtualHundredths = 0;
        s.reads = 0;
    }
    s.virtualOn = on;
}

bool VirtualClock() { return State().virtualOn; }

void AdvanceClock(uint32_t hundredths) {
    ClockState& s = State();
    if (s.virtualOn) {
        s.virtualHundredths += hundredths;
    } else {
        s.offset += hundredths;
    }
}

uint32_t ClockHundredths() {
    ClockState& s = State();
    if (!s.virtualOn) return RealHundredths(s) + s.offset;
    if (++s.reads == kReadsPerStep) {
        s.reads = 0;
        ++s.virtualHundredths;
    }
    return s.virtualHundredths;
}

uint32_t MillisecondsToNextClockStep() {
    const auto elapsed = std::chrono::steady_clock::now() - State().start;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    // Rounded up: a wait of this long ends at the step, not just before it.
    return static_cast<uint32_t>((10000 - us % 10000 + 999) / 1000);
}

}  // namespace pc

namespace dos {

namespace {

uint64_t g_reads = 0;  // by the program, of any of its clocks

// Seconds since 1970 now, on the clock in use.
int64_t Seconds() {
    if (pc::VirtualClock()) return pc::kVirtualEpoch + pc::ClockHundredths() / 100;
    return static_cast<int64_t>(::time(nullptr)) + pc::State().offset / 100;
}

}  // namespace

uint32_t Clock() {
    ++g_reads;
    return pc::ClockHundredths();
}

uint32_t Time() {
    ++g_reads;
    return static_cast<uint32_t>(Seconds());
}

// The virtual calendar has no time zone; the real one is the host's local time.
DateTime Now() {
    ++g_reads;
    const bool virtualOn = pc::VirtualClock();
    const time_t seconds = static_cast<time_t>(Seconds());
    struct tm tm {};
    if (virtualOn ? !gmtime_r(&seconds, &tm) : !localtime_r(&seconds, &tm)) return DateTime{};
    DateTime now;
    now.year = static_cast<uint16_t>(tm.tm_year + 1900);
    now.month = static_cast<uint8_t>(tm.tm_mon + 1);
    now.day = static_cast<uint8_t>(tm.tm_mday);
    now.dayOfWeek = static_cast<uint8_t>(tm.tm_wday);  // 0 is Sunday, as DOS counts
    now.hour = static_cast<uint8_t>(tm.tm_hour);
    now.minute = static_cast<uint8_t>(tm.tm_min);
    now.second = static_cast<uint8_t>(tm.tm_sec);
    return now;
}

}  // namespace dos

uint64_t pc::ProgramClockReads() { return dos::g_reads; }
