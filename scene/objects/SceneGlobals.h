// Settings of the scene layer that start-up takes from section CONFIG of
// ZOBRA.INI before the first scene thing is made.
#pragma once

#include <cstdint>

#include "platform/Dos.h"

// Kilobytes of the three wireframe stores (MEMORYUSE): vertices, edges and
// edge owners.
extern uint16_t CoordsSizeKB;
extern uint16_t EdgesSizeKB;
extern uint16_t EdgeObjSizeKB;

// The owner store follows the edge store when MEMORYUSE names its size.
uint16_t EdgeObjSizeFor(uint16_t edgesKB);

// The texture list file (TEXTURELIST); empty means ZBRTXTR.LST in HomeDir.
extern char TextureListPath[dos::kMaxPath];
// The path to open, in a buffer of this module.
const char* GetTextureListPath();
