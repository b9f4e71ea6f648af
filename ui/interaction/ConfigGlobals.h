// Globals that start-up sets from the command line and ZOBRA.INI and that
// the input poll, the cursor, the progress windows and graphics start-up read.
#pragma once

#include <cstdint>

#include "platform/Dos.h"

class LabelButton;

// 1 an explicit VESA mode (VesaModeNumber), 2..12 a mode of the mode table.
extern int32_t GraphicsMode;
extern int32_t VesaModeNumber;

// Hundredths of a second: an arrow key repeated sooner than this accelerates.
extern int32_t KeyRepeatDelay;

// 1 draws texts with a light shadow; graphics start-up clears it in 16-colour modes.
extern uint8_t USE3DTEXT;

// The main screen's free-memory label; null until the main screen names it
// with SetFreeMemoryLabel (ui/interaction/Status.h).
extern LabelButton* FreeMemoryLabel;
// How the label takes a new text (its SetText), set with the label, so that
// the input poll need not know the label kind.
extern void (*FreeMemoryLabelSetText)(LabelButton* label, const char* text);

// Where the exports of each raytracer go, ending in '\' (PRINTPATHPOV,
// PRINTPATHPOLYRAY); a directory without a drive lies below the current one.
extern char PrintPathPov[dos::kMaxPath];
extern char PrintPathPolyray[dos::kMaxPath];
// The texture include file of each raytracer (INCLUDEFILEPOV, INCLUDEFILEPOLYRAY).
extern char IncludeFilePov[dos::kMaxPath];
extern char IncludeFilePolyray[dos::kMaxPath];
// 1: an error level the raytracer returns shows nothing (IGNOREERRORLEVEL).
extern uint8_t IgnoreErrorLevel;
// 1: the export asks before it writes (ASKONEXPORT).
extern uint8_t AskOnExport;
