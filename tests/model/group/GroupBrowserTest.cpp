#include <memory>
#include <string>
#include <vector>

#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "scene/texture/Texture.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using namespace uitest;

template <class T>
T* Make(const char* name) {
    auto* o = new T(NextObjectId++);
    o->SetName(name);
    return o;
}

struct Box {
    int left, top, width, height;
    bool operator==(const Box& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& s, const Box& b) {
    return s << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

Box BoxOf(const Obj& o) {
    return {o.browserBox[kBoxLeft], o.browserBox[kBoxTop], o.browserBox[kBoxWidth], o.browserBox[kBoxHeight]};
}

// A camera, a cube with its own texture and a bound, and a group of three:
// a sphere with a bound, a cone and a group holding a torus.
class BrowserTreeTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        saved = BrowserMetrics;
    }
    void TearDown() override {
        BrowserMetrics = saved;
        top.clear();
        cameras.Clear();
        delete gold;
        gold = nullptr;
        WidgetTest::TearDown();
    }

    void Build() {
        camera = new Camera();
        camera->SetName("Camera01");
        ASSERT_TRUE(cameras.Add(camera));

        cube = Make<Cube>("Cube001");
        gold = scenetest::Plain("Gold");
        cube->SetTexture(gold);
        auto* cubeBound = Make<BoundingBox>("Bound001");
        cubeBound->SetParent(cube);
        cube->SetBound(cubeBound);

        group = Make<Group>("Group001");
        sphere = Make<Sphere>("Sphere001");
        auto* sphereBound = Make<BoundingBox>("Bnd2");
        sphereBound->SetParent(sphere);
        sphere->SetBound(sphereBound);
        cone = Make<Cone>("Cone001");
        inner = Make<Group>("Group002");
        auto* innerBound = Make<BoundingBox>("B3");
        innerBound->SetParent(inner);
        inner->SetBound(innerBound);
        torus = Make<Torus>("Torus001");
        disc = Make<Disc>("Disc001");
        inner->AddChild(torus);
        inner->AddChild(disc);
        group->AddChild(sphere);
        group->AddChild(cone);
        group->AddChild(inner);
        top.emplace_back(cube);
        top.emplace_back(group);
    }

    // One layout pass in the order the browser window makes it.
    void Layout(int level, int depthLimit, int scrollX = 0, int scrollY = 0) {
        BrowserMetrics.detailLevel = level;
        BrowserMetrics.depthLimit = depthLimit;
        BrowserMetrics.SetGaps();
        BrowserMetrics.StartPass(scrollX, scrollY);
        cameras.CalcBrowserSizes();
        cameras.CalcBrowserYs();
        cameras.CalcBrowserXs();
        for (auto& o : top) {
            o->CalcBrowserSize();
            o->CalcBrowserY();
            o->CalcBrowserX();
        }
    }

    std::vector<Box> Boxes() const {
        return {BoxOf(*camera), BoxOf(*cube),   BoxOf(*group), BoxOf(*sphere),
                BoxOf(*cone),   BoxOf(*inner), BoxOf(*torus), BoxOf(*disc)};
    }

    // The tree drawn into a viewport at (20, 20), cameras first.
    void Draw(BaseObj* selected, Rect clip = Rect(0, 0, 759, 559)) {
        ScreenCanvas->SetViewport(Rect(20, 20, ScreenCanvas->GetWidth() - 21, ScreenCanvas->GetHeight() - 21), true);
        ScreenCanvas->SetColor(DialogBackColor);
        ScreenCanvas->FillRectXY(-20, -20, ScreenCanvas->GetWidth(), ScreenCanvas->GetHeight());
        ScreenCanvas->SetTextJustify(1, 1);
        cameras.DrawBrowserEntries(selected, clip);
        for (auto& o : top) o->DrawBrowserEntry(selected, clip);
        EXPECT_EQ(BrowserMetrics.depthCounter, 0);
        ScreenCanvas->SetViewport(Rect(0, 0, ScreenCanvas->GetWidth() - 1, ScreenCanvas->GetHeight() - 1), true);
    }
    // A pixel of the tree area.
    static int TreePixel(int x, int y) { return Pixel(x + 20, y + 20); }
    // How many pixels of a box's inside (its edges left out) have the colour.
    static int CountInBox(const Obj& o, int colour) {
        int n = 0;
        const Box b = BoxOf(o);
        for (int y = b.top + 2; y < b.top + b.height - 2; ++y) {
            for (int x = b.left + 2; x < b.left + b.width - 2; ++x) n += TreePixel(x, y) == colour;
        }
        return n;
    }

    int Hit(int x, int y, Obj*& hit) {
        hit = nullptr;
        int code = cameras.BrowserHitTest(Point(x, y), hit);
        for (auto& o : top) {
            if (code) break;
            code = o->BrowserHitTest(Point(x, y), hit);
        }
        EXPECT_EQ(BrowserMetrics.depthCounter, 0);
        return code;
    }

    BrowserLayout saved;
    CameraList cameras;
    std::vector<std::unique_ptr<Obj>> top;
    Texture* gold = nullptr;
    Camera* camera = nullptr;
    Cube* cube = nullptr;
    Group* group = nullptr;
    Sphere* sphere = nullptr;
    Cone* cone = nullptr;
    Group* inner = nullptr;
    Torus* torus = nullptr;
    Disc* disc = nullptr;
};

// Sizes, tops and left edges by detail level with the fixed 7-pixel font:
// a group sits at the integer mean of its children's tops (Group001 at
// (74 + 106 + 136) / 3 = 105 at level 3), a taller group pushes the next
// row down, and at the depth limit Group002 is placed like a leaf while its
// children still get sizes and left edges (the right extent covers them).
TEST_F(BrowserTreeTest, LayoutByDetailLevel) {
    Start(k800x600x256);
    Build();
    struct Case {
        int level, limit;
        int nextY, rightExtent;
        std::vector<Box> boxes;  // camera, cube, group, sphere, cone, inner group, torus, disc
    } cases[] = {
        {1, 10, 46, 98,
         {{10, 10, 16, 5}, {10, 16, 16, 5}, {10, 29, 16, 5}, {46, 22, 16, 5}, {46, 28, 16, 5}, {46, 37, 16, 5},
          {82, 34, 16, 5}, {82, 40, 16, 5}}},
        {2, 10, 118, 244,
         {{10, 10, 62, 12}, {10, 28, 55, 12}, {10, 67, 62, 12}, {96, 46, 69, 12}, {96, 64, 55, 12},
          {96, 91, 62, 12}, {182, 82, 62, 12}, {182, 100, 55, 12}}},
        {3, 10, 168, 393,
         {{10, 10, 110, 14}, {10, 30, 96, 38}, {10, 105, 116, 14}, {150, 74, 117, 26}, {150, 106, 89, 14},
          {150, 136, 116, 26}, {290, 126, 103, 14}, {290, 146, 89, 14}}},
        // Depth limit 2: the torus and disc keep the tops of the pass before.
        {3, 2, 158, 393,
         {{10, 10, 110, 14}, {10, 30, 96, 38}, {10, 102, 116, 14}, {150, 74, 117, 26}, {150, 106, 89, 14},
          {150, 126, 116, 26}, {290, 126, 103, 14}, {290, 146, 89, 14}}},
        // Still the tops of level 3: stale beyond the limit.
        {1, 2, 40, 98,
         {{10, 10, 16, 5}, {10, 16, 16, 5}, {10, 28, 16, 5}, {46, 22, 16, 5}, {46, 28, 16, 5}, {46, 34, 16, 5},
          {82, 126, 16, 5}, {82, 146, 16, 5}}},
    };
    for (const Case& c : cases) {
        Layout(c.level, c.limit);
        EXPECT_EQ(Boxes(), c.boxes) << "level " << c.level << " limit " << c.limit;
        EXPECT_EQ(BrowserMetrics.nextY, c.nextY) << "level " << c.level << " limit " << c.limit;
        EXPECT_EQ(BrowserMetrics.rightExtent, c.rightExtent) << "level " << c.level << " limit " << c.limit;
        EXPECT_EQ(BrowserMetrics.depthCounter, 0);
    }
    EXPECT_EQ(cube->browserBox[kBoxNameColumn], 58);  // the bound's name is the widest
    EXPECT_EQ(cube->browserBox[kBoxTypeColumn], 32);

    // The scroll offsets move every box; a collapsed group is placed like a
    // leaf and its children are left where they were.
    Layout(2, 10, -30, -40);
    EXPECT_EQ(BoxOf(*cube), (Box{-20, -12, 55, 12}));
    EXPECT_EQ(BrowserMetrics.rightExtent, 214);
    group->SetCollapsed(true);
    Layout(2, 10);
    EXPECT_EQ(BoxOf(*group), (Box{10, 46, 62, 12}));
    EXPECT_EQ(BoxOf(*sphere), (Box{66, 6, 69, 12}));
    EXPECT_EQ(BrowserMetrics.nextY, 64);
    EXPECT_EQ(BrowserMetrics.rightExtent, 72);
}

// An empty group has a marker cell and stands like a leaf; a group of one
// is level with its child.
TEST_F(BrowserTreeTest, EmptyAndSingleChildGroups) {
    Start(k800x600x256);
    auto* empty = Make<Group>("E");
    auto* single = Make<Group>("S");
    auto* child = Make<Cube>("C");
    single->AddChild(child);
    top.emplace_back(empty);
    top.emplace_back(single);
    camera = new Camera();
    ASSERT_TRUE(cameras.Add(camera));
    Layout(3, 10);
    // Name 9, type "GROUP" 39, the marker 13.
    EXPECT_EQ(BoxOf(*empty), (Box{10, 30, 9 + 39 + 4 + 13 + 2, 14}));
    EXPECT_EQ(single->browserBox[kBoxTop], child->browserBox[kBoxTop]);
    EXPECT_EQ(BrowserMetrics.nextY, 70);
    Obj* hit = nullptr;
    // The marker cell of the empty group.
    EXPECT_EQ(Hit(10 + 67 - 4, 35, hit), kHitMarker);
    EXPECT_EQ(hit, empty);
}

// The hit codes at each detail level: cells, the gaps between them, and the
// right and bottom edges outside; boxes that are not drawn are not hit.
TEST_F(BrowserTreeTest, HitTestByDetailLevel) {
    Start(k800x600x256);
    Build();
    struct Case {
        int x, y;
        int code;
        Obj* object;
    };
    Layout(3, 10);
    const Case level3[] = {
        {12, 32, kHitName, cube},      {69, 41, kHitName, cube},       {70, 35, kHitBox, cube},
        {20, 45, kHitTexture, cube},   {20, 57, kHitBound, cube},      {80, 40, kHitBox, cube},
        {105, 40, kHitBox, cube},      {106, 40, kHitNothing, nullptr}, {50, 67, kHitBox, cube},
        {50, 68, kHitNothing, nullptr}, {160, 90, kHitBound, sphere},  {118, 110, kHitMarker, group},
        {111, 110, kHitBox, group},    {20, 110, kHitName, group},     {300, 130, kHitName, torus},
        {11, 11, kHitBox, camera},     {5, 5, kHitNothing, nullptr},
    };
    for (const Case& c : level3) {
        Obj* hit = nullptr;
        EXPECT_EQ(Hit(c.x, c.y, hit), c.code) << c.x << ", " << c.y;
        EXPECT_EQ(hit, c.object) << c.x << ", " << c.y;
    }
    // Beyond the depth limit nothing is hit, though the boxes keep places.
    Layout(3, 2);
    Obj* hit = nullptr;
    EXPECT_EQ(Hit(300, 130, hit), kHitNothing);
    EXPECT_EQ(Hit(155, 130, hit), kHitName);
    EXPECT_EQ(hit, inner);

    Layout(2, 10);
    const Case level2[] = {
        {10, 10, kHitBox, camera},   {71, 21, kHitBox, camera}, {72, 10, kHitNothing, nullptr},
        {71, 22, kHitNothing, nullptr}, {100, 50, kHitBox, sphere}, {185, 105, kHitBox, disc},
    };
    for (const Case& c : level2) {
        EXPECT_EQ(Hit(c.x, c.y, hit), c.code) << c.x << ", " << c.y;
        if (c.code) {
            EXPECT_EQ(hit, c.object) << c.x << ", " << c.y;
        }
    }
    Layout(1, 10);
    EXPECT_EQ(Hit(25, 20, hit), kHitBox);
    EXPECT_EQ(hit, cube);
    EXPECT_EQ(Hit(26, 20, hit), kHitNothing);
    // A collapsed group hides its children from the hit test too.
    group->SetCollapsed(true);
    EXPECT_EQ(Hit(50, 24, hit), kHitNothing);
    group->SetCollapsed(false);
    EXPECT_EQ(Hit(50, 24, hit), kHitBox);
    EXPECT_EQ(hit, sphere);
}

// Colours by kind, the selected group in the selection colours with white
// text below it, the depth marker, and entries outside the visible area
// left undrawn.
TEST_F(BrowserTreeTest, DrawingByKindSelectionAndDepth) {
    Start(k800x600x256);
    Build();
    Layout(1, 10);
    Draw(group);
    EXPECT_EQ(TreePixel(18, 31), YellowMidColor);   // the selected group
    EXPECT_EQ(TreePixel(18, 18), DialogFaceColor);  // the cube
    EXPECT_EQ(TreePixel(18, 12), OrangeMidColor);   // the camera
    EXPECT_EQ(TreePixel(54, 24), DialogFaceColor);  // the sphere
    EXPECT_EQ(TreePixel(54, 39), GreenMidColor);    // the inner group
    // Sunken group edges: the darker colour at the top left.
    EXPECT_EQ(TreePixel(46, 37), GreenDarkColor);
    // The link from the group's right edge at mid-height to the sphere's.
    EXPECT_EQ(TreePixel(30, 31), DialogTextColor);

    Layout(2, 10);
    Draw(group);
    EXPECT_GT(CountInBox(*sphere, WhiteColor), 0);
    EXPECT_EQ(CountInBox(*sphere, DialogTextColor), 0);
    EXPECT_GT(CountInBox(*disc, WhiteColor), 0);  // at any depth below the selection
    EXPECT_GT(CountInBox(*cube, DialogTextColor), 0);
    EXPECT_EQ(CountInBox(*cube, WhiteColor), 0);
    EXPECT_GT(CountInBox(*group, YellowTextColor), 0);
    Screenshot("browser-tree-level2-selected-800x600x256.png");

    // Depth limit 2: a marker square of the box height beside the inner
    // group, and its children not drawn.
    Layout(2, 2);
    Draw(nullptr);
    EXPECT_EQ(TreePixel(170, 88), DialogTextColor);
    EXPECT_EQ(TreePixel(188, 87), DialogFaceColor);
    EXPECT_EQ(TreePixel(200, 106), DialogBackColor);
    EXPECT_EQ(CountInBox(*disc, DialogTextColor), 0);
    // At level 3 the marker is 32 x 16 with ">>".
    Layout(3, 2);
    Draw(nullptr);
    const Box g = BoxOf(*inner);
    const int mx = g.left + g.width + 24, my = g.top + g.height / 2 - 7;
    EXPECT_EQ(TreePixel(mx + 30, my + 14), DialogFaceColor);
    int dark = 0;
    for (int y = my + 2; y < my + 14; ++y) {
        for (int x = mx + 2; x < mx + 30; ++x) dark += TreePixel(x, y) == DialogTextColor;
    }
    EXPECT_GT(dark, 0);
    Screenshot("browser-tree-level3-depth2-800x600x256.png");

    // Entries wholly right of the visible area are not drawn; the links to
    // them from inside it are.
    Layout(2, 10);
    Draw(nullptr, Rect(0, 0, 90, 300));
    EXPECT_EQ(TreePixel(130, 52), DialogBackColor);
    EXPECT_EQ(CountInBox(*cube, DialogTextColor) > 0, true);
    int link = 0;  // on the link from the group to the sphere
    for (int y = 50; y < 68; ++y) link += TreePixel(84, y) == DialogTextColor;
    EXPECT_EQ(link, 1);
}

// The tree at each detail level in both kinds of screen.
TEST_F(BrowserTreeTest, ScreensByDetailLevel) {
    for (int mode : {k800x600x256, k640x480x16}) {
        Start(mode);
        Build();
        const std::string screen = mode == k800x600x256 ? "800x600x256" : "640x480x16";
        for (int level = 1; level <= 3; ++level) {
            Layout(level, 10);
            Draw(sphere);
            Screenshot("browser-tree-level" + std::to_string(level) + "-" + screen + ".png");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BrowserTreeTest, CollapseAndExpandAllReachEveryNestedGroup) {
    Group outer(NextObjectId++);
    auto* csg = new Csg(NextObjectId++);
    auto* deep = new Group(NextObjectId++);
    csg->AddChild(deep);
    outer.AddChild(csg);
    outer.AddChild(new Cube(NextObjectId++));
    outer.CollapseAll();
    EXPECT_TRUE(outer.IsCollapsed() && csg->IsCollapsed() && deep->IsCollapsed());
    csg->ExpandAll();
    EXPECT_TRUE(outer.IsCollapsed());
    EXPECT_FALSE(csg->IsCollapsed() || deep->IsCollapsed());
    outer.ExpandAll();
    EXPECT_FALSE(outer.IsCollapsed());
    // Copies keep the flag.
    outer.SetCollapsed(true);
    std::unique_ptr<BaseObj> copy(outer.Copy());
    EXPECT_TRUE(copy->IsCollapsed());
}

}  // namespace
