/*
 * Gives the dialogs' shared settings their values before start-up changes them.
 */
#include "ui/interaction/DialogGlobals.h"

char MenuFilePath[dos::kMaxPath] = "ZOBRA.MNU";
char SkipDrives[27] = "";
FontEntry* SymbolFont = nullptr;
const int32_t DefaultDialogFlags = 0;
