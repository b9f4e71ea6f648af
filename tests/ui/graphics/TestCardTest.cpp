// A test card of frames, panels, the system fonts, the symbol font and lines
// in every write mode, drawn in several modes; the pictures go to the build
// tree's screens/ folder.
#include <cstdlib>

#include "tests/ui/UiTestSupport.h"
#include "platform/Screenshot.h"

namespace {

using namespace uitest;

// The 16 colours every mode can show.
constexpr uint8_t kColours[16][3] = {
    {0, 0, 0},       {110, 110, 120}, {150, 150, 160}, {130, 130, 140}, {255, 255, 140}, {210, 210, 220},
    {255, 255, 255}, {60, 50, 15},    {130, 95, 30},   {240, 165, 95},  {25, 175, 110},  {50, 255, 150},
    {130, 35, 35},   {255, 70, 70},   {55, 55, 65},    {90, 90, 180},
};

// Holds the card's three parts: Draw paints it on the current canvas, Render reads the picture
// back as RGB, and WrongPixel checks such a picture. WrongPixel works out positions with the same
// formulas as Draw, so a change to the layout in one has to be made in the other.
class TestCard : public CanvasTest {
protected:
    // Positions derive from the width and height, so the same calls fit each mode. Colours stay
    // below 16, which lets planar and 256-colour screens show the same picture.
    void Draw() {
        const int w = canvas->GetWidth(), h = canvas->GetHeight();
        for (int i = 0; i < 16; ++i) canvas->DefinePaletteEntry(i, kColours[i][0], kColours[i][1], kColours[i][2]);
        canvas->UpdatePalette();
        canvas->Clear(1);

        // Panels and frames.
        canvas->SetFrameColors(14, 3, 2, 5);
        // Three columns, one per frame width; at a width of 640 they start at x = 10, 90 and 170
        // and are w / 10 = 64 pixels across. The second frame alone gets a true flag.
        for (int fw = 1; fw <= 3; ++fw) {
            canvas->SetFrameWidth(fw);
            const int x = 10 + (fw - 1) * (w / 8);
            canvas->DrawPanel(Rect(x, 10, x + w / 10, 10 + h / 12), 5, 14, 2);
            canvas->DrawFrame(Rect(x, 20 + h / 12, x + w / 10, 20 + h / 6), fw == 2);
        }
        canvas->SetFrameWidth(1);
        canvas->DrawBorder(2, Rect(w / 2, 10, w - 10, 20 + h / 6), 6, 0);

        // The system fonts, one line each, hot keys underlined.
        const char* fonts[] = {"SYSFONT5.FNT", "SYSFONT7.FNT", "SYSFONT9.FNT"};
        // WrongPixel counts text pixels from this same y, 110 on a 480 line screen.
        int y = 30 + h / 6;
        for (const char* name : fonts) {
            FontEntry* font = canvas->LoadFont(DataFont(name).c_str());
            // A failed ASSERT returns from Draw alone, and the calling test goes on.
            ASSERT_NE(font, nullptr) << name;
            canvas->SelectFont(font);
            canvas->SetTextJustify(0, 0);
            canvas->SetColor(6);
            canvas->OutTextXY(10, y, "~Quick brown fox 0123456789 ~YES ~NO \x84\x94\x81\x8E\x99\x9A");
            canvas->SetColor(4);
            canvas->OutTextXY(10, y + canvas->TextHeight() + 4, "\x11 \x12 \x13 \x14 \x15\x16 Ma~ximize {|}~~");
            canvas->SetColor(5);
            canvas->OutTextXY(w / 2 + 4, y + canvas->TextHeight() + 4, "\x15");
            canvas->SetColor(14);
            canvas->OutTextXY(w / 2 + 4, y + canvas->TextHeight() + 4, "\x16");
            y += 2 * canvas->TextHeight() + 14;
        }

        // The message box symbols: body, outline, then the mark.
        FontEntry* symbols = canvas->LoadFont(DataFont("SYSSYMBL.FNT").c_str());
        ASSERT_NE(symbols, nullptr);
        canvas->SelectFont(symbols);
        canvas->SetTextJustify(0, 0);
        const struct {
            int body, mark;
            const char* text;
        } icons[] = {{4, 0, "\""}, {9, 0, "!"}, {13, 6, "\""}};
        for (int i = 0; i < 3; ++i) {
            const int x = 10 + i * 44;
            canvas->SetColor(icons[i].body);
            canvas->OutTextXY(x, y, "$");
            canvas->SetColor(0);
            canvas->OutTextXY(x, y, "#");
            canvas->SetColor(icons[i].mark);
            canvas->OutTextXY(x, y, icons[i].text);
        }

        // Lines in every write mode over stripes of colour.
        const int top = y + 40, bottom = h - 10;
        // Stripes are eight pixels wide and take colour (x / 8) % 16: at width 640 the first, at x
        // = 320, gets 40 % 16 = 8.
        for (int x = w / 2; x < w - 10; x += 8) {
            canvas->SetColor((x / 8) % 16);
            canvas->FillRectXY(x, top, x + 7, bottom);
        }
        const int modes[] = {kCopyMode, kXorMode, kAndMode, kOrMode};
        for (int m = 0; m < 4; ++m) {
            canvas->SetWriteMode(static_cast<uint8_t>(modes[m]));
            canvas->SetColor(9 + m);
            for (int k = 0; k < 6; ++k) {
                // Lines end at w - 15, which leaves the stripes from w - 14 on untouched for
                // WrongPixel to check.
                canvas->Line(w / 2 + 5 + m * 20, top + k * 3, w - 15, bottom - (3 - m) * 20 - k * 7);
            }
            canvas->HLine(10, w / 2 - 10, top + 10 + m * 12);
            canvas->VLine(12 + m * 12, top + 60, bottom);
            canvas->RectangleXY(80 + m * 30, top + 70, 100 + m * 30, top + 100);
        }
        // The canvas keeps its write mode, so copy mode is set again for what is drawn later.
        canvas->SetWriteMode(kCopyMode);

        // A saved area put back elsewhere.
        ClippedPixelMap* map = canvas->GetPixelMap();
        // The first panel is the area saved. At 640 x 480 it is moved by 160 and 410, to x = 170
        // and y = 420, and ends at bottom - 10.
        const Rect from(10, 10, 10 + w / 10, 10 + h / 12);
        std::vector<uint8_t> image(size_t(map->ImageSize(from)));
        map->GetImage(from, image.data());
        Rect to = from;
        to.Offset(w / 4, bottom - 10 - h / 12 - from.y0);
        map->PutImage(to, image.data(), kCopyMode);
    }

    // The first fact of the card that the picture does not hold, or "".
    std::string WrongPixel(const std::vector<uint32_t>& rgb) {
        const int w = canvas->GetWidth(), h = canvas->GetHeight();
        auto at = [&](int x, int y) { return rgb[size_t(y) * w + x]; };
        // The DAC holds six bits a channel.
        auto is = [&](int x, int y, int i) {
            const uint32_t c = at(x, y);
            for (int k = 0; k < 3; ++k) {
                // Dropping two bits loses at most 3: 110 >> 2 = 27, and 27 x 4 = 108. A tolerance
                // of 4 covers that.
                if (std::abs(int((c >> (16 - 8 * k)) & 0xFF) - int(kColours[i][k])) > 4) return false;
            }
            return true;
        };
        auto wrong = [&](const char* what, int x, int y) {
            char text[96];
            std::snprintf(text, sizeof text, "%s at %d,%d: %06X", what, x, y, at(x, y) & 0xFFFFFFu);
            return std::string(text);
        };
        // At width 640 this is x = 80, in the gap between the first panel's right edge at 74 and
        // the second panel at 90.
        if (!is(12 + w / 10 + 4, 12, 1)) return wrong("background", 12 + w / 10 + 4, 12);
        if (!is(10 + w / 20, 10 + h / 24, 2)) return wrong("panel face", 10 + w / 20, 10 + h / 24);
        const int bottom = h - 10;
        for (int x = w - 14; x < w - 10; ++x) {  // right of where the lines end
            // Rounds x down to the left edge of its stripe: at width 640, 628 gives 320 + 38 x 8 =
            // 624, colour 78 % 16 = 14.
            const int stripe = w / 2 + ((x - w / 2) / 8) * 8;
            if (!is(x, bottom - 1, (stripe / 8) % 16)) return wrong("stripe", x, bottom - 1);
        }
        int text = 0;
        const int firstLine = 30 + h / 6;
        for (int y = firstLine; y < firstLine + 12; ++y) {
            // Counts pixels in text colour 6 over twelve rows of the left half; the floor of 50
            // shows that some text is there, not its exact shape.
            for (int x = 10; x < w / 2; ++x) text += is(x, y, 6);
        }
        if (text < 50) return "too few text pixels: " + std::to_string(text);
        const Rect from(10, 10, 10 + w / 10, 10 + h / 12);
        const int dx = w / 4, dy = bottom - 10 - h / 12 - from.y0;
        for (int y = from.y0; y <= from.y1; ++y) {
            for (int x = from.x0; x <= from.x1; ++x) {
                if (at(x + dx, y + dy) != at(x, y)) return wrong("saved area", x + dx, y + dy);
            }
        }
        return "";
    }

    std::vector<uint32_t> Render() {
        const int w = canvas->GetWidth(), h = canvas->GetHeight();
        std::vector<uint32_t> rgb(size_t(w) * h);
        // EXPECT_TRUE, as ASSERT_TRUE cannot be used in a function that returns a value.
        EXPECT_TRUE(pc::video::RenderRgb(rgb.data(), w, h));
        return rgb;
    }
};

TEST_F(TestCard, SixteenAndTwoHundredFiftySixColoursLookAlike) {
    Start(kMode640x480x256);
    Draw();
    const std::vector<uint32_t> packed = Render();
    Start(kMode640x480x16);
    Draw();
    const std::vector<uint32_t> planar = Render();
    ASSERT_EQ(packed.size(), planar.size());
    size_t differ = 0;
    for (size_t i = 0; i < packed.size(); ++i) differ += packed[i] != planar[i];
    EXPECT_EQ(differ, 0u);
}

TEST_F(TestCard, PicturesOfTheCardInFourModes) {
    const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(screens);
    struct Case {
        int mode;
        const char* file;
    } cases[] = {
        {kMode640x480x256, "testcard-640x480x256.png"},
        {kMode800x600x256, "testcard-800x600x256.png"},
        {kMode1024x768x256, "testcard-1024x768x256.png"},
        {kMode640x480x16, "testcard-640x480x16.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Start(c.mode);
        Draw();
        const std::filesystem::path file = screens / c.file;
        ASSERT_TRUE(pc::WriteScreenPng(file.string().c_str()));
        std::vector<uint32_t> back;
        int w = 0, h = 0;
        // The file is read back so that the checks run on the stored PNG, which must also equal a
        // fresh Render().
        ASSERT_TRUE(pc::ReadPng(file.string().c_str(), &back, &w, &h));
        EXPECT_EQ(w, canvas->GetWidth());
        EXPECT_EQ(h, canvas->GetHeight());
        EXPECT_TRUE(back == Render());
        EXPECT_EQ(WrongPixel(back), "");
    }
}

TEST_F(TestCard, TheCardCheckFindsAWrongPixel) {
    Start(kMode640x480x256);
    Draw();
    ASSERT_EQ(WrongPixel(Render()), "");
    // On a 640 x 480 screen this is 628,469, in the row at bottom - 1 where the stripe check
    // looks. Colour 0 differs from the stripe's colour 14 by 55 in red, far beyond the tolerance.
    canvas->PutPixel(canvas->GetWidth() - 12, canvas->GetHeight() - 11, 0);
    // rfind with position 0 asks whether the text starts with this.
    EXPECT_EQ(WrongPixel(Render()).rfind("stripe at 628,469", 0), 0u) << WrongPixel(Render());
}

}  // namespace
