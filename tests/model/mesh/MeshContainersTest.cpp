// The integer, edge, vertex and triangle lists of a mesh: growth, merging
// of coincident points, refused triangles and the removal of unused vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/mesh/EdgeList.h"
#include "model/mesh/LongList.h"
#include "model/mesh/TriangleList.h"
#include "model/mesh/VertexList.h"

namespace {

// Exercises the four containers a mesh is built from, from plain integer and edge lists up to
// vertices and triangles that refer to each other by index. Vertices enter through AddOrFind,
// which returns the index of an earlier point close enough or stores a new one; triangles are then
// added by those indices and recorded in the lists of their corner vertices. The vertex and
// triangle lists need Allocate before they accept anything and do not grow past that size.
// Removing unused vertices renumbers them, so the tests check triangles, back references and merge
// index together.
TEST(LongListTest, GrowsKeepingItsValues) {
    LongList list;
    EXPECT_EQ(list.GetCapacity(), 6);
    // Six values fill the starting capacity exactly; only the seventh, in the next loop, forces
    // the list to grow.
    for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(list.Add(i * 10));
    EXPECT_EQ(list.GetCapacity(), 6);
    for (int32_t i = 6; i < 100; ++i) ASSERT_TRUE(list.Add(i * 10));
    EXPECT_EQ(list.GetCount(), 100);
    for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(list.Get(i), i * 10);
    EXPECT_TRUE(list.Contains(990));
    EXPECT_FALSE(list.Contains(5));
    EXPECT_EQ(list.IndexOf(30), 3);
    // Index 0 is also the answer for a value stored first, so a caller has to ask Contains to tell
    // the two apart.
    EXPECT_EQ(list.IndexOf(5), 0) << "absent reads as index 0";

    // The target starts with room for 2, so the assignment has to enlarge it before it can hold
    // 100 values.
    LongList copy(2);
    copy = list;
    list.Clear();
    list.Add(7);
    EXPECT_EQ(copy.GetCount(), 100);
    EXPECT_EQ(copy.Get(0), 0) << "the copy is deep";
    // The source was cleared before this comparison, so equal capacities also show that Clear
    // gives no storage back.
    EXPECT_EQ(copy.GetCapacity(), list.GetCapacity());
}

TEST(EdgeListTest, PairsSmallerFirstAndFoundInEitherOrder) {
    EdgeList list;
    EXPECT_EQ(list.GetCapacity(), 100);
    ASSERT_TRUE(list.Add(5, 2));
    int32_t a = 0, b = 0;
    list.Get(0, a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(list.Contains(5, 2));
    EXPECT_TRUE(list.Contains(2, 5));
    EXPECT_FALSE(list.Contains(2, 6));
    // Each pair goes in larger first and comes back turned: the last, (300, 299), is entry 300
    // after the single pair added earlier and reads as (299, 300). The 301 entries also outgrow
    // the starting 100.
    for (int32_t i = 0; i < 300; ++i) ASSERT_TRUE(list.Add(i + 1, i));
    EXPECT_EQ(list.GetCount(), 301);
    list.Get(300, a, b);
    EXPECT_EQ(a, 299);
    EXPECT_EQ(b, 300);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_GE(list.GetCapacity(), 301);
}

struct P {
    double x, y, z;
};

// Closeness is judged on each axis by itself with a strict comparison. An offset of 0.5e-7 on all
// three axes merges, while 1.5e-7 on one axis alone keeps the points apart.
TEST(VertexListTest, MergesPointsCloserThanTheMergeDistance) {
    struct Case {
        P first, second;
        bool merged;
    } cases[] = {
        {{0, 0, 0}, {0.5e-7, 0.5e-7, 0.5e-7}, true},
        {{0, 0, 0}, {2e-7, 0, 0}, false},
        {{1, 2, 3}, {1, 2, 3 + 2e-7}, false},
        {{1, 2, 3}, {1, 2, 3 + 1.5e-7}, false},
        // Across a cell edge of the merge index (cells are 1/65536 wide and
        // centred on its multiples), on every axis.
        {{0.5 / 65536 - 0.4e-7, 0.5 / 65536 - 0.4e-7, -0.5 / 65536 + 0.4e-7},
         {0.5 / 65536 + 0.4e-7, 0.5 / 65536 + 0.4e-7, -0.5 / 65536 - 0.4e-7}, true},
        {{1.5 / 65536 - 0.3e-7, 5, 5}, {1.5 / 65536 + 0.3e-7, 5, 5}, true},
        // Coordinates too large for a cell number.
        {{1e15, 0, 0}, {1e15, 0, 0}, true},
        {{1e15, 0, 0}, {1e15 + 1, 0, 0}, false},
        {{-1e300, 1e300, 0}, {-1e300, 1e300, 0.5e-7}, true},
    };
    for (const Case& c : cases) {
        VertexList list;
        ASSERT_TRUE(list.Allocate(4));
        EXPECT_EQ(list.AddOrFind(c.first.x, c.first.y, c.first.z), 0);
        // A merged point answers with the first one's index, 0, and leaves the count at 1. With
        // room for four, a -1 from a full list cannot be mistaken for either result.
        EXPECT_EQ(list.AddOrFind(c.second.x, c.second.y, c.second.z), c.merged ? 0 : 1)
            << c.second.x << " " << c.second.y << " " << c.second.z;
        EXPECT_EQ(list.GetCount(), c.merged ? 1 : 2);
    }
}

// Many points that differ on one axis only: each is found as itself.
TEST(VertexListTest, PointsAlikeButOnOneAxis) {
    VertexList list;
    ASSERT_TRUE(list.Allocate(60000));
    // The first pass stores 40000 points, the second must find each at its old index. For k = 3
    // these are 6 for the point varying in z and 7 for the one varying in x.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t k = 0; k < 20000; ++k) {
            ASSERT_EQ(list.AddOrFind(0.5, -2, k * 0.25), 2 * k) << pass;
            ASSERT_EQ(list.AddOrFind(k * 0.25, 0.5, 7), 2 * k + 1) << pass;
        }
    }
}

TEST(VertexListTest, FullListAnswersMinusOneButStillFinds) {
    VertexList list;
    EXPECT_FALSE(list.Allocate(0));
    // After a refused allocation the list has no room, so even the first point gets -1.
    EXPECT_EQ(list.AddOrFind(0, 0, 0), -1);
    ASSERT_TRUE(list.Allocate(2));
    EXPECT_EQ(list.AddOrFind(0, 0, 0), 0);
    EXPECT_EQ(list.AddOrFind(1, 0, 0), 1);
    EXPECT_EQ(list.AddOrFind(2, 0, 0), -1);
    // The search comes before the check for room, so a known point is still found in a full list.
    EXPECT_EQ(list.AddOrFind(1, 0, 0), 1);
    const MeshVertex& v = list.Get(1);
    EXPECT_EQ(v.mark, 0);
    EXPECT_EQ(v.x, 1);
}

// The merge index must answer as the linear search over all earlier
// vertices: the earliest within the distance, on clustered points near
// cell edges and near the far limit, repeated points among them, with
// storage growing past its start.
TEST(VertexListTest, IndexAnswersAsTheLinearSearch) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> jitter(-4e-7, 4e-7);
    // Half multiples of 1/65536 lie on cell edges, so the jitter scatters points into neighbouring
    // cells. At 1e12 doubles are about 1.2e-4 apart, so there the jitter rounds away and the
    // points coincide.
    const double centres[] = {0, 0.5 / 65536, -2.5 / 65536, 0.25, 1e12, -1e12 - 1e-7, 7e13};
    std::vector<P> points;
    for (int i = 0; i < 6000; ++i) {
        // A third of the points repeat an earlier one exactly.
        if (i > 0 && random() % 3 == 0) {
            points.push_back(points[random() % points.size()]);
            continue;
        }
        const double base = centres[random() % 7];
        points.push_back(
            {base + jitter(random), base + jitter(random) * (i % 3), base + (i % 5 == 0 ? jitter(random) : 0)});
    }
    VertexList list;
    ASSERT_TRUE(list.Allocate(static_cast<int32_t>(points.size())));
    std::vector<P> stored;
    for (const P& p : points) {
        int32_t expected = -1;
        // The scan stops at the first match because a point can be near two stored ones. With
        // points stored at 0 and 1.6 d, a new one at 0.8 d is within d of both and must answer
        // with the earlier.
        for (size_t k = 0; k < stored.size() && expected < 0; ++k) {
            const double d = VertexList::kSamePoint;
            if (std::fabs(stored[k].x - p.x) < d && std::fabs(stored[k].y - p.y) < d && std::fabs(stored[k].z - p.z) < d) {
                expected = static_cast<int32_t>(k);
            }
        }
        if (expected < 0) {
            expected = static_cast<int32_t>(stored.size());
            stored.push_back(p);
        }
        ASSERT_EQ(list.AddOrFind(p.x, p.y, p.z), expected) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_GT(stored.size(), 300u);
    EXPECT_LT(stored.size(), 5000u) << "few points merged: the case shows little";
}

// Links the two lists both ways before anything is added, since triangles look up corner positions
// in the vertices and vertices keep the triangles that use them.
class TriangleListTest : public ::testing::Test {
protected:
    void SetUp() override {
        vertices.SetTriangles(&triangles);
        triangles.SetVertices(&vertices);
        ASSERT_TRUE(vertices.Allocate(16));
        ASSERT_TRUE(triangles.Allocate(4));
        // These become vertices 0 to 4. Vertex 3 is in line with 0 and 1, and vertex 4 lies 1e-5
        // above 0: too far to merge, but near enough to form a sliver.
        for (const P& p : {P{0, 0, 0}, P{1, 0, 0}, P{0, 1, 0}, P{2, 0, 0}, P{0, 0, 0.00001}}) {
            vertices.AddOrFind(p.x, p.y, p.z);
        }
        // The counters are globals and would otherwise carry over from one test to the next.
        DegenerateTriangles = DuplicateTriangles = ReversedDuplicateTriangles = 0;
    }
    VertexList vertices;
    TriangleList triangles;
};

TEST_F(TriangleListTest, RefusesDuplicatesAndDegenerates) {
    ASSERT_EQ(triangles.Add(1, 2, 0), 0);
    struct Case {
        int32_t a, b, c;
        int32_t degenerate, duplicate, reversed;
    } cases[] = {
        {0, 1, 2, 0, 1, 0},  // (b, c, a) turned
        {2, 0, 1, 0, 2, 0},
        {0, 2, 1, 0, 2, 1},  // the opposite turn
        {0, 0, 1, 1, 2, 1},  // two corners alike
        {0, 1, 3, 2, 2, 1},  // collinear
        {0, 4, 1, 3, 2, 1},  // a sliver: its cross product is 1e-5
    };
    // The expected counts are running totals, so the order of the rows matters. A triangle turned
    // the opposite way raises only the reversed count and leaves the duplicate count alone.
    for (const Case& c : cases) {
        EXPECT_EQ(triangles.Add(c.a, c.b, c.c), TriangleList::kRefused) << c.a << c.b << c.c;
        EXPECT_EQ(DegenerateTriangles, c.degenerate);
        EXPECT_EQ(DuplicateTriangles, c.duplicate);
        EXPECT_EQ(ReversedDuplicateTriangles, c.reversed);
    }
    EXPECT_EQ(triangles.GetCount(), 1);
    // A refused triangle must leave no trace in its corners' lists, so each corner still knows
    // only the one accepted.
    for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(vertices.Get(v).triangles.GetCount(), 1);
    EXPECT_EQ(vertices.Get(3).triangles.GetCount(), 0);
    // The corners are (1,0,0), (0,1,0) and (0,0,0), so this is (0,1,0) x (-1,1,0), whose z is 0 *
    // 1 - 1 * (-1) = 1.
    const Vector n = triangles.Normal(0);  // (V1 - V2) x (V1 - V0)
    EXPECT_EQ(n.z, 1);
}

TEST_F(TriangleListTest, FullListAnswersMinusOne) {
    ASSERT_EQ(vertices.AddOrFind(0, 0, 1), 5);
    EXPECT_EQ(triangles.Add(0, 1, 2), 0);
    EXPECT_EQ(triangles.Add(1, 3, 2), 1);
    EXPECT_EQ(triangles.Add(0, 2, 5), 2);
    EXPECT_EQ(triangles.Add(3, 5, 2), 3);
    EXPECT_EQ(triangles.Add(0, 5, 1), TriangleList::kFull);
    // Room is asked first: a duplicate or a degenerate triangle is then not counted.
    EXPECT_EQ(triangles.Add(0, 1, 2), TriangleList::kFull);
    EXPECT_EQ(triangles.Add(0, 0, 1), TriangleList::kFull);
    EXPECT_EQ(DuplicateTriangles + DegenerateTriangles, 0);
    // Of the four stored triangles only 0 and 2 use vertex 0; the calls refused for lack of room
    // added nothing to its list.
    EXPECT_EQ(vertices.Get(0).triangles.GetCount(), 2);
    TriangleList none;
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(TriangleListTest, RemoveUnusedMovesTheLastVertexIntoTheHole) {
    // Vertex 0 and the last one (4) are unused.
    ASSERT_EQ(triangles.Add(1, 3, 2), 0);
    vertices.AddOrFind(5, 5, 5);  // 5, used
    vertices.AddOrFind(6, 6, 6);  // 6, unused and last
    ASSERT_EQ(triangles.Add(2, 3, 5), 1);
    // Corners are compared by position, copied out as values, because the removal may change the
    // indices and overwrite the slots.
    auto point = [&](int32_t t, int k) {
        const MeshVertex& v = vertices.Get(triangles.Get(t).v[k]);
        return P{v.x, v.y, v.z};
    };
    std::vector<P> before;
    for (int32_t t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) before.push_back(point(t, k));
    }
    vertices.RemoveUnused();
    EXPECT_EQ(vertices.GetCount(), 4);
    size_t i = 0;
    for (int32_t t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k, ++i) {
            EXPECT_EQ(point(t, k).x, before[i].x);
            EXPECT_EQ(point(t, k).y, before[i].y);
            EXPECT_EQ(point(t, k).z, before[i].z);
        }
    }
    // Checks the links backwards: every vertex left is used, and each triangle it lists really has
    // it as a corner under its new number.
    for (int32_t v = 0; v < vertices.GetCount(); ++v) {
        const LongList& used = vertices.Get(v).triangles;
        ASSERT_GT(used.GetCount(), 0) << v;
        for (int32_t k = 0; k < used.GetCount(); ++k) {
            const MeshTriangle& t = triangles.Get(used.Get(k));
            EXPECT_TRUE(t.v[0] == v || t.v[1] == v || t.v[2] == v);
        }
    }
    // The merge index follows the moved vertices.
    EXPECT_EQ(vertices.AddOrFind(5, 5, 5), 0);
    // The removed origin must be gone from the merge index too, so it is stored afresh behind the
    // four that remain.
    EXPECT_EQ(vertices.AddOrFind(0, 0, 0), 4);
}

}  // namespace
