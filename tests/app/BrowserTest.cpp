// The object browser's redraw-needed flag, which the panel's commands set.
#include "tests/app/EditPanelTestSupport.h"

#include "app/Browser.h"
#include "scene/objects/Cube.h"

namespace {

class BrowserMarkTest : public paneltest::EditPanelTest {};

TEST_F(BrowserMarkTest, RenamingMarksTheBrowserWhenThereIsOne) {
    Begin();
    Cube* cube = Add(new Cube(1), "Cube001");
    Select(cube);
    // The one the main menu made is put back at the end.
    Browser* built = Control().browser;
    Control().browser = nullptr;
    Enter(14, "Box1");  // no browser: nothing to mark, nothing breaks
    EXPECT_STREQ(cube->GetName(), "Box1");
    Browser browser;
    Control().browser = &browser;
    EXPECT_FALSE(browser.NeedsRedraw());
    Enter(14, "Box2");
    EXPECT_TRUE(browser.NeedsRedraw());
    browser.ClearChanged();
    Press(23);  // the shadow flag is no structure: the tree stays
    EXPECT_FALSE(browser.NeedsRedraw());
    Control().browser = built;
}

}  // namespace
