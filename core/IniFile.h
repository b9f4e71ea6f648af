// A configuration file held as an ordered list of lines, so that a section's
// keys can be changed while every other line is written back as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/List.h"
#include "core/Strings.h"

class IniLine : public ListNode {
public:
    enum Kind : uint8_t { kOther = 0, kSection = 1, kKey = 2 };

    // Parses a raw line (without its line end) by its first character.
    explicit IniLine(const char* raw);
    IniLine(const char* key, const char* value);

    uint8_t GetKind() const { return kind; }
    const char* GetRaw() const { return Text(raw); }
    // A section line's name, or a key line's key.
    const char* GetKey() const { return Text(key); }
    const char* GetValue() const { return Text(value); }
    void SetValue(const char* text) { value = text; }

private:
    static const char* Text(const String& s) { return s.GetText() ? s.GetText() : ""; }

    uint8_t kind = kOther;
    String raw;
    String key;
    String value;
};

class IniFile : public List {
public:
    explicit IniFile(const char* path);

    bool Load();
    // Null writes to the file's own path.
    bool Save(const char* path = nullptr);
    // Save to the own file name; a failure is logged ("INI: Cannot write").
    bool SaveOrLog();
    bool FindSection(const char* name);
    bool NextKey(char* key, size_t keySize, char* value, size_t valueSize);
    template <size_t K, size_t V>
    bool NextKey(char (&key)[K], char (&value)[V]) {
        return NextKey(key, K, value, V);
    }
    // The next key line of the current section, or null; moves the cursor on.
    const IniLine* NextKey();
    void Set(const char* key, const char* value, const char* section = nullptr);

    IniLine* GetFirst() const { return static_cast<IniLine*>(List::GetFirst()); }
    IniLine* GetNext(const IniLine* line) const { return static_cast<IniLine*>(List::GetNext(line)); }

private:
    String fileName;
    IniLine* cursor = nullptr;
};
