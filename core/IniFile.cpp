/*
 * Keeps a settings text file as a linked list of lines in file order, each sorted into section,
 * key or other, so that lines the lookups pass over are still written back. Load fills the list,
 * and FindSection places the cursor from which NextKey walks the keys up to the next header. Set
 * changes the list in memory and moves that same cursor, so it ends a walk in progress; Save
 * writes the result out.
 */
#include "core/IniFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/DataFile.h"
#include "core/Log.h"
#include "platform/Dos.h"

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void CopyBounded(char* out, size_t size, const char* text) {
    if (size == 0) return;
    size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// One whole line, however long; false at the end of the file.
bool ReadWholeLine(std::FILE* file, std::string& text) {
    // An empty line still answers true, with empty text, and so does a last line without a
    // newline; only an end met before any character answers false.
    text.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        text += static_cast<char>(c);
    }
    return any;
}

}  // namespace

// ---- IniLine ---------------------------------------------------------------------

IniLine::IniLine(const char* text) : raw(text) {
    // The first character alone decides, so an indented key or a line starting with a digit
    // becomes neither section nor key.
    if (text[0] == '[') {
        kind = kSection;
        const char* close = std::strchr(text, ']');
        key = close ? std::string(text + 1, close).c_str() : "";
    } else if (IsLetter(text[0])) {
        kind = kKey;
        const char* blank = std::strchr(text, ' ');
        // The key ends at the first blank and the value starts after the whole run: "Dir   A B"
        // gives "Dir" and "A B".
        if (blank) {
            key = std::string(text, blank).c_str();
            while (*blank == ' ') ++blank;
            value = blank;
        } else {
            key = text;
            value = "";
        }
    }
}

IniLine::IniLine(const char* newKey, const char* newValue)
    : kind(kKey), raw((std::string(newKey) + " " + newValue).c_str()), key(newKey), value(newValue) {}

// ---- IniFile ---------------------------------------------------------------------

IniFile::IniFile(const char* path) : fileName(path) {}

bool IniFile::Load() {
    // Lines are read whole here: a long line must come back whole on Save.
    if (!fileName.GetText()) return false;
    std::FILE* file = dos::Fopen(fileName.GetText(), "r");
    if (!file) return false;
    std::string text;
    while (ReadWholeLine(file, text)) {
        auto* node = new (std::nothrow) IniLine(text.c_str());
        if (node && !Append(node)) delete node;
    }
    std::fclose(file);
    IniLine* last = static_cast<IniLine*>(GetLast());
    // Drops one empty line at the end: "a\n\n" keeps just "a", while "a\n" never yields an empty
    // line.
    if (last && last->GetKind() == IniLine::kOther && !last->GetRaw()[0]) Delete(last);
    // Set after the deletion, since the dropped line may have been the first.
    cursor = GetFirst();
    return true;
}

bool IniFile::Save(const char* path) {
    if (!path) path = fileName.GetText();
    if (!path) return false;
    DataFile file;
    if (!file.Open(path, DataFile::kWrite)) return false;
    for (IniLine* line = GetFirst(); line; line = GetNext(line)) {
        std::string text;
        switch (line->GetKind()) {
            case IniLine::kSection:
                text = std::string("[") + line->GetKey() + "]";
                break;
            case IniLine::kKey:
                text = std::string(line->GetKey()) + " " + line->GetValue();
                break;
            default:
                text = line->GetRaw();
                break;
        }
        file.EndLine(text.c_str());
    }
    // The error is read before closing, and Close stands left of the && so that it runs even after
    // a failed write.
    bool written = !file.HasError();
    return file.Close() && written;
}

bool IniFile::SaveOrLog() {
    if (Save()) return true;
    const char* path = fileName.GetText();
    WriteLog("INI: Cannot write '%s'", path ? path : "");
    return false;
}

bool IniFile::FindSection(const char* name) {
    for (IniLine* line = GetFirst(); line; line = GetNext(line)) {
        if (line->GetKind() == IniLine::kSection && EqualIgnoreCase(line->GetKey(), name)) {
            cursor = GetNext(line);
            return true;
        }
    }
    // Without a cursor, NextKey answers null after a failed search instead of listing another
    // section's keys.
    cursor = nullptr;
    return false;
}

const IniLine* IniFile::NextKey() {
    while (cursor && cursor->GetKind() == IniLine::kOther) cursor = GetNext(cursor);
    // The cursor stays on the header, so further calls keep answering null.
    if (!cursor || cursor->GetKind() == IniLine::kSection) return nullptr;
    const IniLine* found = cursor;
    cursor = GetNext(cursor);
    return found;
}

bool IniFile::NextKey(char* key, size_t keySize, char* value, size_t valueSize) {
    const IniLine* line = NextKey();
    if (!line) return false;
    CopyBounded(key, keySize, line->GetKey());
    CopyBounded(value, valueSize, line->GetValue());
    return true;
}

void IniFile::Set(const char* key, const char* value, const char* section) {
    if (!key) return;
    if (!value) value = "";
    cursor = GetFirst();
    if (section && FindSection(section)) {
        // the walk starts at the section's first line
    } else {
        cursor = GetFirst();
    }
    IniLine* lastKey = nullptr;
    IniLine* stoppedAt = nullptr;
    for (IniLine* line = cursor; line; line = GetNext(line)) {
        if (line->GetKind() == IniLine::kSection && section) {
            stoppedAt = line;
            break;
        }
        if (line->GetKind() != IniLine::kKey) continue;
        if (EqualIgnoreCase(line->GetKey(), key)) {
            line->SetValue(value);
            return;
        }
        lastKey = line;
    }
    auto* node = new (std::nothrow) IniLine(key, value);
    if (!node) return;
    ContainerBase* linked;
    // A new key goes right after the section's last key, so blank lines and remarks before the
    // next header stay below it. A section without keys gets it just before that header, and the
    // last one at the end of the list.
    if (section && lastKey) {
        linked = InsertAfter(node, lastKey);
    } else if (section && stoppedAt) {
        linked = InsertBefore(node, stoppedAt);
    } else {
        linked = Append(node);
    }
    if (!linked) delete node;
}
