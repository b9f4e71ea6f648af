#include <filesystem>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Dialog.h"

namespace {

using namespace uitest;

class MenuFilePatchTypTest : public WidgetTest {};

// The patch dialog's section: the controls its code addresses, of their
// kinds, inside the 82 x 90 units, the count fields chained in order.
TEST_F(MenuFilePatchTypTest, SectionHoldsTheControlsOfThePatchDialog) {
    Start(k800x600x256);
    const std::string menu = DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
    const Rect client(100, 100, 516, 204);
    Dialog d(client, 7);
    d.SetVirtualSize(82, 90);
    ASSERT_TRUE(d.Load(menu.c_str(), "PATCH TYP"));
    const struct {
        int id;
        int kind;
    } required[] = {{1, kSwitchButtonKind}, {2, kEditButtonKind}, {3, kEditButtonKind}, {4, kSwitchButtonKind},
                    {5, kEditButtonKind},   {6, kSwitchButtonKind}, {7, kEditButtonKind}, {8, kTextButtonKind},
                    {9, kTextButtonKind}};
    for (const auto& r : required) {
        Button* b = d.FindButton(r.id);
        ASSERT_NE(b, nullptr) << r.id;
        EXPECT_EQ(b->GetType(), r.kind) << r.id;
    }
    const Rect area = d.GetClientArea();
    for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
        const Rect& r = b->GetRect();
        EXPECT_TRUE(r.x0 >= area.x0 && r.y0 >= area.y0 && r.x1 <= area.x1 && r.y1 <= area.y1) << b->GetId();
    }
    EXPECT_EQ(d.GetEdit(2)->GetNextField(), 3);
    EXPECT_EQ(d.GetEdit(3)->GetNextField(), 5);
    EXPECT_EQ(d.GetEdit(5)->GetNextField(), 7);
    EXPECT_EQ(d.GetEdit(7)->GetNextField(), 2);
    // Hot keys of the shapes and the two answers, on the open dialog.
    d.Open();
    const struct {
        int key, id;
    } hotKeys[] = {{'F', 1}, {'T', 4}, {'Y', 6}, {'C', 8}, {'R', 9}};
    for (const auto& h : hotKeys) {
        const Button* b = d.FindHotKey(h.key);
        ASSERT_NE(b, nullptr) << char(h.key);
        EXPECT_EQ(b->GetId(), h.id) << char(h.key);
    }
    d.Close();
}

}  // namespace
