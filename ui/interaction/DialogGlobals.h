// Globals of the dialogs that start-up sets: where the menu file is, the
// drives the file dialog leaves out, the message boxes' symbol font.
#pragma once

#include <cstdint>

#include "platform/Dos.h"

struct FontEntry;

// The menu file every dialog section is loaded from (ZOBRA.MNU).
extern char MenuFilePath[dos::kMaxPath];
// Drive letters the file dialog does not offer ("AB" from start-up, SKIPDRIVES).
extern char SkipDrives[27];
// The font of SYSSYMBL.FNT; null when it was not loaded.
extern FontEntry* SymbolFont;
// The flags a dialog takes when its maker has no reason for others.
extern const int32_t DefaultDialogFlags;
