// The POV-Ray and Polyray declarations of every texture kind.
#include <gtest/gtest.h>

#include <string>

#include "scene/texture/TextureBody.h"
#include "tests/scene/TextureTestSupport.h"

namespace {

using scenetest::Capture;
using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;

// Compares the scene text written for textures with text put together here. Pov and Poly capture a
// whole declaration, while PovChild and PolyChild build the block expected for one nested texture.
// The bodies inside these blocks come from the body writer itself, so the tests pin headings,
// indents, separators, order and closing braces, but not the pigment, normal or finish text.
class TextureWriterTest : public scenetest::TextureTest {
protected:
    // The node's writer reports success, and each capture checks it. The body writers below are
    // called for their text alone.
    static std::string Pov(const Texture* t, int indent) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(t->WritePOV(indent, f)); });
    }
    static std::string Poly(const Texture* t, int indent) {
        return Capture([&](std::FILE* f) { EXPECT_TRUE(t->WritePolyray(indent, f)); });
    }
    static std::string PovBody(const Texture* t, int indent) {
        return Capture([&](std::FILE* f) { t->GetBody()->WritePOV(indent, f); });
    }
    static std::string PolyBody(const Texture* t, int indent) {
        return Capture([&](std::FILE* f) { t->GetBody()->WritePolyray(indent, f); });
    }
    // A child's own block at an indent.
    static std::string PovChild(const Texture* t, int i) {
        // The braces stand at the given indent and the body two columns further in. The comment
        // carries the raw name, not the identifier made from it, and a blank line ends the block.
        return std::string(i, ' ') + "texture { // " + t->GetName() + "\n" + PovBody(t, i + 2) + "\n" +
               std::string(i, ' ') + "}\n\n";
    }
    static std::string PolyChild(const Texture* t, int i) {
        return std::string(i, ' ') + "texture { // " + t->GetName() + "\n" + PolyBody(t, i + 2) + "\n" +
               std::string(i, ' ') + "}\n\n";
    }
};

TEST_F(TextureWriterTest, PovPlainAndLayeredDeclarations) {
    Texture* plain = Plain("My Tex-1", Pigment::kChecker);
    // The identifier is made from the name: the space becomes an underscore and the minus an M, so
    // "My Tex-1" gives My_TexM1. The declaration and its closing brace start at column 0 whatever
    // the indent; the body comes two columns past it, at 3.
    EXPECT_EQ(Pov(plain, 1), "#declare My_TexM1 = texture {\n" + PovBody(plain, 3) + "\n}\n\n");

    Texture* a = Plain("A", Pigment::kWood);
    Texture* b = Plain("B");
    Texture* layered = Node(Texture::kLayered, "Lay", {a, b});
    // No closing brace of its own: each layer closes its block.
    EXPECT_EQ(Pov(layered, 1), "#declare Lay = " + PovChild(a, 3) + PovChild(b, 3));
    // Inside another texture a layered node writes only its layers.
    Texture* outer = Tiled("Outer", layered, nullptr);
    std::string tiles = Pov(outer, 1);
    // Tiles of a texture written at indent 1 stand at 5. The layered node adds two more for its
    // layers, hence 7, and puts no block of its own around them.
    EXPECT_NE(tiles.find("  tiles {\n" + PovChild(a, 7) + PovChild(b, 7) + "   tile2\n"), std::string::npos)
        << tiles;
    delete plain;
    delete outer;
}

TEST_F(TextureWriterTest, PovTilesRepeatTheFirstTileWhenTheSecondIsMissing) {
    Texture* one = Plain("One", Pigment::kChecker);
    Texture* two = Plain("Two");
    Texture* both = Tiled("Both", one, two);
    EXPECT_EQ(Pov(both, 1), "#declare Both = texture {\n   tiles {\n" + PovChild(one, 5) + "   tile2\n" +
                                PovChild(two, 5) + "   }\n\n}\n\n");
    Texture* lone = Plain("Lone");
    Texture* single = Tiled("Single", lone, nullptr);
    // The first tile's block is written a second time after tile2, so the statement always has
    // both of its textures.
    EXPECT_EQ(Pov(single, 1), "#declare Single = texture {\n   tiles {\n" + PovChild(lone, 5) + "   tile2\n" +
                                  PovChild(lone, 5) + "   }\n\n}\n\n");
    delete both;
    delete single;
}

TEST_F(TextureWriterTest, PovMaterialMapsByExtensionAndMapType) {
    struct Case {
        const char* file;
        int32_t mapType;
        bool once;
        const char* heading;
    };
    // The extension picks the image keyword regardless of case. An unknown, absent or null file
    // name falls back to gif with a remark in the output. The once line appears only when the flag
    // is set and comes before the map type, and a type without a known name, such as 9, is written
    // with an empty remark.
    const Case cases[] = {
        {"IDX.TGA", 0, false, "tga \"IDX.TGA\"\n      map_type 0  // Planar\n"},
        {"idx.gif", 1, true, "gif \"idx.gif\"\n      once\n      map_type 1  // Spherical\n"},
        {"IDX.IFF", 2, false, "iff \"IDX.IFF\"\n      map_type 2  // Cylindrical\n"},
        {"IDX.BMP", 3, false, "gif /* unknown extension */ \"IDX.BMP\"\n      map_type 3  // Res1\n"},
        {"IDX", 4, false, "gif /* unknown extension */ \"IDX\"\n      map_type 4  // Res2\n"},
        {nullptr, 5, false, "gif /* unknown extension */ \"\"\n      map_type 5  // Toroidal\n"},
        {"IDX.TGA", 9, false, "tga \"IDX.TGA\"\n      map_type 9  // \n"},
    };
    for (const Case& c : cases) {
        Texture* m0 = Plain("M0");
        Texture* m1 = Plain("M1", Pigment::kHexagon);
        Texture* map = Node(Texture::kMaterialMap, "Map", {m0, m1});
        map->GetMaterialMapInfo()->SetFileName(c.file);
        map->GetMaterialMapInfo()->SetMapType(c.mapType);
        map->GetMaterialMapInfo()->SetOnce(c.once);
        // Child textures are numbered from 0 in the order of the chain. At indent 2 the map stands
        // at 4 and its content, including the child blocks, at 6.
        EXPECT_EQ(Pov(map, 2), std::string("#declare Map = texture {\n    material_map {\n      ") + c.heading +
                                   "\n      // Textures for each color index follow\n" +
                                   "      // Texture for Index   0\n" + PovChild(m0, 6) +
                                   "      // Texture for Index   1\n" + PovChild(m1, 6) + "    }\n\n}\n\n");
        delete map;
    }
}

TEST_F(TextureWriterTest, PovContainersWithoutChildrenWriteAPlainStandIn) {
    Texture* layered = Node(Texture::kLayered, "Lay");
    std::string text = Pov(layered, 1);
    EXPECT_EQ(text.find("#declare Lay =    texture { // LayL1\n"), 0u) << text;
    Texture* tiled = Node(Texture::kTiled, "Til");
    text = Pov(tiled, 1);
    EXPECT_NE(text.find("tiles {\n     texture { // TilT1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tile2\n     texture { // TilT1\n"), std::string::npos) << text;
    Texture* map = Node(Texture::kMaterialMap, "Map");
    map->SetMaterialMapInfo(nullptr);
    text = Pov(map, 1);
    EXPECT_NE(text.find("// Texture for Index   0\n     texture { // MapL1\n"), std::string::npos) << text;
    delete layered;
    delete tiled;
    delete map;
}

TEST_F(TextureWriterTest, PolyrayLayersComeInReverseOrder) {
    Texture* a = Plain("A");
    Texture* b = Plain("B", Pigment::kChecker);
    Texture* c = Plain("C", Pigment::kWood);
    Texture* layered = Node(Texture::kLayered, "My Lay", {a, b, c});
    // The chain A, B, C comes out as C, B, A, the opposite of the POV-Ray order. Commas stand
    // between the layers and none follows the last.
    EXPECT_EQ(Poly(layered, 1), "define My_Lay\ntexture {\n  layered\n" + PolyChild(c, 3) + "   ,\n" +
                                    PolyChild(b, 3) + "   ,\n" + PolyChild(a, 3) + "\n}\n\n");

    // A layered node inside a tile: its heading is not indented and names
    // the identifier.
    Texture* tiled = Tiled("T", layered, nullptr);
    std::string text = Poly(tiled, 1);
    EXPECT_NE(text.find("   checker\ntexture { // My_Lay\n  layered\n" + PolyChild(c, 7)), std::string::npos)
        << text;
    delete tiled;
}

TEST_F(TextureWriterTest, PolyrayCheckerAndIndexedMap) {
    Texture* one = Plain("One");
    Texture* two = Plain("Two");
    Texture* tiled = Tiled("Tiles", one, two);
    EXPECT_EQ(Poly(tiled, 1), "define Tiles\ntexture {\n   checker\n" + PolyChild(one, 5) + "   ,\n" +
                                  PolyChild(two, 5) + "   \n\n}\n\n");
    Texture* lone = Plain("Lone");
    Texture* single = Tiled("Single", lone, nullptr);
    // Unlike the POV-Ray writer, this one does not repeat a lone tile: the second texture and the
    // comma before it are both left out.
    EXPECT_EQ(Poly(single, 1), "define Single\ntexture {\n   checker\n" + PolyChild(lone, 5) + "   \n\n}\n\n");

    Texture* m0 = Plain("M0");
    Texture* m1 = Plain("M1");
    Texture* map = Node(Texture::kMaterialMap, "Map", {m0, m1});
    map->GetMaterialMapInfo()->SetFileName("IDX.TGA");
    // Type and flag get values other than their plain ones, so the text below would differ if the
    // writer used either of them.
    map->GetMaterialMapInfo()->SetMapType(2);
    map->GetMaterialMapInfo()->SetOnce(true);
    // Map type and once are not used; each entry holds its texture twice.
    EXPECT_EQ(Poly(map, 1), "define Map\ntexture {\n   indexed\n     indexed_map(image(\"IDX.TGA\"), <x, 0, y>, 1),\n"
                            "\n     // Textures for each color index follow\n\n     texture_map(\n"
                            "       [  1,  1,\n" +
                                PolyChild(m0, 9) + "         ,\n" + PolyChild(m0, 9) + "         ],\n" +
                                "       [  2,  2,\n" + PolyChild(m1, 9) + "         ,\n" + PolyChild(m1, 9) +
                                "         ]\n     )\n\n}\n\n");
    delete tiled;
    delete single;
    delete map;
}

TEST_F(TextureWriterTest, PolyrayContainersWithoutChildrenWriteAPlainStandIn) {
    Texture* layered = Node(Texture::kLayered, "Lay");
    std::string text = Poly(layered, 1);
    EXPECT_NE(text.find("  layered\n   texture { // LayL1\n"), std::string::npos) << text;
    Texture* map = Node(Texture::kMaterialMap, "Map");
    text = Poly(map, 1);
    EXPECT_NE(text.find("[  1,  1,\n         texture { // MapL1\n"), std::string::npos) << text;
    // This map still has its record but no file name, which must come out as an empty string in
    // quotes.
    EXPECT_NE(text.find("indexed_map(image(\"\"), <x, 0, y>, 1)"), std::string::npos) << text;
    delete layered;
    delete map;
}

}  // namespace
