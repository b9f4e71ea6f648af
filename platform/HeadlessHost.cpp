/*
 * Plays a text script as mouse and keyboard input, on a virtual clock and without a user.
 * ParseScript turns the text into a list of events, or into none at all if a line is wrong. Each
 * Pump then advances the clock and takes at most one step: sit out a pause, wait for a key to be
 * taken, or deliver the next event. After the last event EndOfInput releases what is held and
 * sends Esc repeatedly, and GiveUp exits the process if the program is still running after a set
 * number of pumps.
 */
#include "platform/HeadlessHost.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Input.h"
#include "platform/Screenshot.h"

namespace pc {

namespace {

// Separate bits, so that several buttons, or several shift keys, can be held in one value.
constexpr uint16_t kLeft = 1, kRight = 2, kMiddle = 4;
constexpr uint8_t kShiftHeld = 0x02, kCtrlHeld = 0x04, kAltHeld = 0x08;
constexpr uint32_t kLongestWait = 360000;  // an hour

// Changes ASCII letters alone, so matching script words does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The results are views into `s`, so the text behind it must outlive them. Runs of blanks yield no
// empty words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsBlank(s[i])) ++i;
        // At trailing blanks the second loop does not move, and nothing is added.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The whole text must be a number in range: "12x" fails because parsing stops before the x, and
// "+5" fails because from_chars takes no plus sign. `*out` is written on success only.
bool ParseInt(std::string_view s, int lo, int hi, int* out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Leaves `*out` alone when the word is no button, so a caller's default survives.
bool ParseButton(std::string_view word, uint16_t* out) {
    if (SameText(word, "left")) *out = kLeft;
    else if (SameText(word, "right")) *out = kRight;
    else if (SameText(word, "middle")) *out = kMiddle;
    else return false;
    return true;
}

// One line of the script; appends its events or says what is wrong.
class LineParser {
public:
    LineParser(int line, std::vector<ScriptEvent>* events) : line_(line), events_(events) {}

    bool Parse(std::string_view line, std::string* why) {
        // Removed here because "type" uses the text untrimmed, and a carriage return from a CRLF
        // script would otherwise be typed.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view text = line;
        while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
        // A '#' starts a comment only as the first character after the blanks; later in a line it
        // is ordinary text.
        if (Trim(text).empty() || text.front() == '#') return true;
        size_t space = 0;
        while (space < text.size() && !IsBlank(text[space])) ++space;
        std::string_view command = text.substr(0, space);
        std::string_view rest = Trim(text.substr(space));
        std::vector<std::string_view> args = Words(rest);
        // Must be set before any command runs, since Fail writes through it.
        why_ = why;
        if (SameText(command, "move")) return Move(args);
        if (SameText(command, "down")) return Button(ScriptEvent::kDown, args);
        if (SameText(command, "up")) return Button(ScriptEvent::kUp, args);
        if (SameText(command, "click")) return Click(args, 1);
        if (SameText(command, "dblclick")) return Click(args, 2);
        if (SameText(command, "key")) return Key(args);
        // Skips exactly one blank: "type", two blanks and "ab" types a blank and then "ab". The
        // min guards a bare "type", where space + 1 would lie past the end and substr would throw;
        // it types nothing.
        if (SameText(command, "type")) return Type(text.substr(std::min(space + 1, text.size())));
        if (SameText(command, "hold")) return Hold(args);
        if (SameText(command, "wait")) return Wait(args);
        if (SameText(command, "shot")) return Shot(rest);
        if (SameText(command, "mark")) {
            if (rest.empty()) return Fail("mark needs a file name");
            // Takes the rest of the line instead of the first word, so a file name may contain
            // blanks.
            Add(ScriptEvent::kMark).file = std::string(rest);
            return true;
        }
        if (SameText(command, "close")) {
            if (!args.empty()) return Fail("close takes nothing");
            Add(ScriptEvent::kClose);
            return true;
        }
        return Fail("unknown command \"" + std::string(command) + "\"");
    }

private:
    bool Fail(const std::string& why) {
        *why_ = why;
        return false;
    }

    // The reference holds until the next Add, which may move the vector's storage.
    ScriptEvent& Add(ScriptEvent::Kind kind) {
        events_->emplace_back();
        events_->back().kind = kind;
        events_->back().line = line_;
        return events_->back();
    }

    // Adds a move event, so a click with a position moves the mouse first. The bounds are those of
    // a signed 16-bit number.
    bool Point(std::string_view xs, std::string_view ys) {
        int x, y;
        if (!ParseInt(xs, -32768, 32767, &x) || !ParseInt(ys, -32768, 32767, &y)) {
            return Fail("bad position \"" + std::string(xs) + " " + std::string(ys) + "\"");
        }
        ScriptEvent& e = Add(ScriptEvent::kMove);
        e.x = x;
        e.y = y;
        return true;
    }

    bool Move(const std::vector<std::string_view>& args) {
        if (args.size() != 2) return Fail("move needs X and Y");
        return Point(args[0], args[1]);
    }

    bool Button(ScriptEvent::Kind kind, const std::vector<std::string_view>& args) {
        uint16_t button = kLeft;
        if (args.size() > 1 || (args.size() == 1 && !ParseButton(args[0], &button))) {
            return Fail("expected left, right or middle");
        }
        Add(kind).buttons = button;
        return true;
    }

    // Takes a copy of the words because it removes the button name from them. "dblclick right 10
    // 20" becomes five events: a move, then down and up twice.
    bool Click(std::vector<std::string_view> args, int times) {
        uint16_t button = kLeft;
        // A first word that is no button stays in the list and is then tried as a coordinate.
        if (!args.empty() && ParseButton(args[0], &button)) args.erase(args.begin());
        if (args.size() == 2) {
            if (!Point(args[0], args[1])) return false;
        } else if (!args.empty()) {
            return Fail("expected [left|right|middle] [X Y]");
        }
        for (int i = 0; i < times; ++i) {
            Add(ScriptEvent::kDown).buttons = button;
            Add(ScriptEvent::kUp).buttons = button;
        }
        return true;
    }

    bool Key(const std::vector<std::string_view>& args) {
        if (args.empty()) return Fail("key needs a key name");
        for (std::string_view name : args) {
            keys::KeyStroke stroke;
            if (!keys::LookupKeyName(name, &stroke)) {
                return Fail("unknown key \"" + std::string(name) + "\"");
            }
            // Keys before a bad name are already in the list by then; ParseScript clears it on
            // failure.
            Add(ScriptEvent::kKey).key = stroke;
        }
        return true;
    }

    // Blanks after the first one belong to the text.
    bool Type(std::string_view text) {
        for (char c : text) {
            keys::KeyStroke stroke;
            if (!keys::KeyForChar(c, &stroke)) {
                return Fail("no key types the character \"" + std::string(1, c) + "\"");
            }
            Add(ScriptEvent::kKey).key = stroke;
        }
        return true;
    }

    // States the complete set of held keys instead of adding to it: "hold shift ctrl" gives 06h,
    // and a bare "hold" releases them all.
    bool Hold(const std::vector<std::string_view>& args) {
        uint8_t flags = 0;
        for (std::string_view name : args) {
            if (SameText(name, "shift")) flags |= kShiftHeld;
            else if (SameText(name, "ctrl")) flags |= kCtrlHeld;
            else if (SameText(name, "alt")) flags |= kAltHeld;
            else return Fail("hold takes Shift, Ctrl and Alt, not \"" + std::string(name) + "\"");
        }
        Add(ScriptEvent::kHold).shiftFlags = flags;
        return true;
    }

    bool Wait(const std::vector<std::string_view>& args) {
        int n;
        if (args.size() != 1 || !ParseInt(args[0], 0, int(kLongestWait), &n)) {
            return Fail("wait needs hundredths of a second (0 to " +
                        std::to_string(kLongestWait) + ")");
        }
        Add(ScriptEvent::kWait).hundredths = uint32_t(n);
        return true;
    }

    bool Shot(std::string_view file) {
        if (file.empty()) return Fail("shot needs a file name");
        Add(ScriptEvent::kShot).file = std::string(file);
        return true;
    }

    int line_;
    // Owned by the caller of ParseScript and shared by the parsers of successive lines.
    std::vector<ScriptEvent>* events_;
    std::string* why_ = nullptr;
};

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptEvent>* events, std::string* error) {
    events->clear();
    int line = 0;
    while (!text.empty() || line == 0) {
        ++line;
        size_t end = text.find('\n');
        std::string_view current = text.substr(0, end);
        // The last line needs its own case: npos + 1 wraps to 0, which would hand back the same
        // text again and never end the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string why;
        if (!LineParser(line, events).Parse(current, &why)) {
            if (error) *error = "line " + std::to_string(line) + ": " + why;
            // A script with an error yields no events, so half of it cannot be played.
            events->clear();
            return false;
        }
    }
    return true;
}

// The old clock mode is saved in the initialiser list, before the body switches it. If the current
// directory cannot be read, startDirectory_ stays empty and file names are used as given.
HeadlessHost::HeadlessHost(std::vector<ScriptEvent> events)
    : events_(std::move(events)), previousVirtualClock_(VirtualClock()) {
    std::error_code ignored;
    startDirectory_ = std::filesystem::current_path(ignored).string();
    SetVirtualClock(true);
}

HeadlessHost::~HeadlessHost() {
    // Another host may have been installed since; that one must stay.
    if (CurrentHost() == this) SetHost(nullptr);
    SetVirtualClock(previousVirtualClock_);
}

std::unique_ptr<HeadlessHost> HeadlessHost::FromText(std::string_view text, std::string* error) {
    std::vector<ScriptEvent> events;
    if (!ParseScript(text, &events, error)) return nullptr;
    return std::make_unique<HeadlessHost>(std::move(events));
}

std::unique_ptr<HeadlessHost> HeadlessHost::FromFile(const char* path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = std::string(path) + ": cannot read the script";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    auto host = FromText(text.str(), &why);
    if (!host && error) *error = std::string(path) + ": " + why;
    return host;
}

void HeadlessHost::Pump() {
    // Counted before any early return, so time also passes during pauses and a program waiting on
    // the clock does not hang.
    ++pumps_;
    AdvanceClock(kClockStep);
    // endedAt_ means something only once ended_ is set.
    if (ended_ && pumps_ - endedAt_ > kGiveUpPumps) GiveUp();
    // Gives the program some pumps to notice one event before the next arrives.
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (keyInFlight_) {
        // The shift keys stay down until the program has taken the key.
        if (input::PendingKeys() > 0 && ++keyWait_ < kKeyWaitLimit) return;
        // Reached when the buffer is empty or the wait limit has run out, so a program that stops
        // reading keys cannot stall the script for good.
        keyInFlight_ = false;
        keyWait_ = 0;
        cooldown_ = kPumpsAfterKey;
        return;
    }
    if (waitLeft_ > 0) {
        // The min keeps the unsigned count from wrapping: with a step of 2, a wait of 5 goes 3, 1,
        // 0.
        waitLeft_ -= std::min(waitLeft_, kClockStep);
        return;
    }
    if (next_ < events_.size()) {
        const ScriptEvent::Kind kind = events_[next_].kind;
        // A following key sets its own shift state, while waits, shots and marks should find the
        // state the last key left. Other events, such as a click, would otherwise look shifted.
        const bool keepsShifts = kind == ScriptEvent::kKey || kind == ScriptEvent::kWait ||
                                 kind == ScriptEvent::kShot || kind == ScriptEvent::kMark;
        // When shifts are released here, next_ has not moved, so the same event is delivered on a
        // later pump, after the pause.
        if (!keepsShifts && LetGoOfKeyShifts()) return;
        Deliver(events_[next_]);
        return;
    }
    EndOfInput();
}

bool HeadlessHost::SendKey(const keys::KeyStroke& key) {
    // Keys wait for an empty BIOS buffer, which never drops them.
    if (input::PendingKeys() > 0 && ++keyWait_ < kKeyWaitLimit) return false;
    // Pump uses the same counter while the key is in flight, so it must start from zero.
    keyWait_ = 0;
    // The flags are set before the key is pushed, so a program that finds the key also sees its
    // shifts. Keys from "hold" are combined with those the stroke needs.
    input::SetShiftFlags(static_cast<uint8_t>(held_ | key.shiftFlags));
    input::PushKey(key.word);
    keyShifts_ = key.shiftFlags;
    keyInFlight_ = true;
    return true;
}

// Returns true if it released something, which tells the caller to do nothing more in this pump.
// Shifts from "hold" stay down.
bool HeadlessHost::LetGoOfKeyShifts() {
    if (!keyShifts_) return false;
    keyShifts_ = 0;
    input::SetShiftFlags(held_);
    cooldown_ = kPumpsPerEvent;
    return true;
}

void HeadlessHost::Deliver(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::kMove:
            input::MouseMoveTo(e.x, e.y);
            cooldown_ = kPumpsPerEvent;
            break;
        case ScriptEvent::kDown:
        case ScriptEvent::kUp:
            // The full button state is sent, not the change: with left down (1), pressing right
            // gives 3, and releasing left then gives 2.
            buttons_ = e.kind == ScriptEvent::kDown ? uint16_t(buttons_ | e.buttons)
                                                    : uint16_t(buttons_ & ~e.buttons);
            input::MouseButtons(buttons_);
            cooldown_ = kPumpsPerEvent;
            break;
        case ScriptEvent::kKey:
            // Leaves before next_ is advanced, so the event stays current.
            if (!SendKey(e.key)) return;  // again at the next pump
            break;
        case ScriptEvent::kClose:
            input::RequestClose();
            cooldown_ = kPumpsPerEvent;
            break;
        case ScriptEvent::kHold:
            held_ = e.shiftFlags;
            input::SetShiftFlags(held_);
            cooldown_ = kPumpsPerEvent;
            break;
        case ScriptEvent::kWait:
            waitLeft_ = e.hundredths;
            break;
        case ScriptEvent::kMark: {
            const std::filesystem::path file = FromStart(e.file);
            if (std::FILE* out = std::fopen(file.string().c_str(), "w")) {
                // Records the script line and the pump count, which shows how far the run had
                // come. If the file cannot be written, the script reports it and goes on.
                std::fprintf(out, "%d %llu\n", e.line, static_cast<unsigned long long>(pumps_));
                std::fclose(out);
            } else {
                std::fprintf(stderr, "ZOBRA: script line %d: cannot write the mark %s\n", e.line,
                             file.string().c_str());
            }
            break;
        }
        case ScriptEvent::kShot: {
            const std::filesystem::path file = FromStart(e.file);
            if (WriteScreenPng(file.string().c_str())) {
                ++shotsWritten_;
            } else {
                // A failed shot does not stop the script; it is counted and reported.
                ++shotsFailed_;
                std::fprintf(stderr, "ZOBRA: script line %d: cannot write the shot %s\n", e.line,
                             file.string().c_str());
            }
            break;
        }
    }
    ++next_;
}

// Relative to where the run started, wherever the program has gone since.
std::filesystem::path HeadlessHost::FromStart(const std::string& name) const {
    std::filesystem::path file(name);
    // Absolute names pass unchanged.
    if (file.is_relative() && !startDirectory_.empty()) file = std::filesystem::path(startDirectory_) / file;
    return file;
}

void HeadlessHost::EndOfInput() {
    // Runs once, though Pump keeps calling this method. The last key's own shifts are kept for
    // now; held keys and mouse buttons are released.
    if (!ended_) {
        ended_ = true;
        endedAt_ = pumps_;
        held_ = 0;
        input::SetShiftFlags(keyShifts_);
        if (buttons_) input::MouseButtons(buttons_ = 0);
    }
    // The last key may still wait in the program's own buffer: its shifts
    // stay down a while before the Escs that end the program come.
    if (keyShifts_ && pumps_ - endedAt_ < kKeyShiftsAtEnd) return;
    if (LetGoOfKeyShifts()) return;
    keys::KeyStroke esc;
    keys::LookupKeyName("Esc", &esc);
    // The result can be ignored: if the buffer is still full, a later pump comes back here and
    // tries again. Repeated Escs can leave several nested screens.
    SendKey(esc);
}

void HeadlessHost::GiveUp() {
    std::fprintf(stderr,
                 "ZOBRA: the input script has ended and the program still runs after %u more "
                 "polls; stopping it\n",
                 unsigned(kGiveUpPumps));
    // Sent out now, before exit handlers run.
    std::fflush(stderr);
    // Exit handlers may poll the keyboard: without a host they get no keys
    // rather than waiting for them.
    SetHost(nullptr);
    std::exit(kGiveUpExitCode);
}

}  // namespace pc
