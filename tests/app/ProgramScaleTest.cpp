// A scene of 50,000 boxes in the real program with the shipped ZOBRA.INI:
// the wireframe store holds every box, so the status fields count every
// vertex and edge. A full scene refuses a merge and keeps all it had. The
// pictures are in build/screens.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "platform/Screenshot.h"
#include "model/mesh/TriMesh.h"
#include "scene/objects/Cube.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "views/View.h"
#include "views/ViewGlobals.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

class ProgramScaleTest : public apptest::AppTest {
protected:
    // The work directory of the runs, made when first asked for.
    std::filesystem::path Work() {
        const std::filesystem::path work(home.Host("work"));
        std::filesystem::create_directories(work);
        return work;
    }
    // The scene in the test's memory, saved into the work directory.
    int32_t SaveWork(const char* name) {
        DataFile file;
        const std::string path = uitest::DosPathOf(Work() / name);
        file.SetName(path.c_str());
        return SaveScene(*control, file);
    }
    ProgramHome home;
};

TEST_F(ProgramScaleTest, FiftyThousandBoxesAreAllCountedAndShown) {
    constexpr int kBoxes = 50000;
    // The store as the shipped file sizes it.
    StartApp(uitest::k800x600x256, apptest::StoreSizes{65535, 65535, EdgeObjSizeFor(65535)});
    int32_t vertices = 0;
    int32_t edges = 0;
    char name[32];
    for (int i = 0; i < kBoxes; ++i) {
        std::snprintf(name, sizeof name, "Box%d", i + 1);
        Cube* box = AddObject<Cube>(name);
        box->SetTranslate(Vector(i % 250, (i / 250) % 200, 0));
        box->InitWire();
        vertices += box->GetVertexCount();
        edges += box->GetEdgeCount();
    }
    UpdateWireframeCounts(*control);
    DrawStatusFields();
    // Every box's wire, besides the axes and cameras the empty scene shows.
    EXPECT_EQ(StoreVertexCount, 16 + vertices);
    EXPECT_EQ(StoreEdgeCount, 11 + edges);
    char expected[40];
    std::snprintf(expected, sizeof expected, "%d/", static_cast<int>(StoreVertexCount));
    EXPECT_EQ(std::string(VectorCountField->GetText()).rfind(expected, 0), 0u) << VectorCountField->GetText();
    const Rect fields[] = {VectorCountField->GetRect(), EdgeCountField->GetRect()};
    const std::string here = home.Host("counts-here.png");
    ASSERT_TRUE(pc::WriteScreenPng(here.c_str()));

    ASSERT_EQ(SaveWork("BOXES.MDL"), kSceneFileSuccess);
    StopApp();

    const RunResult run =
        home.Run("wait 3000\nmove 160 360\nkey Alt-Z\nmove 480 120\nkey Alt-Z\nwait 6000\n"
                 "shot scale-50000-boxes-800x600x256.png\nkey F10\nwait 50\nkey Y\nwait 50\n",
                 "..\\\\work\\\\BOXES.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(home.Log().find("out of range"), std::string::npos) << home.Log();
    // The program's status fields read as the counts made here.
    std::vector<uint32_t> ours, theirs;
    int w = 0, h = 0, tw = 0, th = 0;
    ASSERT_TRUE(pc::ReadPng(here.c_str(), &ours, &w, &h));
    ASSERT_TRUE(pc::ReadPng((programtest::ScreensDir() + "/scale-50000-boxes-800x600x256.png").c_str(), &theirs, &tw, &th));
    ASSERT_EQ(tw, w);
    ASSERT_EQ(th, h);
    for (const Rect& r : fields) {
        int differing = 0;
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) differing += ours[y * w + x] != theirs[y * w + x];
        }
        EXPECT_EQ(differing, 0) << r.x0 << "," << r.y0;
    }
}

TEST_F(ProgramScaleTest, AFullSceneRefusesAMergeAndKeepsItsViewsAndTextures) {
    StartApp(uitest::k800x600x256);
    auto gold = [] {
        auto* t = new Texture(Texture::kPlain, Texture::NoOwner());
        t->SetName("Gold");
        RegisterName("Gold");
        SceneTextures.Append(t);
        return t;
    };
    // The file merged: one gold box, its views and picture elsewhere.
    AddObject<Cube>("Nugget")->SetTexture(gold());
    SceneParameters.pictureWidth = 1024;
    RenderRegion.left = 250;
    control->GetView(0)->SetOrigin(500, 500, 0);
    control->GetView(0)->SetSize(2, 2, 2);
    ASSERT_EQ(SaveWork("NUGGET.MDL"), kSceneFileSuccess);
    StopApp();

    // The scene: as many boxes as the list holds, the first of them gold.
    StartApp(uitest::k800x600x256);
    Texture* ours = gold();
    char name[32];
    for (int i = 0; i < List::kMaxCount; ++i) {
        std::snprintf(name, sizeof name, "Box%d", i + 1);
        Cube* box = AddObject<Cube>(name);
        box->SetTranslate(Vector(i % 256, i / 256, 0));
        if (i == 0) box->SetTexture(ours);
    }
    ASSERT_EQ(SaveWork("FULL.MDL"), kSceneFileSuccess);
    StopApp();

    // Once loaded and saved as it is: the scene as the program writes it,
    // in the start directory, which takes the scene's file name.
    const std::string scene = "..\\\\work\\\\FULL.MDL";
    RunResult run = home.Run("wait 3000\nkey F2\nwait 3000\nkey F10\nwait 50\nkey Y\nwait 50\n", scene);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(home.Exists("FULL.MDL"));

    // Again, with a refused merge before the save: the same file, and the
    // first one its backup.
    run = home.Run("wait 3000\nshot merge-full-before-800x600x256.png\nkey f\nwait 1000\nkey m\nwait 3000\n"
                   "type work\\NUGGET\nkey Enter\nwait 3000\nshot merge-full-refused-800x600x256.png\n"
                   "move 332 320\ndown left\nwait 20\nup left\nwait 3000\nshot merge-full-after-800x600x256.png\n"
                   "key F2\nwait 3000\nkey F10\nwait 50\nkey Y\nwait 50\n",
                   scene);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(home.Log().find("non-registered"), std::string::npos) << home.Log();
    ASSERT_TRUE(home.Exists("FULL.MDL"));
    const std::string saved = home.Read("FULL.MDL");
    EXPECT_TRUE(saved == home.Read("FULL.BAK"));
    EXPECT_EQ(saved.find("Nugget"), std::string::npos);
    EXPECT_EQ(saved.find("Gold1"), std::string::npos);
}

// A mesh of a million separate triangles, read at start-up into the store
// of the default sizes (no MEMORYUSE): it does not fit, so it is left out of
// the views, and no store is written or read past its end.
TEST_F(ProgramScaleTest, AMillionTriangleMeshAtStartUpIsLeftOutOfASmallStore) {
    constexpr int kTriangles = 1000000;
    const std::filesystem::path work = Work();
    {
        std::ofstream raw(work / "BIG.RAW");
        raw << "0 0 0 1 0 0 0 1 0\n";
    }
    StartApp(uitest::k800x600x256);
    auto* mesh = AddObject<TriMesh>("TriMsh001");
    const std::string rawPath = uitest::DosPathOf(work / "BIG.RAW");
    ASSERT_TRUE(mesh->SetRawFile(rawPath.c_str()));
    ASSERT_TRUE(mesh->ReadRaw(rawPath.c_str()));
    AddObject<Cube>("Cube001");
    ASSERT_EQ(SaveWork("MESH.MDL"), kSceneFileSuccess);
    StopApp();
    {
        // Each triangle on its own, so that all its edges are shown.
        std::ofstream raw(work / "BIG.RAW", std::ios::trunc);
        std::string lines;
        char line[96];
        for (int i = 0; i < kTriangles; ++i) {
            const int x = i % 1000, y = i / 1000;
            std::snprintf(line, sizeof line, "%d %d 0 %d.5 %d 0 %d %d.5 0\n", x, y, x, y, x, y);
            lines += line;
        }
        raw << lines;
    }
    // The shipped settings but for the store's sizes.
    std::ifstream source(std::string(ZOBRA_SOURCE_DIR) + "/data/ZOBRA.INI", std::ios::binary);
    std::string ini((std::istreambuf_iterator<char>(source)), {});
    const size_t key = ini.find("\nMEMORYUSE ");
    ASSERT_NE(key, std::string::npos);
    ini.erase(key + 1, ini.find('\n', key + 1) - key);
    home.Write("ZOBRA.INI", ini);

    // The read polls twice a triangle: the waits outlast it.
    std::string waits;
    for (int i = 0; i < 8; ++i) waits += "wait 360000\n";
    const RunResult run = home.Run(waits +
                                   "shot mesh-million-default-store-800x600x256.png\nkey F10\nwait 50\nkey Y\nwait 50\n",
                                   "..\\\\work\\\\MESH.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string log = home.Log();
    EXPECT_EQ(log.find("out of range"), std::string::npos) << log;
    EXPECT_EQ(log.find("Cannot open"), std::string::npos) << log;
}

}  // namespace
