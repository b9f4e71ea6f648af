// Files by DOS path. Every stream is a C library stream of our own over the
// file's descriptor, buffered on the library's side as any stream, so that
// the host sees the program's file activity. A text-mode read stream drops
// a CR before an LF as DOS text mode does; its ftell and fseek give and take
// the file's own byte offsets (as on DOS, where the offset of a text stream
// counts the CRs it dropped). For that each read
// hands the library a run of bytes that lie side by side in the file: a
// dropped CR only ever comes before a run, never inside one, so the
// library's arithmetic (our offset at the end of the run less what it has
// not delivered yet) stays right. Two habits of the GNU library's seeking
// that assume no bytes are dropped are steered round below.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "platform/Activity.h"
#include "platform/Dos.h"
#include "platform/DosInternal.h"

namespace dos {

namespace {

// Every open stream with its descriptor and its state, which the library
// holds only in its own records: kept here, a stream still open when the
// program ends is not taken for a leak.
struct OpenStream {
    int fd;
    const void* state;
};
// Never destroyed: streams may outlive the program's static objects.
std::map<std::FILE*, OpenStream>& g_streams = *new std::map<std::FILE*, OpenStream>;

// The most a read hands over at once: even a file of empty lines then
// reads the disk again long before a program that polls after every line
// has polled often enough to count as idle.
constexpr size_t kMostPerRead = 512;

struct TextStream {
    int fd = -1;
    std::FILE* file = nullptr;
    off_t start = 0;  // file offset of buffer[0]
    size_t pos = 0;   // next byte to deliver
    size_t len = 0;   // bytes held
    char buffer[16384];
};

#ifndef __GLIBC__
#error "text-mode streams build on the GNU C library's streams"
#endif

// The library keeps an offset of its own, which it moves by the bytes a read
// delivered; with CRs dropped that is not the file's. Without it the library
// asks our seek for the offset, which knows.
void ForgetLibraryOffset(TextStream* s) {
    if (s->file) s->file->_offset = -1;
}

// The library's fseek goes to the block boundary below the target and
// reads on from there, skipping as many delivered bytes as the target lies
// beyond it; with CRs dropped that lands wrong. That read is told apart
// from the reads that fill the buffer (which start on an empty buffer and
// ask for all of it or more); refusing it makes the library seek on to the
// exact target instead.
bool SeekingRead(const TextStream* s, size_t size) {
    const std::FILE* f = s->file;
    if (!f || !f->_IO_buf_base) return false;
    const size_t whole = size_t(f->_IO_buf_end - f->_IO_buf_base);
    return size < whole || f->_IO_read_ptr != f->_IO_buf_base || f->_IO_read_end != f->_IO_buf_base;
}

// Moves the `keep` bytes from `pos` to the front and reads more after them.
// Returns the bytes read: 0 at the end, -1 on an error.
ssize_t Refill(TextStream* s, size_t keep) {
    std::memmove(s->buffer, s->buffer + s->pos, keep);
    s->start += off_t(s->pos);
    s->pos = 0;
    s->len = keep;
    ssize_t got;
    do {
        got = pread(s->fd, s->buffer + keep, sizeof s->buffer - keep, s->start + off_t(keep));
        if (got < 0 && errno == ESPIPE)  // a pipe or a device has no offsets
            got = read(s->fd, s->buffer + keep, sizeof s->buffer - keep);
    } while (got < 0 && errno == EINTR);
    if (got > 0) s->len += size_t(got);
    return got;
}

ssize_t TextRead(void* cookie, char* out, size_t size) {
    auto* s = static_cast<TextStream*>(cookie);
    pc::activity::Note();
    if (SeekingRead(s, size)) return -1;
    ForgetLibraryOffset(s);
    if (size > kMostPerRead) size = kMostPerRead;
    size_t done = 0;
    while (done < size) {
        if (s->pos == s->len) {
            ssize_t got = Refill(s, 0);
            if (got < 0) return done ? ssize_t(done) : -1;
            if (got == 0) break;
        }
        if (s->buffer[s->pos] == '\r') {
            // A CR at the end of the buffer needs the next byte to decide.
            if (s->pos + 1 == s->len && Refill(s, 1) < 0) return done ? ssize_t(done) : -1;
            if (s->pos + 1 < s->len && s->buffer[s->pos + 1] == '\n') {
                if (done > 0) break;  // the run ends before the CR it drops
                ++s->pos;
            } else {
                out[done++] = '\r';
                ++s->pos;
                continue;
            }
        }
        // Up to the next CR, which may be dropped.
        const size_t room = std::min(size - done, s->len - s->pos);
        const void* cr = std::memchr(s->buffer + s->pos + 1, '\r', room - 1);
        const size_t n = cr ? size_t(static_cast<const char*>(cr) - (s->buffer + s->pos)) : room;
        std::memcpy(out + done, s->buffer + s->pos, n);
        done += n;
        s->pos += n;
    }
    return ssize_t(done);
}

ssize_t TextWrite(void* cookie, const char* data, size_t size) {
    auto* s = static_cast<TextStream*>(cookie);
    pc::activity::Note();
    ForgetLibraryOffset(s);
    off_t here = s->start + off_t(s->pos);
    size_t done = 0;
    while (done < size) {
        ssize_t put = pwrite(s->fd, data + done, size - done, here + off_t(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += size_t(put);
    }
    // What the buffer held there is stale now.
    s->start = here + off_t(done);
    s->pos = s->len = 0;
    return ssize_t(done);  // short, or 0: the library marks the stream failed
}
int TextSeek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<TextStream*>(cookie);
    off_t target;
    switch (whence) {
        case SEEK_SET: target = off_t(*offset); break;
        case SEEK_CUR: target = s->start + off_t(s->pos) + off_t(*offset); break;
        case SEEK_END: {
            struct stat st;
            if (fstat(s->fd, &st) != 0) return -1;
            target = st.st_size + off_t(*offset);
            break;
        }
        default: errno = EINVAL; return -1;
    }
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    if (target >= s->start && target <= s->start + off_t(s->len)) {
        s->pos = size_t(target - s->start);
    } else {
        s->start = target;
        s->pos = s->len = 0;
    }
    *offset = target;
    return 0;
}

int TextClose(void* cookie) {
    auto* s = static_cast<TextStream*>(cookie);
    g_streams.erase(s->file);
    int result = close(s->fd);
    delete s;
    return result;
}

// Any other stream: the file's bytes as they are, through the library's
// buffer on the descriptor's own offset. It is ours only so that the host
// sees the program's file activity, a read or a write at a time.
constexpr size_t kMostPerPlainCall = 4096;

struct PlainStream {
    int fd = -1;
    std::FILE* file = nullptr;
};

ssize_t PlainRead(void* cookie, char* out, size_t size) {
    pc::activity::Note();
    const int fd = static_cast<PlainStream*>(cookie)->fd;
    ssize_t got;
    do {
        got = read(fd, out, std::min(size, kMostPerPlainCall));
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t PlainWrite(void* cookie, const char* data, size_t size) {
    pc::activity::Note();
    const int fd = static_cast<PlainStream*>(cookie)->fd;
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += size_t(put);
    }
    return ssize_t(done);  // short, or 0: the library marks the stream failed
}

int PlainSeek(void* cookie, off64_t* offset, int whence) {
    const off_t at = lseek(static_cast<PlainStream*>(cookie)->fd, off_t(*offset), whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int PlainClose(void* cookie) {
    auto* s = static_cast<PlainStream*>(cookie);
    g_streams.erase(s->file);
    const int result = close(s->fd);
    delete s;
    return result;
}

// A stream over `fd` for fopen's `mode`, which owns it from now on.
std::FILE* OpenPlain(int fd, const char* mode) {
    auto* s = new (std::nothrow) PlainStream;
    if (!s) {
        close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    s->fd = fd;
    std::string plainMode(1, mode[0]);
    if (std::strchr(mode, '+')) plainMode += '+';
    cookie_io_functions_t io{PlainRead, PlainWrite, PlainSeek, PlainClose};
    std::FILE* file = fopencookie(s, plainMode.c_str(), io);
    if (!file) {
        int error = errno;
        close(fd);
        delete s;
        errno = error;
        return nullptr;
    }
    s->file = file;
    g_streams[file] = OpenStream{fd, s};
    return file;
}

// A text-mode read stream over `fd`, which it owns from now on.
std::FILE* OpenTextRead(int fd, bool update) {
    auto* s = new (std::nothrow) TextStream;
    if (!s) {
        close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    s->fd = fd;
    cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
    std::FILE* file = fopencookie(s, update ? "r+" : "r", io);
    if (!file) {
        int error = errno;
        close(fd);
        delete s;
        errno = error;
        return nullptr;
    }
    s->file = file;
    g_streams[file] = OpenStream{fd, s};
    return file;
}

// What a stream may open besides a regular file: a character device for
// writing only (output to a printer or to nowhere ends when the program
// stops writing). Reading a device or a FIFO would never end, and a FIFO
// or a socket may block the opening itself.
bool Openable(const struct stat& st, const char* mode) {
    if (S_ISREG(st.st_mode)) return true;
    return S_ISCHR(st.st_mode) && mode[0] != 'r' && !std::strchr(mode, '+');
}

// Opens the host file for a mode of fopen ("r", "w+", "ax", ...), or
// refuses with `*refused` what Openable does not allow, before anything
// could block on it or truncate it.
int OpenFile(const std::string& host, const char* mode, bool* refused) {
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode[0]) {
        case 'r': flags |= update ? O_RDWR : O_RDONLY; break;
        case 'w': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT; break;
        default: flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    }
    if (mode[0] != 'r' && std::strchr(mode, 'x')) flags |= O_EXCL;
    *refused = false;
    // The descriptor is closed in programs the interpreter starts.
    int fd = open(host.c_str(), flags, 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a writer that will not wait.
        if (errno == ENXIO || errno == ENODEV) *refused = true;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !Openable(st, mode)) {
        close(fd);
        *refused = true;
        return -1;
    }
    const bool truncate = mode[0] == 'w' && S_ISREG(st.st_mode);
    if (fcntl(fd, F_SETFL, flags & O_APPEND) != 0 || (truncate && ftruncate(fd, 0) != 0)) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool ReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

void FillTime(time_t when, FileTime* time) {
    struct tm local;
    localtime_r(&when, &local);
    time->year = uint16_t(local.tm_year + 1900);
    time->month = uint8_t(local.tm_mon + 1);
    time->day = uint8_t(local.tm_mday);
    time->hour = uint8_t(local.tm_hour);
    time->minute = uint8_t(local.tm_min);
    time->second = uint8_t(local.tm_sec);
}

bool Fail(uint16_t error) {
    internal::SetLastError(error);
    return false;
}

// Resolves `path` for a call that fails with its DOS error.
bool ResolveOrFail(const char* path, internal::ResolvedPath& r) {
    uint16_t error = 0;
    if (internal::Resolve(path, r, error)) return true;
    return Fail(error);
}

bool IsCurrentDirectory(const internal::ResolvedPath& r) {
    char cwd[kMaxPath];
    if (!GetCurDir(r.drive, cwd, sizeof cwd)) return false;
    std::string joined;
    for (size_t i = 0; i < r.parts.size(); ++i) joined += (i ? "\\" : "") + r.parts[i];
    return joined == cwd;
}

}  // namespace

namespace internal {

int StreamDescriptor(std::FILE* file) {
    auto it = g_streams.find(file);
    return it == g_streams.end() ? -1 : it->second.fd;
}

}  // namespace internal

std::FILE* Fopen(const char* path, const char* mode) {
    if (!mode || !*mode || !std::strchr("rwa", mode[0])) {
        Fail(kErrInvalidFunction);
        return nullptr;
    }
    bool update = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    bool writes = mode[0] != 'r' || update;
    internal::ResolvedPath r;
    if (!ResolveOrFail(path, r)) return nullptr;

    struct stat st;
    if (stat(r.host.c_str(), &st) == 0) {
        // DOS opens no directory as a file, and no read-only file for
        // writing; nor do we read what is no file at all.
        if (!Openable(st, mode) || (writes && ReadOnly(st))) {
            Fail(kErrAccessDenied);
            return nullptr;
        }
    } else if (mode[0] == 'r' || r.existing + 1 < r.parts.size()) {
        Fail(internal::MissingError(r));
        return nullptr;
    }

    pc::activity::Note();
    bool refused = false;
    int fd = OpenFile(r.host, mode, &refused);
    if (refused) {
        Fail(kErrAccessDenied);
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (fd >= 0 && mode[0] == 'r' && !binary) {
        file = OpenTextRead(fd, update);
    } else if (fd >= 0) {
        file = OpenPlain(fd, mode);
    }
    if (!file) {
        uint16_t error = internal::ErrorFromErrno(errno);
        Fail(error == kErrFileNotFound ? internal::MissingError(r) : error);
    }
    return file;
}

bool Remove(const char* path) {
    internal::ResolvedPath r;
    if (!ResolveOrFail(path, r)) return false;
    struct stat st;
    if (lstat(r.host.c_str(), &st) != 0) return Fail(internal::MissingError(r));
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && ReadOnly(st)))
        return Fail(kErrAccessDenied);
    if (unlink(r.host.c_str()) != 0) return Fail(internal::ErrorFromErrno(errno));
    return true;
}

bool Rename(const char* from, const char* to) {
    internal::ResolvedPath a, b;
    if (!ResolveOrFail(from, a) || !ResolveOrFail(to, b)) return false;
    if (a.drive != b.drive) return Fail(kErrNotSameDevice);
    struct stat st;
    if (a.parts.empty() || lstat(a.host.c_str(), &st) != 0) return Fail(internal::MissingError(a));
    if (b.parts.empty() || lstat(b.host.c_str(), &st) == 0) return Fail(kErrAccessDenied);
    if (b.existing + 1 < b.parts.size()) return Fail(kErrPathNotFound);
    // DOS never replaces the target; neither does the host call.
    if (renameat2(AT_FDCWD, a.host.c_str(), AT_FDCWD, b.host.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        if (lstat(b.host.c_str(), &st) == 0) return Fail(kErrAccessDenied);
        if (rename(a.host.c_str(), b.host.c_str()) == 0) return true;
    }
    uint16_t error = internal::ErrorFromErrno(errno);
    return Fail(error == kErrFileExists ? uint16_t(kErrAccessDenied) : error);
}

bool Commit(std::FILE* file) {
    if (!file) return Fail(kErrInvalidHandle);
    if (std::fflush(file) != 0) return Fail(internal::ErrorFromErrno(errno));
    int fd = fileno(file);
    if (fd < 0) fd = internal::StreamDescriptor(file);
    if (fd < 0) return Fail(kErrInvalidHandle);
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == EROFS) return true;
        return Fail(internal::ErrorFromErrno(errno));
    }
    return true;
}

bool MakeDir(const char* path) {
    internal::ResolvedPath r;
    if (!ResolveOrFail(path, r)) return false;
    struct stat st;
    if (lstat(r.host.c_str(), &st) == 0) return Fail(kErrAccessDenied);
    if (r.existing + 1 < r.parts.size()) return Fail(kErrPathNotFound);
    if (mkdir(r.host.c_str(), 0777) != 0) {
        uint16_t error = internal::ErrorFromErrno(errno);
        return Fail(error == kErrFileExists ? uint16_t(kErrAccessDenied) : error);
    }
    return true;
}

bool RemoveDir(const char* path) {
    internal::ResolvedPath r;
    if (!ResolveOrFail(path, r)) return false;
    struct stat st;
    if (r.existing != r.parts.size() || stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail(kErrPathNotFound);
    if (r.parts.empty() || IsCurrentDirectory(r)) return Fail(kErrCurrentDirectory);
    if (rmdir(r.host.c_str()) != 0) return Fail(internal::ErrorFromErrno(errno));
    return true;
}

bool GetFileTime(std::FILE* file, FileTime* time) {
    if (!file || !time) return Fail(kErrInvalidHandle);
    int fd = fileno(file);
    if (fd < 0) fd = internal::StreamDescriptor(file);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return Fail(kErrInvalidHandle);
    FillTime(st.st_mtime, time);
    return true;
}

bool GetPathTime(const char* path, FileTime* time) {
    if (!time) return Fail(kErrInvalidFunction);
    internal::ResolvedPath r;
    if (!ResolveOrFail(path, r)) return false;
    struct stat st;
    if (stat(r.host.c_str(), &st) != 0) return Fail(internal::MissingError(r));
    FillTime(st.st_mtime, time);
    return true;
}

}  // namespace dos
