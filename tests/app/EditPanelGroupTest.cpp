// The edit panel of groups and CSG objects: the children list with its
// click memory, taking a child out, and the CSG operation, order and
// evaluation.
#include "tests/app/EditPanelTestSupport.h"

#include "model/group/Csg.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/Sphere.h"
#include "views/UndoRecord.h"

namespace {

// Helpers for filling groups and for aiming clicks at the child list. Positions go into a script
// as text and are worked out before Play runs it, so the panel must already show the group
// concerned.
class EditPanelGroupTest : public paneltest::EditPanelTest {
protected:
    // Returns the object with its own type, so a call can go on to set its place or keep the
    // pointer. The child goes straight into the group, past the panel: a panel already open has to
    // be filled again.
    template <class T>
    T* Child(Group& group, T* object, const char* name) {
        object->SetName(name);
        RegisterName(name);
        group.AddChild(object);
        return object;
    }
    // The centre of row n (from 1) as "x y", ready to follow a click command. A row from x 10 to
    // 50 and y 20 to 30 gives "30 25".
    std::string RowClick(int32_t n) {
        const Rect r = Panel().GetList(30)->RowRect(n);
        return std::to_string((r.x0 + r.x1) / 2) + " " + std::to_string((r.y0 + r.y1) / 2);
    }
    // The names in child order, joined by commas, so that one comparison checks both the members
    // and their order.
    std::string Children(Group& g) {
        std::string s;
        for (int32_t n = 1; n <= g.GetChildCount(); ++n) s += std::string(n > 1 ? "," : "") + g.GetChild(n)->GetName();
        return s;
    }
};

TEST_F(EditPanelGroupTest, ChildListClicksAndDoubleClick) {
    Begin();
    Group* group = Add(new Group(1), "Group001");
    Cube* a = Child(*group, new Cube(2), "Alpha");
    Child(*group, new Cube(3), "Beta");
    Select(group);
    // No child has been clicked yet, so there is none to take out.
    EXPECT_TRUE(Disabled(37));
    Play("click left " + RowClick(1) + "\nwait 2\n");
    EXPECT_FALSE(Disabled(32));
    EXPECT_FALSE(Disabled(37));
    EXPECT_EQ(Control().GetSelected(), group);  // one click only highlights
    // A click on another child in between starts the timing again.
    Play("click left " + RowClick(2) + "\nclick left " + RowClick(1) + "\nwait 30\n");
    EXPECT_EQ(Control().GetSelected(), group);
    Play("wait 40\ndblclick left " + RowClick(1) + "\nwait 2\n");
    EXPECT_EQ(Control().GetSelected(), a);
}

TEST_F(EditPanelGroupTest, TakeOutKeepsThePlaceOrTheOwnValues) {
    Begin();
    struct Case {
        int32_t id;
        // The x expected afterwards. The group stands at 2 and the cube at 1 inside it: button 37
        // keeps the place in the world, 2 + 1 = 3, while 32 keeps the cube's own 1.
        double x;
    } cases[] = {{37, 3}, {32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Group* group = Add(new Group(1), c.id == 37 ? "Keeps" : "Own");
        group->SetTranslate(Vector(2, 0, 0));
        Cube* cube = Child(*group, new Cube(2), c.id == 37 ? "Placed" : "Plain");
        cube->SetTranslate(Vector(1, 0, 0));
        Select(group);
        // The row is clicked first, because the buttons act on the highlighted child.
        Play("click left " + RowClick(1) + "\nwait 2\n" + ClickOn(c.id) + "wait 2\n");
        EXPECT_EQ(group->GetChildCount(), 0);
        EXPECT_EQ(cube->GetParent(), nullptr);
        // The child taken out goes to the head of the top-level list, before its former group.
        EXPECT_EQ(ObjectList.GetFirst(), cube);
        double x, y, z;
        cube->GetTranslate(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_TRUE(Modified());
        EXPECT_EQ(Control().undoBuffer.NewestKind(), UndoRecord::kRemove);
        Control().undoBuffer.Undo();  // back into the group
        EXPECT_EQ(cube->GetParent(), group);
        Select(nullptr);
        // Without this the second round's Modified check would pass on the first round's mark.
        ClearModified();
    }
}

TEST_F(EditPanelGroupTest, CsgOrderOperationAndEvaluation) {
    Begin();
    Csg* csg = Add(new Csg(1), "Csg001");
    csg->SetOperation(Csg::kDifference);
    Child(*csg, new Cube(2), "First");
    Child(*csg, new Sphere(3), "Second")->SetTranslate(Vector(0.5, 0, 0));
    Child(*csg, new Cube(4), "Third")->SetTranslate(Vector(5, 0, 0));
    Select(csg);
    // With no row clicked, one press moves the first child to the end: First,Second,Third becomes
    // Second,Third,First.
    Press(33);
    EXPECT_EQ(Children(*csg), "Second,Third,First");
    EXPECT_STREQ(Panel().GetList(30)->GetItem(1)->GetText(), "Second");

    // The reordering must not count in the check below that evaluating leaves the scene
    // unmodified.
    ClearModified();
    Press(38);
    EXPECT_NE(csg->GetVertices(), nullptr);
    EXPECT_EQ(Text(38), "UNEVALUATE");
    EXPECT_FALSE(Modified());
    // The same button drops the vertices again and gets its first caption back.
    Press(38);
    EXPECT_EQ(csg->GetVertices(), nullptr);
    EXPECT_EQ(Text(38), "EVALUATE");

    // The operation from the combo's list: press, drag onto MERGE, release.
    Child(*csg, new Light(5), "Lamp");
    FillEditPanel(Control(), csg);
    const Point c = Centre(35);
    ListButton* ops = Panel().GetCombo(35)->GetList();
    // The last of its four rows, at the bottom of the fitted list.
    const Rect& box = ops->GetRect();
    // Half a row and 2 pixels above the bottom edge: with y1 at 100 and rows of 16, y is 100 - 8 -
    // 2 = 90, inside the last row.
    const Point merge((box.x0 + box.x1) / 2, box.y1 - ops->GetRowHeight() / 2 - 2);
    Play("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\ndown left\nwait 3\nmove " +
         std::to_string(merge.x) + " " + std::to_string(merge.y) +
         "\nwait 3\nup left\nwait 5\nkey Esc\nwait 3\n");
    EXPECT_EQ(csg->GetOperation(), Csg::kMerge);
    EXPECT_EQ(Text(35), "MERGE");
    EXPECT_TRUE(Modified());
}

}  // namespace
