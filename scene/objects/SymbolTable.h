// The registry of unique names of objects, bounds, cameras and textures,
// and the identifiers the raytracer texts are written with.
#pragma once

#include <cstddef>

#include "core/List.h"

class SymbolTable : public List {
public:
    // Names are compared exactly.
    bool IsNameFree(const char* name) const;
    // A name held already is logged and not added again.
    void RegisterName(const char* name);
    // Removes the first node of exactly this name; a name not held is logged.
    void UnregisterName(const char* name);
    // A free numbered variant of the name (or the name itself when force is
    // false and it is free), registered; in a shared buffer of 17 characters
    // that the next call overwrites. Never longer than 14 characters, except
    // for a free name given without force (up to 16).
    const char* MakeUniqueName(const char* name, bool force);
    // "SymbolTable : " and one line per name, when there is any.
    void Dump() const;
};

// The scene's registry; the class's other instances are plain name lists.
extern class SymbolTable SymbolTable;

bool IsNameFree(const char* name);
void RegisterName(const char* name);
void UnregisterName(const char* name);
const char* MakeUniqueName(const char* name, bool force);
void DumpSymbols();

// The name with the characters the raytracers do not take in identifiers
// replaced; at most 99 characters, in a shared buffer that the next call
// overwrites.
const char* MakeIdentifier(const char* name);
