// Cameras: their points, links and view matrix, the camera record by
// version, and the list of at most ten.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "scene/objects/Camera.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;
using scenetest::PrimitiveTest;

// The camera tests use a camera built by hand, bytes read back through Load, or the global list
// SceneCameras. Records are put together field by field, so a reader that takes too much or too
// little shows up as wrong values or as a file not at its end. Links return from a file in two
// steps: loading keeps only names, and ResolveLinks turns them into pointers once the objects and
// cameras are in their lists.
class CameraTest : public PrimitiveTest {
protected:
    // A camera record at a version, behind the common records.
    static Bytes CameraRecord(uint8_t v, const std::string& name, double lens, const std::string& onName = "",
                              const std::string& atName = "") {
        Bytes b = BaseRecord(v, name);
        b.Text(ObjRecord(v, ObjFields{}).Get());
        b.F64(1).F64(2).F64(3).F64(4).F64(5).F64(6);
        // From version 10 the lens is a bare double. Before that a flag byte says whether a double
        // follows, and this helper writes the flag as 1 with the double behind it.
        if (v >= 10) {
            b.F64(lens);
        } else {
            b.U8(1).F64(lens);
        }
        // Link names belong to the record from version 26 on. For an older version both arguments
        // are dropped, so a caller can pass the same names for every version.
        if (v >= 26) b.Str(onName).Str(atName);
        return b;
    }

    // Adds a named camera to SceneCameras and returns it for further setup. The name is registered
    // here as a separate step, so that later IsNameFree checks show what the list itself does to
    // names. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    Camera* AddCamera(const char* name) {
        auto* camera = new Camera();
        camera->SetName(name);
        RegisterName(name);
        EXPECT_TRUE(SceneCameras.Add(camera));
        return camera;
    }
};

TEST_F(CameraTest, NewCameraHasTheDefaults) {
    Camera camera;
    Vector v;
    camera.GetLocation(v);
    EXPECT_TRUE(v == Vector(1, -8, 5));
    camera.GetLookAt(v);
    EXPECT_TRUE(v == Vector(0, 0, 1));
    EXPECT_EQ(camera.GetAngle(), 30);
    EXPECT_EQ(camera.GetKind(), kCamera);
    EXPECT_EQ(camera.GetId(), -1);
    double x, y, z;
    // The scale carries mixed meanings: x is the pyramid length, y stays at 1 and z is the lens
    // angle, which is why z matches the angle of 30 above.
    camera.GetScale(x, y, z);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, 30);
    EXPECT_EQ(camera.Copy(), nullptr);
}

TEST_F(CameraTest, ScaleAndAngleKeepTheLensInRange) {
    // The two setters share the lower limit of 0.1 but not the upper one: 200 becomes 175 through
    // the scale and 179 through the angle. NAN passes no ordinary range comparison, so it has a
    // row of its own and must leave the lens at 30.
    struct Case {
        bool throughScale;
        double value;
        double lens;
    };
    const Case cases[] = {
        {true, 200, 175}, {true, 0.05, 0.1}, {true, 60, 60},   {false, 200, 179},
        {false, 0.01, 0.1}, {false, 90, 90}, {false, -5, 0.1}, {false, NAN, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Camera camera;
        if (c.throughScale) {
            camera.SetScale(Vector(7, 99, c.value));
            double x, y, z;
            camera.GetScale(x, y, z);
            EXPECT_EQ(x, 7);
            EXPECT_EQ(y, 1);  // ignored
            // Compared as floats, since a limit such as 0.1 has no exact binary form and need not
            // match to the last bit of a double.
            EXPECT_FLOAT_EQ(static_cast<float>(z), static_cast<float>(c.lens));
            EXPECT_EQ(camera.GetPyramidLength(), 7);
        } else {
            camera.SetAngle(c.value);
            double x, y, z;
            camera.GetScale(x, y, z);
            EXPECT_EQ(z, 30);  // the scale is not touched
        }
        // Checked for both setters: SetScale also moves the angle, while SetAngle leaves the
        // scale's z at its old value.
        EXPECT_NEAR(camera.GetAngle(), c.lens, 1e-6);
    }
}

// A view needs a direction, and one that is not vertical, or the sideways axis cannot be derived.
// The three cases are equal points, a location straight above the look-at point, and a location on
// the z axis.
TEST_F(CameraTest, PointsThatWouldMakeNoViewAreNudgedApart) {
    Camera camera;
    camera.SetLookAt(Vector(3, 4, 5));
    camera.SetLocation(Vector(3, 4, 5));
    Vector l, a;
    camera.GetViewPoints(l, a);
    EXPECT_FALSE(l.x == a.x && l.y == a.y);

    camera.SetLocation(Vector(3, 4, 20));  // straight above
    camera.GetViewPoints(l, a);
    EXPECT_NE(l.y, a.y);
    Vector frameL, frameA;
    // The right and direction vectors are read after the frame is built. A vertical view left as
    // it was could give a zero-length right vector, and scaling that to unit length would yield a
    // non-finite x.
    camera.BuildViewFrame(frameL, frameA);
    EXPECT_TRUE(std::isfinite(camera.GetRight().x));
    EXPECT_NEAR(camera.GetDirection().Length(), 1, 1e-9);

    camera.SetLocation(Vector(0, 0, 9));  // on the z axis
    camera.GetLocation(l);
    // Here the nudge is already visible in the camera's own location: y was set to 0 and reads
    // back as -0.001, with no call to GetViewPoints in between.
    EXPECT_NEAR(l.y, -0.001, 1e-12);
}

TEST_F(CameraTest, ViewMatrixPutsThePictureEdgesAtTheDepth) {
    Camera camera;
    camera.SetLocation(Vector(0, -10, 0));
    camera.SetLookAt(Vector(0, 0, 0));
    camera.SetAngle(90);
    // The aspect of 2.0 is passed in and is not the 400 / 300 of the rectangle, so the expected
    // values below show which of the two the matrix uses.
    camera.SetViewport(Rect(0, 0, 400, 300), 2.0);
    EXPECT_EQ(camera.GetCentreX(), 200);
    EXPECT_EQ(camera.GetHalfHeight(), 150);
    Vector l, a;
    camera.BuildViewFrame(l, a);
    struct Case {
        Vector world;
        Vector seen;
    };
    // The camera looks along +y from y = -10, so depth is world y + 10. At depth 10 a 90 degree
    // lens sees 10 to each side and 10 / 2 = 5 upwards, and the matrix stretches that 5 to 10 so
    // that the top edge also meets |y| = z. The last row keeps x = -5 at depth 20, so no division
    // by depth has happened yet.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}},
        {{10, 0, 0}, {10, 0, 10}},  // the right edge: |x| = z (tan 45 = 1)
        {{0, 0, 5}, {0, 10, 10}},   // the top edge: half height is half width / aspect
        {{-5, 10, 0}, {-5, 0, 20}},
    };
    for (const Case& c : cases) {
        Vector p = c.world;
        MatTransformPoint(p, camera.GetViewMatrix());
        EXPECT_NEAR(p.x, c.seen.x, 1e-6);
        EXPECT_NEAR(p.y, c.seen.y, 1e-6);
        EXPECT_NEAR(p.z, c.seen.z, 1e-6);
    }
}

TEST_F(CameraTest, LinkedPointsFollowWhatTheyAreLinkedTo) {
    Cube cube(1);
    cube.SetTranslate(Vector(10, 0, 0));
    PlaceAtTop(cube);
    Camera other;
    other.SetLocation(Vector(0, 50, 0));
    other.SetLookAt(Vector(7, 7, 7));
    SpotLight spot(2);
    spot.SetTranslate(Vector(0, 0, 10));

    Camera camera;
    camera.SetLocation(Vector(1, 1, 1));
    camera.SetLookAt(Vector(0, 0, 2));
    // With a link set, the camera's own point serves as an offset from the linked thing: (10, 0,
    // 0) + (1, 1, 1) gives (11, 1, 1). A camera link depends on its role, giving that camera's
    // location for the position and its look-at point for the look-at.
    camera.SetPositionLink(&cube);
    camera.SetLookAtLink(&other);
    Vector l, a;
    camera.GetViewPoints(l, a);
    EXPECT_TRUE(l == Vector(11, 1, 1));  // offset from the cube
    EXPECT_TRUE(a == Vector(7, 7, 9));   // the other camera's stored look-at plus the offset

    camera.SetPositionLink(&other);
    // A spot light is the exception to the offset rule. It stands at (0, 0, 10) and shines down,
    // so the target is (0, 0, 9), and the earlier offset of (0, 0, 2) reads back as zero
    // afterwards.
    camera.SetLookAtLink(&spot);
    camera.GetViewPoints(l, a);
    EXPECT_TRUE(l == Vector(1, 51, 1));
    EXPECT_TRUE(a == Vector(0, 0, 9));  // one unit along the beam; the own offset dropped
    Vector own;
    camera.GetLookAt(own);
    EXPECT_TRUE(own == Vector(0, 0, 0));
}

TEST_F(CameraTest, RecordsOfEachVersionReadToTheirEnd) {
    struct Case {
        uint8_t v;
        double lens;        // as stored
        double expected;    // as held
        bool names;
    };
    // The version 9 row stores 55 but keeps the default of 30, so that double is read past and not
    // used. Later versions take the stored lens, held to the range 0.1 to 179. The rows sit on
    // both sides of the format changes at versions 10 and 26.
    const Case cases[] = {
        {9, 55, 30, false}, {10, 55, 55, false}, {25, 12.5, 12.5, false},
        {26, 40, 40, true}, {36, 500, 179, true}, {36, 0, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        auto camera = Load<Camera>(CameraRecord(c.v, "Cam", c.lens, "Ball", "Box").Get(), c.v);
        EXPECT_FALSE(file->HasError());
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(camera->GetKind(), kCamera);
        EXPECT_EQ(camera->GetAngle(), c.expected);
        Vector v;
        camera->GetLookAt(v);
        EXPECT_TRUE(v == Vector(4, 5, 6));
        // Loading leaves the link names pending, and a version without names must give a null
        // pointer here.
        EXPECT_EQ(camera->GetPendingPositionName() != nullptr, c.names);
        if (c.names) {
            EXPECT_STREQ(camera->GetPendingLookAtName(), "Box");
        }
    }
    // A version-9 record whose lens flag is 0 has no double behind it.
    Bytes old = BaseRecord(9, "Old");
    old.Text(ObjRecord(9, ObjFields{}).Get()).F64(1).F64(2).F64(3).F64(4).F64(5).F64(6).U8(0);
    auto camera = Load<Camera>(old.Get(), 9);
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(AtEnd(*file));
}

TEST_F(CameraTest, LoadedScalesOutOfRangeAreReset) {
    Bytes b;
    std::string field = "Odd";
    // The name field is padded to 16 bytes by hand, because text of another length would shift
    // every field after it.
    field.resize(16, '\0');
    // The scale (0.01, 3, 0.05) is out of range on each axis. Loading puts back the default 5, 1
    // and 30 instead of moving to the nearest limit, unlike SetScale, which turns a lens of 0.05
    // into 0.1.
    b.I16(1).Text(field).F32(0.01f).F32(3).F32(0.05f).F32(0).F32(0).F32(0).F64(0).F64(0).F64(0).U8(0).U8(1);
    b.Text(ObjRecord(36, ObjFields{}).Get()).F64(1).F64(2).F64(3).F64(4).F64(5).F64(6).F64(30).Str("").Str("");
    auto camera = Load<Camera>(b.Get(), 36);
    EXPECT_TRUE(AtEnd(*file));
    double x, y, z;
    camera->GetScale(x, y, z);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, 30);
    EXPECT_EQ(camera->GetPyramidLength(), 5);
}

TEST_F(CameraTest, ALoadedCameraKeepsItsStoredScaleAndSavesItAgain) {
    auto* camera = new Camera();
    camera->SetScale(Vector(7, 1, 50));
    camera->SetAngle(50);
    // The saved bytes go to Load unchanged, as a camera record has no kind byte in front, unlike
    // the records of cubes and planes.
    const std::string bytes = Written([&](DataFile& f) { camera->Save(f); });
    delete camera;

    {
        auto back = Load<Camera>(bytes, 36);
        ASSERT_FALSE(file->HasError());
        double x, y, z;
        back->GetScale(x, y, z);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 1);
        EXPECT_EQ(z, 50);
        EXPECT_EQ(back->GetPyramidLength(), 7);
        // Saving the loaded camera must give the same bytes, which also covers fields that have no
        // check of their own above.
        EXPECT_EQ(Written([&](DataFile& f) { back->Save(f); }), bytes);
    }
}

TEST_F(CameraTest, SavedCamerasComeBackWithTheirLinks) {
    auto* cube = new Cube(1);
    cube->SetName("Box");
    ObjectList.Append(cube);
    Camera* target = AddCamera("Front");
    Camera* camera = AddCamera("Back");
    camera->SetLocation(Vector(2, -3, 4));
    camera->SetAngle(45);
    camera->SetPositionLink(cube);
    camera->SetLookAtLink(target);
    std::string bytes = Written([](DataFile& f) { SceneCameras.Save(f); });
    // The list starts with a single count byte, followed by the camera records.
    EXPECT_EQ(bytes[0], 2);
    // After this the pointers target and camera must not be used. The cube stays in ObjectList, so
    // its name can still be found when the links are resolved.
    SceneCameras.Clear();

    DataFile in;
    ASSERT_TRUE(OpenBytes(in, bytes, 36));
    ASSERT_TRUE(SceneCameras.Load(in));
    EXPECT_TRUE(AtEnd(in));
    ASSERT_EQ(SceneCameras.GetCount(), 2);
    Camera* back = SceneCameras.GetCamera(1);
    EXPECT_STREQ(back->GetName(), "Back");
    EXPECT_FALSE(IsNameFree("Back"));
    EXPECT_EQ(back->GetPositionLink(), nullptr);  // not resolved yet
    // Resolving waits until the whole list is loaded, because a camera may look at another one.
    // Position is found among the objects and look-at among the cameras, and the pending name is
    // then dropped.
    SceneCameras.ResolveLinks();
    EXPECT_EQ(back->GetPositionLink(), cube);
    EXPECT_EQ(back->GetLookAtLink(), SceneCameras.GetCamera(0));
    EXPECT_EQ(back->GetAngle(), 45);
    EXPECT_EQ(back->GetPendingPositionName(), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(CameraTest, ResolvingLogsNamesNotFoundAndTakesASpotLightsCamera) {
    auto* spot = new SpotLight(1);
    spot->SetName("Spot");
    spot->SetTranslate(Vector(0, 0, 5));
    ObjectList.Append(spot);
    Bytes b;
    b.U8(2);
    b.Text(CameraRecord(36, "SpotCam001", 30, "Spot", "Spot").Get());
    b.Text(CameraRecord(36, "Lost", 30, "Nobody", "Nothing").Get());
    DataFile in;
    ASSERT_TRUE(OpenBytes(in, b.Get(), 36));
    ASSERT_TRUE(SceneCameras.Load(in));
    SceneCameras.ResolveLinks();
    Camera* spotCam = SceneCameras.GetCamera(0);
    EXPECT_EQ(spot->GetCamera(), spotCam);
    Vector l;
    // Both points go into the same vector because only the angle read next matters. The record
    // stored 30, but the angle comes out at about 39.3: tan 15 is 0.268, times 1.333 is 0.357,
    // whose arctangent of 19.66 degrees is doubled.
    spotCam->GetViewPoints(l, l);
    EXPECT_NEAR(spotCam->GetAngle(), 2 * std::atan(1.333 * std::tan(15 * DEG2RAD)) * RAD2DEG, 1e-9);

    Camera* lost = SceneCameras.GetCamera(1);
    EXPECT_EQ(lost->GetPositionLink(), nullptr);
    EXPECT_NE(Log().find("CAMERA: Cannot find [Nobody] to position on."), std::string::npos);
    EXPECT_NE(Log().find("CAMERA: Cannot find [Nothing] to look at."), std::string::npos);

    // The spot light draws its camera; the camera draws nothing itself.
    int32_t v = 0, e = 0;
    SceneCameras.AddWire(v, e, nullptr);
    // The 16 vertices and 11 edges are the axes. Only Lost adds its 6 vertices and 9 edges, as the
    // spot light's camera is skipped by the list.
    EXPECT_EQ(v, 16 + 6);
    EXPECT_EQ(e, 11 + 9);
    // Deleting the camera must also clear the spot light's pointer to it, or the light would go on
    // using freed memory.
    SceneCameras.Delete(spotCam);
    EXPECT_EQ(spot->GetCamera(), nullptr);
}

TEST_F(CameraTest, TheListHoldsTenCameras) {
    for (int i = 0; i < 10; ++i) {
        const char name[3] = {'C', static_cast<char>('0' + i), 0};
        AddCamera(name);
    }
    Camera extra;
    // A refused camera stays with the caller. This one lives on the stack, so the list must not
    // keep or free it.
    EXPECT_FALSE(SceneCameras.Add(&extra));
    EXPECT_FALSE(SceneCameras.Add(nullptr));
    EXPECT_EQ(SceneCameras.GetCount(), 10);
    EXPECT_EQ(SceneCameras.FindByName("C3"), SceneCameras.GetCamera(3));
    EXPECT_EQ(SceneCameras.FindByName("c3"), nullptr);
    EXPECT_EQ(SceneCameras.GetCamera(10), nullptr);

    // Twelve cameras from a file: ten kept, the other two freed unnamed.
    std::string bytes = Written([](DataFile& f) { SceneCameras.Save(f); });
    SceneCameras.Clear();
    Bytes more;
    // The saved list loses its count byte, gets a count of 12 instead, and has two more records
    // put behind its ten. The loader must read all twelve to finish at the end of the data, though
    // it keeps ten.
    more.U8(12).Text(bytes.substr(1));
    more.Text(CameraRecord(36, "Eleven", 30).Get()).Text(CameraRecord(36, "Twelve", 30).Get());
    DataFile in;
    ASSERT_TRUE(OpenBytes(in, more.Get(), 36));
    EXPECT_TRUE(SceneCameras.Load(in));
    EXPECT_TRUE(AtEnd(in));
    EXPECT_EQ(SceneCameras.GetCount(), 10);
    EXPECT_TRUE(IsNameFree("Eleven"));
    EXPECT_TRUE(IsNameFree("Twelve"));
    EXPECT_FALSE(IsNameFree("C9"));
}

TEST_F(CameraTest, DeletingACameraUnregistersItAndClearsLinksToIt) {
    Camera* a = AddCamera("A");
    Camera* b = AddCamera("B");
    Camera* c = AddCamera("C");
    b->SetPositionLink(a);
    c->SetLookAtLink(a);
    // The second call finds nothing to remove and returns false. Deletion closes the gap and keeps
    // the order, so B and C move down to 0 and 1.
    EXPECT_TRUE(SceneCameras.Delete(a));
    EXPECT_FALSE(SceneCameras.Delete(a));
    EXPECT_TRUE(IsNameFree("A"));
    EXPECT_EQ(b->GetPositionLink(), nullptr);
    EXPECT_EQ(c->GetLookAtLink(), nullptr);
    EXPECT_EQ(SceneCameras.GetCamera(0), b);
    EXPECT_EQ(SceneCameras.GetCamera(1), c);
    // Cameras that follow each other are cleared without touching a freed one.
    b->SetLookAtLink(c);
    c->SetPositionLink(b);
    SceneCameras.Clear();
    EXPECT_EQ(SceneCameras.GetCount(), 0);
    EXPECT_TRUE(IsNameFree("B"));

    {
        // Clear gives names back, but the destructor of a list does not. Code that drops a list
        // and wants its names free has to clear it first.
        CameraList own;
        auto* kept = new Camera();
        kept->SetName("Kept");
        RegisterName("Kept");
        own.Add(kept);
    }
    EXPECT_FALSE(IsNameFree("Kept"));  // the list's end leaves names alone
}

TEST_F(CameraTest, DetachingAnObjectClearsLinksToItAndToItsBound) {
    Cube cube(1);
    cube.SetName("Box");
    auto* bound = new BoundingBox(2);
    bound->SetName("Hull");
    bound->SetParent(&cube);
    cube.SetBound(bound);
    Camera* a = AddCamera("A");
    a->SetPositionLink(&cube);
    a->SetLookAtLink(bound);
    // With false as the second argument the link to the cube stays. With true, links to the cube
    // and to its bound are both cleared.
    SceneCameras.DetachObject(&cube, false);
    EXPECT_EQ(a->GetPositionLink(), &cube);
    SceneCameras.DetachObject(&cube, true);
    EXPECT_EQ(a->GetPositionLink(), nullptr);
    EXPECT_EQ(a->GetLookAtLink(), nullptr);
}

TEST_F(CameraTest, TheListDrawsTheAxesThenEachCamera) {
    Camera* a = AddCamera("A");
    Camera* b = AddCamera("B");
    // Starting at 5 and 3 instead of 0 shows that new vertices and edges are placed behind what is
    // already there and that edge indices are shifted to match.
    int32_t v = 5, e = 3;
    SceneCameras.AddWire(v, e, b);
    EXPECT_EQ(v, 5 + 16 + 12);
    EXPECT_EQ(e, 3 + 11 + 18);
    EXPECT_TRUE(COORDS[5 + 14] == Vector(1, 0, 14));
    EXPECT_EQ(EdgeObj[3], nullptr);
    EXPECT_EQ(Edges[3].color, AxisXColor);
    EXPECT_EQ(Edges[3 + 10].color, AxisZColor);
    EXPECT_EQ(Edges[3 + 10].first, 5 + 15);
    // The axes take edges 3 to 13, so A starts at 14 and, with 9 edges per camera, B starts at 23.
    EXPECT_EQ(a->GetFirstEdge(), 14);
    EXPECT_EQ(EdgeObj[14], a);
    EXPECT_EQ(Edges[14].color, CameraColor);
    EXPECT_EQ(Edges[23].color, SelectedCameraColor);
    // The apex is the location, the last vertex the look-at point.
    Vector l;
    a->GetLocation(l);
    EXPECT_TRUE(COORDS[a->GetFirstVertex()] == l);
    EXPECT_TRUE(COORDS[a->GetFirstVertex() + 5] == Vector(0, 0, 1));
    double xmin = 1e60, ymin = 1e60, zmin = 1e60, xmax = -1e60, ymax = -1e60, zmax = -1e60;
    // The limits start inside out so that any point replaces them. The result comes from the
    // default location (1, -8, 5); the axes reach z = 14 and are not counted.
    SceneCameras.GetExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    EXPECT_EQ(ymin, -8);
    EXPECT_EQ(zmax, 5);
}

}  // namespace
