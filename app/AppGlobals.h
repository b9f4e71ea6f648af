// Globals of the program as a whole: the current scene's file, the
// directory the program was started in, and the helpers the start-up and
// the scene commands share.
#pragma once

#include <cstdint>

#include "platform/Dos.h"

// The current scene's file: after start-up its file name only, after a load
// or save through the file dialog the path chosen there; empty while the
// scene is unnamed.
extern char SceneName[dos::kMaxPath];

// The drive and directory current at start-up, restored at the end.
extern char StartDirectory[dos::kMaxPath];

// The number of top-level objects of the scene.
int CountSceneObjects();

// A VESA mode number written in hexadecimal ("0x103", "X103" and "103" give
// 0x103): the digits after the first 'X' when any follow it, else the whole
// text; characters that are not hexadecimal digits count as 0.
uint16_t ParseModeNumber(const char* text);
