// The menu file's sections of the object browser and the copy dialog: the
// controls their code addresses, of their kinds, inside the panel, with
// hot keys that leave the browser's own keys free.
#include <filesystem>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Dialog.h"

namespace {

using namespace uitest;

class MenuFileBrowserCopyTest : public WidgetTest {
protected:
    std::string Menu() const { return DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU"); }
    static void ExpectInside(const Dialog& d) {
        const Rect area = d.GetClientArea();
        for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
            const Rect& r = b->GetRect();
            EXPECT_TRUE(r.x0 >= area.x0 && r.y0 >= area.y0 && r.x1 <= area.x1 && r.y1 <= area.y1) << b->GetId();
        }
    }
};

TEST_F(MenuFileBrowserCopyTest, BrowserMenuHoldsItsEightButtons) {
    Start(k800x600x256);
    Dialog d(Rect(644, 0, 800, 452), 0);
    ASSERT_TRUE(d.Load(Menu().c_str(), "BROWSER MENU"));
    for (int id = 61; id <= 68; ++id) {
        Button* b = d.FindButton(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->GetType(), kTextButtonKind) << id;
    }
    ExpectInside(d);
    d.Open();
    for (int key : {'D', 'L', 'T', 'X', 'Y', 'Z'}) EXPECT_EQ(d.FindHotKey(key), nullptr) << char(key);
    d.Close();
}

TEST_F(MenuFileBrowserCopyTest, CopyMenuHoldsItsFieldsAndSwitches) {
    Start(k640x480x256);
    Dialog d(Rect(516, 0, 640, 360), 0);
    ASSERT_TRUE(d.Load(Menu().c_str(), "COPY MENU"));
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16}) {
        ASSERT_NE(d.GetEdit(id), nullptr) << id;
    }
    for (int id : {11, 20, 21, 22, 23, 24, 25, 26, 27}) {
        Button* b = d.FindButton(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->GetType(), kSwitchButtonKind) << id;
    }
    for (int id : {12, 13}) {
        ASSERT_NE(d.FindButton(id), nullptr) << id;
        EXPECT_EQ(d.FindButton(id)->GetType(), kTextButtonKind) << id;
    }
    ExpectInside(d);
    // Tab runs through every field once and comes back.
    const int chain[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 10, 1};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) EXPECT_EQ(d.GetEdit(chain[i])->GetNextField(), chain[i + 1]);
}

}  // namespace
