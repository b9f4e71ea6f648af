/*
 * Reads and writes a file as typed values, either little-endian binary or text made of
 * blank-separated words, over the stream and transfer buffer of BufferedFile. The flags tell
 * whether a file is open, and an error sticks: once set, the typed calls refuse to work, and Open
 * clears it. In a text file NextLine must be called first; it fills the line buffers from which
 * the typed reads take one word after another. Overwriting goes to a scratch file in the target's
 * directory, and Close puts that in the place of the old file only when nothing has failed.
 */
#include "core/DataFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/Globals.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "platform/Dos.h"

namespace {

// Indexed by the error code, so the order is fixed; the empty entries keep the later texts at
// their numbers.
const char* const kErrorTexts[] = {
    "NO ERROR",          "FILE IS OPEN",       "FILE IS NOT OPEN",  "FILE DOES NOT EXIST",
    "FILE EXISTS",       "CAN'T OPEN FILE",    "CAN'T CLOSE FILE",  "FILE IS READ-ONLY",
    "FILE IS WRITE-ONLY", "FILE HAS NO NAME",  "NOT A TEXT FILE",   "NOT A BINARY FILE",
    "CAN'T RENAME FILE", "OUT OF MEMORY",      "END OF FILE FOUND", "",
    "",                  "",                   "",                  "",
    "",                  "",                   "BAD TEXTURE RECORD", "BAD OBJECT RECORD",
};

// Tries to open for reading, so a file that cannot be read counts as absent.
bool Exists(const char* path) {
    std::FILE* file = dos::Fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The colon counts too, so "C:B.MDL" has the directory part "C:".
bool IsSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// The path with the extension of its file-name part replaced by BAK.
std::string BackupName(const std::string& path) {
    // The scan stops at a separator, so a dot in a directory name is not taken for an extension:
    // "C:\A\B.MDL" gives "C:\A\B.BAK" and "C:\A.X\B" gives "C:\A.X\B.BAK". A dot that is the very
    // first character does not count as one either.
    size_t i = path.size();
    while (i > 1 && path[i - 1] != '.' && !IsSeparator(path[i - 1])) --i;
    if (i > 1 && path[i - 1] == '.') return path.substr(0, i) + "BAK";
    return path + ".BAK";
}

// The directory part of a path with its separator: "C:\A\B.MDL" gives "C:\A\".
std::string DirectoryPart(const std::string& path) {
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1])) --i;
    return path.substr(0, i);
}

// Read-only files are kept apart because Replace refuses to move a read-only backup out of the
// way.
enum class Entry { kNone, kFile, kReadOnlyFile, kOther };

// A directory, a device, a pipe or a socket is kOther.
Entry EntryKind(const char* path) {
    dos::FindData found;
    // The attributes widen the search: without them a hidden file, a system file or a directory
    // would look like a free name.
    if (!dos::FindFirst(path, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, &found)) {
        return Entry::kNone;
    }
    if (found.attrib & (dos::kAttrSystem | dos::kAttrDirectory)) return Entry::kOther;
    return (found.attrib & dos::kAttrReadOnly) ? Entry::kReadOnlyFile : Entry::kFile;
}

// Leftovers of an end in mid-write may hold the first names.
constexpr uint32_t kScratchNames = 1000;

std::string ScratchPath(const std::string& directory, uint32_t n) {
    char name[16];
    // Eight characters and a three-letter extension, a valid DOS name: n = 7 gives "ZBR00007.$$$",
    // 12 characters and the ending zero.
    std::snprintf(name, sizeof name, "ZBR%05u.$$$", static_cast<unsigned>(n));
    return directory + name;
}

// A scratch name in the directory that nothing holds now; empty when none is left.
std::string FreeScratchPath(const std::string& directory) {
    for (uint32_t n = 0; n < kScratchNames; ++n) {
        std::string candidate = ScratchPath(directory, n);
        if (EntryKind(candidate.c_str()) == Entry::kNone) return candidate;
    }
    return std::string();
}

// Word number n (1-based) of text, split at blanks; false when there are fewer.
bool FindWord(const char* text, int32_t n, char* word, size_t size) {
    // Only the first 254 characters of a line are split.
    size_t length = std::strlen(text);
    if (length > 254) length = 254;
    size_t i = 0;
    // k numbers the word that starts next: in "10 20 30" with n = 2 the first round passes over
    // "10" and the second copies "20". Runs of blanks count as one.
    for (int32_t k = 1;; ++k) {
        while (i < length && text[i] == ' ') ++i;
        if (i >= length) return false;
        size_t start = i;
        while (i < length && text[i] != ' ') ++i;
        if (k == n) {
            size_t take = i - start;
            // With no room at all the answer still tells whether the word exists.
            if (size == 0) return true;
            // A longer word is cut to fit, with room kept for the ending zero.
            if (take >= size) take = size - 1;
            std::memcpy(word, text + start, take);
            word[take] = 0;
            return true;
        }
    }
}

// The pieces of a word split at any of the separators, empty pieces skipped.
int SplitPieces(const char* word, const char* separators, long long* values, int most) {
    int count = 0;
    const char* p = word;
    while (*p && count < most) {
        while (*p && std::strchr(separators, *p)) ++p;
        if (!*p) break;
        // The number ends at the first character that is no digit, and a piece without digits
        // counts as 0. "(3,4,,5)" split at "(,)" gives 3, 4 and 5.
        values[count++] = std::strtoll(p, nullptr, 10);
        while (*p && !std::strchr(separators, *p)) ++p;
    }
    return count;
}

// Cuts the text to fit and ends it with a zero; a size of 0 leaves the output untouched.
void CopyBounded(char* out, size_t size, const char* text) {
    if (size == 0) return;
    size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Shifts instead of copying memory, so the file has the low byte first on any machine: 0x1234
// becomes 34 12.
void PutLE(uint8_t* bytes, uint64_t value, int n) {
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLE(const uint8_t* bytes, int n) {
    uint64_t value = 0;
    // Each byte is widened before the shift, as a shift by up to 56 bits would not fit an int.
    for (int i = 0; i < n; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

DataFile::DataFile() = default;

DataFile::~DataFile() {
    // A file still open here is closed without Replace: an overwrite that never reached Close is
    // thrown away and the old file stays as it was.
    if (flags) CloseStream();
    DropScratch();
}

const char* DataFile::ErrorText(uint8_t code) {
    // Codes beyond the table give an empty text rather than reading past its end.
    return code < sizeof kErrorTexts / sizeof kErrorTexts[0] ? kErrorTexts[code] : "";
}

const char* DataFile::ErrorText() const {
    return ErrorText(error);
}

// ---- Opening and closing ---------------------------------------------------------

bool DataFile::Open(const char* newPath, uint8_t newFlags) {
    error = kNoError;
    // Refusing leaves the open file open, but the error now set also stops its typed reads and
    // writes.
    if (flags) {
        error = kFileIsOpen;
        return false;
    }
    // Reading wins over appending and appending over writing when several flags are given.
    bool read = newFlags & kRead;
    bool append = !read && (newFlags & kAppend);
    bool write = !read && (append || (newFlags & kWrite));
    if (!newPath || !*newPath || (!read && !write)) {
        error = kCannotOpen;
        return false;
    }
    // Set only for a plain overwrite. Appending needs the old content, and with kMustNotExist
    // there is no old file to protect, so both open the path itself.
    bool replace = false;
    if (write) {
        bool exists = Exists(newPath);
        if ((newFlags & kMustExist) && !exists) {
            error = kFileMissing;
            return false;
        }
        if (newFlags & kMustNotExist) {
            if (exists) {
                error = kFileExists;
                return false;
            }
        } else if (!append) {
            // A device keeps no old content to lose: it is written as it is.
            replace = EntryKind(newPath) != Entry::kOther;
        }
    }
    if (replace) {
        const std::string directory = DirectoryPart(newPath);
        for (uint32_t n = 0; n < kScratchNames && scratch.empty(); ++n) {
            std::string candidate = ScratchPath(directory, n);
            // The exclusive open passes over names already taken: with ZBR00000.$$$ left behind,
            // ZBR00001.$$$ is used. A failure on a name that nobody holds means that trying
            // further names is useless.
            if (OpenStream(candidate.c_str(), true, false, newFlags & kBinary, &streamBinary, true)) {
                scratch = candidate;
            } else if (EntryKind(candidate.c_str()) == Entry::kNone) {
                break;  // the directory takes no new file
            }
        }
        if (scratch.empty()) {
            error = kCannotOpen;
            return false;
        }
    } else if (!OpenStream(newPath, write, append, newFlags & kBinary, &streamBinary)) {
        error = kCannotOpen;
        return false;
    }
    // Set only once a stream is open, so a failed Open leaves the object closed and keeps the
    // former path.
    flags = newFlags;
    path = newPath;
    unreadPending = 0;
    // A character held back from an earlier file must not appear in this one.
    lookahead = -1;
    if (IsText()) ResetText();
    return true;
}

void DataFile::ResetText() {
    // An empty rawLine tells NextSection that no line has been read yet; token counts from 1, as
    // FindWord does.
    atEnd = 0;
    token = 1;
    lineNumber = 0;
    rawLine[0] = line[0] = cleanLine[0] = quoted[0] = 0;
}

void DataFile::SetName(const char* newPath) {
    // Reopen opens this path, and Replace also takes it as the target of an overwrite.
    path = newPath ? newPath : "";
}

bool DataFile::Reopen(uint8_t newFlags) {
    if (path.empty()) {
        error = kNoName;
        return false;
    }
    // A copy, because Open assigns to path while still holding the pointer it was given.
    std::string stored = path;
    return Open(stored.c_str(), newFlags);
}

bool DataFile::Close() {
    if (!flags || !StreamOpen()) {
        flags = 0;
        error = kFileNotOpen;
        return false;
    }
    // A short final flush is a failed close: a truncated file is never
    // reported as saved.
    bool ok = scratch.empty() || CommitStream();
    // CloseStream stands first so that it runs even after a failed commit. The commit comes before
    // any renaming, so the new content is on the disk before the old file is moved.
    ok = CloseStream() && ok;
    flags = 0;
    if (!ok) {
        DropScratch();
        error = kCannotClose;
        return false;
    }
    if (scratch.empty()) return true;
    // A write that failed on the way replaces nothing.
    if (error) {
        DropScratch();
        // The error is kept, so ErrorText still tells why the write failed.
        return false;
    }
    if (!Replace()) {
        DropScratch();
        error = kCannotRename;
        return false;
    }
    // Only the name is forgotten: the file itself now bears the target's name and must not be
    // removed.
    scratch.clear();
    return true;
}

// A step that fails undoes the ones before it; at every moment the old file
// lies complete under its name or under the .BAK name.
bool DataFile::Replace() {
    const char* target = path.c_str();
    const Entry old = EntryKind(target);
    // With no old file one rename is enough, and no backup is made.
    if (old == Entry::kNone) return dos::Rename(scratch.c_str(), target);
    if (old == Entry::kOther) return false;
    const std::string directory = DirectoryPart(path);
    const std::string backup = BackupName(path);
    std::string aside;
    // Compared without regard to case, as DOS names are. Such a target would otherwise have to be
    // renamed to itself.
    if (EqualIgnoreCase(backup.c_str(), target)) {
        // A file of the backup name itself keeps no second copy.
        aside = FreeScratchPath(directory);
        if (aside.empty() || !dos::Rename(target, aside.c_str())) return false;
        if (!dos::Rename(scratch.c_str(), target)) {
            dos::Rename(aside.c_str(), target);
            return false;
        }
        dos::Remove(aside.c_str());
        return true;
    }
    const Entry bak = EntryKind(backup.c_str());
    if (bak == Entry::kOther || bak == Entry::kReadOnlyFile) return false;
    // The former backup is moved aside, not deleted, so it can be put back. For A.MDL with an
    // A.BAK and scratch ZBR00000.$$$: A.BAK becomes ZBR00001.$$$, A.MDL becomes A.BAK,
    // ZBR00000.$$$ becomes A.MDL, and ZBR00001.$$$ is removed.
    if (bak == Entry::kFile) {
        aside = FreeScratchPath(directory);
        if (aside.empty() || !dos::Rename(backup.c_str(), aside.c_str())) return false;
    }
    if (!dos::Rename(target, backup.c_str())) {
        if (!aside.empty()) dos::Rename(aside.c_str(), backup.c_str());
        return false;
    }
    if (!dos::Rename(scratch.c_str(), target)) {
        // Undone in reverse order: the backup name must be free before the former backup can
        // return to it.
        dos::Rename(backup.c_str(), target);
        if (!aside.empty()) dos::Rename(aside.c_str(), backup.c_str());
        return false;
    }
    // The former backup goes only after the last rename has succeeded. Should the removal fail,
    // the save still counts, and a scratch name stays taken.
    if (!aside.empty()) dos::Remove(aside.c_str());
    return true;
}

// Callers close the stream first; with no scratch file this does nothing, so they need not check.
void DataFile::DropScratch() {
    if (scratch.empty()) return;
    dos::Remove(scratch.c_str());
    scratch.clear();
}

bool DataFile::Flush() {
    // For files open for writing; a file open for reading is answered like a closed one.
    if (!flags || (flags & kRead) || !StreamOpen()) {
        error = kFileNotOpen;
        return false;
    }
    return FlushBuffer();
}

// ---- Access ------------------------------------------------------------------------

bool DataFile::CanRead() {
    // An earlier error is kept and not overwritten, so a run of reads can be checked once at its
    // end and shows the first cause.
    if (error) return false;
    if (!(flags & kRead)) {
        error = kWriteOnly;
        return false;
    }
    return true;
}

bool DataFile::CanWrite() {
    if (error) return false;
    // kRead is tested first because Open lets it win over the write flags. A closed file has no
    // flags and is refused too.
    if ((flags & kRead) || !(flags & (kWrite | kAppend))) {
        error = kReadOnly;
        return false;
    }
    return true;
}

bool DataFile::CanReadText() {
    if (!CanRead()) return false;
    if (!IsText()) {
        error = kNotText;
        return false;
    }
    return true;
}

bool DataFile::PutBytes(const void* bytes, size_t n) {
    // A short write is recorded under the same code as a short read, and that record makes Close
    // discard the scratch file.
    if (StreamWrite(bytes, n) != n) {
        error = kEndOfFile;
        return false;
    }
    return true;
}

bool DataFile::GetBytes(void* bytes, size_t n) {
    // After a short read the buffer may be partly filled, so callers decode it only on success.
    if (StreamRead(bytes, n) != n) {
        error = kEndOfFile;
        return false;
    }
    return true;
}

bool DataFile::PutText(const char* text) {
    return PutBytes(text, std::strlen(text));
}

bool DataFile::PutFormatted(const char* format, ...) {
    // Longer output is cut. The longest number, a double of greatest size under "%f", needs 309
    // digits before the point and still fits.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return PutText(text);
}

bool DataFile::NextToken(char* word, size_t size, bool clean) {
    // The word is taken from cleanLine, which keeps its case, or from the upper-case line. Both
    // share one token counter, which moves only when a word is found. A missing word sets no
    // error, so the caller can go on with the next line.
    if (!FindWord(clean ? cleanLine : line, token, word, size)) return false;
    ++token;
    return true;
}

// ---- Typed writes ------------------------------------------------------------------

bool DataFile::WriteByte(uint8_t value) {
    if (!CanWrite()) return false;
    // The blank after the value is what separates it from the next word on reading.
    if (IsText()) return PutFormatted("%d ", value);
    return PutBytes(&value, 1);
}

bool DataFile::WriteInt(int16_t value) {
    if (!CanWrite()) return false;
    if (IsText()) return PutFormatted("%d ", value);
    uint8_t bytes[2];
    // The cast keeps the bit pattern: -2 is stored as FE FF.
    PutLE(bytes, static_cast<uint16_t>(value), 2);
    return PutBytes(bytes, 2);
}

bool DataFile::WriteWord(uint16_t value) {
    if (!CanWrite()) return false;
    if (IsText()) return PutFormatted("%u ", value);
    uint8_t bytes[2];
    PutLE(bytes, value, 2);
    return PutBytes(bytes, 2);
}

bool DataFile::WriteLong(int32_t value) {
    if (!CanWrite()) return false;
    if (IsText()) return PutFormatted("%ld ", static_cast<long>(value));
    uint8_t bytes[4];
    PutLE(bytes, static_cast<uint32_t>(value), 4);
    return PutBytes(bytes, 4);
}

bool DataFile::WriteDouble(double value) {
    if (!CanWrite()) return false;
    // Six decimals, so text files round: 0.0000001 is written as 0.000000. The binary form keeps
    // all the bits.
    if (IsText()) return PutFormatted("%f ", value);
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t bytes[8];
    PutLE(bytes, bits, 8);
    return PutBytes(bytes, 8);
}

bool DataFile::WriteFloat(float value) {
    if (!CanWrite()) return false;
    if (IsText()) return PutFormatted("%f ", static_cast<double>(value));
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    uint8_t bytes[4];
    PutLE(bytes, bits, 4);
    return PutBytes(bytes, 4);
}

bool DataFile::WriteRect(const Rect& r) {
    if (!CanWrite()) return false;
    // No blanks inside the brackets, so that ReadRect gets the whole rectangle as one word.
    if (IsText()) return PutFormatted("(%d,%d,%d,%d) ", r.x0, r.y0, r.x1, r.y1);
    uint8_t bytes[8];
    const int32_t values[4] = {r.x0, r.y0, r.x1, r.y1};
    // Each coordinate keeps its low 16 bits, so it must lie within -32768..32767 to be read back
    // unchanged.
    for (int i = 0; i < 4; ++i) PutLE(bytes + 2 * i, static_cast<uint16_t>(values[i]), 2);
    return PutBytes(bytes, 8);
}

bool DataFile::WriteStrn(const char* text) {
    if (!CanWrite()) return false;
    if (!text) text = "";
    // A text with blanks in it would be read back as several words.
    if (IsText()) return PutText(text) && PutText(" ");
    // The length byte always tells the bytes that follow it.
    size_t n = std::strlen(text);
    // One byte holds the length, so longer texts are cut to 255 characters.
    if (n > 255) n = 255;
    uint8_t length = static_cast<uint8_t>(n);
    return PutBytes(&length, 1) && PutBytes(text, n);
}

bool DataFile::Write(const void* bytes, size_t n) {
    if (!CanWrite()) return false;
    if (IsText()) {
        error = kNotBinary;
        return false;
    }
    return PutBytes(bytes, n);
}

bool DataFile::EndLine(const char* text) {
    if (!CanWrite()) return false;
    if (!IsText()) {
        error = kNotText;
        return false;
    }
    // A null text just ends the line.
    if (text && !PutText(text)) return false;
    return PutText("\n");
}

// ---- Typed reads -------------------------------------------------------------------

bool DataFile::ReadByte(uint8_t& value) {
    // Cleared first, so a failed read gives 0. ReadLong, ReadDouble and ReadFloat do the same,
    // while ReadInt and ReadWord leave the caller's value alone.
    value = 0;
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadByte() -> ");
    // A byte put back comes before the next one in either kind of file. The wider reads go
    // straight to the stream or line and do not look at it.
    if (unreadPending) {
        unreadPending = 0;
        value = unreadByte;
    } else if (IsText()) {
        char word[kLineSize];
        if (!NextToken(word, sizeof word, false)) return false;
        // Keeps the low eight bits: the word "300" gives 44.
        value = static_cast<uint8_t>(std::strtoll(word, nullptr, 10));
    } else if (!GetBytes(&value, 1)) {
        value = 0;
        return false;
    }
    if (DebugMode) DebugLog("%d", value);
    return true;
}

void DataFile::UnreadByte(uint8_t value) {
    // One place only: a second call before the next ReadByte replaces the first byte.
    unreadByte = value;
    unreadPending = 1;
}

bool DataFile::ReadInt(int16_t& value) {
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadInt()  -> ");
    if (IsText()) {
        char word[kLineSize];
        if (!NextToken(word, sizeof word, false)) return false;
        value = static_cast<int16_t>(std::strtoll(word, nullptr, 10));
    } else {
        uint8_t bytes[2];
        if (!GetBytes(bytes, 2)) return false;
        // Passing through 16 bits restores the sign: FE FF gives -2.
        value = static_cast<int16_t>(GetLE(bytes, 2));
    }
    if (DebugMode) DebugLog("%d", value);
    return true;
}

bool DataFile::ReadWord(uint16_t& value) {
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadWord() -> ");
    if (IsText()) {
        char word[kLineSize];
        if (!NextToken(word, sizeof word, false)) return false;
        value = static_cast<uint16_t>(std::strtoll(word, nullptr, 10));
    } else {
        uint8_t bytes[2];
        if (!GetBytes(bytes, 2)) return false;
        value = static_cast<uint16_t>(GetLE(bytes, 2));
    }
    if (DebugMode) DebugLog("%d", value);
    return true;
}

bool DataFile::ReadLong(int32_t& value) {
    value = 0;
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadLong() -> ");
    if (IsText()) {
        char word[kLineSize];
        if (!NextToken(word, sizeof word, false)) return false;
        value = static_cast<int32_t>(std::strtoll(word, nullptr, 10));
    } else {
        uint8_t bytes[4];
        if (!GetBytes(bytes, 4)) return false;
        value = static_cast<int32_t>(GetLE(bytes, 4));
    }
    if (DebugMode) DebugLog("%ld", static_cast<long>(value));
    return true;
}

bool DataFile::ReadDouble(double& value) {
    value = 0.0;
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadDouble() -> ");
    if (IsText()) {
        char word[kLineSize];
        if (!NextToken(word, sizeof word, false)) return false;
        value = std::strtod(word, nullptr);
    } else {
        uint8_t bytes[8];
        if (!GetBytes(bytes, 8)) return false;
        uint64_t bits = GetLE(bytes, 8);
        // Copies the bit pattern, the reverse of WriteDouble, so the value comes back exactly.
        std::memcpy(&value, &bits, 8);
    }
    if (DebugMode) DebugLog("%f", value);
    return true;
}

bool DataFile::ReadFloat(float& value) {
    value = 0.0f;
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadFloat() -> ");
    if (IsText()) {
        char word[kLineSize];
        if (!NextToken(word, sizeof word, false)) return false;
        value = std::strtof(word, nullptr);
    } else {
        uint8_t bytes[4];
        if (!GetBytes(bytes, 4)) return false;
        auto bits = static_cast<uint32_t>(GetLE(bytes, 4));
        std::memcpy(&value, &bits, 4);
    }
    if (DebugMode) DebugLog("%f", static_cast<double>(value));
    return true;
}

bool DataFile::ReadRect(Rect& value) {
    if (!CanRead()) {
        // A failed binary read gives a default rectangle; in a text file the caller's rectangle is
        // kept.
        if (!IsText()) value = Rect();
        return false;
    }
    if (DebugMode) DebugLog("ReadRect() -> ");
    if (IsText()) {
        char word[kLineSize];
        // A line without a further word keeps the rectangle and succeeds.
        if (!NextToken(word, sizeof word, false)) return true;
        long long v[4];
        // A leading plus moves the rectangle the caller passed in: "+(5,-3)" shifts it by 5 and -3
        // instead of replacing it.
        if (word[0] == '+') {
            // Too few numbers fail without setting an error; the word is used up all the same.
            if (SplitPieces(word + 1, "(,)", v, 2) < 2) return false;
            value.Offset(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
        } else {
            if (SplitPieces(word, "(,) ", v, 4) < 4) return false;
            value.Set(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                      static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]));
        }
    } else {
        uint8_t bytes[8];
        if (!GetBytes(bytes, 8)) {
            value = Rect();
            return false;
        }
        // The 16-bit casts bring back negative coordinates.
        value.Set(static_cast<int16_t>(GetLE(bytes, 2)), static_cast<int16_t>(GetLE(bytes + 2, 2)),
                  static_cast<int16_t>(GetLE(bytes + 4, 2)), static_cast<int16_t>(GetLE(bytes + 6, 2)));
    }
    if (DebugMode) DebugLog("(%d,%d,%d,%d)", value.x0, value.y0, value.x1, value.y1);
    return true;
}

bool DataFile::ReadStrn(char* text, size_t size) {
    if (IsText() && size) text[0] = 0;
    if (!CanRead()) return false;
    if (DebugMode) DebugLog("ReadStrn() -> ");
    // Must hold 255 characters and the ending zero, as the length byte can ask for that many.
    char word[kStrnSize];
    if (IsText()) {
        if (!NextToken(word, sizeof word, true)) return false;
    } else {
        uint8_t length;
        if (!GetBytes(&length, 1)) return false;
        if (DebugMode) DebugLog("%d chars -> ", length);
        if (!GetBytes(word, length)) return false;
        word[length] = 0;
    }
    // The whole string has been taken from the file by now, so a small caller's buffer cuts the
    // text without putting the next read out of step.
    CopyBounded(text, size, word);
    if (DebugMode) DebugLog("'%s'", text);
    return true;
}

bool DataFile::Read(void* bytes, size_t n) {
    if (!CanRead()) return false;
    if (IsText()) {
        error = kNotBinary;
        return false;
    }
    if (DebugMode) DebugLog("Read(%d)", static_cast<int>(n));
    // A short read leaves the caller's bytes as they were.
    uint8_t small[512];
    // Up to 512 bytes pass through the stack; only larger blocks need the heap, and those are
    // released below on success and failure alike.
    uint8_t* work = n <= sizeof small ? small : new (std::nothrow) uint8_t[n];
    if (!work) {
        error = kOutOfMemory;
        return false;
    }
    bool ok = GetBytes(work, n);
    if (ok) std::memcpy(bytes, work, n);
    if (work != small) delete[] work;
    return ok;
}

// ---- Text syntax ---------------------------------------------------------------------

int DataFile::GetChar() {
    int c;
    // Holds the byte read after a CR that turned out not to be an LF; -1 means none.
    if (lookahead >= 0) {
        c = lookahead;
        lookahead = -1;
        return c;
    }
    uint8_t byte;
    if (StreamRead(&byte, 1) != 1) return EOF;
    c = byte;
    // A stream opened as binary under the transfer buffer still reads CR LF
    // as one line end, as a text stream does.
    if (c == '\r' && streamBinary) {
        if (StreamRead(&byte, 1) == 1) {
            if (byte == '\n') return '\n';
            // A lone CR is returned as it is and the byte behind it waits for the next call: CR
            // followed by "B" gives CR, then "B".
            lookahead = byte;
        }
    }
    return c;
}

bool DataFile::NextLine(bool skipEmpty) {
    // Turns one raw line into the forms the reads use. "  Name 'Big Box' 12 ; note" leaves "Big
    // Box" in quoted, "Name  12" in cleanLine and "NAME  12" in line, while rawLine keeps
    // everything.
    if (!CanReadText()) return false;
    for (;;) {
        size_t n = 0;
        int c = 0;
        // A line longer than kMaxRawLine is not dropped: its rest arrives as the next line.
        while (n < kMaxRawLine && (c = GetChar()) != EOF) {
            rawLine[n++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        // Only a read without a single character is the end, so a last line without a line end is
        // still delivered. The error set here stops all later reads.
        if (n == 0) {
            atEnd = 1;
            error = kEndOfFile;
            return false;
        }
        rawLine[n] = 0;
        // Counts the skipped lines too, so the number matches the place in the file.
        ++lineNumber;

        std::memcpy(line, rawLine, n + 1);
        if (n > 0 && line[n - 1] == '\n') line[--n] = 0;

        // A semicolon starts a comment unless it stands between single quotes.
        bool inQuote = false;
        for (size_t i = 0; line[i]; ++i) {
            if (line[i] == '\'') {
                inQuote = !inQuote;
            } else if (line[i] == ';' && !inQuote) {
                line[i] = 0;
                break;
            }
        }

        size_t start = 0;
        while (line[start] == ' ') ++start;
        size_t end = std::strlen(line);
        while (end > start && line[end - 1] == ' ') --end;
        std::memmove(line, line + start, end - start);
        line[end - start] = 0;

        token = 1;
        // The comment and outer blanks are gone by now, so a line holding nothing else counts as
        // empty.
        if (skipEmpty && !line[0]) continue;
        break;
    }

    quoted[0] = 0;
    if (char* open = std::strchr(line, '\'')) {
        char* close = std::strchr(open + 1, '\'');
        // Without a closing quote the text runs to the end of the line.
        size_t inner = close ? static_cast<size_t>(close - open - 1) : std::strlen(open + 1);
        std::memcpy(quoted, open + 1, inner);
        quoted[inner] = 0;
        const char* after = close ? close + 1 : open + 1 + inner;
        // The quoted part is cut out, so its words are not counted as tokens; a second quoted part
        // stays in the line.
        std::memmove(open, after, std::strlen(after) + 1);
    }
    // Copied before the upper-casing, since ReadStrn needs the original case.
    std::memcpy(cleanLine, line, sizeof line);
    UpperCase(line);
    return true;
}

bool DataFile::GetQuotedText(char* text, size_t size) {
    if (size) text[0] = 0;
    if (!CanReadText()) return false;
    // Reading does not use the text up, and a line without quotes gives an empty one and still
    // succeeds.
    CopyBounded(text, size, quoted);
    return true;
}

bool DataFile::ReadKeyword(char* text, size_t size) {
    if (!CanReadText()) return false;
    if (!text) {
        // A null buffer skips a word, without checking that there is one.
        ++token;
        return true;
    }
    bool ok = ReadStrn(text, size);
    // ReadStrn takes the word in its original case, so it is raised here for comparing.
    UpperCase(text);
    return ok;
}

bool DataFile::FindSection(const char* name) {
    if (!CanReadText()) return false;
    // Names too long for the search text are cut, as the line they match would be.
    char wanted[100];
    // A null name looks for "[]".
    std::snprintf(wanted, sizeof wanted, "[%s]", name ? name : "");
    UpperCase(wanted);
    size_t length = std::strlen(wanted);
    // Starts with the line in hand, so a caller already at the section stays there. The search
    // runs forward only, and text behind the closing bracket does not matter.
    while (std::strncmp(line, wanted, length) != 0) {
        if (!NextLine(true)) return false;
    }
    return true;
}

bool DataFile::NextSection(char* name, size_t size, bool keepCase) {
    if (size) name[0] = 0;
    if (!CanReadText()) return false;
    if (atEnd) return false;
    // Before the first line there is nothing to test, so one is fetched.
    if (!rawLine[0] && !NextLine(true)) return false;
    // Tests the raw line, so the bracket must be its first character. The line in hand counts:
    // without a NextLine in between, a second call gives the same section again.
    while (rawLine[0] != '[') {
        if (!NextLine(true)) return false;
    }
    const char* start = rawLine + 1;
    // The name ends at the bracket or, lacking one, at the line end: "[View 1] x" gives "View 1".
    size_t n = std::strcspn(start, "]\n");
    char found[kLineSize];
    std::memcpy(found, start, n);
    found[n] = 0;
    if (!keepCase) UpperCase(found);
    CopyBounded(name, size, found);
    return true;
}
