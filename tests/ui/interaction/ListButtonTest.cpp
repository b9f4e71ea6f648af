/*
 * Drives list and combo buttons on a real canvas and checks them by state, pixels and log. The
 * list tests play the dialog's part by hand: Contains passes the mouse position, Press acts on it,
 * further Contains calls stand for holding or dragging, and Release ends the gesture. The combo
 * tests go through a Dialog fed by a mouse script, so that drop-down, choice and restored screen
 * are checked together. Items and rows count from 1.
 */
#include <string>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/ComboButton.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/ListButton.h"

namespace {

using namespace uitest;

class ListButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
        // Taken after Start, because the text height comes from the canvas; the tests work out row
        // positions and list heights from it.
        rowHeight = ScreenCanvas->TextHeight() + 2;
    }
    // A list of `rows` rows at (100, 100).
    std::unique_ptr<ListButton> MakeList(int rows, int items) {
        // The 2 extra pixels of height are not row space: a list made for 10 rows reports exactly
        // 10 visible rows.
        auto list = std::make_unique<ListButton>(1, Rect(100, 100, 300, 100 + rows * rowHeight + 2));
        list->SetColors(1, 2, 3, 4, 5);
        // Appended without a key, an item gets its number as key, so "ITEM 5" is found under key
        // 5.
        for (int i = 1; i <= items; ++i) list->Append(("ITEM " + std::to_string(i)).c_str());
        return list;
    }
    // The first visible item and the last one shown.
    static std::pair<int, int> Shown(const ListButton& l) {
        // The last row is capped at the item count: first item 41 with 10 rows gives 50, while 3
        // items in 10 rows give 3.
        return {l.GetFirstVisible(), std::min(l.GetCount(), l.GetFirstVisible() + l.GetVisibleRows() - 1)};
    }
    // Press takes no point and works on the one last given to Contains, so the hit test has to
    // come first. A failed ASSERT leaves this helper but not the calling test.
    static void Click(ListButton& l, const Point& p) {
        ASSERT_TRUE(l.Contains(p));
        l.Press();
        l.Release();
    }
    int rowHeight = 0;
};

TEST_F(ListButtonTest, FewItemsHaveNoScrollBar) {
    auto list = MakeList(10, 5);
    list->Draw();
    EXPECT_EQ(list->GetVisibleRows(), 10);
    EXPECT_FALSE(list->HasScrollBar());
    // All 5 items fit into the 10 rows, so there is nothing to scroll and the first item stays at
    // 1.
    list->SetFirstVisible(3);
    EXPECT_EQ(list->GetFirstVisible(), 1);
    list->SetSelection(5);
    EXPECT_EQ(list->GetFirstVisible(), 1);
    EXPECT_EQ(list->GetSelectedKey(), 5);
}

TEST_F(ListButtonTest, SelectionScrollsIntoView) {
    auto list = MakeList(10, 100);
    list->Draw();
    ASSERT_TRUE(list->HasScrollBar());
    // Scrolling goes just far enough: an item below the view becomes the last row (50 - 10 + 1 =
    // 41), one above it becomes the first row.
    list->SetSelection(50);
    EXPECT_EQ(Shown(*list), std::make_pair(41, 50));
    EXPECT_EQ(list->SelectedIndex(), 50);
    EXPECT_STREQ(list->GetSelectedText(), "ITEM 50");
    // The selected row is filled with the face colour.
    const Rect row = list->RowRect(50);
    EXPECT_EQ(Pixel(row.x1 - 2, row.y0 + 2), 3);
    list->SetSelection(5);
    EXPECT_EQ(Shown(*list), std::make_pair(5, 14));
    EXPECT_EQ(Pixel(row.x1 - 2, row.y0 + 2), 2);  // that row now holds item 14, plain
    list->SetSelection(100);
    EXPECT_EQ(Shown(*list), std::make_pair(91, 100));
    // Undrawn, the selection is only stored.
    auto undrawn = MakeList(10, 100);
    undrawn->SetSelection(50);
    EXPECT_EQ(undrawn->GetFirstVisible(), 1);
}

TEST_F(ListButtonTest, ClicksOnRows) {
    auto list = MakeList(10, 3);
    list->Draw();
    const Rect area = list->GetItemArea();
    Click(*list, Point(150, area.y0 + rowHeight + 2));  // row 2
    EXPECT_TRUE(list->ItemClicked());
    EXPECT_EQ(list->GetSelectedKey(), 2);
    // The seventh of ten rows, with 3 items in the list: the click drops the selection instead of
    // keeping item 2.
    Click(*list, Point(150, area.y0 + 6 * rowHeight + 2));  // an empty row
    EXPECT_EQ(list->GetSelectedKey(), -1);
    EXPECT_STREQ(list->GetSelectedText(), "");
    EXPECT_FALSE(list->Contains(Point(50, 50)));
}

TEST_F(ListButtonTest, SortedInsertionAndKeys) {
    auto list = MakeList(10, 0);
    // Capitals sort before small letters, as in ASCII, hence "Cab". Keys follow the order of
    // adding and not the position: "C" came third and stands first with key 3.
    list->AddSorted("b");
    list->AddSorted("a");
    list->AddSorted("C");
    std::string order;
    for (int i = 1; i <= list->GetCount(); ++i) order += list->GetItem(i)->GetText();
    EXPECT_EQ(order, "Cab");
    EXPECT_EQ(list->GetItem(1)->GetKey(), 3);  // -1: the number the item got
    EXPECT_EQ(list->GetItem(0), nullptr);
    EXPECT_EQ(list->GetItem(4), nullptr);
    list->SelectKey(2);
    EXPECT_STREQ(list->GetSelectedText(), "a");
    // An unknown key clears the selection and is logged; the item chosen before does not stay
    // selected.
    list->SelectKey(42);
    EXPECT_EQ(list->GetSelectedKey(), -1);
    EXPECT_NE(Log().find("BLIST: Item with key 42 no found"), std::string::npos);
    list->SelectItem(list->GetItem(3));
    EXPECT_EQ(list->SelectedIndex(), 3);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
}

// The scroll bar: arrows step by one, the track pages, the thumb drags;
// holding repeats through the hit tests the dialog makes while pressed.
TEST_F(ListButtonTest, ScrollBar) {
    auto list = MakeList(10, 100);
    list->Draw();
    const Rect up = list->GetUpArrow(), down = list->GetDownArrow(), track = list->GetTrack();
    const Point onDown(down.CenterX(), down.CenterY());
    ASSERT_TRUE(list->Contains(onDown));
    EXPECT_FALSE(list->ItemClicked());
    uint32_t start = pc::ClockHundredths();
    list->Press();
    EXPECT_EQ(list->GetFirstVisible(), 2);
    // The first step includes a pause of at least 15 hundredths of a second inside Press, which
    // keeps a short click from scrolling on.
    EXPECT_GE(pc::ClockHundredths() - start, 15u);
    Rect range;
    GetMouseRange(&range);
    // While the arrow is held the mouse is confined to it; Release gives back the wide range
    // checked further down.
    EXPECT_EQ(range, Rect(down.x0, down.y0, down.x1 - 1, down.y1 - 1));
    // Each hit test while pressed is one repeat, so three of them go from item 2 to 5.
    for (int i = 0; i < 3; ++i) list->Contains(onDown);
    EXPECT_EQ(list->GetFirstVisible(), 5);
    list->Release();
    GetMouseRange(&range);
    EXPECT_EQ(range, Rect(8, 8, 631, 471));

    ASSERT_TRUE(list->Contains(Point(up.CenterX(), up.CenterY())));
    list->Press();
    EXPECT_EQ(list->GetFirstVisible(), 4);
    list->Release();

    const Point belowThumb(track.CenterX(), track.y1 - 2);
    ASSERT_TRUE(list->Contains(belowThumb));
    list->Press();
    // From item 4 a page of 9 leads to 13 and the repeat to 22, so one row of the old page stays
    // in view.
    EXPECT_EQ(list->GetFirstVisible(), 13);  // a page: rows - 1
    list->Contains(belowThumb);
    EXPECT_EQ(list->GetFirstVisible(), 22);
    list->Release();

    // Fetched only now, since the paging above has moved the thumb.
    const Rect thumb = list->GetThumb();
    ASSERT_TRUE(list->Contains(Point(thumb.CenterX(), thumb.CenterY())));
    list->Press();
    list->Contains(Point(thumb.CenterX(), track.y0 + track.Height() / 2));
    // Half way down the track the page is centred near item 50 of 100, so its first item is about
    // half a page of 10 earlier; the tolerance takes up rounding.
    EXPECT_NEAR(list->GetFirstVisible(), 50 - 5, 2);
    list->Contains(Point(thumb.CenterX(), track.y1 - 1));
    EXPECT_EQ(list->GetFirstVisible(), 91);  // clamped to the last page
    list->Release();
}

TEST_F(ListButtonTest, FitHeight) {
    const Rect area(0, 8, 640, 472);
    const int row = rowHeight;
    // A list moved upwards ends one pixel above limit, the line it must not cover: with limit 440
    // its bottom is 439 and its top lies 10 rows and 2 pixels higher.
    struct Case {
        int top, items, limit;
        int y0, y1;
    } cases[] = {
        {100, 5, 100, 100, 100 + 5 * row + 2},     // fits below: keeps its top
        {100, 50, 100, 100, 100 + 20 * row + 2},  // at most 20 rows
        {440, 10, 440, 440 - (10 * row + 2) - 1, 439},  // no room below: above the limit
    };
    for (const Case& c : cases) {
        ListButton list(1, Rect(100, c.top, 300, c.top + 40));
        for (int i = 0; i < c.items; ++i) list.Append("X");
        list.FitHeight(c.limit, area);
        EXPECT_EQ(list.GetRect().y0, c.y0) << c.top << " " << c.items;
        EXPECT_EQ(list.GetRect().y1, c.y1) << c.top << " " << c.items;
    }
    // Neither above nor below: the larger side, cut to whole rows.
    ListButton tall(1, Rect(100, 200, 300, 240));
    // 40 items ask for the full 20 rows. The area leaves 100 pixels above the limit and 180 below,
    // so the list keeps its top and is shortened.
    for (int i = 0; i < 40; ++i) tall.Append("X");
    tall.FitHeight(200, Rect(0, 100, 640, 380));
    EXPECT_EQ(tall.GetRect().y0, 200);
    EXPECT_EQ((tall.GetRect().Height() - 2) % row, 0);
    EXPECT_LE(tall.GetRect().y1, 380);
}

// Whole texts are kept; a row shows its head, or its tail with show-tail.
TEST_F(ListButtonTest, LongTextsAreKeptWhole) {
    const std::string longName(80, 'n');
    auto list = MakeList(5, 0);
    list->Append((longName + "END").c_str());
    list->Draw();
    EXPECT_EQ(std::string(list->GetItem(1)->GetText()), longName + "END");
    const Rect row = list->RowRect(1);
    // Looks for colour 5, the last one given to SetColors, from the row's right end to the list's
    // edge; a hit means the long text was not clipped.
    auto textPastRow = [&] {
        for (int y = row.y0; y <= row.y1; ++y) {
            for (int x = row.x1 - 1; x <= list->GetRect().x1; ++x) {
                if (Pixel(x, y) == 5) return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(textPastRow());
    list->SetShowTail(true);
    list->Draw();
    EXPECT_FALSE(textPastRow());
}

TEST_F(ListButtonTest, DropDownGivesBackTheScreen) {
    const std::vector<uint8_t> before = Snapshot();
    auto list = MakeList(5, 20);
    // Set before Draw, so that the screen under the list is saved; MarkUndrawn then puts those
    // pixels back as well as ending the drawn state.
    list->SetSaveBackground(true);
    list->Draw();
    EXPECT_NE(Snapshot(), before);
    list->MarkUndrawn();
    EXPECT_EQ(Snapshot(), before);
}

class ComboButtonTest : public ListButtonTest {};

TEST_F(ComboButtonTest, FirstDrawSelectsTheFirstItem) {
    ComboButton combo(30, Rect(100, 100, 250, 116));
    combo.SetColors(1, 2, 3, 4, 5);
    combo.GetList()->Append("MDL [Zobra Scene]", 1);
    combo.GetList()->Append("TGA [Bitmap]", 3);
    // Index 0 is no item, so the combo starts without a selection and its first Draw has to choose
    // one.
    combo.GetList()->SetSelection(0);
    combo.Draw();
    EXPECT_EQ(combo.GetList()->GetSelectedKey(), 1);
    EXPECT_STREQ(combo.GetText(), "MDL [Zobra Scene]");
    // The list hangs below the field, ten fields high and one more.
    const Rect l = combo.GetList()->GetRect();
    EXPECT_EQ(l.y0, 117);

    ComboButton empty(31, Rect(100, 200, 250, 216));
    empty.Draw();
    EXPECT_NE(Log().find("COMBO: Button 31 has no active element"), std::string::npos);
}

// Press on the field, drag onto an entry, release: chosen in one gesture;
// a second way: click the field, then click an entry. The screen under
// the drop-down comes back.
TEST_F(ComboButtonTest, ChoosingAnEntry) {
    for (const char* how : {"gesture", "two clicks", "dismissed"}) {
        SCOPED_TRACE(how);
        Dialog dialog(Rect(80, 80, 400, 400), Dialog::kSaveBackground);
        dialog.SetColors(1, 2, 3, 4, 5, 6);
        ComboButton* combo = new ComboButton(30, Rect(100, 100, 250, 116));
        // Keys are ten times the position, so key 40 cannot be confused with index 4.
        for (int i = 1; i <= 5; ++i) combo->GetList()->Append(("TYPE " + std::to_string(i)).c_str(), i * 10);
        dialog.AddButton(combo, false);
        const std::vector<uint8_t> before = Snapshot();
        dialog.Open();
        const std::vector<uint8_t> open = Snapshot();
        // The field ends at 116 and the list starts at 117; 2 pixels of edge and three full rows
        // lead to the fourth, which is hit in its middle.
        const int rowY = 117 + 2 + 3 * rowHeight + rowHeight / 2;  // the fourth entry
        std::string script;
        if (std::string(how) == "gesture") {
            script = "move 150 108\ndown\nmove 150 " + std::to_string(rowY) + "\nup\n";
        } else if (std::string(how) == "two clicks") {
            script = "click left 150 108\nclick left 150 " + std::to_string(rowY) + "\n";
        } else {
            // The second click lies inside the dialog but off the field and the entries, so it
            // closes the list without a choice.
            script = "click left 150 108\nclick left 390 390\n";
        }
        Button* fired = nullptr;
        bool result = false;
        WithScript(script + "wait 5\n", [&] {
            // The limit on polls ends the dismissed case, where no button ever fires.
            for (int i = 0; i < 300 && !fired; ++i) result = dialog.Poll(&fired);
        });
        if (std::string(how) == "dismissed") {
            EXPECT_FALSE(fired);
            // Key 10 is the first entry, selected when the combo was first drawn.
            EXPECT_EQ(combo->GetList()->GetSelectedKey(), 10);
        } else {
            EXPECT_TRUE(result);
            EXPECT_EQ(fired, combo);
            EXPECT_EQ(combo->GetList()->GetSelectedKey(), 40);
        }
        EXPECT_FALSE(combo->IsPressed());
        EXPECT_FALSE(combo->GetList()->IsDrawn());
        // Only the field changed from the open dialog.
        const std::vector<uint8_t> now = Snapshot();
        // Samples every seventh pixel of column 150 below the field, where the list had hung; a
        // snapshot holds 640 bytes per screen line.
        for (int y = 117; y < 400; y += 7) ASSERT_EQ(now[size_t(y) * 640 + 150], open[size_t(y) * 640 + 150]) << y;
        dialog.Close();
        EXPECT_EQ(Snapshot(), before);
    }
}

}  // namespace
