/*
 * Runs the editor's commands that change the structure of textures: making, renaming, deleting,
 * copying, layering, moving and converting them. Most tests build a scene with AddScene and call
 * Do, which shows a texture, sets a choice if one is given and runs a command while a script
 * answers its boxes. They then check the tree, the scene list, the registered names and the
 * current texture together, because one command can change all of them. Objects that use a texture
 * are part of this: they must follow a conversion, and they prevent deletion.
 */
#include <string>

#include "scene/objects/Sphere.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "tests/texedit/TextureEditorTestSupport.h"

namespace {

using scenetest::ChainLength;
using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;
using texedittest::EditorTest;

class StructureTest : public EditorTest {
protected:
    // The base set-up must run first; after it every test here starts with an open editor.
    void SetUp() override {
        EditorTest::SetUp();
        Open();
    }
    // One command on the current texture, answering its boxes by script.
    void Do(Texture* texture, int id, const std::string& script = "", int choose = -1) {
        // ShowTexture sets the controls from the texture, so the choice is made after it; the
        // other way round the selection would be overwritten.
        editor->ShowTexture(texture, true);
        // Keys start at 0, which is a real choice, so -1 stands for making none.
        if (choose >= 0) D().GetCombo(id)->GetList()->SelectKey(choose);
        // The script runs during the command, since a box opened by it waits for input before
        // Command can return. The closing wait also gives commands without a box a script to run.
        WithScript(script + "wait 2\n", [&] { editor->Command(id); });
    }
    // Makes a sphere that uses the texture and enters it in ObjectList, where the editor looks for
    // users.
    Obj* UserOf(Texture* t) {
        auto* s = new Sphere(NextObjectId++);
        s->SetTexture(t);
        ObjectList.Append(s);
        return s;
    }
};

// With 01 and 03 taken the gap is filled, so the name offered is Texture02 and not Texture04. The
// new texture still goes to the end of the scene list.
TEST_F(StructureTest, NewTextureTakesTheFirstFreeNumberedName) {
    AddScene(Plain("Texture01"));
    AddScene(Plain("Texture03"));
    Do(nullptr, 1505, "key Enter\n");
    Texture* made = editor->GetCurrentTexture();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Texture02");
    EXPECT_EQ(static_cast<Texture*>(SceneTextures.GetLast()), made);
    EXPECT_FALSE(IsNameFree("Texture02"));
    EXPECT_EQ(made->GetKind(), Texture::kPlain);

    // The name is taken, and "n" turns down another try, so no texture is made and the count stays
    // at 3.
    Do(nullptr, 1505, "type Texture01\nkey Enter\nwait 5\nkey n\n");
    EXPECT_EQ(SceneTextures.GetCount(), 3);
}

TEST_F(StructureTest, RenameAsksAgainForATakenName) {
    Texture* a = AddScene(Plain("Alpha"));
    AddScene(Plain("Beta"));
    // Beta is taken; "y" asks for a name again and Gamma is accepted. The old name must be
    // released and the new one registered.
    Do(a, 1003, "type Beta\nkey Enter\nwait 5\nkey y\nwait 5\ntype Gamma\nkey Enter\n");
    EXPECT_STREQ(a->GetName(), "Gamma");
    EXPECT_TRUE(IsNameFree("Alpha"));
    EXPECT_FALSE(IsNameFree("Gamma"));
    EXPECT_STREQ(D().GetList(1521)->GetItem(1)->GetText(), "Gamma");

    Do(a, 1003, "key Enter\n");  // its own name: nothing asked, nothing changed
    EXPECT_STREQ(a->GetName(), "Gamma");
    // Declining the second try keeps the present name.
    Do(a, 1003, "type Beta\nkey Enter\nwait 5\nkey n\n");
    EXPECT_STREQ(a->GetName(), "Gamma");

    Texture* layer = Plain("GammaL1", Pigment::kSolid, nullptr);
    Texture* layered = AddScene(Node(Texture::kLayered, "Delta", {layer}));
    Do(layer, 1003, "type Top\nkey Enter\n");
    EXPECT_STREQ(layer->GetName(), "Top");
    EXPECT_TRUE(IsNameFree("Top"));  // names inside a structure are not registered
    (void)layered;
}

TEST_F(StructureTest, DeleteOnlyWithoutUsers) {
    Texture* marble = AddScene(Plain("Marble"));
    for (int i = 0; i < 3; ++i) UserOf(marble);
    // Three spheres use the texture, so the command shows a message, closed by Esc, and changes
    // nothing.
    Do(marble, 1509, "key Esc\n");
    EXPECT_EQ(SceneTextures.Find("Marble"), marble);
    EXPECT_EQ(editor->GetCurrentTexture(), marble);

    Texture* wood = AddScene(Node(Texture::kLayered, "Wood", {Plain("WoodL1")}));
    // The command is given on a layer but deletes the whole scene texture that holds it, together
    // with its registered name.
    Do(wood->GetChild(), 1509);
    EXPECT_EQ(SceneTextures.Find("Wood"), nullptr);
    EXPECT_TRUE(IsNameFree("Wood"));
    EXPECT_EQ(editor->GetCurrentTexture(), nullptr);
}

// Purging removes the scene textures without users. The current texture stays current if it is
// used; in the second part it is the unused Idle2 itself, so no texture is current afterwards.
TEST_F(StructureTest, PurgeKeepsUsedTextures) {
    Texture* used = AddScene(Plain("Used"));
    UserOf(used);
    Texture* idle = AddScene(Plain("Idle"));
    Do(used, 1511);
    EXPECT_EQ(SceneTextures.GetCount(), 1);
    EXPECT_EQ(editor->GetCurrentTexture(), used);
    AddScene(Plain("Idle2"));
    (void)idle;
    Do(static_cast<Texture*>(SceneTextures.GetLast()), 1511);
    EXPECT_EQ(editor->GetCurrentTexture(), nullptr);
    EXPECT_EQ(SceneTextures.GetCount(), 1);
}

// Copying a layer gives an independent scene texture: it has no owner and no sibling and gets a
// registered name of its own, while the original chain keeps both layers.
TEST_F(StructureTest, CopyTakesTheNodeAlone) {
    Texture* stone = AddScene(Node(Texture::kLayered, "Stone", {Plain("StoneL1"), Plain("StoneL2")}));
    Do(stone->GetChild(), 1512);
    Texture* copy = editor->GetCurrentTexture();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<Texture*>(SceneTextures.GetLast()), copy);
    EXPECT_EQ(copy->GetNextSibling(), nullptr);
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_STRNE(copy->GetName(), "StoneL1");
    EXPECT_FALSE(IsNameFree(copy->GetName()));
    EXPECT_EQ(ChainLength(stone->GetChild()), 2);
}

// The number comes from the last layer's name and not from the number of layers: after StoneL4
// comes StoneL5, although it is only the second layer.
TEST_F(StructureTest, AddLayerNamesAfterTheLastOne) {
    Texture* stone = AddScene(Node(Texture::kLayered, "Stone", {Plain("StoneL4", Pigment::kMarble)}));
    Do(stone, 1501);
    Texture* added = stone->GetChild()->GetNextSibling();
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->GetName(), "StoneL5");
    EXPECT_EQ(added->GetOwner(), stone);
    EXPECT_EQ(added->GetPigment()->GetKind(), Pigment::kMarble);  // a copy of the plain first layer

    // Without a number in the last name, counting starts again at 1.
    added->SetName("Top");
    Do(stone, 1501);
    EXPECT_STREQ(added->GetNextSibling()->GetName(), "StoneL1");

    Texture* empty = AddScene(Node(Texture::kMaterialMap, "Map", {}));
    // The command names the first child of an empty material map with an L as well, unlike a
    // conversion, which gives names such as XM1.
    Do(empty, 1501);
    ASSERT_NE(empty->GetChild(), nullptr);
    EXPECT_STREQ(empty->GetChild()->GetName(), "MapL1");

    // A tiled texture has just two places. The command fills the empty second one and is then
    // disabled.
    Texture* tiles = AddScene(Tiled("Tiles", Plain("TilesT1"), nullptr));
    Do(tiles, 1501);
    ASSERT_NE(tiles->GetTile2(), nullptr);
    EXPECT_STREQ(tiles->GetTile2()->GetName(), "TilesT2");
    EXPECT_FALSE(Enabled(1501));
}

// Command 1508 moves a child one place towards the head, so C needs two moves to get from third to
// first. Command 1502 removes a child and makes its owner current. In a tiled texture the two
// places are swapped instead, and when the first tile is removed the second moves up.
TEST_F(StructureTest, RemoveAndMoveByTheOwnersKind) {
    Texture* stone = AddScene(Node(Texture::kLayered, "Stone", {Plain("A"), Plain("B"), Plain("C")}));
    Texture* c = stone->GetChild()->GetNextSibling()->GetNextSibling();
    Do(c, 1508);
    EXPECT_STREQ(stone->GetChild()->GetNextSibling()->GetName(), "C");
    Do(c, 1508);
    EXPECT_EQ(stone->GetChild(), c);
    EXPECT_EQ(ChainLength(stone->GetChild()), 3);
    Do(c, 1502);
    EXPECT_EQ(editor->GetCurrentTexture(), stone);
    EXPECT_EQ(ChainLength(stone->GetChild()), 2);
    EXPECT_STREQ(stone->GetChild()->GetName(), "A");

    Texture* tiles = AddScene(Tiled("Tiles", Plain("T1"), Plain("T2")));
    Texture* second = tiles->GetTile2();
    Do(second, 1508);
    EXPECT_EQ(tiles->GetChild(), second);
    Do(second, 1502);
    EXPECT_STREQ(tiles->GetChild()->GetName(), "T1");
    EXPECT_EQ(tiles->GetTile2(), nullptr);
}

// Wrapping does not change the kind of the existing object: a new layered texture takes its name,
// its users and a place at the head of the list, and the old texture becomes the layer WoodL1. The
// count stays at 2 because Wood leaves the scene list.
TEST_F(StructureTest, PlainWrappedUnderANewTextureAtTheHead) {
    AddScene(Plain("First"));
    Texture* wood = AddScene(Plain("Wood"));
    Obj* user = UserOf(wood);
    Do(wood, 1004, "", Texture::kLayered);
    Texture* layered = SceneTextures.GetFirst();
    EXPECT_STREQ(layered->GetName(), "Wood");
    EXPECT_EQ(layered->GetKind(), Texture::kLayered);
    EXPECT_EQ(layered->GetChild(), wood);
    EXPECT_STREQ(wood->GetName(), "WoodL1");
    EXPECT_EQ(wood->GetOwner(), layered);
    EXPECT_EQ(user->GetTexture(), layered);
    EXPECT_EQ(editor->GetCurrentTexture(), layered);
    EXPECT_EQ(SceneTextures.GetCount(), 2);

    // Back to plain from the one plain layer: the layer takes the place.
    Do(layered, 1004, "", Texture::kPlain);
    // The layer replaces its wrapper where that stood, at the head, and takes back the name and
    // the users.
    EXPECT_EQ(SceneTextures.GetFirst(), wood);
    EXPECT_STREQ(wood->GetName(), "Wood");
    EXPECT_EQ(wood->GetOwner(), nullptr);
    EXPECT_EQ(user->GetTexture(), wood);
    EXPECT_EQ(SceneTextures.GetCount(), 2);
}

// One change of kind. refused means that a message box appears and has to be closed; resultKind
// then equals from.
struct ConversionRow {
    const char* name;
    uint8_t from, to;
    bool refused;
    uint8_t resultKind;
};

TEST_F(StructureTest, EveryConversionRow) {
    // What decides is whether the children fit. Layers and material maps turn into each other, and
    // two tiles can become a chain. Nothing with children turns into tiles, and two children
    // cannot become one plain texture.
    const ConversionRow rows[] = {
        {"plain to material map", Texture::kPlain, Texture::kMaterialMap, false, Texture::kMaterialMap},
        {"plain to tiled", Texture::kPlain, Texture::kTiled, false, Texture::kTiled},
        {"material map to layered", Texture::kMaterialMap, Texture::kLayered, false, Texture::kLayered},
        {"layered to material map", Texture::kLayered, Texture::kMaterialMap, false, Texture::kMaterialMap},
        {"layered to tiled", Texture::kLayered, Texture::kTiled, true, Texture::kLayered},
        {"material map to tiled", Texture::kMaterialMap, Texture::kTiled, true, Texture::kMaterialMap},
        {"tiled to layered", Texture::kTiled, Texture::kLayered, false, Texture::kLayered},
        {"tiled to material map", Texture::kTiled, Texture::kMaterialMap, false, Texture::kMaterialMap},
        {"tiled of two to plain", Texture::kTiled, Texture::kPlain, true, Texture::kTiled},
        {"layered of two to plain", Texture::kLayered, Texture::kPlain, true, Texture::kLayered},
    };
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.name);
        Texture* t = nullptr;
        if (row.from == Texture::kPlain) t = Plain("X");
        if (row.from == Texture::kLayered) t = Node(Texture::kLayered, "X", {Plain("XL1"), Plain("XL2")});
        if (row.from == Texture::kMaterialMap) t = Node(Texture::kMaterialMap, "X", {Plain("XM1")});
        if (row.from == Texture::kTiled) t = Tiled("X", Plain("XT1"), Plain("XT2"));
        AddScene(t);
        // Only a refusal opens a box, so only then does the script press Esc.
        Do(t, 1004, row.refused ? "key Esc\n" : "", row.to);
        // The texture is looked up by name because a conversion may have put another object in its
        // place.
        Texture* now = SceneTextures.Find("X");
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetKind(), row.resultKind);
        EXPECT_EQ(now->GetMaterialMapInfo() != nullptr, row.resultKind == Texture::kMaterialMap);
        // After a refusal the list must return from the kind just chosen to the one the texture
        // still has.
        EXPECT_EQ(D().GetCombo(1004)->GetList()->GetSelectedKey(), now->GetKind());
        // The second tile has its own pointer in a tiled texture; after the conversion it must be
        // in the sibling chain and that pointer must be null.
        if (row.from == Texture::kTiled && !row.refused) {
            EXPECT_EQ(ChainLength(now->GetChild()), 2);
            EXPECT_EQ(now->GetTile2(), nullptr);
        }
        // A wrapped plain texture is named after the new kind, T for tiles and M for a material
        // map.
        if (row.from == Texture::kPlain) {
            ASSERT_NE(now->GetChild(), nullptr);
            EXPECT_STREQ(now->GetChild()->GetName(), row.to == Texture::kTiled ? "XT1" : "XM1");
        }
        // The rows all use the name X, so both the textures and the registered names must be gone
        // before the next one.
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
}

// A layer may become a material map but neither tiled nor layered; those two choices are refused
// with a message.
TEST_F(StructureTest, InsideALayeredTextureNoTilesNorLayers) {
    Texture* stone = AddScene(Node(Texture::kLayered, "Stone", {Plain("StoneL1")}));
    for (uint8_t to : {Texture::kTiled, Texture::kLayered}) {
        Do(stone->GetChild(), 1004, "key Esc\n", to);
        EXPECT_EQ(stone->GetChild()->GetKind(), Texture::kPlain);
    }
    Texture* layer = stone->GetChild();
    // Wrapping inside a structure works in place: the material map takes the layer's position and
    // owner, and the layer goes below it with M1 added to its name.
    Do(layer, 1004, "", Texture::kMaterialMap);
    EXPECT_EQ(stone->GetChild()->GetKind(), Texture::kMaterialMap);
    EXPECT_EQ(stone->GetChild()->GetChild(), layer);
    EXPECT_EQ(stone->GetChild()->GetOwner(), stone);
    EXPECT_STREQ(layer->GetName(), "StoneL1M1");

    // And back: the layer takes the material map's name and place.
    Do(stone->GetChild(), 1004, "", Texture::kPlain);
    EXPECT_EQ(stone->GetChild(), layer);
    EXPECT_EQ(layer->GetOwner(), stone);
    EXPECT_STREQ(layer->GetName(), "StoneL1");
    EXPECT_EQ(editor->GetCurrentTexture(), layer);
}

// Changing the kind swaps in another pigment or normal object, so pointers fetched before a change
// must not be used after it.
TEST_F(StructureTest, PigmentAndNormalChangesGoThroughTheSpares) {
    Texture* t = AddScene(Plain("P"));
    // Sets red before the change to granite, to see it again after the change back.
    t->GetPigment()->GetCurrentColor()->SetRGB(Vector(1, 0, 0));
    Do(t, 1100, "", Pigment::kGranite);
    EXPECT_EQ(t->GetPigment()->GetKind(), Pigment::kGranite);
    Do(t, 1100, "", Pigment::kSolid);
    ASSERT_EQ(t->GetPigment()->GetClass(), Pigment::kSolidClass);
    EXPECT_FLOAT_EQ(t->GetPigment()->GetCurrentColor()->GetRed(), 1.0f);  // the spare kept it
    Do(t, 1100, "", Pigment::kImageMap);
    // An image map chosen for the first time already has a file name, and so does the bump map
    // below.
    EXPECT_STREQ(static_cast<ImageMapPigment*>(t->GetPigment())->GetFileName(), "POVMAP.GIF");
    EXPECT_TRUE(Shown(1164));

    t->GetNormal()->SetAmount(0.7);
    Do(t, 1201, "", Normal::kBumpMap);
    ASSERT_EQ(t->GetNormal()->GetKind(), Normal::kBumpMap);
    EXPECT_STREQ(static_cast<BumpMapNormal*>(t->GetNormal())->GetFileName(), "POVMAP.GIF");
    Do(t, 1201, "", Normal::kRipples);
    EXPECT_EQ(t->GetNormal()->GetKind(), Normal::kRipples);
    EXPECT_TRUE(Shown(1214));
}

// Clicks at real screen positions, taken from the row rectangles: 5 pixels in from the left edge
// and halfway down the row.
TEST_F(StructureTest, ChoosingFromTheTreeAndTheList) {
    Texture* a = AddScene(Node(Texture::kLayered, "A", {Plain("AL1"), Plain("AL2")}));
    Texture* b = AddScene(Plain("B"));
    editor->ShowTexture(a, true);
    RunScript(a, "wait 5\n" + ClickOn(1520) + "key F10\n");
    // The first row of the tree is the texture itself; the third its second layer.
    ListButton* tree = D().GetList(1520);
    const Rect row = tree->RowRect(3);
    RunScript(a, "wait 5\nmove " + std::to_string(row.x0 + 5) + " " + std::to_string((row.y0 + row.y1) / 2) +
                     "\nclick\nwait 5\nkey F10\n");
    EXPECT_EQ(editor->GetCurrentTexture(), a->GetChild()->GetNextSibling());
    // Tree rows have the serial number of their texture as key.
    EXPECT_EQ(tree->GetSelectedKey(), a->GetChild()->GetNextSibling()->GetSerial());

    // A click on the other texture's name in the list makes it current.
    ListButton* list = D().GetList(1521);
    // The list shows scene textures in their order, so row 2 is B.
    const Rect second = list->RowRect(2);
    RunScript(a, "wait 5\nmove " + std::to_string(second.x0 + 5) + " " + std::to_string((second.y0 + second.y1) / 2) +
                     "\nclick\nwait 5\nkey F10\n");
    EXPECT_EQ(editor->GetCurrentTexture(), b);
}

}  // namespace

namespace {

// Goes through all kinds on one texture, so each change starts from the kind before it. The
// controls shown must follow: the colour map bar 1121 for patterns, 1164 for image maps, slider
// 1141 for everything but image maps, and 1115 for the Mandel pigment alone.
TEST_F(StructureTest, EveryPigmentAndNormalKind) {
    Texture* t = AddScene(Plain("K"));
    for (int k = 0; k <= Pigment::kImageMap; ++k) {
        SCOPED_TRACE(k);
        Do(t, 1100, "", k);
        Pigment* p = t->GetPigment();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKind(), k);
        EXPECT_EQ(D().GetCombo(1100)->GetList()->GetSelectedKey(), k);
        EXPECT_EQ(Shown(1121), p->GetClass() == Pigment::kPatternClass);
        EXPECT_EQ(Shown(1164), p->GetClass() == Pigment::kImageMapClass);
        EXPECT_EQ(Shown(1141), p->GetClass() != Pigment::kImageMapClass);
        EXPECT_EQ(Shown(1115), k == Pigment::kMandel);
    }
    // Control 1204 is hidden only for the smooth normal, and 1221 appears only for the bump map.
    for (int n = 0; n <= Normal::kBumpMap; ++n) {
        SCOPED_TRACE(n);
        Do(t, 1201, "", n);
        EXPECT_EQ(t->GetNormal()->GetKind(), n);
        EXPECT_EQ(Shown(1204), n != Normal::kSmooth);
        EXPECT_EQ(Shown(1221), n == Normal::kBumpMap);
    }
}

}  // namespace
