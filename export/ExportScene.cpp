/*
 * Writes the scene as input for POV-Ray or Polyray, with a texture include, an options file and a
 * batch file that starts the renderer. Run settles the target and the paths, resets the shared
 * export state, asks about an existing scene file and reserves the identifiers before anything is
 * written. Options and batch come first, then the scene, which writes its texture include on the
 * way. A file that Open or Close cannot handle does not stop the run; its name is kept and shown
 * at the end.
 */
#include "export/ExportScene.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/BatchWord.h"
#include "core/DataFile.h"
#include "core/FixedFormat.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "core/NameList.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/group/Group.h"
#include "model/group/GroupMember.h"
#include "platform/Dos.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/texture/Texture.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/DosQueries.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"
#include "ui/interaction/Status.h"

const char* const kGeneratorLine = "//  ZOBRA.EXE V2.0.wat, the interactive 3-D scene modeller\n//\n";

namespace {

// kKeepScene leaves the existing scene file and its texture include alone but still rewrites the
// options and the batch file; kCancel writes nothing.
enum Overwrite { kWriteAll, kKeepScene, kCancel };

// Reads the input and drops the result. It is called between the steps of the export and before
// each object.
void Poll() {
    Point p;
    uint16_t buttons = 0;
    PollInput(&p, &buttons, false);
}

// The first file that failed, for the one box at the end.
struct Failures {
    std::string first;
    void Note(const char* path) {
        // Later failures are dropped, and only the file name is kept, without its directory, as it
        // goes into a message box.
        if (first.empty()) first = GetFileName(path);
    }
};

bool IsControl(char c) {
    // Without the cast a signed char above 127, such as an umlaut, would be negative and count as
    // a control character.
    return static_cast<unsigned char>(c) < 32 || c == 127;
}

// Text for a REM line: '%' doubled.
std::string RemText(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        // A single '%' starts a parameter or variable in a batch file, so 100%.MDL has to be
        // written as 100%%.MDL.
        if (*p == '%') out += '%';
    }
    return out;
}

// The lines of an INI section, raw with their line ends; empty and
// comment-only lines are left out.
void CopySection(std::FILE* out, const char* iniPath, const char* section) {
    // The user's section is optional: with no INI path, no file or no such section nothing is
    // copied, and this is not a failure.
    if (!iniPath || !*iniPath) return;
    DataFile ini;
    if (!ini.Open(iniPath, DataFile::kRead | DataFile::kMustExist)) return;
    if (!ini.FindSection(section)) return;
    while (ini.NextLine(true)) {
        if (ini.EndOfSection()) break;
        const char* raw = ini.GetLine();
        size_t n = std::strlen(raw);
        std::fwrite(raw, 1, n, out);
        // The last line of the INI file may lack its line end, and the next option would then run
        // on in the same line. The test for n == 0 comes first because raw[n - 1] would otherwise
        // reach before the text.
        if (n == 0 || raw[n - 1] != '\n') std::fputc('\n', out);
    }
}

void WriteDate(std::FILE* out) {
    dos::DateTime now = dos::Now();
    ExportFprintf(out, "//  Date : %02d/%02d/%d    (%02d.%02d.%d)\n//\n\n", now.month, now.day, now.year, now.day,
                  now.month, now.year);
}

// Every name that may become an identifier of this export, reserved so
// that no suffix makes another's identifier; a group's members with it.
void ReserveNames(Obj* object) {
    // AsObj can answer null for an entry of ObjectList, and ReserveSceneNames passes that on
    // unchecked.
    if (!object) return;
    ReserveExportIdentifier(object->GetName());
    Group* group = object->AsGroup();
    if (!group) return;
    for (GroupMember* m = group->GetMembers().First(); m; m = group->GetMembers().Next(m)) {
        ReserveNames(m->GetObject());
    }
}

// A missing texture counts as not patterned.
bool IsPatterned(const Texture* t) {
    return t && (t->GetKind() == Texture::kTiled || t->GetKind() == Texture::kMaterialMap);
}

// For POV-Ray: the targets whose texture a reference's own texture cannot
// be layered over, kept apart from their declarations.
void MarkTexturesApart(Obj* object) {
    if (!object) return;
    if (object->GetKind() == kObjRef) {
        auto* ref = static_cast<ObjRef*>(object);
        // The texture under the reference's: its target's, or through
        // references without one, theirs.
        Texture* own = ExportedTexture(ref);
        Texture* under = nullptr;
        // The limit of 64 steps ends the search even if references lead back to each other.
        int depth = 0;
        for (Obj* o = ref->GetTarget(); o && !under && depth < 64; ++depth) {
            under = ExportedTexture(o);
            o = o->GetKind() == kObjRef ? static_cast<ObjRef*>(o)->GetTarget() : nullptr;
        }
        // Every declaration under the reference goes without its texture:
        // a reference's declaration holds its target's.
        if (own && under && (IsPatterned(own) || IsPatterned(under))) {
            // Example: a reference with a tiled texture points to a second reference without one,
            // which points to a textured sphere. The search above finds the sphere's texture, and
            // this walk marks both the second reference and the sphere.
            int guard = 0;
            for (Obj* o = ref->GetTarget(); o && guard < 64; ++guard) {
                SetExportTextureApart(o);
                o = o->GetKind() == kObjRef ? static_cast<ObjRef*>(o)->GetTarget() : nullptr;
            }
        }
    }
    // References may also sit inside groups, at any depth, so the members are searched the same
    // way.
    Group* group = object->AsGroup();
    if (!group) return;
    for (GroupMember* m = group->GetMembers().First(); m; m = group->GetMembers().Next(m)) {
        MarkTexturesApart(m->GetObject());
    }
}

// Textures and objects draw on one set of identifiers, so the names of both are reserved together.
// This has to follow StartExportIdentifiers and precede the first written name.
void ReserveSceneNames() {
    for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) ReserveExportIdentifier(t->GetName());
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) ReserveNames(b->AsObj());
}

void CopyUserInclude(std::FILE* out, const char* path) {
    if (!path || !*path) return;
    std::FILE* in = dos::Fopen(path, "rt");
    // An include file that cannot be opened is left out without a message.
    if (!in) return;
    // A line longer than 198 characters arrives in several pieces. They join again in the output,
    // since fputs adds no line end of its own.
    char piece[199];
    while (std::fgets(piece, sizeof piece, in)) std::fputs(piece, out);
    std::fclose(in);
}

// Carries one export from start to end. It keeps a reference to the settings and the bare pointer
// to the scene path, so both must outlive it. NameIsUsable has to succeed before the paths are
// built, as it fills sceneName and baseName.
class SceneExport {
public:
    SceneExport(const ExportSettings& s, const char* path) : settings(s), scenePath(path) {}
    bool Run();

private:
    bool NameIsUsable();
    void WriteOptions();
    void WriteBatch(Overwrite answer);
    void WriteScene();
    bool WriteTextureInclude(const char* path);
    void WriteObjects(std::FILE* out);
    std::FILE* Open(const char* path);
    void Close(std::FILE* file, const char* path);

    const ExportSettings& settings;
    const char* scenePath;
    // Selects the syntax and the file names throughout. Run sets it from ExportTarget, where
    // anything but kExportPolyray means POV-Ray.
    bool pov = true;
    std::string directory;
    std::string baseName;     // N
    std::string sceneName;    // the scene path's file name, such as SCENE.MDL
    std::string optionsPath;
    std::string batchPath;
    std::string outputPath;   // D + N + .POV or .PI
    std::string includePath;  // the texture include, lower case
    Failures failures;
};

// Takes the name apart as well as checking it: SCENE.MDL gives the base name SCENE. A null path,
// or a name with nothing before its only dot, leaves the base name empty and is refused.
bool SceneExport::NameIsUsable() {
    const char* file = scenePath ? GetFileName(scenePath) : "";
    sceneName = file;
    baseName = file;
    size_t dot = baseName.rfind('.');
    if (dot != std::string::npos) baseName.erase(dot);
    if (baseName.empty()) {
        ErrorBox("SCENE HAS NO NAME.\nSAVE IT FIRST!");
        return false;
    }
    // The name goes into batch lines, comment lines and, as the include's name, between quotes. A
    // quote or a line break in it would end those early.
    for (char c : sceneName) {
        if (c == '"' || IsControl(c)) {
            ErrorBox("SCENE NAME NOT USABLE\nFOR GO.BAT!");
            return false;
        }
    }
    return true;
}

// Mode "wt" empties an existing file at once. On failure the path is noted here, so callers only
// need to return.
std::FILE* SceneExport::Open(const char* path) {
    std::FILE* file = dos::Fopen(path, "wt");
    if (!file) failures.Note(path);
    return file;
}

// A file that opened may still fail by the time it is closed, so a false answer from
// CloseExportFile counts like a failed opening.
void SceneExport::Close(std::FILE* file, const char* path) {
    if (file && !CloseExportFile(file)) failures.Note(path);
}

void SceneExport::WriteOptions() {
    std::FILE* out = Open(optionsPath.c_str());
    if (!out) return;
    // The region is given in thousandths, with rows counted from the bottom, while the renderer
    // counts them from the top. Hence 1 - r: r[1] = 250 gives +er0.75 as the end row and r[3] =
    // 900 gives +sr0.1 as the start row. The full range, 0 to 1000, writes no option.
    const uint16_t* r = settings.region;
    if (pov) {
        CopySection(out, settings.iniPath, "POV DEFFILE");
        ExportFprintf(out, "-w%d\n-h%d\n", static_cast<int>(settings.width), static_cast<int>(settings.height));
        if (r[0] > 0) ExportFprintf(out, "+sc%s\n", FormatDouble(r[0] * 0.001, 4));
        if (r[1] > 0) ExportFprintf(out, "+er%s\n", FormatDouble(1 - r[1] * 0.001, 4));
        if (r[2] < 1000) ExportFprintf(out, "+ec%s\n", FormatDouble(r[2] * 0.001, 4));
        if (r[3] < 1000) ExportFprintf(out, "+sr%s\n", FormatDouble(1 - r[3] * 0.001, 4));
        if (settings.antialias != 0) {
            ExportFprintf(out, "+a%s\n", FormatDouble(settings.antialias, 5));
            ExportFprintf(out, "+j%s\n", FormatDouble(settings.jitterAmount, 5));
            ExportFprintf(out, "+r%d\n", static_cast<int>(settings.jitterDepth));
        } else {
            std::fputs("-a\n", out);
        }
        std::fputs(settings.pauseAfter ? "+p\n" : "-p\n", out);
        // Written only when the display is off; otherwise no line appears here and the copied
        // section has the say. The same holds for +c below.
        if (!settings.display) std::fputs("-d\n", out);
        std::fputs(settings.verbose ? "+v\n" : "-v\n", out);
        if (settings.continueTrace) std::fputs("+c\n", out);
        std::fputs(settings.interruptable ? "+x\n" : "-x\n", out);
    } else {
        CopySection(out, settings.iniPath, "POLYRAY INIFILE");
        std::fputs("error_log polyerr.log\n", out);
        ExportFprintf(out, "resolution %d %d\n", static_cast<int>(settings.width), static_cast<int>(settings.height));
        ExportFprintf(out, "max_level %d\n", static_cast<int>(settings.maxTraceLevel));
        if (settings.antialias != 0) {
            ExportFprintf(out, "alias_threshold %s\n", FormatDouble(settings.antialias, 5));
            // Another method writes only the threshold and leaves the choice of filter open.
            switch (settings.antialiasMethod) {
                case 1: std::fputs("antialias filter\n", out); break;
                case 2: std::fputs("antialias adaptive1\n", out); break;
                case 3: std::fputs("antialias adaptive2\n", out); break;
                default: break;
            }
        } else {
            std::fputs("antialias none\n", out);
        }
        if (settings.verbose) {
            std::fputs(settings.display ? "status totals\n" : "status line\n", out);
        } else {
            std::fputs("status none\n", out);
        }
        if (!settings.display) std::fputs("display none\n", out);
        std::fputs(settings.interruptable ? "abort_test slow\n" : "abort_test off\n", out);
    }
    Close(out, optionsPath.c_str());
}

void SceneExport::WriteBatch(Overwrite answer) {
    std::FILE* out = Open(batchPath.c_str());
    if (!out) return;
    ExportFprintf(out, "@echo off\nREM\nREM Batch file for rendering %s\nREM\n", RemText(sceneName.c_str()).c_str());
    // The scene name itself may hold characters that the command line would split or interpret, so
    // the word passed on comes from BatchWord.
    std::string name = BatchWord(baseName);
    if (pov) {
        // The doubled signs come out as %1 to %4, which hand the arguments of GO.BAT on to the
        // called batch file.
        ExportFprintf(out, "call povtrace %s %s %%1 %%2 %%3 %%4\n", name.c_str(), "ZOBRAPOV.DEF");
    } else {
        ExportFprintf(out, "call pitrace %s ", name.c_str());
        if (settings.pauseAfter) std::fputs("-W ", out);
        if (settings.continueTrace) std::fputs("-R ", out);
        // A rewritten scene file carries the resolution in its viewpoint.
        if (answer == kKeepScene) {
            ExportFprintf(out, "-x%d -y%d ", static_cast<int>(settings.width), static_cast<int>(settings.height));
        }
        // Polyray gets the rows as line numbers from the top. With a height of 200, r[1] = 250 and
        // r[3] = 750 give -z50 150. The option is left out when the region covers the full height.
        const uint16_t* r = settings.region;
        if (r[1] > 0 || r[3] < 1000) {
            ExportFprintf(out, "-z%d", static_cast<int>((1 - r[3] * 0.001) * settings.height));
            ExportFprintf(out, " %d ", static_cast<int>((1 - r[1] * 0.001) * settings.height));
        }
        // fputs takes no format, so the percent signs stand single here.
        std::fputs("%1 %2 %3 %4\n", out);
    }
    Close(out, batchPath.c_str());
}

// Reports its own failures at once instead of noting them in failures. WriteScene turns the false
// answer into ExportFailed, so that Run fails without a second box.
bool SceneExport::WriteTextureInclude(const char* path) {
    std::FILE* out = CreateExportFile(path);
    if (!out) {
        ErrorBox("CANNOT CREATE\nTEXTURE INCLUDE!");
        return false;
    }
    if (pov) {
        std::fputs("//  Persistance of Vision Raytracer V2.2\n", out);
        ExportFprintf(out, "//  Texture include file for %s scene.\n//\n", sceneName.c_str());
        std::fputs("//  This file was generated for POV-Ray V2.2 by\n", out);
        std::fputs(kGeneratorLine, out);
    } else {
        std::fputs("//  Polyray Raytracer V1.8\n", out);
        ExportFprintf(out, "//  Texture include file for %s scene.\n//\n", sceneName.c_str());
        std::fputs("//  This file was generated for Polyray V1.8 by\n", out);
        std::fputs(kGeneratorLine, out);
        std::fputs("//\n", out);
    }
    std::fputs("//  NOTE: Do *NOT* remove the comment lines containing '$ZBR$'.\n//\n\n", out);
    if (SceneTextures.GetFirst()) std::fputs("// *******  T E X T U R E S  *******\n\n", out);
    for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) {
        // This marker line stands before each texture; the note written above asks users to leave
        // it in place.
        ExportFprintf(out, "\n\n//  $ZBR$: '%s'\n", CommentName(t->GetName()));
        if (pov) {
            t->WritePOV(1, out);
        } else {
            t->WritePolyray(1, out);
        }
    }
    if (!CloseExportFile(out)) {
        ErrorBox("CANNOT CREATE\nTEXTURE INCLUDE!");
        return false;
    }
    return true;
}

// Works in two passes over the list, because a declaration has to stand before the objects that
// refer to it. The first pass asks each Obj for its declaration, the second writes the bodies of
// the exportable ones.
void SceneExport::WriteObjects(std::FILE* out) {
    BoundCounter = 1;
    std::fputs("\n\n// ********  REFERENCED OBJECTS  *******\n\n", out);
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
        Obj* o = b->AsObj();
        if (!o) continue;
        Poll();
        // Starts each object at the left margin, whatever indent the one before it left behind.
        ExportIndent = 0;
        o->ExportDeclaration(out);
        if (o->TotalReferenceCount() != 0) std::fputs("\n\n", out);
    }
    std::fputs(pov ? "\n\n// ********  OBJECTS  *******\n\n" : "// ********  OBJECTS  *******\n", out);
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
        Obj* o = b->AsObj();
        if (!o) continue;
        Poll();
        ExportIndent = 0;
        if (o->IsExportable()) {
            o->ExportBody(out);
            std::fputs("\n\n", out);
        }
    }
}

void SceneExport::WriteScene() {
    std::FILE* out = Open(outputPath.c_str());
    if (!out) return;
    // The shared path and picture size are set before the first camera, light or object is
    // written.
    CopyText(ExportScenePath, outputPath.c_str());
    ExportWidth = settings.width;
    ExportHeight = settings.height;
    std::fputs(pov ? "//  Persistance of Vision Raytracer V2.2\n" : "//  Polyray Raytracer V1.8\n", out);
    std::fputs("//  World definition file.\n//\n", out);
    ExportFprintf(out, "//  Contains %d lights, %d textures and %d primitives.\n//\n", CountSceneLights(),
                  CountSceneTextures(), CountScenePrimitives());
    std::fputs(pov ? "//  This file was generated for POV-Ray V2.2 by\n"
                   : "//  This file was generated for Polyray V1.8 by\n",
               out);
    std::fputs(kGeneratorLine, out);
    WriteDate(out);
    // For Polyray the level stands in the options file, as max_level.
    if (pov) ExportFprintf(out, "#max_trace_level %d\n\n", static_cast<int>(settings.maxTraceLevel));
    CopyUserInclude(out, pov ? settings.includeFilePov : settings.includeFilePolyray);
    Poll();
    if (settings.cameras) ExportCameras(*settings.cameras, out, settings.currentCamera);
    Poll();
    if (CountSceneLights() > 0) {
        std::fputs(pov ? "// *******  L I G H T S *******\n" : "// *******  LIGHTS  *******\n", out);
    }
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
        if (Obj* o = b->AsObj()) {
            ExportIndent = 0;
            o->ExportLight(out);
        }
    }
    std::fputs("\n", out);
    Poll();
    // The scene is finished even without its textures, but the flag makes the export as a whole
    // fail.
    if (!WriteTextureInclude(includePath.c_str())) ExportFailed = 1;
    Poll();
    // The name alone is enough, since the include lies in the same directory as the scene file.
    const char* includeName = GetFileName(includePath.c_str());
    if (pov) {
        std::fputs("// ********  TEXTURES  *******\n//\n\n", out);
        ExportFprintf(out, "#include \"%s\"\n\n", includeName);
    } else {
        std::fputs("//\n// ********  TEXTURES  *******\n//\n\n", out);
        ExportFprintf(out, "include \"%s\"\n\n", includeName);
    }
    Poll();
    WriteObjects(out);
    Close(out, outputPath.c_str());
}

// Returns early only before the cursor changes, the identifiers start and the status opens, so
// those returns have nothing to undo. After that a cancelled export passes through the same
// closing steps as a full one.
bool SceneExport::Run() {
    uint8_t shape = GetCursorShape();
    ClearIncludedFiles();
    IncludeCounter = 1;
    ExportFailed = 0;
    TextureLocal = 1;
    pov = ExportTarget != kExportPolyray;
    if (!NameIsUsable()) return false;

    directory = pov ? settings.printPathPov : settings.printPathPolyray;
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '\\';
    optionsPath = directory + (pov ? "ZOBRAPOV.DEF" : "POLYRAY.INI");
    batchPath = directory + "GO.BAT";
    outputPath = directory + baseName + (pov ? ".POV" : ".PI");
    char include[dos::kMaxPath];
    std::snprintf(include, sizeof include, "%s%s", directory.c_str(), sceneName.c_str());
    // Replaces the scene's own extension: SCENE.MDL leads to scene.inc. LowerCase then changes the
    // directory part as well.
    SetExtension(include, "INC");
    LowerCase(include);
    includePath = include;

    dos::FindData found;
    // With kAttrDirectory the entry '.' matches too, so a subdirectory without files still counts
    // as present.
    if (!dos::FindFirst((directory + "*.*").c_str(), dos::kAttrDirectory, &found)) {
        ErrorBox("TARGET DIRECTORY\nNOT FOUND!");
        return false;
    }
    CopyText(ExportDirectory, directory.c_str());

    // One pass prepares all entries: matrices are updated from the identity, declaration marks of
    // an earlier export are cleared, and the steps for the status display are added up.
    uint16_t total = 0;
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
        Matrix identity;
        MatIdentity(identity);
        b->UpdateMatrix(identity);
        if (Obj* o = b->AsObj()) o->ClearDeclared();
        // The 16-bit total stops at its top rather than wrapping.
        int32_t sum = int32_t{total} + b->CountExportSteps();
        // Example: 65000 + 1000 is held at 65535, where wrapping would leave 464.
        total = static_cast<uint16_t>(sum < 0 ? 0 : sum > 0xFFFF ? 0xFFFF : sum);
    }

    Overwrite answer = kWriteAll;
    // Only the scene file raises the question; the options and the batch file are replaced without
    // asking.
    if (settings.askOnExport && FileExists(outputPath.c_str())) {
        switch (VerifyBox3("OUTPUT FILE EXISTS.\nOVERWRITE?", "~YES", "~NO", "~CANCEL")) {
            case 1:
                dos::Remove(outputPath.c_str());
                answer = kWriteAll;
                break;
            case 0: answer = kKeepScene; break;
            default: answer = kCancel; break;
        }
    }

    StartExportIdentifiers();
    ReserveSceneNames();
    ClearExportTextureApart();
    if (pov) {
        for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) MarkTexturesApart(b->AsObj());
    }
    // The counter is not reset here, so only its growth during this export is reported.
    const uint32_t nonFiniteBefore = NonFiniteFormatCount;
    SetCursorShape(1);
    StatusOpen(total, "Exporting scene to %s ....", GetFileName(outputPath.c_str()));
    if (answer != kCancel) {
        WriteOptions();
        Poll();
        WriteBatch(answer);
        Poll();
        if (answer == kWriteAll) WriteScene();
    }
    StatusClose();
    EndExportIdentifiers();
    ClearExportTextureApart();
    if (NonFiniteFormatCount != nonFiniteBefore) {
        WriteLog("EXPORT: %u values that are not finite numbers written as 0.",
                 static_cast<unsigned>(NonFiniteFormatCount - nonFiniteBefore));
    }
    ClearIncludedFiles();
    SetCursorShape(shape);
    // A cancelled export answers false without a message, as the user has chosen it.
    if (answer == kCancel) return false;
    if (!failures.first.empty()) {
        char text[dos::kMaxPath + 32];
        std::snprintf(text, sizeof text, "CANNOT CREATE\n%s!", failures.first.c_str());
        ErrorBox(text);
        return false;
    }
    return ExportFailed == 0;
}

}  // namespace

// Answers true only if the export was not cancelled and no failure was noted or flagged.
bool ExportScene(const ExportSettings& settings, const char* scenePath) {
    SceneExport run(settings, scenePath);
    return run.Run();
}
