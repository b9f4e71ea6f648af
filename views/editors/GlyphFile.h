// Glyph outline files: the sectioned text syntax with a section GLYPH whose
// lines hold "x y flag" (flag 0 a node on the curve, any other value off
// it). The nodes replace a sweep's outline in file order.
#pragma once

#include <cstdint>

class Sweep;

enum class GlyphImport : int32_t {
    kImported = 0,
    // Silent: the outline stays as it was.
    kNoFile = 1,
    kNoSection = 2,
    // Fewer nodes than the sweep's spline type keeps; the outline stays.
    kTooFew = 3,
    kNoMemory = 4,
};

// Lines without three readable numbers are skipped. The old outline goes
// only once the new one is complete; spline type and the other values of
// the sweep stay.
GlyphImport ImportGlyph(Sweep& sweep, const char* path);
