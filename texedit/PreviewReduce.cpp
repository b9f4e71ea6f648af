/*
 * Turns a TGA picture into palette indices in two passes over the same file. The first feeds its
 * pixels to an octree reducer, whose colours are loaded into the canvas palette; the second opens
 * the picture anew, dithers each row onto those colours and writes it to the screen. On a canvas
 * of 2 to 255 colours the first pass is left out and the palette stays as it is. Both ways end in
 * DrawPreviewPicture, whose PreviewDither hands errors from one row to the next, so rows must be
 * dithered in the order they are read.
 */
#include "texedit/PreviewReduce.h"

#include <new>

#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/PixelMap.h"
#include "ui/interaction/ColorReducer.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Status.h"
#include "ui/interaction/TgaFile.h"

namespace {

constexpr int32_t kOctreeDepth = 6;
// Above any sum of three squared channel differences.
constexpr int32_t kFarthest = 16581376;

int32_t Clamp(int32_t value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return value;
}

// What ReducePreview made so far, released on every way out.
struct ReduceParts {
    ColorReducer* reducer = nullptr;
    TgaFile* picture = nullptr;
    uint8_t* scanline = nullptr;
    // Deleting null does nothing, so a return at any stage of ReducePreview works. The arrow is
    // set even when the hourglass never was.
    ~ReduceParts() {
        delete[] scanline;
        delete picture;
        delete reducer;
        SetCursorShape(kArrowCursor);
    }
};

}  // namespace

// The second share of each half is what the first leaves over, so rounding loses nothing. An error
// of 10 gives 4, 1, 3 and 2; one of -3 gives -2, 0, -1 and 0.
ErrorShares SplitError(int32_t error) {
    ErrorShares s;
    const int32_t h = error >> 1;  // toward minus infinity
    s.right = (7 * h) >> 3;
    s.belowRight = h - s.right;
    const int32_t h2 = error - h;
    s.below = (5 * h2) >> 3;
    s.belowLeft = h2 - s.below;
    return s;
}

// Only the pointer to the colours is kept, so they must outlive this object.
PreviewDither::PreviewDither(const uint8_t (*colours)[3], int32_t first, int32_t last)
    : palette(colours), lo(first < 0 ? 0 : first), hi(last > 255 ? 255 : last) {}

void PreviewDither::ClearErrors() {
    for (auto& channel : errors) {
        for (int32_t& e : channel) e = 0;
    }
}

// An empty range (lo above hi) skips the loop and answers lo. The strict comparison below is what
// leaves a tie with the lower index.
int32_t PreviewDither::Nearest(int32_t r, int32_t g, int32_t b) const {
    int32_t best = lo;
    int32_t bound = kFarthest;
    for (int32_t i = lo; i <= hi; ++i) {
        const int32_t dr = r - palette[i][0];
        const int32_t dg = g - palette[i][1];
        const int32_t db = b - palette[i][2];
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bound) {
            bound = distance;
            best = i;
        }
    }
    return best;
}

// One error row per channel serves two picture rows: columns not yet reached hold what the row
// above left, columns already passed collect the shares for the row below. carry is the full error
// due to the pixel at x, from its left neighbour and from above.
void PreviewDither::DitherRow(uint8_t* rgb, int32_t width, uint8_t* indices) {
    if (width > kPreviewMaxWidth) width = kPreviewMaxWidth;
    int32_t carry[3] = {errors[0][0], errors[1][0], errors[2][0]};
    for (int32_t x = 0; x < width; ++x) {
        uint8_t* pixel = rgb + 3 * x;
        // The clamped value is written back and the new error is measured from it: 250 with a
        // carry of 20 becomes 255, and the other 15 is dropped.
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(Clamp(pixel[c] + carry[c]));
        const int32_t index = Nearest(pixel[0], pixel[1], pixel[2]);
        indices[x] = static_cast<uint8_t>(index);
        for (int c = 0; c < 3; ++c) {
            const ErrorShares s = SplitError(pixel[c] - palette[index][c]);
            int32_t* e = errors[c];
            if (x + 1 < width) {
                // The next column still holds the error from the row above, so it must go into the
                // carry before this pixel's share replaces it.
                carry[c] = s.right + e[x + 1];
                e[x + 1] = s.belowRight;
            } else {
                carry[c] = s.right;
            }
            // Column 0 still holds the old error, already taken into carry before the loop, so it
            // is overwritten. Later columns hold the below-right share of the pixel before and
            // must be added to. Shares that fall outside the row are dropped.
            if (x == 0) {
                e[0] = s.below;
            } else {
                e[x] += s.below;
                e[x - 1] += s.belowLeft;
            }
        }
    }
}

int32_t DrawPreviewPicture(TgaFile& picture, const uint8_t (*palette)[3], int32_t lo, int32_t hi,
                           ClippedPixelMap& screen, int32_t left, int32_t top) {
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    // The three extra bytes keep the size above zero for a picture of no width.
    const size_t bytes = 3 * static_cast<size_t>(width) + 3;
    uint8_t* row = new (std::nothrow) uint8_t[bytes];
    uint8_t* indices = new (std::nothrow) uint8_t[bytes];
    PreviewDither* dither = new (std::nothrow) PreviewDither(palette, lo, hi);
    auto release = [&] {
        delete dither;
        delete[] indices;
        delete[] row;
    };
    if (!row || !indices || !dither) {
        release();
        return kReduceNoMemory;
    }
    if (width > kPreviewMaxWidth) {
        WriteLog("REDUCE: Preview is too big (must be <%d, is %d)", kPreviewMaxWidth, width);
        release();
        return kReduceRefused;
    }
    // A picture stored bottom row first still shows the right way up.
    const bool bottomFirst = (picture.GetDescriptor() & 0x20) == 0;
    HideCursor();
    dither->ClearErrors();
    for (int32_t y = 0; y < height; ++y) {
        // A picture cut short shows what it holds.
        if (!picture.ReadLine(3, row)) break;
        if (width < 1) continue;
        dither->DitherRow(row, width, indices);
        // With a height of 100 and the bottom row first, row 0 goes to top + 99 and row 99 to top.
        const int32_t screenY = top + (bottomFirst ? height - 1 - y : y);
        screen.PutRow(left, left + width - 1, screenY, indices, kCopyMode);
    }
    ShowCursor();
    release();
    return kReduceDone;
}

void ReadModePalette(Canvas& canvas, int32_t count, uint8_t (*palette)[3]) {
    // Entries from count on are left as the caller set them.
    if (count > 256) count = 256;
    for (int32_t i = 0; i < count; ++i) {
        int32_t r = 0, g = 0, b = 0;
        canvas.GetPaletteEntry(i, r, g, b);
        palette[i][0] = static_cast<uint8_t>(r);
        palette[i][1] = static_cast<uint8_t>(g);
        palette[i][2] = static_cast<uint8_t>(b);
    }
}

namespace {

// A mode of fewer than 256 colours has no display range to fill: the
// picture is dithered onto the mode's own colours instead.
int32_t DrawOnModeColors(Canvas& canvas, const Rect& destination, const char* path) {
    const int32_t count = canvas.NumColors();
    uint8_t palette[256][3] = {};
    ReadModePalette(canvas, count, palette);
    TgaFile* picture = new (std::nothrow) TgaFile(path);
    if (!picture) {
        WriteLog("REDUCE: Cannot create TGA object");
        return kReduceNoMemory;
    }
    // Stays the answer both for a file that is not a TGA and for a canvas without a pixel map.
    int32_t result = kReduceNoMemory;
    ClippedPixelMap* screen = canvas.GetPixelMap();
    if (!picture->IsOk()) {
        WriteLog("REDUCE: Not a TGA file");
    } else if (screen) {
        result = DrawPreviewPicture(*picture, palette, 0, count - 1, *screen, destination.x0, destination.y0);
    }
    delete picture;
    return result;
}

}  // namespace

int32_t ReducePreview(Canvas& canvas, const Rect& destination, const char* path, int32_t first, int32_t last) {
    // first and last play no part on this path. A colour count of 0 or 1 takes the reducing path
    // below, as 256 does.
    if (canvas.NumColors() > 1 && canvas.NumColors() < 256) return DrawOnModeColors(canvas, destination, path);
    ReduceParts parts;
    // The range 176 to 254 gives 77 colours, which placed from 176 on end at 252.
    const int32_t wanted = last - first - 1;
    parts.reducer = new (std::nothrow) OctreeReducer(wanted, first);
    if (!parts.reducer) {
        WriteLog("REDUCE: Out of memory");
        return kReduceNoMemory;
    }
    // A range that leaves no colour, or one off the palette, is unusable.
    if (!parts.reducer->IsOk() || wanted < 1 || first < 0 || last > 255) {
        WriteLog("REDUCE: Reduced not OK");
        return kReduceRefused;
    }
    if (!parts.reducer->SetDepth(kOctreeDepth)) {
        WriteLog("REDUCE: Cannot set color depth");
        return kReduceNoDepth;
    }

    parts.picture = new (std::nothrow) TgaFile(path);
    if (!parts.picture) {
        WriteLog("REDUCE: Cannot create TGA object");
        return kReduceNoMemory;
    }
    if (!parts.picture->IsOk()) {
        WriteLog("REDUCE: Not a TGA file");
        return kReduceNoMemory;
    }
    const int32_t width = parts.picture->GetWidth();
    const int32_t height = parts.picture->GetHeight();
    // Refused before the histogram, which would be wasted on it.
    if (width > kPreviewMaxWidth) {
        WriteLog("REDUCE: Preview is too big (must be <%d, is %d)", kPreviewMaxWidth, width);
        return kReduceRefused;
    }
    SetCursorShape(kHourglassCursor);
    // ReduceParts does not close the status display, so a return between here and the StatusClose
    // after Finish has to close it itself.
    StatusOpen(height, "Building Color Histogram ....");
    parts.scanline = new (std::nothrow) uint8_t[3 * static_cast<size_t>(width) + 3];
    if (!parts.scanline) {
        StatusClose();
        WriteLog("REDUCE: Cannot allocate scanline");
        return kReduceNoMemory;
    }
    for (int32_t y = 0; y < height; ++y) {
        if (!parts.picture->ReadLine(3, parts.scanline)) break;
        // A colour the reducer has no room for leaves it with what it holds.
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = parts.scanline + 3 * x;
            parts.reducer->AddColor(p[0], p[1], p[2]);
        }
        StatusStep(0);
    }
    const int32_t finished = parts.reducer->Finish(true);
    StatusClose();
    delete parts.picture;
    // Cleared at once, or ReduceParts would delete the picture a second time if a return comes
    // before the new one is made.
    parts.picture = nullptr;
    if (finished < 0) {
        WriteLog("REDUCE: Out of memory");
        return kReduceNoMemory;
    }

    // The colours made, and never more than the range asked for.
    int32_t lo = 0, end = 0;
    // The bytes are indexed by palette entry, not from the first colour made: entry i lies at 3 *
    // i. end is one past the last entry. The reducer stays alive in parts until the drawing is
    // done.
    const uint8_t* bytes = parts.reducer->GetPaletteInfo(lo, end);
    const uint8_t(*palette)[3] = reinterpret_cast<const uint8_t(*)[3]>(bytes);
    int32_t hi = end - 1;
    if (hi > lo + wanted - 1) hi = lo + wanted - 1;
    for (int32_t i = lo; i <= hi; ++i) canvas.DefinePaletteEntry(i, palette[i][0], palette[i][1], palette[i][2]);
    canvas.UpdatePalette(0, 255);

    parts.picture = new (std::nothrow) TgaFile(path);
    if (!parts.picture) {
        WriteLog("REDUCE: Cannot reallocate TGA object");
        return kReduceNoMemory;
    }
    if (!parts.picture->IsOk()) {
        WriteLog("REDUCE: Not a TGA file (2!)");
        return kReduceNoMemory;
    }
    ClippedPixelMap* screen = canvas.GetPixelMap();
    if (!screen) return kReduceNoMemory;
    // No colour made (an empty picture): nothing is drawn in entries not filled.
    if (hi < lo) hi = lo;
    return DrawPreviewPicture(*parts.picture, palette, lo, hi, *screen, destination.x0, destination.y0);
}
