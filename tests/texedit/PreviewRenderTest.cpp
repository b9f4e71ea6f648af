/*
 * Checks the way from a texture in the editor to a raytraced picture in its preview area. Table
 * tests cover the helpers: command template, export directory, date comparison and choice of
 * report. The fixture then runs RenderPreview whole: it writes the PREVUE scene into the export
 * directory, runs the raytracer there, returns to the old directory and shows the picture if it is
 * new enough. In most tests the raytracer is a shell script that logs its command line and
 * directory to calls.txt. Environment variables, ExportTarget and LastPreviewPicture belong to the
 * whole process, so SetUp sets them afresh.
 */
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "scene/export/ExportState.h"
#include "scene/texture/Texture.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/texedit/PreviewTestSupport.h"
#include "texedit/PreviewRender.h"
#include "ui/interaction/Dialog.h"

namespace {

using previewtest::Rgb;
using previewtest::Targa;

// A usable template has one %s followed by two plain %d, and %% may appear as a literal percent
// sign. Another order, another conversion, a width such as %5d, an extra conversion or a lone % at
// the end is refused, because the text serves as a format for exactly one string and two numbers.
TEST(PreviewCommandTest, TemplatesTakeANameAndTwoNumbers) {
    struct Case {
        const char* format;
        bool usable;
    } cases[] = {
        {"povtrace %s -d -v -p +w%d +h%d", true},
        {"pitrace %s -v 0 -x %d -y %d", true},
        {"100%% %s %d%%x%d", true},
        {"povtrace %s +w%d", false},
        {"povtrace %d %s %d", false},
        {"povtrace %s %d %d %s", false},
        {"povtrace %s %x %d", false},
        {"povtrace %s %5d %d", false},
        {"povtrace %s %d %d %", false},
        {"povtrace %s %d %d %n", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPreviewTemplate(c.format), c.usable) << c.format;
    EXPECT_FALSE(IsPreviewTemplate(nullptr));
}

TEST(PreviewCommandTest, AnUnusableTemplateGivesTheDefaultAndTheCommandIsBounded) {
    ScratchDir home;
    home.MakeHome();
    char out[160];
    ASSERT_TRUE(FormatPreviewCommand(out, sizeof out, "povtrace %s -d -v -p +w%d +h%d", kPreviewPovCommand, "PREVUE",
                                     202, 152));
    EXPECT_STREQ(out, "povtrace PREVUE -d -v -p +w202 +h152");
    // This template has two names and one number, so the default passed after it is used instead,
    // and the refused text goes to ZOBRA.ERR.
    ASSERT_TRUE(FormatPreviewCommand(out, sizeof out, "run %s %s %d", kPreviewPovCommand, "PREVUE", 1, 2));
    EXPECT_STREQ(out, "povtrace PREVUE -d -v -p +w1 +h2");
    EXPECT_NE(home.Read("ZOBRA.ERR").find("PREVIEW: Command 'run %s %s %d' does not take a name and two numbers"),
              std::string::npos);
    // The full command is 32 characters long. When it does not fit, the buffer is left empty
    // rather than cut, so no partial command is handed on.
    char small[12];
    EXPECT_FALSE(FormatPreviewCommand(small, sizeof small, kPreviewPovCommand, kPreviewPovCommand, "PREVUE", 1, 2));
    EXPECT_STREQ(small, "");
}

// The result ends in a backslash, so a file name can be appended directly. A relative path is
// joined to the current directory, a path with a drive is kept, and one starting with either kind
// of slash takes just the current drive: \RENDER at D:\WORK\ZOBRA becomes D:\RENDER\. An empty
// path stays empty and means the current directory.
TEST(PreviewDirectoryTest, TypedPathsAgainstTheCurrentDirectory) {
    struct Case {
        const char* typed;
        const char* current;
        const char* directory;
    } cases[] = {
        {"POVSCN", "C:\\ZOBRA", "C:\\ZOBRA\\POVSCN\\"},
        {"POVSCN\\", "C:\\ZOBRA\\", "C:\\ZOBRA\\POVSCN\\"},
        {"POV\\OUT", "C:\\", "C:\\POV\\OUT\\"},
        {"D:\\RENDER", "C:\\ZOBRA", "D:\\RENDER\\"},
        {"c:\\render\\", "C:\\ZOBRA", "c:\\render\\"},
        {"\\RENDER", "D:\\WORK\\ZOBRA", "D:\\RENDER\\"},
        {"/render/", "C:\\ZOBRA", "C:/render\\"},
        {"", "C:\\ZOBRA", ""},
    };
    for (const Case& c : cases) {
        char out[dos::kMaxPath];
        ASSERT_TRUE(PreviewDirectory(out, sizeof out, c.typed, c.current)) << c.typed;
        EXPECT_STREQ(out, c.directory) << c.typed;
    }
    // The joined path needs 16 characters and a terminator. As with the command, failure leaves an
    // empty string.
    char small[10];
    EXPECT_FALSE(PreviewDirectory(small, sizeof small, "POVSCN", "C:\\ZOBRA"));
    EXPECT_STREQ(small, "");
}

// The fields decide from the year down, and a lower one counts only when those above it are equal.
// 10:31:00 is current although its second 0 is below 20, while 9:59:59 is not although its minute
// and second are higher. Equal times count as current, so a picture finished within the scene's
// own second is shown.
TEST(PreviewDatesTest, APictureIsShownWhenNotEarlierThanTheScene) {
    auto at = [](uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second) {
        dos::FileTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        t.second = second;
        return t;
    };
    const dos::FileTime scene = at(2026, 12, 19, 10, 30, 20);
    struct Case {
        dos::FileTime picture;
        bool current;
    } cases[] = {
        {at(2026, 12, 19, 10, 30, 20), true},   // the same second
        {at(2026, 12, 19, 10, 30, 21), true},
        {at(2026, 12, 19, 10, 30, 19), false},  // left from before
        {at(2026, 12, 19, 10, 31, 0), true},
        {at(2026, 12, 19, 9, 59, 59), false},
        {at(2026, 12, 20, 0, 0, 1), true},      // past midnight
        {at(2026, 12, 18, 23, 59, 59), false},
        {at(2027, 1, 1, 0, 0, 0), true},
        {at(2025, 12, 31, 23, 0, 0), false},
        {at(2026, 11, 30, 12, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureIsCurrent(scene, c.picture), c.current)
            << int(c.picture.day) << " " << int(c.picture.hour) << ":" << int(c.picture.minute);
    }
    EXPECT_TRUE(PictureIsCurrent(at(1999, 12, 31, 23, 59, 59), at(2000, 1, 1, 0, 0, 0)));
}

// An execError is reported whatever the ignore flag says, as the program never ran. With execError
// 0 the result decides: 1 and 7 give reports that the flag silences, while 0 and 2 give none even
// without it.
TEST(PreviewReportTest, ByTheErrorOfAProgramThatCouldNotRunThenByItsResult) {
    struct Case {
        int result, execError;
        bool ignore;
        const char* report;
    } cases[] = {
        {0, 0, false, nullptr},
        {-1, 1, false, "System() Call Error!\nNo such file."},
        {-1, 2, true, "System() Call Error!\nArgument List too long."},
        {-1, 3, false, "System() Call Error!\nExec format error."},
        {-1, 5, false, "System() Call Error!\nNot enough memory."},
        {1, 0, false, "Raytracer returned an Error!\nCheck Setup and Imagemap\nor Bumpmap filenames."},
        {1, 0, true, nullptr},
        {2, 0, false, nullptr},
        {7, 0, false, "System() Call Error!\nUnknown error type!"},
        {7, 0, true, nullptr},
        {-1, 0, false, "System() Call Error!\nUnknown error type!"},
    };
    for (const Case& c : cases) {
        const char* report = PreviewReport(c.result, c.execError, c.ignore);
        EXPECT_STREQ(report ? report : "(none)", c.report ? c.report : "(none)") << c.result << " " << c.execError;
    }
}

// A button that counts how it is pressed and released.
class CountingButton : public TextButton {
public:
    CountingButton() : TextButton(1601, Rect(500, 20, 600, 40), "PREVIEW") {}
    void Press() override {
        ++presses;
        TextButton::Press();
    }
    void Release() override {
        ++releases;
        TextButton::Release();
    }
    int presses = 0;
    int releases = 0;
};

// The preview on a headless screen, the scratch directory current, the
// raytracer a stand-in first on the PATH.
class PreviewRenderTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
        // Kept for TearDown, since PATH is replaced below. The variables unset here would
        // otherwise reach the child processes from the machine that runs the tests.
        path = getenv("PATH") ? getenv("PATH") : "";
        unsetenv("COMSPEC");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("POLYRAY");
        unsetenv("PREVIEW_PICTURE");
        unsetenv("PREVIEW_EXIT");
        // The script runs inside the export directory, so it has to be told the log's full path.
        setenv("PREVIEW_CALLS", dir.Host("calls.txt").c_str(), 1);
        // Each run of the script appends two lines, its command line and its directory, copies
        // PREVIEW_PICTURE to PREVUE.tga if one is set, and exits with PREVIEW_EXIT or 0. The tests
        // expect the picture under the name PREVUE.TGA, so the lookup has to work without regard
        // to case.
        dir.WriteProgram("fake/povtrace",
                         "#!/bin/sh\nprintf '%s\\n' \"povtrace $*\" >> \"$PREVIEW_CALLS\"\npwd >> \"$PREVIEW_CALLS\"\n"
                         "if [ -n \"$PREVIEW_PICTURE\" ]; then cp \"$PREVIEW_PICTURE\" PREVUE.tga; fi\n"
                         "exit ${PREVIEW_EXIT:-0}\n");
        // The system directories stay behind the fake one because the script needs cp.
        setenv("PATH", (dir.Host("fake") + ":/usr/bin:/bin").c_str(), 1);
        dir.MakeDir("POVSCN");
        dir.Write("POVSCN/PREVUSCN.POV", "// the stage\n");
        ExportTarget = kExportPovray;
        settings.povDirectory = "POVSCN";
        settings.polyrayDirectory = "PLYSCN";
        texture.reset(scenetest::Plain("Stone"));
        request.texture = texture.get();
        request.objectText = "Sphere";
        request.background = 3;
        request.area = Rect(10, 10, 216, 166);  // 202 x 152 inside its frame
        request.canvas = ScreenCanvas;
        request.button = &button;
        LastPreviewPicture[0] = 0;
    }
    void TearDown() override {
        setenv("PATH", path.c_str(), 1);
        unsetenv("PREVIEW_CALLS");
        ExportTarget = kExportPovray;
        texture.reset();
        WidgetTest::TearDown();
    }

    // One preview; `script` answers its boxes.
    PreviewOutcome Run(const std::string& script = "") {
        PreviewOutcome outcome;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dos::EchoToTextScreen(false);
        if (script.empty()) {
            outcome = RenderPreview(settings, request);
        } else {
            WithScript(script, [&] { outcome = RenderPreview(settings, request); });
        }
        dos::EchoToTextScreen(true);
        printed = testing::internal::GetCapturedStdout();
        printed += testing::internal::GetCapturedStderr();
        Buttons(0);
        return outcome;
    }
    std::string Cwd() const {
        char cwd[dos::kMaxPath];
        return dos::GetCwd(cwd, sizeof cwd) ? cwd : "";
    }
    // A file that cannot be opened yields an empty string, so the caller asserts that the text is
    // not empty before cutting it up.
    std::string Golden(const std::string& name) const {
        std::ifstream in(std::string(ZOBRA_SOURCE_DIR) + "/tests/texedit/golden/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The steps keep the channels of the 40 x 30 picture within a byte: red reaches 39 * 6 = 234
    // and green 29 * 8 = 232. The file lies outside the export directory, and the script copies it
    // there as its own output.
    void FakePicture() {
        std::vector<Rgb> pixels;
        for (int i = 0; i < 40 * 30; ++i) pixels.push_back({uint8_t(i % 40 * 6), uint8_t(i / 40 * 8), 120});
        dir.Write("picture.tga", Targa(40, 30, pixels));
        setenv("PREVIEW_PICTURE", dir.Host("picture.tga").c_str(), 1);
    }

    PreviewSettings settings;
    PreviewRequest request;
    // Owns the texture tree. The pointer in request is borrowed from it, so after a reset
    // request.texture must be set again before the next Run.
    std::unique_ptr<Texture> texture;
    CountingButton button;
    std::string path;
    std::string printed;
};

TEST_F(PreviewRenderTest, TheSceneFileForEveryObjectAndBackground) {
    // A stage line longer than the copy's pieces arrives whole.
    const std::string longLine = "// " + std::string(150, 'x') + "\n";
    dir.Write("POVSCN/PREVUSCN.POV", "// the stage\n" + longLine + "#declare Floor = plane { y, -1 }\n");
    ASSERT_EQ(Run().stage, PreviewOutcome::kRan);
    const std::string golden = Golden("prevue-sphere-floor-wall.pov");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(dir.Read("POVSCN/PREVUE.POV"), golden);
    // The scene declares the texture as PreviewTexture, but that name must not remain on the
    // editor's own texture.
    EXPECT_STREQ(texture->GetName(), "Stone");

    // Background 1 adds Floor, 2 adds BackDrop and 3 adds both in that order, while 0 and 4 add
    // neither.
    struct Case {
        const char* object;
        int32_t background;
        const char* tail;
    } cases[] = {
        {"Sphere", 4, "object { PreviewSphere }\n"},
        {"Cube", 1, "object { PreviewCube }\nobject { Floor }\n"},
        {"Cylinder", 2, "object { PreviewCylinder }\nobject { BackDrop }\n"},
        {"Plane", 3, "object { PreviewPlane }\nobject { Floor }\nobject { BackDrop }\n"},
        {"Torus", 0, "object { PreviewTorus }\n"},
    };
    const std::string stageEnd = "#declare Floor = plane { y, -1 }\n";
    // The golden text up to the end of the stage is the same for these cases; just the object
    // lines after it differ.
    const std::string head = golden.substr(0, golden.find(stageEnd) + stageEnd.size());
    for (const Case& c : cases) {
        request.objectText = c.object;
        request.background = c.background;
        Run();
        EXPECT_EQ(dir.Read("POVSCN/PREVUE.POV"), head + c.tail) << c.object;
    }

    // Without a stage the scene holds none.
    std::filesystem::remove(dir.Host("POVSCN/PREVUSCN.POV"));
    request.objectText = "Sphere";
    request.background = 0;
    Run();
    EXPECT_EQ(dir.Read("POVSCN/PREVUE.POV"), golden.substr(0, golden.find("// the stage")) + "object { PreviewSphere }\n");
}

TEST_F(PreviewRenderTest, TheWholeTextureOfALayerIsWrittenAndKeepsItsName) {
    texture.reset(scenetest::Node(Texture::kLayered, "Stone", {scenetest::Plain("StoneL1"), scenetest::Plain("StoneL2")}));
    // The request points at the second layer, but the scene must contain the parent with both
    // layers.
    request.texture = texture->GetChild()->GetNextSibling();
    Run();
    const std::string scene = dir.Read("POVSCN/PREVUE.POV");
    EXPECT_EQ(scene.find(kPreviewHeader), 0u);
    EXPECT_NE(scene.find("#declare PreviewTexture = "), std::string::npos);
    EXPECT_NE(scene.find("// StoneL1"), std::string::npos);
    EXPECT_NE(scene.find("// StoneL2"), std::string::npos);
    // The newline keeps StoneL1 and StoneL2 from matching, so this finds just the texture's own
    // name, which PreviewTexture has to replace.
    EXPECT_EQ(scene.find("Stone\n"), std::string::npos);
    EXPECT_STREQ(texture->GetName(), "Stone");
}

// The absent second tile is noticed before anything else happens: no scene file, no raytracer and
// no button press.
TEST_F(PreviewRenderTest, ATiledTextureWithOneTileOnlyGivesTheNotice) {
    texture.reset(scenetest::Tiled("Tiles", scenetest::Plain("TilesT1"), nullptr));
    request.texture = texture.get();
    const PreviewOutcome outcome = Run("wait 5\nkey Esc\n");
    EXPECT_EQ(outcome.stage, PreviewOutcome::kOneTile);
    EXPECT_FALSE(dir.Exists("POVSCN/PREVUE.POV"));
    EXPECT_FALSE(dir.Exists("calls.txt"));
    EXPECT_EQ(button.presses, 0);
}

TEST_F(PreviewRenderTest, TheCommandAndItsReports) {
    struct Case {
        const char* exit;
        bool ignore;
        const char* report;
    } cases[] = {
        {"0", false, nullptr},
        {"1", false, "Raytracer returned an Error!\nCheck Setup and Imagemap\nor Bumpmap filenames."},
        {"1", true, nullptr},
        {"2", false, nullptr},
        {"7", false, "System() Call Error!\nUnknown error type!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        // The script appends, so the file is emptied to hold this run alone.
        dir.Write("calls.txt", "");
        setenv("PREVIEW_EXIT", c.exit, 1);
        settings.ignoreErrorLevel = c.ignore;
        button.presses = button.releases = 0;
        const size_t logged = Log().size();
        const PreviewOutcome outcome = Run(c.report ? "wait 5\nkey Esc\n" : "");
        EXPECT_STREQ(outcome.command, "povtrace PREVUE -d -v -p +w202 +h152");
        // The second line shows that the raytracer ran inside the export directory; the Cwd check
        // below shows that the program itself came back.
        EXPECT_EQ(dir.Read("calls.txt"), "povtrace PREVUE -d -v -p +w202 +h152\n" + dir.Host("POVSCN") + "\n");
        EXPECT_EQ(outcome.commandResult, std::stoi(c.exit));
        EXPECT_STREQ(outcome.report ? outcome.report : "(none)", c.report ? c.report : "(none)");
        EXPECT_NE(printed.find("\nCalling POV-Ray ....\n\n"), std::string::npos);
        EXPECT_EQ(Cwd(), dir.Dos());
        EXPECT_EQ(button.presses, 1);
        EXPECT_EQ(button.releases, 1);
        EXPECT_FALSE(button.IsPressed());
        // Of these results only 7 is logged as unknown. The 0 in the text is the exec error, as
        // the program did run.
        const bool unknown = Log().find("System() Call Error: Unknown error type 0, return was 7", logged) !=
                             std::string::npos;
        EXPECT_EQ(unknown, std::string(c.exit) == "7");
    }

    // An area without room inside its frame still renders one pixel.
    setenv("PREVIEW_EXIT", "0", 1);
    // The frame takes 4 off the distance between the corners: 216 - 10 - 4 = 202 and 166 - 10 - 4
    // = 152 for the usual area. Here 2 - 4 and 1 - 4 fall below zero and are raised to 1.
    request.area = Rect(10, 10, 12, 11);
    EXPECT_STREQ(Run().command, "povtrace PREVUE -d -v -p +w1 +h1");
    settings.povCommand = "povtrace %s +w%d";
    EXPECT_STREQ(Run().command, "povtrace PREVUE -d -v -p +w1 +h1");

    // No raytracer on the PATH: the program cannot run.
    setenv("PATH", "/usr/bin:/bin", 1);
    const PreviewOutcome missing = Run("wait 5\nkey Esc\n");
    EXPECT_EQ(missing.execError, 1);
    EXPECT_STREQ(missing.report, "System() Call Error!\nNo such file.");
    EXPECT_EQ(Cwd(), dir.Dos());
}

TEST_F(PreviewRenderTest, PolyrayIsAbsentAndItsFailureIsReported) {
    // The program now comes from the source tree's bin directory instead of the fake one. Its
    // result 1 leads to the raytracer's report, unlike a name not found on the PATH, which gives
    // execError 1 and the text for no such file.
    setenv("PATH", (std::string(ZOBRA_SOURCE_DIR) + "/bin:/usr/bin:/bin").c_str(), 1);
    ExportTarget = kExportPolyray;
    dir.MakeDir("PLYSCN");
    dir.Write("PLYSCN/PREVUSCN.PI", "// the Polyray stage\n");
    const PreviewOutcome outcome = Run("wait 5\nkey Esc\n");
    EXPECT_STREQ(outcome.command, "pitrace PREVUE -v 0 -x 202 -y 152");
    EXPECT_EQ(outcome.commandResult, 1);
    EXPECT_STREQ(outcome.report, "Raytracer returned an Error!\nCheck Setup and Imagemap\nor Bumpmap filenames.");
    EXPECT_NE(printed.find("\nCalling Polyray ....\n\n"), std::string::npos);
    const std::string scene = dir.Read("PLYSCN/PREVUE.PI");
    EXPECT_EQ(scene.find(kPreviewHeader), 0u);
    EXPECT_NE(scene.find("define PreviewTexture\n"), std::string::npos);
    EXPECT_NE(scene.find("// the Polyray stage\nobject { PreviewSphere }\n"), std::string::npos);
    // The picture's name is remembered even though this run shows none.
    EXPECT_EQ(std::string(LastPreviewPicture), dir.Dos("PLYSCN") + "\\PREVUE.TGA");
    EXPECT_FALSE(outcome.pictureShown);
}

TEST_F(PreviewRenderTest, ExportDirectoriesRelativeAbsoluteAndFromTheRoot) {
    dir.MakeDir("ABS");
    dir.MakeDir("ROOTED");
    const std::string absolute = dir.Dos("ABS") + "\\";
    std::string lower = dir.Dos("ABS");
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    // Dropping the drive letter and colon leaves a path that starts at the root.
    const std::string rooted = dir.Dos("ROOTED").substr(2);  // "\tmp\...\ROOTED"
    struct Case {
        std::string typed;
        std::string where;  // below the scratch directory
    } cases[] = {
        {"POVSCN", "POVSCN"},
        {"POVSCN\\", "POVSCN"},
        {absolute, "ABS"},
        {lower, "ABS"},
        {rooted, "ROOTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dir.Write("calls.txt", "");
        settings.povDirectory = c.typed.c_str();
        Run();
        EXPECT_TRUE(dir.Exists(c.where + "/PREVUE.POV"));
        EXPECT_EQ(dir.Read("calls.txt"), "povtrace PREVUE -d -v -p +w202 +h152\n" + dir.Host(c.where) + "\n");
        EXPECT_EQ(Cwd(), dir.Dos());
        // DOS keeps the current drive apart from the directory, and a typed path can name a drive,
        // so both have to be as before.
        EXPECT_EQ(dos::GetDrive(), 3);
    }
    EXPECT_EQ(std::string(LastPreviewPicture), dir.Dos().substr(0, 2) + rooted + "\\PREVUE.TGA");

    // An empty path: relative names in the current directory.
    dir.Write("calls.txt", "");
    settings.povDirectory = "";
    Run();
    EXPECT_TRUE(dir.Exists("PREVUE.POV"));
    EXPECT_STREQ(LastPreviewPicture, "PREVUE.TGA");
    EXPECT_EQ(dir.Read("calls.txt"), "povtrace PREVUE -d -v -p +w202 +h152\n" + dir.Host() + "\n");

    // A directory that is not there: nothing written, run or reported.
    dir.Write("calls.txt", "");
    settings.povDirectory = "NOWHERE\\DEEPER";
    // The button still goes down and up once, unlike with the one-tile notice, so a run that stops
    // here must release it too.
    button.presses = button.releases = 0;
    EXPECT_EQ(Run().stage, PreviewOutcome::kNoSceneFile);
    EXPECT_EQ(dir.Read("calls.txt"), "");
    EXPECT_EQ(Cwd(), dir.Dos());
    EXPECT_EQ(button.presses, 1);
    EXPECT_EQ(button.releases, 1);
}

TEST_F(PreviewRenderTest, ANewPictureIsShownAndAnOldOneIsNot) {
    Dialog dialog(Rect(0, 0, 639, 479), 0);
    dialog.Open();
    request.dialog = &dialog;
    FakePicture();
    PreviewOutcome outcome = Run();
    EXPECT_TRUE(dialog.IsOpen());  // opened again by its poll
    ASSERT_TRUE(outcome.pictureShown);
    EXPECT_EQ(outcome.reduceResult, 0);
    // The picture starts 2 pixels inside the area's corner at (10, 10), so its 40 x 30 pixels
    // cover columns 12 to 51 and rows 12 to 41.
    const std::set<int> shown = previewtest::EntriesIn(12, 12, 51, 41);
    EXPECT_GT(shown.size(), 3u);
    EXPECT_GE(*shown.begin(), 176);
    EXPECT_LE(*shown.rbegin(), 252);
    EXPECT_EQ(std::string(LastPreviewPicture), dir.Dos("POVSCN") + "\\PREVUE.TGA");

    // The redraw shows the last picture again.
    ScreenCanvas->SetColor(3);
    ScreenCanvas->FillRectXY(0, 0, 100, 100);
    EXPECT_TRUE(RedrawLastPreview(*ScreenCanvas, request.area, 176, 254));
    EXPECT_EQ(previewtest::EntriesIn(12, 12, 51, 41), shown);

    // A raytracer that writes nothing leaves the older picture unshown.
    unsetenv("PREVIEW_PICTURE");
    // The next Run writes a new scene, so a picture two hours old counts as earlier than it. The
    // file is still there, and without the date check it would be shown as this run's result.
    std::filesystem::last_write_time(dir.Host("POVSCN/PREVUE.tga"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    outcome = Run();
    EXPECT_FALSE(outcome.pictureShown);
    // With the file gone there is nothing to show, and the redraw, which needs the picture on
    // disk, fails as well.
    std::filesystem::remove(dir.Host("POVSCN/PREVUE.tga"));
    EXPECT_FALSE(Run().pictureShown);
    EXPECT_FALSE(RedrawLastPreview(*ScreenCanvas, request.area, 176, 254));
}

TEST_F(PreviewRenderTest, TheRequestFromTheEditorsControls) {
    Dialog dialog(Rect(0, 0, 639, 479), 0);
    auto* objects = new ComboButton(kPreviewObjectList, Rect(400, 100, 500, 120));
    objects->GetList()->Append("Sphere", 1);
    objects->GetList()->Append("Cube", 2);
    objects->GetList()->SelectKey(2);
    dialog.AddButton(objects, false);
    dialog.AddButton(new LabelButton(kPreviewArea, Rect(10, 10, 216, 166), ""), false);
    auto* render = new TextButton(kPreviewButton, Rect(400, 200, 500, 220), "PREVIEW");
    dialog.AddButton(render, false);
    dialog.Open();
    // The request is put together from controls found by their ids: the text of the selected
    // object, the rectangle of the preview area and the button itself.
    const PreviewRequest made = PreviewRequestFrom(dialog, texture.get(), 2, 180, 250);
    EXPECT_EQ(made.texture, texture.get());
    EXPECT_STREQ(made.objectText, "Cube");
    EXPECT_EQ(made.background, 2);
    EXPECT_EQ(made.area, Rect(10, 10, 216, 166));
    EXPECT_EQ(made.canvas, ScreenCanvas);
    EXPECT_EQ(made.firstColor, 180);
    EXPECT_EQ(made.lastColor, 250);
    EXPECT_EQ(made.dialog, &dialog);
    EXPECT_EQ(made.button, render);
    // Replaces the fixture's whole request, counting button included, so this run depends on what
    // the controls gave.
    request = made;
    const PreviewOutcome outcome = Run();
    EXPECT_STREQ(outcome.command, "povtrace PREVUE -d -v -p +w202 +h152");
    EXPECT_NE(dir.Read("POVSCN/PREVUE.POV").find("object { PreviewCube }\nobject { BackDrop }\n"), std::string::npos);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_FALSE(render->IsPressed());
}

}  // namespace
