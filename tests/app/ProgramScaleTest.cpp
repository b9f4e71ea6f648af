// A scene of 50,000 boxes in the real program with the shipped ZOBRA.INI:
// the wireframe store holds every box, so the status fields count every
// vertex and edge. The picture is in build/screens.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "platform/Screenshot.h"
#include "scene/objects/Cube.h"
#include "scene/objects/SceneGlobals.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

class ProgramScaleTest : public apptest::AppTest {
protected:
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

    std::filesystem::create_directories(std::filesystem::path(home.Host("work")));
    DataFile file;
    const std::string path = uitest::DosPathOf(std::filesystem::path(home.Host("work/BOXES.MDL")));
    file.SetName(path.c_str());
    ASSERT_EQ(SaveScene(*control, file), kSceneFileSuccess);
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

}  // namespace
