/*
 * Defines the shared globals, constant-initialised and so readable before any constructor runs.
 */
#include "core/Globals.h"

char HomeDir[dos::kMaxPath] = "";
uint8_t DebugMode = 0;
