// The main control's operations on the scene as a whole: deleting an object
// with what depends on it, emptying the scene, dropping unused textures,
// finding an object by name, the scene's box and counting dependents.
#pragma once

#include <cstdint>

#include "core/Vector.h"

class BaseObj;
class MMControl;
class Obj;

// With remove the object is unlinked, unregistered and deleted; without,
// only unlinked (the caller keeps it).
void DeleteObject(MMControl& control, BaseObj* object, bool remove);
// Every object of the scene, references first; cameras and textures stay.
void DeleteAllObjects(MMControl& control);
// Every scene texture that no object uses.
void PurgeUnusedTextures(MMControl& control);
// The first thing of that name among the top-level objects, their children
// and bounds; null when none.
Obj* FindObjectByName(MMControl& control, const char* name);
// The box of the top-level objects and the cameras; false when the scene
// has neither.
bool SceneBounds(MMControl& control, Vector& minimum, Vector& maximum);
// Whether the scene list (or, given one, the group's member list) has room
// for more: both keep the 16-bit counts the scene file carries.
bool RoomForObjects(int32_t more, const Obj* group = nullptr);
// The notice of a command stopped at that limit.
void NoticeTooManyObjects();
// How many things depend on the object: references, references to its
// ancestors and camera links to it.
int CountDependents(MMControl& control, BaseObj* object);
