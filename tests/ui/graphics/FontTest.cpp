/*
 * Checks how the canvas loads, measures, draws and unloads bitmap fonts, and that the shipped font
 * files are well formed. Made-up fonts go from a FontLayout through MakeFont to bytes, which Load
 * writes to the scratch directory and hands to LoadFont, so a single header field can be spoiled
 * at a time. Drawing tests set a mode and read pixels back, while tests of loading alone start
 * without one. The last test needs no canvas and parses the shipped files directly.
 */
#include <algorithm>
#include <cstring>

#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

// The defaults give a valid font: codes 32 to 127 (end is exclusive), 8 x 8 cells and records of
// 10 bytes. A test changes only the fields it is about, and assigns a fresh FontLayout to drop
// earlier changes.
struct FontLayout {
    uint16_t end = 128, first = 32, width = 8, height = 8, recordSize = 0;  // 0: the right size
    uint16_t advance = 8;
    size_t keepRecords = SIZE_MAX;  // cut the file after this many records
    size_t padTo = 0;
};

// A font whose every glyph is a filled cell.
std::vector<uint8_t> MakeFont(const FontLayout& s) {
    // Rows are padded to whole bytes, so a width of 9 takes 2. A record is the rows plus a
    // two-byte advance: 8 x 1 + 2 = 10 by default.
    const uint16_t rowBytes = static_cast<uint16_t>((s.width + 7) / 8);
    const uint16_t record = s.recordSize ? s.recordSize : static_cast<uint16_t>(s.height * rowBytes + 2);
    std::vector<uint8_t> out;
    // Words are stored low byte first.
    auto word = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    word(s.end);
    word(s.first);
    word(s.width);
    word(s.height);
    word(record);
    // Without the test, an end below first would turn negative and convert to a huge size_t. Such
    // a font gets only its ten header bytes.
    const size_t count = s.end > s.first ? std::min<size_t>(s.end - s.first, s.keepRecords) : 0;
    for (size_t c = 0; c < count; ++c) {
        std::vector<uint8_t> r(record, 0);
        for (uint16_t i = 0; i < s.height * rowBytes && i < record; ++i) r[i] = 0xFF;
        if (record >= 2) {
            // The advance follows the rows, but is pulled back when the record is too short for
            // it: with a record of 9 it goes to offset 7 instead of 8, so the write stays inside
            // the vector.
            const size_t at = std::min<size_t>(size_t(s.height) * rowBytes, record - 2u);
            r[at] = static_cast<uint8_t>(s.advance);
            r[at + 1] = static_cast<uint8_t>(s.advance >> 8);
        }
        out.insert(out.end(), r.begin(), r.end());
    }
    if (out.size() < s.padTo) out.resize(s.padTo, 0);
    return out;
}

class FontTest : public CanvasTest {
protected:
    // Needs a canvas, so call Start first. The same file name is overwritten on each call, and
    // null means the font was refused.
    FontEntry* Load(const std::vector<uint8_t>& bytes) {
        const std::filesystem::path p = dir / "TEST.FNT";
        WriteFile(p, bytes);
        return canvas->LoadFont(DosPathOf(p).c_str());
    }
};

TEST_F(FontTest, FileSizeLimit) {
    Start(pc::Profile{});
    FontLayout s;
    // The font itself is 10 + 96 x 10 = 970 bytes and the rest is zero padding, so only the file
    // size differs between the accepted 64000 and the refused 64001.
    s.padTo = 64000;
    EXPECT_NE(Load(MakeFont(s)), nullptr);
    // The flag is up although TEST.FNT has just loaded, so the returned pointer, not this flag,
    // tells whether one load worked.
    EXPECT_EQ(canvas->GetFlags() & Canvas::kFontFailedFlag, Canvas::kFontFailedFlag);  // no SYSFONT7.FNT here
    s.padTo = 64001;
    EXPECT_EQ(Load(MakeFont(s)), nullptr);
    EXPECT_EQ(canvas->LoadFont(DosPathOf(dir / "MISSING.FNT").c_str()), nullptr);
}

TEST_F(FontTest, MalformedHeadersAreRefused) {
    Start(pc::Profile{});
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    FontLayout s;
    // One byte short of the five header words.
    cases.push_back({"short", std::vector<uint8_t>(9, 1)});
    s.width = 0;
    cases.push_back({"width 0", MakeFont(s)});
    // The record is 8 x 16 + 2 = 130 bytes, below the limit of 255, so the width alone is at fault
    // here.
    s.width = 128;
    cases.push_back({"width 128", MakeFont(s)});
    s = FontLayout{};
    s.height = 0;
    cases.push_back({"height 0", MakeFont(s)});
    s.height = 256;
    s.width = 1;
    s.end = 33;
    cases.push_back({"height 256", MakeFont(s)});
    s = FontLayout{};
    s.recordSize = 9;  // the advance would lie in the next record
    cases.push_back({"record too small", MakeFont(s)});
    s = FontLayout{};
    s.width = 64;
    s.height = 32;  // 32 x 8 + 2 > 255
    s.end = 34;
    cases.push_back({"record over 255", MakeFont(s)});
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(bytes), nullptr);
    }
    // A refused font must leave no entry behind in the list.
    EXPECT_EQ(canvas->GetFontList(), nullptr);
    // Padding after the rows is allowed; the advance is then read in both places.
    s = FontLayout{};
    s.recordSize = 20;
    EXPECT_NE(Load(MakeFont(s)), nullptr);
}

TEST_F(FontTest, GlyphsBeyondTheDataAreOutsideTheFont) {
    Start(kMode640x480x256);
    FontLayout s;
    s.advance = 5;
    s.keepRecords = 10;  // codes 32..41 only, though the header says up to 127
    FontEntry* font = Load(MakeFont(s));
    ASSERT_NE(font, nullptr);
    canvas->SelectFont(font);
    canvas->SetTextJustify(0, 0);
    canvas->SetColor(3);
    EXPECT_EQ(canvas->TextWidth(")"), 5);  // code 41
    // Codes 42 and 65 have no record, so each counts as the 8-pixel cell and not the advance of 5.
    EXPECT_EQ(canvas->TextWidth("*A"), 16);  // cell widths
    canvas->OutTextXY(100, 100, "*A)");
    // Only ")" is drawn, after two cells.
    const std::vector<Point2> drawn = SetPixels(90, 90, 140, 120);
    // The filled 8 x 8 glyph gives 64 pixels. It starts at 100 + 2 x 8 = 116, and its first row
    // lies one pixel below the y passed in.
    ASSERT_EQ(drawn.size(), 64u);
    EXPECT_EQ(drawn.front(), (Point2{116, 101}));

    s = FontLayout{};
    s.end = 20;  // below the first code
    canvas->SelectFont(Load(MakeFont(s)));
    EXPECT_EQ(canvas->TextWidth("AB"), 16);
}

TEST_F(FontTest, TildeUnderlinesTheNextCharacter) {
    Start(kMode640x480x256);
    FontEntry* font = canvas->LoadFont(DataFont("SYSFONT5.FNT").c_str());
    ASSERT_NE(font, nullptr);
    canvas->SelectFont(font);
    canvas->SetTextJustify(0, 0);
    canvas->SetColor(1);
    const int h = canvas->TextHeight();
    const int advanceY = canvas->TextWidth("Y");
    EXPECT_EQ(canvas->TextWidth("~YES"), canvas->TextWidth("YES"));

    canvas->OutTextXY(50, 50, "YES");
    const std::vector<Point2> plain = SetPixels(40, 40, 100, 50 + h + 3);
    canvas->Clear(0);
    canvas->OutTextXY(50, 50, "YES~");  // a trailing '~' adds nothing
    EXPECT_EQ(SetPixels(40, 40, 100, 50 + h + 3), plain);
    canvas->Clear(0);
    canvas->OutTextXY(50, 50, "~YES");
    std::vector<Point2> underline;
    for (const Point2& p : SetPixels(40, 40, 100, 50 + h + 3)) {
        // The underline has a row to itself below the letters, so the pixels found there are the
        // line alone. It is as wide as the advance of the marked character.
        if (p.y == 50 + h + 1) underline.push_back(p);
    }
    ASSERT_EQ(int(underline.size()), advanceY);
    EXPECT_EQ(underline.front().x, 50);
    EXPECT_EQ(underline.back().x, 50 + advanceY - 1);
    canvas->Clear(0);
    canvas->OutTextXY(50, 50, "Y~ES");
    std::vector<Point2> second;
    for (const Point2& p : SetPixels(40, 40, 100, 50 + h + 3)) {
        if (p.y == 50 + h + 1) second.push_back(p);
    }
    ASSERT_FALSE(second.empty());
    // The line starts after the Y, which shows that the tilde itself takes no room.
    EXPECT_EQ(second.front().x, 50 + advanceY);

    // Codes below the first code advance by a cell and draw nothing.
    canvas->Clear(0);
    // The hex escape ends at Y, which is no hex digit, so the string is code 1 followed by YES.
    // Moving the pixels back by the 6-pixel cell must give the plain text again.
    canvas->OutTextXY(50, 50, "\x01YES");
    std::vector<Point2> shifted = SetPixels(40, 40, 120, 50 + h + 3);
    for (Point2& p : shifted) p.x -= 6;
    EXPECT_EQ(shifted, plain);
}

TEST_F(FontTest, JustificationMovesTheText) {
    Start(kMode640x480x256);
    canvas->SelectFont(canvas->LoadFont(DataFont("SYSFONT7.FNT").c_str()));
    canvas->SetColor(2);
    const char* text = "Centred";
    const int w = canvas->TextWidth(text), h = canvas->TextHeight();
    canvas->SetTextJustify(0, 0);
    // Top left corner of the text centred on (100, 50), worked out by hand as the reference for
    // the other three ways.
    canvas->OutTextXY(100 - w / 2, 50 - h / 2, text);
    const std::vector<uint8_t> expected = Snapshot();
    canvas->Clear(0);
    canvas->SetTextJustify(1, 1);
    canvas->OutTextXY(100, 50, text);
    EXPECT_TRUE(Snapshot() == expected);
    canvas->Clear(0);
    canvas->SetTextJustify(2, 2);
    // The anchor is now the far corner. Using w - w / 2 keeps odd sizes exact: for a width of 7 it
    // is 104, and 104 - 7 = 97 equals 100 - 7 / 2.
    canvas->OutTextXY(100 + w - w / 2, 50 + h - h / 2, text);
    EXPECT_TRUE(Snapshot() == expected);
    canvas->Clear(0);
    // The centre of this rectangle is (100, 50) again, and the text is centred in it although
    // justification is still 2, 2.
    canvas->OutTextRect(Rect(80, 40, 120, 60), text);
    EXPECT_TRUE(Snapshot() == expected);
}

TEST_F(FontTest, FontListAndUnloading) {
    Start(kMode640x480x256);
    FontEntry* a = canvas->LoadFont(DataFont("SYSFONT5.FNT").c_str());
    FontEntry* b = canvas->LoadFont(DataFont("SYSFONT9.FNT").c_str());
    ASSERT_TRUE(a && b);
    // New fonts go to the head of the list.
    EXPECT_EQ(canvas->GetFontList(), b);
    EXPECT_EQ(canvas->GetFontList()->next, a);
    canvas->SelectFont(b);
    // Selecting null keeps the current font.
    canvas->SelectFont(nullptr);
    EXPECT_EQ(canvas->GetFont(), b);
    const int width = canvas->TextWidth("AB~C");
    const int height = canvas->TextHeight();
    FontEntry stranger;
    canvas->UnloadFont(&stranger);  // not in the list: left alone
    canvas->UnloadFont(b);
    // Unloading the selected font also deselects it; the font loaded earlier is not selected in
    // its place.
    EXPECT_EQ(canvas->GetFont(), nullptr);
    EXPECT_EQ(canvas->GetFontList(), a);
    // The metrics stay; the glyphs are gone, so every code takes a cell.
    EXPECT_EQ(canvas->TextHeight(), height);
    // The width can stay equal because the glyphs of this font advance by exactly one cell, which
    // the last test checks.
    EXPECT_EQ(canvas->TextWidth("AB~C"), width);
    canvas->SetColor(5);
    canvas->OutTextXY(100, 100, "AB");
    canvas->DrawText(100, 100, "AB", 5, nullptr);
    EXPECT_TRUE(SetPixels(0, 0, 639, 479).empty());
    EXPECT_EQ(canvas->CharWidth(), 10);  // the 9-wide cell + 1
}

// The committed font files keep the strict rules of the format.
TEST(FontFiles, SystemFontsFollowTheFormat) {
    struct Case {
        const char* name;
        bool text;
    } cases[] = {{"SYSFONT5.FNT", true}, {"SYSFONT7.FNT", true}, {"SYSFONT9.FNT", true}, {"SYSSYMBL.FNT", false}};
    // Text fonts must be listed from smallest to tallest, since each is compared with the one
    // before; the symbol font takes no part.
    int lastHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = ReadFile(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / c.name);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        FontMetrics m;
        ASSERT_TRUE(ReadFontHeader(data, uint32_t(bytes.size()), &m));
        const uint16_t declaredEnd = BlockWord(data, 0);
        // The reader lowers the end when records are missing, as with the ten-record font above,
        // so equality with the declared word proves the file complete.
        EXPECT_EQ(m.end, declaredEnd);  // every record is in the file
        EXPECT_EQ(m.recordSize, m.height * m.RowBytes() + 2);
        // An exact size also rules out padding at the end of the file.
        EXPECT_EQ(bytes.size(), kFontHeaderSize + size_t(m.end - m.first) * m.recordSize);
        // Looks at the row bytes only; the advance that ends the record is not zero and would make
        // a blank glyph count as inked.
        auto inked = [&](int code) {
            const uint8_t* r = m.Record(static_cast<uint8_t>(code));
            return std::any_of(r, r + m.height * m.RowBytes(), [](uint8_t b) { return b != 0; });
        };
        auto advance = [&](int code) { return BlockWord(m.Record(static_cast<uint8_t>(code)), m.recordSize - 2); };
        if (c.text) {
            EXPECT_LE(m.first, 0x11);
            // The end is exclusive, so 155 is the least that still includes code 154, the last one
            // checked below.
            EXPECT_GE(m.end, 155);
            EXPECT_GT(m.height, lastHeight);
            lastHeight = m.height;
            for (int code = 0x11; code <= 0x16; ++code) EXPECT_TRUE(inked(code)) << code;
            for (int code = 33; code <= 126; ++code) EXPECT_TRUE(inked(code)) << code;
            for (int code : {129, 132, 142, 148, 153, 154}) EXPECT_TRUE(inked(code)) << code;
            EXPECT_FALSE(inked(' '));
            // Fixed pitch: a code without a glyph takes a cell, so text keeps its width whether or
            // not the glyphs are there.
            for (int code = m.first; code < m.end; ++code) EXPECT_EQ(advance(code), m.cellWidth) << code;
        } else {
            EXPECT_EQ(m.first, 33);
            EXPECT_EQ(m.end, 37);
            for (int code = 33; code <= 36; ++code) EXPECT_TRUE(inked(code)) << code;
        }
    }
}

}  // namespace
