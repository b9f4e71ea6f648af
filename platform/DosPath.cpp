// Drives and directories: DOS paths onto host paths. Drive C: is the host
// root; ZOBRA_DRIVES ("D=/mnt/data;E=/tmp") maps more. The current
// directory of every drive is kept as host-case components, and the host's
// working directory follows the current drive's.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Activity.h"
#include "platform/Dos.h"
#include "platform/DosInternal.h"

namespace dos {

namespace {

// Resolve turns a DOS path into a host path: it picks the drive, lays the components over that
// drive's current directory and matches them one by one against the disk. The drives live in one
// table, g_drives, which Drives builds on first use and Reinitialize rebuilds from the environment
// and the host's working directory. Failures show as a false, empty or zero result with a number
// kept for LastError; Resolve hands its number back instead, and the caller stores it. Success
// leaves the old number standing, so it means something only right after a failure.
constexpr int kDriveCount = 26;
constexpr int kDriveC = 3;

// Indexed by DOS drive number, A: being 1 and Z: 26, hence the extra slot. Slot 0 stays unmapped;
// GetCurDir and DiskFree take 0 to mean the current drive.
struct DriveTable {
    bool ready = false;
    std::string root[kDriveCount + 1];                    // host roots; empty: not mapped
    std::vector<std::string> rootParts[kDriveCount + 1];  // the root taken apart
    std::vector<std::string> cwd[kDriveCount + 1];        // below the root, host case
    int current = kDriveC;
};

DriveTable g_drives;
uint16_t g_lastError = kErrNone;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Host path components with "." and ".." applied.
std::vector<std::string> SplitHost(const std::string& path) {
    // Works on the text alone: ".." removes the name before it even if that is a symbolic link,
    // and at the top it is dropped, so "/../a" gives just "a".
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    return parts;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts,
                     size_t count) {
    std::string out = root;
    for (size_t i = 0; i < count; ++i) {
        // The root "/" already ends in a slash: "/" and "tmp" give "/tmp", "/mnt/d" and "x" give
        // "/mnt/d/x".
        if (out.empty() || out.back() != '/') out += '/';
        out += parts[i];
    }
    return out;
}

std::string HostWorkingDirectory() {
    std::string buffer(PATH_MAX, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too small, so it doubles until it has passed 1 MiB. Any
        // other failure, such as a working directory that was deleted, falls back to the root.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    // Going through c_str drops the zero bytes that pad the buffer after the path.
    return buffer.c_str();
}

void MapDrive(DriveTable& t, int drive, const std::string& path) {
    std::string root = path;
    // A path that does not exist keeps its text, so the drive is mapped all the same, but SetDrive
    // refuses it until the directory is there.
    if (char* real = realpath(path.c_str(), nullptr)) {
        root = real;
        std::free(real);
    }
    t.rootParts[drive] = SplitHost(root);
    // Rebuilt from the parts, the root has no trailing slash unless it is "/" itself, and it is
    // never empty, which would mean not mapped.
    t.root[drive] = JoinHost("/", t.rootParts[drive], t.rootParts[drive].size());
}

void ReadDriveSetting(DriveTable& t) {
    const char* setting = std::getenv("ZOBRA_DRIVES");
    if (!setting) return;
    std::string text = setting;
    size_t i = 0;
    // The last entry sets i to one past the size, which ends the loop. A trailing ';' gives one
    // more, empty entry, skipped below.
    while (i <= text.size()) {
        size_t j = text.find(';', i);
        if (j == std::string::npos) j = text.size();
        std::string entry = text.substr(i, j - i);
        i = j + 1;
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back())))
            entry.pop_back();
        size_t start = entry.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        entry.erase(0, start);
        // "D=/mnt/data" or "D:=/mnt/data"; C: stays the host root.
        size_t eq = entry.find('=');
        bool letter = !entry.empty() && std::isalpha(static_cast<unsigned char>(entry[0]));
        // The '=' sits at index 1 in "D=/x" and at 2 in "D:=/x"; the letter D becomes drive 4.
        bool shape = letter && (eq == 1 || (eq == 2 && entry[1] == ':'));
        int drive = letter ? std::toupper(static_cast<unsigned char>(entry[0])) - 'A' + 1 : 0;
        std::string path = shape ? entry.substr(eq + 1) : std::string();
        if (!shape || drive == kDriveC || path.empty() || path[0] != '/') {
            std::fprintf(stderr, "ZOBRA_DRIVES: ignoring \"%s\"\n", entry.c_str());
            continue;
        }
        MapDrive(t, drive, path);
    }
}

DriveTable& Drives() {
    // Reinitialize works on g_drives directly, since calling Drives before the table is ready
    // would recurse without end.
    if (!g_drives.ready) Reinitialize();
    return g_drives;
}

bool CopyOut(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) {
        internal::SetLastError(kErrInvalidFunction);
        return false;
    }
    // The size counts the terminating zero: "AB" needs 3 bytes. A buffer too small gets an empty
    // string, not a cut path.
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        internal::SetLastError(kErrNotEnoughMemory);
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

std::string JoinDos(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return out;
}

bool RootIsDirectory(const std::string& root) {
    struct stat st;
    return stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace internal {

void SetLastError(uint16_t error) { g_lastError = error; }

// ENOENT does not tell whether the file or a directory on the way is missing. Callers that need
// the difference refine it, Fopen through MissingError and ChDir by turning it into path not
// found.
uint16_t ErrorFromErrno(int error) {
    switch (error) {
        case 0: return kErrNone;
        case ENOENT: return kErrFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kErrPathNotFound;
        case EMFILE:
        case ENFILE: return kErrTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
        case ENOTEMPTY: return kErrAccessDenied;
        case EBADF: return kErrInvalidHandle;
        case ENOMEM: return kErrNotEnoughMemory;
        case EXDEV: return kErrNotSameDevice;
        case ENOSPC:
        case EDQUOT: return kErrDiskFull;
        case EEXIST: return kErrFileExists;
        case EINVAL: return kErrInvalidFunction;
        default: return kErrGeneralFailure;
    }
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool FindEntry(const std::string& dir, const std::string& name, std::string& found) {
    struct stat st;
    // lstat lets a dangling link count as present, and trying the exact name first saves reading
    // the directory.
    if (lstat(JoinHost(dir, {name}, 1).c_str(), &st) == 0) {
        found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    // A directory that cannot be read counts as not holding the name.
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (!EqualsNoCase(e->d_name, name)) continue;
        // With both README and Readme on the host, "readme" finds README, since 'E' sorts before
        // 'e'.
        if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

std::string HostRoot(int drive) {
    if (drive < 1 || drive > kDriveCount) return {};
    return Drives().root[drive];
}

bool Resolve(const char* dosPath, ResolvedPath& out, uint16_t& error) {
    pc::activity::Note();  // every call on a path comes here
    DriveTable& t = Drives();
    out = ResolvedPath{};
    if (!dosPath || !*dosPath) {
        error = kErrPathNotFound;
        return false;
    }
    const char* p = dosPath;
    int drive = t.current;
    if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        drive = std::toupper(static_cast<unsigned char>(p[0])) - 'A' + 1;
        p += 2;
    }
    if (t.root[drive].empty()) {
        error = kErrInvalidDrive;
        return false;
    }
    std::vector<std::string> parts;
    // With A as the current directory of C:, "C:X" becomes A, X while "C:\X" becomes X. A bare
    // "C:" leaves the loop below nothing to do and names the current directory itself.
    if (!IsSeparator(*p)) parts = t.cwd[drive];
    while (*p) {
        while (IsSeparator(*p)) ++p;
        const char* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        std::string part(start, p);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Applied before the disk is looked at, so "NONE\..\X" resolves even if NONE does not
            // exist. At the drive's root ".." has no effect, which keeps the path from climbing
            // above it.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Exact names first; a component that is not there keeps its case, and
    // so do all after it.
    const std::string& root = t.root[drive];
    std::string dir = root;
    size_t existing = 0;
    // If the host has just /Games, "C:\games\new\x.dat" gives /Games/new/x.dat with existing = 1.
    // Callers rely on the count: equal to the number of parts, the whole path is there; one less,
    // only the last name is missing and may be created.
    for (std::string& part : parts) {
        std::string match;
        if (!internal::FindEntry(dir, part, match)) break;
        part = match;
        ++existing;
        dir = JoinHost(dir, {part}, 1);
    }
    out.drive = drive;
    out.existing = existing;
    out.host = JoinHost(root, parts, parts.size());
    // Moved last, because the host path is joined from these parts.
    out.parts = std::move(parts);
    return true;
}

uint16_t MissingError(const ResolvedPath& path) {
    // Two or more trailing components are missing, so at least one of them is a directory on the
    // way.
    if (path.existing + 1 < path.parts.size()) return kErrPathNotFound;
    if (path.parts.empty()) return kErrFileNotFound;
    // The last directory of the path may be a file.
    size_t cut = path.host.find_last_of('/');
    // For "C:\A.TXT\B" with a file A.TXT just the last part is missing, yet the parent is no
    // directory, which makes it path not found. A slash at index 0 means the parent is the host
    // root.
    std::string parent = cut == 0 ? "/" : path.host.substr(0, cut);
    return RootIsDirectory(parent) ? kErrFileNotFound : kErrPathNotFound;
}

void SplitLast(const std::string& dosPath, std::string& dir, std::string& last) {
    size_t cut = dosPath.find_last_of("\\/");
    if (cut == std::string::npos && dosPath.size() >= 2 && dosPath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(dosPath[0])))
        cut = 1;
    if (cut == std::string::npos) {
        dir.clear();
        last = dosPath;
    } else {
        // The separator stays with the directory: "C:\" is the root of the drive, while "C:" would
        // be its current directory.
        dir = dosPath.substr(0, cut + 1);
        last = dosPath.substr(cut + 1);
    }
}

}  // namespace internal

uint16_t LastError() { return g_lastError; }

void Reinitialize() {
    // Forgets the current directories of all drives as well as the mappings, so any drive but C:
    // starts again at its root.
    g_drives = DriveTable{};
    DriveTable& t = g_drives;
    MapDrive(t, kDriveC, "/");
    ReadDriveSetting(t);
    // The root of C: is "/", so the host's components serve unchanged as the parts below it.
    t.cwd[kDriveC] = SplitHost(HostWorkingDirectory());
    t.current = kDriveC;
    t.ready = true;
}

int GetDrive() { return Drives().current; }

bool SetDrive(int drive) {
    DriveTable& t = Drives();
    if (drive < 1 || drive > kDriveCount || t.root[drive].empty() ||
        !RootIsDirectory(t.root[drive])) {
        internal::SetLastError(kErrInvalidDrive);
        return false;
    }
    std::string dir = JoinHost(t.root[drive], t.cwd[drive], t.cwd[drive].size());
    // The host moves before t.current changes, so a failure leaves the current drive as it was.
    if (chdir(dir.c_str()) != 0) {
        // The directory went away meanwhile: the drive starts at its root.
        if (chdir(t.root[drive].c_str()) != 0) {
            internal::SetLastError(kErrInvalidDrive);
            return false;
        }
        t.cwd[drive].clear();
    }
    t.current = drive;
    return true;
}

int DriveCount() { return kDriveCount; }

bool DriveMapped(int drive) {
    return drive >= 1 && drive <= kDriveCount && !Drives().root[drive].empty();
}

bool GetCwd(char* buffer, size_t size) {
    DriveTable& t = Drives();
    std::string text =
        std::string(1, char('A' + t.current - 1)) + ":\\" + JoinDos(t.cwd[t.current]);
    return CopyOut(text, buffer, size);
}

bool GetCurDir(int drive, char* buffer, size_t size) {
    DriveTable& t = Drives();
    if (drive == 0) drive = t.current;
    if (!DriveMapped(drive)) {
        internal::SetLastError(kErrInvalidDrive);
        if (buffer && size) buffer[0] = '\0';
        return false;
    }
    // No drive letter and no leading backslash, so a drive at its root gives an empty string.
    // IsCurrentDirectory compares against exactly this form.
    return CopyOut(JoinDos(t.cwd[drive]), buffer, size);
}

bool ChDir(const char* path) {
    DriveTable& t = Drives();
    internal::ResolvedPath r;
    uint16_t error = 0;
    if (!internal::Resolve(path, r, error)) {
        internal::SetLastError(error);
        return false;
    }
    struct stat st;
    if (r.existing != r.parts.size() || stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        internal::SetLastError(kErrPathNotFound);
        return false;
    }
    // For another drive the move is just recorded and reaches the host when SetDrive selects that
    // drive. For the current one chdir has to succeed before the table changes, or the two would
    // part.
    if (r.drive == t.current && chdir(r.host.c_str()) != 0) {
        uint16_t e = internal::ErrorFromErrno(errno);
        internal::SetLastError(e == kErrFileNotFound ? uint16_t(kErrPathNotFound) : e);
        return false;
    }
    t.cwd[r.drive] = std::move(r.parts);
    return true;
}

uint64_t DiskFree(int drive) {
    DriveTable& t = Drives();
    if (drive == 0) drive = t.current;
    if (!DriveMapped(drive)) {
        internal::SetLastError(kErrInvalidDrive);
        return 0;
    }
    struct statvfs vfs;
    if (statvfs(t.root[drive].c_str(), &vfs) != 0) {
        internal::SetLastError(internal::ErrorFromErrno(errno));
        return 0;
    }
    // Widened to 64 bits before multiplying: 2,000,000 blocks of 4096 bytes are 8,192,000,000,
    // more than 32 bits hold. The figure is for the file system that holds the drive's root.
    return uint64_t(vfs.f_bavail) * vfs.f_frsize;
}

std::string ToHostPath(const char* dosPath) {
    internal::ResolvedPath r;
    uint16_t error = 0;
    if (!internal::Resolve(dosPath, r, error)) {
        internal::SetLastError(error);
        return {};
    }
    // The path need not exist; components that were not found keep the caller's spelling.
    return r.host;
}

std::string ToDosPath(const std::string& hostPath) {
    DriveTable& t = Drives();
    std::string absolute = hostPath;
    if (absolute.empty() || absolute[0] != '/') absolute = HostWorkingDirectory() + "/" + absolute;
    std::vector<std::string> parts = SplitHost(absolute);
    // C: is the fallback, as its root has no parts and so never beats bestLength.
    int best = kDriveC;
    size_t bestLength = 0;
    for (int d = 1; d <= kDriveCount; ++d) {
        const std::vector<std::string>& root = t.rootParts[d];
        // The longest root wins: with D: on /mnt/data and E: on /mnt, /mnt/data/a becomes "D:\a".
        // Between equal roots the lower letter stays. A root longer than the path is skipped,
        // which also keeps std::equal from reading past the end of parts.
        if (t.root[d].empty() || root.size() > parts.size() || root.size() <= bestLength) continue;
        if (std::equal(root.begin(), root.end(), parts.begin())) {
            best = d;
            bestLength = root.size();
        }
    }
    std::vector<std::string> below(parts.begin() + long(bestLength), parts.end());
    return std::string(1, char('A' + best - 1)) + ":\\" + JoinDos(below);
}

}  // namespace dos
