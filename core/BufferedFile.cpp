#include "core/BufferedFile.h"

#include <cstring>
#include <new>

#include "platform/Dos.h"

BufferedFile::~BufferedFile() {
    delete[] buffer;
}

bool BufferedFile::SetBuffer(uint16_t n, bool forWriting) {
    if (n == 0) return false;
    if (stream) {
        forWriting = streamWrites;
        if (buffering && bufferWrites) FlushBuffer();
    }
    delete[] buffer;
    buffer = new (std::nothrow) uint8_t[n];
    buffering = buffer != nullptr;
    bufferSize = buffer ? n : 0;
    bufferWrites = forWriting;
    // A read buffer starts used up, so that the next read refills it from
    // wherever the stream stands.
    position = forWriting ? 0 : bufferSize;
    filled = position;
    return buffering != 0;
}

bool BufferedFile::SetReadBuffer(uint16_t n) {
    return SetBuffer(n, false);
}

bool BufferedFile::SetWriteBuffer(uint16_t n) {
    return SetBuffer(n, true);
}

bool BufferedFile::FreeBuffer() {
    if (!buffer) return false;
    if (stream && buffering && bufferWrites) FlushBuffer();
    delete[] buffer;
    buffer = nullptr;
    buffering = 0;
    bufferSize = position = 0;
    filled = 0;
    return true;
}

bool BufferedFile::OpenStream(const char* path, bool write, bool append, bool binary,
                              bool* streamBinary, bool exclusive) {
    if (buffering) binary = true;
    char mode[4] = {};
    size_t n = 0;
    mode[n++] = append ? 'a' : write ? 'w' : 'r';
    if (binary) mode[n++] = 'b';
    if (exclusive && write) mode[n++] = 'x';
    stream = dos::Fopen(path, mode);
    if (!stream) return false;
    // The transfer buffer is the only one for writing: a full block goes to
    // the file at once. Reads keep the stream's own buffer, as they do when
    // the buffer is given after the open: an unbuffered stream is read a
    // byte per host call.
    if (buffering && write) std::setvbuf(stream, nullptr, _IONBF, 0);
    streamWrites = write;
    closed = 0;
    if (buffering) {
        bufferWrites = write;
        position = write ? 0 : bufferSize;
        filled = position;
    }
    *streamBinary = binary;
    return true;
}

size_t BufferedFile::StreamReadBlocks(void* bytes, size_t n) {
    if (!stream) return 0;
    if (!buffering) return std::fread(bytes, 1, n, stream);
    auto* out = static_cast<uint8_t*>(bytes);
    size_t done = 0;
    while (done < n) {
        if (position >= filled) {
            // The short last block of a file reads like any other; only an
            // empty refill means the stream is exhausted.
            filled = static_cast<int32_t>(std::fread(buffer, 1, bufferSize, stream));
            position = 0;
            if (filled == 0) break;
        }
        size_t take = static_cast<size_t>(filled - position);
        if (take > n - done) take = n - done;
        std::memcpy(out + done, buffer + position, take);
        position = static_cast<uint16_t>(position + take);
        done += take;
    }
    return done;
}

size_t BufferedFile::StreamWriteBlocks(const void* bytes, size_t n) {
    if (!stream) return 0;
    if (!buffering) return std::fwrite(bytes, 1, n, stream);
    auto* in = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < n) {
        size_t room = static_cast<size_t>(bufferSize - position);
        size_t take = room < n - done ? room : n - done;
        std::memcpy(buffer + position, in + done, take);
        position = static_cast<uint16_t>(position + take);
        done += take;
        if (position == bufferSize) {
            size_t written = std::fwrite(buffer, 1, bufferSize, stream);
            position = 0;
            if (written != bufferSize) return 0;  // the caller sees a short write
        }
    }
    return done;
}

bool BufferedFile::FlushBuffer() {
    if (!stream || !streamWrites) return true;
    bool ok = true;
    if (buffering && bufferWrites && position > 0) {
        ok = std::fwrite(buffer, 1, position, stream) == position;
        position = 0;
    }
    return std::fflush(stream) == 0 && ok;
}

bool BufferedFile::CommitStream() {
    if (!stream || !streamWrites) return true;
    bool ok = FlushBuffer();
    return dos::Commit(stream) && ok;
}

bool BufferedFile::CloseStream() {
    if (!stream) return false;
    bool ok = true;
    if (streamWrites) ok = FlushBuffer();
    if (std::fclose(stream) != 0) ok = false;
    stream = nullptr;
    closed = 1;
    if (buffering) {
        position = bufferWrites ? 0 : bufferSize;
        filled = position;
    }
    return ok;
}
