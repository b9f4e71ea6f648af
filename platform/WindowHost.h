// The host of interactive runs: an SDL2 window that shows the screen and
// feeds the host's mouse and keyboard to the virtual PC. For the host start
// and the tests.
//
// The window takes the screen mode's size times the largest whole factor
// the display's usable area holds, at the start and at every mode change,
// until the user resizes it; the picture is drawn at the largest whole
// factor that fits the window (crisp pixels), centred with a border.
// The host pointer is the program's pointer: its place over the picture is
// where the program's pointer goes, and where the program puts its pointer
// the host pointer goes. Each close request of the window acts as the quit
// key where the main screen reads it; a second one while the quit question
// is open ends the program. A lost display ends it too, after its rescue
// save, without touching the dead connection again.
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
    // The window's size as the host last asked for it or the user made it.
    void WindowSize(int* width, int* height) const;
    // A point of the window (its own coordinates) as a screen pixel of the
    // mode, and back (the middle of the pixel's square).
    void WindowToScreen(int wx, int wy, int* x, int* y) const;
    void ScreenToWindow(int x, int y, int* wx, int* wy) const;

private:
    using Clock = std::chrono::steady_clock;

    WindowHost() = default;
    bool HandleEvents();  // true when anything arrived
    void HandleEvent(const SDL_Event& e);
    void HandleKey(const SDL_Event& e);
    void HandleText(const char* utf8);
    void UpdateShiftFlags();
    void PointerTo(int wx, int wy);
    void FollowProgramPointer();
    void FitWindow(int width, int height);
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

    uint16_t buttons_ = 0;
    std::vector<SDL_Event> held_;  // events behind a button change still held
    Clock::time_point buttonHeldUntil_{};
    uint64_t buttonPump_ = 0;
    uint64_t pumps_ = 0;
    bool textTaken_ = false;  // the last key press went as a key word, not as text
    uint64_t placementsSeen_ = 0;
    int warpedX_ = -1, warpedY_ = -1;  // where the host pointer was put, in the window
    int fittedWidth_ = 0, fittedHeight_ = 0;  // the screen size the window was fitted to
    int askedWidth_ = 0, askedHeight_ = 0;    // the window size last asked for
    bool userSized_ = false;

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
