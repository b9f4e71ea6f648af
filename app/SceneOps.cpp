#include "app/SceneOps.h"

#include "app/MMControl.h"

void DeleteObject(MMControl&, BaseObj*, bool) {}
void DeleteAllObjects(MMControl&) {}
void PurgeUnusedTextures(MMControl&) {}
Obj* FindObjectByName(MMControl&, const char*) { return nullptr; }
bool SceneBounds(MMControl&, Vector&, Vector&) { return false; }
int CountDependents(MMControl&, BaseObj*) { return 0; }
