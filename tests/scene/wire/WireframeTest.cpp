#include <gtest/gtest.h>

#include <string>

#include "core/Log.h"
#include "scene/objects/BaseObj.h"
#include "scene/wire/Wireframe.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::SceneTest;

class WireframeTest : public SceneTest {
protected:
    void TearDown() override {
        Edges.Free();
        EdgeObj.Free();
        COORDS.Free();
        SceneTest::TearDown();
    }

    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

// The warned flags last for the run, so every out-of-range access of the
// three stores is checked here, in one order.
TEST_F(WireframeTest, DefaultSizesGiveTheirCapacitiesAndOutOfRangeReachesTheDummyLoggedOnce) {
    ASSERT_TRUE(COORDS.Create(640));
    ASSERT_TRUE(Edges.Create(144));
    ASSERT_TRUE(EdgeObj.Create(112));
    EXPECT_EQ(COORDS.GetMax(), 27306);
    EXPECT_EQ(Edges.GetMax(), 16383);  // 16384 records, the last unusable
    EXPECT_EQ(EdgeObj.GetMax(), 28671);

    // The last usable index is real storage; the next one is the dummy.
    Edges[16382].Set(1, 2, 3);
    EXPECT_EQ(Edges[16382].second, 2);
    // Arguments are taken in any order: the first access out of range
    // stands on a line of its own.
    WireEdge* dummyEdge = &Edges[16383];
    EXPECT_NE(&Edges[16382], dummyEdge);
    EXPECT_EQ(&Edges[-1], dummyEdge);
    COORDS[27305] = Vector(1, 2, 3);
    EXPECT_EQ(COORDS[27305], Vector(1, 2, 3));
    BaseObj owner(1);
    EdgeObj[28670] = &owner;
    EXPECT_EQ(EdgeObj[28670], &owner);
    BaseObj** dummyOwner = &EdgeObj[28671];
    EXPECT_EQ(&EdgeObj[-1], dummyOwner);

    // A run that leaves the array is refused; the flag it sets is shared by
    // every vertex store and both access operations.
    EXPECT_EQ(COORDS.Adress(27300, 6), &COORDS[27300]);
    EXPECT_EQ(COORDS.Adress(27300, 7), nullptr);
    EXPECT_EQ(&COORDS[27306], &COORDS[-5]);
    CoordsStore other;
    ASSERT_TRUE(other.Create(1));
    EXPECT_EQ(&other[42], &COORDS[-1]);
    EXPECT_EQ(COORDS.Adress(-1, 1), &COORDS[-1]);
    EXPECT_EQ(COORDS.Adress(27306, 2), nullptr);

    std::string log = Log();
    EXPECT_EQ(Count(log, "Edges: Index [16383] out of range in operator[]."), 1u) << log;
    EXPECT_EQ(Count(log, "EdgeObj: Index [28671] out of range in operator[]."), 1u) << log;
    EXPECT_EQ(Count(log, "COORDS: Index+offset [27300+7] out of range in Adress()."), 1u) << log;
    EXPECT_EQ(Count(log, "out of range"), 3u) << log;
}

TEST_F(WireframeTest, VertexStoreKeepsItsArrayOnlyForTheSameSize) {
    EXPECT_TRUE(COORDS.Create(0));  // 0 is the size a new store records
    EXPECT_FALSE(COORDS.IsAllocated());

    ASSERT_TRUE(COORDS.Create(1));
    COORDS[3] = Vector(7, 8, 9);
    ASSERT_TRUE(COORDS.Create(1));
    EXPECT_EQ(COORDS[3], Vector(7, 8, 9));
    ASSERT_TRUE(COORDS.Create(2));
    EXPECT_EQ(COORDS.GetMax(), 85);
    EXPECT_EQ(COORDS[3], Vector());

    COORDS.Free();
    EXPECT_FALSE(COORDS.IsAllocated());
    EXPECT_EQ(COORDS.GetMax(), 0);
    CoordsStore copy(COORDS);
    EXPECT_FALSE(copy.IsAllocated());
}

TEST_F(WireframeTest, RecreatingEdgeStoresWithAnotherSizeFreesTheFirstArray) {
    int32_t before = LiveAllocations;
    ASSERT_TRUE(Edges.Create(144));
    ASSERT_TRUE(EdgeObj.Create(112));
    EXPECT_EQ(LiveAllocations, before + 2);
    ASSERT_TRUE(Edges.Create(72));
    ASSERT_TRUE(EdgeObj.Create(56));
    EXPECT_EQ(LiveAllocations, before + 2);
    EXPECT_EQ(Edges.GetMax(), 72 * 1024 / 9 - 1);
    EXPECT_EQ(EdgeObj.GetMax(), 56 * 256 - 1);
    Edges.Free();
    EdgeObj.Free();
    EXPECT_EQ(LiveAllocations, before);
    EXPECT_FALSE(Edges.IsAllocated());
    EXPECT_FALSE(EdgeObj.IsAllocated());
}

TEST_F(WireframeTest, UsagePercentDividesByTheCapacityAndCallsAnEmptyStoreFull) {
    ASSERT_TRUE(COORDS.Create(640));
    ASSERT_TRUE(Edges.Create(144));
    struct Case {
        int32_t count;
        int coords, edges;
    };
    const Case cases[] = {{0, 0, 0}, {16383, 59, 100}, {27306, 100, 166}, {27305, 99, 166}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(COORDS.UsagePercent(c.count), c.coords);
        EXPECT_EQ(Edges.UsagePercent(c.count), c.edges);
    }
    EdgeStore none;
    CoordsStore empty;
    EXPECT_EQ(none.UsagePercent(0), 100);
    EXPECT_EQ(empty.UsagePercent(0), 100);
    // Edges of 0 KB hold no usable record at all.
    ASSERT_TRUE(none.Create(0));
    EXPECT_EQ(none.UsagePercent(0), 100);
}

TEST_F(WireframeTest, CopyRangeStaysWithinBothArraysAndLogsEveryCallThatAsksTooMuch) {
    CoordsStore big, small;
    ASSERT_TRUE(big.Create(2));    // 85 vertices
    ASSERT_TRUE(small.Create(1));  // 42 vertices
    for (int i = 0; i < 85; ++i) big[i] = Vector(i, 0, 0);

    small.CopyRange(big, 40, 100);
    EXPECT_EQ(small[41], Vector(41, 0, 0));
    small.CopyRange(big, 0, 42);
    EXPECT_EQ(small[0], Vector(0, 0, 0));
    EXPECT_EQ(small[39], Vector(39, 0, 0));
    std::string log = Log();
    EXPECT_EQ(Count(log, "COORDS: CopyRange:Too many requested 40-100. cpMax:85 Max:42"), 1u) << log;
    EXPECT_EQ(Count(log, "COORDS: CopyRange:Too many requested 0-42. cpMax:85 Max:42"), 1u) << log;

    // A source shorter than the target is read no further than its end.
    big[84] = Vector(-1, -1, -1);
    big.CopyRange(small, 30, 84);
    EXPECT_EQ(big[41], Vector(41, 0, 0));
    EXPECT_EQ(big[84], Vector(-1, -1, -1));
    EXPECT_EQ(Count(Log(), "CopyRange"), 2u);
}

}  // namespace
