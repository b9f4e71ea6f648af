// The undo buffer over real groups, objects and cameras: what each record
// puts back, the limit, and the scene and registry left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/NameList.h"
#include "model/group/Group.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/SymbolTable.h"
#include "tests/model/group/GroupTestSupport.h"
#include "tests/views/ViewToolTestSupport.h"
#include "views/UndoBuffer.h"
#include "views/WireView.h"

namespace {

// A letter and a number as one name.
std::string Numbered(char letter, int n) {
    // The result is a temporary, and callers pass its c_str() straight on, so that pointer is good
    // only until the end of the calling statement. Numbered('C', 0) gives "C0".
    std::string name(1, letter);
    name += std::to_string(n);
    return name;
}

// A sorted snapshot of the registered names. Repeats are kept, so a name registered twice makes
// the snapshot differ from the expected list instead of disappearing in it.
std::vector<std::string> Registry() {
    std::vector<std::string> names;
    for (ListNode* n = SymbolTable.GetFirst(); n; n = SymbolTable.GetNext(n)) {
        names.emplace_back(static_cast<NameNode*>(n)->GetName());
    }
    // Sorting makes two snapshots comparable even when an undo registers the names again in
    // another order.
    std::sort(names.begin(), names.end());
    return names;
}

// Snapshot of the scene from head to tail. It holds addresses only, so a comparison checks that
// the very same objects are there, in the same order, and not merely equal ones.
std::vector<const BaseObj*> SceneOrder() {
    std::vector<const BaseObj*> order;
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) order.push_back(o);
    return order;
}

// Children are numbered from 1, so the loop runs up to and including the count; starting at 0
// would ask for a child that is not there and miss the last one.
std::vector<const Obj*> Children(Group& g) {
    std::vector<const Obj*> out;
    for (int32_t i = 1; i <= g.GetChildCount(); ++i) out.push_back(g.GetChild(i));
    return out;
}

// Compares addresses without looking into o, so the answer depends on list membership alone and
// not on the object's own parent or state.
bool Listed(const BaseObj* o) {
    for (BaseObj* p = ObjectList.GetFirst(); p; p = ObjectList.GetNext(p)) {
        if (p == o) return true;
    }
    return false;
}

// The views' owner as the main control is: it forgets a camera in the
// buffer before deleting it.
class CameraOwner : public viewtest::RecordingCtrl {
public:
    // Stays null unless a test sets it; without it the owner deletes cameras but leaves the
    // buffer's records about them alone.
    UndoBuffer* buffer = nullptr;
    // Addresses kept for comparison only: the cameras are gone once DeleteCamera returns, so these
    // pointers must not be followed.
    std::vector<Camera*> deleted;
    void DeleteCamera(Camera* camera) override {
        deleted.push_back(camera);
        if (buffer) buffer->Forget(camera);
        RecordingCtrl::DeleteCamera(camera);
    }
};

// Gives each test one buffer, helpers that build a scene, and an allocation baseline. The tests
// play the command's part by hand: push a record first, then change the scene, then undo and
// compare snapshots taken before. Leaks show up by clearing the scene and comparing
// LiveAllocations with start, which some tests take again after a warm-up pass.
class UndoBufferTest : public grouptest::GroupTest {
protected:
    void SetUp() override {
        grouptest::GroupTest::SetUp();
        // Shared wires and the log's first line keep what they make on first
        // use: made before counting.
        {
            Cube cube(0);
            Sphere sphere(0);
            BoundingBox box(0);
            Group group(0);
            Camera camera;
            ObjRef ref(&cube);
            // Constructing the ObjRef counted a reference on the cube. It is given back by hand
            // here, while both objects still exist.
            cube.RemoveReference();
            Obj* copy = static_cast<Obj*>(cube.Copy());
            delete copy;
            WriteLog("UNDO TEST: start");
        }
        // Taken after the block above has closed, so its temporary objects are already gone and
        // only what is kept for good is part of the baseline.
        start = LiveAllocations;
    }
    void TearDown() override {
        // Records can own deleted objects, so the buffer is emptied before the base fixture takes
        // its environment down.
        undo.Clear();
        // The views outlive a single test. Detaching owner and camera keeps a pointer to a test's
        // local owner or deleted camera from reaching the next test.
        for (WireView& v : ScreenViews) {
            v.SetOwner(nullptr);
            v.SetCamera(nullptr, true);
        }
        // An extra check after each test of this fixture: the log must not contain "non-unique",
        // whatever the test itself looked at.
        EXPECT_EQ(Log().find("non-unique"), std::string::npos) << Log();
        grouptest::GroupTest::TearDown();
    }

    // A top-level object with a registered name, as a create command leaves it.
    template <typename T>
    T* Top(const char* name) {
        T* o = Named<T>(name);
        // Prepending puts the newest object at the head, so creating C, B, A in that order gives
        // the scene A, B, C.
        ObjectList.Prepend(o);
        return o;
    }
    // The caller's part of a deletion: out of the scene, own name unregistered.
    static void TakeOut(Obj* o) {
        // Must come after the push, because the record needs to see the object in its old place.
        // The object has to survive the removal, as its name is read afterwards and the record
        // still refers to it. Names of bounds and children are not touched here: freeing those is
        // left to PushDelete, and several tests check it.
        if (BaseObj* p = o->GetParent()) {
            if (Group* g = p->AsGroup()) g->RemoveChild(o, false);
        } else {
            ObjectList.Remove(o);
        }
        UnregisterName(o->GetName());
    }
    // Links both ways, the box to its parent and the owner to its bound, and registers the name.
    // The box is not put into the scene list; it is reached through its owner only.
    static BoundingBox* BoundOf(Obj& owner, const char* name) {
        auto* box = new BoundingBox(NextObjectId++);
        box->SetName(name);
        RegisterName(name);
        box->SetParent(&owner);
        owner.SetBound(box);
        return box;
    }
    static Vector Translation(const BaseObj& o) {
        Vector v;
        o.GetTranslate(v.x, v.y, v.z);
        return v;
    }
    // Everything the scene holds, so that allocations can be compared.
    void ClearScene() {
        // The buffer goes first, while the objects its records refer to still exist. The registry
        // is emptied last, after the objects and cameras that carry the names.
        undo.Clear();
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        SceneCameras.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }

    UndoBuffer undo;
    // LiveAllocations at the point a test compares with. Storage of the test's own vectors counts
    // too, so they must be out of scope or shrunk before the comparison.
    int32_t start = 0;
};

// With five pushes and limit 3, the records of C0 and C1 are dropped and undoing meets C4, C3, C2.
// Eleven pushes under the default limit lose only C0.
TEST_F(UndoBufferTest, TheLimitDropsTheOldestRecords) {
    struct Case {
        int pushes;
        int32_t limit;  // 0: the default
        int kept;
    } cases[] = {{11, 0, 10}, {5, 3, 3}, {4, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushes);
        UndoBuffer buffer;
        EXPECT_EQ(buffer.GetLimit(), 10);
        std::vector<Cube*> cubes;
        for (int i = 0; i < c.pushes; ++i) {
            cubes.push_back(Top<Cube>(Numbered('C', i).c_str()));
            ASSERT_TRUE(buffer.PushTransform(cubes.back()));
        }
        // The limit is lowered after the pushes, so this checks that SetLimit itself trims records
        // already held, not just that later pushes respect it.
        if (c.limit) buffer.SetLimit(c.limit);
        ASSERT_EQ(buffer.GetCount(), c.kept);
        // Newest first down to the oldest kept.
        for (int i = 0; i < c.kept; ++i) {
            ASSERT_TRUE(buffer.CanUndo());
            EXPECT_EQ(buffer.NewestKind(), UndoRecord::kTransform);
            // Maps undo steps to cubes from the back: with 11 pushes, step 0 is cube 10 and step 9
            // is cube 1, leaving cube 0 as the dropped one.
            EXPECT_EQ(buffer.GetNewest()->GetObject(), cubes[c.pushes - 1 - i]);
            buffer.Undo();
        }
        EXPECT_FALSE(buffer.CanUndo());
        // The local buffer has been undone to empty by now, so deleting the cubes leaves no record
        // in it that refers to them.
        ClearScene();
    }
}

// A limit beyond the list's 16-bit count still takes every push, the
// oldest making room.
TEST_F(UndoBufferTest, ALimitBeyondTheListCountDropsTheOldest) {
    // Used for the very first record only, so that its loss can be recognised among the many
    // records about the other cube.
    Cube* first = Top<Cube>("First");
    Cube* cube = Top<Cube>("Cube");
    undo.SetLimit(100000);
    ASSERT_TRUE(undo.PushTransform(first));
    // Starts at 1 because the record for First is already in, which fills the list to exactly
    // kMaxCount. The next push is then the one that must make room.
    for (int i = 1; i < DList::kMaxCount; ++i) ASSERT_TRUE(undo.PushTransform(cube));
    ASSERT_EQ(undo.GetCount(), DList::kMaxCount);
    ASSERT_TRUE(undo.PushDelete(cube));
    TakeOut(cube);
    EXPECT_EQ(undo.GetCount(), DList::kMaxCount);
    EXPECT_EQ(undo.NewestKind(), UndoRecord::kDelete);
    undo.Undo();
    EXPECT_EQ(SceneOrder().front(), cube);
    bool firstKept = false;
    while (undo.CanUndo()) {
        // Looked at before each undo, since the record is gone afterwards. One sighting of First
        // anywhere in the buffer is enough to fail the test.
        firstKept = firstKept || undo.GetNewest()->GetObject() == first;
        undo.Undo();
    }
    EXPECT_FALSE(firstKept);
    // What an empty buffer reports: kind -1 and no record, rather than the last one undone.
    EXPECT_EQ(undo.NewestKind(), -1);
    EXPECT_EQ(undo.GetNewest(), nullptr);
}

// The child must return to its old position and not to the end. With K0 to K4 and child 3 deleted,
// K2 has to come back between K1 and K3; the other cases cover an only child, the first and the
// last.
TEST_F(UndoBufferTest, ADeletedChildGoesBackToItsPlace) {
    struct Case {
        int children;
        int deleted;  // counted from 1
    } cases[] = {{1, 1}, {5, 3}, {5, 1}, {5, 5}};
    // Some parts are made on first use and kept: allocations are compared on the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) start = LiveAllocations;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.children) + "/" + std::to_string(c.deleted));
            Group* group = Top<Group>("G");
            for (int i = 0; i < c.children; ++i) group->AddChild(Named<Cube>(Numbered('K', i).c_str()));
            const auto before = Children(*group);
            const auto names = Registry();
            Obj* child = group->GetChild(c.deleted);

            ASSERT_TRUE(undo.PushDelete(child));
            TakeOut(child);
            EXPECT_EQ(group->GetChildCount(), c.children - 1);
            // The child is out of the group and its name is free, yet the object is alive and
            // still carries that name, which the undo needs to register it again.
            EXPECT_TRUE(IsNameFree(child->GetName()));
            undo.Undo();
            EXPECT_EQ(Children(*group), before);
            EXPECT_EQ(child->GetParent(), group);
            EXPECT_EQ(Registry(), names);
            ClearScene();
        }
        if (pass == 1) {
            // The snapshots of each case went out of scope with its loop body, so only what
            // objects, records and registry left behind could make a difference.
            EXPECT_EQ(LiveAllocations, start);
        }
    }
}

TEST_F(UndoBufferTest, ADeletedBoundBecomesItsOwnersBoundAgain) {
    Cube* cube = Top<Cube>("Cube");
    BoundingBox* box = BoundOf(*cube, "Box");
    ASSERT_TRUE(undo.PushDelete(box));
    // PushDelete has already detached the box from its owner, so no TakeOut follows; the caller's
    // remaining part is to unregister the box's own name.
    EXPECT_EQ(cube->GetBound(), nullptr);
    UnregisterName("Box");
    undo.Undo();
    EXPECT_EQ(cube->GetBound(), box);
    EXPECT_EQ(box->GetParent(), cube);
    EXPECT_EQ(Registry(), (std::vector<std::string>{"Box", "Cube"}));
}

// The old place in the top-level list is not restored. The scene is A, B, C before the deletion
// and B, A, C after the undo.
TEST_F(UndoBufferTest, ADeletedTopLevelObjectReturnsToTheHead) {
    Cube* c = Top<Cube>("C");
    Cube* b = Top<Cube>("B");
    Cube* a = Top<Cube>("A");
    BoundOf(*b, "BBox");
    ASSERT_TRUE(undo.PushDelete(b));
    TakeOut(b);
    // The push freed the bound's registered name, but the bound keeps the text itself, so the undo
    // can register it again.
    EXPECT_TRUE(IsNameFree("BBox"));
    EXPECT_EQ(b->GetBound()->GetName(), std::string("BBox"));
    undo.Undo();
    EXPECT_EQ(SceneOrder(), (std::vector<const BaseObj*>{b, a, c}));
    EXPECT_EQ(Registry(), (std::vector<std::string>{"A", "B", "BBox", "C"}));
}

// Names sit at three levels: the group, its bound and children, and the nested group's own child
// and bound. TakeOut unregisters only "G", so the push must free the other five and the undo must
// bring back all six.
TEST_F(UndoBufferTest, AGroupDeletedAndUndoneHasEveryNameOnce) {
    Group* group = Top<Group>("G");
    BoundOf(*group, "GBound");
    Cube* x = Named<Cube>("X");
    group->AddChild(x);
    auto* nested = Named<Group>("N");
    nested->AddChild(Named<Sphere>("Y"));
    BoundOf(*nested, "NBound");
    group->AddChild(nested);
    const auto names = Registry();

    ASSERT_TRUE(undo.PushDelete(group));
    TakeOut(group);
    for (const char* name : {"G", "GBound", "X", "N", "Y", "NBound"}) EXPECT_TRUE(IsNameFree(name)) << name;
    undo.Undo();
    EXPECT_EQ(SceneOrder(), (std::vector<const BaseObj*>{group}));
    EXPECT_EQ(Registry(), names);
    // Writes the registry to the log, where each name is expected in angle brackets. This checks
    // for repeats by a second route besides the snapshot.
    DumpSymbols();
    for (const char* name : {"G", "GBound", "X", "N", "Y", "NBound"}) {
        const std::string line = std::string("  <") + name + ">";
        const std::string log = Log();
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << name;
        // Searching on from just past the first hit finds a repeated entry. If there was no first
        // hit, first + 1 wraps to 0 and the search again finds nothing, so only the check above
        // fails.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << name;
    }
}

TEST_F(UndoBufferTest, ACameraGetsItsLookAtBackAndKeepsItsEditTarget) {
    auto* camera = new Camera();
    camera->SetName("Cam");
    RegisterName("Cam");
    ASSERT_TRUE(SceneCameras.Add(camera));
    camera->SetTranslate(Vector(0, -10, 0));
    // From here SetTranslate moves the look-at point instead of the location, so the record below
    // is taken with (1, 2, 3) as the look-at.
    camera->SetEditLookAt();
    camera->SetTranslate(Vector(1, 2, 3));
    ASSERT_TRUE(undo.PushTransform(camera));
    camera->SetTranslate(Vector(7, 8, 9));
    // Switching the edit target before the undo is the point of the test. An undo that wrote
    // through the current target would put (1, 2, 3) into the location and leave the look-at at
    // (7, 8, 9).
    camera->SetEditLocation();

    undo.Undo();
    EXPECT_FALSE(camera->IsEditingLookAt());
    Vector lookAt, location;
    camera->GetLookAt(lookAt);
    camera->GetLocation(location);
    EXPECT_TRUE(grouptest::Near(lookAt, Vector(1, 2, 3))) << grouptest::Text(lookAt);
    EXPECT_TRUE(grouptest::Near(location, Vector(0, -10, 0))) << grouptest::Text(location);
}

TEST_F(UndoBufferTest, ACopyRecordDeletesItsCopiesNewestFirst) {
    Cube* original = Top<Cube>("Orig");
    original->SetTranslate(Vector(1, 1, 1));
    Group* group = Top<Group>("G");
    auto* ref = new ObjRef(original);
    ref->SetName("Ref");
    RegisterName("Ref");
    group->AddChild(ref);
    auto names = Registry();
    auto order = SceneOrder();
    ASSERT_EQ(original->ReferenceCount(), 1);

    ASSERT_TRUE(undo.PushCopy(original));
    // The names are copied out because the third one is needed for the log check after the undo,
    // when the copy that held it has been deleted.
    char copyNames[3][BaseObj::kMaxName + 1] = {};
    for (int i = 0; i < 3; ++i) {
        // The second copy is made from the reference, so it points at the original as well and
        // raises its count from 1 to 2. Deleting that copy must bring the count back to 1.
        Obj* copy = static_cast<Obj*>(i == 1 ? ref->Copy() : original->Copy());
        ASSERT_NE(copy, nullptr);
        copy->SetName(MakeUniqueName(original->GetName(), true));
        std::snprintf(copyNames[i], sizeof copyNames[i], "%s", copy->GetName());
        // Each copy ends in a different place: at the head of the scene, inside the group, and
        // nowhere. The undo has to find and delete all three.
        if (i == 1) {
            group->AddChild(copy);
        } else if (i == 0) {
            ObjectList.Prepend(copy);
        }  // the third is not listed: its log line shows where it came
        ASSERT_TRUE(undo.AddCopy(copy));
    }
    EXPECT_EQ(original->ReferenceCount(), 2);
    EXPECT_EQ(undo.NewestKind(), UndoRecord::kCopy);
    // The record is about the object that was copied; the copies are attached to it through
    // AddCopy.
    EXPECT_EQ(undo.GetNewest()->GetObject(), original);

    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(Registry(), names);
    EXPECT_EQ(SceneOrder(), order);
    EXPECT_EQ(Children(*group), (std::vector<const Obj*>{ref}));
    EXPECT_EQ(original->ReferenceCount(), 1);
    EXPECT_TRUE(grouptest::Near(Translation(*original), Vector(1, 1, 1)));
    EXPECT_NE(Log().find(std::string("UNDO CPY: '") + copyNames[2] + "' not found in global List"), std::string::npos)
        << Log();
    // clear() alone would keep the capacity, and the vectors' storage would then count against the
    // baseline.
    names.clear();
    names.shrink_to_fit();
    order.clear();
    order.shrink_to_fit();
    ClearScene();
    EXPECT_EQ(LiveAllocations, start);
}

TEST_F(UndoBufferTest, ADroppedCopyRecordLeavesTheCopies) {
    Cube* original = Top<Cube>("Orig");
    ASSERT_TRUE(undo.PushCopy(original));
    auto* copy = static_cast<Obj*>(original->Copy());
    copy->SetName("Copy");
    RegisterName("Copy");
    ObjectList.Prepend(copy);
    ASSERT_TRUE(undo.AddCopy(copy));
    // Dropping a copy record makes the copies permanent: they stay listed and named. A dropped
    // delete record is the opposite, since it takes its object with it.
    undo.Clear();
    EXPECT_EQ(SceneOrder(), (std::vector<const BaseObj*>{copy, original}));
    EXPECT_EQ(copy->GetName(), std::string("Copy"));
}

TEST_F(UndoBufferTest, ARecordDroppedByTheLimitDeletesItsObjectAndBound) {
    struct Case {
        const char* name;
        bool group;
    } cases[] = {{"plain", false}, {"group", true}};
    // Some parts are made on first use and kept: allocations are compared on the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            // Taken once, at the first case of the second pass. Each case clears its scene, so the
            // same baseline also serves the second one.
            if (pass == 1 && &c == &cases[0]) start = LiveAllocations;
            SCOPED_TRACE(c.name);
            Obj* object = nullptr;
            if (c.group) {
                auto* g = Top<Group>("G");
                Cube* child = Named<Cube>("K");
                BoundOf(*child, "KBound");
                g->AddChild(child);
                auto* nested = Named<Group>("N");
                nested->AddChild(Named<Cube>("Deep"));
                g->AddChild(nested);
                object = g;
            } else {
                object = Top<Cube>("Cube");
            }
            BoundOf(*object, "Bound");
            Sphere* other = Top<Sphere>("Other");
            ASSERT_TRUE(undo.PushDelete(object));
            TakeOut(object);
            // The delete record plus ten more make eleven against the default limit of 10, so the
            // delete record, being the oldest, is the one dropped.
            for (int i = 0; i < 10; ++i) undo.PushTransform(other);
            EXPECT_EQ(undo.GetCount(), 10);
            EXPECT_EQ(Registry(), (std::vector<std::string>{"Other"}));
            // The deleted object is no longer in the scene list, so this cannot reach it. If the
            // counts below match, the dropped record has freed the object with its bound, children
            // and nested group.
            ClearScene();
            if (pass == 1) {
                EXPECT_EQ(LiveAllocations, start);
            }
        }
    }
}

TEST_F(UndoBufferTest, LinkAndRemoveRecordsPutObjectsBack) {
    Group* from = Top<Group>("From");
    Group* to = Top<Group>("To");
    Cube* top = Top<Cube>("Top");
    Cube* a = Named<Cube>("A");
    Cube* b = Named<Cube>("B");
    Cube* c = Named<Cube>("C");
    for (Cube* k : {a, b, c}) from->AddChild(k);
    const auto order = SceneOrder();
    b->SetTranslate(Vector(1, 2, 3));
    top->SetScale(Vector(2, 2, 2));

    // Into a group from the top level, and from another group.
    ASSERT_TRUE(undo.PushLink(top));
    ObjectList.Remove(top);
    to->AddChild(top);
    // Changed after the push on purpose: undoing the link must restore the scale of 2 along with
    // the place, not just move the object back.
    top->SetScale(Vector(5, 5, 5));
    ASSERT_TRUE(undo.PushLink(b));
    from->RemoveChild(b, false);
    to->AddChild(b);
    b->SetTranslate(Vector(9, 9, 9));
    undo.Undo();
    // b is the middle child, so a plain append on undo would give a, c, b and fail here.
    EXPECT_EQ(Children(*from), (std::vector<const Obj*>{a, b, c}));
    EXPECT_TRUE(grouptest::Near(Translation(*b), Vector(1, 2, 3)));
    undo.Undo();
    EXPECT_EQ(to->GetChildCount(), 0);
    EXPECT_EQ(top->GetParent(), nullptr);
    EXPECT_EQ(SceneOrder().front(), top);
    double sx, sy, sz;
    top->GetScale(sx, sy, sz);
    EXPECT_DOUBLE_EQ(sx, 2);

    // Out of a group to the top level; a second time with the object no
    // longer listed, which is logged and still put back.
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        ASSERT_TRUE(undo.PushRemove(b));
        from->RemoveChild(b, false);
        if (listed) ObjectList.Prepend(b);
        b->SetTranslate(Vector(4, 4, 4));
        undo.Undo();
        EXPECT_EQ(Children(*from), (std::vector<const Obj*>{a, b, c}));
        EXPECT_FALSE(Listed(b));
        EXPECT_TRUE(grouptest::Near(Translation(*b), Vector(1, 2, 3)));
    }
    EXPECT_NE(Log().find("UNDO REMOVE: Object 'B' not found in global list!"), std::string::npos);
    // Checks the whole sequence at once: after two links and two removals are undone, the scene
    // list is as it was at the start, with Top at the head again.
    EXPECT_EQ(SceneOrder(), order);
}

TEST_F(UndoBufferTest, UndoingACreationDeletesTheObject) {
    struct Case {
        const char* name;
        bool box;
        bool owned;
        bool listed;
    } cases[] = {
        {"object", false, false, true},
        {"object not listed", false, false, false},
        {"bound of its owner", true, true, false},
        {"box at the top level", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken again for each case, before its first object is made, so that one case cannot hide
        // or cause a difference in another.
        start = LiveAllocations;
        Cube* owner = Top<Cube>("Owner");
        Obj* created = nullptr;
        if (c.owned) {
            // An owned box is in no list, so the undo has to go through its parent and must also
            // clear the owner's pointer to it.
            created = BoundOf(*owner, "New");
        } else {
            created = c.box ? static_cast<Obj*>(Named<BoundingBox>("New")) : Named<Sphere>("New");
            if (c.listed) ObjectList.Prepend(created);
        }
        ASSERT_TRUE(undo.PushCreate(created));
        EXPECT_EQ(undo.NewestKind(), UndoRecord::kCreate);
        undo.Undo();
        EXPECT_EQ(SceneOrder(), (std::vector<const BaseObj*>{owner}));
        EXPECT_EQ(owner->GetBound(), nullptr);
        EXPECT_EQ(Registry(), (std::vector<std::string>{"Owner"}));
        // The line is expected in just one case, the object that is neither listed nor owned. A
        // bound is never in the scene list, so its absence there is not logged.
        EXPECT_EQ(Log().find("UNDO CREATE: Object 'New' not found") != std::string::npos, !c.listed && !c.owned);
        ClearScene();
        // Empties the log between cases; otherwise the line from "object not listed" would still
        // be found in the cases after it.
        dir.Write("ZOBRA.ERR", "");
        EXPECT_EQ(LiveAllocations, start);
    }
}

// A parent that neither is a group nor holds the object as its bound: both
// log lines, and the object comes back at the top level rather than lost.
TEST_F(UndoBufferTest, AStrangeParentIsLoggedAndTheObjectKept) {
    Cube* holder = Top<Cube>("Holder");
    Cube* odd = Named<Cube>("Odd");
    // Only the child's side of the link is set. The holder knows nothing of it, so the object is
    // neither a bound nor a group's child.
    odd->SetParent(holder);
    ASSERT_TRUE(undo.PushDelete(odd));
    UnregisterName("Odd");
    undo.Undo();
    EXPECT_NE(Log().find("UNDO: Object to delete has parent. Isn't bound. Parent isn't Group!"), std::string::npos);
    EXPECT_NE(Log().find("UNDO: Object has Parent, isn't a bound, parent isn't a group!"), std::string::npos);
    EXPECT_EQ(SceneOrder(), (std::vector<const BaseObj*>{odd, holder}));
    // The parent pointer is cleared on the way back, since an object in the top-level list must
    // not claim a parent that does not hold it.
    EXPECT_EQ(odd->GetParent(), nullptr);
    EXPECT_EQ(Registry(), (std::vector<std::string>{"Holder", "Odd"}));
}

TEST_F(UndoBufferTest, ADeletedReferenceGivesBackAndRetakesItsTarget) {
    Cube* target = Top<Cube>("Target");
    auto* ref = new ObjRef(target);
    ref->SetName("Ref");
    RegisterName("Ref");
    ObjectList.Prepend(ref);
    // While the reference waits in the buffer it does not count on its target, although it still
    // has to know the target in order to count on it again when undone.
    ASSERT_TRUE(undo.PushDelete(ref));
    TakeOut(ref);
    EXPECT_EQ(target->ReferenceCount(), 0);
    undo.Undo();
    EXPECT_EQ(target->ReferenceCount(), 1);
    EXPECT_TRUE(Listed(ref));
}

// A buffer that keeps nothing still lets the caller finish a deletion, and
// a copy command meets no record to add to.
TEST_F(UndoBufferTest, ALimitBelowOneKeepsNothingAndDeletesSafely) {
    // Some parts are made on first use and kept: allocations are compared on the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t limit : {0, -3}) {
            if (pass == 1 && limit == 0) start = LiveAllocations;
            SCOPED_TRACE(limit);
            undo.SetLimit(limit);
            // The limit is kept as given, negative values included, rather than raised to 0.
            EXPECT_EQ(undo.GetLimit(), limit);
            Cube* cube = Top<Cube>("Cube");
            BoundOf(*cube, "Bound");
            Sphere* other = Top<Sphere>("Other");

            // True even though nothing can be undone: the caller may go on with the deletion. The
            // object is parked in the buffer and freed later, because freeing it at once would
            // leave TakeOut below working on a dead object.
            ASSERT_TRUE(undo.PushDelete(cube));
            EXPECT_FALSE(undo.CanUndo());
            // Still alive while the caller takes it out.
            TakeOut(cube);
            EXPECT_EQ(cube->GetBound()->GetName(), std::string("Bound"));
            // The next push frees the parked cube and its bound, yet keeps no record of its own
            // either.
            undo.PushTransform(other);
            EXPECT_FALSE(undo.CanUndo());
            EXPECT_EQ(Registry(), (std::vector<std::string>{"Other"}));

            // Unlike the deletion above, a copy that cannot be recorded returns false, and so does
            // AddCopy. The copy itself stays an ordinary scene object.
            EXPECT_FALSE(undo.PushCopy(other));
            auto* copy = static_cast<Obj*>(other->Copy());
            copy->SetName("Copy");
            RegisterName("Copy");
            ObjectList.Prepend(copy);
            EXPECT_FALSE(undo.AddCopy(copy));
            EXPECT_FALSE(undo.CanUndo());
            // The three functions share a signature, so one pointer loop covers them. None may
            // leave a record, and the copy must survive each call because the next one uses it.
            for (auto push : {&UndoBuffer::PushCreate, &UndoBuffer::PushLink, &UndoBuffer::PushRemove}) {
                (undo.*push)(copy);
                EXPECT_FALSE(undo.CanUndo());
            }

            // Pending deletions also go with SetLimit, Clear and destruction.
            Cube* last = Top<Cube>("Last");
            {
                UndoBuffer local;
                local.SetLimit(limit);
                ASSERT_TRUE(local.PushDelete(last));
                // The local buffer ends right after this, and its destructor must free the parked
                // cube, which is in no list any more.
                TakeOut(last);
            }
            ClearScene();
            if (pass == 1) {
                EXPECT_EQ(LiveAllocations, start);
            }
            // Back to the default after the allocation check, so the test leaves the buffer as it
            // found it.
            undo.SetLimit(10);
        }
    }
}

TEST_F(UndoBufferTest, AddCopyFindsOnlyTheCopyRecordJustPushed) {
    Cube* original = Top<Cube>("Orig");
    auto* copy = static_cast<Obj*>(original->Copy());
    copy->SetName("Copy");
    RegisterName("Copy");
    ObjectList.Prepend(copy);
    ASSERT_TRUE(undo.PushCopy(original));
    // A newer record of another kind now lies on top of the copy record. AddCopy must refuse
    // rather than search further down for it.
    undo.PushTransform(original);
    EXPECT_FALSE(undo.AddCopy(copy));
    // An older copy record does not take copies of a later command.
    undo.SetLimit(1);
    ASSERT_TRUE(undo.PushCopy(original));
    // Lowering the limit to 0 drops the copy record, and raising it again does not bring it back.
    // AddCopy must not hold on to the dropped record.
    undo.SetLimit(0);
    undo.SetLimit(1);
    EXPECT_FALSE(undo.AddCopy(copy));
    EXPECT_FALSE(undo.CanUndo());
}

// The runs combine two switches: 0 is a creation without an owner, 1 a creation with one, 2 a copy
// without and 3 a copy with one.
TEST_F(UndoBufferTest, UndoingACameraCreationRemovesItFromViewsAndList) {
    for (int run = 0; run < 4; ++run) {
        // Made by a creation or as a copy, with or without an owner of the views.
        const bool owned = run % 2 == 1, copied = run >= 2;
        SCOPED_TRACE(std::string(owned ? "owned " : "") + (copied ? "copy" : "creation"));
        CameraOwner owner;
        owner.buffer = &undo;
        start = LiveAllocations;
        // The owner is set on view 0 while the camera is shown in views 3 and 4, so the undo has
        // to find the owner without relying on a view that shows the camera.
        if (owned) ScreenViews[0].SetOwner(&owner);
        auto* first = new Camera();
        first->SetName("First");
        RegisterName("First");
        ASSERT_TRUE(SceneCameras.Add(first));
        auto* camera = new Camera();
        camera->SetName("Copy");
        RegisterName("Copy");
        ASSERT_TRUE(SceneCameras.Add(camera));
        camera->SetPositionLink(nullptr);
        // Another camera looks at the one about to go. The link must be cleared with it, or First
        // would keep a pointer to a deleted camera.
        first->SetLookAtLink(camera);
        ScreenViews[3].SetCamera(camera, true);
        ScreenViews[4].SetCamera(camera, true);
        // Older records about the camera go with it.
        ASSERT_TRUE(undo.PushTransform(camera));
        if (copied) {
            ASSERT_TRUE(undo.PushCopy(first));
            ASSERT_TRUE(undo.AddCopy(camera));
        } else {
            ASSERT_TRUE(undo.PushCreate(camera));
        }

        undo.Undo();
        EXPECT_EQ(ScreenViews[3].GetCamera(), nullptr);
        EXPECT_EQ(ScreenViews[4].GetCamera(), nullptr);
        EXPECT_EQ(SceneCameras.GetCount(), 1);
        EXPECT_EQ(first->GetLookAtLink(), nullptr);
        EXPECT_EQ(Registry(), (std::vector<std::string>{"First"}));
        // With an owner, the deletion goes through it exactly once; without one, the buffer does
        // the work alone.
        EXPECT_EQ(owner.deleted, owned ? std::vector<Camera*>{camera} : std::vector<Camera*>{});
        // Owner or not, the older record went with the camera: undoing on
        // would reach freed memory.
        EXPECT_FALSE(undo.CanUndo());
        // Undo on an empty buffer must do nothing.
        undo.Undo();
        // The owner is a local of this run, so the view must let go of it before the run ends.
        ScreenViews[0].SetOwner(nullptr);
        owner.deleted.clear();
        owner.deleted.shrink_to_fit();
        owner.calls.clear();
        owner.calls.shrink_to_fit();
        ClearScene();
        EXPECT_EQ(LiveAllocations, start);
    }
}

TEST_F(UndoBufferTest, ForgetDropsEveryRecordAndLinkAboutTheThing) {
    auto* camera = new Camera();
    camera->SetName("Cam");
    RegisterName("Cam");
    ASSERT_TRUE(SceneCameras.Add(camera));
    Cube* cube = Top<Cube>("Cube");
    Group* group = Top<Group>("G");
    undo.PushTransform(camera);
    undo.PushLink(cube);
    ObjectList.Remove(cube);
    group->AddChild(cube);
    undo.PushTransform(camera);
    ASSERT_TRUE(undo.PushCopy(cube));
    auto* copy = static_cast<Obj*>(cube->Copy());
    copy->SetName("Copy");
    RegisterName("Copy");
    ObjectList.Prepend(copy);
    undo.AddCopy(copy);
    // Four records in all: two transforms of the camera with the cube's link between them, and the
    // copy on top.
    ASSERT_EQ(undo.GetCount(), 4);

    // The browser deletes the copy and the camera without records.
    undo.Forget(copy);
    ObjectList.Remove(copy);
    UnregisterName("Copy");
    delete copy;
    undo.Forget(camera);
    SceneCameras.Delete(camera);
    // Both camera transforms are gone, from the bottom and the middle, and the link and copy
    // records keep their order.
    ASSERT_EQ(undo.GetCount(), 2);
    EXPECT_EQ(undo.NewestKind(), UndoRecord::kCopy);
    undo.Undo();  // the copy was forgotten: nothing to delete
    EXPECT_EQ(undo.NewestKind(), UndoRecord::kLink);
    undo.Undo();
    EXPECT_EQ(SceneOrder(), (std::vector<const BaseObj*>{cube, group}));
    EXPECT_EQ(Registry(), (std::vector<std::string>{"Cube", "G"}));

    // A group forgotten takes the records that would put things back into it.
    Cube* child = Named<Cube>("Child");
    Cube* other = Named<Cube>("Other");
    group->AddChild(child);
    group->AddChild(other);
    undo.PushDelete(child);
    TakeOut(child);
    undo.PushRemove(other);
    group->RemoveChild(other, false);
    ObjectList.Prepend(other);
    // Neither record is about the group itself, but both name it as the place to return to.
    // Dropping the delete record also frees Child, while Other stays in the scene as a top-level
    // object.
    undo.Forget(group);
    EXPECT_FALSE(undo.CanUndo());
    ClearScene();
    // Compared with the baseline from SetUp: Child was in no list when the scene was cleared, so a
    // match means Forget freed it.
    EXPECT_EQ(LiveAllocations, start);
}

}  // namespace
