/*
 * Checks which controls the editor's pages show and enable for a given texture, and the texts and
 * values they hold. A table of rules pairs texture shapes with control ids; one test builds each
 * shape, shows one of its nodes and compares the ids. The other tests cover the normal's kinds,
 * the state without a texture, the layer tree, a texture missing from the scene list and the
 * number formats. Tests that go through several shapes empty the scene and the symbol table after
 * each, so that names and list positions start afresh.
 */
#include <functional>
#include <string>
#include <vector>

#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "tests/texedit/TextureEditorTestSupport.h"
#include "ui/interaction/ListButton.h"

namespace {

using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;
using texedittest::EditorTest;

// A texture shape: what is made, which node of it is shown, and the ids
// expected enabled, disabled, shown and hidden.
struct PageRule {
    const char* name;
    // Returns the top texture, which goes into the scene, and sets shown to the node the editor is
    // to display: the top itself or one of its children.
    std::function<Texture*(Texture** shown)> make;
    // Only the listed ids are checked, so an empty list states nothing about the page.
    std::vector<int> enabled, disabled, shown, hidden;
};

// The texture is changed in place and handed back, so that a rule can build it in one expression.
Texture* WithPigment(Texture* t, std::function<void(Pigment*)> change) {
    change(t->GetPigment());
    return t;
}

// Fills the map up to the wanted count and keeps the entries it already has; a larger map is left
// alone. New entries go in at position 1, so the positions never fall. The pigment must be a
// pattern, since AsPattern is used unchecked.
PatternPigment* MapOf(Texture* t, int entries) {
    PatternPigment* p = t->GetPigment()->AsPattern();
    ColorMap& map = p->GetColorMap();
    while (map.GetCount() < entries) map.Append(new ColorMapEntry(RGBF(0.5f, 0.5f, 0.5f, 0), 1.0f));
    return p;
}

const std::vector<PageRule>& Rules() {
    // The table is built once, but its functions make new textures on each call, so no rule shares
    // a texture with another.
    static const std::vector<PageRule> rules = {
        {"plain top level",
         [](Texture** s) { return *s = Plain("Wood"); },
         {1003, 1601, 1509, 1512, 1004, 1521},
         {1501, 1502, 1508},
         {1100, 1201, 1302, 1311, 1141, 1128, 1127},
         {1114, 1121, 1126, 1131, 1162, 1102}},
        {"layered, second layer shown",
         [](Texture** s) {
             // The second layer is the first child's sibling. Compared with the first layer, 1508
             // is enabled and 1311 is shown.
             Texture* t = Node(Texture::kLayered, "Stone", {Plain("A"), Plain("B")});
             *s = t->GetChild()->GetNextSibling();
             // The whole layered texture is returned, since the scene holds top textures only,
             // while shown points inside it.
             return t;
         },
         {1502, 1508},
         {1501},
         {1100, 1311, 1314, 1325},
         {}},
        {"layered, first layer shown",
         [](Texture** s) {
             // Same texture as in the rule before, so any difference on the page comes from the
             // place of the layer alone.
             Texture* t = Node(Texture::kLayered, "Stone", {Plain("A"), Plain("B")});
             *s = t->GetChild();
             return t;
         },
         {1502},
         {1508},
         {1100},
         {1311, 1326}},
        {"layered itself",
         [](Texture** s) { return *s = Node(Texture::kLayered, "Stone", {Plain("A")}); },
         {1501},
         {1502, 1508},
         {},
         {1100, 1300, 1201, 1114, 1311}},
        {"material map itself",
         [](Texture** s) { return *s = Node(Texture::kMaterialMap, "Map", {Plain("M")}); },
         {1501},
         {},
         {1114, 1223, 1233, 1235},
         {1100, 1300}},
        {"tiled with its first tile",
         [](Texture** s) { return *s = Tiled("T", Plain("T1"), nullptr); },
         {1501},
         {1502, 1508},
         {},
         {1100}},
        {"tiled with both tiles",
         [](Texture** s) { return *s = Tiled("T", Plain("T1"), Plain("T2")); },
         {},
         {1501},
         {},
         {1100}},
        {"first tile of two",
         [](Texture** s) {
             // With both tiles present the first one keeps 1508 disabled; the next rule shows it
             // enabled for the second tile.
             Texture* t = Tiled("T", Plain("T1"), Plain("T2"));
             *s = t->GetChild();
             return t;
         },
         {1502},
         {1508},
         {1100},
         {}},
        {"second tile of two",
         [](Texture** s) {
             // The second tile is reached by GetTile2 and not as a sibling of the first.
             Texture* t = Tiled("T", Plain("T1"), Plain("T2"));
             *s = t->GetTile2();
             return t;
         },
         {1502, 1508},
         {},
         {1311},
         {}},
        {"checker without turbulence",
         [](Texture** s) { return *s = Plain("C", Pigment::kChecker); },
         {},
         {},
         {1102, 1103, 1106, 1107, 1112, 1113, 1128, 1126, 1129},
         {1104, 1105, 1108, 1109, 1110, 1111, 1131}},
        {"hexagon with turbulence",
         [](Texture** s) {
             // Any turbulence above zero brings up the controls 1104 to 1111 that the checker
             // rule, without turbulence, expects hidden.
             return *s = WithPigment(Plain("H", Pigment::kHexagon),
                                     [](Pigment* p) { p->GetTurbulenceParams().SetTurbulence(0.3); });
         },
         {},
         {},
         {1104, 1105, 1108, 1109, 1110, 1111, 1131, 1132},
         {1121}},
        {"mandel",
         [](Texture** s) { return *s = Plain("M", Pigment::kMandel); },
         {},
         {},
         {1115, 1121, 1156, 1141, 1102},
         {1128, 1162}},
        {"marble of two entries",
         [](Texture** s) { return *s = Plain("M", Pigment::kMarble); },
         {1156},
         {1157, 1116},
         {1121, 1116},
         {1115, 1128}},
        {"three entries, inner current",
         [](Texture** s) {
             // Entry 2 of 3 has a neighbour on both sides, so its position can be edited and it
             // can be deleted. In a map of two entries both controls are disabled.
             Texture* t = Plain("M", Pigment::kMarble);
             MapOf(t, 3)->SetCurrentIndex(2);
             return *s = t;
         },
         {1157, 1116, 1156},
         {},
         {},
         {}},
        {"24 entries",
         [](Texture** s) {
             // At 24 entries the map is full and adding is disabled; one more entry would have no
             // place.
             Texture* t = Plain("M", Pigment::kMarble);
             MapOf(t, 24);
             return *s = t;
         },
         {},
         {1156},
         {},
         {}},
        {"image map, single empty list",
         [](Texture** s) {
             // Filters are in use but none is listed yet: one can be added through 1171, while the
             // controls that need an existing filter are disabled.
             return *s = WithPigment(Plain("I", Pigment::kImageMap),
                                     [](Pigment* p) { static_cast<ImageMapPigment*>(p)->SetUseFilter(true); });
         },
         {1171},
         {1173, 1174, 1219},
         {1162, 1171, 1164, 1217, 1102},
         {1175, 1225, 1141, 1128, 1121}},
        {"image map, filter for all",
         [](Texture** s) {
             // Setting the value for all is enough to bring up its group in place of the list; the
             // use of filters is not switched on separately.
             return *s = WithPigment(Plain("I", Pigment::kImageMap),
                                     [](Pigment* p) { static_cast<ImageMapPigment*>(p)->SetFilterAllValue(0.5f); });
         },
         {},
         {},
         {1175, 1225},
         {1162, 1171}},
        {"image map without filter",
         [](Texture** s) { return *s = Plain("I", Pigment::kImageMap); },
         {},
         {},
         {1163, 1169},
         {1162, 1175}},
    };
    return rules;
}

TEST_F(EditorTest, PageRulesByTextureShape) {
    Open();
    for (const PageRule& rule : Rules()) {
        SCOPED_TRACE(rule.name);
        Texture* shown = nullptr;
        // The rule sets shown while it builds the texture, so this must come before ShowTexture.
        Texture* top = AddScene(rule.make(&shown));
        editor->ShowTexture(shown, true);
        for (int id : rule.enabled) EXPECT_TRUE(Enabled(id)) << "enabled " << id;
        for (int id : rule.disabled) EXPECT_FALSE(Enabled(id)) << "disabled " << id;
        for (int id : rule.shown) EXPECT_TRUE(Shown(id)) << "shown " << id;
        for (int id : rule.hidden) EXPECT_FALSE(Shown(id)) << "hidden " << id;
        // The scene list selects the top texture, the only one there, whichever node is shown. The
        // layer tree selects the shown node itself, by its serial number.
        EXPECT_EQ(D().GetList(1521)->SelectedIndex(), 1);
        EXPECT_EQ(D().GetList(1520)->GetSelectedKey(), shown->GetSerial());
        (void)top;
        // The rules use the same names again, such as Stone and M, and expect their texture in the
        // first row, so nothing may be left over.
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
}

TEST_F(EditorTest, NormalPageByKind) {
    Open();
    const struct {
        // The columns say which groups of controls a kind shows. Kind 0 shows none, waves belong
        // to 3 and 4, and bump to 6 alone.
        int kind;
        bool amount, waves, turbulence, bump;
    } kinds[] = {{0, false, false, false, false}, {1, true, false, true, false}, {2, true, false, true, false},
                 {3, true, true, true, false},    {4, true, true, true, false},  {5, true, false, true, false},
                 {6, true, false, true, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        Texture* t = AddScene(Plain("N"));
        // The normal is exchanged before the texture is shown, so the page is laid out for the
        // kind under test.
        delete t->GetNormal();
        t->SetNormal(Texture::NewNormal(static_cast<uint8_t>(k.kind)));
        editor->ShowTexture(t, true);
        EXPECT_EQ(Shown(1204), k.amount);
        EXPECT_EQ(Shown(1214), k.waves);
        EXPECT_EQ(Shown(1216), k.waves);
        EXPECT_EQ(Shown(1206), k.turbulence);
        EXPECT_FALSE(Shown(1210));  // no turbulence yet
        EXPECT_EQ(Shown(1221), k.bump);
        EXPECT_EQ(Shown(1226), k.bump);
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }
}

TEST_F(EditorTest, NoTextureDisablesEditingAndKeepsTheListWhenThereAreTextures) {
    Open();
    AddScene(Plain("A"));
    AddScene(Plain("B"));
    editor->ShowTexture(nullptr, true);
    EXPECT_TRUE(Enabled(1521));
    EXPECT_TRUE(Enabled(1511));
    EXPECT_EQ(D().GetList(1521)->GetCount(), 2);
    // Both names stay listed so that one can be picked, but no row is selected: the selected index
    // leads to no item.
    EXPECT_EQ(D().GetList(1521)->GetItem(D().GetList(1521)->SelectedIndex()), nullptr);
    for (int id : {1502, 1501, 1508, 1003, 1601, 1007, 1008, 1009, 1509, 1512, 1520, 1004})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Shown(1100));
    EXPECT_FALSE(Shown(1114));
}

TEST_F(EditorTest, LayerTreeIndentsByDepthInTreeOrder) {
    Open();
    Texture* inner = Tiled("Tiles", Plain("TilesT1"), Plain("TilesT2"));
    Texture* top = AddScene(Node(Texture::kLayered, "Stone", {Plain("StoneL1"), inner}));
    // Showing the innermost node makes the tree prove both the full depth and the selection below
    // a nested texture.
    editor->ShowTexture(inner->GetTile2(), true);
    ListButton* tree = D().GetList(1520);
    ASSERT_EQ(tree->GetCount(), 5);
    // Parents come before their children, with two spaces for each level counted from one: Stone
    // has 2, its layers 4 and the tiles inside a layer 6.
    const char* texts[] = {"  Stone", "    StoneL1", "    Tiles", "      TilesT1", "      TilesT2"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(tree->GetItem(i + 1)->GetText(), texts[i]);
    EXPECT_EQ(tree->GetSelectedKey(), inner->GetTile2()->GetSerial());
    for (int i = 1; i <= 5; ++i) {
        // Each row's key is the serial number of its texture, and the search must lead from it
        // back to the texture named in that row.
        Texture* found = TextureEditor::FindBySerial(tree->GetItem(i)->GetKey(), top);
        ASSERT_NE(found, nullptr);
        EXPECT_NE(std::string(texts[i - 1]).find(found->GetName()), std::string::npos);
    }
    // No texture has this serial number, and the search answers null.
    EXPECT_EQ(TextureEditor::FindBySerial(-7, top), nullptr);
}

TEST_F(EditorTest, TextureOutsideTheSceneListIsLoggedAndNotSelected) {
    Open();
    AddScene(Plain("Wood"));
    AddScene(Plain("Marble"));
    // This one never enters the scene, so the editor finds no row for it and logs the names it did
    // find.
    Texture* stray = Plain("Stray");
    editor->ShowTexture(stray, true);
    ListButton* list = D().GetList(1521);
    EXPECT_EQ(list->GetItem(list->SelectedIndex()), nullptr);
    const std::string log = Log();
    EXPECT_NE(log.find("Cannot find [Stray] in the list"), std::string::npos) << log;
    EXPECT_NE(log.find("  List : [Wood]"), std::string::npos);
    EXPECT_NE(log.find("  List : [Marble]"), std::string::npos);
    // The editor must let go of the texture before it is deleted, or it would keep a pointer to
    // freed memory. The scene does not own it, so the test deletes it.
    editor->ShowTexture(nullptr, true);
    delete stray;
}

TEST_F(EditorTest, ValuesInTheirFormats) {
    Open();
    Texture* t = AddScene(Plain("V", Pigment::kChecker));
    Pigment* p = t->GetPigment();
    // Three different factors show that field 1187 holds the y scale and not one of its
    // neighbours. Scales are written with three decimals, octaves as a whole number.
    p->GetScale().Set(2, 3, 4);
    p->GetTurbulenceParams().SetOctaves(7);
    // Pure red gives 1000 on the red slider, hue 0 and lightness 500, half of that scale. The
    // first colour is current, so switch 1128 is on and 1126 off.
    p->GetCurrentColor()->SetRGB(Vector(1, 0, 0));
    t->GetFinish()->SetIor(1.33);
    editor->ShowTexture(t, true);
    EXPECT_STREQ(D().GetEdit(1187)->GetText(), "3.000");
    EXPECT_STREQ(D().GetEdit(1109)->GetText(), "7");
    EXPECT_EQ(D().GetSlider(1141)->GetValue(), 1000);
    EXPECT_EQ(D().GetSlider(1147)->GetValue(), 0);
    EXPECT_EQ(D().GetSlider(1151)->GetValue(), 500);
    EXPECT_EQ(D().GetSlider(1314)->GetValue(), 1330);
    EXPECT_TRUE(D().GetSwitch(1128)->GetState());
    EXPECT_FALSE(D().GetSwitch(1126)->GetState());

    Texture* image = AddScene(Plain("I", Pigment::kImageMap));
    auto* map = static_cast<ImageMapPigment*>(image->GetPigment());
    // The pigment keeps the full path, while the field shows only the file name.
    map->SetFileName("C:\\MAPS\\BRICK.GIF");
    map->SetUseFilter(true);
    map->GetFilterList().Append(new ImageFilter(4, 0.5f));
    editor->ShowTexture(image, true);
    EXPECT_STREQ(D().GetEdit(1164)->GetText(), "BRICK.GIF");
    ListButton* filters = D().GetList(1162);
    ASSERT_EQ(filters->GetCount(), 1);
    EXPECT_STREQ(filters->GetItem(1)->GetText(), "4\t0.500");
    // The key is the filter's index plus one, so index 4 has key 5 and index 0 would have key 1.
    EXPECT_EQ(filters->GetItem(1)->GetKey(), 5);
}

}  // namespace
