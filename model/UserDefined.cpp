/*
 * Reads the wire of an object from its UDO text file and writes the object to POV-Ray or Polyray
 * scene files. ResolveLinks and the copy constructor start LoadUdo, which takes the include file
 * from the header, finds the section of the declared name and hands over to ReadUdo. Vertices are
 * read before edges because each edge is checked against vertexCount. The outcome stays in error,
 * errorLine and loaded. On export, ExportDeclaration and ExportBody both go through ExportInclude
 * first and share the declared mark, so a declared object is afterwards written as a reference.
 */
#include "model/UserDefined.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/NameList.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "scene/objects/ObjKind.h"
#include "ui/interaction/Status.h"

namespace {

// The longest text with a line number takes 38 characters, so 64 bytes hold each of them with room
// to spare.
char ErrorBuffer[64];

// Units per status step, aiming at about a hundred steps: 250 items give 2, so 125 steps. Below
// 100 the division gives 0, which is raised to 1 because the callers use the result as a divisor.
int32_t StepSize(int32_t count) {
    int32_t s = count / 100;
    return s > 0 ? s : 1;
}

// A stored name longer than its short string would be cut: refused.
bool FitsRecord(const char* text, const char* what) {
    // A null text counts as length 0 and passes, so clearing a name is not refused. 255 characters
    // still fit, 256 do not.
    size_t length = text ? std::strlen(text) : 0;
    if (length <= UserDefined::kMaxStoredName) return true;
    WriteLog("UDO: %s of %d characters (at most %d) refused", what, static_cast<int>(length),
             static_cast<int>(UserDefined::kMaxStoredName));
    return false;
}

// A count or index as written, in 64 bits, so that a number past the
// 32-bit range is seen as such rather than wrapped into it.
int64_t ReadWide(DataFile& file) {
    char word[DataFile::kLineSize] = {};
    file.ReadKeyword(word);
    // A word without digits gives 0. A missing count therefore fails the minimum checks of the
    // callers, while a missing edge index reads as vertex 0.
    return std::strtoll(word, nullptr, 10);
}

// Empty text is stored as no text, so GetText() is null for both. Clearing always succeeds; for
// real text, a null afterwards means that it could not be stored.
bool Replace(String& target, const char* text) {
    target.Assign(text && *text ? text : nullptr);
    return !(text && *text) || target.GetText();
}

}  // namespace

UserDefined::UserDefined(int32_t objectId) : Obj(objectId) {
    InitWire();
}

// error, errorLine and loaded are not copied: they start at their defaults and are set by this
// object's own LoadUdo.
UserDefined::UserDefined(const UserDefined& source)
    : Obj(source), declaredName(source.declaredName), includeFile(source.includeFile), udoFile(source.udoFile) {
    InitWire();
    if (udoFile.GetText()) LoadUdo();
    // Has to follow LoadUdo, whose ReadVertices frees the wire first. A source without a wire
    // leaves whatever the file gave.
    if (source.vertexCount > 0) CopyWire(source);
}

UserDefined::UserDefined(DataFile& stream, bool load) : Obj(stream, load) {
    InitWire();
    if (!load || stream.HasError()) return;
    char text[DataFile::kStrnSize] = {};
    stream.ReadStrn(text);
    udoFile.Assign(text[0] ? text : nullptr);
    // Records before version 34 hold no declared name; the object's own name stands in for it.
    if (stream.GetVersion() >= 34) {
        // Cleared so that a read that stores nothing does not leave the UDO file name behind as
        // the declared name.
        text[0] = 0;
        stream.ReadStrn(text);
        declaredName.Assign(text[0] ? text : nullptr);
    } else {
        declaredName.Assign(name[0] ? name : nullptr);
    }
}

UserDefined::~UserDefined() = default;

// The source must have at least one vertex. The counts are set last, once both arrays exist and
// are filled.
void UserDefined::CopyWire(const UserDefined& source) {
    FreeWire();
    vertices = new (std::nothrow) Vector[source.vertexCount];
    edges = source.edgeCount > 0 ? new (std::nothrow) WireEdge[source.edgeCount] : nullptr;
    // Null edges are a failure only when the source has some; a wire of vertices alone is copied
    // as it is.
    if (!vertices || (source.edgeCount > 0 && !edges)) {
        // Out of memory: the copy is drawn without a wire.
        FreeWire();
        return;
    }
    std::memcpy(static_cast<void*>(vertices), source.vertices, sizeof(Vector) * source.vertexCount);
    if (edges) std::memcpy(static_cast<void*>(edges), source.edges, sizeof(WireEdge) * source.edgeCount);
    vertexCount = source.vertexCount;
    edgeCount = source.edgeCount;
}

BaseObj* UserDefined::Copy() const {
    return new (std::nothrow) UserDefined(*this);
}

// After a failed read loaded stays 0, so a later call tries the file again.
void UserDefined::ResolveLinks() {
    if (!loaded && udoFile.GetText()) loaded = LoadUdo() ? 1 : 0;
}

// The two names must keep this order, since the loading constructor reads them back by position.
// The include file is left out because LoadUdo takes it from the UDO header.
void UserDefined::Save(DataFile& stream) {
    stream.WriteByte(kUserDefined);
    Obj::Save(stream);
    stream.WriteStrn(GetUdoFile());
    stream.WriteStrn(GetDeclaredName());
}

void UserDefined::InitWire() {
    kind = kUserDefined;
}

bool UserDefined::SetDeclaredName(const char* text) {
    if (!FitsRecord(text, "Declared name")) return false;
    return Replace(declaredName, text);
}

// No length check here: this text is not written to the record.
bool UserDefined::SetIncludeFile(const char* text) {
    if (!Replace(includeFile, text)) return false;
    if (includeFile.GetText()) LowerCase(&includeFile[0]);
    return true;
}

bool UserDefined::SetUdoFile(const char* text) {
    if (!FitsRecord(text, "UDO file name")) return false;
    return Replace(udoFile, text);
}

// The texts are indexed by the Error value, so a new code needs its text at the same position, and
// the bound below must name the last code.
const char* UserDefined::ErrorText(int code, int32_t line) {
    static const char* const kTexts[] = {
        "None",
        "No filename specified",
        "File not found",
        "No [xx:Vertices] section",
        "Not enough vertices (Line %ld)",
        "Out of Memory",
        "Too many vertices (Line %ld)",
        "No [xx:Edges] section",
        "Not enough edges (Line %ld)",
        "Too many edges (Line %ld)",
        "No declared name",
        "Vertex out of range (Line %ld)",
        "Unknown keyword (Line %ld)",
    };
    if (code < 0 || code > kUnknownKeyword) return "Unknown error!!";
    const char* text = kTexts[code];
    // Texts without a line number are returned as constants; only the others go through the shared
    // buffer.
    if (!std::strstr(text, "%ld")) return text;
    std::snprintf(ErrorBuffer, sizeof ErrorBuffer, text, static_cast<long>(line));
    return ErrorBuffer;
}

bool UserDefined::LoadUdo() {
    errorLine = 0;
    if (!udoFile.GetText()) {
        error = kNoFileName;
        return false;
    }
    DataFile file;
    file.SetName(udoFile.GetText());
    if (!file.Reopen(DataFile::kRead)) {
        error = kFileNotFound;
        return false;
    }

    file.NextLine();
    // The header is everything before the first section. Keywords other than INCLUDEFILE are
    // passed over, and a header without it leaves the earlier include file in place.
    while (!file.EndOfSection()) {
        char word[DataFile::kLineSize] = {};
        file.ReadKeyword(word);
        if (std::strcmp(word, "INCLUDEFILE") == 0) {
            char text[DataFile::kLineSize] = {};
            file.GetQuotedText(text);
            SetIncludeFile(text);
        }
        if (!file.NextLine()) break;
    }

    bool found = false;
    // Checked only after the header, so the include file is known even when the wire cannot be
    // looked up.
    if (!declaredName.GetText()) {
        error = kNoDeclaredName;
    } else {
        char section[DataFile::kLineSize];
        while (file.NextSection(section, true)) {
            // A section line such as Chair:Vertices is cut at the colon into the name Chair and
            // the kind Vertices. The first section without a colon ends the search.
            char* colon = std::strchr(section, ':');
            if (!colon) break;
            *colon = 0;
            // ReadUdo expects the file on the line after the section line.
            file.NextLine();
            if (std::strcmp(section, declaredName.GetText()) != 0) continue;
            // Set before ReadUdo so that the more exact error it may leave is not replaced below.
            found = true;
            ReadUdo(colon + 1, file);
            break;
        }
        // Without its sections the object has no wire: not a success.
        if (!found) error = kNoVerticesSection;
    }
    file.Close();
    // The result of ReadUdo is not needed here: each way of failing has left its code in error.
    return error == kNone;
}

bool UserDefined::ReadUdo(const char* kindText, DataFile& file) {
    error = kNone;
    if (!EqualIgnoreCase(kindText ? kindText : "", "VERTICES")) {
        error = kNoVerticesSection;
        return false;
    }
    if (!ReadVertices(file) || !ReadEdges(file)) return false;
    // Surplus vertices or edges set an error but let the readers return true. The wire then stays
    // and can be drawn, yet the object does not count as loaded.
    if (error != kNone) return false;
    loaded = 1;
    return true;
}

bool UserDefined::ReadVertices(DataFile& file) {
    FreeWire();
    int64_t count = ReadWide(file);
    file.NextLine();
    errorLine = file.GetLineNumber();
    if (count < 2) {
        error = kTooFewVertices;
        return false;
    }
    // A count above kMaxVertices, for instance 3000000 against 2796160, is reported as out of
    // memory without trying the allocation.
    vertices = count <= kMaxVertices ? new (std::nothrow) Vector[count] : nullptr;
    if (!vertices) {
        error = kOutOfMemory;
        return false;
    }
    vertexCount = static_cast<int32_t>(count);

    int32_t s = StepSize(vertexCount);
    // The number of steps announced equals the StatusStep calls of a full read, as both come from
    // the same s.
    StatusOpen(vertexCount / s, "Reading Wireframe Vertices ...");
    int32_t i = 0;
    while (!file.EndOfSection()) {
        file.ReadDouble(vertices[i].x);
        file.ReadDouble(vertices[i].y);
        file.ReadDouble(vertices[i].z);
        file.NextLine();
        ++i;
        if (i % s == 0) StatusStep(0);
        // Keeps i inside the array. The file now stands on the line after the last wanted one, so
        // with a count of 4 a fifth line shows up in the test below.
        if (i >= vertexCount) break;
    }
    errorLine = file.GetLineNumber();
    // The edges are read all the same.
    if (!file.EndOfSection()) error = kTooManyVertices;
    StatusClose();
    return true;
}

// The edges must be in the next section and under the same name. Each failure here frees the
// vertices as well, so no half-read wire remains.
bool UserDefined::ReadEdges(DataFile& file) {
    char section[DataFile::kLineSize];
    bool ok = file.NextSection(section, false);
    errorLine = file.GetLineNumber();
    char* colon = ok ? std::strchr(section, ':') : nullptr;
    if (colon) *colon = 0;
    if (!colon || !EqualIgnoreCase(section, GetDeclaredName())) {
        error = kNoEdgesSection;
        FreeWire();
        return false;
    }

    file.NextLine();
    int64_t count = ReadWide(file);
    // Taken before moving on, so that an error names the line of the count itself.
    errorLine = file.GetLineNumber();
    file.NextLine();
    if (count < 1) {
        FreeWire();
        error = kTooFewEdges;
        return false;
    }
    edges = count <= kMaxEdges ? new (std::nothrow) WireEdge[count] : nullptr;
    if (!edges) {
        FreeWire();
        error = kOutOfMemory;
        return false;
    }
    auto total = static_cast<int32_t>(count);
    edgeCount = total;

    int32_t s = StepSize(total);
    StatusOpen(total / s, "Reading Wireframe Edges ...");
    int32_t i = 0;
    while (!file.EndOfSection()) {
        int64_t a = ReadWide(file);
        int64_t b = ReadWide(file);
        // Indices start at 0: with 8 vertices 7 is the last one allowed. The test is made in 64
        // bits, before the casts below could wrap a large number into range.
        if (a < 0 || a >= vertexCount || b < 0 || b >= vertexCount) {
            FreeWire();
            StatusClose();
            errorLine = file.GetLineNumber();
            error = kVertexOutOfRange;
            return false;
        }
        edges[i].SetVertices(static_cast<int32_t>(a), static_cast<int32_t>(b));
        file.NextLine();
        ++i;
        if (i % s == 0) StatusStep(0);
        if (i >= total) break;
    }
    // A section that ends early keeps the edges it gave.
    edgeCount = i;
    StatusClose();
    // More lines than announced: the announced edges are kept and the result is still true, with
    // the error telling ReadUdo.
    if (!file.EndOfSection()) {
        errorLine = file.GetLineNumber();
        error = kTooManyEdges;
    }
    return true;
}

// ---- Export -----------------------------------------------------------------------------

bool UserDefined::ExportInclude(std::FILE* file) {
    const char* include = GetIncludeFile();
    if (!*include) {
        // Left in the scene file so that the raytracer stops at it.
        ExportPrint(file, "Error: Name of include file for '%s' not known!\n",
                    ExportIdentifier(this, GetName(), "_Ref"));
        return false;
    }
    // Several objects may come from one include file; the shared list lets only the first of them
    // write the line.
    if (!FindName(IncludedFiles, include, true)) {
        ExportFprintf(file, IsPovray() ? "#include \"%s\"\n\n" : "include \"%s\"\n\n", ExportImageName(include));
        AddName(IncludedFiles, include);
    }
    return true;
}

// Writes a reference when the object is already declared, otherwise the object itself. Targets
// other than the two raytracers get nothing.
void UserDefined::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    std::string id = ExportIdentifier(this, GetName(), "_Ref");
    if (IsDeclared()) {
        ExportDeclaredUse(file, (id + "_Ref").c_str(), this);
    } else {
        // Without its include the object is not there: it stays undeclared.
        if (!ExportInclude(file)) return;
        // Inside a parent this prefix joins the object that follows and declares it in place, as
        // in #declare Chair_Ref = object {. Without a parent the plain object is written.
        if (GetParent()) ExportFprintf(file, IsPovray() ? "#declare %s_Ref = " : "define %s_Ref\n", id.c_str());
        ExportFprintf(file, "object {\n  %s\n", GetDeclaredName());
        // ExportIndent is shared by the export code, so it must be lowered again by the same
        // amount.
        ExportIndent += 2;
        ExportTransforms(file);
        ExportIndent -= 2;
        std::fputs("}\n", file);
    }
    SetDeclared();
    StatusStep(0);
}

// Returns 1 only when a declaration was written. Marking the object declared makes a later
// ExportBody write just the reference.
int UserDefined::ExportDeclaration(std::FILE* file) {
    if (ReferenceCount() == 0 || IsDeclared()) return 0;
    if (!IsPovray() && !IsPolyray()) return 0;
    if (!ExportInclude(file)) return 0;
    std::string id = ExportIdentifier(this, GetName(), "_Ref");
    ExportFprintf(file, IsPovray() ? "#declare %s_Ref = object {\n  %s" : "define %s_Ref\nobject {\n  %s", id.c_str(),
                  GetDeclaredName());
    ExportIndent += 2;
    ExportTransforms(file);
    ExportIndent -= 2;
    std::fputs("}\n", file);
    SetDeclared();
    return 1;
}
