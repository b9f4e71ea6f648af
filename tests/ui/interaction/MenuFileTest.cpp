/*
 * Checks the shipped menu file ZOBRA.MNU in two passes. The first reads it as plain text and holds
 * its lines to the layout rules; the second collects the section names through DataFile, loads
 * each into a Dialog and compares the buttons with the ids and kinds listed in kRequired. An entry
 * there has to follow the code that addresses the button.
 */
#include <map>
#include <set>

#include "tests/ui/WidgetTestSupport.h"
#include "core/DataFile.h"
#include "ui/interaction/Dialog.h"

namespace {

using namespace uitest;

struct RequiredButton {
    int id;
    int kind;
};

// Every section the system loads, with the buttons its code addresses.
const std::map<std::string, std::vector<RequiredButton>> kRequired = {
    {"FILENAMEDIALOG",
     {{1523, kListButtonKind}, {1530, kComboButtonKind}, {1531, kTextButtonKind}, {1532, kTextButtonKind},
      {1534, kEditButtonKind}, {1535, kListButtonKind}, {1546, kListButtonKind}, {1548, kListButtonKind},
      {1549, kLabelButtonKind}, {1550, kLabelButtonKind}, {1551, kLabelButtonKind}, {1552, kLabelButtonKind},
      {1553, kLabelButtonKind}, {1554, kLabelButtonKind}, {1555, kLabelButtonKind}}},
    {"OPTIONS DIALOG",
     {{1558, kTextButtonKind}, {1559, kTextButtonKind}, {1562, kComboButtonKind}, {1563, kEditButtonKind},
      {1564, kEditButtonKind}, {1565, kEditButtonKind}, {1566, kEditButtonKind}, {1567, kComboButtonKind},
      {1568, kTextButtonKind}, {1575, kComboButtonKind}, {1576, kTextButtonKind}, {1598, kTextButtonKind},
      {1600, kTextButtonKind}, {1601, kTextButtonKind}, {1603, kEditButtonKind}, {1607, kTextButtonKind},
      {1609, kTextButtonKind}, {1610, kTextButtonKind}, {1611, kEditButtonKind}, {1614, kTextButtonKind},
      {1615, kTextButtonKind}, {1617, kTextButtonKind}, {1620, kEditButtonKind}}},
};

// The program's own file routines get a DOS path; the plain text test opens the same file by its
// host path.
std::string MenuPath() { return DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU"); }

class MenuFileTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
    }
};

// The file's own rules: short lines, no tabs, section headers in column 1,
// ids unique within a section.
TEST_F(MenuFileTest, LinesFollowTheFileRules) {
    std::ifstream in(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
    ASSERT_TRUE(in);
    std::string line, section;
    std::map<std::string, std::set<int>> ids;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Length and tabs are checked before blank lines and ; comments are skipped, so these two
        // rules hold for them too.
        EXPECT_LE(line.size(), 147u) << "line " << number;
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == ';') continue;
        if (line[first] == '[') {
            EXPECT_EQ(first, 0u) << "line " << number;
            // Takes the text between the brackets: in "[OPTIONS DIALOG]" the closing one is at 15,
            // so 14 characters are kept.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // Cut at the first apostrophe, so that quoted text is not read as words; without one the
        // whole line is used.
        std::istringstream words(line.substr(0, line.find('\'')));
        std::string keyword;
        int id = 0;
        words >> keyword >> id;
        // A line without a readable number counts as id 0, so a second such line in the same
        // section is reported as a duplicate.
        EXPECT_TRUE(ids[section].insert(id).second) << section << ": id " << id << " twice";
    }
}

TEST_F(MenuFileTest, EverySectionLoadsWithItsButtons) {
    DataFile file;
    ASSERT_TRUE(file.Open(MenuPath().c_str(), DataFile::kRead));
    std::vector<std::string> sections;
    char name[DataFile::kLineSize];
    while (file.NextSection(name, true)) {
        // The name is copied into a string at once, because the next search reuses the buffer.
        sections.push_back(name);
        if (!file.NextLine(true)) break;
    }
    file.Close();
    // The loop below walks the sections found in the file and would pass over a required one that
    // is absent, so presence is checked first.
    for (const auto& [section, buttons] : kRequired) {
        EXPECT_NE(std::find(sections.begin(), sections.end(), section), sections.end()) << section;
    }
    for (const std::string& section : sections) {
        SCOPED_TRACE(section);
        Dialog d(Rect(100, 100, 500, 400), Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
        d.SetVirtualSize(970, 940);
        EXPECT_TRUE(d.Load(MenuPath().c_str(), section.c_str()));
        const auto required = kRequired.find(section);
        // The sections of the upper folders' dialogs are checked by their own tests.
        if (required == kRequired.end()) continue;
        for (const RequiredButton& b : required->second) {
            const Button* button = d.FindButton(b.id);
            // An ASSERT, since the button is dereferenced next; the first one not found ends the
            // whole test.
            ASSERT_NE(button, nullptr) << b.id;
            EXPECT_EQ(button->GetType(), b.kind) << b.id;
        }
    }
}

}  // namespace
