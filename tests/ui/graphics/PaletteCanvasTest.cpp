/*
 * Checks the canvas's palette against the DAC of the emulated adapter: how free entries are handed
 * out, how 8-bit components are narrowed to the DAC's width, and what a mode set loads. Colours
 * given to DefinePaletteEntry reach the DAC through UpdatePalette or SetMode, while
 * SetPaletteEntry loads its entry at once. Dac() is read as three bytes an entry.
 */
#include "tests/ui/UiTestSupport.h"

namespace {

using namespace uitest;

class PaletteCanvasTest : public CanvasTest {};

TEST_F(PaletteCanvasTest, AllocationTakesTheLowestFreeEntry) {
    Start(pc::Profile{});
    // Equal colours get entries of their own, and an entry defined by hand counts as taken, so 1,
    // 2 and the defined 3 are followed by 4.
    EXPECT_EQ(canvas->AllocPaletteEntry(1, 2, 3), 1);
    EXPECT_EQ(canvas->AllocPaletteEntry(1, 2, 3), 2);
    canvas->DefinePaletteEntry(3, 0, 0, 0);
    EXPECT_EQ(canvas->AllocPaletteEntry(9, 9, 9), 4);
    for (int i = 5; i <= 254; ++i) EXPECT_EQ(canvas->AllocPaletteEntry(i, i, i), i);
    // With 254 gone the result is 0, so entry 255 is not handed out.
    EXPECT_EQ(canvas->AllocPaletteEntry(1, 1, 1), 0);
    EXPECT_EQ(canvas->MatchColor(255, 255, 255), 0);
    EXPECT_EQ(canvas->ColorOf(255, 255, 255), 0);

    int32_t r, g, b;
    // Components keep their low byte: 300 - 256 = 44.
    canvas->DefinePaletteEntry(7, 300, 20, 10);
    canvas->GetPaletteEntry(7, r, g, b);
    EXPECT_EQ(r, 44);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 10);
}

// The copy keeps 8 bits; the DAC gets what its width holds.
TEST_F(PaletteCanvasTest, DacHoldsTheComponentsInItsWidth) {
    pc::Profile fixed8;
    fixed8.dacFixed8 = true;
    pc::Profile fixed8Banked = Banked12();
    fixed8Banked.dacFixed8 = true;
    struct Case {
        const char* name;
        pc::Profile profile;
        int width;
        uint8_t red, green, blue;
    } cases[] = {
        {"6-bit", pc::Profile{}, 6, 63, 32, 0},
        {"6-bit ports", Banked12(), 6, 63, 32, 0},
        {"fixed 8-bit", fixed8, 8, 255, 128, 3},
        {"fixed 8-bit ports", fixed8Banked, 8, 255, 128, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.profile, kMode640x480x256);
        EXPECT_EQ(canvas->GetDacWidth(), c.width);
        EXPECT_EQ(pc::video::DacWidth(), c.width);
        canvas->SetPaletteEntry(5, 255, 128, 3);
        const uint8_t* dac = pc::video::Dac();
        // Entry 5 starts at byte 5 x 3 = 15; six bits keep 255 >> 2 = 63, 128 >> 2 = 32 and 3 >> 2
        // = 0.
        EXPECT_EQ(dac[15], c.red);
        EXPECT_EQ(dac[16], c.green);
        EXPECT_EQ(dac[17], c.blue);
        int32_t r, g, b;
        canvas->GetPaletteEntry(5, r, g, b);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g, 128);
        EXPECT_EQ(b, 3);
        // The whole palette at once, waiting for the retrace.
        for (int i = 0; i < 256; ++i) canvas->DefinePaletteEntry(i, i, 255 - i, 4);
        canvas->UpdatePalette();
        EXPECT_EQ(dac[200 * 3], c.width == 6 ? 200 >> 2 : 200);
        EXPECT_EQ(dac[200 * 3 + 1], c.width == 6 ? 55 >> 2 : 55);
    }
}

TEST_F(PaletteCanvasTest, ModeSetLoadsBlackWhiteAndTheCopy) {
    Start(pc::Profile{});
    // Entry 0 must lose this colour to black when the mode is set.
    canvas->DefinePaletteEntry(0, 9, 9, 9);
    canvas->DefinePaletteEntry(100, 40, 80, 120);
    ASSERT_EQ(canvas->SetMode(kMode640x480x256), 0);
    const uint8_t* dac = pc::video::Dac();
    EXPECT_EQ(dac[0], 0);
    EXPECT_EQ(dac[255 * 3], 63);
    EXPECT_EQ(dac[100 * 3 + 2], 30);
}

}  // namespace
