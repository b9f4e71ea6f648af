// The object browser: the window beside the views that shows the scene as
// a tree. Commands that change names, members or textures mark it, and it
// redraws its tree at its next turn.
#pragma once

#include <cstdint>

class Browser {
public:
    Browser() = default;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // The tree is drawn anew at the browser's next turn.
    void MarkChanged();
    bool NeedsRedraw() const { return redrawNeeded != 0; }
    void ClearChanged() { redrawNeeded = 0; }

private:
    uint8_t redrawNeeded = 0;
};
