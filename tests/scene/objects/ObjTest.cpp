// The object interface: the Obj record at every version, copies, the wire
// into the store, textures, bounds and flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/ObjTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;
using scenetest::Plain;
using scenetest::TestBound;
using scenetest::WireObj;

class ObjTest : public scenetest::TextureTest {
protected:
    // The wire store and the display level are shared by all tests, so they are put back before
    // the base class cleans up.
    void TearDown() override {
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        DisplayLevel = 10;
        TextureTest::TearDown();
    }
    // Sizes are in kilobytes; a test that needs a full store asks for small ones. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void MakeStore(uint16_t coordsKB = 64, uint16_t edgesKB = 16) {
        ASSERT_TRUE(COORDS.Create(coordsKB));
        ASSERT_TRUE(Edges.Create(edgesKB));
        ASSERT_TRUE(EdgeObj.Create(16));
    }
};

// The table shows two gates. A bound is present from version 20 on, and the flags byte counts from
// 28 on: at 27 a stored 0x0F is ignored and the default 0x02 is held. From 28 on a texture mode of
// zero (mask 0x06) becomes 0x02 while the other bits stay, so 0x09 is held as 0x0B and 0x0D is
// kept.
TEST_F(ObjTest, RecordsOfEveryVersionGateReadToTheirEnd) {
    struct Case {
        uint8_t version;
        bool bound;
        uint8_t flags;     // as stored
        uint8_t expected;  // as held
    };
    const Case cases[] = {
        {1, false, 0, 0x02},   {2, false, 0, 0x02},    {3, false, 0, 0x02},    {4, false, 0, 0x02},
        {9, false, 0, 0x02},   {10, false, 0, 0x02},   {19, false, 0, 0x02},   {20, true, 0, 0x02},
        {21, true, 0, 0x02},   {22, true, 0, 0x02},    {27, true, 0x0F, 0x02}, {28, true, 0x00, 0x02},
        {28, true, 0x0D, 0x0D}, {29, true, 0x09, 0x0B}, {30, true, 0x06, 0x06}, {36, true, 0x03, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        ObjFields fields;
        fields.bound = c.bound ? "Box" : "";
        fields.flags = c.flags;
        Bytes b = BaseRecord(c.version, "Thing");
        b.Text(ObjRecord(c.version, fields).Get());
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, b.Get(), c.version));
        Obj obj(file, true);
        EXPECT_FALSE(file.HasError());
        // A gate that skips a field or reads one too many may raise no error; it shows in the
        // place where reading stopped.
        EXPECT_TRUE(AtEnd(file));
        EXPECT_STREQ(obj.GetName(), "Thing");
        EXPECT_EQ(obj.GetFlags(), c.expected);
        EXPECT_EQ(obj.GetTextureRef(), nullptr);
        ASSERT_EQ(obj.GetBound() != nullptr, c.bound);
        if (c.bound) {
            EXPECT_EQ(obj.GetBound()->GetParent(), &obj);
            EXPECT_EQ(obj.GetBound()->GetKind(), kBoundingBox);
            EXPECT_STREQ(obj.GetBound()->GetName(), "Box");
            // Loading a bound also takes its name, so that no later object can be given the same
            // one.
            EXPECT_FALSE(IsNameFree("Box"));
        }
    }
}

TEST_F(ObjTest, CurrentRecordReadsFieldByField) {
    SceneTextures.Append(Plain("Marble", Pigment::kMarble));
    // The name is taken before the load, which forces the bound in the record to be renamed.
    RegisterName("Box");
    ObjFields fields;
    // The spelling differs from the "Marble" in the list on purpose: the texture is found whatever
    // the case of its letters.
    fields.texture = "MARBLE";
    // Three floats each for scale, rotation and translation. The second scale is too small and the
    // third is negative, and both are raised to 0.00001.
    const float symbol[9] = {2, 0.000001f, -1, 10, 20, 30, 1.5f, 2.5f, 3.5f};
    std::copy(symbol, symbol + 9, fields.symbol);
    fields.bound = "Box";
    fields.flags = 0x0D;
    Bytes b = BaseRecord(36, "Thing");
    b.Text(ObjRecord(36, fields).Get());
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    Obj obj(file, true);
    EXPECT_TRUE(AtEnd(file));

    TextureRef* ref = obj.GetTextureRef();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetTexture(), SceneTextures.GetFirst());
    EXPECT_EQ(obj.GetTexture(), SceneTextures.GetFirst());
    EXPECT_EQ(ref->GetParent(), &obj);
    double x, y, z;
    ref->GetScale(x, y, z);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 0.00001f);  // raised to the least scale
    EXPECT_DOUBLE_EQ(z, 0.00001f);
    ref->GetRotate(x, y, z);
    EXPECT_EQ(Vector(x, y, z), Vector(10, 20, 30));
    ref->GetTranslate(x, y, z);
    EXPECT_EQ(Vector(x, y, z), Vector(1.5, 2.5, 3.5));

    // The bound's name was taken: it gets the first free variant.
    ASSERT_NE(obj.GetBound(), nullptr);
    EXPECT_STREQ(obj.GetBound()->GetName(), "Box1");
    EXPECT_FALSE(IsNameFree("Box1"));
    // The stored 0x0D is 0x01 for no shadow, 0x04 for the global texture mode and 0x08 for not
    // exportable.
    EXPECT_TRUE(obj.GetNoShadow());
    EXPECT_EQ(obj.GetTextureMode(), kTextureGlobal);
    EXPECT_FALSE(obj.IsExportable());
}

TEST_F(ObjTest, OldRecordsConvertTheirTextureAndDropTheirOldNames) {
    for (uint8_t version : {4, 12, 20, 29}) {
        SCOPED_TRACE(static_cast<int>(version));
        ObjFields fields;
        fields.oldTexture = "Old Red";
        Bytes b = BaseRecord(version, "Thing");
        b.Text(ObjRecord(version, fields).Get());
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, b.Get(), version));
        Obj obj(file, true);
        EXPECT_FALSE(file.HasError());
        EXPECT_TRUE(AtEnd(file));
        ASSERT_NE(obj.GetTextureRef(), nullptr);
        Texture* t = obj.GetOwnTexture();
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), "Old Red");
        // The converted texture is not private to the object: it joins the scene's list under its
        // old name.
        EXPECT_EQ(SceneTextures.Find("Old Red"), t);
        EXPECT_FLOAT_EQ(static_cast<SolidPigment*>(t->GetPigment())->GetColor().GetRed(), 1);
        // The object lets go of the texture before the list is cleared, so that it does not keep a
        // pointer into it. Freeing the name lets the next version start from the same state.
        obj.SetTexture(nullptr);
        SceneTextures.Clear();
        UnregisterName("Old Red");
    }
}

TEST_F(ObjTest, ABumpMapMarkFailsTheLoadAndTheSessionGoesOn) {
    ObjFields fields;
    fields.bumpMark = 1;
    Bytes b = BaseRecord(15, "Bumpy");
    b.Text(ObjRecord(15, fields).Get());
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 15));
    Obj obj(file, true);
    // The failure is reported through the file, and the constructor still returns. The name is
    // there because the common part of the record had been read before the mark.
    EXPECT_TRUE(file.HasError());
    EXPECT_NE(Log().find("BUMPS: Found bumpmap in file for POV!"), std::string::npos) << Log();
    EXPECT_STREQ(obj.GetName(), "Bumpy");
}

TEST_F(ObjTest, AMissingTextureKeepsItsNameAndTransformForTheNextSave) {
    ObjFields fields;
    fields.texture = std::string(40, 'L') + " long texture name that is not in the list";
    const float symbol[9] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::copy(symbol, symbol + 9, fields.symbol);
    Bytes b = BaseRecord(36, "Thing");
    b.Text(ObjRecord(36, fields).Get());
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    Obj obj(file, true);
    // The object gets a TextureRef without a texture behind it. It exists only to carry the name
    // and the transform, so it has no symbol to draw and the object still counts as untextured.
    ASSERT_NE(obj.GetTextureRef(), nullptr);
    EXPECT_EQ(obj.GetTexture(), nullptr);
    EXPECT_EQ(obj.GetTextureRef()->GetVertexCount(), 0);
    EXPECT_STREQ(obj.GetTextureRef()->GetName(), fields.texture.c_str());
    EXPECT_EQ(obj.FindUntextured(), &obj);
    // The missing texture is a null pointer inside the ref, but asking for null must not count as
    // a match.
    EXPECT_EQ(obj.UsesTexture(nullptr), 0);
    // The save must repeat the loaded bytes exactly, the unknown name and all nine numbers
    // included. Otherwise saving a scene while a texture is missing would lose its placement.
    EXPECT_EQ(Written([&](DataFile& f) { obj.Save(f); }), b.Get());

    // Given a texture later, the stored name is dropped.
    Texture* t = Plain("Real");
    obj.SetTexture(t);
    EXPECT_STREQ(obj.GetTextureRef()->GetName(), "Real");
    obj.SetTexture(nullptr);
    EXPECT_EQ(obj.GetTextureRef(), nullptr);
    // This texture was never put into SceneTextures, so the test deletes it, after the object has
    // let it go.
    delete t;
}

TEST_F(ObjTest, SaveWritesTheCurrentLayoutAndReadsBack) {
    Texture* t = Plain("Checks", Pigment::kChecker);
    // The list must hold the texture, because the record stores only its name and the read below
    // looks it up again.
    SceneTextures.Append(t);
    Obj obj(4);
    obj.SetName("Thing");
    obj.SetTexture(t);
    obj.GetTextureRef()->SetScale(Vector(2, 2, 2));
    obj.GetTextureRef()->SetTranslate(Vector(0.25, 0, -1));
    auto* bound = new TestBound(5);
    // The name is set but not registered. Reading back can therefore give the bound "Hull" again
    // instead of a variant, which the byte comparison at the end needs.
    bound->SetName("Hull");
    bound->SetParent(&obj);
    obj.SetBound(bound);
    obj.SetTextureMode(kTextureWorld);
    obj.SetNoShadow(true);

    std::string bytes = Written([&](DataFile& f) { obj.Save(f); });
    // The qualified call gets past the override and writes the common part alone, which is how the
    // record has to begin.
    std::string base = Written([&](DataFile& f) { obj.BaseObj::Save(f); });
    std::string boundBytes = Written([&](DataFile& f) { bound->Save(f); });
    Bytes expected;
    expected.Text(base).Str("Checks").F32(2).F32(2).F32(2).F32(0).F32(0).F32(0).F32(0.25f).F32(0).F32(-1);
    // The 1 says that a bound follows, and the bound's record starts with its own kind byte. The
    // closing flags are 0x06 for the world mode and 0x01 for no shadow.
    expected.U8(1).Text(boundBytes).U8(0x07);
    EXPECT_EQ(bytes, expected.Get());
    EXPECT_EQ(boundBytes.substr(0, 1), std::string(1, static_cast<char>(kBoundingBox)));

    DataFile file;
    ASSERT_TRUE(OpenBytes(file, bytes, 36));
    Obj back(file, true);
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(back.GetOwnTexture(), t);
    EXPECT_EQ(back.GetTextureMode(), kTextureWorld);
    EXPECT_TRUE(back.GetNoShadow());
    ASSERT_NE(back.GetBound(), nullptr);
    EXPECT_EQ(Written([&](DataFile& f) { back.Save(f); }), bytes);
}

TEST_F(ObjTest, SavingBelowVersion30EndsTheProgram) {
    Obj obj(1);
    // The save runs in a child process, so ending the program with code 7 does not end the test
    // run.
    EXPECT_EXIT(Written([&](DataFile& f) { obj.Save(f); }, 29), testing::ExitedWithCode(7), "");
}

TEST_F(ObjTest, DebugLogTracesTheRecord) {
    DebugMode = 1;
    ObjFields fields;
    fields.texture = "Gone";
    Bytes b = BaseRecord(36, "Thing");
    b.Text(ObjRecord(36, fields).Get());
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    Obj obj(file, true);
    DebugMode = 0;
    std::string log = Log();
    // Each search starts where the last line was found, so the lines must come in this order. A
    // missing line leaves the position alone, and the later ones are still checked.
    size_t at = 0;
    for (const char* line : {"Obj::Load", "Reading Texture name", "Texture name is [Gone]",
                             "Getting Texture pointer and transforms", "Objects Texture gotten", "Checking for bounds",
                             "Object loaded"}) {
        size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        if (found != std::string::npos) at = found;
    }
}

// Each round opens another bound inside the last one, 200 deep, and none is closed. Loading calls
// itself for each level, so it has to give up at some depth, and with this error rather than with
// that of a file that ends early.
TEST_F(ObjTest, BoundsNestedWithoutEndFailTheLoad) {
    Bytes b = BaseRecord(36, "Outer");
    b.Str("");
    for (int k = 0; k < 200; ++k) b.U8(1).U8(kBoundingBox).Text(BaseRecord(36, "B").Get()).Str("");
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    Obj obj(file, true);
    EXPECT_EQ(file.GetError(), DataFile::kBadObjectRecord);
}

// The copy shares the Texture but gets its own TextureRef, with itself as parent and the rotation
// carried over. The bound is copied too, and renamed, since "Hull" is taken. Flags, reference
// count and declared mark start afresh, which is why the source has every one of them changed
// first.
TEST_F(ObjTest, CopiesTakeANewIdAndResetTheirFlags) {
    Texture* t = Plain("Wood", Pigment::kWood);
    WireObj source(9);
    source.SetName("Thing");
    source.SetTexture(t);
    source.GetTextureRef()->SetRotate(Vector(0, 0, 45));
    auto* bound = new TestBound(10);
    bound->SetName("Hull");
    RegisterName("Hull");
    bound->SetParent(&source);
    source.SetBound(bound);
    source.SetNoShadow(true);
    source.SetTextureMode(kTextureWorld);
    source.SetExportable(false);
    source.AddReference();
    source.SetDeclared();

    // Read before copying, because the copy takes this id.
    uint16_t nextId = NextObjectId;
    WireObj copy(source);
    EXPECT_EQ(copy.GetId(), nextId);
    EXPECT_STREQ(copy.GetName(), "Thing");
    EXPECT_FALSE(copy.GetNoShadow());
    EXPECT_EQ(copy.GetTextureMode(), kTextureLocal);
    EXPECT_TRUE(copy.IsExportable());
    EXPECT_EQ(copy.ReferenceCount(), 0);
    EXPECT_FALSE(copy.IsDeclared());
    ASSERT_NE(copy.GetTextureRef(), nullptr);
    EXPECT_NE(copy.GetTextureRef(), source.GetTextureRef());
    EXPECT_EQ(copy.GetTextureRef()->GetParent(), &copy);
    EXPECT_EQ(copy.GetOwnTexture(), t);
    EXPECT_EQ(copy.GetTextureRef()->GetVertexCount(), 34);
    double x, y, z;
    copy.GetTextureRef()->GetRotate(x, y, z);
    EXPECT_EQ(Vector(x, y, z), Vector(0, 0, 45));
    ASSERT_NE(copy.GetBound(), nullptr);
    EXPECT_STREQ(copy.GetBound()->GetName(), "Hull1");
    EXPECT_FALSE(IsNameFree("Hull1"));
    EXPECT_EQ(copy.GetBound()->GetParent(), &copy);
    // Gives back the count added above, so that the source is not logged as a referenced object
    // when it is destroyed.
    source.RemoveReference();
    delete t;
    source.SetTexture(nullptr);
    copy.SetTexture(nullptr);
}

// The deletion is carried out in spite of the two references; the log line is the only sign of
// them. The bound goes with its object, and its name can be used again.
TEST_F(ObjTest, DeletingAReferencedObjectIsLoggedAndItsBoundNameFreed) {
    auto* obj = new Obj(1);
    obj->SetName("Target");
    auto* bound = new TestBound(2);
    bound->SetName("Hull");
    RegisterName("Hull");
    obj->SetBound(bound);
    obj->AddReference();
    obj->AddReference();
    EXPECT_EQ(obj->TotalReferenceCount(), 2);
    EXPECT_FALSE(obj->IsUnreferenced());
    delete obj;
    EXPECT_NE(Log().find("OBJECT: Attempt to delete 2-fold Referenced object Target"), std::string::npos) << Log();
    EXPECT_TRUE(IsNameFree("Hull"));
}

TEST_F(ObjTest, WireGoesIntoTheStoreThroughTheMatrix) {
    MakeStore();
    WireObj obj(1);
    obj.SetTranslate(Vector(10, 0, 0));
    Matrix m;
    MatIdentity(m);
    // The object's own translation only reaches the store through this matrix, so it has to be
    // brought up to date before AddWire.
    obj.UpdateMatrix(m);
    int32_t v = 2, e = 1;
    obj.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(obj.GetFirstVertex(), 2);
    EXPECT_EQ(obj.GetVertexEnd(), 5);
    EXPECT_EQ(obj.GetFirstEdge(), 1);
    EXPECT_EQ(obj.GetEdgeEnd(), 4);
    // The object's vertex 2 is (0, 2, 0); it is stored at 2 + 2 and moved by 10 along X. In the
    // same way its edge 1, from vertex 1 to 2, is stored as edge 2 from 3 to 4.
    EXPECT_EQ(COORDS[4], Vector(10, 2, 0));
    EXPECT_EQ(Edges[2].first, 3);
    EXPECT_EQ(Edges[2].second, 4);
    EXPECT_EQ(Edges[2].color, static_cast<uint8_t>(ObjectColor));
    EXPECT_EQ(EdgeObj[3], &obj);

    v = e = 0;
    obj.AddWire(v, e, &obj, true);
    EXPECT_EQ(Edges[0].color, static_cast<uint8_t>(SelectedColor));

    // Above the display level nothing is written.
    obj.SetLevel(11);
    v = e = 7;
    obj.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 7);
    // A hidden object gets an empty range at the current position. Its old range would now cover
    // vertices that belong to others.
    EXPECT_EQ(obj.GetVertexEnd(), 7);
}

TEST_F(ObjTest, AFullStoreLeavesTheObjectOutButDrawsItsSymbol) {
    MakeStore(1, 1);  // 42 vertices, 112 edges
    Texture* t = Plain("C", Pigment::kChecker);
    WireObj obj(1);
    obj.SetTexture(t);
    Matrix m;
    MatIdentity(m);
    obj.UpdateMatrix(m);
    // 39 + 3 is exactly 42, and the object is already left out: filling the store to its last
    // vertex is not allowed.
    int32_t v = 39, e = 0;
    obj.AddWire(v, e, nullptr, false);
    EXPECT_EQ(v, 39);
    EXPECT_EQ(obj.GetFirstVertex(), obj.GetVertexEnd());
    v = 2;
    obj.AddWire(v, e, nullptr, true);
    // With the last argument true the texture's symbol is drawn too: 2 to start, 3 for the object
    // and 24 for the symbol. The object's range then covers both.
    EXPECT_EQ(v, 2 + 3 + 24);
    EXPECT_EQ(obj.GetVertexEnd(), 29);
    obj.SetTexture(nullptr);
    delete t;
}

TEST_F(ObjTest, DrawnAsABoxOrByItsBoundAlone) {
    MakeStore();
    WireObj obj(1);
    obj.SetDrawAsBox(true);
    Matrix m;
    MatIdentity(m);
    obj.UpdateMatrix(m);
    int32_t v = 0, e = 0;
    obj.AddWire(v, e, nullptr, true);
    // The box replaces the three-vertex wire. It always has 8 corners and 12 edges, even here,
    // where the wire is flat in Z and the two faces fall together.
    EXPECT_EQ(v, 8);
    EXPECT_EQ(e, 12);
    EXPECT_EQ(COORDS[6], Vector(1, 2, 0));
    // The edges from 8 on join the two faces, corner 4 to corner 0 first.
    EXPECT_EQ(Edges[8].first, 4);
    EXPECT_EQ(Edges[8].second, 0);

    // With a bound the bound stands for the object; a bound of a level of
    // its own is drawn also while the object is hidden.
    auto* bound = new WireObj(2);
    bound->SetParent(&obj);
    // With a level of its own, 1, the bound does not follow the object's 50 out of sight.
    bound->SetLevelRelative(false);
    bound->SetLevel(1);
    bound->SetScale(Vector(3, 3, 3));
    obj.SetBound(bound);
    obj.SetLevel(50);
    v = e = 0;
    obj.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 3);
    // Three vertices, not eight: the box setting no longer counts. The object takes over the
    // bound's range, but the edges are entered under the bound.
    EXPECT_EQ(obj.GetVertexEnd(), 3);
    EXPECT_EQ(bound->GetVertexEnd(), 3);
    EXPECT_EQ(COORDS[2], Vector(0, 6, 0));
    EXPECT_EQ(EdgeObj[0], bound);
}

TEST_F(ObjTest, ExtentCountsOnlyTheOwnWire) {
    Obj empty(1);
    double x0, y0, z0, x1, y1, z1;
    empty.GetExtent(x0, y0, z0, x1, y1, z1, true);
    // The empty extent is turned inside out, with the lower limits at 1e60 and the upper ones at
    // -1e60, so that the first real point replaces them all.
    EXPECT_EQ(x0, 1e60);
    EXPECT_EQ(z1, -1e60);
    WireObj obj(2);
    obj.SetScale(Vector(2, 1, 1));
    Matrix m;
    MatIdentity(m);
    obj.UpdateMatrix(m);
    obj.GetExtent(x0, y0, z0, x1, y1, z1, false);
    EXPECT_EQ(x0, 0);
    // The triangle reaches from 0 to 1 in X and is doubled by the scale; the extent is measured
    // after the matrix.
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(y1, 2);
    EXPECT_EQ(z0, 0);
}

TEST_F(ObjTest, TexturesAndBoundsAreFoundUpTheTree) {
    Texture* red = Plain("Red");
    Texture* blue = Plain("Blue");
    Obj group(1);
    group.SetName("Group");
    group.SetTexture(red);
    Obj child(2);
    child.SetName("Child");
    child.SetParent(&group);
    EXPECT_EQ(child.GetTexture(), red);
    EXPECT_EQ(child.GetOwnTexture(), nullptr);
    EXPECT_EQ(child.FindUntextured(), nullptr);
    // The search for a texture goes up to the parent, but use is counted only where the texture is
    // held. Otherwise one texture on a group would count once more for each child.
    EXPECT_EQ(child.UsesTexture(red), 0);
    EXPECT_EQ(group.UsesTexture(red), 1);
    // The first argument is the texture to be replaced. Blue is not in use, so nothing happens;
    // the call below with red first does change it.
    group.ReplaceTexture(blue, red);
    EXPECT_EQ(group.GetOwnTexture(), red);
    group.ReplaceTexture(red, blue);
    EXPECT_EQ(child.GetTexture(), blue);
    // Removing a texture the object does not hold leaves it alone; only the matching call drops
    // the TextureRef.
    group.RemoveTexture(red);
    EXPECT_NE(group.GetTextureRef(), nullptr);
    group.RemoveTexture(blue);
    EXPECT_EQ(group.GetTextureRef(), nullptr);
    EXPECT_EQ(child.FindUntextured(), &child);

    auto* bound = new TestBound(3);
    bound->SetName("Hull");
    group.SetBound(bound);
    EXPECT_EQ(child.GetEffectiveBound(), bound);
    EXPECT_EQ(group.FindByName("Hull"), bound);
    // Object names are compared letter by letter, case included.
    EXPECT_EQ(group.FindByName("hull"), nullptr);
    EXPECT_EQ(group.FindByName("Group"), &group);
    // A texture symbol's parent chain gives no bound.
    TextureRef symbol(&group, nullptr);
    Obj underSymbol(4);
    underSymbol.SetParent(&symbol);
    EXPECT_EQ(underSymbol.GetEffectiveBound(), nullptr);
    // Only the bound that is really attached can be detached; for another object the call does
    // nothing.
    group.DetachBound(&child);
    EXPECT_EQ(group.GetBound(), bound);
    group.DetachBound(bound);
    EXPECT_EQ(group.GetBound(), nullptr);
    // Detaching did not delete the bound, so it can be attached again. DeleteBound is the call
    // that gets rid of it.
    group.SetBound(bound);
    group.DeleteBound();
    EXPECT_EQ(group.GetBound(), nullptr);
    delete red;
    delete blue;
}

// One byte holds three settings: 0x01 is no shadow, 0x06 the texture mode and 0x08 not exportable.
// Global is 0x04, so 1 + 4 + 8 gives 0x0D; world is 0x06, and without the shadow bit that leaves
// 0x0E. Each setter may touch only its own bits.
TEST_F(ObjTest, FlagsKeepTheirOtherBits) {
    Obj obj(1);
    EXPECT_EQ(obj.GetFlags(), 0x02);
    obj.SetNoShadow(true);
    obj.SetExportable(false);
    obj.SetTextureMode(kTextureGlobal);
    EXPECT_EQ(obj.GetFlags(), 0x0D);
    obj.SetTextureMode(kTextureWorld);
    obj.SetNoShadow(false);
    EXPECT_EQ(obj.GetFlags(), 0x0E);
    obj.SetExportable(true);
    EXPECT_EQ(obj.GetFlags(), 0x06);
    EXPECT_EQ(obj.CountPrimitives(), 1);
    EXPECT_EQ(obj.CountLights(), 0);
    EXPECT_EQ(obj.CountReferencesTo(&obj), 0);
    EXPECT_EQ(obj.CountExportSteps(), 1);
    EXPECT_FALSE(obj.SpareQuery());
    EXPECT_EQ(obj.AsObj(), &obj);
}

TEST_F(ObjTest, AnAbstractOperationEndsTheProgram) {
    EXPECT_EXIT(AbstractOperation("Obj::Spare"), testing::ExitedWithCode(6), "");
    // The call ran in a child process, so its message is found here only because the log lies
    // outside that process.
    EXPECT_NE(Log().find("OBJECT: Abstract operation Obj::Spare called"), std::string::npos) << Log();
}

// Without a screen the browser's sizes carry no text: a plain object is
// measured and placed all the same, and a hit needs the box.
TEST_F(ObjTest, BrowserBoxWithoutAScreen) {
    Obj obj(1);
    // The box has to be worked out first, since the hit test below reads its corner from
    // browserBox.
    obj.CalcBrowserSize();
    obj.CalcBrowserY();
    EXPECT_EQ(obj.CalcBrowserX(), BrowserMetrics.leftMargin);
    Obj* hit = nullptr;
    // The top left corner itself belongs to the box, and the object is handed back through hit.
    EXPECT_EQ(obj.BrowserHitTest(Point(obj.browserBox[kBoxLeft], obj.browserBox[kBoxTop]), hit), kHitBox);
    EXPECT_EQ(hit, &obj);
    obj.DrawBrowserEntry(&obj, Rect(0, 0, 100, 100));  // draws nothing, ends nothing
}

}  // namespace
