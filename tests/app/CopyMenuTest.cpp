// The copy command as a user runs it: the dialog's fields typed, a series
// of copies made and undone at once, orbits, references, and the named
// copy of a bounding box.
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/CopyMenu.h"
#include "model/group/Group.h"
#include "platform/Screenshot.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "ui/interaction/MessageBox.h"

namespace {

// Each test calls Begin() first, which starts the app and loads a second copy of the menu as
// `layout`. That copy is never run; it only tells where the controls stand, so that scripts can
// click them by id.
class CopyMenuTest : public apptest::AppTest {
protected:
    void Begin() {
        // The settings are global and outlive a dialog, as the orbit test below shows, so each
        // test starts from the defaults.
        CopySettings = CopySettingsRecord();
        StartApp();
        layout = new Dialog(MainMenuArea, 0);
        // A fatal assertion leaves only Begin(), not the test that called it.
        ASSERT_TRUE(layout->Load(MenuFilePath, "COPY MENU"));
    }
    void TearDown() override {
        // A null pointer if Begin() never got as far as making it, which delete accepts.
        delete layout;
        AppTest::TearDown();
    }
    // The centre of a control as "x y", the form a script's click takes. The id must exist in COPY
    // MENU, as the found button is used unchecked.
    std::string At(int id) const {
        const Rect& r = layout->FindButton(id)->GetRect();
        return std::to_string(r.CenterX()) + " " + std::to_string(r.CenterY());
    }
    std::string Field(int id, const std::string& value) const {
        // Enter ends the entry, and the waits give the dialog time to handle the click and the
        // text before the next command.
        return "click left " + At(id) + "\nwait 5\ntype " + value + "\nkey Enter\nwait 5\n";
    }
    // Runs the dialog to its end under the script, so the script has to contain whatever closes
    // it: a click on Make or Cancel, or a key. The answer is what CopyMenu returns.
    BaseObj* Copy(BaseObj* source, const std::string& script) {
        BaseObj* answer = nullptr;
        WithScript("wait 5\n" + script + "wait 5\n", [&] { answer = CopyMenu(*control, source); });
        Buttons(0);
        return answer;
    }
    // Counts what stands in the scene list itself. Group members and an attached bound are not
    // reached from there and do not count.
    static int Count() {
        int n = 0;
        for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) ++n;
        return n;
    }
    Dialog* layout = nullptr;
};

TEST_F(CopyMenuTest, ThreeSpheresStepByTwoAndGoWithOneUndo) {
    Begin();
    auto* sphere = AddObject<Sphere>("Sphere001");
    sphere->SetTranslate(Vector(1, 0, 0));
    // Field 7 takes the x step and field 10 the count: from x = 1 the copies land at 3, 5 and 7.
    BaseObj* first = Copy(sphere, Field(7, "2") + Field(10, "3") + "click left " + At(kCopyMake) + "\n");
    // Fatal, because the loop below writes one entry of x[3] for each object that is not the
    // source.
    ASSERT_EQ(Count(), 4);
    ASSERT_NE(first, sphere);
    double x[3] = {};
    int n = 0;
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
        if (b == sphere) continue;
        double y = 0, z = 0;
        b->GetTranslate(x[n], y, z);
        EXPECT_NE(std::string(b->GetName()), "Sphere001");
        EXPECT_FALSE(IsNameFree(b->GetName()));
        ++n;
    }
    // Prepended: the newest first.
    EXPECT_DOUBLE_EQ(x[0], 7);
    EXPECT_DOUBLE_EQ(x[1], 5);
    EXPECT_DOUBLE_EQ(x[2], 3);
    // The answer is the first copy made, the one at x + 2.
    EXPECT_EQ(first, ObjectList.GetNext(ObjectList.GetNext(ObjectList.GetFirst())));
    EXPECT_TRUE(control->IsModified());
    control->undoBuffer.Undo();
    // One undo takes back all three copies, leaving the source alone.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(ObjectList.GetFirst(), sphere);
}

// At the scene list's 16-bit limit the series stops with a notice and
// keeps, under one undo, the copies it made.
TEST_F(CopyMenuTest, ASeriesStopsAtTheLimitWithANotice) {
    Begin();
    char name[32];
    // With the sphere this makes kMaxCount - 2 objects, so two of the five copies asked for still
    // fit. For 65535 that is 65532 fillers and one sphere.
    for (int i = 0; i < List::kMaxCount - 3; ++i) {
        std::snprintf(name, sizeof name, "Filler%d", i);
        AddObject<Cube>(name);
    }
    auto* sphere = AddObject<Sphere>("Sphere001");
    const std::string during = std::string(ZOBRA_BINARY_DIR) + "/screens/" + ScreenName("copy-limit-notice");
    const std::string after = dir.Host("after.png");
    // The first picture is taken while the notice is open; Enter then answers it, and the second
    // picture is taken after the dialog has ended.
    Copy(sphere, Field(10, "5") + "click left " + At(kCopyMake) + "\nwait 20\nshot " + during +
                     "\nkey Enter\nwait 20\n");
    ASSERT_TRUE(pc::WriteScreenPng(after.c_str()));
    EXPECT_EQ(Count(), List::kMaxCount);
    // The two copies that fitted took the next numbered names. Sphere4 is still free, so no name
    // stays registered for a copy that was not made.
    EXPECT_FALSE(IsNameFree("Sphere2"));
    EXPECT_FALSE(IsNameFree("Sphere3"));
    EXPECT_TRUE(IsNameFree("Sphere4"));
    // The notice covered the middle of the screen until it was answered.
    const Rect box = MessageBoxArea("TOO MANY OBJECTS.\nTHE LIMIT IS 65535.", "OK", "NOTICE", nullptr, kNoticeBox);
    std::vector<uint32_t> a, b;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::ReadPng(during.c_str(), &a, &w, &h));
    // Both reads fill the same w and h, and the loop indexes both pictures with them, so the two
    // must be of one size.
    ASSERT_TRUE(pc::ReadPng(after.c_str(), &b, &w, &h));
    int changed = 0;
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) changed += a[y * w + x] != b[y * w + x];
    }
    // More than half of the box's pixels must differ, so a small change such as a moved pointer
    // does not pass for the notice.
    EXPECT_GT(changed, box.Width() * box.Height() / 2);
    control->undoBuffer.Undo();
    EXPECT_EQ(Count(), List::kMaxCount - 2);
    EXPECT_TRUE(IsNameFree("Sphere2"));
}

TEST_F(CopyMenuTest, OrbitAngleSetsCountRotationAndOrbit) {
    Begin();
    auto* cube = AddObject<Cube>("Cube001");
    cube->SetTranslate(Vector(10, 0, 0));
    // Typing an angle of 30 fills in the rest: 360 / 30 = 12 places on the circle, one of them the
    // source's, which leaves 11 copies. Cancel makes nothing but keeps the settings, and the next
    // dialog starts from them.
    Copy(cube, Field(16, "30") + "click left " + At(kCopyCancel) + "\n");
    EXPECT_EQ(CopySettings.count, 11);
    EXPECT_EQ(CopySettings.orbit, 1);
    EXPECT_DOUBLE_EQ(CopySettings.rotateStep[2], 30);
    EXPECT_EQ(Count(), 1);
    // Made: eleven copies round the z axis, each turned 30 degrees more.
    Copy(cube, "click left " + At(kCopyMake) + "\n");
    ASSERT_EQ(Count(), 12);
    // The newest copy stands at the head, so this is the eleventh, turned 11 * 30 = 330 degrees.
    BaseObj* last = ObjectList.GetFirst();
    double x = 0, y = 0, z = 0;
    last->GetTranslate(x, y, z);
    // At 330 degrees this is x = 8.66 and y = 5; the minus sign on y means that the orbit runs
    // clockwise seen from +z.
    EXPECT_NEAR(x, 10 * std::cos(11 * 30 * M_PI / 180), 1e-9);
    EXPECT_NEAR(y, -10 * std::sin(11 * 30 * M_PI / 180), 1e-9);
    last->GetRotate(x, y, z);
    EXPECT_NEAR(z, 330, 1e-4);
    // A typed count stays when a later angle is typed; a tiny angle or a
    // huge count is held to the series' range.
    Copy(cube, Field(10, "5") + Field(14, "45") + "click left " + At(kCopyCancel) + "\n");
    EXPECT_EQ(CopySettings.count, 5);
    EXPECT_EQ(OrbitCount(1e-9), kMaxCopyCount);
    // A full turn leaves no place beside the source, yet the count is held to at least 1.
    EXPECT_EQ(OrbitCount(360), 1);
    Copy(cube, Field(10, "99999999") + "click left " + At(kCopyCancel) + "\n");
    EXPECT_EQ(CopySettings.count, kMaxCopyCount);
}

TEST_F(CopyMenuTest, MultiplyModeShowsOneForAStepOfZero) {
    Begin();
    auto* cube = AddObject<Cube>("Cube001");
    Copy(cube, "click left " + At(kCopyScaleMultiply) + "\nwait 5\nclick left " + At(kCopyCancel) + "\n");
    // A scaleMode of 0 stands for multiplying. There the step that changes nothing is 1, while for
    // the translation, which adds, it stays 0.
    EXPECT_EQ(CopySettings.scaleMode, 0);
    for (double s : CopySettings.scaleStep) EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(CopySettings.translateStep[0], 0.0);
}

TEST_F(CopyMenuTest, ReferencesPointAtTheSourceRelativeToIt) {
    Begin();
    auto* group = AddObject<Group>("Group001");
    // Named, unlike AddObject, keeps the cube out of the scene list, since it is to live in the
    // group.
    auto* cube = Named<Cube>("Cube001");
    group->AddChild(cube);
    cube->SetTranslate(Vector(3, 0, 0));
    CopySettings.references = 1;
    CopySettings.translateStep[0] = 1;
    CopySettings.count = 2;
    // Marks the count as typed, along with the settings above that are written directly instead of
    // through the dialog.
    CopySettings.countTyped = 1;
    Copy(cube, "click left " + At(kCopyMake) + "\n");
    // Same group is set at the opening for an object with a parent.
    int refs = 0;
    for (GroupMember* m = group->GetMembers().First(); m; m = group->GetMembers().Next(m)) {
        Obj* o = m->GetObject();
        if (o == cube) continue;
        ASSERT_EQ(o->GetKind(), kObjRef);
        EXPECT_EQ(static_cast<ObjRef*>(o)->GetTarget(), cube);
        double x = 0, y = 0, z = 0;
        o->GetTranslate(x, y, z);
        ++refs;
        // The references hold 1 and 2, not the 4 and 5 of plain copies, because the target's own
        // translation of 3 comes on top.
        EXPECT_NEAR(x, refs, 1e-9);  // (3 + n) relative to 3
    }
    EXPECT_EQ(refs, 2);
    // The cube counts as referenced while the copies exist, and undoing them must release it
    // again.
    EXPECT_FALSE(cube->IsUnreferenced());
    control->undoBuffer.Undo();
    EXPECT_TRUE(cube->IsUnreferenced());
}

TEST_F(CopyMenuTest, BoundIsCopiedByNameAndUndone) {
    Begin();
    auto* cube = AddObject<Cube>("Cube001");
    auto* bound = Named<BoundingBox>("Bound001");
    cube->SetBound(bound);
    AddObject<Cube>("Taken");
    // A taken name is refused and asked again.
    BaseObj* copy = Copy(bound, "type Taken\nkey Enter\nwait 5\nkey Esc\nwait 5\ntype Bound002\nkey Enter\n");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Bound002");
    // The copy stands in the scene as an object of its own, although its source hangs on a cube.
    EXPECT_EQ(ObjectList.GetFirst(), copy);
    EXPECT_EQ(copy->GetParent(), nullptr);
    // The two cubes and the copy; the source bound is not in the list.
    EXPECT_EQ(Count(), 3);
    control->undoBuffer.Undo();
    EXPECT_EQ(Count(), 2);
    // Cancelled: nothing, and none answered.
    EXPECT_EQ(Copy(bound, "key Esc\n"), nullptr);
    EXPECT_EQ(Count(), 2);
}

TEST_F(CopyMenuTest, CameraIsAnsweredUncopied) {
    Begin();
    Camera* camera = AddCamera("Camera01", Vector(1, 1, 1), Vector(0, 0, 0));
    // No script runs here, so the call has to return without waiting for input.
    EXPECT_EQ(CopyMenu(*control, camera), camera);
    EXPECT_EQ(SceneCameras.GetCount(), 1);
}

}  // namespace
