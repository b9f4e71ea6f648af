// Whether a file exists, and the current drive and directory.
#pragma once

#include <cstddef>

// The size a caller of GetCwd provides at least.
constexpr size_t kCwdSize = 80;

// True when a normal file (no directory, hidden or system file) matches the
// path, which may hold wildcards.
bool FileExists(const char* path);

// The current drive and directory ("C:\SCENES") in the buffer, which is
// returned. A directory longer than the buffer gives an empty text rather
// than a cut one, which would name another directory.
char* GetCwd(char* buffer, size_t size = kCwdSize);
