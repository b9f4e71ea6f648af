/*
 * Draws a software cursor by saving the screen cell under it, combining a mask and a picture with
 * the screen, and later copying the saved cell back. BuildCursorImages turns the text patterns
 * into masks and pictures for the current screen, and StartCursor supplies the save buffer;
 * without either, no cursor appears, though the calls still count. One shared state records the
 * shape, the position and the saved cell. Moving the cursor or changing its shape goes through
 * HideCursor and ShowCursor, so that the old cell is restored before a new one is saved.
 */
#include "ui/interaction/Cursor.h"

#include <climits>
#include <new>

#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"

// The order must match CursorShapeNumber, which indexes this table. The hot spots start as 0, 0
// and are filled in from the markers by FindHotSpot; the crosshair's ',' in row 7, column 7 gives
// 7, 7.
CursorShape CursorShapes[kCursorShapeCount] = {
    // arrow
    {0, 0, {
        ".               ",
        "++              ",
        "+X+             ",
        "+XX+            ",
        "+XXX+           ",
        "+XXXX+          ",
        "+XXXXX+         ",
        "+XXXXXX+        ",
        "+XXXXXXX+       ",
        "+XXXXXXXX+      ",
        "+XXXXXXXXX+     ",
        "+XXX+XX++++     ",
        "+XX+ +XX+       ",
        "+X+  +XX+       ",
        "++    +XX+      ",
        "       ++       ",
    }},
    // hourglass
    {0, 0, {
        "  +++++++++++   ",
        "  +XXXXXXXXX+   ",
        "  +++++++++++   ",
        "   +XXXXXXX+    ",
        "    +XXXXX+     ",
        "     +XXX+      ",
        "      +X+       ",
        "      +,+       ",
        "      +X+       ",
        "     +XXX+      ",
        "    +XXXXX+     ",
        "   +XXXXXXX+    ",
        "  +++++++++++   ",
        "  +XXXXXXXXX+   ",
        "  +XXXXXXXXX+   ",
        "  +++++++++++   ",
    }},
    // crosshair
    {0, 0, {
        "      +++       ",
        "      +X+       ",
        "      +X+       ",
        "      +X+       ",
        "      +X+       ",
        "      +X+       ",
        "+++++++X+++++++ ",
        "+XXXXXX,XXXXXX+ ",
        "+++++++X+++++++ ",
        "      +X+       ",
        "      +X+       ",
        "      +X+       ",
        "      +X+       ",
        "      +X+       ",
        "      +++       ",
        "                ",
    }},
    // square target
    {0, 0, {
        "+++++++++++++++ ",
        "+XXXXXXXXXXXXX+ ",
        "+XX+++++++++XX+ ",
        "+X+X++   ++X+X+ ",
        "+X++X+   +X++X+ ",
        "+X+++++++++++X+ ",
        "+X+  +XXX+  +X+ ",
        "+X+  +X.X+  +X+ ",
        "+X+  +XXX+  +X+ ",
        "+X+++++++++++X+ ",
        "+X++X+   +X++X+ ",
        "+X+X++   ++X+X+ ",
        "+XX+++++++++XX+ ",
        "+XXXXXXXXXXXXX+ ",
        "+++++++++++++++ ",
        "                ",
    }},
    // four-way arrows
    {0, 0, {
        "      +++       ",
        "     ++X++      ",
        "    ++XXX++     ",
        "    +XXXXX+     ",
        "  +++++X+++++   ",
        " ++X+ +X+ +X++  ",
        "++XX+++X+++XX++ ",
        "+XXXXXX,XXXXXX+ ",
        "++XX+++X+++XX++ ",
        " ++X+ +X+ +X++  ",
        "  +++++X+++++   ",
        "    +XXXXX+     ",
        "    ++XXX++     ",
        "     ++X++      ",
        "      +++       ",
        "                ",
    }},
    // arrow with INS
    {0, 0, {
        ".               ",
        "++              ",
        "+X+             ",
        "+XX+            ",
        "+XXX+           ",
        "+XXXX+          ",
        "+XXXXX+         ",
        "+XX++++         ",
        "+++             ",
        "++++++++++++++  ",
        "+XXX+X++X+XXX+  ",
        "++X++XX+X+X+++  ",
        "++X++X+XX+XXX+  ",
        "++X++X++X+++X+  ",
        "+XXX+X++X+XXX+  ",
        "++++++++++++++  ",
    }},
    // arrow with DEL
    {0, 0, {
        ".               ",
        "++              ",
        "+X+             ",
        "+XX+            ",
        "+XXX+           ",
        "+XXXX+          ",
        "+XXXXX+         ",
        "+XX++++         ",
        "+++             ",
        "+++++++++++++   ",
        "+XX++XXX+X+++   ",
        "+X+X+X+++X+++   ",
        "+X+X+XX++X+++   ",
        "+X+X+X+++X+++   ",
        "+XX++XXX+XXX+   ",
        "+++++++++++++   ",
    }},
    // arrow with FLT
    {0, 0, {
        ".               ",
        "++              ",
        "+X+             ",
        "+XX+            ",
        "+XXX+           ",
        "+XXXX+          ",
        "+XXXXX+         ",
        "+XX++++         ",
        "+++             ",
        "+++++++++++++   ",
        "+XXX+X+++XXX+   ",
        "+X+++X++++X++   ",
        "+XX++X++++X++   ",
        "+X+++X++++X++   ",
        "+X+++XXX++X++   ",
        "+++++++++++++   ",
    }},
    // arrow with FRM
    {0, 0, {
        ".               ",
        "++              ",
        "+X+             ",
        "+XX+            ",
        "+XXX+           ",
        "+XXXX+          ",
        "+XXXXX+         ",
        "+XX++++         ",
        "+++             ",
        "+++++++++++++++ ",
        "+XXX+XX++X+++X+ ",
        "+X+++X+X+XX+XX+ ",
        "+XX++XX++X+X+X+ ",
        "+X+++X+X+X+++X+ ",
        "+X+++X+X+X+++X+ ",
        "+++++++++++++++ ",
    }},
    // arrow with TO
    {0, 0, {
        ".               ",
        "++              ",
        "+X+             ",
        "+XX+            ",
        "+XXX+           ",
        "+XXXX+          ",
        "+XXXXX+         ",
        "+XX++++         ",
        "+++             ",
        "+++++++++       ",
        "+XXX+XXX+       ",
        "++X++X+X+       ",
        "++X++X+X+       ",
        "++X++X+X+       ",
        "++X++XXX+       ",
        "+++++++++       ",
    }},
};

// Starts hidden: the first ShowCursor raises this to 1 and draws.
int32_t CursorShowCount = 0;

namespace {

struct CursorState {
    uint8_t shapeNumber = kNoCursorShape;
    const CursorShape* shape = nullptr;
    uint8_t* background = nullptr;  // the screen under the drawn cursor
    int32_t backgroundSize = 0;
    bool backgroundHeld = false;    // the buffer holds what the drawn cursor covers
    // Where the saved pixels came from. HideCursor restores to this place, not to CursorRect,
    // which follows the current shape and position.
    Rect drawnAt;
    // The screen point of the hot spot, not the corner of the picture.
    Point position;
};

CursorState g_cursor;

// Bytes needed for one cell in the screen's own image format, or 16 * 16 = 256 while there is no
// screen map.
int32_t CellImageSize() {
    return ScreenMap ? ScreenMap->ImageSizeXY(0, 0, kCursorSize - 1, kCursorSize - 1) : kCursorSize * kCursorSize;
}

void FreeBackground() {
    delete[] g_cursor.background;
    g_cursor.background = nullptr;
    g_cursor.backgroundSize = 0;
    g_cursor.backgroundHeld = false;
}

// The number is recorded even when it is out of range, so GetCursorShape reports it while the
// previous picture stays in use.
void SelectShape(uint8_t n) {
    g_cursor.shapeNumber = n;
    if (n < kCursorShapeCount) g_cursor.shape = &CursorShapes[n];
}

// The hot spot markers and what they stand for.
char Decode(char c) {
    switch (c) {
        case '.': return '+';
        case ':': return ' ';
        case ',': return 'X';
        default: return c;
    }
}

void FindHotSpot(CursorShape& shape) {
    for (int y = 0; y < kCursorSize; ++y) {
        for (int x = 0; x < kCursorSize; ++x) {
            // Decode changes only the marker characters, so a difference means a marker. If a
            // pattern had several, the last in reading order would win; with none, the hot spot
            // stays as it was.
            if (Decode(shape.source[y][x]) != shape.source[y][x]) {
                shape.hotX = x;
                shape.hotY = y;
            }
        }
    }
}

void FreePictures(CursorShape& shape) {
    delete[] shape.image;
    delete[] shape.mask;
    shape.image = shape.mask = nullptr;
}

// Draws picture and mask side by side in a 32 by 16 pixel area and reads each back as an image.
// ScreenMap must exist, which BuildCursorImages checks. When either buffer cannot be had, both are
// dropped, so a shape has a complete pair or nothing.
void BuildShape(CursorShape& shape, int32_t size, int32_t allBits) {
    FindHotSpot(shape);
    FreePictures(shape);
    shape.image = new (std::nothrow) uint8_t[size];
    shape.mask = new (std::nothrow) uint8_t[size];
    if (!shape.image || !shape.mask) {
        FreePictures(shape);
        return;
    }
    for (int y = 0; y < kCursorSize; ++y) {
        for (int x = 0; x < kCursorSize; ++x) {
            // A transparent pixel keeps the screen: with 256 colours, a screen value of 37 gives
            // (37 AND 255) OR 0 = 37. An outline or stroke pixel has mask 0, which clears the
            // screen value so that the OR leaves exactly the cursor colour.
            int32_t image = 0, mask = allBits;
            switch (Decode(shape.source[y][x])) {
                case '+': image = BlackColor; mask = 0; break;
                case 'X': image = WhiteColor; mask = 0; break;
                default: break;
            }
            ScreenMap->PutPixel(x, y, image, kCopyMode);
            ScreenMap->PutPixel(x + kCursorSize, y, mask, kCopyMode);
        }
    }
    ScreenMap->GetImage(Rect(0, 0, kCursorSize - 1, kCursorSize - 1), shape.image);
    ScreenMap->GetImage(Rect(kCursorSize, 0, 2 * kCursorSize - 1, kCursorSize - 1), shape.mask);
}

}  // namespace

// Can be called again, since the former buffer is freed first. It makes no pictures; those come
// from BuildCursorImages.
bool StartCursor() {
    FreeBackground();
    const int32_t size = CellImageSize();
    g_cursor.background = new (std::nothrow) uint8_t[size];
    if (!g_cursor.background) return false;
    g_cursor.backgroundSize = size;
    g_cursor.position = Point(100, 100);
    SelectShape(kArrowCursor);
    return true;
}

void StopCursor() { FreeBackground(); }

// Image size, colour count and the black and white slots belong to the current screen, so the
// pictures must be rebuilt after any of them changes.
void BuildCursorImages() {
    if (!ScreenMap) return;
    const int32_t size = CellImageSize();
    const int32_t allBits = (ScreenCanvas ? ScreenCanvas->NumColors() : 256) - 1;
    for (CursorShape& shape : CursorShapes) BuildShape(shape, size, allBits);
}

// The text patterns remain, so BuildCursorImages can make the pictures again.
void FreeCursorImages() {
    for (CursorShape& shape : CursorShapes) FreePictures(shape);
}

// Both corners are inclusive. At position (100, 100) the arrow, with hot spot 0, 0, covers 100 to
// 115 each way, and the crosshair, with hot spot 7, 7, covers 93 to 108.
Rect CursorRect() {
    const int32_t hotX = g_cursor.shape ? g_cursor.shape->hotX : 0;
    const int32_t hotY = g_cursor.shape ? g_cursor.shape->hotY : 0;
    const int32_t x = g_cursor.position.x - hotX;
    const int32_t y = g_cursor.position.y - hotY;
    return Rect(x, y, x + kCursorSize - 1, y + kCursorSize - 1);
}

// Undoes one HideCursor. From a count of 1, two nested hides lead to -1; the first show then
// reaches 0 and draws nothing, and the second reaches 1 and draws.
void ShowCursor() {
    if (CursorShowCount < INT32_MAX) ++CursorShowCount;
    if (CursorShowCount <= 0) return;
    // A surplus ShowCursor must not save the cursor itself as the background.
    if (g_cursor.backgroundHeld) return;
    // The buffer may have been sized before the screen map existed, so its size is compared with
    // what this screen needs.
    if (!ScreenMap || !g_cursor.background || g_cursor.backgroundSize < CellImageSize()) return;
    const Rect r = CursorRect();
    // The background must be saved before anything is drawn, or the cursor itself would be
    // restored later.
    ScreenMap->GetImage(r, g_cursor.background);
    g_cursor.drawnAt = r;
    g_cursor.backgroundHeld = true;
    const CursorShape* shape = g_cursor.shape;
    if (!shape || !shape->image || !shape->mask) return;
    // The mask goes first, to clear the covered pixels; the OR would otherwise mix the cursor
    // colours with the screen's.
    ScreenMap->PutImage(r, shape->mask, kAndMode);
    ScreenMap->PutImage(r, shape->image, kOrMode);
}

void HideCursor() {
    if (CursorShowCount > 0 && g_cursor.backgroundHeld && ScreenMap && g_cursor.background) {
        ScreenMap->PutImage(g_cursor.drawnAt, g_cursor.background, kCopyMode);
    }
    // Cleared even if nothing could be put back, because ShowCursor refuses to draw while a
    // background is held.
    if (CursorShowCount > 0) g_cursor.backgroundHeld = false;
    if (CursorShowCount > INT32_MIN) --CursorShowCount;
}

// A visible cursor is taken off and redrawn only if the point differs, which avoids needless
// flicker. A hidden one just notes the point, and the next ShowCursor that draws uses it.
void MoveCursorTo(const Point& p) {
    if (CursorShowCount > 0) {
        if (p == g_cursor.position) return;
        HideCursor();
        g_cursor.position = p;
        ShowCursor();
    } else {
        g_cursor.position = p;
    }
}

void GetCursorPos(Point* out) { *out = g_cursor.position; }

// The hide and show leave the count as it was, so a hidden cursor stays hidden and takes its new
// shape when it next appears.
void SetCursorShape(uint8_t n) {
    if (n == g_cursor.shapeNumber) return;
    HideCursor();
    SelectShape(n);
    ShowCursor();
}

uint8_t GetCursorShape() { return g_cursor.shapeNumber; }
