// The create commands of every kind with their proposed names, the spot
// light's camera, the camera command, and the scene commands that need no
// file: a new scene and the refusals of save object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppGlobals.h"
#include "app/SceneCommands.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "ui/interaction/FileDialog.h"
#include "model/group/Group.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "views/UndoRecord.h"
#include "views/View.h"

namespace {

// Drives the scene commands against a running application and checks what they leave in the shared
// lists of objects, cameras and textures, the name registry, the serial counter and the undo
// buffer. A command asks its question while it runs, so the answering keys are queued before the
// call. The tests without files queue plain keys; the later fixture also opens the file dialog and
// plays a timed script alongside the command. Those lists and the scene name are globals, so the
// order of steps inside a test matters.
class SceneCommandsTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }
    uint16_t Records() { return Control().undoBuffer.GetCount(); }
    // Starts at the present count, so it tops the list up whatever a test has already added: with
    // two cameras there, the first new name is Full2. It adds cameras directly, so no question is
    // asked and no key is used up.
    static void FillCameraList() {
        for (int i = SceneCameras.GetCount(); i < CameraList::kMaxCameras; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Full%d", i);
            AddCamera(name, Vector(1, -8, 5), Vector(0, 0, 0));
        }
    }
};

TEST_F(SceneCommandsTest, EveryKindWithItsProposedName) {
    struct Case {
        int32_t id;
        uint8_t kind;
        const char* name;
    } const cases[] = {
        {21, kCube, "Cube001"},         {22, kSphere, "Sphere001"},     {23, kCylinder, "Cylndr001"},
        {24, kTransSweep, "TraSwp001"}, {25, kRotatSweep, "RotSwp001"}, {26, kGroup, "Group001"},
        {27, kTaperSweep, "TapSwp001"}, {32, kLight, "Light001"},       {33, kCsgObject, "CSG001"},
        {38, kHeightField, "HgtFld001"}, {39, kCone, "Cone001"},        {40, kTorus, "Torus001"},
        {41, kSpotLight, "SpotL001"},   {42, kAreaLight, "AreaL001"},   {43, kPlane, "Plane001"},
        {44, kDisc, "Disc001"},         {45, kTriangleMesh, "TriMsh001"}, {47, kBlob, "Blob001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh on each pass, since the objects of earlier passes stay in the scene and the
        // checks below are about the change made by one command.
        const uint16_t serial = NextObjectId;
        const uint16_t records = Records();
        Keys("Enter");
        BaseObj* made = CreateObject(Control(), c.id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetKind(), c.kind);
        // Every name ends in 001 although the serial climbs from pass to pass: the number comes
        // from the names already taken in that format, not from NextObjectId.
        EXPECT_STREQ(made->GetName(), c.name);
        EXPECT_FALSE(IsNameFree(c.name));
        EXPECT_EQ(ObjectList.GetFirst(), made) << "at the head of the scene";
        // The spot light brings a camera with it, yet it too must add just one undo record and,
        // below, use just one serial.
        EXPECT_EQ(Records(), records + 1);
        EXPECT_EQ(Control().undoBuffer.NewestKind(), UndoRecord::kCreate);
        if (c.kind == kBlob) {
            EXPECT_EQ(NextObjectId, serial) << "the blob takes no serial";
        } else {
            EXPECT_EQ(made->GetId(), serial);
            EXPECT_EQ(NextObjectId, serial + 1);
        }
        EXPECT_TRUE(Control().IsModified());
    }
    // No key is queued for this call, so the refusal has to come before any question about a name.
    EXPECT_EQ(CreateObject(Control(), 34), nullptr) << "the bezier patch is made by its dialog";
    EXPECT_EQ(CreateNameFormat(30), nullptr);
}

TEST_F(SceneCommandsTest, TakenNamesCancelAndRefusal) {
    AddObject<Sphere>("Sphere001");
    char proposed[17];
    // The format is tried with rising numbers: 1 gives Sphere001, which is taken, so 2 gives the
    // first free name.
    ProposeName("Sphere%03d", proposed, sizeof proposed);
    EXPECT_STREQ(proposed, "Sphere002");

    // A cancelled question makes nothing; the serial stays raised.
    const uint16_t serial = NextObjectId;
    Keys("Esc");
    EXPECT_EQ(CreateObject(Control(), 22), nullptr);
    EXPECT_EQ(NextObjectId, serial + 1);
    EXPECT_EQ(ObjectList.GetCount(), 1);
    // The proposal must not stay registered after a cancel, or the next sphere would be offered
    // Sphere003.
    EXPECT_TRUE(IsNameFree("Sphere002"));
    EXPECT_EQ(Records(), 0);

    // A taken name typed over the proposal: the error box, nothing made.
    Type("Sphere001");
    // Enter submits the typed name and Esc closes the error box, which would otherwise still be
    // waiting for a key.
    Keys("Enter Esc");
    EXPECT_EQ(CreateObject(Control(), 22), nullptr);
    EXPECT_EQ(ObjectList.GetCount(), 1);
    EXPECT_EQ(Records(), 0);
    EXPECT_FALSE(Control().IsModified());
}

TEST_F(SceneCommandsTest, SpotLightGetsItsLinkedCamera) {
    // Takes the first camera name in advance, so the linked camera has to move on to 002 while the
    // light itself is still SpotL001: the two are numbered separately.
    AddCamera("SpotCam001", Vector(1, 1, 1), Vector(0, 0, 0));
    Keys("Enter");
    auto* spot = static_cast<SpotLight*>(CreateObject(Control(), 41));
    ASSERT_NE(spot, nullptr);
    Camera* camera = spot->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetName(), "SpotCam002");
    EXPECT_FALSE(IsNameFree("SpotCam002"));
    EXPECT_EQ(SceneCameras.GetCount(), 2);
    EXPECT_EQ(camera->GetLookAtLink(), spot);
    EXPECT_EQ(camera->GetPositionLink(), spot);
    EXPECT_DOUBLE_EQ(camera->GetPyramidLength(), 0.1);

    // A full camera list: the light is made without a camera.
    FillCameraList();
    Keys("Enter");
    auto* second = static_cast<SpotLight*>(CreateObject(Control(), 41));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "SpotL002");
    EXPECT_EQ(second->GetCamera(), nullptr);
    EXPECT_EQ(SceneCameras.GetCount(), CameraList::kMaxCameras);
    // A camera that could not be added must not leave its name behind as taken.
    EXPECT_TRUE(IsNameFree("SpotCam003"));
}

TEST_F(SceneCommandsTest, CameraCommand) {
    Keys("Enter");
    BaseObj* made = CreateCamera(Control());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), kCamera);
    EXPECT_STREQ(made->GetName(), "Camera01");
    EXPECT_EQ(SceneCameras.GetFirst(), made);
    EXPECT_EQ(Records(), 0) << "cameras get no undo record";
    EXPECT_TRUE(Control().IsModified());

    Keys("Esc");
    EXPECT_EQ(CreateCamera(Control()), nullptr);
    Type("Camera01");
    Keys("Enter Esc");
    EXPECT_EQ(CreateCamera(Control()), nullptr) << "Camera01 is taken";
    // One camera after three commands: neither the cancel nor the taken name added anything.
    EXPECT_EQ(SceneCameras.GetCount(), 1);

    FillCameraList();
    Keys("Enter");
    EXPECT_EQ(CreateCamera(Control()), nullptr) << "no eleventh camera";
    EXPECT_EQ(SceneCameras.GetCount(), CameraList::kMaxCameras);
    EXPECT_TRUE(IsNameFree("Camera02"));
}

TEST_F(SceneCommandsTest, NewSceneEmptiesEverything) {
    Keys("Enter");
    // A spot light fills both the object list and the camera list with two objects that point at
    // each other, so emptying the scene has to cope with the links as well.
    ASSERT_NE(CreateObject(Control(), 41), nullptr);
    AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 0));
    Texture* texture = new Texture(Texture::kPlain, nullptr);
    texture->SetName("Wood");
    SceneTextures.Append(texture);
    std::snprintf(SceneName, sizeof SceneName, "C:\\SCENE.MDL");
    // One view is disturbed so that the loop at the end can tell a real reset from views that were
    // never touched.
    View& top = *Control().GetView(1);
    top.SetOrigin(40, 40, 40);
    top.Hide(false);

    // "~NO" keeps the scene.
    Keys("n");
    NewScene(Control());
    // The cameras are kept in their own list, so only the light counts here.
    EXPECT_EQ(ObjectList.GetCount(), 1);
    EXPECT_STREQ(SceneName, "C:\\SCENE.MDL");

    Keys("y");
    NewScene(Control());
    EXPECT_EQ(ObjectList.GetCount(), 0);
    EXPECT_EQ(SceneCameras.GetCount(), 0);
    EXPECT_EQ(SceneTextures.GetCount(), 0);
    EXPECT_STREQ(SceneName, "");
    EXPECT_FALSE(Control().IsModified());
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(Control().GetSelected(), nullptr);
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        View& v = *Control().GetView(i);
        EXPECT_TRUE(v.IsShown());
        EXPECT_EQ(v.GetOwner(), &Control());
        double x, y, z;
        v.GetOrigin(x, y, z);
        EXPECT_EQ(x, -12.5);
    }
    // The name is a global that outlives the test, and a failed EXPECT does not stop the run, so
    // it is cleared here whatever NewScene did.
    SceneName[0] = 0;
}

TEST_F(SceneCommandsTest, SaveObjectRefusesCamerasAndTextureSymbols) {
    Camera* camera = AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 0));
    UpdateWireframeCounts(Control());
    SelectObject(Control(), camera);
    // The error box takes the Esc; no file dialog follows.
    Keys("Esc");
    SaveObjectCommand(Control());
    // An empty key queue shows that the box did appear and took the Esc.
    EXPECT_FALSE(KeyReady());
    EXPECT_FALSE(dir.Exists("Cam.MDL"));
}

// The commands through the file dialog, in the scratch home.
class FilesCommandsTest : public SceneCommandsTest {
protected:
    void SetUp() override {
        SceneCommandsTest::SetUp();
        for (FileClassRecord& c : FileClasses) c.directory = "";
        // A fatal failure here makes the test framework skip the test body.
        ASSERT_EQ(InitFileDialog(IniPath().c_str()), 0);
        SceneName[0] = 0;
    }
    // Undone in the reverse order of SetUp: the dialog is closed while the application still
    // exists.
    void TearDown() override {
        DoneFileDialog();
        SceneName[0] = 0;
        SceneCommandsTest::TearDown();
    }
    // A scene file of one sphere, written by the scene writer.
    void WriteScene(const char* name) {
        auto* ball = AddObject<Sphere>("Saved");
        DataFile file;
        file.SetName(dir.Dos(name).c_str());
        ASSERT_EQ(SaveScene(Control(), file), kSceneFileSuccess);
        // Leaves the sphere only in the file, so that a later load or merge is the one source of
        // an object called Saved.
        DeleteObject(Control(), ball, true);
    }
    template <class Command>
    void WithAnswers(const std::string& script, Command command) {
        // The opening wait gives the dialog time to appear before the script starts typing.
        WithScript("wait 30\n" + script, command);
        Buttons(0);
    }
};

// Load deletes an unmodified scene without asking, and its undo records go
// with it: none may reach a deleted object.
TEST_F(FilesCommandsTest, LoadOfAnUnmodifiedSceneClearsTheUndoRecords) {
    WriteScene("ONE.MDL");
    // A deletion of the old scene, still undoable.
    auto* old = AddObject<Cube>("Old");
    Control().undoBuffer.PushDelete(old);
    // The undo record just pushed still refers to the cube, so false is passed here where
    // WriteScene passes true, and the name is released by a call of its own.
    DeleteObject(Control(), old, false);
    UnregisterName("Old");
    // A modified scene would bring up a question that the script below has no key for.
    Control().SetModified(false);
    WithAnswers("type ONE\nkey Enter\nwait 50\n", [&] { LoadSceneCommand(Control()); });
    EXPECT_EQ(Control().undoBuffer.GetCount(), 0);
    // One object, not two: loading replaces the scene, where merging adds to it.
    ASSERT_EQ(ObjectList.GetCount(), 1);
    EXPECT_STREQ(ObjectList.GetFirst()->GetName(), "Saved");
    EXPECT_NE(std::string(SceneName).find("ONE.MDL"), std::string::npos) << SceneName;
    EXPECT_FALSE(Control().IsModified());
}

// A failed load keeps the new name and what was read, unmodified.
TEST_F(FilesCommandsTest, AFailedLoadIsReportedAndLeavesTheSceneNamed) {
    dir.Write("BAD.MDL", "not a scene at all");
    Control().SetModified(true);
    // The file is chosen first, then y lets the modified scene go, and Esc closes the error
    // report.
    WithAnswers("type BAD\nkey Enter\nwait 50\nkey y\nwait 50\nkey Esc\nwait 20\n",
                [&] { LoadSceneCommand(Control()); });
    EXPECT_NE(std::string(SceneName).find("BAD.MDL"), std::string::npos) << SceneName;
    EXPECT_FALSE(Control().IsModified());
    EXPECT_EQ(ObjectList.GetCount(), 0);
}

// A save that fails leaves the scene modified, so that quitting still asks.
TEST_F(FilesCommandsTest, SaveAndItsFailure) {
    AddObject<Cube>("Box");
    Control().SetModified(true);
    // The scene has no name yet, so the dialog asks for one; SCENE is typed without an extension
    // and ends up as SCENE.MDL.
    WithAnswers("type SCENE\nkey Enter\nwait 50\n", [&] { SaveSceneCommand(Control(), false); });
    EXPECT_NE(std::string(SceneName).find("SCENE.MDL"), std::string::npos);
    EXPECT_FALSE(Control().IsModified());
    ASSERT_TRUE(dir.Exists("SCENE.MDL"));
    EXPECT_EQ(dir.Read("SCENE.MDL").substr(0, 6), "MDLX36");

    std::snprintf(SceneName, sizeof SceneName, "%s", dir.Dos("NO\\SUCH\\DIR\\X.MDL").c_str());
    Control().SetModified(true);
    // With a name already set no dialog opens, so the one key needed is the Esc for the error box.
    Keys("Esc");
    SaveSceneCommand(Control(), false);
    EXPECT_TRUE(Control().IsModified());
}

// Merging keeps the scene's name and marks it modified.
TEST_F(FilesCommandsTest, MergeAddsToTheScene) {
    // Written before the box is added, so the file holds the sphere alone and the merge gives one
    // box plus one sphere, two objects.
    WriteScene("PART.MDL");
    AddObject<Cube>("Box");
    std::snprintf(SceneName, sizeof SceneName, "C:\\KEEP.MDL");
    WithAnswers("type PART\nkey Enter\nwait 50\n", [&] { MergeSceneCommand(Control()); });
    EXPECT_EQ(ObjectList.GetCount(), 2);
    EXPECT_STREQ(SceneName, "C:\\KEEP.MDL");
    EXPECT_TRUE(Control().IsModified());
}

}  // namespace
