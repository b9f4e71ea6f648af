// The pieces of a patch: the surface grid and the control net by the
// patch's switches, the evaluation, the shared divisions and the boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/patch/Patch.h"
#include "scene/objects/Cube.h"
#include "tests/model/patch/PatchTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using modeltest::GridFields;
using modeltest::PatchFields;
using modeltest::PatchRecord;

class SubPatchTest : public modeltest::PatchTest {
protected:
    // The 4 x 4 grid of z = x + y with its one piece.
    std::unique_ptr<Patch> Grid(uint8_t version = 36) {
        auto patch = Load<Patch>(PatchRecord(version, GridFields()).Get(), version);
        EXPECT_FALSE(file->HasError());
        EXPECT_EQ(patch->GetPieceCount(), 1);
        // The records carry a placement; these tests start from none.
        for (BaseObj* o : {static_cast<BaseObj*>(patch.get()), static_cast<BaseObj*>(patch->GetPiece(0))}) {
            if (!o) continue;
            o->SetScale(Vector(1, 1, 1));
            o->SetRotate(Vector());
            o->SetTranslate(Vector());
        }
        return patch;
    }
};

void ExpectNear(Vector a, Vector b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST_F(SubPatchTest, EvaluateRunsThroughTheCornersAndKeepsAPlane) {
    auto patch = Grid();
    SubPatch* piece = patch->GetPiece(0);
    piece->CalcCoefficients(true);
    // index[i][j] = i + 4j sits at (i, j, i + j).
    ExpectNear(piece->Evaluate(0, 0), Vector(0, 0, 0));
    ExpectNear(piece->Evaluate(1, 0), Vector(3, 0, 3));
    ExpectNear(piece->Evaluate(0, 1), Vector(0, 3, 3));
    ExpectNear(piece->Evaluate(1, 1), Vector(3, 3, 6));
    // Evenly spaced control points make the surface linear in s and t.
    for (double s : {0.1, 0.25, 0.5, 0.8}) {
        for (double t : {0.0, 0.3, 0.9}) ExpectNear(piece->Evaluate(s, t), Vector(3 * s, 3 * t, 3 * s + 3 * t));
    }

    // A bent piece: lifting the control point index[1][0] lifts the edge t = 0 only.
    patch->GetPoint(1).z = 10;
    piece->CalcCoefficients(true);
    EXPECT_NEAR(piece->Evaluate(0.5, 0).z, 1.5 + 9 * 0.375, 1e-9);
    EXPECT_NEAR(piece->Evaluate(0.5, 1).z, 4.5, 1e-9);
    EXPECT_EQ(Log(), "");
}

TEST_F(SubPatchTest, WireCountsFollowTheSwitches) {
    struct Case {
        const char* what;
        int divisions;
        bool box, editing, net, surface;
        int32_t vertices, edges;
        uint16_t current;  // the shared divisions afterwards
    };
    const Case cases[] = {
        {"divisions 8", 8, false, false, true, true, 81, 144, 8},
        {"divisions 3", 3, false, false, true, true, 16, 24, 3},
        {"as a box", 12, true, false, true, true, 25, 40, 4},
        {"edited, net and surface", 3, false, true, true, true, 16 + 16, 24 + 24, 3},
        {"edited, net only", 3, false, true, true, false, 16, 24, kStartDivisions},
        {"edited, surface only", 2, false, true, false, true, 9, 12, 2},
        {"edited, nothing", 3, false, true, false, false, 0, 0, kStartDivisions},
        {"not edited: the switches are the editor's", 2, false, false, false, false, 9, 12, 2},
        {"capped", 5000, false, false, true, true, 257 * 257, 2 * 256 * 257, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentDivisions = kStartDivisions;
        auto patch = Grid();
        patch->SetDivisions(c.divisions);
        patch->SetDrawAsBox(c.box);
        patch->SetEditing(c.editing);
        patch->SetShowNet(c.net);
        patch->SetShowSurface(c.surface);
        auto [v, e] = Draw(*patch);
        EXPECT_EQ(v, c.vertices);
        EXPECT_EQ(e, c.edges);
        EXPECT_EQ(patch->GetDivisions(), c.current);
        EXPECT_EQ(patch->GetPiece(0)->GetDivisions(), c.divisions);  // the stored value stays

        // The range a piece assigns itself is the one it fills.
        int32_t rv = 100, re = 50;
        patch->AssignWireRange(rv, re);
        EXPECT_EQ(rv - 100, v);
        EXPECT_EQ(re - 50, e);
        EXPECT_EQ(patch->GetPiece(0)->GetVertexEnd() - patch->GetPiece(0)->GetFirstVertex(), v);
    }
}

TEST_F(SubPatchTest, SurfaceAndNetGoIntoTheStoreInTheirColours) {
    auto patch = Grid();
    patch->SetDivisions(2);
    patch->SetTranslate(Vector(10, 0, 0));
    auto [v, e] = Draw(*patch);
    ASSERT_EQ(v, 9);
    ASSERT_EQ(e, 12);
    // Grid vertex a * 3 + b at (s, t) = (a / 2, b / 2), moved by the patch.
    ExpectNear(COORDS[0], Vector(10, 0, 0));
    ExpectNear(COORDS[1], Vector(10, 1.5, 1.5));
    ExpectNear(COORDS[3], Vector(11.5, 0, 1.5));
    ExpectNear(COORDS[8], Vector(13, 3, 6));
    const std::pair<int32_t, int32_t> firstEdges[] = {{0, 1}, {0, 3}, {3, 4}, {3, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Edges[i].first, firstEdges[i].first) << i;
        EXPECT_EQ(Edges[i].second, firstEdges[i].second) << i;
    }
    EXPECT_TRUE(scenetest::WellFormedWire(*patch->GetPiece(0)));
    for (int32_t i = 0; i < e; ++i) {
        EXPECT_EQ(Edges[i].color, static_cast<uint8_t>(SurfaceColor));
        EXPECT_EQ(EdgeObj[i], patch.get());
    }
    Draw(*patch, patch.get());
    EXPECT_EQ(Edges[0].color, static_cast<uint8_t>(SelectedSurfaceColor));

    // Edited: the net first, as the points lie, the patch's place left out.
    patch->SetEditing(true);
    patch->GetPoint(5).z = 7;
    Draw(*patch, patch.get());
    ExpectNear(COORDS[5], Vector(1, 1, 7));
    ExpectNear(COORDS[16], Vector(0, 0, 0));  // the surface follows, untransformed
    EXPECT_EQ(Edges[0].color, static_cast<uint8_t>(SelectedNetColor));
    EXPECT_EQ(Edges[0].first, 0);
    EXPECT_EQ(Edges[0].second, 1);
    EXPECT_EQ(Edges[12].first, 0);  // the columns after the rows
    EXPECT_EQ(Edges[12].second, 4);
    EXPECT_EQ(Edges[24].color, static_cast<uint8_t>(SelectedSurfaceColor));
    EXPECT_EQ(EdgeObj[0], patch.get());
    Draw(*patch);
    EXPECT_EQ(Edges[0].color, static_cast<uint8_t>(NetColor));
    EXPECT_EQ(Log(), "");
}

TEST_F(SubPatchTest, NewPiecesTakeTheLastDivisionsUsed) {
    EXPECT_EQ(SubPatch(1).GetDivisions(), 8);
    auto patch = Grid();
    patch->SetDivisions(3);
    Draw(*patch);
    EXPECT_EQ(SubPatch(2).GetDivisions(), 3);
    patch->SetDivisions(6);
    double box[6];
    patch->GetExtent(box[0], box[1], box[2], box[3], box[4], box[5], true);
    EXPECT_EQ(SubPatch(3).GetDivisions(), 6);
    // Files before version 6 store none: their pieces take the shared value.
    EXPECT_EQ(Grid(5)->GetPiece(0)->GetDivisions(), 6);
    EXPECT_EQ(Grid(6)->GetPiece(0)->GetDivisions(), 8);
}

TEST_F(SubPatchTest, BoxesOfSurfaceAndNet) {
    auto patch = Grid();
    patch->GetPoint(10).z = 20;  // an inner control point: the surface stays below it
    patch->SetScale(Vector(2, 1, 1));
    PlaceAtTop(*patch);
    double b[6];
    patch->GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    EXPECT_NEAR(b[0], 0, 1e-9);
    EXPECT_NEAR(b[3], 6, 1e-9);
    EXPECT_NEAR(b[4], 3, 1e-9);
    EXPECT_GT(b[5], 6);
    EXPECT_LT(b[5], 20);
    patch->GetNetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    EXPECT_EQ(b[3], 3);  // no matrix
    EXPECT_EQ(b[5], 20);

    // Widening: a box that already reaches further stays.
    b[0] = -50;
    patch->GetNetExtent(b[0], b[1], b[2], b[3], b[4], b[5], false);
    EXPECT_EQ(b[0], -50);

    Patch empty(4);
    empty.GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    EXPECT_EQ(b[0], 1e60);
    EXPECT_EQ(b[3], -1e60);
}

TEST_F(SubPatchTest, PointsThatDoNotExistCountAsTheOrigin) {
    // Four points for a table that names sixteen, one index negative.
    PatchFields f = GridFields();
    f.points.resize(4);
    f.pieces[0].index[5] = -1;  // index[1][1]
    auto patch = Load<Patch>(PatchRecord(36, f).Get(), 36);
    ASSERT_FALSE(file->HasError());
    SubPatch* piece = patch->GetPiece(0);
    double b[6];
    patch->GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    std::string log = Log();
    EXPECT_NE(log.find("PATCH: No Point [0][1] (4) in matrix"), std::string::npos) << log;
    EXPECT_NE(log.find("PATCH: No Point [1][1] (-1) in matrix"), std::string::npos) << log;
    EXPECT_EQ(log.find("PATCH: No Point [1][0]"), std::string::npos) << log;
    ExpectNear(piece->Evaluate(1, 1), Vector(0, 0, 0));
    ExpectNear(piece->Evaluate(1, 0), Vector(3, 0, 3));

    // The net box takes the four that exist.
    patch->GetNetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3], 3);
    EXPECT_EQ(b[4], 0);
    patch->SetEditing(true);
    patch->SetShowSurface(false);
    auto [v, e] = Draw(*patch);
    EXPECT_EQ(v, 16);
    ExpectNear(COORDS[3], Vector(3, 0, 3));
    ExpectNear(COORDS[15], Vector(0, 0, 0));
    patch->GetPoint(3).x = 9;
    patch->UpdateNets();
    ExpectNear(piece->GetVertices()[3], Vector(9, 0, 3));
}

TEST_F(SubPatchTest, APieceWithoutItsPatchEndsTheProgram) {
    auto patch = Grid();
    std::unique_ptr<BaseObj> copy(patch->GetPiece(0)->Copy());
    auto* piece = static_cast<SubPatch*>(copy.get());
    EXPECT_EQ(piece->GetParent(), nullptr);
    EXPECT_EQ(piece->GetPointIndex(3, 2), 11);
    double b[6];
    int32_t v = 0, e = 0;
    EXPECT_EXIT(piece->AddWire(v, e, nullptr, false), testing::ExitedWithCode(6), "");
    EXPECT_EXIT(piece->GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true), testing::ExitedWithCode(6), "");
    EXPECT_EXIT(piece->GetNetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true), testing::ExitedWithCode(6), "");
    // A piece under another kind of parent has no patch either.
    Cube cube(2);
    piece->SetParent(&cube);
    EXPECT_EXIT(piece->AddWire(v, e, nullptr, false), testing::ExitedWithCode(6), "");
    EXPECT_NE(Log().find("SUBPATCH: Fatal error, no parent"), std::string::npos);
}

}  // namespace
