// Reading a RAW triangle file: a counting pass sizes the lists exactly,
// then the triangle pass reads the file in large blocks, line by line.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "model/mesh/RawNumbers.h"
#include "model/mesh/TriMesh.h"
#include "platform/Dos.h"
#include "platform/Keyboard.h"
#include "platform/Speaker.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"
#include "ui/interaction/Status.h"

namespace {

constexpr size_t kScanBlock = 16384;
constexpr size_t kReadBlock = 1 << 20;
constexpr uint16_t kRightButton = 2;

// The file's size, or -1 when it cannot be told (no plain file).
long FileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

// The lines of the file as the triangle pass sees them: each line end,
// and a last line without one. Reads no further than the size told.
bool CountLines(std::FILE* file, long size, int64_t& lines) {
    auto* block = new (std::nothrow) char[kScanBlock];
    if (!block) return false;
    StatusOpen(static_cast<int32_t>(size / static_cast<long>(kScanBlock) + 1), "Scanning file ....");
    lines = 0;
    long left = size;
    char last = '\n';
    while (left > 0) {
        const size_t want = left < static_cast<long>(kScanBlock) ? static_cast<size_t>(left) : kScanBlock;
        const size_t got = std::fread(block, 1, want, file);
        if (got == 0) break;
        for (const char* p = block; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(block + got - p))));
             ++p) {
            ++lines;
        }
        last = block[got - 1];
        left -= static_cast<long>(got);
        StatusStep(0);
    }
    if (last != '\n') ++lines;
    StatusClose();
    delete[] block;
    return true;
}

// Whole lines of a file read in large blocks, a CR before the line end
// dropped, at most `size` bytes in all.
class LineReader {
public:
    LineReader(std::FILE* f, long size) : file(f), left(size) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader() { delete[] buffer; }

    bool Start() {
        // A small file needs no large block.
        capacity = left > 0 && left < static_cast<long>(kReadBlock) ? static_cast<size_t>(left) : kReadBlock;
        buffer = new (std::nothrow) char[capacity + 1];
        return buffer != nullptr;
    }

    // The next line, NUL-terminated and writable, or null at the end (also
    // when a line outgrows the memory: the rest of the file is then lost,
    // which the caller notes).
    char* Next() {
        for (;;) {
            if (char* end = static_cast<char*>(std::memchr(buffer + start, '\n', filled - start))) {
                char* line = buffer + start;
                start = static_cast<size_t>(end - buffer) + 1;
                if (end > line && end[-1] == '\r') --end;
                *end = '\0';
                return line;
            }
            if (!Fill()) {
                if (start == filled) return nullptr;
                char* line = buffer + start;
                buffer[filled] = '\0';
                start = filled;
                return line;
            }
        }
    }

    bool OutOfMemory() const { return outOfMemory; }

private:
    // More bytes behind the unread ones; false at the end.
    bool Fill() {
        if (left <= 0 || eof) return false;
        if (start > 0) {
            std::memmove(buffer, buffer + start, filled - start);
            filled -= start;
            start = 0;
        }
        if (filled == capacity) {
            // A line longer than the buffer: it doubles.
            const size_t larger = capacity * 2;
            auto* grown = new (std::nothrow) char[larger + 1];
            if (!grown) {
                outOfMemory = true;
                return false;
            }
            std::memcpy(grown, buffer, filled);
            delete[] buffer;
            buffer = grown;
            capacity = larger;
        }
        size_t want = capacity - filled;
        if (static_cast<long>(want) > left) want = static_cast<size_t>(left);
        const size_t got = std::fread(buffer + filled, 1, want, file);
        if (got == 0) {
            eof = true;
            return false;
        }
        filled += got;
        left -= static_cast<long>(got);
        return true;
    }

    std::FILE* file;
    long left;
    char* buffer = nullptr;
    size_t capacity = 0;
    size_t start = 0;
    size_t filled = 0;
    bool eof = false;
    bool outOfMemory = false;
};

bool LooksLikeTriangle(const char* line) {
    return (*line >= '0' && *line <= '9') || *line == '-' || *line == '+';
}

// The right button alone (Esc counts): a beep, the release, and the question.
bool CancelAsked() {
    static Point position;
    GetCursorPos(&position);
    uint16_t buttons = 0;
    PollInput(&position, &buttons, false);
    if (buttons != kRightButton) return false;
    pc::Sound(1000);
    pc::Delay(75);
    pc::NoSound();
    // Without a host nothing can ever release the button.
    while (buttons == kRightButton && pc::keyboard::InputCanArrive()) PollInput(&position, &buttons, false);
    return VerifyBox2("CANCEL READING\nRAW FILE?", "YES", "NO") == 1;
}

}  // namespace

bool RefusedTrianglesNotice(char* text, size_t size) {
    const long d = DegenerateTriangles;
    const long dupes = static_cast<long>(DuplicateTriangles) + ReversedDuplicateTriangles;
    char summary[96] = "";
    if (d != 0) std::snprintf(summary, sizeof summary, "%ld DEGENERATE", d);
    if (dupes != 0) {
        const size_t used = std::strlen(summary);
        std::snprintf(summary + used, sizeof summary - used, "%s%ld DUPLICATE", used ? " AND\n" : "", dupes);
    }
    if (summary[0] == 0) return false;
    std::snprintf(text, size, "FILE CONTAINS\n%s\nTRIANGLES. THESE\nWERE REMOVED.\n", summary);
    return true;
}

bool TriMesh::ReadRaw(const char* path) {
    fromRawFile = 1;
    if (!path) path = "";
    // A name that is no file, a device or a pipe is refused alike: only a
    // file with a size can be read twice.
    std::FILE* file = path[0] ? dos::Fopen(path, "rb") : nullptr;
    const long size = file ? FileSize(file) : -1;
    if (size < 0) {
        if (file) std::fclose(file);
        WriteLog("TRIMESH: Cannot open %s", path);
        return false;
    }
    int64_t lines = 0;
    const bool counted = CountLines(file, size, lines);
    std::fclose(file);
    if (!counted) return false;
    // Three new vertices a line at most, within the counts' range.
    if (lines > INT32_MAX / 3) {
        WriteLog("TRIMESH: %s has too many lines", path);
        return false;
    }
    const auto n = static_cast<int32_t>(lines);

    StatusOpen(2, "Allocating Memory. Please be patient....");
    edgeList.Clear();
    loaded = 0;
    const bool triangles = triangleList.Allocate(n);
    StatusStep(0);
    const bool points = triangles && vertexList.Allocate(3 * n);
    StatusClose();
    if (!points) {
        triangleList.Allocate(0);
        vertexList.Allocate(0);
        return false;
    }

    StatusOpen(n, "About %ld Triangles. Building Triangle and Vertex list ....", long(n));
    DegenerateTriangles = DuplicateTriangles = ReversedDuplicateTriangles = 0;
    skippedLines = 0;
    file = dos::Fopen(path, "rb");
    LineReader reader(file, size);
    if (!file || !reader.Start()) {
        if (file) std::fclose(file);
        StatusClose();
        triangleList.Allocate(0);
        vertexList.Allocate(0);
        return false;
    }
    bool tooMany = false;
    while (char* line = reader.Next()) {
        while (*line == ' ' || *line == '\t') ++line;
        if (!LooksLikeTriangle(line)) continue;
        double c[9];
        bool finite = ScanRawNumbers(line, c, 9) == 9;
        for (int k = 0; finite && k < 9; ++k) finite = std::isfinite(c[k]);
        if (!finite) {
            ++skippedLines;
        } else {
            const int32_t a = vertexList.AddOrFind(c[0], c[1], c[2]);
            const int32_t b = a < 0 ? -1 : vertexList.AddOrFind(c[3], c[4], c[5]);
            const int32_t d = b < 0 ? -1 : vertexList.AddOrFind(c[6], c[7], c[8]);
            if (d < 0 || triangleList.Add(a, b, d) == TriangleList::kFull) {
                tooMany = true;
                break;
            }
            StatusStep(0);
        }
        if (CancelAsked()) break;
    }
    std::fclose(file);
    StatusClose();

    if (reader.OutOfMemory()) WriteLog("TRIMESH: A line of %s is too long for the memory left", path);
    if (skippedLines != 0) WriteLog("READRAW: %ld lines without nine finite numbers skipped", long(skippedLines));
    if (tooMany || reader.OutOfMemory()) {
        ErrorBox("TOO MANY TRIANGLES\nFOR AVAILABLE MEMORY");
    } else {
        const long d = DegenerateTriangles;
        const long u = DuplicateTriangles;
        const long r = ReversedDuplicateTriangles;
        if (d + u + r != 0) WriteLog("READRAW: %ld degens, %ld dupes and %ld reversed dupes", d, u, r);
        char text[160];
        if (RefusedTrianglesNotice(text, sizeof text)) NoticeBox(text);
    }
    vertexList.RemoveUnused();
    CheckConsistency();
    loaded = 1;
    InitWire();
    return true;
}
