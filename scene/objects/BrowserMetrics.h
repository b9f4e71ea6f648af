// The layout state the object browser's tree shares between its passes:
// how much a box shows, how deep groups unfold, and the running place of
// the pass under way. All in pixels of the tree area, scroll folded in.
#pragma once

#include <cstdint>

struct BrowserLayout {
    // 1, 2 or 3.
    int32_t detailLevel = 2;
    // The nesting at which a group shows a depth marker in place of its children.
    int32_t depthLimit = 10;
    int32_t depthCounter = 0;
    // Between a parent's right edge and its children's left edges.
    int32_t horizontalGap = 24;
    // Below every box.
    int32_t verticalGap = 6;
    // The x of the cameras and top-level objects.
    int32_t leftMargin = 10;
    // The top of the next free row.
    int32_t nextY = 10;
    // The largest right edge of the pass.
    int32_t rightExtent = 10;

    // The gaps of the current detail level.
    void SetGaps() {
        horizontalGap = detailLevel == 1 ? 20 : 24;
        verticalGap = detailLevel == 1 ? 1 : 6;
    }
    // A pass begins at the scroll offsets (0 or negative).
    void StartPass(int32_t scrollX, int32_t scrollY) {
        nextY = scrollY + 10;
        rightExtent = 10;
        leftMargin = scrollX + 10;
        depthCounter = 0;
    }
};

extern BrowserLayout BrowserMetrics;

// The fields of Obj::browserBox.
enum BrowserBoxField : int {
    kBoxLeft = 0,
    kBoxTop = 1,
    kBoxWidth = 2,
    kBoxHeight = 3,
    kBoxNameColumn = 4,
    kBoxTypeColumn = 5,
};

// Hit-test codes of the tree.
enum BrowserHit : int {
    kHitNothing = 0,
    kHitName = 1,
    kHitTexture = 2,
    kHitBound = 3,
    kHitBox = 4,
    kHitMarker = 5,
};
