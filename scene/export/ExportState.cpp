#include "scene/export/ExportState.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "core/FixedFormat.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "scene/texture/Texture.h"

uint16_t ExportTarget = kExportPovray;
int32_t ExportIndent = 0;
int32_t IncludeCounter = 1;
List IncludedFiles;
char ExportScenePath[dos::kMaxPath] = {};
char ExportDirectory[dos::kMaxPath] = {};
uint8_t FirstPiece = 0;
int32_t ExportWidth = 320;
int32_t ExportHeight = 240;
int32_t BoundCounter = 1;
uint8_t ForceDeclare = 0;
uint8_t TextureLocal = 1;
uint8_t ExportFailed = 0;

namespace {

char LowerBuffer[dos::kMaxPath];
char ImageNameBuffer[dos::kMaxPath];

bool HasDirectory(const char* name) {
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') return true;
    }
    return false;
}

}  // namespace

void ClearIncludedFiles() {
    while (ListNode* node = IncludedFiles.GetFirst()) IncludedFiles.Delete(node);
}

bool IsPovray() {
    return ExportTarget == kExportPovray;
}

bool IsPolyray() {
    return ExportTarget == kExportPolyray;
}

namespace {

// Blanks, then the format's text with its %s, %d and %% put in, as one
// write; false for any other conversion, which printf then does.
bool PrintSimple(std::FILE* file, const char* format, va_list args) {
    char buffer[512];
    size_t n = 0;
    auto put = [&](const char* text, size_t length) {
        if (n + length > sizeof buffer) {
            std::fwrite(buffer, 1, n, file);
            n = 0;
            if (length > sizeof buffer) {
                std::fwrite(text, 1, length, file);
                return;
            }
        }
        std::memcpy(buffer + n, text, length);
        n += length;
    };
    for (int32_t left = ExportIndent; left > 0; left -= 32) put("                                ", left < 32 ? size_t(left) : 32);
    for (const char* p = format; *p;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            put(p, std::strlen(p));
            break;
        }
        put(p, static_cast<size_t>(percent - p));
        char c = percent[1];
        if (c == 's') {
            const char* text = va_arg(args, const char*);
            if (!text) text = "(null)";
            put(text, std::strlen(text));
        } else if (c == 'd') {
            char digits[16];
            int length = std::snprintf(digits, sizeof digits, "%d", va_arg(args, int));
            put(digits, length > 0 ? size_t(length) : 0);
        } else if (c == '%') {
            put("%", 1);
        } else {
            return false;
        }
        p = percent + 2;
    }
    std::fwrite(buffer, 1, n, file);
    return true;
}

bool IsSimpleFormat(const char* format) {
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p + 2, '%')) {
        if (p[1] != 's' && p[1] != 'd' && p[1] != '%') return false;
    }
    return true;
}

}  // namespace

void ExportPrint(std::FILE* file, const char* format, ...) {
    va_list args;
    if (IsSimpleFormat(format)) {
        va_start(args, format);
        PrintSimple(file, format, args);
        va_end(args);
        return;
    }
    char small[256];
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    static const char kBlanks[] = "                                                                ";
    for (int32_t left = ExportIndent; left > 0; left -= static_cast<int32_t>(sizeof kBlanks - 1)) {
        std::fwrite(kBlanks, 1, left < static_cast<int32_t>(sizeof kBlanks - 1) ? size_t(left) : sizeof kBlanks - 1,
                    file);
    }
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        std::fwrite(small, 1, static_cast<size_t>(n), file);
    } else {
        // A long piece (a long name) is written whole, never cut.
        char* big = new (std::nothrow) char[static_cast<size_t>(n) + 1];
        if (big) {
            std::vsnprintf(big, static_cast<size_t>(n) + 1, format, again);
            std::fwrite(big, 1, static_cast<size_t>(n), file);
            delete[] big;
        } else {
            std::vfprintf(file, format, again);
        }
    }
    va_end(again);
}

void ExportPut(std::FILE* file, const char* text, const char* tail) {
    std::fputs(text, file);
    if (tail && *tail) std::fputs(tail, file);
}

void MakeIncludeName(char* out, size_t size) {
    char name[dos::kMaxPath];
    CopyText(name, GetFileName(ExportScenePath));
    char ext[16];
    if (IncludeCounter < 10) {
        std::snprintf(ext, sizeof ext, "IN%d", static_cast<int>(IncludeCounter));
    } else if (IncludeCounter < 100) {
        std::snprintf(ext, sizeof ext, "I%d", static_cast<int>(IncludeCounter));
    } else {
        std::snprintf(ext, sizeof ext, "%3d", static_cast<int>(IncludeCounter));
    }
    ++IncludeCounter;
    SetExtension(name, ext);
    LowerCase(name);
    std::snprintf(out, size, "%s%s", GetDirectory(ExportScenePath), name);
}

const char* LowerFileName(const char* text) {
    CopyText(LowerBuffer, text);
    LowerCase(LowerBuffer);
    return LowerBuffer;
}

std::FILE* CreateExportFile(const char* path) {
    const char* wanted = GetFileName(path);
    std::string directory = GetDirectory(path);
    // The DOS layer would reuse a name of another case: remove it first.
    for (int guard = 0; guard < 16; ++guard) {
        dos::FindData found;
        if (!dos::FindFirst(path, dos::kAttrNormal | dos::kAttrReadOnly | dos::kAttrHidden, &found)) break;
        if (std::strcmp(found.name, wanted) == 0) break;
        if (!dos::Remove((directory + found.name).c_str())) break;
    }
    return dos::Fopen(path, "wt");
}

bool CloseExportFile(std::FILE* file) {
    if (!file) return false;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}

const char* ExportImageName(const char* name) {
    if (!name || !*name) {
        ImageNameBuffer[0] = 0;
        return ImageNameBuffer;
    }
    if (HasDirectory(name)) {
        std::string host = dos::ToHostPath(name);
        CopyText(ImageNameBuffer, host.empty() ? name : host.c_str());
        return ImageNameBuffer;
    }
    dos::FindData found;
    std::string inDirectory = std::string(ExportDirectory) + name;
    if (ExportDirectory[0] && dos::FindFirst(inDirectory.c_str(), dos::kAttrNormal | dos::kAttrReadOnly, &found)) {
        CopyText(ImageNameBuffer, found.name);
    } else {
        CopyText(ImageNameBuffer, name);
    }
    return ImageNameBuffer;
}

void StartUnion() {
    FirstPiece = 1;
}

namespace {

bool Degenerate(const Vector& p1, const Vector& p2, const Vector& p3) {
    Vector a = p1 - p2;
    Vector b = p3 - p2;
    double cx = a.y * b.z - a.z * b.y;
    double cy = a.z * b.x - a.x * b.z;
    double cz = a.x * b.y - a.y * b.x;
    return std::fabs(cx) + std::fabs(cy) + std::fabs(cz) < 1e-7;
}

bool ZeroNormal(const Vector& n) {
    return std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z) < 1e-7;
}

// A line put together with the fixed formatter: printf's bytes, sooner.
class LineBuilder {
public:
    void Text(const char* text) {
        size_t length = std::strlen(text);
        if (length > sizeof line - 1 - n) length = sizeof line - 1 - n;
        std::memcpy(line + n, text, length);
        n += length;
    }
    void Number(double value, int width) { n += FormatFixed(line + n, sizeof line - n, value, width, 5); }
    void Point(const Vector& p, int width, const char* separator) {
        Text("<");
        Number(p.x, width);
        Text(separator);
        Number(p.y, width);
        Text(separator);
        Number(p.z, width);
        Text(">");
    }
    void Write(std::FILE* file) { std::fwrite(line, 1, n, file); }

private:
    char line[512];
    size_t n = 0;
};

void WriteCorner(LineBuilder& line, const Vector& p, const Vector& n) {
    line.Text("      ");
    line.Point(p, 0, ", ");
    line.Text(", ");
    line.Point(n, 0, ", ");
}

}  // namespace

void WriteTriangle(std::FILE* file, const Vector& p1, const Vector& p2, const Vector& p3) {
    if (Degenerate(p1, p2, p3)) return;
    const char* head = IsPovray() ? "    triangle { " : FirstPiece ? "    object { polygon 3, " : "  + object { polygon 3, ";
    LineBuilder line;
    line.Text(head);
    line.Point(p1, 10, ", ");
    line.Text(", ");
    line.Point(p2, 10, ", ");
    line.Text(", ");
    line.Point(p3, 10, ", ");
    line.Text(" }\n");
    line.Write(file);
    FirstPiece = 0;
}

void WritePatch(std::FILE* file, const Vector& p1, const Vector& n1, const Vector& p2, const Vector& n2,
                const Vector& p3, const Vector& n3) {
    if (ZeroNormal(n1) || ZeroNormal(n2) || ZeroNormal(n3) || Degenerate(p1, p2, p3)) return;
    LineBuilder line;
    if (IsPovray()) {
        line.Text("    smooth_triangle {\n");
    } else {
        line.Text(FirstPiece ? "    object {\n      patch\n" : "  + object {\n      patch\n");
    }
    WriteCorner(line, p1, n1);
    line.Text(",\n");
    WriteCorner(line, p2, n2);
    line.Text(",\n");
    WriteCorner(line, p3, n3);
    line.Text(IsPovray() ? "    }\n" : "\n    }\n");
    line.Write(file);
    FirstPiece = 0;
}

int CountSceneTextures() {
    return SceneTextures.GetCount();
}

void ExportDeclaredUse(std::FILE* file, const char* identifier) {
    if (IsPovray()) {
        ExportPrint(file, "object { %s }\n", identifier);
    } else {
        ExportPrint(file, "%s\n", identifier);
    }
}
