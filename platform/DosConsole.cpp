// The console: standard output, and the text screen at B8000h written as
// the BIOS teletype writes it (attribute 07h at the cursor kept in the BIOS
// data area, wrap at the right edge, scroll at the bottom).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Activity.h"
#include "platform/Dos.h"
#include "platform/DosInternal.h"
#include "platform/Machine.h"
#include "platform/Video.h"

namespace dos {

namespace {

// Sends text to the host's standard streams and draws the same text into the emulated text screen
// memory. Print, Printf and PrintError write the stream first and then pass the text to
// ScreenWrite, which interprets control characters and drives a Teletype. The cursor lives in
// emulated memory between writes: each Teletype loads it when built and stores it when destroyed.
// Text from host programs takes the same route but is filtered more strictly.
constexpr uint32_t kBdaCursorColumn = 0x450;
constexpr uint32_t kBdaCursorRow = 0x451;
constexpr uint32_t kBdaRowsLess1 = 0x484;
constexpr int kColumns = 80;
constexpr int kRowBytes = kColumns * 2;
constexpr uint8_t kAttribute = 0x07;

bool g_screenEcho = true;

// Escape sequences of host programs (colours, cursor moves) are dropped;
// they may straddle two writes.
enum class Escape { kNone, kStart, kSequence };
Escape g_escape = Escape::kNone;

// The stored value is the row count less one, so 24 means 25 rows. The clamp keeps drawing within
// the text memory whatever a program has written there.
int ScreenRows() {
    int rows = pc::PhysRead8(kBdaRowsLess1) + 1;
    if (rows == 1) rows = 25;  // 0: the BIOS never set it
    return std::clamp(rows, 1, int(pc::kTextSize / kRowBytes));
}

class Teletype {
public:
    Teletype() : rows_(ScreenRows()) {
        // A program may have left any value in the cursor bytes; limiting both keeps the first Put
        // on the screen.
        column_ = std::min<int>(pc::PhysRead8(kBdaCursorColumn), kColumns - 1);
        row_ = std::min<int>(pc::PhysRead8(kBdaCursorRow), rows_ - 1);
    }
    ~Teletype() {
        pc::PhysWrite8(kBdaCursorColumn, uint8_t(column_));
        pc::PhysWrite8(kBdaCursorRow, uint8_t(row_));
        pc::video::Touch();
    }

    // Each cell is a character byte and an attribute byte: row 1, column 2 lies at offset 164.
    // Writing in column 79 wraps at once, so column_ stays below 80 between calls.
    void Put(uint8_t c) {
        uint32_t at = pc::kTextBase + uint32_t(row_ * kRowBytes + column_ * 2);
        pc::PhysWrite8(at, c);
        pc::PhysWrite8(at + 1, kAttribute);
        if (++column_ == kColumns) NewLine();
    }
    void NewLine() {
        column_ = 0;
        if (++row_ == rows_) {
            Scroll();
            row_ = rows_ - 1;
        }
    }
    void Return() { column_ = 0; }
    void Back() {
        if (column_ > 0) --column_;
    }
    // Writes at least one space: from column 8 it runs to 16. Near the right edge the wrap to
    // column 0 ends it, as 0 is also a multiple of 8.
    void Tab() {
        do Put(' ');
        while (column_ % 8 != 0);
    }

private:
    void Scroll() {
        uint32_t moved = uint32_t((rows_ - 1) * kRowBytes);
        // Source and target overlap by all but one row, so the rows go through a buffer.
        std::vector<uint8_t> screen(moved);
        pc::PhysRead(pc::kTextBase + kRowBytes, screen.data(), moved);
        pc::PhysWrite(pc::kTextBase, screen.data(), moved);
        for (int c = 0; c < kColumns; ++c) {
            pc::PhysWrite8(pc::kTextBase + moved + uint32_t(c * 2), ' ');
            pc::PhysWrite8(pc::kTextBase + moved + uint32_t(c * 2 + 1), kAttribute);
        }
    }

    int rows_;
    int column_;
    int row_;
};

}  // namespace

namespace internal {

bool ScreenEcho() { return g_screenEcho; }

void ScreenClear() {
    if (!g_screenEcho) return;
    for (uint32_t i = 0; i < uint32_t(ScreenRows() * kRowBytes); i += 2) {
        pc::PhysWrite8(pc::kTextBase + i, ' ');
        pc::PhysWrite8(pc::kTextBase + i + 1, kAttribute);
    }
    pc::PhysWrite8(kBdaCursorColumn, 0);
    pc::PhysWrite8(kBdaCursorRow, 0);
    pc::video::Touch();
}

// g_screenEcho is not tested here; Print and PrintError test it before calling.
void ScreenWrite(const char* data, size_t size, bool hostText) {
    if (!data || size == 0) return;
    pc::activity::Note();
    if (!hostText) g_escape = Escape::kNone;  // what a program left unfinished ends here
    Teletype tty;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = static_cast<uint8_t>(data[i]);
        if (g_escape == Escape::kStart) {
            // Only ESC [ opens a longer sequence; after ESC any other character is dropped alone.
            g_escape = c == '[' ? Escape::kSequence : Escape::kNone;
            continue;
        }
        if (g_escape == Escape::kSequence) {
            // A byte from 0x40 to 0x7E ends the sequence: in ESC [ 3 1 m the digits are skipped
            // and the m closes it.
            if (c >= 0x40 && c <= 0x7E) g_escape = Escape::kNone;
            continue;
        }
        switch (c) {
            case '\n': tty.NewLine(); continue;
            case '\r': tty.Return(); continue;
            case '\b': tty.Back(); continue;
            case '\t': tty.Tab(); continue;
            case '\a': continue;
            case 0x1B: g_escape = Escape::kStart; continue;
            default: break;
        }
        if (hostText) {
            if (c < 0x20 || (c >= 0x80 && c < 0xC0)) continue;  // controls, UTF-8 tails
            // A UTF-8 lead byte becomes one '?' and its tail bytes are dropped above, so C3 A9
            // takes one cell.
            if (c >= 0xC0) c = '?';
        }
        tty.Put(c);
    }
}

}  // namespace internal

void EchoToTextScreen(bool on) { g_screenEcho = on; }

void Print(const char* text) {
    if (!text) return;
    std::fputs(text, stdout);
    if (g_screenEcho) internal::ScreenWrite(text, std::strlen(text), false);
}

void Printf(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`; the copy is needed to format again when the text is too
    // long.
    va_list again;
    va_copy(again, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // n leaves out the terminating zero, so 511 characters still fit and 512 need the larger
    // buffer.
    if (size_t(n) < sizeof small) {
        va_end(again);
        Print(small);
        return;
    }
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    va_end(again);
    Print(big.data());
}

void PrintError(const char* text) {
    if (!text) return;
    // Flushing first keeps earlier output ahead of the error when both streams go to the same
    // place.
    std::fflush(stdout);
    std::fputs(text, stderr);
    if (g_screenEcho) internal::ScreenWrite(text, std::strlen(text), false);
}

}  // namespace dos
