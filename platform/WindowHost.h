// The host of interactive runs: an SDL2 window that shows the screen, scaled
// to fit with its aspect kept, and feeds the host's mouse and keyboard to
// the virtual PC. For the host start and the tests.
//
// A click into the window captures the mouse (its motion then goes to the
// program, one mickey per host pixel); Ctrl and Alt pressed together, or
// switching to another window, release it. Closing the window sends the program's
// quit key, Alt-X; closing it a second time ends the process (its exit
// handlers still run).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace pc {

class WindowHost : public Host {
public:
    // Empty polls in a row (nothing but polls in between: no file, DOS,
    // port, video or DPMI call), each within kNanosecondsPerIdlePoll of the
    // last on average, that make the host wait on its own events; and how
    // many keep it waiting once it idles. A wait ends at once on input, at
    // the clock's next step when the program reads a clock, and after
    // kLongestWaitMs at the latest.
    // More polls than a read of a DOS stream hands over bytes: a program
    // that polls after each byte it reads is not idle.
    static constexpr int kPollsToIdle = 5000;
    static constexpr int kPollsWhileIdle = 64;
#ifdef NDEBUG
    static constexpr int kNanosecondsPerIdlePoll = 500;
#else
    static constexpr int kNanosecondsPerIdlePoll = 4000;  // unoptimised code polls slower
#endif
    static constexpr int kLongestWaitMs = 50;
    static constexpr int kClosedExitCode = 1;

    // Null with SDL's reason in *error.
    static std::unique_ptr<WindowHost> Open(const char* title, std::string* error);
    ~WindowHost() override;

    void Pump() override;
    bool Headless() const override { return false; }

    // Off, the host never waits (for measurements against the rule).
    void SetIdleRule(bool on) { idleRule_ = on; }

    // Typed text as the window system sends it, from any thread (for tests).
    static void PostText(const char* utf8);

    uint64_t Presents() const { return presents_; }
    uint64_t IdleSleeps() const { return idleSleeps_; }

private:
    using Clock = std::chrono::steady_clock;

    WindowHost() = default;
    bool HandleEvents();  // true when anything arrived
    void HandleEvent(const SDL_Event& e);
    void HandleKey(const SDL_Event& e);
    void HandleText(const char* utf8);
    void UpdateShiftFlags();
    void SetCaptured(bool captured);
    void RequestClose();
    bool Present(Clock::time_point now);  // true when the screen changed
    bool TextScreenChanged(Clock::time_point now);
    const uint8_t* TextScreen(uint32_t* size);
    void NoteEmptyPoll(Clock::time_point now);
    void WaitForEvents();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::vector<uint32_t> pixels_;
    std::string title_;

    uint64_t shownGeneration_ = ~uint64_t(0);
    bool exposed_ = true;
    Clock::time_point lastPresent_{};
    Clock::time_point lastTextCheck_{};
    std::vector<uint8_t> shownText_;  // the text screen as last shown
    Clock::time_point lastEvents_{};

    bool captured_ = false;
    bool relativeMode_ = false;  // SDL gives relative motion while captured
    uint16_t buttons_ = 0;
    bool textTaken_ = false;  // the last key press went as a key word, not as text
    int closeRequests_ = 0;

    bool idleRule_ = true;
    bool displayWakes_ = false;  // SDL's wait sleeps until the display sends something
    bool noDisplayInput_ = false;  // a driver without input: only posted events come
    uint64_t clockReadsSeen_ = 0;
    bool idle_ = false;
    int emptyPolls_ = 0;
    uint64_t seenActivity_ = 0;
    Clock::time_point windowStart_{};

    uint64_t presents_ = 0;
    uint64_t idleSleeps_ = 0;
};

}  // namespace pc
