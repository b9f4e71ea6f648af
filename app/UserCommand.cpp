/*
 * Expands a command template into the caller's fixed buffer. Expand walks the template, sending
 * literal text through Put and names through PutName, which checks and quotes them; scene name,
 * target and directories come from globals. A %P opens its dialog in the middle of the walk, so
 * prompts follow template order. Any failure travels up as false, and ExpandUserCommand then
 * discards the partial line.
 */
#include "app/UserCommand.h"

#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "core/BatchWord.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/FileDialog.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The scene's file name without its extension; empty while unnamed.
std::string SceneBaseName() {
    std::string name = GetFileName(SceneName);
    // Only the last extension goes: "A.B.SCN" gives "A.B".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// The current target's export directory as the raytracer's run sees it,
// ending in '\'.
std::string ExportDirectoryPath() {
    // Any other target gives an empty directory, and %R and %Q then hold the bare scene name.
    std::string directory = ExportTarget == kExportPovray    ? PrintPathPov
                            : ExportTarget == kExportPolyray ? PrintPathPolyray
                                                             : "";
    if (directory.empty()) return directory;
    if (directory.size() < 2 || directory[1] != ':') {
        std::string current = GetCurrentDir();
        // With "D:\WORK" current, "\OUT" becomes "D:\OUT" and "OUT" becomes "D:\WORK\OUT", before
        // the closing separator is added.
        if (IsSeparator(directory[0])) {
            // Rooted on the current drive.
            directory = current.substr(0, current.size() >= 2 && current[1] == ':' ? 2 : 0) + directory;
        } else {
            if (!current.empty() && !IsSeparator(current.back())) current += '\\';
            directory = current + directory;
        }
    }
    if (!IsSeparator(directory.back())) directory += '\\';
    return directory;
}

// The output being built, bounded by the caller's buffer.
class CommandLine {
public:
    CommandLine(char* out, size_t size) : out(out), size(size) {}

    bool Put(char c) {
        // One place is kept for the terminator: a size of 4 takes three characters and refuses the
        // fourth.
        if (length + 1 >= size) return Overflow();
        out[length++] = c;
        out[length] = 0;
        return true;
    }
    bool Put(const std::string& text) {
        for (char c : text) {
            if (!Put(c)) return false;
        }
        return true;
    }
    // A name as one word of the command: plain as it is, else quoted.
    bool PutName(const std::string& name) {
        for (char c : name) {
            // A double quote would end the quoted word early. The cast keeps characters above 127
            // from counting as negative, and so as control characters, where char is signed.
            if (c == '"' || static_cast<unsigned char>(c) < 32 || c == 127) {
                WriteLog("USERCMD: Cannot pass the name '%s' in a command", name.c_str());
                return false;
            }
        }
        // An empty name succeeds and adds nothing, not even a pair of quotes.
        return name.empty() || Put(CommandWord(name));
    }

private:
    bool Overflow() {
        WriteLog("USERCMD: Command line longer than %d characters", static_cast<int>(size - 1));
        return false;
    }

    char* out;
    size_t size;
    size_t length = 0;
};

// The class of a %P placeholder: '1' .. '9' and 'A'; 0 for any other.
int FileClassOf(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c == 'A') return 10;
    return 0;
}

bool PutChosenFile(CommandLine& line, char classChar) {
    const int fileClass = FileClassOf(classChar);
    // Tested before the dialog opens; a template ending in "%P" passes the terminator and fails
    // here too.
    if (fileClass == 0) return false;
    char path[dos::kMaxPath] = {};
    ShowCursor();
    const bool chosen = SelectFile(fileClass, path, "SELECT FILE");
    // Hidden again before the result is looked at, so a cancelled dialog leaves the cursor as a
    // chosen file does.
    HideCursor();
    return chosen && line.PutName(path);
}

bool Expand(CommandLine& line, const char* text) {
    for (const char* p = text; *p; ++p) {
        // A '%' as the last character has no partner and is copied as it is.
        if (*p != '%' || !p[1]) {
            if (!line.Put(*p)) return false;
            continue;
        }
        const char letter = p[1] >= 'a' && p[1] <= 'z' ? static_cast<char>(p[1] - 'a' + 'A') : p[1];
        const std::string base = SceneBaseName();
        bool ok = true;
        switch (letter) {
            case 'F':
                ok = line.PutName(base);
                break;
            case 'R':
            case 'Q':
                // While the scene is unnamed the placeholder vanishes, rather than leaving a bare
                // directory.
                if (!base.empty()) {
                    std::string file = ExportDirectoryPath() + base;
                    if (letter == 'R') file += ExportTarget == kExportPolyray ? ".PI" : ".POV";
                    ok = line.PutName(file);
                }
                break;
            case 'P':
                ok = PutChosenFile(line, p[2]);
                // "%P3" is three characters: this step, the one after the switch and the loop's
                // own pass them all. The test keeps p from stepping over the terminator.
                if (p[2]) ++p;
                break;
            default:
                // Copies the pair from the template, not from letter, so its case survives; "%%"
                // stays two signs.
                ok = line.Put(p[0]) && line.Put(p[1]);
                break;
        }
        if (!ok) return false;
        ++p;
    }
    return true;
}

}  // namespace

bool ExpandUserCommand(char* out, size_t size, const char* templateText) {
    if (!out || size == 0) return false;
    // An empty or null template puts no character, so the terminator must already be there.
    out[0] = 0;
    CommandLine line(out, size);
    if (Expand(line, templateText ? templateText : "")) return true;
    out[0] = 0;
    return false;
}
