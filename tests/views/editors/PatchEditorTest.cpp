// The patch editor on the main screen's views: taking the views over and
// giving them back, picking, bands, drags in every mode, snapping, the
// pop-up and the panel, by direct calls and by scripted sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/group/ObjectFactory.h"
#include "model/patch/Patch.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Camera.h"
#include "tests/views/editors/EditorTestSupport.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/SliderButton.h"
#include "views/editors/PatchEditor.h"

namespace {

using edtest::Pt;

// A 4 x 4 net, x and y from -2 to 1, lifted so that no two points share a
// place in any view: z = 0.3 i + 1.2 j for column i and row j.
void ShapeNet(Patch& patch) {
    ASSERT_TRUE(patch.CreateFlat(1, 1));
    for (int j = 0; j < 4; ++j) {
        // Points are numbered row by row: point 5 is column 1 of row 1, at x -1, y -1 and z 0.3 +
        // 1.2 = 1.5. The tests below count on these places.
        for (int i = 0; i < 4; ++i) patch.GetPoint(i + 4 * j).z = 0.3 * i + 1.2 * j;
    }
}

// Copies the coordinates out, so a list taken before an edit keeps the old values while the patch
// changes.
std::vector<Vector> Points(Patch& p) {
    std::vector<Vector> out;
    for (int i = 0; i < p.GetPointCount(); ++i) out.push_back(p.GetPoint(i).GetVector());
    return out;
}

// Saves the four views by their own Save and returns the file's bytes. Comparing two such strings
// covers whatever a view's record holds, without naming its fields.
std::string Records() {
    DataFile f;
    EXPECT_TRUE(f.Open("VIEWS.BIN", DataFile::kWrite | DataFile::kBinary));
    for (int i = 0; i < 4; ++i) ScreenViews[i].Save(f);
    // Closed before it is opened again for reading, so that buffered bytes are in the file.
    f.Close();
    std::FILE* in = std::fopen("VIEWS.BIN", "rb");
    std::string bytes;
    if (!in) return bytes;
    // Held in an int, so that a byte of 255 is not taken for EOF.
    for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<char>(c));
    std::fclose(in);
    return bytes;
}

class PatchEditorTest : public edtest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The step is static and outlives an editor, so a step typed in one test would otherwise
        // be the next one's default.
        PatchEditor::SnapStep = 0.1;
    }
    void TearDown() override {
        // The editor gives the views back when it is destroyed, so it has to go while the
        // controller and the views are still set up.
        editor.reset();
        EditorTest::TearDown();
    }
    // The screen, the net, every view fitted to the box around it.
    void Begin(int mode = uitest::k800x600x256) {
        StartScreen(mode);
        ShapeNet(patch);
        // Fitted before the editor takes the views over. The sizes of the views set the pick reach
        // and the pixels of the points, so the tests rest on this box.
        for (int i = 0; i < 3; ++i) ScreenViews[i].ZoomToBox(-4, -4, -1, 4, 4, 5);
        editor = std::make_unique<PatchEditor>(patch, ctrl);
        for (int i = 0; i < 30; ++i) editor->Step();
    }
    void Play(const std::string& script) {
        // The editor's own Step is the turn of the loop while the script plays, so scripted input
        // takes the path of a running session.
        PlayWith([&] { editor->Step(); }, script);
    }
    View& Top() { return ScreenViews[0]; }
    View& Front() { return ScreenViews[1]; }
    View& Side() { return ScreenViews[2]; }
    // Worked out from the point and the zoom of the moment: ask again after either has changed.
    Point At(View& v, int i) { return ScreenOf(v, patch.GetPoint(i).GetVector()); }
    Point PanelPoint(int32_t id) { return ButtonAt(*editor->GetPanel(), id); }

    // Declared ahead of the editor working on it, so it is destroyed after the editor.
    Patch patch{1};
    std::unique_ptr<PatchEditor> editor;
};

TEST_F(PatchEditorTest, TakesTheViewsAndGivesThemBackUnchanged) {
    StartScreen();
    ShapeNet(patch);
    // The start-up sizes are not 4:3; a fitting setter would change them.
    ScreenViews[2].SetDefaults();
    ScreenViews[2].SetNormalRect(ctrl.GetView(2)->GetNormalRect());
    ScreenViews[2].SetOwner(&ctrl);
    // Taken before the editor exists; the last line of the test compares with it.
    const std::string before = Records();
    {
        // Lives in this block alone, so the checks after the block see what its destructor has put
        // back.
        PatchEditor e(patch, ctrl);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ctrl.GetView(i)->GetOwner(), &e) << i;
        EXPECT_TRUE(patch.IsEditing());
        ASSERT_NE(e.GetPanel(), nullptr);
        EXPECT_EQ(e.GetMoveMode(), ViewTool::kMove);
        EXPECT_EQ(e.GetDragMode(), ViewTool::kEditDrag);
        EXPECT_EQ(e.GetPanel()->GetSlider(30)->GetValue(), patch.GetPiece(0)->GetDivisions());
        // Axes first, then the patch in its own coordinates.
        EXPECT_EQ(EdgeObj[0], nullptr);
        EXPECT_EQ(EdgeObj[StoreEdgeCount - 1], &patch);
        for (int i = 0; i < 3; ++i) {
            // The views are zoomed, fitted and panned on purpose. Equal records at the end then
            // show that they were restored, not merely left alone.
            ctrl.GetView(i)->Zoom(Point(0, 7));
            e.ZoomToFit(*ctrl.GetView(i));
        }
        ctrl.GetView(1)->Pan(Point(13, -4));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctrl.GetView(i)->GetOwner(), &ctrl) << i;
    EXPECT_FALSE(patch.IsEditing());
    EXPECT_EQ(Records(), before);
}

TEST_F(PatchEditorTest, ZoomToFitWidensTheNetByAFifteenth) {
    Begin();
    editor->ZoomToFit(Front());
    double ox, oy, oz, sx, sy, sz;
    Front().GetOrigin(ox, oy, oz);
    Front().GetSize(sx, sy, sz);
    // x -2..1, z 0..4.5: 4.5 * 17/15 = 5.1 up, 4:3 makes 6.8 across.
    EXPECT_NEAR(sz, 4.5 * 17 / 15, 1e-9);
    // The net is 3 wide, 3.4 with the margin, which is less than 6.8. So the height decides and
    // the width follows from it.
    EXPECT_NEAR(sx, 4.5 * 17 / 15 * 4 / 3, 1e-9);
}

TEST_F(PatchEditorTest, PickingReachesStrictlyLessThanAThirtiethOfTheView) {
    Begin();
    struct Case {
        int view;
        Vector offset;  // from point 0 at (-2, -2, 0), as a share of the reach
        int marked;
    };
    // 0.9 of the reach picks and 1.0 does not, which pins the strict bound. The axis pointing into
    // the view does not count: 50 reaches off in z still pick in TOP, and 5 off in y in FRONT or
    // in x in SIDE.
    const Case cases[] = {
        // Point 0 is the net's corner: offsets away from the others.
        {0, {-0.9, 0, 0}, 1}, {0, {-1.0, 0, 0}, 0}, {0, {0, -0.7, -0.7}, 1}, {0, {0, 0, 50}, 1},
        {1, {0, 5, -0.9}, 1}, {1, {0, 0, -1.0}, 0}, {2, {5, -0.6, -0.6}, 1}, {2, {5, 0, -1.01}, 0},
    };
    for (const Case& c : cases) {
        View& v = ScreenViews[c.view];
        double sx, sy, sz;
        v.GetSize(sx, sy, sz);
        // The reach comes from the size across the screen, which is y in the SIDE view and x in
        // the other two.
        const double reach = (c.view == 2 ? sy : sx) / 30;
        const Vector p = patch.GetPoint(0).GetVector();
        const Vector w(p.x + c.offset.x * reach, p.y + c.offset.y * reach, p.z + c.offset.z * reach);
        // A pick toggles, so a mark left by the row before would turn this one round.
        patch.UnmarkAll();
        editor->PickPoints(v, w, Point(0, 0), true);
        EXPECT_EQ(patch.CountMarked(), c.marked) << "view " << c.view << " offset " << c.offset.x << ","
                                                 << c.offset.y << "," << c.offset.z;
        EXPECT_EQ(patch.GetPoint(0).IsMarked(), c.marked == 1);
    }
    // A picked point is unmarked again by a second pick.
    patch.UnmarkAll();
    editor->PickPoints(Top(), patch.GetPoint(0).GetVector(), Point(0, 0), true);
    editor->PickPoints(Top(), patch.GetPoint(0).GetVector(), Point(0, 0), true);
    EXPECT_EQ(patch.CountMarked(), 0);
}

TEST_F(PatchEditorTest, ThreeDViewPicksThroughItsCameraOrNotAtAll) {
    Begin();
    View& v = ScreenViews[3];
    EXPECT_EQ(v.GetCamera(), nullptr);
    // The pixel lies in the middle of the view, yet without a camera there is nothing to project
    // the points with, and none is picked.
    editor->PickPoints(v, Vector(), Point(v.Left() + v.Width() / 2, v.Top() + v.Height() / 2), true);
    EXPECT_EQ(patch.CountMarked(), 0);

    Camera* camera = new Camera;
    camera->SetName("CAM");
    camera->SetLocation(Vector(0, -20, 3));
    camera->SetLookAt(Vector(-2, -2, 0));
    ASSERT_TRUE(SceneCameras.Add(camera));
    camera->SetViewport(v.GetInnerRect(), 1.3333);
    v.SetCamera(camera, true);
    editor->RebuildWire();
    v.ResetRedraw(true);
    for (int i = 0; i < 40; ++i) v.ReDraw();
    // The camera looks at point 0: its pixel is the centre.
    Point s;
    ASSERT_TRUE(v.WorldToScreen(patch.GetPoint(0).GetVector(), s));
    // WorldToScreen counts from the view's corner while a pick takes a place on the whole screen,
    // hence Left and Top. The world position is left at its default, as the pixel is what finds
    // the point in this view.
    editor->PickPoints(v, Vector(), Point(s.x + v.Left(), s.y + v.Top()), true);
    EXPECT_EQ(patch.CountMarked(), 1);
    EXPECT_TRUE(patch.GetPoint(0).IsMarked());
    // A band in the 3-D view around the same pixel unmarks it (all marked).
    editor->SelectInRect(v, Vector(), Vector(),
                         Rect(s.x + v.Left() - 3, s.y + v.Top() - 3, s.x + v.Left() + 3, s.y + v.Top() + 3));
    EXPECT_EQ(patch.CountMarked(), 0);
}

TEST_F(PatchEditorTest, BandsMarkByTheTwoPasses) {
    StartScreen();
    ASSERT_TRUE(patch.CreateFlat(2, 1));  // 7 x 4 points, the column x = 0 mid-points
    PatchEditor e(patch, ctrl);
    View& top = ScreenViews[0];
    // Two opposite corners of a band around the whole net, half a unit outside it.
    const Vector a(-3.5, -2.5, 0), b(3.5, 1.5, 0);
    int markable = 0;
    for (int i = 0; i < patch.GetPointCount(); ++i) markable += patch.GetPoint(i).IsMarkable();
    // 7 x 4 makes 28 points, and the four of the column x = 0 cannot be marked. If that changes,
    // the counts in the table below have to change too.
    ASSERT_EQ(markable, 24);
    struct Case {
        const char* what;
        int before;  // 0 none, 1 some, 2 all
        bool select;
        int after;
    };
    // The same rule as for ChooseMarkFlag, seen through the editor: with all marked both bands
    // clear, with none marked both mark all 24, and a mixture follows the kind of band.
    const Case cases[] = {
        {"none, select", 0, true, 24},  {"none, deselect", 0, false, 24}, {"all, select", 2, true, 0},
        {"all, deselect", 2, false, 0}, {"mixed, select", 1, true, 24},   {"mixed, deselect", 1, false, 0},
    };
    for (const Case& c : cases) {
        patch.UnmarkAll();
        if (c.before == 2) patch.MarkAll();
        // One marked point against 23 unmarked ones is enough for a mixture.
        if (c.before == 1) patch.GetPoint(0).Mark();
        if (c.select) {
            e.SelectInRect(top, a, b, Rect());
        } else {
            // The corners are passed the other way round, so a band has to cover the same area
            // whichever corner it was started from.
            e.DeselectInRect(top, b, a, Rect());
        }
        EXPECT_EQ(patch.CountMarked(), c.after) << c.what;
        EXPECT_TRUE(e.PanelValuesStale()) << c.what;
        for (int i = 0; i < patch.GetPointCount(); ++i) {
            if (!patch.GetPoint(i).IsMarkable()) {
                EXPECT_FALSE(patch.GetPoint(i).IsMarked()) << c.what;
            }
        }
    }
    // Bounds are inside: a band ending on a point's coordinates takes it.
    patch.UnmarkAll();
    // A band of no size, exactly on the corner point.
    e.SelectInRect(top, Vector(-3, -2, 0), Vector(-3, -2, 0), Rect());
    EXPECT_EQ(patch.CountMarked(), 1);
}

TEST_F(PatchEditorTest, PopupItemsPerViewAndMarks) {
    StartScreen();
    ASSERT_TRUE(patch.CreateFlat(2, 1));
    PatchEditor e(patch, ctrl);
    // Fills a menu with the given ids, lets the editor work on it and returns the ids left, in
    // menu order. It reads the current marks, so calls before and after marking differ.
    auto items = [&](View& v, std::initializer_list<int32_t> ids) {
        Dialog menu(17);
        for (int32_t id : ids) menu.AddButton(new TextButton(id, Rect(), "x"), false);
        e.AddPopupItems(v, menu);
        std::vector<int32_t> out;
        for (Button* b = menu.FirstButton(); b; b = menu.NextButton(b)) out.push_back(b->GetId());
        return out;
    };
    const auto flat = {2, 3, 5, 6, 7, 8, 11, 12, 13, 14};
    const auto camera = {2, 3, 5, 11, 12, 13, 14};
    // The editor puts the items it keeps into an order of its own and appends its own commands.
    // Nothing is marked yet, so 101 comes without 102. In the 3-D view 12, 13 and 14 are taken
    // out.
    EXPECT_EQ(items(ScreenViews[0], flat), (std::vector<int32_t>{2, 6, 12, 13, 5, 14, 11, 3, 8, 7, 101}));
    EXPECT_EQ(items(ScreenViews[3], camera), (std::vector<int32_t>{2, 5, 11, 3, 101}));
    // With mid-points, MARK ALL stays once everything markable is marked.
    patch.MarkAll();
    EXPECT_EQ(items(ScreenViews[3], camera), (std::vector<int32_t>{2, 5, 11, 3, 101, 102}));
    // A net of one piece has no mid-points. All 16 points can be marked, and then 101 gives way to
    // 102.
    ASSERT_TRUE(patch.CreateFlat(1, 1));
    patch.MarkAll();
    EXPECT_EQ(items(ScreenViews[3], camera), (std::vector<int32_t>{2, 5, 11, 3, 102}));

    // The commands and their counterparts.
    e.PopupCommand(ScreenViews[0], 102);
    EXPECT_EQ(patch.CountMarked(), 0);
    // The counterpart depends on the state the last command left: 101 after everything was
    // unmarked, 102 after everything was marked, and 10 once 7 has switched the grid off.
    EXPECT_EQ(e.PopupCounterpart(ScreenViews[0]), 101);
    e.PopupCommand(ScreenViews[0], 101);
    EXPECT_EQ(patch.CountMarked(), 16);
    EXPECT_EQ(e.PopupCounterpart(ScreenViews[0]), 102);
    e.PopupCommand(ScreenViews[0], 7);
    EXPECT_FALSE(ScreenViews[0].IsGridOn());
    EXPECT_EQ(e.PopupCounterpart(ScreenViews[0]), 10);
}

TEST_F(PatchEditorTest, PickingModesRefuseUnlessExactlyOnePointIsPicked) {
    Begin();
    struct Case {
        int32_t mode;
        const char* what;
    };
    const Case cases[] = {{11, "move"}, {13, "uniform scale"}, {16, "scale"}, {19, "rotate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before moved point 5, so the net is made anew. The points were changed behind
        // the editor's back, so the wireframe has to be rebuilt as well.
        ShapeNet(patch);
        editor->RebuildWire();
        View& top = Top();
        const Vector p = patch.GetPoint(5).GetVector();
        // Slightly beside point 5 and within its reach, while the nearest neighbours are a whole
        // unit away. So exactly one point can be picked.
        const Vector w(p.x + 0.05, p.y, 0);
        // One point: moved or changed, and released at the end.
        patch.UnmarkAll();
        const auto before = Points(patch);
        editor->SetMoveMode(c.mode);
        auto start = [&](const Vector& at) {
            if (c.mode == 11) editor->StartMove(top, at, Point(0, 0));
            if (c.mode == 13 || c.mode == 16) editor->StartScale(top, at, Point(0, 0));
            if (c.mode == 19) editor->StartRotate(top, at, Point(0, 0));
        };
        // Move and Scale take an offset from the start, but Rotate takes a position, so it gets w
        // plus the offset. Uniform scaling is fed the same amount on all three axes.
        auto step = [&](const Vector& d) {
            if (c.mode == 11) editor->Move(top, d, Point(0, 0));
            if (c.mode == 13 || c.mode == 16) editor->Scale(top, c.mode == 13 ? Vector(d.x, d.x, d.x) : d, Point(0, 0));
            if (c.mode == 19) editor->Rotate(top, Vector(w.x + d.x, w.y + d.y, 0), Point(0, 0));
        };
        auto end = [&] {
            if (c.mode == 11) editor->EndMove(top, w, Point(0, 0));
            if (c.mode == 13 || c.mode == 16) editor->EndScale(top, w, Point(0, 0));
            if (c.mode == 19) editor->EndRotate(top, w, Point(0, 0));
        };
        start(w);
        // Nothing was marked, so the start fell back to the picking mode one below: 11 became 10,
        // 13 became 12, 16 became 15 and 19 became 18.
        EXPECT_EQ(editor->GetMoveMode(), c.mode - 1);
        EXPECT_TRUE(editor->IsDragAllowed());
        EXPECT_EQ(patch.CountMarked(), 1);
        step(Vector(0.5, 0.25, 0));
        end();
        // A point picked for one drag is released at its end, whereas points marked beforehand
        // keep their marks.
        EXPECT_EQ(patch.CountMarked(), 0);
        const auto after = Points(patch);
        for (int i = 0; i < patch.GetPointCount(); ++i) {
            const bool moved = after[size_t(i)].x != before[size_t(i)].x || after[size_t(i)].y != before[size_t(i)].y;
            EXPECT_EQ(moved, i == 5) << "point " << i;
            // z points into the TOP view, so no drag there may touch it, not even for point 5.
            EXPECT_EQ(after[size_t(i)].z, before[size_t(i)].z) << "point " << i;
        }
        // Two points within reach: refused, both unmarked, nothing moves.
        double ox, oy, oz;
        top.GetOrigin(ox, oy, oz);
        // A thirtieth of 200 is about 6.7, more than the net is wide, so one pick reaches all the
        // points and is ambiguous.
        top.SetSize(200, 150, 200);
        // Set again, because the first drag left the picking mode behind.
        editor->SetMoveMode(c.mode);
        start(w);
        EXPECT_FALSE(editor->IsDragAllowed());
        EXPECT_EQ(patch.CountMarked(), 0);
        // The calls of a drag go on after a refused start, and they must change nothing.
        step(Vector(0.5, 0.25, 0));
        end();
        EXPECT_EQ(Points(patch)[5].x, after[5].x);
        // The next row needs the small reach again.
        top.ZoomToBox(-4, -4, -1, 4, 4, 5);
    }
}

TEST_F(PatchEditorTest, DragsKeepTheAxesTheyMust) {
    Begin();
    // Uniform scaling in a TOP view never changes z.
    for (int i : {0, 5, 15}) patch.GetPoint(i).Mark();
    const auto before = Points(patch);
    editor->SetMoveMode(ViewTool::kUniformScale);
    // The press point is the base of the ratio: 0.5 more on a start of 1 gives 1 + 0.5 / 1 = 1.5,
    // taken about the origin. Point 15 goes from x 1 to 1.5 and point 0 from -2 to -3.
    editor->StartScale(Top(), Vector(1, 1, 0), Point(0, 0));
    EXPECT_TRUE(editor->IsUniform());
    editor->Scale(Top(), Vector(0.5, 0.5, 0.5), Point(0, 0));
    editor->EndScale(Top(), Vector(), Point(0, 0));
    auto after = Points(patch);
    for (int i : {0, 5, 15}) {
        EXPECT_EQ(after[size_t(i)].z, before[size_t(i)].z) << i;
        EXPECT_NE(after[size_t(i)].x, before[size_t(i)].x) << i;
        // x and y by one ratio: 1.5 (the larger of 0.5 / 1 on both axes).
        EXPECT_NEAR(after[size_t(i)].x, before[size_t(i)].x * 1.5, 1e-9) << i;
        EXPECT_NEAR(after[size_t(i)].y, before[size_t(i)].y * 1.5, 1e-9) << i;
    }
    // The points were marked before the drag, so they stay marked and serve the next steps.
    EXPECT_EQ(patch.CountMarked(), 3);

    // A rotation in a 3-D view changes nothing.
    const auto turned = Points(patch);
    editor->SetMoveMode(ViewTool::kRotate);
    editor->StartRotate(ScreenViews[3], Vector(1, 0, 0), Point(0, 0));
    editor->Rotate(ScreenViews[3], Vector(0, 1, 0), Point(0, 0));
    editor->EndRotate(ScreenViews[3], Vector(), Point(0, 0));
    after = Points(patch);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].x, turned[i].x);

    // Rotation about the centroid keeps the marked points' distance to it.
    Vector c0;
    patch.GetMarkedCentre(c0);
    editor->SetMoveMode(ViewTool::kRotateCentroid);
    // Starts one unit to the right of the centroid and ends one unit above it, a quarter turn in
    // the x and z of the FRONT view.
    editor->StartRotate(Front(), Vector(c0.x + 1, 0, c0.z), Point(0, 0));
    EXPECT_NEAR(editor->GetCentre().x, c0.x, 1e-12);
    editor->Rotate(Front(), Vector(c0.x, 0, c0.z + 1), Point(0, 0));
    editor->EndRotate(Front(), Vector(), Point(0, 0));
    after = Points(patch);
    for (int i : {0, 5, 15}) {
        const double r0 = std::hypot(turned[size_t(i)].x - c0.x, turned[size_t(i)].z - c0.z);
        const double r1 = std::hypot(after[size_t(i)].x - c0.x, after[size_t(i)].z - c0.z);
        EXPECT_NEAR(r0, r1, 1e-9) << i;
        EXPECT_EQ(after[size_t(i)].y, turned[size_t(i)].y) << i;  // about Y in a FRONT view
    }

    // With nothing marked a centroid mode refuses the whole drag.
    patch.UnmarkAll();
    // A centroid mode has no picking mode to fall back to, and without marks there is no centroid.
    editor->SetMoveMode(ViewTool::kScaleCentroid);
    editor->StartScale(Top(), Vector(1, 1, 0), Point(0, 0));
    EXPECT_FALSE(editor->IsDragAllowed());
}

TEST_F(PatchEditorTest, StrangeModesAreLogged) {
    Begin();
    // 7 is no mode of the table. It is logged by the mode check and by the rotate and scale
    // starts, each under its own text, and the searches below look for all of them.
    editor->SetMoveMode(7);
    editor->StartRotate(Top(), Vector(), Point(0, 0));
    editor->StartScale(Top(), Vector(), Point(0, 0));
    editor->HandleButton(99);  // nothing but done
    editor->SetMoveMode(10);
    editor->HandleInput();  // the switches are not stale
    // The L key leaves mode 10 as it is, but the editor then tries to show that mode on its
    // switches. None stands for 10, so the mode is logged.
    Keys("l");
    editor->HandleInput();
    editor->HandleInput();
    const std::string log = Log();
    EXPECT_NE(log.find("BEZCHK: Strange mode 7"), std::string::npos);
    EXPECT_NE(log.find("BEZED: StartRot() mode is 7"), std::string::npos);
    EXPECT_NE(log.find("BEZED: StartScale() mode is 7"), std::string::npos);
    EXPECT_NE(log.find("BEZED: Strange MoveMode : 10"), std::string::npos);
    // Still set from button 99 above: the input handled since then does not take it back.
    EXPECT_TRUE(editor->IsDone());
}

TEST_F(PatchEditorTest, KeysAndTheirStatusFields) {
    Begin();
    struct Case {
        const char* key;
        int32_t modeBefore;
        bool uniformBefore;
        int32_t modeAfter;
    };
    // L: the centroid mode of the group.
    const Case cases[] = {{"l", 19, false, 20}, {"L", 16, true, 17}, {"l", 13, false, 14}, {"l", 11, false, 11}};
    for (const Case& c : cases) {
        editor->SetMoveMode(c.modeBefore);
        Keys(c.key);
        editor->HandleInput();
        EXPECT_EQ(editor->GetMoveMode(), c.modeAfter) << c.key << " " << c.modeBefore;
        EXPECT_EQ(GetKey(false), 0) << "the key is taken";
    }
    // Left set by the third row, where 13 became 14, and kept by the last, since mode 11 does not
    // touch the flag.
    EXPECT_TRUE(editor->IsUniform());
    // A key changes the mode at once but the panel only catches up in a later turn, hence one more
    // call before the switches are read.
    editor->HandleInput();
    EXPECT_TRUE(editor->GetPanel()->GetSwitch(42)->GetState());
    // The last row ended in mode 11, which lights 42 and none of the others.
    EXPECT_FALSE(editor->GetPanel()->GetSwitch(43)->GetState());

    Keys("y");
    editor->HandleInput();
    EXPECT_FALSE(AxisFreeY);
    // The field is pressed in while the axis is arrested, so its state is the opposite of the free
    // flag.
    EXPECT_TRUE(StatusFieldY->GetState());
    // Two keys need two turns, as one turn takes one key. The capital Y frees the axis that the
    // small one arrested.
    Keys("Y z");
    editor->HandleInput();
    editor->HandleInput();
    EXPECT_TRUE(AxisFreeY);
    EXPECT_FALSE(StatusFieldY->GetState());
    EXPECT_FALSE(AxisFreeZ);
    EXPECT_TRUE(StatusFieldZ->GetState());

    // '-' and '+' on the view under the mouse.
    const Rect& side = Side().GetInnerRect();
    MoveTo(side.CenterX(), side.CenterY());
    Keys("-");
    editor->HandleInput();
    EXPECT_TRUE(Side().IsDisabled());
    Keys("+");
    editor->HandleInput();
    EXPECT_FALSE(Side().IsDisabled());
    EXPECT_TRUE(Side().IsShown());

    // A key that is not the editor's is left for the panel.
    Keys("q");
    editor->HandleInput();
    EXPECT_EQ(GetKey(true), 'q');
    Keys("F10");
    editor->HandleInput();
    EXPECT_TRUE(editor->IsDone());
}

TEST_F(PatchEditorTest, PanelButtonsApplyToThePatch) {
    Begin();
    const auto before = Points(patch);
    editor->HandleButton(52);
    EXPECT_EQ(Points(patch)[7].y, -before[7].y);
    EXPECT_EQ(Points(patch)[7].x, before[7].x);
    // A second mirror puts the net back as it was.
    editor->HandleButton(52);
    editor->HandleButton(110);
    EXPECT_EQ(patch.CountMarked(), 16);
    editor->HandleButton(112);
    EXPECT_EQ(patch.CountMarked(), 0);
    editor->HandleButton(48);
    EXPECT_FALSE(patch.GetShowNet());
    editor->HandleButton(50);
    EXPECT_TRUE(editor->IsLiveRedraw());
    // The buttons changed the patch and the editor; the panel's switches and its label take the
    // new values in this turn.
    editor->HandleInput();
    EXPECT_FALSE(editor->GetPanel()->GetSwitch(48)->GetState());
    EXPECT_TRUE(editor->GetPanel()->GetSwitch(50)->GetState());
    // Label 105 shows the number of marked points, none after button 112.
    EXPECT_STREQ(editor->GetPanel()->GetLabel(105)->GetText(), "0");
    // Setting the slider does not touch the patch by itself. Its button command carries the value
    // over.
    editor->GetPanel()->GetSlider(30)->SetValue(3);
    editor->HandleButton(30);
    EXPECT_EQ(patch.GetPiece(0)->GetDivisions(), 3);
    for (int32_t id : {40, 41, 42, 43, 44, 49}) {
        editor->HandleButton(id);
        // Choosing a mode marks the switches as out of date, and the next turn redraws them with
        // the chosen one lit.
        EXPECT_TRUE(editor->ModeSwitchesStale());
        editor->HandleInput();
        EXPECT_TRUE(editor->GetPanel()->GetSwitch(id)->GetState()) << id;
    }
}

// Snapping through the panel as a user does it: the button, the box, a typed step.
TEST_F(PatchEditorTest, SnapThroughTheBox) {
    Begin();
    // 0.3 lies on no multiple of 0.5, so an axis that was snapped can be told from one that was
    // left alone.
    patch.GetPoint(5).x = 0.3;
    patch.GetPoint(5).y = 0.3;
    patch.GetPoint(5).z = 0.3;
    patch.GetPoint(5).Mark();
    const auto before = Points(patch);
    const Point snap = PanelPoint(54);
    // 0 changes nothing, neither the points nor the step.
    Play(ClickAt(snap) + "wait 10\ntype 0\nkey Enter\nwait 10\n");
    // A typed 0 is refused by the step parser, so the old step of 0.1 stays in force too.
    EXPECT_EQ(Points(patch)[5].x, 0.3);
    EXPECT_EQ(PatchEditor::SnapStep, 0.1);
    // With Y arrested, x and z go to the grid of 0.5 and y stays.
    Keys("y");
    editor->HandleInput();
    Play(ClickAt(snap) + "wait 10\n" + ShotLine("patch-editor-snap-box") + "type 0.5\nkey Enter\nwait 10\n");
    // 0.3 / 0.5 is 0.6, which rounds to 1, so the coordinate goes up to 0.5.
    EXPECT_DOUBLE_EQ(Points(patch)[5].x, 0.5);
    EXPECT_DOUBLE_EQ(Points(patch)[5].y, 0.3);
    EXPECT_DOUBLE_EQ(Points(patch)[5].z, 0.5);
    // The typed step is kept for the next snap.
    EXPECT_EQ(PatchEditor::SnapStep, 0.5);
    EXPECT_EQ(Points(patch)[6].x, before[6].x) << "unmarked points stay";
    // Every axis arrested: the error box, nothing else.
    AxisFreeX = AxisFreeZ = 0;
    // Put back off the grid. A snap would move it to 0.5 again and so be seen.
    patch.GetPoint(5).x = 0.3;
    Play(ClickAt(snap) + "wait 10\n" + ShotLine("patch-editor-arrested") + "key Esc\nwait 10\n");
    EXPECT_EQ(Points(patch)[5].x, 0.3);
}

// The session a new user would try: in each of TOP, FRONT and SIDE, each
// panel mode chosen by its switch, two points marked by a band, dragged.
TEST_F(PatchEditorTest, ScriptedSessionInEveryViewAndMode) {
    Begin();
    // The records are wanted as they are without an editor, so the one made by Begin is ended
    // first and a new one is made for the session.
    const std::string records = [&] {
        editor.reset();
        const std::string r = Records();
        editor = std::make_unique<PatchEditor>(patch, ctrl);
        return r;
    }();
    struct Mode {
        int32_t id;
        const char* what;
    };
    const Mode modes[] = {{42, "move"}, {41, "rotate"}, {44, "rotate centre"},
                          {40, "scale"}, {49, "uniform"}, {43, "scale centre"}};
    for (int view = 0; view < 3; ++view) {
        View& v = ScreenViews[view];
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(v.GetType() == kTopView ? "TOP " : v.GetType() == kFrontView ? "FRONT " : "SIDE ") +
                         m.what);
            ShapeNet(patch);
            editor->RebuildWire();
            const auto before = Points(patch);
            // Points 5 and 6 (TOP: x -1 and 0 on row 1) by a band around them.
            const Point a = At(v, 5), b = At(v, 6);
            // Four pixels of room around both points: enough to take them in, too little to reach
            // their neighbours.
            const Point lo(std::min(a.x, b.x) - 4, std::min(a.y, b.y) - 4), hi(std::max(a.x, b.x) + 4, std::max(a.y, b.y) + 4);
            const Point from = At(v, 6);
            const Point to(from.x + 25, from.y - 18);
            // The click chooses the mode, the drag with Shift held draws the band, and the bare
            // hold lets Shift go. Without that release the last drag would draw a second band
            // instead of editing.
            Play(ClickAt(PanelPoint(m.id)) + "hold Shift\n" + DragFromTo(lo, hi) + "hold\n" + DragFromTo(from, to));
            // Everything below is about these two points, so there is no use in going on without
            // them.
            ASSERT_EQ(patch.CountMarked(), 2) << "the band marked both, the drag kept them";
            EXPECT_TRUE(editor->GetPanel()->GetSwitch(m.id)->GetState());
            const auto after = Points(patch);
            // The index of the axis pointing into the view: z for TOP, y for FRONT, x for SIDE. No
            // mode may change that coordinate.
            const int across = v.GetType() == kTopView ? 2 : v.GetType() == kFrontView ? 1 : 0;
            for (int i = 0; i < 16; ++i) {
                const bool changed = after[size_t(i)].x != before[size_t(i)].x || after[size_t(i)].y != before[size_t(i)].y ||
                                     after[size_t(i)].z != before[size_t(i)].z;
                EXPECT_EQ(changed, i == 5 || i == 6) << "point " << i;
                EXPECT_EQ(after[size_t(i)][across], before[size_t(i)][across]) << "point " << i << " across the view";
            }
            // The marked points have to follow the mouse, so the expected shift is the world
            // distance between the two pixels of the drag. The axis into the view says nothing
            // here and is skipped.
            if (m.id == 42) {
                Vector w0, w1;
                v.ScreenToWorld(from, w0);
                v.ScreenToWorld(to, w1);
                for (int c = 0; c < 3; ++c) {
                    if (c == across) continue;
                    EXPECT_NEAR(after[6][c] - before[6][c], w1[c] - w0[c], 1e-6) << "axis " << c;
                }
            }
            if (m.id == 41) {
                // About the origin: the in-plane radius stays.
                auto r = [&](const Vector& p) { return std::hypot(p[(across + 1) % 3], p[(across + 2) % 3]); };
                // Steps of 1 and 2 from the axis across, modulo 3, give the two axes in the plane:
                // for FRONT, 1 leads to 2 and 0, which are z and x.
                EXPECT_NEAR(r(after[6]), r(before[6]), 1e-9);
            }
            // Marks left over would make the next band find both points marked and clear them.
            patch.UnmarkAll();
            editor->RebuildWire();
        }
    }
    // Mirrored on X by its button, zoomed with Alt held.
    const auto pre = Points(patch);
    Play(ClickAt(PanelPoint(51)));
    // Nothing is marked at this point, so the mirror is seen to take the whole net.
    EXPECT_EQ(Points(patch)[3].x, -pre[3].x);
    EXPECT_EQ(Points(patch)[3].y, pre[3].y);
    double s0x, s0y, s0z, s1x, s1y, s1z;
    Top().GetSize(s0x, s0y, s0z);
    const Point centre(Top().GetInnerRect().CenterX(), Top().GetInnerRect().CenterY());
    Play("hold Alt\n" + DragFromTo(centre, Point(centre.x, centre.y + 20)) + "hold\n");
    Top().GetSize(s1x, s1y, s1z);
    // The size is the stretch of world the view shows, so zooming in makes it smaller. Dragging
    // down with Alt held does that.
    EXPECT_LT(s1x, s0x) << "zoomed in";
    // The last one as a person sees it.
    Play(ClickAt(PanelPoint(110)) + "wait 5\n" + ShotLine("patch-editor"));
    Play(ClickAt(PanelPoint(99)) + "wait 3\n");
    EXPECT_TRUE(editor->IsDone());
    // The views are given back here, so the records can be compared only afterwards.
    editor.reset();
    EXPECT_EQ(Records(), records) << "every view's record as before";

    // The scene's record of the patch holds the edited points.
    const auto edited = Points(patch);
    {
        DataFile out;
        ASSERT_TRUE(out.Open("PATCH.BIN", DataFile::kWrite | DataFile::kBinary));
        // The reader below has to be set to the same version as this writer.
        out.SetVersion(36);
        patch.Save(out);
        out.Close();
    }
    DataFile in;
    ASSERT_TRUE(in.Open("PATCH.BIN", DataFile::kRead | DataFile::kBinary));
    in.SetVersion(36);
    uint8_t kind = 0;
    // The kind comes first in the record and has to be read off before the loader, which is told
    // the kind and reads on from there.
    ASSERT_TRUE(in.ReadByte(kind));
    bool known = false;
    std::unique_ptr<Obj> back(LoadObjectOfKind(kind, in, known));
    ASSERT_TRUE(back);
    // Checked before the cast below, which checks nothing itself.
    ASSERT_EQ(back->GetKind(), kBezierPatch);
    const auto reread = Points(static_cast<Patch&>(*back));
    ASSERT_EQ(reread.size(), edited.size());
    for (size_t i = 0; i < edited.size(); ++i) {
        // Compared exactly: a save and a load must give back the very same numbers.
        EXPECT_EQ(reread[i].x, edited[i].x);
        EXPECT_EQ(reread[i].y, edited[i].y);
        EXPECT_EQ(reread[i].z, edited[i].z);
    }
}

// A marked point's square in the selected colour, erased to the background.
TEST_F(PatchEditorTest, MarksAreSquaresAroundThePoints) {
    Begin();
    patch.GetPoint(5).Mark();
    const Point p = At(Top(), 5);
    editor->DrawMarks(&Top(), true);
    // The square reaches two pixels to either side of the point, so both probes lie on its edge
    // and not on the point itself.
    EXPECT_EQ(uitest::Pixel(p.x - 2, p.y), SelectedColor);
    EXPECT_EQ(uitest::Pixel(p.x + 2, p.y + 1), SelectedColor);
    // No view given does not mean none: the mark drawn in TOP is erased by it as well.
    editor->DrawMarks(nullptr, false);
    EXPECT_EQ(uitest::Pixel(p.x - 2, p.y), BlackColor);
}

// Zoomed in far, the points land clamped at the int range's ends: their
// squares are left out, not computed into an overflow.
TEST_F(PatchEditorTest, MarksFarOutsideAZoomedViewAreLeftOut) {
    Begin();
    // The view is 320 pixels wide here, so one world unit spans about 320 / 8e-9 = 4e10 pixels,
    // far more than an int holds.
    Top().SetSize(8e-9, 8e-9, 8e-9);
    int clamped = 0;
    for (int i = 0; i < patch.GetPointCount(); ++i) {
        Point p;
        Top().WorldToScreen(patch.GetPoint(i).GetVector(), p);
        // Points that still have a real pixel stay unmarked, so that a square drawn for one of
        // them cannot disturb the count.
        if (p.x != INT_MIN && p.x != INT_MAX && p.y != INT_MIN && p.y != INT_MAX) continue;
        patch.GetPoint(i).Mark();
        ++clamped;
    }
    // Without a clamped point the comparison below would pass without testing anything.
    ASSERT_GT(clamped, 0);
    // Counts the pixels of the whole screen in the selected colour. The panel may use that colour
    // too, so the counts before and after are compared instead of asking for zero.
    const auto selected = [] {
        const std::vector<uint8_t> all = uitest::Snapshot();
        return std::count(all.begin(), all.end(), uint8_t(SelectedColor));
    };
    const auto before = selected();
    editor->DrawMarks(&Top(), true);
    EXPECT_EQ(selected(), before) << "no square of a marked point";
}

TEST_F(PatchEditorTest, ScreenAt640x480x16) {
    Begin(uitest::k640x480x16);
    // Marks all the points, so the label read at the end has to say 16.
    editor->HandleButton(110);
    Play("wait 20\n" + ShotLine("patch-editor"));
    // The panel fits its strip and every one of its buttons lies inside.
    const Rect& area = EditPanelArea;
    for (Button* b = editor->GetPanel()->FirstButton(); b; b = editor->GetPanel()->NextButton(b)) {
        EXPECT_TRUE(b->GetRect().x0 >= area.x0 && b->GetRect().x1 <= area.x1 && b->GetRect().y0 >= area.y0 &&
                    b->GetRect().y1 <= area.y1)
            << b->GetId();
        if (b->GetType() == kTextButtonKind || b->GetType() == kSwitchButtonKind) {
            EXPECT_LE(ScreenCanvas->TextWidth(b->GetText()), b->GetRect().x1 - b->GetRect().x0) << b->GetText();
        }
    }
    EXPECT_STREQ(editor->GetPanel()->GetLabel(105)->GetText(), "16");
}

TEST_F(PatchEditorTest, EditPatchRunsUntilDone) {
    StartScreen();
    ShapeNet(patch);
    // F10 from the keyboard ends the run.
    Keys("F10");
    // Returns when the editor is done, so the key has to be waiting before the call. No editor is
    // made by the test, as this function runs its own.
    EditPatch(patch, ctrl);
    // The run has cleaned up after itself: the patch is out of editing and the views belong to the
    // controller again.
    EXPECT_FALSE(patch.IsEditing());
    EXPECT_EQ(ctrl.GetView(0)->GetOwner(), &ctrl);
}

}  // namespace
