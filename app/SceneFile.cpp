/*
 * Reads and writes the modeller's scene files and single-object files. LoadScene tells the two by
 * their first four letters and reads the sections in the fixed order in which SaveScene and
 * SaveObject write them, with the version deciding which sections an older file has. LoadObjects
 * serves both kinds, settles name clashes with the user and appends to ObjectList; links between
 * objects are resolved only once the list is read. The results land in shared globals such as
 * SceneParameters, RenderRegion, SceneTextures and SceneCameras. A change to a section's layout
 * therefore has to be made on both sides and needs a version test in the reader.
 */
#include "app/SceneFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/DataFile.h"
#include "core/Log.h"
#include "core/TextCopy.h"
#include "model/group/Group.h"
#include "model/group/ObjectFactory.h"
#include "platform/Dos.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureSymbol.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/LineEditor.h"
#include "ui/interaction/Status.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"

SceneParameterSet SceneParameters;
// Nonzero while LoadScene works; it is cleared on the early return too, when the file cannot be
// opened.
uint8_t SceneLoading = 0;

// The render region belongs to the same settings and goes back to its defaults with them;
// DisplayLevel is left as it is.
void ResetSceneParameters() {
    SceneParameters = SceneParameterSet{};
    RenderRegion = RenderArea{};
}

namespace {

constexpr char kSceneMagic[] = "MDLX";
constexpr char kObjectMagic[] = "MDLY";
// Four letters for the kind of file, then two decimal digits for the version.
constexpr size_t kHeaderSize = 6;
constexpr uint16_t kBufferSize = 4096;
constexpr int32_t kMergeNameLength = 15;
// Region words below this version are hundredths.
constexpr uint8_t kFirstThousandths = 36;
// The scales are stored as thousandths in 16 bits; 30.0 becomes 30000 and so still fits.
constexpr double kScaleLimit = 30.0;
constexpr uint16_t kScaleLimitWord = 30000;

// These values are stored in scene files, so a number must keep its meaning.
enum SelectionKind : uint8_t {
    kSelectNothing = 0,
    kSelectCamera = 1,
    kSelectTextureSymbol = 2,
    kSelectObject = 3,
};

// "C:\DIR\A.MDL" gives "A.MDL". The result points into the path passed in, so it lives no longer
// than that.
const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    return name;
}

// The free memory in kilobytes, shown in the memory field. The text is made
// again only when the figure moves: between objects it seldom does.
struct MemoryText {
    // No real figure is -1, so this value forces the text to be made at the next call.
    long shownKb = -1;
    char text[24] = {};
};

void ShowFreeMemory(MemoryText& memory) {
    const long kb = static_cast<long>(GetFreeMemory() / 1024);
    if (kb == memory.shownKb) return;
    memory.shownKb = kb;
    std::snprintf(memory.text, sizeof memory.text, "%ldK", kb);
    if (FreeMemoryLabel && FreeMemoryLabelSetText) FreeMemoryLabelSetText(FreeMemoryLabel, memory.text);
}

int32_t StreamResult(const DataFile& file) {
    return file.GetError() == DataFile::kOutOfMemory ? kSceneFileOutOfMemory : kSceneFileStreamError;
}

// A refused load takes back the textures it brought, and gives the
// textures it renamed their names again.
void DropTexturesAfter(Texture* last, const std::vector<TextureList::Renamed>& renamed = {}) {
    // Without a last texture the list was empty before the load, so the walk starts at the first
    // one.
    Texture* t = last ? SceneTextures.GetNext(last) : SceneTextures.GetFirst();
    while (t) {
        // The successor is fetched before the delete, as the texture cannot be asked afterwards.
        Texture* after = SceneTextures.GetNext(t);
        UnregisterName(t->GetName());
        SceneTextures.Delete(t);
        t = after;
    }
    // Latest first: a texture renamed twice ends with its first name.
    for (auto r = renamed.rbegin(); r != renamed.rend(); ++r) {
        // The present name must leave the registry before SetName replaces it; later it could no
        // longer be asked for.
        UnregisterName(r->texture->GetName());
        r->texture->SetName(r->name.GetText());
        RegisterName(r->name.GetText());
    }
}

int32_t StopLoading(DataFile& file, int32_t result) {
    file.Close();
    return result;
}

enum class NameAnswer { kTaken, kSkip, kNoEditor };

// Asks for a free name while the object's is taken; the proposal, a
// numbered variant, stays unregistered until the user takes it.
NameAnswer AskForFreeName(Obj* object) {
    char name[BaseObj::kMaxName + 1];
    CopyText(name, object->GetName());
    for (;;) {
        char proposal[LineEditor::kTextSize];
        CopyText(proposal, MakeUniqueName(name, true));
        // Taken out of the registry again at once; otherwise IsNameFree below would refuse the
        // very name proposed when the user simply accepts it.
        UnregisterName(proposal);
        // Without a canvas the editor is centred as on a 640 by 480 screen.
        const int32_t cx = ScreenCanvas ? ScreenCanvas->GetWidth() / 2 : 320;
        const int32_t cy = ScreenCanvas ? ScreenCanvas->GetHeight() / 2 : 240;
        auto* editor = new (std::nothrow) LineEditor(cx, cy, kMergeNameLength);
        if (!editor) return NameAnswer::kNoEditor;
        editor->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                          DialogBackColor);
        char prompt[64];
        std::snprintf(prompt, sizeof prompt, "%s EXISTS. NEW NAME : ", name);
        editor->SetLabel(prompt);
        char text[kMergeNameLength + 1];
        CopyText(text, proposal);
        const int32_t code = editor->Edit(text, sizeof text);
        delete editor;
        if (code == LineEditor::kCancelled || !text[0]) return NameAnswer::kSkip;
        // The name is set but not registered here; LoadObjects does that once the object is in the
        // list.
        if (IsNameFree(text)) {
            object->SetName(text);
            return NameAnswer::kTaken;
        }
        // A name that is taken as well becomes the base of the next proposal and appears in the
        // next prompt.
        CopyText(name, text);
    }
}

// The quadrant view of a file position: the control's, or before the views
// are laid out the screen view that becomes it, so that a scene saved then
// (a rescue save early in start-up) still holds its four records.
View* QuadrantView(MMControl& control, int i) {
    // Quadrants 0 and 1 lie crosswise to the screen views: quadrant 0 falls back on screen view 1
    // and quadrant 1 on view 0. The answer is never null, so callers use it unchecked.
    static constexpr int kScreenViewOfQuadrant[ViewCtrl::kViewCount] = {1, 0, 2, 3};
    if (View* v = control.GetView(i)) return v;
    return &ScreenViews[kScreenViewOfQuadrant[i]];
}

void ReadParameters(DataFile& file, uint8_t version) {
    uint16_t words[7] = {};
    for (uint16_t& w : words) file.ReadWord(w);
    SceneParameters.pictureWidth = words[0];
    SceneParameters.aspectRatio = words[1];
    // Brings old files to thousandths: 45 in a version 35 file becomes 450, while version 36
    // stores 450 itself. A word of 200 in the older file would make 2000 and is held at 1000.
    const int32_t factor = version < kFirstThousandths ? 10 : 1;
    // A damaged word never puts the region outside the view.
    auto region = [factor](uint16_t w) {
        const int32_t v = w * factor;
        return static_cast<uint16_t>(v > 1000 ? 1000 : v);
    };
    RenderRegion.left = region(words[2]);
    RenderRegion.right = region(words[3]);
    RenderRegion.bottom = region(words[4]);
    RenderRegion.top = region(words[5]);
    SceneParameters.seventh = words[6];
    // The height is not stored but derived, with the aspect ratio in thousandths: width 640 and
    // ratio 1333 give 640000 / 1333 = 480. A ratio of zero gives height 0 instead of a division by
    // zero.
    SceneParameters.pictureHeight =
        words[1] ? static_cast<int32_t>(words[0] * 1000 / words[1]) : 0;
    // Older files lack these words, and reading them regardless would swallow the start of the
    // next section. The present display level and scales then stay in force.
    if (version >= 14) file.ReadWord(DisplayLevel);
    if (version >= 15) {
        for (double& s : SceneParameters.scale) {
            uint16_t w = 0;
            file.ReadWord(w);
            // The reverse of ScaleWord: 1500 gives 1.5.
            s = w * 0.001;
        }
    }
}

// Changes the views while they, the cursor and the status window are off
// the screen; then each view's render region follows the settings.
template <class Change>
void ChangeViews(MMControl& control, Change change) {
    // The order of hiding and showing is mirrored: what goes off the screen first comes back last.
    HideCursor();
    StatusHide();
    control.HideViews();
    change();
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) QuadrantView(control, i)->UpdateRenderRegion();
    control.ShowViews();
    StatusShow();
    ShowCursor();
}

void ReadViews(MMControl& control, DataFile& file, uint8_t version) {
    ChangeViews(control, [&] {
        DebugLog("Reading views");
        // Files before version 30 hold one view less; the last quadrant then keeps the record it
        // has.
        const int count = version >= 30 ? ViewCtrl::kViewCount : ViewCtrl::kViewCount - 1;
        for (int i = 0; i < count && !file.HasError(); ++i) QuadrantView(control, i)->Load(file);
        if (version >= 30) StatusStep(0);
    });
}

// What a scene file's head sets before its objects are counted, kept so
// that a load refused at the count leaves it as it was.
struct SceneHead {
    SceneParameterSet parameters;
    RenderArea region;
    uint16_t displayLevel = 0;
    View::Record views[ViewCtrl::kViewCount];
};

SceneHead KeepSceneHead(MMControl& control) {
    SceneHead head;
    head.parameters = SceneParameters;
    head.region = RenderRegion;
    head.displayLevel = DisplayLevel;
    // Taken from the same views that Load fills, so this also works before the control has its
    // own.
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) head.views[i] = QuadrantView(control, i)->GetRecord();
    return head;
}

void RestoreSceneHead(MMControl& control, const SceneHead& head) {
    SceneParameters = head.parameters;
    // The region must be back before ChangeViews runs, since each view's own region is worked out
    // again there.
    RenderRegion = head.region;
    DisplayLevel = head.displayLevel;
    ChangeViews(control, [&] {
        for (int i = 0; i < ViewCtrl::kViewCount; ++i) QuadrantView(control, i)->SetRecord(head.views[i]);
    });
}

void ReadSelection(MMControl& control, DataFile& file, uint8_t version) {
    DebugLog("Loading name of selected object");
    uint8_t kind = 0;
    if (!file.ReadByte(kind) || kind == kSelectNothing) return;
    char name[DataFile::kStrnSize] = {};
    if (!file.ReadStrn(name)) return;
    DebugLog("Selected object is [%s]", name);
    BaseObj* found = nullptr;
    switch (kind) {
        case kSelectCamera:
            found = SceneCameras.FindByName(name);
            break;
        case kSelectTextureSymbol:
            if (version >= 30) {
                // A texture symbol is stored under the name of the object that carries it, so it
                // is reached through that owner.
                if (Obj* owner = FindObjectByName(control, name)) found = owner->GetTextureRef();
            }
            break;
        case kSelectObject:
            found = FindObjectByName(control, name);
            break;
        default:
            break;
    }
    // An unknown kind, or a name that is no longer found, leaves the selection as it was and does
    // not make the load fail.
    if (!found) return;
    StatusHide();
    SelectObject(control, found, false);
    StatusShow();
}

void ResolveSceneLinks() {
    // Resolving renames and moves nothing: every link is looked up in one index.
    SceneNameIndex names;
    IndexSceneNames(names);
    // The whole list has to be loaded by now, so that a link can also be found when its target
    // stands later in the list than the object naming it.
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) o->ResolveLinks();
}

// Neither a directory nor a device, a pipe or a socket is written over:
// the backup would rename it and the save would write into it.
bool IsWritableTarget(const char* path) {
    dos::FindData found;
    // Hidden and system entries and directories are asked for explicitly so that the search
    // reports them. A path that is not found is fine: the save creates it. A hidden file is found
    // too but not refused.
    if (!dos::FindFirst(path, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, &found)) {
        return true;
    }
    return (found.attrib & (dos::kAttrSystem | dos::kAttrDirectory)) == 0;
}

bool OpenForSaving(DataFile& file) {
    const char* path = file.GetPath();
    if (!path || !*path || !IsWritableTarget(path)) return false;
    // Open gets a copy, so the call does not depend on the pointer from GetPath staying valid
    // while the file changes.
    std::string target = path;
    return file.Open(target.c_str(), DataFile::kWrite | DataFile::kBinary);
}

void WriteHeader(DataFile& file, const char* magic) {
    file.Write(magic, 4);
    // Version 36 goes out as the characters '3' and '6'; LoadScene puts them together again as 3 *
    // 10 + 6. Two digits leave room up to 99.
    char digits[2] = {static_cast<char>('0' + kSceneFileVersion / 10),
                      static_cast<char>('0' + kSceneFileVersion % 10)};
    file.Write(digits, sizeof digits);
    file.SetVersion(kSceneFileVersion);
}

// Thousandths, cut and not rounded: 1.5 gives 1500. Values from 30.0 on are held at 30000 and
// negative ones at 0, so the conversion to 16 bits cannot wrap.
uint16_t ScaleWord(double value) {
    if (value >= kScaleLimit) return kScaleLimitWord;
    if (value <= 0) return 0;
    return static_cast<uint16_t>(value * 1000);
}

void WriteSelection(MMControl& control, DataFile& file) {
    BaseObj* selected = control.GetSelected();
    if (!selected) {
        // No name follows this byte, and ReadSelection stops after it for the same reason.
        file.WriteByte(kSelectNothing);
        return;
    }
    if (selected->GetKind() == kCamera) {
        file.WriteByte(kSelectCamera);
        file.WriteStrn(selected->GetName());
    } else if (selected->GetKind() == kTexture && selected->GetParent()) {
        file.WriteByte(kSelectTextureSymbol);
        file.WriteStrn(selected->GetParent()->GetName());
    } else {
        file.WriteByte(kSelectObject);
        file.WriteStrn(selected->GetName());
    }
}

// The progress windows the load in course opened; its end closes them.
int32_t LoadWindows = 0;

// Files from version 30 on name no file in the window.
void OpenLoadWindow(int32_t total, const char* fileName) {
    if (fileName) {
        StatusOpen(total, "Loading Scene %s ...", fileName);
    } else {
        StatusOpen(total, "Loading Scene ...");
    }
    ++LoadWindows;
}

}  // namespace

// Reads the count and then the objects one by one. Each failure closes the file through
// StopLoading, which LoadScene relies on; objects appended before the failure stay in the list.
int32_t LoadObjects(MMControl& control, DataFile& file) {
    (void)control;
    DebugLog("Reading Objects");
    uint16_t count = 0;
    if (!file.ReadWord(count)) return StopLoading(file, StreamResult(file));
    DebugLog("Loading %d objects", count);
    // Tested before a single object is made, so that LoadScene can still undo the whole load at
    // this point.
    if (!RoomForObjects(count)) {
        NoticeTooManyObjects();
        return StopLoading(file, kSceneFileTooManyObjects);
    }
    // Older files carry no total in their head, so the window opens only here, with the object
    // count for its length, and moves one step per object.
    const bool stepping = file.GetVersion() < 30;
    if (stepping) OpenLoadWindow(count, FileNamePart(file.GetPath()));
    MemoryText memory;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        if (!file.ReadByte(kind)) {
            DebugLog("Stream load error");
            return StopLoading(file, StreamResult(file));
        }
        ShowFreeMemory(memory);
        DebugLog("Loading object %d:  Type:%d  Mem:%s", i, kind, memory.text);
        bool known = false;
        Obj* object = LoadObjectOfKind(kind, file, known, RecordPlace::kTopLevel);
        // Must be tested before the null pointer: an unknown kind means a damaged file, whereas a
        // known kind without an object means that memory ran out.
        if (!known) {
            // A damaged file ends the load, never the session.
            WriteLog("FILE: Request to load strange object %d", kind);
            return StopLoading(file, kSceneFileStreamError);
        }
        if (!object) {
            DebugLog("Cannot create object");
            return StopLoading(file, kSceneFileOutOfMemory);
        }
        if (file.HasError()) {
            DebugLog("Stream load error");
            // The names its members and bound registered go with them.
            delete object;
            return StopLoading(file, StreamResult(file));
        }
        if (stepping) StatusStep(0);
        if (!IsNameFree(object->GetName())) {
            const NameAnswer answer = AskForFreeName(object);
            // The editor's own polls may have shown another figure.
            memory.shownKb = -1;
            if (answer == NameAnswer::kNoEditor) {
                delete object;
                return StopLoading(file, kSceneFileOutOfMemory);
            }
            if (answer == NameAnswer::kSkip) {
                delete object;
                // The user gave no name, so only this object is dropped; the loop goes on with the
                // next one.
                continue;
            }
        }
        // The list takes the object over only on success; until then it has to be deleted here.
        if (!ObjectList.Append(object)) {
            delete object;
            return StopLoading(file, kSceneFileOutOfMemory);
        }
        // Registered only after the append, so that an object dropped on the way leaves no name of
        // its own behind.
        RegisterName(object->GetName());
        DebugLog("Loaded Object [%s]", object->GetName());
    }
    DebugLog("Done Loading Objects");
    return kSceneFileSuccess;
}

int32_t LoadScene(MMControl& control, DataFile& file) {
    SceneLoading = 1;
    DebugLog("Starting to load.");
    LoadWindows = 0;
    const std::string path = file.GetPath();
    if (!file.Open(path.c_str(), DataFile::kRead | DataFile::kBinary)) {
        SceneLoading = 0;
        return kSceneFileNotFound;
    }
    file.SetReadBuffer(kBufferSize);
    int32_t result = kSceneFileSuccess;
    bool stopped = false;
    char header[kHeaderSize] = {};
    const bool headerRead = file.Read(header, sizeof header);
    // Computed before the letters are checked. For a file of neither kind the branches that test
    // the version are not entered.
    const uint8_t version = static_cast<uint8_t>((header[4] - '0') * 10 + (header[5] - '0'));
    file.SetVersion(version);
    const bool scene = headerRead && std::memcmp(header, kSceneMagic, 4) == 0;
    const bool object = headerRead && std::memcmp(header, kObjectMagic, 4) == 0;
    if (scene) {
        DebugLog("Reading a V%d file", version);
        // Has to come before ReadParameters and ReadViews, which overwrite what is kept here.
        const SceneHead head = KeepSceneHead(control);
        std::vector<TextureList::Renamed> renamed;
        if (version >= 7) {
            DebugLog("Reading parameters");
            if (version >= 30) {
                uint16_t total = 0;
                file.ReadWord(total);
                // The two extra steps are the one just below and the one at the end of ReadViews:
                // a stored total of 10 opens a window of 12.
                OpenLoadWindow(total + 2, nullptr);
                StatusStep(0);
            }
            ReadParameters(file, version);
        }
        if (version >= 8) ReadViews(control, file, version);
        // New textures are added behind this one, which is how DropTexturesAfter knows what the
        // load brought.
        Texture* const texturesBefore = static_cast<Texture*>(SceneTextures.GetLast());
        if (version >= 30) {
            DebugLog("Loading Texturelist");
            SceneTextures.Load(file, &renamed);
            DebugLog("Texturelist loaded");
        }
        if (!file.HasError()) {
            result = LoadObjects(control, file);
            // A failed LoadObjects has already closed the file, so the sections behind it must not
            // be read and the close below is left out.
            stopped = result != kSceneFileSuccess;
            DebugLog("Objects read");
        }
        // Only the refusal at the count is taken back; by then textures, parameters and views have
        // changed but no object has been added.
        if (result == kSceneFileTooManyObjects) {
            DropTexturesAfter(texturesBefore, renamed);
            RestoreSceneHead(control, head);
        }
        // Runs after a broken load too, because the objects read up to then remain in the scene.
        ResolveSceneLinks();
        if (!stopped && !file.HasError()) {
            DebugLog("Loading Cameras");
            SceneCameras.Load(file);
            DebugLog("Cameras loaded");
            if (version >= 23 && !file.HasError()) ReadSelection(control, file, version);
        }
        SceneCameras.ResolveLinks();
    } else if (object) {
        DebugLog("Reading a V%d file", version);
        Texture* const texturesBefore = static_cast<Texture*>(SceneTextures.GetLast());
        if (version >= 30) LoadObjectTextures(file, SceneTextures);
        if (!file.HasError()) {
            result = LoadObjects(control, file);
            stopped = result != kSceneFileSuccess;
        }
        // An object file sets no parameters or views and records no renames, so there are only
        // textures to drop.
        if (result == kSceneFileTooManyObjects) DropTexturesAfter(texturesBefore);
        ResolveSceneLinks();
    } else {
        result = kSceneFileNotMdl;
    }
    if (!stopped) {
        if (file.IsOpen()) file.Close();
        // A stream error counts only if nothing more exact is known; kSceneFileNotMdl, for
        // example, is kept.
        if (result == kSceneFileSuccess && file.HasError()) {
            DebugLog("Stream load error");
            result = StreamResult(file);
        }
    }
    file.FreeBuffer();
    SceneLoading = 0;
    // Comes last because the cameras a view may refer to are loaded behind the views in the file.
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) QuadrantView(control, i)->ResolveCamera();
    // Only the windows this load opened: a caller's own stays.
    for (; LoadWindows > 0; --LoadWindows) StatusClose();
    DebugLog("Loading done.");
    DebugLog("Leaving Load.");
    return result;
}

// The order of the writes is the file format and must match LoadScene step by step. The header is
// always that of the present version, so each section is written without a version test.
int32_t SaveScene(MMControl& control, DataFile& file) {
    if (!OpenForSaving(file)) return kSceneFileCannotCreate;
    file.SetWriteBuffer(kBufferSize);
    WriteHeader(file, kSceneMagic);
    // Counts primitives, for the length of the progress window; the number of list entries that
    // LoadObjects needs is written separately after the textures.
    const int32_t total = CountScenePrimitives();
    file.WriteWord(static_cast<uint16_t>(total));
    StatusOpen(total + 2, "Saving Objects ...");
    StatusStep(0);
    file.WriteWord(SceneParameters.pictureWidth);
    file.WriteWord(SceneParameters.aspectRatio);
    file.WriteWord(RenderRegion.left);
    file.WriteWord(RenderRegion.right);
    file.WriteWord(RenderRegion.bottom);
    file.WriteWord(RenderRegion.top);
    file.WriteWord(SceneParameters.seventh);
    file.WriteWord(DisplayLevel);
    for (double s : SceneParameters.scale) file.WriteWord(ScaleWord(s));
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) QuadrantView(control, i)->Save(file);
    StatusStep(0);
    SceneTextures.Save(file);
    file.WriteWord(ObjectList.GetCount());
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) o->Save(file);
    SceneCameras.Save(file);
    WriteSelection(control, file);
    StatusClose();
    file.Close();
    file.FreeBuffer();
    // Asked only after the close, so that an error while the last buffered bytes go out still
    // reaches the caller.
    return file.HasError() ? kSceneFileStreamError : kSceneFileSuccess;
}

int32_t SaveObject(MMControl& control, DataFile& file, Obj* object) {
    (void)control;
    if (!object || !OpenForSaving(file)) return kSceneFileCannotCreate;
    WriteHeader(file, kObjectMagic);
    // The textures precede the object, as LoadScene reads them before it calls LoadObjects.
    SaveObjectTextures(file, SceneTextures, object);
    // The count LoadObjects expects; with it one object is read exactly like a scene's list.
    file.WriteWord(1);
    object->Save(file);
    file.Close();
    return file.HasError() ? kSceneFileStreamError : kSceneFileSuccess;
}
