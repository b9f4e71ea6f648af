// The identifiers the raytracer writers give names: a name made fit for an
// identifier (MakeIdentifier), and within one export one identifier for
// each object and texture, unique across the files that export writes.
#pragma once

#include <cstdint>

// The name with the characters the raytracers do not take in identifiers
// replaced, prefixed by '_' when it starts with a digit or is a word of the
// current target's language; at most 99 characters, in a shared buffer
// that the next call overwrites.
const char* MakeIdentifier(const char* name);

// True when the word is a keyword of the target's language (case counts).
bool IsPovrayWord(const char* word);
bool IsPolyrayWord(const char* word);

// While an export runs: the owner's identifier, the same for every use.
// The first owner asking for an identifier keeps it; a later one whose
// identifier is taken gets the first free of "_2", "_3", ..., never a
// reserved one. Outside an export, MakeIdentifier of the name.
// An owner that also declares its identifier with a suffix (a sweep's
// "_Raw" triangles) names the suffix: both are then taken.
const char* ExportIdentifier(const void* owner, const char* name, const char* derived = nullptr);
// Starts the export's identifiers: none given, none reserved.
void StartExportIdentifiers();
// Keeps the name's identifier from being made by a suffix: every name of
// the scene is reserved first, so that a name whose identifier no other
// name shares is written as it is.
void ReserveExportIdentifier(const char* name);
void EndExportIdentifiers();
// The name as it may stand in a comment: control characters (a line feed
// would end the comment) become blanks. In a shared buffer.
const char* CommentName(const char* name);
