/*
 * Builds Targa files byte by byte, opens them with TgaFile and compares the lines it delivers. A
 * TgaLayout becomes a header, MakeTga adds the colour map, the plain or run-length encoded pixels
 * and an ending, and the fixture writes the result to a scratch directory. TgaFile reads forward,
 * one line per ReadLine call, so a test that wants the same line in another format opens the file
 * anew. Damaged files are put together by hand, and a last test reads pictures from povray where
 * it is installed.
 */
#include <cstdlib>
#include <cstring>

#include "tests/ui/UiTestSupport.h"
#include "ui/interaction/TgaFile.h"

namespace {

using namespace uitest;

// Colours in the order ReadLine delivers them; the files store blue first. Alpha counts in the
// comparison, so a test that does not care about it has to clear it on both sides.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// What a test file holds and how it is stored.
struct TgaLayout {
    uint8_t imageType = 2;  // 1 mapped, 2 true colour, 3 grey, +8 run-length
    uint8_t depth = 24;
    uint8_t mapEntrySize = 0;  // 0: no colour map
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    std::string id;
    bool footer = false;
    uint16_t width = 0, height = 0;
};

// Low byte first, and bits above the sixteenth are dropped: 300 is written as 2C 01.
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLong(std::vector<uint8_t>& out, uint32_t v) {
    PutWord(out, v & 0xFFFF);
    PutWord(out, v >> 16);
}

// Writes the 18 fixed bytes of a Targa header and the id text behind them. The layout is not
// checked, so tests can also describe files that have to be refused.
std::vector<uint8_t> Header(const TgaLayout& s) {
    std::vector<uint8_t> out;
    // The length has one byte, so an id may have at most 255 characters.
    out.push_back(static_cast<uint8_t>(s.id.size()));
    out.push_back(s.mapEntrySize ? 1 : 0);
    out.push_back(s.imageType);
    PutWord(out, s.mapFirst);
    PutWord(out, s.mapLength);
    out.push_back(s.mapEntrySize);
    // The picture's origin, x and y.
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, s.width);
    PutWord(out, s.height);
    out.push_back(s.depth);
    // Bit 5 of the descriptor byte: the first stored line is the top one.
    out.push_back(32);
    out.insert(out.end(), s.id.begin(), s.id.end());
    return out;
}

// A stored pixel value of `bytes` bytes.
using Stored = std::vector<uint8_t>;

// Run-length packets: runs of two or more equal pixels, literals otherwise,
// with no regard to line ends.
std::vector<uint8_t> EncodeRle(const std::vector<Stored>& pixels) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run >= 2) {
            // The high bit marks a run and the low seven bits hold its length less one: 6 equal
            // pixels give 0x85, and the longest run of 128 gives 0xFF.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        // The pixel at i starts no run, so it belongs to the literal in any case. The literal then
        // grows until the next two pixels are equal: A B C C becomes a literal of A B and a run of
        // two C.
        size_t lit = 1;
        while (i + lit < pixels.size() && lit < 128 &&
               !(i + lit + 1 < pixels.size() && pixels[i + lit] == pixels[i + lit + 1])) {
            ++lit;
        }
        // The length less one is at most 127, so the high bit stays clear and marks a literal.
        out.push_back(static_cast<uint8_t>(lit - 1));
        for (size_t k = 0; k < lit; ++k) out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += lit;
    }
    return out;
}

// The 26 bytes that end a version 2.0 file: the offset of the extension area from the start of the
// file, a zero offset for the developer area, and the signature. An extension offset of 0 means
// that there is none.
std::vector<uint8_t> Footer(uint32_t extensionOffset) {
    std::vector<uint8_t> out;
    PutLong(out, extensionOffset);
    PutLong(out, 0);
    const char sig[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), sig, sig + sizeof sig);  // with the terminating 0
    return out;
}

// A whole file: header, colour map, pixels (run-length encoded when the
// type asks), an optional footer; at least 26 bytes of padding otherwise.
std::vector<uint8_t> MakeTga(const TgaLayout& s, const std::vector<Stored>& map, const std::vector<Stored>& pixels) {
    std::vector<uint8_t> out = Header(s);
    for (const Stored& e : map) out.insert(out.end(), e.begin(), e.end());
    if (s.imageType > 8) {
        const std::vector<uint8_t> rle = EncodeRle(pixels);
        out.insert(out.end(), rle.begin(), rle.end());
    } else {
        for (const Stored& p : pixels) out.insert(out.end(), p.begin(), p.end());
    }
    if (s.footer) {
        const std::vector<uint8_t> f = Footer(0);
        out.insert(out.end(), f.begin(), f.end());
    } else {
        // The reader refuses files under 26 bytes, and a single 16-bit pixel makes only 18 + 2 =
        // 20. Being zeros, the padding cannot pass for a footer signature.
        out.insert(out.end(), 26, 0);
    }
    return out;
}

class TgaFileTest : public testing::Test {
protected:
    void SetUp() override { dir = scratch.Make(); }
    void TearDown() override { scratch.Remove(); }
    FixtureDir scratch;
    // Calls without a name write to the same file, so a later picture takes the place of the
    // earlier one.
    std::string Write(const std::vector<uint8_t>& bytes, const char* name = "TEST.TGA") {
        WriteFile(dir / name, bytes);
        return DosPathOf(dir / name);
    }
    // Every line in the file's order, as RGBA.
    static std::vector<Rgba> ReadAll(TgaFile& tga, bool* allOk = nullptr) {
        std::vector<Rgba> out;
        std::vector<uint8_t> line(size_t(tga.GetWidth()) * 4);
        bool ok = true;
        for (int y = 0; y < tga.GetHeight(); ++y) {
            // ReadLine stands before the && so that it is still called after a failed line; the
            // other way round, the remaining lines would not be read.
            ok = tga.ReadLine(4, line.data()) && ok;
            for (int x = 0; x < tga.GetWidth(); ++x) {
                out.push_back({line[x * 4], line[x * 4 + 1], line[x * 4 + 2], line[x * 4 + 3]});
            }
        }
        if (allOk) *allOk = ok;
        return out;
    }
    std::filesystem::path dir;
};

// A picture with runs and noise: runs cross line ends.
std::vector<Rgba> TestPicture(int w, int h, bool grey) {
    std::vector<Rgba> p;
    // A fixed seed, so the picture is the same in each test that asks for it.
    uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {
        seed = seed * 1103515245 + 12345;
        // Pixels 0 to 4, 15 to 19, 30 to 34 and so on. At a width of 23, the stretch from 45 to 49
        // crosses a line end after pixel 45.
        const bool inRun = (i / 5) % 3 == 0;  // stretches of five equal pixels
        // i / 15 does not change within a stretch, so its pixels are equal, and the next stretch
        // gets another colour. The pixels between them are noise.
        const uint32_t v = inRun ? 0x804020u + uint32_t(i / 15) * 0x030507u : seed >> 8;
        uint8_t r = uint8_t(v >> 16), g = uint8_t(v >> 8), b = uint8_t(v);
        if (grey) r = b = g;
        // Alpha is constant within a stretch too, or the runs would break up in 32-bit files.
        p.push_back({r, g, b, inRun ? uint8_t(0x40) : uint8_t(seed >> 3)});
    }
    return p;
}

struct TypeCase {
    const char* name;
    uint8_t imageType;
    uint8_t depth;
    uint8_t mapEntrySize;
};

class TgaTypesTest : public TgaFileTest, public testing::WithParamInterface<TypeCase> {};

// Each stored form of the same picture reads back as the RGBA the form can hold.
TEST_P(TgaTypesTest, ReadsBackPixelForPixel) {
    const TypeCase& c = GetParam();
    const int w = 23, h = 7;
    // The low three bits give the kind of picture without the run-length flag: 9 & 7 is 1 and 11 &
    // 7 is 3.
    const bool mapped = (c.imageType & 7) == 1;
    const bool grey = (c.imageType & 7) == 3;
    std::vector<Rgba> picture = TestPicture(w, h, grey);
    // Mapped pictures use a palette of the picture's first distinct colours.
    std::vector<Rgba> palette;
    std::vector<Stored> pixels;
    std::vector<Rgba> expected;
    // Reduces a copy of each pixel to what the stored form can hold. The reduced pixel is stored
    // and is also what the reader must give back.
    for (Rgba px : picture) {
        if (c.depth == 16 || c.mapEntrySize == 16) {
            // Five bits per colour survive, so the low three come back as 0: 0x86 becomes 0x80.
            px.r &= 0xF8;
            px.g &= 0xF8;
            px.b &= 0xF8;
        }
        if (c.depth != 32) px.a = 0;
        if (mapped) {
            // Alpha is expected as 0 for mapped pictures, also with 32-bit map entries.
            px.a = 0;
            size_t index = 0;
            while (index < palette.size() && !(palette[index] == px)) ++index;
            // The picture has 23 * 7 = 161 pixels, so even if they all differed the index would
            // fit into one byte.
            if (index == palette.size()) palette.push_back(px);
            pixels.push_back({uint8_t(index)});
        } else if (grey) {
            px.a = 0;
            pixels.push_back({px.g});
        } else if (c.depth == 16) {
            // Red lies in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. The colour 80 40 20
            // gives 0x4104, stored as 04 41.
            const uint16_t v = uint16_t((px.r >> 3) << 10 | (px.g >> 3) << 5 | (px.b >> 3));
            pixels.push_back({uint8_t(v), uint8_t(v >> 8)});
        } else if (c.depth == 24) {
            pixels.push_back({px.b, px.g, px.r});
        } else {
            pixels.push_back({px.b, px.g, px.r, px.a});
        }
        expected.push_back(px);
    }
    std::vector<Stored> map;
    for (const Rgba& e : palette) {
        if (c.mapEntrySize == 16) {
            const uint16_t v = uint16_t((e.r >> 3) << 10 | (e.g >> 3) << 5 | (e.b >> 3));
            map.push_back({uint8_t(v), uint8_t(v >> 8)});
        } else if (c.mapEntrySize == 24) {
            map.push_back({e.b, e.g, e.r});
        } else {
            // The fourth byte is not 0, so a reader that passed it on as alpha would fail the
            // comparison.
            map.push_back({e.b, e.g, e.r, 0x77});
        }
    }
    TgaLayout s;
    s.imageType = c.imageType;
    s.depth = c.depth;
    s.mapEntrySize = mapped ? c.mapEntrySize : 0;
    s.mapLength = static_cast<uint16_t>(map.size());
    s.width = w;
    s.height = h;
    // The id lies between the header and the map, so the pixels come out right only if the reader
    // skips it by its length.
    s.id = "zobra test";
    TgaFile tga(Write(MakeTga(s, map, pixels)).c_str());
    ASSERT_TRUE(tga.IsOk());
    EXPECT_EQ(tga.GetWidth(), w);
    EXPECT_EQ(tga.GetHeight(), h);
    EXPECT_STREQ(tga.GetImageId(), "zobra test");
    bool ok = false;
    EXPECT_EQ(ReadAll(tga, &ok), expected);
    EXPECT_TRUE(ok);
}

INSTANTIATE_TEST_SUITE_P(Types, TgaTypesTest,
                         testing::Values(TypeCase{"Mapped24", 1, 8, 24}, TypeCase{"Mapped16", 1, 8, 16},
                                         TypeCase{"Mapped32", 1, 8, 32}, TypeCase{"True16", 2, 16, 0},
                                         TypeCase{"True24", 2, 24, 0}, TypeCase{"True32", 2, 32, 0},
                                         TypeCase{"Grey", 3, 8, 0}, TypeCase{"RleMapped", 9, 8, 24},
                                         TypeCase{"Rle16", 10, 16, 0}, TypeCase{"Rle24", 10, 24, 0},
                                         TypeCase{"Rle32", 10, 32, 0}, TypeCase{"RleGrey", 11, 8, 0}),
                         [](const testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

TEST_F(TgaFileTest, OutputFormatsOfOnePixel) {
    TgaLayout s;
    s.width = 2;
    s.height = 1;
    TgaFile tga(Write(MakeTga(s, {}, {{10, 20, 30}, {0xFF, 0x08, 0x80}})).c_str());
    ASSERT_TRUE(tga.IsOk());
    uint8_t out[8] = {};
    ASSERT_TRUE(tga.ReadLine(3, out));
    // The file holds blue, green, red; three bytes per pixel come out as red, green, blue.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{30, 20, 10}));
    // The picture has a single line, which the first object has already read; the next format
    // needs a new one.
    TgaFile again(Write(MakeTga(s, {}, {{10, 20, 30}, {0xFF, 0x08, 0x80}})).c_str());
    ASSERT_TRUE(again.ReadLine(1, out));
    EXPECT_EQ(out[0], 20);  // green stands for the pixel
    EXPECT_EQ(out[1], 8);
    TgaFile third(Write(MakeTga(s, {}, {{10, 20, 30}, {0xFF, 0x08, 0x80}})).c_str());
    ASSERT_TRUE(third.ReadLine(2, out));
    // Red 0x80, green 0x08, blue 0xFF as 5:5:5, low byte first.
    const uint16_t v = uint16_t((0x80 << 7) + (0x08 << 2) + (0xF8 >> 3));
    EXPECT_EQ(out[2], uint8_t(v));
    EXPECT_EQ(out[3], uint8_t(v >> 8));
    EXPECT_FALSE(third.ReadLine(5, out));
}

TEST_F(TgaFileTest, SixteenBitWhiteAndGreyWithoutMap) {
    TgaLayout s;
    s.depth = 16;
    s.width = 1;
    s.height = 1;
    uint8_t out[3];
    // The word 0x7FFF has all fifteen colour bits set. Five bits of 31 become 31 * 8 = 248, not
    // 255.
    TgaFile white(Write(MakeTga(s, {}, {{0xFF, 0x7F}})).c_str());
    ASSERT_TRUE(white.ReadLine(3, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{248, 248, 248}));
    s.imageType = 1;  // colour-mapped type, but no map: grey levels
    s.depth = 8;
    TgaFile grey(Write(MakeTga(s, {}, {{7}})).c_str());
    ASSERT_TRUE(grey.IsOk());
    ASSERT_TRUE(grey.ReadLine(3, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{7, 7, 7}));
}

// A run packet that crosses the line end goes on at the start of the next
// line; a packet whose count reaches past the picture writes nothing more.
TEST_F(TgaFileTest, RunAcrossLineEndsStaysInsideTheLine) {
    TgaLayout s;
    s.imageType = 10;
    s.width = 4;
    s.height = 2;
    // The packets are put in by hand, because EncodeRle never writes a count that reaches past the
    // picture.
    std::vector<uint8_t> bytes = Header(s);
    const std::vector<uint8_t> packets = {0x85, 1, 2, 3,       // 6 pixels: 4 of line 1, 2 of line 2
                                          0xFF, 9, 9, 9};      // 128 pixels, only 2 fit
    bytes.insert(bytes.end(), packets.begin(), packets.end());
    bytes.insert(bytes.end(), 26, 0);
    TgaFile tga(Write(bytes).c_str());
    ASSERT_TRUE(tga.IsOk());
    // A line takes 12 bytes; the 16 behind it keep 0xEE unless a run is written too far.
    std::vector<uint8_t> line(4 * 3 + 16, 0xEE);
    ASSERT_TRUE(tga.ReadLine(3, line.data()));
    EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.begin() + 12),
              (std::vector<uint8_t>{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}));
    // The second line begins with the two pixels left from the first packet, so the reader has to
    // keep the packet's state between calls.
    ASSERT_TRUE(tga.ReadLine(3, line.data()));
    EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.begin() + 12),
              (std::vector<uint8_t>{3, 2, 1, 3, 2, 1, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(line[12], 0xEE);  // nothing past the line
}

// Data that ends early: the missing pixels are 0 and the line answers false.
TEST_F(TgaFileTest, TruncatedDataFillsZeroAndFails) {
    for (uint8_t type : {uint8_t(2), uint8_t(10)}) {
        SCOPED_TRACE(int(type));
        TgaLayout s;
        s.imageType = type;
        s.width = 3;
        s.height = 2;
        s.id = "long enough";  // the file passes 26 bytes without padding after the pixels
        // With 11 characters of id the plain file has 18 + 11 + 12 = 41 bytes and the run-length
        // one 18 + 11 + 4 = 33. Without the id the second would have 22 and be refused for its
        // size.
        std::vector<uint8_t> bytes = Header(s);
        // Four pixels of the six.
        if (type == 2) {
            for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), {10, 20, 30});
        } else {
            // 0x83 is a run of 3 + 1 = 4 pixels.
            bytes.insert(bytes.end(), {0x83, 10, 20, 30});
        }
        TgaFile tga(Write(bytes).c_str());
        ASSERT_TRUE(tga.IsOk());
        std::vector<uint8_t> line(9, 0xEE);
        EXPECT_TRUE(tga.ReadLine(3, line.data()));
        EXPECT_EQ(line, (std::vector<uint8_t>{30, 20, 10, 30, 20, 10, 30, 20, 10}));
        // Filled again, so that the zeros expected below must have been written by the reader.
        std::fill(line.begin(), line.end(), 0xEE);
        EXPECT_FALSE(tga.ReadLine(3, line.data()));
        EXPECT_EQ(line, (std::vector<uint8_t>{30, 20, 10, 0, 0, 0, 0, 0, 0}));
        // A call past the last line also clears the whole buffer, including the pixel left from
        // the line before.
        EXPECT_FALSE(tga.ReadLine(3, line.data()));
        EXPECT_EQ(line, std::vector<uint8_t>(9, 0));
    }
}

TEST_F(TgaFileTest, UnusableFiles) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
    };
    // Makes a file for one pixel from the values under test; an entry size of 0 asks for a
    // true-colour picture without a map.
    auto layout = [](uint8_t depth, uint8_t entry, uint16_t first, uint16_t length) {
        TgaLayout s;
        s.imageType = entry ? 1 : 2;
        s.depth = depth;
        s.mapEntrySize = entry;
        s.mapFirst = first;
        s.mapLength = length;
        s.width = 1;
        s.height = 1;
        std::vector<uint8_t> out = Header(s);
        // Enough zeros for a map of three-byte entries and more, so the large maps are refused for
        // their header values and not for missing data.
        out.insert(out.end(), size_t(length) * 3 + 40, 0);
        return out;
    };
    // A map may not reach past entry 255: 200 + 57 = 257 is one too many.
    const std::vector<Case> cases = {
        {"map of 300 entries", [&] { return layout(8, 24, 0, 300); }},
        {"map past entry 255", [&] { return layout(8, 24, 200, 57); }},
        {"map entry size 8", [&] { return layout(8, 8, 0, 4); }},
        {"pixel depth 12", [&] { return layout(12, 0, 0, 0); }},
        {"shorter than 26 bytes", [] { return std::vector<uint8_t>(20, 0); }},
        {"empty file", [] { return std::vector<uint8_t>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TgaFile tga(Write(c.bytes()).c_str());
        EXPECT_FALSE(tga.IsOk());
        uint8_t out[4] = {1, 2, 3, 4};
        // Reading from a file that did not open properly must answer false.
        EXPECT_FALSE(tga.ReadLine(3, out));
    }
    EXPECT_TRUE(TgaFile(Write(layout(8, 24, 200, 56)).c_str()).IsOk());  // 200 + 56 = 256 fits
    EXPECT_FALSE(TgaFile(DosPathOf(dir / "MISSING.TGA").c_str()).IsOk());
}

// A 2.0 footer with an extension area and a postage stamp changes nothing
// about the pixels; a stamp over 64 pixels counts as absent.
TEST_F(TgaFileTest, FooterAndExtensionArea) {
    TgaLayout s;
    s.width = 2;
    s.height = 1;
    const std::vector<Stored> pixels = {{1, 2, 3}, {4, 5, 6}};
    for (uint8_t stampSide : {uint8_t(8), uint8_t(65)}) {
        SCOPED_TRACE(int(stampSide));
        std::vector<uint8_t> bytes = Header(s);
        for (const Stored& p : pixels) bytes.insert(bytes.end(), p.begin(), p.end());
        // Offsets count from the start of the file, so each is the size before its part is added:
        // the stamp lies at 18 + 6 = 24 and the extension area at 28.
        const uint32_t stampAt = uint32_t(bytes.size());
        bytes.insert(bytes.end(), {stampSide, stampSide, 0, 0});
        const uint32_t extensionAt = uint32_t(bytes.size());
        std::vector<uint8_t> ext(kTgaExtensionSize, 0);
        // The area begins with its own size, low byte first.
        ext[0] = uint8_t(kTgaExtensionSize);
        ext[1] = uint8_t(kTgaExtensionSize >> 8);
        std::memcpy(&ext[2], "Anna", 4);
        std::memcpy(&ext[426], "POV", 3);  // software id
        // Two bytes of the offset are enough for so small a file; the upper two stay 0.
        ext[486] = uint8_t(stampAt);
        ext[487] = uint8_t(stampAt >> 8);
        bytes.insert(bytes.end(), ext.begin(), ext.end());
        // The footer has to come last, since it is found by its place at the end of the file.
        const std::vector<uint8_t> f = Footer(extensionAt);
        bytes.insert(bytes.end(), f.begin(), f.end());
        TgaFile tga(Write(bytes).c_str());
        ASSERT_TRUE(tga.IsOk());
        ASSERT_NE(tga.GetExtension(), nullptr);
        EXPECT_STREQ(tga.GetExtension()->authorName, "Anna");
        EXPECT_STREQ(tga.GetExtension()->softwareId, "POV");
        EXPECT_EQ(tga.GetExtensionOffset(), extensionAt);
        // With a side of 65 the stamp's offset and width read as 0, while the extension area and
        // the pixels stay available.
        EXPECT_EQ(tga.GetStampOffset(), stampSide <= 64 ? stampAt : 0u);
        EXPECT_EQ(tga.GetStampWidth(), stampSide <= 64 ? stampSide : 0);
        uint8_t out[6];
        ASSERT_TRUE(tga.ReadLine(3, out));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    }
}

// Looks for the name in each directory of PATH. Empty entries are skipped, and only existence is
// tested, not the right to execute.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    // PATH may be unset, and a string stream cannot be made from a null pointer.
    if (!path) return false;
    std::stringstream dirs(path);
    std::string d;
    while (std::getline(dirs, d, ':')) {
        if (!d.empty() && std::filesystem::exists(std::filesystem::path(d) / program)) return true;
    }
    return false;
}

// A picture the raytracer wrote, stored plain and run-length encoded: red
// background on the right half, a green box on the left.
TEST_F(TgaFileTest, PictureWrittenByTheRaytracer) {
    if (!OnPath("povray")) GTEST_SKIP() << "povray is not installed";
    // The stream is a temporary, closed at the end of the statement, so the scene is completely
    // written before povray starts. Full ambient and no diffuse light give the box one flat colour
    // that can be compared exactly.
    std::ofstream(dir / "s.pov") << "background { color rgb <1,0,0> }\n"
                                    "camera { location <0,0,-5> look_at <0,0,0> }\n"
                                    "box { <-10,-10,0>, <0,10,1> pigment { color rgb <0,1,0> }"
                                    " finish { ambient 1 diffuse 0 } }\n";
    for (const char* form : {"+FT", "+FC"}) {
        SCOPED_TRACE(form);
        // Changing to the scratch directory first keeps the scene and the picture there; the
        // second form writes over out.tga.
        const std::string command = "cd '" + dir.string() + "' && povray +Is.pov +Oout.tga " + form +
                                    " +W32 +H16 -D -V -GA >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        TgaFile tga(DosPathOf(dir / "out.tga").c_str());
        ASSERT_TRUE(tga.IsOk());
        ASSERT_EQ(tga.GetWidth(), 32);
        ASSERT_EQ(tga.GetHeight(), 16);
        bool ok = false;
        const std::vector<Rgba> all = ReadAll(tga, &ok);
        EXPECT_TRUE(ok);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The box ends at x = 0, where the camera looks, so the edge falls between columns
                // 15 and 16 of the 32.
                const Rgba want = x < 16 ? Rgba{0, 255, 0, 0} : Rgba{255, 0, 0, 0};
                Rgba got = all[size_t(y) * 32 + x];
                // Only the colours are compared; the alpha of the wanted pixel is 0 as well.
                got.a = 0;
                ASSERT_EQ(got, want) << x << "," << y;
            }
        }
    }
}

}  // namespace
