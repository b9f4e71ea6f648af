// Hides the software cursor for the life of a scope; with `hide` false it
// does nothing, for drawing far from the cursor.
#pragma once

#include "ui/interaction/Cursor.h"

class CursorHider {
public:
    explicit CursorHider(bool hide = true) : hidden(hide) {
        if (hidden) HideCursor();
    }
    ~CursorHider() {
        if (hidden) ShowCursor();
    }
    CursorHider(const CursorHider&) = delete;
    CursorHider& operator=(const CursorHider&) = delete;

private:
    bool hidden;
};
