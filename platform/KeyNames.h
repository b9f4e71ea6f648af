// BIOS key words by name, for the hosts: the headless script names keys
// ("Enter", "Alt-X", "Shift-Tab", "F10", "a"), the window host maps host
// keys with their modifiers.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc::keys {

struct KeyStroke {
    uint16_t word = 0;       // scan code high, character low
    uint8_t shiftFlags = 0;  // 0417h bits to hold while the key is delivered
};

// A key by its script name: a base name ("Enter", "Esc", "Tab", "Backspace",
// "Space", "Insert", "Del", "Home", "End", "PgUp", "PgDn", "Up", "Down",
// "Left", "Right", "F1".."F12", a letter, a digit or a punctuation
// character; also "Return", "Escape", "Ins", "Delete", "PageUp", "PageDown")
// with optional prefixes "Shift-", "Ctrl-", "Alt-" in any order. Names are
// matched without regard to case, except a single character: "A" is
// Shift-a, while with Ctrl or Alt a letter's case does not matter.
// False for an unknown name or a combination that gives no key word.
bool LookupKeyName(std::string_view name, KeyStroke* out);

// A printable character as typed (US layout): 'A' comes with Shift held.
// CR and LF give Enter, TAB Tab, BS Backspace, ESC Esc.
bool KeyForChar(char c, KeyStroke* out);

// A base name with modifiers, as a window host sees a key press: a letter
// names its key whatever its case. Alt wins over Ctrl, Ctrl over Shift.
bool KeyWordFor(std::string_view baseName, bool shift, bool ctrl, bool alt, KeyStroke* out);

}  // namespace pc::keys
