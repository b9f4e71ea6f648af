/*
 * Shows a column of text items, with a scroll bar if wanted, and lets the pointer select and
 * scroll. Items sit in a linked list and are numbered from 1; selected and firstVisible hold such
 * numbers, and a selected of 0 means none. Draw lays out the parts and DrawItems paints the rows
 * and the thumb. Contains records which part was hit and where, and Press acts on that record, so
 * Contains has to come first. While the button is held Contains also does the repeated scrolling,
 * until Release gives the pointer its old range back.
 */
#include "ui/interaction/ListButton.h"

#include <cstring>
#include <new>

#include "core/Log.h"
#include "platform/Speaker.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Input.h"
#include "core/TextCopy.h"

namespace {

constexpr char kUpGlyph = 0x13;
constexpr char kDownGlyph = 0x14;
constexpr char kGripLight = 0x15;
constexpr char kGripDark = 0x16;

int32_t FrameWidth() { return ScreenCanvas ? ScreenCanvas->GetFrameWidth() : 1; }

ClippedPixelMap* Map() {
    if (ScreenMap) return ScreenMap;
    return ScreenCanvas ? ScreenCanvas->GetPixelMap() : nullptr;
}

Rect Inset(const Rect& r, int32_t n) { return Rect(r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n); }

}  // namespace

// ---- ListItem -------------------------------------------------------------------

ListItem::ListItem(const char* itemText, int32_t itemKey) : key(itemKey), text(itemText ? itemText : "") {}

// kSelected and kFilled paint the row's ground first, the latter to wipe out an old selection;
// otherwise the text goes onto the ground DrawItems has filled already.
void ListItem::Draw(const Rect& row, int32_t mode, const ListButton& list) {
    if (!ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    c.SetTextJustify(0, 0);
    if (mode == kSelected || mode == kFilled) {
        c.SetColor(mode == kSelected ? list.GetFaceColor() : list.GetPressedColor());
        c.FillRect(row);
    }
    // Whatever the text's length, the row shows what fits: its tail with
    // show-tail, else its head.
    const int32_t room = row.Width() - 4;
    const char* shown = GetText();
    char head[dos::kMaxName];
    // At 8 pixels a character and a room of 60, ABCDEFGHIJ is too wide: with show-tail DEFGHIJ is
    // drawn, else ABCDEFG. Only the head needs a copy, because it has to be ended early.
    if (list.GetShowTail()) {
        while (*shown && c.TextWidth(shown) > room) ++shown;
    } else if (c.TextWidth(shown) > room) {
        CopyText(head, shown);
        size_t n = std::strlen(head);
        while (n > 0 && c.TextWidth(head) > room) head[--n] = 0;
        shown = head;
    }
    c.SetColor(list.GetTextColor());
    c.OutTextXY(row.x0 + 2, row.y0 + 1, shown);
}

// ---- ListButton -----------------------------------------------------------------

ListButton::ListButton(int32_t buttonId, const Rect& r) : Button(buttonId, r) { CountRows(); }

void ListButton::SetRect(const Rect& r) {
    Button::SetRect(r);
    CountRows();
}

// A row is the text height plus 2, and 2 more pixels go to the frame: text 8 high in a height of
// 64 gives 62 / 10 = 6 rows.
void ListButton::CountRows() {
    const int32_t h = (ScreenCanvas ? ScreenCanvas->TextHeight() : 10) + 2;
    visibleRows = (rect.Height() - 2) / h;
    if (visibleRows < 0) visibleRows = 0;
}

ListButton::~ListButton() { delete[] background; }

ListItem* ListButton::GetItem(int32_t n) const {
    if (n < 1) return nullptr;
    ListNode* node = items.GetFirst();
    for (int32_t i = 1; node && i < n; ++i) node = items.GetNext(node);
    return static_cast<ListItem*>(node);
}

int32_t ListButton::GetSelectedKey() const {
    const ListItem* item = GetItem(selected);
    return item ? item->GetKey() : -1;
}

const char* ListButton::GetSelectedText() const {
    const ListItem* item = GetItem(selected);
    return item ? item->GetText() : "";
}

// With itemArea.y0 at 102, rows 10 high and firstVisible 4, item 6 lies from 121 to 131. This
// holds for itemArea as Draw leaves it, inside its frame.
Rect ListButton::RowRect(int32_t n) const {
    const int32_t y = itemArea.y0 - 1 + (n - firstVisible) * rowHeight;
    return Rect(itemArea.x0, y, itemArea.x1, y + rowHeight);
}

// The highest first row is the one that still fills the list: 20 items in 6 rows give 15. A list
// shorter than its rows gives less than 1, so the lower limit is tested last.
int32_t ListButton::ClampFirst(int32_t first) const {
    const int32_t last = GetCount() - visibleRows + 1;
    if (first > last) first = last;
    if (first < 1) first = 1;
    return first;
}

// Cuts rect itself down to whole rows: a height of 65 with rows of 10 becomes 62. The bar takes
// 1/45 of the screen's width, 14 of 640; the arrows are squares at its ends and the track is what
// lies between.
void ListButton::Layout() {
    const int32_t fw = FrameWidth();
    rowHeight = (ScreenCanvas ? ScreenCanvas->TextHeight() : 10) + 2;
    visibleRows = (rect.Height() - 2) / rowHeight;
    if (visibleRows < 0) visibleRows = 0;
    rect.y1 = rect.y0 + visibleRows * rowHeight + 2;
    itemArea = rect;
    scrollBar = track = thumb = upArrow = downArrow = Rect();
    if (!HasScrollBar()) return;
    const int32_t barWidth = (ScreenCanvas ? ScreenCanvas->GetWidth() : 640) / 45;
    itemArea.x1 = rect.x1 - barWidth;
    scrollBar.Set(itemArea.x1 + fw, rect.y0, rect.x1, rect.y1);
    const int32_t side = scrollBar.Width();
    upArrow.Set(scrollBar.x0, scrollBar.y0, scrollBar.x1, scrollBar.y0 + side);
    downArrow.Set(scrollBar.x0, scrollBar.y1 - side, scrollBar.x1, scrollBar.y1);
    track.Set(scrollBar.x0, upArrow.y1, scrollBar.x1, downArrow.y0);
}

void ListButton::DrawArrow(const Rect& box, char glyph, bool pressed) {
    Canvas& c = *ScreenCanvas;
    const Rect face = Inset(box, 1);
    if (pressed) {
        c.DrawPanel(face, darkColor, lightColor, pressedColor);
    } else {
        c.DrawPanel(face, lightColor, darkColor, faceColor);
    }
    const char text[2] = {glyph, 0};
    c.SetTextJustify(1, 1);
    c.SetColor(textColor);
    c.OutTextXY(face.CenterX(), face.CenterY(), text);
}

void ListButton::Draw() {
    if (IsHidden() || !ScreenCanvas) {
        flags |= kDrawn;
        return;
    }
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    Layout();
    // Done after Layout, which may shorten rect, and only while no image is held, or a redraw
    // would save the list itself. backgroundRect keeps the place, since rect can change before
    // MarkUndrawn puts the image back.
    if (saveBackground && !background) {
        ClippedPixelMap* map = Map();
        const int32_t size = map ? map->ImageSize(rect) : 0;
        if (size > 0) background = new (std::nothrow) uint8_t[size];
        if (background) {
            map->GetImage(rect, background);
            backgroundRect = rect;
        }
    }
    flags |= kDrawn;
    if (HasScrollBar()) {
        c.DrawPanel(scrollBar, darkColor, lightColor, pressedColor);
        DrawArrow(upArrow, kUpGlyph, false);
        c.DrawPanel(track, darkColor, lightColor, pressedColor);
        // Shrunk to the inside of its frame, so that later refills leave the frame alone; itemArea
        // is treated the same way below. Layout sets both to full size again at the next Draw.
        track = Inset(track, 1);
        DrawArrow(downArrow, kDownGlyph, false);
    }
    c.DrawPanel(itemArea, darkColor, lightColor, pressedColor);
    itemArea = Rect(itemArea.x0 + 2, itemArea.y0 + 2, itemArea.x1 - 1, itemArea.y1 - 1);
    DrawItems(firstVisible, true);
}

void ListButton::DrawRow(int32_t n, int32_t mode) {
    ListItem* item = GetItem(n);
    if (!item || n < firstVisible || n >= firstVisible + visibleRows) return;
    item->Draw(RowRect(n), mode, *this);
}

// Needs a ScreenCanvas, which the callers check. Without force an unchanged first row paints
// nothing; callers that changed the selection or the frame pass true.
void ListButton::DrawItems(int32_t first, bool force) {
    if (!force && first == firstVisible) return;
    Canvas& c = *ScreenCanvas;
    CursorHider hider(CursorNear());
    c.SetColor(pressedColor);
    c.FillRect(itemArea);
    const int32_t count = GetCount();
    if (!HasScrollBar()) {
        first = 1;
    } else {
        c.FillRect(track);
        first = ClampFirst(first);
    }
    firstVisible = first;
    ListNode* node = items.GetFirst();
    for (int32_t i = 1; node && i < first; ++i) node = items.GetNext(node);
    for (int32_t i = first; node && i <= count && i < first + visibleRows; ++i, node = items.GetNext(node)) {
        static_cast<ListItem*>(node)->Draw(RowRect(i), i == selected ? ListItem::kSelected : ListItem::kPlain, *this);
    }
    if (!HasScrollBar() || count <= 0) return;
    const int32_t trackHeight = track.Height();
    // The thumb takes the share of the track that the visible rows have of the list. With a track
    // of 100, 20 items, 6 rows and first 8, it is 30 long and starts 35 down. The 64-bit products
    // keep long lists from overflowing.
    const int32_t length = static_cast<int32_t>(int64_t(trackHeight) * visibleRows / count);
    const int32_t start = track.y0 + static_cast<int32_t>(int64_t(first - 1) * trackHeight / count);
    thumb.Set(track.x0, start, track.x1, start + length);
    c.DrawPanel(thumb, lightColor, darkColor, faceColor);
    if (length > rowHeight - 2) {
        c.SetTextJustify(1, 1);
        const char light[2] = {kGripLight, 0};
        const char dark[2] = {kGripDark, 0};
        c.SetColor(lightColor);
        c.OutTextXY(thumb.CenterX(), thumb.CenterY(), light);
        c.SetColor(darkColor);
        c.OutTextXY(thumb.CenterX(), thumb.CenterY(), dark);
    }
}

void ListButton::ScrollTo(int32_t first) {
    first = ClampFirst(first);
    if (IsDrawn() && ScreenCanvas) {
        DrawItems(first, false);
    } else {
        firstVisible = first;
    }
}

void ListButton::SetFirstVisible(int32_t n) { ScrollTo(n); }

void ListButton::MarkUndrawn() {
    Button::MarkUndrawn();
    if (saveBackground && background) {
        CursorHider hider;
        if (ClippedPixelMap* map = Map()) map->PutImage(backgroundRect, background, kCopyMode);
        delete[] background;
        background = nullptr;
    }
}

// Ends each way of adding an item. One the list refused is deleted here, so a caller of AppendItem
// gives its item up in either case.
void ListButton::Inserted(ListItem* item, bool ok) {
    if (!ok) {
        delete item;
        return;
    }
    if (IsDrawn()) Draw();
}

void ListButton::Append(const char* text, int32_t key) {
    ListItem* item = new (std::nothrow) ListItem(text, key == -1 ? GetCount() + 1 : key);
    if (!item) return;
    Inserted(item, items.Append(item) != nullptr);
}

void ListButton::AppendItem(ListItem* item) {
    if (!item) return;
    Inserted(item, items.Append(item) != nullptr);
}

// Goes in front of the first greater text, so equal texts keep the order they were added in. A key
// of -1 becomes the count plus 1, which need not be the item's sorted place.
void ListButton::AddSorted(const char* text, int32_t key) {
    ListItem* item = new (std::nothrow) ListItem(text, key == -1 ? GetCount() + 1 : key);
    if (!item) return;
    for (ListNode* node = items.GetFirst(); node; node = items.GetNext(node)) {
        if (std::strcmp(static_cast<ListItem*>(node)->GetText(), item->GetText()) > 0) {
            Inserted(item, items.InsertBefore(item, node) != nullptr);
            return;
        }
    }
    Inserted(item, items.Append(item) != nullptr);
}

void ListButton::Clear() {
    while (ListNode* node = items.GetFirst()) items.Delete(node);
    if (IsDrawn()) Draw();
}

// Scrolls no further than needed: with rows 1 to 6 in view, item 9 makes 4 the first row, while an
// item above the view becomes the top row. If the item is in view already, just the old and the
// new row are painted.
void ListButton::SetSelection(int32_t n) {
    if (n == selected) return;
    if (!IsDrawn() || !ScreenCanvas) {
        selected = n;
        return;
    }
    CursorHider hider(CursorNear());
    if (n < firstVisible || n > firstVisible + visibleRows - 1) {
        const int32_t first = n < firstVisible ? n : n - visibleRows + 1;
        selected = n;
        DrawItems(ClampFirst(first), true);
        return;
    }
    const int32_t old = selected;
    selected = n;
    DrawRow(old, ListItem::kFilled);
    DrawRow(n, ListItem::kSelected);
}

// Takes the first item with this key; with none the selection becomes 0. The list is not scrolled,
// so the selected row may be out of view.
void ListButton::SelectKey(int32_t key) {
    int32_t n = 1;
    ListNode* node = items.GetFirst();
    for (; node; node = items.GetNext(node), ++n) {
        if (static_cast<ListItem*>(node)->GetKey() == key) break;
    }
    if (!node) {
        WriteLog("BLIST: Item with key %d no found", key);
        n = 0;
    }
    selected = n;
    if (IsDrawn() && ScreenCanvas) DrawItems(firstVisible, true);
}

void ListButton::SelectItem(const ListItem* item) {
    int32_t n = 1;
    ListNode* node = items.GetFirst();
    for (; node && node != item; node = items.GetNext(node)) ++n;
    selected = node ? n : 0;
    if (IsDrawn() && ScreenCanvas) DrawItems(firstVisible, true);
}

// More than a test: it notes the part hit for Press, and while the button is held on the bar it
// scrolls too. Before a press it merely stores pressY. For the row, y 125 with itemArea.y0 at 102
// and rows of 10 gives 23 / 10 + 1 = 3.
bool ListButton::Contains(const Point& p) {
    itemHit = barHit = 0;
    if (PointInRect(p, itemArea)) {
        itemHit = 1;
        clickedRow = (p.y - itemArea.y0) / rowHeight + 1;
        return true;
    }
    if (!HasScrollBar() || !PointInRect(p, scrollBar)) return false;
    barHit = 1;
    if (!IsPressed()) {
        pressY = p.y;
        return true;
    }
    const int32_t count = GetCount();
    if (PointInRect(p, upArrow)) {
        ScrollTo(firstVisible - 1);
        pc::Delay(kRepeatMs);
    } else if (PointInRect(p, downArrow)) {
        ScrollTo(firstVisible + 1);
        pc::Delay(kRepeatMs);
    } else if (!thumbDrag && p.y < thumb.y0) {
        // A page is one row less than the view, so one old row stays visible: from first row 10
        // with 6 rows it goes to 5, and 10 is now the last.
        ScrollTo(firstVisible - visibleRows + 1);
        pc::Delay(kRepeatMs);
    } else if (!thumbDrag && p.y > thumb.y1) {
        ScrollTo(firstVisible + visibleRows - 1);
        pc::Delay(kRepeatMs);
    } else if (track.Height() > 0) {
        // Centres the view on the pointer: 50 down a track of 100 with 20 items gives 10, less
        // half of 6 rows, so 7.
        ScrollTo(static_cast<int32_t>(int64_t(p.y - track.y0) * count / track.Height()) - visibleRows / 2);
    }
    return true;
}

void ListButton::Press() {
    if (IsHidden()) return;
    if (itemHit) {
        SetSelection(firstVisible + clickedRow - 1);
    } else if (barHit && ScreenCanvas) {
        CursorHider hider(CursorNear());
        Rect confine = scrollBar;
        // Built from the height alone, which is enough because the arrows span the bar's full
        // width.
        const Point p(scrollBar.x0, pressY);
        if (PointInRect(p, upArrow) || PointInRect(p, downArrow)) {
            const bool up = PointInRect(p, upArrow);
            confine = up ? upArrow : downArrow;
            DrawArrow(confine, up ? kUpGlyph : kDownGlyph, true);
            ScrollTo(firstVisible + (up ? -1 : 1));
            pc::Delay(kFirstRepeatMs);
        } else if (pressY >= track.y0 && pressY < track.y1) {
            confine = track;
            if (pressY < thumb.y0) {
                ScrollTo(firstVisible - visibleRows + 1);
                pc::Delay(kFirstRepeatMs);
            } else if (pressY > thumb.y1) {
                ScrollTo(firstVisible + visibleRows - 1);
                pc::Delay(kFirstRepeatMs);
            } else if (track.Height() > 0) {
                // Turns paging off in Contains, so the thumb follows the pointer until Release,
                // however fast it moves.
                thumbDrag = 1;
                ScrollTo(static_cast<int32_t>(int64_t(pressY - track.y0) * GetCount() / track.Height()) -
                         visibleRows / 2);
            }
        }
        // The old range is saved before the pointer is confined to the pressed part. SetMouseRange
        // takes inclusive corners while a rectangle's right and bottom edges lie outside, hence
        // the - 1.
        GetMouseRange(&savedRange);
        SetMouseRange(confine.x0, confine.y0, confine.x1 - 1, confine.y1 - 1);
        pressedOnBar = 1;
    }
    flags |= kPressed;
}

void ListButton::Release() {
    // Only a press on the bar has saved a range, so only then may one be put back. Both arrows are
    // redrawn because the pressed one is not recorded.
    if (pressedOnBar) {
        if (IsDrawn() && ScreenCanvas) {
            CursorHider hider(CursorNear());
            DrawArrow(upArrow, kUpGlyph, false);
            DrawArrow(downArrow, kDownGlyph, false);
        }
        SetMouseRangeRect(savedRange);
        pressedOnBar = 0;
    }
    thumbDrag = 0;
    flags &= static_cast<uint8_t>(~kPressed);
}

// Grows the list down from rect.y0 if it fits there, else up from limit, else into the larger
// space. With 8 rows of 10, e is 82: in an area from 0 to 200 with rect.y0 150 and limit 138, it
// goes from 55 to 137.
void ListButton::FitHeight(int32_t limit, const Rect& area) {
    rowHeight = (ScreenCanvas ? ScreenCanvas->TextHeight() : 10) + 2;
    const int32_t count = GetCount() < kMaxFitRows ? GetCount() : kMaxFitRows;
    const int32_t e = count * rowHeight + 2;
    if (rect.y0 + e < area.y1) {
        rect.y1 = rect.y0 + e;
        CountRows();
        return;
    }
    if (area.y0 < limit - e) {
        rect.y0 = limit - e - 1;
        rect.y1 = limit - 1;
    } else if (limit - area.y0 > area.y1 - rect.y0) {
        rect.y0 = area.y0;
        rect.y1 = limit - 1;
    } else {
        rect.y1 = area.y1;
    }
    // A list squeezed into the space left is cut to whole rows; the top stays and the bottom moves
    // up.
    int32_t rows = (rect.Height() - 2) / rowHeight;
    if (rows < 0) rows = 0;
    rect.y1 = rect.y0 + rows * rowHeight + 2;
    CountRows();
}
