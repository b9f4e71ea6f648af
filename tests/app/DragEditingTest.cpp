// The main control's edit drags: snapping, the parent frame of a
// displacement, the 3-D move on its plane, rotation by the view's axis,
// scaling along the object's axes, one record per gesture and the rebuild
// of what depends on the dragged object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/DragEditing.h"
#include "model/group/Group.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "scene/texture/TextureSymbol.h"
#include "tests/app/AppTestSupport.h"
#include "tests/scene/TextureTestSupport.h"
#include "views/View.h"

namespace {

// Steps that cannot snap, for the SnapToStep table.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Most tests call the main control directly with a start, one or more steps and an end, as a view
// does during a drag. Moves and scalings take the displacement since the last call; rotations take
// the pointer's position in the world.
class DragEditingTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
    }

    View& ViewOf(uint8_t type) {
        for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
            if (Control().GetView(i)->GetType() == type) return *Control().GetView(i);
        }
        // Not fatal, because a function that returns a reference cannot use a fatal assertion; the
        // first view is returned so that the test can go on and fail.
        ADD_FAILURE() << "no view of type " << int(type);
        return *Control().GetView(0);
    }

    // An object at the head of the scene, its wire in the store, selected.
    template <class T>
    T* Selected(const char* name) {
        T* object = AddObject<T>(name);
        // The wire is built before the selection. Tests that later set a transform directly call
        // this again before dragging, so that the store matches the object.
        UpdateWireframeCounts(Control());
        SelectObject(Control(), object);
        return object;
    }

    // A whole gesture with a single step, which leaves one undo record if something movable is
    // selected. The screen displacement is zero, so this suits the flat views; the 3-D view moves
    // by the Point instead.
    void MoveBy(View& view, const Vector& d) {
        Control().StartMove(view, Vector(), Point(0, 0));
        Control().Move(view, d, Point(0, 0));
        Control().EndMove(view, Vector(), Point(0, 0));
    }

    // The translation as the object keeps it, in its parent's frame; WorldOf gives the place in
    // the world.
    static Vector Translation(BaseObj* o) {
        Vector t;
        o->GetTranslate(t.x, t.y, t.z);
        return t;
    }
    static Vector Rotation(BaseObj* o) {
        Vector r;
        o->GetRotate(r.x, r.y, r.z);
        return r;
    }
    static Vector Scaling(BaseObj* o) {
        Vector s;
        o->GetScale(s.x, s.y, s.z);
        return s;
    }
    // The point is taken by value because the transform changes it in place.
    static Vector WorldOf(BaseObj* o, Vector p) {
        MatTransformPoint(p, *o->GetMatrix());
        return p;
    }
    uint16_t Records() { return Control().undoBuffer.GetCount(); }
};

Vector Normalized(Vector v) {
    v.Normalize();
    return v;
}

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(const Vector& a, const Vector& b, double tolerance = 1e-6) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Halves go away from zero here: 0.25 / 0.1 = 2.5 becomes 3 steps, or 0.3. The sign of the step
// does not matter, so -0.1 snaps like 0.1. A step of 0, NaN or infinity returns the value
// unchanged.
TEST(SnapToStep, NearestMultipleAndStepsThatCannotSnap) {
    struct Case {
        double value, step, expected;
    } const cases[] = {
        {0.26, 0.1, 0.3}, {0.24, 0.1, 0.2},   {0.25, 0.1, 0.3},  {-0.26, 0.1, -0.3}, {7.4, 5, 5},
        {7.6, 5, 10},     {0.26, -0.1, 0.3},  {0.26, 0, 0.26},   {0.26, kNaN, 0.26}, {0.26, kInf, 0.26},
        {-3.5, -kInf, -3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.step);
        const double snapped = SnapToStep(c.value, c.step);
        EXPECT_TRUE(std::isfinite(snapped));
        EXPECT_NEAR(snapped, c.expected, 1e-9);
    }
}

TEST_F(DragEditingTest, SnappedMoveKeepsTheUnsnappedAccumulator) {
    Sphere* ball = Selected<Sphere>("Ball");
    View& top = ViewOf(kTopView);
    // The expected values below rest on the default translation step of 0.1.
    Control().snapping = 1;
    Control().StartMove(top, Vector(), Point(0, 0));
    Control().Move(top, Vector(0.26, 0, 0), Point(0, 0));
    EXPECT_NEAR(Translation(ball).x, 0.3, 1e-6);
    // Move adds to what came before: 0.26 + 0.02 = 0.28, which still lies nearest to 0.3.
    Control().Move(top, Vector(0.02, 0, 0), Point(0, 0));
    EXPECT_NEAR(Translation(ball).x, 0.3, 1e-6) << "0.28 still snaps to 0.3";
    // The sum is now 0.36, nearest to 0.4.
    Control().Move(top, Vector(0.08, 0, 0), Point(0, 0));
    EXPECT_NEAR(Translation(ball).x, 0.4, 1e-6);
    Control().EndMove(top, Vector(), Point(0, 0));
    // Three steps of one gesture make one record.
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(Control().IsModified());

    // A step of 0 leaves that axis as the mouse puts it, never NaN.
    Control().snapTranslate[1] = 0;
    MoveBy(top, Vector(0, 0.123, 0));
    EXPECT_NEAR(Translation(ball).y, 0.123, 1e-12);
    EXPECT_EQ(Records(), 2);

    // The undos run backwards: first the y move, then the snapped x move.
    Control().undoBuffer.Undo();
    Control().undoBuffer.Undo();
    ExpectNear(Translation(ball), Vector(0, 0, 0));
}

// AddObject does not select, so the ball must stay put. All three kinds of gesture run in each
// view, since the 3-D view has its own way of moving.
TEST_F(DragEditingTest, NothingSelectedDoesNothing) {
    AddObject<Sphere>("Ball");
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        View& v = *Control().GetView(i);
        MoveBy(v, Vector(1, 1, 1));
        Control().StartRotate(v, Vector(1, 0, 0), Point(0, 0));
        Control().Rotate(v, Vector(0, 1, 0), Point(0, 0));
        Control().EndRotate(v, Vector(), Point(0, 0));
        Control().StartScale(v, Vector(), Point(0, 0));
        Control().Scale(v, Vector(1, 1, 1), Point(0, 0));
        Control().EndScale(v, Vector(), Point(0, 0));
    }
    // A refused gesture must leave neither an undo record nor the modified mark.
    EXPECT_EQ(Records(), 0);
    EXPECT_FALSE(Control().IsModified());
    ExpectNear(Translation(ObjectList.GetFirst()), Vector(0, 0, 0));
}

// The displacement goes into the frame the thing's translation is kept in,
// so that on the screen it follows the mouse.
TEST_F(DragEditingTest, ParentFramesOfTheDisplacement) {
    View& top = ViewOf(kTopView);
    // A child of a rotated and scaled group.
    auto* group = AddObject<Group>("Group1");
    auto* child = Named<Sphere>("Child");
    group->AddChild(child);
    // A positive z angle turns clockwise seen from +z, so the world step (1, 0.5, 0) is (-0.5, 1,
    // 0) in the group's turned frame and (-0.25, 0.5, 0) after its scale of 2. That is what the
    // child's translation must gain for it to follow the mouse.
    group->SetRotate(Vector(0, 0, 90));
    group->SetScale(Vector(2, 2, 2));
    UpdateWireframeCounts(Control());
    SelectObject(Control(), child);
    const Vector before = WorldOf(child, Vector(0, 0, 0));
    MoveBy(top, Vector(1, 0.5, 0));
    // Compared in the world, where the step must come out unchanged whatever the group does.
    ExpectNear(WorldOf(child, Vector(0, 0, 0)), before + Vector(1, 0.5, 0));

    // Texture symbols: by the texture mode of the textured object.
    struct Case {
        // Says in which frame the symbol's translation is kept. For the local mode the cube's turn
        // makes world x its y axis, and its scale divides the step by 4: (1, 0, 0) becomes (0,
        // 0.25, 0).
        uint8_t mode;
        Vector expected;  // the symbol's translation after a world step (1, 0, 0)
    } const cases[] = {
        {kTextureWorld, Vector(1, 0, 0)},
        {kTextureGlobal, Vector(1, 0, 0)},  // the object is top-level
        {kTextureLocal, Vector(0, 0.25, 0)},  // through the object's rotation and scale of 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Texture* texture = scenetest::Plain("Wood");
        SceneTextures.Append(texture);
        auto* cube = AddObject<Cube>("Box");
        cube->SetRotate(Vector(0, 0, 90));
        cube->SetScale(Vector(4, 4, 4));
        cube->SetTexture(texture);
        cube->SetTextureMode(c.mode);
        // Run after the texture and its mode are set, before the symbol is fetched and selected.
        UpdateWireframeCounts(Control());
        TextureRef* symbol = cube->GetTextureRef();
        ASSERT_NE(symbol, nullptr);
        SelectObject(Control(), symbol);
        const Vector start = Translation(symbol);
        // Only the difference is checked, so the symbol may start anywhere.
        MoveBy(top, Vector(1, 0, 0));
        ExpectNear(Translation(symbol) - start, c.expected);
        // The symbol belongs to the cube, so it is deselected before the cube goes, and the
        // texture is cleared only after the cube that uses it.
        SelectObject(Control(), nullptr);
        DeleteObject(Control(), cube, true);
        SceneTextures.Clear();
    }
}

TEST_F(DragEditingTest, ThreeDMoveSlidesOnTheHorizontalPlane) {
    AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 1));
    Sphere* ball = Selected<Sphere>("Ball");
    // The object's height sets the plane it slides on, here z = 0.5, the same height passed to
    // ViewRayHit below.
    ball->SetTranslate(Vector(0, 0, 0.5));
    UpdateWireframeCounts(Control());
    FinishRedraw();
    View& view = ViewOf(k3DView);
    ASSERT_NE(view.GetCamera(), nullptr);
    const Point centre(view.Left() + view.GetHalfWidth(), view.Top() + view.GetHalfHeight());
    Vector startHit, endHit;
    ASSERT_TRUE(ViewRayHit(view, centre, 0.5, startHit));
    // The pixel that the two drag steps below add up to: (20, 0) and (10, 10) make (30, 10).
    ASSERT_TRUE(ViewRayHit(view, Point(centre.x + 30, centre.y + 10), 0.5, endHit));
    EXPECT_NEAR(startHit.z, 0.5, 1e-9);

    // The axis switches do not apply to it.
    AxisFreeX = AxisFreeY = AxisFreeZ = 0;
    Control().StartMove(view, Vector(), centre);
    Control().Move(view, Vector(), Point(20, 0));
    Control().Move(view, Vector(), Point(10, 10));
    Control().EndMove(view, Vector(), Point(0, 0));
    // The ball moves by the distance between the two hits and keeps its height. It need not lie
    // under the pointer when the drag begins.
    ExpectNear(Translation(ball), Vector(0, 0, 0.5) + endHit - startHit);
    EXPECT_EQ(Records(), 1);

    // A plane above the camera is behind every ray: no hit, no move, but
    // the gesture keeps its record.
    ball->SetTranslate(Vector(0, 0, 10));
    UpdateWireframeCounts(Control());
    Vector none;
    EXPECT_FALSE(ViewRayHit(view, centre, 10, none));
    Control().StartMove(view, Vector(), centre);
    Control().Move(view, Vector(), Point(5, 5));
    Control().EndMove(view, Vector(), Point(0, 0));
    ExpectNear(Translation(ball), Vector(0, 0, 10));
    EXPECT_EQ(Records(), 2);

    // Without a camera there is no hit and no move.
    view.SetCamera(nullptr, true);
    EXPECT_FALSE(ViewRayHit(view, centre, 0.5, none));
    Control().StartMove(view, Vector(), centre);
    // The world step is not zero here, which shows that the 3-D view does not fall back on it when
    // there is no camera.
    Control().Move(view, Vector(3, 3, 3), Point(5, 5));
    Control().EndMove(view, Vector(), Point(0, 0));
    ExpectNear(Translation(ball), Vector(0, 0, 10));
}

TEST_F(DragEditingTest, SnappedRotationTurnsInStepsAboutTheViewAxis) {
    Cube* box = Selected<Cube>("Box");
    View& top = ViewOf(kTopView);
    Control().snapping = 1;
    // Directions of the pointer in degrees from the start, not steps: from 12 to 26 the mouse
    // turns 14.
    const double mouse[] = {3, 7, 12, 26, 33};
    Control().StartRotate(top, Vector(1, 0, 0), Point(0, 0));
    for (double a : mouse) {
        Control().Rotate(top, Vector(std::cos(a * DEG2RAD), std::sin(a * DEG2RAD), 0), Point(0, 0));
        const Vector r = Rotation(box);
        // In the top view the turn is about z alone, so the other two angles stay 0 at every step.
        EXPECT_NEAR(r.x, 0, 1e-4);
        EXPECT_NEAR(r.y, 0, 1e-4);
        // The rotation must be a whole number of 5 degree steps after each call, not only at the
        // end.
        const double steps = r.z / 5;
        EXPECT_NEAR(steps, std::round(steps), 1e-4) << "at " << a << " degrees: " << r.z;
    }
    Control().EndRotate(top, Vector(), Point(0, 0));
    // 33 degrees of mouse turn 30 degrees; the box's x axis follows the mouse.
    const Vector axis = WorldOf(box, Vector(1, 0, 0));
    // The result is 30, not the 35 that SnapToStep(33, 5) would give, so this snapping must not be
    // replaced by rounding the total angle.
    EXPECT_NEAR(axis.x, std::cos(30 * DEG2RAD), 1e-4);
    EXPECT_NEAR(axis.y, std::sin(30 * DEG2RAD), 1e-4);
    EXPECT_EQ(Records(), 1);

    // Unsnapped, the turn is the mouse's.
    Control().snapping = 0;
    // The box is put back to no rotation, so that the result below is this gesture's alone.
    box->SetRotate(Vector(0, 0, 0));
    UpdateWireframeCounts(Control());
    Control().StartRotate(top, Vector(0, 1, 0), Point(0, 0));
    // From 90 degrees to 135, a turn of 45. The second point lies farther from the centre, which
    // makes no difference, as only the direction counts.
    Control().Rotate(top, Vector(-1, 1, 0), Point(0, 0));
    Control().EndRotate(top, Vector(), Point(0, 0));
    const Vector y = WorldOf(box, Vector(0, 1, 0));
    EXPECT_NEAR(y.x, -std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(y.y, std::sqrt(0.5), 1e-4);
}

// Two refusals: a camera in a view where other objects turn, then a box in the 3-D view. In both
// cases the whole gesture must pass without a record, the call that ends it included.
TEST_F(DragEditingTest, RotationRefusedForCamerasAndInTheThreeDView) {
    Camera* camera = AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 1));
    UpdateWireframeCounts(Control());
    SelectObject(Control(), camera);
    Control().StartRotate(ViewOf(kTopView), Vector(1, 0, 0), Point(0, 0));
    Control().Rotate(ViewOf(kTopView), Vector(0, 1, 0), Point(0, 0));
    Control().EndRotate(ViewOf(kTopView), Vector(), Point(0, 0));
    EXPECT_EQ(Records(), 0);

    Cube* box = Selected<Cube>("Box");
    Control().StartRotate(ViewOf(k3DView), Vector(1, 0, 0), Point(0, 0));
    Control().Rotate(ViewOf(k3DView), Vector(0, 1, 0), Point(0, 0));
    Control().EndRotate(ViewOf(k3DView), Vector(), Point(0, 0));
    EXPECT_EQ(Records(), 0);
    ExpectNear(Rotation(box), Vector(0, 0, 0));
    EXPECT_FALSE(Control().IsModified());
}

// The uniform mode puts the -0.5 of the step, not the 0.3, into all three factors. In the other
// mode each axis takes its own part: 1 + 0.3 and 1 - 0.5. With the box turned by 90 degrees, world
// x lies along its y axis, so y grows. A step of -5 would give -4 and is held at 0.00001, so a
// factor never reaches zero or below.
TEST_F(DragEditingTest, ScalingUniformAndAlongTheObjectsAxes) {
    View& top = ViewOf(kTopView);
    struct Case {
        const char* name;
        int32_t moveMode;
        Vector rotation;
        Vector step;
        Vector expected;
    } const cases[] = {
        {"uniform", ViewTool::kUniformScale, Vector(0, 0, 0), Vector(0.3, -0.5, 0), Vector(0.5, 0.5, 0.5)},
        {"per axis", ViewTool::kScale, Vector(0, 0, 0), Vector(0.3, -0.5, 0), Vector(1.3, 0.5, 1)},
        {"rotated", ViewTool::kScale, Vector(0, 0, 90), Vector(0.3, 0, 0), Vector(1, 1.3, 1)},
        {"below the least", ViewTool::kScale, Vector(0, 0, 0), Vector(-5, 0, 0), Vector(0.00001, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cube* box = Selected<Cube>("Box");
        box->SetRotate(c.rotation);
        UpdateWireframeCounts(Control());
        // The tool's mode, not the gesture's calls, decides between uniform and per axis scaling,
        // so it is set before the start.
        Control().SetMoveMode(c.moveMode);
        Control().StartScale(top, Vector(), Point(0, 0));
        Control().Scale(top, c.step, Point(0, 0));
        Control().EndScale(top, Vector(), Point(0, 0));
        ExpectNear(Scaling(box), c.expected);
        SelectObject(Control(), nullptr);
        DeleteObject(Control(), box, true);
    }
    // One world unit along x changes the factor by one, snapped when asked.
    Cube* box = Selected<Cube>("Box");
    Control().SetMoveMode(ViewTool::kScale);
    Control().snapping = 1;
    Control().StartScale(top, Vector(), Point(0, 0));
    // The two steps add up to 0.28, and the factor of 1.28 snaps to 1.3.
    Control().Scale(top, Vector(0.26, 0, 0), Point(0, 0));
    Control().Scale(top, Vector(0.02, 0, 0), Point(0, 0));
    Control().EndScale(top, Vector(), Point(0, 0));
    ExpectNear(Scaling(box), Vector(1.3, 1, 1));
}

// Only what depends on the dragged object makes the whole store rebuilt.
TEST_F(DragEditingTest, AMoveOfWhatACameraLooksAtRebuildsEveryWire) {
    // The camera itself is never dragged. Its wire can change only through the link, which makes
    // its direction follow the ball.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        Camera* camera = AddCamera("Cam", Vector(1, -8, 5), Vector(0, 0, 1));
        Sphere* ball = Selected<Sphere>("Ball");
        if (linked) camera->SetLookAtLink(ball);
        UpdateWireframeCounts(Control());
        const int32_t first = camera->GetFirstVertex();
        const int32_t end = camera->GetVertexEnd();
        // An empty range would let the unlinked round pass without comparing anything.
        ASSERT_LT(first, end);
        std::vector<Vector> before;
        // The camera's vertices are copied out of the shared store, since a rebuild writes over
        // them. The end index is one past the last vertex.
        for (int32_t i = first; i < end; ++i) before.push_back(COORDS[i]);

        MoveBy(ViewOf(kTopView), Vector(3, 2, 0));
        bool changed = false;
        for (int32_t i = first; i < end; ++i) changed = changed || !(COORDS[i] == before[i - first]);
        // Unlinked, the camera's vertices must stay exactly as they were.
        EXPECT_EQ(changed, linked);
        if (linked) {
            for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
                EXPECT_FALSE(Control().GetView(i)->RedrawDone()) << "view " << i << " draws in full";
            }
        }
        SelectObject(Control(), nullptr);
        // The move's record is dropped before the ball it was made for is deleted.
        Control().undoBuffer.Clear();
        DeleteObject(Control(), ball, true);
        Control().DeleteCamera(camera);
    }
}

// The view's own drag: it zeroes the components of arrested axes.
TEST_F(DragEditingTest, AnArrestedAxisStaysInTheFrontView) {
    Sphere* ball = Selected<Sphere>("Ball");
    View& front = ViewOf(kFrontView);
    // In the front view a drag moves along x and z, so with z arrested only x is left.
    AxisFreeZ = 0;
    const Point press(front.Left() + front.GetHalfWidth(), front.Top() + front.GetHalfHeight());
    front.LeftDown(press);
    // Goes through the view's mouse calls instead of the control's, since it is the view that
    // turns pixels into a world step and drops the arrested part. The vertical -15 would change z
    // if the axis were free.
    front.Drag(Point(20, -15));
    front.LeftUp();
    EXPECT_GT(Translation(ball).x, 0.5);
    // Compared exactly: an arrested axis gets no step at all, not a small one.
    EXPECT_EQ(Translation(ball).z, 0.0);
    EXPECT_EQ(Records(), 1);
}

// Across the direction where the mouse angle wraps, the step is about 360
// degrees less the turn: the orientation comes out as for the small turn.
TEST_F(DragEditingTest, ARotationAcrossTheWrapTurnsByTheSmallAngle) {
    Cube* box = Selected<Cube>("Box");
    View& top = ViewOf(kTopView);
    // The point on the unit circle round the box's centre, where a pointer at that angle would be.
    auto on = [](double degrees) { return Vector(std::cos(degrees * DEG2RAD), std::sin(degrees * DEG2RAD), 0); };
    Control().StartRotate(top, on(170), Point(0, 0));
    // An angle measured from -180 to 180 reads 190 as -170, so the step is -170 - 170 = -340
    // degrees. That leaves the box in the same orientation as a turn of 20.
    Control().Rotate(top, on(190), Point(0, 0));
    Control().EndRotate(top, Vector(), Point(0, 0));
    const Vector x = WorldOf(box, Vector(1, 0, 0));
    EXPECT_NEAR(x.x, std::cos(20 * DEG2RAD), 1e-4);
    EXPECT_NEAR(x.y, std::sin(20 * DEG2RAD), 1e-4);
}

// A rotated object, and a child of a rotated group, turn about the axis
// the view looks along.
TEST_F(DragEditingTest, RotatedThingsTurnAboutTheViewsAxis) {
    auto* group = AddObject<Group>("Group1");
    auto* child = Named<Cube>("Child");
    group->AddChild(child);
    group->SetRotate(Vector(0, 0, 30));
    Cube* box = AddObject<Cube>("Box");
    box->SetRotate(Vector(0, 0, 90));
    UpdateWireframeCounts(Control());
    // One thing turned by itself and one whose parent is turned as well, so that the view's axis
    // has to be carried through both frames.
    for (BaseObj* thing : {static_cast<BaseObj*>(box), static_cast<BaseObj*>(child)}) {
        SCOPED_TRACE(thing->GetName());
        SelectObject(Control(), thing);
        child->SetRotate(Vector(0, 0, 45));
        UpdateWireframeCounts(Control());
        View& front = ViewOf(kFrontView);
        // The pointer's positions are given from the thing's own centre, about which it turns.
        const Vector origin = WorldOf(thing, Vector(0, 0, 0));
        // The object's local direction that points along world y.
        Vector local(0, 1, 0);
        // The inverse is taken before the gesture. The front view looks along world y, so this
        // local direction lies on the axis of the turn and must still point along world y
        // afterwards.
        MatTransformVector(local, *thing->GetInverse());
        Control().StartRotate(front, origin + Vector(1, 0, 0), Point(0, 0));
        // A turn of 0.5 radian, about 28.6 degrees, in the xz plane.
        Control().Rotate(front, origin + Vector(std::cos(0.5), 0, std::sin(0.5)), Point(0, 0));
        Control().EndRotate(front, Vector(), Point(0, 0));
        Vector along = local;
        MatTransformVector(along, *thing->GetMatrix());
        // Normalized, because only the direction matters here.
        ExpectNear(Normalized(along), Vector(0, 1, 0), 1e-4);
        // A thing that had not moved would pass the check above too. Both angles are 0 at the
        // start, so their sum shows that the turn took place.
        EXPECT_GT(std::fabs(Rotation(thing).y) + std::fabs(Rotation(thing).x), 1) << "it turned";
    }
}

}  // namespace
