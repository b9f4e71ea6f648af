// The one typed file of the system: binary scene files value by value, and
// sectioned text files line by line and word by word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/BufferedFile.h"
#include "core/Rect.h"

class DataFile : public BufferedFile {
public:
    enum Flags : uint8_t {
        kRead = 0x01,
        kWrite = 0x02,
        kAppend = 0x08,
        kMustExist = 0x20,
        kMustNotExist = 0x40,
        kBinary = 0x80,
    };

    enum ErrorCode : uint8_t {
        kNoError = 0,
        kFileIsOpen = 1,
        kFileNotOpen = 2,
        kFileMissing = 3,
        kFileExists = 4,
        kCannotOpen = 5,
        kCannotClose = 6,
        kReadOnly = 7,
        kWriteOnly = 8,
        kNoName = 9,
        kNotText = 10,
        kNotBinary = 11,
        kCannotRename = 12,
        kOutOfMemory = 13,
        kEndOfFile = 14,
        // A record that cannot be read on, told by the object readers.
        kBadTextureRecord = 21,  // a pigment class or normal kind not known, a negative count
        kBadObjectRecord = 22,   // a count, kind or field out of range
    };

    // Line buffers of the text syntax; a raw read takes at most 148 characters.
    static constexpr size_t kLineSize = 150;
    static constexpr size_t kMaxRawLine = 148;
    // A short string: a length byte and at most 255 characters.
    static constexpr size_t kStrnSize = 256;

    DataFile();
    ~DataFile() override;

    // Writing over a file goes to a new file of the program's own in the same
    // directory (ZBRnnnnn.$$$, opened only if it does not exist); only a close
    // after every byte was written and committed makes the old file the .BAK
    // and the new one take its name. A write that fails, or a file given up
    // open, leaves both as they were. Appending, kMustNotExist and a device
    // write in place.

    bool Open(const char* path, uint8_t flags);
    void SetName(const char* path);
    bool Reopen(uint8_t flags);
    bool Close();
    bool Flush();

    void SetError(uint8_t code) { error = code; }
    bool HasError() const { return error != 0; }
    uint8_t GetError() const { return error; }
    const char* ErrorText() const;
    static const char* ErrorText(uint8_t code);

    void SetVersion(uint8_t v) { version = v; }
    uint8_t GetVersion() const { return version; }
    int32_t GetLineNumber() const { return lineNumber; }
    const char* GetPath() const { return path.c_str(); }
    uint8_t GetFlags() const { return flags; }
    bool IsOpen() const { return flags != 0; }

    // ---- Typed values ----
    bool WriteByte(uint8_t value);
    bool WriteInt(int16_t value);
    bool WriteWord(uint16_t value);
    bool WriteLong(int32_t value);
    bool WriteDouble(double value);
    bool WriteFloat(float value);
    bool WriteRect(const Rect& value);
    // More than 255 characters write the first 255.
    bool WriteStrn(const char* text);

    bool ReadByte(uint8_t& value);
    bool ReadInt(int16_t& value);
    bool ReadWord(uint16_t& value);
    bool ReadLong(int32_t& value);
    bool ReadDouble(double& value);
    bool ReadFloat(float& value);
    // In a text file "+(dx,dy)" moves the rectangle passed in.
    bool ReadRect(Rect& value);
    // The whole string is consumed; a buffer smaller than it gets it cut.
    bool ReadStrn(char* text, size_t size);
    template <size_t N>
    bool ReadStrn(char (&text)[N]) {
        return ReadStrn(text, N);
    }

    bool Write(const void* bytes, size_t n);
    bool Read(void* bytes, size_t n);
    // The next ReadByte delivers it.
    void UnreadByte(uint8_t value);

    // ---- Text files ----
    bool NextLine(bool skipEmpty = true);
    const char* GetLine() const { return rawLine; }
    const char* GetCleanLine() const { return cleanLine; }
    // The processed, upper-cased line.
    const char* GetProcessedLine() const { return line; }
    bool GetQuotedText(char* text, size_t size);
    template <size_t N>
    bool GetQuotedText(char (&text)[N]) {
        return GetQuotedText(text, N);
    }
    // With null, skips one word.
    bool ReadKeyword(char* text, size_t size);
    template <size_t N>
    bool ReadKeyword(char (&text)[N]) {
        return ReadKeyword(text, N);
    }
    bool ReadKeyword(std::nullptr_t) { return ReadKeyword(nullptr, 0); }
    bool FindSection(const char* name);
    bool NextSection(char* name, size_t size, bool keepCase);
    template <size_t N>
    bool NextSection(char (&name)[N], bool keepCase) {
        return NextSection(name, N, keepCase);
    }
    bool EndOfSection() const { return atEnd || rawLine[0] == '['; }
    bool AtEnd() const { return atEnd != 0; }
    bool EndLine(const char* text = nullptr);

private:
    bool CanRead();
    bool CanWrite();
    bool CanReadText();
    bool IsText() const { return (flags & kBinary) == 0; }
    // The scratch file takes the written file's place, the old file becomes
    // the .BAK: false (nothing changed) when a step fails.
    bool Replace();
    void DropScratch();
    bool PutBytes(const void* bytes, size_t n);
    bool GetBytes(void* bytes, size_t n);
    bool PutText(const char* text);
    bool PutFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The next word of the processed line (or of the clean line).
    bool NextToken(char* word, size_t size, bool clean);
    int GetChar();
    void ResetText();

    std::string path;
    std::string scratch;  // while writing over `path`
    uint8_t flags = 0;
    uint8_t error = 0;
    uint8_t version = 0;
    int32_t lineNumber = 0;
    bool streamBinary = false;
    int lookahead = -1;

    char rawLine[kLineSize] = {};
    char line[kLineSize] = {};
    char cleanLine[kLineSize] = {};
    char quoted[kLineSize] = {};
    uint8_t atEnd = 1;
    int32_t token = 1;
    uint8_t unreadByte = 0;
    uint8_t unreadPending = 0;
};
