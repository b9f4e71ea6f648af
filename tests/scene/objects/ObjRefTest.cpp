// Object references: counting, drawing and testing through the target,
// the record by the target's name, and references without a target or
// leading back to themselves.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "scene/objects/Cube.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;
using scenetest::PrimitiveTest;

// A holder of one member, as a group holds its members: found by name,
// drawn and counted through it.
class Holder : public Obj {
public:
    // The kind is set to that of a group, so code that asks for the kind takes this holder for
    // one.
    explicit Holder(int32_t id) : Obj(id) { kind = kGroup; }
    // The member gets this holder as its parent, which gives the tree a way up as well as down.
    // The holder does not own the member and never deletes it.
    void Hold(Obj* o) {
        member = o;
        o->SetParent(this);
    }
    // The holder's own name wins over the member's; without a member the search ends in null.
    Obj* FindByName(const char* text) override {
        if (Obj* found = Obj::FindByName(text)) return found;
        return member ? member->FindByName(text) : nullptr;
    }
    void AddWire(int32_t& v, int32_t& e, BaseObj* selected, bool flag) override {
        if (member) member->AddWire(v, e, selected, flag);
    }
    int CountLights() override { return member ? member->CountLights() : 0; }
    int CountReferencesTo(Obj* o) override { return member ? member->CountReferencesTo(o) : 0; }
    void GetInside(Vector p, int& side, double& value) override {
        // Outside is the answer when there is no member; value is then left as the caller passed
        // it.
        side = 1;
        if (member) member->GetInside(p, side, value);
    }

private:
    Obj* member = nullptr;
};

class ObjRefTest : public PrimitiveTest {
protected:
    // The cube is put into ObjectList under its name, which is where ResolveLinks later finds a
    // target by name.
    Cube* SceneCube(const char* name) {
        auto* cube = new Cube(NextObjectId++);
        cube->SetName(name);
        RegisterName(name);
        ObjectList.Append(cube);
        return cube;
    }
    // A reference record behind its kind byte.
    static std::string RefRecord(const std::string& target, const std::string& bound = "") {
        ObjFields fields;
        fields.bound = bound;
        Bytes b = BaseRecord(36, "Ref");
        // The target's name is the last field, behind the whole object record with its optional
        // bound.
        b.Text(ObjRecord(36, fields).Get()).Str(target);
        return b.Get();
    }
};

// Building a reference adds one to the target's count, and so does copying one: a and b make 2,
// the copy makes 3.
TEST_F(ObjRefTest, ReferencesCountOnTheirTarget) {
    Cube* vase = SceneCube("Vase");
    ObjRef a(vase);
    ObjRef b(vase);
    EXPECT_EQ(vase->ReferenceCount(), 2);
    std::unique_ptr<BaseObj> copy(a.Copy());
    EXPECT_EQ(vase->ReferenceCount(), 3);
    EXPECT_EQ(static_cast<ObjRef*>(copy.get())->GetTarget(), vase);
    EXPECT_EQ(a.CountReferencesTo(vase), 1);
    EXPECT_EQ(a.CountReferencesTo(&b), 0);
    EXPECT_EQ(a.GetKind(), kObjRef);
    EXPECT_EQ(a.CountPrimitives(), 1);
    // Deleting a reference leaves the count to whoever deletes it.
    copy.reset();
    EXPECT_EQ(vase->ReferenceCount(), 3);
    // All three counts are given back by hand, because destroying a reference does not do it and
    // deleting an object that is still referenced is logged.
    for (int i = 0; i < 3; ++i) vase->RemoveReference();
}

TEST_F(ObjRefTest, DrawingBorrowsTheTargetAndGivesItBack) {
    Cube* vase = SceneCube("Vase");
    vase->SetTranslate(Vector(1, 0, 0));
    auto* ref = new ObjRef(vase);
    ref->SetName("Copy");
    ref->SetTranslate(Vector(0, 10, 0));
    // Appended after the vase, the reference is drawn second: the vase takes vertices 0 to 7 and
    // edges 0 to 11, the reference vertices 8 to 15 and edges 12 to 23.
    ObjectList.Append(ref);

    struct Case {
        BaseObj* selected;
        int32_t targetColor;
        int32_t refColor;
    };
    const Case cases[] = {
        {nullptr, ObjectColor, ObjectColor},
        {vase, SelectedColor, ObjectColor},
        {ref, ObjectColor, SelectedColor},
    };
    for (const Case& c : cases) {
        int32_t v = 0, e = 0;
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
            PlaceAtTop(*o);
            o->AddWire(v, e, c.selected, true);
        }
        EXPECT_EQ(v, 16);
        EXPECT_EQ(e, 24);
        // The reference draws with the vase's own wire, so the vase's ranges must be restored
        // afterwards. If they were not, they would point at the second copy, and the edges of the
        // vase could no longer be told from those of the reference.
        EXPECT_EQ(vase->GetFirstVertex(), 0);
        EXPECT_EQ(vase->GetVertexEnd(), 8);
        EXPECT_EQ(vase->GetEdgeEnd(), 12);
        EXPECT_EQ(ref->GetFirstEdge(), 12);
        EXPECT_EQ(ref->GetEdgeEnd(), 24);
        EXPECT_EQ(EdgeObj[0], vase);
        EXPECT_EQ(EdgeObj[12], ref);
        EXPECT_EQ(EdgeObj[23], ref);
        // Selection does not pass through the link in either direction: selecting the vase leaves
        // the reference in the plain colour, and the other way round.
        EXPECT_EQ(Edges[0].color, c.targetColor);
        EXPECT_EQ(Edges[12].color, c.refColor);
    }
    // The borrowed corner (1, 1, 1) sits at the target's place inside the reference's.
    EXPECT_TRUE(COORDS[8 + 6] == Vector(2, 11, 1));
    EXPECT_TRUE(COORDS[6] == Vector(2, 1, 1));
    double x0, y0, z0, x1, y1, z1;
    ref->GetExtent(x0, y0, z0, x1, y1, z1, true);
    // The cube reaches 1 to each side, so with both moves added y starts at 10 - 1 and x ends at 1
    // + 1.
    EXPECT_EQ(y0, 9);
    EXPECT_EQ(x1, 2);
    // The target's own matrix is its own again.
    EXPECT_EQ((*vase->GetMatrix())[3][1], 0);

    int side = 0;
    double value = 0;
    // This point is the centre of the borrowed cube. The next one, (1, 0, 0), is the centre of the
    // vase itself and must be outside for the reference.
    ref->GetInside(Vector(1, 10, 0), side, value);
    EXPECT_EQ(side, -1);
    ref->GetInside(Vector(1, 0, 0), side, value);
    EXPECT_EQ(side, 1);
    IntersectionList hits;
    bool outside = false;
    EXPECT_TRUE(ref->IntersectSegment(Vector(-2, 10, 0), Vector(2, 10, 0), hits, outside));
    // At y = 10 the borrowed cube spans x from 0 to 2. The segment runs from -2 to 2, so it enters
    // at 2 / 4 = 0.5 and leaves exactly at its end, 1.0.
    EXPECT_EQ(scenetest::Hits(hits), (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(outside);
    EXPECT_EQ((*vase->GetMatrix())[3][1], 0);
    vase->RemoveReference();
}

TEST_F(ObjRefTest, AnOwnTextureReplacesTheTargets) {
    Cube* vase = SceneCube("Vase");
    Texture* stone = scenetest::Plain("Stone");
    Texture* wood = scenetest::Plain("Wood");
    SceneTextures.Append(stone);
    SceneTextures.Append(wood);
    vase->SetTexture(stone);
    ObjRef ref(vase);
    EXPECT_EQ(ref.GetTexture(), stone);
    EXPECT_EQ(ref.FindUntextured(), nullptr);
    EXPECT_EQ(ref.UsesTexture(stone), 1);
    ref.SetTexture(wood);
    EXPECT_EQ(ref.GetTexture(), wood);
    // A texture of its own hides the target's but does not end the target's use of it, so both
    // count.
    EXPECT_EQ(ref.UsesTexture(stone), 1);
    EXPECT_EQ(ref.UsesTexture(wood), 1);
    // The removal reaches through the reference to the vase, which loses its stone; the reference
    // keeps wood because that is another texture.
    ref.RemoveTexture(stone);
    EXPECT_EQ(vase->GetTextureRef(), nullptr);
    EXPECT_EQ(ref.GetTexture(), wood);
    vase->RemoveReference();
}

TEST_F(ObjRefTest, TheRecordNamesTheTarget) {
    Cube* vase = SceneCube("Vase");
    ObjRef ref(vase);
    std::string bytes = Saved(ref);
    EXPECT_EQ(bytes[0], kObjRef);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x04Vase"));

    // The kind byte is cut off, since Load expects the record that follows it. Loading keeps only
    // the name; the target stays null until ResolveLinks, which also adds the count.
    auto back = Load<ObjRef>(bytes.substr(1), 36);
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_EQ(back->GetTarget(), nullptr);
    EXPECT_STREQ(back->GetPendingName(), "Vase");
    back->ResolveLinks();
    EXPECT_EQ(back->GetTarget(), vase);
    EXPECT_EQ(back->GetPendingName(), nullptr);
    EXPECT_EQ(vase->ReferenceCount(), 2);
    for (int i = 0; i < 2; ++i) vase->RemoveReference();
}

// The bound still has to be read in full, or the target's name behind it would be read from the
// wrong place.
TEST_F(ObjRefTest, ABoundInTheRecordIsDroppedAndItsNameFreed) {
    auto ref = Load<ObjRef>(RefRecord("Vase", "Hull"), 36);
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_EQ(ref->GetBound(), nullptr);
    EXPECT_TRUE(IsNameFree("Hull"));
}

TEST_F(ObjRefTest, AReferenceWithoutItsTargetIsHarmlessAndKeepsTheName) {
    auto ref = Load<ObjRef>(RefRecord("Gone"), 36);
    ref->ResolveLinks();
    EXPECT_NE(Log().find("REFOBJ: Cannot find [Gone] to attach to."), std::string::npos);
    EXPECT_EQ(ref->GetTarget(), nullptr);
    // The pending name outlives a failed search. The save below depends on it, and so does the
    // second ResolveLinks at the end.
    EXPECT_STREQ(ref->GetPendingName(), "Gone");
    std::string saved = Saved(*ref);
    EXPECT_EQ(saved.substr(saved.size() - 5), std::string("\x04Gone"));

    PlaceAtTop(*ref);
    int32_t v = 3, e = 4;
    ref->AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(e, 4);
    double x0, y0, z0, x1, y1, z1;
    ref->GetExtent(x0, y0, z0, x1, y1, z1, true);
    EXPECT_EQ(x0, 1e60);
    int side = 0;
    double value = 0;
    ref->GetInside(Vector(0, 0, 0), side, value);
    EXPECT_EQ(side, 1);
    IntersectionList hits;
    hits.Insert(0.5);
    bool outside = false;
    EXPECT_FALSE(ref->IntersectSegment(Vector(-2, 0, 0), Vector(2, 0, 0), hits, outside));
    // Here the list is emptied and outside is set, even though there is nothing to test: the 0.5
    // put in beforehand is gone.
    EXPECT_EQ(hits.GetCount(), 0);
    EXPECT_TRUE(outside);
    EXPECT_EQ(ref->CountLights(), 0);
    EXPECT_EQ(ref->CountPrimitives(), 0);
    EXPECT_EQ(ref->FindUntextured(), nullptr);
    std::string text = scenetest::Capture([&](std::FILE* f) {
        ref->ExportBody(f);
        ref->ExportBound(f);
        ref->ExportLight(f);
        // The count is raised so that the declaration is asked of an object that is itself
        // referenced, and lowered again before it is destroyed.
        ref->AddReference();
        EXPECT_EQ(ref->ExportDeclaration(f), 0);
        ref->RemoveReference();
    });
    EXPECT_EQ(text, "");

    // The target appears later: resolving again finds it.
    Cube* gone = SceneCube("Gone");
    ref->ResolveLinks();
    EXPECT_EQ(ref->GetTarget(), gone);
    gone->RemoveReference();
}

TEST_F(ObjRefTest, LinksThatLeadBackAreRefused) {
    // To itself, by name when the file is resolved: refused, the name kept.
    auto loaded = Load<ObjRef>(RefRecord("Ref"), 36);
    ObjRef* self = loaded.release();
    RegisterName(self->GetName());
    ObjectList.Append(self);
    self->ResolveLinks();
    EXPECT_EQ(self->GetTarget(), nullptr);
    EXPECT_STREQ(self->GetPendingName(), "Ref");
    EXPECT_NE(Log().find("REFOBJ: Cannot attach to [Ref]"), std::string::npos);
    EXPECT_FALSE(self->SetTarget(self));

    // A chain: a -> b, then b -> a.
    Cube* vase = SceneCube("Vase");
    ObjRef a(vase);
    a.SetName("A");
    ObjRef b(&a);
    b.SetName("B");
    EXPECT_FALSE(a.SetTarget(&b));
    // A refused link leaves the old target in place.
    EXPECT_EQ(a.GetTarget(), vase);
    EXPECT_NE(Log().find("REFOBJ: Cannot attach to [B]"), std::string::npos);

    // A holder of the reference, and a holder of a reference to the holder.
    Holder group(50);
    group.SetName("Group");
    ObjRef member(vase);
    member.SetName("Member");
    group.Hold(&member);
    // The group draws its member, so a member drawing the group would never come to an end. The
    // parent set by Hold is what ties the two together.
    EXPECT_FALSE(member.SetTarget(&group));
    EXPECT_EQ(member.GetTarget(), vase);
    ObjRef toGroup(&group);
    Holder outer(51);
    outer.Hold(&toGroup);
    ObjRef inGroup(vase);
    EXPECT_TRUE(inGroup.LeadsBack(&inGroup));
    // inGroup is not held by anything, so the walk from outer through toGroup into the group meets
    // only member and the vase.
    EXPECT_FALSE(inGroup.LeadsBack(&outer));
    vase->RemoveReference();
    vase->RemoveReference();
    vase->RemoveReference();
    vase->RemoveReference();
    group.RemoveReference();
    b.SetTarget(nullptr);
}

TEST_F(ObjRefTest, ACycleMadeAfterTheLinkIsWalkedOnce) {
    // The reference is taken into its target only after it was linked.
    Cube* vase = SceneCube("Vase");
    Holder group(50);
    auto* light = new Light(52);
    Holder lamp(53);
    lamp.Hold(light);
    ObjRef ref(&group);
    // Hold makes no check, so this closes the circle that SetTarget would have refused. The walks
    // below must therefore stop by themselves when they come back to the reference.
    group.Hold(&ref);
    PlaceAtTop(group);
    int32_t v = 0, e = 0;
    group.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ref.CountLights(), 0);
    int side = 0;
    double value = 0;
    ref.GetInside(Vector(0, 0, 0), side, value);
    EXPECT_EQ(side, 1);
    ref.SetTarget(&lamp);
    // The reference still works after the broken-off walks: whatever stopped them must not stay
    // set, or the lamp's light would not be counted.
    EXPECT_EQ(ref.CountLights(), 1);
    ref.SetTarget(vase);
    vase->RemoveReference();
    // Holder does not own its member, so the light is deleted here.
    delete light;
}

}  // namespace
