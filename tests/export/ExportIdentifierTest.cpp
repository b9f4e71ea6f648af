// The identifiers of one export: names that make one identifier get
// suffixes, Polyray's words are no identifiers, names in comments end no
// line, and numbers that are not finite reach no file.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/FixedFormat.h"
#include "platform/Screenshot.h"
#include "model/sweep/TransSweep.h"
#include "scene/export/ExportIdentifier.h"
#include "tests/export/ExportTestSupport.h"

namespace {

using exporttest::ExportTest;
using exporttest::ReadTarga;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class ExportIdentifierTest : public ExportTest {
protected:
    void AddLightAndCamera() {
        auto* lamp = Add(new Light(90), "Lamp");
        lamp->SetTranslate(Vector(2, -12, 10));
        auto* camera = new Camera();
        camera->SetName("View");
        camera->SetLocation(Vector(0, -14, 1));
        camera->SetLookAt(Vector(0, 0, 0));
        camera->SetAngle(40);
        SceneCameras.Add(camera);
    }
    // Exports for each raytracer and hands over the scene file and the
    // include file it wrote.
    void ForEachWrittenFile(const std::function<void(const std::string& file, std::string text)>& check) {
        for (bool polyray : {false, true}) {
            if (polyray) UsePolyray();
            ASSERT_TRUE(Export());
            for (const std::string& file : {std::string(polyray ? "SCENE.PI" : "SCENE.POV"), std::string("scene.inc")}) {
                SCOPED_TRACE(file);
                check(file, Out(file));
            }
        }
    }
};

// A sphere "Ball(1)" in red "tone 1" and a cube "Ball)1(" in green "tone_1",
// each referenced: two identifiers for each pair, and the picture shows a
// red sphere and a green cube, each twice.
TEST_F(ExportIdentifierTest, NamesOfOneIdentifierRenderAsTheObjectsTheyName) {
    Texture* red = Colour("tone 1", 0.9, 0.05, 0.05);
    Texture* green = Colour("tone_1", 0.05, 0.9, 0.05);
    // A reference's translation adds to its target's.
    auto* ball = Add(new Sphere(1), "Ball(1)");
    ball->SetScale(Vector(0.8, 0.8, 0.8));
    ball->SetTranslate(Vector(-3.6, 0, 0));
    ball->SetTexture(red);
    auto* ballCopy = Add(new ObjRef(ball), "Ball copy");
    ballCopy->SetTranslate(Vector(2.2, 0, 0));
    auto* cube = Add(new Cube(2), "Ball)1(");
    cube->SetScale(Vector(0.7, 0.7, 0.7));
    cube->SetTranslate(Vector(1.1, 0, 0));
    cube->SetTexture(green);
    auto* cubeCopy = Add(new ObjRef(cube), "Cube copy");
    cubeCopy->SetTranslate(Vector(2.4, 0, 0));
    AddLightAndCamera();
    ASSERT_TRUE(Export());

    const std::string scene = Out("SCENE.POV");
    const std::string include = Out("scene.inc");
    // The first in writing order keeps the bare identifier.
    EXPECT_EQ(Count(include, "#declare tone_1 = texture"), 1u) << include;
    EXPECT_EQ(Count(include, "#declare tone_1_2 = texture"), 1u) << include;
    EXPECT_EQ(Count(scene, "#declare Ball_1_ = object {\n  sphere { // Ball_1_\n"), 1u) << scene;
    EXPECT_EQ(Count(scene, "#declare Ball_1__2 = object {\n  box { // Ball_1__2\n"), 1u) << scene;
    EXPECT_NE(scene.find("object { // Ball_copy->Ball(1)\n  Ball_1_\n"), std::string::npos) << scene;
    EXPECT_NE(scene.find("object { // Cube_copy->Ball)1(\n  Ball_1__2\n"), std::string::npos) << scene;
    EXPECT_EQ(Count(scene, "  tone_1\n"), 1u);
    EXPECT_EQ(Count(scene, "  tone_1_2\n"), 1u);

    ExpectGoBatRenders("SCENE", "+w320 +h240");
    // The colour across each object's middle row, left to right: red, red,
    // green, green.
    EXPECT_EQ(MiddleRowColours("export-name-collision.png"), ".r.r.g.g.");
}

TEST_F(ExportIdentifierTest, SuffixesAreFreeOfEveryNameOfTheScene) {
    // "A_B_2" is a name of its own: the second "A B" takes "_3".
    Texture* t1 = Colour("A B", 1, 0, 0);
    Texture* t2 = Colour("A!B", 0, 1, 0);
    (void)t2;
    auto* first = Add(new Sphere(1), "A_B");
    first->SetTexture(t1);
    Add(new Sphere(2), "A_B_2");
    ASSERT_TRUE(Export());
    const std::string include = Out("scene.inc");
    const std::string scene = Out("SCENE.POV");
    EXPECT_NE(include.find("#declare A_B = texture"), std::string::npos) << include;
    EXPECT_NE(include.find("#declare AXB = texture"), std::string::npos) << include;
    EXPECT_NE(scene.find("sphere { // A_B_3\n"), std::string::npos) << scene;
    EXPECT_NE(scene.find("sphere { // A_B_2\n"), std::string::npos) << scene;
    EXPECT_NE(scene.find("  A_B\n"), std::string::npos) << scene;
    // Outside an export every name is its bare identifier.
    EXPECT_STREQ(ExportIdentifier(first, "A_B"), "A_B");
}

// A sweep declares its triangles as NAME_Raw: after the declaration of a
// cube named "Prism Raw" the sweep takes "_2".
TEST_F(ExportIdentifierTest, TheSuffixedIdentifierAnObjectDeclaresIsTakenToo) {
    Add(new TransSweep(1), "Prism");
    auto* cube = Add(new Cube(2), "Prism Raw");
    Add(new ObjRef(cube), "Copy");
    ASSERT_TRUE(Export());
    const std::string scene = Out("SCENE.POV");
    EXPECT_EQ(Count(scene, "#declare Prism_Raw = object {"), 1u) << scene;
    EXPECT_NE(scene.find("object {\n  Prism_2_Raw\n"), std::string::npos) << scene;
    EXPECT_NE(Out("scene.in1").find("#declare Prism_2_Raw = union {"), std::string::npos);
    ExpectGoBatRenders("SCENE");
}

// A name holding a line feed (only a damaged file brings one) ends no
// comment line of the files.
TEST_F(ExportIdentifierTest, ControlCharactersStayOutOfComments) {
    Texture* wood = Colour("Wood\nsphere", 0.5, 0.4, 0.2);
    Texture* map = scenetest::Tiled("Tiles\n", scenetest::Plain("In\rside"), scenetest::Plain("Other"));
    SceneTextures.Append(map);
    auto* ball = Add(new Sphere(1), "Ball\nsphere { 0, 9 }");
    ball->SetTexture(wood);
    auto* copy = Add(new ObjRef(ball), "Copy\n");
    copy->SetTexture(map);
    auto* camera = new Camera();
    camera->SetName("View");
    camera->SetLookAtLink(ball);
    SceneCameras.Add(camera);
    AddLightAndCamera();
    ASSERT_NO_FATAL_FAILURE(ForEachWrittenFile([](const std::string&, const std::string& text) {
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // Every line that starts like a name's continuation is gone.
        for (const char* broken : {"\nsphere\n", "\nsphere { 0, 9 }", "\nside", "\n'"}) {
            EXPECT_EQ(text.find(broken), std::string::npos) << broken << "\n" << text;
        }
    }));
    ExportTarget = kExportPovray;
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE");
}

// Values no finite number, as only a file brings them, are written as 0 and
// logged once.
TEST_F(ExportIdentifierTest, NumbersThatAreNotFiniteAreWrittenAsZeroAndLoggedOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Texture* wood = Colour("Wood", 0.5, nan, 0.2);
    auto* ball = Add(new Sphere(1), "Ball");
    ball->SetTranslate(Vector(nan, 1, -inf));
    ball->SetScale(Vector(inf, 1, 1));
    ball->SetTexture(wood);
    ball->SetTextureMode(kTextureGlobal);
    ball->GetTextureRef()->SetScale(Vector(nan, 1, 1));
    auto* lamp = Add(new Light(2), "Lamp");
    lamp->SetTranslate(Vector(inf, 0, 5));
    Add(new ObjRef(ball), "Copy");
    AddLightAndCamera();
    ASSERT_NO_FATAL_FAILURE(ForEachWrittenFile([](const std::string& file, std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text.find("nan"), std::string::npos) << file << "\n" << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << file << "\n" << text;
    }));
    const std::string log = dir.Read("ZOBRA.ERR");
    EXPECT_EQ(Count(log, "not finite numbers written as 0"), 2u) << log;
    ExportTarget = kExportPovray;
    ASSERT_TRUE(Export());
    ExpectGoBatRenders("SCENE");
}

// Every lower-case word the Polyray writers put into the files of the
// showcase, outside comments and strings, is in Polyray's table: no object
// can be named like one. (The showcase's names start with a capital.)
TEST_F(ExportIdentifierTest, PolyrayTakesNoNameSpeltLikeAWordItsWritersEmit) {
    BuildShowcase();
    Add(new Cube(40), "light");
    Add(new Cube(41), "define");
    UsePolyray();
    ASSERT_TRUE(Export());
    EXPECT_EQ(UnreservedPolyrayWords(), "");
    const std::string scene = Out("SCENE.PI");
    EXPECT_NE(scene.find("// _light"), std::string::npos) << scene;
    EXPECT_NE(scene.find("// _define"), std::string::npos);
    EXPECT_TRUE(IsPovrayWord("light_source"));
    EXPECT_FALSE(IsPovrayWord("light"));
}

// A GLOBAL texture on an object turned about x, y and z: Polyray undoes
// the turns about z, then y, then x.
TEST_F(ExportIdentifierTest, PolyrayUndoesTheRotationOfAGlobalTextureInReverse) {
    Texture* wood = Colour("Wood", 0.5, 0.4, 0.2);
    Cube cube(1);
    cube.SetName("C");
    cube.SetTexture(wood);
    cube.SetTextureMode(kTextureGlobal);
    cube.SetRotate(Vector(10, 20, 30));
    UsePolyray();
    const std::string text = scenetest::Capture([&](std::FILE* f) { cube.ExportTransforms(f); });
    EXPECT_NE(text.find("  // Transform to global space\n  rotate <0.000000, 0.000000, 30.000000>\n"
                        "  rotate <0.000000, 20.000000, 0.000000>\n  rotate <10.000000, 0.000000, 0.000000>\n}\n"
                        "rotate <-10.0, -20.0, -30.0>\n"),
              std::string::npos)
        << text;
}

}  // namespace
