/*
 * Holds the values in force until other code overwrites them, such as mode-table mode 3 and a
 * key-repeat threshold of half a second.
 */
#include "ui/interaction/ConfigGlobals.h"

int32_t GraphicsMode = 3;
int32_t VesaModeNumber = 0;
int32_t KeyRepeatDelay = 50;
uint8_t USE3DTEXT = 1;
LabelButton* FreeMemoryLabel = nullptr;
void (*FreeMemoryLabelSetText)(LabelButton* label, const char* text) = nullptr;
char PrintPathPov[dos::kMaxPath] = {};
char PrintPathPolyray[dos::kMaxPath] = {};
char IncludeFilePov[dos::kMaxPath] = {};
char IncludeFilePolyray[dos::kMaxPath] = {};
uint8_t IgnoreErrorLevel = 0;
uint8_t AskOnExport = 0;
