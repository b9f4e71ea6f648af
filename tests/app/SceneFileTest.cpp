/*
 * Builds scene and object files by hand or through the savers, loads them into the global scene,
 * and checks the result code, the lists, the selection and the saved bytes. The byte builders lay
 * fields out in file order and leave out those a version lacks, so one expectation table can cover
 * old and new files. The scene lives in globals shared by the tests, so a loop over cases empties
 * it before building the next one. Merge tests start from an object file written in their own
 * set-up and answer the name prompt with scripted keys. Load failures are judged by result code
 * and log, and a save that runs out of room happens in a child process, so its file size limit
 * ends with the child.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/Dpmi.h"
#include "platform/Screenshot.h"
#include "platform/Video.h"
#include "tests/app/SceneFileTestSupport.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using namespace scenefiletest;
using scenetest::Bytes;

// The version goes in as two decimal digits, so 7 gives "MDLX07" and 36 gives "MDLX36". It holds
// for versions up to 99; 100 would put a non-digit in the tens place.
std::string Header(const char* magic, uint8_t v) {
    std::string h = magic;
    h += static_cast<char>('0' + v / 10);
    h += static_cast<char>('0' + v % 10);
    return h;
}

// A scene file of version v as that version's writer laid it out: one cube
// named Cube001, selected from version 23 on.
std::string OldScene(uint8_t v) {
    // The order of the appends is the file format. Each version test here must agree with the
    // loader's, because a field too many or too few shifts everything after it.
    Bytes b;
    b.Text(Header("MDLX", v));
    if (v >= 30) Word(b, 1);
    if (v >= 7) {
        // Region words are hundredths before version 36 and thousandths from it on. The word for
        // 10 is written as 10 or as 100, and both must load as 100.
        const uint16_t unit = v < 36 ? 1 : 10;
        Word(b, 320);
        Word(b, 1500);
        // The order is left, right, bottom, top, which is not the member order of RenderArea
        // (left, bottom, right, top).
        for (uint16_t w : {10, 90, 20, 80}) Word(b, static_cast<uint16_t>(w * unit));
        Word(b, 7);
    }
    if (v >= 14) Word(b, 7);
    if (v >= 15) {
        // Scales in thousandths: 2.5, 45.0 and 0.5. The 45000 needs the unsigned reading of the
        // word, since it does not fit a signed 16-bit value.
        for (uint16_t w : {2500, 45000, 500}) Word(b, w);
    }
    if (v >= 8) {
        // Three views before version 30, four from it on. View i has x origin 11 + i, so the test
        // can tell which record went to which view.
        for (int i = 0; i < (v >= 30 ? 4 : 3); ++i) b.Text(ViewRecord(v, 11 + i).Get());
    }
    // The texture count, present from version 30 on; no texture records follow a zero.
    if (v >= 30) Word(b, 0);
    Word(b, 1);
    b.Text(CubeRecord(v, "Cube001").Get());
    // A zero byte ends the camera list, here at once.
    b.U8(0);
    // Kind 3 means a selected object, and its name follows. Older files end after the camera list.
    if (v >= 23) b.U8(3).Str("Cube001");
    return b.Get();
}

// Where two byte strings first differ, with the bytes around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    // When one string is the start of the other, the position stops at the shorter length, and the
    // window below shows only the bytes before it.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    std::string text = std::string("first difference at ") + std::to_string(at) + ":";
    // The window reaches from 8 bytes before the difference to 7 after it. The test on the
    // position keeps the unsigned subtraction from wrapping near the start.
    for (size_t i = at >= 8 ? at - 8 : 0; i < at + 8 && i < a.size() && i < b.size(); ++i) {
        text += ' ';
        text += std::to_string(uint8_t(a[i]));
        text += '/';
        text += std::to_string(uint8_t(b[i]));
    }
    return text;
}

// Only x is returned because it is the one coordinate that ViewRecord lets its caller choose.
double OriginX(View* v) {
    double x = 0, y = 0, z = 0;
    v->GetOrigin(x, y, z);
    return x;
}

TEST_F(SceneFileTest, EveryVersionOfTheSceneFileIsReadFieldByField) {
    // The versions lie around the points where the layout changes, such as 6 and 7 for the
    // parameters, 22 and 23 for the selection, and 35 and 36 for the region unit.
    for (uint8_t v : {6, 7, 8, 14, 15, 22, 23, 29, 30, 31, 32, 35, 36}) {
        SCOPED_TRACE(static_cast<int>(v));
        EmptyScene();
        ResetSceneParameters();
        // Values no test file contains. A field the version lacks must leave them standing, while
        // a field it has must replace them.
        SceneParameters.pictureWidth = 1;
        SceneParameters.scale[1] = 9;
        DisplayLevel = 10;
        for (int i = 0; i < 4; ++i) control->GetView(i)->SetOrigin(-1, 0, 0);
        // Read back from the views instead of assuming -1, so the later check compares against
        // what the view really reports.
        const double before = OriginX(control->GetView(0));
        const double before2 = OriginX(control->GetView(2));
        const double before3 = OriginX(control->GetView(3));

        ASSERT_EQ(LoadBytes(OldScene(v)), kSceneFileSuccess);
        // The loading flag must be down again once the load has returned.
        EXPECT_EQ(SceneLoading, 0);
        ASSERT_EQ(ObjectList.GetCount(), 1);
        EXPECT_STREQ(ObjectList.GetFirst()->GetName(), "Cube001");
        EXPECT_EQ(ObjectList.GetFirst()->GetKind(), kCube);
        // Loading must also register the name, or a later merge would not see the clash.
        EXPECT_FALSE(IsNameFree("Cube001"));
        if (v >= 7) {
            EXPECT_EQ(SceneParameters.pictureWidth, 320);
            EXPECT_EQ(SceneParameters.aspectRatio, 1500);
            // The height is not in the file: it follows from width and aspect ratio, 320 * 1000 /
            // 1500 = 213 with the fraction dropped.
            EXPECT_EQ(SceneParameters.pictureHeight, 213);
            EXPECT_EQ(SceneParameters.seventh, 7);
            EXPECT_EQ(RenderRegion.left, 100);
            EXPECT_EQ(RenderRegion.right, 900);
            EXPECT_EQ(RenderRegion.bottom, 200);
            EXPECT_EQ(RenderRegion.top, 800);
        } else {
            EXPECT_EQ(SceneParameters.pictureWidth, 1);
            // Version 6 has no region words, so the region must cover the whole picture.
            EXPECT_TRUE(RenderRegion.IsWhole());
        }
        EXPECT_EQ(DisplayLevel, v >= 14 ? 7 : 10);
        if (v >= 15) {
            EXPECT_DOUBLE_EQ(SceneParameters.scale[0], 2.5);
            EXPECT_DOUBLE_EQ(SceneParameters.scale[1], 45.0);
            EXPECT_DOUBLE_EQ(SceneParameters.scale[2], 0.5);
        } else {
            EXPECT_EQ(SceneParameters.scale[1], 9);
        }
        EXPECT_EQ(OriginX(control->GetView(0)), v >= 8 ? 11 : before);
        EXPECT_EQ(OriginX(control->GetView(2)), v >= 8 ? 13 : before2);
        // The fourth view has a record only from version 30 on; with three records it must keep
        // its origin.
        EXPECT_EQ(OriginX(control->GetView(3)), v >= 30 ? 14 : before3);
        EXPECT_EQ(control->GetSelected(), v >= 23 ? ObjectList.GetFirst() : nullptr);
        EXPECT_EQ(StatusTop(), nullptr);
    }
}

TEST_F(SceneFileTest, ObjectFilesOfEveryVersionMerge) {
    for (uint8_t v : {29, 30, 31, 32, 36}) {
        // A count of zero objects is a valid file and must leave the scene as it was.
        for (bool withCube : {false, true}) {
            SCOPED_TRACE(std::to_string(v) + (withCube ? " cube" : " none"));
            EmptyScene();
            Add(new Sphere(1), "Ball");
            Bytes b;
            b.Text(Header("MDLY", v));
            // The texture count again, from version 30 on. Object files carry neither parameters
            // nor views, so it follows the header directly.
            if (v >= 30) Word(b, 0);
            Word(b, withCube ? 1 : 0);
            if (withCube) b.Text(CubeRecord(v, "Cube009").Get());
            ASSERT_EQ(LoadBytes(b.Get(), "OBJ.MDL"), kSceneFileSuccess);
            ASSERT_EQ(ObjectList.GetCount(), withCube ? 2 : 1);
            // Merging keeps the scene and appends.
            EXPECT_STREQ(ObjectList.GetFirst()->GetName(), "Ball");
            if (withCube) {
                EXPECT_STREQ(ObjectList.GetNext(ObjectList.GetFirst())->GetName(), "Cube009");
                EXPECT_FALSE(IsNameFree("Cube009"));
            }
            // A merged object does not become the selection.
            EXPECT_EQ(control->GetSelected(), nullptr);
            EXPECT_EQ(StatusTop(), nullptr);
        }
    }
}

// The record bytes of the four views as they stand.
std::string ViewBytes(MMControl& control, scenetest::ScratchDir& dir) {
    DataFile f;
    const std::string path = dir.Dos("VIEWS.BIN");
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(f.Open(path.c_str(), DataFile::kWrite | DataFile::kBinary));
    // The raw file has no header to give a version, so it is set by hand for the records to match
    // the MDLX36 scenes they are compared with.
    f.SetVersion(36);
    for (int i = 0; i < 4; ++i) control.GetView(i)->Save(f);
    f.Close();
    return dir.Read("VIEWS.BIN");
}

TEST_F(SceneFileTest, KnownScenesSaveTheseBytes) {
    // The view records come from the views' own Save, so this test pins down the scene's layout
    // around them and not the records themselves.
    const std::string views = ViewBytes(*control, dir);
    // The fixed front of a version 36 scene with the fixture's defaults: primitive count, width,
    // aspect ratio, four region words, the seventh parameter, display level, three scales of 1.0,
    // then the views.
    auto head = [&](uint16_t primitives) {
        Bytes b;
        b.Text("MDLX36");
        for (uint16_t w : {primitives, uint16_t(100), uint16_t(1333), uint16_t(0), uint16_t(1000), uint16_t(0),
                           uint16_t(1000), uint16_t(5), uint16_t(10), uint16_t(1000), uint16_t(1000), uint16_t(1000)}) {
            Word(b, w);
        }
        b.Text(views);
        return b;
    };
    // Empty: no texture, no object, no camera, nothing selected.
    Bytes empty = head(0);
    // Two zero words for textures and objects, then two zero bytes for the camera list and the
    // selection.
    Word(empty, 0);
    Word(empty, 0);
    empty.U8(0).U8(0);
    EXPECT_EQ(SavedBytes(), empty.Get());

    // One selected cube.
    auto* cube = Add(new Cube(3), "Cube001");
    control->SetSelected(cube);
    // The leading count is 1 now that the scene holds a cube.
    Bytes one = head(1);
    Word(one, 0);
    Word(one, 1);
    // The cube's record is taken from its own Save, for the same reason as the view records.
    one.Text(Written([&](DataFile& f) { cube->Save(f); }));
    one.U8(0).U8(3).Str("Cube001");
    EXPECT_EQ(SavedBytes(), one.Get());

    // A camera selected: kind 1 and its name.
    Camera* camera = AddCamera("Front");
    control->SetSelected(camera);
    const std::string saved = SavedBytes();
    // Only the end of the file is compared, because the camera's record now stands before the
    // selection.
    Bytes tail;
    tail.U8(1).Str("Front");
    EXPECT_EQ(saved.substr(saved.size() - tail.Get().size()), tail.Get());
}

TEST_F(SceneFileTest, AnEmptySceneLoadsBackEmpty) {
    const std::string bytes = SavedBytes();
    ASSERT_EQ(LoadBytes(bytes), kSceneFileSuccess);
    EXPECT_EQ(ObjectList.GetCount(), 0);
    EXPECT_EQ(SceneCameras.GetCount(), 0);
    EXPECT_EQ(control->GetSelected(), nullptr);
}

TEST_F(SceneFileTest, ASceneOfEveryKindSavesLoadsAndSavesTheSameBytes) {
    BuildEveryKind();
    // Carried values pass from file to file unchanged.
    SceneParameters.pictureWidth = 640;
    SceneParameters.aspectRatio = 1250;
    SceneParameters.seventh = 9;
    SceneParameters.scale[0] = 2.5;
    RenderRegion = RenderArea{100, 200, 900, 800};
    DisplayLevel = 6;
    const std::string first = SavedBytes("FIRST.MDL");
    // Scene and globals go back to defaults first, so the values checked below can only have come
    // from the file.
    EmptyScene();
    ResetSceneParameters();
    DisplayLevel = 10;
    ASSERT_EQ(LoadFile("FIRST.MDL"), kSceneFileSuccess) << Log();
    // 19 single objects plus the group and the CSG object. Their children and the bounding box are
    // stored inside their owners and do not count.
    EXPECT_EQ(ObjectList.GetCount(), 21);
    EXPECT_EQ(SceneTextures.GetCount(), 2);
    EXPECT_EQ(SceneCameras.GetCount(), 2);
    // The selected texture symbol, kind 2 with its object's name, comes back.
    Obj* sphere = FindSceneObject("Sphere001");
    // The pointer is dereferenced on the next line, so a missing sphere has to end the test here.
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(control->GetSelected(), sphere->GetTextureRef());
    // Links resolved: the reference, the camera's look-at and the view's camera.
    Camera* front = SceneCameras.FindByName("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetLookAtLink(), sphere);
    EXPECT_EQ(control->GetView(3)->GetCamera(), front);
    EXPECT_EQ(SceneParameters.pictureWidth, 640);
    EXPECT_EQ(RenderRegion.top, 800);
    EXPECT_EQ(DisplayLevel, 6);
    const std::string second = SavedBytes("SECOND.MDL");
    EXPECT_EQ(first.size(), second.size());
    // Compared as a bool so that a failure prints the few bytes around the first difference
    // instead of two whole binary files.
    EXPECT_TRUE(first == second) << FirstDifference(first, second);
}

TEST_F(SceneFileTest, ASceneSavedBeforeTheViewsAreLaidOutLoadsBack) {
    Add(new Cube(1), "Cube001");
    {
        // This control has not been through LayoutMainScreen. The block destroys it before the
        // fixture's control loads the file.
        MMControl early;
        DataFile file;
        const std::string path = dir.Dos("EARLY.MDL");
        file.SetName(path.c_str());
        ASSERT_EQ(SaveScene(early, file), kSceneFileSuccess);
    }
    EmptyScene();
    ASSERT_EQ(LoadFile("EARLY.MDL"), kSceneFileSuccess);
    ASSERT_EQ(ObjectList.GetCount(), 1);
    EXPECT_STREQ(ObjectList.GetFirst()->GetName(), "Cube001");
}

TEST_F(SceneFileTest, ScaleValuesAreStoredInThousandthsUpToThirty) {
    Bytes b;
    b.Text(Header("MDLX", 36));
    // The last three words are the scales: one above the limit, one just below it and the smallest
    // nonzero one. Loading accepts 45.0, so the cap shows up in the saved file.
    for (uint16_t w : {0, 100, 1333, 0, 1000, 0, 1000, 5, 10, 45000, 29999, 1}) Word(b, w);
    for (int i = 0; i < 4; ++i) b.Text(ViewRecord(36, 0).Get());
    Word(b, 0);
    Word(b, 0);
    b.U8(0).U8(0);
    ASSERT_EQ(LoadBytes(b.Get()), kSceneFileSuccess);
    const std::string saved = SavedBytes();
    // Words are stored low byte first. The casts to uint8_t keep bytes above 127 from being
    // sign-extended into the other half.
    auto word = [&](size_t at) { return uint16_t(uint8_t(saved[at]) | uint8_t(saved[at + 1]) << 8); };
    // 6 skips the header, and 9 is the index of the first scale after nine other words, so it
    // starts at byte 24.
    EXPECT_EQ(word(6 + 2 * 9), 30000);
    EXPECT_EQ(word(6 + 2 * 10), 29999);
    EXPECT_EQ(word(6 + 2 * 11), 1);
}

TEST_F(SceneFileTest, RegionWordsOfOldFilesAreHundredthsAndStayInTheView) {
    struct Case {
        uint8_t v;
        uint16_t words[4];
        RenderArea want;
    };
    // The words run left, right, bottom, top; the wanted areas run left, bottom, right, top. In
    // the third case 50 becomes 500, while 6000 and 200 become 60000 and 2000 and are cut to 1000.
    const Case cases[] = {
        {35, {0, 100, 0, 100}, {0, 0, 1000, 1000}},
        {36, {0, 100, 0, 100}, {0, 0, 100, 100}},
        {35, {50, 6000, 0, 200}, {500, 0, 1000, 1000}},
    };
    for (const Case& c : cases) {
        Bytes b;
        b.Text(Header("MDLX", c.v));
        Word(b, 0);
        Word(b, 100);
        Word(b, 0);  // an aspect ratio of 0 derives no height
        for (uint16_t w : c.words) Word(b, w);
        // The seventh parameter, the display level and three scales of 1.0, which complete the
        // parameter block.
        for (uint16_t w : {5, 10, 1000, 1000, 1000}) Word(b, w);
        for (int i = 0; i < 4; ++i) b.Text(ViewRecord(c.v, 0).Get());
        Word(b, 0);
        Word(b, 0);
        b.U8(0).U8(0);
        ASSERT_EQ(LoadBytes(b.Get()), kSceneFileSuccess);
        EXPECT_EQ(RenderRegion.left, c.want.left);
        EXPECT_EQ(RenderRegion.right, c.want.right);
        EXPECT_EQ(RenderRegion.bottom, c.want.bottom);
        EXPECT_EQ(RenderRegion.top, c.want.top);
        EXPECT_EQ(SceneParameters.pictureHeight, 0);
    }
}

TEST_F(SceneFileTest, TopLevelKindsFollowTheTable) {
    // 9 reads a sphere, 14 a cube at the top level.
    for (auto [kind, want] : {std::pair{uint8_t(kVoxel), uint8_t(kSphere)}, {uint8_t(kBoundingBox), uint8_t(kCube)}}) {
        EmptyScene();
        Bytes b;
        b.Text(Header("MDLY", 36));
        Word(b, 0);
        Word(b, 1);
        // Only the kind byte differs from an ordinary cube record, so the kind of the loaded
        // object shows what the loader made of that byte.
        b.Text(CubeRecord(36, "Thing", kind).Get());
        ASSERT_EQ(LoadBytes(b.Get()), kSceneFileSuccess);
        ASSERT_EQ(ObjectList.GetCount(), 1);
        EXPECT_EQ(ObjectList.GetFirst()->GetKind(), want);
    }
}

TEST_F(SceneFileTest, DamagedFilesEndTheLoadKeepingWhatWasRead) {
    struct Case {
        const char* what;
        std::string tail;  // after a first good cube
        int32_t result;
        const char* log;
    };
    // The first three cases fail on the kind byte, the fourth inside a record, and the last after
    // two good objects, where the camera list should begin. An empty log text means that no
    // message is looked for.
    const Case cases[] = {
        {"strange kind", std::string(1, char(kCamera)), kSceneFileStreamError,
         "FILE: Request to load strange object 5"},
        {"kind 0", std::string(1, '\0'), kSceneFileStreamError, "FILE: Request to load strange object 0"},
        {"kind 27", std::string(1, char(27)), kSceneFileStreamError, "FILE: Request to load strange object 27"},
        {"truncated record", CubeRecord(36, "Cube002").Get().substr(0, 20), kSceneFileStreamError, ""},
        {"no camera list", CubeRecord(36, "Cube002").Get(), kSceneFileStreamError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyScene();
        // The log is emptied for each case, so a message from an earlier one cannot satisfy the
        // search.
        dir.Write("ZOBRA.ERR", "");
        Bytes b;
        // Cuts off the camera list's end byte, the selection's kind byte and the 8 bytes of the
        // stored name, so that the file ends right after the cube's record.
        b.Text(OldScene(36).substr(0, OldScene(36).size() - 1 - 1 - 8));
        std::string bytes = b.Get();
        // The object count becomes 2: the scene's cube and the damaged one.
        const size_t countAt = bytes.size() - CubeRecord(36, "Cube001").Get().size() - 2;
        // This is the low byte of the count word. The high byte is already 0, so changing one byte
        // is enough.
        bytes[countAt] = 2;
        bytes += c.tail;
        EXPECT_EQ(LoadBytes(bytes), c.result);
        EXPECT_EQ(SceneLoading, 0);
        // At least one, because the number of objects kept differs by case; what must hold is that
        // the first good cube survives.
        ASSERT_GE(ObjectList.GetCount(), 1);
        EXPECT_STREQ(ObjectList.GetFirst()->GetName(), "Cube001");
        // The selection is stored last, so a load that breaks off earlier has nothing to select.
        EXPECT_EQ(control->GetSelected(), nullptr);
        EXPECT_EQ(StatusTop(), nullptr);
        if (*c.log) {
            EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
        }
    }
}

TEST_F(SceneFileTest, ResultsForFilesThatAreNoSceneOrCannotBeOpened) {
    EXPECT_EQ(LoadBytes("MDLZ36\x00\x00"), kSceneFileNotMdl);
    EXPECT_EQ(SceneLoading, 0);
    // Shorter than the magic itself, which must count as a wrong file and not as a read error.
    EXPECT_EQ(LoadBytes("MDL"), kSceneFileNotMdl);
    EXPECT_EQ(LoadFile("MISSING.MDL"), kSceneFileNotFound);
    EXPECT_EQ(SceneLoading, 0);
    EXPECT_EQ(SaveFile("NODIR\\OUT.MDL"), kSceneFileCannotCreate);
    DataFile unnamed;
    // A file that was given no name has nowhere to be saved, for a scene as for a single object.
    EXPECT_EQ(SaveScene(*control, unnamed), kSceneFileCannotCreate);
    auto* cube = Add(new Cube(1), "Cube001");
    EXPECT_EQ(SaveObject(*control, unnamed, cube), kSceneFileCannotCreate);
    // A directory already holds the target name, so no file can take its place.
    dir.MakeDir("SUB.MDL");
    EXPECT_EQ(SaveFile("SUB.MDL"), kSceneFileCannotCreate);
}

TEST_F(SceneFileTest, NoSaveIsAimedAtADevice) {
    DataFile file;
    file.SetName("C:\\DEV\\NULL");
    EXPECT_EQ(SaveScene(*control, file), kSceneFileCannotCreate);
    // The device node must still be a device: a save that renames its finished file over the
    // target would replace it with an ordinary file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_FALSE(std::filesystem::exists("/dev/null.BAK"));
    DataFile object;
    object.SetName("C:\\DEV\\NULL");
    auto* cube = Add(new Cube(1), "Cube001");
    EXPECT_EQ(SaveObject(*control, object, cube), kSceneFileCannotCreate);
}

// The file may grow to `limit` bytes: a scene larger than the transfer
// buffer fails on a flush while writing, a smaller one on the final close.
TEST_F(SceneFileTest, ASaveOutOfRoomAnswersFiveAndKeepsTheOldFile) {
    struct Case {
        int cubes;
        rlim_t limit;
    };
    for (const Case c : {Case{80, 1024}, Case{5, 512}}) {
        SCOPED_TRACE(c.cubes);
        EmptyScene();
        // The empty scene is the old file whose bytes must survive the failed save.
        const std::string old = SavedBytes("SCENE.MDL");
        for (int i = 0; i < c.cubes; ++i) Add(new Cube(i + 1), (std::string("Cube") + std::to_string(100 + i)).c_str());
        const size_t size = SavedBytes("SIZE.MDL").size();
        // An earlier save in this test may already have left a backup, so the state before the
        // failure is recorded and not assumed.
        const std::string backup = dir.Exists("SCENE.BAK") ? dir.Read("SCENE.BAK") : "";
        ASSERT_GT(size, c.limit);
        // Checks the case sizes themselves: 80 cubes must exceed the 4096-byte buffer and 5 must
        // fit in it, or both cases would fail at the same point.
        ASSERT_EQ(size > 4096, c.cubes == 80);
        // Pending output would otherwise be copied into the child and could appear twice.
        std::fflush(nullptr);
        // A lowered hard limit cannot in general be raised again, so it is set in a child and the
        // test process keeps its own.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With the signal ignored, a write beyond the limit fails with an error the saver can
            // report. By default the signal would kill the child.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The save's result travels as the exit status. _exit skips the exit handlers and
            // stdio flushing inherited from the test process.
            _exit(SaveFile("SCENE.MDL"));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kSceneFileStreamError);
        // Nothing was renamed: the scene's own name still holds the old bytes.
        EXPECT_EQ(dir.Read("SCENE.MDL"), old);
        EXPECT_EQ(dir.Exists("SCENE.BAK") ? dir.Read("SCENE.BAK") : "", backup);
    }
}

TEST_F(SceneFileTest, AnObjectFileHoldsTheObjectAndTheTexturesItUses) {
    Texture* red = AddTexture("Red");
    AddTexture("Unused");
    auto* cube = Add(new Cube(4), "Cube001");
    cube->SetTexture(red);
    DataFile file;
    const std::string path = dir.Dos("CUBE.MDL");
    file.SetName(path.c_str());
    ASSERT_EQ(SaveObject(*control, file, cube), kSceneFileSuccess);
    Bytes want;
    want.Text("MDLY36");
    // The expected file: header, the textures this cube uses, an object count of 1, and the cube's
    // record.
    want.Text(Written([&](DataFile& f) { SaveObjectTextures(f, SceneTextures, cube); }));
    Word(want, 1);
    want.Text(Written([&](DataFile& f) { cube->Save(f); }));
    EXPECT_EQ(dir.Read("CUBE.MDL"), want.Get());
    // The texture appears once, the unused one not at all.
    const std::string bytes = dir.Read("CUBE.MDL");
    EXPECT_EQ(bytes.find("Unused"), std::string::npos);
}

// The object file of a textured cube named Cube001 in a scene of its own.
class MergeTest : public SceneFileTest {
protected:
    // Leaves CUBE.MDL on disk and the scene empty, so each test decides what the file is merged
    // into. The translation marks the cube from the file, as the scene's own one is left unmoved.
    void SetUp() override {
        SceneFileTest::SetUp();
        Texture* red = AddTexture("Red");
        auto* cube = Add(new Cube(4), "Cube001");
        cube->SetTexture(red);
        cube->SetTranslate(Vector(4, 5, 6));
        DataFile file;
        const std::string path = dir.Dos("CUBE.MDL");
        file.SetName(path.c_str());
        ASSERT_EQ(SaveObject(*control, file, cube), kSceneFileSuccess);
        EmptyScene();
    }
    // The scene the file merges into: its own Cube001 and Red.
    Obj* SceneWithClashes() {
        // Both names clash with those in the file: the object's leads to a question, the texture's
        // to a silent rename.
        Texture* own = AddTexture("Red");
        auto* cube = Add(new Cube(9), "Cube001");
        cube->SetTexture(own);
        return cube;
    }
    // The merged object, since merging appends. The scene must already hold two objects.
    Obj* Second() { return ObjectList.GetNext(ObjectList.GetFirst())->AsObj(); }
};

TEST_F(MergeTest, AFreeNameMergesWithoutAQuestion) {
    ASSERT_EQ(LoadFile("CUBE.MDL"), kSceneFileSuccess);
    ASSERT_EQ(ObjectList.GetCount(), 1);
    Obj* cube = ObjectList.GetFirst()->AsObj();
    EXPECT_STREQ(cube->GetName(), "Cube001");
    ASSERT_NE(cube->GetTexture(), nullptr);
    EXPECT_STREQ(cube->GetTexture()->GetName(), "Red");
    EXPECT_EQ(SceneTextures.GetCount(), 1);
}

TEST_F(MergeTest, ATakenNameIsAskedForWithANumberedProposal) {
    // The numbered variant the symbol table makes of Cube001.
    const char* const kProposal = "Cube2";
    struct Case {
        const char* what;
        const char* script;  // the answers typed into the line editor
        const char* name;    // of the merged object; null: skipped
    };
    // Typing replaces the proposal, so "Box" comes out alone. The five Backspaces delete the five
    // letters of "Cube2". In the last case the first Enter confirms a taken name, so the question
    // returns and the second Enter accepts its proposal.
    const Case cases[] = {
        {"proposal taken", "key Enter\n", kProposal},
        {"own name", "type Box\nkey Enter\n", "Box"},
        {"cancelled", "key Esc\n", nullptr},
        {"emptied", "key End Backspace Backspace Backspace Backspace Backspace Enter\n", nullptr},
        {"taken again, then free", "type Cube001\nkey Enter\nkey Enter\n", kProposal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears the symbol table, so the numbering starts afresh and each case is offered
        // the same proposal.
        EmptyScene();
        SceneWithClashes();
        int32_t result = -1;
        WithScript(c.script, [&] { result = LoadFile("CUBE.MDL"); });
        ASSERT_EQ(result, kSceneFileSuccess);
        // No scripted key may be left over, which shows that the prompt appeared as often as the
        // script expects.
        EXPECT_FALSE(KeyReady());
        if (!c.name) {
            EXPECT_EQ(ObjectList.GetCount(), 1);
            // The proposal stayed a proposal.
            EXPECT_TRUE(IsNameFree(kProposal));
            continue;
        }
        ASSERT_EQ(ObjectList.GetCount(), 2);
        EXPECT_STREQ(Second()->GetName(), c.name);
        EXPECT_FALSE(IsNameFree(c.name));
        double x = 0, y = 0, z = 0;
        Second()->GetTranslate(x, y, z);
        // 4 is the x given to the cube in the file, so the second object really is the merged one.
        EXPECT_EQ(x, 4);
    }
}

// A colour slot as the screenshot shows it.
uint32_t Rgb(int32_t index) {
    const uint8_t* dac = pc::video::Dac() + 3 * index;
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        uint8_t v = dac[c];
        // Spreads a 6-bit colour value over 8 bits by repeating its top bits below: 63 becomes 252
        // | 3 = 255 and 32 becomes 128 | 2 = 130.
        if (pc::video::DacWidth() != 8) v = static_cast<uint8_t>((v & 0x3F) << 2 | (v & 0x3F) >> 4);
        rgb = rgb << 8 | v;
    }
    return rgb;
}

// The name prompt in the dialog's colours: a face with the prompt and the
// proposal drawn on it, not a black strip.
TEST_F(MergeTest, TheNamePromptIsReadable) {
    SceneWithClashes();
    const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(screens);
    const std::string shot = (screens / "merge-name-prompt-800x600x256.png").string();
    // A picture left by an earlier run must not pass for this one.
    std::filesystem::remove(shot);
    int32_t result = -1;
    // The shot is taken while the prompt waits; the Enter after it accepts the proposal and lets
    // the load finish.
    WithScript("wait 5\nshot " + shot + "\nkey Enter\n", [&] { result = LoadFile("CUBE.MDL"); });
    ASSERT_EQ(result, kSceneFileSuccess);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::ReadPng(shot.c_str(), &pixels, &w, &h));
    // The strip across the middle of the screen, where the prompt stands.
    int dark = 0, all = 0;
    std::set<uint32_t> colours;
    // 9 rows by 161 columns, 1449 pixels in total. On the 800x600 screen these are rows 296 to 304
    // and columns 320 to 480.
    for (int y = h / 2 - 4; y <= h / 2 + 4; ++y) {
        for (int x = w / 2 - 80; x <= w / 2 + 80; ++x) {
            const uint32_t p = pixels[size_t(y) * w + x];
            colours.insert(p);
            dark += p == 0;
            ++all;
        }
    }
    EXPECT_LT(dark, all / 2) << "mostly black";
    EXPECT_GE(colours.size(), 2u) << "text on the face";
    // The slots are turned into colours through the palette in force after the load, so the test
    // does not fix particular colour values.
    EXPECT_TRUE(colours.count(Rgb(DialogFaceColor))) << std::hex << Rgb(DialogFaceColor);
    EXPECT_TRUE(colours.count(Rgb(DialogTextColor))) << std::hex << Rgb(DialogTextColor);
}

TEST_F(MergeTest, ATakenTextureNameGetsANumberedVariant) {
    Obj* own = SceneWithClashes();
    // Answers the question about the object's name, which is taken too. The texture is renamed
    // without asking.
    Keys("Enter");
    ASSERT_EQ(LoadFile("CUBE.MDL"), kSceneFileSuccess);
    ASSERT_EQ(SceneTextures.GetCount(), 2);
    Texture* merged = SceneTextures.GetNext(SceneTextures.GetFirst());
    // The new name must differ from "Red" but still begin with it.
    EXPECT_STRNE(merged->GetName(), "Red");
    EXPECT_EQ(std::strncmp(merged->GetName(), "Red", 3), 0);
    EXPECT_FALSE(IsNameFree(merged->GetName()));
    // The merged object binds to the first texture of its stored name.
    EXPECT_EQ(Second()->GetTexture(), own->GetTexture());
}

TEST_F(MergeTest, AMissingStartByteIsLoggedAndTheTextureReadAllTheSame) {
    std::string bytes = dir.Read("CUBE.MDL");
    // Six header bytes and the two-byte texture count come first, so the first texture's start
    // byte is at offset 8. The check guards the patch below against a changed layout.
    ASSERT_EQ(uint8_t(bytes[8]), 0x55);
    bytes[8] = 0x42;
    dir.Write("ZOBRA.ERR", "");
    ASSERT_EQ(LoadBytes(bytes), kSceneFileSuccess);
    EXPECT_NE(Log().find("LOAD: Start-of-Texture not found. 0x42 found instead"), std::string::npos) << Log();
    EXPECT_EQ(SceneTextures.GetCount(), 1);
    EXPECT_EQ(ObjectList.GetCount(), 1);
}

TEST_F(SceneFileTest, TheDebugTraceFollowsTheLoad) {
    Add(new Cube(1), "Cube001");
    const std::string bytes = SavedBytes();
    EmptyScene();
    DebugMode = 1;
    dir.Write("ZOBRA.ERR", "");
    ASSERT_EQ(LoadBytes(bytes), kSceneFileSuccess);
    const std::string log = Log();
    size_t at = 0;
    // The lines in the order the load must write them. The memory figure after "Mem:" is left out
    // because this test does not set it.
    for (const char* line : {"Starting to load.", "Reading a V36 file", "Reading parameters", "Reading views",
                             "Loading Texturelist", "Texturelist loaded", "Reading Objects", "Loading 1 objects",
                             "Loading object 0:  Type:2  Mem:", "Loaded Object [Cube001]", "Done Loading Objects",
                             "Objects read", "Loading Cameras", "Cameras loaded",
                             "Loading name of selected object", "Loading done.", "Leaving Load."}) {
        // Each search begins where the previous line was found, so a line that appears too early
        // does not count.
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << log;
        // After a miss there is no position to go on from, and the lines that follow would only
        // fail as well.
        if (at == std::string::npos) break;
    }
}

TEST_F(SceneFileTest, TheMemoryFieldAndTheTraceShowTheFigureForEveryObject) {
    for (const char* name : {"Cube001", "Cube002", "Cube003"}) Add(new Cube(1), name);
    const std::string bytes = SavedBytes();
    EmptyScene();
    // The main screen's own field, showing another figure before the load.
    ASSERT_NE(FreeMemoryLabel, nullptr);
    FreeMemoryLabel->SetText("1K");
    // 8 << 20 bytes divided by 1024 gives the 8192K expected in the label and the trace.
    pc::dpmi::SetFreeMemory(8u << 20);
    DebugMode = 1;
    dir.Write("ZOBRA.ERR", "");
    ASSERT_EQ(LoadBytes(bytes), kSceneFileSuccess);
    EXPECT_STREQ(FreeMemoryLabel->GetText(), "8192K");
    const std::string log = Log();
    // One line per object: the figure must appear for the second and third object as well, not
    // just for the first.
    for (const char* line : {"Loading object 0:  Type:2  Mem:8192K", "Loading object 1:  Type:2  Mem:8192K",
                             "Loading object 2:  Type:2  Mem:8192K"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

}  // namespace
