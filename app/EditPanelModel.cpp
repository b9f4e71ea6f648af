/*
 * Carries out the edit panel's buttons for height fields, triangle meshes, blobs and patches. Each
 * Run function casts the pressed object to its own type without a check, so the caller must have
 * chosen the function by the object's kind. A command usually asks for a file or a number, returns
 * untouched if the user cancels, and otherwise stores the value. What then needs rebuilding is
 * left as marks in the press, while the scene's modified state is set directly.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/EditPanel.h"
#include "app/EditPanelInternal.h"
#include "app/MMControl.h"
#include "core/Globals.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/HeightField.h"
#include "model/blob/Blob.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "platform/Dos.h"
#include "scene/export/ExportState.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DosQueries.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"

namespace {

enum FileClass : int32_t { kHeightFieldImages = 6, kUserObjects = 7, kRawFiles = 8, kBlobFiles = 9 };

constexpr long kLargestRawFile = 550000;
constexpr int32_t kBlobResolution = 20;
constexpr int32_t kBlobResolutionFloor = 10;
constexpr size_t kIncludeNameChars = 8;

// The size of a file in bytes; 0 when it cannot be opened.
long FileSize(const char* path) {
    std::FILE* f = dos::Fopen(path, "rb");
    if (!f) return 0;
    long size = 0;
    // Seeking to the end of a file opened in binary makes the position its byte count. A failed
    // ftell gives -1, which is returned as 0.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fclose(f);
    return size < 0 ? 0 : size;
}

void ReadRawFile(PanelPress& press, TriMesh& mesh) {
    SetCursorShape(1);
    // The limit itself still passes: 550000 bytes are read, 550001 are not. A file that cannot be
    // opened has size 0, so it gets past this test and is reported by the failed read below.
    if (FileSize(mesh.GetRawFile()) > kLargestRawFile) {
        NoticeBox("PLEASE USE THE EXTERNAL\nCONVERTER FOR RAW MESHES\nBIGGER THAN 550K AND CREATE\nA USER-DEFINED OBJECT.",
                  "OK", "NOTICE");
    } else if (mesh.ReadRaw(mesh.GetRawFile())) {
        // The edges are derived from the triangles, so they are built anew after each successful
        // read.
        mesh.BuildEdges();
        press.marks.shape = true;
        press.marks.refill = true;
    } else {
        // The cursor is put back before the box waits for the user; the second reset at the end
        // changes nothing for this branch.
        SetCursorShape(0);
        ErrorBox("CANNOT READ RAW\nFILE. CHECK THE\nFILENAME.");
    }
    SetCursorShape(0);
}

void SaveAsUserObject(TriMesh& mesh) {
    char path[dos::kMaxPath] = {};
    if (!SelectFile(kUserObjects, path, "SAVE UDO FILE")) return;
    if (FileExists(path) && VerifyBox3("FILE EXISTS. OVERWRITE?", "YES", "CANCEL", nullptr) == 1) dos::Remove(path);
    // Catches both a refused overwrite and a file that could not be removed.
    if (FileExists(path)) return;

    // Room for eight characters, a dot, a three-letter extension and the final zero. A mesh named
    // PYRAMIDTOP is cut to PYRAMIDT and becomes PYRAMIDT.INC.
    char name[kIncludeNameChars + 5] = {};
    std::snprintf(name, kIncludeNameChars + 1, "%s", mesh.GetName());
    SetExtension(name, "INC");
    char include[dos::kMaxPath * 2];
    std::snprintf(include, sizeof include, "%s%s", RaytracerExportDirectory(), name);
    if (FileExists(include)) {
        char question[sizeof name + 40];
        std::snprintf(question, sizeof question, "FILE %s EXISTS.\nOVERWRITE?", name);
        if (VerifyBox3(question, "YES", "CANCEL", nullptr) != 1) return;
    }
    mesh.SaveUdoFile(path, include);
}

void EvaluateBlob(PanelPress& press, Blob& blob) {
    int32_t resolution = kBlobResolution;
    // The resolution is asked for only while the blob is not evaluated; otherwise the default of
    // 20 is passed on.
    if (!blob.IsEvaluated()) {
        char buffer[16] = "20";
        if (!InputBoxAt(buffer, press.mouse, 10, "RESOLUTION (>10, <40")) return;
        const int32_t typed = static_cast<int32_t>(std::strtol(buffer, nullptr, 10));
        // Typing 3 gives 10, and so does text without a number, which strtol reads as 0.
        resolution = typed < kBlobResolutionFloor ? kBlobResolutionFloor : typed;
    }
    SetCursorShape(1);
    if (!blob.Evaluate(resolution)) {
        ErrorBox("EVALUATION FAILED. EITHER\nRAN OUT OF MEMORY OR\nGENERATED TOO MANY TRIANGLES.\n"
                 "WIREFRAME MAY BE INACCURATE.");
    }
    // Reached after a failure too, so the panel and the wire follow whatever the blob holds now.
    press.marks.shape = true;
    press.marks.refill = true;
    MarkSceneModified(press.control);
    SetCursorShape(0);
}

}  // namespace

const char* RaytracerExportDirectory() {
    // Any target other than Polyray uses the POV directory.
    return ExportTarget == kExportPolyray ? PrintPathPolyray : PrintPathPov;
}

void RunHeightFieldCommand(PanelPress& press) {
    HeightField& field = static_cast<HeightField&>(*press.object);
    switch (press.id) {
    case 30: {
        char path[dos::kMaxPath] = {};
        CopyText(path, field.GetFile());
        if (!SelectFile(kHeightFieldImages, path, "SET HEIGHTFIELD")) return;
        field.SetFile(path);
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    case 33: {
        double v = 0;
        if (!EditDouble(press, v)) return;
        const float level = ToFloat(v);
        // Compared after the conversion to float, the type being stored, so retyping the same
        // level neither rebuilds the shape nor marks the scene modified.
        if (level == field.GetWaterLevel()) return;
        field.SetWaterLevel(level);
        press.marks.refill = press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    case 34: {
        const float level = press.panel.GetSlider(34)->GetFraction();
        // A press that leaves the slider where it was changes nothing.
        if (level == field.GetWaterLevel()) return;
        field.SetWaterLevel(level);
        press.marks.refill = press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    case 35:
        field.SetSmooth(field.IsSmooth() ? 0 : 1);
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    case 37:
        SetCursorShape(1);
        if (field.ReadTga()) {
            press.marks.shape = press.marks.refill = true;
        } else {
            SetCursorShape(0);
            ErrorBox("CANNOT READ\nTGA FILE.");
        }
        SetCursorShape(0);
        return;
    case 38: {
        int32_t step = 0;
        // The wire needs a step of at least 1: smaller ones are refused.
        if (!EditInt(press, step) || step < 1 || step == field.GetGridStep()) return;
        field.SetGridStep(step);
        press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    case 41: {
        double x, y, z;
        field.GetScale(x, y, z);
        const int32_t height = field.GetImageHeight();
        // The cast keeps the fraction: with integers a 480 by 640 image would give 0. A height or
        // width of 0 does give 0, and the command then ends before dividing by it.
        const double r = height ? static_cast<double>(field.GetImageWidth()) / height : 0.0;
        if (r == 0) return;
        // Fits y to the picture's proportions and keeps x and z. For a 640 by 480 image r is 4/3,
        // so an x of 4 gives a y of 3.
        field.SetScale(Vector(x, x / r, z));
        ShowObjectInfo(press.control, &field);
        press.marks.shape = press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    default:
        return;
    }
}

void RunMeshCommand(PanelPress& press) {
    TriMesh& mesh = static_cast<TriMesh&>(*press.object);
    switch (press.id) {
    case 30: {
        char path[dos::kMaxPath] = {};
        CopyText(path, mesh.GetRawFile());
        if (!SelectFile(kRawFiles, path, "SET RAW FILE")) return;
        // Only the name is stored here; the triangles stay as they are until button 37 reads the
        // file.
        mesh.SetRawFile(path);
        press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    case 36:
        SaveAsUserObject(mesh);
        return;
    case 37:
        ReadRawFile(press, mesh);
        return;
    case 38: {
        double angle = 0;
        if (!EditDouble(press, angle)) return;
        mesh.SetEdgeAngle(angle);
        // The angle must be set first, since the edges are rebuilt from it.
        mesh.BuildEdges();
        press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    default:
        return;
    }
}

void RunBlobCommand(PanelPress& press) {
    Blob& blob = static_cast<Blob&>(*press.object);
    switch (press.id) {
    case 40: {
        double v = 0;
        if (!EditDouble(press, v)) return;
        blob.SetThreshold(v);
        press.marks.shape = true;
        MarkSceneModified(press.control);
        return;
    }
    case 41: {
        char path[dos::kMaxPath] = {};
        if (!SelectFile(kBlobFiles, path, "IMPORT BLOB")) return;
        if (!blob.Import(path)) ErrorBox("IMPORT FAILED. CHECK\nZOBRA.ERR FOR REASON");
        // Set after a failed import as well, so the display is renewed whether or not the blob
        // changed.
        press.marks.shape = press.marks.refill = true;
        MarkSceneModified(press.control);
        return;
    }
    case 42:
        EvaluateBlob(press, blob);
        return;
    default:
        return;
    }
}

void RunPatchCommand(PanelPress& press) {
    Patch& patch = static_cast<Patch&>(*press.object);
    // Declared before the switch because C++ does not let a case label jump past an initialised
    // variable in the same scope.
    int32_t n = 0;
    double v = 0;
    switch (press.id) {
    case 40:
        if (!EditInt(press, n)) return;
        // USteps returns a reference, so this assignment writes into the patch itself. Cases that
        // store a value break to the shared call below; a cancelled edit returns before it.
        patch.USteps() = n;
        break;
    case 41:
        if (!EditInt(press, n)) return;
        patch.VSteps() = n;
        break;
    case 42:
        if (!EditDouble(press, v)) return;
        patch.Flatness() = v;
        break;
    default:
        return;
    }
    MarkSceneModified(press.control);
}
