// The heap string, letter case, DOS path helpers and number texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Dos.h"

class String {
public:
    String() = default;
    String(const char* text);  // NOLINT: converts as a text does
    String(const String& other);
    ~String();

    // A text that cannot be copied for want of memory leaves the string empty.
    void Assign(const char* text);
    String& operator=(const String& other);
    String& operator=(const char* text);

    // Index 0 to the length (the terminator); anything else, and every index
    // of a string without text, gives a shared character set to 0.
    char& operator[](int32_t index);

    const char* GetText() const { return text; }
    int32_t GetLength() const { return length; }

private:
    char* text = nullptr;
    int32_t length = 0;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);

// Letter case with the code-page 437 umlauts; in place.
void UpperCase(char* text);
void LowerCase(char* text);
// Compares as UpperCase would see both texts.
bool EqualIgnoreCase(const char* a, const char* b);

// ---- Paths ----------------------------------------------------------------------
// DOS paths; '/' separates as '\' does. Helpers that change a path take the
// size of its buffer and refuse (answer null, the path unchanged) a result
// that would not fit: a cut path names another file.

const char* GetFileName(const char* path);
char* GetFileName(char* path);
// Null when there is none.
const char* GetExtension(const char* path);
char* GetExtension(char* path);
// In a buffer of this module, overwritten by the next call; empty when none.
const char* GetDirectory(const char* path);

char* SetExtension(char* path, size_t size, const char* ext);
char* AddExtension(char* path, size_t size, const char* ext);
template <size_t N>
char* SetExtension(char (&path)[N], const char* ext) {
    return SetExtension(path, N, ext);
}
template <size_t N>
char* AddExtension(char (&path)[N], const char* ext) {
    return AddExtension(path, N, ext);
}

// The current drive and directory, in a buffer of this module; empty on failure.
const char* GetCurrentDir();
// The path cut for display to at most n characters, in a buffer of this module.
const char* ShortenPath(const char* path, int n);
int ClearString(char* buffer);

// ---- Numbers ----------------------------------------------------------------------

bool ParseDouble(const char* text, double& out);
bool ParseInt(const char* text, int32_t& out);
// In a buffer of this module, overwritten by the next call.
const char* FormatDouble(double value, int precision = 6, int width = 0);
