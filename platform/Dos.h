// The DOS services of the virtual PC: files by DOS path, find first and
// next, drives and directories, the console, the clocks and the command
// interpreter. Paths are DOS paths: drive C: is the host root, every
// component resolves without regard to case, '\' and '/' both separate.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace dos {

// Room for host paths wherever a path or a name is held.
constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxName = 256;

// DOS error numbers, by meaning.
enum Error : uint16_t {
    kErrNone = 0,
    kErrInvalidFunction = 1,
    kErrFileNotFound = 2,
    kErrPathNotFound = 3,
    kErrTooManyOpenFiles = 4,
    kErrAccessDenied = 5,
    kErrInvalidHandle = 6,
    kErrNotEnoughMemory = 8,
    kErrInvalidDrive = 15,
    kErrCurrentDirectory = 16,  // removing the current directory
    kErrNotSameDevice = 17,
    kErrNoMoreFiles = 18,
    kErrWriteProtect = 19,
    kErrGeneralFailure = 31,
    kErrDiskFull = 39,
    kErrFileExists = 80,
};

// The error of the last failing call of this header (extended error information).
uint16_t LastError();

// ---- Files -------------------------------------------------------------------

// A stream of the C library on a DOS path; `mode` as for fopen. A text-mode
// read (no 'b' in the mode) drops a CR before an LF; writes go out as they are.
// On a text-mode read stream ftell and fseek work in the file's own byte
// offsets (the dropped CRs count, as on DOS). Streams have no descriptor of
// their own (fileno gives -1; GetFileTime still works). Only a regular file
// opens (a character device also for writing alone): a directory, a FIFO,
// a device or a socket fails with kErrAccessDenied.
std::FILE* Fopen(const char* path, const char* mode);
bool Remove(const char* path);
// Never replaces an existing `to`.
bool Rename(const char* from, const char* to);
// Commit file (int 21h, 68h): what the stream holds goes to the file and the
// file's bytes to the disk. A device has nothing to commit.
bool Commit(std::FILE* file);
bool MakeDir(const char* path);
bool RemoveDir(const char* path);

struct FileTime {
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool GetFileTime(std::FILE* file, FileTime* time);      // of an open file
bool GetPathTime(const char* path, FileTime* time);     // of a file by name

// ---- Find first and next ---------------------------------------------------------

enum Attribute : uint8_t {
    kAttrNormal = 0x00,
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,   // a host name starting with '.', except "." and ".."
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

struct FindState;
struct FindData {
    char name[kMaxName] = {};  // host case, whole
    uint8_t attrib = 0;
    uint32_t size = 0;
    FileTime time;
    std::shared_ptr<FindState> state;  // the rest of the search
};

// DOS rules: `attrib` 0 finds normal files; hidden, system and directory
// bits add those kinds. The pattern's last component may hold '*' and '?'
// with the 8.3 meaning ("*.*" matches every name, also one without a dot).
// "." and ".." come first in every directory but a drive's root.
bool FindFirst(const char* pattern, uint8_t attrib, FindData* data);
bool FindNext(FindData* data);

// ---- Drives and directories --------------------------------------------------------

int GetDrive();             // 1 = A:, 3 = C:
bool SetDrive(int drive);   // false for a drive that is not mapped
int DriveCount();           // at least 26
bool DriveMapped(int drive);
bool GetCwd(char* buffer, size_t size);  // "C:\HOME\ANNA", host case
bool GetCurDir(int drive, char* buffer, size_t size);  // without the drive: "HOME\ANNA"
bool ChDir(const char* path);            // may name a drive; does not select it
uint64_t DiskFree(int drive);            // bytes; 0 when unknown

// The host path of a DOS path (an existing component matched without regard
// to case, exactly first; the rest as given). Empty when the drive is not mapped.
std::string ToHostPath(const char* dosPath);
// The DOS path of a host path ("C:\..." for drive C:, or the mapped drive
// whose root holds it).
std::string ToDosPath(const std::string& hostPath);

// Reads ZOBRA_DRIVES and the host's working directory again: drive C: is
// current, its directory the host's (done on first use; tests call it after
// changing the setting).
void Reinitialize();

// ---- Console ------------------------------------------------------------------------

// Standard output and the text screen (as a TTY, the cursor advanced as the
// BIOS does). Errors go to standard error and the text screen.
void Print(const char* text);
void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintError(const char* text);
// Whether the console also writes the text screen (on by default; the
// stand-alone command interpreter has no screen to show).
void EchoToTextScreen(bool on);

// ---- Clocks ------------------------------------------------------------------------

uint32_t Clock();  // the run-time clock in hundredths of a second since start
struct DateTime {
    uint16_t year = 0;
    uint8_t month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0;
};
DateTime Now();
uint32_t Time();   // calendar time in seconds

// ---- Programs and the command interpreter ---------------------------------------------

// The program's path in DOS form ("C:\...\ZOBRA.EXE") from the host's argv[0]:
// the executable's real directory, and its name ZOBRA.EXE for `zobra`, any
// other name upper-cased with .EXE added when it has no extension.
std::string ProgramPath(const char* argv0);

const char* GetEnv(const char* name);

// Runs `command` through the command interpreter (COMSPEC, else the
// machine's own): the exit status of its last command, -1 when it cannot
// run. After -1, ExecErrno() holds 1 no such file, 2 argument list too long,
// 3 exec format error or 5 not enough memory; after a command that ran, 0.
// A missing program counts as one that cannot run, also inside a batch file
// (which goes on with its next line). RunCommand(nullptr) gives 1: there is
// an interpreter.
int RunCommand(const char* command);
int ExecErrno();

}  // namespace dos
