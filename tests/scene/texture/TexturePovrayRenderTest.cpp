// Every texture kind, declared as the export declares textures and used on
// spheres, rendered by the installed POV-Ray in its 2.2 language mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/texture/TextureBody.h"
#include "tests/scene/TextureTestSupport.h"

namespace {

using scenetest::Capture;
using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;

// Image files must lie in the test's directory before the render, because the textures refer to
// them by bare name.
class TexturePovrayRenderTest : public scenetest::TextureTest {
protected:
    void PutPaletteTarga(const std::string& name) { dir.Write(name, scenetest::PaletteTarga()); }
};

// A solid colour that lets light through, for use as an upper layer. The cast relies on Plain
// making a solid pigment when no kind is given.
Texture* Filtered(const char* name, float filter) {
    Texture* t = Plain(name);
    auto* solid = static_cast<SolidPigment*>(t->GetPigment());
    solid->GetColor().SetRGB(Vector(0.2, 0.8, 0.3));
    solid->GetColor().SetFilter(filter);
    return t;
}

// Builds a material map over index.tga, which the test has to write first. Only the planar type 0
// is set to be used once.
Texture* Map(const char* name, int32_t mapType, std::initializer_list<Texture*> entries) {
    Texture* map = Node(Texture::kMaterialMap, name, entries);
    map->GetMaterialMapInfo()->SetFileName("index.tga");
    map->GetMaterialMapInfo()->SetMapType(mapType);
    map->GetMaterialMapInfo()->SetOnce(mapType == 0);
    return map;
}

TEST_F(TexturePovrayRenderTest, EveryKindAndNestingRendersWithoutAnError) {
    // The test command installs POV-Ray; without it this test fails.
    std::snprintf(TextureListPath, sizeof TextureListPath, "%s",
                  dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZBRTXTR.LST").c_str());
    PutPaletteTarga("index.tga");

    TextureList& list = SceneTextures;
    // The blank and the hyphen in this name cannot stand in a POV-Ray identifier, so declaration
    // and use both depend on the name being converted alike.
    list.Append(Plain("Plain Red-1", Pigment::kChecker));
    list.Append(Node(Texture::kLayered, "Layered", {Plain("Base", Pigment::kMarble), Filtered("Glaze", 0.6f)}));
    list.Append(Tiled("Tiles", Plain("T1", Pigment::kWood), Plain("T2", Pigment::kHexagon)));
    list.Append(Tiled("One tile", Plain("Only"), nullptr));
    Texture* picture = Plain("Picture", Pigment::kImageMap);
    static_cast<ImageMapPigment*>(picture->GetPigment())->SetFileName("index.tga");
    list.Append(picture);
    for (int32_t mapType : {0, 1, 2, 5}) {
        char name[16];
        std::snprintf(name, sizeof name, "Map%d", static_cast<int>(mapType));
        list.Append(Map(name, mapType,
                        {Plain("E0"), Plain("E1", Pigment::kChecker), Plain("E2", Pigment::kGradientZ),
                         Plain("E3", Pigment::kRadial)}));
    }
    list.Append(Tiled("Layered tile",
                      Node(Texture::kLayered, "LT", {Plain("LT1", Pigment::kBozo), Filtered("LT2", 0.5f)}),
                      Plain("Plain tile")));
    list.Append(Map("Layered entry", 0,
                    {Node(Texture::kLayered, "LE", {Plain("LE1", Pigment::kOnion), Filtered("LE2", 0.4f)}),
                     Plain("Next entry")}));
    list.Append(Node(Texture::kLayered, "Layers in layers",
                     {Node(Texture::kLayered, "Inner", {Plain("I1", Pigment::kSpotted), Filtered("I2", 0.7f)}),
                      Filtered("Top", 0.8f)}));
    // Containers the editor emptied.
    list.Append(Node(Texture::kLayered, "Empty layers"));
    list.Append(Node(Texture::kTiled, "Empty tiles"));
    list.Append(Map("Empty map", 1, {}));

    std::string scene =
        "camera { location <0, 14, -16> look_at <0, 0, 0> }\n"
        "light_source { <10, 20, -20> color rgb<1, 1, 1> }\n"
        "background { color rgb<0.2, 0.2, 0.3> }\n"
        "// *******  T E X T U R E S  *******\n\n";
    // All declarations go in before the first sphere, because POV-Ray needs an identifier to be
    // declared before it is used.
    for (Texture* t = list.GetFirst(); t; t = list.GetNext(t)) {
        scene += std::string("\n\n//  $ZBR$: '") + t->GetName() + "'\n";
        scene += Capture([&](std::FILE* f) { EXPECT_TRUE(t->WritePOV(1, f)); });
    }
    int n = 0;
    // Sets the spheres out six to a row, two units apart, so that none overlap. Texture 7, for
    // example, lands at x = 1 * 2 - 5 = -3 and z = 1 * 2 - 4 = -2.
    for (Texture* t = list.GetFirst(); t; t = list.GetNext(t), ++n) {
        // The fixed text takes about 50 of the 96 bytes. An identifier longer than about 45
        // characters would be cut off together with the closing braces, so longer names need a
        // larger buffer.
        char head[96];
        std::snprintf(head, sizeof head, "sphere { <%d, 0, %d>, 0.45\n  texture {\n    %s\n  }\n}\n", n % 6 * 2 - 5,
                      n / 6 * 2 - 4, MakeIdentifier(t->GetName()));
        scene += head;
    }
    scenetest::ExpectPovrayRenders(dir, scene);
}

}  // namespace
