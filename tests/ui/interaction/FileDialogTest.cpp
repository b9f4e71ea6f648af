/*
 * Tests the file dialog from outside: scripts of keys and mouse actions play while
 * TheFileDialog->Run is active, and the returned path, the lists, the INI file and the screen are
 * checked afterwards. SetUp builds a directory of sample files and sets the global menu path,
 * skipped drives and file classes; Init then creates the dialog, and DoneFileDialog writes its
 * state back and removes it. A test that needs its own INI file must therefore write it before
 * Init. FileDialogScreens repeats one run in two screen modes to save pictures.
 */
#include <cstring>
#include <fstream>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/FileDialog.h"

namespace {

using namespace uitest;

// Blanks, a length beyond the old 8.3 form and a lower-case extension in one name, so that
// shortening or changing it is noticed.
const std::string kLongName = "A long scene name with blanks.mdl";

class FileDialogTest : public WidgetTest {
protected:
    // The mode must be set before this runs, and the globals before Init, which is left to each
    // test.
    void SetUp() override {
        WidgetTest::SetUp();
        Start(mode);
        // Upper and lower case are mixed on purpose: the tests check both that extensions match
        // regardless of case and that names are sorted by bytes.
        dir.Write("UPPER.MDL", "upper");
        dir.Write("lower.mdl", "lower");
        dir.Write(kLongName, "long");
        dir.Write("image.tga", "tga");
        dir.Write("PIC.TGA", "tga");
        dir.Write("notes.txt", "txt");
        dir.Write("Models/CUBE.MDL", "cube");
        dir.Write("sub/deeper/x.mdl", "x");
        root = dir.Dos();
        // The root of a drive already ends in a backslash, other directories do not; afterwards
        // names can simply be appended.
        if (root.back() != '\\') root += '\\';
        ini = root + "ZOBRA.INI";
        dir.Write("ZOBRA.INI", "[FILEOPEN]\n");
        // The menu is the program's own, so the tests follow its real layout; positions are
        // therefore read from the buttons and not written down.
        const std::string menu = DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%s", menu.c_str());
        std::snprintf(SkipDrives, sizeof SkipDrives, "AB");
        // The classes are global and outlive a test; without this a directory remembered by one
        // test would be the start of the next.
        for (FileClassRecord& c : FileClasses) {
            c.type = 1;
            c.directory = "";
        }
    }
    void TearDown() override {
        // Some tests have already called this themselves, so it must bear a second call. It comes
        // before the base class takes the screen down.
        DoneFileDialog();
        WidgetTest::TearDown();
    }
    void Init() { ASSERT_EQ(InitFileDialog(ini.c_str()), 0); }
    // Valid only between Init and DoneFileDialog.
    Dialog& D() const { return *TheFileDialog->GetDialog(); }

    // The centre of row n (from 1) of a list, as a script's "X Y".
    std::string Row(int id, int n) const {
        const ListButton* l = D().GetList(id);
        // A row is the text height plus 2, below an edge of 2 pixels. With a text height of 8, the
        // centre of row 2 lies at 2 + 10 + 5 = 17 below the top.
        const int h = ScreenCanvas->TextHeight() + 2;
        return std::to_string(l->GetRect().x0 + 20) + " " + std::to_string(l->GetRect().y0 + 2 + (n - 1) * h + h / 2);
    }
    std::string Centre(int id) const {
        const Rect r = D().GetButton(id)->GetRect();
        return std::to_string(r.CenterX()) + " " + std::to_string(r.CenterY());
    }
    static std::vector<std::string> Texts(const ListButton* l) {
        std::vector<std::string> out;
        // List items are numbered from 1, as are the rows in Row.
        for (int i = 1; i <= l->GetCount(); ++i) out.push_back(l->GetItem(i)->GetText());
        return out;
    }

    // One run of the dialog under a script that first lets it open.
    bool Run(int fileClass, const std::string& script, char* path, size_t size) {
        bool chosen = false;
        WithScript("wait 30\n" + script, [&] { chosen = TheFileDialog->Run(fileClass, path, size); });
        // Lets go of whatever the script left pressed, so that the next run does not start with a
        // held button.
        Buttons(0);
        // The dialog changes the current directory while the user moves about, and must put it
        // back whether a file was chosen or not.
        EXPECT_EQ(std::string(dos::ToHostPath(GetCurrentDir())), dir.Host()) << "the start directory is restored";
        return chosen;
    }
    template <size_t N>
    bool Run(int fileClass, const std::string& script, char (&path)[N]) {
        // Takes the size from the array itself, so a test for a small buffer passes its true
        // length.
        return Run(fileClass, script, path, N);
    }

    // Read by SetUp; FileDialogScreens changes it beforehand.
    int mode = k640x480x256;
    std::string root;
    std::string ini;
};

TEST_F(FileDialogTest, TypedNamesGetTheTypesExtension) {
    Init();
    const std::vector<uint8_t> before = Snapshot();
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {{"SCENE", "SCENE.MDL"}, {"SCENE.OLD", "SCENE.OLD"}, {"new scene", "new scene.MDL"}};
    // The type's extension is added only to a name without one: SCENE becomes SCENE.MDL, but
    // SCENE.OLD is kept, and blanks are allowed.
    for (const Case& c : cases) {
        char path[512] = "";
        EXPECT_TRUE(Run(1, std::string("type ") + c.typed + "\nkey Enter\n", path)) << c.typed;
        EXPECT_EQ(std::string(path), root + c.expected);
        EXPECT_EQ(Snapshot(), before);
    }
    // Text input is switched on for the name field and must be off again once the dialog is
    // closed.
    EXPECT_FALSE(GetTextInputMode());
}

TEST_F(FileDialogTest, EscCancelsAndLeavesThePath) {
    Init();
    char path[512] = "PROPOSAL.MDL";
    EXPECT_FALSE(Run(1, "type ABC\nkey Esc\n", path));
    EXPECT_STREQ(path, "PROPOSAL.MDL");
    // SCENE.MDL alone needs 10 bytes with its end mark, so the full path cannot fit in 8. The run
    // then counts as not chosen and the buffer stays as it was.
    char tooSmall[8] = "";
    EXPECT_FALSE(Run(1, "type SCENE\nkey Enter\n", tooSmall));
    EXPECT_STREQ(tooSmall, "");
    EXPECT_NE(Log().find("FILEOPN: Chosen path does not fit its buffer"), std::string::npos);
    // The classes are 1 to 10. Numbers just outside are refused before any input is needed, hence
    // no script.
    EXPECT_FALSE(TheFileDialog->Run(0, path, sizeof path));
    EXPECT_FALSE(TheFileDialog->Run(11, path, sizeof path));
    EXPECT_NE(Log().find("FILEOPN: File class 11 is not 1..10"), std::string::npos);
}

// The lists of a directory: files of the type, sorted byte by byte, whole
// names; directories in brackets with ".." first; the drives.
TEST_F(FileDialogTest, ListsOfTheCurrentDirectory) {
    Init();
    char path[512] = "";
    std::vector<std::string> files, dirs, drives, tgaFiles, types;
    std::string count;
    // A typed pattern does not end the run: Enter switches the type to TGA and lists the files
    // anew.
    WithScript("wait 30\ntype *.TGA\nkey Enter\nwait 10\n", [&] { TheFileDialog->Run(1, path, sizeof path); });
    // After the run the lists still hold what the dialog showed last.
    tgaFiles = Texts(D().GetList(kFileListId));
    dirs = Texts(D().GetList(kFileDirectoryListId));
    drives = Texts(D().GetList(kFileDriveListId));
    // Capitals come before small letters in byte order, so PIC stands before image.
    EXPECT_EQ(tgaFiles, (std::vector<std::string>{"PIC.TGA", "image.tga"}));
    EXPECT_STREQ(D().GetCombo(kFileTypeId)->GetText(), "TGA [Bitmap]");
    EXPECT_STREQ(D().GetLabel(kFileCountLabelId)->GetText(), "Files (2)");
    EXPECT_EQ(dirs, (std::vector<std::string>{"[..]", "[Models]", "[sub]"}));
    EXPECT_EQ(drives, (std::vector<std::string>{"[-C-]"}));
    // The key is the number of the drive, counted from A as 1, so C is 3.
    EXPECT_EQ(D().GetList(kFileDriveListId)->GetSelectedKey(), 3);

    // The type picked by pattern in the run before was not kept, since no file was chosen; the MDL
    // files are listed again.
    WithScript("wait 30\nkey Esc\n", [&] { TheFileDialog->Run(1, path, sizeof path); });
    files = Texts(D().GetList(kFileListId));
    EXPECT_EQ(files, (std::vector<std::string>{kLongName, "UPPER.MDL", "lower.mdl"}));

    // A pattern of an unknown type adds an entry at the end of the type list, even if no file
    // matches it.
    WithScript("wait 30\ntype *.XYZ\nkey Enter\nwait 10\nkey Esc\n", [&] { TheFileDialog->Run(1, path, sizeof path); });
    types = Texts(D().GetCombo(kFileTypeId)->GetList());
    EXPECT_EQ(types.back(), "XYZ [User-defined]");
    EXPECT_STREQ(D().GetLabel(kFileCountLabelId)->GetText(), "Files (None)");

    // At the root there is no "..".
    char atRoot[512] = "C:\\";
    // The proposed path decides the start directory, which here puts the dialog at the root of the
    // drive.
    WithScript("wait 30\nkey Esc\n", [&] { TheFileDialog->Run(1, atRoot, sizeof atRoot); });
    dirs = Texts(D().GetList(kFileDirectoryListId));
    ASSERT_FALSE(dirs.empty());
    EXPECT_NE(dirs.front(), "[..]");

    // Changed after Init, so this also shows that the drives are looked up anew for each run.
    std::snprintf(SkipDrives, sizeof SkipDrives, "ABC");
    WithScript("wait 30\nkey Esc\n", [&] { TheFileDialog->Run(1, path, sizeof path); });
    EXPECT_EQ(D().GetList(kFileDriveListId)->GetCount(), 0);
}

// Two clicks on a file within 0.25 s accept it; two clicks half a second
// apart only show it, and Enter then takes the whole name, however long.
TEST_F(FileDialogTest, ClicksOnFiles) {
    Init();
    char path[512] = "";
    // Row 2 is UPPER.MDL, after the long name, which starts with a capital A.
    ASSERT_TRUE(Run(1, "dblclick left " + Row(kFileListId, 2) + "\n", path));
    EXPECT_EQ(std::string(path), root + "UPPER.MDL");

    char slow[512] = "";
    EXPECT_FALSE(Run(1, "click left " + Row(kFileListId, 2) + "\nwait 50\nclick left " + Row(kFileListId, 2) +
                            "\nwait 10\nkey Esc\n",
                     slow));
    EXPECT_STREQ(slow, "");

    char chosen[512] = "";
    ASSERT_TRUE(Run(1, "click left " + Row(kFileListId, 1) + "\nwait 10\nkey Enter\n", chosen));
    EXPECT_EQ(std::string(chosen), root + kLongName);
    // Opening the returned path shows that it really leads to the file and is not only spelled as
    // expected.
    std::FILE* f = dos::Fopen(chosen, "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed and longer than the 4 bytes in the file, so the text read is terminated.
    char content[8] = {};
    EXPECT_EQ(std::fread(content, 1, sizeof content, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(content, "long");
}

// Into a directory and back up: the directory just left is selected; the
// accept button follows the name.
TEST_F(FileDialogTest, DirectoriesAndTheAcceptButton) {
    Init();
    char path[512] = "";
    // Row 2 is [Models], after [..]. The first click on the accept button comes while no name is
    // entered and must not end the run; the second one, after typing, does.
    ASSERT_TRUE(Run(1, "click left " + Row(kFileDirectoryListId, 2) + "\nwait 10\nclick left " + Centre(kFileAcceptId) +
                           "\nwait 10\ntype CUBE\nwait 5\nclick left " + Centre(kFileAcceptId) + "\n",
                    path));
    EXPECT_EQ(std::string(path), root + "Models\\CUBE.MDL");

    // The next run starts where this one ended, in Models.
    char up[512] = "";
    // Row 1 is [..], which leads from Models back up.
    WithScript("wait 30\nclick left " + Row(kFileDirectoryListId, 1) + "\nwait 10\nkey Esc\n",
               [&] { TheFileDialog->Run(1, up, sizeof up); });
    EXPECT_STREQ(D().GetList(kFileDirectoryListId)->GetSelectedText(), "[Models]");
    // The history holds the directory of the file chosen first.
    EXPECT_EQ(Texts(D().GetList(kFileHistoryId)).front(), root + "Models");
}

// A class remembers its type and directory: the next run of the class
// starts there with that type.
TEST_F(FileDialogTest, ClassesRememberTypeAndDirectory) {
    Init();
    const ListButton* types = D().GetCombo(kFileTypeId)->GetList();
    const int h = ScreenCanvas->TextHeight() + 2;
    // The centre of the third row, worked out as in Row, which cannot be used because the list
    // belongs to a combo button. The list is worked with the mouse held: press on the combo, move
    // to the row, let go.
    const int tgaY = types->GetRect().y0 + 2 + 2 * h + h / 2;
    char path[512] = "";
    ASSERT_TRUE(Run(2,
                    "click left " + Row(kFileDirectoryListId, 3) + "\nwait 10\nmove " + Centre(kFileTypeId) +
                        "\ndown\nmove " + std::to_string(types->GetRect().x0 + 20) + " " + std::to_string(tgaY) +
                        "\nup\nwait 10\ntype PICTURE\nkey Enter\n",
                    path));
    EXPECT_EQ(std::string(path), root + "sub\\PICTURE.TGA");
    // TGA is the third of the default types; the class takes over the type of the accepted run.
    EXPECT_EQ(FileClasses[2].type, 3);

    char again[512] = "";
    ASSERT_TRUE(Run(2, "type NEXT\nkey Enter\n", again));
    EXPECT_EQ(std::string(again), root + "sub\\NEXT.TGA");
    // A class without a directory starts where the last run ended.
    char other[512] = "";
    // Only the directory comes from the last run: class 1 still has its own type, so the name gets
    // MDL and not TGA.
    ASSERT_TRUE(Run(1, "type OTHER\nkey Enter\n", other));
    EXPECT_EQ(std::string(other), root + "sub\\OTHER.MDL");
    // A proposed path starts in its directory.
    char proposed[512];
    // The proposal wins over the remembered sub directory, while its file name gives way to the
    // typed one.
    std::snprintf(proposed, sizeof proposed, "%sModels\\OLD.MDL", root.c_str());
    ASSERT_TRUE(Run(1, "type NEW\nkey Enter\n", proposed));
    EXPECT_EQ(std::string(proposed), root + "Models\\NEW.MDL");
}

TEST_F(FileDialogTest, SectionFileOpenIsReadAndWritten) {
    // The section stands between two others, and one key is in lower case, to show that reading
    // ignores case and writing leaves the neighbours alone.
    dir.Write("ZOBRA.INI", "[CONFIG]\nKEEP this\n[FILEOPEN]\nExt1 MDL [Zobra Scene]\next2 TGA [Bitmap]\n"
                           "Ext3 RAW [Triangles]\nHist1 C:\\SOMEWHERE\nHist2 " +
                               root + "sub\nClass1 3 " + root + "Models\nClass2 9 C:\\NOPE\n[OTHER]\nA b\n");
    Init();
    EXPECT_EQ(Texts(D().GetCombo(kFileTypeId)->GetList()),
              (std::vector<std::string>{"MDL [Zobra Scene]", "TGA [Bitmap]", "RAW [Triangles]"}));
    EXPECT_EQ(Texts(D().GetList(kFileHistoryId)), (std::vector<std::string>{"C:\\SOMEWHERE", root + "sub"}));
    EXPECT_EQ(FileClasses[1].type, 3);
    EXPECT_STREQ(FileClasses[1].directory.GetText(), (root + "Models").c_str());
    EXPECT_EQ(FileClasses[2].type, 1);  // type 9 of three: ignored
    char path[512] = "";
    ASSERT_TRUE(Run(1, "type CUBE\nkey Enter\n", path));
    // Both remembered values are at work: Models is the start directory, and type 3 supplies RAW.
    EXPECT_EQ(std::string(path), root + "Models\\CUBE.RAW");
    // The section is written only here, so the file must not be read back earlier.
    DoneFileDialog();
    const std::string written = dir.Read("ZOBRA.INI");
    // The directory of the chosen file has become the first history entry and moved C:\\SOMEWHERE
    // to the second place; class 2 is written with the type it really has, not the 9 read.
    for (const std::string& line :
         {std::string("KEEP this"), std::string("Ext1 MDL [Zobra Scene]"), std::string("Ext3 RAW [Triangles]"),
          "Hist1 " + root + "Models", std::string("Hist2 C:\\SOMEWHERE"), "Class1 3 " + root + "Models",
          std::string("Class2 1 "), std::string("ClassA 1 "), std::string("[OTHER]")}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    }

    // Without the section the file is left alone.
    dir.Write("ZOBRA.INI", "[CONFIG]\nKEEP this\n");
    Init();
    EXPECT_EQ(D().GetCombo(kFileTypeId)->GetList()->GetCount(), 3);  // the defaults
    DoneFileDialog();
    EXPECT_EQ(dir.Read("ZOBRA.INI"), "[CONFIG]\nKEEP this\n");
}

// A history entry moves to the top and is entered; one on a drive that is
// not there is reported and the dialog stays where it was.
TEST_F(FileDialogTest, HistoryEntries) {
    // The bad entry comes first, so that choosing the second one can be seen to move it up.
    dir.Write("ZOBRA.INI", "[FILEOPEN]\nHist1 Q:\\NOPE\nHist2 " + root + "sub\n");
    Init();
    char path[512] = "";
    ASSERT_TRUE(Run(1, "click left " + Row(kFileHistoryId, 2) + "\nwait 10\ntype X\nkey Enter\n", path));
    EXPECT_EQ(std::string(path), root + "sub\\X.MDL");

    char other[512] = "";
    // The first run moved sub to the top, so row 2 is now the missing drive. The first Esc only
    // closes the report; the dialog is still open and takes the name typed after it.
    ASSERT_TRUE(Run(1, "click left " + Row(kFileHistoryId, 2) + "\nwait 10\nkey Esc\nwait 10\ntype Y\nkey Enter\n",
                    other));
    EXPECT_EQ(std::string(other), root + "sub\\Y.MDL");
    EXPECT_EQ(Texts(D().GetList(kFileHistoryId)).front(), root + "sub");
    EXPECT_EQ(Texts(D().GetList(kFileHistoryId))[1], "Q:\\NOPE");
}

class FileDialogScreens : public FileDialogTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which starts the graphics in this mode.
        mode = GetParam();
        FileDialogTest::SetUp();
    }
};

TEST_P(FileDialogScreens, Picture) {
    ScreenCanvas->Clear(DialogBackColor);
    Init();
    const std::string shot = std::string(ZOBRA_BINARY_DIR) + "/screens/" + ScreenName("file-dialog");
    std::filesystem::create_directories(std::string(ZOBRA_BINARY_DIR) + "/screens");
    char path[512] = "";
    // The name is typed so that the picture shows a filled field. Esc then ends the run without a
    // choice.
    EXPECT_FALSE(Run(1, "type scene\nwait 5\nshot " + shot + "\nkey Esc\n", path));
    EXPECT_TRUE(std::filesystem::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileDialogScreens, testing::Values(k640x480x256, k1024x768x256));

}  // namespace

namespace {

// The shipped ZOBRA.INI gives every file class the program opens a type of
// its own: each run starts with it selected and lists its files.
TEST_F(FileDialogTest, TheShippedTypesStartEveryClassOnItsOwn) {
    // Opened as binary so that the line ends reach the scratch copy unchanged.
    std::ifstream shipped(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.INI", std::ios::binary);
    // Replaces the empty section written by SetUp, and must do so before Init reads it.
    dir.Write("ZOBRA.INI", std::string(std::istreambuf_iterator<char>(shipped), {}));
    // One file for each type that SetUp does not provide, so that a class started with a wrong
    // type lists wrong names and not just an empty list.
    for (const char* name : {"OBJ.UDO", "CUBE.RAW", "DROP.BLB", "HEART.GLY", "MAP.GIF"}) dir.Write(name, "x");
    Init();
    const struct {
        int fileClass;
        const char* type;
        std::vector<std::string> files;
    } cases[] = {
        {1, "MDL [Zobra Scene]", {kLongName, "UPPER.MDL", "lower.mdl"}},
        {2, "GIF [Bitmap]", {"MAP.GIF"}},
        {4, "TGA [Bitmap]", {"PIC.TGA", "image.tga"}},
        {5, "TGA [Bitmap]", {"PIC.TGA", "image.tga"}},
        {6, "TGA [Bitmap]", {"PIC.TGA", "image.tga"}},
        {7, "UDO [User Object]", {"OBJ.UDO"}},
        {8, "RAW [Triangle Mesh]", {"CUBE.RAW"}},
        {9, "BLB [Blob]", {"DROP.BLB"}},
        {10, "GLY [Glyph]", {"HEART.GLY"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileClass);
        // Left empty, since a proposed path would choose the start directory in place of the
        // class.
        char path[512] = "";
        std::string script = "key Esc\n";
        if (c.fileClass == 7) {
            std::filesystem::create_directories(std::string(ZOBRA_BINARY_DIR) + "/screens");
            // The picture is taken before Esc, while the dialog is still on the screen.
            script = "shot " + std::string(ZOBRA_BINARY_DIR) + "/screens/" + ScreenName("file-dialog-udo") + "\n" +
                     script;
        }
        EXPECT_FALSE(Run(c.fileClass, script, path));
        // The buttons keep what the last run showed, so they can be read after the dialog is
        // closed.
        EXPECT_STREQ(D().GetCombo(kFileTypeId)->GetText(), c.type);
        EXPECT_EQ(Texts(D().GetList(kFileListId)), c.files);
    }
}

}  // namespace
