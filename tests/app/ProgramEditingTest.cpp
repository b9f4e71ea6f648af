// The real program driven as a user drives it: creating, dragging and
// undoing, snapping, rotating and scaling, the spot light's camera, saving
// an object and merging it back, a new scene, loading with each answer,
// the pop-up, the rubber bands and a 3-D pan undone. Each run leaves
// screenshots in build/screens/ and the files it wrote are read byte by
// byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The runs are measured on the 640 by 480 screen with 16 colours.
RunResult Run640(const ProgramHome& home, const std::string& script) { return home.Run(script, "-G3"); }

std::string Script(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The screen of 640 by 480: the bottom-left view shows TOP with the world
// origin here, ten pixels a unit; the bottom-right view becomes the
// start-up camera's view through its pop-up.
constexpr int kOriginX = 97;
constexpr int kOriginY = 289;
const std::string kToCameraView = Script({"move 450 300", "click right", "wait 30", "key v", "wait 30",
                                          "click 450 329", "wait 100"});
// The file dialog takes the typed name of a new file.
std::string SaveAs(const std::string& name) {
    return Script({"key f", "wait 10", "key a", "wait 50", "type " + name, "key Enter", "wait 50"});
}
const std::string kQuit = Script({"key F10", "wait 20", "key n", "wait 20"});

// The record of a named object: kind byte, id, name of 16 bytes, scale and
// rotation (floats), translation (doubles).
struct Placement {
    bool found = false;
    uint8_t kind = 0;
    float scale[3] = {};
    float rotate[3] = {};
    double translate[3] = {};
};

Placement FindRecord(const std::string& file, const std::string& name) {
    Placement p;
    std::string key = name;
    key.resize(16, '\0');
    const size_t at = file.find(key);
    if (at == std::string::npos || at < 3 || at + 16 + 48 > file.size()) return p;
    p.found = true;
    p.kind = static_cast<uint8_t>(file[at - 3]);
    const char* d = file.data() + at + 16;
    std::memcpy(p.scale, d, 12);
    std::memcpy(p.rotate, d + 12, 12);
    std::memcpy(p.translate, d + 24, 24);
    return p;
}

// The selection record at the file's end.
std::string SelectionRecord(uint8_t kind, const std::string& name) {
    return std::string(1, static_cast<char>(kind)) + std::string(1, static_cast<char>(name.size())) + name;
}
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ProgramEditingTest : public apptest::AppTest {
protected:
    // The scene of a file as the loader sees it: the top-level names in order.
    std::vector<std::string> SceneNames(const std::string& hostPath) {
        StartApp();
        dir.Write("LOADED.MDL", ReadHost(hostPath));
        DataFile file;
        file.SetName(dir.Dos("LOADED.MDL").c_str());
        EXPECT_EQ(LoadScene(Control(), file), 0);
        std::vector<std::string> names;
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) names.push_back(o->GetName());
        return names;
    }
    static std::string ReadHost(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ProgramEditingTest, CreateDragUndoAndSave) {
    ProgramHome home;
    const RunResult run = Run640(home, Script({
        "wait 100", "shot edit-start.png", "key c", "wait 10", "key s", "wait 20", "shot edit-name-question.png",
        "key Enter", "wait 50", "shot edit-sphere-made.png", "move 160 360", "down", "move 170 362", "move 185 365",
        "move 200 370", "up", "wait 50", "shot edit-sphere-dragged.png", "key Backspace", "wait 50",
        "shot edit-drag-undone.png", "key F2", "wait 50", "shot edit-save-dialog.png", "type DRAGRUN", "key Enter",
        "wait 50", "shot edit-saved.png", "key F10", "wait 20"}));
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    ASSERT_TRUE(home.Exists("DRAGRUN.MDL"));
    const std::string saved = home.Read("DRAGRUN.MDL");
    EXPECT_EQ(saved.substr(0, 6), "MDLX36");
    const Placement sphere = FindRecord(saved, "Sphere001");
    ASSERT_TRUE(sphere.found);
    EXPECT_EQ(sphere.kind, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sphere.scale[i], 1.0f);
        EXPECT_EQ(sphere.rotate[i], 0.0f);
        EXPECT_EQ(sphere.translate[i], 0.0) << "the drag was undone";
    }
    EXPECT_TRUE(EndsWith(saved, SelectionRecord(3, "Sphere001")));
    // Beside it, what the start-up scene holds.
    EXPECT_EQ(SceneNames(home.Host("DRAGRUN.MDL")), (std::vector<std::string>{"Sphere001", "Light"}));
    EXPECT_EQ(SceneCameras.GetCount(), 1);
}

TEST_F(ProgramEditingTest, SnappedRotateAndUniformScale) {
    ProgramHome home;
    const std::string press = "move " + std::to_string(kOriginX + 30) + " " + std::to_string(kOriginY);
    auto at = [](double degrees) {
        const int x = kOriginX + static_cast<int>(std::lround(30 * std::cos(degrees * 3.141592654 / 180)));
        const int y = kOriginY - static_cast<int>(std::lround(30 * std::sin(degrees * 3.141592654 / 180)));
        return "move " + std::to_string(x) + " " + std::to_string(y);
    };
    const RunResult run = Run640(home, Script({"wait 100", "key c", "wait 10", "key c", "wait 10", "key Enter",
                                           "wait 50", "key k", "wait 10",
                                           // Snapping on through the TOP view's pop-up.
                                           "move 150 330", "click right", "wait 30", "shot edit-popup-snap.png",
                                           "key s", "wait 30", "key r", "wait 10", press, "down", at(10), at(20),
                                           at(33), "up", "wait 50", "shot edit-rotated.png", "key u", "wait 10",
                                           "move 150 330", "down", "move 156 330", "move 163 331", "up", "wait 50",
                                           "shot edit-scaled.png"}) +
                                   SaveAs("ROTSCALE") + kQuit);
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    const Placement cube = FindRecord(home.Read("ROTSCALE.MDL"), "Cube001");
    ASSERT_TRUE(cube.found);
    EXPECT_EQ(cube.rotate[0], 0.0f);
    EXPECT_EQ(cube.rotate[1], 0.0f);
    const double steps = cube.rotate[2] / 5.0;
    EXPECT_NEAR(steps, std::round(steps), 1e-4) << cube.rotate[2];
    EXPECT_GE(std::fabs(cube.rotate[2]), 25) << "33 degrees of mouse turn at least 25 degrees in steps of 5";
    EXPECT_EQ(cube.scale[0], cube.scale[1]);
    EXPECT_EQ(cube.scale[1], cube.scale[2]);
    EXPECT_GT(cube.scale[0], 1.3f);
    const double tenths = cube.scale[0] * 10.0;
    EXPECT_NEAR(tenths, std::round(tenths), 1e-4) << cube.scale[0];
}

TEST_F(ProgramEditingTest, SpotLightWithItsCamera) {
    ProgramHome home;
    const RunResult run = Run640(home, Script({"wait 100", "key c", "wait 10", "key o", "wait 20", "key Enter",
                                           "wait 50", "shot edit-spot-light.png", "key F2", "wait 50", "type SPOT",
                                           "key Enter", "wait 50", "key F10", "wait 20"}));
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    const std::string saved = home.Read("SPOT.MDL");
    EXPECT_TRUE(FindRecord(saved, "SpotL001").found);
    // The camera record, then both its links naming the light.
    const std::string link = std::string(1, '\x08') + "SpotL001";
    EXPECT_TRUE(Holds(saved, "SpotCam001"));
    EXPECT_TRUE(Holds(saved, link + link)) << "position and look-at links";
}

TEST_F(ProgramEditingTest, SaveObjectOfALongNameAndMergeItBack) {
    ProgramHome home;
    const RunResult run = Run640(home, 
        Script({"wait 100", "key c", "wait 10", "key c", "wait 10", "type LongCubeName", "key Enter", "wait 50",
                "key k", "wait 10", "key f", "wait 10", "key o", "wait 50", "shot edit-save-object.png",
                "type LONGCUBE", "key Enter", "wait 50",
                // Again: the file exists, and "~NO" keeps it.
                "key o", "wait 50", "type LONGCUBE", "key Enter", "wait 30", "shot edit-overwrite.png", "key n",
                "wait 30",
                // The merge asks for a new name of the taken one.
                "key m", "wait 50", "type LONGCUBE", "key Enter", "wait 50", "shot edit-merge-name.png",
                "type Merged", "key Enter", "wait 50", "shot edit-merged.png", "key a", "wait 50", "type MERGED",
                "key Enter", "wait 50"}) +
        kQuit);
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    // The dialog shows only the directory of its proposal: the name is typed.
    ASSERT_TRUE(home.Exists("LONGCUBE.MDL"));
    const std::string object = home.Read("LONGCUBE.MDL");
    EXPECT_EQ(object.substr(0, 6), "MDLY36");
    EXPECT_TRUE(FindRecord(object, "LongCubeName").found);
    EXPECT_EQ(SceneNames(home.Host("MERGED.MDL")), (std::vector<std::string>{"LongCubeName", "Light", "Merged"}));
}

TEST_F(ProgramEditingTest, NewSceneEmptiesIt) {
    ProgramHome home;
    const RunResult run =
        Run640(home, Script({"wait 100", "key f", "wait 10", "key n", "wait 30", "shot edit-new-question.png", "key y",
                         "wait 50", "shot edit-new-scene.png", "key F2", "wait 50", "type EMPTY", "key Enter",
                         "wait 50", "key F10", "wait 20"}));
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    const std::string saved = home.Read("EMPTY.MDL");
    EXPECT_FALSE(Holds(saved, "Light"));
    EXPECT_FALSE(Holds(saved, "Camera"));
    EXPECT_TRUE(SceneNames(home.Host("EMPTY.MDL")).empty());
    EXPECT_EQ(SceneCameras.GetCount(), 0);
}

TEST_F(ProgramEditingTest, LoadWithEachAnswer) {
    ProgramHome home;
    RunResult run = Run640(home, Script({"wait 100", "key c", "wait 10", "key s", "wait 20", "key Enter", "wait 50",
                                     "key F2", "wait 50", "type A", "key Enter", "wait 50", "key F10", "wait 20"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    struct Case {
        const char* answer;
        std::vector<std::string> names;
    } const cases[] = {
        {"y", {"Sphere001", "Light"}},
        {"n", {"Cube001", "Light"}},
        {"Esc", {"Cube001", "Light"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string shot = std::string("edit-load-") + (c.answer[0] == 'E' ? "cancel" : c.answer) + ".png";
        run = Run640(home, Script({"wait 100", "key c", "wait 10", "key c", "wait 10", "key Enter", "wait 50", "key k",
                               "wait 10", "key f", "wait 10", "key l", "wait 50", "type A", "key Enter", "wait 50",
                               "shot " + shot, std::string("key ") + c.answer, "wait 50",
                               "key a", "wait 50", "type OUT", "key Enter", "wait 50"}) +
                       kQuit);
        EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
        EXPECT_EQ(SceneNames(home.Host("OUT.MDL")), c.names);
        StopApp();
        std::filesystem::remove(home.Host("OUT.MDL"));
    }
}

// The bottom-right view looks through the start-up camera; Camera01 stands
// at (1, -8, 5), its edge to its look-at point crossing the 3-D view's
// middle, and in the TOP view
// at (101, 319), away from the start-up camera's edges.
TEST_F(ProgramEditingTest, RubberBandsOverACameraEdge) {
    ProgramHome home;
    const std::string toCamera = Script({"move 450 300", "click right", "wait 30", "key v", "wait 30",
                                         "click 450 329", "wait 100"});
    const RunResult run = Run640(home, 
        Script({"wait 100"}) + toCamera +
        Script({"key c", "wait 10", "key a", "wait 20", "key Enter", "wait 50", "key k", "wait 10",
                "shot edit-band-camera-made.png", "hold Shift", "move 360 250", "down", "move 380 270",
                "move 400 300", "wait 10", "shot edit-band-3d.png", "up", "hold", "wait 50"}) +
        SaveAs("BAND3D") +
        Script({"hold Shift", "move 99 317", "down", "move 101 319", "move 103 321", "wait 10",
                "shot edit-band-top.png", "up", "hold", "wait 50", "shot edit-band-top-selected.png"}) +
        SaveAs("BANDTOP") + kQuit);
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    EXPECT_TRUE(EndsWith(home.Read("BAND3D.MDL"), std::string(1, '\0'))) << "the 3-D band picks no camera";
    EXPECT_TRUE(EndsWith(home.Read("BANDTOP.MDL"), SelectionRecord(1, "Camera01")));
}

// A pan of the 3-D view's camera, undone, leaves the camera as it was.
TEST_F(ProgramEditingTest, AThreeDPanUndone) {
    ProgramHome home;
    const std::string toCamera = Script({"move 450 300", "click right", "wait 30", "key v", "wait 30",
                                         "click 450 329", "wait 100"});
    const std::string pan = Script({"hold Ctrl", "move 384 288", "down", "move 394 288", "move 404 290",
                                    "wait 10", "up", "hold", "wait 50"});
    RunResult run = Run640(home, Script({"wait 100"}) + toCamera + SaveAs("BASE") + kQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = Run640(home, Script({"wait 100"}) + toCamera + pan + Script({"shot edit-3d-panned.png"}) + SaveAs("PANNED") +
                   kQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = Run640(home, Script({"wait 100"}) + toCamera + pan +
                   Script({"key Backspace", "wait 50", "shot edit-3d-pan-undone.png"}) + SaveAs("UNDONE") + kQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The camera's record, from its name to the end.
    auto cameraRecord = [&](const char* file) {
        std::string key = "Camera";
        key.resize(16, '\0');
        const std::string bytes = home.Read(file);
        const size_t at = bytes.rfind(key);
        return at == std::string::npos ? std::string() : bytes.substr(at);
    };
    const std::string base = cameraRecord("BASE.MDL");
    ASSERT_FALSE(base.empty());
    EXPECT_NE(cameraRecord("PANNED.MDL"), base) << "the pan turned the camera";
    EXPECT_EQ(cameraRecord("UNDONE.MDL"), base);
}

}  // namespace

// "nan" and "1e999" typed into the translation fields scan as numbers that
// are not finite: each field and the object keep their value, and the saved
// file holds finite numbers; the third field takes its 2.5.
TEST_F(ProgramEditingTest, TypedValuesThatAreNotFiniteLeaveTheTransformAsItWas) {
    ProgramHome home;
    std::string clear = "key End\n";
    for (int i = 0; i < 12; ++i) clear += "key Backspace\n";
    const RunResult run = Run640(home, Script({"wait 100", "key c", "wait 10", "key s", "wait 20", "key Enter",
                                               "wait 50",
                                               // BACK to the main menu, then the translation's x field.
                                               "move 570 366", "down", "wait 20", "up", "wait 50", "move 577 166",
                                               "down", "wait 20", "up", "wait 20"}) +
                                       clear + Script({"type nan", "shot edit-typed-nan.png", "key Tab", "wait 20"}) +
                                       clear + Script({"type 1e999", "key Tab", "wait 20"}) + clear +
                                       Script({"type 2.5", "key Enter", "wait 50", "shot edit-typed-nan-kept.png"}) +
                                       SaveAs("NANRUN") + kQuit);
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    ASSERT_TRUE(home.Exists("NANRUN.MDL")) << run.output << home.Log();
    const Placement sphere = FindRecord(home.Read("NANRUN.MDL"), "Sphere001");
    ASSERT_TRUE(sphere.found);
    EXPECT_EQ(sphere.translate[0], 0.0);
    EXPECT_EQ(sphere.translate[1], 0.0);
    EXPECT_EQ(sphere.translate[2], 2.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(sphere.scale[i]) && std::isfinite(sphere.rotate[i])) << i;
    }
}
