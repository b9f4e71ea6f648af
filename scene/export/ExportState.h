// What every raytracer writer shares during one export: the target, the
// indentation and its printer, the names and files of the per-object
// includes, the flags the writers hand each other, and the triangle writers.
// The export driver sets this state up; the object writers only use it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/List.h"
#include "core/Vector.h"
#include "platform/Dos.h"

enum ExportTargetKind : uint16_t {
    kExportPovray = 1,
    kExportPolyray = 2,
};

// 1 POV-Ray 2.2, 2 Polyray 1.8.
extern uint16_t ExportTarget;
// Blanks ExportPrint puts before each piece.
extern int32_t ExportIndent;
// The number of the next per-object include file.
extern int32_t IncludeCounter;
// Include files of user-defined objects already in the scene file.
extern List IncludedFiles;
void ClearIncludedFiles();
// The scene file being written; the per-object include names follow it.
extern char ExportScenePath[dos::kMaxPath];
// The directory the export writes into, ending in '\'.
extern char ExportDirectory[dos::kMaxPath];
// The next Polyray triangle or patch goes without its leading "+".
extern uint8_t FirstPiece;
// The resolution the Polyray viewpoint writes.
extern int32_t ExportWidth;
extern int32_t ExportHeight;
// The next id of a bounding box written for Polyray.
extern int32_t BoundCounter;
// A POV-Ray mesh body opens with a declaration also at the top level.
extern uint8_t ForceDeclare;
// 1 while the object being written has its texture in LOCAL mode.
extern uint8_t TextureLocal;
// Set by any writer whose file could not be created or fully written; the
// export then answers failure.
extern uint8_t ExportFailed;

bool IsPovray();
bool IsPolyray();

// ExportIndent blanks, then the formatted text, of any length.
void ExportPrint(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// std::fprintf's output, written at once, but that a floating-point value
// that is no finite number is written as 0 (and counted as FormatFixed
// counts it): the raytracers read no "nan" or "inf".
void ExportFprintf(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// std::snprintf's, with ExportFprintf's rule for numbers that are not finite.
int ExportSnprintf(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A continuation piece, plain: the text and its tail.
void ExportPut(std::FILE* file, const char* text, const char* tail = "");

// The path of the next per-object include file: the scene file's directory
// and its name, lower-cased, with IN1 .. IN9, I10 .. I99, then "%3d".
void MakeIncludeName(char* out, size_t size);
// A lower-cased copy in a buffer of this module.
const char* LowerFileName(const char* text);

// Creates a file for writing under exactly the name given: a file whose
// name differs only in case is removed first, since the raytracer opens
// the name as written. Null when it cannot be created.
std::FILE* CreateExportFile(const char* path);
// Closes the file; false when any write to it failed.
bool CloseExportFile(std::FILE* file);

// An image file name as the raytracer opens it: a name with a drive or a
// directory as its host path; a bare one as the export directory holds it,
// whatever its case; else as stored. In a buffer of this module.
const char* ExportImageName(const char* name);

void StartUnion();
// Nothing for a degenerate triangle; FirstPiece is then kept.
void WriteTriangle(std::FILE* file, const Vector& p1, const Vector& p2, const Vector& p3);
void WritePatch(std::FILE* file, const Vector& p1, const Vector& n1, const Vector& p2, const Vector& n2,
                const Vector& p3, const Vector& n3);

// The number of the scene's textures.
int CountSceneTextures();

class Obj;

// "object { %s }\n" or "%s\n": the use of a declared identifier; for an
// owner whose texture is kept apart, with that texture.
void ExportDeclaredUse(std::FILE* file, const char* identifier, Obj* owner = nullptr);

// POV-Ray layers a reference's texture over its target's and cannot when
// either is a pattern of textures (tiles, a material map): such a target
// is declared without its texture, and every use gives it its texture.
void SetExportTextureApart(const Obj* object);
bool ExportTextureApart(const Obj* object);
void ClearExportTextureApart();
// The texture POV-Ray's export writes on the object itself, if any.
class Texture;
Texture* ExportedTexture(Obj* object);
