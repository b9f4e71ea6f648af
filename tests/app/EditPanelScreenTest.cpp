// Pictures of the object edit panel for every kind that has a section, in
// the two smallest colour depths the panel is made for.
#include "tests/app/EditPanelTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/LineEditor.h"

#include "model/HeightField.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Torus.h"

namespace {

// Puts scene objects of many kinds on the main screen, selects them one by one to bring up their
// edit panels, and writes a picture of the screen for each. A second check compares two such
// pictures pixel by pixel to find where typed text was drawn. Begin must come first in a test, as
// it starts the program in the mode given by the suite's parameter. Objects go into the scene
// before Select, which rebuilds the wires and then makes the selection.
class EditPanelScreenTest : public paneltest::EditPanelTest,
                            public testing::WithParamInterface<int> {};

// The pictures are for looking at; the test itself asserts only that each selection leaves an edit
// panel.
TEST_P(EditPanelScreenTest, EveryKindsPanel) {
    Begin(GetParam());
    AddTexture("Marble");
    AddTexture("Wood");
    Cube* cube = Add(new Cube(1), "Cube001");
    Cube* other = Add(new Cube(2), "Cube002");
    cube->SetTexture(SceneTextures.GetNth(2));
    Group* group = Add(new Group(3), "Group001");
    Csg* csg = Add(new Csg(4), "Csg001");
    // Both groups get a Left and a Right child. The group's kind number is appended to the names,
    // so the two groups register different ones, and the buffer holds 16 characters and the ending
    // zero.
    for (Group* g : {group, static_cast<Group*>(csg)}) {
        for (const char* name : {"Left", "Right"}) {
            Cube* child = new Cube(5);
            char text[17];
            std::snprintf(text, sizeof text, "%s%d", name, static_cast<int>(g->GetKind()));
            child->SetName(text);
            RegisterName(text);
            g->AddChild(child);
        }
    }
    // The camera does not go through Add, so it is in no scene list and the test has to delete it
    // itself.
    Camera* camera = new Camera();
    camera->SetName("Camera01");
    Light* light = Add(new Light(6), "Light001");
    light->SetColor(1.0f, 0.5f, 0.0f);
    HeightField* field = Add(new HeightField(13), "Hills");
    field->SetFile("C:\\MAPS\\HILLS.TGA");
    TriMesh* mesh = Add(new TriMesh(14), "Teapot");
    mesh->SetRawFile("C:\\MODELS\\TEAPOT.RAW");
    // The entries of a braced list are evaluated from left to right, so the Add calls run in the
    // order written. Add prepends, so later entries stand nearer the head of the scene.
    const std::vector<std::pair<const char*, BaseObj*>> shots = {
        {"cube", cube},
        {"cube-again", other},
        {"group", group},
        {"csg", csg},
        {"cylinder", Add(new Cylinder(7), "Pipe")},
        {"cone", Add(new Cone(8), "Cone001")},
        {"torus", Add(new Torus(9), "Torus001")},
        {"disc", Add(new Disc(10), "Disc001")},
        {"patch", Add(new Patch(11), "Patch001")},
        {"sweep", Add(new TransSweep(12), "Sweep001")},
        {"blob", Add(new Blob(), "Blob001")},
        {"light", light},
        {"spot", Add(new SpotLight(15), "Spot001")},
        {"area", Add(new AreaLight(16), "Area001")},
        {"heightfield", field},
        {"trianglemesh", mesh},
        {"camera", camera},
        {"objref", Add(new ObjRef(cube), "Ref001")},
    };
    const std::string depth = pc::video::CurrentMode().bitsPerPixel == 4 ? "x16" : "x256";
    for (const auto& [name, object] : shots) {
        SCOPED_TRACE(name);
        Select(object);
        ASSERT_NE(Control().editPanel, nullptr);
        Screenshot(std::string("editpanel-") + name + "-" + std::to_string(ScreenCanvas->GetWidth()) + "x" +
                   std::to_string(ScreenCanvas->GetHeight()) + depth + ".png");
    }
    // The selection is dropped first, so that it does not refer to the camera when that is
    // deleted.
    Select(nullptr);
    delete camera;
}

// A name longer than its field is cut at the field's edges, never drawn
// over its neighbours, and the field shows a name's 16 characters whole.
TEST_P(EditPanelScreenTest, ALongNameStaysInsideItsField) {
    Begin(GetParam());
    Cube* cube = Add(new Cube(1), "Cube001");
    Select(cube);
    const Rect field = Panel().GetButton(14)->GetRect();
    const std::string depth = pc::video::CurrentMode().bitsPerPixel == 4 ? "x16" : "x256";
    const std::string size = std::to_string(ScreenCanvas->GetWidth()) + "x" + std::to_string(ScreenCanvas->GetHeight());
    const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(screens);
    const std::string before = (screens / ("editpanel-name-before-" + size + depth + ".png")).string();
    const std::string typed = (screens / ("editpanel-long-name-" + size + depth + ".png")).string();
    // The second picture is taken before any Enter, while the field is still being edited. The 18
    // letters typed are two more than a name's 16 characters.
    Play("shot " + before + "\n" + ClickOn(14) + "wait 2\ntype ABCDEFGHIJKLMNOPQR\nwait 2\nshot " + typed + "\n");

    std::vector<uint32_t> a, b;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::ReadPng(before.c_str(), &a, &w, &h));
    ASSERT_TRUE(pc::ReadPng(typed.c_str(), &b, &w, &h));
    int inside = 0;
    // Only the field's own rows are compared, but over the full width of the screen, since a long
    // text would spill sideways. The first changed pixel outside ends the test, which keeps a
    // spill from giving one failure for each pixel.
    for (int y = field.y0; y <= field.y1; ++y) {
        for (int x = 0; x < w; ++x) {
            if (a[size_t(y) * w + x] == b[size_t(y) * w + x]) continue;
            if (x >= field.x0 && x <= field.x1) {
                ++inside;
            } else {
                ADD_FAILURE() << "drawn outside the field " << field.x0 << ".." << field.x1 << " at " << x << ", " << y;
                return;
            }
        }
    }
    EXPECT_GT(inside, 0) << "the typed name shows";
    LineEditor editor(field, 20, true);
    EXPECT_GE(editor.GetTextArea().Width() - 4, ScreenCanvas->TextWidth("WWWWWWWWWWWWWWWW"));
}

// Each test runs once per mode. The picture names carry size and depth, so the modes do not
// overwrite each other's files.
INSTANTIATE_TEST_SUITE_P(Modes, EditPanelScreenTest, testing::Values(uitest::k800x600x256, uitest::k640x480x16,
                                                                       uitest::k1024x768x256));

}  // namespace
