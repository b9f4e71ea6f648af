// The writers of the modelled objects: height field, user-defined object,
// triangle mesh with its include and UDO files, bezier patch and the three
// sweeps, for both raytracers, as text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Matrix.h"
#include "model/HeightField.h"
#include "model/UserDefined.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "model/sweep/RotatSweep.h"
#include "model/sweep/TaperSweep.h"
#include "model/sweep/TransSweep.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/model/mesh/MeshTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

using exporttest::ExpectGolden;
using exporttest::ExportTest;
using scenetest::Capture;

// Counts matches that do not overlap, going on behind each one found. The text searched for must
// not be empty, as the search would then stay in place. A match may lie inside a longer word:
// "triangle {" is also found in "smooth_triangle {".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// One outline node as plain data; on tells a point the curve passes through from a control point
// beside it.
struct SweepNodeSpec {
    double x, y;
    bool on;
};

// Takes the on-curve flag node by node, which glyph outlines need. The default outline is deleted
// first, and the wire is marked as not built because it belonged to the old nodes.
void SetNodes(Sweep& sweep, const std::vector<SweepNodeSpec>& nodes) {
    sweep.DeleteAll();
    for (const SweepNodeSpec& n : nodes) {
        sweep.Append(new SweepNode(n.x, n.y, n.on ? uint32_t{SweepNode::kOnCurve} : uint32_t{0}));
    }
    sweep.SetWireBuilt(false);
}

// Runs the writers on single objects without a whole export. It therefore has to set the globals
// an export would set up itself: the scene path, the export directory, the include counter, the
// list of files already included and the two flags.
class ExportModelledTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        ClearIncludedFiles();
        // The counter supplies the number in the next include name, so 1 makes the first file
        // scene.in1, the name the tests read.
        IncludeCounter = 1;
        ExportFailed = 0;
        ForceDeclare = 0;
        // The per-object includes go beside this scene file.
        scenePath = povDir + "SCENE.POV";
        std::snprintf(ExportScenePath, sizeof ExportScenePath, "%s", scenePath.c_str());
        std::snprintf(ExportDirectory, sizeof ExportDirectory, "%s", povDir.c_str());
    }
    // The list of included files and the scene path are global and outlive the fixture. They are
    // cleared before the base class takes down its own part, so the next test starts with neither.
    void TearDown() override {
        ClearIncludedFiles();
        ExportScenePath[0] = 0;
        ExportTest::TearDown();
    }

    // A fresh export of one object's body.
    std::string Body(Obj& object) {
        Matrix identity;
        MatIdentity(identity);
        object.UpdateMatrix(identity);
        object.ClearDeclared();
        return Capture([&](std::FILE* f) { object.ExportBody(f); });
    }
    // The body with the include file it wrote (the next counter's).
    std::string BodyAndInclude(Obj& object, const char* include = "scene.in1") {
        std::string text = Body(object);
        return text + "---- " + include + "\n" + Out(include);
    }
    // A mesh of triangles in a row along x.
    void FillStrip(TriMesh& mesh, int triangles) {
        ASSERT_TRUE(mesh.Allocate(triangles, 3 * triangles));
        for (int i = 0; i < triangles; ++i) {
            ASSERT_GE(mesh.AddTriangle(Vector(i, 0, 0), Vector(i + 1, 0, 0), Vector(i, 1, 0)), 0);
        }
        mesh.SetLoaded(true);
    }
    std::string Log() const { return dir.Read("ZOBRA.ERR"); }

    std::string scenePath;
};

// ---- Height field -----------------------------------------------------------------------

TEST_F(ExportModelledTest, HeightFieldTypesNamesAndBothSyntaxes) {
    struct Case {
        const char* file;
        bool smooth;
        float water;
        bool parent;
    } cases[] = {
        {"mountain.tga", false, 0.0f, false},
        {"c:\\maps\\hills.gif", true, 0.25f, false},
        {"land.pot", false, 0.5f, true},
        {"terrain.png", false, 0.0f, false},
        {"noext", false, 0.0f, false},
    };
    std::string text;
    for (const Case& c : cases) {
        HeightField field(1);
        field.SetName("Land");
        ASSERT_TRUE(field.SetFile(c.file));
        field.SetSmooth(c.smooth);
        field.SetWaterLevel(c.water);
        field.SetTranslate(Vector(0, 0, 1));
        Cube owner(2);
        if (c.parent) field.SetParent(&owner);
        for (uint16_t target : {kExportPovray, kExportPolyray}) {
            ExportTarget = target;
            text += std::string("==== ") + c.file + (target == kExportPovray ? " POV-Ray\n" : " Polyray\n");
            text += Body(field);
            EXPECT_TRUE(field.IsDeclared());
        }
        // The owner was created after the field and is destroyed before it, so the field must let
        // go of its parent here.
        field.SetParent(nullptr);
    }
    ExpectGolden(Portable(text), "modelled-heightfield.txt");
}

// ---- User-defined object ----------------------------------------------------------------

TEST_F(ExportModelledTest, UserDefinedIncludesOncePerSceneWhateverTheCase) {
    UserDefined first(1), second(2), unnamed(3);
    first.SetName("Knot");
    second.SetName("Knot 2");
    unnamed.SetName("Lost");
    ASSERT_TRUE(first.SetIncludeFile("a.inc"));
    // The same file in other letters. The include list compares names without regard to case, so
    // the second body has no include line; a repeated one would declare the mesh twice.
    ASSERT_TRUE(second.SetIncludeFile("A.INC"));
    first.SetDeclaredName("KnotMesh");
    second.SetDeclaredName("KnotMesh");
    unnamed.SetDeclaredName("LostMesh");
    second.SetScale(Vector(2, 2, 2));
    Cube group(4);
    // A parent is what makes the POV-Ray body of the second object a declaration, Knot_2_Ref,
    // where the first stands in place. In Polyray both are written in place.
    second.SetParent(&group);
    std::string text = Body(first);
    text += Body(second);
    EXPECT_EQ(text,
              "#include \"a.inc\"\n\nobject {\n  KnotMesh\n}\n"
              "#declare Knot_2_Ref = object {\n  KnotMesh\n  scale 2.0\n}\n");
    // A declared one is used through its _Ref name.
    EXPECT_EQ(Capture([&](std::FILE* f) { first.ExportBody(f); }), "object { Knot_Ref }\n");
    // Without its include file: the marker, and the object stays undeclared.
    EXPECT_EQ(Body(unnamed), "Error: Name of include file for 'Lost' not known!\n");
    EXPECT_FALSE(unnamed.IsDeclared());
    second.SetParent(nullptr);

    UsePolyray();
    // The list still holds a.inc from the POV-Ray half. Without clearing it the Polyray text would
    // lack its include line.
    ClearIncludedFiles();
    std::string polyray = Body(first);
    polyray += Body(second);
    EXPECT_EQ(polyray,
              "include \"a.inc\"\n\nobject {\n  KnotMesh\n}\nobject {\n  KnotMesh\n  scale <2.0, 2.0, 2.0>\n}\n");
}

TEST_F(ExportModelledTest, AReferencedUserDefinedObjectIsDeclaredAsItsRef) {
    auto* udo = Add(new UserDefined(1), "Knot");
    udo->SetIncludeFile("KNOT.INC");
    udo->SetDeclaredName("KnotMesh");
    udo->SetTranslate(Vector(0, 0, 2));
    auto* ref = Add(new ObjRef(udo), "Knot copy");
    // The writers are called directly here and not through Body, so the declared marks are cleared
    // by hand, and again before the second raytracer.
    udo->ClearDeclared();
    ref->ClearDeclared();
    EXPECT_EQ(Capture([&](std::FILE* f) { udo->ExportDeclaration(f); }),
              "#include \"knot.inc\"\n\n#declare Knot_Ref = object {\n  KnotMesh  translate  2.0*z\n}\n");
    // The comment in the POV-Ray text uses the name with an underscore and adds the target, while
    // Polyray's keeps the space and leaves the target out.
    EXPECT_EQ(Capture([&](std::FILE* f) { ref->ExportBody(f); }), "object { // Knot_copy->Knot\n  Knot_Ref\n}\n");
    UsePolyray();
    ClearIncludedFiles();
    udo->ClearDeclared();
    ref->ClearDeclared();
    EXPECT_EQ(Capture([&](std::FILE* f) { udo->ExportDeclaration(f); }),
              "include \"knot.inc\"\n\ndefine Knot_Ref\nobject {\n  KnotMesh  translate  <0.0, 0.0, 2.0>\n}\n");
    EXPECT_EQ(Capture([&](std::FILE* f) { ref->ExportBody(f); }), "Knot_Ref { // Knot copy \n}\n");
}

// ---- Triangle mesh ----------------------------------------------------------------------

TEST_F(ExportModelledTest, MeshIncludeStepsAndPolyrayRaw) {
    TriMesh mesh(1);
    mesh.SetName("Strip");
    FillStrip(mesh, 10);
    mesh.SetRotate(Vector(0, 0, 45));
    EXPECT_EQ(mesh.CountExportSteps(), 3);
    // The writer reports its progress to the topmost status window, so one has to be open during
    // the export. The count it reaches must equal the steps announced by CountExportSteps, here 3
    // for 10 triangles.
    StatusOpen(100, "export");
    std::string text = "==== POV-Ray\n" + BodyAndInclude(mesh);
    EXPECT_EQ(StatusTop()->GetCount(), 3);
    StatusClose();
    EXPECT_EQ(Count(Out("scene.in1"), "triangle {"), 10u);
    UsePolyray();
    // Polyray reads the triangles from a RAW file and gets no include with them, so the mesh has
    // to know the name of one.
    ASSERT_TRUE(mesh.SetRawFile("strip.raw"));
    text += "==== Polyray\n" + Body(mesh);
    ExpectGolden(Portable(text), "modelled-mesh.txt");
}

TEST_F(ExportModelledTest, EveryMeshBodyTakesTheNextIncludeName) {
    TriMesh mesh(1);
    mesh.SetName("M");
    FillStrip(mesh, 1);
    std::string names;
    // Body clears the declared mark on each turn, so the same mesh is written in full ten times
    // and takes a new file each time. The tenth name drops the n, scene.i10, because a DOS
    // extension has room for three characters.
    for (int i = 0; i < 10; ++i) {
        std::string body = Body(mesh);
        names += body.substr(0, body.find('\n')) + "\n";
    }
    EXPECT_EQ(names,
              "#include \"scene.in1\"\n#include \"scene.in2\"\n#include \"scene.in3\"\n#include \"scene.in4\"\n"
              "#include \"scene.in5\"\n#include \"scene.in6\"\n#include \"scene.in7\"\n#include \"scene.in8\"\n"
              "#include \"scene.in9\"\n#include \"scene.i10\"\n");
    EXPECT_TRUE(OutExists("scene.i10"));
}

TEST_F(ExportModelledTest, MeshWithoutTrianglesStaysUndeclaredAndItsReferenceWritesNothing) {
    auto* mesh = Add(new TriMesh(1), "Empty");
    auto* ref = Add(new ObjRef(mesh), "Empty copy");
    mesh->ClearDeclared();
    ref->ClearDeclared();
    // The reference is asked after its target, as in a real export. Finding the target undeclared
    // it must stay silent, as its name would stand for nothing in the scene.
    const std::string declared = Capture([&](std::FILE* f) {
        mesh->ExportDeclaration(f);
        ref->ExportDeclaration(f);
    });
    EXPECT_EQ(declared, "// Trianglemesh Empty: triangles not loaded.\n");
    EXPECT_FALSE(mesh->IsDeclared());
    EXPECT_FALSE(ref->IsDeclared());
    EXPECT_EQ(Capture([&](std::FILE* f) { ref->ExportBody(f); }), "");
    // Polyray without a RAW file has nothing to read either.
    UsePolyray();
    EXPECT_EQ(Body(*mesh), "");
}

TEST_F(ExportModelledTest, AReferencedMeshIsDeclaredThroughItsBody) {
    auto* mesh = Add(new TriMesh(1), "Strip");
    FillStrip(*mesh, 2);
    auto* ref = Add(new ObjRef(mesh), "Strip copy");
    mesh->ClearDeclared();
    ref->ClearDeclared();
    // The declaration is made from the mesh's ordinary body: the include supplies Strip_Raw, and
    // Strip is built on it. The reference and the later body then use Strip by name and write no
    // second include.
    const std::string text = Capture([&](std::FILE* f) {
        mesh->ExportDeclaration(f);
        ref->ExportBody(f);
        mesh->ExportBody(f);
    });
    EXPECT_EQ(text,
              "#include \"scene.in1\"\n#declare Strip = object {\n  Strip_Raw\n}\n"
              "object { // Strip_copy->Strip\n  Strip\n}\n"
              "object { Strip }\n");
    // The declaration must leave this global as SetUp did, or it would change how later bodies are
    // written.
    EXPECT_EQ(ForceDeclare, 0);
}

TEST_F(ExportModelledTest, AnIncludeThatCannotBeCreatedIsLoggedAndFailsTheExport) {
    auto* mesh = Add(new TriMesh(1), "Strip");
    FillStrip(*mesh, 2);
    // A directory where the include file would go.
    dir.MakeDir("POV/scene.in1");
    EXPECT_FALSE(Export());
    EXPECT_NE(Log().find("TRIMESH: Cannot open INC file " + povDir + "scene.in1"), std::string::npos) << Log();
    // The scene file refers to it all the same.
    EXPECT_NE(Out("SCENE.POV").find("#include \"scene.in1\""), std::string::npos);
}

// ---- The mesh's UDO file ----------------------------------------------------------------

class SaveUdoTest : public ExportModelledTest {
protected:
    // A flat 3 x 3 grid (16 vertices; its 12 outline edges are feature
    // edges) and a closed tetrahedron (4 vertices) whose edges are not at
    // the angle: 12 of 20 vertices are used.
    void FillGridAndTetrahedron(TriMesh& mesh) {
        std::string raw = meshtest::RawGrid(3, 3);
        const Vector a(10, 0, 0), b(11, 0, 0), c(10, 1, 0), d(10, 0, 1);
        raw += meshtest::RawLine(a, c, b) + meshtest::RawLine(a, b, d) + meshtest::RawLine(a, d, c) +
               meshtest::RawLine(b, c, d);
        dir.Write("GRID.RAW", raw);
        mesh.SetEdgeAngle(130);
        ASSERT_TRUE(mesh.ReadRaw(dir.Dos("GRID.RAW").c_str()));
        mesh.BuildEdges();
    }
};

TEST_F(SaveUdoTest, TwelveOfTwentyVerticesReadBackAsTheSameWire) {
    TriMesh mesh(1);
    mesh.SetName("Grid 1");
    FillGridAndTetrahedron(mesh);
    ASSERT_EQ(mesh.GetVertexCount(), 20);
    UsePolyray();  // the include is POV-Ray's whatever the target
    // The path makes a detour through OUT and back, yet the UDO file must name its include as
    // plain grid.inc, which the read-back below confirms.
    ASSERT_TRUE(mesh.SaveUdoFile(dir.Dos("GRID.UDO").c_str(), dir.Dos("OUT\\..\\GRID.INC").c_str()));
    const std::string udo = dir.Read("GRID.UDO");
    ExpectGolden(udo + "---- grid.inc\n" + dir.Read("grid.inc"), "modelled-udo.txt");
    EXPECT_NE(udo.find("[Grid_1:Vertices]\n12\n"), std::string::npos);
    EXPECT_EQ(Count(udo, "   ; "), 2u);
    // Saving opens a status window of its own, and it must be closed again on return.
    EXPECT_EQ(StatusTop(), nullptr);

    UserDefined back(2);
    ASSERT_TRUE(back.SetUdoFile(dir.Dos("GRID.UDO").c_str()));
    ASSERT_TRUE(back.SetDeclaredName("Grid_1"));
    ASSERT_TRUE(back.LoadUdo()) << back.GetErrorText();
    EXPECT_STREQ(back.GetIncludeFile(), "grid.inc");
    ASSERT_EQ(back.GetEdgeCount(), mesh.GetEdgeList().GetCount());
    // The UDO file holds the 12 used vertices under new numbers, so indices cannot be compared
    // with the mesh's. The edges keep their order, and each is checked by the coordinates of its
    // two ends.
    for (int32_t e = 0; e < back.GetEdgeCount(); ++e) {
        int32_t a, b;
        mesh.GetEdgeList().Get(e, a, b);
        const MeshVertex& va = mesh.GetVertexList().Get(a);
        const MeshVertex& vb = mesh.GetVertexList().Get(b);
        EXPECT_EQ(back.GetVertices()[back.GetEdges()[e].first], Vector(va.x, va.y, va.z)) << e;
        EXPECT_EQ(back.GetVertices()[back.GetEdges()[e].second], Vector(vb.x, vb.y, vb.z)) << e;
    }
}

TEST_F(SaveUdoTest, MeshWithoutEdgesAndAnIncludeThatCannotBeCreated) {
    TriMesh mesh(1);
    mesh.SetName("Strip");
    FillStrip(mesh, 2);
    // Nothing has built the edges of this strip. The wire sections of the UDO file are therefore
    // empty, while the include still gets both triangles, as it does not depend on edges.
    ASSERT_EQ(mesh.GetEdgeList().GetCount(), 0);
    ASSERT_TRUE(mesh.SaveUdoFile(dir.Dos("S.UDO").c_str(), dir.Dos("S.INC").c_str()));
    EXPECT_NE(dir.Read("S.UDO").find("[Strip:Vertices]\n0\n[Strip:Edges]\n0\n\n[End]\n\n"), std::string::npos);
    EXPECT_EQ(Count(dir.Read("s.inc"), "triangle {"), 2u);

    dir.MakeDir("BLOCK.INC");
    // Two kinds of failure. With the include blocked the call returns false, but the UDO file is
    // complete down to its end mark. In the second call the directory NO does not exist, so the
    // UDO file itself cannot be created. Neither may leave a status window open.
    EXPECT_FALSE(mesh.SaveUdoFile(dir.Dos("T.UDO").c_str(), dir.Dos("BLOCK.INC").c_str()));
    EXPECT_NE(dir.Read("T.UDO").find("\n[End]\n\n"), std::string::npos);
    EXPECT_FALSE(mesh.SaveUdoFile(dir.Dos("NO\\T.UDO").c_str(), dir.Dos("T2.INC").c_str()));
    EXPECT_EQ(StatusTop(), nullptr);
}

// ---- Bezier patch -----------------------------------------------------------------------

TEST_F(ExportModelledTest, PatchOfOneAndTwoPiecesInBothSyntaxes) {
    std::string text;
    for (int pieces : {1, 2}) {
        Patch patch(1);
        patch.SetName("Sheet");
        ASSERT_TRUE(patch.CreateFlat(pieces, 1));
        patch.SetTranslate(Vector(0, 0, 0.5));
        EXPECT_EQ(patch.CountExportSteps(), pieces);
        for (uint16_t target : {kExportPovray, kExportPolyray}) {
            ExportTarget = target;
            StatusOpen(100, "export");
            text += "==== " + std::to_string(pieces) + (target == kExportPovray ? " POV-Ray\n" : " Polyray\n");
            text += Body(patch);
            // A single piece in Polyray is written without reporting a step; the other three
            // combinations report one step a piece.
            EXPECT_EQ(StatusTop()->GetCount(), target == kExportPolyray && pieces == 1 ? 0 : pieces);
            StatusClose();
        }
    }
    ExpectGolden(text, "modelled-patch.txt");
}

TEST_F(ExportModelledTest, AMissingControlPointIsLeftOutAndLogged) {
    Patch patch(1);
    patch.SetName("Torn");
    ASSERT_TRUE(patch.CreateFlat(1, 1));
    // Entry [j][i] = [2][1]: the point of row 1, column 2.
    patch.GetPiece(0)->SetPointIndex(2, 1, 100000);
    const std::string text = Body(patch);
    // Sixteen points have 15 separators between them. Leaving out one point that is not the last
    // takes one separator with it, so 14 remain and the list still reads correctly. The 6 in the
    // log line is 4 * row 1 + column 2.
    EXPECT_EQ(Count(text, ">, "), 14u);
    EXPECT_NE(Log().find("No Point [2][1]  (6)"), std::string::npos) << Log();
}

TEST_F(ExportModelledTest, PatchWithoutPiecesWritesNothingAndStaysUndeclared) {
    auto* patch = Add(new Patch(1), "Nothing");
    auto* ref = Add(new ObjRef(patch), "Nothing copy");
    patch->ClearDeclared();
    ref->ClearDeclared();
    // The reference is declared before its target is written, so it is the first to meet the empty
    // patch. No call may write even a comment here, unlike the mesh without triangles.
    EXPECT_EQ(Capture([&](std::FILE* f) {
                  ref->ExportDeclaration(f);
                  patch->ExportBody(f);
                  ref->ExportBody(f);
              }),
              "");
    EXPECT_FALSE(patch->IsDeclared());
}

// ---- Sweeps -----------------------------------------------------------------------------

TEST_F(ExportModelledTest, DefaultSweepsWriteTheirWallsAndCaps) {
    struct Case {
        const char* what;
        Sweep* sweep;
        size_t flat, smooth;
    };
    TransSweep trans(1);
    trans.SetName("Prism");
    TaperSweep taper(2);
    taper.SetName("Pyramid");
    RotatSweep rotat(3);
    rotat.SetName("Vase");
    // The 96 of the vase is 16 sectors of 6 triangles, two for each of three profile pieces. The
    // wall triangles of a rotational sweep are smooth ones, so its flat count is 0.
    std::string text;
    // Translational: 8 walls, 2 x 2 caps; tapered from 0: 4 walls, 2 top caps.
    for (const Case& c : {Case{"trans", &trans, 12, 0}, Case{"taper", &taper, 6, 0}, Case{"rotat", &rotat, 0, 96}}) {
        SCOPED_TRACE(c.what);
        // Each sweep has to write scene.in1 anew, as that is the file read and counted below.
        IncludeCounter = 1;
        const std::string body = BodyAndInclude(*c.sweep);
        // The leading spaces keep "smooth_triangle {" out of the flat count.
        EXPECT_EQ(Count(Out("scene.in1"), "    triangle {"), c.flat);
        EXPECT_EQ(Count(Out("scene.in1"), "smooth_triangle {"), c.smooth);
        text += std::string("==== ") + c.what + "\n" + body;
    }
    ExpectGolden(text, "modelled-sweeps-pov.txt");
}

TEST_F(ExportModelledTest, RotationalProfileFromTheAxisWritesOneTriangleASectorFirst) {
    RotatSweep vase(1);
    vase.SetName("Bowl");
    SetNodes(vase, {{0, -1, true}, {2, -0.5, true}, {2, 0.5, true}, {1, 1, true}});
    Body(vase);
    // The profile starts on the axis, so its first piece narrows to a point and needs one triangle
    // a sector where the other two need two: 1 + 2 + 2 = 5, and 5 * 16 sectors = 80.
    EXPECT_EQ(Count(Out("scene.in1"), "smooth_triangle {"), 80u);
    // A profile too short for its spline has no pieces.
    vase.SetSplineType(Sweep::kCubic);
    // Two nodes do not make one cubic piece. The body is still written and its include created,
    // but without triangles, and the step count is 0.
    SetNodes(vase, {{1, 0, true}, {2, 1, true}});
    IncludeCounter = 1;
    Body(vase);
    EXPECT_EQ(Count(Out("scene.in1"), "smooth_triangle {"), 0u);
    EXPECT_EQ(vase.CountExportSteps(), 0);
}

TEST_F(ExportModelledTest, CurvedOutlinesOfEachSplineKind) {
    const std::vector<SweepNodeSpec> square = {{-1, -1, true}, {1, -1, true}, {1, 1, true}, {-1, 1, true}};
    // A glyph: on-curve corners, one off-curve node between two on-curve
    // ones and two off-curve nodes with their implied midpoint.
    const std::vector<SweepNodeSpec> glyph = {{-1, -1, true}, {0, -1.5, false}, {1, -1, true},
                                              {1.5, 0, false}, {1, 1, false},   {-1, 1, true}};
    std::string text;
    // The quadratic and cubic kinds share the square, while the glyph has its own outline because
    // it alone is given off-curve nodes. Two steps a curve keep the expected text short.
    for (int32_t type : {Sweep::kQuadratic, Sweep::kCubic, Sweep::kGlyph}) {
        TransSweep sweep(1);
        sweep.SetName("Outline");
        SetNodes(sweep, type == Sweep::kGlyph ? glyph : square);
        sweep.SetSplineType(type);
        sweep.SetSteps(2);
        IncludeCounter = 1;
        text += "==== type " + std::to_string(type) + "\n" + BodyAndInclude(sweep);
        TaperSweep taper(2);
        taper.SetName("Cone");
        SetNodes(taper, type == Sweep::kGlyph ? glyph : square);
        taper.SetSplineType(type);
        taper.SetSteps(2);
        // The cut at 0.5 gives the taper a bottom cap as well, which the default one ending in a
        // point does not have.
        taper.SetBottom(0.5);
        IncludeCounter = 1;
        text += "==== tapered type " + std::to_string(type) + "\n" + BodyAndInclude(taper);
    }
    RotatSweep profile(3);
    profile.SetName("Lathe");
    // This profile is open and ends in an off-curve node, so the last curve has no on-curve node
    // after it. Four rotation segments keep the text small.
    SetNodes(profile, {{1, -1, true}, {2, 0, false}, {1, 1, true}, {1.5, 1.5, false}});
    profile.SetSplineType(Sweep::kGlyph);
    profile.SetSteps(2);
    profile.SetRotationSegments(4);
    IncludeCounter = 1;
    text += "==== rotational glyph\n" + BodyAndInclude(profile);
    ExpectGolden(text, "modelled-sweeps-curved.txt");
}

TEST_F(ExportModelledTest, PolyraySweepsGlyphLatheAndIncludes) {
    UsePolyray();
    // The includes are placed beside the scene file, so its path has to move to Polyray's
    // directory as well; SetUp pointed it at POV-Ray's.
    scenePath = plyDir + "SCENE.PI";
    std::snprintf(ExportScenePath, sizeof ExportScenePath, "%s", scenePath.c_str());
    std::string text;
    TransSweep glyph(1);
    glyph.SetName("Letter");
    SetNodes(glyph, {{0, 0, true}, {1, 0, true}, {1, 1, false}, {0, 1, true}});
    glyph.SetSplineType(Sweep::kGlyph);
    glyph.SetTop(2);
    glyph.SetBottom(0.5);
    // Polyray has a glyph of its own, so the whole outline is written as one object and counts as
    // one step, however many nodes it has.
    EXPECT_EQ(glyph.CountExportSteps(), 1);
    text += "==== glyph\n" + Body(glyph);
    RotatSweep lathe(2);
    lathe.SetName("Turned");
    SetNodes(lathe, {{1, 0, true}, {2, 0.5, false}, {1, 1, true}});
    lathe.SetSplineType(Sweep::kGlyph);
    text += "==== lathe\n" + Body(lathe);
    TransSweep prism(3);
    prism.SetName("Prism");
    Cube group(9);
    // The parent covers the case of a sweep inside another object. It is taken away again below,
    // because the group is destroyed before the prism.
    prism.SetParent(&group);
    IncludeCounter = 1;
    text += "==== prism\n" + BodyAndInclude(prism);
    prism.SetParent(nullptr);
    ExpectGolden(text, "modelled-sweeps-polyray.txt");
}

TEST_F(ExportModelledTest, SweepStepCounts) {
    struct Case {
        int32_t type;
        int nodes;
        int onCurve;
        uint16_t steps;
        uint16_t target;
        int trans, rotat;
    } cases[] = {
        {Sweep::kLinear, 4, 4, 4, kExportPovray, 5, 3},
        {Sweep::kQuadratic, 4, 4, 4, kExportPovray, 15, 3},
        {Sweep::kCubic, 4, 4, 4, kExportPovray, 10, 2},
        // p + q + steps * (p - q) with p = 4, q = 3.
        {Sweep::kGlyph, 5, 3, 4, kExportPovray, 11, 4},
        {Sweep::kGlyph, 5, 3, 4, kExportPolyray, 1, 1},
        // Never below 0, never beyond the 16-bit total.
        {Sweep::kCubic, 1, 1, 4, kExportPovray, 0, 0},
        {Sweep::kQuadratic, 200, 200, 65535, kExportPovray, 65535, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.nodes);
        std::vector<SweepNodeSpec> nodes;
        // The nodes lie on a circle 0.1 radian apart, so no two neighbours coincide. The first
        // onCurve of them are on the curve: 5 nodes with 3 give on, on, on, off, off.
        for (int i = 0; i < c.nodes; ++i) nodes.push_back({std::cos(i * 0.1), std::sin(i * 0.1), i < c.onCurve});
        // The count depends on the raytracer: the same glyph outline takes 11 steps for POV-Ray
        // and 1 for Polyray.
        ExportTarget = c.target;
        TransSweep trans(1);
        RotatSweep rotat(2);
        for (Sweep* s : {static_cast<Sweep*>(&trans), static_cast<Sweep*>(&rotat)}) {
            SetNodes(*s, nodes);
            s->SetSplineType(c.type);
            s->SetSteps(c.steps);
        }
        // In the quadratic and cubic rows the translational count is the rotational one times
        // steps + 1: 3 * 5 = 15 and 2 * 5 = 10. With 200 nodes and 65535 steps, 199 * 65536 is far
        // over the limit and is held at 65535, while the rotational 199 fits.
        EXPECT_EQ(trans.CountExportSteps(), c.trans);
        EXPECT_EQ(rotat.CountExportSteps(), c.rotat);
    }
    TransSweep unknown(3);
    // No spline kind has the number 9. Counting must then give 0 and a line in the log.
    unknown.SetSplineType(9);
    EXPECT_EQ(unknown.CountExportSteps(), 0);
    EXPECT_NE(Log().find("RSWEEP: Unknown Spline type"), std::string::npos);
}

TEST_F(ExportModelledTest, SweepWithoutNodesWritesNothing) {
    auto* sweep = Add(new TransSweep(1), "Gone");
    sweep->DeleteAll();
    auto* ref = Add(new ObjRef(sweep), "Gone copy");
    sweep->ClearDeclared();
    ref->ClearDeclared();
    EXPECT_EQ(Capture([&](std::FILE* f) {
                  ref->ExportDeclaration(f);
                  sweep->ExportBody(f);
                  ref->ExportBody(f);
              }),
              "");
    EXPECT_FALSE(sweep->IsDeclared());
    // The sweep has to notice the missing nodes before it takes an include name, or an empty file
    // would be left behind.
    EXPECT_FALSE(OutExists("scene.in1"));
}

TEST_F(ExportModelledTest, SweepIncludesThatCannotBeCreatedAreLoggedPerKind) {
    TransSweep trans(1);
    RotatSweep rotat(2);
    TaperSweep taper(3);
    // Each body takes the next include name even when creating the file fails, so three sweeps
    // need three blocked names.
    dir.MakeDir("POV/scene.in1");
    dir.MakeDir("POV/scene.in2");
    dir.MakeDir("POV/scene.in3");
    for (Sweep* s : {static_cast<Sweep*>(&trans), static_cast<Sweep*>(&rotat), static_cast<Sweep*>(&taper)}) {
        s->SetName("S");
        // The body is written in full although its include is missing, as with the mesh.
        EXPECT_NE(Body(*s).find("  S_Raw\n"), std::string::npos);
    }
    // Three failures still give 1: this is a mark that something failed and not a count.
    EXPECT_EQ(ExportFailed, 1);
    for (const char* line : {"TSWEEP: Cannot open INC file ", "RSWEEP: Cannot open INC file ",
                             "CSWEEP: Cannot open INC file "}) {
        EXPECT_NE(Log().find(line), std::string::npos) << line;
    }
}

}  // namespace
