/*
 * Holds the state the raytracer writers share and carries their text to the files. Text is put
 * together in a Piece, and Emit then gathers it in the one Staged buffer or writes it at once,
 * depending on whether an ExportStaging for that file is in force. Formats with simple conversions
 * are printed here; others go through printf's functions, with non-finite numbers given as 0. The
 * triangle writers use the same Piece and hand FirstPiece on from one to the next. All of this is
 * global state, so it needs one export at a time, on one thread.
 */
#include "scene/export/ExportState.h"

#include "scene/export/ExportStaging.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "core/FixedFormat.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "scene/objects/Obj.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureSymbol.h"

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

// LowerFileName and ExportImageName answer pointers into these buffers, so a result holds only
// until the next call of the same function.
char LowerBuffer[dos::kMaxPath];
char ImageNameBuffer[dos::kMaxPath];

// A drive counts as a directory too: "c:pic.gif" passes, "pic.gif" does not.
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

// The text gathered for one file while an ExportStaging lives.
struct Stage {
    // Stays set while an ExportUnstaged holds depth at 0, so Emit has to test both fields.
    std::FILE* file = nullptr;
    // Nested ExportStaging objects since the file was last switched; at 0 text is written through.
    int depth = 0;
    size_t size = 0;
    char data[16384];
};
Stage Staged;

// The result of fwrite is not looked at here: the stream keeps its error flag, which
// CloseExportFile reads.
void FlushStaged() {
    if (Staged.size > 0) std::fwrite(Staged.data, 1, Staged.size, Staged.file);
    Staged.size = 0;
}

// Gathered when the file is being staged, else written now.
void Emit(std::FILE* file, const char* text, size_t length) {
    if (Staged.depth == 0 || file != Staged.file) {
        std::fwrite(text, 1, length, file);
        return;
    }
    // The gathered text leaves first, which keeps the order. With 16000 bytes gathered, 384 are
    // free: a text of 500 sends out the 16000 and then starts the emptied buffer. A text larger
    // than the whole buffer is written directly, after the flush.
    if (length > sizeof Staged.data - Staged.size) {
        FlushStaged();
        if (length > sizeof Staged.data) {
            std::fwrite(text, 1, length, file);
            return;
        }
    }
    std::memcpy(Staged.data + Staged.size, text, length);
    Staged.size += length;
}

// One piece of text put together before it is emitted; longer text is
// emitted as it comes, so any length goes out whole.
class Piece {
public:
    explicit Piece(std::FILE* f) : file(f) {}
    // The last part reaches Emit only when the Piece goes out of scope, so other text for the same
    // file has to wait until then.
    ~Piece() { Emit(file, buffer, size); }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    void Add(const char* text, size_t length) {
        if (length > sizeof buffer - size) {
            Emit(file, buffer, size);
            size = 0;
            if (length > sizeof buffer) {
                Emit(file, text, length);
                return;
            }
        }
        std::memcpy(buffer + size, text, length);
        size += length;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Blanks(int32_t count) {
        static const char kBlanks[] = "                                ";
        // Goes in steps of 32: an indent of 40 adds 32 blanks, then 8. Zero or a negative count
        // adds nothing.
        for (; count > 0; count -= 32) Add(kBlanks, count < 32 ? size_t(count) : 32);
    }
    void Fixed(double value, int precision, int width) {
        char text[512];
        size_t length = FormatFixed(text, sizeof text, value, precision, width);
        Add(text, length);
    }

private:
    std::FILE* file;
    size_t size = 0;
    char buffer[512];
};

// One conversion of the formats the printer does itself: %s, %d, %% and
// %f with a width, a precision and "l"; no flags.
struct Conversion {
    char kind = 0;
    int width = 0;
    int precision = -1;
};

// Reads the conversion after a '%'; false for one left to printf.
bool ReadConversion(const char*& p, Conversion& c) {
    c = Conversion();
    auto number = [&p]() {
        // Stops once n has reached 1000, so it cannot overflow, and the tests below then refuse
        // the conversion. No digits give 0, so "%.f" has precision 0, as in printf.
        int n = 0;
        while (*p >= '0' && *p <= '9' && n < 1000) n = n * 10 + (*p++ - '0');
        return n;
    };
    // A leading 0 is printf's padding flag, and flags are left to printf.
    if (*p == '0') return false;
    c.width = number();
    if (*p == '.') {
        ++p;
        c.precision = number();
    }
    bool isLong = *p == 'l';
    if (isLong) ++p;
    c.kind = *p;
    if (c.kind == 'f') {
        ++p;
        return c.width < 1000 && c.precision < 1000;
    }
    // "%lf" means the same as "%f" and was taken above, but "%ld" takes a long argument, which
    // PrintOwn would fetch as an int. A format that ends after its '%' has kind 0 and is refused
    // below, before p can step over the terminator.
    if (isLong || c.width != 0 || c.precision >= 0) return false;
    if (c.kind != 's' && c.kind != 'd' && c.kind != '%') return false;
    ++p;
    return true;
}

// Tests the whole format before any argument is taken, so ExportPrint can still turn to printf
// with nothing written yet.
bool IsOwnFormat(const char* format) {
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
        ++p;
        Conversion c;
        if (!ReadConversion(p, c)) return false;
    }
    return true;
}

// Needs a format that IsOwnFormat has accepted, which is why the answer of ReadConversion is not
// asked for. The arguments are used up afterwards; the caller may only end the list.
void PrintOwn(Piece& piece, const char* format, va_list args) {
    for (const char* p = format; *p;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            piece.Add(p);
            return;
        }
        piece.Add(p, static_cast<size_t>(percent - p));
        p = percent + 1;
        Conversion c;
        ReadConversion(p, c);
        if (c.kind == 's') {
            const char* text = va_arg(args, const char*);
            piece.Add(text ? text : "(null)");
        } else if (c.kind == 'd') {
            // The longest int, -2147483648, takes 11 characters and a terminator.
            char digits[16];
            int length = std::snprintf(digits, sizeof digits, "%d", va_arg(args, int));
            piece.Add(digits, length > 0 ? size_t(length) : 0);
        } else if (c.kind == 'f') {
            // Without a precision printf writes 6 decimals, so the same is done here.
            piece.Fixed(va_arg(args, double), c.precision < 0 ? 6 : c.precision, c.width);
        } else {
            piece.Add("%", 1);
        }
    }
}

// One conversion of any printf format: "%" with its flags, width and
// precision (a '*' replaced by the number it takes), its length letters and
// its kind.
struct PrintfConversion {
    std::string spec = "%";
    // Kept apart from spec so that FormatFinite can leave the letters out where it has already
    // converted the value.
    std::string length;
    char kind = 0;
};

// Reads the conversion that starts just after a '%', taking the numbers of
// its '*'s from the arguments; answers where it ends.
const char* ReadPrintfConversion(const char* p, va_list* args, PrintfConversion& c) {
    while (*p && std::strchr("-+ #0", *p)) c.spec += *p++;
    auto number = [&]() {
        if (*p == '*') {
            ++p;
            // A negative width needs no case of its own: -8 gives "%-8", which reads as the flag
            // '-' and width 8, as printf treats it.
            c.spec += std::to_string(va_arg(*args, int));
            return;
        }
        while (*p >= '0' && *p <= '9') c.spec += *p++;
    };
    number();
    if (*p == '.') {
        c.spec += *p++;
        number();
    }
    while (*p && std::strchr("hlLzjt", *p)) c.length += *p++;
    c.kind = *p ? *p++ : 0;
    return p;
}

bool IsFloatKind(char kind) {
    return kind && std::strchr("fFeEgGaA", kind);
}

// A long double has to be fetched under its own type, or the arguments after it would be read from
// the wrong place.
double TakeDouble(va_list* args, const PrintfConversion& c) {
    return c.length == "L" ? static_cast<double>(va_arg(*args, long double)) : va_arg(*args, double);
}

// Whether every floating-point argument the format takes is finite: the
// arguments are walked as printf takes them, nothing is formatted.
bool ArgumentsFinite(const char* format, va_list args) {
    va_list walk;
    // The copy leaves the caller's list unread for the formatting that follows. It also gives a
    // true va_list whose address can be taken: where that type is an array, the parameter is only
    // a pointer.
    va_copy(walk, args);
    bool finite = true;
    for (const char* p = std::strchr(format, '%'); p && finite; p = std::strchr(p, '%')) {
        PrintfConversion c;
        p = ReadPrintfConversion(p + 1, &walk, c);
        if (IsFloatKind(c.kind)) {
            finite = std::isfinite(TakeDouble(&walk, c));
        } else if (c.kind && std::strchr("dicuxXo", c.kind)) {
            // A char or short is passed as an int, so "h" and "hh" need no branch.
            if (c.length == "l") (void)va_arg(walk, long);
            else if (c.length == "ll") (void)va_arg(walk, long long);
            else if (c.length == "z") (void)va_arg(walk, size_t);
            else (void)va_arg(walk, int);
        } else if (c.kind == 's' || c.kind == 'p') {
            (void)va_arg(walk, void*);
        }
    }
    va_end(walk);
    return finite;
}

// printf's text of the format, each conversion formatted alone, so that a
// non-finite floating-point argument can be given as 0.
std::string FormatFinite(const char* format, va_list args) {
    va_list walk;
    va_copy(walk, args);
    std::string out;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            size_t length = next ? static_cast<size_t>(next - p) : std::strlen(p);
            out.append(p, length);
            p += length;
            continue;
        }
        const char* start = p;
        PrintfConversion c;
        p = ReadPrintfConversion(p + 1, &walk, c);
        char piece[512];
        int n = 0;
        if (c.kind && std::strchr("dicuxXo", c.kind)) {
            const std::string one = c.spec + c.length + c.kind;
            if (c.length == "l") n = std::snprintf(piece, sizeof piece, one.c_str(), va_arg(walk, long));
            else if (c.length == "ll") n = std::snprintf(piece, sizeof piece, one.c_str(), va_arg(walk, long long));
            else if (c.length == "z") n = std::snprintf(piece, sizeof piece, one.c_str(), va_arg(walk, size_t));
            else n = std::snprintf(piece, sizeof piece, (c.spec + c.kind).c_str(), va_arg(walk, int));
        } else if (IsFloatKind(c.kind)) {
            double value = TakeDouble(&walk, c);
            if (!std::isfinite(value)) {
                ++NonFiniteFormatCount;
                value = 0;
            }
            // The length letters are dropped because the value is a double by now; with "L"
            // snprintf would look for a long double.
            n = std::snprintf(piece, sizeof piece, (c.spec + c.kind).c_str(), value);
        } else if (c.kind == 's') {
            const char* text = va_arg(walk, const char*);
            if (!text) text = "(null)";
            const std::string one = c.spec + "s";
            // Measured first, since a string may be longer than piece; the text goes straight into
            // out and n stays 0.
            const int need = std::snprintf(nullptr, 0, one.c_str(), text);
            if (need > 0) {
                std::string whole(static_cast<size_t>(need) + 1, '\0');
                std::snprintf(whole.data(), whole.size(), one.c_str(), text);
                out.append(whole.data(), static_cast<size_t>(need));
            }
        } else if (c.kind == 'p') {
            n = std::snprintf(piece, sizeof piece, "%p", va_arg(walk, void*));
        } else if (c.kind == '%') {
            out += '%';
        } else {
            // A conversion of another kind appears as it stands in the format, and no argument is
            // taken for its kind.
            out.append(start, static_cast<size_t>(p - start));
        }
        // snprintf answers the length it wanted, which may exceed what piece holds, so at most 511
        // characters are taken.
        if (n > 0) out.append(piece, static_cast<size_t>(n) < sizeof piece ? static_cast<size_t>(n) : sizeof piece - 1);
    }
    va_end(walk);
    return out;
}

// The format's text: printf's own where every number is finite.
std::string FormatChecked(const char* format, va_list args) {
    if (!ArgumentsFinite(format, args)) return FormatFinite(format, args);
    va_list again;
    // The measuring call uses up its list, so it gets a copy and args stays fresh for the second
    // call.
    va_copy(again, args);
    const int need = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (need <= 0) return std::string();
    // One character more for the terminator that vsnprintf writes; resize takes it off again.
    std::string out(static_cast<size_t>(need) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(need));
    return out;
}

}  // namespace

// Remembers the outer file and depth, so stagings of different files can nest. A switch flushes
// the outer file's text, as there is only one buffer; a nested staging of the same file only
// raises the depth.
ExportStaging::ExportStaging(std::FILE* file) : outerFile(Staged.file), outerDepth(Staged.depth) {
    if (Staged.file != file) {
        FlushStaged();
        Staged.file = file;
        Staged.depth = 0;
    }
    ++Staged.depth;
}

ExportStaging::~ExportStaging() {
    --Staged.depth;
    // An inner staging of the same file leaves the text gathered; the flush comes when the
    // outermost one ends or the outer file returns.
    if (Staged.depth == 0 || Staged.file != outerFile) {
        FlushStaged();
        Staged.file = outerFile;
        Staged.depth = outerDepth;
    }
}

ExportUnstaged::ExportUnstaged() : outerFile(Staged.file), outerDepth(Staged.depth) {
    FlushStaged();
    // The file is kept and only the depth drops, which is enough to make Emit write through.
    Staged.depth = 0;
}

// No flush is needed: at depth 0 nothing is gathered, and a staging opened in between has flushed
// at its own end.
ExportUnstaged::~ExportUnstaged() {
    Staged.file = outerFile;
    Staged.depth = outerDepth;
}

void ExportPrint(std::FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The usual case: blanks and text share one Piece, so short output reaches Emit in a single
    // call.
    if (IsOwnFormat(format)) {
        Piece piece(file);
        piece.Blanks(ExportIndent);
        PrintOwn(piece, format, args);
        va_end(args);
        return;
    }
    std::string text = FormatChecked(format, args);
    va_end(args);
    {
        // The inner block ends the Piece, and so emits the blanks, before the text goes out below.
        Piece blanks(file);
        blanks.Blanks(ExportIndent);
    }
    Emit(file, text.data(), text.size());
}

void ExportFprintf(std::FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatChecked(format, args);
    va_end(args);
    // This function writes directly, so text gathered earlier for the same file has to go first.
    if (file == Staged.file) FlushStaged();
    std::fwrite(text.data(), 1, text.size(), file);
}

int ExportSnprintf(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatChecked(format, args);
    va_end(args);
    // With size 0, out is not touched and may be null. Otherwise the text is cut to fit and always
    // terminated: size 4 and "12.50" give "12.", while the answer is still 5.
    if (size > 0) {
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    }
    return static_cast<int>(text.size());
}

void ExportPut(std::FILE* file, const char* text, const char* tail) {
    Emit(file, text, std::strlen(text));
    if (tail && *tail) Emit(file, tail, std::strlen(tail));
}

// Each call uses up a number, so it is called once per include file. Counter 7 gives the extension
// "IN7", 12 gives "I12" and 123 gives "123".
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
    // Done before the directory is put in front, so the directory keeps its case.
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
    // After fclose the gathered text could no longer be written.
    if (file == Staged.file) FlushStaged();
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands before ok, so the file is closed even when an earlier write failed.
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
    // The search result carries the name as the directory spells it, and that spelling is what
    // gets written into the scene.
    if (ExportDirectory[0] && dos::FindFirst(inDirectory.c_str(), dos::kAttrNormal | dos::kAttrReadOnly, &found)) {
        CopyText(ImageNameBuffer, found.name);
    } else {
        CopyText(ImageNameBuffer, name);
    }
    return ImageNameBuffer;
}

// Comes before the pieces of each union; the flag then falls with the first triangle or patch
// really written.
void StartUnion() {
    FirstPiece = 1;
}

namespace {

// Sums the absolute parts of the cross product of the two edges at p2. Corners (1,0,0), (0,0,0),
// (0,1,0) give 1 and are kept; with (2,0,0) as the third they lie on a line and give 0. The limit
// is absolute, so a right-angled triangle with legs of 0.0001 gives 1e-8 and is dropped as well.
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

// Writes position and normal as "<x, y, z>, <x, y, z>" without a line end, which the caller adds
// together with the comma.
void WriteCorner(Piece& piece, const Vector& p, const Vector& n) {
    piece.Add("      <");
    const double values[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
    for (int i = 0; i < 6; ++i) {
        piece.Fixed(values[i], 5, 0);
        piece.Add(i == 2 ? ">, <" : i == 5 ? ">" : ", ");
    }
}

}  // namespace

void WriteTriangle(std::FILE* file, const Vector& p1, const Vector& p2, const Vector& p3) {
    if (Degenerate(p1, p2, p3)) return;
    Piece piece(file);
    // Polyray joins the parts of a union with "+", which the first part must not have; POV-Ray
    // lists them without an operator.
    piece.Add(IsPovray() ? "    triangle { " : FirstPiece ? "    object { polygon 3, " : "  + object { polygon 3, ");
    const Vector* corners[3] = {&p1, &p2, &p3};
    for (int i = 0; i < 3; ++i) {
        piece.Add(i == 0 ? "<" : ">, <");
        piece.Fixed(corners[i]->x, 5, 10);
        piece.Add(", ");
        piece.Fixed(corners[i]->y, 5, 10);
        piece.Add(", ");
        piece.Fixed(corners[i]->z, 5, 10);
    }
    piece.Add("> }\n");
    FirstPiece = 0;
}

void WritePatch(std::FILE* file, const Vector& p1, const Vector& n1, const Vector& p2, const Vector& n2,
                const Vector& p3, const Vector& n3) {
    // Tested before any output, so a skipped patch leaves neither text nor a change in FirstPiece.
    if (ZeroNormal(n1) || ZeroNormal(n2) || ZeroNormal(n3) || Degenerate(p1, p2, p3)) return;
    Piece piece(file);
    if (IsPovray()) {
        piece.Add("    smooth_triangle {\n");
    } else {
        piece.Add(FirstPiece ? "    object {\n      patch\n" : "  + object {\n      patch\n");
    }
    WriteCorner(piece, p1, n1);
    piece.Add(",\n");
    WriteCorner(piece, p2, n2);
    piece.Add(",\n");
    WriteCorner(piece, p3, n3);
    piece.Add(IsPovray() ? "    }\n" : "\n    }\n");
    FirstPiece = 0;
}

int CountSceneTextures() {
    return SceneTextures.GetCount();
}

namespace {

// Holds addresses only and owns nothing; an entry stays until ClearExportTextureApart, even if its
// object is deleted.
std::unordered_set<const Obj*> TexturesApart;

}  // namespace

void SetExportTextureApart(const Obj* object) {
    TexturesApart.insert(object);
}

bool ExportTextureApart(const Obj* object) {
    return !TexturesApart.empty() && TexturesApart.count(object) != 0;
}

void ClearExportTextureApart() {
    TexturesApart.clear();
}

// Null for no object, for no texture reference and for the mode kTextureWorld.
Texture* ExportedTexture(Obj* object) {
    TextureRef* symbol = object ? object->GetTextureRef() : nullptr;
    if (!symbol || object->GetTextureMode() == kTextureWorld) return nullptr;
    return symbol->GetTexture();
}

void ExportDeclaredUse(std::FILE* file, const char* identifier, Obj* owner) {
    if (IsPovray() && owner && ExportTextureApart(owner)) {
        ExportPrint(file, "object {\n");
        ExportIndent += 2;
        // The identifier goes through "%s" because a '%' in it would otherwise be read as a
        // conversion.
        ExportPrint(file, "%s\n", identifier);
        owner->ExportApartTexture(file);
        // Takes back exactly what was added above, as the indent is shared by all writers.
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
        return;
    }
    if (IsPovray()) {
        ExportPrint(file, "object { %s }\n", identifier);
    } else {
        ExportPrint(file, "%s\n", identifier);
    }
}
