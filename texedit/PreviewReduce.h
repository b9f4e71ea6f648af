// The preview picture on a 256-colour screen: an octree reduction of the
// whole picture fills the reserved display range of the palette, and the
// picture is then drawn row by row with Floyd-Steinberg error diffusion
// onto the nearest of those colours. A mode of fewer colours has no display
// range: there the picture is dithered onto the mode's own colours.
#pragma once

#include <cstdint>

#include "core/Rect.h"

class Canvas;
class ClippedPixelMap;
class TgaFile;

// The error row holds this many columns, which limits the picture's width.
constexpr int32_t kPreviewMaxWidth = 400;

// Results of ReducePreview and DrawPreviewPicture.
enum PreviewReduceResult : int32_t {
    kReduceDone = 0,
    kReduceNoMemory = -2,  // also a picture that cannot be opened
    kReduceRefused = -3,   // the reducer is not usable, or the picture is too wide
    kReduceNoDepth = -4,
};

// One channel's error split without loss into the shares of the pixel to
// the right and of the three below (7/16, 1/16, 5/16, 3/16 in integers).
struct ErrorShares {
    int32_t right = 0;
    int32_t belowRight = 0;
    int32_t below = 0;
    int32_t belowLeft = 0;
};
ErrorShares SplitError(int32_t error);

// The error diffusion of one picture over the palette entries lo..hi.
class PreviewDither {
public:
    PreviewDither(const uint8_t (*palette)[3], int32_t lo, int32_t hi);

    void ClearErrors();
    // Dithers `width` (1..400) pixels of red, green, blue bytes in place (each
    // value as clamped) and answers their palette indices in `indices`.
    void DitherRow(uint8_t* rgb, int32_t width, uint8_t* indices);
    // The entry of lo..hi nearest to the colour; ties go to the lowest index.
    int32_t Nearest(int32_t r, int32_t g, int32_t b) const;
    int32_t ErrorAt(int32_t channel, int32_t x) const { return errors[channel][x]; }

private:
    const uint8_t (*palette)[3];
    int32_t lo;
    int32_t hi;
    int32_t errors[3][kPreviewMaxWidth] = {};
};

// The drawing pass: every row of the open picture dithered onto lo..hi of
// the palette and written in copy mode at (left, top + row). Too wide a
// picture is refused and logged; buffers that cannot be had give -2.
int32_t DrawPreviewPicture(TgaFile& picture, const uint8_t (*palette)[3], int32_t lo, int32_t hi,
                           ClippedPixelMap& screen, int32_t left, int32_t top);

// The canvas's first `count` palette entries (at most 256) as red, green,
// blue bytes.
void ReadModePalette(Canvas& canvas, int32_t count, uint8_t (*palette)[3]);

// Reduces the picture to at most last - first - 1 colours placed from
// palette entry first on, loads them and draws the picture at the corner of
// `destination` at its own size. The cursor is the arrow again afterwards.
int32_t ReducePreview(Canvas& canvas, const Rect& destination, const char* path, int32_t first, int32_t last);
