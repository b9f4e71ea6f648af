/*
 * Checks the three lookups that turn a key into the word a PC keyboard delivers: by written name,
 * by the character to be typed, and by a host key with its modifiers given apart. Each fills a
 * KeyStroke whose word holds the scan code in the high byte and the character in the low byte,
 * while shiftFlags holds the modifiers that must be down. The lookups report failure through their
 * return value, so the tests assert it before they look at the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/KeyNames.h"

namespace {

using pc::keys::KeyStroke;

// The bits follow the BIOS shift flags byte, where 0x02 is the left Shift key.
constexpr uint8_t kShift = 0x02, kCtrl = 0x04, kAlt = 0x08;

// Used by two tests: the name lookup takes the whole string, the character lookup only its first
// character.
struct NameCase {
    const char* name;
    uint16_t word;
    uint8_t flags;
};

// Ctrl with a letter keeps the scan code and masks the letter to its control code: R is 0x52, and
// 0x52 & 0x1F gives 0x12, so Ctrl-R is 0x1312. Alt leaves the character byte 0, which makes Alt-R
// 0x1300.
TEST(KeyNamesTest, NamesGiveTheirWords) {
    const NameCase cases[] = {
        {"Insert", 0x5200, 0},         {"Enter", 0x1C0D, 0},          {"Esc", 0x011B, 0},
        {"Backspace", 0x0E08, 0},      {"Tab", 0x0F09, 0},            {"Shift-Tab", 0x0F00, kShift},
        {"Ctrl-R", 0x1312, kCtrl},     {"Ctrl-Y", 0x1519, kCtrl},     {"Up", 0x4800, 0},
        {"Down", 0x5000, 0},           {"Left", 0x4B00, 0},           {"Right", 0x4D00, 0},
        {"Home", 0x4700, 0},           {"End", 0x4F00, 0},            {"PgUp", 0x4900, 0},
        {"PgDn", 0x5100, 0},           {"Del", 0x5300, 0},            {"F1", 0x3B00, 0},
        {"F2", 0x3C00, 0},             {"F3", 0x3D00, 0},             {"F9", 0x4300, 0},
        {"F10", 0x4400, 0},            {"Shift-F1", 0x5400, kShift},  {"Ctrl-F1", 0x5E00, kCtrl},
        {"Ctrl-F9", 0x6600, kCtrl},    {"Alt-F1", 0x6800, kAlt},      {"Alt-F2", 0x6900, kAlt},
        {"Alt-F3", 0x6A00, kAlt},      {"Alt-F5", 0x6C00, kAlt},      {"Alt-F10", 0x7100, kAlt},
        {"Alt-1", 0x7800, kAlt},       {"Alt-9", 0x8000, kAlt},       {"Alt-0", 0x8100, kAlt},
        {"Alt-R", 0x1300, kAlt},       {"Alt-T", 0x1400, kAlt},       {"Alt-U", 0x1600, kAlt},
        {"Alt-O", 0x1800, kAlt},       {"Alt-P", 0x1900, kAlt},       {"Alt-S", 0x1F00, kAlt},
        {"Alt-D", 0x2000, kAlt},       {"Alt-F", 0x2100, kAlt},       {"Alt-G", 0x2200, kAlt},
        {"Alt-Z", 0x2C00, kAlt},       {"Alt-X", 0x2D00, kAlt},       {"Alt-C", 0x2E00, kAlt},
        {"Alt-V", 0x2F00, kAlt},       {"Alt-B", 0x3000, kAlt},       {"Alt-N", 0x3100, kAlt},
        {"alt-x", 0x2D00, kAlt},       {"Alt--", 0x8200, kAlt},       {"Space", 0x3920, 0},
        // Alt wins over Shift and Ctrl; the held bits stay.
        {"Shift-Alt-F10", 0x7100, kShift | kAlt},
        {"Alt-Shift-R", 0x1300, kShift | kAlt},
        {"Ctrl-Alt-Del", 0xA300, kCtrl | kAlt},
        {"Ctrl-Shift-R", 0x1312, kShift | kCtrl},
        // Single characters keep their case.
        {"a", 0x1E61, 0},              {"A", 0x1E41, kShift},         {"Shift-a", 0x1E41, kShift},
        {"?", 0x353F, kShift},         {"-", 0x0C2D, 0},              {"ESCAPE", 0x011B, 0},
    };
    for (const NameCase& c : cases) {
        KeyStroke k;
        ASSERT_TRUE(pc::keys::LookupKeyName(c.name, &k)) << c.name;
        EXPECT_EQ(k.word, c.word) << c.name;
        EXPECT_EQ(k.shiftFlags, c.flags) << c.name;
    }
}

// A name fails when it is empty, ends after its modifier, or joins Ctrl to a key such as 1 that
// has no word for it. Only the return value is checked, so nothing here settles what k holds after
// a failure.
TEST(KeyNamesTest, UnknownNamesAndImpossibleCombinations) {
    for (const char* name : {"", "Shift-", "Alt-", "F13", "Foo", "Ctrl-1", "Ctrl-.", "Meta-X", "xy"}) {
        KeyStroke k;
        EXPECT_FALSE(pc::keys::LookupKeyName(name, &k)) << name;
    }
}

TEST(KeyNamesTest, EveryPrintableCharacterTypes) {
    for (int c = 0x20; c < 0x7F; ++c) {
        KeyStroke k;
        ASSERT_TRUE(pc::keys::KeyForChar(static_cast<char>(c), &k)) << c;
        EXPECT_EQ(k.word & 0xFF, c);
        // The high byte must not be 0, because a program that reads scan codes could not tell
        // which key was pressed.
        EXPECT_NE(k.word >> 8, 0) << "scan code of " << static_cast<char>(c);
    }
    const NameCase cases[] = {
        {"a", 0x1E61, 0}, {"Z", 0x2C5A, kShift}, {"1", 0x0231, 0}, {"!", 0x0221, kShift},
        {"~", 0x297E, kShift}, {"\\", 0x2B5C, 0}, {" ", 0x3920, 0}, {"\n", 0x1C0D, 0},
        {"\t", 0x0F09, 0},
    };
    for (const NameCase& c : cases) {
        KeyStroke k;
        ASSERT_TRUE(pc::keys::KeyForChar(c.name[0], &k)) << c.name;
        EXPECT_EQ(k.word, c.word) << c.name;
        EXPECT_EQ(k.shiftFlags, c.flags) << c.name;
    }
    KeyStroke k;
    // Enter and Tab are accepted above, but other codes outside 0x20 to 0x7E need not have a key.
    // Where char is signed, '\xE9' is also a negative argument.
    EXPECT_FALSE(pc::keys::KeyForChar('\x01', &k));
    EXPECT_FALSE(pc::keys::KeyForChar('\xE9', &k));
}

// Shift comes only from the flag here, so "A" without it still gives 0x1E61. With several
// modifiers down, Alt decides the word before Ctrl and Ctrl before Shift, yet shiftFlags keeps
// each held bit.
TEST(KeyNamesTest, HostKeysWithModifiers) {
    struct Case {
        const char* base;
        bool shift, ctrl, alt;
        uint16_t word;
        uint8_t flags;
    };
    const Case cases[] = {
        {"a", false, false, false, 0x1E61, 0},
        {"A", false, false, false, 0x1E61, 0},  // the key, not the character
        {"a", true, false, false, 0x1E41, kShift},
        {"r", true, true, false, 0x1312, kShift | kCtrl},
        {"F10", true, false, true, 0x7100, kShift | kAlt},
        {"Tab", true, false, false, 0x0F00, kShift},
        {"Up", false, true, false, 0x8D00, kCtrl},
        {"5", false, false, true, 0x7C00, kAlt},
    };
    for (const Case& c : cases) {
        KeyStroke k;
        ASSERT_TRUE(pc::keys::KeyWordFor(c.base, c.shift, c.ctrl, c.alt, &k)) << c.base;
        EXPECT_EQ(k.word, c.word) << c.base;
        EXPECT_EQ(k.shiftFlags, c.flags) << c.base;
    }
    KeyStroke k;
    // The base must be a bare key: a name that already carries a modifier is refused.
    EXPECT_FALSE(pc::keys::KeyWordFor("Shift-Tab", false, false, false, &k));
}

}  // namespace
