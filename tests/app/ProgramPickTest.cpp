// Objects put into a group through the browser in the real program: the
// browser opened from the main menu, the group chosen there, its panel's add
// buttons pressed and the cubes picked in the tree; the saved scene holds
// them in the group where the buttons said.
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Browser.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "model/group/Group.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Cube.h"
#include "tests/app/EditPanelTestSupport.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

// A click as a user makes it: the pointer rests, the button is held a moment.
std::string ClickAt(Point p, const char* button = "left") {
    return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 10\ndown " + button +
           "\nwait 20\nup " + button + "\nwait 20\n";
}

class ProgramPickTest : public paneltest::EditPanelTest {
protected:
    Point Centre(const Rect& r) { return Point((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }
    Point InBox(const Obj* o) {
        control->browser->Layout(true);
        return Point(BrowserState.treeViewport.x0 + o->browserBox[kBoxLeft] + 4,
                     BrowserState.treeViewport.y0 + o->browserBox[kBoxTop] + 4);
    }
    void EmptyScene() {
        control->SetSelected(nullptr);
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
    int32_t Load(const ProgramHome& home, const char* name) {
        DataFile file;
        const std::string path = home.Dir().Dos(name);
        file.SetName(path.c_str());
        return LoadScene(*control, file);
    }
    static Obj* Find(const char* name) {
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
            if (std::strcmp(o->GetName(), name) == 0) return o->AsObj();
            if (Group* g = o->AsGroup()) {
                for (int32_t n = 1; n <= g->GetChildCount(); ++n) {
                    if (std::strcmp(g->GetChild(n)->GetName(), name) == 0) return g->GetChild(n);
                }
            }
        }
        return nullptr;
    }
};

TEST_F(ProgramPickTest, CubesPickedIntoAGroupKeepTheirPlaceOrTheirValues) {
    // The same screen as the program's -G3, to know where things stand.
    for (const char* f : {"SYSFONT5.FNT", "SYSFONT7.FNT", "SYSFONT9.FNT"}) {
        std::filesystem::copy_file(apptest::SourceData(f), dir.HostPath() / f,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    BrowserMetrics = BrowserLayout();
    Begin(uitest::k640x480x16);
    ASSERT_NE(control->browser, nullptr);
    // In the tree from the top: Cube002, Cube001, Group001; Cube002 stays
    // put when Cube001 moves into the group below it.
    Group* group = Add(new Group(1), "Group001");
    group->SetTranslate(Vector(2, 0, 0));
    for (const char* name : {"Cube001", "Cube002"}) Add(new Cube(2), name)->SetTranslate(Vector(5, 0, 0));
    ProgramHome home;
    {
        DataFile file;
        const std::string path = home.Dir().Dos("MDL/PICK.MDL");
        file.SetName(path.c_str());
        ASSERT_EQ(SaveScene(*control, file), kSceneFileSuccess);
    }
    const Point select = Centre(MainMenu().GetButton(kSelectButton)->GetRect());
    const Point groupBox = InBox(group);
    const Point cube1 = InBox(Find("Cube001")), cube2 = InBox(Find("Cube002"));
    Select(group);
    const Point keepPlace = Centre(Panel().GetButton(31)->GetRect());
    const Point keepValues = Centre(Panel().GetButton(36)->GetRect());
    const Point right(20, 20);
    Select(nullptr);

    const RunResult run =
        home.Run("wait 300\n" + ClickAt(select) + "wait 30\n" + ClickAt(groupBox) + "wait 30\n" + ClickAt(keepPlace) +
                     "wait 30\nshot picks-chooser.png\n" + ClickAt(cube1) + "wait 10\n" + ClickAt(right, "right") +
                     "wait 30\n" + ClickAt(right, "right") + "wait 30\n" + ClickAt(keepValues) + "wait 30\n" +
                     ClickAt(cube2) + "wait 10\n" + ClickAt(right, "right") + "wait 30\n" +
                     ClickAt(right, "right") + "wait 30\nshot picks-group-added.png\n" + ClickAt(right, "right") +
                     "wait 30\nkey f\nwait 10\nkey a\nwait 50\ntype PICKED\nkey Enter\nwait 50\n"
                     "key F10\nwait 20\nkey n\n",
                 "-G3 PICK");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(home.Exists("PICKED.MDL")) << home.Log();

    EmptyScene();
    ASSERT_EQ(Load(home, "PICKED.MDL"), kSceneFileSuccess);
    Obj* savedGroup = Find("Group001");
    ASSERT_NE(savedGroup, nullptr);
    ASSERT_EQ(savedGroup->AsGroup()->GetChildCount(), 2);
    const struct {
        const char* name;
        double x;
    } cases[] = {{"Cube001", 3}, {"Cube002", 5}};
    for (const auto& c : cases) {
        Obj* cube = Find(c.name);
        ASSERT_NE(cube, nullptr) << c.name;
        EXPECT_EQ(cube->GetParent(), savedGroup) << c.name;
        double x, y, z;
        cube->GetTranslate(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-6) << c.name;
    }
}

}  // namespace
