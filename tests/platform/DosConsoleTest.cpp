/*
 * Checks that text printed through the dos calls reaches both the process's standard streams and
 * the text screen in PC memory. The fixture resets the machine before a test runs. A test then
 * sets the cursor by writing its two memory bytes, prints under gtest capture, and compares the
 * captured stream, the screen cells and the cursor bytes. The PC memory and the echo switch are
 * shared, so the tests rely on that setup.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Dos.h"
#include "platform/Machine.h"

namespace {

constexpr uint32_t kColumn = 0x450, kRow = 0x451, kRowsLess1 = 0x484;

// A cell is a character byte followed by an attribute byte, so row 2, column 5 starts 2 * 160 + 5
// * 2 = 330 bytes in. Only trailing spaces are trimmed: an expected "" also requires blank cells
// to hold spaces, not zero bytes.
std::string Row(int row, int columns = 80) {
    std::string text;
    for (int c = 0; c < columns; ++c)
        text += char(pc::PhysRead8(pc::kTextBase + uint32_t(row * 160 + c * 2)));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

uint8_t AttributeAt(int row, int column) {
    return pc::PhysRead8(pc::kTextBase + uint32_t(row * 160 + column * 2 + 1));
}

void SetCursor(int row, int column) {
    pc::PhysWrite8(kColumn, uint8_t(column));
    pc::PhysWrite8(kRow, uint8_t(row));
}

class DosConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Reset();
        pc::PhysWrite8(kRowsLess1, 24);
        SetCursor(0, 0);
        dos::EchoToTextScreen(true);
    }
};

TEST_F(DosConsoleTest, PrintWritesStdoutAndTheScreenAtTheCursor) {
    SetCursor(2, 5);
    testing::internal::CaptureStdout();
    dos::Print("Calling");
    dos::Printf(" %s %d", "Raytracer", 42);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Calling Raytracer 42");
    EXPECT_EQ(Row(2), "     Calling Raytracer 42");
    EXPECT_EQ(AttributeAt(2, 5), 0x07);
    // The 20 characters fill columns 5 to 24, so column 23 lies in the part that Printf wrote.
    EXPECT_EQ(AttributeAt(2, 23), 0x07);
    EXPECT_EQ(pc::PhysRead8(kRow), 2);
    EXPECT_EQ(pc::PhysRead8(kColumn), 5 + 20);
}

TEST_F(DosConsoleTest, ControlCharactersMoveTheCursor) {
    testing::internal::CaptureStdout();
    // CR returns to column 0 and x replaces A; backspace steps back without erasing, and Y
    // replaces x. The tab moves from column 0 to 8.
    dos::Print("ABC\rx\bY\n\tT\n");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Row(0), "YBC");
    EXPECT_EQ(Row(1), "        T");
    EXPECT_EQ(pc::PhysRead8(kRow), 2);
    EXPECT_EQ(pc::PhysRead8(kColumn), 0);
}

TEST_F(DosConsoleTest, WrapsAtTheRightEdge) {
    SetCursor(0, 78);
    testing::internal::CaptureStdout();
    dos::Print("xyz");
    testing::internal::GetCapturedStdout();
    // substr throws if the trimmed row is shorter than 78 characters.
    EXPECT_EQ(Row(0).substr(78), "xy");
    EXPECT_EQ(Row(1), "z");
    EXPECT_EQ(pc::PhysRead8(kRow), 1);
    EXPECT_EQ(pc::PhysRead8(kColumn), 1);
}

TEST_F(DosConsoleTest, ScrollsAtTheBottom) {
    struct Case {
        uint8_t rowsLess1;  // BDA 0484h; 0 means the BIOS never set it: 25 rows
        int rows;
    } cases[] = {{24, 25}, {0, 25}, {49, 50}};
    for (const Case& c : cases) {
        pc::Reset();
        pc::PhysWrite8(kRowsLess1, c.rowsLess1);
        testing::internal::CaptureStdout();
        SetCursor(0, 0);
        dos::Print("first\nsecond");
        SetCursor(c.rows - 1, 0);
        dos::Print("last\nnew");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Row(0), "second") << c.rows;
        EXPECT_EQ(Row(c.rows - 2), "last") << c.rows;
        EXPECT_EQ(Row(c.rows - 1), "new") << c.rows;
        // Column 70 is beyond "new", so this checks the attribute the scroll gave the fresh row.
        EXPECT_EQ(AttributeAt(c.rows - 1, 70), 0x07) << c.rows;
        EXPECT_EQ(pc::PhysRead8(kRow), c.rows - 1) << c.rows;
        EXPECT_EQ(pc::PhysRead8(kColumn), 3) << c.rows;
    }
}

TEST_F(DosConsoleTest, ErrorsGoToStderrAndTheScreen) {
    testing::internal::CaptureStderr();
    dos::PrintError("PM_allocRealSeg failed!\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PM_allocRealSeg failed!\n");
    EXPECT_EQ(Row(0), "PM_allocRealSeg failed!");
}

TEST_F(DosConsoleTest, ScreenEchoCanBeSwitchedOff) {
    dos::EchoToTextScreen(false);
    testing::internal::CaptureStdout();
    dos::Print("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "quiet");
    EXPECT_EQ(Row(0), "");
    EXPECT_EQ(pc::PhysRead8(kColumn), 0);
    dos::EchoToTextScreen(true);
}

}  // namespace
