// The scene file (.MDL, "MDLX") and the object file ("MDLY"): the whole
// scene, or one object with the textures it uses, saved at version 36 and
// read back from every older version.
#pragma once

#include <cstdint>

class DataFile;
class MMControl;
class Obj;

// The results of loading and saving.
enum SceneFileResult : int32_t {
    kSceneFileSuccess = 0,
    kSceneFileOutOfMemory = 1,
    kSceneFileNotMdl = 2,
    kSceneFileNotFound = 3,
    kSceneFileCannotCreate = 4,
    kSceneFileStreamError = 5,
    // Refused whole, its notice shown: the objects would pass the scene
    // list's limit.
    kSceneFileTooManyObjects = 6,
};

// The version every writer writes.
constexpr uint8_t kSceneFileVersion = 36;

// Values a scene file carries from file to file that nothing else uses.
struct SceneParameterSet {
    uint16_t pictureWidth = 100;
    uint16_t aspectRatio = 1333;  // times 1000
    uint16_t seventh = 5;
    double scale[3] = {1.0, 1.0, 1.0};
    // Derived on load from the width and the aspect ratio.
    int32_t pictureHeight = 75;
};

extern SceneParameterSet SceneParameters;
// The values of a new scene.
void ResetSceneParameters();

// Set while a scene or object file is read: an abnormal end then attempts
// no rescue save.
extern uint8_t SceneLoading;

// Reads a scene file into the current scene or merges an object file into
// it; never empties the scene first. The file holds the path and is opened
// and closed here.
int32_t LoadScene(MMControl& control, DataFile& file);
// From the object count on: the records, their names registered (a taken
// name asked for again), appended to the scene. 0, or 1 or 5 with the file
// closed.
int32_t LoadObjects(MMControl& control, DataFile& file);
// The whole scene; the old file stays as the .BAK file.
int32_t SaveScene(MMControl& control, DataFile& file);
// The object and the textures it uses, to be merged into another scene.
int32_t SaveObject(MMControl& control, DataFile& file, Obj* object);
