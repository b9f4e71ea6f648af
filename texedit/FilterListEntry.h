// A row of the image-map filter list: colour index and filter value in two
// columns, split at the text's first TAB.
#pragma once

#include "ui/interaction/ListButton.h"

class FilterListEntry : public ListItem {
public:
    FilterListEntry(const char* text, int32_t key) : ListItem(text, key) {}
    ~FilterListEntry() override = default;

    void Draw(const Rect& row, int32_t mode, const ListButton& list) override;
    // Where the second column starts, from the row's left edge.
    static int32_t SecondColumnOffset();
};
