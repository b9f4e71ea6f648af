/*
 * Holds the key constants of KeyWords.h to the names that scripts type. One table pairs constant
 * and script name: the first test looks a name up, pushes the stroke into the key input and reads
 * it back with GetKey, and the last one searches the header's own text for constants the table
 * lacks. The Alt digits are also checked for even spacing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/Machine.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"

namespace {

struct NamedKey {
    int32_t code;
    const char* constant;
    const char* scriptName;
};

// Stringizing keeps the constant's spelling beside its value: KEY(kKeyUp, "Up") becomes {kKeyUp,
// "kKeyUp", "Up"}. The last test compares that spelling with the header as text.
#define KEY(constant, name) {constant, #constant, name}
const NamedKey kNamedKeys[] = {
    KEY(kKeyBackspace, "Backspace"), KEY(kKeyTab, "Tab"),         KEY(kKeyEnter, "Enter"),
    KEY(kKeyCtrlY, "Ctrl-Y"),        KEY(kKeyEsc, "Esc"),         KEY(kKeyShiftTab, "Shift-Tab"),
    KEY(kKeyAltR, "Alt-R"),          KEY(kKeyAltT, "Alt-T"),      KEY(kKeyAltU, "Alt-U"),
    KEY(kKeyAltO, "Alt-O"),          KEY(kKeyAltP, "Alt-P"),      KEY(kKeyAltS, "Alt-S"),
    KEY(kKeyAltD, "Alt-D"),          KEY(kKeyAltF, "Alt-F"),      KEY(kKeyAltG, "Alt-G"),
    KEY(kKeyAltL, "Alt-L"),          KEY(kKeyAltZ, "Alt-Z"),      KEY(kKeyAltX, "Alt-X"),
    KEY(kKeyAltC, "Alt-C"),          KEY(kKeyAltV, "Alt-V"),      KEY(kKeyAltB, "Alt-B"),
    KEY(kKeyAltN, "Alt-N"),          KEY(kKeyF2, "F2"),           KEY(kKeyF3, "F3"),
    KEY(kKeyF9, "F9"),               KEY(kKeyF10, "F10"),         KEY(kKeyHome, "Home"),
    KEY(kKeyUp, "Up"),               KEY(kKeyLeft, "Left"),       KEY(kKeyRight, "Right"),
    KEY(kKeyEnd, "End"),             KEY(kKeyDown, "Down"),       KEY(kKeyInsert, "Insert"),
    KEY(kKeyDel, "Del"),             KEY(kKeyCtrlF9, "Ctrl-F9"),  KEY(kKeyAltF1, "Alt-F1"),
    KEY(kKeyAltF2, "Alt-F2"),        KEY(kKeyAltF3, "Alt-F3"),    KEY(kKeyAltF5, "Alt-F5"),
    KEY(kKeyAltF10, "Alt-F10"),      KEY(kKeyAlt1, "Alt-1"),      KEY(kKeyAlt9, "Alt-9"),
    KEY(kKeyAlt0, "Alt-0"),
};
#undef KEY

// Each named key, typed as a script names it, reaches the loops as the
// header's code: through the BIOS buffer and the input poll's key buffer.
TEST(KeyWordsTest, EveryNamedKeyIsWhatTheScriptNameTypes) {
    // A leftover key would be read in place of a pushed one, so machine and input state start
    // fresh.
    pc::Reset(pc::Profile{});
    ResetInputState();
    for (const NamedKey& key : kNamedKeys) {
        pc::keys::KeyStroke stroke;
        ASSERT_TRUE(pc::keys::LookupKeyName(key.scriptName, &stroke)) << key.scriptName;
        pc::input::PushKey(stroke.word);
        EXPECT_EQ(GetKey(true), key.code) << key.constant << " is not " << key.scriptName;
    }
    // With one read per push the input must be empty again; a stroke that yielded an extra code
    // would shift the later reads or show up here.
    EXPECT_EQ(GetKey(true), 0);
}

// Alt-1 to Alt-9 are taken as a range a scan code apart.
TEST(KeyWordsTest, AltDigitsFollowOneAnother) {
    for (int digit = 1; digit <= 9; ++digit) {
        pc::keys::KeyStroke stroke;
        const std::string name = "Alt-" + std::to_string(digit);
        ASSERT_TRUE(pc::keys::LookupKeyName(name, &stroke)) << name;
        // The scan code sits in the high byte, so Alt-3 must be kKeyAlt1 + 0x200.
        EXPECT_EQ(stroke.word, kKeyAlt1 + (digit - 1) * 0x100) << name;
    }
}

// A key added to the header without a script name here would go unchecked.
TEST(KeyWordsTest, TheTableNamesEveryKeyOfTheHeader) {
    std::ifstream in(std::string(ZOBRA_SOURCE_DIR) + "/ui/interaction/KeyWords.h");
    ASSERT_TRUE(in) << "KeyWords.h not found";
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    std::set<std::string> tabled;
    for (const NamedKey& key : kNamedKeys) tabled.insert(key.constant);
    // A key is found only if it is declared as constexpr int32_t with a kKey name and an equals
    // sign; group 1 is the bare name looked up in the table.
    const std::regex constant(R"(constexpr\s+int32_t\s+(kKey\w+)\s*=)");
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it) {
        EXPECT_TRUE(tabled.count((*it)[1].str())) << (*it)[1].str() << " has no script name in the table";
    }
}

}  // namespace
