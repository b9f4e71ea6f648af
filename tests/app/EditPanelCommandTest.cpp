// Presses on the object edit panel: names, levels, textures, bounds,
// shadow, light colour, spot and area lights, the camera's lens and links,
// and the simple primitives' values, each with its marks and the modified
// flag.
#include "tests/app/EditPanelTestSupport.h"

#include "model/group/Csg.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Torus.h"
#include "views/UndoRecord.h"

#include <climits>

namespace {

class EditPanelCommandTest : public paneltest::EditPanelTest {};

void Translation(BaseObj& o, double& x, double& y, double& z) { o.GetTranslate(x, y, z); }

TEST_F(EditPanelCommandTest, RenameByBoxAsksAgainForATakenName) {
    Begin();
    Add(new Cube(1), "Taken");
    Cube* cube = Add(new Cube(2), "Cube001");
    Select(cube);
    ClearModified();
    // The taken name is refused, the box comes back with it, a free one is taken.
    Press(13, "type Taken\nkey Enter\nwait 5\nkey Esc\nwait 5\ntype Fresh\nkey Enter\n");
    EXPECT_STREQ(cube->GetName(), "Fresh");
    EXPECT_FALSE(IsNameFree("Fresh"));
    EXPECT_TRUE(IsNameFree("Cube001"));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Text(14), "Fresh");

    ClearModified();
    Press(13, "key Enter\n");  // the unchanged name: nothing
    EXPECT_STREQ(cube->GetName(), "Fresh");
    EXPECT_FALSE(Modified());
}

TEST_F(EditPanelCommandTest, RenameInPlaceChecksTheNameAsStored) {
    Begin();
    Cube* first = Add(new Cube(1), "First");
    Cube* second = Add(new Cube(2), "Second");
    Select(first);
    Enter(14, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_STREQ(first->GetName(), "ABCDEFGHIJKLMNOP");
    EXPECT_FALSE(IsNameFree("ABCDEFGHIJKLMNOP"));
    EXPECT_TRUE(IsNameFree("First"));

    // Another name with the same first 16 characters would be the same name.
    Select(second);
    ClearModified();
    Enter(14, "ABCDEFGHIJKLMNOPXYZ\nwait 5\nkey Esc");
    EXPECT_STREQ(second->GetName(), "Second");
    EXPECT_FALSE(Modified());
    // The unchanged name is no free name either.
    Enter(14, "Second\nwait 5\nkey Esc");
    EXPECT_STREQ(second->GetName(), "Second");
    EXPECT_FALSE(Modified());
}

TEST_F(EditPanelCommandTest, LevelCommands) {
    Begin();
    Group* group = Add(new Group(1), "Group001");
    group->SetLevel(3);
    group->SetLevelRelative(false);
    Cube* cube = new Cube(2);
    cube->SetName("Inside");
    group->AddChild(cube);
    Select(cube);
    ClearModified();
    Press(18);
    EXPECT_EQ(cube->GetLevel(), 1);
    EXPECT_EQ(Text(17), "4");
    EXPECT_TRUE(Modified());
    Press(16);
    EXPECT_EQ(Text(17), "*3");
    Press(19);
    EXPECT_FALSE(cube->IsLevelRelative());
    EXPECT_EQ(Text(20), "0");
    EXPECT_EQ(Text(17), "*3");  // level 0 still takes the parent's
    struct Case {
        const char* typed;
        int level;
    } cases[] = {{"7", 7}, {" +12", 12}, {"300", 255}, {"-4", 0}, {"x", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Press(17, std::string("type ") + c.typed + "\nkey Enter\n");
        EXPECT_EQ(cube->GetLevel(), c.level);
    }
}

TEST_F(EditPanelCommandTest, TextureListModeAndRemove) {
    Begin();
    AddTexture("Marble");
    Texture* wood = AddTexture("Wood");
    Cube* cube = Add(new Cube(1), "Cube001");
    Select(cube);
    ListButton* list = Panel().GetList(3);
    const Rect row = list->RowRect(2);
    Play("click left " + std::to_string((row.x0 + row.x1) / 2) + " " + std::to_string((row.y0 + row.y1) / 2) +
         "\nwait 2\n");
    EXPECT_EQ(cube->GetOwnTexture(), wood);
    EXPECT_EQ(Text(2), "Wood");
    EXPECT_EQ(Text(6), "LOCAL");
    cube->SetTextureMode(6);
    Press(6);
    EXPECT_EQ(cube->GetTextureMode(), 2);
    Press(6);
    EXPECT_EQ(cube->GetTextureMode(), 4);
    EXPECT_EQ(Text(6), "GLOBAL");
    Press(6);
    EXPECT_EQ(cube->GetTextureMode(), 2);
    cube->SetTextureMode(0);  // a mode no file should hold stays as it is
    Press(6);
    EXPECT_EQ(cube->GetTextureMode(), 0);
    EXPECT_EQ(Text(6), "ILLEGAL");
    Press(1);
    EXPECT_EQ(cube->GetOwnTexture(), nullptr);
    EXPECT_EQ(Text(2), "");
    ClearModified();
    Press(23);
    EXPECT_TRUE(cube->GetNoShadow());
    EXPECT_TRUE(Panel().GetSwitch(23)->GetState());
    EXPECT_TRUE(Modified());
}

TEST_F(EditPanelCommandTest, BoundIsMadeReplacedAndUndoneTwice) {
    Begin();
    Cube* cube = Add(new Cube(1), "Cube001");
    cube->SetScale(Vector(2, 3, 4));
    cube->SetRotate(Vector(10, 20, 30));
    cube->SetTranslate(Vector(5, 6, 7));
    Select(cube);
    Press(5);
    Obj* first = cube->GetBound();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "Bound00001");
    EXPECT_FALSE(IsNameFree("Bound00001"));
    double x, y, z;
    first->GetScale(x, y, z);
    EXPECT_NEAR(x, 1.04, 1e-6);
    EXPECT_NEAR(y, 1.04, 1e-6);
    EXPECT_NEAR(z, 1.04, 1e-6);
    Translation(*first, x, y, z);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    EXPECT_NEAR(z, 0, 1e-9);
    EXPECT_EQ(first->GetParent(), cube);
    cube->GetScale(x, y, z);
    EXPECT_NEAR(y, 3, 1e-6);  // the object's own transform is back
    Translation(*cube, x, y, z);
    EXPECT_NEAR(z, 7, 1e-9);
    EXPECT_EQ(Text(11), "Bound00001");

    Press(5);  // replaces it: the old one's name is free for the new box
    Obj* second = cube->GetBound();
    ASSERT_NE(second, first);
    EXPECT_STREQ(second->GetName(), "Bound00002");  // named while the old one still held its name
    ASSERT_EQ(Control().undoBuffer.GetCount(), 3);
    EXPECT_EQ(Control().undoBuffer.NewestKind(), UndoRecord::kCreate);

    Control().undoBuffer.Undo();  // the new box goes
    EXPECT_EQ(cube->GetBound(), nullptr);
    Control().undoBuffer.Undo();  // the first comes back
    EXPECT_EQ(cube->GetBound(), first);
    EXPECT_FALSE(IsNameFree("Bound00001"));

    ClearModified();
    Press(10);
    EXPECT_EQ(cube->GetBound(), nullptr);
    EXPECT_TRUE(IsNameFree("Bound00001"));
    EXPECT_EQ(Text(11), "");
    EXPECT_TRUE(Modified());
    Control().undoBuffer.Undo();
    EXPECT_EQ(cube->GetBound(), first);
}

TEST_F(EditPanelCommandTest, LightColourSteps) {
    Begin();
    Light* light = Add(new Light(1), "Lamp");
    Select(light);
    ClearModified();
    Press(46);  // white stays white
    float r, g, b;
    light->GetColor(r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_FALSE(Modified());
    Press(39);
    light->GetColor(r, g, b);
    EXPECT_FLOAT_EQ(g, 0.95f);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Panel().GetSlider(41)->GetValue(), 242);
    EXPECT_EQ(SwatchRGB(), "242,242,242");

    light->SetColor(0, 0, 0);
    FillEditPanel(Control(), light);
    ClearModified();
    Press(39);  // black stays black
    EXPECT_FALSE(Modified());

    // A slider press sets its component from the value the slider took.
    const Rect track = Panel().GetSlider(40)->GetRect();
    Play("click left " + std::to_string(track.x1 - 2) + " " + std::to_string((track.y0 + track.y1) / 2) +
         "\nwait 2\n");
    light->GetColor(r, g, b);
    EXPECT_FLOAT_EQ(r, Panel().GetSlider(40)->GetValue() / 255.0f);
    EXPECT_GT(r, 0.0f);
    EXPECT_TRUE(Modified());
}

TEST_F(EditPanelCommandTest, SpotValuesFollowEachOther) {
    Begin();
    SpotLight* spot = Add(new SpotLight(1), "Spot");
    spot->SetFalloff(60);
    spot->SetRadius(45);
    Select(spot);
    struct Case {
        int id;
        const char* typed;
        float falloff, radius;
        bool modified;
    } cases[] = {
        {37, "30", 30, 30, true},  // the radius follows the falloff down
        {38, "60", 60, 60, true},  // the falloff follows the radius up
        {37, "89", 60, 60, true},  // out of range: nothing, but marked
        {38, "0", 60, 60, true},
        {37, "abc", 60, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClearModified();
        Enter(c.id, c.typed);
        EXPECT_FLOAT_EQ(spot->GetFalloff(), c.falloff);
        EXPECT_FLOAT_EQ(spot->GetRadius(), c.radius);
        EXPECT_EQ(Modified(), c.modified);
    }
    Enter(50, "12");
    EXPECT_FLOAT_EQ(spot->GetConeLength(), 12);
    EXPECT_EQ(Panel().GetSlider(47)->GetValue(), 120);
    // Tab goes on to the next field of the chain.
    Press(37, "type 20\nkey Tab\nwait 5\ntype 10\nkey Enter\n");
    EXPECT_FLOAT_EQ(spot->GetFalloff(), 20);
    EXPECT_FLOAT_EQ(spot->GetRadius(), 10);
}

TEST_F(EditPanelCommandTest, AreaLightCounts) {
    Begin();
    AreaLight* area = Add(new AreaLight(1), "Area");
    Select(area);
    Enter(51, "5");
    EXPECT_EQ(area->GetCountX(), 5);
    Enter(51, "0");
    EXPECT_EQ(area->GetCountX(), 5);
    Enter(53, "1\nwait 5\nkey Esc");  // the notice, and the count stays
    EXPECT_EQ(area->GetCountY(), 3);
    Enter(53, "4.7");
    EXPECT_EQ(area->GetCountY(), 4);
    Enter(51, "99999999999");  // held to what the count holds, no undefined cast
    EXPECT_EQ(area->GetCountX(), INT32_MAX);
    Enter(51, "2");
    ClearModified();
    Press(56);
    EXPECT_FALSE(area->GetJitter());
    EXPECT_TRUE(Modified());
}

TEST_F(EditPanelCommandTest, CameraLensAndDetach) {
    Begin();
    Camera* camera = new Camera();
    camera->SetName("Camera01");
    SceneCameras.Add(camera);
    Cube* cube = Add(new Cube(1), "Target");
    camera->SetPositionLink(cube);
    Select(camera);
    ClearModified();
    Press(31, "type 0\nkey Enter\n");
    EXPECT_DOUBLE_EQ(camera->GetAngle(), 30);
    EXPECT_FALSE(Modified());
    Press(31, "type 45\nkey Enter\n");
    EXPECT_DOUBLE_EQ(camera->GetAngle(), 45);
    EXPECT_EQ(Text(38), "45.00");
    EXPECT_TRUE(Modified());
    Press(33);
    EXPECT_TRUE(camera->IsEditingLookAt());
    EXPECT_TRUE(Panel().GetSwitch(33)->GetState());
    Press(32);
    EXPECT_FALSE(camera->IsEditingLookAt());
    Press(39);
    EXPECT_EQ(camera->GetPositionLink(), nullptr);
    EXPECT_EQ(Text(36), "ABSOLUTE");

    // A spot light the look-at point follows loses its camera with the link.
    SpotLight* spot = Add(new SpotLight(2), "Spot");
    camera->SetLookAtLink(spot);
    spot->SetCamera(camera);
    FillEditPanel(Control(), camera);
    EXPECT_EQ(Text(37), "Spot");
    Press(40);
    EXPECT_EQ(camera->GetLookAtLink(), nullptr);
    EXPECT_EQ(spot->GetCamera(), nullptr);
    EXPECT_EQ(Text(37), "ABSOLUTE");
    Select(nullptr);
}

TEST_F(EditPanelCommandTest, PrimitiveValues) {
    Begin();
    Torus* torus = Add(new Torus(1), "Ring");
    torus->SetInnerRadius(1);
    torus->SetOuterRadius(2);
    Select(torus);
    Enter(42, "3");  // the major radius keeps the minor one
    EXPECT_DOUBLE_EQ(torus->GetOuterRadius(), 3.5);
    EXPECT_DOUBLE_EQ(torus->GetInnerRadius(), 2.5);
    Enter(43, "1");  // the minor radius keeps the major one
    EXPECT_DOUBLE_EQ(torus->GetOuterRadius(), 4);
    EXPECT_DOUBLE_EQ(torus->GetInnerRadius(), 2);
    EXPECT_EQ(Text(42), "  3.000");

    Cone* cone = Add(new Cone(2), "Cone001");
    Select(cone);
    Enter(41, "-2");
    EXPECT_EQ(cone->GetTopRadius(), 0.0f);
    Enter(40, "0.75");
    EXPECT_EQ(cone->GetBaseRadius(), 0.75f);
    ClearModified();
    Enter(40, "wide");
    EXPECT_EQ(cone->GetBaseRadius(), 0.75f);
    EXPECT_FALSE(Modified());
    Press(42);
    EXPECT_TRUE(cone->IsOpen());
    EXPECT_EQ(Text(42), "YES");

    Disc* disc = Add(new Disc(3), "Disc001");
    Select(disc);
    Enter(40, "0.4");
    EXPECT_DOUBLE_EQ(disc->GetHoleRadius(), 0.4);
}

TEST_F(EditPanelCommandTest, OpenShapeInsideANonUnionCsgWarns) {
    Begin();
    Csg* outer = Add(new Csg(1), "Outer");
    outer->SetOperation(Csg::kDifference);
    Csg* inner = new Csg(2);
    inner->SetName("Inner");
    outer->AddChild(inner);
    Cone* cone = new Cone(3);
    cone->SetName("Cone001");
    inner->AddChild(cone);
    Select(cone);
    // The notice waits for its answer; its picture shows the operation.
    Press(42, "shot " + (std::filesystem::path(ZOBRA_BINARY_DIR) / "screens" / "editpanel-open-cone-warning.png")
                            .string() + "\nkey Esc\n");
    EXPECT_TRUE(cone->IsOpen());
    EXPECT_TRUE(Panel().GetSwitch(42)->GetState());
}

}  // namespace

namespace {

class EditPanelSliderTest : public paneltest::EditPanelTest {
protected:
    // A click near the left or right end of a slider's track.
    void ClickSlider(int32_t id, bool right) {
        const Rect& r = Panel().GetSlider(id)->GetRect();
        const int x = right ? r.x1 - 3 : r.x0 + 3;
        Play("click left " + std::to_string(x) + " " + std::to_string((r.y0 + r.y1) / 2) + "\nwait 2\n");
    }
};

TEST_F(EditPanelSliderTest, SlidersSetTheirValues) {
    Begin();
    Light* light = Add(new Light(1), "Lamp");
    light->SetColor(0.2f, 0.4f, 0.6f);
    Select(light);
    ClickSlider(43, true);  // the brightness sets all three
    float r, g, b;
    light->GetColor(r, g, b);
    const float v = Panel().GetSlider(43)->GetValue() / 255.0f;
    EXPECT_GT(v, 0.2f);
    EXPECT_FLOAT_EQ(r, v);
    EXPECT_FLOAT_EQ(g, v);
    EXPECT_FLOAT_EQ(b, v);

    SpotLight* spot = Add(new SpotLight(2), "Spot");
    spot->SetFalloff(40);
    spot->SetRadius(39);
    Select(spot);
    ClickSlider(45, true);  // a page up: the radius passes the falloff, which follows
    EXPECT_GT(spot->GetRadius(), 39.0f);
    EXPECT_FLOAT_EQ(spot->GetFalloff(), spot->GetRadius());
    EXPECT_EQ(Text(37), Text(38));
    const float raised = spot->GetRadius();
    ClickSlider(44, false);  // a page down: the radius follows the falloff
    EXPECT_LT(spot->GetFalloff(), raised);
    EXPECT_FLOAT_EQ(spot->GetRadius(), spot->GetFalloff());

    AreaLight* area = Add(new AreaLight(3), "Area");
    Select(area);
    ClickSlider(55, true);
    EXPECT_EQ(area->GetAdaptive(), Panel().GetSlider(55)->GetValue());
    EXPECT_GT(area->GetAdaptive(), 1);
    EXPECT_EQ(Text(54), "ADAPTIVE " + std::to_string(area->GetAdaptive()));
}

}  // namespace

#include "model/blob/Blob.h"
#include "model/patch/Patch.h"
#include "model/sweep/TransSweep.h"

namespace {

class EditPanelEditorButtonTest : public paneltest::EditPanelTest {};

TEST_F(EditPanelEditorButtonTest, PatchAndSweepButtonsRunTheirEditors) {
    Begin();
    for (BaseObj* object : {static_cast<BaseObj*>(Add(new Patch(2), "Patch001")),
                            static_cast<BaseObj*>(Add(new TransSweep(3), "Sweep001"))}) {
        SCOPED_TRACE(object->GetName());
        Select(object);
        Control().SetModified(false);
        // F10 leaves the editor; the scene counts as changed.
        Press(15, "wait 20\nshot " + dir.Host("EDITOR.PNG") + "\nkey F10\nwait 20\n");
        EXPECT_TRUE(Control().IsModified());
        EXPECT_TRUE(dir.Exists("EDITOR.PNG"));
    }
    Select(nullptr);
}

TEST_F(EditPanelEditorButtonTest, BlobButtonClosesThePanelsAndShowsTheViews) {
    Begin();
    Blob* blob = Add(new Blob(), "Blob001");
    Select(blob);
    ClearModified();
    Press(15);
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(Control().GetView(0)->IsShown());
    ProcessEditPanel(Control());  // the panel opens again at its poll
    EXPECT_TRUE(Panel().IsOpen());
}

}  // namespace

namespace {

class EditPanelTextureSymbolTest : public paneltest::EditPanelTest {};

TEST_F(EditPanelTextureSymbolTest, RenamingATextureSymbolRefillsTheTextureList) {
    Begin();
    Texture* wood = AddTexture("Wood");
    Cube* cube = Add(new Cube(1), "Cube001");
    cube->SetTexture(wood);
    BaseObj* symbol = cube->GetTextureRef();
    ASSERT_NE(symbol, nullptr);
    ASSERT_EQ(symbol->GetKind(), kTexture);
    Select(symbol);
    EXPECT_EQ(Panel().GetList(3)->GetCount(), 1);
    AddTexture("Stone");
    Enter(14, "Symbol1");
    // A symbol answers its texture's name; the list shows the scene's now.
    EXPECT_STREQ(symbol->GetName(), "Wood");
    EXPECT_FALSE(IsNameFree("Wood"));
    EXPECT_EQ(Panel().GetList(3)->GetCount(), 2);
    Select(nullptr);
}

}  // namespace
