// The host of scripted runs: input comes from a script, one event a line,
// the clock is virtual, and `shot` writes the screen as a PNG file. For the
// host start and the tests.
//
//   # a comment (a line whose first character that is not blank is '#')
//   move X Y              the pointer to screen pixel (X, Y), kept in the program's
//                         range, wherever it was before
//   down [left|right|middle]   press a button (left when none is named)
//   up [left|right|middle]     release it
//   click [BUTTON] [X Y]  move (when X Y are given), press and release
//   dblclick [BUTTON] [X Y]    the same, twice
//   key NAME...           BIOS keys by name: Enter, Esc, F10, Alt-X, Shift-Tab, a
//   type TEXT             the rest of the line, character by character
//   hold [Shift] [Ctrl] [Alt]  shift keys held from now on; `hold` alone lets go
//   close                 the window's close button
//   wait N                N hundredths of a second pass while the program polls
//   shot FILE.png         the screen now (relative to the directory the run started in)
//   mark FILE             the script line's number and the polls so far into FILE, at
//                         once: a pipe there holds the program at this point until it
//                         is read (a bench reads the program's time there)
//
// A key's own Shift, Ctrl and Alt stay down after the program took it from
// the BIOS, until the next event that is not a wait: the program looks at
// them when the key reaches the front of its own buffer, which may be later.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"
#include "platform/KeyNames.h"

namespace pc {

struct ScriptEvent {
    enum Kind : uint8_t { kMove, kDown, kUp, kKey, kHold, kWait, kShot, kClose, kMark };
    Kind kind = kMove;
    int line = 0;              // in the script, from 1
    int x = 0, y = 0;          // kMove
    uint16_t buttons = 0;      // kDown, kUp: bit 0 left, 1 right, 2 middle
    keys::KeyStroke key;       // kKey
    uint8_t shiftFlags = 0;    // kHold: 0417h bits
    uint32_t hundredths = 0;   // kWait
    std::string file;          // kShot, kMark
};

// Turns a script into events (clicks and typed text become their single
// steps). On a bad line: false, and "line N: why" in *error.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>* events, std::string* error);

class HeadlessHost : public Host {
public:
    // Pumps between two events, so that the program polls in between and
    // sees each button state.
    static constexpr int kPumpsPerEvent = 8;
    // Pumps after a key was taken before the next event: longer than the
    // button hold the program makes of Enter and Esc.
    static constexpr int kPumpsAfterKey = 24;
    // Virtual hundredths per pump.
    static constexpr uint32_t kClockStep = 1;
    // Pumps the last key's shifts stay down after the end of the script.
    static constexpr uint32_t kKeyShiftsAtEnd = 1000;
    // Pumps a key may wait for the BIOS buffer to empty before it is pushed anyway.
    static constexpr uint32_t kKeyWaitLimit = 20000;
    // Pumps after the end of the script before a program that did not end is stopped.
    static constexpr uint32_t kGiveUpPumps = 20000;
    static constexpr int kGiveUpExitCode = 124;

    explicit HeadlessHost(std::vector<ScriptEvent> events);
    ~HeadlessHost() override;

    // Null with the reason in *error ("line N: ..." or a file error).
    static std::unique_ptr<HeadlessHost> FromText(std::string_view text, std::string* error);
    static std::unique_ptr<HeadlessHost> FromFile(const char* path, std::string* error);

    void Pump() override;
    bool Headless() const override { return true; }

    // Every event was delivered; the host now sends Esc until the program ends.
    bool InputDone() const { return ended_; }
    uint64_t Pumps() const { return pumps_; }
    int ShotsWritten() const { return shotsWritten_; }
    int ShotsFailed() const { return shotsFailed_; }

private:
    void Deliver(const ScriptEvent& e);
    bool SendKey(const keys::KeyStroke& key);  // false while the buffer is not empty
    bool LetGoOfKeyShifts();  // true when they were down: the program sees them go first
    void EndOfInput();
    [[noreturn]] void GiveUp();
    std::filesystem::path FromStart(const std::string& name) const;

    std::vector<ScriptEvent> events_;
    std::string startDirectory_;
    bool previousVirtualClock_ = false;
    size_t next_ = 0;
    uint64_t pumps_ = 0;
    int cooldown_ = 0;
    uint32_t waitLeft_ = 0;
    uint32_t keyWait_ = 0;
    bool keyInFlight_ = false;
    uint8_t held_ = 0;
    uint8_t keyShifts_ = 0;  // the last key's own, still down
    uint16_t buttons_ = 0;
    uint64_t endedAt_ = 0;
    bool ended_ = false;
    int shotsWritten_ = 0, shotsFailed_ = 0;
};

}  // namespace pc
