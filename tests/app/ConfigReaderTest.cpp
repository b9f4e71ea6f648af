// Start-up configuration: defaults, every key of section CONFIG from a
// fixture ZOBRA.INI in the current directory, the directory warnings and
// their wait.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "app/AppGlobals.h"
#include "app/ConfigReader.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Machine.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/wire/WireDivisions.h"
#include "tests/support/ScratchDir.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Input.h"
#include "views/WireView.h"

namespace {

// A file of the source tree, as it ships.
std::string ReadSource(const char* relative) {
    // Read in binary so that line ends arrive unchanged. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(std::string(ZOBRA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compared whole with the captured output, so blanks and line ends count: this text has a space
// before its first inner line break, the Polyray one has none.
const char* const kPovWarning =
    "\nWARNING: Target directory for POV 2.2 files does not exist. Check the \n"
    "         PrintPathPOV variable in the CONFIG section of the CFG file.\n\n";
const char* const kPolyWarning =
    "\nWARNING: Target directory for Polyray V1.8 files does not exist. Check the\n"
    "         PrintPathPolyray variable in the CONFIG section of the CFG file.\n\n";
const char* const kVesaText =
    "VESA Logging turned on. Please be patient at startup, it will take some\n"
    "time and write a protocol to disk.\n";

// The settings as they are before start-up reads the configuration.
void ResetSettings() {
    // The tests' expected values for untouched settings repeat these numbers, for example 640, 144
    // and 112 for the store sizes. A change here must be carried over to those tables.
    GraphicsMode = 0;
    VesaModeNumber = 0;
    KeyRepeatDelay = 50;
    USE3DTEXT = 1;
    LogVesa = 0;
    UseLinearFrameBuffer = 1;
    CoordsSizeKB = 640;
    EdgesSizeKB = 144;
    EdgeObjSizeKB = 112;
    const int32_t divisions[kWireDivCount] = {10, 12, 12, 12, 12, 12};
    for (int i = 0; i < kWireDivCount; ++i) WireDivisions[i] = divisions[i];
    std::strcpy(SkipDrives, "AB");
    CheckTexturesOnExport = 0;
    RenderWithShell = 0;
    ViewLines = 1000;
    IgnoreErrorLevel = 0;
    AskOnExport = 0;
}

// Runs ReadConfig in a scratch directory that is also the current one, so the relative name
// ZOBRA.INI finds the test's own file. Results are read from the global settings and from what was
// printed. SetUp resets those settings once per test; a test calling Run several times must preset
// whatever could carry over from one call to the next.
class ConfigReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Reset();
        // The wait after a warning is measured on this virtual clock.
        pc::SetVirtualClock(true);
        ResetInputState();
        ResetSettings();
        // The export directories of the defaults exist: no warning unless a
        // test asks for one.
        dir.MakeDir("POVSCN");
        dir.MakeDir("POLYSCN");
        // A program path inside the scratch directory makes that directory the home, which Home
        // relies on for its expected paths.
        program = dir.DosDir() + "ZOBRA.EXE";
    }
    void TearDown() override {
        ResetSettings();
        // Must follow ResetSettings, which sets the mode to 0. The paths are emptied because the
        // globals outlive the fixture, and later tests must not look in a scratch directory that
        // is gone.
        GraphicsMode = 3;
        HomeDir[0] = 0;
        TextureListPath[0] = 0;
        pc::input::ClearKeys();
        ResetInputState();
    }

    // Writes ZOBRA.INI with the lines of section CONFIG and reads the
    // configuration; answers what it printed.
    std::string Run(const std::string& lines) {
        // The VIEWLINES under OPTIONS is a decoy: if a section other than CONFIG were read,
        // ViewLines would turn up as 7 in the tests that expect 1000 or 300.
        dir.Write("ZOBRA.INI", "[FILEOPEN]\n\n[CONFIG]\n" + lines + "\n[OPTIONS]\nVIEWLINES 7\n");
        return RunAsIs();
    }
    std::string RunAsIs() {
        // Leaves the file as it is, so a test can also read with no ZOBRA.INI present or with one
        // it wrote itself.
        testing::internal::CaptureStdout();
        ReadConfig(program.c_str());
        return testing::internal::GetCapturedStdout();
    }
    std::string Home(const char* tail) const { return dir.DosDir() + tail; }
    std::string Log() const { return dir.Read("ZOBRA.ERR"); }

    ScratchDir dir{ScratchDir::kCurrentDirectory};
    std::string program;
};

TEST_F(ConfigReaderTest, WithoutTheFileEveryDefaultStandsAndNothingIsChecked) {
    // Wrong values are planted first, in the flag and in two views, so the checks below show that
    // reading puts the defaults back and does not merely leave them standing.
    AskOnExport = 1;
    ScreenViews[2].Disable();
    ScreenViews[0].SetType(k3DView);
    // With this directory gone a check would print a warning; the empty output shows that no check
    // is made when there is no file.
    std::filesystem::remove_all(dir.Host("POVSCN"));
    const std::string printed = RunAsIs();

    EXPECT_EQ(printed, "");
    EXPECT_EQ(AskOnExport, 0);
    EXPECT_STREQ(IniFilePath, "ZOBRA.INI");
    EXPECT_STREQ(MenuFilePath, "ZOBRA.MNU");
    EXPECT_EQ(StartDirectory, dir.Dos());
    EXPECT_EQ(HomeDir, dir.DosDir());
    EXPECT_EQ(PrintPathPov, Home("POVSCN\\"));
    EXPECT_EQ(PrintPathPolyray, Home("POLYSCN\\"));
    EXPECT_EQ(ModelPath, Home("MDL\\"));
    EXPECT_EQ(IncludeFilePov, Home("ZBRPOV.INC"));
    EXPECT_EQ(IncludeFilePolyray, Home("ZBRPOLY.INC"));
    EXPECT_EQ(TextureListPath, Home("ZBRTXTR.LST"));
    EXPECT_EQ(PredefTexturesPath, Home("ZBRTXTR.MDL"));
    EXPECT_EQ(ColorFilePath, Home("ZBRDEFLT.COL"));
    EXPECT_STREQ(StartupSceneName, "ZBRSTART.MDL");
    EXPECT_STREQ(LoopBatchFile, "CALLZBRA.BAT");
    for (const char* command : UserCommands) EXPECT_STREQ(command, "");
    EXPECT_EQ(GraphicsMode, 0);
    EXPECT_EQ(ViewLines, 1000);

    // The fifth view is compared by type only; the loop for the disabled state stops after the
    // first four.
    const uint8_t types[kScreenViewCount] = {kTopView, kFrontView, kSideView, k3DView, kTopView};
    for (int i = 0; i < kScreenViewCount; ++i) EXPECT_EQ(ScreenViews[i].GetType(), types[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ScreenViews[i].IsDisabled()) << i;
}

TEST_F(ConfigReaderTest, TheShippedFileChoosesItsModeAndTheShellRender) {
    // Reads the settings file from the source tree, so a change to its values must be matched by
    // the numbers below.
    dir.Write("ZOBRA.INI", ReadSource("data/ZOBRA.INI"));
    EXPECT_EQ(RunAsIs(), "");
    EXPECT_EQ(GraphicsMode, 6);
    EXPECT_EQ(RenderWithShell, 1);
    // The wireframe store as large as the key allows.
    EXPECT_EQ(CoordsSizeKB, 65535);
    EXPECT_EQ(EdgesSizeKB, 65535);
    // This size is not given a number in the key but follows from the edges size. The table of
    // numbers further down has 288 giving 144, and 65535 giving 29142.
    EXPECT_EQ(EdgeObjSizeKB, 29142);
    // Everything else at its default.
    EXPECT_EQ(ViewLines, 1000);
    EXPECT_EQ(KeyRepeatDelay, 50);
    EXPECT_EQ(UseLinearFrameBuffer, 1);
    EXPECT_EQ(CheckTexturesOnExport, 0);
    EXPECT_EQ(PrintPathPov, Home("POVSCN\\"));
    EXPECT_EQ(ModelPath, Home("MDL\\"));
    for (const char* command : UserCommands) EXPECT_STREQ(command, "");
    EXPECT_EQ(Log(), "");
}

TEST_F(ConfigReaderTest, AFileWithoutTheSectionKeepsTheDefaultsSilently) {
    // The missing directory would cause a warning if the checks ran. They do not when the file has
    // no CONFIG section, and the GRAPHICSMODE under OPTIONS is ignored as well.
    std::filesystem::remove_all(dir.Host("POVSCN"));
    dir.Write("ZOBRA.INI", "[OPTIONS]\nGRAPHICSMODE 800x600x256\n");
    EXPECT_EQ(RunAsIs(), "");
    EXPECT_EQ(GraphicsMode, 0);
    // The result is false both for a file without the section and for a file that does not exist.
    EXPECT_FALSE(ReadConfigFile(IniFilePath));
    EXPECT_FALSE(ReadConfigFile("NOSUCH.INI"));
}

TEST_F(ConfigReaderTest, TheHomeIsTheProgramsDirectory) {
    // The home is everything up to and including the last backslash, slash or drive colon.
    // D:ZOBRA.EXE therefore gives D: with no separator added, and a bare name gives an empty home.
    struct Case {
        const char* path;
        const char* home;
    } cases[] = {
        {"C:\\ZOBRA\\ZOBRA.EXE", "C:\\ZOBRA\\"},
        {"C:/opt/zobra/zobra", "C:/opt/zobra/"},
        {"D:ZOBRA.EXE", "D:"},
        {"ZOBRA.EXE", ""},
    };
    for (const Case& c : cases) {
        program = c.path;
        // No ZOBRA.INI is written here, so these made-up homes are not checked for export
        // directories.
        RunAsIs();
        EXPECT_STREQ(HomeDir, c.home) << c.path;
        EXPECT_EQ(std::string(ColorFilePath), std::string(c.home) + "ZBRDEFLT.COL") << c.path;
    }
}

TEST_F(ConfigReaderTest, TextKeysKeepTheirCaseAndTheDirectoriesEndInABackslash) {
    // The two directories must exist under exactly these names, because an export path that is
    // missing prints a warning and the checks below expect no output.
    dir.MakeDir("pov out");
    dir.MakeDir("Poly");
    // The field is a pointer to the global buffer, so it shows the value after Run. A closing
    // slash counts as an ending and is kept, and no second backslash is added after one already
    // there. The last three cases follow a line that set the same field, so they also show that
    // the defaults return on each read.
    struct Case {
        const char* line;
        const char* field;
        std::string expected;
    } cases[] = {
        {"PRINTPATHPOV 'pov out'", PrintPathPov, "pov out\\"},
        {"printpathpolyray 'Poly/'", PrintPathPolyray, "Poly/"},
        {"MODELPATH 'D:\\Scenes'", ModelPath, "D:\\Scenes\\"},
        {"MODELPATH 'D:\\Scenes\\'", ModelPath, "D:\\Scenes\\"},
        {"INCLUDEFILEPOV 'C:\\Inc\\Mine.inc'", IncludeFilePov, "C:\\Inc\\Mine.inc"},
        {"INCLUDEFILEPOLYRAY 'mine.inc' ; a comment", IncludeFilePolyray, "mine.inc"},
        {"TEXTURELIST 'My.Lst'", TextureListPath, "My.Lst"},
        {"PREDEFTEXTURES 'Pre.mdl'", PredefTexturesPath, "Pre.mdl"},
        {"STARTUPSCENE 'House'", StartupSceneName, "House"},
        {"COLORDEFINITION 'Dark.col'", ColorFilePath, "Dark.col"},
        {"LOOPBATCHFILE 'Loop.bat'", LoopBatchFile, "Loop.bat"},
        // A missing or empty quoted text keeps the default.
        {"STARTUPSCENE", StartupSceneName, "ZBRSTART.MDL"},
        {"STARTUPSCENE ''", StartupSceneName, "ZBRSTART.MDL"},
        {"COLORDEFINITION Dark.col", ColorFilePath, Home("ZBRDEFLT.COL")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), "") << c.line;
        // The expected side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(c.field, c.expected) << c.line;
    }
}

TEST_F(ConfigReaderTest, AValueTooLongForItsFieldIsRefusedWithALogLine) {
    // A host path far beyond 80 characters fits a path field.
    const std::string deep = "C:\\" + std::string(120, 'p') + "\\SCENES\\";
    // Both refused values are one character over the limit: the file name has 20 where 19 fit, and
    // the drive list 27 where 26 fit. A refused value is dropped whole, not cut short.
    Run("MODELPATH '" + deep + "'\nLOOPBATCHFILE 'A_VERY_LONG_NAME.BAT'\nSKIPDRIVES " + std::string(27, 'q'));
    EXPECT_EQ(ModelPath, deep);
    EXPECT_STREQ(LoopBatchFile, "CALLZBRA.BAT");
    EXPECT_STREQ(SkipDrives, "AB");
    EXPECT_NE(Log().find("CONFIG: LOOPBATCHFILE value longer than 19 characters ignored"), std::string::npos);
    EXPECT_NE(Log().find("CONFIG: SKIPDRIVES value longer than 26 characters ignored"), std::string::npos);

    Run("LOOPBATCHFILE 'NINETEEN_CHARS.BAT'\nSKIPDRIVES abq");
    // Here 18 characters fit and keep their case, while the drive letters are turned into
    // capitals.
    EXPECT_STREQ(LoopBatchFile, "NINETEEN_CHARS.BAT");
    EXPECT_STREQ(SkipDrives, "ABQ");
}

TEST_F(ConfigReaderTest, WordFlagsAreOnOnlyForYes) {
    struct Flag {
        const char* key;
        uint8_t* value;
    } flags[] = {
        {"CHECKTEXTURES", &CheckTexturesOnExport}, {"ASKONEXPORT", &AskOnExport},
        {"RENDERWITHSHELL", &RenderWithShell},     {"USELINEARFRAMEBUFFER", &UseLinearFrameBuffer},
        {"USE3DTEXT", &USE3DTEXT},
    };
    // The flag starts at the opposite of the expected result, so a key that did nothing would
    // fail. ON counts as off here, and so does a key with no word after it.
    struct Word {
        const char* word;
        uint8_t before;
        uint8_t after;
    } words[] = {{"YES", 0, 1}, {"yes", 0, 1}, {"NO", 1, 0}, {"ON", 1, 0}, {"", 1, 0}};
    for (const Flag& f : flags) {
        for (const Word& w : words) {
            const std::string line = std::string(f.key) + " " + w.word;
            *f.value = w.before;
            Run(line);
            EXPECT_EQ(*f.value, w.after) << line;
        }
    }
}

TEST_F(ConfigReaderTest, TheFrameBufferKeyOverridesTheSwitchOnlyWhenPresent) {
    // A file that has the section but not this key must leave the value from before the read
    // alone.
    UseLinearFrameBuffer = 0;  // -F
    Run("USE3DTEXT YES");
    EXPECT_EQ(UseLinearFrameBuffer, 0);
    Run("USELINEARFRAMEBUFFER YES");
    EXPECT_EQ(UseLinearFrameBuffer, 1);
}

TEST_F(ConfigReaderTest, GraphicsModeNamesAndVesaNumbers) {
    // The ten named sizes match in either letter case and leave the VESA number at 0. Other words
    // give mode 1 and are read as hexadecimal: 320x200x256 is not a named size, and the last four
    // digits of its reading are 0x0256.
    struct Case {
        const char* word;
        int32_t mode;
        int32_t vesa;
    } cases[] = {
        {"640X480X16", 3, 0},    {"640x480x256", 4, 0},   {"800x600x16", 5, 0},   {"800x600x256", 6, 0},
        {"1024x768x16", 7, 0},   {"1024X768X256", 8, 0},  {"1280x1024x16", 9, 0}, {"1280x1024x256", 10, 0},
        {"1600x1200x16", 11, 0}, {"1600x1200x256", 12, 0}, {"0x105", 1, 0x105},   {"X103", 1, 0x103},
        {"101", 1, 0x101},       {"320x200x256", 1, 0x256},
    };
    for (const Case& c : cases) {
        // Both are cleared for each word, because the key takes effect only while the mode is
        // still 0, as the check with mode 4 below shows.
        GraphicsMode = 0;
        VesaModeNumber = 0;
        Run(std::string("GRAPHICSMODE ") + c.word);
        EXPECT_EQ(GraphicsMode, c.mode) << c.word;
        EXPECT_EQ(VesaModeNumber, c.vesa) << c.word;
    }

    // A mode chosen on the command line stands; a key without a word changes nothing.
    GraphicsMode = 4;
    Run("GRAPHICSMODE 800x600x256");
    EXPECT_EQ(GraphicsMode, 4);
    GraphicsMode = 0;
    Run("GRAPHICSMODE");
    EXPECT_EQ(GraphicsMode, 0);
}

TEST_F(ConfigReaderTest, NumbersAreReadAsTheirWidthAndAnUnreadableOneKeepsItsSetting) {
    // Store sizes are taken as unsigned 16-bit values, so -1 becomes 65535. Divisions are raised
    // to the next even number and to at least 8: 13 gives 14, 5 gives 8. 65566 loses 65536 and
    // becomes 30. The delay is kept in whole hundredths and is at least 1: 1.239 gives 123, 0.004
    // gives 1. VIEWLINES is wider and keeps 70000. A word that is no number, such as 1e3 among the
    // divisions, leaves its own setting alone and does not stop the ones after it.
    struct Case {
        const char* line;
        std::vector<int32_t> expected;  // coords, edges, owners, six divisions, delay, budget
    } cases[] = {
        {"MEMORYUSE 1000 288", {1000, 288, 144, 10, 12, 12, 12, 12, 12, 50, 1000}},
        {"MEMORYUSE 40000 -1", {40000, 65535, 29142, 10, 12, 12, 12, 12, 12, 50, 1000}},
        {"MEMORYUSE lots 288", {640, 288, 144, 10, 12, 12, 12, 12, 12, 50, 1000}},
        {"MEMORYUSE 700", {700, 144, 112, 10, 12, 12, 12, 12, 12, 50, 1000}},
        {"WIREFRAMEDIVS 9 5 12 13 7 20", {640, 144, 112, 10, 8, 12, 14, 8, 20, 50, 1000}},
        {"WIREFRAMEDIVS 9 x 21", {640, 144, 112, 10, 12, 22, 12, 12, 12, 50, 1000}},
        {"WIREFRAMEDIVS -3 32767 65566 1e3", {640, 144, 112, 8, 8, 30, 12, 12, 12, 50, 1000}},
        {"KEYBOARDDELAY 0.004", {640, 144, 112, 10, 12, 12, 12, 12, 12, 1, 1000}},
        {"KEYBOARDDELAY 1.239", {640, 144, 112, 10, 12, 12, 12, 12, 12, 123, 1000}},
        {"KEYBOARDDELAY -2", {640, 144, 112, 10, 12, 12, 12, 12, 12, 1, 1000}},
        {"KEYBOARDDELAY soon", {640, 144, 112, 10, 12, 12, 12, 12, 12, 50, 1000}},
        {"VIEWLINES 70000", {640, 144, 112, 10, 12, 12, 12, 12, 12, 50, 70000}},
        {"VIEWLINES many", {640, 144, 112, 10, 12, 12, 12, 12, 12, 50, 1000}},
    };
    for (const Case& c : cases) {
        // Without this, a value set by the previous line could pass for a default in the next
        // case.
        ResetSettings();
        Run(c.line);
        // Must list the settings in the order of the expected column, since the two vectors are
        // compared position by position.
        const std::vector<int32_t> got = {CoordsSizeKB,     EdgesSizeKB,      EdgeObjSizeKB,    WireDivisions[0],
                                          WireDivisions[1], WireDivisions[2], WireDivisions[3], WireDivisions[4],
                                          WireDivisions[5], KeyRepeatDelay,   ViewLines};
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

TEST_F(ConfigReaderTest, TheVesaLogIsOnlySwitchedOnAndThenAnnounced) {
    // NO does not clear a flag that is already set, for example before the file is read. The text
    // is printed whenever the flag is on after reading, even if the file says NO.
    struct Case {
        const char* word;
        uint8_t before;
        uint8_t after;
        bool announced;
    } cases[] = {{"YES", 0, 1, true}, {"NO", 1, 1, true}, {"NO", 0, 0, false}};
    for (const Case& c : cases) {
        LogVesa = c.before;
        const std::string printed = Run(std::string("LOGVESA ") + c.word);
        EXPECT_EQ(LogVesa, c.after) << c.word;
        EXPECT_EQ(printed, c.announced ? kVesaText : "") << c.word;
    }
}

TEST_F(ConfigReaderTest, IgnoreErrorLevelSwitchesOnForYesOrOn) {
    // ON is accepted here, unlike for the flags above, and NO leaves an earlier 1 standing.
    struct Case {
        const char* word;
        uint8_t before;
        uint8_t after;
    } cases[] = {{"YES", 0, 1}, {"on", 0, 1}, {"NO", 1, 1}, {"NO", 0, 0}};
    for (const Case& c : cases) {
        IgnoreErrorLevel = c.before;
        Run(std::string("IGNOREERRORLEVEL ") + c.word);
        EXPECT_EQ(IgnoreErrorLevel, c.after) << c.word;
    }
}

TEST_F(ConfigReaderTest, UserCommandsByTheirTwelfthCharacter) {
    // USERCOMMAND has eleven letters, so the twelfth character picks the slot: 1 to 3 fill entries
    // 0 to 2, while 4 and X are refused and logged. The key matches in either letter case, and the
    // % codes are stored as written.
    Run("USERCOMMAND1 'View %F.TGA'\nUserCommand3 'EDIT %P3'\nUSERCOMMAND4 'lost'\nUSERCOMMANDX 'lost'");
    EXPECT_STREQ(UserCommands[0], "View %F.TGA");
    EXPECT_STREQ(UserCommands[1], "");
    EXPECT_STREQ(UserCommands[2], "EDIT %P3");
    EXPECT_NE(Log().find("CONFIG: Cannot process User command [USERCOMMAND4]"), std::string::npos);
    EXPECT_NE(Log().find("CONFIG: Cannot process User command [USERCOMMANDX]"), std::string::npos);

    // Without quoted text a template is emptied; one too long is refused.
    std::strcpy(UserCommands[1], "OLD");
    std::strcpy(UserCommands[2], "KEPT");
    // ReadConfigFile is called directly because ReadConfig first empties the templates, which
    // would hide whether the key itself emptied OLD. The third text has 80 characters, one more
    // than fits, so KEPT must survive.
    dir.Write("ZOBRA.INI", "[CONFIG]\nUSERCOMMAND2\nUSERCOMMAND3 '" + std::string(80, 'c') + "'\n");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ReadConfigFile("ZOBRA.INI"));
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(UserCommands[1], "");
    EXPECT_STREQ(UserCommands[2], "KEPT");
    EXPECT_NE(Log().find("CONFIG: USERCOMMAND3 value longer than 79 characters ignored"), std::string::npos);
}

TEST_F(ConfigReaderTest, OnlyTheLinesOfSectionConfigCount) {
    // The same key under OPTIONS, unknown keys and a lower-case key.
    Run("UNKNOWNKEY 5\nviewlines 300\n'quoted only'");
    EXPECT_EQ(ViewLines, 300);
    EXPECT_EQ(Log(), "");
}

TEST_F(ConfigReaderTest, MissingExportDirectoriesWarnAndWaitFiveSeconds) {
    std::filesystem::remove_all(dir.Host("POVSCN"));
    std::filesystem::remove_all(dir.Host("POLYSCN"));
    // The bounds of 400 and 520 lie around 500 ticks, which is five seconds at a hundred ticks a
    // second. Both warnings share a single wait; one for each would take about 1000.
    uint32_t start = dos::Clock();
    EXPECT_EQ(Run(""), std::string(kPovWarning) + kPolyWarning);
    uint32_t waited = dos::Clock() - start;
    EXPECT_GE(waited, 400u);
    EXPECT_LE(waited, 520u);

    // Only the one that is missing; a key press ends the wait at once and is taken.
    dir.MakeDir("POVSCN");
    // The key has to be queued before Run, which returns only when the wait is over. KeyReady
    // below shows that the key was used up and does not stay behind as input.
    pc::input::PushKey(0x1C0D);
    start = dos::Clock();
    EXPECT_EQ(Run(""), kPolyWarning);
    EXPECT_LT(dos::Clock() - start, 20u);
    EXPECT_FALSE(KeyReady());

    // Both export paths now point to the one directory that exists, so nothing is printed. The
    // path is relative and is found because the scratch directory is current.
    EXPECT_EQ(Run("PRINTPATHPOLYRAY 'POVSCN'"), "");
    EXPECT_EQ(PrintPathPolyray, std::string("POVSCN\\"));
}

TEST(ParseModeNumberTest, HexDigitsAfterTheFirstX) {
    // The expected values equal the whole text read as hexadecimal digits, with other characters
    // counted as 0 and only the low 16 bits kept. 12x3x4 reads as 0x120304 and leaves 0x0304, 1_3
    // gives 0x103, abcX gives 0xABC0, and 1FFFF loses its leading 1. An empty text gives 0.
    struct Case {
        const char* text;
        uint16_t value;
    } cases[] = {
        {"0x103", 0x103}, {"X103", 0x103}, {"103", 0x103}, {"1_3", 0x103}, {"0xffff", 0xFFFF},
        {"1FFFF", 0xFFFF}, {"0X", 0},      {"", 0},        {"abcX", 0xABC0},   {"12x3x4", 0x304},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseModeNumber(c.text), c.value) << c.text;
}

}  // namespace
