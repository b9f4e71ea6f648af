#include "platform/WindowHost.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/Activity.h"
#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/Machine.h"
#include "platform/TextFont.h"
#include "platform/Video.h"

namespace pc {

namespace {

using namespace std::chrono_literals;

constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
constexpr auto kEventInterval = 1ms;
// The least time and polls a button state stays before the next change.
constexpr auto kButtonHold = 20ms;
constexpr uint64_t kPumpsPerButton = 4;
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;

// Set when the display connection died: nothing may touch it again.
std::atomic<bool> g_displayLost{false};

// Xlib calls this when the connection to the X server is gone; returning
// would end the process without the exit handlers. The program ends here,
// with its rescue save, and the host does nothing more.
int OnDisplayLost(Display*) {
    g_displayLost = true;
    std::fprintf(stderr, "ZOBRA: the connection to the display was lost\n");
    std::fflush(stderr);
    SetHost(nullptr);
    HostLibraryCall::LeaveAll();
    EndProgram(kClosedExitCode, kClosedExitCode);
}

// The largest whole factor by which `width` x `height` fits `room`, at least 1.
int WholeFactor(int width, int height, int roomWidth, int roomHeight) {
    if (width <= 0 || height <= 0) return 1;
    return std::max(1, std::min(roomWidth / width, roomHeight / height));
}

// Where a picture of width x height is drawn in an output of outWidth x
// outHeight: a whole multiple of it, centred; scaled down, its shape kept,
// when even the picture itself does not fit.
SDL_Rect PictureRect(int width, int height, int outWidth, int outHeight) {
    SDL_Rect r;
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return SDL_Rect{0, 0, 1, 1};
    const int factor = std::min(outWidth / width, outHeight / height);
    if (factor >= 1) {
        r.w = width * factor;
        r.h = height * factor;
    } else {
        const double scale = std::min(double(outWidth) / width, double(outHeight) / height);
        r.w = std::max(1, int(width * scale));
        r.h = std::max(1, int(height * scale));
    }
    r.x = (outWidth - r.w) / 2;
    r.y = (outHeight - r.h) / 2;
    return r;
}

// The size the screen is drawn at: pixels, or text cells times the font.
void ScreenSize(int* width, int* height) {
    video::ModeState mode = video::CurrentMode();
    *width = mode.text ? mode.width * video::kCellWidth : mode.width;
    *height = mode.text ? mode.height * video::TextCellHeight(mode.height) : mode.height;
}

// The key names of keys without a character; keypad keys only count here
// when Num Lock is off (with it on they type their character).
const char* NamedKey(SDL_Keycode key, bool numLock) {
    switch (key) {
        case SDLK_RETURN: case SDLK_KP_ENTER: return "Enter";
        case SDLK_ESCAPE: return "Esc";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_INSERT: return "Insert";
        case SDLK_DELETE: return "Del";
        case SDLK_HOME: return "Home";
        case SDLK_END: return "End";
        case SDLK_PAGEUP: return "PgUp";
        case SDLK_PAGEDOWN: return "PgDn";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_F1: return "F1";
        case SDLK_F2: return "F2";
        case SDLK_F3: return "F3";
        case SDLK_F4: return "F4";
        case SDLK_F5: return "F5";
        case SDLK_F6: return "F6";
        case SDLK_F7: return "F7";
        case SDLK_F8: return "F8";
        case SDLK_F9: return "F9";
        case SDLK_F10: return "F10";
        case SDLK_F11: return "F11";
        case SDLK_F12: return "F12";
        default: break;
    }
    if (numLock) return nullptr;
    switch (key) {
        case SDLK_KP_0: return "Insert";
        case SDLK_KP_PERIOD: return "Del";
        case SDLK_KP_1: return "End";
        case SDLK_KP_2: return "Down";
        case SDLK_KP_3: return "PgDn";
        case SDLK_KP_4: return "Left";
        case SDLK_KP_6: return "Right";
        case SDLK_KP_7: return "Home";
        case SDLK_KP_8: return "Up";
        case SDLK_KP_9: return "PgUp";
        default: return nullptr;
    }
}

bool IsModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
        case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

// Events posted from other threads, for the drivers whose own wait would
// only poll.
std::mutex g_postedMutex;
std::condition_variable g_postedSignal;
uint64_t g_posted = 0;

bool DriverIs(const char* driver, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (driver && std::strcmp(driver, name) == 0) return true;
    return false;
}

uint16_t ButtonBit(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const char* title, std::string* error) {
    std::unique_ptr<WindowHost> host(new (std::nothrow) WindowHost);
    if (!host) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    host->title_ = title ? title : "ZOBRA";
    int width, height;
    ScreenSize(&width, &height);

    HostLibraryCall call;
    // Signals are the host's own to handle, not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        host->window_ = nullptr;
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    int factor = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        factor = WholeFactor(width, height, usable.w, usable.h);
    }
    host->window_ = SDL_CreateWindow(host->title_.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, width * factor, height * factor,
                                     SDL_WINDOW_RESIZABLE);
    if (host->window_) host->renderer_ = SDL_CreateRenderer(host->window_, -1, 0);
    if (!host->renderer_) {
        if (error) *error = SDL_GetError();
        return nullptr;  // the destructor closes what was opened
    }
    host->fittedWidth_ = width;
    host->fittedHeight_ = height;
    host->askedWidth_ = width * factor;
    host->askedHeight_ = height * factor;
    // The program draws its own pointer where the host pointer is.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    const char* driver = SDL_GetCurrentVideoDriver();
    host->displayWakes_ = DriverIs(driver, {"x11", "wayland", "windows", "cocoa"});
    host->noDisplayInput_ = DriverIs(driver, {"dummy", "offscreen"});
    if (DriverIs(driver, {"x11"})) XSetIOErrorHandler(OnDisplayLost);
    host->placementsSeen_ = input::MousePlacements();
    return host;
}

void WindowHost::PostText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    {
        HostLibraryCall call;
        SDL_PushEvent(&e);
    }
    {
        std::lock_guard<std::mutex> lock(g_postedMutex);
        ++g_posted;
    }
    g_postedSignal.notify_all();
}

WindowHost::~WindowHost() {
    if (CurrentHost() == this) SetHost(nullptr);
    if (g_displayLost) {
        // The exit handlers have run; what is left (SDL, the GL driver)
        // would wait on the dead connection for ever.
        std::fflush(nullptr);
        _exit(kClosedExitCode);
    }
    HostLibraryCall call;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowHost::Pump() {
    if (g_displayLost) return;
    ++pumps_;
    const Clock::time_point now = Clock::now();
    bool active = false;
    // Asking SDL costs more than a poll of a busy program should pay.
    bool asked = false;
    if (now - lastEvents_ >= kEventInterval) {
        lastEvents_ = now;
        active = HandleEvents();
        asked = true;
    }
    FollowProgramPointer();
    active = Present(now) || active;
    const uint64_t activity = activity::Count();
    if (activity != seenActivity_) {
        seenActivity_ = activity;
        active = true;
    }
    if (active) {
        idle_ = false;
        emptyPolls_ = 0;
        return;
    }
    // The time SDL took is not the program's.
    NoteEmptyPoll(asked ? Clock::now() : now);
}

void WindowHost::WindowSize(int* width, int* height) const {
    HostLibraryCall call;
    SDL_GetWindowSize(window_, width, height);
}

void WindowHost::WindowToScreen(int wx, int wy, int* x, int* y) const {
    int width, height, windowWidth, windowHeight;
    ScreenSize(&width, &height);
    WindowSize(&windowWidth, &windowHeight);
    const SDL_Rect r = PictureRect(width, height, windowWidth, windowHeight);
    // Floor division, so that the border left of and above the picture is outside it.
    auto scaled = [](int offset, int size, int span) {
        const int64_t v = int64_t(offset) * size;
        return int(v >= 0 ? v / span : -((-v + span - 1) / span));
    };
    *x = scaled(wx - r.x, width, r.w);
    *y = scaled(wy - r.y, height, r.h);
}

void WindowHost::ScreenToWindow(int x, int y, int* wx, int* wy) const {
    int width, height, windowWidth, windowHeight;
    ScreenSize(&width, &height);
    WindowSize(&windowWidth, &windowHeight);
    const SDL_Rect r = PictureRect(width, height, windowWidth, windowHeight);
    *wx = r.x + int((int64_t(x) * r.w + r.w / 2) / std::max(1, width));
    *wy = r.y + int((int64_t(y) * r.h + r.h / 2) / std::max(1, height));
}

// The host pointer over the window moves the program's pointer there (kept
// in the program's range by the driver).
void WindowHost::PointerTo(int wx, int wy) {
    if (wx == warpedX_ && wy == warpedY_) return;  // where the program put it
    warpedX_ = warpedY_ = -1;
    int x, y;
    WindowToScreen(wx, wy, &x, &y);
    input::MouseMoveTo(x, y);
}

// Where the program put its pointer (a dialog, the range after a render),
// the host pointer goes, while it is over the window.
void WindowHost::FollowProgramPointer() {
    const uint64_t placements = input::MousePlacements();
    if (placements == placementsSeen_) return;
    placementsSeen_ = placements;
    HostLibraryCall call;
    if (SDL_GetMouseFocus() != window_) return;
    int x, y, wx, wy;
    input::MousePosition(&x, &y);
    ScreenToWindow(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    warpedX_ = wx;
    warpedY_ = wy;
}

// The window grows or shrinks with the mode, by whole factors, unless the
// user gave it a size of their own.
void WindowHost::FitWindow(int width, int height) {
    if (width == fittedWidth_ && height == fittedHeight_) return;
    fittedWidth_ = width;
    fittedHeight_ = height;
    if (userSized_) return;
    HostLibraryCall call;
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const int factor = WholeFactor(width, height, usable.w, usable.h);
    askedWidth_ = width * factor;
    askedHeight_ = height * factor;
    SDL_SetWindowSize(window_, askedWidth_, askedHeight_);
    // A window that grew stays on the display.
    int x, y;
    SDL_GetWindowPosition(window_, &x, &y);
    const int toX = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - askedWidth_));
    const int toY = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - askedHeight_));
    if (toX != x || toY != y) SDL_SetWindowPosition(window_, toX, toY);
}

// A program that only polls calls in fast: an empty poll every
// kNanosecondsPerIdlePoll or sooner. One that computes between its polls is
// slower than that, and the short sample taken while idling notices it as
// soon as it starts.
void WindowHost::NoteEmptyPoll(Clock::time_point now) {
    const int needed = idle_ ? kPollsWhileIdle : kPollsToIdle;
    if (emptyPolls_ == 0) {
        windowStart_ = now;
    } else if (now - windowStart_ > std::chrono::nanoseconds(needed * kNanosecondsPerIdlePoll)) {
        idle_ = false;
        emptyPolls_ = 0;
        windowStart_ = now;
    }
    if (++emptyPolls_ < (idle_ ? kPollsWhileIdle : kPollsToIdle) || !idleRule_) return;
    WaitForEvents();
}

// Input ends the wait at once. A program that reads a clock while it waits
// may wait for a time: its wait ends at the clock's next step.
void WindowHost::WaitForEvents() {
    emptyPolls_ = 0;
    ++idleSleeps_;
    const uint64_t clockReads = ProgramClockReads();
    const bool clockWatched = clockReads != clockReadsSeen_;
    clockReadsSeen_ = clockReads;
    int timeout = clockWatched ? int(MillisecondsToNextClockStep()) : kLongestWaitMs;
    if (!held_.empty()) timeout = std::min(timeout, 5);  // a held button comes soon
    bool arrived = false;
    SDL_Event e;
    if (noDisplayInput_ || !displayWakes_) {
        // SDL would wake every millisecond to look; what can come here is
        // posted, or (other drivers) seen by a look every few milliseconds.
        const int slice = noDisplayInput_ ? timeout : std::min(timeout, 5);
        std::unique_lock<std::mutex> lock(g_postedMutex);
        const uint64_t posted = g_posted;
        lock.unlock();
        // What was posted before the count was taken is in SDL's queue.
        arrived = HandleEvents();
        if (!arrived) {
            lock.lock();
            g_postedSignal.wait_for(lock, std::chrono::milliseconds(slice),
                                    [posted] { return g_posted != posted; });
            lock.unlock();
            arrived = HandleEvents();
        }
    } else {
        bool got;
        {
            HostLibraryCall call;
            got = SDL_WaitEventTimeout(&e, timeout) != 0;
        }
        if (got) {
            held_.push_back(e);
            HandleEvents();
            arrived = true;
        }
    }
    if (arrived) {
        lastEvents_ = Clock::now();
        idle_ = false;
        return;
    }
    idle_ = true;
}

bool WindowHost::HandleEvents() {
    bool any = false;
    SDL_Event e;
    for (;;) {
        {
            HostLibraryCall call;
            if (!SDL_PollEvent(&e)) break;
        }
        held_.push_back(e);
        any = true;
    }
    // The program sees a button only by polling its state: a change waits
    // until the one before it has been there for a while (a click of the
    // window system may press and release at once), and so does all that
    // came after it.
    const Clock::time_point now = Clock::now();
    while (!held_.empty()) {
        const uint32_t type = held_.front().type;
        const bool button = type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
        if (button && (now < buttonHeldUntil_ || pumps_ < buttonPump_ + kPumpsPerButton)) break;
        const SDL_Event next = held_.front();
        held_.erase(held_.begin());
        HandleEvent(next);
        if (button) {
            buttonHeldUntil_ = now + kButtonHold;
            buttonPump_ = pumps_;
        }
    }
    return any || !held_.empty();
}

void WindowHost::HandleEvent(const SDL_Event& e) {
    if (g_displayLost) return;
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    // SDL follows it with a quit event, which is the same request.
                    input::RequestClose();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys and buttons let go elsewhere would stay down.
                    input::SetShiftFlags(0);
                    if (buttons_) input::MouseButtons(buttons_ = 0);
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                    // A size the host did not ask for is the user's: it stays.
                    if (e.window.data1 != askedWidth_ || e.window.data2 != askedHeight_) {
                        userSized_ = true;
                    }
                    exposed_ = true;
                    break;
                default:
                    exposed_ = true;
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            PointerTo(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            PointerTo(e.button.x, e.button.y);
            const uint16_t bit = ButtonBit(e.button.button);
            if (!bit) break;
            buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? uint16_t(buttons_ | bit)
                                                     : uint16_t(buttons_ & ~bit);
            input::MouseButtons(buttons_);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e);
            break;
        case SDL_TEXTINPUT:
            HandleText(e.text.text);
            break;
        default:
            break;
    }
}

void WindowHost::UpdateShiftFlags() {
    SDL_Keymod mod;
    {
        HostLibraryCall call;
        mod = SDL_GetModState();
    }
    uint8_t flags = 0;
    if (mod & KMOD_RSHIFT) flags |= kRightShift;
    if (mod & KMOD_LSHIFT) flags |= kLeftShift;
    if (mod & KMOD_CTRL) flags |= kCtrl;
    if (mod & KMOD_ALT) flags |= kAlt;
    input::SetShiftFlags(flags);
}

void WindowHost::HandleKey(const SDL_Event& e) {
    UpdateShiftFlags();
    if (e.type != SDL_KEYDOWN) return;
    const SDL_Keycode key = e.key.keysym.sym;
    const uint16_t mod = e.key.keysym.mod;
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (IsModifier(key)) return;
    keys::KeyStroke stroke;
    textTaken_ = false;
    if (const char* name = NamedKey(key, mod & KMOD_NUM)) {
        if (keys::KeyWordFor(name, shift, ctrl, alt, &stroke)) input::PushKey(stroke.word);
        textTaken_ = true;
        return;
    }
    // Characters come as text (in the host's layout) unless Ctrl or Alt
    // makes a key word of them; then the text SDL may still send is dropped.
    if ((ctrl || alt) && key > 0 && key < 128) {
        const char c = static_cast<char>(key);
        if (keys::KeyWordFor(std::string_view(&c, 1), shift, ctrl, alt, &stroke)) {
            input::PushKey(stroke.word);
        }
        textTaken_ = true;
    }
}

void WindowHost::HandleText(const char* utf8) {
    if (textTaken_) {
        textTaken_ = false;
        return;
    }
    for (const char* p = utf8; *p; ++p) {
        keys::KeyStroke stroke;
        // Characters beyond ASCII have no key on the keyboard the program knows.
        if (static_cast<unsigned char>(*p) < 0x80 && keys::KeyForChar(*p, &stroke)) {
            input::PushKey(stroke.word);
        }
    }
}

// Code may write the text screen as plain memory, which the video device
// does not see; a look at it once a frame finds those changes.
bool WindowHost::TextScreenChanged(Clock::time_point now) {
    if (now - lastTextCheck_ < kFrameInterval) return false;
    lastTextCheck_ = now;
    uint32_t bytes = 0;
    const uint8_t* text = TextScreen(&bytes);
    return text && (bytes != shownText_.size() || std::memcmp(text, shownText_.data(), bytes) != 0);
}

// The text screen's bytes in the current text mode, else null.
const uint8_t* WindowHost::TextScreen(uint32_t* size) {
    const video::ModeState mode = video::CurrentMode();
    if (!mode.text || mode.width <= 0 || mode.height <= 0) return nullptr;
    *size = uint32_t(mode.width) * uint32_t(mode.height) * 2;
    return *size <= kTextSize ? PhysSpan(kTextBase, *size) : nullptr;
}

bool WindowHost::Present(Clock::time_point now) {
    const uint64_t generation = video::Generation();
    const bool changed = generation != shownGeneration_ || TextScreenChanged(now);
    if (!changed && !exposed_) return false;
    if (now - lastPresent_ < kFrameInterval) return changed;
    int width, height;
    ScreenSize(&width, &height);
    if (width <= 0 || height <= 0) return changed;
    FitWindow(width, height);
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        {
            HostLibraryCall call;
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height);
        }
        if (!texture_) return changed;
        textureWidth_ = width;
        textureHeight_ = height;
        pixels_.assign(size_t(width) * height, 0);
    }
    video::RenderRgb(pixels_.data(), width, height);
    uint32_t textBytes = 0;
    const uint8_t* text = TextScreen(&textBytes);
    if (text) {
        shownText_.assign(text, text + textBytes);
    } else {
        shownText_.clear();
    }
    {
        HostLibraryCall call;
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width * int(sizeof(uint32_t)));
        int outWidth, outHeight;
        SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
        const SDL_Rect target = PictureRect(width, height, outWidth, outHeight);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    shownGeneration_ = generation;
    exposed_ = false;
    lastPresent_ = now;
    ++presents_;
    return changed;
}

}  // namespace pc
