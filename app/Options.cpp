/*
 * Moves the live options between MMControl, the ExportTarget global and the OPTIONS section of an
 * INI file. ReadOptions walks the section line by line and hands each keyword to ReadOption, which
 * takes its values word by word from an OptionLine over the same DataFile; afterwards a few values
 * are brought into range and the scramble setting goes to the views. WriteOptions formats the same
 * keys, except POLYBIAS, and stores them through IniFile. A null path means ZOBRA.INI in the home
 * directory for both.
 */
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/MMControl.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "views/View.h"

namespace {

constexpr const char* kSection = "OPTIONS";

std::string DefaultIniPath() { return std::string(HomeDir) + "ZOBRA.INI"; }

// The result may point into holder, so the caller must keep holder alive and unchanged for as long
// as it uses the path.
const char* PathOrDefault(const char* iniPath, std::string& holder) {
    if (iniPath) return iniPath;
    holder = DefaultIniPath();
    return holder.c_str();
}

// The values after the key, one word at a time, as the user wrote them.
class OptionLine {
public:
    explicit OptionLine(DataFile& file) : file(file) {}

    // The next word, empty when the line has none.
    std::string Word() {
        char word[DataFile::kStrnSize] = {};
        file.ReadStrn(word);
        return word;
    }
    // Anything but YES in either case, a missing word included, counts as off.
    bool Flag() { return EqualIgnoreCase(Word().c_str(), "YES"); }

    // An integer word as a signed 16-bit value; false (value kept) when the
    // word is missing or no integer.
    bool Int(int32_t& value) {
        const std::string w = Word();
        if (w.empty()) return false;
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(w.c_str(), &end, 10);
        // The whole word must be used up: "12abc" is refused rather than read as 12.
        if (end == w.c_str() || *end) return false;
        // The cast keeps the low 16 bits, so 40000 is stored as -25536.
        value = static_cast<int16_t>(v);
        return true;
    }
    // A finite number; false (value kept) otherwise.
    bool Float(float& value) {
        const std::string w = Word();
        if (w.empty()) return false;
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        // strtod also accepts words such as "inf" and "nan", which are refused here. The limit
        // lies just below the largest float, so the cast that follows cannot overflow.
        if (end == w.c_str() || *end || !std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
        value = static_cast<float>(v);
        return true;
    }

private:
    DataFile& file;
};

// The leading integer of a text: blanks, an optional sign and digits.
int32_t LeadingInt(const char* text) {
    // Parsing stops at the first character that is no digit: "640x480" gives 640. Text without a
    // leading number gives 0.
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void ReadResolution(MMControl& c, const std::string& word) {
    const char* x = std::strchr(word.c_str(), 'x');
    if (!x) x = std::strchr(word.c_str(), 'X');
    if (!x) {
        WriteLog("INI: No 'x' found in '%s' for Resolution", word.c_str());
        return;
    }
    // For "640x480" the width is read from the start and the height from behind the x. A part that
    // gives 0 is raised to 1 at the end of ReadOptions.
    c.renderWidth = LeadingInt(word.c_str());
    c.renderHeight = LeadingInt(x + 1);
}

// An unknown name is only logged: ExportTarget keeps its value and the section does not fail.
void ReadRaytracer(const std::string& word) {
    if (EqualIgnoreCase(word.c_str(), "POV")) {
        ExportTarget = kExportPovray;
    } else if (EqualIgnoreCase(word.c_str(), "POLYRAY")) {
        ExportTarget = kExportPolyray;
    } else {
        WriteLog("INI: Illegal value '%s' for Raytracer", word.c_str());
    }
}

// One key line of the section; false when a number of it was unreadable.
bool ReadOption(MMControl& c, const char* key, OptionLine& in) {
    bool ok = true;
    auto three = [&](float* steps) {
        // The read stands before the && so that a bad word does not stop the later ones: "1 ? 3"
        // still sets the first and third step, and the line fails.
        for (int i = 0; i < 3; ++i) ok = in.Float(steps[i]) && ok;
    };
    // The comparison is case-sensitive, so the key has to arrive in capitals. An unknown key
    // matches no branch and counts as read.
    if (!std::strcmp(key, "RAYTRACER")) {
        ReadRaytracer(in.Word());
    } else if (!std::strcmp(key, "RESOLUTION")) {
        ReadResolution(c, in.Word());
    } else if (!std::strcmp(key, "ANTIALIAS")) {
        ok = in.Float(c.antialiasThreshold);
    } else if (!std::strcmp(key, "ANTIALIASMETHOD")) {
        ok = in.Int(c.antialiasMethod);
    } else if (!std::strcmp(key, "JITTERRAYS")) {
        ok = in.Float(c.jitterAmount);
        ok = in.Int(c.antialiasDepth) && ok;
    } else if (!std::strcmp(key, "PAUSEAFTER")) {
        c.pauseAfterRender = in.Flag();
    } else if (!std::strcmp(key, "DISPLAY")) {
        c.displayWhileRendering = in.Flag();
    } else if (!std::strcmp(key, "VERBOSE")) {
        c.verbose = in.Flag();
    } else if (!std::strcmp(key, "CONTINUE")) {
        c.continueRender = in.Flag();
    } else if (!std::strcmp(key, "INTERRUPTABLE")) {
        c.interruptableRender = in.Flag();
    } else if (!std::strcmp(key, "MAXTRACELEVEL")) {
        ok = in.Int(c.maxTraceLevel);
    } else if (!std::strcmp(key, "SNAP")) {
        const std::string w = in.Word();
        c.snapping = EqualIgnoreCase(w.c_str(), "ON") || EqualIgnoreCase(w.c_str(), "YES");
    } else if (!std::strcmp(key, "SNAPSCALE")) {
        three(c.snapScale);
    } else if (!std::strcmp(key, "SNAPROT")) {
        three(c.snapRotate);
    } else if (!std::strcmp(key, "SNAPTRANS")) {
        three(c.snapTranslate);
    } else if (!std::strcmp(key, "UNDOBUFFERSIZE")) {
        // Starts from the present limit and is passed on only after a good read, so a bad word
        // leaves the undo buffer alone.
        int32_t limit = c.undoBuffer.GetLimit();
        ok = in.Int(limit);
        if (ok) c.undoBuffer.SetLimit(limit);
    } else if (!std::strcmp(key, "SCRAMBLEVIEWS")) {
        c.scrambleViews = in.Flag();
    } else if (!std::strcmp(key, "POLYBIAS")) {
        // Taken when readable; it never fails the section.
        in.Float(c.bias);
    }
    return ok;
}

const char* YesNo(uint8_t on) { return on ? "Yes" : "No"; }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 159 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Steps(const float* s) {
    return Format("%.5f %.5f %.5f", static_cast<double>(s[0]), static_cast<double>(s[1]),
                  static_cast<double>(s[2]));
}

}  // namespace

bool ReadOptions(MMControl& control, const char* iniPath) {
    std::string holder;
    const char* path = PathOrDefault(iniPath, holder);
    DataFile file;
    if (!file.Open(path, DataFile::kRead | DataFile::kMustExist)) return false;
    if (!file.FindSection(kSection)) {
        file.Close();
        return false;
    }
    // One unreadable number makes the result false, but the loop goes on, so the remaining keys
    // still take effect.
    bool result = true;
    OptionLine in(file);
    while (file.NextLine(true) && !file.EndOfSection()) {
        char key[DataFile::kLineSize] = {};
        if (!file.ReadKeyword(key) || !key[0]) continue;
        if (!ReadOption(control, key, in)) result = false;
    }
    file.Close();

    // These limits apply after the whole section, whether or not its lines were present. The depth
    // range 1 to 9 matches the nine entries of the options dialog's grid list.
    if (control.antialiasDepth < 1) control.antialiasDepth = 1;
    if (control.antialiasDepth > 9) control.antialiasDepth = 9;
    if (control.renderWidth < 1) control.renderWidth = 1;
    if (control.renderHeight < 1) control.renderHeight = 1;
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        if (View* v = control.GetView(i)) v->SetScrambled(control.scrambleViews != 0);
    }
    return result;
}

bool WriteOptions(MMControl& control, const char* iniPath) {
    std::string holder;
    const char* path = PathOrDefault(iniPath, holder);
    IniFile ini(path);
    // A file that does not load is left alone and counts as success, so false means that saving
    // failed.
    if (!ini.Load()) return true;
    if (ini.FindSection(kSection)) {
        const MMControl& c = control;
        // Each value must be laid out as ReadOption takes it apart: JITTERRAYS, for example, holds
        // the amount first and the depth second.
        const std::string values[][2] = {
            {"RAYTRACER", ExportTarget == kExportPolyray ? "POLYRAY" : "POV"},
            {"RESOLUTION", Format("%dx%d", c.renderWidth, c.renderHeight)},
            {"ANTIALIAS", Format("%.5f", static_cast<double>(c.antialiasThreshold))},
            {"ANTIALIASMETHOD", Format("%d", c.antialiasMethod)},
            {"JITTERRAYS", Format("%.5f %d", static_cast<double>(c.jitterAmount), c.antialiasDepth)},
            {"PAUSEAFTER", YesNo(c.pauseAfterRender)},
            {"DISPLAY", YesNo(c.displayWhileRendering)},
            {"VERBOSE", YesNo(c.verbose)},
            {"CONTINUE", YesNo(c.continueRender)},
            {"INTERRUPTABLE", YesNo(c.interruptableRender)},
            {"MAXTRACELEVEL", Format("%d", c.maxTraceLevel)},
            {"SNAP", c.snapping ? "On" : "Off"},
            {"SNAPSCALE", Steps(c.snapScale)},
            {"SNAPROT", Steps(c.snapRotate)},
            {"SNAPTRANS", Steps(c.snapTranslate)},
            {"UNDOBUFFERSIZE", Format("%d", c.undoBuffer.GetLimit())},
            {"SCRAMBLEVIEWS", YesNo(c.scrambleViews)},
        };
        for (const auto& v : values) ini.Set(v[0].c_str(), v[1].c_str(), kSection);
    }
    return ini.SaveOrLog();
}
