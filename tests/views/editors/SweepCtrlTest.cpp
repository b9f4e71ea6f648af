// The sweep editor in the screen's full-area view: its set-up per sweep
// kind, the node rules (what may be deleted, the curve state), the pop-up,
// the panel's fields and buttons, the keys, and scripted sessions of each
// kind whose results are saved and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/group/ObjectFactory.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjKind.h"
#include "tests/views/editors/EditorTestSupport.h"
#include "ui/interaction/ComboButton.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/ListButton.h"
#include "views/WireView.h"
#include "views/editors/SweepCtrl.h"

namespace {

// Any kind other than the two named falls to the taper, so a wrong byte yields a TaperSweep rather
// than null.
std::unique_ptr<Sweep> MakeSweep(uint8_t kind) {
    switch (kind) {
        case kTransSweep: return std::make_unique<TransSweep>(1);
        case kRotatSweep: return std::make_unique<RotatSweep>(2);
        default: return std::make_unique<TaperSweep>(3);
    }
}

// An outline of n nodes on a circle of radius 2, every node ON CURVE.
void Ring(Sweep& s, int n, int32_t type) {
    // Clearing first makes the count exactly n whatever outline the sweep began with. Node 0 lands
    // at (2, 0) and the rest follow counter-clockwise; the nodes change without the editor
    // knowing, so tests that need the drawn outline call RebuildWire() afterwards.
    s.DeleteAll();
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        s.Append(SweepNode::Make(2 * std::cos(a), 2 * std::sin(a), SweepNode::kOnCurve));
    }
    s.SetSplineType(type);
}

// Counts from 0 at the head by following Next(). There is no range check here, so the caller must
// pass an index that Next() can reach.
SweepNode* NodeAt(Sweep& s, int n) {
    SweepNode* node = s.Head();
    while (n-- > 0) node = s.Next(node);
    return node;
}

// One fixture object serves a whole test, so tests that go through several kinds call TearDown()
// and SetUp() between them to get a fresh screen.
class SweepCtrlTest : public edtest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // SnapStep is static and outlives each editor. A value typed into the snap box by one test
        // would otherwise carry over into the next.
        SweepCtrl::SnapStep = 0.1;
    }
    void TearDown() override {
        // The editor goes first: it refers to the sweep and holds the fifth screen view, so it has
        // to let go of both before the base class takes its set-up down.
        editor.reset();
        // Called even if no file dialog was set up, which covers a session that an ASSERT ends
        // between InitFileDialog() and its own DoneFileDialog().
        DoneFileDialog();
        EditorTest::TearDown();
    }
    // Brings up the screen, then the sweep, then the editor on it. The editor of an earlier
    // Begin() must be gone by now, because assigning the new sweep destroys the one it refers to.
    void Begin(uint8_t kind, int mode = uitest::k800x600x256) {
        StartScreen(mode);
        // The edit panel hides the main views before the editor starts.
        ctrl.HideViews();
        sweep = MakeSweep(kind);
        editor = std::make_unique<SweepCtrl>(*sweep);
        // Tests start from an editor that has already run thirty rounds of its loop, not from one
        // just built.
        for (int i = 0; i < 30; ++i) editor->Step();
    }
    void Play(const std::string& script) {
        PlayWith([&] { editor->Step(); }, script);
    }
    // A call that opens a box first, then the steps while the script plays.
    template <class Call>
    void PlayAfter(Call call, const std::string& script) {
        bool called = false;
        // The call is made from inside the stepping function, so the script is already playing
        // when the box opens and can answer it. The flag limits the call to the first step, since
        // this function runs once per round.
        PlayWith(
            [&] {
                if (!called) {
                    called = true;
                    call();
                }
                editor->Step();
            },
            script);
    }
    View& V() { return *editor->GetView(); }
    // Gives the position at the moment of asking. A script built with ClickAt(NodePoint(1))
    // therefore aims at where the node was before the script started, not at where its earlier
    // lines may have moved it.
    Point NodePoint(int n) {
        SweepNode* node = NodeAt(*sweep, n);
        return ScreenOf(V(), Vector(node->GetX(), node->GetY(), 0));
    }
    Point PanelPoint(int32_t id) { return ButtonAt(*editor->GetPanel(), id); }

    // Declared before the editor so that it is destroyed after it; the editor works on this object
    // by reference.
    std::unique_ptr<Sweep> sweep;
    std::unique_ptr<SweepCtrl> editor;
};

// Checks both ends of the editor's life: what its constructor takes over (view, editing flag,
// panel, edge store) and that its destructor hands the view back.
TEST_F(SweepCtrlTest, EachKindGetsItsPanelAndGivesTheViewBack) {
    struct Case {
        uint8_t kind;
        bool heights;
        std::vector<int32_t> present, absent;
    };
    // Fields 57 and 58 are the top and bottom heights, 61 the rotation segments. A sweep has
    // either the heights and their companions or the segments, so each kind's present list is the
    // absent list of the other sort.
    const Case cases[] = {
        {kTransSweep, true, {57, 58, 51, 202, 203}, {61, 221}},
        {kRotatSweep, false, {61, 221}, {57, 58, 51, 202, 203}},
        {kTaperSweep, true, {57, 58, 51, 202, 203}, {61, 221}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Begin(c.kind);
        WireView& fifth = ScreenViews[4];
        EXPECT_EQ(fifth.GetOwner(), editor.get());
        EXPECT_TRUE(fifth.IsShown());
        EXPECT_FALSE(fifth.IsDisabled());
        EXPECT_TRUE(sweep->IsEditing());
        EXPECT_EQ(editor->HasHeights(), c.heights);
        Dialog& panel = *editor->GetPanel();
        for (int32_t id : c.present) EXPECT_NE(panel.FindButton(id), nullptr) << id;
        for (int32_t id : c.absent) EXPECT_EQ(panel.FindButton(id), nullptr) << id;
        if (c.heights) {
            EXPECT_STREQ(panel.GetEdit(57)->GetText(), FormatDouble(1.0));
            EXPECT_STREQ(panel.GetEdit(58)->GetText(), FormatDouble(0.0));
        } else {
            EXPECT_STREQ(panel.GetEdit(61)->GetText(), "16");
        }
        EXPECT_EQ(panel.GetSlider(30)->GetValue(), 4);
        ListButton* list = panel.GetCombo(45)->GetList();
        EXPECT_EQ(list->GetCount(), 4);
        EXPECT_STREQ(list->GetSelectedText(), "LINEAR");
        // The opened list must fit inside the edit panel with at least 8 pixels to spare above and
        // below.
        EXPECT_GE(list->GetRect().y0, EditPanelArea.y0 + 8);
        EXPECT_LE(list->GetRect().y1, EditPanelArea.y1 - 8);
        // Only the outline is in the store, fitted into the view.
        EXPECT_GT(StoreEdgeCount, 0);
        for (int32_t e = 0; e < StoreEdgeCount; ++e) EXPECT_EQ(EdgeObj[e], sweep.get());
        double sx, sy, sz;
        V().GetSize(sx, sy, sz);
        EXPECT_NEAR(sy, 2 * 5.0 / 3, 1e-9);  // 2 high (and wide), a third more on each side
        // Set to true first, so that the false expected below can only come from the editor
        // closing.
        sweep->SetWireBuilt(true);
        editor.reset();
        EXPECT_EQ(fifth.GetOwner(), nullptr);
        EXPECT_TRUE(fifth.IsDisabled());
        EXPECT_FALSE(fifth.IsShown());
        EXPECT_FALSE(sweep->IsEditing());
        EXPECT_FALSE(sweep->IsWireBuilt());
        // The next kind needs its own screen, and Begin() expects no editor to be left.
        TearDown();
        SetUp();
    }
}

TEST_F(SweepCtrlTest, AnObjectThatIsNoSweepIsNotEdited) {
    StartScreen();
    Cube cube(4);
    EditSweep(&cube);
    EXPECT_NE(Log().find("SWPCTRL: Object is not a sweep!! (2)"), std::string::npos);
    EXPECT_EQ(ScreenViews[4].GetOwner(), nullptr);
    // Null has no result to compare; the test only needs the call to return.
    EditSweep(nullptr);
}

// A spline type has a least number of nodes, and what exceeds it may be deleted: type 1 keeps 2,
// types 2 and 4 keep 3, type 3 keeps 4. So 6 nodes give 6 - 2 = 4 for type 1 but 6 - 4 = 2 for
// type 3.
TEST_F(SweepCtrlTest, DeletableNodesBySplineType) {
    Begin(kTransSweep);
    struct Case {
        int32_t type;
        int n;
        int32_t deletable;
    };
    const Case cases[] = {
        {1, 2, 0}, {1, 3, 1}, {1, 6, 4}, {2, 3, 0}, {2, 4, 1}, {4, 3, 0}, {4, 7, 4}, {3, 4, 0}, {3, 5, 1}, {3, 6, 2},
    };
    for (const Case& c : cases) {
        Ring(*sweep, c.n, c.type);
        EXPECT_EQ(editor->DeletableNodes(), c.deletable) << "type " << c.type << " nodes " << c.n;
    }
    // The ring still has the 6 nodes of the last case, so the 0 comes from the unknown type and
    // not from a short outline.
    sweep->SetSplineType(9);
    EXPECT_EQ(editor->DeletableNodes(), 0);
    EXPECT_NE(Log().find("SWPCTRL: Unknown sweep type"), std::string::npos);
}

// CurveState() looks at the marked nodes only: 1 when they are all ON CURVE or none is marked, 2
// when all are off, 3 when mixed. ToggleCurve() turns states 1 and 3 to off and state 2 to on,
// except that the head, and for a rotational sweep also the last node, stay on.
TEST_F(SweepCtrlTest, CurveStateAndToggle) {
    struct Case {
        uint8_t kind;
        std::vector<int> marked;
        std::vector<int> offBefore;
        int32_t state;
        std::vector<bool> onAfter;  // nodes 0..4
    };
    const Case cases[] = {
        {kTransSweep, {1, 2}, {}, 1, {true, false, false, true, true}},
        {kTransSweep, {0, 1, 4}, {}, 1, {true, false, true, true, false}},  // the first stays on
        {kTransSweep, {1, 2}, {1, 2}, 2, {true, true, true, true, true}},
        {kTransSweep, {1, 2, 3}, {2}, 3, {true, false, false, false, true}},
        {kRotatSweep, {0, 3, 4}, {3}, 3, {true, true, true, false, true}},  // and the rotational's last
        {kTaperSweep, {}, {}, 1, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        Begin(c.kind);
        Ring(*sweep, 5, Sweep::kGlyph);
        for (int i : c.offBefore) NodeAt(*sweep, i)->SetOffCurve();
        for (int i : c.marked) NodeAt(*sweep, i)->Mark();
        EXPECT_EQ(editor->CurveState(), c.state);
        editor->ToggleCurve();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(NodeAt(*sweep, i)->IsOnCurve(), c.onAfter[size_t(i)]) << "node " << i;
        editor.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(SweepCtrlTest, PickingAndBands) {
    Begin(kTransSweep);
    double sx, sy, sz;
    V().GetSize(sx, sy, sz);
    // A pick reaches one fiftieth of the view's width, so it scales with the zoom.
    const double reach = sx / 50;
    // The head is at (-1, -1). An offset of 0.7 of the reach on both axes is a distance of about
    // 0.99 of it, just within; the later pick at half the reach hits the same node and takes its
    // mark away again.
    editor->PickNodes(Vector(-1 + 0.7 * reach, -1 + 0.7 * reach, 0), true);
    EXPECT_TRUE(sweep->Head()->IsMarked());
    editor->PickNodes(Vector(-1 + reach, -1, 0), true);  // exactly the reach: not within
    EXPECT_TRUE(sweep->Head()->IsMarked());
    editor->PickNodes(Vector(-1, -1 + 0.5 * reach, 0), true);
    EXPECT_EQ(sweep->CountMarked(), 0);
    // Bands by the two passes, bounds inside.
    editor->SelectInRect(V(), Vector(-1, -1, 0), Vector(1, 0, 0), Rect());
    EXPECT_EQ(sweep->CountMarked(), 2);
    // The corners come in swapped on x and must still span the same two nodes at y = -1. Both were
    // marked by the band before, so this one clears them.
    editor->SelectInRect(V(), Vector(1, -1, 0), Vector(-1, 0, 0), Rect());
    EXPECT_EQ(sweep->CountMarked(), 0) << "all marked: unmarked";
    // The deselect band marks only if it finds nothing marked inside. Here it takes the two lower
    // nodes; the next band covers all four, finds two marked and clears them.
    editor->DeselectInRect(V(), Vector(-2, -2, 0), Vector(2, 0, 0), Rect());
    EXPECT_EQ(sweep->CountMarked(), 2) << "none marked: marked";
    editor->DeselectInRect(V(), Vector(-2, -2, 0), Vector(2, 2, 0), Rect());
    EXPECT_EQ(sweep->CountMarked(), 0) << "mixed: the deselect band unmarks";
    // The bands changed marks and no HandleInput() has run since to bring the panel up to date.
    EXPECT_TRUE(editor->PanelValuesStale());
}

// Every node a square: marked ones in the selected colour while drawing,
// the others (and all of them drawn plain) in the net colour.
TEST_F(SweepCtrlTest, NodeSquaresShowTheMarks) {
    Begin(kTransSweep);
    NodeAt(*sweep, 1)->Mark();
    editor->DrawMarks(true);
    const Point marked = NodePoint(1), plain = NodePoint(2);
    // Sampled two pixels left of the node, which is still on its square.
    EXPECT_EQ(uitest::Pixel(marked.x - 2, marked.y), SelectedColor);
    EXPECT_EQ(uitest::Pixel(plain.x - 2, plain.y), NetColor);
    editor->DrawMarks(false);
    EXPECT_EQ(uitest::Pixel(marked.x - 2, marked.y), NetColor);
}

// Zoomed in far, the nodes land clamped at the int range's ends: their
// squares are left out, not computed into an overflow.
TEST_F(SweepCtrlTest, NodeSquaresFarOutsideAZoomedViewAreLeftOut) {
    Begin(kTransSweep);
    // Starts at 1 and runs up to the count itself, so it relies on Next() giving a node after the
    // last one too.
    for (int n = 1; n <= sweep->GetCount(); ++n) NodeAt(*sweep, n)->Mark();
    // At this size a node one unit from the middle is 1 / 8e-9 = 1.25e8 view widths away. Times
    // some hundred pixels of width, that is well past the int limit of about 2.1e9.
    V().SetSize(8e-9, 8e-9, 8e-9);
    const std::vector<uint8_t> before = uitest::Snapshot();
    editor->DrawMarks(true);
    // Comparing the whole screen also catches a square drawn in a wrong place, which a probe at
    // one pixel would miss.
    EXPECT_EQ(uitest::Snapshot(), before);
}

TEST_F(SweepCtrlTest, PopupItemsAndCommands) {
    Begin(kTransSweep);
    // Opens a menu at the given point and returns the ids left in it, in order. The menu is gone
    // on return, but a mark that AddPopupItems() put on the node under the mouse stays until
    // PopupCommand() or PopupCancelled().
    auto items = [&](Point at) {
        DragPoint = at;
        Dialog menu(17);
        // Stands in for the general view menu. The editor drops 2, 3, 5 and 11, puts the others in
        // its own order and adds its items from 101 up behind them.
        for (int32_t id : {2, 3, 5, 6, 7, 8, 11, 12, 13, 14}) menu.AddButton(new TextButton(id, Rect(), "x"), false);
        editor->AddPopupItems(V(), menu);
        std::vector<int32_t> out;
        for (Button* b = menu.FirstButton(); b; b = menu.NextButton(b)) out.push_back(b->GetId());
        return out;
    };
    const Point away(V().Left() + 5, V().Top() + 5);
    // A LINEAR outline of 3 nodes offers DELETE NODE; after one deletion it no longer does.
    Ring(*sweep, 3, Sweep::kLinear);
    EXPECT_EQ(items(away), (std::vector<int32_t>{6, 12, 13, 14, 8, 7, 102, 104, 105}));
    Ring(*sweep, 2, Sweep::kLinear);
    EXPECT_EQ(items(away), (std::vector<int32_t>{6, 12, 13, 14, 8, 7, 102, 104}));
    // 102 is MARK ALL and 103 its reverse. With nothing marked only 102 is offered, with
    // everything marked only 103, and with some marked both, as in the GLYPH menu below.
    sweep->MarkAll();
    EXPECT_EQ(items(away), (std::vector<int32_t>{6, 12, 13, 14, 8, 7, 103, 104}));

    // GLYPH with nothing marked: the node under the mouse for the menu.
    Ring(*sweep, 5, Sweep::kGlyph);
    editor->RebuildWire();
    auto glyph = items(NodePoint(2));
    EXPECT_EQ(glyph, (std::vector<int32_t>{6, 12, 13, 14, 8, 7, 101, 102, 103, 104, 105}));
    EXPECT_TRUE(editor->IsPopupMarked());
    Dialog probe(17);
    editor->PopupCommand(V(), 101);
    EXPECT_FALSE(NodeAt(*sweep, 2)->IsOnCurve()) << "OFF CURVE chosen";
    EXPECT_EQ(sweep->CountMarked(), 0) << "and unmarked again";
    EXPECT_FALSE(editor->IsPopupMarked());
    // What the editor names as a command's counterpart once it has run: 102 and 103 answer with
    // each other, while the curve item answers with itself.
    EXPECT_EQ(editor->PopupCounterpart(V()), 101);
    // Now off: the same node offers ON CURVE; a cancelled menu unmarks it.
    items(NodePoint(2));
    {
        // A second menu at the same node, built here because the item's caption has to be read
        // while the menu exists. The node is already marked, so the count of 1 below also shows
        // that opening twice does not mark more.
        DragPoint = NodePoint(2);
        Dialog menu(17);
        editor->AddPopupItems(V(), menu);
        EXPECT_STREQ(menu.FindButton(101)->GetText(), "ON CURVE");
    }
    EXPECT_EQ(sweep->CountMarked(), 1);
    editor->PopupCancelled(V());
    EXPECT_EQ(sweep->CountMarked(), 0);
    // Right next to nothing: no curve item.
    EXPECT_EQ(items(away), (std::vector<int32_t>{6, 12, 13, 14, 8, 7, 102, 104, 105}));
    editor->PopupCancelled(V());
    // MARK ALL keeps what it marked.
    items(NodePoint(1));
    editor->PopupCommand(V(), 102);
    EXPECT_EQ(sweep->CountMarked(), 5);
    EXPECT_EQ(editor->PopupCounterpart(V()), 103);
    editor->PopupCommand(V(), 103);
    EXPECT_EQ(sweep->CountMarked(), 0);
    EXPECT_EQ(editor->PopupCounterpart(V()), 102);
    // The head of the outline stays ON CURVE.
    items(NodePoint(0));
    EXPECT_EQ(sweep->CountMarked(), 1);
    editor->PopupCommand(V(), 101);
    EXPECT_TRUE(sweep->Head()->IsOnCurve());
}

// The cases build on each other, each starting from the heights the last one left. A negative
// bottom becomes 0; a bottom at or above the top, or a top at or below the bottom, is refused and
// the old value kept. "3 4" is refused too, though 3 alone would fit under 7: the whole text has
// to be a number.
TEST_F(SweepCtrlTest, TypedHeightsAndSegments) {
    Begin(kTransSweep);
    auto* trans = static_cast<TransSweep*>(sweep.get());
    struct Case {
        int32_t field;
        const char* text;
        double top, bottom;
    };
    const Case cases[] = {
        {58, "-2", 1, 0},      {58, "0.5", 1, 0.5}, {57, "0.5", 1, 0.5}, {57, "0.25", 1, 0.5},
        {57, "abc", 1, 0.5},   {57, "7", 7, 0.5},   {58, "7", 7, 0.5},   {58, "-2", 7, 0},
        {58, "3 4", 7, 0},     {57, "1e3", 1000, 0},
    };
    for (const Case& c : cases) {
        editor->ApplyField(c.field, c.text);
        EXPECT_EQ(trans->GetTop(), c.top) << c.field << " " << c.text;
        EXPECT_EQ(trans->GetBottom(), c.bottom) << c.field << " " << c.text;
        // The panel is refreshed in HandleInput(), so the field can only be compared after it.
        editor->HandleInput();
        EXPECT_STREQ(editor->GetPanel()->GetEdit(c.field)->GetText(), FormatDouble(c.field == 57 ? c.top : c.bottom))
            << "the field shows the kept value";
    }
    editor.reset();
    TearDown();
    SetUp();
    Begin(kRotatSweep);
    const struct {
        const char* text;
        int segments;
    } segments[] = {{"1", 3}, {"24", 24}, {"70000", 65535}, {"-5", 3}, {"x", 3}, {"2.5", 3}, {"12", 12}};
    // Values are held between 3 and 65535, the largest 16-bit number. These also run in sequence:
    // "-5" has left 3 by the time "x" and "2.5" are typed.
    for (const auto& c : segments) {
        editor->ApplyField(61, c.text);
        EXPECT_EQ(sweep->GetRotationSegments(), c.segments) << c.text;
    }
    editor->HandleInput();
    EXPECT_STREQ(editor->GetPanel()->GetEdit(61)->GetText(), "12");
}

TEST_F(SweepCtrlTest, DeleteButtonFollowsTheMarks) {
    Begin(kTransSweep);
    Ring(*sweep, 6, Sweep::kCubic);
    editor->RebuildWire();
    for (int i : {1, 2, 3}) NodeAt(*sweep, i)->Mark();
    editor->HandleButton(110 + 1);  // unmark all, then mark again: the panel refreshes
    for (int i : {1, 2, 3}) NodeAt(*sweep, i)->Mark();
    // A band far from the outline changes no mark but makes the panel stale. Marking a node
    // directly does not pass through the editor, so without this HandleInput() would have no
    // reason to update the button and the count.
    editor->SelectInRect(V(), Vector(100, 100, 0), Vector(101, 101, 0), Rect());
    editor->HandleInput();
    // A cubic keeps 4 nodes, so 6 - 4 = 2 may go.
    EXPECT_TRUE(editor->GetPanel()->FindButton(56)->IsDisabled()) << "three marked, two may go";
    // The Delete key is then left for the panel.
    Keys("Del");
    editor->HandleInput();
    // With the button disabled the editor must leave the key in the queue. The value is Delete's
    // scan code 53h in the high byte with no character; reading it here also removes it before the
    // next HandleInput().
    EXPECT_EQ(GetKey(true), 0x5300);
    NodeAt(*sweep, 3)->Unmark();
    editor->SelectInRect(V(), Vector(100, 100, 0), Vector(101, 101, 0), Rect());
    editor->HandleInput();
    EXPECT_FALSE(editor->GetPanel()->FindButton(56)->IsDisabled());
    EXPECT_STREQ(editor->GetPanel()->GetLabel(105)->GetText(), "2");
    // The question with the count; NO keeps them, YES deletes both.
    PlayAfter([&] { editor->HandleButton(56); }, "wait 10\n" + ShotLine("sweep-editor-delete-question") + "key N\nwait 5\n");
    EXPECT_EQ(sweep->GetCount(), 6);
    PlayAfter([&] { editor->HandleButton(56); }, "wait 10\nkey Y\nwait 5\n");
    EXPECT_EQ(sweep->GetCount(), 4);
    EXPECT_EQ(sweep->CountMarked(), 0);
    editor->HandleInput();
    EXPECT_TRUE(editor->GetPanel()->FindButton(56)->IsDisabled()) << "a cubic keeps four";
}

// A type is only taken if the outline has the nodes it needs: 3 nodes are too few for a cubic but
// enough for a glyph, and 2 are too few for a quadratic. A refusal opens a box and leaves the type
// alone.
TEST_F(SweepCtrlTest, SplineTypeNeedsEnoughNodes) {
    Begin(kTransSweep);
    Ring(*sweep, 3, Sweep::kLinear);
    PlayAfter([&] { editor->ChooseSplineType(Sweep::kCubic); },
              "wait 10\n" + ShotLine("sweep-editor-too-few") + "key Esc\nwait 5\n");
    EXPECT_EQ(sweep->GetSplineType(), Sweep::kLinear);
    // Called without a script, because an accepted type opens no box that would wait for an
    // answer.
    editor->ChooseSplineType(Sweep::kGlyph);
    EXPECT_EQ(sweep->GetSplineType(), Sweep::kGlyph);
    editor->HandleInput();
    EXPECT_STREQ(editor->GetPanel()->GetCombo(45)->GetList()->GetSelectedText(), "GLYPH");
    Ring(*sweep, 2, Sweep::kLinear);
    PlayAfter([&] { editor->ChooseSplineType(Sweep::kQuadratic); }, "wait 10\nkey Esc\nwait 5\n");
    EXPECT_EQ(sweep->GetSplineType(), Sweep::kLinear);
}

TEST_F(SweepCtrlTest, KeysInsertDeleteAndCoordinates) {
    Begin(kTransSweep);
    const Rect& inner = V().GetInnerRect();
    const Point mid(inner.CenterX(), inner.CenterY());
    // Insert, then the right button: nothing inserted.
    Play("move " + edtest::Pt(mid) + "\nkey Insert\nwait 5\nclick right\nwait 5\n");
    EXPECT_EQ(sweep->GetCount(), 4);
    EXPECT_EQ(GetCursorShape(), kArrowCursor);
    // Insert, then a left click near the bottom edge: a node there.
    const Point edge = ScreenOf(V(), Vector(0.2, -1.1, 0));
    Play("move " + edtest::Pt(mid) + "\nkey Insert\nwait 5\n" + ShotLine("sweep-editor-insert") +
         ClickAt(edge));
    ASSERT_EQ(sweep->GetCount(), 5);
    // The tolerance accepts the node on the edge at -1 as well as at the clicked height of -1.1.
    EXPECT_NEAR(NodeAt(*sweep, 1)->GetY(), -1, 0.2);
    // Delete with nothing marked: the node nearest the click goes.
    Play("key Del\nwait 5\n" + ClickAt(NodePoint(1)));
    EXPECT_EQ(sweep->GetCount(), 4);
    // The old node 1, the corner at x = 1, has its place back, so it was the inserted node that
    // went.
    EXPECT_EQ(NodeAt(*sweep, 1)->GetX(), 1);

    // The coordinates under the mouse, "-" once it leaves the view.
    MoveTo(mid.x, mid.y);
    editor->HandleInput();
    Vector w;
    V().ScreenToWorld(mid, w);
    char text[40];
    std::snprintf(text, sizeof text, "X %8.4f", w.x);
    EXPECT_STREQ(StatusFieldX->GetText(), text);
    std::snprintf(text, sizeof text, "Y %8.4f", w.y);
    EXPECT_STREQ(StatusFieldY->GetText(), text);
    MoveTo(mid.x, EditPanelArea.y0 + 3);
    editor->HandleInput();
    for (SwitchButton* f : {StatusFieldX, StatusFieldY, StatusFieldZ}) EXPECT_STREQ(f->GetText(), "-");

    // X and Y, and Z not the sweep editor's.
    Keys("x");
    editor->HandleInput();
    // The key arrests the axis: the free flag goes to 0 while the status field lights up.
    EXPECT_FALSE(AxisFreeX);
    EXPECT_TRUE(StatusFieldX->GetState());
    Keys("z");
    editor->HandleInput();
    EXPECT_TRUE(AxisFreeZ);
    // Taking the key out also keeps it from being seen by the next HandleInput().
    EXPECT_EQ(GetKey(true), 'z') << "left for the panel";
    Keys("F10");
    editor->HandleInput();
    EXPECT_TRUE(editor->IsDone());
}

TEST_F(SweepCtrlTest, DragsMoveOnlyTheFreeAxes) {
    Begin(kTransSweep);
    sweep->Head()->Mark();
    NodeAt(*sweep, 1)->Mark();
    AxisFreeY = 0;
    // Move() takes the step since the last call, not a position: -1 + 0.5 gives the -0.5 expected
    // for x, while y stays at -1 because its axis is arrested. The empty vector at the end adds
    // nothing.
    editor->StartMove(V(), Vector(-1, -1, 0), Point(0, 0));
    editor->Move(V(), Vector(0.5, 0.5, 0), Point(0, 0));
    editor->EndMove(V(), Vector(), Point(0, 0));
    EXPECT_EQ(sweep->Head()->GetX(), -0.5);
    EXPECT_EQ(sweep->Head()->GetY(), -1);
    // These marks were set before the drag, so the drag must not release them, unlike the node
    // that the rotation below picks up by itself.
    EXPECT_EQ(sweep->CountMarked(), 2);
    AxisFreeY = 1;
    // Nothing marked in the rotate mode: the node under the press, released after.
    sweep->UnmarkAll();
    editor->SetMoveMode(ViewTool::kRotate);
    // The press at (1, 1) is on node 2, which is marked for this drag only. Dragging to (-1, 1) is
    // a quarter turn about the origin and takes the node there.
    editor->StartRotate(V(), Vector(1, 1, 0), Point(0, 0));
    EXPECT_EQ(editor->GetMoveMode(), ViewTool::kRotateFirst);
    EXPECT_TRUE(editor->IsDragAllowed());
    editor->Rotate(V(), Vector(-1, 1, 0), Point(0, 0));
    editor->EndRotate(V(), Vector(), Point(0, 0));
    EXPECT_NEAR(NodeAt(*sweep, 2)->GetX(), -1, 1e-9);
    EXPECT_NEAR(NodeAt(*sweep, 2)->GetY(), 1, 1e-9);
    EXPECT_EQ(sweep->CountMarked(), 0);
    // Strange modes go to the log.
    editor->SetMoveMode(10);
    Keys("l");
    editor->HandleInput();
    editor->HandleInput();
    EXPECT_NE(Log().find("SWPED: Strange MoveMode : 10"), std::string::npos);
    // Neither a rotate nor a scale mode, so both starts must report it.
    editor->SetMoveMode(3);
    editor->StartRotate(V(), Vector(), Point(0, 0));
    editor->StartScale(V(), Vector(), Point(0, 0));
    const std::string log = Log();
    EXPECT_NE(log.find("SWPCHK: Strange mode 3"), std::string::npos);
    EXPECT_NE(log.find("SWPED: StartRot() mode is 3"), std::string::npos);
    EXPECT_NE(log.find("SWPED: StartScale() mode is 3"), std::string::npos);
}

TEST_F(SweepCtrlTest, SnapTouchesXAndYOnly) {
    Begin(kTaperSweep);
    sweep->Head()->SetXY(0.3, 0.3);
    sweep->Head()->Mark();
    // Again an empty band, so that HandleInput() brings the panel in line with the mark set
    // directly on the head.
    editor->SelectInRect(V(), Vector(100, 100, 0), Vector(101, 101, 0), Rect());
    editor->HandleInput();
    AxisFreeX = 0;
    Play(ClickAt(PanelPoint(54)) + "wait 10\n" + ShotLine("sweep-editor-snap-box") + "type 0.5\nkey Enter\nwait 5\n");
    // With X arrested only y is rounded to the step: 0.3 / 0.5 = 0.6 rounds to 1, giving 0.5. The
    // typed step also stays in SnapStep.
    EXPECT_EQ(sweep->Head()->GetX(), 0.3);
    EXPECT_EQ(sweep->Head()->GetY(), 0.5);
    EXPECT_EQ(SweepCtrl::SnapStep, 0.5);
    // All three arrested (Z only through the main screen): the error box.
    AxisFreeY = AxisFreeZ = 0;
    // X is still arrested from above, so now no axis is free. Back at 0.3, a y that stays there
    // shows that nothing was snapped.
    sweep->Head()->SetXY(0.3, 0.3);
    Play(ClickAt(PanelPoint(54)) + "wait 10\n" + ShotLine("sweep-editor-arrested") + "key Esc\nwait 5\n");
    EXPECT_EQ(sweep->Head()->GetY(), 0.3);
}

// Each kind as a new user tries it: nodes inserted and deleted by keys and
// the pop-up, the spline type chosen in the combo, heights and segments
// typed out of range, a glyph imported; the result saved and read back.
TEST_F(SweepCtrlTest, ScriptedSessionsOfEveryKindAreSaved) {
    for (uint8_t kind : {kTransSweep, kRotatSweep, kTaperSweep}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Begin(kind);
        const Rect& inner = V().GetInnerRect();
        // The pop-up opened on the outline as the user sees it, then dismissed.
        const Point on = ScreenOf(V(), kind == kRotatSweep ? Vector(1.5, -0.75, 0) : Vector(0, -1.05, 0));
        Play("move " + edtest::Pt(on) + "\nclick right\nwait 10\n" + ShotLine("sweep-editor-popup") + "key Esc\nwait 5\n");
        EXPECT_EQ(sweep->GetCount(), 4);
        // INSERT NODE and DELETE NODE as the menu hands them over, each with its click.
        PlayAfter([&] { editor->PopupCommand(V(), SweepCtrl::kInsertKey); }, ClickAt(on));
        EXPECT_EQ(sweep->GetCount(), 5);
        EXPECT_EQ(editor->PopupCounterpart(V()), SweepCtrl::kInsertKey);
        PlayAfter([&] { editor->PopupCommand(V(), SweepCtrl::kDeleteKey); }, ClickAt(NodePoint(1)));
        EXPECT_EQ(sweep->GetCount(), 4);
        PlayAfter([&] { editor->PopupCommand(V(), SweepCtrl::kInsertKey); }, ClickAt(on));
        EXPECT_EQ(sweep->GetCount(), 5);
        // Insert by key and delete by key.
        Play("move " + edtest::Pt(Point(inner.CenterX(), inner.CenterY())) + "\nkey Insert\nwait 5\n" +
             ClickAt(ScreenOf(V(), kind == kRotatSweep ? Vector(1.5, 0.75, 0) : Vector(0, 1.05, 0))));
        EXPECT_EQ(sweep->GetCount(), 6);
        Play("key Del\nwait 5\n" + ClickAt(NodePoint(0)));
        EXPECT_EQ(sweep->GetCount(), 5);
        // The combo: QUADRATIC chosen by a press, a drag onto the item and a release.
        ComboButton* combo = editor->GetPanel()->GetCombo(45);
        const Point field(combo->GetRect().CenterX(), combo->GetRect().CenterY());
        ListButton* list = combo->GetList();
        // The item's height below is worked out from the top of the list, so it would hit another
        // entry if the list were scrolled.
        ASSERT_EQ(list->GetFirstVisible(), 1);
        const int row = ScreenCanvas->TextHeight() + 2;
        // The middle of the second row: one pixel of border, one full row, then half of the next.
        // With a text height of 8, row is 10 and the point is 16 pixels below the top.
        const Point item(list->GetRect().x0 + 10, list->GetRect().y0 + 1 + row + row / 2);
        Play("move " + edtest::Pt(field) + "\ndown left\nwait 5\nmove " + edtest::Pt(item) + "\nwait 5\n" +
             ShotLine("sweep-editor-combo") + "up left\nwait 5\n");
        EXPECT_EQ(sweep->GetSplineType(), Sweep::kQuadratic);
        // Typed out of range.
        if (kind == kRotatSweep) {
            Play(ClickAt(PanelPoint(61)) + "wait 3\ntype 70000\nkey Enter\nwait 5\n");
            EXPECT_EQ(sweep->GetRotationSegments(), 65535);
        } else {
            // The two fields treat a negative number differently: the bottom becomes 0, while a
            // top of -1 would lie below the bottom and is refused, leaving 1.
            Play(ClickAt(PanelPoint(58)) + "wait 3\ntype -2\nkey Enter\nwait 5\n");
            Play(ClickAt(PanelPoint(57)) + "wait 3\ntype -1\nkey Enter\nwait 5\n");
            EXPECT_EQ(static_cast<TransSweep&>(*sweep).GetBottom(), 0);
            EXPECT_EQ(static_cast<TransSweep&>(*sweep).GetTop(), 1);
            Play(ClickAt(PanelPoint(57)) + "wait 3\ntype 2.5\nkey Enter\nwait 5\n");
            EXPECT_EQ(static_cast<TransSweep&>(*sweep).GetTop(), 2.5);
        }
        // A glyph imported through the file dialog, its name typed; the type stays.
        dir.Write("HEART.GLY", "[GLYPH]\n0 -2 0\n2 0 1\n1.5 1.5 0\n0 1 1\n-1.5 1.5 0\n-2 0 1\n");
        dir.Write("ZOBRA.INI", "[FILEOPEN]\n");
        ASSERT_EQ(InitFileDialog(dir.Dos("ZOBRA.INI").c_str()), 0);
        Play(ClickAt(PanelPoint(60)) + "wait 30\n" + ShotLine("sweep-editor-import-glyph") +
             "type HEART.GLY\nkey Enter\nwait 10\n");
        DoneFileDialog();
        EXPECT_EQ(sweep->GetCount(), 6);
        // The outline is replaced but not its type, which works because 6 nodes are enough for a
        // quadratic.
        EXPECT_EQ(sweep->GetSplineType(), Sweep::kQuadratic);
        Play("wait 20\n" + ShotLine(kind == kTransSweep ? "sweep-editor" : kind == kRotatSweep ? "sweep-editor-rotat" : "sweep-editor-taper"));
        Play(ClickAt(PanelPoint(99)) + "wait 3\n");
        EXPECT_TRUE(editor->IsDone());
        // The button only sets IsDone(); closing the editor is up to its owner. This is done
        // before saving, so that the sweep is no longer being edited.
        editor.reset();

        // Saved and read back: the outline, the type and the values.
        DataFile out;
        ASSERT_TRUE(out.Open(dir.Dos("SWEEP.BIN").c_str(), DataFile::kWrite | DataFile::kBinary));
        // Reading must be set to the same version as writing.
        out.SetVersion(36);
        sweep->Save(out);
        out.Close();
        DataFile in;
        ASSERT_TRUE(in.Open(dir.Dos("SWEEP.BIN").c_str(), DataFile::kRead | DataFile::kBinary));
        in.SetVersion(36);
        uint8_t k = 0;
        // Save() puts the kind byte first. It is read here because LoadObjectOfKind() expects the
        // kind as an argument and goes on with the data behind it.
        ASSERT_TRUE(in.ReadByte(k));
        EXPECT_EQ(k, kind);
        bool known = false;
        std::unique_ptr<Obj> back(LoadObjectOfKind(k, in, known));
        ASSERT_TRUE(back);
        auto& b = static_cast<Sweep&>(*back);
        EXPECT_EQ(b.GetCount(), 6);
        EXPECT_EQ(b.GetSplineType(), Sweep::kQuadratic);
        EXPECT_EQ(b.Next(b.Head())->GetX(), 2);
        EXPECT_FALSE(b.Next(b.Head())->IsOnCurve());
        if (kind == kRotatSweep) {
            EXPECT_EQ(b.GetRotationSegments(), 65535);
        } else {
            EXPECT_EQ(static_cast<TransSweep&>(b).GetTop(), 2.5);
            EXPECT_EQ(static_cast<TransSweep&>(b).GetBottom(), 0);
        }
        TearDown();
        SetUp();
    }
}

// The file has 3 nodes and a cubic needs 4, so the import is refused as a whole. The head's x of 1
// shows the old outline, since the glyph's first node is at 0.
TEST_F(SweepCtrlTest, GlyphWithTooFewNodesKeepsTheOutlineWithANotice) {
    Begin(kRotatSweep);
    sweep->SetSplineType(Sweep::kCubic);
    dir.Write("TINY.GLY", "[GLYPH]\n0 0 0\n1 0 1\n1 1 0\n");
    PlayAfter([&] { editor->ImportGlyphFrom(dir.Dos("TINY.GLY").c_str()); },
              "wait 10\n" + ShotLine("sweep-editor-glyph-too-few") + "key Esc\nwait 5\n");
    EXPECT_EQ(sweep->GetCount(), 4);
    EXPECT_EQ(sweep->Head()->GetX(), 1);
    // A missing file: silent, unchanged.
    editor->ImportGlyphFrom(dir.Dos("NONE.GLY").c_str());
    EXPECT_EQ(sweep->GetCount(), 4);
}

// The small screen leaves the panel the least room: each button must lie inside the edit panel,
// and captions must be no wider than their buttons.
TEST_F(SweepCtrlTest, ScreenAt640x480x16) {
    Begin(kTransSweep, uitest::k640x480x16);
    Ring(*sweep, 7, Sweep::kGlyph);
    NodeAt(*sweep, 2)->SetOffCurve();
    NodeAt(*sweep, 2)->Mark();
    // Node 2 is off and node 3 on, so the count in the panel gets the addition MIXED.
    NodeAt(*sweep, 3)->Mark();
    editor->RebuildWire();
    // The view was fitted to the first outline, and the ring of radius 2 reaches further out.
    editor->ZoomToFit(V());
    editor->SelectInRect(V(), Vector(100, 100, 0), Vector(101, 101, 0), Rect());
    Play("wait 20\n" + ShotLine("sweep-editor"));
    EXPECT_STREQ(editor->GetPanel()->GetLabel(105)->GetText(), "2 (MIXED)");
    for (Button* b = editor->GetPanel()->FirstButton(); b; b = editor->GetPanel()->NextButton(b)) {
        const Rect& r = b->GetRect();
        EXPECT_TRUE(r.x0 >= EditPanelArea.x0 && r.x1 <= EditPanelArea.x1 && r.y0 >= EditPanelArea.y0 &&
                    r.y1 <= EditPanelArea.y1)
            << b->GetId();
        if (b->GetType() == kTextButtonKind || b->GetType() == kSwitchButtonKind || b->GetType() == kLabelButtonKind) {
            EXPECT_LE(ScreenCanvas->TextWidth(b->GetText()), r.x1 - r.x0) << b->GetText();
        }
    }
}

}  // namespace
