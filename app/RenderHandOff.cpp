/*
 * Moves a scene from the modeller to the raytracer. RenderCommand passes through the texture check
 * and the export in ExportCommand, saves the scene and ends the control's run, so the raytracer is
 * started after the main loop and not from inside a command. The hand-off is then either
 * RenderThroughShell, which enters the export directory, runs GO.BAT and goes back to the old
 * drive and directory, or RewriteLoopBatch, which leaves the scene name in the batch file for the
 * next start. Both tell Polyray from the other targets by the shared ExportTarget.
 */
#include "app/RenderHandOff.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "app/MMControl.h"
#include "app/MdlResult.h"
#include "app/SceneFile.h"
#include "core/BatchWord.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "export/ExportScene.h"
#include "platform/Dos.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjectList.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/MessageBox.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

namespace {

constexpr const char* kPolyrayLog = "POLYERR.LOG";
// The read buffer is one byte larger than this, so a read that fills it shows that the log is too
// long for the notice.
constexpr size_t kLargestShownLog = 199;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The camera the 3-D view looks through, else the control's current one.
Camera* RenderCamera(MMControl& control) {
    // The views are asked in index order and the first 3-D view with a camera wins; a 3-D view
    // without one is passed over.
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        View* view = control.GetView(i);
        if (view && view->GetType() == k3DView && view->GetCamera()) return view->GetCamera();
    }
    return control.GetCurrentCamera();
}

// The export directory as the interpreter is to enter it: a drive letter
// of either case selects its drive, a path from the root lies on the
// current drive, any other below the current directory. Ends with '\'.
std::string ResolveDirectory(const char* configured) {
    std::string dir = configured ? configured : "";
    if (dir.empty()) return dir;
    if (dir.size() >= 2 && dir[1] == ':') {
        dir[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));
    } else if (dir[0] == '\\' || dir[0] == '/') {
        // GetDrive counts from 1 for A, so drive 3 gives 'A' + 2 = 'C', and "\OUT" becomes
        // "C:\OUT".
        dir = std::string(1, static_cast<char>('A' + dos::GetDrive() - 1)) + ":" + dir;
    } else {
        // With C:\ZOBRA as the current directory, "OUT" becomes "C:\ZOBRA\OUT\". The result holds
        // the full path, so it still names the same place after the directory changes.
        std::string current = GetCurrentDir();
        if (current.empty() || current.back() != '\\') current += '\\';
        dir = current + dir;
    }
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

void EnterDirectory(std::string& dir) {
    if (dir.empty()) return;
    // Needs the upper-case letter ResolveDirectory leaves: 'C' is 67, which gives drive 3. The
    // drive is changed before the directory.
    if (dir.size() >= 2 && dir[1] == ':') dos::SetDrive(dir[0] - 64);
    // "C:\OUT\" loses its last backslash, while "C:\" with its three characters is left alone.
    std::string bare = dir;
    // A drive's root keeps its backslash.
    if (bare.size() > 3 && (bare.back() == '\\' || bare.back() == '/')) bare.pop_back();
    dos::ChDir(bare.c_str());
}

// A failure to start the command comes first and is shown even with IgnoreErrorLevel set. That
// flag silences only what follows: the notice for a result of 1 and the box and log line for a
// negative one. A result above 1 brings no message.
void ReportShellResult(int result) {
    if (result == 0) return;
    switch (dos::ExecErrno()) {
    case 1: ErrorBox("System() Call Error!\nNo such file."); return;
    case 2: ErrorBox("System() Call Error!\nArgument List too long."); return;
    case 3: ErrorBox("System() Call Error!\nExec format error."); return;
    case 5: ErrorBox("System() Call Error!\nNot enough memory."); return;
    default: break;
    }
    if (IgnoreErrorLevel) return;
    if (result == 1) {
        NoticeBox("RAYTRACER RETURNED AN ERROR!\nCHECK DOS-SCREEN (Alt-F5) FOR REASON.");
    } else if (result < 1) {
        ErrorBox("System() Call Error!\nUnknown error type!");
        WriteLog("System() Call Error: Unknown error type %d, return was %d", dos::ExecErrno(), result);
    }
}

void ShowPolyrayLog() {
    // The name has no path, so this must run while the export directory is still the current one.
    std::FILE* log = dos::Fopen(kPolyrayLog, "rb");
    if (!log) return;
    char bytes[kLargestShownLog + 1];
    const size_t n = std::fread(bytes, 1, sizeof bytes, log);
    std::fclose(log);
    if (n == 0 || n > kLargestShownLog) return;
    NoticeBox(BreakPolyrayLog(std::string(bytes, n)).c_str());
}

// A whole line of a text file, however long; false at the end.
bool ReadLine(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    // A last line without a newline still counts as a line. An empty line in the middle has
    // already returned true above, with empty text.
    return !line.empty();
}

}  // namespace

bool CheckTextures(MMControl& control, bool report) {
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Obj* object = o->AsObj();
        Obj* untextured = object ? object->FindUntextured() : nullptr;
        if (!untextured) continue;
        // The object is selected and the views redrawn before the notice, so the user sees which
        // one is meant while the box is open.
        SelectObject(control, untextured);
        control.RedrawViews();
        char text[128];
        std::snprintf(text, sizeof text, "OBJECT '%s'\nHAS NO TEXTURE", untextured->GetName());
        NoticeBox(text);
        return false;
    }
    if (report) NoticeBox("ALL OBJECTS\nHAVE TEXTURES");
    return true;
}

ExportSettings ExportSettingsFor(MMControl& control) {
    ExportSettings s;
    s.width = control.renderWidth;
    s.height = control.renderHeight;
    s.antialias = control.antialiasThreshold;
    s.antialiasMethod = control.antialiasMethod;
    s.jitterAmount = control.jitterAmount;
    s.jitterDepth = control.antialiasDepth;
    s.maxTraceLevel = control.maxTraceLevel;
    s.pauseAfter = control.pauseAfterRender != 0;
    s.display = control.displayWhileRendering != 0;
    s.verbose = control.verbose != 0;
    s.continueTrace = control.continueRender != 0;
    s.interruptable = control.interruptableRender != 0;
    // The order here is left, bottom, right, top; the scene file stores the same four as left,
    // right, bottom, top.
    s.region[0] = RenderRegion.left;
    s.region[1] = RenderRegion.bottom;
    s.region[2] = RenderRegion.right;
    s.region[3] = RenderRegion.top;
    // The settings point to the live camera list and hold no copy of it, so they are for use at
    // once, as ExportCommand does.
    s.cameras = &SceneCameras;
    s.currentCamera = RenderCamera(control);
    s.printPathPov = PrintPathPov;
    s.printPathPolyray = PrintPathPolyray;
    s.includeFilePov = IncludeFilePov;
    s.includeFilePolyray = IncludeFilePolyray;
    s.askOnExport = AskOnExport != 0;
    s.iniPath = IniFilePath;
    return s;
}

bool ExportCommand(MMControl& control) {
    // The check runs without its report: a scene that passes goes straight on to the export, with
    // no notice to confirm.
    if (CheckTexturesOnExport && !CheckTextures(control, false)) return false;
    return ExportScene(ExportSettingsFor(control), SceneName);
}

void RenderCommand(MMControl& control, Dialog* active) {
    if (ExportCommand(control)) {
        DataFile file;
        // With the shell the scene goes to a file of its own and the user's scene file is not
        // written. Otherwise it must be SceneName, since that is the name RewriteLoopBatch gives
        // to the next start.
        file.SetName(RenderWithShell ? "RENDR$$$.MDL" : SceneName);
        const int32_t result = SaveScene(control, file);
        if (result != 0) {
            char text[256];
            std::snprintf(text, sizeof text, "SAVE ERROR :\n'%s'!", MdlResultName(result));
            ErrorBox(text);
        } else {
            if (control.editPanel && control.editPanel->IsOpen()) control.editPanel->Close();
            // Set only after both export and save have succeeded; after a failure of either the
            // control keeps running and the scene stays open.
            control.SetDone(true);
            control.renderFlag = 1;
        }
    }
    if (active && active->IsOpen()) active->Close();
}

void RenderThroughShell(MMControl& control) {
    control.HideViews();
    control.ClosePanels();
    // Drive and directory are noted before EnterDirectory changes them; both are needed for the
    // way back.
    const int drive = dos::GetDrive();
    char remembered[dos::kMaxPath] = {};
    dos::GetCwd(remembered, sizeof remembered);

    // A target other than these two gives an empty directory: nothing is entered and GO.BAT is
    // looked for where the program stands.
    const char* configured = ExportTarget == kExportPovray    ? PrintPathPov
                             : ExportTarget == kExportPolyray ? PrintPathPolyray
                                                              : "";
    std::string dir = ResolveDirectory(configured);
    // Only a log of this run is shown.
    if (ExportTarget == kExportPolyray && !dir.empty()) dos::Remove((dir + kPolyrayLog).c_str());
    EnterDirectory(dir);
    const int result = DosShell(CommandWord(dir + "GO.BAT").c_str(), "\nCalling Raytracer ....\n\n");
    ReportShellResult(result);
    // Comes before the return to the old directory, because the log is opened by its bare name.
    if (ExportTarget == kExportPolyray) ShowPolyrayLog();

    dos::SetDrive(drive);
    dos::ChDir(remembered);
    HideCursor();
    RestoreMainScreen(control);
    ShowCursor();
}

// The 20 positions are counted from the last break, not from the start of the text: when the first
// blank at or after 20 is at 23, it becomes the line break and the next search begins at 43. A
// stretch without blanks is never cut, so a line can be longer than 20.
std::string BreakPolyrayLog(const std::string& raw) {
    std::string text = raw;
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    size_t pos = 20;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] != ' ') ++pos;
        if (pos >= text.size()) break;
        text[pos] = '\n';
        pos += 20;
    }
    return text;
}

// The program name is found in any case, and a rewritten line comes out wholly in upper case. What
// follows the last blank is replaced: "zobra.exe -w old.mdl" with NEW.MDL for the name becomes
// "ZOBRA.EXE -W NEW.MDL". A line without a blank has no switches to keep and becomes a fresh call
// with -B.
bool RewriteBatchLine(const std::string& line, const char* sceneFile, std::string& out) {
    const std::string upper = Upper(line);
    if (upper.find("ZOBRA.EXE") == std::string::npos) {
        out = line;
        return false;
    }
    const std::string name = BatchWord(sceneFile ? sceneFile : "");
    size_t blank = std::string::npos;
    for (size_t i = upper.size(); i-- > 1;) {
        if (upper[i] == ' ') {
            blank = i;
            break;
        }
    }
    out = Upper(blank != std::string::npos ? upper.substr(0, blank + 1) + name : "ZOBRA.EXE -B " + name);
    return true;
}

// The exit code depends on the target alone and is returned on each path, so trouble with the
// batch file is logged at most and never changes how the program ends.
int RewriteLoopBatch() {
    const int code = ExportTarget == kExportPolyray ? 16 : 17;
    const std::string batch = std::string(HomeDir) + LoopBatchFile;
    const std::string temp = std::string(HomeDir) + "ABCTEMP.$$$";
    std::FILE* in = dos::Fopen(batch.c_str(), "r");
    if (!in) {
        WriteLog("RENDER: Cannot open Batch %s", batch.c_str());
        return code;
    }
    std::FILE* out = dos::Fopen(temp.c_str(), "w");
    if (!out) {
        std::fclose(in);
        return code;
    }
    const char* scene = GetFileName(SceneName);
    bool written = true;
    for (std::string line, rewritten; ReadLine(in, line);) {
        RewriteBatchLine(line, scene, rewritten);
        // After the first failed write the flag stays false and nothing more is written.
        written = written && std::fputs(rewritten.c_str(), out) >= 0 && std::fputc('\n', out) != EOF;
    }
    std::fclose(in);
    // The close stands first in the expression so that it runs even after a failed write; it also
    // flushes, so a full disk may show only here.
    written = std::fclose(out) == 0 && written;
    if (!written) {
        // A short copy must not take the batch file's place.
        WriteLog("RENDER: Cannot write %s", temp.c_str());
        dos::Remove(temp.c_str());
        return code;
    }
    // The copy is complete and closed by now. The old file is removed first to free its name for
    // the rename.
    if (dos::Remove(batch.c_str()) && !dos::Rename(temp.c_str(), batch.c_str())) {
        WriteLog("Cannot rename %s to %s", temp.c_str(), batch.c_str());
    }
    return code;
}
