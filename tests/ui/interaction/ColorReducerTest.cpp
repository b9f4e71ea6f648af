#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ui/interaction/ColorReducer.h"

namespace {

using Rgb3 = std::array<uint8_t, 3>;

void AddPixels(ColorReducer& reducer, const Rgb3& c, int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(reducer.AddColor(c[0], c[1], c[2]));
}

std::vector<Rgb3> Entries(ColorReducer& reducer) {
    int32_t first = 0, end = 0;
    const uint8_t* p = reducer.GetPaletteRef(first, end);
    std::vector<Rgb3> out;
    for (int32_t i = first; i < end; ++i) out.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
    return out;
}

const OctreeNode* Descend(const OctreeNode* node, const Rgb3& c, int levels) {
    for (int d = 0; node && d < levels; ++d) {
        const int bit = 7 - d;
        node = node->child[((c[0] >> bit) & 1) << 2 | ((c[1] >> bit) & 1) << 1 | ((c[2] >> bit) & 1)];
    }
    return node;
}

TEST(ColorReducerTest, OneColourIsOneLeafCountedOnce) {
    OctreeReducer reducer(16, 0);
    EXPECT_TRUE(reducer.IsOk());
    AddPixels(reducer, {10, 200, 30}, 1000);
    EXPECT_EQ(reducer.GetRoot(), nullptr);  // still pending
    EXPECT_EQ(reducer.FinishPalette(true), 1);
    const OctreeNode* leaf = Descend(reducer.GetRoot(), {10, 200, 30}, 6);
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->leaf);
    EXPECT_EQ(leaf->count, 1000);
    EXPECT_EQ(Entries(reducer), (std::vector<Rgb3>{{10, 200, 30}}));
}

// Four solid quadrants: the entries come in child order (blue, green, red,
// white by their top bits) from the first index on.
TEST(ColorReducerTest, PaletteOfAKnownPicture) {
    OctreeReducer reducer(4, 200);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const Rgb3 c = y < 10 ? (x < 10 ? Rgb3{255, 0, 0} : Rgb3{0, 255, 0})
                                  : (x < 10 ? Rgb3{0, 0, 255} : Rgb3{255, 255, 255});
            ASSERT_TRUE(reducer.AddColor(c[0], c[1], c[2]));
        }
    }
    EXPECT_EQ(reducer.Finish(true), 4);
    int32_t first = 0, end = 0;
    uint8_t copy[768];
    reducer.GetPalette(copy, first, end);
    EXPECT_EQ(first, 200);
    EXPECT_EQ(end, 204);
    EXPECT_EQ(Entries(reducer), (std::vector<Rgb3>{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(copy[0], 0);  // entries before the first stay 0
    EXPECT_EQ(reducer.GetPaletteInfo(first, end)[202 * 3], 255);
    EXPECT_EQ(reducer.MapColor(0, 255, 0), 201);
    EXPECT_EQ(reducer.MapColor(255, 255, 255), 203);
}

// Colours that agree in their top six bits share an entry: their average.
TEST(ColorReducerTest, FewColoursAreKeptExactly) {
    OctreeReducer reducer(8, 0);
    AddPixels(reducer, {0x10, 0x20, 0x30}, 3);
    AddPixels(reducer, {0x13, 0x23, 0x33}, 1);  // same top six bits
    AddPixels(reducer, {0x80, 0x40, 0x04}, 2);
    EXPECT_EQ(reducer.FinishPalette(true), 2);
    const std::vector<Rgb3> entries = Entries(reducer);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (Rgb3{(3 * 0x10 + 0x13) / 4, (3 * 0x20 + 0x23) / 4, (3 * 0x30 + 0x33) / 4}));
    EXPECT_EQ(entries[1], (Rgb3{0x80, 0x40, 0x04}));
}

// Colours in groups of three under one parent each (they differ only in
// the sixth bit): no reduction while 32 are held, one at once at 33.
TEST(ColorReducerTest, ReducesWhenTwiceTheColoursAreHeld) {
    OctreeReducer reducer(16, 0);
    std::vector<Rgb3> colours;
    for (int p = 0; p < 12; ++p) {
        const uint8_t base = static_cast<uint8_t>(p * 16);
        colours.push_back({base, base, 0});
        colours.push_back({uint8_t(base | 4), base, 0});
        colours.push_back({base, uint8_t(base | 4), 0});
    }
    for (size_t i = 0; i < colours.size(); ++i) {
        ASSERT_TRUE(reducer.AddColor(colours[i][0], colours[i][1], colours[i][2]));
        // The pending colour goes in when the next arrives: i colours are in the tree.
        if (i <= 32) {
            EXPECT_EQ(reducer.GetColorCount(), int32_t(i)) << i;
        }
        if (i == 33) {
            EXPECT_LE(reducer.GetColorCount(), 16);
            EXPECT_GE(reducer.GetColorCount(), 14);
        }
    }
    EXPECT_LE(reducer.FinishPalette(true), 16);
}

TEST(ColorReducerTest, FewerPixelsAreMergedFirst) {
    OctreeReducer reducer(3, 0);
    AddPixels(reducer, {0, 0, 0}, 3);  // parent one: 5 pixels
    AddPixels(reducer, {4, 0, 0}, 2);
    AddPixels(reducer, {128, 128, 128}, 250);  // parent two: 500 pixels
    AddPixels(reducer, {132, 128, 128}, 250);
    EXPECT_EQ(reducer.FinishPalette(true), 3);
    EXPECT_EQ(Entries(reducer), (std::vector<Rgb3>{{1, 0, 0}, {128, 128, 128}, {132, 128, 128}}));
}

// Eight colours that differ in their top bits cannot come down to one:
// the levels are lowered, never below one, and the root is never merged.
TEST(ColorReducerTest, LeafLevelStopsAtOne) {
    OctreeReducer reducer(1, 0);
    for (int i = 0; i < 8; ++i) {
        AddPixels(reducer, {uint8_t(i & 4 ? 255 : 0), uint8_t(i & 2 ? 255 : 0), uint8_t(i & 1 ? 255 : 0)}, 1);
    }
    EXPECT_EQ(reducer.FinishPalette(false), 8);
    for (int i = 0; i < 20; ++i) reducer.Reduce();
    EXPECT_EQ(reducer.GetLeafLevel(), 1);
    EXPECT_EQ(reducer.GetColorCount(), 8);
    ASSERT_TRUE(reducer.AddColor(1, 2, 3));
    EXPECT_EQ(reducer.FinishPalette(true), 8);
}

// A colour whose path ends at a missing child gets the nearest of all
// leaves below the node, not the first one found.
TEST(ColorReducerTest, MapColorComparesEveryLeaf) {
    OctreeReducer reducer(8, 10);
    AddPixels(reducer, {0, 0, 0}, 1);
    AddPixels(reducer, {200, 200, 0}, 1);
    ASSERT_EQ(reducer.FinishPalette(true), 2);
    EXPECT_EQ(reducer.MapColor(0, 0, 0), 10);
    EXPECT_EQ(reducer.MapColor(250, 250, 255), 11);
    EXPECT_EQ(reducer.MapColor(10, 10, 10), 10);  // same root child, deeper child missing
    OctreeReducer empty(8, 10);
    EXPECT_EQ(empty.MapColor(1, 2, 3), 0);
}

// No entry is ever made past 255; the leaves without room take the
// nearest entry that was made.
TEST(ColorReducerTest, EntriesStopAt255) {
    OctreeReducer reducer(16, 250);
    for (int i = 0; i < 16; ++i) AddPixels(reducer, {uint8_t(i * 16), 0, 0}, 1);
    EXPECT_EQ(reducer.FinishPalette(true), 6);
    int32_t first = 0, end = 0;
    reducer.GetPaletteRef(first, end);
    EXPECT_EQ(end, 256);
    for (int i = 0; i < 16; ++i) {
        const int32_t index = reducer.MapColor(uint8_t(i * 16), 0, 0);
        EXPECT_GE(index, 250);
        EXPECT_LE(index, 255);
    }
    EXPECT_EQ(reducer.MapColor(240, 0, 0), 255);
}

}  // namespace
