// The object browser window: its layout over the views, the tree's places
// and hit codes, the scroll clamp, the keys, clicks and menu, the object
// chooser and the texture chooser, run as a user would through a script.
#include <filesystem>

#include "app/Browser.h"
#include "app/ScrollBar.h"
#include "model/group/Group.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "views/UndoBuffer.h"

namespace {

class BrowserWindowTest : public apptest::AppTest {
protected:
    void Begin(int mode = uitest::k640x480x256) {
        for (const char* f : {"SYSFONT5.FNT", "SYSFONT7.FNT", "SYSFONT9.FNT"}) {
            std::filesystem::copy_file(apptest::SourceData(f), dir.HostPath() / f,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        BrowserMetrics = BrowserLayout();
        StartApp(mode);
        ASSERT_NE(control->browser, nullptr);
    }
    Browser& B() { return *control->browser; }
    static bool InScene(const BaseObj* object) {
        for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
            if (b == object) return true;
        }
        return false;
    }
    // The screen point of a place in the tree.
    static Point Screen(int x, int y) {
        return Point(BrowserState.treeViewport.x0 + x, BrowserState.treeViewport.y0 + y);
    }
    static std::string At(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    // A place inside the box's first row.
    static Point InBox(const Obj* o) { return Screen(o->browserBox[kBoxLeft] + 4, o->browserBox[kBoxTop] + 4); }
    // The script's end: the right button leaves the browser.
    static std::string Leave() { return "wait 5\nclick right 20 20\nwait 5\n"; }
    void RunBrowser(const std::string& script) {
        WithScript(script + Leave(), [&] { B().Run(control->GetSelected()); });
        Buttons(0);
    }

    // A camera, a cube, and a group of three spheres.
    Group* SmallScene() {
        AddCamera("Camera01", Vector(10, 10, 10), Vector(0, 0, 0));
        AddObject<Cube>("Cube001");
        auto* group = AddObject<Group>("Group001");
        for (const char* n : {"Sphere001", "Sphere002", "Sphere003"}) group->AddChild(Named<Sphere>(n));
        return group;
    }
};

TEST_F(BrowserWindowTest, WindowCoversTheViewsAndLeavesRoomForTheBars) {
    Begin();
    EXPECT_EQ(B().GetWindow(), Rect(7, 7, MainMenuArea.x0 - 8, EditPanelArea.y0 - 8));
    const Rect& w = B().GetWindow();
    const Rect& tree = B().GetTreePanel();
    EXPECT_EQ(tree, Rect(w.x0 + 2, w.y0 + 2, w.x1 - 26, w.y1 - 26));
    EXPECT_EQ(B().GetVerticalBar()->GetBar(), Rect(tree.x1 + 2, tree.y0, tree.x1 + 24, tree.y1));
    EXPECT_EQ(B().GetHorizontalBar()->GetBar(), Rect(tree.x0, tree.y1 + 2, tree.x1, tree.y1 + 24));
    EXPECT_EQ(B().GetVerticalBar()->GetPage(), tree.Height());
    EXPECT_EQ(B().GetHorizontalBar()->GetPage(), tree.Width());
    EXPECT_EQ(BrowserState.treeViewport.x0, tree.x0 + 3);
    EXPECT_EQ(B().FontIndex(), 1);
    ASSERT_NE(BrowserState.menu, nullptr);
    for (int id = kBrowserCollapseAll; id <= kBrowserLessDetail; ++id) EXPECT_NE(BrowserState.menu->FindButton(id), nullptr);
}

// Detail level 1: every box 16 x 5, one pixel below it, children 20 to the
// right of their parent, the group at the mean of its children's tops.
TEST_F(BrowserWindowTest, LevelOneLayoutAndHitCodes) {
    Begin();
    Group* group = SmallScene();
    Obj* cube = ObjectList.GetFirst()->AsObj();
    BrowserMetrics.detailLevel = 1;
    B().Layout(true);
    Obj* camera = SceneCameras.GetFirst();
    const struct {
        const Obj* o;
        int left, top;
    } rows[] = {{camera, 10, 10}, {cube, 10, 16}, {group, 10, 28}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.o->browserBox[kBoxLeft], r.left) << r.o->GetName();
        EXPECT_EQ(r.o->browserBox[kBoxTop], r.top) << r.o->GetName();
        EXPECT_EQ(r.o->browserBox[kBoxWidth], 16);
        EXPECT_EQ(r.o->browserBox[kBoxHeight], 5);
    }
    int top = 22;
    for (GroupMember* m = group->GetMembers().First(); m; m = group->GetMembers().Next(m), top += 6) {
        EXPECT_EQ(m->GetObject()->browserBox[kBoxLeft], 46);
        EXPECT_EQ(m->GetObject()->browserBox[kBoxTop], top);
    }
    // Hit codes: inside, and the right and bottom edges outside.
    const struct {
        Point p;
        int code;
        const BaseObj* hit;
    } hits[] = {{{10, 16}, kHitBox, cube},  {{25, 20}, kHitBox, cube},  {{26, 16}, kHitNothing, nullptr},
                {{10, 21}, kHitNothing, nullptr}, {{12, 12}, kHitBox, camera}, {{50, 22}, kHitBox, group->GetMembers().First()->GetObject()},
                {{300, 300}, kHitNothing, nullptr}};
    for (const auto& h : hits) {
        BaseObj* hit = nullptr;
        EXPECT_EQ(B().HitTest(h.p, hit), h.code) << h.p.x << "," << h.p.y;
        EXPECT_EQ(hit, h.hit) << h.p.x << "," << h.p.y;
    }
    // At the depth limit 1 the group is a leaf with a marker: its children
    // are neither placed nor hit.
    BrowserMetrics.depthLimit = 1;
    B().Layout(true);
    EXPECT_EQ(group->browserBox[kBoxTop], 22);
    BaseObj* hit = nullptr;
    EXPECT_EQ(B().HitTest(Point(50, 30), hit), kHitNothing);
}

TEST_F(BrowserWindowTest, LevelTwoAndThreeSizesFollowTheFont) {
    Begin();
    SmallScene();
    Obj* cube = ObjectList.GetFirst()->AsObj();
    BrowserMetrics.detailLevel = 2;
    B().Layout(true);
    const int name = ScreenCanvas->TextWidth("Cube001");
    EXPECT_EQ(cube->browserBox[kBoxWidth], name + 6);
    EXPECT_EQ(cube->browserBox[kBoxHeight], ScreenCanvas->CharWidth() + 4);
    BrowserMetrics.detailLevel = 3;
    B().Layout(true);
    EXPECT_EQ(cube->browserBox[kBoxNameColumn], name + 2);
    BaseObj* hit = nullptr;
    EXPECT_EQ(B().HitTest(Point(cube->browserBox[kBoxLeft] + 4, cube->browserBox[kBoxTop] + 4), hit), kHitName);
    // A larger font makes larger boxes.
    const int before = cube->browserBox[kBoxWidth];
    B().HandleMenuButton(kBrowserLargerFont);
    EXPECT_EQ(B().FontIndex(), 2);
    EXPECT_GT(cube->browserBox[kBoxWidth], before);
}

TEST_F(BrowserWindowTest, ScrollIsClampedToTheTree) {
    Begin();
    Group* group = SmallScene();
    // A small tree cannot scroll: the bars pull it back to 0.
    BrowserState.scrollX = -40;
    BrowserState.scrollY = -70;
    B().Layout(true);
    EXPECT_EQ(BrowserState.scrollX, 0);
    EXPECT_EQ(BrowserState.scrollY, 0);
    EXPECT_GT(BrowserState.lastPasses, 1);
    // A long column scrolled to its far end, then collapsed: back to 0.
    for (int i = 0; i < 80; ++i) group->AddChild(Named<Cube>(("Box" + std::to_string(i)).c_str()));
    BrowserState.scrollY = -100000;
    B().Layout(true);
    ScrollBar* bar = B().GetVerticalBar();
    EXPECT_EQ(-BrowserState.scrollY, bar->GetTotal() - bar->GetPage());
    EXPECT_GT(bar->GetTotal(), bar->GetPage());
    group->SetCollapsed(true);
    B().Layout(true);
    EXPECT_EQ(BrowserState.scrollY, 0);
    // Unchanged scroll and selection skip the layout.
    group->browserBox[kBoxTop] = 12345;
    B().Layout(false);
    EXPECT_EQ(group->browserBox[kBoxTop], 12345);
}

TEST_F(BrowserWindowTest, MenuButtonsFollowFontDetailAndSelection) {
    Begin();
    Group* group = SmallScene();
    auto disabled = [](int id) { return BrowserState.menu->FindButton(id)->IsDisabled(); };
    B().UpdateMenuStates();
    EXPECT_FALSE(disabled(kBrowserSmallerFont));
    EXPECT_TRUE(disabled(kBrowserCollapseGroup));
    B().HandleMenuButton(kBrowserSmallerFont);
    B().HandleMenuButton(kBrowserLessDetail);
    control->SetSelected(group);
    B().UpdateMenuStates();
    EXPECT_EQ(B().FontIndex(), 0);
    EXPECT_TRUE(disabled(kBrowserSmallerFont));
    EXPECT_TRUE(disabled(kBrowserLessDetail));
    EXPECT_FALSE(disabled(kBrowserMoreDetail));
    EXPECT_FALSE(disabled(kBrowserCollapseGroup));
    B().HandleMenuButton(kBrowserCollapseGroup);
    EXPECT_TRUE(group->IsCollapsed());
    B().HandleMenuButton(kBrowserExpandAll);
    EXPECT_FALSE(group->IsCollapsed());
    for (int i = 0; i < 3; ++i) B().HandleMenuButton(kBrowserLargerFont);
    B().HandleMenuButton(kBrowserMoreDetail);
    B().HandleMenuButton(kBrowserMoreDetail);
    B().UpdateMenuStates();
    EXPECT_EQ(BrowserMetrics.detailLevel, 3);
    EXPECT_TRUE(disabled(kBrowserLargerFont));
    EXPECT_TRUE(disabled(kBrowserMoreDetail));
}

TEST_F(BrowserWindowTest, DeleteKeysAndUndo) {
    Begin();
    auto* cube = AddObject<Cube>("Cube001");
    auto* target = AddObject<Sphere>("Sphere001");
    auto* ref = new ObjRef(target);
    ref->SetName("Ref001");
    RegisterName("Ref001");
    ObjectList.Append(ref);
    // D on a referenced object: the notice only.
    SelectObject(*control, target);
    RunBrowser("key D\nwait 10\nkey Esc\nwait 5\n");
    EXPECT_TRUE(InScene(target));
    EXPECT_FALSE(B().IsOpen());
    // D asks; "~NO" keeps the object.
    SelectObject(*control, cube);
    RunBrowser("key D\nwait 10\nkey N\nwait 5\n");
    EXPECT_EQ(control->GetSelected(), cube);
    // Delete takes it without a question; undo brings it back.
    RunBrowser("key Delete\nwait 10\n");
    EXPECT_EQ(control->GetSelected(), nullptr);
    EXPECT_FALSE(InScene(cube));
    EXPECT_TRUE(IsNameFree("Cube001"));
    control->undoBuffer.Undo();
    EXPECT_TRUE(InScene(cube));
}

TEST_F(BrowserWindowTest, ClicksSelectRenameAndLevel) {
    Begin();
    auto* first = AddObject<Cube>("Cube001");
    auto* second = AddObject<Cube>("Cube002");
    BrowserMetrics.detailLevel = 3;
    B().Layout(true);
    // A click on the name cell selects and asks; a taken name is refused and
    // asked again.
    RunBrowser("click left " + At(InBox(second)) + "\nwait 10\ntype Cube001\nkey Enter\nwait 10\nkey Esc\nwait 10\n" +
               "type Box9\nkey Enter\nwait 10\n");
    EXPECT_EQ(control->GetSelected(), second);
    EXPECT_STREQ(second->GetName(), "Box9");
    EXPECT_FALSE(IsNameFree("Box9"));
    EXPECT_TRUE(IsNameFree("Cube002"));
    EXPECT_STREQ(first->GetName(), "Cube001");
    // L: a level beyond a byte is held to 255; text that is no number
    // changes nothing.
    RunBrowser("key L\nwait 10\ntype 999\nkey Enter\nwait 10\n");
    EXPECT_EQ(second->EffectiveLevel(), 255);
    RunBrowser("key L\nwait 10\ntype abc\nkey Enter\nwait 10\n");
    EXPECT_EQ(second->EffectiveLevel(), 255);
    // A click on the box of the selected object, away from its cells,
    // deselects it (level 1 has no cells).
    BrowserMetrics.detailLevel = 1;
    B().Layout(true);
    RunBrowser("click left " + At(Screen(second->browserBox[kBoxLeft] + 2, second->browserBox[kBoxTop] + 2)) + "\n");
    EXPECT_EQ(control->GetSelected(), nullptr);
}

TEST_F(BrowserWindowTest, DepthKeysResetTheScroll) {
    Begin();
    Group* group = SmallScene();
    RunBrowser("key Alt-1\nwait 5\n");
    EXPECT_EQ(BrowserMetrics.depthLimit, 1);
    BaseObj* hit = nullptr;
    BrowserMetrics.detailLevel = 1;
    B().Layout(true);
    EXPECT_EQ(B().HitTest(Point(50, 30), hit), kHitNothing);
    RunBrowser("key Alt-0\nwait 5\n");
    EXPECT_EQ(BrowserMetrics.depthLimit, 100);
    EXPECT_EQ(BrowserState.scrollX, 0);
    (void)group;
}

TEST_F(BrowserWindowTest, ChooserAnswersTheClickedObject) {
    Begin();
    auto* cube = AddObject<Cube>("Cube001");
    auto* sphere = AddObject<Sphere>("Sphere001");
    BrowserMetrics.detailLevel = 2;
    B().Layout(true);
    control->SetSelected(cube);
    BaseObj* chosen = nullptr;
    bool picked = false;
    WithScript("click left " + At(InBox(sphere)) + "\n" + Leave(), [&] { picked = B().PickObject(chosen); });
    EXPECT_TRUE(picked);
    EXPECT_EQ(chosen, sphere);
    EXPECT_EQ(control->GetSelected(), cube);
    EXPECT_TRUE(B().IsOpen());  // the caller closes it
    B().Close();
    EXPECT_FALSE(B().IsOpen());
    // A right click alone, or the entry selection chosen: false, closed.
    WithScript(Leave(), [&] { picked = B().PickObject(chosen); });
    EXPECT_FALSE(picked);
    EXPECT_FALSE(B().IsOpen());
    control->SetSelected(nullptr);
    WithScript("click left " + At(InBox(cube)) + "\nclick left " + At(InBox(cube)) + "\n" + Leave(),
               [&] { picked = B().PickObject(chosen); });
    EXPECT_FALSE(picked);
    EXPECT_EQ(chosen, nullptr);
    Buttons(0);
}

TEST_F(BrowserWindowTest, TextureChooserKeepsTenPixelsFromTheEdges) {
    Begin();
    const int w = ScreenCanvas->GetWidth(), h = ScreenCanvas->GetHeight();
    const struct {
        Point at;
        Rect expected;
    } cases[] = {{{w - 1, h - 1}, Rect(w - 10 - w / 6, h - 10 - h / 4, w - 10, h - 10)},
                 {{0, 0}, Rect(10, 10, 10 + w / 6, 10 + h / 4)}};
    for (const auto& c : cases) {
        const Rect r = TextureChooserRect(c.at);
        EXPECT_EQ(r.Width(), w / 6);
        EXPECT_EQ(r.Height(), h / 4);
        EXPECT_EQ(r, c.expected) << c.at.x;
    }
}

TEST_F(BrowserWindowTest, TextureChooserChoosesNoneOrAListedTexture) {
    Begin();
    auto* texture = new Texture(Texture::kPlain, nullptr);
    texture->SetName("Gold");
    SceneTextures.Append(texture);
    const Rect box = TextureChooserRect(Point(300, 200));
    const auto at = [&](int ux, int uy) {
        return std::to_string(box.x0 + box.Width() * ux / 100) + " " + std::to_string(box.y0 + box.Height() * uy / 100);
    };
    const struct {
        std::string script;
        bool chose;
        Texture* before;
        Texture* after;
    } cases[] = {{"click left " + at(50, 7) + "\n", true, texture, nullptr},
                 {"click left " + at(40, 18) + "\n", true, nullptr, texture},
                 {"click right " + at(50, 50) + "\n", false, texture, texture}};
    for (const auto& c : cases) {
        Texture* t = c.before;
        bool chose = false;
        WithScript("wait 5\n" + c.script + "wait 5\n", [&] { chose = PickTexture(Point(300, 200), t); });
        Buttons(0);
        EXPECT_EQ(chose, c.chose) << c.script;
        EXPECT_EQ(t, c.after) << c.script;
    }
}

}  // namespace
