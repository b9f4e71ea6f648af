// The writers of single objects and the shared printer, as text.
#include <cmath>
#include <string>

#include "core/Matrix.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "scene/texture/TextureSymbol.h"
#include "tests/export/ExportTestSupport.h"

namespace {

using exporttest::ExportTest;
using scenetest::Capture;

// Text is compared whole, down to double spaces and trailing blanks. A test that wants Polyray
// syntax sets the global ExportTarget or calls UsePolyray; where neither is done, POV-Ray text is
// expected, so the fixture must start on that target.
class ExportWritersTest : public ExportTest {
protected:
    // Computes the matrix from an identity parent and clears the declared mark before writing.
    // Without the clearing, a second call on the same object would yield a short use such as
    // "object { My_Box }" instead of the shape.
    template <class T>
    std::string Body(T& object) {
        Matrix identity;
        MatIdentity(identity);
        object.UpdateMatrix(identity);
        object.ClearDeclared();
        return Capture([&](std::FILE* f) { object.ExportBody(f); });
    }
};

// Angles are written negated: 90 about z becomes "-90.0*z". POV-Ray gets the one-axis form when a
// single component differs from zero and a vector for more, while Polyray gets the full vector, so
// its zero angles show as "-0.0". Neutral transforms write nothing in either syntax.
TEST_F(ExportWritersTest, TransformsOfEitherSyntax) {
    struct Case {
        Vector scale, rotate, translate;
        const char* pov;
        const char* polyray;
    } cases[] = {
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, "", ""},
        {{2, 2, 2}, {0, 0, 0}, {0, 0, 0}, "scale 2.0\n", "scale <2.0, 2.0, 2.0>\n"},
        {{1, 2, 0.5}, {0, 0, 0}, {0, 0, 0}, "scale <1.0, 2.0, 0.5>\n", "scale <1.0, 2.0, 0.5>\n"},
        {{1, 1, 1}, {0, 0, 90}, {0, 0, 0}, "rotate -90.0*z\n", "rotate <-0.0, -0.0, -90.0>\n"},
        {{1, 1, 1}, {30, 45, 90}, {0, 0, 0}, "rotate <-30.0, -45.0, -90.0>\n", "rotate <-30.0, -45.0, -90.0>\n"},
        // A zero angle of the vector form is negated like the others.
        {{1, 1, 1}, {30, 0, 90}, {0, 0, 0}, "rotate <-30.0, -0.0, -90.0>\n", "rotate <-30.0, -0.0, -90.0>\n"},
        {{1, 1, 1}, {0, 0, 0}, {0, 0, -1.5}, "translate  -1.5*z\n", "translate  <0.0, 0.0, -1.5>\n"},
        {{1, 1, 1}, {0, 0, 0}, {1, 2, 3}, "translate  <1.0, 2.0, 3.0>\n", "translate  <1.0, 2.0, 3.0>\n"},
        // -0 counts as zero.
        {{1, 1, 1}, {-0.0, 0, 0}, {-0.0, 0, 0}, "", ""},
        {{1, 1, 1}, {0, 12.5, 0}, {0.25, 0, 0}, "rotate -12.5*y\ntranslate  0.25*x\n",
         "rotate <-0.0, -12.5, -0.0>\ntranslate  <0.25, 0.0, 0.0>\n"},
    };
    for (const Case& c : cases) {
        Cube cube(1);
        cube.SetName("Box");
        cube.SetScale(c.scale);
        cube.SetRotate(c.rotate);
        cube.SetTranslate(c.translate);
        ExportTarget = kExportPovray;
        EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportTransforms(f); }), c.pov) << c.pov;
        ExportTarget = kExportPolyray;
        EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportTransforms(f); }), c.polyray) << c.polyray;
    }
}

// ExportBody marks an object as declared once it has written it whole, and from then on writes its
// identifier alone, with the blank of "My Box" replaced. The use carries no translation, as that
// is part of the declared object.
TEST_F(ExportWritersTest, DeclaredObjectsAreUsedByIdentifierAndStepOnce) {
    Cube cube(1);
    cube.SetName("My Box");
    cube.SetTranslate(Vector(0, 0, 2));
    StatusOpen(10, "export");
    EXPECT_EQ(Body(cube), "box { // My_Box\n  <-1, -1, -1>, <1, 1, 1>\n  translate  2.0*z\n}\n");
    EXPECT_TRUE(cube.IsDeclared());
    EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportBody(f); }), "object { My_Box }\n");
    EXPECT_EQ(StatusTop()->GetCount(), 2);
    UsePolyray();
    EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportBody(f); }), "My_Box\n");
    StatusClose();
}

// ExportDeclaration writes only what something refers to: the cube is the target of ref and gets
// its #declare, while ref itself writes nothing. Once declared, the cube's own body shrinks to its
// identifier, so the shape is written a single time.
TEST_F(ExportWritersTest, AReferencedCubeIsDeclaredAndItsReferenceNamesIt) {
    auto* cube = new Cube(1);
    cube->SetName("NAME");
    ObjRef ref(cube);
    ref.SetName("Again");
    ref.SetTranslate(Vector(3, 0, 0));
    EXPECT_EQ(Capture([&](std::FILE* f) { ref.ExportDeclaration(f); }), "");  // nothing refers to the reference
    EXPECT_EQ(Capture([&](std::FILE* f) { cube->ExportDeclaration(f); }),
              "#declare NAME = object {\n  box { // NAME\n    <-1, -1, -1>, <1, 1, 1>\n  }\n}\n");
    EXPECT_EQ(Capture([&](std::FILE* f) { cube->ExportBody(f); }), "object { NAME }\n");
    EXPECT_EQ(Capture([&](std::FILE* f) { ref.ExportBody(f); }),
              "object { // Again->NAME\n  NAME\n  translate  3.0*x\n}\n");
    UsePolyray();
    ref.ClearDeclared();
    EXPECT_EQ(Capture([&](std::FILE* f) { ref.ExportBody(f); }), "NAME { // Again\n  translate  <3.0, 0.0, 0.0>\n}\n");
    // This also frees ref from the cube before the cube is deleted below; ref lives on to the end
    // of the scope and must not point to it by then.
    ref.SetTarget(nullptr);
    ref.ClearDeclared();
    EXPECT_EQ(Capture([&](std::FILE* f) { ref.ExportBody(f); }), "");  // no target, nothing
    delete cube;
}

// Polyray gets open cylinders and cones bare, while closed ones are made slightly too long and cut
// back by intersection. The cylinder runs from -0.001 to 1.001 and is cut by discs at 0 and 1; the
// cone runs from -0.01 to 1.01 and is cut by a box from 0 to 1, whose half width here is the base
// radius 0.5.
TEST_F(ExportWritersTest, PrimitiveShapes) {
    Cylinder open(1);
    open.SetOpen(true);
    Cylinder closed(2);
    Cone cone(3);
    cone.SetBaseRadius(0.5f);
    cone.SetTopRadius(0.25f);
    Cone openCone(4);
    openCone.SetOpen(true);
    Torus torus(5);
    Disc disc(6);
    Disc ring(7);
    ring.SetHoleRadius(0.25);
    Sphere sphere(8);
    Plane plane(9);
    struct Case {
        Obj* object;
        const char* pov;
        const char* polyray;
    } cases[] = {
        {&open, "cylinder { // O\n  <0,0,1>, <0,0,0>, 1 open\n}\n", "object { // O\n  cylinder <0,0,1>, <0,0,0>, 1\n}\n"},
        {&closed, "cylinder { // O\n  <0,0,1>, <0,0,0>, 1 \n}\n",
         "object { // O\n  object { cylinder <0,0,1.001>, <0,0,-0.001>, 1 }\n"
         "  * object { disc <0,0,0>, <0,0,-1>,1.001 }\n  * object { disc <0,0,1>, <0,0,1>,1.001 }\n}\n"},
        {&cone, "cone { // O\n  <0,0,0>, 0.5, <0,0,1>, 0.25\n}\n",
         "object { // O\n  object { cone <0,0,-0.01>, 0.5, <0,0,1.01>, 0.25 }\n"
         "  * object { box <-0.5,-0.5,0>, <0.5,0.5,1> }\n}\n"},
        {&openCone, "cone { // O\n  <0,0,0>, 0.0, <0,0,1>, 1.0\n  open\n}\n",
         "object { // O\n  cone <0,0,0>, 0.0, <0,0,1.0>, 1.0\n}\n"},
        {&torus, "torus { // O\n  1.5, 0.5  rotate -x*90\n}\n",
         "object { // O\n  torus 1.500, 0.500, <0,0,0>, <0,0,1>    // Major, minor radius\n}\n"},
        {&disc, "disc { // O\n  <0,0,0>, <0,0,1>, 1.0\n}\n",
         "object { // O\n  disc <0.0, 0.0, 0.0>, <0.0, 0.0, 1.0>, 1.00\n}\n"},
        {&ring, "disc { // O\n  <0,0,0>, <0,0,1>, 1.0, 0.25\n}\n",
         "object { // O\n  disc <0.0, 0.0, 0.0>, <0.0, 0.0, 1.0>, 0.25, 1.00\n}\n"},
        {&sphere, "sphere { // O\n  <0,0,0>,1\n}\n", "object { // O\n  sphere <0,0,0>,1\n}\n"},
        {&plane, "plane { // O\n  z,0\n}\n", "object { // O\n  polynomial z\n}\n"},
    };
    for (const Case& c : cases) {
        c.object->SetName("O");
        ExportTarget = kExportPovray;
        EXPECT_EQ(Body(*c.object), c.pov);
        ExportTarget = kExportPolyray;
        EXPECT_EQ(Body(*c.object), c.polyray);
    }
}

// In POV-Ray a transform moves what stands before it in the block, so the place of the texture
// matters. LOCAL writes it ahead of the translation and it moves with the ball; GLOBAL writes it
// behind and it stays; WORLD writes none. The bound stands ahead of the translation in all three.
TEST_F(ExportWritersTest, BoundShadowAndTextureOrder) {
    Texture* red = scenetest::Plain("Red");
    SceneTextures.Append(red);
    auto* box = new BoundingBox(2);
    box->SetName("Bound1");
    box->SetScale(Vector(2, 2, 2));
    Sphere sphere(1);
    sphere.SetName("Ball");
    box->SetParent(&sphere);
    sphere.SetBound(box);
    sphere.SetNoShadow(true);
    sphere.SetTranslate(Vector(5, 0, 0));
    sphere.SetTexture(red);
    sphere.GetTextureRef()->SetRotate(Vector(0, 0, 45));
    const std::string texture = "  texture {\n    Red\n    rotate -45.0*z\n  }\n";
    const std::string bound = "  bounded_by { // Bound1\n    box {\n      <-1.0, -1.0, -1.0>, <1.0, 1.0, 1.0>\n"
                              "      scale 2.0\n    }\n  }\n  no_shadow\n  translate  5.0*x\n";
    EXPECT_EQ(Body(sphere), "sphere { // Ball\n  <0,0,0>,1\n" + texture + bound + "}\n");
    sphere.SetTextureMode(kTextureGlobal);
    EXPECT_EQ(Body(sphere), "sphere { // Ball\n  <0,0,0>,1\n" + bound + texture + "}\n");
    sphere.SetTextureMode(kTextureWorld);
    EXPECT_EQ(Body(sphere), "sphere { // Ball\n  <0,0,0>,1\n" + bound + "}\n");
    // Polyray: the texture once, before the bound's corners, which the box numbers.
    UsePolyray();
    // The Polyray export gives the box this value as its id and then raises the counter, hence 7
    // and 8 below. The box's scale goes into the corners, 1 times 2 giving 2, without the ball's
    // translation.
    BoundCounter = 7;
    sphere.SetTextureMode(kTextureLocal);
    EXPECT_EQ(Body(sphere),
              "object { // Ball\n  sphere <0,0,0>,1\n  Red\n  {\n    rotate <-0.000000, -0.000000, -45.000000>\n  }\n"
              "  bounding_box // Bound1\n    <-2.0, -2.0, -2.0>,<2.0, 2.0, 2.0>\n"
              "  shading_flags 22  // no cast_shadow\n  translate  <5.0, 0.0, 0.0>\n}\n");
    EXPECT_EQ(box->GetId(), 7);
    EXPECT_EQ(BoundCounter, 8);
}

// TextureLocal carries over from one export to the next, so the order of the captures matters: the
// GLOBAL one sets the state that the WORLD one then finds.
TEST_F(ExportWritersTest, PolyrayTextureSymbolByMode) {
    Texture* wood = scenetest::Plain("Wood");
    SceneTextures.Append(wood);
    Cube cube(1);
    cube.SetName("C");
    cube.SetTexture(wood);
    UsePolyray();
    // LOCAL and untransformed: the identifier alone.
    EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportTransforms(f); }), "Wood\n");
    // GLOBAL writes the inverse of the cube's transforms into the texture block, in reverse order:
    // translate by (-1, -2, -3), rotate by +10, scale by 1/2. The cube's own scale 2, rotate -10
    // and translate (1, 2, 3) follow and cancel them.
    cube.SetTextureMode(kTextureGlobal);
    cube.SetTranslate(Vector(1, 2, 3));
    cube.SetRotate(Vector(10, 0, 0));
    cube.SetScale(Vector(2, 1, 1));
    EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportTransforms(f); }),
              "Wood\n{\n  // Transform to global space\n  translate <-1.000000, -2.000000, -3.000000>\n"
              "  rotate <10.000000, 0.000000, 0.000000>\n  scale <1/2.000000, 1/1.000000, 1/1.000000>\n}\n"
              "scale <2.0, 1.0, 1.0>\nrotate <-10.0, -0.0, -0.0>\ntranslate  <1.0, 2.0, 3.0>\n");
    // WORLD keeps what the object before left: here GLOBAL.
    cube.SetTextureMode(kTextureWorld);
    // With neutral transforms there is nothing to undo, yet the empty braces remain. They tell the
    // kept GLOBAL state from LOCAL, which wrote "Wood" alone for an untransformed cube.
    cube.SetTranslate(Vector(0, 0, 0));
    cube.SetRotate(Vector(0, 0, 0));
    cube.SetScale(Vector(1, 1, 1));
    EXPECT_EQ(Capture([&](std::FILE* f) { cube.ExportTransforms(f); }), "Wood\n{\n}\n");
    EXPECT_EQ(TextureLocal, 0);
    // A symbol whose texture is gone writes nothing.
    cube.GetTextureRef()->SetTexture(nullptr);
    EXPECT_EQ(Capture([&](std::FILE* f) { cube.GetTextureRef()->Export(f); }), "");
}

TEST_F(ExportWritersTest, LightsAtTheirWorldPlaces) {
    // A point light inside a parent moved by (1, 0, 0).
    Cube holder(1);
    holder.SetTranslate(Vector(1, 0, 0));
    Matrix identity;
    MatIdentity(identity);
    // The holder's matrix must be current before the lamp is written, because the lamp's place is
    // taken through its parent: (0, 2, 3) moved by (1, 0, 0) gives (1, 2, 3).
    holder.UpdateMatrix(identity);
    Light lamp(2);
    lamp.SetName("Lamp");
    lamp.SetTranslate(Vector(0, 2, 3));
    lamp.SetParent(&holder);
    lamp.SetColor(1, 0.5f, 0.25f);
    EXPECT_EQ(Capture([&](std::FILE* f) { lamp.ExportLight(f); }),
              "light_source {   // Lamp\n  <1.000, 2.000, 3.000>\n  color rgb <1.000, 0.500, 0.250>\n}\n\n");
    // Declared and inside a parent: the body uses it.
    EXPECT_EQ(Capture([&](std::FILE* f) { lamp.ExportBody(f); }), "object { Lamp }\n");
    // A light that is referred to is written as a declaration followed by a use, so that
    // references can name it. RemoveReference below balances this call, as there is no ObjRef here
    // to do it.
    lamp.AddReference();
    EXPECT_EQ(Capture([&](std::FILE* f) { lamp.ExportLight(f); }),
              "#declare Lamp = light_source {\n  <1.000, 2.000, 3.000>\n  color rgb <1.000, 0.500, 0.250>\n}\n\n"
              "object { Lamp }\n\n");
    UsePolyray();
    EXPECT_EQ(Capture([&](std::FILE* f) { lamp.ExportLight(f); }),
              "define Lamp object {\nlight\n  <1.000, 0.500, 0.250>,   // Brightness\n"
              "  <1.000, 2.000, 3.000>  // Position\n}\n\nobject { Lamp }\n\n");
    lamp.RemoveReference();
    lamp.SetParent(nullptr);

    // A spot light aims at its local (0, 0, -1).
    ExportTarget = kExportPovray;
    // The aim is (0, 0, -1) taken to world space: from (0, 0, 5) it becomes (0, 0, 4). POV-Ray
    // names its angles, outer 15.0 and inner 7.5; Polyray takes bare numbers, inner first, so
    // there the order alone tells them apart.
    SpotLight spot(3);
    spot.SetName("Spot");
    spot.SetTranslate(Vector(0, 0, 5));
    MatIdentity(identity);
    spot.UpdateMatrix(identity);
    EXPECT_EQ(Capture([&](std::FILE* f) { spot.ExportLight(f); }),
              "light_source {   // Spotlight Spot\n  <0.000, 0.000, 5.000>\n  color  rgb <1.000, 1.000, 1.000>\n"
              "  spotlight\n    point_at  <0.000, 0.000, 4.000>\n"
              "    falloff   15.0  // outer radius (in deg)\n      radius    7.5  // inner radius\n}\n\n");
    UsePolyray();
    EXPECT_EQ(Capture([&](std::FILE* f) { spot.ExportLight(f); }),
              "spot_light // Spot\n  <1.000, 1.000, 1.000>,  // Color\n  <0.000, 0.000, 5.000>,  // Pos\n"
              "  <0.000, 0.000, 4.000>,  // At\n  1, 7.5, 15.0\n\n\n");
}

TEST_F(ExportWritersTest, AreaLightAxesAndPolyrayPlacement) {
    Matrix identity;
    MatIdentity(identity);
    AreaLight area(1);
    area.SetName("Panel");
    area.SetCounts(2, 3);
    area.UpdateMatrix(identity);
    const std::string wide = Capture([&](std::FILE* f) { area.ExportLight(f); });
    EXPECT_EQ(wide, "light_source { // Panel\n  <0.000, 0.000, 0.000>\n  color  rgb<1.000, 1.000, 1.000>\n"
                    "  area_light <2.000, 0.000, 0.000>, <0.000, 2.000, 0.000>, 2, 3\n  adaptive 1\n  jitter\n}\n\n\n");
    // One light along the first axis: an axis a twentieth as long.
    area.SetCounts(1, 3);
    EXPECT_NE(Capture([&](std::FILE* f) { area.ExportLight(f); }).find("area_light <0.100, 0.000, 0.000>"),
              std::string::npos);
    UsePolyray();
    area.SetRotate(Vector(0, 0, 30));
    area.SetTranslate(Vector(1, 2, 3));
    area.SetJitter(false);
    area.UpdateMatrix(identity);
    EXPECT_EQ(Capture([&](std::FILE* f) { area.ExportLight(f); }),
              "textured_light { // Panel\n  color  <1.000, 1.000, 1.000>\n  polygon 1, 3, 1, 0.00\n"
              "  translate <-0.5,0,-0.5>  // Center on origin\n  scale     <2,2,2>        // Scale to Unit\n"
              "  rotate    <-90,0,0>      // Turn onto XY\n  scale     <1,1,0.1>      // Flatten\n"
              "  scale <1.0, 1.0, 1.0>\n  rotate <0.0, -0.0, -30.0>\n  translate <1.0, 2.0, 3.0>\n}\n\n\n");
}

TEST_F(ExportWritersTest, CamerasOneLiveTheOthersCommentedOut) {
    // Both expected lengths fit 2/3 divided by tan(angle / 2): 0.6667 / 0.26795 = 2.4880 for 30
    // degrees and 0.6667 / 1 for 90. A narrower angle gives a longer direction.
    struct Lens {
        double angle;
        const char* direction;
    } lenses[] = {{30, "2.4880"}, {90, "0.6667"}};
    for (const Lens& lens : lenses) {
        Camera camera;
        camera.SetName("Cam");
        camera.SetAngle(lens.angle);
        const std::string text = Capture([&](std::FILE* f) { camera.ExportBody(f); });
        EXPECT_NE(text.find(std::string("direction <0.0,     0.0,  ") + lens.direction + ">"), std::string::npos)
            << text;
    }
    CameraList list;
    Camera* cams[3];
    for (int i = 0; i < 3; ++i) {
        cams[i] = new Camera();
        cams[i]->SetName(("Cam" + std::to_string(i + 1)).c_str());
        ASSERT_TRUE(list.Add(cams[i]));
    }
    // The current camera comes first and live, then the note, then the others in list order, each
    // inside a comment block of its own.
    const std::string text = Capture([&](std::FILE* f) { ExportCameras(list, f, cams[1]); });
    const size_t second = text.find("Camera Cam2"), note = text.find("//    Other cameras are commented out.\n");
    const size_t first = text.find("Camera Cam1"), third = text.find("Camera Cam3");
    // A missing Cam3 would make third npos, the largest size_t, and the check that first is less
    // than third would then pass for nothing.
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(second, note);
    EXPECT_LT(note, text.find("/*\ncamera {  //  Camera Cam1"));
    EXPECT_LT(first, third);
    EXPECT_NE(text.find("*/\n\n/*\ncamera {  //  Camera Cam3"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("*/\n\n"), text.size() - 4);
    // Without a current camera the first is live.
    const std::string plain = Capture([&](std::FILE* f) { ExportCameras(list, f, nullptr); });
    EXPECT_EQ(plain.find("camera {  //  Camera Cam1"), 0u);
    EXPECT_EQ(Capture([&](std::FILE* f) { ExportCameras(CameraList(), f, nullptr); }), "");
    // Link names stand as they are, but never end a comment block.
    Cube target(9);
    target.SetName("a*/b");
    cams[2]->SetLookAtLink(&target);
    EXPECT_NE(Capture([&](std::FILE* f) { ExportCameras(list, f, nullptr); }).find(" // Following a* /b\n}"),
              std::string::npos);
    // The target is declared after the list and so is destroyed before it; the link to it is cut
    // while both exist.
    cams[2]->SetLookAtLink(nullptr);
}

// The indent goes before the piece, not before each line: "a" gets four blanks and "b" gets none.
// The global is set back to 0 at the end, or later output would be shifted.
TEST_F(ExportWritersTest, PrinterIndentsOncePerPieceAndWritesLongPiecesWhole) {
    ExportIndent = 4;
    const std::string longName(500, 'n');
    EXPECT_EQ(Capture([&](std::FILE* f) { ExportPrint(f, "a\nb %s\n", longName.c_str()); }),
              "    a\nb " + longName + "\n");
    ExportIndent = 0;
}

// The extension keeps three characters at each count: in1 to in9, i10 to i99, then 100. names[i]
// belongs to count i + 1, as the counter starts at 1 and each call moves it on. The file part is
// lowered and the directory is not.
TEST_F(ExportWritersTest, IncludeNamesFollowTheSceneFile) {
    std::snprintf(ExportScenePath, sizeof ExportScenePath, "C:\\OUT\\My Scene.POV");
    IncludeCounter = 1;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        char name[dos::kMaxPath];
        MakeIncludeName(name, sizeof name);
        names.push_back(name);
    }
    EXPECT_EQ(names[0], "C:\\OUT\\my scene.in1");
    EXPECT_EQ(names[8], "C:\\OUT\\my scene.in9");
    EXPECT_EQ(names[9], "C:\\OUT\\my scene.i10");
    EXPECT_EQ(names[98], "C:\\OUT\\my scene.i99");
    EXPECT_EQ(names[99], "C:\\OUT\\my scene.100");
    // The literals are split because a C right after \x8E would be read as another hex digit. Byte
    // 0x8E turns into 0x84, so lowering reaches beyond the ASCII letters.
    EXPECT_STREQ(LowerFileName("AB\x8E" "C.IN1"), "ab\x84" "c.in1");
}

// The first piece of a Polyray union has no sign and later ones start with "+". The collinear
// triangle and the patch with a zero normal write nothing and must leave FirstPiece alone, or the
// first real triangle would begin with a "+" that joins it to nothing.
TEST_F(ExportWritersTest, TrianglesAndPatchesKeepTheFirstPieceOverDegenerateOnes) {
    const Vector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, far{2, 0, 0};
    const Vector up{0, 0, 1}, none{0, 0, 0};
    UsePolyray();
    StartUnion();
    const std::string text = Capture([&](std::FILE* f) {
        WriteTriangle(f, a, b, far);  // collinear
        WritePatch(f, a, none, b, up, c, up);
        WriteTriangle(f, a, b, c);
        WriteTriangle(f, c, b, a);
    });
    EXPECT_EQ(text,
              "    object { polygon 3, <   0.00000,    0.00000,    0.00000>, <   1.00000,    0.00000,    0.00000>, "
              "<   0.00000,    1.00000,    0.00000> }\n"
              "  + object { polygon 3, <   0.00000,    1.00000,    0.00000>, <   1.00000,    0.00000,    0.00000>, "
              "<   0.00000,    0.00000,    0.00000> }\n");
    StartUnion();
    EXPECT_EQ(Capture([&](std::FILE* f) { WritePatch(f, a, up, b, up, c, up); }),
              "    object {\n      patch\n      <0.00000, 0.00000, 0.00000>, <0.00000, 0.00000, 1.00000>,\n"
              "      <1.00000, 0.00000, 0.00000>, <0.00000, 0.00000, 1.00000>,\n"
              "      <0.00000, 1.00000, 0.00000>, <0.00000, 0.00000, 1.00000>\n    }\n");
    EXPECT_EQ(FirstPiece, 0);
    ExportTarget = kExportPovray;
    EXPECT_EQ(Capture([&](std::FILE* f) { WriteTriangle(f, a, b, c); }).find("    triangle { <   0.00000"), 0u);
}

// A file in the export directory is found in any case and returned bare, spelled as on disk. A DOS
// path to another directory turns into the full host path. Names that are not found, and empty
// ones, come back unchanged.
TEST_F(ExportWritersTest, ImageNamesAsTheRaytracerOpensThem) {
    dir.MakeDir("POV");
    dir.Write("POV/Marble.Tga", "x");
    dir.Write("maps/wood.tga", "x");
    std::snprintf(ExportDirectory, sizeof ExportDirectory, "%s", povDir.c_str());
    EXPECT_STREQ(ExportImageName("MARBLE.TGA"), "Marble.Tga");  // in the export directory, any case
    EXPECT_STREQ(ExportImageName("missing.tga"), "missing.tga");
    EXPECT_EQ(std::string(ExportImageName(dir.Dos("MAPS\\WOOD.TGA").c_str())), dir.Host("maps/wood.tga"));
    EXPECT_STREQ(ExportImageName(""), "");
}

// Creating "scene.inc" removes the older file whose name differs in case alone; on a
// case-sensitive disk the two would otherwise lie side by side.
TEST_F(ExportWritersTest, ExportFilesAreCreatedUnderTheirExactName) {
    dir.Write("POV/SCENE.INC", "old");
    std::FILE* file = CreateExportFile((povDir + "scene.inc").c_str());
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    EXPECT_TRUE(CloseExportFile(file));
    EXPECT_FALSE(dir.Exists("POV/SCENE.INC"));
    EXPECT_EQ(dir.Read("POV/scene.inc"), "new");
    // A file that takes no writes is no success.
    std::filesystem::create_symlink("/dev/full", dir.Host("POV/full.inc"));
    file = CreateExportFile((povDir + "full.inc").c_str());
    ASSERT_NE(file, nullptr);
    // These few bytes fit the stdio buffer, so fputs can succeed although /dev/full refuses the
    // data. The failure shows up when the buffer is flushed, which is why CloseExportFile has to
    // report it.
    std::fputs("lost", file);
    EXPECT_FALSE(CloseExportFile(file));
}

}  // namespace
