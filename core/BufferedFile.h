// The stream under a DataFile, with an optional transfer buffer: scene files
// move through 4096 bytes at a time instead of value by value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

class BufferedFile {
public:
    BufferedFile() = default;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;
    virtual ~BufferedFile();

    // n = 0 does nothing and answers false. While a file is open the buffer
    // serves its direction; bytes still waiting to be written go out first.
    bool SetReadBuffer(uint16_t n);
    bool SetWriteBuffer(uint16_t n);
    // Bytes read ahead are dropped; bytes waiting to be written go out first.
    // Answers whether there was a buffer.
    bool FreeBuffer();

    bool IsBuffered() const { return buffering != 0; }
    bool IsClosed() const { return closed != 0; }

protected:
    // A text mode is opened as binary while buffering is on; the answer tells
    // whether the stream is binary. An exclusive open fails on a file that exists.
    bool OpenStream(const char* path, bool write, bool append, bool binary, bool* streamBinary,
                    bool exclusive = false);
    // The number of bytes moved. Most transfers are a value of a few bytes
    // wholly inside the block in hand, and take no call.
    size_t StreamRead(void* bytes, size_t n) {
        if (stream && buffering && position + n <= static_cast<size_t>(filled)) {
            std::memcpy(bytes, buffer + position, n);
            position = static_cast<uint16_t>(position + n);
            return n;
        }
        return StreamReadBlocks(bytes, n);
    }
    size_t StreamWrite(const void* bytes, size_t n) {
        // Short of filling the block, the bytes only join it.
        if (stream && buffering && position + n < bufferSize) {
            std::memcpy(buffer + position, bytes, n);
            position = static_cast<uint16_t>(position + n);
            return n;
        }
        return StreamWriteBlocks(bytes, n);
    }
    // Writes out what the buffer holds; false when that write was short.
    bool FlushBuffer();
    // Flushes and closes; false when either failed.
    bool CloseStream();
    // Flushes and commits the written bytes to the disk.
    bool CommitStream();
    bool StreamOpen() const { return stream != nullptr; }

private:
    bool SetBuffer(uint16_t n, bool forWriting);
    size_t StreamReadBlocks(void* bytes, size_t n);
    size_t StreamWriteBlocks(const void* bytes, size_t n);

    std::FILE* stream = nullptr;
    bool streamWrites = false;
    uint8_t closed = 1;
    uint8_t buffering = 0;
    uint8_t* buffer = nullptr;
    uint16_t bufferSize = 0;
    uint16_t position = 0;
    int32_t filled = 0;
    bool bufferWrites = false;
};
