// The files menu's scene commands: a new scene, load, save, save as, save
// object and load and merge, each through the file dialog's scene class.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/AppGlobals.h"
#include "app/MMControl.h"
#include "app/MdlResult.h"
#include "app/SceneCommands.h"
#include "app/SceneFile.h"
#include "app/SceneOps.h"
#include "core/DataFile.h"
#include "core/TextCopy.h"
#include "platform/Dos.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/MessageBox.h"
#include "views/View.h"

namespace {

constexpr int32_t kSceneFileClass = 1;
// An object file's proposed name keeps this much of the object's name.
constexpr size_t kObjectFileNameLength = 8;

// The hourglass while a scene is deleted, read or written.
class Hourglass {
public:
    Hourglass() { SetCursorShape(kHourglassCursor); }
    ~Hourglass() { SetCursorShape(kArrowCursor); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

void ShowResult(const char* format, int32_t result) {
    // Its own notice has said it.
    if (result == kSceneFileTooManyObjects) return;
    char text[128];
    std::snprintf(text, sizeof text, format, MdlResultName(result));
    ErrorBox(text);
}

// Objects, cameras and the textures nothing uses any more (now all of
// them). Undo records would reach what is gone, so they go too, first: a
// record of many copies is not searched once for every object deleted.
void DeleteScene(MMControl& control) {
    Hourglass busy;
    control.undoBuffer.Clear();
    DeleteAllObjects(control);
    control.DeleteAllCameras();
    PurgeUnusedTextures(control);
}

void RebuildAndRedraw(MMControl& control) {
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
}

int32_t ReadScene(MMControl& control, const char* path) {
    DataFile file;
    file.SetName(path);
    Hourglass busy;
    return LoadScene(control, file);
}

bool FileExists(const char* path) {
    std::FILE* f = dos::Fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

void NewScene(MMControl& control) {
    if (VerifyBox3("DELETE SCENE\nIN MEMORY ?\n(CANNOT BE UNDONE)", "~YES", "~NO", nullptr) != 1) return;
    DeleteScene(control);
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        View* v = control.GetView(i);
        if (!v) continue;
        v->SetDefaults();
        v->UpdateScale();
        v->SetOwner(&control);
        v->Show();
    }
    RebuildAndRedraw(control);
    SceneName[0] = 0;
    control.SetModified(false);
    control.undoBuffer.Clear();
    ShowObjectInfo(control, nullptr);
}

void LoadSceneCommand(MMControl& control) {
    char path[sizeof SceneName];
    CopyText(path, SceneName);
    if (!SelectFile(kSceneFileClass, path, "LOAD SCENE")) return;
    bool cancelled = false;
    if (control.IsModified()) {
        const int32_t answer = VerifyBox3("DELETE SCENE IN MEMORY?\n(CANNOT UNDO THIS)", "~YES", "~NO", "~CANCEL");
        if (answer == 1) DeleteScene(control);
        cancelled = answer == 2;
    } else {
        DeleteScene(control);
    }
    // A kept scene with objects is never loaded over.
    if (!cancelled && CountSceneObjects() == 0) {
        CopyText(SceneName, path);
        const int32_t result = ReadScene(control, SceneName);
        if (result != kSceneFileSuccess) ShowResult("LOAD ERROR!\n'%s'!", result);
        control.SetModified(false);
    }
    RebuildAndRedraw(control);
}

void SaveSceneCommand(MMControl& control, bool saveAs) {
    if (saveAs || SceneName[0] == 0) {
        char path[sizeof SceneName];
        CopyText(path, SceneName);
        if (!SelectFile(kSceneFileClass, path, "SAVE SCENE")) return;
        CopyText(SceneName, path);
        control.SetModified(true);
    }
    if (SceneName[0] == 0) return;
    DataFile file;
    file.SetName(SceneName);
    int32_t result;
    {
        Hourglass busy;
        result = SaveScene(control, file);
    }
    RebuildAndRedraw(control);
    if (result != kSceneFileSuccess) {
        ShowResult("SAVE ERROR!\n'%s'!", result);
        return;
    }
    control.SetModified(false);
}

void SaveObjectCommand(MMControl& control) {
    BaseObj* selected = control.GetSelected();
    if (!selected) return;
    const int kind = selected->GetKind();
    Obj* object = selected->AsObj();
    if (kind == kCamera || kind == kTexture || kind == kBumpMap || !object) {
        ErrorBox("CAN ONLY SAVE OBJECTS, NOT\nCAMERAS OR TEXTURES!");
        return;
    }
    char path[sizeof SceneName];
    const size_t length = std::min(std::strlen(object->GetName()), kObjectFileNameLength);
    std::snprintf(path, sizeof path, "%.*s.MDL", static_cast<int>(length), object->GetName());
    if (!SelectFile(kSceneFileClass, path, "SAVE OBJECT")) return;
    if (FileExists(path) && VerifyBox3("FILE EXISTS.\nOVERWRITE?", "~YES", "~NO", nullptr) != 1) return;
    DataFile file;
    file.SetName(path);
    int32_t result;
    {
        Hourglass busy;
        result = SaveObject(control, file, object);
    }
    if (result != kSceneFileSuccess) ShowResult("SAVE ERROR :\n'%s'!", result);
}

void MergeSceneCommand(MMControl& control) {
    char path[sizeof SceneName] = {};
    if (!SelectFile(kSceneFileClass, path, "LOAD + MERGE SCENE")) return;
    const int32_t result = ReadScene(control, path);
    if (result != kSceneFileSuccess) ShowResult("LOAD ERROR :\n'%s'!", result);
    RebuildAndRedraw(control);
    // A merge refused at the limit has left the scene as it was.
    if (result != kSceneFileTooManyObjects) control.SetModified(true);
}
