// The object edit panel's commands that pick in the object browser: a
// camera's links, objects added to groups and CSG objects with every
// refusal and warning, and the texture button through the texture editor.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Browser.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/sweep/TransSweep.h"
#include "platform/Screenshot.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/Sphere.h"
#include "tests/app/EditPanelTestSupport.h"
#include "texedit/TextureEditor.h"
#include "ui/interaction/MessageBox.h"
#include "views/UndoBuffer.h"

namespace {

class EditPanelPickTest : public paneltest::EditPanelTest {
protected:
    void BeginWithBrowser(int mode = uitest::k640x480x256) {
        for (const char* f : {"SYSFONT5.FNT", "SYSFONT7.FNT", "SYSFONT9.FNT"}) {
            std::filesystem::copy_file(apptest::SourceData(f), dir.HostPath() / f,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        BrowserMetrics = BrowserLayout();
        BrowserMetrics.detailLevel = 2;
        Begin(mode);
        ASSERT_NE(control->browser, nullptr);
    }

    // A click on the object's box as the chooser will lay the tree out.
    std::string PickScript(const Obj* o) {
        control->browser->Layout(true);
        const Point p(BrowserState.treeViewport.x0 + o->browserBox[kBoxLeft] + 4,
                      BrowserState.treeViewport.y0 + o->browserBox[kBoxTop] + 4);
        return "wait 5\nclick left " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 5\n" + EndPick();
    }
    static std::string EndPick() { return "click right 20 20\nwait 5\n"; }

    // One press on the button with one pick; the box the pick may raise is
    // photographed and answered; the next pick is ended. Answers how many
    // pixels of the box's area the answer changed.
    int PickOnce(int32_t id, const Obj* picked, const char* text, int32_t kind, const char* title) {
        const std::string during = dir.Host("DURING.PNG"), after = dir.Host("AFTER.PNG");
        Press(id, PickScript(picked) + "wait 10\nshot " + during + "\nkey Esc\nwait 10\nshot " + after + "\n" +
                      EndPick());
        if (!text) return 0;
        std::vector<uint32_t> a, b;
        int w = 0, h = 0;
        if (!pc::ReadPng(during.c_str(), &a, &w, &h) || !pc::ReadPng(after.c_str(), &b, &w, &h)) return -1;
        const Rect box = MessageBoxArea(text, "OK", title, nullptr, kind);
        int differing = 0;
        for (int y = std::max(box.y0, 0); y <= std::min(box.y1, h - 1); ++y) {
            for (int x = std::max(box.x0, 0); x <= std::min(box.x1, w - 1); ++x) {
                differing += a[size_t(y) * w + x] != b[size_t(y) * w + x];
            }
        }
        return differing > box.Width() ? 1 : 0;
    }

    static double X(const BaseObj* o) {
        double x, y, z;
        o->GetTranslate(x, y, z);
        return x;
    }
};

TEST_F(EditPanelPickTest, GroupsAndCsgObjectsAdmitByKind) {
    BeginWithBrowser();
    Camera* camera = AddCamera("Camera01", Vector(10, 10, 10), Vector(0, 0, 0));
    Group* group = Add(new Group(1), "Group001");
    auto* intersection = Add(new Csg(2), "Csg001");
    intersection->SetOperation(Csg::kIntersection);
    auto* merge = Add(new Csg(3), "Csg002");
    merge->SetOperation(Csg::kMerge);
    auto* innerUnion = Named<Csg>("Csg003");
    merge->AddChild(innerUnion);
    auto* topUnion = Add(new Csg(4), "Csg004");
    const char* const kCameras = "MAY NOT GROUP CAMERAS\nOR TEXTURES!";
    const char* const kSpots = "NON-UNIFORM SCALING\nWILL NOT AFFECT\nSPOT- OR AREALIGHTS\nIN GROUPS.";
    const char* const kFinite = "CSG OBJECTS MAY ONLY USE\nFINITE PRIMITIVES OR\nOTHER CSG OBJECTS!";
    const char* const kSweeps = "SWEEPS IN CSG OBJECTS\nDO NOT WORK LIKE\nNORMAL OBJECTS.";
    const char* const kIntrsct = "ONE OF THE PARENTS IS\nA CSG INTRSCT. A\nLIGHT WILL NOT WORK CORRECTLY.";
    const char* const kMerge = "ONE OF THE PARENTS IS\nA CSG MERGE. A\nLIGHT WILL NOT WORK CORRECTLY.";
    struct Case {
        const char* what;
        Group* target;
        Obj* picked;
        bool added;
        const char* box;
        int32_t kind;
    } cases[] = {
        {"cube into a group", group, Add(new Cube(10), "Cube001"), true, nullptr, 0},
        {"camera into a group", group, camera, false, kCameras, kErrorBox},
        {"spot light into a group", group, Add(new SpotLight(11), "Spot001"), true, kSpots, kNoticeBox},
        {"area light into a group", group, Add(new AreaLight(12), "Area001"), true, kSpots, kNoticeBox},
        {"disc into a CSG", intersection, Add(new Disc(13), "Disc001"), false, kFinite, kErrorBox},
        {"group into a CSG", intersection, Add(new Group(14), "Group002"), false, kFinite, kErrorBox},
        {"spot light into a CSG", intersection, Add(new SpotLight(15), "Spot002"), false, kFinite, kErrorBox},
        {"sweep into a CSG", intersection, Add(new TransSweep(16), "Sweep001"), true, kSweeps, kNoticeBox},
        {"light into an intersection", intersection, Add(new Light(17), "Light001"), true, kIntrsct, kNoticeBox},
        {"light into a union inside a merge", innerUnion, Add(new Light(18), "Light002"), true, kMerge, kNoticeBox},
        {"light into a top-level union", topUnion, Add(new Light(19), "Light003"), true, nullptr, 0},
        {"sphere into a CSG", intersection, Add(new Sphere(20), "Sphere001"), true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.target);
        ClearModified();
        const BaseObj* before = c.picked->GetParent();
        const int32_t children = c.target->GetChildCount();
        const int box = PickOnce(36, c.picked, c.box, c.kind, c.kind == kErrorBox ? nullptr : "WARNING");
        EXPECT_EQ(box, c.box ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(c.picked->GetParent(), c.target);
            EXPECT_EQ(c.target->GetChild(children + 1), c.picked);
            EXPECT_TRUE(Modified());
        } else {
            EXPECT_EQ(c.picked->GetParent(), before);
            EXPECT_EQ(c.target->GetChildCount(), children);
            EXPECT_FALSE(Modified());
        }
        EXPECT_EQ(Control().GetSelected(), c.target);
        EXPECT_TRUE(Panel().IsOpen());
        EXPECT_FALSE(control->browser->IsOpen());
    }
    Select(nullptr);
}

TEST_F(EditPanelPickTest, PicksRepeatUntilTheChooserEndsAndAnAncestorEndsThem) {
    BeginWithBrowser();
    Group* outer = Add(new Group(1), "Outer");
    auto* inner = Named<Group>("Inner");
    outer->AddChild(inner);
    auto* cube = Add(new Cube(2), "Cube001");
    auto* sphere = Add(new Sphere(3), "Sphere001");
    Select(inner);
    // Two picks in one press (the sphere stands above the cube in the
    // tree, so its box stays where it was): both join, in that order.
    Press(36, PickScript(cube) + PickScript(sphere) + EndPick());
    EXPECT_EQ(cube->GetParent(), inner);
    EXPECT_EQ(sphere->GetParent(), inner);
    EXPECT_EQ(inner->GetChild(1), cube);
    EXPECT_EQ(inner->GetChild(2), sphere);
    EXPECT_EQ(ObjectList.GetFirst(), outer);
    // The tree was laid out again under the unchanged selection: the
    // sphere stands in the group's column of children.
    EXPECT_GT(sphere->browserBox[kBoxLeft], inner->browserBox[kBoxLeft]);

    // The group's own parent: the error box, and the pick is over (the
    // click that follows would have added the other object).
    auto* cone = Add(new Cube(4), "Cube002");
    Select(inner);
    const std::string outerPick = PickScript(outer);
    const std::string conePick = PickScript(cone);
    const std::string during = dir.Host("DURING.PNG"), after = dir.Host("AFTER.PNG");
    Press(36, outerPick + "wait 10\nshot " + during + "\nkey Esc\nwait 10\nshot " + after + "\n" + conePick);
    EXPECT_EQ(cone->GetParent(), nullptr);
    EXPECT_EQ(outer->GetParent(), nullptr);
    EXPECT_EQ(inner->GetChildCount(), 2);
    EXPECT_FALSE(control->browser->IsOpen());
    EXPECT_TRUE(Panel().IsOpen());
    std::vector<uint32_t> a, b;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::ReadPng(during.c_str(), &a, &w, &h) && pc::ReadPng(after.c_str(), &b, &w, &h));
    EXPECT_NE(a, b) << "the error box was up";
    Select(nullptr);
}

TEST_F(EditPanelPickTest, AddingKeepsTheWorldPlaceOrTheOwnValues) {
    BeginWithBrowser();
    struct Case {
        int32_t id;
        Vector groupScale;
        Vector objectScale;
        double x;       // the translation afterwards
        double scaleX;  // the scale afterwards
    } cases[] = {
        {31, Vector(1, 1, 1), Vector(1, 1, 1), 3, 1},
        {36, Vector(1, 1, 1), Vector(1, 1, 1), 5, 1},
        {31, Vector(2, 2, 2), Vector(1, 1, 1), 1.5, 0.5},
        // A place that does not split into parts (a scale too thin to
        // tell from 0): the object keeps its own values.
        {31, Vector(1e5, 1, 1), Vector(0, 1, 1), 5, BaseObj::kMinScale},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string suffix = std::to_string(++n);
        Group* group = Add(new Group(10 * n), ("Group00" + suffix).c_str());
        group->SetTranslate(Vector(2, 0, 0));
        group->SetScale(c.groupScale);
        auto* cube = Add(new Cube(10 * n + 1), ("Cube00" + suffix).c_str());
        cube->SetTranslate(Vector(5, 0, 0));
        cube->SetScale(c.objectScale);
        Select(group);
        Press(c.id, PickScript(cube) + EndPick());
        ASSERT_EQ(cube->GetParent(), group);
        EXPECT_NEAR(X(cube), c.x, 1e-9);
        double sx, sy, sz;
        cube->GetScale(sx, sy, sz);
        EXPECT_NEAR(sx, c.scaleX, 1e-9);
        // Undo puts it back where it stood, at the top level.
        Control().undoBuffer.Undo();
        EXPECT_EQ(cube->GetParent(), nullptr);
        EXPECT_NEAR(X(cube), 5, 1e-9);
        EXPECT_EQ(group->GetChildCount(), 0);
    }
    Select(nullptr);
}

TEST_F(EditPanelPickTest, CameraLinksFollowThePick) {
    BeginWithBrowser();
    Camera* camera = AddCamera("Camera01", Vector(10, 10, 10), Vector(0, 0, 0));
    Camera* other = AddCamera("Camera02", Vector(-10, 10, 10), Vector(0, 0, 0));
    auto* cube = Add(new Cube(1), "Cube001");
    auto* spot = Add(new SpotLight(2), "Spot001");
    other->SetPositionLink(spot);
    other->SetLookAtLink(spot);
    spot->SetCamera(other);

    Select(camera);
    ClearModified();
    Press(34, PickScript(cube));
    EXPECT_EQ(camera->GetPositionLink(), cube);
    EXPECT_EQ(camera->GetLookAtLink(), nullptr);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Control().GetSelected(), camera);
    EXPECT_TRUE(Panel().IsOpen());
    EXPECT_FALSE(control->browser->IsOpen());

    // No pick: nothing changes.
    ClearModified();
    Press(35, "wait 5\n" + EndPick());
    EXPECT_EQ(camera->GetLookAtLink(), nullptr);
    EXPECT_FALSE(Modified());

    // A spot light on both ends takes the camera from the other one.
    Press(34, PickScript(spot));
    EXPECT_EQ(spot->GetCamera(), other) << "one end only";
    Press(35, PickScript(spot));
    EXPECT_EQ(camera->GetPositionLink(), spot);
    EXPECT_EQ(camera->GetLookAtLink(), spot);
    EXPECT_EQ(spot->GetCamera(), camera);
    EXPECT_EQ(other->GetPositionLink(), nullptr);
    EXPECT_EQ(other->GetLookAtLink(), nullptr);

    // The camera itself clears the link; the spot light no longer follows.
    Press(35, PickScript(camera));
    EXPECT_EQ(camera->GetLookAtLink(), nullptr);
    EXPECT_EQ(camera->GetPositionLink(), spot);
    EXPECT_EQ(spot->GetCamera(), nullptr);
    Select(nullptr);
}

TEST_F(EditPanelPickTest, InsideTheBrowsersOwnLoopTheBrowserStaysOpen) {
    BeginWithBrowser();
    Camera* camera = AddCamera("Camera01", Vector(10, 10, 10), Vector(0, 0, 0));
    auto* cube = Add(new Cube(1), "Cube001");
    Group* group = Add(new Group(2), "Group001");
    // The panel runs inside the browser's loop, as SELECT starts it.
    control->browser->Open();
    BrowserState.nesting = 1;
    const std::string cubePick = PickScript(cube);
    Select(camera);
    Press(35, cubePick);
    EXPECT_EQ(camera->GetLookAtLink(), cube);
    EXPECT_TRUE(control->browser->IsOpen());
    Select(group);
    Press(31, cubePick + EndPick());
    EXPECT_EQ(cube->GetParent(), group);
    EXPECT_TRUE(control->browser->IsOpen());
    EXPECT_EQ(BrowserState.nesting, 1);
    BrowserState.nesting = 0;
    control->browser->Close();
    Select(nullptr);
}

TEST_F(EditPanelPickTest, TextureButtonGivesTheObjectTheEditedTexture) {
    Begin(uitest::k800x600x256);
    Texture* stone = AddTexture("Stone");
    auto* cube = Add(new Cube(1), "Cube001");
    cube->SetTexture(stone);
    Select(cube);
    ClearModified();
    // F10 at once: the editor's texture was the object's own.
    Press(4, "wait 5\nkey F10\nwait 5\n");
    ASSERT_NE(control->textureEditor, nullptr);
    EXPECT_EQ(cube->GetOwnTexture(), stone);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Control().GetSelected(), cube);
    ProcessEditPanel(Control());  // the panel opens again at its poll
    EXPECT_TRUE(Panel().IsOpen());
    EXPECT_EQ(Text(2), "Stone");

    // A new texture made in the editor becomes the object's.
    const Rect r = control->textureEditor->GetDialog()->GetButton(1505)->GetRect();
    Press(4, "wait 5\nmove " + std::to_string((r.x0 + r.x1) / 2) + " " + std::to_string((r.y0 + r.y1) / 2) +
                 "\nclick\nwait 5\nkey Enter\nwait 5\nkey F10\nwait 5\n");
    ASSERT_NE(cube->GetOwnTexture(), nullptr);
    EXPECT_STREQ(cube->GetOwnTexture()->GetName(), "Texture01");
    ProcessEditPanel(Control());
    EXPECT_EQ(Text(2), "Texture01");
    EXPECT_EQ(Panel().GetList(3)->GetCount(), 2);
    Select(nullptr);
}

}  // namespace
