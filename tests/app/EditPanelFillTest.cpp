// The object edit panel's layout and values: which sections a kind loads,
// the enable mask, and every value written into the panel's buttons.
#include "tests/app/EditPanelTestSupport.h"

#include "model/HeightField.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"

namespace {

using paneltest::EditPanelTest;

class EditPanelFillTest : public EditPanelTest {};

// The panel keeps its kind-specific buttons while the selected object's kind stays the same and
// swaps them when it changes. The steps go cube, cube, sphere, cone, cube, then nothing, so that
// each transition starts from the state the one before it left.
TEST_F(EditPanelFillTest, SameKindRefillsOtherKindReplacesNothingDeletes) {
    Begin();
    Cube* a = Add(new Cube(1), "CubeA");
    Cube* b = Add(new Cube(2), "CubeB");
    Sphere* s = Add(new Sphere(3), "Ball");
    Cone* c = Add(new Cone(4), "Cone001");
    Select(a);
    ASSERT_NE(Control().editPanel, nullptr);
    EXPECT_EQ(Control().editPanelKind, kCube);
    EXPECT_EQ(Control().editPanelPage, 7);
    // This pointer is kept to compare identity after the next selection. Equal text alone could
    // not tell a refill from a rebuilt panel.
    Button* name = Panel().GetEdit(14);
    for (int i = 0; i < MMControl::kEditPanelControls; ++i) EXPECT_NE(Control().editControls[i], nullptr) << i;
    EXPECT_EQ(Text(14), "CubeA");

    Select(b);  // the same kind: the same buttons, new values
    EXPECT_EQ(Panel().GetEdit(14), name);
    EXPECT_EQ(Text(14), "CubeB");

    Select(s);
    // The shared controls sit below id 30, and a sphere adds none in the range 30 to 70. The page
    // number stays at 7 although the kind has changed.
    for (int id = 30; id <= 70; ++id) EXPECT_EQ(Panel().FindButton(id), nullptr) << id;
    EXPECT_EQ(Control().editPanelPage, 7);

    // The radius is set before the selection because values are read when the panel is filled. The
    // number is padded to seven characters, hence the two leading spaces in the expected text.
    c->SetBaseRadius(0.25f);
    Select(c);
    EXPECT_EQ(Text(40), "  0.250");
    EXPECT_EQ(Text(41), "  1.000");
    EXPECT_EQ(Text(42), "NO");
    EXPECT_TRUE(Panel().GetButton(40)->IsDrawn());

    Select(a);  // back: the cone's buttons are gone again
    EXPECT_EQ(Panel().FindButton(40), nullptr);

    // Dropping the selection must clear the panel pointer and the whole control array, or later
    // code could reach buttons that are gone.
    Select(nullptr);
    EXPECT_EQ(Control().editPanel, nullptr);
    for (int i = 0; i < MMControl::kEditPanelControls; ++i) EXPECT_EQ(Control().editControls[i], nullptr) << i;
}

// Each row says which groups of controls an object may use: texture is ids 1, 3 and 4, bound is 5
// and 10, shadow is 23. The reference object is the mixed case, with a texture but neither bound
// nor shadow.
TEST_F(EditPanelFillTest, EnableMaskPerKind) {
    Begin();
    Camera* camera = new Camera();
    camera->SetName("Camera01");
    Cube* cube = Add(new Cube(1), "Target");
    ObjRef* ref = Add(new ObjRef(cube), "Ref001");
    struct Case {
        BaseObj* object;
        bool texture, bound, shadow;
    } cases[] = {
        {cube, true, true, true},
        {camera, false, false, false},
        {ref, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->GetName());
        Select(c.object);
        for (int id : {1, 3, 4}) EXPECT_EQ(Disabled(id), !c.texture) << id;
        for (int id : {5, 10}) EXPECT_EQ(Disabled(id), !c.bound) << id;
        EXPECT_EQ(Disabled(23), !c.shadow);
        if (!c.bound) {
            EXPECT_EQ(Text(11), "");
        }
        // Renaming and the level stay available for each of the three objects, whatever the mask
        // says.
        EXPECT_FALSE(Disabled(13));
        EXPECT_FALSE(Disabled(17));
    }
    Select(camera);
    EXPECT_EQ(Text(38), "30.00");
    EXPECT_EQ(Text(36), "ABSOLUTE");
    // Setting the link on the camera directly does not go through the panel, so it has to be
    // filled again before the new name is checked. Linking the look-at point does not change which
    // point is being edited: switch 32 stays on and 33 off.
    camera->SetLookAtLink(cube);
    FillEditPanel(Control(), camera);
    EXPECT_EQ(Text(37), "Target");
    EXPECT_TRUE(Panel().GetSwitch(32)->GetState());
    EXPECT_FALSE(Panel().GetSwitch(33)->GetState());
    Select(ref);
    EXPECT_EQ(Text(42), "Target");
    // The camera was not handed to the scene, so the test deletes it itself. The selection is
    // dropped first so that the panel does not keep a deleted object.
    Select(nullptr);
    delete camera;
}

TEST_F(EditPanelFillTest, TextureBoundLevelAndParent) {
    Begin();
    AddTexture("Stone");
    Texture* wood = AddTexture("Wood");
    Group* group = Add(new Group(1), "Group001");
    Cube* cube = new Cube(2);
    cube->SetName("Inside");
    // The cube enters through AddChild and not Add, so its name is registered by hand.
    RegisterName("Inside");
    group->AddChild(cube);
    group->SetTexture(wood);
    group->SetLevel(3);
    group->SetLevelRelative(false);
    cube->SetLevel(0);
    cube->SetLevelRelative(true);
    BoundingBox* box = new BoundingBox(3);
    box->SetName("Bound00001");
    // The bound is linked both ways, the same state the panel's own bound button leaves: the box
    // has its owner as parent and the owner has the box as bound.
    box->SetParent(group);
    group->SetBound(box);

    Select(cube);
    // A star marks a value taken from the parent. The cube has no texture of its own, so the mode
    // text is empty and its button disabled, yet the list still points at the inherited texture.
    // List positions count from 1: Stone is 1, Wood is 2.
    EXPECT_EQ(Text(2), "*Wood");
    EXPECT_EQ(Text(6), "");
    EXPECT_TRUE(Disabled(6));
    EXPECT_EQ(Panel().GetList(3)->SelectedIndex(), 2);
    EXPECT_EQ(Text(11), "*Bound00001");
    // Control 17 shows the level in effect and 20 the object's own setting. The cube's relative 0
    // on the group's absolute 3 gives 3, starred as inherited; the plus sign in "+0" marks a
    // relative level.
    EXPECT_EQ(Text(17), "*3");
    EXPECT_EQ(Text(20), "+0");
    EXPECT_TRUE(Panel().GetSwitch(19)->GetState());
    EXPECT_EQ(Text(22), "Group001");

    Select(group);
    EXPECT_EQ(Text(2), "Wood");
    EXPECT_EQ(Text(6), "LOCAL");
    EXPECT_FALSE(Disabled(6));
    EXPECT_EQ(Text(11), "Bound00001");
    EXPECT_EQ(Text(17), "3");
    EXPECT_EQ(Text(20), "3");
    EXPECT_EQ(Text(22), "");
    ListButton* children = Panel().GetList(30);
    ASSERT_EQ(children->GetCount(), 1);
    EXPECT_STREQ(children->GetItem(1)->GetText(), "Inside");
    EXPECT_TRUE(Disabled(32));
    EXPECT_TRUE(Disabled(37));
    struct Mode {
        uint8_t mode;
        const char* text;
    } modes[] = {{2, "LOCAL"}, {4, "GLOBAL"}, {6, "WORLD"}, {0, "ILLEGAL"}};
    for (const Mode& m : modes) {
        group->SetTextureMode(m.mode);
        FillEditPanel(Control(), group);
        EXPECT_EQ(Text(6), m.text);
    }
    // A name the scene's list lacks selects the first position.
    wood->SetName("Elsewhere");
    // The group still points at the removed texture, so the search by its new name fails and
    // position 1, Stone, is selected instead.
    SceneTextures.Remove(wood);
    FillEditPanel(Control(), group);
    EXPECT_EQ(Panel().GetList(3)->SelectedIndex(), 1);
    // Order matters here: the panel lets go of the group, the group lets go of the texture, and
    // then the texture is deleted. It left the scene's list above, so the test has to free it.
    Select(nullptr);
    group->SetTexture(nullptr);
    delete wood;
}

TEST_F(EditPanelFillTest, LightColourSlidersAndSwatch) {
    Begin();
    // A known colour is put in the swatch's palette entry before the light is selected, so that
    // the last check can tell whether that entry is restored.
    ScreenCanvas->SetPaletteEntry(EditSwatchColor, 10, 20, 30);
    Light* light = Add(new Light(1), "Lamp");
    light->SetColor(1.0f, 0.5f, 0.0f);
    Select(light);
    EXPECT_EQ(Panel().GetSlider(40)->GetValue(), 255);
    // Components are scaled by 255 and cut, not rounded: 0.5 * 255 = 127.5 gives 127. The
    // brightness of 151 is not the plain mean, which would be 127.
    EXPECT_EQ(Panel().GetSlider(41)->GetValue(), 127);
    EXPECT_EQ(Panel().GetSlider(42)->GetValue(), 0);
    EXPECT_EQ(Panel().GetSlider(43)->GetValue(), 151);
    EXPECT_EQ(SwatchRGB(), "255,127,0");
    // The swatch is painted in its slot inside the button.
    const Rect& r = Panel().GetButton(36)->GetRect();
    // This compares the palette index of the pixel, so it proves where the swatch is drawn, while
    // the RGB check above proves its colour.
    EXPECT_EQ(uitest::Pixel((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2), EditSwatchColor);
    EXPECT_TRUE(Disabled(1));
    Select(nullptr);
    EXPECT_EQ(SwatchRGB(), "10,20,30");
}

TEST_F(EditPanelFillTest, KindValues) {
    Begin();
    Torus* torus = Add(new Torus(1), "Ring");
    torus->SetInnerRadius(1);
    torus->SetOuterRadius(2);
    Disc* disc = Add(new Disc(2), "Disc001");
    disc->SetHoleRadius(0.5);
    Cylinder* cylinder = Add(new Cylinder(3), "Pipe");
    cylinder->SetOpen(true);
    Patch* patch = Add(new Patch(4), "Patch001");
    patch->USteps() = 5;
    Blob* blob = Add(new Blob(), "Blob001");
    SpotLight* spot = Add(new SpotLight(6), "Spot");
    AreaLight* area = Add(new AreaLight(7), "Area");
    area->SetAdaptive(2);
    TriMesh* mesh = Add(new TriMesh(8), "Mesh");
    mesh->SetRawFile("C:\\MODELS\\teapot.raw");
    HeightField* field = Add(new HeightField(9), "Hills");
    field->SetFile("C:\\MAPS\\hills.tga");
    field->SetWaterLevel(0.25f);

    // Expected texts mix values set above with the objects' defaults. The torus shows derived ones
    // too: with radii 1 and 2 the major radius is (1 + 2) / 2 = 1.5 and the minor is (2 - 1) / 2 =
    // 0.5. File paths are shown without their directories.
    struct Case {
        BaseObj* object;
        std::vector<std::pair<int, std::string>> texts;
    } cases[] = {
        {torus, {{40, "  1.000"}, {41, "  2.000"}, {42, "  1.500"}, {43, "  0.500"}}},
        {disc, {{40, "  0.500"}}},
        {cylinder, {{42, "YES"}}},
        {patch, {{40, "5"}, {41, "3"}, {42, "0.010"}}},
        {blob, {{40, "0.6"}, {42, "EVALUATE"}}},
        {spot, {{37, "15.0"}, {38, "7.5"}, {50, "2.0"}}},
        {area, {{51, "3"}, {53, "3"}, {54, "ADAPTIVE 2"}}},
        {mesh, {{31, "teapot.raw"}, {38, "15.0"}}},
        {field, {{31, "hills.tga"}, {33, "0.250"}, {36, "-"}, {38, "-"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->GetName());
        Select(c.object);
        for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(id), text) << id;
    }
    Select(spot);
    // These sliders hold tenths of the value shown: 15.0 becomes 150, 7.5 becomes 75 and 2.0
    // becomes 20.
    EXPECT_EQ(Panel().GetSlider(44)->GetValue(), 150);
    EXPECT_EQ(Panel().GetSlider(45)->GetValue(), 75);
    EXPECT_EQ(Panel().GetSlider(47)->GetValue(), 20);
    Select(area);
    EXPECT_EQ(Panel().GetSlider(55)->GetValue(), 2);
    EXPECT_TRUE(Panel().GetSwitch(56)->GetState());
    Select(mesh);
    EXPECT_FALSE(Disabled(37));  // the extension in any case
    EXPECT_TRUE(Disabled(36));   // nothing read yet
    // The same path without its extension must disable the button, which shows that the name's
    // ending decides.
    mesh->SetRawFile("C:\\MODELS\\teapot");
    FillEditPanel(Control(), mesh);
    EXPECT_TRUE(Disabled(37));
    Select(field);
    EXPECT_FALSE(Disabled(37));
    EXPECT_TRUE(Disabled(38));
    EXPECT_TRUE(Disabled(41));
    EXPECT_EQ(Panel().GetSlider(34)->GetFraction(), 0.25f);
    Select(cylinder);
    EXPECT_TRUE(Panel().GetSwitch(42)->GetState());
}

TEST_F(EditPanelFillTest, CsgOperationAndEvaluateButton) {
    Begin();
    Csg* csg = Add(new Csg(1), "Csg001");
    csg->SetOperation(Csg::kDifference);
    Cube* cube = new Cube(2);
    cube->SetName("Box");
    csg->AddChild(cube);
    Select(csg);
    // With one child there is nothing to combine, so the evaluate button is blank and disabled
    // until a second child arrives.
    EXPECT_EQ(Text(38), "");
    EXPECT_TRUE(Disabled(38));
    EXPECT_EQ(Text(35), "DFFRNC");
    ListButton* ops = Panel().GetCombo(35)->GetList();
    ASSERT_EQ(ops->GetCount(), 4);
    // The drop-down list must keep 16 pixels clear of the top and bottom of the screen.
    EXPECT_GE(ops->GetRect().y0, 16);
    EXPECT_LE(ops->GetRect().y1, ScreenCanvas->GetHeight() - 16);

    Sphere* ball = new Sphere(3);
    ball->SetName("Ball");
    csg->AddChild(ball);
    FillEditPanel(Control(), csg);
    EXPECT_EQ(Text(38), "EVALUATE");
    EXPECT_FALSE(Disabled(38));
    // Evaluation has to succeed before the label can change, so a failure stops the test here.
    ASSERT_TRUE(csg->EvaluateWire(Csg::kEvaluate));
    FillEditPanel(Control(), csg);
    EXPECT_EQ(Text(38), "UNEVALUATE");
    EXPECT_EQ(Panel().GetList(30)->GetCount(), 2);
}

}  // namespace

namespace {

class EditPanelSwatchTest : public paneltest::EditPanelTest {};

// Closing the panels keeps the light selected, which is why the poll can open the panel again
// without a new selection. The swatch must then be painted anew, as closing removed it from the
// screen.
TEST_F(EditPanelSwatchTest, SwatchComesBackWhenThePanelReopens) {
    Begin();
    Light* light = Add(new Light(1), "Lamp");
    Select(light);
    const Rect& r = Panel().GetButton(36)->GetRect();
    // The midpoint is copied while the panel is open, so the later pixel checks do not depend on
    // the button's rectangle.
    const Point middle((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    Control().ClosePanels();
    EXPECT_NE(uitest::Pixel(middle.x, middle.y), EditSwatchColor);
    ProcessEditPanel(Control());  // the poll opens it again
    EXPECT_TRUE(Panel().IsOpen());
    EXPECT_EQ(uitest::Pixel(middle.x, middle.y), EditSwatchColor);
}

}  // namespace
