// The two scene files the program ships: the predefined textures
// (ZBRTXTR.MDL) and the start-up scene (MDL\ZBRSTART.MDL). They are made by
// building their scenes here and saving them with SaveScene.
#pragma once

#include <cstdint>

class MMControl;

// Into an empty scene: the predefined textures, nothing else.
bool BuildPredefinedTextures();
// Into an empty scene: a camera looking at the origin and a point light.
bool BuildStartScene(MMControl& control);
// Builds the scene of the file into the empty scene and saves it there.
int32_t WritePredefinedTextures(MMControl& control, const char* path);
int32_t WriteStartScene(MMControl& control, const char* path);
