// The texture preview: the edited texture on a small stage, written as
// PREVUE.POV (or PREVUE.PI) into the raytracer's export directory, rendered
// through the command interpreter and shown in the editor's preview area
// with the reduced palette when the raytracer wrote a new PREVUE.TGA.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Rect.h"
#include "platform/Dos.h"

class Button;
class Canvas;
class Dialog;
class Texture;

// The preview command templates the editor starts from.
extern const char* const kPreviewPovCommand;      // "povtrace %s -d -v -p +w%d +h%d"
extern const char* const kPreviewPolyrayCommand;  // "pitrace %s -v 0 -x %d -y %d"

// The full path of the last preview picture of the run; empty until the
// first preview. The editor's redraw shows it again.
extern char LastPreviewPicture[dos::kMaxPath + 16];

// What the configuration decides: the command templates and the export
// directories of both raytracers (as typed), and whether the raytracer's
// error result goes unreported. The raytracer is the export's target.
struct PreviewSettings {
    const char* povCommand = kPreviewPovCommand;
    const char* polyrayCommand = kPreviewPolyrayCommand;
    const char* povDirectory = "";
    const char* polyrayDirectory = "";
    bool ignoreErrorLevel = false;
};

// What the editor hands over: the texture being edited, the preview object's
// text ("Sphere"), the background bits (1 floor, 2 back wall), the preview
// area's rectangle, the canvas and the display range of the palette. The
// dialog (closed while the raytracer runs, opened again by one poll) and the
// preview button (shown pressed meanwhile) may be null.
struct PreviewRequest {
    Texture* texture = nullptr;
    const char* objectText = "Sphere";
    int32_t background = 0;
    Rect area;
    Canvas* canvas = nullptr;
    int32_t firstColor = 176;
    int32_t lastColor = 254;
    Dialog* dialog = nullptr;
    Button* button = nullptr;
};

enum PreviewBackground : int32_t { kPreviewFloor = 1, kPreviewBackDrop = 2 };

// How one preview went, for the caller and the tests.
struct PreviewOutcome {
    enum Stage : int32_t {
        kOneTile,       // a tiled texture with one tile: only the notice
        kNoTexture,     // nothing to render
        kNoSceneFile,   // the scene file could not be created: nothing else
        kRan,           // the command ran (or failed to start)
    };
    Stage stage = kNoTexture;
    char command[160] = {};
    int commandResult = 0;
    int execError = 0;
    // The text of the error box shown, or null.
    const char* report = nullptr;
    // ReducePreview's result when the picture was shown.
    bool pictureShown = false;
    int32_t reduceResult = 0;
};

PreviewOutcome RenderPreview(const PreviewSettings& settings, const PreviewRequest& request);

// The editor's controls of the preview: the object list, the picture area
// and the preview button.
enum PreviewControlId : int32_t { kPreviewObjectList = 1008, kPreviewArea = 1500, kPreviewButton = 1601 };
// A request from the editor's dialog: the object selected in 1008, the
// rectangle of 1500, the button 1601 and the dialog itself, on the screen
// canvas. A missing control ends the program, as every lookup by id does.
PreviewRequest PreviewRequestFrom(Dialog& dialog, Texture* texture, int32_t background, int32_t firstColor,
                                  int32_t lastColor);

// Shows the last preview picture again in the preview area; false when
// there is none (or it is no longer there).
bool RedrawLastPreview(Canvas& canvas, const Rect& area, int32_t firstColor, int32_t lastColor);

// ---- The steps, each testable alone ------------------------------------------------

// True when the template holds "%s" and then two "%d", any other '%' only
// as "%%", so that it can take the base name, the width and the height.
bool IsPreviewTemplate(const char* format);
// The command for the base name and size: the template when it is usable,
// else the default with a log line. Bounded; false when it does not fit.
bool FormatPreviewCommand(char* out, size_t size, const char* format, const char* fallback, const char* baseName,
                          int32_t width, int32_t height);

// The directory the preview works in, from the export directory as typed
// and the current directory ("C:\ZOBRA"): a path without a drive below the
// current directory, one starting with '\' or '/' from the current drive's
// root; ends in '\'. Empty for an empty path. False when it does not fit.
bool PreviewDirectory(char* out, size_t size, const char* typed, const char* current);
// Makes the directory's drive current (by its letter, either case) and
// changes into it.
bool EnterDirectory(const char* directory);

// A picture is current when its date and time, date first, are not earlier
// than the scene file's.
bool PictureIsCurrent(const dos::FileTime& scene, const dos::FileTime& picture);

// The text reported for a command's result, or null: first by the error of
// a command that could not run, then by the result itself.
const char* PreviewReport(int result, int execError, bool ignoreErrorLevel);

// The first lines of every PREVUE.POV.
extern const char* const kPreviewHeader;
