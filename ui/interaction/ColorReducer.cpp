/*
 * Reduces a stream of colours to a small palette by means of an octree whose leaves hold pixel
 * counts and colour sums. AddColor gathers runs of equal colours and inserts them, merging leaves
 * when there are too many. FinishPalette inserts the last run, merges further and, when asked to
 * assign, turns leaf averages into palette entries; MapColor needs those indices, so it comes
 * last. During building colorCount is the number of leaves in use, and after assignment it is the
 * number of palette entries.
 */
#include "ui/interaction/ColorReducer.h"

#include <cstring>
#include <new>

namespace {

// Squares of -255 to 255, stored 255 places up so that the index is not negative: -3 is at 252 and
// holds 9. The reducers share the table, and the first one constructed fills it.
int32_t SquaresTable[511];
bool SquaresBuilt = false;

void DeleteTree(OctreeNode* node) {
    if (!node) return;
    for (OctreeNode*& c : node->child) {
        DeleteTree(c);
        c = nullptr;
    }
    // The caller's own pointer to this node still holds the old address, which is why Reset clears
    // root afterwards.
    delete node;
}

int ChildIndex(uint8_t r, uint8_t g, uint8_t b, int32_t depth) {
    // Takes one bit from each channel, the highest at depth 0, so depth has to be 0 to 7. For
    // (200, 100, 50) depth 0 gives bits 1, 0, 0 and child 4; depth 1 gives 1, 1, 0 and child 6.
    const int bit = 7 - depth;
    return (((r >> bit) & 1) << 2) | (((g >> bit) & 1) << 1) | ((b >> bit) & 1);
}

// Leaves below a node, with their pixel totals.
int32_t CountLeaves(const OctreeNode* node) {
    if (!node) return 0;
    if (node->leaf) return 1;
    int32_t n = 0;
    for (const OctreeNode* c : node->child) n += CountLeaves(c);
    return n;
}

// Adds to the totals passed in, so the caller has to start them at 0.
void SumLeaves(const OctreeNode* node, uint64_t& r, uint64_t& g, uint64_t& b, int64_t& count) {
    if (!node) return;
    if (node->leaf) {
        r += node->redSum;
        g += node->greenSum;
        b += node->blueSum;
        count += node->count;
        return;
    }
    for (const OctreeNode* c : node->child) SumLeaves(c, r, g, b, count);
}

}  // namespace

// ---- ColorReducer ----------------------------------------------------------------

ColorReducer::ColorReducer() {
    if (!SquaresBuilt) {
        for (int32_t i = -255; i <= 255; ++i) SquaresTable[i + 255] = i * i;
        SquaresBuilt = true;
    }
}

int32_t ColorReducer::Square(int32_t difference) {
    if (difference < -255) difference = -255;
    if (difference > 255) difference = 255;
    return SquaresTable[difference + 255];
}

bool ColorReducer::SetMaxColors(int32_t n) {
    maxColors = n;
    return true;
}

void ColorReducer::SetOption(int32_t value) { option = value; }

void ColorReducer::GetPalette(uint8_t* dest, int32_t& first, int32_t& end) {
    // Copies the whole palette, not just the entries in use, and dest needs room for that. The end
    // returned is one past the last entry: first 16 with 20 colours gives 36.
    if (dest) std::memcpy(dest, palette, sizeof palette);
    first = firstIndex;
    end = firstIndex + colorCount;
}

void ColorReducer::GetEntry(int32_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
    if (index < 0 || index > 255) {
        r = g = b = 0;
        return;
    }
    r = palette[index][0];
    g = palette[index][1];
    b = palette[index][2];
}

const uint8_t* ColorReducer::GetPaletteRef(int32_t& first, int32_t& end) {
    first = firstIndex;
    end = firstIndex + colorCount;
    // Points at entry 0, not at entry first, in the reducer's own array; it is valid only as long
    // as the reducer.
    return &palette[0][0];
}

// ---- OctreeReducer ----------------------------------------------------------------

OctreeReducer::OctreeReducer(int32_t maxColours, int32_t first) {
    maxColors = maxColours;
    firstIndex = first;
}

OctreeReducer::~OctreeReducer() {
    // The list entries only refer to nodes and the tree owns them, so both have to be freed.
    ClearReducible();
    DeleteTree(root);
}

bool OctreeReducer::SetDepth(int32_t levels) {
    // Below 1 nothing could be told apart; above 8 there are no more bits.
    if (levels < 1) levels = 1;
    if (levels > 8) levels = 8;
    leafLevel = static_cast<uint8_t>(levels);
    return true;
}

void OctreeReducer::Reset() {
    ClearReducible();
    DeleteTree(root);
    root = nullptr;
}

bool OctreeReducer::Insert(uint8_t r, uint8_t g, uint8_t b, uint32_t n) {
    OctreeNode** link = &root;
    for (int32_t depth = 0;; ++depth) {
        if (!*link) {
            *link = new (std::nothrow) OctreeNode;
            if (!*link) return false;
            // SetDepth limits leafLevel to 8, so a node made at depth 8 is a leaf and ChildIndex
            // is not asked for a ninth bit.
            if (depth >= leafLevel) (*link)->leaf = 1;
        }
        OctreeNode* node = *link;
        if (node->leaf) {
            // A count of -1 marks a leaf that has taken no pixels, and its first use adds a
            // colour. A merged leaf already holds a total and is not counted again.
            if (node->count == -1) {
                ++colorCount;
                node->count = 0;
            }
            node->count += static_cast<int32_t>(n);
            // Widened before multiplying, since a long run times 255 can exceed 32 bits.
            node->redSum += uint64_t(n) * r;
            node->greenSum += uint64_t(n) * g;
            node->blueSum += uint64_t(n) * b;
            return true;
        }
        node->count += static_cast<int32_t>(n);
        link = &node->child[ChildIndex(r, g, b, depth)];
    }
}

bool OctreeReducer::AddColor(uint8_t r, uint8_t g, uint8_t b) {
    // A colour is held back while it repeats, so a run of 500 equal pixels costs one walk down the
    // tree. The last run stays pending until FinishPalette.
    if (pendingCount > 0) {
        if (r == pendingColor[0] && g == pendingColor[1] && b == pendingColor[2]) {
            ++pendingCount;
            return true;
        }
        if (!Insert(pendingColor[0], pendingColor[1], pendingColor[2], pendingCount)) {
            // A failed insert means memory ran out; merging frees nodes, and then the insert is
            // tried once more.
            Reduce();
            if (2 * maxColors < colorCount) Reduce();
            if (!Insert(pendingColor[0], pendingColor[1], pendingColor[2], pendingCount)) return false;
        }
        // Twice the target is allowed before merging, so Reduce does not run for each new colour.
        // With maxColors 256 it runs when leaf 513 appears.
        if (2 * maxColors < colorCount) Reduce();
    }
    pendingColor[0] = r;
    pendingColor[1] = g;
    pendingColor[2] = b;
    pendingCount = 1;
    return true;
}

void OctreeReducer::ClearReducible() {
    while (reducible) {
        Reducible* next = reducible->next;
        delete reducible;
        reducible = next;
    }
}

void OctreeReducer::AddReducible(OctreeNode* node) {
    Reducible* entry = new (std::nothrow) Reducible{node, nullptr};
    // Without memory for the entry the node is merely no candidate in this round.
    if (!entry) return;
    // Keeps the list in ascending order of pixel count, so Reduce merges the least used colours
    // first.
    Reducible** link = &reducible;
    while (*link && (*link)->node->count < node->count) link = &(*link)->next;
    entry->next = *link;
    *link = entry;
}

void OctreeReducer::CollectReducible(OctreeNode* node, int32_t depth) {
    if (!node || node->leaf) return;
    // Nodes one level above the deepest leaves are the candidates; merging there loses the least
    // colour detail.
    if (depth == leafLevel - 1) {
        AddReducible(node);
        return;
    }
    for (OctreeNode* c : node->child) CollectReducible(c, depth + 1);
}

void OctreeReducer::Merge(OctreeNode* node) {
    uint64_t r = 0, g = 0, b = 0;
    int64_t count = 0;
    // Both totals have to be taken before the children are deleted.
    SumLeaves(node, r, g, b, count);
    const int32_t leaves = CountLeaves(node);
    for (OctreeNode*& c : node->child) {
        DeleteTree(c);
        c = nullptr;
    }
    node->redSum = r;
    node->greenSum = g;
    node->blueSum = b;
    node->count = static_cast<int32_t>(count);
    node->leaf = 1;
    // Several leaves become one: merging five lowers the count by 4.
    colorCount -= leaves - 1;
}

void OctreeReducer::Reduce() {
    ClearReducible();
    CollectReducible(root, 0);
    // Never below one level: the root itself is never merged.
    while (!reducible && leafLevel > 1) {
        // The lower level also applies to Insert, which from now on makes its new leaves one step
        // higher.
        --leafLevel;
        CollectReducible(root, 0);
    }
    // Stops as soon as the count fits, but may also run out of candidates with too many colours
    // left; callers repeat it if needed.
    for (Reducible* e = reducible; e && maxColors < colorCount; e = e->next) {
        if (e->node == root) continue;
        Merge(e->node);
    }
    ClearReducible();
}

void OctreeReducer::AssignPalette(OctreeNode* node) {
    if (!node) return;
    if (!node->leaf) {
        for (OctreeNode* c : node->child) AssignPalette(c);
        return;
    }
    // colorCount doubles as the number of entries made so far, so the caller has to set it to 0
    // first.
    const int32_t index = firstIndex + colorCount;
    if (index < 0 || index > 255 || node->count <= 0) {
        node->paletteIndex = -1;
        return;
    }
    // The entry is the leaf's average rounded down: two pixels with reds 10 and 21 give 31 / 2 =
    // 15.
    palette[index][0] = static_cast<uint8_t>(node->redSum / uint64_t(node->count));
    palette[index][1] = static_cast<uint8_t>(node->greenSum / uint64_t(node->count));
    palette[index][2] = static_cast<uint8_t>(node->blueSum / uint64_t(node->count));
    node->paletteIndex = index;
    ++colorCount;
}

int32_t OctreeReducer::FinishPalette(bool assign) {
    if (pendingCount > 0) {
        const bool inserted = Insert(pendingColor[0], pendingColor[1], pendingColor[2], pendingCount);
        pendingCount = 0;
        if (!inserted) return -1;
    }
    // One call merges candidates of a single level, so several may be needed. The limit also ends
    // the loop when merging can't go further: with maxColors 4 and eight leaves directly under the
    // root, the count stays at 8.
    for (int i = 0; i < 11 && maxColors < colorCount; ++i) Reduce();
    if (assign) {
        colorCount = 0;
        AssignPalette(root);
        // Leaves that found no room below 256 take the nearest entry made.
        MapUnassigned(root);
    }
    return colorCount;
}

void OctreeReducer::MapUnassigned(OctreeNode* node) {
    if (!node) return;
    if (!node->leaf) {
        for (OctreeNode* c : node->child) MapUnassigned(c);
        return;
    }
    if (node->paletteIndex >= 0) return;
    // Index 0 stands in until the search below finds a nearer entry.
    node->paletteIndex = 0;
    if (node->count <= 0) return;
    const int32_t r = static_cast<int32_t>(node->redSum / uint64_t(node->count));
    const int32_t g = static_cast<int32_t>(node->greenSum / uint64_t(node->count));
    const int32_t b = static_cast<int32_t>(node->blueSum / uint64_t(node->count));
    // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075.
    int32_t best = 1 << 30;
    for (int32_t i = firstIndex; i < firstIndex + colorCount; ++i) {
        const int32_t d = Square(r - palette[i][0]) + Square(g - palette[i][1]) + Square(b - palette[i][2]);
        if (d < best) {
            best = d;
            node->paletteIndex = i;
        }
    }
}

// Compares with the leaves' own averages and leaves the result in bestDistance and bestIndex,
// which MapColor sets up beforehand. On a tie the leaf met first wins.
void OctreeReducer::FindNearest(const OctreeNode* node, uint8_t r, uint8_t g, uint8_t b) {
    if (!node) return;
    if (!node->leaf) {
        for (const OctreeNode* c : node->child) FindNearest(c, r, g, b);
        return;
    }
    if (node->count <= 0) return;
    const int32_t lr = static_cast<int32_t>(node->redSum / uint64_t(node->count));
    const int32_t lg = static_cast<int32_t>(node->greenSum / uint64_t(node->count));
    const int32_t lb = static_cast<int32_t>(node->blueSum / uint64_t(node->count));
    const int32_t d = Square(r - lr) + Square(g - lg) + Square(b - lb);
    if (d < bestDistance) {
        bestDistance = d;
        bestIndex = node->paletteIndex;
    }
}

int32_t OctreeReducer::MapColor(uint8_t r, uint8_t g, uint8_t b) {
    const OctreeNode* parent = nullptr;
    const OctreeNode* node = root;
    for (int32_t depth = 0; node; ++depth) {
        if (node->leaf) return node->paletteIndex;
        const OctreeNode* next = depth < 8 ? node->child[ChildIndex(r, g, b, depth)] : nullptr;
        if (!next) break;
        // The parent trails one step behind, so when the path breaks off the search also covers
        // the siblings of the last node reached. If it breaks off at the root, the whole tree is
        // searched.
        parent = node;
        node = next;
    }
    bestDistance = 100000;
    bestIndex = 0;
    FindNearest(parent ? parent : root, r, g, b);
    return bestIndex;
}
