// The software mouse cursor: a 16x16 picture with a transparent rest, drawn
// over the screen with AND and OR and removed by putting back the pixels it
// covered. Every piece of code that draws hides it first and shows it again
// afterwards; the pair nests through a counter.
#pragma once

#include <cstdint>

#include "core/Rect.h"

constexpr int kCursorSize = 16;
constexpr int kCursorShapeCount = 10;

enum CursorShapeNumber : uint8_t {
    kArrowCursor = 0,
    kHourglassCursor = 1,
    kCrosshairCursor = 2,
    kTargetCursor = 3,
    kMoveCursor = 4,
    kInsertCursor = 5,
    kDeleteCursor = 6,
    kFltCursor = 7,
    kFromCursor = 8,
    kToCursor = 9,
    kNoCursorShape = 0xFF,
};

struct CursorShape {
    int32_t hotX = 0;
    int32_t hotY = 0;
    // ' ' transparent, '+' outline, 'X' stroke; '.', ':' and ',' mark the
    // hot spot on an outline, transparent or stroke pixel.
    char source[kCursorSize][kCursorSize + 1] = {};
    uint8_t* image = nullptr;  // owned, as ClippedPixelMap::GetImage stores it
    uint8_t* mask = nullptr;   // owned
};

extern CursorShape CursorShapes[kCursorShapeCount];

// The cursor is on the screen exactly while this is positive.
extern int32_t CursorShowCount;

// The cursor's part of the mouse's start (InitMouse, Input.h): allocates
// the background buffer and puts the arrow at (100, 100); false only when
// the buffer cannot be had. StopCursor frees it.
bool StartCursor();
void StopCursor();

// Builds image and mask of every shape by drawing them in the screen's
// top-left corner, which the caller redraws afterwards.
void BuildCursorImages();
void FreeCursorImages();

void HideCursor();
void ShowCursor();
// Draws the cursor at p. The input poll owns the pointer's position and
// tells the cursor where to be (MovePointerTo moves both).
void MoveCursorTo(const Point& p);
void GetCursorPos(Point* out);
// A number above 9 keeps the shape that was current.
void SetCursorShape(uint8_t n);
uint8_t GetCursorShape();

// The screen rectangle the current shape covers at the cursor position.
Rect CursorRect();
