// The intersection list and the sampling search of objects without an
// exact segment test.
#include <gtest/gtest.h>

#include <vector>

#include "scene/objects/Intersection.h"
#include "scene/objects/Obj.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::SceneTest;

class IntersectionTest : public SceneTest {};

std::vector<double> Values(const IntersectionList& list) {
    std::vector<double> v;
    for (Intersection* n = list.GetFirst(); n; n = list.GetNext(n)) v.push_back(n->GetValue());
    return v;
}

// Inside between two x values, in world coordinates; it counts its tests.
class Slab : public Obj {
public:
    Slab(double from, double to) : Obj(1), low(from), high(to) {}
    void GetInside(Vector p, int& side, double& value) override {
        ++tests;
        side = p.x > low && p.x < high ? -1 : 1;
        value = 0;
    }
    double low, high;
    int tests = 0;
};

TEST_F(IntersectionTest, InsertKeepsTheOrderAndCleanDropsNearAndOutsideValues) {
    IntersectionList list;
    for (double t : {0.5, 0.2, 0.9, 0.2, 0.5000005, -0.0000001, 1.5, 0.7}) list.Insert(t);
    EXPECT_EQ(Values(list), (std::vector<double>{-0.0000001, 0.2, 0.2, 0.5, 0.5000005, 0.7, 0.9, 1.5}));
    list.Clean();
    EXPECT_EQ(Values(list), (std::vector<double>{0.2, 0.5, 0.7, 0.9}));

    // A run of close values keeps its first, even when the run is longer
    // than the distance.
    list.Clear();
    for (double t : {0.3, 0.3000006, 0.3000012, 0.4}) list.Insert(t);
    list.Clean();
    EXPECT_EQ(Values(list), (std::vector<double>{0.3, 0.3000012, 0.4}));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(IntersectionTest, SamplingSearchRefinesEachCrossingByFiveHalvings) {
    struct Case {
        double low, high;
        Vector from, to;
        bool startOutside;
        std::vector<double> hits;
    };
    // The halvings answer their last probe: a plain bisection would give
    // 0.2998046875 for the first case.
    const Case cases[] = {
        {-5, 0.3, {0, 0, 0}, {1, 0, 0}, false, {0.298828125}},
        {0.3, 0.7, {0, 0, 0}, {1, 0, 0}, true, {0.298828125, 0.701171875}},
        {0.3, 0.7, {1, 0, 0}, {0, 0, 0}, true, {0.298828125, 0.701171875}},
        {-5, 0.61, {0, 0, 0}, {1, 0, 0}, false, {0.611328125}},
        {0.37, 5, {0, 0, 0}, {1, 0, 0}, true, {0.369140625}},
        // On a sample point: within 1/512 of the segment.
        {0.25, 5, {0, 0, 0}, {1, 0, 0}, true, {0.251953125}},
        // Entering and leaving between two samples is not seen.
        {0.51, 0.54, {0, 0, 0}, {1, 0, 0}, true, {}},
        // A degenerate segment.
        {-1, 1, {0, 0, 0}, {0, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
        Slab slab(c.low, c.high);
        IntersectionList hits;
        hits.Insert(0.5);
        bool outside = !c.startOutside;
        EXPECT_EQ(slab.IntersectSegment(c.from, c.to, hits, outside), !c.hits.empty());
        EXPECT_EQ(outside, c.startOutside);
        EXPECT_EQ(Values(hits), c.hits);
        EXPECT_EQ(slab.tests, 17 + 5 * static_cast<int>(c.hits.size()));
    }
}

TEST_F(IntersectionTest, TheBaseInsideTestLogsOnceAndFindsNothing) {
    Obj a(1), b(2);
    a.SetKind(2);
    b.SetKind(3);
    int side = 0;
    double value = 0;
    a.GetInside(Vector(), side, value);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(value, 1.0);
    IntersectionList hits;
    bool outside = false;
    EXPECT_FALSE(b.IntersectSegment(Vector(-1, 0, 0), Vector(1, 0, 0), hits, outside));
    EXPECT_TRUE(outside);
    std::string log = Log();
    EXPECT_NE(log.find("OBJECT: Need to override GetInside() for type CUBE objects!"), std::string::npos) << log;
    EXPECT_EQ(log.find("SPHERE"), std::string::npos) << log;
}

}  // namespace
