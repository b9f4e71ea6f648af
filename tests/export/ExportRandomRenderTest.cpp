// Random scenes built through the interface, every kind in them, every
// texture kind on objects and references, hostile names and numbers that
// are not finite: each exported for POV-Ray and parsed and rendered by the
// real POV-Ray in its 2.2 language mode, tiny and several at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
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
#include "tests/export/ExportTestSupport.h"
#include "tests/model/mesh/MeshTestSupport.h"

namespace {

using exporttest::ExportTest;
using exporttest::kTextureKindCases;
using exporttest::TextureOfKind;

// Draws a long run of scenes from one seeded generator, exports each as it is built, then renders
// the whole batch with one shell command and judges every scene by its log and its picture.
// BuildScene fills the global scene lists: textures first, then objects from Solid, Surface and
// Compound, each passed through Place and Dress, then references, lights and the camera. The lists
// outlive a scene, so ClearScene has to run before each BuildScene. The helpers share the one
// generator, so a scene depends on every draw made before it, and adding or moving a draw changes
// all that follow.
constexpr unsigned kSeed = 40;
// Scenes are drawn in order from one sequence, so a larger count adds scenes at the end and leaves
// the earlier ones as they were.
constexpr int kScenes = 300;

// Names a user or a damaged file may give: blanks, punctuation, keywords of
// both raytracers, a leading digit, pairs that make one identifier, a line
// feed, a byte above 127, comment marks and quotes.
const char* const kHostileNames[] = {
    "Ball(1)", "Ball)1(", "tone 1",  "tone_1", "sphere",   "light_source", "texture", "declare", "x",
    "1st",     "a-b",     "a+b",     "a/b",    "a\\b",     "caf\x82",      "Line\nfeed", "Tab\there", "//x",
    "/*c*/",   "say \"hi\"", "#declare", "union", "object", "light",       "define",  "",        "_",
};

class ExportRandomRenderTest : public ExportTest {
protected:
    // The mesh goes out as BOX.UDO under the name "Box source", which Surface later asks for as
    // "Box_source"; the two must change together. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        ExportTest::SetUp();
        // The files the modelled kinds read, in the export directory.
        PutOut("hill.tga", HillTarga());
        PutOut("index.tga", scenetest::PaletteTarga());
        dir.Write("BOX.RAW", meshtest::RawCube());
        TriMesh source(20);
        source.SetName("Box source");
        ASSERT_TRUE(source.ReadRaw(dir.Dos("BOX.RAW").c_str()));
        source.BuildEdges();
        ASSERT_TRUE(source.SaveUdoFile(dir.Dos("BOX.UDO").c_str(), (povDir + "BOXMESH.INC").c_str()));
    }

    // An uncompressed Targa of 8 by 8 pixels: an 18-byte header, then 64 pixels of three bytes in
    // the order blue, green, red. Only red is set, rising by 4 a pixel from 0 to 252, so it still
    // fits a byte.
    static std::string HillTarga() {
        std::string t(18, '\0');
        t[2] = 2;
        t[12] = 8;
        t[14] = 8;
        t[16] = 24;
        for (int i = 0; i < 64; ++i) t += std::string{'\0', '\0', static_cast<char>(i * 4)};
        return t;
    }

    void ClearScene() {
        // Cameras go before the objects, as a camera may be linked to one, and textures after the
        // objects that use them.
        SceneCameras.Clear();
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    }

    // Gives 0 to n - 1. n must be at least 1, so callers make sure a list is not empty before
    // picking from it.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    bool Chance(double p) { return Real(0, 1) < p; }
    // Despite its name, about 4 draws in 100 come back as not-a-number or an infinity. Use Real
    // where a value has to stay within its range.
    double Finite(double low, double high) {
        if (!Chance(0.04)) return Real(low, high);
        const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
        return odd[Pick(3)];
    }
    // Half the names come from the hostile list, the rest are "Obj 0" to "Obj 39", so objects of
    // one scene can share a name.
    std::string Name() {
        if (Chance(0.5)) return kHostileNames[Pick(sizeof kHostileNames / sizeof kHostileNames[0])];
        return "Obj " + std::to_string(Pick(40));
    }

    void Place(Obj* o) {
        const double s = Real(0.3, 1.2);
        // The even scale uses Real and is always finite; only the uneven one can carry a value
        // that is not.
        o->SetScale(Chance(0.5) ? Vector(s, s, s) : Vector(Finite(0.3, 1.2), Finite(0.3, 1.2), Finite(0.3, 1.2)));
        if (Chance(0.6)) o->SetRotate(Vector(Finite(-180, 180), Chance(0.5) ? 0 : Finite(-180, 180), Finite(-90, 90)));
        o->SetTranslate(Vector(Finite(-5, 5), Finite(-5, 5), Finite(-2, 3)));
    }

    // A texture of a random kind on the object, in a random mode, or none.
    void Dress(Obj* o) {
        // The empty test comes first because Pick cannot take a size of 0.
        if (textures.empty() || Chance(0.2)) return;
        o->SetTexture(textures[Pick(int(textures.size()))]);
        static const uint8_t kModes[] = {kTextureLocal, kTextureGlobal, kTextureWorld};
        o->SetTextureMode(kModes[Pick(3)]);
        if (Chance(0.3)) o->GetTextureRef()->SetScale(Vector(Finite(0.2, 2), 1, 1));
        if (Chance(0.3)) o->GetTextureRef()->SetRotate(Vector(Real(0, 90), Real(0, 90), 0));
    }

    // A solid: a primitive or a modelled kind that POV-Ray takes into
    // intersections and differences.
    Obj* Solid(int serial) {
        Obj* o = nullptr;
        switch (Pick(9)) {
            case 0: o = new Sphere(serial); break;
            case 1: o = new Cube(serial); break;
            case 2: {
                auto* c = new Cylinder(serial);
                c->SetOpen(Chance(0.3));
                o = c;
                break;
            }
            case 3: {
                auto* c = new Cone(serial);
                c->SetBaseRadius(static_cast<float>(Finite(0.2, 1)));
                c->SetTopRadius(static_cast<float>(Real(0, 0.5)));
                c->SetOpen(Chance(0.3));
                o = c;
                break;
            }
            case 4: {
                auto* t = new Torus(serial);
                // The outer radius is at least 0.6 and the inner at most 0.4, so the tube never
                // closes the hole.
                t->SetOuterRadius(Real(0.6, 1));
                t->SetInnerRadius(Real(0.1, 0.4));
                o = t;
                break;
            }
            case 5: {
                auto* d = new Disc(serial);
                d->SetHoleRadius(Chance(0.5) ? 0 : Real(0.1, 0.5));
                o = d;
                break;
            }
            case 6: o = new Plane(serial); break;
            case 7: {
                auto* h = new HeightField(serial);
                if (!h->SetFile("HILL.TGA")) ADD_FAILURE() << "no height field file";
                h->SetWaterLevel(static_cast<float>(Real(0, 0.3)));
                o = h;
                break;
            }
            default: {
                auto* b = new Blob();
                // Clears whatever the new blob holds, so that only the spheres added below count.
                b->DeleteComponents();
                // The limit is drawn again at each test. The first ball always passes, a second
                // needs a draw of 1 or 2, a third a draw of 2, and a fourth can't pass: one to
                // three balls.
                for (int i = 0; i < 1 + Pick(3); ++i) {
                    auto* ball = new BlobSphere();
                    ball->SetRadius(Real(0.5, 1));
                    ball->SetCentre(Vector(Real(-0.5, 0.5), 0, 0));
                    b->AddComponent(ball);
                }
                o = b;
                break;
            }
        }
        return o;
    }

    // A surface: made of triangles or patches.
    Obj* Surface(int serial) {
        switch (Pick(6)) {
            case 0: {
                auto* m = new TriMesh(serial);
                if (!m->ReadRaw(dir.Dos("BOX.RAW").c_str())) ADD_FAILURE() << "no mesh";
                m->BuildEdges();
                return m;
            }
            case 1: {
                auto* u = new UserDefined(serial);
                // The steps run in this order and stop at the first that fails, whose error text
                // is then reported.
                if (!u->SetUdoFile(dir.Dos("BOX.UDO").c_str()) || !u->SetDeclaredName("Box_source") || !u->LoadUdo()) {
                    ADD_FAILURE() << u->GetErrorText();
                }
                return u;
            }
            case 2: {
                auto* p = new Patch(serial);
                if (!(Chance(0.5) ? p->CreateFlat(1 + Pick(2), 1) : p->CreateTube(1))) ADD_FAILURE() << "no patch";
                return p;
            }
            case 3: return new TransSweep(serial);
            case 4: return new RotatSweep(serial);
            default: return new TaperSweep(serial);
        }
    }

    Obj* Shape(int serial) { return Chance(0.7) ? Solid(serial) : Surface(serial); }

    // A group or a CSG object of a few members, nested once at most; an
    // intersection or a difference takes solids only.
    Obj* Compound(int& serial, int depth) {
        // Runs from -1 to 3: -1 makes a plain group, the others are handed to the CSG object as
        // its operation.
        const int op = Pick(5) - 1;
        Group* g = nullptr;
        if (op < 0) {
            g = new Group(serial++);
        } else {
            auto* csg = new Csg(serial++);
            if (!csg->SetOperation(op)) ADD_FAILURE() << "operation " << op;
            g = csg;
        }
        const bool solidsOnly = op == Csg::kIntersection || op == Csg::kDifference;
        for (int i = 0, n = 1 + Pick(3); i < n; ++i) {
            // Serial is taken by reference, so a nested compound uses up numbers for itself and
            // its members and the next child carries on after them.
            Obj* child = depth == 0 && Chance(0.2) ? Compound(serial, depth + 1)
                                                    : solidsOnly ? Solid(serial++) : Shape(serial++);
            child->SetName(Name().c_str());
            Place(child);
            Dress(child);
            g->AddChild(child);
        }
        return g;
    }

    void BuildScene(int scene) {
        // These pointers belong to the scene before, whose textures ClearScene has already
        // removed.
        textures.clear();
        for (int i = 0, n = Pick(6); i < n; ++i) {
            const int kind = Pick(kTextureKindCases);
            Texture* t = TextureOfKind(kind, Chance(0.5) ? Name() : "Tex " + std::to_string(i), Real(0.2, 1),
                                         Finite(0.2, 1), Real(0.2, 1));
            SceneTextures.Append(t);
            textures.push_back(t);
        }
        int serial = 1;
        std::vector<Obj*> targets;
        // At least two objects are made, so targets is never empty when the references and the
        // camera pick from it.
        for (int i = 0, n = 2 + Pick(8); i < n; ++i) {
            Obj* o = Chance(0.25) ? Compound(serial, 0) : Shape(serial++);
            o->SetName(Name().c_str());
            Place(o);
            Dress(o);
            if (Chance(0.15)) {
                auto* bound = new BoundingBox(serial++);
                bound->SetName(Name().c_str());
                bound->SetScale(Vector(2, 2, 2));
                bound->SetParent(o);
                o->SetBound(bound);
            }
            Add(o, o->GetName());
            targets.push_back(o);
        }
        // References, some of them of references.
        for (int i = 0, n = Pick(5); i < n; ++i) {
            auto* ref = new ObjRef(targets[Pick(int(targets.size()))]);
            ref->SetTranslate(Vector(Finite(-2, 2), Real(-2, 2), Real(-1, 1)));
            if (Chance(0.4)) ref->SetRotate(Vector(Real(0, 90), Real(0, 90), Real(0, 90)));
            Dress(ref);
            Add(ref, Name().c_str());
            targets.push_back(ref);
        }
        // All three are made before any is dropped, so serial moves on by three in every scene.
        // The first is always kept, which leaves each scene a light.
        Light* lights[3] = {new Light(serial++), new SpotLight(serial++), new AreaLight(serial++)};
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && Chance(0.5)) {
                // Not yet added to the scene, so it has to be freed here.
                delete lights[i];
                continue;
            }
            lights[i]->SetTranslate(Vector(Finite(-8, 8), Real(-12, -6), Real(6, 12)));
            lights[i]->SetColor(static_cast<float>(Finite(0.3, 1)), 0.8f, 0.8f);
            // The cast holds because the third entry is always the area light.
            if (i == 2) static_cast<AreaLight*>(lights[i])->SetCounts(2, 2);
            Add(lights[i], Name().c_str());
            if (Chance(0.2)) Add(new ObjRef(lights[i]), Name().c_str());
        }
        auto* camera = new Camera();
        camera->SetName(Name().c_str());
        camera->SetLocation(Vector(Real(-4, 4), Real(-16, -10), Real(2, 8)));
        camera->SetLookAt(Vector(0, 0, 0));
        if (Chance(0.5)) camera->SetLookAtLink(targets[0]);
        SceneCameras.Add(camera);
        (void)scene;
    }

    // Seeded once for the fixture and not per scene: to get a failing scene again, build all those
    // before it too.
    std::mt19937 random{kSeed};
    std::vector<Texture*> textures;
};

TEST_F(ExportRandomRenderTest, ThreeHundredRandomScenesParseAndRender) {
    // Checked first, so a machine without POV-Ray fails at once with a clear message.
    ASSERT_EQ(std::system("command -v povray >/dev/null 2>&1"), 0) << "povray is not installed";
    std::string list;
    for (int i = 0; i < kScenes; ++i) {
        ClearScene();
        BuildScene(i);
        const std::string name = "S" + std::to_string(i);
        ASSERT_TRUE(Export(name + ".MDL")) << "seed " << kSeed << " scene " << i;
        list += name + "\n";
    }
    ClearScene();
    // The stream is a temporary, closed at the end of this statement, so the list is on disk
    // before xargs reads it.
    std::ofstream(OutHost("scenes.lst")) << list;
    // POV-Ray waits most of its run: sixteen at a time, one thread each;
    // each log ends with its exit status.
    const std::string command = "cd '" + dir.Host("POV") +
                                "' && xargs -P 16 -I{} sh -c 'povray +MV2.2 -D +WT1 +W8 +H6 -A +I{}.POV +O{}.tga +FT "
                                ">{}.log 2>&1; echo \"status $?\" >>{}.log' < scenes.lst";
    // Each job ends with echo, so a scene that fails to render does not show here. A nonzero
    // result means the batch itself went wrong; single scenes are judged from their logs below.
    ASSERT_EQ(std::system(command.c_str()), 0);
    int failed = 0;
    for (int i = 0; i < kScenes; ++i) {
        const std::string name = "S" + std::to_string(i);
        const std::string log = Out(name + ".log");
        // The exit status alone is not enough: the log must also be free of "Error" and the
        // picture longer than the 18 bytes of a bare Targa header.
        const bool ok = log.find("status 0") != std::string::npos && log.find("Error") == std::string::npos &&
                        Out(name + ".tga").size() > 18;
        // Every failure is counted, but only the first three print their log and scene, which
        // keeps the output readable.
        if (!ok && ++failed <= 3) {
            ADD_FAILURE() << "seed " << kSeed << " scene " << i << ":\n" << log << "\n" << Out(name + ".POV");
        }
    }
    EXPECT_EQ(failed, 0) << "of " << kScenes << " scenes, seed " << kSeed;
}

}  // namespace
