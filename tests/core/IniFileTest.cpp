/*
 * Runs IniFile through whole round trips: a test writes a small file into a scratch directory,
 * loads it, perhaps changes a key, saves, and compares the complete text. That shows both the
 * change and what happened to the lines around it. Lines fall into sections, keys and others; the
 * first two are rebuilt on saving, the others go back as they were. Load has to come before
 * searching or setting, and FindSection before NextKey, which carries on from the place found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IniFile.h"
#include "tests/support/ScratchDir.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Loads the content, applies the change, saves and answers the saved text.
    std::string Saved(const std::string& content, void (*change)(IniFile&) = nullptr) {
        dir.Write("ZOBRA.INI", content);
        IniFile ini(dir.Dos("ZOBRA.INI").c_str());
        EXPECT_TRUE(ini.Load());
        if (change) change(ini);
        EXPECT_TRUE(ini.Save());
        return dir.Read("ZOBRA.INI");
    }

    ScratchDir dir;
};

const char* const kTwoSections = "[A]\nx 1\n[B]\ny 2\n";

TEST_F(IniFileTest, NextKeyStaysInsideItsSection) {
    dir.Write("ZOBRA.INI", kTwoSections);
    IniFile ini(dir.Dos("ZOBRA.INI").c_str());
    ASSERT_TRUE(ini.Load());
    // Section names match without regard to case, so "a" finds [A].
    ASSERT_TRUE(ini.FindSection("a"));
    char key[100], value[100];
    ASSERT_TRUE(ini.NextKey(key, value));
    EXPECT_STREQ(key, "x");
    EXPECT_STREQ(value, "1");
    // The walk ends at the [B] header instead of running on to y.
    EXPECT_FALSE(ini.NextKey(key, value));
    EXPECT_FALSE(ini.FindSection("C"));
    // After a failed search NextKey has no section to read from, and must not carry on in an
    // earlier one.
    EXPECT_FALSE(ini.NextKey(key, value));
}

TEST_F(IniFileTest, SetPlacesAndChangesKeys) {
    // A null section searches the whole file. A section that is not found is not created: its key
    // joins those above the first header, or changes one there. A changed key keeps the spelling
    // in the file, so setting "X" to 5 saves "x 5".
    struct Case {
        const char* name;
        const char* content;
        const char* key;
        const char* value;
        const char* section;
        const char* saved;
    } cases[] = {
        {"after the section's last key", kTwoSections, "z", "3", "A", "[A]\nx 1\nz 3\n[B]\ny 2\n"},
        {"keys match without case", kTwoSections, "X", "5", "A", "[A]\nx 5\n[B]\ny 2\n"},
        {"missing section: before the first section", kTwoSections, "k", "v", "M", "k v\n[A]\nx 1\n[B]\ny 2\n"},
        {"missing section: after keys above the sections", "top 0\n[A]\nx 1\n", "k", "v", "M",
         "top 0\nk v\n[A]\nx 1\n"},
        {"missing section: changes a key above the sections", "k 0\n[A]\nx 1\n", "K", "v", "M", "k v\n[A]\nx 1\n"},
        {"missing section, no sections at all", "; c\n", "k", "v", "M", "; c\nk v\n"},
        {"keyless section: before the next section", "[A]\n; c\n[B]\n", "k", "v", "A", "[A]\n; c\nk v\n[B]\n"},
        {"keyless last section: at the end", "[A]\nx 1\n[B]\n", "k", "v", "B", "[A]\nx 1\n[B]\nk v\n"},
        {"no section: the first such key anywhere", kTwoSections, "y", "7", nullptr, "[A]\nx 1\n[B]\ny 7\n"},
        {"no section, new key: at the end", kTwoSections, "n", "1", nullptr, "[A]\nx 1\n[B]\ny 2\nn 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("ZOBRA.INI", c.content);
        IniFile ini(dir.Dos("ZOBRA.INI").c_str());
        ASSERT_TRUE(ini.Load());
        ini.Set(c.key, c.value, c.section);
        ASSERT_TRUE(ini.Save());
        EXPECT_EQ(dir.Read("ZOBRA.INI"), c.saved);
    }
}

TEST_F(IniFileTest, SavingRewritesOnlySectionAndKeyLines) {
    // Makes a line of 304 characters, which must come back uncut.
    std::string longLine = "key " + std::string(300, 'v');
    std::string content = "; comment\n[Section] trailing\nkey    value ; note\n  indented line\n1digit\n" + longLine +
                          "\nbare\n\n\n";
    // The section line loses the text after its bracket, the run of spaces after a key shrinks to
    // one, and a key without a value gains a space. Of the two blank lines at the end, one is
    // left.
    EXPECT_EQ(Saved(content), "; comment\n[Section]\nkey value ; note\n  indented line\n1digit\n" + longLine +
                                  "\nbare \n\n");
}

TEST_F(IniFileTest, LinesAreSortedIntoKinds) {
    dir.Write("ZOBRA.INI", "[Open\n[S]x\nkey  a b \n 1 x\n9 z\n");
    IniFile ini(dir.Dos("ZOBRA.INI").c_str());
    ASSERT_TRUE(ini.Load());
    // A header without its closing bracket is still a section, but with an empty name. A value
    // keeps its trailing space. A line that starts with a space or a digit is no key, and answers
    // empty texts.
    struct Expected {
        uint8_t kind;
        const char* key;
        const char* value;
    } expected[] = {
        {IniLine::kSection, "", ""},
        {IniLine::kSection, "S", ""},
        {IniLine::kKey, "key", "a b "},
        {IniLine::kOther, "", ""},
        {IniLine::kOther, "", ""},
    };
    const IniLine* line = ini.GetFirst();
    for (const auto& e : expected) {
        ASSERT_NE(line, nullptr);
        SCOPED_TRACE(line->GetRaw());
        EXPECT_EQ(line->GetKind(), e.kind);
        EXPECT_STREQ(line->GetKey(), e.key);
        EXPECT_STREQ(line->GetValue(), e.value);
        line = ini.GetNext(line);
    }
    // The newline that ends the last line does not produce a sixth, empty line.
    EXPECT_EQ(line, nullptr);
}

TEST_F(IniFileTest, SavingOverTheFileKeepsABackup) {
    // An older backup is already there, so saving has to replace it and not stop at the taken
    // name. The backup then holds the text from before this save.
    dir.Write("ZOBRA.BAK", "ancient");
    Saved("[A]\nx 1\n", [](IniFile& ini) { ini.Set("x", "2", "A"); });
    EXPECT_EQ(dir.Read("ZOBRA.BAK"), "[A]\nx 1\n");
    EXPECT_EQ(dir.Read("ZOBRA.INI"), "[A]\nx 2\n");
}

TEST_F(IniFileTest, SaveToAnotherPathAndLoadOfAMissingFile) {
    IniFile missing(dir.Dos("NONE.INI").c_str());
    EXPECT_FALSE(missing.Load());

    dir.Write("ZOBRA.INI", kTwoSections);
    IniFile ini(dir.Dos("ZOBRA.INI").c_str());
    ASSERT_TRUE(ini.Load());
    EXPECT_TRUE(ini.Save(dir.Dos("COPY.INI").c_str()));
    EXPECT_EQ(dir.Read("COPY.INI"), kTwoSections);
    // The directory does not exist, and Save must report that by its result.
    EXPECT_FALSE(ini.Save(dir.Dos("NO\\DIR\\X.INI").c_str()));
}

}  // namespace
