// Group and CSG records read through the factory: every kind it loads, the
// names it registers, the bound among the children, and damaged records.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/Log.h"
#include "model/HeightField.h"
#include "model/UserDefined.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "tests/model/group/GroupTestSupport.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

// Writes its record behind the kind byte of an old voxel.
class Voxel : public Obj {
public:
    explicit Voxel(int32_t id) : Obj(id) {}
    void Save(DataFile& stream) override {
        // The kind byte goes out first, so the loader meets a voxel, a kind it still accepts. It
        // comes back as a sphere: the first test expects kSphere under the name "Voxel".
        stream.WriteByte(kVoxel);
        Obj::Save(stream);
    }
};

class GroupRecordTest : public grouptest::GroupTest {
protected:
    // The head of a group record without its kind byte: the object record
    // and the child count.
    static Bytes GroupHead(uint8_t v, const std::string& name, int16_t count) {
        // The version picks the layout of both parts. The caller puts kGroup or kCsgObject in
        // front and, for a CSG below version 19, the operation byte behind.
        Bytes b;
        b.Text(BaseRecord(v, name).Get()).Text(ObjRecord(v, ObjFields()).Get()).I16(count);
        return b;
    }
    // A complete record, kind byte included, so it can stand directly among the children of a
    // group.
    static std::string CubeRecord(uint8_t v, const std::string& name) {
        Bytes b;
        b.U8(kCube).Text(BaseRecord(v, name).Get()).Text(ObjRecord(v, ObjFields()).Get());
        return b.Get();
    }
};

TEST_F(GroupRecordTest, AGroupOfEveryKindComesBack) {
    std::string bytes;
    {
        // The group lives in this block only. Its destructor has to free the names before the
        // load, because a name that is still taken comes back numbered and the comparison by name
        // would fail.
        Group group(1);
        group.SetName("Everything");
        Cube* box = Named<Cube>("Box");
        auto* csg = Named<Csg>("Csg");
        csg->AddChild(Named<Sphere>("CsgBall"));
        csg->SetOperation(Csg::kDifference);
        auto* inner = Named<Group>("Inner");
        inner->AddChild(Named<Cube>("InnerBox"));
        // A reference needs its target when it is built, so it is made by hand and its name is
        // registered by hand as well.
        auto* ref = new ObjRef(box);
        ref->SetName("Ref");
        RegisterName("Ref");
        // Of these 22 children the bound stands eleventh. It leaves the child list on loading, so
        // everything behind it moves up by one: "Hills" is written twelfth and read back as child
        // 11, "Inner" goes from 22 to 21.
        std::vector<Obj*> children = {
            box, Named<Sphere>("Ball"), Named<Cylinder>("Tube"), Named<TransSweep>("Trans"),
            Named<RotatSweep>("Rotat"), Named<TaperSweep>("Taper"), Named<Voxel>("Voxel"), Named<Light>("Lamp"),
            csg, Named<Patch>("Patch"), Named<BoundingBox>("Bound"), Named<HeightField>("Hills"),
            Named<Cone>("Cone"), Named<Torus>("Ring"), Named<SpotLight>("Spot"), Named<AreaLight>("Area"),
            Named<Plane>("Floor"), Named<Disc>("Disc"), Named<TriMesh>("Mesh"), Named<UserDefined>("Udo"),
            ref, inner};
        for (Obj* child : children) group.AddChild(child);
        bytes = Written([&](DataFile& f) { group.Save(f); });
        // The reference goes with the group that holds it.
    }
    ASSERT_TRUE(SymbolTable.GetCount() == 0) << "the names went with the group";

    std::unique_ptr<Obj> loaded = LoadRecord(bytes);
    ASSERT_FALSE(file->HasError()) << static_cast<int>(file->GetError());
    // A child that read too few or too many bytes would shift every record behind it, so the load
    // has to stop exactly at the end of the file.
    EXPECT_TRUE(AtEnd(*file));
    Group* group = loaded->AsGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->IsCollapsed());
    // The kinds as they are read, not as they were written: the voxel is a sphere, and the bound
    // has no entry between the patch and the height field.
    const uint8_t kinds[] = {kCube,      kSphere,      kCylinder, kTransSweep,   kRotatSweep,   kTaperSweep,
                             kSphere,    kLight,       kCsgObject, kBezierPatch, kHeightField,  kCone,
                             kTorus,     kSpotLight,   kAreaLight, kPlane,       kDisc,         kTriangleMesh,
                             kUserDefined, kObjRef,    kGroup};
    const char* names[] = {"Box",  "Ball", "Tube",  "Trans", "Rotat", "Taper", "Voxel", "Lamp", "Csg",  "Patch", "Hills",
                           "Cone", "Ring", "Spot",  "Area",  "Floor", "Disc",  "Mesh",  "Udo",  "Ref",  "Inner"};
    ASSERT_EQ(group->GetChildCount(), 21);
    // GetChild counts from 1, the two tables from 0.
    for (int i = 0; i < 21; ++i) {
        Obj* child = group->GetChild(i + 1);
        EXPECT_EQ(child->GetKind(), kinds[i]) << names[i];
        EXPECT_STREQ(child->GetName(), names[i]);
        EXPECT_FALSE(IsNameFree(names[i]));
        EXPECT_EQ(child->GetParent(), group);
    }
    // The box among the children is the bound.
    ASSERT_NE(group->GetBound(), nullptr);
    EXPECT_STREQ(group->GetBound()->GetName(), "Bound");
    EXPECT_EQ(group->GetBound()->GetParent(), group);
    EXPECT_FALSE(IsNameFree("Bound"));

    auto* csg = static_cast<Csg*>(group->GetChild(9));
    EXPECT_EQ(csg->GetOperation(), Csg::kDifference);
    EXPECT_EQ(csg->GetChildCount(), 1);
    // LoadingCsg is shared by all loads, so it has to be back at 0 once the nested CSG is done.
    EXPECT_EQ(LoadingCsg, 0);
    EXPECT_EQ(group->GetChild(21)->AsGroup()->GetChildCount(), 1);

    // The reference holds its target's name until the links are resolved.
    auto* ref = static_cast<ObjRef*>(group->GetChild(20));
    EXPECT_EQ(ref->GetTarget(), nullptr);
    EXPECT_STREQ(ref->GetPendingName(), "Box");
    // The group leaves its unique_ptr because it goes into ObjectList. It is taken out of the list
    // again before the delete below, or the list would keep a pointer to a dead object.
    Group* held = static_cast<Group*>(loaded.release());
    ASSERT_TRUE(ObjectList.Append(held));
    held->ResolveLinks();
    // The link leads to the loaded box, not to the one that was saved, which is long gone. Once it
    // is resolved the pending name is dropped.
    EXPECT_EQ(ref->GetTarget(), held->GetChild(1));
    EXPECT_EQ(ref->GetPendingName(), nullptr);
    // References give their counts back when their group goes.
    ObjectList.Remove(held);
    delete held;
    // "Box" stands before "Ref" among the children. Deleting strictly in list order would destroy
    // the target while the reference still counts on it, and the log must show no sign of that.
    EXPECT_EQ(Log().find("Referenced object"), std::string::npos) << Log();
}

TEST_F(GroupRecordTest, AClashingNameComesBackNumberedAndRegistered) {
    // Taking the name beforehand makes the "Box" in the record clash.
    RegisterName("Box");
    Bytes b;
    b.U8(kGroup).Text(GroupHead(36, "Set", 1).Get()).Text(CubeRecord(36, "Box"));
    std::unique_ptr<Obj> loaded = LoadRecord(b.Get());
    ASSERT_FALSE(file->HasError());
    Obj* child = loaded->AsGroup()->GetChild(1);
    EXPECT_STRNE(child->GetName(), "Box");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix: the new name is "Box" with something behind it.
    EXPECT_EQ(std::string(child->GetName()).rfind("Box", 0), 0u);
    EXPECT_FALSE(IsNameFree(child->GetName()));
}

TEST_F(GroupRecordTest, ASecondBoundGoesToTheHeadOfTheScene) {
    std::string bytes;
    {
        Group group(1);
        group.SetName("Set");
        auto* first = new BoundingBox(NextObjectId++);
        first->SetName("First");
        group.SetBound(first);
        group.AddChild(Named<Cube>("Box"));
        // AddChild takes a bounding box like any other object, which puts two of them into one
        // record: this one and the bound set above.
        group.AddChild(Named<BoundingBox>("Second"));
        bytes = Written([&](DataFile& f) { group.Save(f); });
        // With the switch off, the destructors at the end of this block leave the names in the
        // table. The loop below has to empty it, or the loaded names would clash.
        UnregisterNamesOnDelete = 0;
    }
    UnregisterNamesOnDelete = 1;
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    // With an object already in the scene, the head and the tail of the list are different places,
    // so the check below can tell them apart.
    ASSERT_TRUE(ObjectList.Append(Named<Cube>("Already")));

    std::unique_ptr<Obj> loaded = LoadRecord(bytes);
    ASSERT_FALSE(file->HasError());
    EXPECT_STREQ(loaded->GetBound()->GetName(), "First");
    EXPECT_EQ(loaded->AsGroup()->GetChildCount(), 1);
    BaseObj* head = ObjectList.GetFirst();
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->GetName(), "Second");
    EXPECT_EQ(head->GetParent(), nullptr);
    EXPECT_FALSE(IsNameFree("Second"));
    EXPECT_NE(Log().find("OBJECT HAS MORE \nTHAN 1 BOUNDING BOX!"), std::string::npos);
}

TEST_F(GroupRecordTest, AStrangeKindFailsTheLoadAndLeavesNothingBehind) {
    struct Case {
        uint8_t kind;
        // The number expected in the log is the kind byte taken as signed: 200 appears as 200 -
        // 256 = -56, while 27 stays 27.
        int logged;
        // Puts the strange record into an inner group, so the failure has to travel up through two
        // groups.
        bool nested;
    } cases[] = {{kCamera, 5, false}, {kTexture, 11, false}, {kBumpMap, 15, false}, {0, 0, false},
                 {27, 27, false},     {200, -56, false},     {kTexture, 11, true}};
    // The first case twice: what a first load sets up once for the run
    // (the log, shared wires) is not counted.
    std::vector<Case> runs(std::begin(cases), std::end(cases));
    runs.insert(runs.begin(), cases[0]);
    for (const Case& c : runs) {
        SCOPED_TRACE(c.logged);
        Bytes b;
        // The head promises three children, but only "Kept" can be read before the strange kind.
        // The two cubes behind it are well formed, so a loader that carried on would register
        // "Never".
        b.U8(kGroup).Text(GroupHead(36, "Set", 3).Get()).Text(CubeRecord(36, "Kept"));
        // The inner group promises two children: "Deep", which loads, and the strange one.
        if (c.nested) b.U8(kGroup).Text(GroupHead(36, "Inner", 2).Get()).Text(CubeRecord(36, "Deep"));
        b.U8(c.kind).Text(CubeRecord(36, "Never")).Text(CubeRecord(36, "Nor"));
        dir.Write("REC.BIN", b.Get());
        // Lines of an earlier round must not satisfy this one: kTexture comes up twice and logs
        // the same 11 each time.
        std::remove(dir.Host("ZOBRA.ERR").c_str());

        DataFile stream;
        ASSERT_TRUE(stream.Open(dir.Dos("REC.BIN").c_str(), DataFile::kRead | DataFile::kBinary));
        stream.SetVersion(36);
        uint8_t kind = 0;
        // LoadObjectOfKind is given the kind and reads on behind it, so the byte has to be
        // consumed here first.
        ASSERT_TRUE(stream.ReadByte(kind));
        // Taken after the stream is open and right before the load, so the difference at the end
        // belongs to the loaded objects alone.
        int32_t before = LiveAllocations;
        bool known = false;
        Obj* loaded = LoadObjectOfKind(kind, stream, known);
        // A failed load still returns the group with what it has. The error is in the stream, and
        // the caller must delete the object.
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(stream.GetError(), DataFile::kBadObjectRecord);
        // No child is read after the strange one.
        EXPECT_EQ(loaded->AsGroup()->GetChildCount(), 1);
        EXPECT_TRUE(IsNameFree("Never"));
        // In the nested round "Deep" was read before the failure and must have gone with its inner
        // group. In the other rounds the name does not occur.
        EXPECT_TRUE(IsNameFree("Deep"));
        {
            // The string is confined to this block so that its memory is given back before the
            // allocations are compared.
            const std::string log = Log();
            EXPECT_NE(log.find("GROUP: Request to load strange object " + std::to_string(c.logged) + "\n"),
                      std::string::npos)
                << log;
            if (c.nested) {
                EXPECT_NE(log.find("GROUP: SubObj deleted."), std::string::npos);
            }
        }
        delete loaded;
        // Compares addresses, not values, since the second run holds the same case as the first.
        // This works because the loop variable is a reference into runs.
        if (&c != &runs.front()) {
            EXPECT_EQ(LiveAllocations, before);
        }
        EXPECT_EQ(SymbolTable.GetCount(), 0);
        stream.Close();
    }
}

TEST_F(GroupRecordTest, AnIncompleteChildEndsTheGroupWithWhatWasRead) {
    Bytes b;
    b.U8(kGroup).Text(GroupHead(36, "Set", 3).Get()).Text(CubeRecord(36, "Kept"));
    std::string cut = CubeRecord(36, "Cut");
    // The second child lacks its last five bytes, so its kind is known and reading has begun when
    // the file ends. The third promised child is not there at all.
    b.Text(cut.substr(0, cut.size() - 5));
    std::unique_ptr<Obj> loaded = LoadRecord(b.Get());
    EXPECT_EQ(file->GetError(), DataFile::kEndOfFile);
    EXPECT_EQ(loaded->AsGroup()->GetChildCount(), 1);
    const std::string log = Log();
    size_t incomplete = log.find("GROUP: SubObj not complete.");
    ASSERT_NE(incomplete, std::string::npos);
    // The search starts at the first message, so the order is checked too: the child is reported
    // incomplete, then deleted.
    EXPECT_NE(log.find("GROUP: SubObj deleted.", incomplete), std::string::npos);

    // A group record cut after its count is an empty group with the error.
    Bytes empty;
    // A count of 0 with nothing behind it is a whole record.
    empty.U8(kGroup).Text(GroupHead(36, "Empty", 0).Get());
    loaded = LoadRecord(empty.Get());
    EXPECT_FALSE(file->HasError());
    EXPECT_EQ(loaded->AsGroup()->GetChildCount(), 0);
}

TEST_F(GroupRecordTest, GroupsNestedTooDeeplyFailTheLoad) {
    // The limit itself must still load, and one level more must fail.
    for (int depth : {Group::kMaxNesting, Group::kMaxNesting + 1}) {
        SCOPED_TRACE(depth);
        Bytes b;
        // Groups stand at even levels and CSGs at odd ones. Each level holds one child except the
        // innermost: a depth of 3 gives the counts 1, 1, 0.
        for (int i = 0; i < depth; ++i) b.U8(i % 2 ? kCsgObject : kGroup).Text(GroupHead(36, "", i + 1 < depth).Get());
        for (int i = depth - 1; i >= 0; --i) {
            // A CSG of this version ends with its operation, behind its children, so the bytes of
            // all odd levels pile up at the end, innermost first. A depth of 4 needs two of them,
            // for levels 3 and 1.
            if (i % 2) b.U8(0);
        }
        std::unique_ptr<Obj> loaded = LoadRecord(b.Get());
        if (depth > Group::kMaxNesting) {
            EXPECT_EQ(file->GetError(), DataFile::kBadObjectRecord);
            EXPECT_NE(Log().find("GROUP: Groups nested too deeply"), std::string::npos);
        } else {
            EXPECT_FALSE(file->HasError()) << static_cast<int>(file->GetError());
            EXPECT_TRUE(AtEnd(*file));
        }
        // The tree has to be gone before the table is counted, so that a name found there is a
        // leftover.
        loaded.reset();
        EXPECT_EQ(SymbolTable.GetCount(), 0);
    }
}

TEST_F(GroupRecordTest, TheCsgOperationComesFromTheEndOrFromTheOldByte) {
    struct Case {
        const char* what;
        // The operation byte changed its place between versions 18 and 19.
        uint8_t version;
        bool nestedGroup;
        int32_t operation;
    } cases[] = {
        {"old: behind the count", 18, false, Csg::kIntersection},
        {"old: the last byte read", 18, true, Csg::kMerge},
        {"new: at the end", 19, false, Csg::kDifference},
        {"new, nested group", 36, true, Csg::kDifference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t v = c.version;
        Bytes b;
        b.U8(kCsgObject).Text(GroupHead(v, "Csg", 2).Get());
        if (v < 19) b.U8(Csg::kIntersection);
        b.Text(CubeRecord(v, "Box"));
        if (c.nestedGroup) {
            b.U8(kGroup).Text(GroupHead(v, "Inner", 0).Get());
            // In an old CSG a nested group carries the byte too, and the last one read decides.
            // Here the outer CSG first reads kIntersection and then kMerge, and ends up with
            // kMerge.
            if (v < 19) b.U8(Csg::kMerge);
        } else {
            b.Text(CubeRecord(v, "Other"));
        }
        // From version 19 on there is one byte, behind the last child, and nested groups carry
        // none.
        if (v >= 19) b.U8(Csg::kDifference);
        // Set beforehand to show that the load ends with 0 even when it did not start there.
        LoadingCsg = 1;
        std::unique_ptr<Obj> loaded = LoadRecord(b.Get(), v);
        ASSERT_FALSE(file->HasError()) << static_cast<int>(file->GetError());
        EXPECT_TRUE(AtEnd(*file));
        auto* csg = static_cast<Csg*>(loaded.get());
        EXPECT_EQ(csg->GetKind(), kCsgObject);
        EXPECT_EQ(csg->GetOperation(), c.operation);
        EXPECT_EQ(csg->GetChildCount(), 2);
        EXPECT_EQ(LoadingCsg, 0);
    }

    // Saved and read back; an operation outside the four is read as union.
    Csg csg(1);
    csg.SetName("Csg");
    csg.AddChild(Named<Cube>("Box"));
    EXPECT_FALSE(csg.SetOperation(4));
    ASSERT_TRUE(csg.SetOperation(Csg::kMerge));
    std::string bytes = Written([&](DataFile& f) { csg.Save(f); });
    // The kind is the first byte and the operation the last. The damaged record below relies on
    // this when it overwrites the last byte.
    EXPECT_EQ(bytes.front(), static_cast<char>(kCsgObject));
    EXPECT_EQ(bytes.back(), static_cast<char>(Csg::kMerge));
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    std::unique_ptr<Obj> back = LoadRecord(bytes);
    ASSERT_FALSE(file->HasError());
    EXPECT_EQ(static_cast<Csg*>(back.get())->GetOperation(), Csg::kMerge);
    EXPECT_EQ(static_cast<Csg*>(back.get())->GetChildCount(), 1);

    // Only the operation is damaged. The CSG is still loaded, with the union in place of the
    // unknown value and a line in the log.
    bytes.back() = 7;
    back = LoadRecord(bytes);
    EXPECT_EQ(static_cast<Csg*>(back.get())->GetOperation(), Csg::kUnion);
    EXPECT_NE(Log().find("CSG: Unknown operation 7"), std::string::npos);
}

}  // namespace
