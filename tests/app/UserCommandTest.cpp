// User command templates expanded into command lines, and the names of the
// scene file's result codes.
#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "app/MdlResult.h"
#include "app/UserCommand.h"
#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/FileDialog.h"

namespace {

using namespace uitest;

// The fixture fills the globals that the expansion reads (scene name, export target and the two
// print paths), so a test only has to change what it varies. Tests pass a template through Expand
// and compare the finished line or its failure marker. Those whose template can ask for a file
// call StartFileDialog first and, where a dialog opens, answer it through WithScript.
class UserCommandTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start(k640x480x256);
        // Expected paths are built from this, because a relative print path expands to a full one.
        cwd = GetCurrentDir();
        std::strcpy(PrintPathPov, "POVSCN\\");
        std::strcpy(PrintPathPolyray, "D:\\POLY");
        ExportTarget = kExportPovray;
        std::strcpy(SceneName, "D:\\MDL\\HOUSE.MDL");
    }
    void TearDown() override {
        // Runs after every test, including those that never started the dialog.
        DoneFileDialog();
        SceneName[0] = PrintPathPov[0] = PrintPathPolyray[0] = 0;
        ExportTarget = kExportPovray;
        WidgetTest::TearDown();
    }

    void StartFileDialog() {
        dir.Write("ZOBRA.INI", "[FILEOPEN]\n");
        dir.Write("notes.txt", "n");
        const std::string menu = DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%s", menu.c_str());
        std::snprintf(SkipDrives, sizeof SkipDrives, "AB");
        for (FileClassRecord& c : FileClasses) {
            c.type = 1;
            c.directory = "";
        }
        // A failed ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_EQ(InitFileDialog(dir.Dos("ZOBRA.INI").c_str()), 0);
    }

    // The directory the file dialog remembers for a class.
    static std::string ClassDirectory(int fileClass) {
        // A null text becomes an empty string, since std::string must not be built from a null
        // pointer.
        const char* text = FileClasses[fileClass].directory.GetText();
        return text ? text : "";
    }

    // The expansion, or "<false>" when it answered false.
    static std::string Expand(const char* templateText) {
        char line[kUserCommandLineSize];
        // The filler exposes a refusal that leaves the buffer untouched, so each expected
        // "<false>" also checks that the line was emptied.
        std::strcpy(line, "junk");
        if (!ExpandUserCommand(line, templateText)) return line[0] ? "<false, not emptied>" : "<false>";
        return line;
    }

    std::string cwd;
};

TEST_F(UserCommandTest, PlaceholdersOfTheSceneAndTheExport) {
    struct Case {
        const char* scene;
        uint16_t target;
        const char* povDir;
        const char* templateText;
        // A std::string rather than a literal, as several expectations contain the current
        // directory.
        std::string expected;
    } cases[] = {
        {"D:\\MDL\\HOUSE.MDL", kExportPovray, "POVSCN\\", "VIEW %F.TGA", "VIEW HOUSE.TGA"},
        {"HOUSE.MDL", kExportPovray, "POVSCN\\", "POVRAY +I%R", "POVRAY +I" + cwd + "\\POVSCN\\HOUSE.POV"},
        {"HOUSE.MDL", kExportPovray, "POVSCN", "POVRAY +i%q", "POVRAY +i" + cwd + "\\POVSCN\\HOUSE"},
        {"HOUSE.MDL", kExportPolyray, "POVSCN\\", "POLYRAY %r", "POLYRAY D:\\POLY\\HOUSE.PI"},
        {"house", kExportPovray, "E:\\OUT", "%R", "E:\\OUT\\house.POV"},
        // Rooted without a drive: on the current drive.
        {"HOUSE.MDL", kExportPovray, "\\POV\\", "%R", cwd.substr(0, 2) + "\\POV\\HOUSE.POV"},
        {"C:/scenes/a.b.mdl", kExportPovray, "POVSCN\\", "%f", "a.b"},
        // Unnamed: nothing for any of the three.
        {"", kExportPovray, "POVSCN\\", "A%FB%RC%QD", "ABCD"},
        // Every other '%' pair is kept, a lone one at the end too.
        {"HOUSE.MDL", kExportPovray, "POVSCN\\", "100%% DONE %x %", "100%% DONE %x %"},
        // Names that are not plain go in double quotes.
        {"My House.mdl", kExportPovray, "POVSCN\\", "VIEW %F.TGA", "VIEW \"My House\".TGA"},
        {"A&B.MDL", kExportPovray, "POV SCN\\", "X +I%R", "X +I\"" + cwd + "\\POV SCN\\A&B.POV\""},
        // A double quote cannot be quoted.
        {"A\"B.MDL", kExportPovray, "POVSCN\\", "VIEW %F", "<false>"},
    };
    for (const Case& c : cases) {
        // PrintPathPolyray is not part of a case and keeps its value from SetUp, which the Polyray
        // row relies on.
        std::strcpy(SceneName, c.scene);
        ExportTarget = c.target;
        std::strcpy(PrintPathPov, c.povDir);
        EXPECT_EQ(Expand(c.templateText), c.expected) << c.templateText << " with " << c.scene;
    }
    EXPECT_NE(Log().find("USERCMD: Cannot pass the name 'A\"B' in a command"), std::string::npos);
}

TEST_F(UserCommandTest, ALineThatDoesNotFitIsRefused) {
    std::strcpy(SceneName, "HOUSE.MDL");
    // Room for 17 characters and the final zero; the size is taken from the array type.
    char line[18];
    EXPECT_TRUE(ExpandUserCommand(line, "VIEW %F.TGA 12"));
    EXPECT_STREQ(line, "VIEW HOUSE.TGA 12");  // 17 characters
    // The limit counts the expanded text: the template has 15 characters, but HOUSE replaces the
    // two of %F, which makes 18.
    EXPECT_FALSE(ExpandUserCommand(line, "VIEW %F.TGA 123"));
    EXPECT_STREQ(line, "");
    EXPECT_NE(Log().find("USERCMD: Command line longer than 17 characters"), std::string::npos);
    // Plain text of 18 characters is refused too, here with the size passed explicitly.
    EXPECT_FALSE(ExpandUserCommand(line, sizeof line, "0123456789ABCDEFGH"));
}

TEST_F(UserCommandTest, AChosenFileReplacesTheWholePlaceholder) {
    StartFileDialog();
    // Taken once the dialog is set up, to prove that choosing a file restores every pixel.
    const std::vector<uint8_t> before = Snapshot();
    const int shown = CursorShowCount;
    std::string chosen;
    WithScript("wait 30\ntype notes.txt\nkey Enter\n", [&] { chosen = Expand("EDIT %P3 NOW"); });
    EXPECT_EQ(chosen, "EDIT " + dir.DosDir() + "notes.txt NOW");
    EXPECT_STREQ(TheFileDialog->GetDialog()->GetTitle(), "SELECT FILE");
    EXPECT_EQ(ClassDirectory(3), dir.Dos());
    EXPECT_EQ(CursorShowCount, shown);
    EXPECT_EQ(Snapshot(), before);

    // The class is one character, with A standing for 10, and a lower-case p works as well.
    // StartFileDialog never wrote this file, so a name that does not exist yet is accepted; its
    // space puts the whole path in quotes.
    WithScript("wait 30\ntype new notes.txt\nkey Enter\n", [&] { chosen = Expand("EDIT %pA"); });
    EXPECT_EQ(chosen, "EDIT \"" + dir.DosDir() + "new notes.txt\"");
    EXPECT_EQ(ClassDirectory(10), dir.Dos());
    EXPECT_EQ(ClassDirectory(1), "");

    WithScript("wait 30\nkey Esc\n", [&] { chosen = Expand("EDIT %P3"); });
    EXPECT_EQ(chosen, "<false>");
}

TEST_F(UserCommandTest, APlaceholderWithoutAFileClassEndsTheExpansion) {
    StartFileDialog();
    const std::vector<uint8_t> before = Snapshot();
    // B lies past the last class, and a lower-case a is no class although %p is accepted. In
    // "%P%P1" the second '%' is read as the class, so the valid %P1 behind it is never reached.
    for (const char* t : {"EDIT %P0", "EDIT %PB", "EDIT %Pa", "EDIT %P", "%P%P1"}) {
        EXPECT_EQ(Expand(t), "<false>") << t;
    }
    EXPECT_EQ(Snapshot(), before) << "no dialog opened";
}

TEST_F(UserCommandTest, AQuotedNameReachesTheProgramAsOneArgument) {
    // The script ends each argument with a bar, so a name split at its space would show up as an
    // extra bar.
    dir.WriteProgram("mark", "#!/bin/sh\nprintf '%s|' \"$@\" > marked.out\n");
    std::strcpy(SceneName, "My House.MDL");
    char line[kUserCommandLineSize];
    // In +I%R the quotes open in the middle of a word; the program must still receive one argument
    // without them.
    ASSERT_TRUE(ExpandUserCommand(line, "mark %F.TGA +I%R"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(dos::RunCommand(line), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dir.Read("marked.out"), "My House.TGA|+I" + cwd + "\\POVSCN\\My House.POV|");
}

TEST(MdlResultNameTest, NamesOfTheResultCodes) {
    // Shifted by one: index 0 belongs to code -1. The first and last entries cover the codes just
    // outside the valid range of 0 to 6.
    const char* const names[] = {"ILLEGAL ERROR", "SUCCESS",       "OUT OF MEM",   "NOT A MDL FILE",
                                 "FILE NOT FOUND", "CANNOT CREATE", "STREAM ERROR", "TOO MANY OBJECTS",
                                 "ILLEGAL ERROR"};
    for (int code = -1; code <= 7; ++code) EXPECT_STREQ(MdlResultName(code), names[code + 1]) << code;
}

}  // namespace
