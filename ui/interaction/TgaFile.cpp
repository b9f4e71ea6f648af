/*
 * Parses a TGA file once in the constructor, then turns its pixel data into the caller's format
 * line by line. The constructor goes through header, id and colour map, jumps to the footer and
 * extension, and seeks back so that the first ReadLine() starts at the pixels. Raw lines come
 * straight from the file; compressed ones pass through a buffer and packet state that live between
 * calls, so lines can only be read forward. Once ok is cleared, ReadLine() delivers zeros and
 * returns false.
 */
#include "ui/interaction/TgaFile.h"

#include <cstring>
#include <new>

#include "platform/Dos.h"

namespace {

constexpr uint32_t kFooterSize = 26;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE";
constexpr uint8_t kMaxStampSide = 64;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Long(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Blue, green and red of a 5:5:5 value, each component times 8.
void Unpack555(uint16_t v, uint8_t& blue, uint8_t& green, uint8_t& red) {
    // A full component comes out as 31 * 8 = 248, not 255; packing it to 5:5:5 again in ReadLine()
    // gives back the same bits.
    blue = static_cast<uint8_t>((v & 0x1F) * 8);
    green = static_cast<uint8_t>(((v >> 5) & 0x1F) * 8);
    red = static_cast<uint8_t>(((v >> 10) & 0x1F) * 8);
}

}  // namespace

TgaFile::TgaFile(const char* path) {
    // A grey ramp is the default, so an 8-bit picture without a map comes out grey, and indexes
    // outside the stored range keep their grey.
    for (int i = 0; i < 256; ++i) {
        colorMap[i][0] = colorMap[i][1] = colorMap[i][2] = static_cast<uint8_t>(i);
    }
    file = path ? dos::Fopen(path, "rb") : nullptr;
    if (!file) {
        ok = 0;
        return;
    }
    fileOpen = 1;

    uint8_t header[18];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        ok = 0;
        return;
    }
    idLength = header[0];
    colorMapType = header[1];
    imageType = header[2];
    // Types above 8 are the run-length ones. ReadLine() later picks the decoder by whether this
    // buffer exists.
    if (imageType > 8) {
        rleBuffer = new (std::nothrow) uint8_t[kRleBufferSize];
        if (!rleBuffer) {
            ok = 0;
            return;
        }
    }
    colorMapFirst = Word(header + 3);
    colorMapLength = Word(header + 5);
    colorMapEntrySize = header[7];
    xOrigin = Word(header + 8);
    yOrigin = Word(header + 10);
    width = Word(header + 12);
    height = Word(header + 14);
    pixelDepth = header[16];
    descriptor = header[17];
    switch (pixelDepth) {
        case 8: bytesPerPixel = 1; break;
        case 15:
        case 16: bytesPerPixel = 2; break;
        case 24: bytesPerPixel = 3; break;
        case 32: bytesPerPixel = 4; break;
        default: ok = 0; break;
    }

    if (idLength != 0) {
        // One byte more than the id, for its terminator. If the memory is missing the id is
        // skipped instead, because the colour map or the pixels follow it directly.
        imageId = new (std::nothrow) char[idLength + 1u];
        if (imageId) {
            const size_t got = std::fread(imageId, 1, idLength, file);
            imageId[got] = 0;
        } else if (std::fseek(file, idLength, SEEK_CUR) != 0) {
            ok = 0;
        }
    }

    if (colorMapType == 1 && !ReadColorMap()) {
        ok = 0;
        return;
    }

    dataStart = std::ftell(file);
    ReadFooter();
    if (!ok) return;
    if (std::fseek(file, dataStart, SEEK_SET) != 0) ok = 0;
    linesRead = 0;
}

TgaFile::~TgaFile() {
    if (fileOpen) std::fclose(file);
    delete[] imageId;
    delete extension;
    delete[] rleBuffer;
}

bool TgaFile::ReadByte(uint8_t& value) {
    const int c = std::fgetc(file);
    if (c == EOF) return false;
    value = static_cast<uint8_t>(c);
    return true;
}

bool TgaFile::ReadWord(uint16_t& value) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, file) != 2) return false;
    value = Word(b);
    return true;
}

bool TgaFile::ReadColorMap() {
    // The sum is made in 32 bits, so two 16-bit values cannot wrap: first 200 and length 100 give
    // 300 and are refused before the loop could write past entry 255.
    if (colorMapLength > 256 || uint32_t(colorMapFirst) + colorMapLength > 256) return false;
    uint32_t entryBytes = 0;
    switch (colorMapEntrySize) {
        case 15:
        case 16: entryBytes = 2; break;
        case 24: entryBytes = 3; break;
        case 32: entryBytes = 4; break;
        default: return false;
    }
    for (uint32_t i = colorMapFirst; i < uint32_t(colorMapFirst) + colorMapLength; ++i) {
        uint8_t b[4] = {};
        if (std::fread(b, 1, entryBytes, file) != entryBytes) return false;
        if (entryBytes == 2) {
            Unpack555(Word(b), colorMap[i][0], colorMap[i][1], colorMap[i][2]);
        } else {
            colorMap[i][0] = b[0];
            colorMap[i][1] = b[1];
            colorMap[i][2] = b[2];
        }
    }
    return true;
}

void TgaFile::ReadFooter() {
    uint8_t footer[kFooterSize];
    // The constant is unsigned, so it becomes a long before the minus sign; negated first, it
    // would wrap to a huge positive number. A file shorter than the footer clears ok here.
    if (std::fseek(file, -long(kFooterSize), SEEK_END) != 0 ||
        std::fread(footer, 1, kFooterSize, file) != kFooterSize) {
        ok = 0;
        return;
    }
    // A file without the signature is of the older format: ok stays as it is and no extension is
    // looked for.
    if (std::memcmp(footer + 8, kFooterSignature, 16) != 0 || footer[24] != '.' || footer[25] != 0) return;
    extensionOffset = Long(footer);
    developerOffset = Long(footer + 4);
    if (extensionOffset != 0 && !ReadExtension(extensionOffset)) {
        delete extension;
        extension = nullptr;
    }
}

bool TgaFile::ReadExtension(uint32_t offset) {
    uint8_t area[kTgaExtensionSize];
    if (std::fseek(file, long(offset), SEEK_SET) != 0 ||
        std::fread(area, 1, kTgaExtensionSize, file) != kTgaExtensionSize) {
        return false;
    }
    extension = new (std::nothrow) TgaExtension;
    if (!extension) return false;
    TgaExtension& e = *extension;
    const uint8_t* p = area;
    // Copies a fixed-width field and forces its last byte to 0, so that a field the file filled
    // completely still ends.
    auto text = [&p](char* out, size_t n) {
        std::memcpy(out, p, n);
        out[n - 1] = 0;
        p += n;
    };
    auto word = [&p]() {
        const uint16_t v = Word(p);
        p += 2;
        return v;
    };
    auto dword = [&p]() {
        const uint32_t v = Long(p);
        p += 4;
        return v;
    };
    // These reads move one cursor, so their order is the stored layout, and a field moved or
    // dropped would shift those after it. The sizes add up to 495.
    e.size = word();
    text(e.authorName, sizeof e.authorName);
    text(e.authorComments, sizeof e.authorComments);
    for (uint16_t& v : e.stampDate) v = word();
    text(e.jobName, sizeof e.jobName);
    for (uint16_t& v : e.jobTime) v = word();
    text(e.softwareId, sizeof e.softwareId);
    e.softwareVersion = word();
    e.softwareLetter = static_cast<char>(*p++);
    e.keyColor = dword();
    e.aspectNumerator = word();
    e.aspectDenominator = word();
    e.gammaNumerator = word();
    e.gammaDenominator = word();
    e.colorCorrectionOffset = dword();
    e.postageStampOffset = dword();
    e.scanLineOffset = dword();
    e.attributesType = *p;

    // Only the stamp's place and size are noted. If a check fails they stay 0 and the extension is
    // still kept.
    if (e.size == kTgaExtensionSize && e.postageStampOffset != 0) {
        uint8_t side[2];
        if (std::fseek(file, long(e.postageStampOffset), SEEK_SET) == 0 && std::fread(side, 1, 2, file) == 2 &&
            side[0] <= kMaxStampSide && side[1] <= kMaxStampSide) {
            stampOffset = e.postageStampOffset;
            stampWidth = side[0];
            stampHeight = side[1];
        }
    }
    return true;
}

uint32_t TgaFile::ReadRaw(uint8_t* line, uint32_t pixels) {
    const size_t got = std::fread(line, 1, size_t(pixels) * bytesPerPixel, file);
    return static_cast<uint32_t>(got / bytesPerPixel);
}

bool TgaFile::NextRleByte(uint8_t& value) {
    // Bytes read ahead for one line begin the next, so nothing may move the file position between
    // lines.
    if (rleUnread == 0) {
        rleUnread = static_cast<uint32_t>(std::fread(rleBuffer, 1, kRleBufferSize, file));
        rleCursor = 0;
        if (rleUnread == 0) return false;
    }
    value = rleBuffer[rleCursor++];
    --rleUnread;
    return true;
}

// Packets carry on from one line into the next; every write stays inside
// the line, whatever the counts in the file say.
uint32_t TgaFile::DecodeRle(uint8_t* line, uint32_t pixels) {
    uint32_t done = 0;
    while (done < pixels) {
        if (packetLeft == 0) {
            if (!NextRleByte(packetHeader)) return done;
            packetLeft = (packetHeader & 0x7Fu) + 1;
            if (packetHeader & 0x80) {
                for (uint8_t i = 0; i < bytesPerPixel; ++i) {
                    if (!NextRleByte(runPixel[i])) {
                        packetLeft = 0;
                        return done;
                    }
                }
            }
        }
        uint8_t* out = line + size_t(done) * bytesPerPixel;
        if (packetHeader & 0x80) {
            std::memcpy(out, runPixel, bytesPerPixel);
        } else {
            for (uint8_t i = 0; i < bytesPerPixel; ++i) {
                if (!NextRleByte(out[i])) {
                    packetLeft = 0;
                    return done;
                }
            }
        }
        --packetLeft;
        ++done;
    }
    return done;
}

bool TgaFile::ReadLine(int format, uint8_t* buffer) {
    if (!buffer || format < 1 || format > 4) return false;
    const size_t outBytes = size_t(width) * size_t(format);
    if (!ok || !file) {
        std::memset(buffer, 0, outBytes);
        return false;
    }
    uint8_t* line = new (std::nothrow) uint8_t[size_t(width) * bytesPerPixel + 1];
    if (!line) return false;

    const uint32_t got = rleBuffer ? DecodeRle(line, width) : ReadRaw(line, width);
    for (uint32_t i = 0; i < got; ++i) {
        const uint8_t* in = line + size_t(i) * bytesPerPixel;
        // Alpha stays 0 for sources that store none. For format 1, single is the raw index at 8
        // bits and the green component otherwise.
        uint8_t blue = 0, green = 0, red = 0, alpha = 0, single = 0;
        switch (bytesPerPixel) {
            case 1:
                blue = colorMap[in[0]][0];
                green = colorMap[in[0]][1];
                red = colorMap[in[0]][2];
                single = in[0];
                break;
            case 2:
                Unpack555(Word(in), blue, green, red);
                single = green;
                break;
            default:
                blue = in[0];
                green = in[1];
                red = in[2];
                if (bytesPerPixel == 4) alpha = in[3];
                single = green;
                break;
        }
        uint8_t* out = buffer + size_t(i) * format;
        switch (format) {
            case 1: out[0] = single; break;
            case 2: {
                // Red goes to bits 10 to 14, green to 5 to 9 and blue to 0 to 4. Red 255, green 0
                // and blue 8 give 0x7C00 + 1 = 0x7C01, stored low byte first as 01 7C.
                const uint16_t v = static_cast<uint16_t>(((red & 0xF8) << 7) + ((green & 0xF8) << 2) + ((blue & 0xF8) >> 3));
                out[0] = static_cast<uint8_t>(v);
                out[1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            default:
                out[0] = red;
                out[1] = green;
                out[2] = blue;
                if (format == 4) out[3] = alpha;
                break;
        }
    }
    // The pixels the file did not supply are cleared, and a short line still counts in linesRead.
    if (got < width) std::memset(buffer + size_t(got) * format, 0, outBytes - size_t(got) * format);
    ++linesRead;
    delete[] line;
    return got == width;
}
