// The bezier patch: its shapes and their wires, matrices and drawing by
// the editor's switches, the record at its version gates, damaged records
// and the copy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "model/patch/Patch.h"
#include "scene/objects/Cube.h"
#include "tests/model/patch/PatchTestSupport.h"

namespace {

using modeltest::GridFields;
using modeltest::PatchFields;
using modeltest::PatchRecord;
using modeltest::PieceFields;
using modeltest::PointFields;

class PatchShapeTest : public modeltest::PatchTest {};

int32_t CountMidPoints(Patch& p) {
    int32_t count = 0;
    for (int32_t i = 0; i < p.GetPointCount(); ++i) count += p.GetPoint(i).GetKind() == PatchPoint::kMidPoint;
    return count;
}

// Every mid-point lies halfway between its links and no piece names a
// point outside the array.
::testing::AssertionResult Consistent(Patch& p) {
    // The place is compared with == and no tolerance, so the shapes must compute their mid-points
    // in a way that gives exactly this result.
    for (int32_t i = 0; i < p.GetPointCount(); ++i) {
        const PatchPoint& q = p.GetPoint(i);
        if (q.GetKind() != PatchPoint::kMidPoint) continue;
        Vector mid = (p.GetPoint(q.GetLink(0)).GetVector() + p.GetPoint(q.GetLink(1)).GetVector()) * 0.5;
        if (!(mid == q.GetVector())) return ::testing::AssertionFailure() << "point " << i << " off its links";
    }
    for (int n = 0; n < p.GetPieceCount(); ++n) {
        for (int k = 0; k < 16; ++k) {
            // k runs over the 16 places of a piece's 4 x 4 net.
            int32_t index = p.GetPiece(n)->GetPointIndex(k / 4, k % 4);
            if (!p.FindPoint(index)) return ::testing::AssertionFailure() << "piece " << n << " names " << index;
        }
        if (p.GetPiece(n)->GetParent() != &p) return ::testing::AssertionFailure() << "piece " << n << " orphaned";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PatchShapeTest, ShapesAndTheirWires) {
    // A flat patch of u x v pieces has (3u + 1)(3v + 1) points, since neighbours share a row. Seam
    // lines hold the mid-points, and crossings count once: 4 x 6 has 3 seam columns of 19 and 5
    // seam rows of 13, less 15 crossings. A tube has 6 points a ring and a cylinder 12, with 2 and
    // 4 mid-points in a plain ring and the whole ring on a seam.
    struct Case {
        const char* what;
        std::function<bool(Patch&)> make;
        bool made;
        int32_t points, pieces, mids;
        uint16_t across, along;
    };
    const Case cases[] = {
        {"flat 1 x 1", [](Patch& p) { return p.CreateFlat(1, 1); }, true, 16, 1, 0, 1, 1},
        {"flat 2 x 2", [](Patch& p) { return p.CreateFlat(2, 2); }, true, 49, 4, 13, 2, 2},
        {"flat 4 x 6", [](Patch& p) { return p.CreateFlat(4, 6); }, true, 13 * 19, 24, 3 * 19 + 5 * 13 - 15, 4, 6},
        {"flat 24 x 1", [](Patch& p) { return p.CreateFlat(24, 1); }, true, 73 * 4, 24, 23 * 4, 24, 1},
        {"flat 5 x 5", [](Patch& p) { return p.CreateFlat(5, 5); }, false, 0, 0, 0, 0, 0},
        {"flat 0 x 3", [](Patch& p) { return p.CreateFlat(0, 3); }, false, 0, 0, 0, 0, 0},
        {"tube 1", [](Patch& p) { return p.CreateTube(1); }, true, 24, 2, 8, 2, 1},
        {"tube 7", [](Patch& p) { return p.CreateTube(7); }, true, 18 * 7 + 6, 14, 16 * 2 + 6 * 6, 2, 7},
        {"tube 8", [](Patch& p) { return p.CreateTube(8); }, false, 0, 0, 0, 0, 0},
        {"tube 0", [](Patch& p) { return p.CreateTube(0); }, false, 0, 0, 0, 0, 0},
        {"cylinder 1", [](Patch& p) { return p.CreateCylinder(1); }, true, 48, 4, 16, 4, 1},
        {"cylinder 6", [](Patch& p) { return p.CreateCylinder(6); }, true, 228, 24, 14 * 4 + 5 * 12, 4, 6},
        {"cylinder 7", [](Patch& p) { return p.CreateCylinder(7); }, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Patch patch(1);
        // A refused shape leaves the patch empty, with no points, pieces or counts. For flat
        // patches and cylinders 24 pieces are still made, while 25 and 28 are refused; a tube
        // stops at 7 along.
        EXPECT_EQ(c.make(patch), c.made);
        EXPECT_EQ(patch.GetPointCount(), c.points);
        EXPECT_EQ(patch.GetPieceCount(), c.pieces);
        EXPECT_EQ(CountMidPoints(patch), c.mids);
        EXPECT_EQ(patch.GetPiecesAcross(), c.across);
        EXPECT_EQ(patch.GetPiecesAlong(), c.along);
        EXPECT_TRUE(Consistent(patch));
        auto [v, e] = Draw(patch);
        // A surface with 8 divisions has 9 x 9 = 81 vertices and 2 * 9 * 8 = 144 edges a piece.
        EXPECT_EQ(v, 81 * c.pieces);
        EXPECT_EQ(e, 144 * c.pieces);
        patch.SetEditing(true);
        patch.SetShowSurface(false);
        auto [nv, ne] = Draw(patch);
        // With the surface off, the net of an edited patch is left: 4 x 4 points and 2 * 4 * 3 =
        // 24 edges a piece.
        EXPECT_EQ(nv, 16 * c.pieces);
        EXPECT_EQ(ne, 24 * c.pieces);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(PatchShapeTest, FlatGrids) {
    Patch one(1);
    ASSERT_TRUE(one.CreateFlat(1, 1));
    EXPECT_TRUE(one.GetPoint(0).GetVector() == Vector(-2, -2, 0));
    EXPECT_TRUE(one.GetPoint(15).GetVector() == Vector(1, 1, 0));
    // Points run across first, so 6 is row 1, column 2, one step apart from (-2, -2).
    EXPECT_TRUE(one.GetPoint(6).GetVector() == Vector(0, -1, 0));
    for (int k = 0; k < 4; ++k) {
        for (int l = 0; l < 4; ++l) EXPECT_EQ(one.GetPiece(0)->GetPointIndex(k, l), k + 4 * l);
    }

    Patch four(2);
    ASSERT_TRUE(four.CreateFlat(2, 2));
    for (int32_t i = 0; i < 49; ++i) {
        // The grid is 7 x 7 and its pieces meet at column 3 and row 3.
        bool seam = i % 7 == 3 || i / 7 == 3;
        EXPECT_EQ(four.GetPoint(i).GetKind() == PatchPoint::kMidPoint, seam) << i;
    }
    // Where the seams cross, the link along wins: the points above and below.
    EXPECT_EQ(four.GetPoint(24).GetLink(0), 17);
    EXPECT_EQ(four.GetPoint(24).GetLink(1), 31);
    // Point 10 lies on the seam column and halves its neighbour to the left and right, while 22
    // lies on the seam row and halves the points below and above.
    EXPECT_EQ(four.GetPoint(10).GetLink(0), 9);
    EXPECT_EQ(four.GetPoint(22).GetLink(0), 15);
    // Pieces run across first: the second starts three rows up.
    EXPECT_EQ(four.GetPiece(1)->GetPointIndex(0, 0), 21);
    // Piece 2 starts at column 3 of the first row, after both pieces of the first column, and
    // piece 3 ends at the last of the 49 points.
    EXPECT_EQ(four.GetPiece(2)->GetPointIndex(0, 0), 3);
    EXPECT_EQ(four.GetPiece(3)->GetPointIndex(3, 3), 48);

    // A shape replaces what the patch held.
    ASSERT_TRUE(four.CreateTube(1));
    EXPECT_EQ(four.GetPointCount(), 24);
    EXPECT_EQ(four.GetPieceCount(), 2);
}

TEST_F(PatchShapeTest, TubesAndCylindersAreRings) {
    Patch tube(1);
    ASSERT_TRUE(tube.CreateTube(1));
    // A ring has 6 points, so point k of ring r has the index 6 * r + k, and the rings of this
    // tube are 2 apart in z.
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 6; ++k) EXPECT_EQ(tube.GetPoint(6 * r + k).z, 2 * r);
    }
    EXPECT_TRUE(tube.GetPoint(1).GetVector() == Vector(-1, -1, 0));
    EXPECT_TRUE(tube.GetPoint(4).GetVector() == Vector(1, 1, 0));
    EXPECT_EQ(tube.GetPoint(0).GetLink(0), 1);
    // The ring is closed, so the neighbour before point 0 is point 5.
    EXPECT_EQ(tube.GetPoint(0).GetLink(1), 5);
    EXPECT_EQ(tube.GetPoint(9).GetLink(0), 8);
    EXPECT_EQ(tube.GetPoint(9).GetLink(1), 10);
    // The two pieces share points 0 and 3 of each ring, and the second one comes back to 0 to
    // close the tube.
    const int first[4] = {0, 1, 2, 3};
    const int second[4] = {3, 4, 5, 0};
    for (int k = 0; k < 4; ++k) {
        for (int l = 0; l < 4; ++l) {
            EXPECT_EQ(tube.GetPiece(0)->GetPointIndex(k, l), 6 * l + first[k]);
            EXPECT_EQ(tube.GetPiece(1)->GetPointIndex(k, l), 6 * l + second[k]);
        }
    }

    Patch two(2);
    ASSERT_TRUE(two.CreateTube(2));
    // Ring 3 is a seam: each point halves rings 2 and 4.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(two.GetPoint(18 + k).GetLink(0), 12 + k);
        EXPECT_EQ(two.GetPoint(18 + k).GetLink(1), 24 + k);
    }
    // Two pieces go round the tube, so piece 2 is the first of the second section and starts on
    // the seam ring, 3 * 6 = 18.
    EXPECT_EQ(two.GetPiece(2)->GetPointIndex(0, 0), 18);

    Patch cylinder(3);
    ASSERT_TRUE(cylinder.CreateCylinder(2));
    // Two sections have 7 rings of 12 points, so point 72 is the first of the last ring.
    EXPECT_EQ(cylinder.GetPoint(12 * 6).z, 3);
    // A cubic curve fits a quarter of the unit circle closely when its inner points stand about
    // 0.552 along the tangents, hence the 0.55.
    EXPECT_TRUE(cylinder.GetPoint(4).GetVector() == Vector(0.55, -1, 0));
    // Each row is a mid-point and its two links. Every third point of a ring is one, where two
    // quarters meet, and point 0 reaches back to 11.
    const int mids[4][3] = {{0, 1, 11}, {3, 2, 4}, {6, 5, 7}, {9, 8, 10}};
    for (const auto& m : mids) {
        EXPECT_EQ(cylinder.GetPoint(m[0]).GetLink(0), m[1]);
        EXPECT_EQ(cylinder.GetPoint(m[0]).GetLink(1), m[2]);
    }
    // Ring 3 is the seam between the sections and links to ring 4. This also holds for the points
    // that are mid-points within their own ring, so the link along wins here too.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(cylinder.GetPoint(36 + k).GetLink(1), 48 + k);
    // The fourth piece closes the ring at point 0.
    EXPECT_EQ(cylinder.GetPiece(3)->GetPointIndex(0, 1), 21);
    EXPECT_EQ(cylinder.GetPiece(3)->GetPointIndex(3, 1), 12);
    EXPECT_EQ(cylinder.GetPiece(7)->GetPointIndex(3, 3), 72);
    // Close to the unit circle all round.
    cylinder.SetDivisions(8);
    PlaceAtTop(cylinder);
    // The extent comes as the smallest x, y and z followed by the largest, so b[0] is the least x,
    // b[4] the greatest y and b[5] the greatest z.
    double b[6];
    cylinder.GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
    EXPECT_NEAR(b[0], -1, 1e-9);
    EXPECT_NEAR(b[4], 1, 1e-9);
    EXPECT_NEAR(b[5], 3, 1e-9);
}

class PatchDrawTest : public modeltest::PatchTest {};

// UpdateMatrix is given the matrix above the patch and hands back the one its pieces are drawn
// with. While a patch is edited its own translation is left out, so the control points are seen in
// the coordinates they are stored in.
TEST_F(PatchDrawTest, EditedPatchesDrawInTheirOwnCoordinates) {
    Patch patch(1);
    ASSERT_TRUE(patch.CreateFlat(1, 1));
    patch.SetTranslate(Vector(100, 0, 0));
    Matrix m;
    MatIdentity(m);
    EXPECT_TRUE(patch.UpdateMatrix(m));
    EXPECT_EQ(m[3][0], 100);  // m became the patch's matrix
    EXPECT_EQ((*patch.GetPiece(0)->GetMatrix())[3][0], 100);
    // The first corner of the flat patch is at x = -2, which the translation takes to 98.
    Draw(patch);
    EXPECT_EQ(COORDS[0].x, 98);

    patch.SetEditing(true);
    patch.SetTranslate(Vector(50, 0, 0));
    // The call before has written its result into m, so it has to start from the identity again.
    MatIdentity(m);
    EXPECT_TRUE(patch.UpdateMatrix(m));
    EXPECT_EQ(m[3][0], 0);
    EXPECT_EQ((*patch.GetMatrix())[3][0], 100);  // left alone
    EXPECT_EQ((*patch.GetPiece(0)->GetMatrix())[3][0], 0);
    // The net would be drawn as well while editing. With it off, the first vertex belongs to the
    // surface.
    patch.SetShowNet(false);
    Draw(patch);
    EXPECT_EQ(COORDS[0].x, -2);

    // A patch squeezed to the smallest scale has no usable inverse.
    patch.SetEditing(false);
    patch.SetScale(Vector(0, 0, 0));
    MatIdentity(m);
    EXPECT_FALSE(patch.UpdateMatrix(m));
}

TEST_F(PatchDrawTest, DisplayLevelAndBoundCountOnlyWhileNotEdited) {
    Patch patch(1);
    ASSERT_TRUE(patch.CreateFlat(1, 1));
    auto* bound = new Cube(2);
    patch.SetBound(bound);
    bound->SetParent(&patch);
    // Shown at a level of its own, so that it stays while the patch hides.
    bound->SetLevel(1);
    bound->SetLevelRelative(false);
    auto [v, e] = Draw(patch);
    EXPECT_EQ(v, 8 + 81);
    EXPECT_EQ(e, 12 + 144);
    // The bound is drawn first and counts as part of the patch's range, so its 8 vertices come at
    // 0 and the piece begins at 8.
    EXPECT_EQ(patch.GetFirstVertex(), 0);
    EXPECT_EQ(patch.GetVertexEnd(), 89);
    EXPECT_EQ(patch.GetPiece(0)->GetFirstVertex(), 8);

    // A patch of level 5 is hidden while the display level is 4. Its pieces go with it, and the
    // range of the patch still covers the bound.
    patch.SetLevel(5);
    DisplayLevel = 4;
    auto [hv, he] = Draw(patch);
    EXPECT_EQ(hv, 8);  // the bound only
    EXPECT_EQ(he, 12);
    EXPECT_EQ(patch.GetEdgeEnd(), 12);
    // While edited, the patch ignores the display level and leaves the bound out: 16 net points
    // and 81 surface vertices, with no 8 for the cube.
    patch.SetEditing(true);
    auto [ev, ee] = Draw(patch);
    EXPECT_EQ(ev, 16 + 81);
    EXPECT_EQ(ee, 24 + 144);
}

TEST_F(PatchDrawTest, SetDivisionsReachesEveryPiece) {
    Patch patch(1);
    ASSERT_TRUE(patch.CreateTube(2));
    patch.SetDivisions(5);
    for (int n = 0; n < patch.GetPieceCount(); ++n) EXPECT_EQ(patch.GetPiece(n)->GetDivisions(), 5);
    // SetDivisions writes to the pieces. The patch's own count still has the start value and takes
    // the new one when it is drawn.
    EXPECT_EQ(patch.GetDivisions(), kStartDivisions);
    auto [v, e] = Draw(patch);
    // Five divisions give 6 x 6 = 36 vertices and 2 * 6 * 5 = 60 edges for each of the 4 pieces.
    EXPECT_EQ(v, 4 * 36);
    EXPECT_EQ(e, 4 * 60);
    EXPECT_EQ(patch.GetDivisions(), 5);
}

class PatchRecordTest : public modeltest::PatchTest {};

TEST_F(PatchRecordTest, RecordsFollowTheirVersionGates) {
    // Each row gives what a record of that version must yield, with the defaults where the version
    // does not store a field. The stored value, the flag and the divisions are read from version 6
    // on, the counts of pieces from 7, and the steps and flatness from 29. The windows are still
    // defaults at 7 and read at 11.
    struct Case {
        uint8_t v;
        double stored;
        bool flag;
        double window;  // the first value of the first window
        int32_t uSteps, vSteps;
        double flatness;
        uint16_t across, along;
        uint16_t divisions;
    };
    const Case cases[] = {
        {5, 0.1, true, -10, 3, 3, 0.01, 2, 1, kStartDivisions},
        {6, 0.5, false, -10, 3, 3, 0.01, 2, 1, 7},
        {7, 0.5, false, -10, 3, 3, 0.01, 3, 1, 7},
        {11, 0.5, false, 1, 3, 3, 0.01, 3, 1, 7},
        {28, 0.5, false, 1, 3, 3, 0.01, 3, 1, 7},
        {29, 0.5, false, 1, 4, 5, 0.125, 3, 1, 7},
        {36, 0.5, false, 1, 4, 5, 0.125, 3, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        PatchFields f = GridFields();
        // Three pieces match the count of 3 across that newer records store. Versions 5 and 6 do
        // not store it and get 2 whatever the number of pieces.
        f.pieces.push_back(f.pieces[0]);
        f.pieces.push_back(f.pieces[0]);
        // A value other than kStartDivisions shows in version 5 that the stored divisions were not
        // taken.
        for (PieceFields& piece : f.pieces) piece.divisions = 7;
        auto patch = Load<Patch>(PatchRecord(c.v, f).Get(), c.v);
        EXPECT_FALSE(file->HasError());
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(patch->GetKind(), kBezierPatch);
        EXPECT_EQ(patch->GetStoredValue(0), c.stored);
        EXPECT_EQ(patch->GetStoredFlag(), c.flag);
        EXPECT_EQ(patch->GetStoredWindow(0, 0), c.window);
        EXPECT_EQ(patch->GetStoredWindow(2, 3), c.window == 1 ? 12 : 20);
        EXPECT_EQ(patch->USteps(), c.uSteps);
        EXPECT_EQ(patch->VSteps(), c.vSteps);
        EXPECT_EQ(patch->Flatness(), c.flatness);
        EXPECT_EQ(patch->GetPiecesAcross(), c.across);
        EXPECT_EQ(patch->GetPiecesAlong(), c.along);
        ASSERT_EQ(patch->GetPointCount(), 16);
        ASSERT_EQ(patch->GetPieceCount(), 3);
        EXPECT_TRUE(patch->GetPoint(7).GetVector() == Vector(3, 1, 4));
        for (int n = 0; n < 3; ++n) {
            SubPatch* piece = patch->GetPiece(n);
            EXPECT_EQ(piece->GetParent(), patch.get());
            EXPECT_EQ(piece->GetDivisions(), c.divisions);
            EXPECT_EQ(piece->GetPointIndex(2, 1), 6);
            EXPECT_STREQ(piece->GetName(), "Piece");
            // The net is built from the points once the patch draws it.
            EXPECT_EQ(piece->GetVertexCount(), 16);
        }
    }
}

TEST_F(PatchRecordTest, RoundTripsKeepEveryField) {
    Patch patch(1);
    ASSERT_TRUE(patch.CreateCylinder(2));
    patch.SetName("Pipe");
    // USteps, VSteps and Flatness answer references, so the fields are set through them. The two
    // step counts differ so that a swap would show.
    patch.USteps() = 2;
    patch.VSteps() = 6;
    patch.Flatness() = 0.5;
    // Point 5 of the ring is not a mid-point, so no mid-point pass can replace the changed place.
    patch.GetPoint(5).z = 9;
    patch.GetPiece(3)->SetDivisions(11);
    auto back = RoundTrip<Patch>(patch);
    EXPECT_STREQ(back->GetName(), "Pipe");
    EXPECT_EQ(back->GetPointCount(), 12 * 7);
    EXPECT_EQ(back->GetPieceCount(), 8);
    EXPECT_EQ(back->GetPiecesAcross(), 4);
    EXPECT_EQ(back->GetPiecesAlong(), 2);
    EXPECT_EQ(back->USteps(), 2);
    EXPECT_EQ(back->VSteps(), 6);
    EXPECT_EQ(back->Flatness(), 0.5);
    EXPECT_EQ(back->GetPoint(5).z, 9);
    EXPECT_EQ(back->GetPiece(3)->GetDivisions(), 11);
    for (int32_t i = 0; i < back->GetPointCount(); ++i) {
        EXPECT_EQ(back->GetPoint(i).GetKind(), patch.GetPoint(i).GetKind()) << i;
        EXPECT_EQ(back->GetPoint(i).GetLink(1), patch.GetPoint(i).GetLink(1)) << i;
    }
    for (int n = 0; n < 8; ++n) {
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(back->GetPiece(n)->GetPointIndex(k / 4, k % 4), patch.GetPiece(n)->GetPointIndex(k / 4, k % 4));
        }
    }
    // Comparing the bytes also covers the fields that are not looked at one by one above.
    EXPECT_EQ(Saved(*back), Saved(patch));
    // u steps are written before v steps.
    std::string bytes = Saved(patch);
    // kind, BaseObj and Obj parts, point counts, stored values and flag, windows.
    size_t steps = 1 + 68 + 3 + 4 + 2 * 8 + 1 + 12 * 8;
    EXPECT_EQ(bytes.substr(steps, 4), std::string("\x02\x00\x06\x00", 4));
}

TEST_F(PatchRecordTest, LoadTracesItsSteps) {
    DebugMode = 1;
    auto patch = Load<Patch>(PatchRecord(36, GridFields()).Get(), 36);
    // Set back before the assertion, which would leave the test at once on failure and keep
    // tracing on for later ones.
    DebugMode = 0;
    ASSERT_FALSE(file->HasError());
    std::string log = Log();
    size_t at = 0;
    for (const char* line : {"Patch::Load", "Patch has 0 (16) points", "Reading parameters",
                             "Allocating point array with 16 points", "Loading Points", "Loading 1 m_pcSubPatches",
                             "Loading m_pcSubPatches", "Patch Ctor done."}) {
        // Each search starts where the last line was found, so the lines must come in this order,
        // whatever else is logged between them.
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
}

TEST_F(PatchRecordTest, DamagedRecordsFailWithoutOverrunning) {
    // damage changes the counts of a sound record with 16 points and one piece, and the rest says
    // how far the load may get. Points cut short keep the 40 that were allocated. With 3 pieces
    // announced and one stored, 2 are kept: the whole one and the one at which the file ended. A
    // record without points is no error, though its piece then names points that do not exist.
    struct Case {
        const char* what;
        std::function<void(PatchFields&)> damage;
        uint8_t error;
        int32_t points;
        uint16_t pieces;
    };
    const Case cases[] = {
        {"25 pieces", [](PatchFields& f) { f.pieceCount = 25; }, DataFile::kOutOfMemory, 16, 0},
        {"more points missing than there are",
         [](PatchFields& f) {
             f.total = 3;
             f.notStored = 4;
         },
         DataFile::kOutOfMemory, 0, 0},
        {"points cut short", [](PatchFields& f) { f.total = 40; }, DataFile::kEndOfFile, 40, 0},
        {"pieces cut short", [](PatchFields& f) { f.pieceCount = 3; }, DataFile::kEndOfFile, 16, 2},
        {"no points at all",
         [](PatchFields& f) {
             f.points.clear();
             f.total = 0;
         },
         DataFile::kNoError, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PatchFields f = GridFields();
        c.damage(f);
        auto patch = Load<Patch>(PatchRecord(36, f).Get(), 36);
        EXPECT_EQ(file->GetError(), c.error);
        EXPECT_EQ(patch->GetPointCount(), c.points);
        EXPECT_EQ(patch->GetPieceCount(), c.pieces);
        // What was read can still be drawn, measured and written.
        Draw(*patch);
        // The second drawing takes the editing path with the net, which goes to the control points
        // as well as the surface.
        patch->SetEditing(true);
        Draw(*patch);
        double b[6];
        patch->GetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
        patch->GetNetExtent(b[0], b[1], b[2], b[3], b[4], b[5], true);
        patch->MarkAll();
        patch->MoveMarked(1, 1, 1);
        EXPECT_FALSE(Saved(*patch).empty());
    }
}

class PatchCopyTest : public modeltest::PatchTest {};

// A copy has its own id, point array and pieces, the pieces with the copy as parent. Marks, steps,
// flatness, stored values and the flag are taken over, while the piece names and the stored
// windows are not.
TEST_F(PatchCopyTest, CopiesTakePointsAndPiecesButNotTheWindows) {
    PatchFields f = GridFields();
    f.pieces.push_back(f.pieces[0]);
    auto source = Load<Patch>(PatchRecord(36, f).Get(), 36);
    ASSERT_FALSE(file->HasError());
    source->GetPoint(3).Mark();
    source->USteps() = 7;
    std::unique_ptr<BaseObj> made(source->Copy());
    auto* copy = static_cast<Patch*>(made.get());
    EXPECT_EQ(copy->GetKind(), kBezierPatch);
    EXPECT_NE(copy->GetId(), source->GetId());
    ASSERT_EQ(copy->GetPointCount(), 16);
    // Separate arrays are what lets the copy be changed on its own, as the move at the end checks.
    EXPECT_NE(copy->GetPoints(), source->GetPoints());
    EXPECT_TRUE(copy->GetPoint(3).IsMarked());
    EXPECT_TRUE(copy->GetPoint(15).GetVector() == Vector(3, 3, 6));
    ASSERT_EQ(copy->GetPieceCount(), 2);
    for (int n = 0; n < 2; ++n) {
        EXPECT_NE(copy->GetPiece(n), source->GetPiece(n));
        EXPECT_EQ(copy->GetPiece(n)->GetParent(), copy);
        EXPECT_STREQ(copy->GetPiece(n)->GetName(), "");
        // The place (1, 2) of a piece on this 4 x 4 grid is point 1 + 4 * 2 = 9.
        EXPECT_EQ(copy->GetPiece(n)->GetPointIndex(1, 2), 9);
    }
    EXPECT_EQ(copy->GetPiecesAcross(), 3);
    EXPECT_EQ(copy->USteps(), 7);
    EXPECT_EQ(copy->VSteps(), 5);
    EXPECT_EQ(copy->Flatness(), 0.125);
    EXPECT_EQ(copy->GetStoredValue(1), 0.25);
    EXPECT_FALSE(copy->GetStoredFlag());
    EXPECT_EQ(source->GetStoredWindow(1, 0), 5);
    // The copy has the default window values -10 and 20, where the source keeps the 5 from its
    // record.
    EXPECT_EQ(copy->GetStoredWindow(1, 0), -10);
    EXPECT_EQ(copy->GetStoredWindow(1, 2), 20);

    // Moving a copy's point leaves the source's.
    copy->MoveMarked(1, 0, 0);
    EXPECT_EQ(source->GetPoint(3).x, 3);
    auto [v, e] = Draw(*copy);
    EXPECT_EQ(v, 2 * 81);
    EXPECT_EQ(Log(), "");
}

}  // namespace
