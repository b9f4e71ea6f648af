// The raytracer export: one call writes the raytracer's options file,
// GO.BAT, the scene file and its texture include into the export
// directory of the target that ExportTarget names.
#pragma once

#include <cstdint>

class Camera;
class CameraList;

// What the export takes from the main control and the configuration.
struct ExportSettings {
    // RESOLUTION
    int32_t width = 320;
    int32_t height = 240;
    // ANTIALIAS (0 off) and ANTIALIASMETHOD (1 filter, 2 adaptive 1, 3 adaptive 2)
    double antialias = 0.0;
    int32_t antialiasMethod = 1;
    // JITTERRAYS
    double jitterAmount = 0.0;
    int32_t jitterDepth = 1;
    int32_t maxTraceLevel = 5;
    bool pauseAfter = false;
    bool display = true;
    bool verbose = true;
    bool continueTrace = false;
    bool interruptable = true;
    // The render region: left, bottom, right, top in thousandths, y from
    // the bottom; 0, 0, 1000, 1000 is the whole picture.
    uint16_t region[4] = {0, 0, 1000, 1000};
    // The scene's cameras and the one of the 3-D view (none: the list's first).
    const CameraList* cameras = nullptr;
    Camera* currentCamera = nullptr;
    // CONFIG: the export directories (ending in '\'), the user includes and
    // whether to ask before overwriting the scene file.
    const char* printPathPov = "";
    const char* printPathPolyray = "";
    const char* includeFilePov = "";
    const char* includeFilePolyray = "";
    bool askOnExport = false;
    // ZOBRA.INI, whose sections "POV DEFFILE" and "POLYRAY INIFILE" open the
    // options files.
    const char* iniPath = "";
};

// False when the directory is missing, the scene has no usable name, the
// user cancelled, or any file could not be created or fully written (each
// told in a box or, for per-object includes, the run log).
bool ExportScene(const ExportSettings& settings, const char* scenePath);

// The program's line in the headers of every written file.
extern const char* const kGeneratorLine;
