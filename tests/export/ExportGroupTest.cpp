// The writers of blobs, groups and CSG objects, for both raytracers, as
// text: compound children declared before the block, the members joined in
// list order, and blocks that would name nothing left out.
#include <gtest/gtest.h>

#include <string>

#include "model/UserDefined.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "tests/export/ExportTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

using exporttest::ExpectGolden;
using exporttest::ExportTest;
using scenetest::Capture;

// Captures what single objects write, without running a whole export. Because the writers depend
// on global state (the target, the included files, the declared marks), the helpers reset it
// before each capture.
class ExportGroupTest : public ExportTest {
protected:
    // These globals outlive a test, so each one starts from the same values, whatever the test
    // before it left behind.
    void SetUp() override {
        ExportTest::SetUp();
        ClearIncludedFiles();
        IncludeCounter = 1;
        ExportFailed = 0;
        ForceDeclare = 0;
    }
    void TearDown() override {
        ClearIncludedFiles();
        ExportTest::TearDown();
    }

    // Clears the declared mark first: an object already declared would write just a use of its
    // name instead of its block.
    std::string Body(Obj& object) {
        object.ClearDeclared();
        return Capture([&](std::FILE* f) { object.ExportBody(f); });
    }
    // Both targets, each from a clean state.
    std::string BothBodies(Obj& object) {
        std::string text;
        for (uint16_t target : {kExportPovray, kExportPolyray}) {
            ExportTarget = target;
            // An include file noted for one raytracer must not count as already included for the
            // other.
            ClearIncludedFiles();
            text += target == kExportPovray ? "---- POV-Ray\n" : "---- Polyray\n";
            text += Body(object);
        }
        // Later captures in the same test rely on POV-Ray being the target again.
        ExportTarget = kExportPovray;
        return text;
    }
    // Returns the pointer in its own type, so an object can be created, named and passed on in one
    // expression.
    template <class T>
    T* Named(T* object, const char* name) {
        object->SetName(name);
        return object;
    }
    // Two overlapping balls that differ in strength, radius and position: 1.0 and 1.0 at x = -0.5,
    // 2.0 and 1.5 at x = 0.75. Swapped or mixed-up components therefore change the text.
    Blob* TwoBallBlob(const char* name) {
        auto* blob = Named(new Blob(), name);
        blob->DeleteComponents();
        blob->SetThreshold(0.5);
        for (double x : {-0.5, 0.75}) {
            auto* ball = new BlobSphere();
            ball->SetStrength(x < 0 ? 1.0 : 2.0);
            ball->SetRadius(x < 0 ? 1.0 : 1.5);
            ball->SetCentre(Vector(x, 0.25, -1));
            EXPECT_TRUE(blob->AddComponent(ball));
        }
        return blob;
    }
    // A blob that has nothing to write, for the cases where a member must leave no trace.
    Blob* EmptyBlob(const char* name) {
        auto* blob = Named(new Blob(), name);
        blob->DeleteComponents();
        return blob;
    }
    // An object whose shape comes from an include file and is used there under a declared name
    // that differs from its own.
    UserDefined* Knot(const char* name) {
        auto* udo = Named(new UserDefined(20), name);
        EXPECT_TRUE(udo->SetIncludeFile("knot.inc"));
        EXPECT_TRUE(udo->SetDeclaredName("KnotMesh"));
        return udo;
    }
};

TEST_F(ExportGroupTest, BlobAloneAndAsAChildInBothSyntaxes) {
    Blob* blob = Add(TwoBallBlob("Drops"), "Drops");
    blob->SetTranslate(Vector(0, 0, 1));
    std::string text = "==== alone\n" + BothBodies(*blob);
    auto* group = Add(new Group(1), "Holder");
    // Taken off the scene list before the group gets it, so that it does not belong to both.
    // Remove leaves the object alive, and it is still used below.
    ObjectList.Remove(blob);
    ASSERT_EQ(group->AddChild(blob), nullptr);
    text += "==== child\n" + BothBodies(*blob);
    ExpectGolden(text, "modelled-blob.txt");
    // Two components, but the blob is one export step.
    EXPECT_EQ(blob->CountExportSteps(), 1);
}

TEST_F(ExportGroupTest, GroupsAndEachCsgOperationInBothSyntaxes) {
    // Inline children, a compound child declared first, a user-defined
    // child through its _Ref name, a light passed over, a nested CSG.
    auto* group = Add(new Group(1), "Set");
    group->AddChild(Named(new Cube(2), "Box"));
    group->AddChild(Named(new Cube(3), "Box 2"));
    group->AddChild(Named(new Sphere(4), "Ball"));
    group->AddChild(TwoBallBlob("Drops"));
    group->AddChild(Knot("Knot"));
    group->AddChild(Named(new Light(5), "Lamp"));
    group->SetTranslate(Vector(1, 0, 0));
    std::string text = "==== group\n" + BothBodies(*group);

    // Indexed by the operation value, so the order must follow the enum from kUnion to kMerge.
    const char* names[] = {"Both", "Common", "Cut", "Melt"};
    for (int32_t op = Csg::kUnion; op <= Csg::kMerge; ++op) {
        // The number varies with the operation, giving the four objects 10 to 13.
        auto* csg = Add(new Csg(10 + op), names[op]);
        ASSERT_TRUE(csg->SetOperation(op));
        csg->AddChild(Named(new Cube(20), (std::string(names[op]) + " box").c_str()));
        csg->AddChild(Named(new Cylinder(21), (std::string(names[op]) + " pipe").c_str()));
        if (op == Csg::kDifference) {
            // Compound children after the first: operator, then the name.
            csg->AddChild(TwoBallBlob("Cut drops"));
            csg->AddChild(Knot("Cut knot"));
        }
        text += std::string("==== ") + names[op] + "\n" + BothBodies(*csg);
    }

    // Nested: a difference whose first member is a group, its compound
    // children declared innermost first.
    auto* outer = Add(new Csg(30), "Outer");
    ASSERT_TRUE(outer->SetOperation(Csg::kDifference));
    auto* inner = new Group(31);
    inner->SetName("Inner");
    inner->AddChild(Named(new Sphere(32), "Inner ball"));
    inner->AddChild(TwoBallBlob("Inner drops"));
    outer->AddChild(inner);
    outer->AddChild(Named(new Cube(33), "Outer box"));
    text += "==== nested\n" + BothBodies(*outer);
    ExpectGolden(text, "modelled-groups.txt");

    // The last body written has left the group marked as declared, and nothing has cleared the
    // mark since. The next capture therefore calls ExportBody directly, because Body would clear
    // it.
    EXPECT_TRUE(group->IsDeclared());
    // A declared group is used by its name.
    EXPECT_EQ(Capture([&](std::FILE* f) { group->ExportBody(f); }), "object { Set }\n");
}

TEST_F(ExportGroupTest, StepsLightsAndBoundsPassToTheChildren) {
    auto* group = Add(new Group(1), "Set");
    group->AddChild(Named(new Cube(2), "Box"));
    auto* inner = new Group(3);
    inner->SetName("Inner");
    inner->AddChild(Named(new Sphere(4), "Ball"));
    auto* lamp = Named(new Light(5), "Lamp");
    lamp->SetTranslate(Vector(0, 0, 5));
    inner->AddChild(lamp);
    group->AddChild(inner);
    // The tree has five objects but three steps, as many as it has leaves: Box, Ball and Lamp.
    EXPECT_EQ(group->CountExportSteps(), 3);
    std::string lights = Capture([&](std::FILE* f) { group->ExportLight(f); });
    // The lamp sits two levels down, and the outer group must write exactly what the lamp writes
    // by itself, with nothing added by the groups between.
    EXPECT_EQ(lights, Capture([&](std::FILE* f) { lamp->ExportLight(f); }));
    // Without this, two empty texts would pass the comparison above.
    EXPECT_NE(lights.find("light_source"), std::string::npos);

    UsePolyray();
    auto* bound = Named(new BoundingBox(6), "Fence");
    group->SetBound(bound);
    std::string expected = Capture([&](std::FILE* f) { bound->ExportBound(f); });
    // Guards the next comparison in the same way: a bound that writes nothing would prove nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Capture([&](std::FILE* f) { group->ExportBound(f); }), expected);
    // Detached before it is deleted, so the group is not left pointing at a dead object.
    group->SetBound(nullptr);
    delete bound;
}

TEST_F(ExportGroupTest, BlocksWithoutMembersWriteNothingAndStayUndeclared) {
    // Empty, lights only, and only children that write nothing.
    auto* empty = Add(new Group(1), "Empty");
    auto* lit = Add(new Group(2), "Lit");
    lit->AddChild(Named(new Light(3), "Lamp"));
    auto* hollow = Add(new Csg(4), "Hollow");
    hollow->AddChild(EmptyBlob("No balls"));
    auto* stranded = Add(new Group(5), "Stranded");
    stranded->AddChild(new ObjRef(empty));
    // Children are counted from 1, so this is the reference just added.
    stranded->GetChild(1)->SetName("Empty copy");
    for (uint16_t target : {kExportPovray, kExportPolyray}) {
        ExportTarget = target;
        for (Obj* o : {static_cast<Obj*>(empty), static_cast<Obj*>(lit), static_cast<Obj*>(hollow),
                       static_cast<Obj*>(stranded)}) {
            EXPECT_EQ(Body(*o), "") << o->GetName();
            // A block marked as declared without being written would let later objects use a name
            // that no file defines.
            EXPECT_FALSE(o->IsDeclared()) << o->GetName();
        }
    }
    ExportTarget = kExportPovray;
    // Referenced: no dangling head, and the reference writes nothing.
    auto* copy = Add(new ObjRef(hollow), "Hollow copy");
    // Starts the declaration from an unmarked object, so the empty text comes from the missing
    // members and not from an earlier declaration.
    hollow->ClearDeclared();
    EXPECT_EQ(Capture([&](std::FILE* f) { hollow->ExportDeclaration(f); }), "");
    EXPECT_EQ(Capture([&](std::FILE* f) { copy->ExportDeclaration(f); }), "");
    // The reference must stay silent as well, since its target has no declaration to name.
    EXPECT_EQ(Capture([&](std::FILE* f) { copy->ExportBody(f); }), "");
    // An empty blob alone likewise.
    auto* none = Add(EmptyBlob("None"), "None");
    auto* noneCopy = Add(new ObjRef(none), "None copy");
    EXPECT_EQ(Capture([&](std::FILE* f) { none->ExportDeclaration(f); }), "");
    EXPECT_EQ(Body(*none), "");
    EXPECT_EQ(Capture([&](std::FILE* f) { noneCopy->ExportBody(f); }), "");
    // The references go before their targets.
    for (BaseObj* o : {static_cast<BaseObj*>(stranded), static_cast<BaseObj*>(copy),
                       static_cast<BaseObj*>(noneCopy)}) {
        ObjectList.Delete(o);
    }
}

TEST_F(ExportGroupTest, MembersThatWriteNothingGetNoOperatorLine) {
    // Polyray: the empty blob between two cubes leaves one "-", not two;
    // a first member that writes nothing leaves no operator before the next.
    UsePolyray();
    auto* cut = Add(new Csg(1), "Cut");
    ASSERT_TRUE(cut->SetOperation(Csg::kDifference));
    cut->AddChild(EmptyBlob("No balls"));
    cut->AddChild(Named(new Cube(2), "Box"));
    cut->AddChild(EmptyBlob("No balls 2"));
    cut->AddChild(Named(new Cube(3), "Box 2"));
    std::string text = Body(*cut);
    // Position 0 means the text begins this way: the first box follows the head directly, although
    // an empty blob comes before it in the list.
    EXPECT_EQ(text.find("object { // Cut\n  object { // Box\n"), 0u) << text;
    size_t minus = 0;
    // The search moves on by one character, not by the length of the pattern. Two operator lines
    // in a row share a line end, and a longer step would miss the second one.
    for (size_t at = text.find("\n  -\n"); at != std::string::npos; at = text.find("\n  -\n", at + 1)) ++minus;
    EXPECT_EQ(minus, 1u) << text;
}

TEST_F(ExportGroupTest, AReferencedGroupDeclaresItsChildrenBeforeItsHead) {
    auto* group = Add(new Group(1), "Set");
    group->AddChild(Named(new Cube(2), "Box"));
    group->AddChild(TwoBallBlob("Drops"));
    auto* inner = new Group(3);
    inner->SetName("Inner");
    inner->AddChild(Named(new Sphere(4), "Ball"));
    group->AddChild(inner);
    auto* copy = Add(new ObjRef(group), "Set copy");
    copy->SetTranslate(Vector(0, 0, 2));
    std::string text;
    for (uint16_t target : {kExportPovray, kExportPolyray}) {
        ExportTarget = target;
        // Marks left by the first target would otherwise make the second one skip its
        // declarations.
        group->ClearDeclared();
        copy->ClearDeclared();
        text += target == kExportPovray ? "---- POV-Ray\n" : "---- Polyray\n";
        text += Capture([&](std::FILE* f) {
            // The group is declared before the reference that uses its name, and the bodies come
            // after both, as in a scene file.
            group->ExportDeclaration(f);
            copy->ExportDeclaration(f);
            // A divider for the expected text, so that a declaration slipping into the object part
            // shows up.
            std::fputs("-- objects\n", f);
            group->ExportBody(f);
            copy->ExportBody(f);
        });
    }
    ExportTarget = kExportPovray;
    ExpectGolden(text, "modelled-group-declared.txt");
    // The head is followed by the block itself.
    EXPECT_NE(text.find("#declare Set = union { // Set\n"), std::string::npos) << text;
    EXPECT_NE(text.find("define Set\nobject { // Set\n"), std::string::npos) << text;
    // The reference goes first, while the group it points to still exists.
    ObjectList.Delete(copy);
}

}  // namespace
