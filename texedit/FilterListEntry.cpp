/*
 * Draws a filter list row in two parts, the text up to the first TAB from a local copy and the
 * rest straight from the item's own text.
 */
#include "texedit/FilterListEntry.h"

#include <cstring>

#include "core/TextCopy.h"
#include "ui/graphics/Canvas.h"

// With a "W" 10 wide this is 2 + 40 + 4 = 46.
int32_t FilterListEntry::SecondColumnOffset() { return 2 + 4 * (ScreenCanvas ? ScreenCanvas->TextWidth("W") : 8) + 4; }

void FilterListEntry::Draw(const Rect& row, int32_t mode, const ListButton& list) {
    if (!ScreenCanvas) return;
    Canvas& c = *ScreenCanvas;
    if (mode == kSelected || mode == kFilled) {
        c.SetColor(mode == kSelected ? list.GetFaceColor() : list.GetPressedColor());
        c.FillRect(row);
    }
    char first[32] = {};
    const char* text = GetText();
    const char* tab = std::strchr(text, '\t');
    const size_t headLength = tab ? static_cast<size_t>(tab - text) : std::strlen(text);
    // Heads over 31 characters are cut to fit.
    CopyText(first, headLength < sizeof first ? headLength + 1 : sizeof first, text);
    c.SetTextJustify(0, 0);
    c.SetColor(list.GetTextColor());
    c.OutTextXY(row.x0 + 2, row.y0 + 1, first);
    if (tab) c.OutTextXY(row.x0 + SecondColumnOffset(), row.y0 + 1, tab + 1);
}
