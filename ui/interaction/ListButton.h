// A scrolling list of texts with integer keys (file names, textures,
// objects, choices), with a scroll bar once the items outnumber the rows.
// Items keep their whole text; a row shows what fits its width.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "core/Strings.h"
#include "ui/interaction/Button.h"

class ListButton;

class ListItem : public ListNode {
public:
    enum Mode : int32_t { kPlain = 0, kFilled = 1, kSelected = 2 };

    ListItem(const char* text, int32_t key);

    virtual void Draw(const Rect& row, int32_t mode, const ListButton& list);

    int32_t GetKey() const { return key; }
    const char* GetText() const { return text.GetText() ? text.GetText() : ""; }

private:
    int32_t key;
    String text;
};

class ListButton : public Button {
public:
    static constexpr int32_t kMaxFitRows = 20;
    static constexpr uint32_t kFirstRepeatMs = 150;
    static constexpr uint32_t kRepeatMs = 80;

    ListButton(int32_t id, const Rect& r);
    ~ListButton() override;

    int32_t GetType() const override { return kListButtonKind; }
    // Draws also when already drawn (unless hidden).
    void Draw() override;
    void MarkUndrawn() override;
    void SetRect(const Rect& r) override;
    bool Contains(const Point& p) override;
    void Press() override;
    void Release() override;

    // Key -1 is the item's number (count + 1).
    void Append(const char* text, int32_t key = -1);
    // Before the first item whose text is greater, byte by byte.
    void AddSorted(const char* text, int32_t key = -1);
    // Takes an item of the caller's own kind (it draws itself).
    void AppendItem(ListItem* item);
    void Clear();

    // 1-based; null for 0 or beyond the end.
    ListItem* GetItem(int32_t n) const;
    int32_t GetCount() const { return items.GetCount(); }
    int32_t GetSelectedKey() const;
    // Empty when no item is selected.
    const char* GetSelectedText() const;
    int32_t SelectedIndex() const { return selected; }
    void SetSelection(int32_t n);
    void SelectKey(int32_t key);
    void SelectItem(const ListItem* item);
    int32_t GetFirstVisible() const { return firstVisible; }
    void SetFirstVisible(int32_t n);
    int32_t GetVisibleRows() const { return visibleRows; }

    void SetShowTail(bool on) { showTail = on ? 1 : 0; }
    bool GetShowTail() const { return showTail != 0; }
    void SetSaveBackground(bool on) { saveBackground = on ? 1 : 0; }
    bool ItemClicked() const { return itemHit != 0; }
    bool BarClicked() const { return barHit != 0; }
    bool HasScrollBar() const { return GetCount() > visibleRows; }

    void FitHeight(int32_t yLimit, const Rect& area);

    const Rect& GetItemArea() const { return itemArea; }
    const Rect& GetTrack() const { return track; }
    const Rect& GetThumb() const { return thumb; }
    const Rect& GetUpArrow() const { return upArrow; }
    const Rect& GetDownArrow() const { return downArrow; }
    int32_t GetRowHeight() const { return rowHeight; }
    Rect RowRect(int32_t n) const;

private:
    void Layout();
    // Rows of the rectangle in the current font, before it is drawn.
    void CountRows();
    void DrawItems(int32_t first, bool force);
    void DrawRow(int32_t n, int32_t mode);
    void DrawArrow(const Rect& box, char glyph, bool pressed);
    int32_t ClampFirst(int32_t first) const;
    void ScrollTo(int32_t first);
    void Inserted(ListItem* item, bool ok);

    List items;
    int32_t visibleRows = 0;
    int32_t rowHeight = 12;
    int32_t firstVisible = 1;
    int32_t selected = 1;
    int32_t clickedRow = 0;
    int32_t pressY = 0;
    uint8_t itemHit = 0, barHit = 0;
    Rect itemArea, scrollBar, track, thumb, upArrow, downArrow, savedRange;
    uint8_t saveBackground = 0, showTail = 0, thumbDrag = 0;
    uint8_t pressedOnBar = 0;
    uint8_t* background = nullptr;
    Rect backgroundRect;
};
