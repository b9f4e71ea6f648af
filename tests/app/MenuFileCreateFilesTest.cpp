// The create and files menus of data/ZOBRA.MNU: the ids the command loop
// handles, their kinds, and hot keys that leave X, Y and Z to the axes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/AppTestSupport.h"

namespace {

class MenuFileCreateFilesTest : public apptest::AppTest {};

std::set<int32_t> Ids(Dialog& d, int32_t kind) {
    std::set<int32_t> ids;
    for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
        if (b->GetType() == kind) ids.insert(b->GetId());
    }
    return ids;
}

int CountButtons(Dialog& d) {
    int n = 0;
    for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) ++n;
    return n;
}

// Every hot key of the panel once, none of them an axis key.
void ExpectHotKeys(Dialog& d) {
    // Only drawn buttons answer their keys.
    d.Open();
    d.DrawButtons();
    std::set<char> seen;
    for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
        const std::string text = b->GetText();
        const size_t tilde = text.find('~');
        if (tilde == std::string::npos || tilde + 1 >= text.size()) continue;
        const char key = text[tilde + 1];
        EXPECT_TRUE(seen.insert(key).second) << "hot key " << key << " twice";
        EXPECT_EQ(std::string("XYZ").find(key), std::string::npos) << text;
        EXPECT_EQ(d.FindHotKey(key), b) << text;
    }
    d.Close();
}

TEST_F(MenuFileCreateFilesTest, CreateMenuCarriesTheCreateIds) {
    StartApp();
    Dialog& create = *Control().createMenu;
    std::set<int32_t> expected = {29};
    for (int32_t id = 21; id <= 27; ++id) expected.insert(id);
    for (int32_t id = 30; id <= 34; ++id) expected.insert(id);
    for (int32_t id = 38; id <= 47; ++id) expected.insert(id);
    EXPECT_EQ(Ids(create, kTextButtonKind), expected);
    EXPECT_EQ(CountButtons(create), static_cast<int>(expected.size()));
    ExpectHotKeys(create);
    for (Button* b = create.FirstButton(); b; b = create.NextButton(b)) {
        const Rect& r = b->GetRect();
        EXPECT_GE(r.y0, MainMenuArea.y0);
        EXPECT_LE(r.y1, MainMenuArea.y1) << b->GetText();
    }
}

TEST_F(MenuFileCreateFilesTest, FilesMenuCarriesTheFilesIds) {
    StartApp();
    Dialog& files = *Control().filesMenu;
    std::set<int32_t> expected = {80};
    for (int32_t id = 61; id <= 73; ++id) expected.insert(id);
    EXPECT_EQ(Ids(files, kTextButtonKind), expected);
    EXPECT_EQ(Ids(files, kLabelButtonKind), std::set<int32_t>{60});
    EXPECT_EQ(CountButtons(files), static_cast<int>(expected.size()) + 1);
    ExpectHotKeys(files);
}

}  // namespace
