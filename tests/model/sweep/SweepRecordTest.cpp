// Sweep records: written and read back, read as files of each version hold
// them (the old outline converted to a glyph), and bad records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/ObjKind.h"
#include "tests/model/sweep/SweepTestSupport.h"

namespace {

using sweeptest::Node;
using sweeptest::ObjFields;
using sweeptest::OFF;
using sweeptest::ON;
using sweeptest::Outline;
using sweeptest::SetOutline;
using sweeptest::SweepFields;
using sweeptest::SweepRecord;

// Two routes lead through these tests. RoundTrip passes a live sweep through its own save and
// load, while TransRecord and SweepRecord spell out the bytes by hand, so that a test can choose
// the version and damage the data. The stream of the latest load stays in file, so its error and
// end have to be checked before the next Load.
class SweepRecordTest : public sweeptest::SweepTest {
protected:
    // A translational or tapered record: the sweep part, then the heights.
    static std::string TransRecord(uint8_t v, const SweepFields& f, double top = 3, double bottom = -1) {
        scenetest::Bytes b = SweepRecord(v, f);
        // Heights enter the record at version 35. Below that the bytes end with the sweep part and
        // the loaded sweep must come out with top 1 and bottom 0. Writing them for version 34
        // would leave 16 bytes unread and fail the AtEnd checks.
        if (v >= 35) b.F64(top).F64(bottom);
        return b.Get();
    }
};

void ExpectSameOutline(const Sweep& a, const Sweep& b) {
    std::vector<Node> na = Outline(a), nb = Outline(b);
    // The size is asserted, not merely expected, because the loop indexes nb by the size of na.
    ASSERT_EQ(na.size(), nb.size());
    for (size_t i = 0; i < na.size(); ++i) {
        // Coordinates are compared exactly: doubles are stored in binary, so a round trip may not
        // change a bit of them.
        EXPECT_EQ(na[i].x, nb[i].x) << i;
        EXPECT_EQ(na[i].y, nb[i].y) << i;
        EXPECT_EQ(na[i].flags, nb[i].flags) << i;
    }
    EXPECT_EQ(a.GetSplineType(), b.GetSplineType());
    EXPECT_EQ(a.GetSteps(), b.GetSteps());
    EXPECT_EQ(a.GetRotationSegments(), b.GetRotationSegments());
    double wa[3], wb[3];
    a.GetWindow(wa[0], wa[1], wa[2]);
    b.GetWindow(wb[0], wb[1], wb[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wa[i], wb[i]);
}

template <typename T>
void Customise(T& sweep) {
    // The outline mixes marked, on-curve and off-curve nodes and ends with an OFF CURVE tail. With
    // 7 steps and 24 segments, where records here otherwise carry 4 and 16, a field dropped on the
    // way shows up as a difference.
    SetOutline(sweep, {{0.5, -1.25, ON | SweepNode::kMarked}, {2, 0, OFF}, {1.5, 3, ON}, {-0.25, 1, OFF}});
    sweep.SetSplineType(Sweep::kCubic);
    sweep.SetSteps(7);
    sweep.SetRotationSegments(24);
    sweep.SetWindow(-4, -3, 8);
    sweep.SetName("Sweepy");
}

TEST_F(SweepRecordTest, EveryKindReadsBackWhatItWrote) {
    TransSweep trans(1);
    Customise(trans);
    trans.SetWireBuilt(false);
    trans.SetTop(2.5);
    trans.SetBottom(-0.5);
    auto transBack = RoundTrip<TransSweep>(trans);
    ExpectSameOutline(trans, *transBack);
    EXPECT_EQ(transBack->GetTop(), 2.5);
    EXPECT_EQ(transBack->GetBottom(), -0.5);
    EXPECT_STREQ(transBack->GetName(), "Sweepy");

    RotatSweep rotat(1);
    Customise(rotat);
    // Customise leaves the tail OFF CURVE; without this step source and copy would differ in that
    // one flag.
    rotat.Tail()->SetOnCurve();  // as its load constructor turns it
    auto rotatBack = RoundTrip<RotatSweep>(rotat);
    ExpectSameOutline(rotat, *rotatBack);

    TaperSweep taper(1);
    Customise(taper);
    taper.SetWireBuilt(false);
    taper.SetBottom(0.25);
    auto taperBack = RoundTrip<TaperSweep>(taper);
    ExpectSameOutline(taper, *taperBack);
    EXPECT_EQ(taperBack->GetBottom(), 0.25);
    EXPECT_EQ(taperBack->GetKind(), kTaperSweep);

    // Each kind writes its own kind byte first.
    EXPECT_EQ(Saved(trans)[0], kTransSweep);
    EXPECT_EQ(Saved(rotat)[0], kRotatSweep);
    EXPECT_EQ(Saved(taper)[0], kTaperSweep);
}

TEST_F(SweepRecordTest, FlagsAreSavedInSixteenBitsAndReadBackSignExtended) {
    TransSweep sweep(1);
    // Saving keeps the low 16 bits: 0x10003 loses bit 16 and comes back as 3. 0x8002 has the sign
    // bit of a 16-bit number set, so widening it on load gives 0xFFFF8002.
    SetOutline(sweep, {{0, 0, 0x10003}, {1, 0, 0x8002}});
    auto back = RoundTrip<TransSweep>(sweep);
    EXPECT_EQ(Outline(*back)[0].flags, 3u);  // the marked bit is saved too
    EXPECT_EQ(Outline(*back)[1].flags, 0xFFFF8002u);
    EXPECT_TRUE(back->Head()->IsMarked());

    // A spline kind of the file is kept as it stands, negative too.
    SweepFields f;
    f.nodes = {{0, 0}, {1, 0}, {1, 1}};
    f.spline = -2;
    auto odd = Load<TransSweep>(TransRecord(36, f), 36);
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_EQ(odd->GetSplineType(), -2);
    // A spline kind without a curve is no load error: the sweep comes back with an empty wire, and
    // the next save must still write -2.
    EXPECT_EQ(odd->GetVertexCount(), 0);
    EXPECT_EQ(RoundTrip<TransSweep>(*odd)->GetSplineType(), -2);
}

TEST_F(SweepRecordTest, RecordsOfEachVersionReadTheirFields) {
    struct Case {
        uint8_t version;
        double window[3];
        uint16_t rotationSegments;
        int32_t spline;
        double top, bottom;
    };
    // The versions sit on both sides of each gate: the window enters at 2, the segments at 27, the
    // spline kind and the heights at 35. Below a gate the expected value is what the loader fills
    // in, although f holds something else; version 26, for instance, gives 16 segments and not 24.
    const Case cases[] = {
        {1, {-1.5, -1.5, 3.0}, 16, Sweep::kGlyph, 1, 0},
        {2, {-4, -3, 8}, 16, Sweep::kGlyph, 1, 0},
        {26, {-4, -3, 8}, 16, Sweep::kGlyph, 1, 0},
        {27, {-4, -3, 8}, 24, Sweep::kGlyph, 1, 0},
        {34, {-4, -3, 8}, 24, Sweep::kGlyph, 1, 0},
        {35, {-4, -3, 8}, 24, Sweep::kCubic, 3, -1},
        {36, {-4, -3, 8}, 24, Sweep::kCubic, 3, -1},
    };
    SweepFields f;
    f.nodes = {{0, 0, ON}, {2, 0, OFF}, {2, 2, ON}, {0, 2, ON}};
    // Both node lists are filled and SweepRecord picks one by version, so a single SweepFields
    // serves the whole table.
    f.oldNodes = {{1, 0, 90, -90}, {0, 1, 180, 180}, {-1, 0, 270, 90}, {0, -1, 0, 0}};
    f.spline = Sweep::kCubic;
    f.steps = 6;
    f.window[0] = -4;
    f.window[1] = -3;
    f.window[2] = 8;
    f.rotationSegments = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        auto sweep = Load<TransSweep>(TransRecord(c.version, f), c.version);
        EXPECT_FALSE(file->HasError());
        // This catches a wrong gate: a field skipped by the loader leaves bytes over, and one read
        // too many runs past the end.
        EXPECT_TRUE(AtEnd(*file));
        double w[3];
        sweep->GetWindow(w[0], w[1], w[2]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i], c.window[i]);
        EXPECT_EQ(sweep->GetRotationSegments(), c.rotationSegments);
        EXPECT_EQ(sweep->GetSplineType(), c.spline);
        EXPECT_EQ(sweep->GetSteps(), 6);
        EXPECT_EQ(sweep->GetTop(), c.top);
        EXPECT_EQ(sweep->GetBottom(), c.bottom);
        // An old outline of n nodes becomes 2n + 1 points: each node, a control point after it,
        // and the first node again to close. Four nodes give 9.
        EXPECT_EQ(sweep->GetCount(), c.version >= 35 ? 4 : 9);

        // The other two kinds read the same part; the rotational record ends there.
        auto taper = Load<TaperSweep>(TransRecord(c.version, f), c.version);
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(taper->GetBottom(), c.bottom);
        auto rotat = Load<RotatSweep>(SweepRecord(c.version, f).Get(), c.version);
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(rotat->GetSplineType(), c.spline);
    }
}

TEST_F(SweepRecordTest, AnOldOutlineBecomesAGlyphThroughTheTangentsMeetingPoints) {
    // A diamond whose tangents run along the axes: each pair of tangent
    // lines meets at a corner of the square around it.
    SweepFields f;
    // The numbers are x, y, angle in and angle out. From (1, 0) the outgoing -90 gives the line x
    // = 1; into (0, 1) the incoming 180 gives y = 1. They meet at (1, 1), the first OFF CURVE
    // point expected below.
    f.oldNodes = {{1, 0, 90, -90}, {0, 1, 180, 180}, {-1, 0, 270, 90}, {0, -1, 0, 0}};
    auto sweep = Load<TransSweep>(TransRecord(34, f), 34);
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_EQ(sweep->GetSplineType(), Sweep::kGlyph);
    const Node expected[] = {{1, 0, ON},  {1, 1, OFF},  {0, 1, ON},  {-1, 1, OFF}, {-1, 0, ON},
                             {-1, -1, OFF}, {0, -1, ON}, {1, -1, OFF}, {1, 0, ON}};
    std::vector<Node> nodes = Outline(*sweep);
    ASSERT_EQ(nodes.size(), 9u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        // The meeting points come from sines and cosines of the angles, so they are compared with
        // a tolerance, while the flags must match exactly.
        EXPECT_NEAR(nodes[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(nodes[i].y, expected[i].y, 1e-6);
        EXPECT_EQ(nodes[i].flags, expected[i].flags);
    }
    EXPECT_EQ(sweep->GetTop(), 1);
    EXPECT_EQ(sweep->GetBottom(), 0);
    EXPECT_GT(sweep->GetVertexCount(), 0);
}

TEST_F(SweepRecordTest, TangentsWithEqualOrOppositeXAddNoControlPoint) {
    struct Case {
        const char* what;
        double outOfFirst, intoSecond;
    };
    // Neither the first tangent vertical nor the second horizontal.
    const Case cases[] = {{"equal x", 45, -45}, {"opposite x", 45, 135}, {"parallel", 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepFields f;
        // The x part of a tangent is the cosine of its angle. It is equal for 45 and -45, opposite
        // for 45 and 135, and equal again for two angles of 30. In each case the second old node
        // must follow the first directly.
        f.oldNodes = {{0, 0, 0, c.outOfFirst}, {1, 0, c.intoSecond, 0}};
        auto sweep = Load<TransSweep>(TransRecord(34, f), 34);
        std::vector<Node> nodes = Outline(*sweep);
        // Just a lower bound, as the pair that closes the outline is not under test here.
        ASSERT_GE(nodes.size(), 2u);
        EXPECT_EQ(nodes[1].x, 1);
        EXPECT_EQ(nodes[1].flags, ON);
    }
}

TEST_F(SweepRecordTest, AnOldOutlineBeyondTheNodeLimitIsCutWithALogLine) {
    // 32768 old nodes on a staircase: 2n + 1 = 65537 points, two too many.
    SweepFields f;
    // Each node leaves at angle 0 and the next is entered at 90, so (0, 0) and (1, 1) meet at (1,
    // 0). The record stores the count in 16 bits, where 32768 looks negative; the loader has to
    // take it as unsigned.
    for (int i = 0; i < 32768; ++i) f.oldNodes.push_back({double(i), double(i), 90, 0});
    auto sweep = Load<TransSweep>(TransRecord(34, f), 34);
    EXPECT_TRUE(AtEnd(*file));
    // The limit is 65535: of the 65537 points the last two are dropped, and the log line must give
    // that number.
    EXPECT_EQ(sweep->GetCount(), DList::kMaxCount);
    EXPECT_EQ(Outline(*sweep)[1].flags, OFF);
    EXPECT_NEAR(Outline(*sweep)[1].x, 1, 1e-9);
    EXPECT_NEAR(Outline(*sweep)[1].y, 0, 1e-9);
    EXPECT_NE(Log().find("2 dropped"), std::string::npos) << Log();
}

TEST_F(SweepRecordTest, BadRecordsLoadWhatTheyCan) {
    SweepFields f;
    f.nodes = {{0, 0}, {1, 0}, {1, 1}};
    // A node that cannot be had: error 13, the node left out.
    SweepNode::allocationLimit = 1;
    auto shortOfMemory = Load<TransSweep>(TransRecord(36, f), 36);
    // The limit is lifted at once, or the loads below would run short of nodes as well.
    SweepNode::allocationLimit = -1;
    EXPECT_EQ(file->GetError(), DataFile::kOutOfMemory);
    EXPECT_EQ(shortOfMemory->GetCount(), 1);

    // A truncated record keeps the nodes read before the end.
    std::string bytes = TransRecord(36, f);
    // The cut takes the heights (16), segments (2), window (24), steps (2), spline (2), then the
    // flags and 10 more bytes of the third node. Six bytes of its x remain, so two whole nodes can
    // be read.
    auto truncated = Load<TransSweep>(bytes.substr(0, bytes.size() - 16 - 2 - 24 - 2 - 2 - 2 - 10), 36);
    EXPECT_TRUE(file->HasError());
    EXPECT_EQ(truncated->GetCount(), 2);
    // The steps were cut off with the rest, so this 4 is the sweep's own value and not one from
    // the file.
    EXPECT_EQ(truncated->GetSteps(), 4);
    EXPECT_TRUE(sweeptest::EdgesInRange(*truncated));

    // A stream in error before the sweep part reads nothing more; the
    // rotational sweep then takes its replacement profile.
    auto empty = Load<RotatSweep>(std::string(10, '\0'), 36);
    EXPECT_TRUE(file->HasError());
    // The replacement is not the profile of a newly made sweep: its ends lie at y -0.5 and 0.5
    // instead of -1 and 1.
    const Node profile[] = {{1, -0.5, ON}, {2, -0.5, 0}, {2, 0.5, 0}, {1, 0.5, ON}};
    std::vector<Node> nodes = Outline(*empty);
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(nodes[i].x, profile[i].x);
        EXPECT_EQ(nodes[i].y, profile[i].y);
        EXPECT_EQ(nodes[i].flags, profile[i].flags);
    }
    // Four profile points on each of 8 meridians: the replacement is in place before the wire is
    // built.
    EXPECT_EQ(empty->GetVertexCount(), 32);
}

TEST_F(SweepRecordTest, TheSweepsDefaultsLeaveTheObjectPartAsRead) {
    // The bound and texture symbol read by the Obj part stay with the sweep.
    Texture* wood = scenetest::Plain("Wood");
    // The record holds just the texture's name, so the texture must be in the scene list before
    // the load looks it up.
    SceneTextures.Append(wood);
    ObjFields obj;
    obj.texture = "Wood";
    obj.bound = "Box";
    SweepFields f;
    f.nodes = {{0, 0}, {1, 0}, {1, 1}};
    scenetest::Bytes b = SweepRecord(36, f, obj);
    // TransRecord takes no Obj fields, so the heights, top first, are appended by hand.
    b.F64(2).F64(0);
    auto sweep = Load<TaperSweep>(b.Get(), 36);
    EXPECT_TRUE(AtEnd(*file));
    ASSERT_NE(sweep->GetBound(), nullptr);
    EXPECT_STREQ(sweep->GetBound()->GetName(), "Box");
    EXPECT_EQ(sweep->GetOwnTexture(), wood);
    EXPECT_EQ(sweep->GetTop(), 2);
}

TEST_F(SweepRecordTest, ARotationalProfileOfOneNodeIsReplaced) {
    SweepFields f;
    f.nodes = {{5, 5, OFF}};
    auto one = Load<RotatSweep>(SweepRecord(36, f).Get(), 36);
    EXPECT_TRUE(AtEnd(*file));
    std::vector<Node> nodes = Outline(*one);
    ASSERT_EQ(nodes.size(), 4u);
    // A y of -0.5 can only come from the replacement, as the node in the file had 5.
    EXPECT_EQ(nodes[0].y, -0.5);
    EXPECT_EQ(nodes[3].flags, ON);

    // Two nodes stay; their ends are turned ON CURVE.
    f.nodes = {{5, 5, OFF}, {6, 6, OFF}};
    auto two = Load<RotatSweep>(SweepRecord(36, f).Get(), 36);
    nodes = Outline(*two);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].flags, ON);
    EXPECT_EQ(nodes[1].flags, ON);
}

}  // namespace
