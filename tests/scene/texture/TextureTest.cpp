// Texture nodes, their records and the texture lists.
#include <gtest/gtest.h>

#include <string>

#include "core/DataFile.h"
#include "scene/texture/Normal.h"
#include "scene/objects/Obj.h"
#include "scene/texture/TextureBody.h"
#include "tests/scene/TextureTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::ChainLength;
using scenetest::ExpectSameTree;
using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;

// Checks the bytes of texture records and what loading them does to nodes, names and the log.
// Expected or broken records are put together with Bytes, opened as a DataFile at a chosen format
// version and loaded into a list. The version decides the framing: from 32 on, a record starts
// with 0x55 and ends with 0x77, and 0x99 follows each top-level texture; below 32 the start byte
// and the 0x99 are absent. SymbolTable is shared by successive loads, so names left in it by one
// load can change the names the next one gives.
class TextureRecordTest : public scenetest::TextureTest {
protected:
    // Writes the list at a version and reads it back into a fresh list.
    void RoundTrip(TextureList& list, TextureList& back, uint8_t version) {
        // The list is written before the symbol table is emptied. A name found taken after the
        // round trip was therefore registered by Load and is not left over from an earlier pass.
        std::string bytes = Written([&](DataFile& f) { EXPECT_TRUE(list.Save(f)); }, version);
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        DataFile file;
        // A fatal assertion returns from this helper alone and the calling test goes on. The
        // callers compare the count of the list read back right afterwards, so an unopened file
        // still stops them there.
        ASSERT_TRUE(OpenBytes(file, bytes, version));
        EXPECT_TRUE(back.Load(file));
        EXPECT_TRUE(AtEnd(file));
    }

    // Builds the part that every record has in common: kind, the low 16 bits of the serial and the
    // name. The start byte is left to the caller because it exists only from version 32 on.
    Bytes Head(uint8_t kind, const Texture* t) {
        Bytes b;
        b.U8(kind).I16(static_cast<int16_t>(t->GetSerial())).Str(t->GetName());
        return b;
    }
};

TEST_F(TextureRecordTest, LayeredTextureIsFramedByVersion) {
    Texture* a = Plain("A", Pigment::kChecker);
    Texture* b = Plain("B");
    Texture* t = Node(Texture::kLayered, "T", {a, b});
    SceneTextures.Append(t);
    // The same body bytes serve both expectations below, so between versions 36 and 30 only the
    // framing around a body may differ.
    std::string bodyA = BodyBytes(*a->GetBody());
    std::string bodyB = BodyBytes(*b->GetBody());

    // Each record stands complete between its own 0x55 and 0x77, and the layers lie one after the
    // other inside the parent. The last line closes the parent with 0x77 and the top-level texture
    // with 0x99.
    Bytes v36;
    v36.I16(1).U8(0x55).Text(Head(1, t).Get());
    v36.U8(0x55).Text(Head(0, a).Get()).Text(bodyA).U8(0x77);
    v36.U8(0x55).Text(Head(0, b).Get()).Text(bodyB).U8(0x77);
    v36.U8(0x77).U8(0x99);
    EXPECT_EQ(Written([&](DataFile& f) { SceneTextures.Save(f); }, 36), v36.Get());

    // In the old framing a byte after the content tells whether a sibling follows: 0x55 for yes,
    // 0x77 for no. The sibling's whole record comes before the end byte of the one it follows. So
    // B writes 0x77 twice (no sibling, end), then A writes its end, then T writes its own pair:
    // five bytes of 0x77 in a row.
    Bytes v30;
    v30.I16(1).Text(Head(1, t).Get());
    v30.Text(Head(0, a).Get()).Text(bodyA).U8(0x55);
    v30.Text(Head(0, b).Get()).Text(bodyB).U8(0x77).U8(0x77);
    v30.U8(0x77);
    v30.U8(0x77).U8(0x77);
    EXPECT_EQ(Written([&](DataFile& f) { SceneTextures.Save(f); }, 30), v30.Get());
}

TEST_F(TextureRecordTest, EveryKindAndNestingReadsBackAtBothFramings) {
    // Builds the same trees anew for each version, so that no pass depends on what an earlier one
    // did to the nodes.
    auto build = [](TextureList& list) {
        list.Append(Plain("Solid"));
        list.Append(Node(Texture::kLayered, "Layers", {Plain("L1", Pigment::kWood), Plain("L2"), Plain("L3")}));
        list.Append(Tiled("Tiles", Plain("T1", Pigment::kChecker), Plain("T2", Pigment::kHexagon)));
        list.Append(Tiled("OneTile", Plain("Only"), nullptr));
        Texture* map = Node(Texture::kMaterialMap, "Map", {Plain("M0"), Plain("M1", Pigment::kMarble)});
        map->GetMaterialMapInfo()->SetFileName("INDEX.TGA");
        // A negative map type shows that the sign survives the file.
        map->GetMaterialMapInfo()->SetMapType(-2);
        map->GetMaterialMapInfo()->SetOnce(true);
        list.Append(map);
        // Nestings: a layered tile, a layered entry of a material map, a
        // tiled layer of a layered texture, layers in layers.
        list.Append(Tiled("Deep", Node(Texture::kLayered, "DL", {Plain("DL1", Pigment::kOnion), Plain("DL2")}),
                          Plain("DT2")));
        list.Append(Node(Texture::kMaterialMap, "MapDeep",
                         {Node(Texture::kLayered, "ML", {Plain("ML1"), Plain("ML2")}), Plain("MP")}));
        list.Append(Node(Texture::kLayered, "Outer",
                         {Node(Texture::kLayered, "Inner", {Plain("I1"), Plain("I2")}),
                          Tiled("InTiles", Plain("IT1"), Plain("IT2")), Plain("Last")}));
    };
    // 32 is the lowest version with start bytes and 31 the highest without them, so this pair
    // holds the boundary; 36 and 29 lie further out on either side.
    for (uint8_t version : {36, 32, 31, 29}) {
        SCOPED_TRACE(static_cast<int>(version));
        TextureList list, back;
        build(list);
        RoundTrip(list, back, version);
        ASSERT_EQ(back.GetCount(), list.GetCount());
        // The loop tests only the first pointer. The count assertion above guarantees that the
        // second list does not run out earlier.
        for (Texture *a = list.GetFirst(), *b = back.GetFirst(); a; a = list.GetNext(a), b = back.GetNext(b)) {
            ExpectSameTree(a, b, nullptr, a->GetName());
            EXPECT_FALSE(IsNameFree(b->GetName()));
        }
        EXPECT_EQ(back.Find("OneTile")->GetTile2(), nullptr);
        EXPECT_EQ(back.Find("Layers")->GetChild()->GetPigment()->GetKind(), Pigment::kWood);
    }
}

// A round trip cannot show a mistake that Save and Load share. Here the frame bytes are spelled
// out by hand and only the two bodies come from the writer.
TEST_F(TextureRecordTest, HandBuiltRecordsOfEachFramingReadFieldByField) {
    // A tiled texture "Tile" (serial 0x1234) with tile 1 "Red" and tile 2
    // "Wood", each with a body, at the framings of 36, 31 and 29.
    TextureBody red;
    red.SetPigment(new SolidPigment);
    static_cast<SolidPigment*>(red.GetPigment())->GetColor().SetRed(1);
    red.SetNormal(new Normal(Normal::kBumps));
    red.SetFinish(new Finish);
    red.GetFinish()->SetPhong(0.5);
    TextureBody wood;
    auto* pattern = new PatternPigment;
    pattern->SetKind(Pigment::kWood);
    wood.SetPigment(pattern);
    wood.SetNormal(new Normal);
    wood.SetFinish(new Finish);
    std::string redBody = BodyBytes(red), woodBody = BodyBytes(wood);

    for (uint8_t version : {36, 31, 29}) {
        SCOPED_TRACE(static_cast<int>(version));
        // One flag switches every framing difference below. The header fields, the bodies and the
        // tile mark are the same at all three versions.
        bool framed = version >= 32;
        Bytes b;
        b.I16(1);
        if (framed) b.U8(0x55);
        b.U8(2).I16(0x1234).Str("Tile");
        if (framed) b.U8(0x55);
        b.U8(0).I16(-2).Str("Red").Text(redBody).U8(0x77);
        // Without start bytes a record ends with two marks: the 0x77 above says that no sibling
        // follows, this one ends the tile. Tile 2 and the tiled texture itself do the same further
        // down.
        if (!framed) b.U8(0x77);
        // 0x11 announces a second tile. A texture without one has 0x22 here and no record after
        // it.
        b.U8(0x11);
        if (framed) b.U8(0x55);
        b.U8(0).I16(7).Str("Wood").Text(woodBody).U8(0x77);
        if (!framed) b.U8(0x77);
        b.U8(0x77);
        if (!framed) b.U8(0x77);
        if (framed) b.U8(0x99);

        TextureList list;
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, b.Get(), version));
        ASSERT_TRUE(list.Load(file));
        EXPECT_TRUE(AtEnd(file));
        Texture* t = list.GetFirst();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetKind(), Texture::kTiled);
        EXPECT_STREQ(t->GetName(), "Tile");
        // The file holds 16 bits of the serial, so only those are compared. For the first tile the
        // stored -2 reads as 0xFFFE under the same mask.
        EXPECT_EQ(t->GetSerial() & 0xFFFF, 0x1234);
        Texture* tile1 = t->GetChild();
        Texture* tile2 = t->GetTile2();
        ASSERT_TRUE(tile1 && tile2);
        EXPECT_EQ(tile1->GetOwner(), t);
        EXPECT_EQ(tile2->GetOwner(), t);
        // Tile 2 hangs on a pointer of its own and not on the sibling chain. Code that walks the
        // children from GetChild() alone misses it.
        EXPECT_EQ(tile1->GetNextSibling(), nullptr);
        EXPECT_STREQ(tile1->GetName(), "Red");
        EXPECT_EQ(tile1->GetSerial() & 0xFFFF, 0xFFFE);
        EXPECT_FLOAT_EQ(static_cast<SolidPigment*>(tile1->GetPigment())->GetColor().GetRed(), 1);
        EXPECT_EQ(tile1->GetNormal()->GetKind(), Normal::kBumps);
        EXPECT_FLOAT_EQ(tile1->GetFinish()->GetPhong(), 0.5f);
        EXPECT_STREQ(tile2->GetName(), "Wood");
        EXPECT_EQ(tile2->GetPigment()->GetKind(), Pigment::kWood);
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
}

TEST_F(TextureRecordTest, TiledTextureWithoutTile2WritesTheMark) {
    Texture* t = Tiled("T", Plain("One"), nullptr);
    std::string tile1 = Written([&](DataFile& f) { t->GetChild()->Save(f); });
    Bytes expected;
    // A node saved by itself has its start and end bytes but no 0x99, since that byte belongs to
    // the list. The 0x22 stands directly after the first tile, where 0x11 would announce a second.
    expected.U8(0x55).Text(Head(2, t).Get()).Text(tile1).U8(0x22).U8(0x77);
    EXPECT_EQ(Written([&](DataFile& f) { t->Save(f); }), expected.Get());
    delete t;
}

// An empty container is never written as such: a plain child with a body takes the missing place,
// so a reader always finds at least one. Its name is the container's plus a suffix, L1 for layers
// and material maps and T1 for tiles.
TEST_F(TextureRecordTest, ContainersWithoutChildrenWriteAPlainTextureInItsPlace) {
    TextureList list, back;
    list.Append(Node(Texture::kLayered, "Lay"));
    list.Append(Node(Texture::kTiled, "Til"));
    Texture* map = Node(Texture::kMaterialMap, "Map");
    // Takes the map's own record away as well, so saving has to cope with a material map that has
    // neither settings nor children.
    map->SetMaterialMapInfo(nullptr);
    list.Append(map);
    for (uint8_t version : {36, 31}) {
        SCOPED_TRACE(static_cast<int>(version));
        RoundTrip(list, back, version);
        ASSERT_EQ(back.GetCount(), 3);
        const char* names[] = {"LayL1", "TilT1", "MapL1"};
        int k = 0;
        for (Texture* t = back.GetFirst(); t; t = back.GetNext(t), ++k) {
            ASSERT_NE(t->GetChild(), nullptr);
            EXPECT_EQ(t->GetChild()->GetKind(), Texture::kPlain);
            EXPECT_TRUE(t->GetChild()->HasBody());
            EXPECT_STREQ(t->GetChild()->GetName(), names[k]);
        }
        // Both passes share this list, and the count of 3 holds for one pass only.
        back.Clear();
    }
}

TEST_F(TextureRecordTest, StrayMarkersAreLoggedAndReadingGoesOn) {
    Texture* t = Plain("P");
    std::string body = BodyBytes(*t->GetBody());
    Bytes b;
    // Three top-level textures, each with its own closing byte. In the first, 0x99 stands where
    // 0x77 belongs and 0x42 where 0x99 belongs, so two different checks meet a wrong value.
    b.I16(3);
    // A wrong start byte, an end byte of 0x99 and a stray list end.
    b.U8(0x44).U8(0).I16(1).Str("P").Text(body).U8(0x99).U8(0x42);
    // 0x66: below the end mark.
    b.U8(0x55).U8(0).I16(2).Str("Q").Text(body).U8(0x66).U8(0x99);
    // 0x88: above it.
    b.U8(0x55).U8(0).I16(3).Str("R").Text(body).U8(0x88).U8(0x99);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    TextureList list;
    EXPECT_TRUE(list.Load(file));
    // Each wrong byte is consumed in place of the expected one. If one were left unread or an
    // extra one skipped, the following record would start at the wrong offset and the file would
    // not end exactly here.
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(list.GetCount(), 3);
    std::string log = Log();
    EXPECT_NE(log.find("TLIST: Start-of-Texture not found. 0x44 found instead"), std::string::npos) << log;
    EXPECT_NE(log.find("TLIST: End-of-Texture not found. 0x42 found instead"), std::string::npos) << log;
    EXPECT_NE(log.find("TXTR: Strange byte as end of texture 66."), std::string::npos) << log;
    EXPECT_NE(log.find("TXTR: Strange byte as end of texture 88."), std::string::npos) << log;
    delete t;
}

TEST_F(TextureRecordTest, KindAboveThreeReadsAsANodeWithoutContent) {
    Bytes b;
    // The end byte follows the name directly, as an unknown kind has no content to read. The
    // number 9 is kept on the node. Later tests use kind 5 the same way to get very short records.
    b.I16(1).U8(0x55).U8(9).I16(1).Str("Odd").U8(0x77).U8(0x99);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    TextureList list;
    EXPECT_TRUE(list.Load(file));
    Texture* t = list.GetFirst();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetKind(), 9);
    EXPECT_FALSE(t->HasBody());
    EXPECT_EQ(t->GetChild(), nullptr);
}

TEST_F(TextureRecordTest, AFailedTextureStopsTheListAndKeepsTheOnesBefore) {
    Texture* t = Plain("Good");
    std::string body = BodyBytes(*t->GetBody());
    Bytes b;
    // The count promises three textures, but the data stops inside the second. That is enough,
    // because the list gives up at the first failure and does not look for another start byte.
    b.I16(3).U8(0x55).Text(Head(0, t).Get()).Text(body).U8(0x77).U8(0x99);
    // A body whose pigment class is unknown, then a texture never reached.
    b.U8(0x55).U8(0).I16(2).Str("Bad").Text(std::string(72, '\0')).U8(9);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    TextureList list;
    EXPECT_FALSE(list.Load(file));
    EXPECT_EQ(file.GetError(), kTextureListError);
    // A failed load is not rolled back: the caller gets false and an error on the file, yet the
    // list still holds what was read before.
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetFirst()->GetName(), "Good");
    // The failed node must not leave its name behind, or a later texture called "Bad" would find
    // it taken.
    EXPECT_TRUE(IsNameFree("Bad"));
    delete t;
}

// The outermost texture is level zero. With 12 layered records around it, "Core" lies 12 levels
// below the top and loads; with 13 the whole top-level texture is refused and the list stays
// empty.
TEST_F(TextureRecordTest, NestingIsBoundedAtTwelveLevelsBelowTheTop) {
    for (int levels : {12, 13}) {
        SCOPED_TRACE(levels);
        Bytes b;
        b.I16(1).U8(0x55);
        // Each turn writes one layered header and then the 0x55 that starts its first child, so
        // the next turn, or "Core" at the end, continues right inside it.
        for (int k = 0; k < levels; ++k) b.U8(1).I16(1).Str("").U8(0x55);
        b.U8(5).I16(1).Str("Core").U8(0x77);
        for (int k = 0; k < levels; ++k) b.U8(0x77);
        b.U8(0x99);
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
        TextureList list;
        EXPECT_EQ(list.Load(file), levels == 12);
        EXPECT_EQ(list.GetCount(), levels == 12 ? 1 : 0);
    }
}

TEST_F(TextureRecordTest, BrokenStructuresFailWithoutExhaustingTheStack) {
    // Layers nested far deeper than any editor makes.
    Bytes deep;
    deep.I16(1).U8(0x55);
    // No end bytes are needed, since reading has to give up long before the data ends. If it
    // followed the nesting instead, it would recurse 5000 levels deep.
    for (int k = 0; k < 5000; ++k) deep.U8(1).I16(1).Str("").U8(0x55);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, deep.Get(), 36));
    TextureList list;
    EXPECT_FALSE(list.Load(file));
    EXPECT_EQ(list.GetCount(), 0);
    file.Close();

    // A chain of 200000 layers is read, copied and destroyed one node at a
    // time.
    Bytes wide;
    wide.I16(1).U8(0x55).U8(1).I16(1).Str("W").U8(0x55);
    const int n = 200000;
    // These layers are siblings and all lie one level below the top, so the nesting bound does not
    // apply however long the chain gets.
    for (int k = 0; k < n; ++k) {
        wide.U8(5).I16(1).Str("").U8(0x77);
        // The start byte goes in front of the next layer. After the last one it is left out, and
        // the 0x77 that follows ends the parent instead.
        if (k + 1 < n) wide.U8(0x55);
    }
    wide.U8(0x77).U8(0x99);
    DataFile wideFile;
    ASSERT_TRUE(OpenBytes(wideFile, wide.Get(), 36, "WIDE.BIN"));
    // The list that failed above is used again, so a refused load must leave it in working order.
    ASSERT_TRUE(list.Load(wideFile));
    EXPECT_EQ(ChainLength(list.GetFirst()->GetChild()), n);
    Texture* copy = list.GetFirst()->Copy();
    EXPECT_EQ(ChainLength(copy->GetChild()), n);
    delete copy;
}

// The two loaders settle a name clash in opposite ways. With "Same" already present, a list load
// renames the earlier texture to "Same1" and gives the new one the name, while an object file load
// leaves the earlier one alone and calls the new one "Same1".
TEST_F(TextureRecordTest, ListLoadRenamesTheEarlierTextureAndObjectFilesTheNewOne) {
    TextureList list;
    list.Append(Plain("Same"));
    list.Append(Plain("Same"));
    list.Append(Plain("Object"));
    std::string bytes = Written([&](DataFile& f) { list.Save(f); });

    // The scene's list: the texture read last keeps the name.
    RegisterName("Object");
    {
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, bytes, 36));
        TextureList scene;
        ASSERT_TRUE(scene.Load(file));
        Texture* first = scene.GetFirst();
        Texture* second = scene.GetNext(first);
        EXPECT_STREQ(first->GetName(), "Same1");
        EXPECT_STREQ(second->GetName(), "Same");
        EXPECT_FALSE(IsNameFree("Same1"));
        EXPECT_FALSE(IsNameFree("Same"));
        // Taken by something else: kept, nothing registered or renamed.
        EXPECT_STREQ(scene.GetNext(second)->GetName(), "Object");
        // Removing the name once makes it free, which shows that Load added no second entry for
        // the texture that shares it.
        UnregisterName("Object");
        EXPECT_TRUE(IsNameFree("Object"));
        RegisterName("Object");
        scene.Clear();
    }

    // An object file gives the taken name's variant to the new texture.
    Obj user(1);
    user.SetTexture(list.GetFirst());
    // Of the three textures in the list only the one the object uses is written, hence the count
    // of 1 in the expected bytes.
    std::string objectFile = Written([&](DataFile& f) { EXPECT_TRUE(SaveObjectTextures(f, list, &user)); });
    user.SetTexture(nullptr);
    Bytes expected;
    expected.I16(1).Text(Written([&](DataFile& f) { list.GetFirst()->Save(f); })).U8(0x99).I16(0);
    EXPECT_EQ(objectFile, expected.Get());

    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    TextureList scene;
    scene.Append(Plain("Same"));
    // The name is registered by hand because the loader looks for clashes in the symbol table.
    // Without this entry the new texture could keep "Same".
    RegisterName("Same");
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, objectFile, 36));
    ASSERT_TRUE(LoadObjectTextures(file, scene));
    ASSERT_EQ(scene.GetCount(), 2);
    EXPECT_STREQ(scene.GetFirst()->GetName(), "Same");
    EXPECT_STREQ(scene.GetNext(scene.GetFirst())->GetName(), "Same1");
    EXPECT_FALSE(IsNameFree("Same1"));
}

TEST_F(TextureRecordTest, ObjectFileWithoutStartByteIsLogged) {
    Texture* t = Plain("P");
    Bytes b;
    // substr(1) cuts off the saved 0x55 so that 0x33 takes its place and the rest of the record
    // stays aligned.
    b.I16(1).U8(0x33).Text(Written([&](DataFile& f) { t->Save(f); }).substr(1)).U8(0x99).I16(0);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    TextureList list;
    LoadObjectTextures(file, list);
    EXPECT_NE(Log().find("LOAD: Start-of-Texture not found. 0x33 found instead"), std::string::npos) << Log();
    delete t;
}

// ---- Nodes and lists ------------------------------------------------------------------------

class TextureNodeTest : public scenetest::TextureTest {};

// A new node takes the counter's value and then advances it: the three nodes get before, before +
// 1 and before + 2, and the counter ends at before + 3. The kind given to the constructor also
// decides which parts exist: a body for a plain texture, a map record for a material map and
// neither for a layered one.
TEST_F(TextureNodeTest, NewNodesTakeSerialsAndTheirParts) {
    int32_t before = TextureSerialCounter;
    Texture plain(Texture::kPlain, nullptr);
    Texture map(Texture::kMaterialMap, nullptr);
    Texture layered(Texture::kLayered, nullptr);
    EXPECT_EQ(plain.GetSerial(), before);
    EXPECT_EQ(layered.GetSerial(), before + 2);
    EXPECT_EQ(TextureSerialCounter, before + 3);
    ASSERT_TRUE(plain.HasBody());
    EXPECT_EQ(plain.GetPigment()->GetKind(), Pigment::kSolid);
    EXPECT_FLOAT_EQ(static_cast<SolidPigment*>(plain.GetPigment())->GetColor().GetRed(), 0);
    EXPECT_FLOAT_EQ(plain.GetFinish()->GetDiffuse(), TextureBody::GetDefaultFinish()->GetDiffuse());
    ASSERT_NE(map.GetMaterialMapInfo(), nullptr);
    EXPECT_EQ(map.GetMaterialMapInfo()->GetFileName(), nullptr);
    EXPECT_FALSE(layered.HasBody());
    EXPECT_EQ(layered.GetMaterialMapInfo(), nullptr);
    EXPECT_STREQ(layered.GetName(), "");

    // The kind alone changes: the record is shown only for a material map
    // and kept for the editor to move or delete.
    MaterialMapInfo* info = map.GetMaterialMapInfo();
    map.SetKind(Texture::kLayered);
    EXPECT_EQ(map.GetKind(), Texture::kLayered);
    EXPECT_EQ(map.GetMaterialMapInfo(), nullptr);
    map.SetKind(Texture::kMaterialMap);
    EXPECT_EQ(map.GetMaterialMapInfo(), info);
    // Changing the kind creates no record. A node can therefore be a material map and still return
    // null here, which callers have to check for.
    layered.SetKind(Texture::kMaterialMap);
    EXPECT_EQ(layered.GetMaterialMapInfo(), nullptr);
}

// The class tells which type of pigment is built and the kind which pattern it shows. Kinds 3 and
// 15 share one class, so the kind has to be stored in the object and cannot be derived from its
// class.
TEST_F(TextureNodeTest, NewPartsByKind) {
    struct Case {
        uint8_t kind;
        uint8_t pigmentClass;
    };
    const Case pigments[] = {{0, Pigment::kSolidClass},    {1, Pigment::kCheckerClass},  {2, Pigment::kHexagonClass},
                             {3, Pigment::kPatternClass},  {15, Pigment::kPatternClass}, {16, Pigment::kImageMapClass}};
    for (const Case& c : pigments) {
        Pigment* p = Texture::NewPigment(c.kind);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetClass(), c.pigmentClass) << static_cast<int>(c.kind);
        EXPECT_EQ(p->GetKind(), c.kind);
        delete p;
    }
    for (uint8_t kind : {0, 3, 6}) {
        Normal* n = Texture::NewNormal(kind);
        EXPECT_EQ(n->GetKind(), kind);
        EXPECT_EQ(dynamic_cast<BumpMapNormal*>(n) != nullptr, kind == 6);
        delete n;
    }
    Finish* f = Texture::NewFinish();
    EXPECT_FLOAT_EQ(f->GetRoughness(), TextureBody::GetDefaultFinish()->GetRoughness());
    delete f;
}

TEST_F(TextureNodeTest, CopiesAreDeepWithNewSerialsAndOwners) {
    Texture* inner = Node(Texture::kLayered, "Inner", {Plain("I1"), Plain("I2")});
    Texture* t = Node(Texture::kLayered, "T", {Plain("A"), inner, Plain("C")});
    // The sibling separates the two ways to copy: Copy() takes the chain after the node along,
    // CopySingle() does not. Both copy all children.
    t->SetNextSibling(Plain("Next"));
    Texture* copy = t->Copy();
    EXPECT_NE(copy->GetSerial(), t->GetSerial());
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_STREQ(copy->GetName(), "T");
    ASSERT_EQ(ChainLength(copy->GetChild()), 3);
    for (Texture* c = copy->GetChild(); c; c = c->GetNextSibling()) EXPECT_EQ(c->GetOwner(), copy);
    Texture* innerCopy = copy->GetChild()->GetNextSibling();
    EXPECT_NE(innerCopy, inner);
    for (Texture* c = innerCopy->GetChild(); c; c = c->GetNextSibling()) EXPECT_EQ(c->GetOwner(), innerCopy);
    ASSERT_NE(copy->GetNextSibling(), nullptr);
    EXPECT_STREQ(copy->GetNextSibling()->GetName(), "Next");
    EXPECT_EQ(copy->GetNextSibling()->GetOwner(), nullptr);
    EXPECT_NE(copy->GetChild()->GetBody(), t->GetChild()->GetBody());

    Texture* single = t->CopySingle();
    EXPECT_EQ(single->GetNextSibling(), nullptr);
    // The original must keep its sibling, so CopySingle() may not cut the source chain for good to
    // get its result.
    EXPECT_NE(t->GetNextSibling(), nullptr);
    EXPECT_EQ(ChainLength(single->GetChild()), 3);
    delete single;
    delete copy;
    delete t;
}

TEST_F(TextureNodeTest, RemovingAndReplacingChildren) {
    Texture* t1 = Plain("T1");
    Texture* t2 = Plain("T2");
    Texture* tiled = Tiled("Tiles", t1, t2);
    // Removing the first tile moves the second into its place, so a tiled texture with one tile
    // left has it in GetChild() and a null tile 2.
    tiled->RemoveChild(t1);
    EXPECT_EQ(tiled->GetChild(), t2);
    EXPECT_EQ(tiled->GetTile2(), nullptr);
    EXPECT_EQ(t1->GetOwner(), nullptr);
    // A removed or replaced child has no owner any more, and the caller has to delete it.
    delete t1;

    Texture* fresh = Plain("Fresh");
    tiled->ReplaceChild(t2, fresh);
    EXPECT_EQ(tiled->GetChild(), fresh);
    EXPECT_EQ(fresh->GetOwner(), tiled);
    EXPECT_EQ(t2->GetOwner(), nullptr);
    delete t2;

    Texture* a = Plain("A");
    Texture* b = Plain("B");
    Texture* c = Plain("C");
    Texture* layered = Node(Texture::kLayered, "L", {a, b, c});
    Texture* d = Plain("D");
    // The new node takes over the old one's place in the chain: A, B, C becomes A, D, C. B's own
    // sibling link is cleared, so that deleting or reusing it cannot reach C.
    layered->ReplaceChild(b, d);
    EXPECT_EQ(a->GetNextSibling(), d);
    EXPECT_EQ(d->GetNextSibling(), c);
    EXPECT_EQ(b->GetNextSibling(), nullptr);
    layered->RemoveChild(a);
    EXPECT_EQ(layered->GetChild(), d);
    // Not in the chain: nothing changes.
    layered->RemoveChild(b);
    layered->ReplaceChild(b, a);
    EXPECT_EQ(ChainLength(layered->GetChild()), 2);
    Texture plain(Texture::kPlain, nullptr);
    // C belongs to another texture. Its owner must stay as it is, because a node may detach only
    // its own children.
    plain.RemoveChild(c);
    EXPECT_EQ(c->GetOwner(), layered);
    delete a;
    delete b;
    delete layered;
    delete tiled;
}

// The two position lookups count differently: "Green" is GetNth(2) but IndexOf() 1. GetNth(0) also
// gives the first texture, and a position past the end gives null.
TEST_F(TextureNodeTest, ListLookups) {
    TextureList list;
    list.Append(Plain("Red"));
    list.Append(Plain("Green"));
    EXPECT_STREQ(list.Find("rEd")->GetName(), "Red");
    EXPECT_EQ(list.Find("Blue"), nullptr);
    EXPECT_STREQ(list.GetNth(0)->GetName(), "Red");
    EXPECT_STREQ(list.GetNth(2)->GetName(), "Green");
    EXPECT_EQ(list.GetNth(3), nullptr);
    EXPECT_EQ(list.IndexOf("GREEN"), 1);
    // The log is still empty although Find() has missed "Blue" above: Find() reports a miss by
    // null alone. IndexOf() logs it and returns 0, which is also the index of the first texture.
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(list.IndexOf("Blue"), 0);
    EXPECT_NE(Log().find("TXTRLST: Texture [Blue] not found in list"), std::string::npos);
}

// The case-blind lookup answers from an index; every change of the list or
// of a name shows in the next answer, and the first of a name still wins.
TEST_F(TextureNodeTest, ListLookupFollowsEveryChange) {
    TextureList list;
    Texture* red = Plain("Red");
    Texture* green = Plain("Green");
    list.Append(red);
    list.Append(green);
    EXPECT_EQ(list.Find("GREEN"), green);
    // The lookup before this line has already been answered from the index. Renaming a node
    // directly, without going through the list, must still make the old entry invalid.
    red->SetName("Blue");
    EXPECT_EQ(list.Find("red"), nullptr);
    EXPECT_EQ(list.Find("blue"), red);
    Texture* second = Plain("bLuE");
    list.Append(second);
    EXPECT_EQ(list.Find("BLUE"), red);
    list.Delete(red);
    EXPECT_EQ(list.Find("BLUE"), second);
    Texture* first = Plain("Green");
    list.Prepend(first);
    EXPECT_EQ(list.Find("green"), first);
    // Remove() unlinks without deleting, so the same node can be inserted again below. Delete()
    // above also destroys the node.
    list.Remove(first);
    EXPECT_EQ(list.Find("green"), green);
    list.InsertBefore(first, green);
    EXPECT_EQ(list.Find("green"), first);
    // Umlauts of the code page compare as their capitals.
    green->SetName("\x81" "ber");
    list.Remove(first);
    delete first;
    EXPECT_EQ(list.Find("\x9a" "BER"), green);
}

}  // namespace
