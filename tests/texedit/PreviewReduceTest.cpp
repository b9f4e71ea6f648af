/*
 * Checks how a TGA picture is reduced to a range of palette entries and drawn, working up from the
 * smallest step. Plain tests take the arithmetic first: SplitError's shares of a matching error,
 * then PreviewDither, which matches a row of RGB bytes to the nearest entries and carries errors
 * into the next row. The fixture tests write small pictures to a scratch directory, pass them to
 * ReducePreview and read back pixels, palette, log, cursor and status. The last test calls
 * DrawPreviewPicture directly with a palette of known greys, so the resulting entries can be
 * predicted.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/texedit/PreviewTestSupport.h"
#include "texedit/PreviewReduce.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Status.h"
#include "ui/interaction/TgaFile.h"

namespace {

using previewtest::EntriesIn;
using uitest::Pixel;
using uitest::Snapshot;
using previewtest::Rgb;
using previewtest::Targa;

// An error of 16 splits into 7, 1, 5 and 3; the other rows pin down the rounding, which is not
// symmetric. An error of 1 goes wholly below-left but -1 wholly to the right, and 255 gives 111 to
// the right where -255 gives -112.
TEST(PreviewSplitTest, SharesOfAnError) {
    struct Case {
        int32_t d, right, belowRight, below, belowLeft;
    } cases[] = {
        {16, 7, 1, 5, 3},          {-1, -1, 0, 0, 0},           {0, 0, 0, 0, 0},     {1, 0, 0, 0, 1},
        {-16, -7, -1, -5, -3},     {3, 0, 1, 1, 1},             {-3, -2, 0, -1, 0},  {255, 111, 16, 80, 48},
        {-255, -112, -16, -80, -47}, {-55, -25, -3, -17, -10},
    };
    for (const Case& c : cases) {
        const ErrorShares s = SplitError(c.d);
        EXPECT_EQ(s.right, c.right) << c.d;
        EXPECT_EQ(s.belowRight, c.belowRight) << c.d;
        EXPECT_EQ(s.below, c.below) << c.d;
        EXPECT_EQ(s.belowLeft, c.belowLeft) << c.d;
    }
    // Nothing is lost by the split over the whole range of errors.
    for (int32_t d = -255; d <= 255; ++d) {
        const ErrorShares s = SplitError(d);
        EXPECT_EQ(s.right + s.belowRight + s.below + s.belowLeft, d) << d;
    }
}

// A palette of greys at the given entries, black elsewhere.
struct GreyPalette {
    uint8_t entries[256][3] = {};
    void Set(int index, uint8_t grey) { entries[index][0] = entries[index][1] = entries[index][2] = grey; }
};

// Repeats each value for red, green and blue, so a pixel takes three bytes and byte 3 is the red
// of the second pixel.
std::vector<uint8_t> Greys(std::initializer_list<int> values) {
    std::vector<uint8_t> row;
    for (int v : values) row.insert(row.end(), 3, static_cast<uint8_t>(v));
    return row;
}

TEST(PreviewDitherTest, CarriedErrorIsClampedBeforeMatchingAndMeasuredFromTheClampedValue) {
    GreyPalette p;
    p.Set(10, 0);
    p.Set(11, 100);
    PreviewDither above(p.entries, 10, 11);
    // 250 takes 100 (error +150); its right share of 65 pushes 255 to 320,
    // which is matched as 255 and leaves the error 155.
    std::vector<uint8_t> row = Greys({250, 255});
    uint8_t out[2] = {};
    // DitherRow also writes the clamped values back into the row, which is why row[3] can be
    // checked below. ErrorAt takes the channel first and the column second, and holds what waits
    // for the next row.
    above.DitherRow(row.data(), 2, out);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], 11);
    EXPECT_EQ(row[3], 255);
    EXPECT_EQ(above.ErrorAt(0, 0), 46 + 30);  // below of 150, below-left of 155
    EXPECT_EQ(above.ErrorAt(0, 1), 10 + 48);  // below-right of 150, below of 155

    p.Set(11, 150);
    PreviewDither under(p.entries, 10, 11);
    // 100 takes 150 (error -50); its right share of -22 pushes 0 below 0:
    // matched as 0 with no error left.
    row = Greys({100, 0});
    under.DitherRow(row.data(), 2, out);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(row[3], 0);
    EXPECT_EQ(under.ErrorAt(1, 0), -16);
    EXPECT_EQ(under.ErrorAt(1, 1), -3);
}

// Both ends of the range count. Entries 20 and 21 are the same grey, so the lower wins until the
// range starts past it. Entries 22 and 23 lie 100 either side of grey 100, and one step more red
// tips the match to 23.
TEST(PreviewDitherTest, TiesGoToTheLowestIndex) {
    GreyPalette p;
    p.Set(20, 100);
    p.Set(21, 100);
    p.Set(22, 0);
    p.Set(23, 200);
    EXPECT_EQ(PreviewDither(p.entries, 20, 23).Nearest(100, 100, 100), 20);
    EXPECT_EQ(PreviewDither(p.entries, 21, 23).Nearest(100, 100, 100), 21);
    EXPECT_EQ(PreviewDither(p.entries, 22, 23).Nearest(100, 100, 100), 22);
    EXPECT_EQ(PreviewDither(p.entries, 22, 23).Nearest(101, 100, 100), 23);
}

TEST(PreviewDitherTest, EdgeSharesAreDropped) {
    GreyPalette p;
    p.Set(0, 0);
    p.Set(1, 255);
    // One column: the right share goes nowhere, the below-left share is
    // dropped; only the below share reaches the next row.
    PreviewDither one(p.entries, 0, 1);
    std::vector<uint8_t> row = Greys({16});
    uint8_t out[3] = {};
    one.DitherRow(row.data(), 1, out);
    EXPECT_EQ(one.ErrorAt(2, 0), 5);
    row = Greys({0});
    // The 5 waiting from the row before is added to 0. Had the below-left 3 been kept in this
    // single column, the sum would be 8.
    one.DitherRow(row.data(), 1, out);
    EXPECT_EQ(row[0], 5);  // 0 + the below share only

    // Three columns of 16: the first pixel's below-left share (3) and the
    // last one's right share are dropped, the rest stay in the row.
    PreviewDither three(p.entries, 0, 1);
    row = Greys({16, 16, 16});
    three.DitherRow(row.data(), 3, out);
    EXPECT_EQ(row[3], 16 + 7);
    // All three values are nearest to entry 0, so each pixel's error is its whole value: 16, then
    // 16 + 7 = 23, then 16 plus the right share of 23.
    const ErrorShares a = SplitError(16), b = SplitError(23), c = SplitError(16 + SplitError(23).right);
    EXPECT_EQ(three.ErrorAt(0, 0), a.below + b.belowLeft);
    EXPECT_EQ(three.ErrorAt(0, 1), a.belowRight + b.below + c.belowLeft);
    EXPECT_EQ(three.ErrorAt(0, 2), b.belowRight + c.below);
}

class PreviewReduceTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
    }
    std::string Picture(const std::string& name, int width, int height, const std::vector<Rgb>& pixels,
                        bool bottomFirst = false) {
        dir.Write(name, Targa(width, height, pixels, bottomFirst));
        return dir.Dos(name);
    }
    static std::vector<int> PaletteEntry(int i) {
        int32_t r = 0, g = 0, b = 0;
        ScreenCanvas->GetPaletteEntry(i, r, g, b);
        return {r, g, b};
    }
    // Red runs from 0 to 255 across and green from 0 to 255 down, which gives many distinct
    // colours. The width must be at least 2, as width - 1 is a divisor; a height of 1 is allowed
    // for and gives green 0.
    static std::vector<Rgb> Ramp(int width, int height) {
        std::vector<Rgb> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels.push_back({uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height > 1 ? height - 1 : 1)), 90});
        }
        return pixels;
    }
};

TEST_F(PreviewReduceTest, AFlatPictureGivesOneColour) {
    const std::string path = Picture("FLAT.TGA", 20, 10, std::vector<Rgb>(200, Rgb{200, 40, 30}));
    const std::vector<int> after = PaletteEntry(177);
    EXPECT_EQ(ReducePreview(*ScreenCanvas, Rect(30, 40, 100, 100), path.c_str(), 176, 254), kReduceDone);
    EXPECT_EQ(PaletteEntry(176), (std::vector<int>{200, 40, 30}));
    EXPECT_EQ(PaletteEntry(177), after);  // the entry past the one colour made stays
    // The 20 x 10 picture at (30, 40) covers columns 30 to 49 and rows 40 to 49; the larger
    // rectangle does not stretch it.
    EXPECT_EQ(EntriesIn(30, 40, 49, 49), (std::set<int>{176}));
    EXPECT_NE(Pixel(50, 40), 176);  // the picture's own size
    EXPECT_NE(Pixel(30, 50), 176);
    EXPECT_EQ(GetCursorShape(), kArrowCursor);
    EXPECT_EQ(StatusTop(), nullptr);
    EXPECT_EQ(CursorShowCount, 0);
}

// A 16-colour mode has no display range: the picture takes the nearest of
// the mode's own colours, and the range's entries stay as they were.
TEST_F(PreviewReduceTest, SixteenColourModesShowThePictureInTheirOwnColours) {
    Start(uitest::k640x480x16);
    const std::string path = Picture("FLAT.TGA", 20, 10, std::vector<Rgb>(200, Rgb{230, 20, 20}));
    const std::vector<int> display = PaletteEntry(176);
    EXPECT_EQ(ReducePreview(*ScreenCanvas, Rect(30, 40, 100, 100), path.c_str(), 176, 254), kReduceDone);
    EXPECT_EQ(PaletteEntry(176), display);
    // Dithered between the reds of the mode.
    for (int entry : EntriesIn(30, 40, 49, 49)) {
        const std::vector<int> colour = PaletteEntry(entry);
        EXPECT_GT(colour[0], std::max(colour[1], colour[2])) << entry;
    }
    Screenshot("preview-flat-red-640x480x16.png");
}

TEST_F(PreviewReduceTest, ManyColoursFillOnlyTheRangeAndTheScreenUsesThem) {
    const std::string path = Picture("RAMP.TGA", 64, 32, Ramp(64, 32));
    const std::vector<int> last = PaletteEntry(180);
    const std::vector<int> next = PaletteEntry(179);
    // Entries 176 .. 180: three colours, 176 to 178.
    EXPECT_EQ(ReducePreview(*ScreenCanvas, Rect(0, 0, 63, 31), path.c_str(), 176, 180), kReduceDone);
    // The last two entries of the range stay free, so 180 - 176 - 1 = 3 colours are made. In the
    // same way 176 to 254 has room for 77, ending at 252.
    EXPECT_EQ(PaletteEntry(179), next);
    EXPECT_EQ(PaletteEntry(180), last);
    EXPECT_EQ(EntriesIn(0, 0, 63, 31), (std::set<int>{176, 177, 178}));
}

TEST_F(PreviewReduceTest, FourHundredWideIsDrawnAndFourHundredAndOneRefused) {
    const std::string wide = Picture("W400.TGA", 400, 2, Ramp(400, 2));
    // The rectangle's upper left corner alone places the picture: its other corner is (0, 0), yet
    // nothing is cut off. The 400 columns run from 10 to 409.
    EXPECT_EQ(ReducePreview(*ScreenCanvas, Rect(10, 300, 0, 0), wide.c_str(), 176, 254), kReduceDone);
    for (int x : {10, 200, 409}) {
        EXPECT_GE(Pixel(x, 300), 176) << x;
        EXPECT_LE(Pixel(x, 301), 252) << x;
    }
    EXPECT_EQ(Pixel(410, 300), PatternAt(410, 300));

    // The whole screen is compared, as a refusal has to come before the first pixel is drawn.
    const std::vector<uint8_t> before = Snapshot();
    const std::string wider = Picture("W401.TGA", 401, 2, std::vector<Rgb>(802, Rgb{1, 2, 3}));
    EXPECT_EQ(ReducePreview(*ScreenCanvas, Rect(10, 400, 0, 0), wider.c_str(), 176, 254), kReduceRefused);
    EXPECT_NE(Log().find("REDUCE: Preview is too big (must be <400, is 401)"), std::string::npos);
    EXPECT_EQ(GetCursorShape(), kArrowCursor);
    EXPECT_EQ(Snapshot(), before);
}

// A missing file and one that is no TGA both come back as kReduceNoMemory with the same log line.
// The ranges fail for lack of room: 176 to 177 leaves 177 - 176 - 1 = 0 colours, and 200 to 100
// runs backwards. The fourth row reuses the OK.TGA that the third writes while the table is built.
TEST_F(PreviewReduceTest, PicturesThatCannotBeReadAndRangesWithoutRoom) {
    dir.Write("NOTTGA.TGA", "no picture at all");
    struct Case {
        std::string path;
        int32_t first, last, result;
        const char* log;
    } cases[] = {
        {dir.Dos("MISSING.TGA"), 176, 254, kReduceNoMemory, "REDUCE: Not a TGA file"},
        {dir.Dos("NOTTGA.TGA"), 176, 254, kReduceNoMemory, "REDUCE: Not a TGA file"},
        {Picture("OK.TGA", 2, 2, Ramp(2, 2)), 176, 177, kReduceRefused, "REDUCE: Reduced not OK"},
        {dir.Dos("OK.TGA"), 200, 100, kReduceRefused, "REDUCE: Reduced not OK"},
    };
    for (const Case& c : cases) {
        // The log keeps growing and rows share their texts, so the search starts at the length it
        // had before this call.
        const size_t logged = Log().size();
        EXPECT_EQ(ReducePreview(*ScreenCanvas, Rect(0, 0, 9, 9), c.path.c_str(), c.first, c.last), c.result) << c.path;
        EXPECT_NE(Log().find(c.log, logged), std::string::npos) << c.path;
        EXPECT_EQ(GetCursorShape(), kArrowCursor);
        EXPECT_EQ(StatusTop(), nullptr);
    }
}

// The drawing pass alone, on a palette of the test's own.
TEST_F(PreviewReduceTest, DrawingPassOnAGivenPaletteShowsBottomFirstPicturesUpright) {
    GreyPalette p;
    p.Set(200, 0);
    p.Set(201, 255);
    const std::vector<Rgb> pixels = {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}};
    // The pixels are given top row first in both passes and only their order in the file differs,
    // so black is expected above white each time.
    for (bool bottomFirst : {false, true}) {
        const std::string path = Picture("PASS.TGA", 2, 2, pixels, bottomFirst);
        TgaFile picture(path.c_str());
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(DrawPreviewPicture(picture, p.entries, 200, 201, *ScreenMap, 5, 6), kReduceDone);
        EXPECT_EQ(Pixel(5, 6), 200) << bottomFirst;
        EXPECT_EQ(Pixel(6, 6), 200) << bottomFirst;
        EXPECT_EQ(Pixel(5, 7), 201) << bottomFirst;
        EXPECT_EQ(Pixel(6, 7), 201) << bottomFirst;
    }

    // Cut short after two of four rows: those two are drawn, the rest of
    // the screen stays.
    std::string cut = Targa(2, 4, {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255},
                                   {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // The 18-byte header still announces four rows, but just two rows of 2 pixels at 3 bytes
    // follow, 30 bytes in all. Running out of data still counts as kReduceDone.
    cut.resize(18 + 2 * 2 * 3);
    dir.Write("CUT.TGA", cut);
    TgaFile shortPicture(dir.Dos("CUT.TGA").c_str());
    ASSERT_TRUE(shortPicture.IsOk());
    EXPECT_EQ(DrawPreviewPicture(shortPicture, p.entries, 200, 201, *ScreenMap, 50, 60), kReduceDone);
    EXPECT_EQ(Pixel(50, 61), 201);
    EXPECT_EQ(Pixel(50, 62), PatternAt(50, 62));

    // The width limit holds in the drawing pass itself, not only in ReducePreview.
    const std::string wide = Picture("WIDE.TGA", 401, 1, std::vector<Rgb>(401, Rgb{0, 0, 0}));
    TgaFile widePicture(wide.c_str());
    EXPECT_EQ(DrawPreviewPicture(widePicture, p.entries, 200, 201, *ScreenMap, 0, 100), kReduceRefused);
    EXPECT_EQ(Pixel(0, 100), PatternAt(0, 100));
}

}  // namespace
