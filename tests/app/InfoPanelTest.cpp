// The info fields of the main menu panel, values typed into them, and the
// full rebuild of the wireframe store with its counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

// Checks that the info fields, the selected object, the undo buffer and the wireframe store agree
// after a value is typed. Most tests add an object, select it, queue keys and let
// EnterTransformValue consume them, then compare the object's transform with the text shown in the
// panel. The later tests look into the store itself, at the vertices and edges an object owns and
// at what happens when the edges run out. UpdateWireframeCounts has to run before an object's
// range in the store is read.
class InfoPanelTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }
    // Walks the ids from kScaleXField to kMoveZField, so it relies on the nine fields having
    // consecutive ids in the order scale, rotate, move.
    std::string Fields() {
        std::string all;
        for (int32_t id = kScaleXField; id <= kMoveZField; ++id) {
            if (!all.empty()) all += ' ';
            all += MenuText(id);
        }
        return all;
    }
    // Gives the object's own values in the same order and spacing as Fields gives the panel's, so
    // one expected string can serve for both.
    static std::string Transform(const BaseObj& o) {
        double v[9];
        o.GetScale(v[0], v[1], v[2]);
        o.GetRotate(v[3], v[4], v[5]);
        o.GetTranslate(v[6], v[7], v[8]);
        std::string text;
        for (double x : v) {
            if (!text.empty()) text += ' ';
            text += FormatDouble(x, 3, 0);
        }
        return text;
    }
    // Types into a transform field: the keys wait in the buffer. Words are
    // key names (Enter, Tab, Shift-Tab, Esc) or text typed as it stands.
    void Enter(BaseObj* object, int32_t field, const std::string& keys, bool uniform = false) {
        size_t i = 0;
        // Splits at single blanks: "5 Tab 7" becomes the text 5, the Tab key and the text 7. An
        // empty string queues nothing, which suits only calls that return without waiting for a
        // key.
        while (i < keys.size()) {
            size_t j = keys.find(' ', i);
            if (j == std::string::npos) j = keys.size();
            const std::string word = keys.substr(i, j - i);
            if (word == "Enter" || word == "Tab" || word == "Shift-Tab" || word == "Esc") {
                Keys(word);
            } else {
                Type(word);
            }
            i = j + 1;
        }
        EnterTransformValue(Control(), MainMenu().FindButton(field), object, uniform);
    }
    // The button is enabled exactly when it is not marked disabled; its text carries the number of
    // records.
    bool UndoEnabled() { return !MainMenu().FindButton(kUndoButton)->IsDisabled(); }
};

TEST_F(InfoPanelTest, NameTypeAndTheNineFields) {
    auto* cube = AddObject<Cube>("Cube1");
    cube->SetScale(Vector(1, 3, 4));
    cube->SetRotate(Vector(0, 45, 0));
    cube->SetTranslate(Vector(1.5, -2, 0.125));
    ShowObjectInfo(Control(), cube);
    EXPECT_EQ(MenuText(kObjectNameLabel), "NAME:Cube1");
    EXPECT_EQ(MenuText(kObjectTypeLabel), "TYPE:CUBE");
    EXPECT_EQ(Fields(), "1.0 3.0 4.0 0.0 45.0 0.0 1.5 -2.0 0.125");

    // With no object the labels keep their prefixes and the nine fields fall back to zero, rather
    // than keeping the cube's values.
    ShowObjectInfo(Control(), nullptr);
    EXPECT_EQ(MenuText(kObjectNameLabel), "NAME:");
    EXPECT_EQ(MenuText(kObjectTypeLabel), "TYPE:");
    EXPECT_EQ(Fields(), "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0");
    EXPECT_EQ(MenuText(kUndoButton), "UNDO (0)");
    EXPECT_FALSE(UndoEnabled());

    // The undo button depends on the buffer and not on the object shown: one record enables it
    // although nothing is selected.
    Control().undoBuffer.PushTransform(cube);
    ShowObjectInfo(Control(), nullptr);
    EXPECT_EQ(MenuText(kUndoButton), "UNDO (1)");
    EXPECT_TRUE(UndoEnabled());
}

// The objects live on the stack and never enter the scene, as ObjectTypeText needs no more than
// the object. For a Csg the text depends on its operation too.
TEST_F(InfoPanelTest, TypeTexts) {
    Csg csg(1);
    Group group(2);
    Sphere ball(3);
    const struct {
        int32_t operation;
        const char* text;
    } operations[] = {{Csg::kUnion, "CSG UNION"},
                      {Csg::kIntersection, "CSG INTRSCT"},
                      {Csg::kDifference, "CSG DIFFRNC"},
                      {Csg::kMerge, "CSG MERGE"}};
    for (const auto& op : operations) {
        ASSERT_TRUE(csg.SetOperation(op.operation));
        EXPECT_STREQ(ObjectTypeText(&csg), op.text);
    }
    // The loop has left the last operation of the table set, so the label must read CSG MERGE.
    ShowObjectInfo(Control(), &csg);
    EXPECT_EQ(MenuText(kObjectTypeLabel), "TYPE:CSG MERGE");
    EXPECT_STREQ(ObjectTypeText(&group), "GROUP");
    EXPECT_STREQ(ObjectTypeText(&ball), "SPHERE");
    Cube box(4);
    // The kind is overwritten on a plain cube to reach the texts of other kinds, and is put back
    // before the cube is destroyed.
    box.SetKind(kBoundingBox);
    EXPECT_STREQ(ObjectTypeText(&box), "BND BOX");
    box.SetKind(kBezierPatch);
    EXPECT_STREQ(ObjectTypeText(&box), "BEZIER");
    box.SetKind(kCube);
}

// With the uniform switch the typed value sets the factor for all three axes: 2 typed over an X of
// 1 doubles 1, 3, 4 to 2, 6, 8. Without it only X changes.
TEST_F(InfoPanelTest, TypedScaleIsUniformWithTheSwitch) {
    auto* cube = AddObject<Cube>("Cube1");
    SelectObject(Control(), cube);
    const struct {
        bool uniform;
        const char* keys;
        const char* result;
    } cases[] = {
        {true, "2 Enter", "2.0 6.0 8.0"},
        {false, "2 Enter", "2.0 3.0 4.0"},
        {true, "0 Enter", "1.0 3.0 4.0"},  // a scale of 0 changes nothing
        {false, "- Enter", "1.0 3.0 4.0"},  // nor does a text that is no number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case starts again from 1, 3, 4, so that the result of one does not carry into the
        // next.
        cube->SetScale(Vector(1, 3, 4));
        Enter(cube, kScaleXField, c.keys, c.uniform);
        // The first 11 characters are the three scales: three texts of three characters and two
        // blanks.
        EXPECT_EQ(Transform(*cube).substr(0, 11), c.result);
    }
    // All four entries leave an undo record, including the two that changed nothing.
    EXPECT_EQ(Control().undoBuffer.GetCount(), 4);
    EXPECT_EQ(MenuText(kScaleYField), "3.0");
}

TEST_F(InfoPanelTest, TabAndShiftTabWrapAroundTheNineFields) {
    auto* cube = AddObject<Cube>("Cube1");
    SelectObject(Control(), cube);
    // From the last field Tab goes on to the first: 5 goes to move Z, 7 to scale X and 2 to scale
    // Y.
    Enter(cube, kMoveZField, "5 Tab 7 Tab 2 Enter");
    EXPECT_EQ(Transform(*cube), "7.0 2.0 1.0 0.0 0.0 0.0 0.0 0.0 5.0");
    // Shift-Tab wraps the other way: 3 goes to scale X, 9 to move Z and 4 to move Y.
    Enter(cube, kScaleXField, "3 Shift-Tab 9 Shift-Tab 4 Enter");
    EXPECT_EQ(Transform(*cube), "3.0 2.0 1.0 0.0 0.0 0.0 0.0 4.0 9.0");
    // The second Tab leaves rotate Z untouched, since nothing was typed there. Esc then drops the
    // 1.5 typed in move X, but not the 30 already taken.
    Enter(cube, kRotateYField, "30 Tab Tab 1.5 Esc");
    EXPECT_EQ(Transform(*cube), "3.0 2.0 1.0 0.0 30.0 0.0 0.0 4.0 9.0") << "the field left with Tab kept";
    EXPECT_EQ(Control().undoBuffer.GetCount(), 3) << "one record an entry";
    EXPECT_EQ(Fields(), "3.0 2.0 1.0 0.0 30.0 0.0 0.0 4.0 9.0");
}

TEST_F(InfoPanelTest, TypedThroughAHeadlessScript) {
    auto* cube = AddObject<Cube>("Cube1");
    SelectObject(Control(), cube);
    // Here the keys arrive while EnterTransformValue is already waiting, instead of lying in the
    // buffer beforehand. Tab carries the entry from move Y to move Z.
    WithScript("wait 5\ntype 2.5\nkey Tab\nwait 5\ntype -4\nkey Enter\n", [&] {
        EnterTransformValue(Control(), MainMenu().FindButton(kMoveYField), cube, false);
    });
    EXPECT_EQ(Transform(*cube), "1.0 1.0 1.0 0.0 0.0 0.0 0.0 2.5 -4.0");
    EXPECT_EQ(Fields(), "1.0 1.0 1.0 0.0 0.0 0.0 0.0 2.5 -4.0");
}

TEST_F(InfoPanelTest, EscInTheFirstFieldStillRecordsAndMarksTheScene) {
    auto* cube = AddObject<Cube>("Cube1");
    SelectObject(Control(), cube);
    Control().SetModified(false);
    // Esc discards the 8, so the cube stays where it was, yet the entry still counts as one undo
    // record and as a change to the scene.
    Enter(cube, kMoveXField, "8 Esc");
    EXPECT_EQ(Transform(*cube), "1.0 1.0 1.0 0.0 0.0 0.0 0.0 0.0 0.0");
    EXPECT_EQ(Control().undoBuffer.GetCount(), 1);
    EXPECT_TRUE(Control().IsModified());
    // Neither another button nor no object types anything.
    Control().SetModified(false);
    Enter(cube, kUndoButton, "");
    EnterTransformValue(Control(), MainMenu().FindButton(kMoveXField), nullptr, false);
    EXPECT_EQ(Control().undoBuffer.GetCount(), 1);
    EXPECT_FALSE(Control().IsModified());
}

TEST_F(InfoPanelTest, ATypedValueRebuildsEverythingWhenACameraFollowsTheObject) {
    Camera* camera = AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    auto* cube = AddObject<Cube>("Cube1");
    auto* ball = AddObject<Sphere>("Ball1");
    // The link makes the camera depend on the cube's position, so moving the cube has to alter the
    // camera's wire as well.
    camera->SetLookAtLink(cube);
    UpdateWireframeCounts(Control());
    SelectObject(Control(), cube);
    // Reads the camera's vertex range anew at each call, because a full rebuild may place its
    // vertices elsewhere in the store.
    auto cameraWire = [&] {
        std::vector<double> xs;
        for (int32_t i = camera->GetFirstVertex(); i < camera->GetVertexEnd(); ++i) xs.push_back(COORDS[i].x);
        return xs;
    };
    const std::vector<double> before = cameraWire();
    ASSERT_FALSE(before.empty());

    // The camera's wire follows only through a full rebuild.
    Enter(cube, kMoveXField, "4 Enter");
    EXPECT_NE(cameraWire(), before);

    // Without dependents only the object's own wire is rewritten.
    SelectObject(Control(), ball);
    // This is a copy, not a reference, because the entry below rewrites the same place in the
    // store. The ball starts at Y 0, so typing 3 must raise the vertex by exactly 3.
    Vector ballVertex = COORDS[ball->GetFirstVertex()];
    Enter(ball, kMoveYField, "3 Enter");
    EXPECT_DOUBLE_EQ(COORDS[ball->GetFirstVertex()].y, ballVertex.y + 3);
    // The rewritten wire must still be in the selection colour.
    EXPECT_EQ(Edges[ball->GetFirstEdge()].color, SelectedColor);
    // The link is cut so that the camera no longer refers to the cube when the scene is torn down.
    camera->SetLookAtLink(nullptr);
}

TEST_F(InfoPanelTest, CountsInTheStatusFields) {
    AddCamera("Cam1", Vector(5, -5, 3), Vector(0, 0, 0));
    AddObject<Cube>("Cube1");
    UpdateWireframeCounts(Control());
    // The share is a whole-number percentage, rounded down.
    const std::string v = std::to_string(StoreVertexCount) + "/" +
                          std::to_string(StoreVertexCount * 100 / COORDS.GetMax()) + "V";
    const std::string e =
        std::to_string(StoreEdgeCount) + "/" + std::to_string(StoreEdgeCount * 100 / Edges.GetMax()) + "E";
    EXPECT_STREQ(VectorCountField->GetText(), v.c_str());
    EXPECT_STREQ(EdgeCountField->GetText(), e.c_str());
    // The axes first, then the camera, then the cube.
    EXPECT_EQ(EdgeObj[0], nullptr);
    // Edges 0 to 10 are the axes' and have no owning object, so the camera's begin at 11. The cube
    // comes last and owns the final edge.
    EXPECT_EQ(EdgeObj[11], SceneCameras.GetFirst());
    EXPECT_EQ(EdgeObj[StoreEdgeCount - 1], ObjectList.GetFirst());
}

// A fixture of its own, because InfoPanelTest starts the program in SetUp, before a test could
// pass smaller store sizes.
class FullStoreTest : public apptest::AppTest {};

TEST_F(FullStoreTest, ObjectsAfterTheOneThatPassed97PercentGetNoEdges) {
    // 3 KB of edges hold 340 usable records: the axes' 11, then 12 a cube;
    // the 27th cube brings the store to 98 per cent.
    apptest::StoreSizes small;
    small.edgesKB = 3;
    small.edgeObjKB = 2;
    StartApp(uitest::k640x480x256, small);
    std::vector<Cube*> cubes;
    for (int i = 0; i < 30; ++i) {
        const std::string name = std::string("Cube") + std::to_string(i);
        cubes.push_back(AddObject<Cube>(name.c_str()));
    }
    UpdateWireframeCounts(Control());
    // The share is taken after each object: the cube that passes 97 per
    // cent is kept, the later ones get nothing.
    int kept = 0;
    // A cube that got no edges has an empty range, its first edge equal to its end.
    for (Cube* c : cubes) {
        if (c->GetEdgeEnd() > c->GetFirstEdge()) {
            ++kept;
        } else {
            EXPECT_EQ(c->GetFirstEdge(), c->GetEdgeEnd());
        }
    }
    const int32_t capacity = Edges.GetMax();
    int expected = 0;
    // Repeats the filling rule by hand. After 26 cubes there are 323 edges, 95 per cent of 340;
    // the 27th makes 335, which is 98 per cent and ends the loop.
    for (int32_t edges = 11; expected < 30;) {
        edges += 12;
        ++expected;
        if (edges * 100 / capacity > 97) break;
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(kept, 27);
    EXPECT_GT(Edges.UsagePercent(StoreEdgeCount), 97);
    const std::string tail = std::string("/") + std::to_string(Edges.UsagePercent(StoreEdgeCount)) + "E";
    EXPECT_NE(std::string(EdgeCountField->GetText()).find(tail), std::string::npos) << EdgeCountField->GetText();
}

}  // namespace
