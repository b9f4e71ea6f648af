// BIOS key words of the US layout. Grey keys carry a character byte of 0,
// as the plain (non-extended) BIOS functions return them.
#include "platform/KeyNames.h"

#include <array>

namespace pc::keys {

namespace {

// Bits of KeyStroke::shiftFlags. Either Shift is reported as the left one; bit 0, the right Shift,
// is never set here.
constexpr uint8_t kShiftFlag = 0x02;  // left Shift
constexpr uint8_t kCtrlFlag = 0x04;
constexpr uint8_t kAltFlag = 0x08;

// A key without a character of its own; 0 where the combination gives nothing.
struct NamedKey {
    const char* name;
    uint16_t plain, shift, ctrl, alt;
};

// Words in the order plain, Shift, Ctrl, Alt: F10 gives 0x4400 alone and 0x7100 with Alt. No entry
// is 0, so Compose refuses no combination of these keys. Where two columns are equal, as for Enter
// with and without Shift, only the shift flags tell the strokes apart.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"Insert", 0x5200, 0x5200, 0x9200, 0xA200},
    {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900},
    {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},
    {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
};

struct Alias {
    const char* alias;
    const char* name;
};

// The second name must be one in kNamedKeys: FindNamedKey replaces an alias once and does not
// follow a chain.
constexpr Alias kAliases[] = {
    {"Return", "Enter"}, {"Escape", "Esc"},    {"Ins", "Insert"},
    {"Delete", "Del"},   {"PageUp", "PgUp"},   {"PageDown", "PgDn"},
};

// A key that types a character: its scan code, the character without and
// with Shift, and the Ctrl and Alt words (0: none).
struct CharKey {
    uint8_t scan;
    char plain, shifted;
    uint16_t ctrl, alt;
};

// The zeros of the letters do not mean "none": FromCharKey works out their Ctrl and Alt words and
// ignores these two columns. For the other keys 0 does refuse the combination, as with Ctrl-1.
constexpr CharKey kCharKeys[] = {
    {0x02, '1', '!', 0, 0x7800},      {0x03, '2', '@', 0x0300, 0x7900},
    {0x04, '3', '#', 0, 0x7A00},      {0x05, '4', '$', 0, 0x7B00},
    {0x06, '5', '%', 0, 0x7C00},      {0x07, '6', '^', 0x071E, 0x7D00},
    {0x08, '7', '&', 0, 0x7E00},      {0x09, '8', '*', 0, 0x7F00},
    {0x0A, '9', '(', 0, 0x8000},      {0x0B, '0', ')', 0, 0x8100},
    {0x0C, '-', '_', 0x0C1F, 0x8200}, {0x0D, '=', '+', 0, 0x8300},
    {0x1A, '[', '{', 0x1A1B, 0x1A00}, {0x1B, ']', '}', 0x1B1D, 0x1B00},
    {0x27, ';', ':', 0, 0x2700},      {0x28, '\'', '"', 0, 0x2800},
    {0x29, '`', '~', 0, 0x2900},      {0x2B, '\\', '|', 0x2B1C, 0x2B00},
    {0x33, ',', '<', 0, 0x3300},      {0x34, '.', '>', 0, 0x3400},
    {0x35, '/', '?', 0, 0x3500},      {0x39, ' ', ' ', 0x3920, 0x3920},
    {0x10, 'q', 'Q', 0, 0}, {0x11, 'w', 'W', 0, 0}, {0x12, 'e', 'E', 0, 0},
    {0x13, 'r', 'R', 0, 0}, {0x14, 't', 'T', 0, 0}, {0x15, 'y', 'Y', 0, 0},
    {0x16, 'u', 'U', 0, 0}, {0x17, 'i', 'I', 0, 0}, {0x18, 'o', 'O', 0, 0},
    {0x19, 'p', 'P', 0, 0}, {0x1E, 'a', 'A', 0, 0}, {0x1F, 's', 'S', 0, 0},
    {0x20, 'd', 'D', 0, 0}, {0x21, 'f', 'F', 0, 0}, {0x22, 'g', 'G', 0, 0},
    {0x23, 'h', 'H', 0, 0}, {0x24, 'j', 'J', 0, 0}, {0x25, 'k', 'K', 0, 0},
    {0x26, 'l', 'L', 0, 0}, {0x2C, 'z', 'Z', 0, 0}, {0x2D, 'x', 'X', 0, 0},
    {0x2E, 'c', 'C', 0, 0}, {0x2F, 'v', 'V', 0, 0}, {0x30, 'b', 'B', 0, 0},
    {0x31, 'n', 'N', 0, 0}, {0x32, 'm', 'M', 0, 0},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
    // Whole names only, so that "F1" does not match "F10".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// A key of either table with the words of its four states.
struct Key {
    uint16_t plain = 0, shift = 0, ctrl = 0, alt = 0;
};

Key FromCharKey(const CharKey& k) {
    Key key;
    key.plain = static_cast<uint16_t>((k.scan << 8) | static_cast<uint8_t>(k.plain));
    key.shift = static_cast<uint16_t>((k.scan << 8) | static_cast<uint8_t>(k.shifted));
    if (IsLetter(k.plain)) {
        // Counts from 'a', so a letter's plain character must be lower case in the table. For x
        // (scan 0x2D) the four words are 0x2D78 plain, 0x2D58 with Shift, 0x2D18 with Ctrl (24th
        // letter) and 0x2D00 with Alt.
        key.ctrl = static_cast<uint16_t>((k.scan << 8) | (k.plain - 'a' + 1));
        key.alt = static_cast<uint16_t>(k.scan << 8);
    } else {
        key.ctrl = k.ctrl;
        key.alt = k.alt;
    }
    return key;
}

bool FindNamedKey(std::string_view name, Key* out) {
    for (const Alias& a : kAliases) {
        if (SameText(name, a.alias)) {
            name = a.name;
            break;
        }
    }
    for (const NamedKey& k : kNamedKeys) {
        if (SameText(name, k.name)) {
            *out = Key{k.plain, k.shift, k.ctrl, k.alt};
            return true;
        }
    }
    return false;
}

// The key that types `c`; `shifted` tells whether it takes Shift.
bool FindCharKey(char c, Key* out, bool* shifted) {
    for (const CharKey& k : kCharKeys) {
        // The space stands in both columns; since only a character that differs from the plain one
        // counts as shifted, it needs no Shift.
        if (c == k.plain || c == k.shifted) {
            *out = FromCharKey(k);
            *shifted = c != k.plain;
            return true;
        }
    }
    return false;
}

// Alt wins over Ctrl, Ctrl over Shift.
bool Compose(const Key& key, bool shift, bool ctrl, bool alt, KeyStroke* out) {
    // Only one modifier picks the word, and a 0 there is not replaced by a weaker modifier's word:
    // the call fails and leaves *out as it was.
    uint16_t word = alt ? key.alt : ctrl ? key.ctrl : shift ? key.shift : key.plain;
    if (word == 0) return false;
    out->word = word;
    // The flags keep every modifier held, also those that lost the choice of word: Ctrl-Shift-6
    // gives the Ctrl word 0x071E with flags 0x06.
    out->shiftFlags = static_cast<uint8_t>((shift ? kShiftFlag : 0) | (ctrl ? kCtrlFlag : 0) |
                                           (alt ? kAltFlag : 0));
    return true;
}

// A base of one character names its key. With Ctrl or Alt a letter's case
// does not matter; otherwise a character typed with Shift implies it.
bool ComposeBase(std::string_view base, bool shift, bool ctrl, bool alt, bool caseMeansShift,
                 KeyStroke* out) {
    Key key;
    if (base.size() == 1) {
        bool shifted = false;
        if (!FindCharKey(base[0], &key, &shifted)) return false;
        // Drops only the Shift implied by a capital letter; one passed in `shift` still counts.
        // "A" from a script gives 0x1E41 with the Shift flag, "Ctrl-A" 0x1E01 with Ctrl alone.
        // Punctuation keeps its implied Shift, so "Alt-!" gives 0x7800 with flags 0x0A.
        if (IsLetter(base[0]) && (!caseMeansShift || ctrl || alt)) shifted = false;
        return Compose(key, shift || shifted, ctrl, alt, out);
    }
    if (!FindNamedKey(base, &key)) return false;
    return Compose(key, shift, ctrl, alt, out);
}

// Strips `prefix` (any case) from the front of `name`, leaving something.
bool TakePrefix(std::string_view* name, std::string_view prefix) {
    // A name that is just the prefix is left whole, and so the key after a prefix may itself be a
    // hyphen: "Ctrl--" loses "Ctrl-" and leaves "-", which gives 0x0C1F.
    if (name->size() <= prefix.size() || !SameText(name->substr(0, prefix.size()), prefix)) {
        return false;
    }
    name->remove_prefix(prefix.size());
    return true;
}

}  // namespace

bool LookupKeyName(std::string_view name, KeyStroke* out) {
    bool shift = false, ctrl = false, alt = false;
    // Goes round until a pass strips nothing, which allows any order. "Alt-Shift-F1" loses "Alt-"
    // in the first pass and "Shift-" in the second, and the third ends the loop; the result is
    // 0x6800 with flags 0x0A. A prefix given twice changes nothing.
    for (bool more = true; more;) {
        more = false;
        if (TakePrefix(&name, "Shift-")) more = shift = true;
        if (TakePrefix(&name, "Ctrl-")) more = ctrl = true;
        if (TakePrefix(&name, "Alt-")) more = alt = true;
    }
    if (name.empty()) return false;
    return ComposeBase(name, shift, ctrl, alt, true, out);
}

bool KeyForChar(char c, KeyStroke* out) {
    // These characters are not in kCharKeys, so they go by key name. Any other character missing
    // from the table gives false.
    switch (c) {
        case '\r':
        case '\n':
            return LookupKeyName("Enter", out);
        case '\t':
            return LookupKeyName("Tab", out);
        case '\b':
            return LookupKeyName("Backspace", out);
        case '\x1B':
            return LookupKeyName("Esc", out);
        default:
            return ComposeBase(std::string_view(&c, 1), false, false, false, true, out);
    }
}

bool KeyWordFor(std::string_view baseName, bool shift, bool ctrl, bool alt, KeyStroke* out) {
    // Here the caller's `shift` alone decides a letter's case: base "A" without it gives 0x1E61,
    // the word of a small a. A base such as "!" still brings its own Shift.
    return ComposeBase(baseName, shift, ctrl, alt, false, out);
}

}  // namespace pc::keys
