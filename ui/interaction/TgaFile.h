// Reads TGA pictures (format versions 1.0 and 2.0) a scan line at a time
// and converts every pixel to the caller's format. The file stays open
// between lines, so a whole picture is one ReadLine call per line.
#pragma once

#include <cstdint>
#include <cstdio>

// The extension area of a 2.0 file, field by field as stored.
struct TgaExtension {
    uint16_t size = 0;  // 495 when the area is usable
    char authorName[41] = {};
    char authorComments[324] = {};
    uint16_t stampDate[6] = {};  // month, day, year, hour, minute, second
    char jobName[41] = {};
    uint16_t jobTime[3] = {};  // hours, minutes, seconds
    char softwareId[41] = {};
    uint16_t softwareVersion = 0;
    char softwareLetter = 0;
    uint32_t keyColor = 0;
    uint16_t aspectNumerator = 0, aspectDenominator = 0;
    uint16_t gammaNumerator = 0, gammaDenominator = 0;
    uint32_t colorCorrectionOffset = 0;
    uint32_t postageStampOffset = 0;
    uint32_t scanLineOffset = 0;
    uint8_t attributesType = 0;
};

constexpr uint32_t kTgaExtensionSize = 495;

class TgaFile {
public:
    static constexpr uint32_t kRleBufferSize = 1728;

    explicit TgaFile(const char* path);
    ~TgaFile();
    TgaFile(const TgaFile&) = delete;
    TgaFile& operator=(const TgaFile&) = delete;

    bool IsOk() const { return ok != 0; }
    uint16_t GetWidth() const { return width; }
    uint16_t GetHeight() const { return height; }

    // The next scan line in the order the file stores them, as width pixels
    // of `bytesPerPixel` (1 grey or index, 2 5:5:5, 3 RGB, 4 RGBA) bytes.
    // False, with the pixels the file could not supply set to 0, when the
    // data ran out, the format is not one of these or the file is not usable.
    bool ReadLine(int bytesPerPixel, uint8_t* buffer);

    uint8_t GetImageType() const { return imageType; }
    uint8_t GetPixelDepth() const { return pixelDepth; }
    uint8_t GetDescriptor() const { return descriptor; }
    const char* GetImageId() const { return imageId; }
    uint32_t GetLinesRead() const { return linesRead; }
    // From a 2.0 footer; null without an extension area.
    const TgaExtension* GetExtension() const { return extension; }
    uint32_t GetExtensionOffset() const { return extensionOffset; }
    uint32_t GetDeveloperOffset() const { return developerOffset; }
    uint32_t GetStampOffset() const { return stampOffset; }
    uint8_t GetStampWidth() const { return stampWidth; }
    uint8_t GetStampHeight() const { return stampHeight; }

private:
    bool ReadByte(uint8_t& value);
    bool ReadWord(uint16_t& value);
    bool ReadColorMap();
    void ReadFooter();
    bool ReadExtension(uint32_t offset);
    // Pixels of the file's own format into `line`; the count delivered.
    uint32_t ReadRaw(uint8_t* line, uint32_t pixels);
    uint32_t DecodeRle(uint8_t* line, uint32_t pixels);
    bool NextRleByte(uint8_t& value);

    uint8_t ok = 1;
    std::FILE* file = nullptr;
    uint8_t fileOpen = 0;

    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0, yOrigin = 0;
    uint16_t width = 0, height = 0;
    uint8_t pixelDepth = 24;
    uint8_t descriptor = 32;
    uint8_t bytesPerPixel = 3;

    char* imageId = nullptr;
    uint8_t colorMap[256][3] = {};  // blue, green, red

    uint8_t* rleBuffer = nullptr;
    uint32_t rleCursor = 0;
    uint32_t rleUnread = 0;
    uint32_t packetLeft = 0;
    uint8_t packetHeader = 0;
    uint8_t runPixel[4] = {};

    long dataStart = 0;
    uint32_t linesRead = 0;

    uint32_t extensionOffset = 0;
    uint32_t developerOffset = 0;
    TgaExtension* extension = nullptr;
    uint32_t stampOffset = 0;
    uint8_t stampWidth = 0;
    uint8_t stampHeight = 0;
};
