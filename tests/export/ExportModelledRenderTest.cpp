// A scene of every modelled kind, exported and rendered by its GO.BAT with
// the real POV-Ray: alone, in a group, in each CSG operation, nested,
// referenced, a UDO file made from a mesh and read back, and a height field
// from a Targa picture in the export directory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/HeightField.h"
#include "model/UserDefined.h"
#include "model/blob/Blob.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "platform/Screenshot.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/model/mesh/MeshTestSupport.h"

namespace {

using exporttest::ExportTest;
using exporttest::ReadTarga;

// An uncompressed true-colour Targa of a round hill, its height in red.
std::string HillTarga(int size) {
    // The 18 zero bytes are the Targa header. Byte 2 is the image type, bytes 12 and 14 the low
    // bytes of width and height, byte 16 the bits per pixel. The high bytes stay 0, so size has to
    // be below 256.
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(size);
    t[14] = static_cast<char>(size);
    t[16] = 24;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Offsets from the centre are fractions of the picture, so the hill has the same shape
            // at other sizes. For size 32, pixel (16, 16) gives h = 1 and red 255, while corner
            // (0, 0) gives exp(-6), about 0.0025, which truncates to red 0.
            double dx = (x - size / 2.0) / size, dy = (y - size / 2.0) / size;
            double h = std::exp(-12 * (dx * dx + dy * dy));
            // Targa stores a pixel as blue, green, red, so the two zeros come first and the height
            // goes last.
            t += '\0';
            t += '\0';
            t += static_cast<char>(static_cast<int>(h * 255));
        }
    }
    return t;
}

// Replaces the outline a new sweep starts with. The nodes share one set of flags, on-curve by
// default, so an outline with off-curve nodes has to be appended node by node, as Letter is.
// Clearing the wire flag marks a wire made from the old nodes as out of date.
void SetNodes(Sweep& sweep, const std::vector<std::pair<double, double>>& nodes, uint32_t flags = SweepNode::kOnCurve) {
    sweep.DeleteAll();
    for (const auto& n : nodes) sweep.Append(new SweepNode(n.first, n.second, flags));
    sweep.SetWireBuilt(false);
}

// Drops whatever components a new blob has, so that it holds exactly two spheres. With centres at
// x = -0.4 and 0.4 and radius 0.9 each reaches 0.5 past the middle, so their fields overlap and
// the two flow together.
Blob* Drops(const char* name) {
    auto* blob = new Blob();
    blob->SetName(name);
    blob->DeleteComponents();
    for (double x : {-0.4, 0.4}) {
        auto* ball = new BlobSphere();
        ball->SetRadius(0.9);
        ball->SetCentre(Vector(x, 0, 0));
        blob->AddComponent(ball);
    }
    return blob;
}

// Returns the pointer it was given with its own type, so an object can be created, named and
// passed on in one expression and still offers the methods of its class.
template <class T>
T* Named(T* object, const char* name) {
    object->SetName(name);
    return object;
}

// Both tests build the same scene and differ in the raytracer chosen before the build, so an
// object added here has to suit the POV-Ray and the Polyray checks alike.
class ExportModelledRenderTest : public ExportTest {
protected:

    // Uses ASSERT macros, which need a function returning void and on failure leave just this
    // function; the calling test goes on. The files are written before the objects that read them,
    // and BuildCompounds reads the same ones again.
    void BuildModelledScene() {
        Texture* red = Colour("Red", 0.9, 0.2, 0.1);
        Texture* green = Colour("Green", 0.2, 0.8, 0.3);
        Texture* blue = Colour("Blue", 0.2, 0.4, 0.9);
        Texture* gold = Colour("Gold", 0.9, 0.7, 0.2);

        PutOut("hill.tga", HillTarga(32));
        auto* field = Add(new HeightField(1), "Hill");
        // The picture was put out as hill.tga and is asked for in capitals. The Polyray test
        // expects the lower-case spelling in the scene.
        ASSERT_TRUE(field->SetFile("HILL.TGA"));
        field->SetWaterLevel(0.1f);
        field->SetScale(Vector(1.2, 1.2, 0.5));
        field->SetTranslate(Vector(-4, 3, 0.5));
        field->SetTexture(green);

        // A cube mesh, its UDO file and include, and the object reading it.
        dir.Write("BOX.RAW", meshtest::RawCube());
        auto* mesh = Add(new TriMesh(2), "Box mesh");
        ASSERT_TRUE(mesh->ReadRaw(dir.Dos("BOX.RAW").c_str()));
        mesh->BuildEdges();
        mesh->SetTranslate(Vector(-4.5, -1, 0));
        mesh->SetTexture(red);
        // The UDO file's include declares its mesh's identifier: a mesh
        // of its own, not in the scene.
        TriMesh source(20);
        source.SetName("Box source");
        ASSERT_TRUE(source.ReadRaw(dir.Dos("BOX.RAW").c_str()));
        source.BuildEdges();
        // The UDO file goes to the test's directory but its include goes to the export directory,
        // because the scene will name the include and the render test looks for it beside the
        // scene.
        ASSERT_TRUE(source.SaveUdoFile(dir.Dos("BOX.UDO").c_str(), (OutDir() + "BOXMESH.INC").c_str()));
        auto* udo = Add(new UserDefined(3), "Box udo");
        ASSERT_TRUE(udo->SetUdoFile(dir.Dos("BOX.UDO").c_str()));
        // The declared name is the source mesh's name with the space turned into an underscore,
        // "Box source" to Box_source. File and name are both set before LoadUdo, which finds its
        // section by them.
        ASSERT_TRUE(udo->SetDeclaredName("Box_source"));
        ASSERT_TRUE(udo->LoadUdo()) << udo->GetErrorText();
        udo->SetTranslate(Vector(-3, -1, 0));
        udo->SetTexture(blue);
        // A reference makes the exporter declare its target and write the copy by name. Mesh and
        // UDO get one each, placed 1.5 further forward than the original.
        auto* meshCopy = Add(new ObjRef(mesh), "Mesh copy");
        meshCopy->SetTranslate(Vector(-4.5, -2.5, 0));
        auto* udoCopy = Add(new ObjRef(udo), "Udo copy");
        udoCopy->SetTranslate(Vector(-3, -2.5, 0));

        auto* sheet = Add(new Patch(4), "Sheet");
        ASSERT_TRUE(sheet->CreateFlat(2, 1));
        sheet->GetPoint(5).GetCoords(dummy[0], dummy[1], dummy[2]);
        sheet->SetScale(Vector(0.5, 0.5, 0.5));
        sheet->SetTranslate(Vector(-1, 3, 0.2));
        sheet->SetTexture(gold);
        auto* tube = Add(new Patch(5), "Tube");
        ASSERT_TRUE(tube->CreateTube(1));
        tube->SetScale(Vector(0.5, 0.5, 0.5));
        tube->SetTranslate(Vector(1.5, 3, 0));
        tube->SetTexture(blue);
        auto* single = Add(new Patch(6), "Single");
        ASSERT_TRUE(single->CreateFlat(1, 1));
        single->SetScale(Vector(0.4, 0.4, 0.4));
        single->SetTranslate(Vector(3.5, 3, 0.3));
        single->SetTexture(red);
        // A new patch has no pieces until a Create call makes some. It must leave no trace in the
        // scene, which the render test checks by searching for No_pieces.
        Add(new Patch(7), "No pieces");
        auto* sheetCopy = Add(new ObjRef(sheet), "Sheet copy");
        sheetCopy->SetTranslate(Vector(-1, 4.5, 0.2));

        auto* prism = Add(new TransSweep(8), "Prism");
        prism->SetScale(Vector(0.6, 0.6, 1));
        prism->SetTranslate(Vector(-1, -1, 0));
        prism->SetTexture(gold);
        auto* letter = Add(new TransSweep(9), "Letter");
        // Six nodes, three of them off the curve. The first is a lone control point between two
        // corners. The next two follow each other, so the curve passes through their implied
        // midpoint: (1.5, 0) and (1, 1) give (1.25, 0.5). The Polyray test looks for this node
        // count as "contour 6".
        letter->DeleteAll();
        letter->Append(new SweepNode(-1, -1, SweepNode::kOnCurve));
        letter->Append(new SweepNode(0, -1.6, 0));
        letter->Append(new SweepNode(1, -1, SweepNode::kOnCurve));
        letter->Append(new SweepNode(1.5, 0, 0));
        letter->Append(new SweepNode(1, 1, 0));
        letter->Append(new SweepNode(-1, 1, SweepNode::kOnCurve));
        letter->SetSplineType(Sweep::kGlyph);
        letter->SetTop(0.5);
        letter->SetScale(Vector(0.6, 0.6, 1));
        letter->SetTranslate(Vector(1, -1, 0));
        letter->SetTexture(red);
        auto* vase = Add(new RotatSweep(10), "Vase");
        vase->SetSplineType(Sweep::kCubic);
        SetNodes(*vase, {{0, -1}, {0.8, -1}, {1.2, 0}, {0.6, 0.8}, {0.8, 1.2}});
        vase->SetScale(Vector(0.6, 0.6, 0.6));
        vase->SetTranslate(Vector(3, -1, 0.6));
        vase->SetTexture(blue);
        auto* cone = Add(new TaperSweep(11), "Spire");
        cone->SetSplineType(Sweep::kQuadratic);
        // The negative z scale turns the taper upside down. With the shift of 1.5, local height z
        // lands at 1.5 - 1.5 * z, so the tip at 0 goes to 1.5 and the wide end at 1 stands on 0.
        cone->SetScale(Vector(0.5, 0.5, -1.5));
        cone->SetTranslate(Vector(4.5, -1, 1.5));
        cone->SetTexture(green);
        auto* frustum = Add(new TaperSweep(12), "Frustum");
        // A bottom of 0.5 cuts off the tip, which leaves a second flat end. The shift of -0.5 in z
        // brings that cut end, at local height 0.5, down to 0.
        frustum->SetBottom(0.5);
        frustum->SetScale(Vector(0.5, 0.5, 1));
        frustum->SetTranslate(Vector(1, 1, -0.5));
        frustum->SetTexture(gold);
        auto* empty = Add(new TransSweep(13), "No nodes");
        // A new sweep comes with a default outline, the one Prism is drawn with, so the nodes have
        // to be deleted to get an empty one. The reference to it below must write nothing either.
        empty->DeleteAll();
        auto* vaseCopy = Add(new ObjRef(vase), "Vase copy");
        vaseCopy->SetTranslate(Vector(3, -2.5, 0.6));
        Add(new ObjRef(empty), "Nothing copy");

        BuildCompounds(red, green, blue, gold);

        auto* floor = Add(new Plane(14), "Floor");
        // Slightly under 0, so that undersides standing at height 0 do not share a plane with the
        // floor; a raytracer shows coinciding surfaces as speckles.
        floor->SetTranslate(Vector(0, 0, -0.01));
        floor->SetTexture(Colour("Grey", 0.6, 0.6, 0.6));
        auto* lamp = Add(new Light(15), "Lamp");
        lamp->SetTranslate(Vector(5, -10, 12));
        auto* fill = Add(new Light(16), "Fill");
        fill->SetTranslate(Vector(-8, -4, 8));
        fill->SetColor(0.5f, 0.5f, 0.5f);
        auto* camera = new Camera();
        camera->SetName("View");
        camera->SetLocation(Vector(0, -16, 10));
        camera->SetAngle(45);
        camera->SetLookAt(Vector(0, 0.5, 0));
        SceneCameras.Add(camera);
    }

    // A back row: every modelled kind in one group, a modelled kind in each
    // CSG operation, a CSG nested in a group, and references to them.
    void BuildCompounds(Texture* red, Texture* green, Texture* blue, Texture* gold) {
        // The members are handed to the group and not added to the scene, so they are written as
        // part of it. Their positions are relative to the group, which is moved as a whole and
        // gets one texture for members that set none. BOX.RAW, BOX.UDO and the hill picture must
        // exist by now.
        auto* kinds = Add(new Group(40), "Kinds");
        Blob* blob = Drops("Kinds blob");
        blob->SetScale(Vector(0.4, 0.4, 0.4));
        blob->SetTranslate(Vector(-1.5, 0, 0.4));
        kinds->AddChild(blob);
        auto* mesh = Named(new TriMesh(41), "Kinds mesh");
        // The edges are not built here, since the export takes its triangles from the mesh and
        // needs no wire.
        ASSERT_TRUE(mesh->ReadRaw(dir.Dos("BOX.RAW").c_str()));
        mesh->SetScale(Vector(0.4, 0.4, 0.4));
        mesh->SetTranslate(Vector(-0.5, 0, 0.4));
        kinds->AddChild(mesh);
        auto* sweep = Named(new TransSweep(42), "Kinds sweep");
        sweep->SetScale(Vector(0.4, 0.4, 0.8));
        sweep->SetTranslate(Vector(0.5, 0, 0));
        kinds->AddChild(sweep);
        auto* patch = Named(new Patch(43), "Kinds patch");
        ASSERT_TRUE(patch->CreateFlat(2, 1));
        patch->SetScale(Vector(0.3, 0.3, 0.3));
        patch->SetTranslate(Vector(1.5, 0, 0.3));
        kinds->AddChild(patch);
        auto* udo = Named(new UserDefined(44), "Kinds udo");
        ASSERT_TRUE(udo->SetUdoFile(dir.Dos("BOX.UDO").c_str()));
        ASSERT_TRUE(udo->SetDeclaredName("Box_source"));
        ASSERT_TRUE(udo->LoadUdo()) << udo->GetErrorText();
        udo->SetScale(Vector(0.4, 0.4, 0.4));
        udo->SetTranslate(Vector(2.5, 0, 0.4));
        kinds->AddChild(udo);
        auto* field = Named(new HeightField(45), "Kinds hill");
        ASSERT_TRUE(field->SetFile("HILL.TGA"));
        field->SetScale(Vector(0.5, 0.5, 0.3));
        field->SetTranslate(Vector(-2.5, 0, 0.3));
        kinds->AddChild(field);
        // An empty group inside a filled one must vanish from the union without spoiling the text
        // around it.
        kinds->AddChild(Named(new Group(46), "Kinds empty"));
        kinds->SetTranslate(Vector(-0.5, 6, 0));
        kinds->SetTexture(gold);
        auto* kindsCopy = Add(new ObjRef(kinds), "Kinds copy");
        kindsCopy->SetTranslate(Vector(-0.5, 8, 0));

        const char* names[] = {"Joined", "Common", "Carved", "Melted"};
        Texture* colours[] = {red, green, blue, gold};
        Csg* csgs[4] = {};
        // The operation is also the index into names, colours and csgs, so the tables have to keep
        // the order union, intersection, difference, merge. For op = 2 this makes Carved in blue
        // with number 52, its box 62, at x = -3 + 2 * 2 = 1.
        for (int32_t op = Csg::kUnion; op <= Csg::kMerge; ++op) {
            auto* csg = new Csg(50 + op);
            csg->SetName(names[op]);
            ASSERT_TRUE(csg->SetOperation(op));
            auto* box = Named(new Cube(60 + op), (std::string(names[op]) + " box").c_str());
            box->SetScale(Vector(0.4, 0.4, 0.4));
            // The box goes in before the blob because a difference cuts the later members out of
            // the first: Carved is the box less the blob.
            csg->AddChild(box);
            Blob* drops = Drops((std::string(names[op]) + " blob").c_str());
            drops->SetScale(Vector(0.5, 0.5, 0.5));
            drops->SetTranslate(Vector(0, 0, 0.4));
            csg->AddChild(drops);
            csg->SetTranslate(Vector(-3 + 2 * op, 10, 0.5));
            csg->SetTexture(colours[op]);
            csgs[op] = csg;
        }
        // The difference is left out of this list because it belongs to the group below; adding it
        // here too would put one object in two places.
        for (int32_t op : {Csg::kUnion, Csg::kIntersection, Csg::kMerge}) Add(csgs[op], names[op]);
        // The difference nested in a group, beside a sweep.
        auto* outer = Add(new Group(70), "Outer");
        outer->AddChild(csgs[2]);
        auto* post = Named(new RotatSweep(71), "Outer post");
        post->SetScale(Vector(0.2, 0.2, 0.6));
        post->SetTranslate(Vector(0, 0.8, 0.6));
        outer->AddChild(post);
        // The target lies inside another group, so it has to be declared ahead of that group. The
        // group and this copy can then both use it by name.
        auto* carvedCopy = Add(new ObjRef(csgs[2]), "Carved copy");
        carvedCopy->SetTranslate(Vector(5, 10, 0.5));
        Add(new Group(72), "Empty group");
        auto* hollow = Add(new Csg(73), "Hollow");
        hollow->AddChild(Named(new Blob(), "Hollow blob"));
        // The blob is emptied after it has joined the CSG, and the lone child is fetched with
        // index 1. A CSG whose one member has nothing to write must itself write nothing, and so
        // must the reference to it.
        static_cast<Blob*>(hollow->GetChild(1))->DeleteComponents();
        Add(new ObjRef(hollow), "Hollow copy");
    }

    double dummy[3] = {};
};

TEST_F(ExportModelledRenderTest, EveryModelledKindRendersAt320x240) {
    BuildModelledScene();
    ASSERT_TRUE(Export());
    const std::string scene = Out("SCENE.POV");
    // Every include the scene names was written beside it, under that name.
    for (size_t at = scene.find("#include \""); at != std::string::npos; at = scene.find("#include \"", at + 1)) {
        // The search text is 10 characters long, so the name starts at at + 10 and ends before the
        // next quote. For #include "scene.in1" at position 0 the closing quote is at 19, and 19 -
        // 10 - 0 = 9 characters are taken.
        const std::string name = scene.substr(at + 10, scene.find('"', at + 10) - at - 10);
        EXPECT_TRUE(OutExists(name)) << name;
    }
    // Objects with nothing to render must not appear even as a name, since a reference to an
    // undeclared name would stop POV-Ray. The names are searched with underscores, as the exporter
    // writes them.
    EXPECT_EQ(scene.find("No_pieces"), std::string::npos);
    EXPECT_EQ(scene.find("No_nodes"), std::string::npos);
    EXPECT_EQ(scene.find("Nothing_copy"), std::string::npos);
    EXPECT_EQ(scene.find("Empty_group"), std::string::npos);
    EXPECT_EQ(scene.find("Kinds_empty"), std::string::npos);
    EXPECT_EQ(scene.find("Hollow"), std::string::npos);
    // Joined, Common and Melted have no reference, so they stand in place with the name as a
    // comment. Kinds and Carved are referenced and therefore declared. The last two strings show
    // members of the group used by their declared names.
    for (const char* block : {"#declare Kinds = union {", "union { // Joined", "intersection { // Common",
                              "#declare Carved = difference {", "merge { // Melted", "object { Carved }",
                              "object { Kinds_udo_Ref }", "object { Kinds_hill }"}) {
        EXPECT_NE(scene.find(block), std::string::npos) << block;
    }
    ExpectGoBatRenders("SCENE", "");
    ExpectPictureKept("export-modelled.png");
}

TEST_F(ExportModelledRenderTest, PolyrayScenesOfEveryModelledKindWriteTheirIncludes) {
    // Comes before the build, so that the files put out and the include of the UDO land in the
    // directory Polyray's export uses.
    UsePolyray();
    BuildModelledScene();
    ASSERT_TRUE(Export());
    const std::string scene = Out("SCENE.PI");
    // Polyray's include has no # sign. The leading newline ties the match to the start of a line
    // and brings the search text to 10 characters, so the offsets are those of the POV-Ray test.
    for (size_t at = scene.find("\ninclude \""); at != std::string::npos; at = scene.find("\ninclude \"", at + 1)) {
        const std::string name = scene.substr(at + 10, scene.find('"', at + 10) - at - 10);
        if (name == "boxmesh.inc") continue;  // the user's include, made for POV-Ray
        EXPECT_TRUE(OutExists(name)) << name;
    }
    EXPECT_NE(scene.find("glyph 1 contour 6,"), std::string::npos);
    EXPECT_NE(scene.find("height_field       \"hill.tga\""), std::string::npos) << scene;
    // Every word the writers of the modelled kinds emit is reserved.
    EXPECT_EQ(UnreservedPolyrayWords(), "");
}

}  // namespace
