// An object the raytracer takes from an include file of its own, while the
// modeller draws it from a wire read out of a user-defined-object (UDO) text
// file: a header naming the include file, then per object a section of
// vertices and one of edges. The scene file keeps only the UDO file's name
// and the declared name; the wire is read again after every load.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Strings.h"
#include "scene/objects/Obj.h"

class UserDefined : public Obj {
public:
    enum Error : int8_t {
        kNone = 0,
        kNoFileName = 1,
        kFileNotFound = 2,
        kNoVerticesSection = 3,
        kTooFewVertices = 4,
        kOutOfMemory = 5,
        kTooManyVertices = 6,
        kNoEdgesSection = 7,
        kTooFewEdges = 8,
        kTooManyEdges = 9,
        kNoDeclaredName = 10,
        kVertexOutOfRange = 11,
        kUnknownKeyword = 12,
    };
    // The largest counts the wireframe store can ever hold (its sizes are
    // 16-bit kilobyte counts); larger counts in a file are refused before
    // they size an allocation.
    static constexpr int32_t kMaxVertices = 65535 * 1024 / 24;
    static constexpr int32_t kMaxEdges = 65535 * 1024 / 9;
    // Names kept in the record's short strings.
    static constexpr size_t kMaxStoredName = 255;

    explicit UserDefined(int32_t id);
    // Reads the UDO file again for the include file, then takes the source's
    // wire when it has one.
    UserDefined(const UserDefined& source);
    UserDefined(DataFile& stream, bool load);
    ~UserDefined() override;

    BaseObj* Copy() const override;
    // Reads the UDO file of an object not yet loaded.
    void ResolveLinks() override;
    void Save(DataFile& stream) override;
    // The wire comes from the file: only the kind is set.
    void InitWire() override;
    void ExportBody(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;

    // Each setter replaces its text (none clears it). The UDO file and the
    // declared name go into the record: longer texts than it holds are
    // refused (logged, false, the old text kept).
    bool SetDeclaredName(const char* text);
    bool SetIncludeFile(const char* text);  // kept lower-cased
    bool SetUdoFile(const char* text);
    const char* GetDeclaredName() const { return Text(declaredName); }
    const char* GetIncludeFile() const { return Text(includeFile); }
    const char* GetUdoFile() const { return Text(udoFile); }

    int8_t GetError() const { return error; }
    int32_t GetErrorLine() const { return errorLine; }
    bool IsLoaded() const { return loaded != 0; }
    // In a buffer shared by every object, valid until the next call.
    const char* GetErrorText() const { return ErrorText(error, errorLine); }
    static const char* ErrorText(int code, int32_t line);

    // The include file from the header, then the wire from the sections of
    // the declared name. True when no error is left.
    bool LoadUdo();
    // One object's vertices and edges, the file on the line after the
    // vertices section line; kindText is the section name's part after ':'.
    bool ReadUdo(const char* kindText, DataFile& file);

private:
    static const char* Text(const String& s) { return s.GetText() ? s.GetText() : ""; }
    bool ReadVertices(DataFile& file);
    bool ReadEdges(DataFile& file);
    void CopyWire(const UserDefined& source);
    // The include line, once per scene file; false (the marker written)
    // when the include file is not known.
    bool ExportInclude(std::FILE* file);

    String declaredName;
    String includeFile;
    String udoFile;
    int8_t error = kNone;
    int32_t errorLine = 0;
    uint8_t loaded = 0;
};
