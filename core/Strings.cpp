/*
 * Implements the owning heap string, in-place letter case, DOS path pieces and the conversion of
 * numbers to and from text. Path and number helpers that build a new text answer with a static
 * buffer, one for each such function, so a result must be used or copied before that function runs
 * again. SetExtension and AddExtension instead edit the caller's buffer. UpperCase and
 * EqualIgnoreCase share the table in Upper.
 */
#include "core/Strings.h"

#include "core/FixedFormat.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

char SharedChar = 0;
char DirectoryBuffer[dos::kMaxPath];
char CurrentDirBuffer[dos::kMaxPath];
char ShortenBuffer[dos::kMaxPath];
char NumberBuffer[512];

// Answers null for want of memory or when the text with its terminator is too long for int32_t.
// The length is set only on success, and the caller owns the copy.
char* CopyText(const char* text, int32_t* length) {
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(INT32_MAX - 1)) return nullptr;
    char* copy = new (std::nothrow) char[n + 1];
    if (!copy) return nullptr;
    std::memcpy(copy, text, n + 1);
    *length = static_cast<int32_t>(n);
    return copy;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

// Takes unsigned codes because the umlauts lie above 127, where a signed char would be negative
// and match no case. Lower holds the same three pairs reversed, so a new pair belongs in both.
unsigned char Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    switch (c) {
        case 129: return 154;
        case 132: return 142;
        case 148: return 153;
        default: return c;
    }
}

unsigned char Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
    switch (c) {
        case 154: return 129;
        case 142: return 132;
        case 153: return 148;
        default: return c;
    }
}

}  // namespace

// ---- String -------------------------------------------------------------------

String::String(const char* source) {
    Assign(source);
}

String::String(const String& other) {
    Assign(other.text);
}

String::~String() {
    delete[] text;
}

void String::Assign(const char* source) {
    char* copy = nullptr;
    int32_t n = 0;
    // The copy is made before the old text is freed, so source may point into this string's own
    // text.
    if (source) copy = CopyText(source, &n);
    delete[] text;
    text = copy;
    length = copy ? n : 0;
}

String& String::operator=(const String& other) {
    if (this != &other) Assign(other.text);
    return *this;
}

String& String::operator=(const char* source) {
    Assign(source);
    return *this;
}

char& String::operator[](int32_t index) {
    if (!text || index < 0 || index > length) {
        // Cleared at every use, as an earlier caller may have written through the reference.
        SharedChar = 0;
        return SharedChar;
    }
    return text[index];
}

String operator+(const String& a, const String& b) {
    return a + b.GetText();
}

// A null operand adds nothing; two of them give an empty text, not a null one.
String operator+(const String& a, const char* b) {
    std::string joined;
    if (a.GetText()) joined += a.GetText();
    if (b) joined += b;
    return String(joined.c_str());
}

// ---- Letter case ----------------------------------------------------------------

void UpperCase(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = static_cast<char>(Upper(static_cast<unsigned char>(*text)));
}

void LowerCase(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = static_cast<char>(Lower(static_cast<unsigned char>(*text)));
}

bool EqualIgnoreCase(const char* a, const char* b) {
    // Two null texts are equal; a null and an empty one are not.
    if (!a || !b) return a == b;
    for (;; ++a, ++b) {
        if (Upper(static_cast<unsigned char>(*a)) != Upper(static_cast<unsigned char>(*b))) return false;
        if (!*a) return true;
    }
}

// ---- Paths ------------------------------------------------------------------------

const char* GetFileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (IsSeparator(*p)) name = p + 1;
    }
    return name;
}

char* GetFileName(char* path) {
    return const_cast<char*>(GetFileName(static_cast<const char*>(path)));
}

// Looks only at the last four characters, enough for a dot and three letters: SCENE.MDL gives MDL.
// A dot at the very start of the path is not taken as the start of an extension.
const char* GetExtension(const char* path) {
    size_t length = std::strlen(path);
    size_t stop = length > 4 ? length - 4 : 0;
    for (size_t i = length; i > stop; --i) {
        char c = path[i - 1];
        // A dot before a separator belongs to a directory, not to the name.
        if (IsSeparator(c)) return nullptr;
        if (c == '.') return i - 1 == 0 ? nullptr : path + i;
    }
    return nullptr;
}

char* GetExtension(char* path) {
    return const_cast<char*>(GetExtension(static_cast<const char*>(path)));
}

const char* GetDirectory(const char* path) {
    size_t end = 0;
    for (size_t i = 1; path[0] && path[i]; ++i) {
        if (IsSeparator(path[i])) end = i + 1;
    }
    if (end >= sizeof DirectoryBuffer) end = 0;
    std::memcpy(DirectoryBuffer, path, end);
    DirectoryBuffer[end] = 0;
    return DirectoryBuffer;
}

char* SetExtension(char* path, size_t size, const char* ext) {
    size_t length = std::strlen(path);
    size_t extLength = std::strlen(ext);
    size_t i = length;
    while (i > 1 && path[i - 1] != '.' && !IsSeparator(path[i - 1])) --i;
    bool hasDot = i > 1 && path[i - 1] == '.';
    size_t keep = hasDot ? i : length + 1;
    // For SCENE.MDL and INC keep is 6, the text up to and including the dot; 6 + 3 characters and
    // the terminator need a size of at least 10. Testing before the first write leaves path
    // unchanged on refusal.
    if (keep + extLength >= size) return nullptr;
    if (!hasDot) path[length] = '.';
    std::memcpy(path + keep, ext, extLength + 1);
    return path;
}

char* AddExtension(char* path, size_t size, const char* ext) {
    if (GetExtension(path)) return path;
    return SetExtension(path, size, ext);
}

const char* GetCurrentDir() {
    if (!dos::GetCwd(CurrentDirBuffer, sizeof CurrentDirBuffer)) CurrentDirBuffer[0] = 0;
    return CurrentDirBuffer;
}

const char* ShortenPath(const char* path, int n) {
    if (n < 0) n = 0;
    if (static_cast<size_t>(n) >= sizeof ShortenBuffer) n = static_cast<int>(sizeof ShortenBuffer - 1);
    size_t length = std::strlen(path);
    size_t limit = static_cast<size_t>(n);
    if (length <= limit) {
        std::memcpy(ShortenBuffer, path, length + 1);
        return ShortenBuffer;
    }
    // Six is the length of the prefix C:\... put before the slash. With 30 characters and n = 20
    // the search starts at 16, so at most 14 characters follow the prefix and the result keeps to
    // 20.
    size_t from = length - limit + 6;
    const char* slash = nullptr;
    for (size_t i = from; i < length; ++i) {
        if (IsSlash(path[i])) {
            slash = path + i;
            break;
        }
    }
    if (slash) {
        std::snprintf(ShortenBuffer, sizeof ShortenBuffer, "%c:\\...%s", path[0], slash);
    } else {
        std::memcpy(ShortenBuffer, path + length - limit, limit + 1);
    }
    ShortenBuffer[limit] = 0;
    return ShortenBuffer;
}

int ClearString(char* buffer) {
    buffer[0] = 0;
    return 0;
}

// ---- Numbers ------------------------------------------------------------------------

bool ParseDouble(const char* text, double& out) {
    while (*text == ' ') ++text;
    std::string work(text);
    bool hasDot = work.find('.') != std::string::npos;
    size_t comma = work.find(',');
    if (comma != std::string::npos) {
        // With a comma present the dots are thousands marks: 1.234,5 becomes 1234,5 and then
        // 1234.5. The comma is searched again because the removal moves it.
        if (hasDot) {
            std::string kept;
            for (char c : work) {
                if (c != '.') kept += c;
            }
            work = kept;
            comma = work.find(',');
        }
        work[comma] = '.';
    }
    for (size_t i = 0; i < work.size(); ++i) {
        char c = work[i];
        bool sign = (c == '+' || c == '-') && i == 0;
        if (!sign && c != '.' && (c < '0' || c > '9')) return false;
    }
    // A text of very many digits overflows: no number the program can use.
    const double value = std::strtod(work.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

// Takes a leading sign or leading spaces, not both. Values out of range are held at the limits, so
// 3000000000 gives 2147483647; a text without digits gives 0 and still answers true.
bool ParseInt(const char* text, int32_t& out) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    else
        while (*p == ' ') ++p;
    for (const char* q = p; *q; ++q) {
        if (*q < '0' || *q > '9') return false;
    }
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    out = static_cast<int32_t>(value);
    return true;
}

const char* FormatDouble(double value, int precision, int width) {
    // In fixed notation a double has up to 309 digits before the point; with sign, point and 100
    // decimals that is 411 characters, within NumberBuffer.
    if (precision > 100) precision = 100;
    if (precision < 0) precision = 6;
    size_t length = FormatFixed(NumberBuffer, sizeof NumberBuffer, value, precision);
    bool hasPoint = false;
    for (size_t i = length; i > 0 && !hasPoint; --i) hasPoint = NumberBuffer[i - 1] == '.';
    // Zeros are cut only behind a point, else 100 would become 1. One decimal stays: 2.5000 gives
    // 2.5 and 3.0000 gives 3.0.
    if (hasPoint) {
        while (length > 1 && NumberBuffer[length - 1] == '0' && NumberBuffer[length - 2] != '.') --length;
        NumberBuffer[length] = 0;
    }
    size_t target = width > 0 ? static_cast<size_t>(width) : 0;
    if (target >= sizeof NumberBuffer) target = sizeof NumberBuffer - 1;
    while (length < target) NumberBuffer[length++] = ' ';
    NumberBuffer[length] = 0;
    return NumberBuffer;
}
