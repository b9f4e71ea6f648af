/*
 * Fills the program's global settings with defaults and then overwrites them from the CONFIG
 * section of the settings file. ReadConfig finds the home directory from the program's path,
 * builds the default paths on it and calls ReadConfigFile, so the defaults must be in place before
 * the file is read. There each line's first word goes to ReadKey, which picks a reader that takes
 * the values from the same line. Missing, malformed or overlong values mostly leave the setting as
 * it was, but yes/no settings become 0. At the end the directory paths are completed and the two
 * export directories checked.
 */
#include "app/ConfigReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "platform/Dos.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/wire/WireDivisions.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Input.h"
#include "views/WireView.h"

namespace {

using Word = char[DataFile::kLineSize];

struct ModeName {
    const char* name;
    int32_t mode;
};

// The names must be upper case, because they are compared exactly with a word that has been
// upper-cased.
const ModeName kModeNames[] = {
    {"640X480X16", 3},    {"640X480X256", 4},   {"800X600X16", 5},     {"800X600X256", 6},
    {"1024X768X16", 7},   {"1024X768X256", 8},  {"1280X1024X16", 9},   {"1280X1024X256", 10},
    {"1600X1200X16", 11}, {"1600X1200X256", 12},
};

// A text that does not fit its field names another file or command: it is
// refused whole.
bool StoreText(char* field, size_t size, const char* text, const char* key) {
    // The terminating zero needs a place too: a field of 80 characters takes a text of at most 79.
    if (std::strlen(text) >= size) {
        WriteLog("CONFIG: %s value longer than %d characters ignored", key, static_cast<int>(size - 1));
        return false;
    }
    CopyText(field, size, text);
    return true;
}

// head + tail, or false (the field unchanged) when that does not fit.
bool JoinText(char* field, size_t size, const char* head, const char* tail, const char* what) {
    // Joined in a separate string first, so the field is written only once the whole length is
    // known to fit.
    std::string joined = std::string(head) + tail;
    return StoreText(field, size, joined.c_str(), what);
}

// The next word as a whole decimal number; false for a missing word or one
// that is not a number, the word consumed all the same.
bool ReadNumber(DataFile& file, long long& value) {
    Word word;
    if (!file.ReadKeyword(word) || !word[0]) return false;
    const char* digits = word;
    if (*digits == '+' || *digits == '-') ++digits;
    // A sign alone is not a number. The loop below also refuses words such as "12.5" or "10K", so
    // no leading part of a word is ever taken as the value.
    if (!*digits) return false;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    value = std::strtoll(word, nullptr, 10);
    return true;
}

// Signed 16-bit, as the file's own integer reads cut them.
bool ReadShort(DataFile& file, int16_t& value) {
    long long number;
    if (!ReadNumber(file, number)) return false;
    // Keeps the low 16 bits: 40000 becomes -25536. ReadMemoryUse casts back to unsigned and so
    // gets 40000 again.
    value = static_cast<int16_t>(number);
    return true;
}

// Like ReadShort, but keeps the low 32 bits. The value is unchanged when the word is missing or
// not a number.
bool ReadLong(DataFile& file, int32_t& value) {
    long long number;
    if (!ReadNumber(file, number)) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool ReadDecimal(DataFile& file, double& value) {
    Word word;
    if (!file.ReadKeyword(word) || !word[0]) return false;
    double number;
    // A NaN is the only value unequal to itself, so the second test refuses it.
    if (!ParseDouble(word, number) || number != number) return false;
    value = number;
    return true;
}

// The next word upper-cased; empty when there is none.
void ReadWord(DataFile& file, Word& word) {
    if (!file.ReadKeyword(word)) word[0] = 0;
}

// Anything but YES gives 0, including a missing word. A yes/no key without a value therefore
// switches its setting off instead of keeping it.
uint8_t ReadYes(DataFile& file) {
    Word word;
    ReadWord(file, word);
    return std::strcmp(word, "YES") == 0 ? 1 : 0;
}

// The quoted text of the line into the field; a missing or empty one keeps it.
void ReadText(DataFile& file, const char* key, char* field, size_t size) {
    Word text;
    file.GetQuotedText(text);
    if (text[0]) StoreText(field, size, text, key);
}
// Takes the size from the array itself, so a caller cannot pass a wrong one. It works for true
// arrays only, not for pointers.
template <size_t N>
void ReadText(DataFile& file, const char* key, char (&field)[N]) {
    ReadText(file, key, field, N);
}

void ReadMemoryUse(DataFile& file) {
    int16_t kb;
    // Each number stands alone: since a bad word is consumed, the second is still read from its
    // own place when the first is refused.
    if (ReadShort(file, kb)) CoordsSizeKB = static_cast<uint16_t>(kb);
    if (ReadShort(file, kb)) {
        EdgesSizeKB = static_cast<uint16_t>(kb);
        // Derived from the edge size, so it has to be set again whenever that changes.
        EdgeObjSizeKB = EdgeObjSizeFor(EdgesSizeKB);
    }
}

void ReadGraphicsMode(DataFile& file) {
    // A mode from the command line stands.
    if (GraphicsMode != 0) return;
    Word word;
    ReadWord(file, word);
    if (!word[0]) return;
    // The first GRAPHICSMODE line that sets a mode wins, because a later one finds GraphicsMode no
    // longer 0.
    for (const ModeName& m : kModeNames) {
        if (std::strcmp(word, m.name) == 0) {
            GraphicsMode = m.mode;
            return;
        }
    }
    // A word outside the table selects mode 1, with the number parsed from the word kept in
    // VesaModeNumber.
    GraphicsMode = 1;
    VesaModeNumber = ParseModeNumber(word);
}

void ReadWireDivisions(DataFile& file) {
    // The values belong to the divisions by position. A bad word skips only its own entry, and the
    // following words still go to theirs.
    for (int i = 0; i < kWireDivCount; ++i) {
        int16_t value;
        if (!ReadShort(file, value)) continue;
        // Made even within 16 bits before the lower bound.
        const auto even = static_cast<int16_t>((value + 1) & ~1);
        // Odd values go up to the next even one: 7 gives (7 + 1) & ~1 = 8, while 8 gives 9 & ~1 =
        // 8. The largest 16-bit value, 32767, becomes 32768 and wraps to -32768 before it gets
        // here.
        WireDivisions[i] = NormalizeWireDivision(even);
    }
}

void ReadKeyboardDelay(DataFile& file) {
    double seconds;
    if (!ReadDecimal(file, seconds)) return;
    // Hundredths, truncated, at least 1.
    const double hundredths = seconds * 100;
    // 0.255 seconds make 25.5 hundredths, stored as 25. Both limits are tested before the cast,
    // because converting a double outside the int32_t range is undefined.
    KeyRepeatDelay = hundredths >= 2147483647.0 ? INT32_MAX : hundredths < 1 ? 1 : static_cast<int32_t>(hundredths);
}

void ReadSkipDrives(DataFile& file) {
    Word word;
    ReadWord(file, word);
    if (word[0]) StoreText(SkipDrives, sizeof SkipDrives, word, "SKIPDRIVES");
}

void ReadLogVesa(DataFile& file) {
    // The key can only switch logging on. Without YES an earlier setting stands, and the message
    // appears whenever logging is on.
    if (ReadYes(file)) LogVesa = 1;
    if (LogVesa) {
        dos::Print("VESA Logging turned on. Please be patient at startup, it will take some\n"
                   "time and write a protocol to disk.\n");
    }
}

void ReadUserCommand(DataFile& file, const char* key) {
    // The character right after the 11 letters of USERCOMMAND. ReadKey has matched those letters,
    // so reading it stays inside the string; for the bare word it is the terminating zero, which
    // the range test refuses.
    const char digit = key[11];
    if (digit < '1' || digit > '0' + kUserCommandCount) {
        WriteLog("CONFIG: Cannot process User command [%s]", key);
        return;
    }
    char* command = UserCommands[digit - '1'];
    Word text;
    file.GetQuotedText(text);
    // An empty text clears the command, unlike in ReadText, where it keeps the old value.
    if (!text[0]) {
        command[0] = 0;
        return;
    }
    StoreText(command, kUserCommandSize, text, key);
}

void ReadIgnoreErrorLevel(DataFile& file) {
    Word word;
    ReadWord(file, word);
    // Accepts ON as well as YES, and like LOGVESA can only switch the setting on.
    if (std::strcmp(word, "YES") == 0 || std::strcmp(word, "ON") == 0) IgnoreErrorLevel = 1;
}

// Passes the line on by its first word. The names are compared exactly, except USERCOMMAND, which
// is matched by its beginning because a digit follows. An unknown key is ignored without a
// message.
void ReadKey(DataFile& file, const char* key) {
    if (std::strcmp(key, "MEMORYUSE") == 0) {
        ReadMemoryUse(file);
    } else if (std::strcmp(key, "LOOPBATCHFILE") == 0) {
        ReadText(file, key, LoopBatchFile);
    } else if (std::strcmp(key, "PRINTPATHPOV") == 0) {
        ReadText(file, key, PrintPathPov);
    } else if (std::strcmp(key, "PRINTPATHPOLYRAY") == 0) {
        ReadText(file, key, PrintPathPolyray);
    } else if (std::strcmp(key, "MODELPATH") == 0) {
        ReadText(file, key, ModelPath);
    } else if (std::strcmp(key, "INCLUDEFILEPOV") == 0) {
        ReadText(file, key, IncludeFilePov);
    } else if (std::strcmp(key, "INCLUDEFILEPOLYRAY") == 0) {
        ReadText(file, key, IncludeFilePolyray);
    } else if (std::strcmp(key, "TEXTURELIST") == 0) {
        ReadText(file, key, TextureListPath);
    } else if (std::strcmp(key, "PREDEFTEXTURES") == 0) {
        ReadText(file, key, PredefTexturesPath);
    } else if (std::strcmp(key, "STARTUPSCENE") == 0) {
        ReadText(file, key, StartupSceneName);
    } else if (std::strcmp(key, "COLORDEFINITION") == 0) {
        ReadText(file, key, ColorFilePath);
    } else if (std::strcmp(key, "CHECKTEXTURES") == 0) {
        CheckTexturesOnExport = ReadYes(file);
    } else if (std::strcmp(key, "ASKONEXPORT") == 0) {
        AskOnExport = ReadYes(file);
    } else if (std::strcmp(key, "RENDERWITHSHELL") == 0) {
        RenderWithShell = ReadYes(file);
    } else if (std::strcmp(key, "USELINEARFRAMEBUFFER") == 0) {
        UseLinearFrameBuffer = ReadYes(file);
    } else if (std::strcmp(key, "GRAPHICSMODE") == 0) {
        ReadGraphicsMode(file);
    } else if (std::strcmp(key, "WIREFRAMEDIVS") == 0) {
        ReadWireDivisions(file);
    } else if (std::strcmp(key, "KEYBOARDDELAY") == 0) {
        ReadKeyboardDelay(file);
    } else if (std::strcmp(key, "SKIPDRIVES") == 0) {
        ReadSkipDrives(file);
    } else if (std::strcmp(key, "USE3DTEXT") == 0) {
        USE3DTEXT = ReadYes(file);
    } else if (std::strcmp(key, "LOGVESA") == 0) {
        ReadLogVesa(file);
    } else if (std::strcmp(key, "VIEWLINES") == 0) {
        ReadLong(file, ViewLines);
    } else if (std::strncmp(key, "USERCOMMAND", 11) == 0) {
        ReadUserCommand(file, key);
    } else if (std::strcmp(key, "IGNOREERRORLEVEL") == 0) {
        ReadIgnoreErrorLevel(file);
    }
}

void EndWithBackslash(char* path, size_t size, const char* what) {
    const size_t length = std::strlen(path);
    // Either kind of slash counts as an ending. An empty path has none and becomes "\", the root
    // of the current drive. A path too full for one more character stays unchanged and is logged.
    if (length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/')) return;
    JoinText(path, size, std::string(path).c_str(), "\\", what);
}
template <size_t N>
void EndWithBackslash(char (&path)[N], const char* what) {
    EndWithBackslash(path, N, what);
}

bool DirectoryFound(const char* directory) {
    // The pattern is simply appended, so the directory must already end with a separator;
    // ReadConfigFile sees to that before it asks.
    const std::string pattern = std::string(directory) + "*.*";
    dos::FindData found;
    return dos::FindFirst(pattern.c_str(), dos::kAttrDirectory, &found);
}

// Until the time is the seconds past the start; a key moves the start back
// far enough to end it at once.
void WaitAfterWarning() {
    int64_t start = dos::Time();
    // Both sides are signed 64-bit values, so moving the start back cannot wrap around.
    while (static_cast<int64_t>(dos::Time()) < start + kConfigWarningSeconds) {
        if (KeyReady()) {
            GetKey(true);
            start -= 10;
        }
    }
}

// Needs HomeDir to be set already. With an empty HomeDir the paths are relative to the current
// directory. A path that does not fit leaves its field as it was.
void SetDefaultPaths() {
    JoinText(PrintPathPov, sizeof PrintPathPov, HomeDir, "POVSCN\\", "PRINTPATHPOV");
    JoinText(PrintPathPolyray, sizeof PrintPathPolyray, HomeDir, "POLYSCN\\", "PRINTPATHPOLYRAY");
    JoinText(ModelPath, sizeof ModelPath, HomeDir, "MDL\\", "MODELPATH");
    JoinText(IncludeFilePov, sizeof IncludeFilePov, HomeDir, "ZBRPOV.INC", "INCLUDEFILEPOV");
    JoinText(IncludeFilePolyray, sizeof IncludeFilePolyray, HomeDir, "ZBRPOLY.INC", "INCLUDEFILEPOLYRAY");
    JoinText(TextureListPath, sizeof TextureListPath, HomeDir, "ZBRTXTR.LST", "TEXTURELIST");
    JoinText(PredefTexturesPath, sizeof PredefTexturesPath, HomeDir, "ZBRTXTR.MDL", "PREDEFTEXTURES");
    JoinText(ColorFilePath, sizeof ColorFilePath, HomeDir, "ZBRDEFLT.COL", "COLORDEFINITION");
    // The start scene and the batch file get bare names, without the home directory.
    CopyText(StartupSceneName, "ZBRSTART.MDL");
    CopyText(LoopBatchFile, "CALLZBRA.BAT");
    for (char* command : UserCommands) command[0] = 0;
}

// The program's path up to and including its last separator.
void SetHomeDir(const char* programPath) {
    HomeDir[0] = 0;
    if (!programPath) return;
    // One past the last separator, and so the length to copy. For C:\ZOBRA\ZOBRA.EXE the last
    // backslash is at index 8, end is 9 and HomeDir becomes C:\ZOBRA\. Without a separator it
    // stays 0 and HomeDir is empty.
    size_t end = 0;
    for (size_t i = 0; programPath[i]; ++i) {
        if (programPath[i] == '\\' || programPath[i] == '/' || programPath[i] == ':') end = i + 1;
    }
    // A directory that is too long is not cut off, since a shortened path would name another
    // place; HomeDir stays empty.
    if (end >= sizeof HomeDir) {
        WriteLog("CONFIG: Program directory longer than %d characters", static_cast<int>(sizeof HomeDir - 1));
        return;
    }
    std::memcpy(HomeDir, programPath, end);
    HomeDir[end] = 0;
}

}  // namespace

// The order matters: the home directory comes before the default paths, and these before the file
// that may replace them. The result of reading the file is not used, so without a settings file
// the program runs on its defaults.
void ReadConfig(const char* programPath) {
    AskOnExport = 0;
    CopyText(IniFilePath, "ZOBRA.INI");
    CopyText(MenuFilePath, "ZOBRA.MNU");
    if (!dos::GetCwd(StartDirectory, sizeof StartDirectory)) StartDirectory[0] = 0;
    SetHomeDir(programPath);
    SetDefaultPaths();
    SetScreenViewTypes();
    for (int i = 0; i < 4; ++i) ScreenViews[i].Enable();
    ReadConfigFile(IniFilePath);
}

// Returns false when the file cannot be opened or has no CONFIG section; the paths are then
// neither completed nor checked. Missing directories only bring a warning, and the result is still
// true.
bool ReadConfigFile(const char* path) {
    DataFile file;
    if (!file.Open(path, DataFile::kRead)) return false;
    if (!file.FindSection("CONFIG")) {
        file.Close();
        return false;
    }
    while (file.NextLine() && !file.EndOfSection()) {
        Word key;
        // A line without a keyword is passed over and does not end the section.
        if (!file.ReadKeyword(key)) continue;
        ReadKey(file, key);
    }
    // Done after the last line, so it covers paths from the file and defaults alike, whatever the
    // order of the keys.
    EndWithBackslash(PrintPathPov, "PRINTPATHPOV");
    EndWithBackslash(PrintPathPolyray, "PRINTPATHPOLYRAY");
    EndWithBackslash(ModelPath, "MODELPATH");

    bool warned = false;
    if (!DirectoryFound(PrintPathPov)) {
        dos::Print("\nWARNING: Target directory for POV 2.2 files does not exist. Check the \n");
        dos::Print("         PrintPathPOV variable in the CONFIG section of the CFG file.\n\n");
        warned = true;
    }
    if (!DirectoryFound(PrintPathPolyray)) {
        dos::Print("\nWARNING: Target directory for Polyray V1.8 files does not exist. Check the\n");
        dos::Print("         PrintPathPolyray variable in the CONFIG section of the CFG file.\n\n");
        warned = true;
    }
    // Both warnings share one wait, so the user can read them before the program goes on.
    if (warned) WaitAfterWarning();
    file.Close();
    return true;
}
