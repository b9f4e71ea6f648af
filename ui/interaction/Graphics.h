// Graphics start-up and the DOS shell. InitGraphics creates the screen
// canvas, sets the configured mode, fills the palette from the colour file
// or the built-in colours, assigns the UI colour slots and picks the layout
// size and system font for the screen width. DosShell leaves graphics for a
// command and comes back into the same mode.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "platform/Dos.h"

// The graphics modes by number (2..12); mode number 1 is an explicit VESA mode.
struct GraphicsModeEntry {
    int32_t width, height, colours;
};
constexpr int32_t kFirstTableMode = 2;
constexpr int32_t kLastTableMode = 12;
extern const GraphicsModeEntry GraphicsModeTable[kLastTableMode - kFirstTableMode + 1];

// Colour file entries n define palette entry n - 203.
constexpr int32_t kColorFileOffset = 203;

// The screen size the application's layout is made for.
struct LayoutSizeRecord {
    int32_t width = 0;
    int32_t height = 0;
};
extern LayoutSizeRecord LayoutSize;

// HomeDir followed by the system font for the screen width.
extern char SystemFontPath[dos::kMaxPath + 16];

// Set by the main control's layout: the strip below the views and the
// column beside them.
extern Rect EditPanelArea;
extern Rect MainMenuArea;

// The VESA mode found at start-up, which DosShell sets again.
extern int32_t ActiveVesaMode;

class Canvas;

// Defines the palette entries that the colour file's section for 16 or 256
// colours names; false when the file or the section is missing. Components
// beyond 0..255 are taken as the nearest end.
bool LoadColorFile(const char* path, Canvas& canvas, bool sixteen);

// Every failure ends the program with exit code 1 after its log line.
void InitGraphics(const char* colourFilePath);
// The mode of the start-up set again after text mode (the screen map taken
// again); a failure ends the program with exit code 1 after its log line.
void SetGraphicsModeAgain();

// Runs the command through the command interpreter with the text screen of
// before graphics, then returns to graphics: the command's result. The
// caller redraws the screen.
int DosShell(const char* command, const char* message);

// The 80x25 text screen with attributes, the cursor position and shape.
constexpr int32_t kTextScreenBytes = 4000;
void SaveTextScreen();
void RestoreTextScreen();
