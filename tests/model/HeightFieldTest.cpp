// Height fields: the box wire, the image read into heights, the terrain
// grid with its water cut and store budget, the inside test and the record
// at the versions that changed it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/HeightField.h"
#include "platform/Dos.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Status.h"

namespace {

// The header of a true-colour picture stored top line first.
std::string TargaHeader(int width, int height) {
    // Bytes not set below stay 0, which means no id text and no colour table. Type 2 is
    // uncompressed true colour, 24 the bits per pixel, and 0x20 marks the first stored line as the
    // top one. Sizes go low byte first: 640 becomes 0x80, 0x02.
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(width & 0xFF);
    t[13] = static_cast<char>(width >> 8);
    t[14] = static_cast<char>(height & 0xFF);
    t[15] = static_cast<char>(height >> 8);
    t[16] = 24;
    t[17] = 0x20;
    return t;
}

// Height h of a pixel is stored as red h / 256 and green h % 256.
std::string HeightTarga(int width, int height, const std::function<int(int row, int column)>& h, uint8_t blue = 0) {
    std::string t = TargaHeader(width, height);
    t.reserve(18 + static_cast<size_t>(width) * height * 3);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Targa keeps a pixel as blue, green, red, so height 0x1234 is written as the blue
            // filler, then 0x34, then 0x12.
            int v = h(r, c);
            t += static_cast<char>(blue);
            t += static_cast<char>(v & 0xFF);
            t += static_cast<char>((v >> 8) & 0xFF);
        }
    }
    return t;
}

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

constexpr int32_t kBoxVertices = 12 + 4;  // box and water rectangle
constexpr int32_t kBoxEdges = 17 + 4;

class HeightFieldTest : public scenetest::PrimitiveTest {
protected:
    // A store large enough for a full terrain grid.
    void SetUp() override {
        // The base class makes stores of its own first, so they are freed before larger ones are
        // created. Edges and EdgeObj get equal sizes because EdgeObj[i] names the owner of
        // Edges[i].
        PrimitiveTest::SetUp();
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        ASSERT_TRUE(COORDS.Create(128));
        ASSERT_TRUE(Edges.Create(32));
        ASSERT_TRUE(EdgeObj.Create(32));
        scratch = std::make_unique<ScratchDir>(ScratchDir::kPlain, "hf");
        shortDir = scratch->HostPath();
    }
    void TearDown() override {
        scratch.reset();
        PrimitiveTest::TearDown();
    }

    // Image names must fit a field of 78 characters: these files live in a
    // directory of a short name.
    std::unique_ptr<ScratchDir> scratch;
    std::string Short(const std::string& name) const { return dos::ToDosPath((shortDir / name).string()); }
    void PutShort(const std::string& name, const std::string& bytes) const {
        std::ofstream out(shortDir / name, std::ios::binary);
        out << bytes;
    }
    // The picture as LAND.TGA, named by and read into the height field.
    void ReadPicture(HeightField& hf, const std::string& bytes) {
        // The name must be set before the read, which takes the file from it. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        PutShort("LAND.TGA", bytes);
        ASSERT_TRUE(hf.SetFile(Short("LAND.TGA").c_str()));
        ASSERT_TRUE(hf.ReadTga());
    }
    // Draws at the top level into an empty store.
    void Draw(HeightField& hf, BaseObj* selected = nullptr) {
        // Starting both counters at 0 writes over the last drawing. AddWire moves them on by
        // reference, so afterwards they hold the numbers of vertices and edges drawn.
        PlaceAtTop(hf);
        nextVertex = nextEdge = 0;
        hf.AddWire(nextVertex, nextEdge, selected, false);
    }
    struct Segment {
        Vector a, b;
    };
    // The terrain segments drawn behind the box and the water.
    std::vector<Segment> Terrain() const {
        // Skips a fixed 21 edges, so the result has meaning only when the box with its arrows and
        // the water were drawn first.
        std::vector<Segment> out;
        for (int32_t i = kBoxEdges; i < nextEdge; ++i) out.push_back({COORDS[Edges[i].first], COORDS[Edges[i].second]});
        return out;
    }
    std::filesystem::path shortDir;
    int32_t nextVertex = 0;
    int32_t nextEdge = 0;
};

int Zero(int, int) {
    return 0;
}

// The wire has 8 corners and 4 arrow points, 12 box edges and 5 arrow edges. One arrowhead ends
// the bottom edge along x and the other the one along y; the extra edge from 8 to 9 closes the
// first, which tells the two axes apart.
TEST_F(HeightFieldTest, TheBoxShowsTheImageAxesAndTheWaterIsARectangle) {
    HeightField hf(1);
    EXPECT_EQ(hf.GetKind(), kHeightField);
    ASSERT_EQ(hf.GetVertexCount(), 12);
    ASSERT_EQ(hf.GetEdgeCount(), 17);
    EXPECT_TRUE(scenetest::WellFormedWire(hf));
    const Vector* v = hf.GetVertices();
    EXPECT_EQ(v[3], Vector(1, -1, -1));
    EXPECT_EQ(v[8], Vector(0.8, -1.05, -1));
    EXPECT_EQ(v[9], Vector(0.8, -0.95, -1));
    EXPECT_EQ(v[10], Vector(-0.95, 0.8, -1));
    EXPECT_EQ(v[11], Vector(-1.05, 0.8, -1));
    // The closed arrowhead at corner 3, the open one at corner 1.
    const int expected[5][2] = {{8, 3}, {3, 9}, {8, 9}, {11, 1}, {10, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hf.GetEdges()[12 + i].first, expected[i][0]);
        EXPECT_EQ(hf.GetEdges()[12 + i].second, expected[i][1]);
    }

    // Levels 0 to 1 span local z from -1 to 1, so 0.25 lies at -0.5, and the scale of 2 takes it
    // to the -1 checked below. The rectangle is vertices 12 to 15, and edge 20 closes it back to
    // 12.
    hf.SetWaterLevel(0.25f);
    hf.SetScale(Vector(2, 2, 2));
    Draw(hf, &hf);
    EXPECT_EQ(nextVertex, kBoxVertices);
    EXPECT_EQ(nextEdge, kBoxEdges);
    EXPECT_EQ(hf.GetVertexEnd(), kBoxVertices);
    EXPECT_EQ(COORDS[12], Vector(-2, -2, -1));
    EXPECT_EQ(COORDS[14], Vector(2, 2, -1));
    for (int i = 17; i < 21; ++i) {
        EXPECT_EQ(Edges[i].color, SelectedColor);
        EXPECT_EQ(EdgeObj[i], &hf);
    }
    EXPECT_EQ(Edges[20].first, 15);
    EXPECT_EQ(Edges[20].second, 12);
    Draw(hf);
    EXPECT_EQ(Edges[18].color, ObjectColor);
}

// Drawn as a box, the field loses its arrows and water and keeps 8 corners and 12 edges, even with
// heights read. A hidden one writes nothing, so both counters stay at 0.
TEST_F(HeightFieldTest, ABoxOrAHiddenLevelDrawsNoWaterNorTerrain) {
    HeightField hf(1);
    ReadPicture(hf, HeightTarga(10, 10, Zero));
    hf.SetDrawAsBox(true);
    Draw(hf);
    EXPECT_EQ(nextVertex, 8);
    EXPECT_EQ(nextEdge, 12);
    hf.SetDrawAsBox(false);
    hf.SetLevel(12);
    hf.SetLevelRelative(false);
    Draw(hf);
    EXPECT_EQ(nextVertex, 0);
    EXPECT_EQ(nextEdge, 0);
}

// Step 24 gives rows 0 to 456, which are 20, and columns 0 to 624, which are 27. The last row 479
// and last column 639 are added, as the step would miss them. That makes 21 rows of 27 segments
// and 28 columns of 20, 567 + 560 = 1127, each with two vertices of its own.
TEST_F(HeightFieldTest, A640By480PictureIsDrawnOnItsGridWithTheLastRowAndColumn) {
    HeightField hf(1);
    ReadPicture(hf, HeightTarga(640, 480, Zero));
    EXPECT_EQ(hf.GetImageWidth(), 640);
    EXPECT_EQ(hf.GetImageHeight(), 480);
    EXPECT_EQ(hf.GetGridStep(), 24);
    EXPECT_EQ(StatusTop(), nullptr);
    Draw(hf);
    auto terrain = Terrain();
    ASSERT_EQ(terrain.size(), 1127u);
    EXPECT_EQ(nextVertex, kBoxVertices + 2 * 1127);

    std::set<int> rows, columns;
    for (const Segment& s : terrain) {
        EXPECT_EQ(s.a.z, -1);
        EXPECT_EQ(s.b.z, -1);
        // Turns a coordinate from -1 to 1 back into a pixel row, y = 1 giving 479. Rounding to the
        // nearest absorbs the floating-point error of the way there.
        if (s.a.y == s.b.y) rows.insert(static_cast<int>(std::lround((s.a.y + 1) / 2 * 479)));
        if (s.a.x == s.b.x) columns.insert(static_cast<int>(std::lround((s.a.x + 1) / 2 * 639)));
    }
    std::set<int> wantedRows{479}, wantedColumns{639};
    for (int r = 0; r <= 456; r += 24) wantedRows.insert(r);
    for (int c = 0; c <= 624; c += 24) wantedColumns.insert(c);
    EXPECT_EQ(rows, wantedRows);
    EXPECT_EQ(columns, wantedColumns);
}

// For 60 x 40 at step 2 there are 20 rows plus row 39 and 30 columns plus column 59, so 21 rows of
// 30 segments and 31 columns of 20. A picture one pixel wide or high has no spacing to divide by
// and must draw no terrain.
TEST_F(HeightFieldTest, GridStepsAndTerrainBySize) {
    struct Case {
        int width, height, step;
        size_t segments;
    } cases[] = {
        {10, 10, 1, 180},                // every row and column
        {60, 40, 2, 21 * 30 + 31 * 20},  // rows 0, 2, .. 38 and 39
        {1, 30, 1, 0},                   // a single column: no spacing, no terrain
        {30, 1, 1, 0},
        {2, 2, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        HeightField hf(1);
        ReadPicture(hf, HeightTarga(c.width, c.height, Zero));
        EXPECT_EQ(hf.GetGridStep(), c.step);
        Draw(hf);
        EXPECT_EQ(Terrain().size(), c.segments);
    }
}

TEST_F(HeightFieldTest, HeightsComeFromRedAndGreenLineByLine) {
    HeightField hf(1);
    // The one odd pixel tells the bytes apart: 0x12 * 256 + 0x34 = 4660, with blue 0x56 left out.
    // The others, row * 10 + column, would show swapped indices.
    auto heights = [](int r, int c) { return r == 1 && c == 2 ? 0x1234 : r * 10 + c; };
    ReadPicture(hf, HeightTarga(3, 2, heights, 0x56));
    EXPECT_EQ(hf.GetHeightAt(1, 2), 4660);
    EXPECT_EQ(hf.GetHeightAt(0, 1), 1);
    EXPECT_EQ(hf.GetHeightAt(1, 0), 10);

    // A picture cut short reads its missing lines as zeros.
    std::string cut = HeightTarga(4, 4, [](int, int) { return 0x0101; });
    // Leaves the header, the first line of 4 pixels and two bytes of the second. The begun line
    // counts as missing as a whole, so its first pixel is 0 although its green byte is there.
    cut.resize(18 + 4 * 3 + 2);
    ReadPicture(hf, cut);
    EXPECT_EQ(hf.GetHeightAt(0, 3), 0x0101);
    EXPECT_EQ(hf.GetHeightAt(1, 0), 0);
    EXPECT_EQ(hf.GetHeightAt(3, 3), 0);
    EXPECT_EQ(StatusTop(), nullptr);
}

TEST_F(HeightFieldTest, PicturesThatCannotBeReadLeaveNoHeights) {
    PutShort("EMPTY.TGA", HeightTarga(0, 5, Zero) + std::string(64, '\0'));
    // The headers claim more pixels than are kept: refused before any allocation.
    PutShort("HUGE.TGA", TargaHeader(65535, 65535) + std::string(64, '\0'));
    PutShort("WIDE.TGA", TargaHeader(4097, 4097) + std::string(64, '\0'));
    std::filesystem::create_directory(shortDir / "FOLDER.TGA");
    // Opening a pipe for reading blocks until a writer comes, so ReadTga has to turn it down
    // without such an open or this test would hang.
    ASSERT_EQ(mkfifo((shortDir / "PIPE.TGA").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* log;
    } cases[] = {
        {"MISSING.TGA", "HTFLD: TGA not OK!"},
        {"FOLDER.TGA", "HTFLD: TGA not OK!"},
        {"PIPE.TGA", "HTFLD: TGA not OK!"},
        {"EMPTY.TGA", "HTFLD: TGA of 0 x 5 pixels refused"},
        {"HUGE.TGA", "HTFLD: TGA of 65535 x 65535 pixels refused"},
        {"WIDE.TGA", "HTFLD: TGA of 4097 x 4097 pixels refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeightField hf(1);
        // A good picture comes first, so that a height or a width kept from it would be seen after
        // the failed read.
        ReadPicture(hf, HeightTarga(2, 2, Zero));
        ASSERT_TRUE(hf.SetFile(Short(c.name).c_str()));
        EXPECT_FALSE(hf.ReadTga());
        EXPECT_FALSE(hf.HasHeights());
        EXPECT_EQ(hf.GetImageWidth(), 0);
        EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
        Draw(hf);
        EXPECT_EQ(nextEdge, kBoxEdges);
    }
}

// 13107 and 52428 are 0.2 and 0.8 of 65535, laid out so that each of the 4 segments joins a low
// and a high pixel. A level up to 0.79 leaves a part of each above the water; 0.9 covers them all.
TEST_F(HeightFieldTest, WaterCutsSegmentsAtTheCrossing) {
    // 0.2 and 0.8 of the height range, crossing along rows and columns.
    auto heights = [](int r, int c) { return (r + c) % 2 == 0 ? 13107 : 52428; };
    struct Case {
        float level;
        size_t segments;
    } cases[] = {{0.0f, 4}, {0.2f, 4}, {0.5f, 4}, {0.79f, 4}, {0.9f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        HeightField hf(1);
        ReadPicture(hf, HeightTarga(2, 2, heights));
        hf.SetWaterLevel(c.level);
        Draw(hf);
        EXPECT_EQ(Terrain().size(), c.segments);
    }

    // At level 0.5 the crossing from 0.2 to 0.8 lies halfway, at coordinate 0 and z 0, while the
    // high end keeps z = -1 + 2 * 0.8 = 0.6. Rows come first in the list, then columns.
    HeightField hf(1);
    ReadPicture(hf, HeightTarga(2, 2, heights));
    hf.SetWaterLevel(0.5f);
    Draw(hf);
    auto t = Terrain();
    ASSERT_EQ(t.size(), 4u);
    // Row 0 rises: its start moves to the halfway crossing at height 0.5.
    EXPECT_NEAR(t[0].a.x, 0, 1e-9);
    EXPECT_NEAR(t[0].a.y, -1, 1e-9);
    EXPECT_NEAR(t[0].a.z, 0, 1e-6);
    EXPECT_NEAR(t[0].b.x, 1, 1e-9);
    EXPECT_NEAR(t[0].b.z, 0.6, 1e-6);
    // Row 1 falls: its end moves.
    EXPECT_NEAR(t[1].a.x, -1, 1e-9);
    EXPECT_NEAR(t[1].a.z, 0.6, 1e-6);
    EXPECT_NEAR(t[1].b.x, 0, 1e-9);
    EXPECT_NEAR(t[1].b.z, 0, 1e-6);
    // Column 0 rises along y.
    EXPECT_NEAR(t[2].a.x, -1, 1e-9);
    EXPECT_NEAR(t[2].a.y, 0, 1e-9);
    EXPECT_NEAR(t[2].b.y, 1, 1e-9);
}

// Each segment takes two vertices and the budget is tested after writing. The rows stop at 21
// segments, 42 being over 40; the column pass still writes one before it stops, which makes 22
// segments and 44 vertices. The overshoot of 4 goes into kStoreReserve, so the reserve must not
// shrink below what the passes can exceed.
TEST_F(HeightFieldTest, TheTerrainStopsBeforeTheStoreIsFullAndTheSecondPassWritesOnce) {
    COORDS.Free();
    ASSERT_TRUE(COORDS.Create(6));
    int64_t budget = COORDS.GetMax() - kBoxVertices - HeightField::kStoreReserve;
    ASSERT_EQ(budget, 40);
    HeightField hf(1);
    ReadPicture(hf, HeightTarga(10, 10, Zero));
    Draw(hf);
    auto t = Terrain();
    // Pass 1 stops once 42 vertices exceed 40; pass 2 ends after one.
    ASSERT_EQ(t.size(), 22u);
    EXPECT_EQ(t[20].a.y, t[20].b.y);
    EXPECT_EQ(t[21].a.x, -1);
    EXPECT_EQ(t[21].b.x, -1);
    EXPECT_EQ(hf.GetVertexEnd(), nextVertex);
    EXPECT_EQ(nextVertex, kBoxVertices + 44);
}

// Side -1 is inside and 1 outside, with surfaces counted as inside. Before a picture is read, the
// whole box above the water counts. GetInside leaves value alone, which the starting 7.5 shows,
// and side starts at 0 so that an unset answer fails.
TEST_F(HeightFieldTest, InsideMeansUnderTheTerrainAndAboveTheWater) {
    // The left column at the full height, the right one at 0.
    auto heights = [](int, int c) { return c == 0 ? 65535 : 0; };
    struct Case {
        bool read;
        float level;
        Vector point;
        int side;
    } cases[] = {
        {false, 0.0f, {0, 0, 0.9}, -1},    // no heights: the box above the water
        {false, 0.0f, {1.5, 0, 0}, 1},     // beside the box
        {false, 0.5f, {0, 0, -0.5}, 1},    // below the water
        {false, 0.5f, {0, 0, 0}, -1},      // on it
        {true, 0.0f, {0.9, 0, 0.9}, 1},    // over height 0
        {true, 0.0f, {0.9, 0, -1}, -1},    // on height 0
        {true, 0.0f, {-0.5, 0, 0.9}, -1},  // under the full height
        {true, 0.0f, {1, 0, 0.5}, 1},      // the last column, not past it
        {true, 0.0f, {-1, -1, 1}, -1},     // the first corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z << " level " << c.level);
        HeightField hf(1);
        if (c.read) ReadPicture(hf, HeightTarga(2, 2, heights));
        hf.SetWaterLevel(c.level);
        PlaceAtTop(hf);
        int side = 0;
        double value = 7.5;
        hf.GetInside(c.point, side, value);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(value, 7.5);
    }
}

// A refused name changes nothing: the old file and its heights stay. An accepted one drops the
// heights, since they belong to the former picture.
TEST_F(HeightFieldTest, NamesLevelsAndStepsAreKeptInRange) {
    HeightField hf(1);
    ReadPicture(hf, HeightTarga(2, 2, Zero));
    std::string tooLong(79, 'A');
    EXPECT_FALSE(hf.SetFile(tooLong.c_str()));
    EXPECT_EQ(hf.GetFile(), Short("LAND.TGA"));
    EXPECT_TRUE(hf.HasHeights());
    EXPECT_NE(Log().find("HTFLD: Image name of 79 characters (at most 78) refused"), std::string::npos);
    std::string longest(78, 'B');
    EXPECT_TRUE(hf.SetFile(longest.c_str()));
    EXPECT_EQ(hf.GetFile(), longest);
    EXPECT_FALSE(hf.HasHeights());

    struct Level {
        float set;
        int32_t stored;
    } levels[] = {{0.5f, 5000}, {0.12345f, 1234}, {1.0f, 10000}, {-0.25f, 0}, {3.0f, 10000}, {NAN, 0}};
    // Levels are kept in ten-thousandths, so 0.12345 is 1234.5 and is stored as 1234. Values
    // outside 0 to 1 are clamped, and NAN, which no comparison would catch as too low or too high,
    // ends up as 0.
    for (const Level& l : levels) {
        hf.SetWaterLevel(l.set);
        EXPECT_EQ(hf.GetStoredWaterLevel(), l.stored) << l.set;
    }
    hf.SetWaterLevel(0.5f);
    EXPECT_FLOAT_EQ(hf.GetWaterLevel(), 0.5f);

    hf.SetGridStep(0);
    EXPECT_EQ(hf.GetGridStep(), 1);
    hf.SetGridStep(7);
    EXPECT_EQ(hf.GetGridStep(), 7);
}

TEST_F(HeightFieldTest, ACopyKeepsTheSettingsButNotTheHeights) {
    HeightField hf(1);
    ReadPicture(hf, HeightTarga(40, 40, Zero));
    hf.SetWaterLevel(0.3f);
    hf.SetSmooth(1);
    hf.SetSecondFlag(1);
    // Set after the read, because ReadTga picks a step itself and would replace the 5.
    hf.SetGridStep(5);
    std::unique_ptr<HeightField> copy(static_cast<HeightField*>(hf.Copy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetKind(), kHeightField);
    EXPECT_STREQ(copy->GetFile(), hf.GetFile());
    EXPECT_EQ(copy->IsSmooth(), 1);
    EXPECT_EQ(copy->GetSecondFlag(), 1);
    EXPECT_EQ(copy->GetStoredWaterLevel(), 3000);
    EXPECT_EQ(copy->GetGridStep(), 5);
    EXPECT_FALSE(copy->HasHeights());
    EXPECT_EQ(copy->GetEdgeCount(), 17);
}

TEST_F(HeightFieldTest, TheRecordRoundTrips) {
    HeightField hf(1);
    hf.SetName("Hills");
    ASSERT_TRUE(hf.SetFile("C:\\MAPS\\HILLS.TGA"));
    hf.SetSmooth(1);
    hf.SetSecondFlag(1);
    hf.SetWaterLevel(0.4f);
    std::string bytes = Saved(hf);
    ASSERT_EQ(bytes[0], kHeightField);
    // The record ends with the two flags and the level, low byte first: 4000 is 0x0FA0, hence a0
    // 0f.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\x01\xa0\x0f", 4));
    auto back = RoundTrip<HeightField>(hf);
    EXPECT_STREQ(back->GetName(), "Hills");
    EXPECT_STREQ(back->GetFile(), "C:\\MAPS\\HILLS.TGA");
    EXPECT_EQ(back->IsSmooth(), 1);
    EXPECT_EQ(back->GetSecondFlag(), 1);
    EXPECT_EQ(back->GetStoredWaterLevel(), 4000);
    EXPECT_FALSE(back->HasHeights());
    EXPECT_EQ(back->GetEdgeCount(), 17);
}

// The layout grows with the version: the name comes with 13 and the level with 24. Up to 29 the
// level runs from 0 to 255 and is scaled on loading, 128 * 10000 / 255 = 5019.6 giving 5019; from
// 30 on it is stored in ten-thousandths and taken as it is.
TEST_F(HeightFieldTest, OlderRecordsByVersion) {
    struct Case {
        uint8_t version;
        uint16_t stored;
        const char* file;
        int32_t level;
    } cases[] = {
        {12, 0, "", 0},                // no name, no level
        {13, 0, "HILLS.TGA", 0},       // the name, still no level
        {24, 128, "HILLS.TGA", 5019},  // 0 .. 255 scaled
        {29, 128, "HILLS.TGA", 5019},
        {30, 5000, "HILLS.TGA", 5000},
        {36, 5000, "HILLS.TGA", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        Bytes b = BaseRecord(c.version, "Hills");
        b.Text(ObjRecord(c.version, ObjFields{}).Get());
        if (c.version >= 13) b.Str("HILLS.TGA");
        b.U8(1).U8(0);
        if (c.version >= 24) b.I16(static_cast<int16_t>(c.stored));
        auto hf = Load<HeightField>(b.Get(), c.version);
        EXPECT_FALSE(file->HasError());
        // Being at the end shows that the loader read exactly the fields of this version; one
        // field too few would leave bytes over for the next record.
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_STREQ(hf->GetFile(), c.file);
        EXPECT_EQ(hf->IsSmooth(), 1);
        EXPECT_EQ(hf->GetStoredWaterLevel(), c.level);
    }
}

// The long name is read to its end before it is dropped, so the flags and the level behind it are
// still found at their places: 2500 arrives intact.
TEST_F(HeightFieldTest, ARecordNameTooLongForTheFieldIsNotCut) {
    Bytes b = BaseRecord(36, "Hills");
    b.Text(ObjRecord(36, ObjFields{}).Get()).Str(std::string(100, 'N')).U8(0).U8(0).I16(2500);
    auto hf = Load<HeightField>(b.Get(), 36);
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_STREQ(hf->GetFile(), "");
    EXPECT_EQ(hf->GetStoredWaterLevel(), 2500);
    EXPECT_NE(Log().find("HTFLD: Image name of 100 characters (at most 78) not kept"), std::string::npos);
}

// The length byte promises 20 characters and 5 follow. The file reports the error, the fields
// behind the name keep their defaults, and the box wire is still built, so the object can be used.
TEST_F(HeightFieldTest, ACutRecordLeavesTheDefaults) {
    Bytes b = BaseRecord(36, "Hills");
    b.Text(ObjRecord(36, ObjFields{}).Get()).U8(20).Text("SHORT");
    auto hf = Load<HeightField>(b.Get(), 36);
    EXPECT_TRUE(file->HasError());
    EXPECT_EQ(hf->IsSmooth(), 0);
    EXPECT_EQ(hf->GetStoredWaterLevel(), 0);
    EXPECT_EQ(hf->GetEdgeCount(), 17);
}

}  // namespace
