// Internal to the DOS layer of platform/: what its files share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dos::internal {

void SetLastError(uint16_t error);
// The DOS error number of a host errno, by meaning.
uint16_t ErrorFromErrno(int error);

// A DOS path taken apart: its drive and its components below the drive's
// root, existing ones in their host case. `existing` counts the leading
// components found on the host.
struct ResolvedPath {
    int drive = 0;
    std::vector<std::string> parts;
    size_t existing = 0;
    std::string host;
};
// False with `error` set (3 path not found, 15 invalid drive) when the path
// is empty or its drive is not mapped.
bool Resolve(const char* dosPath, ResolvedPath& out, uint16_t& error);
// The error for a path that is not there: 3 when a directory on the way is
// missing, else 2.
uint16_t MissingError(const ResolvedPath& path);
std::string HostRoot(int drive);  // empty when not mapped
// The entry of host directory `dir` named `name`: exactly, else without
// regard to case (the byte-wise smallest of several, so that runs repeat).
bool FindEntry(const std::string& dir, const std::string& name, std::string& found);

// Splits a DOS path before its last component: "C:\A\*.MDL" gives "C:\A\"
// and "*.MDL"; "C:X" gives "C:" and "X".
void SplitLast(const std::string& dosPath, std::string& dir, std::string& last);

// DOS wildcard match of one name against a pattern, without regard to case.
bool MatchPattern(const std::string& pattern, const std::string& name);
bool EqualsNoCase(const std::string& a, const std::string& b);

// The descriptor behind a text-mode read stream (which has none of its own).
int StreamDescriptor(std::FILE* file);

// The text screen as a TTY. `hostText` output is UTF-8 from host programs:
// characters beyond ASCII show as '?'.
void ScreenWrite(const char* data, size_t size, bool hostText);
void ScreenClear();
bool ScreenEcho();

// The error number RunCommand reports after a command could not run.
void SetExecErrno(int error);

}  // namespace dos::internal
