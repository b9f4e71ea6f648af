// The commands of the create menu and of the files menu: new objects of
// every kind with their proposed names, cameras, and the scene commands new,
// load, save, save as, save object and load and merge.
#pragma once

#include <cstddef>
#include <cstdint>

class BaseObj;
class MMControl;

// The name format of a create menu id ("Sphere%03d"), null for an id that
// makes no object.
const char* CreateNameFormat(int32_t id);
// The first name of the format, numbered from 1, that the registry does not
// hold.
void ProposeName(const char* format, char* name, size_t size);

// A create menu id of the kind table: asks for the name and puts the new
// object at the head of the scene list; a spot light also gets its camera.
// The object, or null when nothing was made.
BaseObj* CreateObject(MMControl& control, int32_t id);
// A camera with the name asked for, at the end of the camera list; no undo
// record. Null when nothing was made.
BaseObj* CreateCamera(MMControl& control);

void NewScene(MMControl& control);
void LoadSceneCommand(MMControl& control);
// With saveAs, or while the scene is unnamed, the file dialog first.
void SaveSceneCommand(MMControl& control, bool saveAs);
void SaveObjectCommand(MMControl& control);
void MergeSceneCommand(MMControl& control);
